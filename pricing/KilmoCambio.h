#pragma once
// Conversion of a value between the company's reference currency and
// another currency, unrounded.
#include "pricing/Decimal96.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace Kilmo {

// varValor (a number, an amount or a number text) converted into strCambio
// (Sentido "-") or out of it ("+") through the reference currency's rate
// (table cambios; a currency without a row has rate 1). A blank currency
// becomes the default one, written back; the default currency gives the
// value itself. Each step takes the arithmetic its operands give: a decimal
// operand decimal arithmetic, an amount times an amount or a whole number an
// amount, any other division or product a double, which then becomes a
// decimal of 15 significant digits. Nothing for another direction, a value
// that is not a number or a division by a rate of 0 in a one-step
// conversion; 0 when the first of two steps fails.
std::optional<Decimal96> ConverteCambio_SEIS_Decimais(const QVariant& varValor, QString& strCambio,
                                                      const QString& Sentido);

} // namespace Kilmo
