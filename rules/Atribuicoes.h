#pragma once
// Linking a settling document (a receipt, a credit note) to the client
// document it settles.
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <QString>

namespace Kilmo {

// Links the settling document (type, number, "yyyy-mm-dd" date) to the
// settled one for `curTotalDoc`, or for the settled document's balance when
// that is smaller: one Atribui row, and both documents' balances lowered by
// the amount, all in one transaction (a savepoint inside the caller's). True
// when the link was made or there was nothing to assign (an amount of 0 or
// less). False without a message when the user does not make links, the
// receipt has automatic lines, the settled document does not exist or has no
// balance; for two returns ("C-" and "D-") and for a failed statement the
// refusal is left in strMensagemValidacao.
bool AtribuiDoc(db::Ligacao& Conn, const QString& strRec_Tipo, const QString& strREC_Numero,
                const QString& strREC_PData, const QString& strFac_Tipo, const QString& strFAC_Numero,
                const QString& strFAC_PData, Moeda curTotalDoc);

} // namespace Kilmo
