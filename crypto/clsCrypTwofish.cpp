#include "crypto/clsCrypTwofish.h"

bool clsCrypTwofish::Key(const QString& New_Value, int32_t MinKeyLength) {
    // The zero-filled text has the bytes and the bit count that the key
    // class follows, so the key schedule needs no other input.
    QString texto = New_Value;
    if (!texto.isEmpty() && int64_t(texto.size()) * 8 < MinKeyLength)
        texto.append(QString((MinKeyLength + 7) / 8 - texto.size(), QChar(u'\0')));
    return CifraBase::Key(texto);
}
