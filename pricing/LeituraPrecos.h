#pragma once
// Small reads the pricing operations share.
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <QString>
#include <optional>

namespace LeituraPrecos {

// The number a text starts with, as the suite reads settings held as text
// ("3", " 2.5x"); 0 when it starts with none.
double valorNumerico(const QString& texto);
// A whole number from a text holding one (halves to the even number);
// nothing when the text is not a number or is out of range.
std::optional<int16_t> inteiro(const QString& texto);
// A product's price column (e.g. "PrecoVenda3") as a money amount; 0 when the
// column or the product is unknown.
Moeda precoProduto(const QString& coluna, const QString& produto, db::Ligacao& lig);
// A field of the session user's pricing settings.
QString configUtilizador(const QString& campo, db::Ligacao& lig);

} // namespace LeituraPrecos
