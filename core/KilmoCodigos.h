#pragma once
// Next free numeric code of a table, and the GTIN of a scanned DataMatrix.
#include "platform/db/Db.h"

#include <QString>
#include <optional>

namespace Kilmo {
// The largest numeric value of `strCampo` in `strTabela` plus one, as text
// ("1" for a table without numeric codes). `srtSqlAdicional` is appended to
// the condition as written (it begins with "and"); its values go in
// `params`, bound in order. Nothing when the table or column does not exist
// or the query fails: the failure is reported.
std::optional<QString> GetProximoCodigo(db::Ligacao& Conn, const QString& strTabela,
                                        const QString& strCampo = "Codigo", const QString& srtSqlAdicional = {},
                                        const QVariantList& params = {});
// The 14-digit GTIN after the GS1 identifiers 01, 11, 15 or 17; any other
// text unchanged.
QString DataMatrix_Produto(const QString& strCodigo_READ);
} // namespace Kilmo
