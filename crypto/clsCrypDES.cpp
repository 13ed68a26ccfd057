/*
 * Implements DES over blocks held as one bit per cell. defineChave turns the first eight key bytes
 * into sixteen 48-cell round keys through PC1, per-round left rotations and PC2; processa spreads
 * the 8-byte block into cells, applies IP, sixteen Feistel rounds with those keys (reversed for
 * deciphering) and FP, then packs the cells back into the same bytes. The round keys are the only
 * state the two share.
 */
#include "crypto/clsCrypDES.h"

namespace des {

namespace {

// The tables of FIPS 46-3, with its one-based bit positions. A block is 64
// cells: cell 8i + k holds bit 7 - k of byte i (cell 1 in FIPS numbering is
// the most significant bit of byte 0).
constexpr uint8_t IP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                            62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                            57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                            61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
constexpr uint8_t FP[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                            38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                            36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                            34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
constexpr uint8_t PC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                             35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                             46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr uint8_t PC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                             26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                             51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
constexpr uint8_t E[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                           12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                           22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
constexpr uint8_t P[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                           2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
constexpr uint8_t DESLOCAMENTOS[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr uint8_t S[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8, 10, 3,
     7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6, 10, 13,
     15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11},
};

using Celulas64 = std::array<uint8_t, 64>;

// Cell i takes bit 7 - i % 8 of byte i / 8, so byte 0's most significant bit becomes cell 0, FIPS
// position 1.
Celulas64 bytesParaCelulas(const uint8_t* bytes) {
    Celulas64 c{};
    for (int i = 0; i < 64; ++i)
        c[i] = (bytes[i / 8] >> (7 - i % 8)) & 1;
    return c;
}

// Inverse of bytesParaCelulas: cells 8i to 8i+7 become byte i, most significant first.
void celulasParaBytes(const Celulas64& c, uint8_t* bytes) {
    for (int i = 0; i < 8; ++i) {
        uint8_t b = 0;
        for (int k = 0; k < 8; ++k)
            b = uint8_t(b << 1 | c[8 * i + k]);
        bytes[i] = b;
    }
}

// Rotates the N cells starting at inicio left by vezes places, the first vezes cells moving to the
// end; N is given explicitly and M is deduced from the array.
template <size_t N, size_t M> void roda(std::array<uint8_t, M>& cd, size_t inicio, int vezes) {
    auto primeiro = cd.begin() + inicio;
    std::rotate(primeiro, primeiro + vezes, primeiro + N);
}

} // namespace

bool Bloco::defineChave(const QByteArray& chave) {
    uint8_t k[8] = {};
    // Key bytes past the eighth are ignored and missing ones stay zero, so any key, even an empty
    // one, is accepted.
    std::copy_n(chave.constData(), std::min<qsizetype>(chave.size(), 8), k);
    const Celulas64 celulas = bytesParaCelulas(k);
    std::array<uint8_t, 56> cd{};
    // PC1's 56 positions skip every eighth cell, which drops the parity bits and leaves C in cells
    // 0 to 27 and D in cells 28 to 55.
    for (int i = 0; i < 56; ++i)
        cd[i] = celulas[PC1[i] - 1];
    // The rotations accumulate across rounds; their 16 amounts sum to 28, so after round 16 C and
    // D are back where PC1 put them. Each round key is read through PC2 after that round's
    // rotation.
    for (int r = 0; r < 16; ++r) {
        roda<28>(cd, 0, DESLOCAMENTOS[r]);
        roda<28>(cd, 28, DESLOCAMENTOS[r]);
        for (int j = 0; j < 48; ++j)
            m_subChaves[r][j] = cd[PC2[j] - 1];
    }
    return true;
}

void Bloco::processa(uint8_t* bloco, bool cifrar) const {
    const Celulas64 entrada = bytesParaCelulas(bloco);
    std::array<uint8_t, 32> l{}, r{};
    for (int i = 0; i < 32; ++i) {
        l[i] = entrada[IP[i] - 1];
        r[i] = entrada[IP[i + 32] - 1];
    }
    for (int ronda = 0; ronda < 16; ++ronda) {
        // Deciphering runs the same rounds with the round keys in reverse order.
        const Celulas48& k = m_subChaves[cifrar ? ronda : 15 - ronda];
        std::array<uint8_t, 48> x{};
        for (int j = 0; j < 48; ++j)
            x[j] = k[j] ^ r[E[j] - 1];
        std::array<uint8_t, 32> y{};
        for (int caixa = 0; caixa < 8; ++caixa) {
            const uint8_t* b = &x[6 * caixa];
            // Each six-cell group picks a row from its outer cells and a column from its inner
            // four: cells 1 0 1 1 0 1 give row 3, column 6, entry 54 of that box; the 4-bit result
            // is spread over four cells, most significant first.
            const int linha = 2 * b[0] + b[5];
            const int coluna = 8 * b[1] + 4 * b[2] + 2 * b[3] + b[4];
            const uint8_t v = S[caixa][16 * linha + coluna];
            for (int t = 0; t < 4; ++t)
                y[4 * caixa + t] = (v >> (3 - t)) & 1;
        }
        std::array<uint8_t, 32> novo{};
        // The permuted box output XORed with L becomes the new R, and the old R becomes L.
        for (int i = 0; i < 32; ++i)
            novo[i] = y[P[i] - 1] ^ l[i];
        l = r;
        r = novo;
    }
    // The halves are joined as R then L, which undoes the last round's swap before FP.
    Celulas64 preSaida{};
    std::copy(r.begin(), r.end(), preSaida.begin());
    std::copy(l.begin(), l.end(), preSaida.begin() + 32);
    Celulas64 saida{};
    for (int i = 0; i < 64; ++i)
        saida[i] = preSaida[FP[i] - 1];
    celulasParaBytes(saida, bloco);
}

} // namespace des
