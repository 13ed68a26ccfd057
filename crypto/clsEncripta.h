#pragma once
// clsEncripta: the one entry through which the program enciphers and
// deciphers a stored secret with a cipher chosen by number (the selector):
// 0 Blowfish, 1 DES, 2 GOST, 3 RC4, 4 Rijndael, 5 Serpent, 6 Skipjack,
// 7 TEA, 8 Twofish. Texts are hexadecimal. One front door per operation.
#include "crypto/CifraBase.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class clsEncripta {
public:
    static constexpr int NumeroCifras = 9;

    // Creates the nine ciphers, in selector order.
    clsEncripta();
    ~clsEncripta();
    clsEncripta(const clsEncripta&) = delete;
    clsEncripta& operator=(const clsEncripta&) = delete;

    // Buffer enciphered under Password with cipher Tipo, as hexadecimal text.
    // Empty when Buffer is blank (nothing to store) and when the cipher
    // cannot work (unknown selector, empty Password).
    QString Encripta(int32_t Tipo, const QString& Password, const QString& Buffer);

    // The plain text of a hexadecimal text that Encripta gave. A blank Buffer
    // gives an empty text; no value when the text is not one enciphered under
    // Password with cipher Tipo (wrong key, damaged text, unknown selector,
    // empty Password).
    std::optional<QString> Desencripta(int32_t Tipo, const QString& Password, const QString& Buffer);

    // The key of the server list's passwords in the per-user settings, shared
    // by every program of the suite. Read from the settings (application
    // "WQuorvant", section "Cifra", key "ChaveServidores"); the default is
    // the suite's own key, so the stored passwords stay readable.
    static QString ChaveServidores();

private:
    CifraTexto* cifraComChave(int32_t Tipo, const QString& Password) const;
    std::array<std::unique_ptr<CifraTexto>, NumeroCifras> m_cifras;
};
