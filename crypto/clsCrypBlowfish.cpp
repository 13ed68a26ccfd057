/*
 * Implements the suite's Blowfish variant: Nucleo runs the rounds over whatever P-array and
 * S-boxes it holds, and Bloco fills them. Setting a key first reloads the initial tables, then
 * XORs in the packed key words and reruns the expansion, so a second key never builds on the
 * first.
 */
#include "crypto/clsCrypBlowfish.h"

namespace blowfish {

void Nucleo::EncipherBlock(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (int k = 0; k < 8; ++k) {
        l ^= P[2 * k];
        r ^= RoundFunction(l);
        r ^= P[2 * k + 1];
        l ^= RoundFunction(r);
    }
    // The final crossing of the halves undoes the last round's swap while P[16] and P[17] are
    // applied.
    left = r ^ P[17];
    right = l ^ P[16];
}

void Nucleo::DecipherBlock(uint32_t& left, uint32_t& right) const {
    uint32_t l = right ^ P[16], r = left ^ P[17];
    for (int k = 7; k >= 0; --k) {
        l ^= RoundFunction(r);
        r ^= P[2 * k + 1];
        r ^= RoundFunction(l);
        l ^= P[2 * k];
    }
    left = l;
    right = r;
}

void Nucleo::expandeChave(const PArray& palavrasChave) {
    for (size_t i = 0; i < P.size(); ++i)
        P[i] ^= palavrasChave[i];
    // l and r carry over between encipherments: 9 of them fill P and 512 fill the four boxes, each
    // starting from the previous output.
    uint32_t l = 0, r = 0;
    for (size_t i = 0; i < P.size(); i += 2) {
        EncipherBlock(l, r);
        P[i] = l;
        P[i + 1] = r;
    }
    for (auto& caixa : S)
        for (size_t n = 0; n < caixa.size(); n += 2) {
            EncipherBlock(l, r);
            caixa[n] = l;
            caixa[n + 1] = r;
        }
}

Nucleo Bloco::tabelasIniciais() {
    // Built on the first call and returned as a copy each time, so key setup overwrites only its
    // own copy.
    static const Nucleo tabelas = [] {
        Nucleo t;
        std::copy_n(kConstantesPi.begin(), 18, t.P.begin());
        for (int i = 0; i < 4; ++i)
            for (int n = 0; n < 256; ++n)
                t.S[i][n] = kConstantesPi[18 + 4 * n + i];
        return t;
    }();
    return tabelas;
}

PArray Bloco::empacotaChave(const QByteArray& chave) {
    PArray palavras{};
    qsizetype j = 0;
    for (uint32_t& w : palavras) {
        for (int k = 0; k < 4; ++k) {
            // With key bytes 01 02 04 08 the word grows 01, 0103, 010307, 0103070F; j wraps around
            // the key, and defineChave refuses an empty key before packing.
            w = (w << 8) | (w & 0xFF) | uint8_t(chave[j]);
            j = (j + 1) % chave.size();
        }
    }
    return palavras;
}

bool Bloco::defineChave(const QByteArray& chave) {
    if (chave.isEmpty()) return false;
    carregaTabelas();
    m_nucleo.expandeChave(empacotaChave(chave));
    return true;
}

void Bloco::cifraBloco(uint8_t* bloco) const {
    cifra::duasPalavrasBE(bloco, [this](uint32_t& l, uint32_t& r) { m_nucleo.EncipherBlock(l, r); });
}

void Bloco::decifraBloco(uint8_t* bloco) const {
    cifra::duasPalavrasBE(bloco, [this](uint32_t& l, uint32_t& r) { m_nucleo.DecipherBlock(l, r); });
}

} // namespace blowfish
