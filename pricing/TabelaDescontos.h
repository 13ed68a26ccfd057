#pragma once
// Tabled discounts and discount tiers.
#include "platform/Moeda.h"

#include <QString>

namespace TabelaDescontos {

// Of the client's and the product's tabled-discount sets, writes the one with
// the smaller total discount (the product's on equal totals). Nothing is
// written unless the user's setting is "T" and both have a set code. False
// when a read failed (e.g. a NULL discount in a set); what was written stays.
bool Descontos_Tabelados(const QString& strEntidade, const QString& strProduto, Moeda& curDesc1, Moeda& curDesc2,
                         Moeda& curDesc3);

// Writes the discounts of the first tier (in table order) that matches the
// client's group, family or sub-family, the product's discount code, the
// movement type and the price (both limits included); for a supplier the
// product's tabled set. 0 when none applies. False when a read failed; the
// discounts written before it stay.
bool Descontos_Patamares(const QString& strCliFor, const QString& strEntidade, const QString& strProduto,
                         const Moeda& curPrecoVenda, const QString& strTipo, Moeda& curDesc1, Moeda& curDesc2,
                         Moeda& curDesc3);

} // namespace TabelaDescontos
