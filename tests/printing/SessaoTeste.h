#pragma once
// The session of a test company: the main connection and the values with
// which the windows open connections of their own.
#include "core/Sessao.h"
#include "support/BaseTeste.h"

namespace teste {
inline void abrirSessao(ServidorTeste& srv)
{
    ConnEmpresa = srv.lig();
    strSessaoServidor = srv.servidor();
    strSessaoEmpresa = srv.empresa();
    strSessaoLogin = srv.login();
    strSessaoPassword = srv.password();
    strSessaoTipoAutentica = "SQL";
}
} // namespace teste
