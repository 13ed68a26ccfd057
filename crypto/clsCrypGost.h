#pragma once
// clsCrypGost: the block cipher of GOST 28147-89 in the block envelope,
// 8-byte blocks, with the suite's own substitution table (kSBoxRows).
// Byte orders: block words are big-endian (the block's first byte is the
// most significant of its first word) while key words are little-endian
// (the key's first byte is the least significant of key word 0). The key
// text's ANSI bytes are repeated or cut to 32 bytes.
#include "crypto/CifraEnvelope.h"

#include <array>

namespace gost {

// Eight 4-bit substitutions; row j replaces the 4-bit group j of the round
// sum, counted from the least significant.
using TabelaSBox = std::array<std::array<uint8_t, 16>, 8>;
using Chave = std::array<uint32_t, 8>;

// The substitution table of the suite's GOST cipher.
extern const TabelaSBox kSBoxRows;

// The 32-round block function over a given substitution table.
class Nucleo {
public:
    explicit Nucleo(const TabelaSBox& sbox);
    uint32_t RoundFunction(uint32_t x, uint32_t k) const;
    // The encryption cycle with X in N1 and Y in N2; on return X holds N2 and
    // Y holds N1. DecryptBlock(Y', X') undoes EncryptBlock(X, Y).
    void EncryptBlock(uint32_t& x, uint32_t& y) const;
    void DecryptBlock(uint32_t& x, uint32_t& y) const;

    Chave KeyWords{};

private:
    // Two substitutions merged per byte of the sum.
    std::array<std::array<uint8_t, 256>, 4> m_byteSubst{};
};

class Bloco final : public CifraBloco {
public:
    explicit Bloco(const TabelaSBox& sbox = kSBoxRows) : m_nucleo(sbox) {}
    int tamanhoBloco() const override { return 8; }
    bool defineChave(const QByteArray& chave) override;
    void cifraBloco(uint8_t* bloco) const override;
    void decifraBloco(uint8_t* bloco) const override;

private:
    Nucleo m_nucleo;
};

} // namespace gost

class clsCrypGost final : public CifraEnvelope {
public:
    clsCrypGost()
        : CifraEnvelope(QStringLiteral("Incorrect size descriptor in Gost decryption"),
                        {.decifraTextoVazio = true}) {}

private:
    CifraBloco& bloco() override { return m_bloco; }
    gost::Bloco m_bloco;
};
