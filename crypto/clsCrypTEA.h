#pragma once
// TEA in the block envelope, 8-byte blocks.
//
// The key is the first 16 ANSI bytes of the key text, zero-filled when the
// text is shorter, read as four words most significant byte first; each block
// is two words read the same way.
#include "crypto/CifraEnvelope.h"
#include "crypto/clsCrypTEANucleo.h"

class clsCrypTEA : public CifraEnvelope {
public:
    clsCrypTEA() : CifraEnvelope(QStringLiteral("Incorrect size descriptor in TEA decryption")) {}

private:
    CifraBloco& bloco() override { return m_bloco; }
    NucleoTEA m_bloco;
};
