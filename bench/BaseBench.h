#pragma once
// What the benchmarks share: a private embedded server with one company
// database ("QuorvantBNCH", login "sa") and the steady clock.
#include "core/ProcedimentosEmbutidos.h"
#include "platform/db/Db.h"

#include <QStringList>
#include <QTemporaryDir>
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

// Creates the server in `pasta` and opens `lig` on its company database with
// the given tables and the embedded stored procedures. False (told on
// stderr) on failure.
inline bool criarEmpresa(const QString& pasta, const QStringList& tabelas, db::Ligacao& lig) {
    db::Embutido::setHashRapido(true);
    db::Erro e;
    if (!db::Embutido::criarServidor(pasta, &e) ||
        !db::Embutido::criarLogin(pasta, "sa", "Bench#1", "SQL", &e) ||
        !db::Embutido::criarBaseDados(pasta, "QuorvantBNCH", &e)) {
        std::fprintf(stderr, "servidor: %s\n", e.mensagem.toUtf8().constData());
        return false;
    }
    db::ParamLigacao p;
    p.servidor = pasta;
    p.baseDados = "QuorvantBNCH";
    p.login = "sa";
    p.password = "Bench#1";
    if (!lig.abrir(p) || !db::Esquema::criarTabelas(lig, tabelas)) return falha("base", lig);
    ProcedimentosEmbutidos::registar();
    return true;
}

// Creates the exchange database "TarvoComNet" beside the company, with its
// outbound queue. False (told on stderr) on failure.
inline bool criarFilaTroca(const QString& pasta) {
    db::Erro e;
    if (!db::Embutido::criarBaseDados(pasta, "TarvoComNet", &e)) {
        std::fprintf(stderr, "troca: %s\n", e.mensagem.toUtf8().constData());
        return false;
    }
    db::ParamLigacao p;
    p.servidor = pasta;
    p.baseDados = "TarvoComNet";
    p.login = "sa";
    p.password = "Bench#1";
    db::Ligacao t;
    return (t.abrir(p) && db::Esquema::criarTabelas(t, {"FicheirosEnviar"})) || falha("fila", t);
}

} // namespace bench
