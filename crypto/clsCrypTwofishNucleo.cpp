/*
 * Implements the Twofish block core. The constructor builds four MDS column tables from the q
 * permutations. ScheduleKey uses passosH and HFunction to turn the key into 40 round subkeys and
 * four key-dependent S-box tables. cifraBloco and decifraBloco then run the rounds from those
 * tables through GFunction. defineChave must run before any block call, because the rounds read
 * only SubKeys and KeySBoxes, which only ScheduleKey fills. KeyWordCount, set by ScheduleKey,
 * tells passosH how many q stages and key words to apply.
 */
#include "crypto/clsCrypTwofishNucleo.h"

#include "crypto/CifraComum.h"

#include <algorithm>
#include <bit>

namespace {

// The permutations q0 and q1, built by the published construction from their
// four 4-bit tables each.
constexpr uint8_t kT[2][4][16] = {
    {{0x8, 0x1, 0x7, 0xD, 0x6, 0xF, 0x3, 0x2, 0x0, 0xB, 0x5, 0x9, 0xE, 0xC, 0xA, 0x4},
     {0xE, 0xC, 0xB, 0x8, 0x1, 0x2, 0x3, 0x5, 0xF, 0x4, 0xA, 0x6, 0x7, 0x0, 0x9, 0xD},
     {0xB, 0xA, 0x5, 0xE, 0x6, 0xD, 0x9, 0x0, 0xC, 0x8, 0xF, 0x3, 0x2, 0x4, 0x7, 0x1},
     {0xD, 0x7, 0xF, 0x4, 0x1, 0x2, 0x6, 0xE, 0x9, 0xB, 0x3, 0x0, 0x8, 0x5, 0xC, 0xA}},
    {{0x2, 0x8, 0xB, 0xD, 0xF, 0x7, 0x6, 0xE, 0x3, 0x1, 0x9, 0x4, 0x0, 0xA, 0xC, 0x5},
     {0x1, 0xE, 0x2, 0xB, 0x4, 0xC, 0x3, 0x7, 0x6, 0xD, 0xA, 0x5, 0xF, 0x9, 0x0, 0x8},
     {0x4, 0xC, 0x7, 0x5, 0x1, 0x6, 0x9, 0xA, 0x0, 0xE, 0xD, 0x8, 0x2, 0xB, 0x3, 0xF},
     {0xB, 0x9, 0x5, 0x1, 0xC, 0x3, 0xD, 0xE, 0x6, 0x4, 0x7, 0xF, 0x2, 0x0, 0x8, 0xA}},
};

// Fills q[0] and q[1] from kT[0] and kT[1] at compile time. Each byte is split into nibbles a
// (high) and b (low), mixed and looked up through two passes of two 4-bit tables, and then
// rejoined as b high, a low.
struct TabelasQ {
    uint8_t q[2][256]{};
    constexpr TabelasQ() {
        for (int t = 0; t < 2; ++t)
            for (int x = 0; x < 256; ++x) {
                int a = x >> 4, b = x & 15;
                for (int passo = 0; passo < 2; ++passo) {
                    const int a1 = a ^ b;
                    // Rotates b right by one within 4 bits and adds 8a mod 16. For b = 0xE, (0xE
                    // >> 1) | (0xE << 3) masked to 4 bits is 7; for a = 3, 8a & 15 is 8.
                    const int b1 = (a ^ (((b >> 1) | (b << 3)) & 15) ^ ((8 * a) & 15));
                    a = kT[t][2 * passo][a1];
                    b = kT[t][2 * passo + 1][b1];
                }
                q[t][x] = static_cast<uint8_t>(b << 4 | a);
            }
    }
};
constexpr TabelasQ kQ;

// Shifts x right by one and folds a dropped low bit back in as 0xB4; mdsShift2 does the same over
// two bits. The vezes helpers xor these shifted copies with x to make the matrix entries the
// constructor packs.
uint8_t mdsShift1(uint8_t x) {
    return static_cast<uint8_t>((x >> 1) ^ ((x & 1) ? 0xB4 : 0));
}
uint8_t mdsShift2(uint8_t x) {
    return static_cast<uint8_t>((x >> 2) ^ ((x & 2) ? 0xB4 : 0) ^ ((x & 1) ? 0x5A : 0));
}
uint8_t vezes5B(uint8_t x) {
    return x ^ mdsShift2(x);
}
uint8_t vezesEF(uint8_t x) {
    return x ^ mdsShift1(x) ^ mdsShift2(x);
}

uint32_t palavra(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    return uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(b3) << 24;
}

// Gives byte j of w, counting from the least significant. j is taken mod 4, so an offset such as 3
// + 2 = 5 wraps to byte 1.
uint8_t byteTwofish(uint32_t w, int j) {
    return static_cast<uint8_t>(w >> (8 * (j & 3)));
}

// One step of the Reed-Solomon remainder of the key schedule.
uint32_t reedSolomonStep(uint32_t x) {
    // Shifting x up one byte drops its top byte b. Then b, g2 and g3 are xored back into the lower
    // bytes, so four calls consume one 32-bit word.
    const uint8_t b = static_cast<uint8_t>(x >> 24);
    const uint8_t g2 = static_cast<uint8_t>((b << 1) ^ ((b & 0x80) ? 0x14D : 0));
    const uint8_t g3 = static_cast<uint8_t>(g2 ^ (b >> 1) ^ ((b & 1) ? 0xA6 : 0));
    return (x << 8) ^ uint32_t(g3) << 24 ^ uint32_t(g2) << 16 ^ uint32_t(g3) << 8 ^ b;
}

} // namespace

// For each byte i, column c's table holds MDS column c times q1[i] (columns 0 and 2) or q0[i]
// (columns 1 and 3), packed low byte first by palavra. Because of this, h's last q stage needs no
// separate lookup.
NucleoTwofish::NucleoTwofish() {
    for (int i = 0; i < 256; ++i) {
        const uint8_t a = kQ.q[0][i], b = kQ.q[1][i];
        MdsTables[0][i] = palavra(b, vezes5B(b), vezesEF(b), vezesEF(b));
        MdsTables[1][i] = palavra(vezesEF(a), vezesEF(a), vezes5B(a), a);
        MdsTables[2][i] = palavra(vezes5B(b), vezesEF(b), b, vezesEF(b));
        MdsTables[3][i] = palavra(vezes5B(a), a, vezesEF(a), vezes5B(a));
    }
}

// The q stages and key bytes of h before its final q stage, which lies inside
// the MDS tables.
void NucleoTwofish::passosH(uint8_t* y, const uint32_t* L) const {
    const auto& q0 = kQ.q[0];
    const auto& q1 = kQ.q[1];
    // KeyWordCount 1 to 4 maps to k = 1, 2, 3, 0. One word (an 8-byte key) takes only the single
    // stage below; two words go straight to the final two stages; three add the L[2] stage; four
    // add L[3] and then L[2].
    const int k = KeyWordCount % 4;
    if (k == 1) {
        y[0] = q0[y[0]] ^ byteTwofish(L[0], 0);
        y[1] = q0[y[1]] ^ byteTwofish(L[0], 1);
        y[2] = q1[y[2]] ^ byteTwofish(L[0], 2);
        y[3] = q1[y[3]] ^ byteTwofish(L[0], 3);
        return;
    }
    if (k == 0) {
        y[0] = q1[y[0]] ^ byteTwofish(L[3], 0);
        y[1] = q0[y[1]] ^ byteTwofish(L[3], 1);
        y[2] = q0[y[2]] ^ byteTwofish(L[3], 2);
        y[3] = q1[y[3]] ^ byteTwofish(L[3], 3);
    }
    if (k == 0 || k == 3) {
        y[0] = q1[y[0]] ^ byteTwofish(L[2], 0);
        y[1] = q1[y[1]] ^ byteTwofish(L[2], 1);
        y[2] = q0[y[2]] ^ byteTwofish(L[2], 2);
        y[3] = q0[y[3]] ^ byteTwofish(L[2], 3);
    }
    // The two stages that every key of 16 or more bytes ends with, using L[1] and then L[0]. The q
    // stage after them is the one built into MdsTables.
    y[0] = q0[q0[y[0]] ^ byteTwofish(L[1], 0)] ^ byteTwofish(L[0], 0);
    y[1] = q0[q1[y[1]] ^ byteTwofish(L[1], 1)] ^ byteTwofish(L[0], 1);
    y[2] = q1[q0[y[2]] ^ byteTwofish(L[1], 2)] ^ byteTwofish(L[0], 2);
    y[3] = q1[q1[y[3]] ^ byteTwofish(L[1], 3)] ^ byteTwofish(L[0], 3);
}

uint32_t NucleoTwofish::HFunction(uint32_t x, const uint32_t* L) const {
    uint8_t y[4] = {byteTwofish(x, 0), byteTwofish(x, 1), byteTwofish(x, 2), byteTwofish(x, 3)};
    passosH(y, L);
    return MdsTables[0][y[0]] ^ MdsTables[1][y[1]] ^ MdsTables[2][y[2]] ^ MdsTables[3][y[3]];
}

bool NucleoTwofish::ScheduleKey(const uint8_t* key, int n) {
    if (n != 8 && n != 16 && n != 24 && n != 32) return false;
    // KeyWordCount counts 64-bit key words, so a 16-byte key gives 2.
    KeyWordCount = n / 8;
    const int k = KeyWordCount;
    uint32_t Me[4] = {}, Mo[4] = {}, S[4] = {};
    for (int i = 0; i < k; ++i) {
        Me[i] = cifra::lePalavraLE(key + 8 * i);
        Mo[i] = cifra::lePalavraLE(key + 8 * i + 4);
        // Eight Reed-Solomon steps, over Mo and then with Me xored in, give one S-box key word. S
        // is filled in reverse, so with two words the first group's word goes to S[1].
        uint32_t r = Mo[i];
        for (int j = 0; j < 4; ++j)
            r = reedSolomonStep(r);
        r ^= Me[i];
        for (int j = 0; j < 4; ++j)
            r = reedSolomonStep(r);
        S[k - 1 - i] = r;
    }
    // i * 0x02020202 puts 2i in every byte (i = 3 gives 0x06060606), and adding 0x01010101 gives
    // 2i + 1. No byte carries, since 2i + 1 is at most 39.
    for (uint32_t i = 0; i < 20; ++i) {
        const uint32_t A = HFunction(i * 0x02020202u, Me);
        const uint32_t B = std::rotl(HFunction(i * 0x02020202u + 0x01010101u, Mo), 8);
        // A + B and rotl(A + 2B, 9) form subkeys 2i and 2i + 1; the additions wrap modulo 2^32.
        SubKeys[2 * i] = A + B;
        SubKeys[2 * i + 1] = std::rotl(A + B + B, 9);
    }
    // Precomputes g per byte position. The same byte v runs through every lane of passosH with the
    // S words, so KeySBoxes[c][v] is column c's contribution of v placed at byte position c.
    for (int v = 0; v < 256; ++v) {
        uint8_t y[4] = {uint8_t(v), uint8_t(v), uint8_t(v), uint8_t(v)};
        passosH(y, S);
        for (int c = 0; c < 4; ++c)
            KeySBoxes[c][v] = MdsTables[c][y[c]];
    }
    return true;
}

bool NucleoTwofish::defineChave(const QByteArray& chave) {
    const qsizetype n = chave.size();
    // Worked cases: 20 bytes give a 24-byte key, 6 give 8, 3 give 16 with zeros after them, and 40
    // are cut to their first 32.
    const int tamanho = n > 24 ? 32 : n > 16 ? 24 : n > 8 ? 16 : n > 4 ? 8 : 16;
    uint8_t k[32] = {};
    std::copy_n(chave.constData(), std::min<qsizetype>(n, tamanho), k);
    return ScheduleKey(k, tamanho);
}

uint32_t NucleoTwofish::GFunction(uint32_t x, int R) const {
    // R = 0 reads x's bytes in order. R = 3 reads bytes 3, 0, 1, 2, which is g applied to x
    // rotated left by 8, so 0x44332211 feeds 0x44, 0x11, 0x22, 0x33.
    return KeySBoxes[0][byteTwofish(x, R)] ^ KeySBoxes[1][byteTwofish(x, R + 1)] ^
           KeySBoxes[2][byteTwofish(x, R + 2)] ^ KeySBoxes[3][byteTwofish(x, R + 3)];
}

void NucleoTwofish::cifraBloco(uint8_t* b) const {
    const auto& K = SubKeys;
    uint32_t R[4];
    for (int i = 0; i < 4; ++i)
        R[i] = cifra::lePalavraLE(b + 4 * i) ^ K[i];
    // Eight passes of two rounds each (j = 8, 12, ..., 36) use subkeys 8 to 39. t0 + t1 and t0 +
    // 2·t1 are the two outputs of the pseudo-Hadamard mix.
    for (int j = 8; j < 40; j += 4) {
        uint32_t t0 = GFunction(R[0], 0), t1 = GFunction(R[1], 3);
        R[2] = std::rotr(R[2] ^ (t0 + t1 + K[j]), 1);
        R[3] = std::rotl(R[3], 1) ^ (t0 + 2 * t1 + K[j + 1]);
        t0 = GFunction(R[2], 0);
        t1 = GFunction(R[3], 3);
        R[0] = std::rotr(R[0] ^ (t0 + t1 + K[j + 2]), 1);
        R[1] = std::rotl(R[1], 1) ^ (t0 + 2 * t1 + K[j + 3]);
    }
    // Output whitening uses subkeys 4 to 7. R2 and R3 are written first because the rounds
    // alternate which half they change instead of swapping halves.
    cifra::escrevePalavraLE(R[2] ^ K[4], b);
    cifra::escrevePalavraLE(R[3] ^ K[5], b + 4);
    cifra::escrevePalavraLE(R[0] ^ K[6], b + 8);
    cifra::escrevePalavraLE(R[1] ^ K[7], b + 12);
}

void NucleoTwofish::decifraBloco(uint8_t* b) const {
    const auto& K = SubKeys;
    uint32_t R[4];
    // Removes the output whitening, putting each word back in the position encryption left it in.
    R[2] = cifra::lePalavraLE(b) ^ K[4];
    R[3] = cifra::lePalavraLE(b + 4) ^ K[5];
    R[0] = cifra::lePalavraLE(b + 8) ^ K[6];
    R[1] = cifra::lePalavraLE(b + 12) ^ K[7];
    // Runs the passes backwards (j = 39, 35, ..., 11), so each round's subkeys and rotation
    // directions invert the matching encryption round.
    for (int j = 39; j > 8; j -= 4) {
        uint32_t t0 = GFunction(R[2], 0), t1 = GFunction(R[3], 3);
        R[1] = std::rotr(R[1] ^ (t0 + 2 * t1 + K[j]), 1);
        R[0] = std::rotl(R[0], 1) ^ (t0 + t1 + K[j - 1]);
        t0 = GFunction(R[0], 0);
        t1 = GFunction(R[1], 3);
        R[3] = std::rotr(R[3] ^ (t0 + 2 * t1 + K[j - 2]), 1);
        R[2] = std::rotl(R[2], 1) ^ (t0 + t1 + K[j - 3]);
    }
    for (int i = 0; i < 4; ++i)
        cifra::escrevePalavraLE(R[i] ^ K[i], b + 4 * i);
}
