#pragma once
// Cost figures of stock movement lines.
#include "platform/db/Db.h"

#include <QString>
#include <QVariant>

namespace PRECOS {

// One figure of the latest stock entry ("E+") of the product in the
// warehouse, on or before strPData ("yyyy-mm-dd"; blank: any date), the
// latest NumRegisto among entries of one date: the last flag that is set
// chooses the warehouse's last purchase price, last cost, average cost (0
// where not stored) or the entry's price as stored. The whole number 0 when
// there is no entry or no flag. A closed connection becomes the main
// connection, written back. An invalid variant when the read fails.
QVariant Custo_Armazem_UltimaEntrada_var(db::Ligacao& Conn, const QString& strProduto, const QString& strArmazem,
                                         const QString& strPData, bool blnUPCompra, bool blnUPCusto, bool blnPMCusto,
                                         bool blnPreco);

} // namespace PRECOS

namespace Kilmo {

// Stamps the MovProduto line with the product's last purchase price, last
// cost and average cost and, when the company keeps costs per warehouse,
// those of the latest stock entry of the product in the warehouse (0 without
// one), in one statement. Nothing is written for an unknown product. False
// when a statement fails (a NULL cost included).
bool ActualizaCustos_MovProduto(db::Ligacao& Conn, const QString& strProduto, const QString& strArmazem,
                                qint64 lngNumRegistoMovProduto);

} // namespace Kilmo
