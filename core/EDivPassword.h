#pragma once
// EDiv's scrambling of stored passwords (Cifra_InverteBin) and its steps,
// and the second Blowfish pair (stored contents, service passwords, layout
// fingerprints).
// The scrambling inverts the bits of every character's Windows-1252 code and
// swaps its two halves; it is its own inverse and keeps the length.
#include "core/EDiv.h"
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

// Conteudo enciphered with clsCrypBlowfish under the contents key, as
// upper-case hexadecimal text (Envelope_Encripta); a new cipher object each
// call, so the same text gives a different result each time.
QString Encrypt_Novo(const QString& Conteudo);
// The same cipher over a text's Windows-1252 bytes, answered as the ASCII
// bytes of Encrypt_Novo's digits (also their UTF-8 text): no second copy of
// a large content as text. Empty when the cipher fails.
QByteArray CifraConteudoAnsi(const QByteArray& ansi);
// The plain text of such a hexadecimal text; nothing when it is not one
// enciphered under the contents key.
std::optional<QString> Decrypt_Novo(const QString& Conteudo);
// The contents key, shared by every program of the suite: the setting
// (application "WQuorvant", section "Cifra", key "ChaveConteudos"), the
// suite's own key when it is not set, so that stored values stay readable.
QString ChaveConteudos();

} // namespace EDiv
