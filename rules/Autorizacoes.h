#pragma once
// Requests for the authorisation of a document of a movement type for a
// client or supplier: filing one, and telling the user how the newest
// pending one stands. An approver elsewhere marks a request authorised.
#include "platform/db/Db.h"

#include <QString>
#include <optional>

namespace Kilmo {

// Whether documents of the type need an authorisation; when they do and the
// pair has no pending request, one is filed (with "Pedido de Autorização"
// in the caller's blank message). Nothing when a statement failed (reported).
std::optional<bool> AutorizaMov_Registo(db::Ligacao& Conn, const QString& strTipo, const QString& strTerceiro,
                                        QString& strMensagem);

// The newest pending request of the pair, shown to the user: "S" authorised,
// "N" waiting, "" none (or no connection, or a failed read, reported).
QString AutorizaMov_Controlo(const QString& strTipo, const QString& strUtilizador, const QString& strTerceiro);

} // namespace Kilmo
