#pragma once
// The Rijndael block function for block and key lengths of 4, 6 or 8 words
// (128, 192 or 256 bits), in the 32-bit table form. With a 4-word block it is
// AES. The cipher class uses it with 8-word blocks and keys only.
#include "crypto/CifraBloco.h"

#include <array>
#include <cstdint>

class NucleoRijndael : public CifraBloco {
public:
    // Nb: block length in words, 4, 6 or 8.
    explicit NucleoRijndael(int Nb = 8);

    int tamanhoBloco() const override { return 4 * m_blocoPalavras; }
    // A key of 16, 24 or 32 bytes; any other length is refused.
    bool defineChave(const QByteArray& chave) override;
    // One block of 4 * Nb bytes, in place. Input byte i is row i mod 4 of
    // column i div 4, as in the standard.
    void cifraBloco(uint8_t* bloco) const override;
    void decifraBloco(uint8_t* bloco) const override;

private:
    void BuildTables();
    // Sets the block and key length in words (4, 6 or 8 each) and expands
    // the key of 4 * Nk bytes. False, with nothing changed, for any other length.
    bool ExpandKey(int Nb, int Nk, const uint8_t* key);
    void cifra(uint8_t* block, const uint32_t* chaves, const uint8_t* deslocamentos, const uint32_t* tabela,
               const uint8_t* caixa) const;

    std::array<uint8_t, 256> SBox{};
    std::array<uint8_t, 256> InverseSBox{};
    std::array<uint32_t, 256> ForwardTable{};
    std::array<uint32_t, 256> InverseTable{};
    int m_blocoPalavras;
    int m_Nb = 0;
    int m_Nk = 0;
    int m_Nr = 0;
    std::array<uint8_t, 24> ForwardShifts{};
    std::array<uint8_t, 24> InverseShifts{};
    std::array<uint32_t, 120> EncryptionKeys{};
    std::array<uint32_t, 120> DecryptionKeys{};
};
