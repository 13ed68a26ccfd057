#pragma once
// The Serpent block function with a 256-bit key, in the little-endian byte
// convention of the published test vectors: word X0 from block bytes 0 to 3,
// each word least significant byte first, prekey word w-8 from key bytes 0 to 3.
#include "crypto/CifraBloco.h"

#include <array>
#include <cstdint>

class NucleoSerpent : public CifraBloco {
public:
    int tamanhoBloco() const override { return 16; }
    // The key bytes zero-filled or cut to 32: always a full 256-bit key,
    // without the single 1 bit that published Serpent puts after a
    // shorter key.
    bool defineChave(const QByteArray& chave) override;
    void cifraBloco(uint8_t* bloco) const override;
    void decifraBloco(uint8_t* bloco) const override;

private:
    void SetKey(const uint8_t* key32);
    // Entries 0 to 7 hold w-8 to w-1; entries 8 to 139 the 33 round subkeys.
    std::array<uint32_t, 140> SubKeys{};
};
