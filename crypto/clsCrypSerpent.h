#pragma once
// Serpent on texts: a 256-bit key, 16-byte blocks, each enciphered by itself.
//
// What is enciphered is the text's ANSI bytes followed by zero bytes up to a
// multiple of 16 (16 for the empty text); there is no header, no length and no
// chaining, so the same text and key always give the same result and
// deciphering returns the padding as characters of code 0. The key is the
// first 32 ANSI bytes of the key text, zero-filled, always a full 256-bit key.
//
// Byte order: this class takes the four-byte groups of the key and of each
// block in reverse order relative to the published little-endian convention
// (block bytes 0 to 3 are Serpent's word X3, key bytes 28 to 31 the prekey
// word w-8); with that reordering the block function is the published one.
//
// The key comes with each call and nothing of it stays for the next one. An
// empty key, an empty cipher text and a cipher text that is not whole blocks
// are refused (no value, ultimoErro() tells why). A wrong key cannot be told:
// the format holds nothing to check it against.
#include "crypto/CifraBase.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class clsCrypSerpent : public CifraTexto {
public:
    std::optional<QString> EncryptString(const QString& Text, const QString& Key = QString(),
                                         bool OutputInHex = false) override;
    std::optional<QString> DecryptString(const QString& Text, const QString& Key = QString(),
                                         bool IsTextInHex = false) override;
    // As above; when IsTextInHex, the caller's Text is replaced by its decoded
    // form (one character per byte).
    std::optional<QString> DecryptString(QString& Text, const QString& Key = QString(),
                                         bool IsTextInHex = false);

    // Raised once after each block with the percent done, and followed by one
    // pass of the host's event loop. Enciphering ends with 100; deciphering
    // reports each block's starting offset only.
    std::function<void(int16_t& Percent)> Progress;

    QString ultimoErro() const { return m_ultimoErro; }

private:
    std::optional<QByteArray> blocos(QByteArray dados, const QString& Key, bool cifrar);
    QString m_ultimoErro;
};
