/*
 * The Serpent block function. A 32-byte key expands into 132 prekey words, which become 33 round
 * subkeys through the S-boxes. Each block passes 32 rounds of key mixing, bit-sliced substitution
 * and the linear transform, with the last transform replaced by a final subkey. Deciphering runs
 * the same steps inverted in reverse order, so the key must be set first.
 */
#include "crypto/clsCrypSerpentNucleo.h"

#include "crypto/CifraComum.h"

#include <algorithm>
#include <bit>

namespace {

// Serpent's eight 4-bit S-boxes and their inverses.
constexpr uint8_t kSBox[8][16] = {
    {3, 8, 15, 1, 10, 6, 5, 11, 14, 13, 4, 2, 7, 0, 9, 12},
    {15, 12, 2, 7, 9, 0, 5, 10, 1, 11, 14, 8, 6, 13, 3, 4},
    {8, 6, 7, 9, 3, 12, 10, 15, 13, 1, 14, 4, 0, 11, 5, 2},
    {0, 15, 11, 8, 12, 9, 6, 3, 13, 1, 2, 4, 10, 7, 5, 14},
    {1, 15, 8, 3, 12, 0, 11, 6, 2, 5, 4, 10, 9, 14, 7, 13},
    {15, 5, 2, 11, 4, 10, 9, 12, 0, 3, 14, 8, 13, 6, 7, 1},
    {7, 2, 12, 5, 8, 4, 6, 11, 14, 9, 1, 15, 13, 3, 10, 0},
    {1, 13, 15, 0, 14, 8, 2, 11, 7, 4, 12, 10, 9, 3, 5, 6},
};

// Built at compile time; each S-box row is a permutation, so every inverse entry is filled.
struct Inversas {
    uint8_t t[8][16]{};
    constexpr Inversas() {
        for (int s = 0; s < 8; ++s)
            for (int v = 0; v < 16; ++v)
                t[s][kSBox[s][v]] = static_cast<uint8_t>(v);
    }
};
constexpr Inversas kInversas;

constexpr uint32_t kPhi = 0x9E3779B9u;

// Applies a 4-bit substitution bit-sliced: bit j of x[0..3] (x[0] least
// significant) is the input nibble of position j.
void aplica(const uint8_t (&caixa)[16], uint32_t* x) {
    uint32_t y[4] = {0, 0, 0, 0};
    // For each of the 32 bit positions, the four bits form a nibble that is substituted, and its
    // bits are scattered back to the same position.
    for (int j = 0; j < 32; ++j) {
        const unsigned v =
            ((x[0] >> j) & 1) | ((x[1] >> j) & 1) << 1 | ((x[2] >> j) & 1) << 2 | ((x[3] >> j) & 1) << 3;
        const unsigned s = caixa[v];
        for (int b = 0; b < 4; ++b)
            y[b] |= uint32_t((s >> b) & 1) << j;
    }
    for (int b = 0; b < 4; ++b)
        x[b] = y[b];
}

void linear(uint32_t* x) {
    x[0] = std::rotl(x[0], 13);
    x[2] = std::rotl(x[2], 3);
    x[1] ^= x[0] ^ x[2];
    x[3] ^= x[2] ^ (x[0] << 3);
    x[1] = std::rotl(x[1], 1);
    x[3] = std::rotl(x[3], 7);
    x[0] ^= x[1] ^ x[3];
    x[2] ^= x[3] ^ (x[1] << 7);
    x[0] = std::rotl(x[0], 5);
    x[2] = std::rotl(x[2], 22);
}

// This undoes linear step by step in reverse order, with each rotation turned the other way.
void linearInversa(uint32_t* x) {
    x[2] = std::rotr(x[2], 22);
    x[0] = std::rotr(x[0], 5);
    x[2] ^= x[3] ^ (x[1] << 7);
    x[0] ^= x[1] ^ x[3];
    x[3] = std::rotr(x[3], 7);
    x[1] = std::rotr(x[1], 1);
    x[3] ^= x[2] ^ (x[0] << 3);
    x[1] ^= x[0] ^ x[2];
    x[2] = std::rotr(x[2], 3);
    x[0] = std::rotr(x[0], 13);
}

} // namespace

bool NucleoSerpent::defineChave(const QByteArray& chave) {
    uint8_t k[32] = {};
    std::copy_n(chave.constData(), std::min<qsizetype>(chave.size(), 32), k);
    SetKey(k);
    return true;
}

void NucleoSerpent::SetKey(const uint8_t* key32) {
    for (int i = 0; i < 8; ++i)
        SubKeys[i] = cifra::lePalavraLE(key32 + 4 * i);
    // w[j] sits at SubKeys[j + 8], so SubKeys[j], [j+3], [j+5] and [j+7] are w[j-8], w[j-5],
    // w[j-3] and w[j-1].
    for (uint32_t j = 0; j < 132; ++j)
        SubKeys[j + 8] =
            std::rotl(SubKeys[j] ^ SubKeys[j + 3] ^ SubKeys[j + 5] ^ SubKeys[j + 7] ^ kPhi ^ j, 11);
    // Subkey r uses S-box (3 - r) mod 8: r = 0 gives S3, r = 3 gives S0, r = 4 gives S7 and r = 32
    // gives S3 again.
    for (int r = 0; r <= 32; ++r)
        aplica(kSBox[(3 - r + 32) % 8], &SubKeys[4 * r + 8]);
}

void NucleoSerpent::cifraBloco(uint8_t* block16) const {
    uint32_t x[4];
    for (int i = 0; i < 4; ++i)
        x[i] = cifra::lePalavraLE(block16 + 4 * i);
    // The round uses S-box r mod 8; the 32nd round skips the linear transform, and subkey 32
    // (entries 136 to 139) is added instead.
    for (int r = 0; r < 32; ++r) {
        for (int i = 0; i < 4; ++i)
            x[i] ^= SubKeys[4 * r + 8 + i];
        aplica(kSBox[r % 8], x);
        if (r < 31) linear(x);
    }
    for (int i = 0; i < 4; ++i)
        cifra::escrevePalavraLE(x[i] ^ SubKeys[4 * 32 + 8 + i], block16 + 4 * i);
}

void NucleoSerpent::decifraBloco(uint8_t* block16) const {
    uint32_t x[4];
    for (int i = 0; i < 4; ++i)
        x[i] = cifra::lePalavraLE(block16 + 4 * i) ^ SubKeys[4 * 32 + 8 + i];
    for (int r = 31; r >= 0; --r) {
        if (r < 31) linearInversa(x);
        aplica(kInversas.t[r % 8], x);
        for (int i = 0; i < 4; ++i)
            x[i] ^= SubKeys[4 * r + 8 + i];
    }
    for (int i = 0; i < 4; ++i)
        cifra::escrevePalavraLE(x[i], block16 + 4 * i);
}
