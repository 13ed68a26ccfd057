#include "crypto/CifraEnvelope.h"

#include <array>
#include <limits>

namespace {
constexpr int kCabecalho = 12;
constexpr int kBlocoMaximo = 16;
} // namespace

int64_t CifraEnvelope::tamanhoEnvelope(int64_t tamanhoTexto, int tamanhoBloco) {
    const int64_t c = tamanhoTexto + kCabecalho;
    return c % tamanhoBloco == 0 ? c : c + tamanhoBloco - c % tamanhoBloco;
}

bool CifraEnvelope::cifraBytes(QByteArray& dados, cifra::Progresso& progresso) {
    CifraBloco& b = bloco();
    const int tb = b.tamanhoBloco();
    const int64_t n = dados.size();
    const int64_t total = tamanhoEnvelope(n, tb);
    if (total > std::numeric_limits<int32_t>::max())
        return falha(QStringLiteral("Os dados são demasiado grandes para cifrar."));

    progresso.defineTotal(total);
    QByteArray env(qsizetype(total), '\0');
    uint8_t* p = cifra::dadosDe(env);
    std::copy_n(cifra::dadosDe(std::as_const(dados)), n, p + kCabecalho);
    cifra::escrevePalavraLE(uint32_t(n), p + 8);
    cifra::escrevePalavraLE(cifra::palavraAleatoria(), p);
    cifra::escrevePalavraLE(cifra::palavraAleatoria(), p + 4);

    std::array<uint8_t, kBlocoMaximo> cadeia{};
    for (int64_t k = 0; k < total; k += tb) {
        uint8_t* blk = p + k;
        for (int i = 0; i < tb; ++i)
            blk[i] ^= cadeia[i];
        b.cifraBloco(blk);
        std::copy_n(blk, tb, cadeia.begin());
        progresso.posicao(k);
    }
    dados = std::move(env);
    return true;
}

bool CifraEnvelope::decifraBytes(QByteArray& dados, cifra::Progresso& progresso) {
    const CifraBloco& b = bloco();
    const int tb = b.tamanhoBloco();
    const int64_t total = dados.size();
    // A text that is not whole blocks, or too short for the header, cannot be
    // an envelope: it fails like a wrong size descriptor.
    if (total < kCabecalho || total % tb != 0) return falha(m_erroTamanho);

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

    const int64_t n = int32_t(cifra::lePalavraLE(p + 8));
    const int64_t folga = total - n;
    if (folga < kCabecalho || folga > kCabecalho + tb - 1) return falha(m_erroTamanho);
    // The padding is always written as zeros: anything else is a damaged
    // last block that the length alone would let through.
    if (!cifra::soZerosDesde(claro, kCabecalho + n)) return falha(cifra::textoDanificado());
    dados = claro.mid(kCabecalho, qsizetype(n));
    return true;
}
