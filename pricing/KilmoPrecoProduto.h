#pragma once
// The price of a product for a client, a supplier or a works order, the
// client's surcharge, and the salesman of a document line.
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace Kilmo {

// The unit price of a product: for a client ("C") the sale price list that
// the session user's settings choose (the user's own list, or the client's),
// its number written to intRetPrecario; for a supplier ("F") the last
// purchase price. 0 for anything else or an unreadable price. A closed
// connection becomes the main connection, written back.
Moeda GET_PrecosProdutos_cur(const QString& strCliFor, const QString& strEntidade, const QString& strProduto,
                             int16_t& intRetPrecario, db::Ligacao& ConnLiga);

// The unit price of a product for a works order: the price column that the
// works type (or the works settings) names, written to strPrecarioAplicado,
// raised by the works percentage on cost prices when asked and by the
// client's surcharge; or the budget's price where the settings say so.
Moeda GET_PrecosProdutos_OBRAS_cur(const QString& strNumObra, const QString& strProduto,
                                   bool blnAdicionaPercentagemREQ, QString& strPrecarioAplicado,
                                   db::Ligacao& ConnLiga);

// The price raised by the client's surcharge rate and rounded to the
// company's price decimals; nothing when the result leaves the money range.
std::optional<Moeda> TaxaAgravamento_cur(const QString& strCliente, const Moeda& curPreco);

// The salesman of a line, from the product, the client or the user as the
// user's settings say, else the client's.
QString GET_Vendedor_str(const QString& strCliente, const QString& strProduto, db::Ligacao& ConnLiga);

} // namespace Kilmo
