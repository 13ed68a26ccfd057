/*
 * TEA on one 8-byte block. Enciphering runs 32 cycles that add a growing sum into both words;
 * deciphering starts from the final sum and subtracts in reverse.
 */
#include "crypto/clsCrypTEANucleo.h"

#include "crypto/CifraComum.h"

#include <algorithm>

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

} // namespace

void NucleoTEA::SetKey(const uint8_t* key16) {
    for (int i = 0; i < 4; ++i)
        KeyWords[i] = cifra::lePalavraBE(key16 + 4 * i);
}

bool NucleoTEA::defineChave(const QByteArray& chave) {
    uint8_t k[16] = {};
    std::copy_n(chave.constData(), std::min<qsizetype>(chave.size(), 16), k);
    SetKey(k);
    return true;
}

void NucleoTEA::cifraBloco(uint8_t* b) const {
    uint32_t y = cifra::lePalavraBE(b), z = cifra::lePalavraBE(b + 4), soma = 0;
    const auto& k = KeyWords;
    for (int i = 0; i < 32; ++i) {
        soma += kDelta;
        y += ((z << 4) + k[0]) ^ (z + soma) ^ ((z >> 5) + k[1]);
        z += ((y << 4) + k[2]) ^ (y + soma) ^ ((y >> 5) + k[3]);
    }
    cifra::escrevePalavraBE(y, b);
    cifra::escrevePalavraBE(z, b + 4);
}

void NucleoTEA::decifraBloco(uint8_t* b) const {
    // This is the sum after 32 cycles, wrapped mod 2^32, so the first undo step sees the same
    // value as the last forward step.
    uint32_t y = cifra::lePalavraBE(b), z = cifra::lePalavraBE(b + 4), soma = kDelta * 32u;
    const auto& k = KeyWords;
    for (int i = 0; i < 32; ++i) {
        z -= ((y << 4) + k[2]) ^ (y + soma) ^ ((y >> 5) + k[3]);
        y -= ((z << 4) + k[0]) ^ (z + soma) ^ ((z >> 5) + k[1]);
        soma -= kDelta;
    }
    cifra::escrevePalavraBE(y, b);
    cifra::escrevePalavraBE(z, b + 4);
}
