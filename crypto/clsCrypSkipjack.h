#pragma once
// Skipjack in the block envelope, 8-byte blocks.
//
// The key text's ANSI bytes are repeated with their own period over the 128
// key bytes the 32 rounds use: a 10-character key is the published 80-bit
// key schedule; a shorter text repeats with its own length and a longer one
// takes part with its first 128 characters (the published cipher takes
// exactly ten bytes). Blocks are read as four 16-bit words, most significant
// byte first, as the published cipher does, so the envelope's header (written
// least significant byte first) is enciphered exactly as stored.
#include "crypto/CifraEnvelope.h"
#include "crypto/clsCrypSkipjackNucleo.h"

class clsCrypSkipjack : public CifraEnvelope {
public:
    clsCrypSkipjack() : CifraEnvelope(QStringLiteral("Incorrect size descriptor in Skipjack decryption")) {}

private:
    CifraBloco& bloco() override { return m_bloco; }
    NucleoSkipjack m_bloco;
};
