#pragma once
// TEA, the Tiny Encryption Algorithm of Wheeler and Needham: a 64-bit block
// of two 32-bit words and a 128-bit key of four words, 32 cycles. Block and
// key words are read most significant byte first.
#include "crypto/CifraBloco.h"

#include <array>
#include <cstdint>

class NucleoTEA : public CifraBloco {
public:
    int tamanhoBloco() const override { return 8; }
    // The key text's bytes, zero-filled or cut to 16.
    bool defineChave(const QByteArray& chave) override;
    void cifraBloco(uint8_t* bloco) const override;
    void decifraBloco(uint8_t* bloco) const override;

private:
    // Four key words from 16 bytes.
    void SetKey(const uint8_t* key16);
    std::array<uint32_t, 4> KeyWords{};
};
