#pragma once
// Rijndael on texts and files at its largest size: 256-bit blocks, a 256-bit
// key, 14 rounds; the block function gives the published Rijndael results.
//
// Texts are enciphered as their UTF-16 code units, each low byte first, and
// the key is the key text's first 32 UTF-16 bytes (16 characters),
// zero-filled. Envelope: the plain length L in bytes (4 bytes, little-endian),
// the L bytes, zero bytes up to a multiple of 32; each 32-byte block is
// enciphered by itself, with no random filler and no chaining, so the same
// text and key always give the same result.
//
// An empty text (or file) has no envelope and is refused. Deciphering checks
// the envelope: a cipher text that is not whole blocks, whose length field
// does not fit it or whose padding is not zeros (a wrong key or a damaged
// text, in nearly every case) gives no value and ultimoErro() tells why. The key comes
// with each call and nothing of it stays for the next; an empty key is
// refused.
//
// Files: a file of N bytes is read as the text of its ANSI characters, so
// the enciphered file is the envelope of 2N UTF-16 bytes.
#include "crypto/CifraBase.h"
#include "crypto/clsCrypRijndaelNucleo.h"

#include <QByteArray>
#include <QString>
#include <optional>

class clsCrypRijndael : public CifraTexto {
public:
    std::optional<QString> EncryptString(const QString& Text, const QString& Key = QString(),
                                         bool OutputInHex = false) override;
    // False when the input is missing or empty, when the output exists and
    // Overwrite is false, or when the work fails; the output is then left as
    // it was.
    bool EncryptFile(const QString& InFile, const QString& OutFile, bool Overwrite,
                     const QString& Key = QString());
    bool DecryptFile(const QString& InFile, const QString& OutFile, bool Overwrite,
                     const QString& Key = QString());
    // Hexadecimal text must be an even number of hexadecimal digits, either
    // case.
    std::optional<QString> DecryptString(const QString& Text, const QString& Key = QString(),
                                         bool IsTextInHex = false) override;

    QString ultimoErro() const { return m_ultimoErro; }

private:
    std::optional<QByteArray> EncryptBytes(const QByteArray& data, const QString& Key);
    std::optional<QByteArray> DecryptBytes(const QByteArray& data, const QString& Key);
    bool preparaChave(const QString& Key);
    bool falha(const QString& motivo);
    bool transformaFicheiro(const QString& InFile, const QString& OutFile, bool Overwrite, const QString& Key,
                            bool cifrar);

    // Keyed again from each call's own key.
    NucleoRijndael m_nucleo;
    QString m_ultimoErro;
};
