#pragma once
// A company made for a benchmark that runs the program's own operations: the
// session's values point at it, its main connection is open, and its login
// is hashed at the default strength, as a company made by the program.
#include "BaseBench.h"
#include "core/Sessao.h"

namespace bench {

inline bool abrirSessao(const QString& pasta, const QStringList& tabelas) {
    db::Ligacao lig;
    if (!criarEmpresa(pasta, tabelas, lig)) return false;
    db::Embutido::setHashRapido(false);
    db::Erro e;
    if (!db::Embutido::mudarPassword(pasta, "sa", "Bench#1", &e)) {
        std::fprintf(stderr, "login: %s\n", e.mensagem.toUtf8().constData());
        return false;
    }
    ConnEmpresa = lig;
    strSessaoServidor = pasta;
    strSessaoEmpresa = "BNCH";
    strSessaoLogin = "sa";
    strSessaoPassword = "Bench#1";
    strSessaoTipoAutentica = "SQL";
    strSessaoUtilizador = "01";
    lngCasaDec = 2;
    lngCasaDecPreco = 2;
    return true;
}

// The best of `rondas` rounds of `fn` (seconds per call of `n` calls), so
// that a burst of load on the machine does not fall on one side only.
template <class F> double melhorRonda(int rondas, int n, F fn) {
    double melhor = 1e9;
    for (int r = 0; r < rondas; ++r) {
        const auto t0 = Relogio::now();
        if (!fn()) return -1;
        melhor = std::min(melhor, segundosDesde(t0) / n);
    }
    return melhor;
}

// The measured road and its reference alternated `rondas` times, so that a
// passing burst of load falls on both, each timed per item. Prints both
// times in microseconds (with the checksum the roads add to) and, last,
// their ratio, with a note when above `limite`. 1 when either road failed.
template <class A, class B>
int razaoAlternada(int rondas, int n, const char* nomeA, A a, const char* nomeB, B b, double limite,
                   const double& soma) {
    double tA = 1e9, tB = 1e9;
    for (int r = 0; r < rondas; ++r) {
        tA = std::min(tA, melhorRonda(1, n, a));
        tB = std::min(tB, melhorRonda(1, n, b));
        if (tA < 0 || tB < 0) return 1;
    }
    const double razao = tA / tB;
    std::printf("%s: %.2f us (soma %.0f)\n", nomeA, tA * 1e6, soma);
    std::printf("%s: %.2f us\n", nomeB, tB * 1e6);
    if (razao > limite) std::printf("ACIMA DO LIMITE de %.0f\n", limite);
    std::printf("ratio %.2f\n", razao);
    return 0;
}

} // namespace bench
