/*
 * Implements the GOST 28147-89 rounds for Bloco. The Nucleo constructor merges each pair of 4-bit
 * substitution rows into one byte table, so a round needs four lookups; RoundFunction adds the key
 * word modulo 2^32, substitutes and rotates left by 11. defineChave must run before the block
 * calls, which read KeyWords.
 */
#include "crypto/clsCrypGost.h"

#include <bit>

namespace gost {

const TabelaSBox kSBoxRows = {{
    {6, 5, 1, 7, 14, 0, 4, 10, 11, 9, 3, 13, 8, 12, 2, 15},
    {14, 13, 9, 0, 8, 10, 12, 4, 7, 15, 6, 11, 3, 1, 5, 2},
    {6, 5, 1, 7, 2, 4, 10, 0, 11, 13, 14, 3, 8, 12, 15, 9},
    {8, 7, 3, 9, 6, 4, 14, 5, 2, 13, 0, 12, 1, 11, 10, 15},
    {10, 9, 6, 11, 5, 1, 8, 4, 0, 13, 7, 2, 14, 3, 15, 12},
    {5, 3, 0, 6, 11, 13, 4, 14, 10, 7, 1, 12, 2, 8, 15, 9},
    {2, 1, 12, 3, 11, 13, 15, 7, 10, 6, 9, 14, 0, 8, 4, 5},
    {6, 5, 1, 7, 8, 9, 4, 2, 15, 3, 13, 12, 10, 14, 11, 0},
}};

Nucleo::Nucleo(const TabelaSBox& sbox) {
    // Byte b's low nibble goes through row 2b and its high nibble through row 2b + 1: for b = 0
    // and i = 0x3A the entry is sbox[1][3] << 4 | sbox[0][10].
    for (int b = 0; b < 4; ++b)
        for (int i = 0; i < 256; ++i)
            m_byteSubst[b][i] = uint8_t(sbox[2 * b + 1][i >> 4] << 4 | sbox[2 * b][i & 15]);
}

uint32_t Nucleo::RoundFunction(uint32_t x, uint32_t k) const {
    const uint32_t s = x + k;
    const uint32_t y = uint32_t(m_byteSubst[0][s & 0xFF]) | uint32_t(m_byteSubst[1][(s >> 8) & 0xFF]) << 8 |
                       uint32_t(m_byteSubst[2][(s >> 16) & 0xFF]) << 16 |
                       uint32_t(m_byteSubst[3][s >> 24]) << 24;
    return std::rotl(y, 11);
}

void Nucleo::EncryptBlock(uint32_t& x, uint32_t& y) const {
    for (int r = 1; r <= 32; ++r) {
        // Rounds 1 to 24 cycle key words 0 to 7 three times; rounds 25 to 32 take them 7 down to
        // 0.
        const uint32_t k = KeyWords[r <= 24 ? (r - 1) % 8 : 32 - r];
        if (r % 2)
            y ^= RoundFunction(x, k);
        else
            x ^= RoundFunction(y, k);
    }
}

void Nucleo::DecryptBlock(uint32_t& x, uint32_t& y) const {
    for (int r = 1; r <= 32; ++r) {
        // The reverse schedule: words 0 to 7 once, then 7 down to 0 three times.
        const uint32_t k = KeyWords[r <= 8 ? r - 1 : (32 - r) % 8];
        if (r % 2)
            y ^= RoundFunction(x, k);
        else
            x ^= RoundFunction(y, k);
    }
}

bool Bloco::defineChave(const QByteArray& chave) {
    if (chave.isEmpty()) return false;
    uint8_t k[32];
    // The key is repeated or cut to 32 bytes; an empty key is refused first, since i %
    // chave.size() would divide by zero.
    for (int i = 0; i < 32; ++i)
        k[i] = uint8_t(chave[i % chave.size()]);
    for (int j = 0; j < 8; ++j)
        m_nucleo.KeyWords[j] = cifra::lePalavraLE(k + 4 * j);
    return true;
}

void Bloco::cifraBloco(uint8_t* bloco) const {
    cifra::duasPalavrasBE(bloco, [this](uint32_t& x, uint32_t& y) { m_nucleo.EncryptBlock(x, y); });
}

void Bloco::decifraBloco(uint8_t* bloco) const {
    // The block's second word goes first.
    cifra::duasPalavrasBE(bloco, [this](uint32_t& x, uint32_t& y) { m_nucleo.DecryptBlock(y, x); });
}

} // namespace gost
