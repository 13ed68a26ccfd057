#pragma once
<<<<<<< HEAD
// A private embedded server with an empty company database for a benchmark.
#include "platform/db/Db.h"

#include <QTemporaryDir>
#include <cstdio>

struct ServidorBench {
    QTemporaryDir pasta;
    db::ParamLigacao params;
    db::Ligacao lig;

    // Creates the server and opens the connection; says what failed otherwise.
    bool abrir() {
        if (!pasta.isValid()) {
            std::printf("falhou: pasta temporária\n");
            return false;
        }
        const QString servidor = pasta.path();
        db::Embutido::setHashRapido(true);
        if (!db::Embutido::criarServidor(servidor) || !db::Embutido::criarLogin(servidor, "sa", "Bench#1") ||
            !db::Embutido::criarBaseDados(servidor, "QuorvantBNCH")) {
            std::printf("falhou: servidor embutido\n");
            return false;
        }
        params.servidor = servidor;
        params.baseDados = "QuorvantBNCH";
        params.login = "sa";
        params.password = "Bench#1";
        params.tempoComando = 0;
        if (!lig.abrir(params)) {
            std::printf("falhou: abrir: %s\n", lig.lastError().mensagem.toUtf8().constData());
            return false;
        }
        return true;
    }
};
=======
// A private embedded server for a benchmark: the folder, the login "sa" and
// an empty company database, and the parameters that open it.
#include "platform/db/Db.h"

#include <cstdio>
#include <optional>

inline std::optional<db::ParamLigacao> servidorBench(const QString& pasta, const QString& base, const QString& password) {
    db::Erro e;
    if (!db::Embutido::criarServidor(pasta, &e) || !db::Embutido::criarLogin(pasta, "sa", password, "SQL", &e) ||
        !db::Embutido::criarBaseDados(pasta, base, &e)) {
        std::printf("falhou: servidor embutido (%s)\n", e.mensagem.toUtf8().constData());
        return std::nullopt;
    }
    db::ParamLigacao p;
    p.servidor = pasta;
    p.baseDados = base;
    p.login = "sa";
    p.password = password;
    return p;
}
>>>>>>> main
