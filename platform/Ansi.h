#pragma once
// "ANSI" text: Windows-1252, the single-byte code page of the suite's files,
// settings and ciphers. One table maps all 256 bytes both ways; the five
// bytes that Windows-1252 leaves undefined map to the C1 controls of the same
// value, so every byte string survives a round trip. Characters outside the
// code page become "?".
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace Ansi {
QByteArray fromUnicode(const QString& text);
// Appends the bytes of `text` to `destino`. When the code page lacks one of
// its characters nothing is appended and the answer is that character's
// position; -1 otherwise.
qsizetype anexar(QByteArray& destino, QStringView text);
QString toUnicode(const QByteArray& bytes);
char16_t byteToChar(unsigned char b);
// The byte of a character, or '?' when the code page has none.
unsigned char charToByte(char16_t c);
bool representable(char16_t c);
} // namespace Ansi
