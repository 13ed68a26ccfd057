#pragma once
// Simplified invoices: the zero-rate rule, the company's limits on their
// totals, and the taxable-person question they depend on.
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <QString>
#include <cstdint>

namespace Kilmo {

// True when a document of type `strTipo` for the client may be closed. For a
// simplified invoice: refused with a zero VAT rate when the company forbids
// it, and past the company's limit for its kind (a retailer's limits depend
// on VAT of services and on whether the client is a taxable person, asked
// once and stored). intSujeitoPassivo_RET comes in with the caller's
// knowledge of the client and goes out with the client's. Silent
// (`blnMostraMensagens` false), a refusal is left in strMensagem_RET, in the
// short forms in the point-of-sale terminal program. A read that fails
// refuses and is reported.
bool ControlaLimitesFS(db::Ligacao& Conn, const QString& strTipo, const QString& strCliente, Moeda curTotalDoc,
                       Moeda curTotalIVA, const QString& strTabIva1, const QString& strTabIva2,
                       const QString& strTabIva3, const QString& strTabIva4, int16_t& intSujeitoPassivo_RET,
                       bool blnMostraMensagens, QString& strMensagem_RET);

// Asks a retailer's user whether the client of a simplified invoice is a
// taxable person, when it is not yet known, and stores the answer.
void VerificaSujeitoPassivo(db::Ligacao& Conn, const QString& strTipo, const QString& strCliente);

// Asks, for a client ("C") or supplier ("F") card whose taxable-person
// answer is not yet known, when the company makes it compulsory, and stores
// the answer. `strCliFor` is upper-cased in the caller's variable. False
// only when the user cancels (or the answer could not be stored, reported).
bool VerificaSujeitoPassivo_FICHA(QString& strCliFor, const QString& strTerceiro, db::Ligacao& Conn,
                                  const QString& strMsgBox_FormCaption);

} // namespace Kilmo
