#pragma once
// What the benchmarks share: a clock, the failure line and a company
// database on a private embedded server.
#include "platform/db/Db.h"

#include <chrono>
#include <cstdio>

namespace bench {

using Relogio = std::chrono::steady_clock;

inline double segundosDesde(Relogio::time_point t) {
    return std::chrono::duration<double>(Relogio::now() - t).count();
}

inline bool falha(const char* o_que, const db::Ligacao& lig) {
    std::fprintf(stderr, "%s: %s\n", o_que, lig.lastError().mensagem.toUtf8().constData());
    return false;
}

// The database "QuorvantBNCH" on a new embedded server in `pasta`, open on
// `lig` with the login "sa".
inline bool abrirEmpresa(const QString& pasta, db::Ligacao& lig) {
    db::Embutido::setHashRapido(true);
    db::Erro e;
    if (!db::Embutido::criarServidor(pasta, &e) || !db::Embutido::criarLogin(pasta, "sa", "Bench#1", "SQL", &e) ||
        !db::Embutido::criarBaseDados(pasta, "QuorvantBNCH", &e)) {
        std::fprintf(stderr, "servidor: %s\n", e.mensagem.toUtf8().constData());
        return false;
    }
    db::ParamLigacao p;
    p.servidor = pasta;
    p.baseDados = "QuorvantBNCH";
    p.login = "sa";
    p.password = "Bench#1";
    return lig.abrir(p) || falha("base", lig);
}

} // namespace bench
