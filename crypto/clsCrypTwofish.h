#pragma once
// Twofish in the block envelope, 16-byte blocks.
//
// The key class follows the key text's length in bits: 25 characters or more
// give a 256-bit key of the first 32 ANSI bytes, 17 to 24 a 192-bit key, 9 to
// 16 a 128-bit key, each zero-filled, as the Twofish standard keys them.
// Texts of 5 to 8 characters use a 64-bit key class of this system's own
// (see clsCrypTwofishNucleo.h), and texts of 1 to 4 characters are
// zero-filled to a 128-bit key.
#include "crypto/CifraEnvelope.h"
#include "crypto/clsCrypTwofishNucleo.h"

#include <cstdint>

class clsCrypTwofish : public CifraEnvelope {
public:
    clsCrypTwofish() : CifraEnvelope(QStringLiteral("Incorrect size descriptor in Twofish decryption")) {}

    using CifraBase::Key;
    // Sets the key as Key(New_Value) does, but a text shorter than
    // MinKeyLength bits is first zero-filled to that length, which then
    // chooses the key class: 6 characters with 128 give the 128-bit key of
    // those bytes and 10 zeros. MinKeyLength of 0 or less changes nothing.
    bool Key(const QString& New_Value, int32_t MinKeyLength);

private:
    CifraBloco& bloco() override { return m_bloco; }
    NucleoTwofish m_bloco;
};
