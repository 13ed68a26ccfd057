#include "crypto/clsCrypTwofish.h"

#include <algorithm>

bool clsCrypTwofish::Key(const QString& New_Value, int32_t MinKeyLength) {
    // The zero-filled text has the bytes and the bit count that the key
    // class follows, so the key schedule needs no other input. No key has
    // more than 256 bits, so a larger minimum means 256.
    const int32_t minimo = std::min<int32_t>(MinKeyLength, 256);
    QString texto = New_Value;
    if (!texto.isEmpty() && texto.size() * 8 < minimo)
        texto.append(QString((minimo + 7) / 8 - texto.size(), QChar(u'\0')));
    return CifraBase::Key(texto);
}
