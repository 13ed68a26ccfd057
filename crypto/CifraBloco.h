#pragma once
// The block-cipher interface of the envelope ciphers.
//
// How a cipher class plugs in:
//  1. Write the block function as a class derived from CifraBloco: its block
//     size (8 or 16 bytes), its key schedule and the encipherment and
//     decipherment of one block in place. Byte order is the cipher's own
//     business: read and write the block's words inside cifraBloco and
//     decifraBloco.
//  2. Derive the public class (clsCrypXxx) from CifraEnvelope
//     (crypto/CifraEnvelope.h), hold the block function as a member, return
//     it from bloco() and pass the class's size-error text and quirks to the
//     CifraEnvelope constructor. The envelope, CBC chaining, hexadecimal text,
//     files, progress and key bookkeeping all come from the frame.
//  3. A cipher without the envelope (a stream cipher, or one with its own
//     envelope) derives from CifraBase (crypto/CifraBase.h) and writes its own
//     cifraBytes/decifraBytes; a class with text members only implements
//     CifraTexto, the interface the front door uses, with the helpers of
//     crypto/CifraComum.h (hexadecimal text, files, filler words, progress).
//  4. Put the class in its row of kCifrasDoSelector in clsEncripta.cpp
//     (cria<clsCrypXxx>), and its rows in the tests' tables: kFamilia
//     (CifrasTeste.cpp), kSelectores (EncriptaTeste.cpp), cifras() with a
//     data/*.vec file (VetoresTeste.cpp) and kCasos (GcryptTeste.cpp) where
//     libgcrypt has the algorithm.
#include <QByteArray>
#include <cstdint>

class CifraBloco {
public:
    virtual ~CifraBloco() = default;

    // Block size in bytes (8 or 16).
    virtual int tamanhoBloco() const = 0;

    // Prepares the round keys from the key's ANSI bytes, never empty. False
    // refuses the key; the previous round keys then stay in force.
    virtual bool defineChave(const QByteArray& chave) = 0;

    // Enciphers (deciphers) tamanhoBloco() bytes in place.
    virtual void cifraBloco(uint8_t* bloco) const = 0;
    virtual void decifraBloco(uint8_t* bloco) const = 0;
};
