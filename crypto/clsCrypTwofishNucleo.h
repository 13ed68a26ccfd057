#pragma once
// The Twofish block function: a 128-bit block of four 32-bit words, each read
// least significant byte first, 16 rounds with input and output whitening and
// key-dependent S-boxes computed in full when the key is set. Keys of 16, 24
// and 32 bytes are keyed as the Twofish standard says. An 8-byte key is a
// key class of this system's own: the h function then uses only its final q
// stage and one key word.
#include "crypto/CifraBloco.h"

#include <array>
#include <cstdint>

class NucleoTwofish : public CifraBloco {
public:
    NucleoTwofish();

    int tamanhoBloco() const override { return 16; }
    // Chooses the key class from the byte count: more than 24 bytes give a
    // 256-bit key, more than 16 a 192-bit one, more than 8 a 128-bit one and
    // 5 to 8 the 64-bit class, the bytes zero-filled or cut to that size.
    // Keys of 1 to 4 bytes are zero-filled to a 128-bit key, the standard's
    // rule for short keys.
    bool defineChave(const QByteArray& chave) override;
    void cifraBloco(uint8_t* bloco) const override;
    void decifraBloco(uint8_t* bloco) const override;

private:
    // n is 8, 16, 24 or 32; false, with nothing changed, for any other count.
    bool ScheduleKey(const uint8_t* key, int n);
    uint32_t HFunction(uint32_t x, const uint32_t* L) const;
    void passosH(uint8_t* y, const uint32_t* L) const;
    uint32_t GFunction(uint32_t x, int R) const;

    // The MDS matrix applied to q1, q0, q1, q0 (column c of the matrix times
    // the q byte of v), one table per column.
    std::array<std::array<uint32_t, 256>, 4> MdsTables{};
    int KeyWordCount = 0;
    std::array<uint32_t, 40> SubKeys{};
    std::array<std::array<uint32_t, 256>, 4> KeySBoxes{};
};
