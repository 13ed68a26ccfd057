#pragma once
// EDiv's scrambling of stored passwords (Cifra_InverteBin) and its steps.
// Every character's Windows-1252 code has its bits inverted and its two
// halves swapped; the transformation is its own inverse and keeps the length.
#include <QString>
#include <cstdint>
#include <optional>

namespace EDiv {

// The text in Cifra_InverteBin form.
QString Encrypt(const QString& Frase);
// The same transformation: scrambling twice gives the text back.
QString Decrypt(const QString& Frase);

// The binary digits of Num, most significant first, padded on the left with
// "0" to 8 characters (no digits for 0 or a negative number, so "00000000").
QString DecToBin(int16_t Num);
// Every digit inverted, then characters 5 to 8 followed by characters 1 to 4.
QString InverteBin(const QString& Bin);
// The value of a binary digit text ("1" adds its weight, anything else
// nothing); nothing when it exceeds 32767.
std::optional<int16_t> BinToDec(const QString& Binario);

} // namespace EDiv
