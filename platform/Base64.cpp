/*
 * Turns bytes into Base64 text and back; decoding first drops double quotes and blanks, and gives
 * nothing for any non-ASCII character or for malformed Base64.
 */
#include "platform/Base64.h"

namespace Base64 {
QString codificar(const QByteArray& dados) {
    return QString::fromLatin1(dados.toBase64());
}

std::optional<QByteArray> descodificar(const QString& texto) {
    QByteArray limpo;
    limpo.reserve(texto.size());
    for (QChar c : texto) {
        if (c == u'"' || c.isSpace()) continue;
        if (c.unicode() > 127) return std::nullopt;
        limpo.append(char(c.unicode()));
    }
    auto r = QByteArray::fromBase64Encoding(limpo, QByteArray::AbortOnBase64DecodingErrors);
    if (!r) return std::nullopt;
    return *r;
}
} // namespace Base64
