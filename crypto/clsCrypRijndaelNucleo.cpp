/*
 * Builds the Rijndael tables from GF(2^8) arithmetic at construction, expands a key into round
 * keys for both directions, and runs one block through the 32-bit table rounds. The constructor
 * fixes the block length; defineChave then sets the key length, the round count, the row-shift
 * columns and both round-key arrays. Until defineChave succeeds, m_Nb and m_Nr are 0, so the block
 * loops do not run and a block is left as it was. Enciphering and deciphering share one round
 * routine, handed either the forward S-box, table, shifts and keys or their inverse counterparts.
 */
#include "crypto/clsCrypRijndaelNucleo.h"

#include "crypto/CifraComum.h"

#include <algorithm>
#include <bit>

namespace {

// Doubling in the field is a shift, reduced with 0x1B when the top bit falls out: 0x80 gives 0x1B
// and 0x57 gives 0xAE.
uint8_t vezesDois(uint8_t b) {
    return static_cast<uint8_t>((b << 1) ^ ((b & 0x80) ? 0x1B : 0));
}

uint8_t byteDe(uint32_t w, int r) {
    return static_cast<uint8_t>(w >> (8 * r));
}

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1 through the
// logarithm tables to base 3.
struct Campo {
    std::array<uint8_t, 256> antilog{};
    std::array<uint8_t, 256> log{};
    Campo() {
        antilog[0] = 1;
        // Each entry is the previous one times 3 (b ^ 2b), so antilog[i] = 3^i. Since 3 reaches
        // all 255 nonzero values, the table wraps to antilog[255] = 1.
        for (int i = 1; i < 256; ++i)
            antilog[i] = antilog[i - 1] ^ vezesDois(antilog[i - 1]);
        for (int i = 0; i < 255; ++i)
            log[antilog[i]] = static_cast<uint8_t>(i);
    }
    uint8_t vezes(uint8_t a, uint8_t b) const {
        if (a == 0 || b == 0) return 0;
        return antilog[(log[a] + log[b]) % 255];
    }
    // x^-1 = 3^(255 - log x), and the % 255 maps x = 1 to antilog[0] = 1. It is only called here
    // with nonzero x.
    uint8_t inverso(uint8_t x) const { return antilog[(255 - log[x]) % 255]; }
};

const Campo& campo() {
    static const Campo c;
    return c;
}

// Inverse column mixing of one column word.
uint32_t inverseMixWord(uint32_t w) {
    // Output row r is 0E·b[r] ^ 0B·b[r+1] ^ 0D·b[r+2] ^ 09·b[r+3], with indices taken mod 4 and
    // byte 0 as the least significant.
    static const uint8_t linha[4] = {0x0E, 0x0B, 0x0D, 0x09};
    uint32_t r = 0;
    for (int row = 0; row < 4; ++row) {
        uint8_t b = 0;
        for (int i = 0; i < 4; ++i)
            b ^= campo().vezes(linha[i], byteDe(w, (row + i) % 4));
        r |= uint32_t(b) << (8 * row);
    }
    return r;
}

} // namespace

NucleoRijndael::NucleoRijndael(int Nb) : m_blocoPalavras(Nb == 4 || Nb == 6 ? Nb : 8) {
    BuildTables();
}

bool NucleoRijndael::defineChave(const QByteArray& chave) {
    const qsizetype n = chave.size();
    if (n != 16 && n != 24 && n != 32) return false;
    return ExpandKey(m_blocoPalavras, int(n / 4), reinterpret_cast<const uint8_t*>(chave.constData()));
}

void NucleoRijndael::BuildTables() {
    const Campo& f = campo();
    SBox[0] = 0x63;
    InverseSBox[0x63] = 0;
    for (int x = 1; x < 256; ++x) {
        const uint8_t y = f.inverso(static_cast<uint8_t>(x));
        uint8_t s = y;
        // The affine step XORs y with its left rotations by 1 to 4 bits. The uint8_t cast drops
        // the bits that the int shift carries past bit 7.
        for (int n = 1; n <= 4; ++n)
            s ^= static_cast<uint8_t>((y << n) | (y >> (8 - n)));
        s ^= 0x63;
        SBox[x] = s;
        InverseSBox[s] = static_cast<uint8_t>(x);
    }
    for (int i = 0; i < 256; ++i) {
        const uint8_t s = SBox[i];
        const uint8_t s2 = vezesDois(s);
        // Byte k of an entry is what a row-0 input byte adds to output row k when columns are
        // mixed: 2s, s, s, 3s. The rounds rotate the entry by 8, 16 or 24 bits for input rows 1 to
        // 3.
        ForwardTable[i] = uint32_t(s2) | uint32_t(s) << 8 | uint32_t(s) << 16 | uint32_t(s2 ^ s) << 24;
        const uint8_t t = InverseSBox[i];
        InverseTable[i] = uint32_t(f.vezes(0x0E, t)) | uint32_t(f.vezes(0x09, t)) << 8 |
                          uint32_t(f.vezes(0x0D, t)) << 16 | uint32_t(f.vezes(0x0B, t)) << 24;
    }
}

bool NucleoRijndael::ExpandKey(int Nb, int Nk, const uint8_t* key) {
    auto valido = [](int n) { return n == 4 || n == 6 || n == 8; };
    if (!valido(Nb) || !valido(Nk) || key == nullptr) return false;
    m_Nb = Nb;
    m_Nk = Nk;
    m_Nr = std::max(Nb, Nk) + 6;

    // These are the offsets for rows 1 to 3. ForwardShifts[3j + r] is the column whose row r+1
    // byte lands in column j; with Nb = 8, j = 7 and row 3, that is (7 + 4) mod 8 = 3.
    const int c[3] = {1, Nb < 8 ? 2 : 3, Nb < 8 ? 3 : 4};
    for (int j = 0; j < Nb; ++j)
        for (int r = 0; r < 3; ++r) {
            ForwardShifts[3 * j + r] = static_cast<uint8_t>((j + c[r]) % Nb);
            InverseShifts[3 * j + r] = static_cast<uint8_t>((Nb + j - c[r]) % Nb);
        }

    auto substitui = [this](uint32_t w) {
        uint32_t r = 0;
        for (int i = 0; i < 4; ++i)
            r |= uint32_t(SBox[byteDe(w, i)]) << (8 * i);
        return r;
    };
    const int N = (m_Nr + 1) * Nb;
    uint32_t* W = EncryptionKeys.data();
    for (int j = 0; j < Nk; ++j)
        W[j] = cifra::lePalavraLE(key + 4 * j);
    uint8_t rcon = 1;
    for (int j = Nk; j < N; ++j) {
        uint32_t t = W[j - 1];
        if (j % Nk == 0) {
            // On these little-endian words, rotl by 24 moves byte 1 into byte 0. The round
            // constant goes into that low byte and doubles each time: 1, 2, 4 up to 0x80, then
            // 0x1B.
            t = substitui(std::rotl(t, 24)) ^ rcon;
            rcon = vezesDois(rcon);
        } else if (Nk > 6 && j % Nk == 4) {
            t = substitui(t);
        }
        W[j] = W[j - Nk] ^ t;
    }

    // Round keys for deciphering in the order they are used: the last round
    // key first, the inner ones through inverse column mixing.
    uint32_t* D = DecryptionKeys.data();
    for (int r = 0; r <= m_Nr; ++r)
        for (int j = 0; j < Nb; ++j) {
            const uint32_t w = W[(m_Nr - r) * Nb + j];
            // Inner round keys go through inverse mixing because the table rounds mix before they
            // add the key. The outer two are used as they are.
            D[r * Nb + j] = (r == 0 || r == m_Nr) ? w : inverseMixWord(w);
        }
    return true;
}

void NucleoRijndael::cifra(uint8_t* block, const uint32_t* chaves, const uint8_t* desl,
                           const uint32_t* tabela, const uint8_t* caixa) const {
    uint32_t x[8];
    uint32_t y[8];
    for (int c = 0; c < m_Nb; ++c)
        x[c] = cifra::lePalavraLE(block + 4 * c) ^ chaves[c];
    int k = m_Nb;
    // There are Nr - 1 table rounds; the last round, below, uses the bare S-box and no mixing, and
    // k ends at (Nr + 1) * Nb.
    for (int ronda = 1; ronda < m_Nr; ++ronda) {
        for (int c = 0; c < m_Nb; ++c)
            y[c] = chaves[k++] ^ tabela[byteDe(x[c], 0)] ^ std::rotl(tabela[byteDe(x[desl[3 * c]], 1)], 8) ^
                   std::rotl(tabela[byteDe(x[desl[3 * c + 1]], 2)], 16) ^
                   std::rotl(tabela[byteDe(x[desl[3 * c + 2]], 3)], 24);
        std::copy(y, y + m_Nb, x);
    }
    for (int c = 0; c < m_Nb; ++c) {
        y[c] = chaves[k++] ^ uint32_t(caixa[byteDe(x[c], 0)]) ^
               uint32_t(caixa[byteDe(x[desl[3 * c]], 1)]) << 8 ^
               uint32_t(caixa[byteDe(x[desl[3 * c + 1]], 2)]) << 16 ^
               uint32_t(caixa[byteDe(x[desl[3 * c + 2]], 3)]) << 24;
        cifra::escrevePalavraLE(y[c], block + 4 * c);
    }
}

void NucleoRijndael::cifraBloco(uint8_t* block) const {
    cifra(block, EncryptionKeys.data(), ForwardShifts.data(), ForwardTable.data(), SBox.data());
}

void NucleoRijndael::decifraBloco(uint8_t* block) const {
    cifra(block, DecryptionKeys.data(), InverseShifts.data(), InverseTable.data(), InverseSBox.data());
}
