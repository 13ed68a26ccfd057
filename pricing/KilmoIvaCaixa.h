#pragma once
// The VAT-cash regime: whether a movement type and an entity are under it,
// whether they may be used together, and a document's due date.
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

} // namespace Kilmo
