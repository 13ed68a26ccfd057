#pragma once
// What the connection, query and server tests share: a private server with a
// company database whose main connection is ConnEmpresa, and a clean session.
#include "core/Sessao.h"
#include "platform/Prompt.h"
#include "support/BaseTeste.h"

#include <memory>

namespace teste {

// Clears the session values and closes the program-wide connections.
inline void limparSessao() {
    for (QString* s :
         {&strSessaoServidor, &strSessaoLogin, &strSessaoPassword, &strSessaoTipoAutentica, &strSessaoEmpresa,
          &strSessaoUtilizador, &strSessaoLoginUtilizador, &strSessaoNomeEmpresa, &strNomeEmpresaListagem})
        s->clear();
    for (db::Ligacao* l : {&ConnEmpresa, &ConnEmpresa2, &ConnEmpresa3, &ConnContabilidade}) {
        l->fechar();
        *l = db::Ligacao();
    }
}

// A private company whose main connection is ConnEmpresa while it lives.
struct EmpresaAberta {
    explicit EmpresaAberta(const QStringList& tabelas) : srv(tabelas) {
        limparSessao();
        ConnEmpresa = srv.lig();
    }
    ~EmpresaAberta() { limparSessao(); }
    ServidorTeste srv;
};

class EmpresaTeste : public ::testing::Test {
protected:
    explicit EmpresaTeste(const QStringList& tabelas = {"ParamGeral", "Utilizador"}) : srv(tabelas) {
        limparSessao();
        ConnEmpresa = srv.lig();
        strSessaoServidor = srv.servidor();
        strSessaoEmpresa = srv.empresa();
        strSessaoLogin = srv.login();
        strSessaoPassword = srv.password();
        strSessaoTipoAutentica = "SQL";
    }
    ~EmpresaTeste() override { limparSessao(); }

    // The one request the prompt received (fails the test when there is not exactly one).
    static Prompt::Pedido unico(const Prompt::RespostasGravadas& r) {
        EXPECT_EQ(r.pedidos().size(), 1u);
        return r.pedidos().empty() ? Prompt::Pedido() : r.pedidos().front();
    }

    // A second database on the test server, with the company's login.
    void criarBase(const QString& nome) {
        db::Erro e;
        ASSERT_TRUE(db::Embutido::criarBaseDados(srv.servidor(), nome, &e)) << e.mensagem.toStdString();
    }

    ServidorTeste srv;
};

} // namespace teste
