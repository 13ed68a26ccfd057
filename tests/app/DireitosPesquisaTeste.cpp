// The lookups ask the session's rights: a member switched off for the user
// in acessos refuses the code with the lookups' own message.
#include "app/Programa.h"
#include "core/Sessao.h"
#include "lookups/PesquisaTabelas.h"
#include "platform/Prompt.h"
#include "session/Versoes.h"
#include "support/BaseTeste.h"

#include <QLabel>
#include <QLineEdit>

namespace {

TEST(DireitosPesquisa, MembroDesligadoRecusaOCodigo) {
    teste::DefinicoesTeste definicoes;
    teste::ServidorTeste srv{{"acessos", "cambios"}};
    Programa::definirNome("WTarvoTmn");
    Programa::ligarServicos();
    Prompt::RespostasGravadas respostas;
    ConnEmpresa = srv.ligar();
    ASSERT_TRUE(srv.lig().executar("INSERT INTO cambios (codigo, Abreviatura) VALUES ('EUR', 'Euro')"));
    ASSERT_TRUE(srv.lig().executar("INSERT INTO acessos (utilizador, chave, value) VALUES "
                                   "('07', 'WTarvoTmnPesquisaTabelasCambios', 0), "
                                   "('08', 'WTarvoTmnPesquisaTabelasCambios', 1)"));
    struct Caso {
        const char* utilizador;
        bool fechada;
        PesquisaTabelas::Resultado esperado;
        int mensagens;
    } casos[] = {
        {"07", false, PesquisaTabelas::Resultado::Recusado, 1}, // switched off
        {"01", false, PesquisaTabelas::Resultado::Encontrado, 0}, // the administrator needs no row
        {"08", false, PesquisaTabelas::Resultado::Encontrado, 0}, // switched on
        {"09", false, PesquisaTabelas::Resultado::Encontrado, 0}, // no row
    };
    for (const Caso& c : casos) {
        strSessaoUtilizador = c.utilizador;
        respostas.limpar();
        QLineEdit txt("EUR");
        QLabel lbl;
        EXPECT_EQ(PesquisaTabelas::Cambios(&txt, &lbl), c.esperado) << c.utilizador;
        EXPECT_EQ(int(respostas.pedidos().size()), c.mensagens) << c.utilizador;
        if (c.esperado == PesquisaTabelas::Resultado::Recusado) {
            EXPECT_TRUE(respostas.pedidos()[0].texto.startsWith(QString::fromUtf8("Não tem permissão")));
            EXPECT_EQ(txt.text(), QString());
        }
    }
    // Rights that cannot be read refuse the code, the failure reported.
    strSessaoUtilizador = "09";
    ASSERT_TRUE(srv.lig().executar("DROP TABLE acessos"));
    respostas.limpar();
    EXPECT_FALSE(Lookups::permitido("Cambios", "EUR"));
    EXPECT_EQ(respostas.pedidos().size(), 1u);
    Lookups::instalarDireito({});
    ConnEmpresa = db::Ligacao();
}

} // namespace
