/*
 * Test fixture that seeds an embedded server with one company's general parameters and the
 * program's own version. It then sets the session globals from that server (server, company,
 * login, password, SQL authentication, no user code) and opens the company connection. SetUp
 * installs a hook that counts program-end requests in fins instead of ending the process, so tests
 * can assert on them. TearDown closes every company connection and clears the end and rights hooks
 * so they do not reach the next test. Prompts go to respostas, and textos() flattens its recorded
 * requests to their texts.
 */
#pragma once
// A company on a private embedded server, taken into the session values as
// company selection leaves them, with a scripted prompt responder.
#include "core/KilmoLigacao.h"
#include "core/Sessao.h"
#include "lookups/Motor.h"
#include "platform/Prompt.h"
#include "session/Versoes.h"
#include "support/BaseTeste.h"

namespace teste {

class SessaoBase : public ::testing::Test {
protected:
    void SetUp() override {
        Programa::definirNome("WTarvoTmn");
        Programa::instalarTerminar([this] { ++fins; });
        ASSERT_TRUE(srv.lig().executar("INSERT INTO ParamGeral (NomeEmpresa, ano, ConverteuNVARCHAR) "
                                       "VALUES ('Empresa Teste', '2014', 1)"));
        // The version row holds exactly the program's own version, so derived tests start from the
        // equal case and rewrite it only when they need another one.
        ASSERT_TRUE(srv.lig().executar("INSERT INTO Actualiza (Versao) VALUES (?)", {Versao::texto()}));
        strSessaoServidor = srv.servidor();
        strSessaoEmpresa = srv.empresa();
        strSessaoLogin = srv.login();
        strSessaoPassword = srv.password();
        strSessaoTipoAutentica = "SQL";
        // Empty until a derived fixture or a test sets a user code.
        strSessaoUtilizador.clear();
        ConnEmpresa = srv.ligar();
    }
    void TearDown() override {
        // The spare connections are closed too, although SetUp opens only ConnEmpresa, because a
        // test may have opened them.
        for (db::Ligacao* l : {&ConnEmpresa, &ConnEmpresa2, &ConnEmpresa3, &ConnContabilidade}) Kilmo::Fecha_Conneccao(*l);
        Programa::instalarTerminar({});
        Lookups::instalarDireito({});
    }
    // A login of the server with a row in Utilizador.
    void criarUtilizador(const QString& codigo, const QString& login, const QString& password, int alteraPassword = 0) {
        db::Erro e;
        // The login must exist on the server before its Utilizador row can refer to it; the error
        // text is shown if creation fails.
        ASSERT_TRUE(db::Embutido::criarLogin(srv.servidor(), login, password, "SQL", &e)) << e.mensagem.toStdString();
        ASSERT_TRUE(srv.lig().executar("INSERT INTO Utilizador (Codigo, Login, AlteraPassWord) VALUES (?, ?, ?)",
                                       {codigo, login, alteraPassword}));
    }
    QStringList textos() const {
        QStringList t;
        for (const auto& p : respostas.pedidos()) t.append(p.texto);
        return t;
    }

    DefinicoesTeste definicoes;
    ServidorTeste srv{{"ParamGeral", "Actualiza", "Utilizador", "acessos", "UtilConfGeral", "ConfigObras", "Armazens",
                       "Localizacao", "TabTipoMov", "TabTipoMovUtilizador"}};
    Prompt::RespostasGravadas respostas;
    int fins = 0;
};

} // namespace teste
