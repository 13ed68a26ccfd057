#pragma once
// clsCrypBlowfish: the cipher of the secrets the suite stores (the server
// list's passwords, service passwords, message contents, layout
// fingerprints), in the block envelope as upper-case hexadecimal text.
//
// It has the Blowfish structure (16 rounds, 18-word P-array, four 256-word
// S-boxes, the published constants) but is NOT the published Blowfish, and
// must not be "corrected": every value the suite ever stored depends on its
// two departures, so only this class reads what it wrote.
//  - S-box layout: the 1024 published S-box words, numbered c = 0..1023 in
//    published order, are placed so that box i, entry n holds word 4n + i
//    (published: 256i + n).
//  - Key packing: each of the 18 key words is built from four key bytes as
//    w = (w << 8) | (w & 0xFF) | byte, so bytes k0 k1 k2 k3 give the word
//    k0, k0|k1, k0|k1|k2, k0|k1|k2|k3 (published: k0 k1 k2 k3).
// The round function, the rounds and the key expansion are the published
// ones (blowfish::Nucleo).
#include "crypto/CifraEnvelope.h"

#include <array>
#include <cstdint>

namespace blowfish {

// The first 1042 words of the hexadecimal fraction of pi: P-array, then the
// S-box words in published order.
extern const std::array<uint32_t, 1042> kConstantesPi;

using PArray = std::array<uint32_t, 18>;
using SBoxes = std::array<std::array<uint32_t, 256>, 4>;

// The Blowfish structure over tables that the caller lays out.
struct Nucleo {
    PArray P{};
    SBoxes S{};

    uint32_t RoundFunction(uint32_t x) const {
        return ((S[0][x >> 24] + S[1][(x >> 16) & 0xFF]) ^ S[2][(x >> 8) & 0xFF]) + S[3][x & 0xFF];
    }
    void EncipherBlock(uint32_t& left, uint32_t& right) const;
    void DecipherBlock(uint32_t& left, uint32_t& right) const;
    // XORs the key words into P, then replaces P and the S-boxes, two words
    // at a time, by the successive encipherments of a zero block.
    void expandeChave(const PArray& palavrasChave);
};

// The suite's variant as a block function (big-endian words).
class Bloco final : public CifraBloco {
public:
    Bloco() { carregaTabelas(); }
    int tamanhoBloco() const override { return 8; }
    bool defineChave(const QByteArray& chave) override;
    void cifraBloco(uint8_t* bloco) const override;
    void decifraBloco(uint8_t* bloco) const override;

    // The suite's initial tables and key packing (see the class comment).
    static Nucleo tabelasIniciais();
    static PArray empacotaChave(const QByteArray& chave);

private:
    void carregaTabelas() { m_nucleo = tabelasIniciais(); }
    Nucleo m_nucleo;
};

} // namespace blowfish

class clsCrypBlowfish final : public CifraEnvelope {
public:
    clsCrypBlowfish() : CifraEnvelope(QStringLiteral("Incorrect size descriptor in Blowfish decryption")) {}

private:
    CifraBloco& bloco() override { return m_bloco; }
    blowfish::Bloco m_bloco;
};
