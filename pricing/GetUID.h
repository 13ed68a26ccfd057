#pragma once
// Promotions: the one promotion row that applies to a client, a product and a
// warehouse at a date and time, and its price and discounts.
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <QString>
#include <cstdint>

namespace GetUID {

// Looks for the promotion (table TabDescontos) of the client and product in
// the warehouse (a whole entry of the row's ";"-list) for the movement type
// (when given: rows for every type or listing it), at the date and the time
// ("h:mm"; now when blank): the shortest period whose hour window is not
// longer than that of the one held so far, a row without a period only when
// no dated row applies (or first, when the company's parameter says so).
// strPromocao becomes "N", then "S" once a price or discount is set,
// followed by the row's period ("dd-mm/dd-mm-yyyy"). The price, the three
// discounts, the kind (strPrecoDesc), the price list used (strPrecoPro) and
// intDescontoValor are written only as the applied row sets them. A closed
// connection becomes the main connection, written back.
void Calcula_Preco_TabDescontos(const QString& strCliente, const QString& strProduto, const QString& strArmazem,
                                const QString& strDataPromocao, QString& strPromocao, Moeda& curPrecoPromocao,
                                Moeda& curDescPromocao1, Moeda& curDescPromocao2, Moeda& curDescPromocao3,
                                QString& strPrecoDesc, QString& strPrecoPro, const QString& strTipo,
                                const QString& strHoraPromocao, db::Ligacao& ConnPromocao,
                                int16_t& intDescontoValor);

} // namespace GetUID
