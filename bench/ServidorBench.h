#pragma once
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
