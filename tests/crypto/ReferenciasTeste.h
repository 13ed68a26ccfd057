#pragma once
// Reference forms of the ciphers for the tests: the published Blowfish
// (published S-box layout and key packing, on the same round function) and
// the substitutions of GOST R 34.12-2015, so that the block functions can be
// checked against published vectors and libgcrypt.
#include "crypto/clsCrypBlowfish.h"
#include "crypto/clsCrypGost.h"

namespace teste {

class BlowfishPublicado final : public CifraBloco {
public:
    BlowfishPublicado() { carrega(); }
    int tamanhoBloco() const override { return 8; }
    bool defineChave(const QByteArray& chave) override {
        carrega();
        blowfish::PArray palavras{};
        qsizetype j = 0;
        for (uint32_t& w : palavras)
            for (int k = 0; k < 4; ++k, j = (j + 1) % chave.size())
                w = (w << 8) | uint8_t(chave[j]);
        m_n.expandeChave(palavras);
        return true;
    }
    void cifraBloco(uint8_t* b) const override { passa(b, true); }
    void decifraBloco(uint8_t* b) const override { passa(b, false); }

private:
    void carrega() {
        const auto& pi = blowfish::kConstantesPi;
        std::copy_n(pi.begin(), 18, m_n.P.begin());
        for (int i = 0; i < 4; ++i)
            std::copy_n(pi.begin() + 18 + 256 * i, 256, m_n.S[i].begin());
    }
    void passa(uint8_t* b, bool cifrar) const {
        cifra::duasPalavrasBE(
            b, [&](uint32_t& l, uint32_t& r) { cifrar ? m_n.EncipherBlock(l, r) : m_n.DecipherBlock(l, r); });
    }
    blowfish::Nucleo m_n;
};

// GOST R 34.12-2015 (Magma): row j is pi'_j, applied to the 4-bit group j
// counted from the least significant.
inline const gost::TabelaSBox kMagma = {{
    {12, 4, 6, 2, 10, 5, 11, 9, 14, 8, 13, 7, 0, 3, 15, 1},
    {6, 8, 2, 3, 9, 10, 5, 12, 1, 14, 4, 7, 11, 13, 0, 15},
    {11, 3, 5, 8, 2, 15, 10, 13, 14, 1, 7, 4, 12, 9, 6, 0},
    {12, 8, 2, 1, 13, 4, 15, 6, 7, 0, 10, 5, 3, 14, 9, 11},
    {7, 15, 5, 10, 8, 1, 6, 13, 0, 9, 3, 14, 11, 4, 2, 12},
    {5, 13, 15, 6, 9, 2, 12, 10, 11, 7, 8, 1, 4, 3, 14, 0},
    {8, 14, 2, 5, 6, 9, 1, 12, 15, 4, 11, 0, 13, 10, 3, 7},
    {1, 7, 14, 13, 0, 5, 8, 3, 4, 15, 10, 6, 9, 12, 11, 2},
}};

} // namespace teste
