#pragma once
// Money amounts to and from text, rounding of amounts by mode, and the time
// text of the list views' time columns.
#include "platform/Moeda.h"

#include <QString>
#include <QVariant>
#include <cstdint>

// The leading number of a text written with the given separators ("1,234.56"
// with "," and "."): thousands separators dropped, the decimal separator read
// as the point, anything after the number ignored. 0 for a text without a
// leading number or beyond the amount range.
Moeda Texto_Para_Moeda(QString texto, const QString& separadorMilhares, const QString& separadorDecimal);

// Rounds to `decimais` decimals by mode: 1 half up (ties toward plus
// infinity), 2 down (toward minus infinity), 3 up (toward plus infinity),
// 4 unchanged; any other mode as 2. A value with no more decimals than asked
// is returned unchanged, and so is one asked for a negative count.
Moeda Arredonda_Moeda(Moeda valor, int32_t decimais, int32_t modo);

// The amount with grouped thousands and exactly `decimais` decimals (halves
// away from zero; with none the text ends in the decimal separator), with the
// first character of each separator (a blank for an empty one), in 30
// characters: alinhamento 1 left, 2 right; a longer text keeps its first 30
// characters; any other alignment gives 30 code-0 characters.
QString Formata_Valor(const Moeda& valor, const int16_t& alinhamento, const int16_t& decimais,
                      const QString& separadorDecimal, const QString& separadorMilhares);

// "9:5" gives "0905": hours and minutes padded to two digits each, seconds
// ignored; an empty variant for a text without ":".
QVariant Normaliza_Hora(const QString& hora);
