#include "platform/Ansi.h"

#include <array>

namespace {
// 0x80..0x9F of Windows-1252; undefined positions keep their own value.
constexpr std::array<char16_t, 32> kAlto = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

namespace Ansi {
char16_t byteToChar(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) return kAlto[b - 0x80];
    return char16_t(b);
}

bool representable(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
    for (char16_t k : kAlto)
        if (k == c) return true;
    return false;
}

unsigned char charToByte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (size_t i = 0; i < kAlto.size(); ++i)
        if (kAlto[i] == c) return static_cast<unsigned char>(0x80 + i);
    return '?';
}

namespace {
// Writes the bytes of `text` at `out`, ASCII as it is. A character the code
// page lacks becomes '?', or stops the writing (its position answered) when
// `parar`.
template <bool parar> qsizetype codificar(QStringView text, char* out) {
    const char16_t* c = text.utf16();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        if (c[i] < 0x80) {
            out[i] = char(c[i]);
            continue;
        }
        const unsigned char b = charToByte(c[i]);
        if (parar && b == '?') return i; // '?' itself is ASCII
        out[i] = char(b);
    }
    return -1;
}
} // namespace

QByteArray fromUnicode(const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    codificar<false>(text, out.data());
    return out;
}

qsizetype anexar(QByteArray& destino, QStringView text) {
    const qsizetype antes = destino.size();
    destino.resize(antes + text.size());
    const qsizetype falta = codificar<true>(text, destino.data() + antes);
    if (falta >= 0) destino.truncate(antes);
    return falta;
}

QString toUnicode(const QByteArray& bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    const char* b = bytes.constData();
    for (qsizetype i = 0; i < bytes.size(); ++i) o[i] = byteToChar(static_cast<unsigned char>(b[i]));
    return out;
}
} // namespace Ansi
