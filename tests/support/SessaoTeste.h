#pragma once
// The session values of a user logged into the company of a test server:
// the main connection, the server, company, login and user code.
#include "core/Sessao.h"
#include "support/BaseTeste.h"

namespace teste {

inline void entrarNaEmpresa(ServidorTeste& srv, const QString& utilizador) {
    ConnEmpresa = srv.lig();
    strSessaoServidor = srv.servidor();
    strSessaoEmpresa = srv.empresa();
    strSessaoLogin = ServidorTeste::login();
    strSessaoPassword = ServidorTeste::password();
    strSessaoTipoAutentica = QStringLiteral("SQL");
    strSessaoUtilizador = utilizador;
}

} // namespace teste
