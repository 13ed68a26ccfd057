#pragma once
// The block envelope shared by the block-cipher classes, over one
// CifraBloco (see crypto/CifraBloco.h for how a class plugs in).
//
// Envelope of a plain text of L bytes, block size B (whole numbers
// little-endian):
//   offset 0   4 bytes  filler word 1, 0 to 2147483647 (never checked)
//   offset 4   4 bytes  filler word 2
//   offset 8   4 bytes  L, signed
//   offset 12  L bytes  the plain bytes
//   then       0 to B-1 zero bytes, up to the next multiple of B
// The whole envelope is enciphered in CBC mode with a zero initial block.
// Deciphering checks 12 <= C - L <= 12 + B - 1 (C the enciphered length),
// reported with the class's size-error text, and that the padding is zeros.
// These are the only signs of a wrong key or a damaged text: the format has
// no checksum, so damage confined to the plain bytes of a block before the
// last (or to a last block without padding) cannot be told.
#include "crypto/CifraBase.h"
#include "crypto/CifraBloco.h"

class CifraEnvelope : public CifraBase {
public:
    // Envelope bytes for a plain text of the given length and block size.
    static int64_t tamanhoEnvelope(int64_t tamanhoTexto, int tamanhoBloco);

protected:
    // erroTamanho: the class's text for a failed size check, e.g.
    // "Incorrect size descriptor in DES decryption".
    explicit CifraEnvelope(QString erroTamanho) : m_erroTamanho(std::move(erroTamanho)) {}
    CifraEnvelope(QString erroTamanho, Peculiaridades p)
        : CifraBase(p), m_erroTamanho(std::move(erroTamanho)) {}

    // The class's block function.
    virtual CifraBloco& bloco() = 0;

private:
    bool preparaChave(const QByteArray& chave) override { return bloco().defineChave(chave); }
    bool cifraBytes(QByteArray& dados, cifra::Progresso& progresso) override;
    bool cifraBytesParaHex(const QByteArray& dados, QByteArray& hex, cifra::Progresso& progresso) override;
    // The envelope's length for dados; -1 (reported) when too large.
    int64_t envelopeACifrar(const QByteArray& dados);
    // Enciphers the envelope of dados (`total` bytes) block by block, handing
    // each enciphered block and its offset to `entrega`, without building
    // the envelope whole.
    template <class Entrega>
    void cifraEnvelope(const QByteArray& dados, int64_t total, cifra::Progresso& progresso, Entrega&& entrega);
    bool decifraBytes(QByteArray& dados, cifra::Progresso& progresso) override;

    QString m_erroTamanho;
};
