/*
 * Enciphers and deciphers the block envelope over the CifraBloco the subclass returns from
 * bloco(). Enciphering sizes the envelope, then streams it block by block through cifraEnvelope,
 * whose callback either stores each enciphered block or appends its hex digits, so the plain
 * envelope is never built whole. Deciphering undoes the chaining over a copy, then checks the
 * stored length and the zero padding before cutting out the plain bytes.
 */
#include "crypto/CifraEnvelope.h"

#include <array>
#include <limits>

namespace {
constexpr int kCabecalho = 12;
constexpr int kBlocoMaximo = 16;
} // namespace

int64_t CifraEnvelope::tamanhoEnvelope(int64_t tamanhoTexto, int tamanhoBloco) {
    // The 12 header bytes join the plain length before rounding up: 5 plain bytes in 8-byte blocks
    // give c = 17, then 17 + 8 - 1 = 24, while 4 plain bytes give exactly 16.
    const int64_t c = tamanhoTexto + kCabecalho;
    return c % tamanhoBloco == 0 ? c : c + tamanhoBloco - c % tamanhoBloco;
}

int64_t CifraEnvelope::envelopeACifrar(const QByteArray& dados) {
    const int64_t total = tamanhoEnvelope(dados.size(), bloco().tamanhoBloco());
    if (total <= std::numeric_limits<int32_t>::max()) return total;
    falha(QStringLiteral("Os dados são demasiado grandes para cifrar."));
    return -1;
}

template <class Entrega>
void CifraEnvelope::cifraEnvelope(const QByteArray& dados, int64_t total, cifra::Progresso& progresso,
                                  Entrega&& entrega) {
    const CifraBloco& b = bloco();
    const int tb = b.tamanhoBloco();
    const int64_t n = dados.size();
    progresso.defineTotal(total);

    std::array<uint8_t, kCabecalho> cabecalho{};
    cifra::escrevePalavraLE(uint32_t(n), cabecalho.data() + 8);
    cifra::escrevePalavraLE(cifra::palavraAleatoria(), cabecalho.data());
    cifra::escrevePalavraLE(cifra::palavraAleatoria(), cabecalho.data() + 4);
    const uint8_t* claro = cifra::dadosDe(dados);

    // `blk` keeps the previous enciphered block: the chaining value.
    std::array<uint8_t, kBlocoMaximo> blk{};
    // Each pass XORs the block's plain envelope bytes into the previous enciphered block (zeros on
    // the first pass) and enciphers in place, so the callback receives blocks in ascending offset
    // order; blk has room for blocks of up to 16 bytes.
    for (int64_t k = 0; k < total; k += tb) {
        // Only blocks wholly inside the plain bytes take this path: with 8-byte blocks and 5 plain
        // bytes none do, since the block at 8 still holds header bytes and the one at 16 holds
        // padding.
        if (k >= kCabecalho && k + tb <= kCabecalho + n) {
            const uint8_t* q = claro + (k - kCabecalho);
            for (int i = 0; i < tb; ++i)
                blk[i] ^= q[i];
        } else {
            // Across the header, or the last plain bytes and the zero padding.
            for (int i = 0; i < tb; ++i) {
                const int64_t pos = k + i;
                blk[i] ^= pos < kCabecalho ? cabecalho[pos] : pos - kCabecalho < n ? claro[pos - kCabecalho] : 0;
            }
        }
        b.cifraBloco(blk.data());
        entrega(blk.data(), k);
        progresso.posicao(k);
    }
}

bool CifraEnvelope::cifraBytes(QByteArray& dados, cifra::Progresso& progresso) {
    const int64_t total = envelopeACifrar(dados);
    if (total < 0) return false;
    const int tb = bloco().tamanhoBloco();
    QByteArray env(qsizetype(total), Qt::Uninitialized);
    uint8_t* p = cifra::dadosDe(env);
    cifraEnvelope(dados, total, progresso, [&](const uint8_t* blk, int64_t k) { std::copy_n(blk, tb, p + k); });
    dados = std::move(env);
    return true;
}

bool CifraEnvelope::cifraBytesParaHex(const QByteArray& dados, QByteArray& hex, cifra::Progresso& progresso) {
    const int64_t total = envelopeACifrar(dados);
    if (total < 0) return false;
    const int tb = bloco().tamanhoBloco();
    QByteArray digitos(qsizetype(2 * total), Qt::Uninitialized);
    char* saida = digitos.data();
    cifraEnvelope(dados, total, progresso, [&](const uint8_t* blk, int64_t) { saida = cifra::escreveHex(blk, tb, saida); });
    hex = std::move(digitos);
    return true;
}

bool CifraEnvelope::decifraBytes(QByteArray& dados, cifra::Progresso& progresso) {
    const CifraBloco& b = bloco();
    const int tb = b.tamanhoBloco();
    const int64_t total = dados.size();
    // A text that is not whole blocks, or too short for the header, cannot be
    // an envelope: it fails like a wrong size descriptor.
    if (total < kCabecalho || total % tb != 0) return falha(m_erroTamanho);

    // Deciphers a copy so that dados keeps the enciphered blocks, which give the chaining value
    // for the next block.
    QByteArray claro(dados);
    uint8_t* p = cifra::dadosDe(claro);
    const uint8_t* cifrado = cifra::dadosDe(std::as_const(dados));
    std::array<uint8_t, kBlocoMaximo> cadeia{};
    for (int64_t k = 0; k < total; k += tb) {
        uint8_t* blk = p + k;
        b.decifraBloco(blk);
        for (int i = 0; i < tb; ++i)
            blk[i] ^= cadeia[i];
        std::copy_n(cifrado + k, tb, cadeia.begin());
        progresso.posicao(k);
    }

    // A stored length of 2^31 or more reads as negative, so folga lands above the bound; with
    // total 24 and 8-byte blocks only lengths 5 to 12 pass (folga 19 down to 12).
    const int64_t n = int32_t(cifra::lePalavraLE(p + 8));
    const int64_t folga = total - n;
    if (folga < kCabecalho || folga > kCabecalho + tb - 1) return falha(m_erroTamanho);
    // The padding is always written as zeros: anything else is a damaged
    // last block that the length alone would let through.
    if (!cifra::soZerosDesde(claro, kCabecalho + n)) return falha(cifra::textoDanificado());
    dados = claro.mid(kCabecalho, qsizetype(n));
    return true;
}
