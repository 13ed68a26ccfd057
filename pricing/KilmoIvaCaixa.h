#pragma once
// The VAT-cash regime: whether a movement type and an entity are under it,
// whether they may be used together, and a document's due date.
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <QString>
#include <optional>

namespace Kilmo {

// Whether the movement type and the client ("C") or supplier ("F") are both under the regime.
bool IvaCaixa_EmRegimeIvaCaixa(db::Ligacao& Conn, const QString& strCliFor, const QString& strTerceiro,
                               const QString& strTipo);

// Whether the movement type may be used for the entity: no for a type under
// the regime with an entity that is not (told to the user); for an entity
// under the regime with a type that is not, the user is warned and asked
// whether to go on.
bool IvaCaixa_ValidaIntervenientes(db::Ligacao& Conn, const QString& strCliFor, const QString& strTerceiro,
                                   const QString& strTipo);

// The due date ("yyyy-mm-dd") of a document of a type under the regime dated
// strPDataDoc: the date plus the settlement months of its period; "" when the
// type is not under the regime, no period holds the date or it has no months.
// Nothing when the periods cannot be read.
std::optional<QString> IvaCaixa_DataVenc(db::Ligacao& Conn, const QString& strTipo, const QString& strPDataDoc);

// The VAT base and VAT of the VAT code strTabIva in the client ("C") or
// supplier (any other kind) document strTipo/strNumero/strAno not yet
// attributed to other documents. With a reference date, only what is
// attributed through a link of the same two documents dated on or before it
// is taken off. The amounts can go below 0 (attributed more than the document
// carries). False when a statement fails (a NULL amount of the code included)
// or an amount leaves the money range.
bool IvaCaixa_SaldoDisponivelTabIva(const QString& strTabIva, Moeda& curIncidenciaDISP_RET,
                                    Moeda& curMontanteDISP_RET, const QString& strTipo, const QString& strNumero,
                                    const QString& strAno, const QString& strCliFor, db::Ligacao& connRead,
                                    const QString& strPDataRef);

// The same over the VAT codes the document shares with the base document,
// each code counted once; 0 when either document is missing.
bool IvaCaixa_SaldoDisponivelDoc(const QString& strTipoBase, const QString& strNumeroBase, const QString& strAnoBase,
                                 const QString& strTipo, const QString& strNumero, const QString& strAno,
                                 const QString& strCliFor, db::Ligacao& connRead, Moeda& curIncidenciaDISP_RET,
                                 Moeda& curMontanteDISP_RET);

} // namespace Kilmo
