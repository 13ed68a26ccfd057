#pragma once
// EDiv: money amounts in Portuguese words (cheques, printed documents) and
// the rounding of amounts to decimals and to tens.
#include "core/EDiv.h"
#include "platform/Moeda.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace EDiv {

// The absolute value of Var0 (an amount, a number or a number text) in words,
// with the currency words of Cambio: escudos for the company's default
// currency (strCambioDef) or an empty code, euros for strCambioEuro (which
// wins), none for any other code. An amount it cannot write (1,000,000,000 or
// more once rounded to cents, or a value that is not a number) is shown in a
// message and gives an empty text; an empty value gives one silently.
QString Extenso(const QVariant& Var0, const QString& Cambio);
// The same words, or nothing (and no message) for an amount it cannot write.
std::optional<QString> ExtensoValido(const QVariant& Var0, const QString& Cambio);

// Num rounded to NumCasas decimals (0..4) with halves away from zero. Any
// other NumCasas shows a message and gives 0. A Comp of 0 becomes 12; it has
// no other effect.
Moeda Arredonda(Moeda Num, int16_t NumCasas, int16_t& Comp);

// Num rounded to a whole amount, then to a multiple of ten: toward zero when
// UpDown is below 1, otherwise away from zero and always by a further ten
// (200 gives 210). A variant holding the amount.
QVariant ArredondaDez(Moeda Numero, int16_t UpDown);

} // namespace EDiv
