#include "crypto/clsCrypTEANucleo.h"

#include <algorithm>

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

uint32_t lePalavra(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void escrevePalavra(uint32_t w, uint8_t* p) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(w >> (24 - 8 * i));
}

} // namespace

void NucleoTEA::SetKey(const uint8_t* key16) {
    for (int i = 0; i < 4; ++i)
        KeyWords[i] = lePalavra(key16 + 4 * i);
}

bool NucleoTEA::defineChave(const QByteArray& chave) {
    uint8_t k[16] = {};
    std::copy_n(chave.constData(), std::min<qsizetype>(chave.size(), 16), k);
    SetKey(k);
    return true;
}

void NucleoTEA::cifraBloco(uint8_t* b) const {
    uint32_t y = lePalavra(b), z = lePalavra(b + 4), soma = 0;
    const auto& k = KeyWords;
    for (int i = 0; i < 32; ++i) {
        soma += kDelta;
        y += ((z << 4) + k[0]) ^ (z + soma) ^ ((z >> 5) + k[1]);
        z += ((y << 4) + k[2]) ^ (y + soma) ^ ((y >> 5) + k[3]);
    }
    escrevePalavra(y, b);
    escrevePalavra(z, b + 4);
}

void NucleoTEA::decifraBloco(uint8_t* b) const {
    uint32_t y = lePalavra(b), z = lePalavra(b + 4), soma = kDelta * 32u;
    const auto& k = KeyWords;
    for (int i = 0; i < 32; ++i) {
        z -= ((y << 4) + k[2]) ^ (y + soma) ^ ((y >> 5) + k[3]);
        y -= ((z << 4) + k[0]) ^ (z + soma) ^ ((z >> 5) + k[1]);
        soma -= kDelta;
    }
    escrevePalavra(y, b);
    escrevePalavra(z, b + 4);
}
