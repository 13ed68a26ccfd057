#pragma once
// A client's overdue and open documents, and its kind.
#include "platform/db/Db.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace Kilmo {

// The overdue-documents control: warns about a client's overdue documents
// (chosen with no movement type) and refuses the movements its card blocks
// while it has them, unless its authorised user unblocks the movement in the
// alert. A head client whose group counts its sub-clients' documents (those
// marked "CP"), or such a sub-client, becomes the head client, in the
// caller's variable too; a sub-client not so marked answers for its own. Silent (`blnMostraMensagens`
// false), a blocked movement is refused; a read that fails refuses and is
// reported.
bool Controlo_Doc_Vencidos(QString& strCliente, const QString& strTipoMov, bool blnMostraMensagens);

// Tells the user that another user has a document of the type still open
// for the client ("C") or supplier ("F").
void VerDocFacAbertos(const QString& strCliFor, const QString& strTerceiro, const QString& strTipo,
                      const QString& strUtilizador);

// Whether the client has an advance invoice not yet assigned to another
// document. A read that fails is reported and answers no.
bool VerAdiantamentosPendentes(db::Ligacao& Conn, const QString& strCliente);

// "D" for a miscellaneous client, "C" for an ordinary one.
QString TipoCliente(const QString& strCliente);

} // namespace Kilmo

namespace Regras {
// The overdue-documents alert: answers 1 when the client's authorised user
// unblocked the movement. Replaceable (tests); installing returns the previous one.
using AlertaVencidos = std::function<int16_t(const QString& strMensagem1, const QString& strMensagem2,
                                             const QString& strCliente)>;
AlertaVencidos instalarAlertaVencidos(AlertaVencidos alerta);
} // namespace Regras
