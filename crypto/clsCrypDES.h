#pragma once
// clsCrypDES: the Data Encryption Standard (FIPS 46-3) in the block envelope,
// 8-byte blocks. The key text's first eight ANSI bytes are the DES key
// (shorter texts are completed with zero bytes; parity bits are ignored).
#include "crypto/CifraEnvelope.h"

#include <array>

namespace des {

class Bloco final : public CifraBloco {
public:
    int tamanhoBloco() const override { return 8; }
    bool defineChave(const QByteArray& chave) override;
    void cifraBloco(uint8_t* bloco) const override { processa(bloco, true); }
    void decifraBloco(uint8_t* bloco) const override { processa(bloco, false); }

private:
    using Celulas48 = std::array<uint8_t, 48>; // one bit per cell
    void processa(uint8_t* bloco, bool cifrar) const;
    std::array<Celulas48, 16> m_subChaves{};
};

} // namespace des

class clsCrypDES final : public CifraEnvelope {
public:
    clsCrypDES() : CifraEnvelope(QStringLiteral("Incorrect size descriptor in DES decryption")) {}

private:
    CifraBloco& bloco() override { return m_bloco; }
    des::Bloco m_bloco;
};
