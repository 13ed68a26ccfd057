#pragma once
// The Skipjack block function (SKIPJACK and KEA Algorithm Specifications,
// version 2.0): a 64-bit block of four 16-bit words, most significant byte
// first, 32 rounds of the stepping rules A and B.
#include "crypto/CifraBloco.h"

#include <array>
#include <cstdint>

class NucleoSkipjack : public CifraBloco {
public:
    int tamanhoBloco() const override { return 8; }
    bool defineChave(const QByteArray& chave) override;
    void cifraBloco(uint8_t* bloco) const override;
    void decifraBloco(uint8_t* bloco) const override;

private:
    // Repeats the n key bytes with their own period over the 128 bytes the
    // rounds use (4 per round). With n = 10 this is the published schedule;
    // a shorter key repeats with its own length and a longer one takes part
    // with its first 128 bytes. n must be at least 1.
    void SetKey(const uint8_t* key, int n);
    uint16_t G(uint16_t w, int k) const;
    uint16_t GInversa(uint16_t w, int k) const;
    std::array<uint8_t, 128> ExpandedKey{};
};
