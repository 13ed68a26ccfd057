#include "SessaoBase.h"
#include "crypto/clsEncripta.h"
#include "platform/Relogio.h"
#include "session/Empresas.h"

#include <QDateTime>

namespace {

// The list keeps what it read of each embedded company while its files stay
// as they were; a change is seen at the next listing.
class EmpresasMemoria : public teste::SessaoBase {
protected:
    void TearDown() override {
        Relogio::libertar();
        SessaoBase::TearDown();
    }
    // Lists the server; `lidas` receives how many databases were opened.
    ResultadoServidor listarTodas(int& lidas) {
        clsEncripta porta;
        const EntradaServidor e{1, srv.servidor(), srv.login(),
                                porta.Encripta(0, clsEncripta::ChaveServidores(), srv.password()), "SQL"};
        const int antes = Empresa_Validacoes::basesLidas();
        const ResultadoServidor r = Empresa_Validacoes::listar(e, "", "");
        lidas = Empresa_Validacoes::basesLidas() - antes;
        EXPECT_TRUE(r.ligou);
        return r;
    }
    LinhaEmpresa listar(int& lidas) { return listarTodas(lidas).linhas.value(0); }
};

TEST_F(EmpresasMemoria, EmpresaSemMudancasNaoEAbertaDeNovoEUmaMudancaEVista) {
    // Files last changed well before the listing.
    Relogio::fixar(QDateTime::currentDateTime().addSecs(60));
    int lidas = 0;
    EXPECT_EQ(listar(lidas).nome, "Empresa Teste");
    EXPECT_EQ(lidas, 1);
    const LinhaEmpresa l = listar(lidas);
    EXPECT_EQ(lidas, 0) << "unchanged: not opened again";
    EXPECT_EQ(l.nome, "Empresa Teste");
    EXPECT_EQ(l.ano, "2014");
    EXPECT_TRUE(l.tamanho.endsWith(" Mb"));

    ASSERT_TRUE(srv.lig().executar("UPDATE ParamGeral SET NomeEmpresa = 'Outro Nome', Ano = '2015'"));
    const LinhaEmpresa depois = listar(lidas);
    EXPECT_EQ(lidas, 1);
    EXPECT_EQ(depois.nome, "Outro Nome");
    EXPECT_EQ(depois.ano, "2015");

    // The change written back to the database file itself, its log emptied.
    ASSERT_TRUE(srv.lig().executarScript("PRAGMA wal_checkpoint(TRUNCATE)"));
    ASSERT_TRUE(srv.lig().executar("UPDATE ParamGeral SET NomeEmpresa = 'Terceiro'"));
    EXPECT_EQ(listar(lidas).nome, "Terceiro");
    EXPECT_EQ(lidas, 1);
}

TEST_F(EmpresasMemoria, EmpresaNovaNaPastaEVista) {
    Relogio::fixar(QDateTime::currentDateTime().addSecs(60));
    int lidas = 0;
    listar(lidas);
    listar(lidas);
    ASSERT_EQ(lidas, 0);
    db::Erro e;
    ASSERT_TRUE(db::Embutido::criarBaseDados(srv.servidor(), "Quorvant0002", &e)) << e.mensagem.toStdString();
    const ResultadoServidor r = listarTodas(lidas);
    EXPECT_EQ(lidas, 1) << "only the new one";
    ASSERT_EQ(r.linhas.size(), 2);
    EXPECT_EQ(r.linhas[0].codigo, "0002");
}

TEST_F(EmpresasMemoria, MudancaAcabadaDeFazerEVistaMesmoNaMargemDoRelogio) {
    // Changes within the file system clock's margin, whose times cannot tell
    // them apart: each one is seen at the next listing.
    int lidas = 0;
    for (const char* nome : {"Um", "Dois", "Tres"}) {
        listar(lidas);
        listar(lidas);
        ASSERT_TRUE(srv.lig().executar("UPDATE ParamGeral SET NomeEmpresa = ?", {QString(nome)}));
        EXPECT_EQ(listar(lidas).nome, nome);
        EXPECT_EQ(lidas, 1);
    }
}

TEST_F(EmpresasMemoria, RespostaGuardadaSoParaAMesmaEntrada) {
    // A listing answered from memory is the one a clean listing gave to the
    // same login, with the same stored password and key: anything else is
    // checked against the server's logins again.
    Relogio::fixar(QDateTime::currentDateTime().addSecs(60));
    int lidas = 0;
    listarTodas(lidas);
    clsEncripta porta;
    EntradaServidor errada{1, srv.servidor(), srv.login(),
                           porta.Encripta(0, clsEncripta::ChaveServidores(), "errada"), "SQL"};
    EXPECT_FALSE(Empresa_Validacoes::listar(errada, "", "").ligou);
    EntradaServidor certa{1, srv.servidor(), srv.login(),
                          porta.Encripta(0, clsEncripta::ChaveServidores(), srv.password()), "SQL"};
    EXPECT_FALSE(Empresa_Validacoes::listarComChave(certa, "OutraChave", "", "").ligou) << "deciphered with another key";
    EXPECT_TRUE(Empresa_Validacoes::listar(certa, "", "").ligou);
}

TEST_F(EmpresasMemoria, ListagemDeVariosServidoresRespondeDaMemoria) {
    Relogio::fixar(QDateTime::currentDateTime().addSecs(60));
    ListaServidores::gravar(1, srv.servidor(), srv.login(), srv.password(), "SQL");
    const auto listarTudo = [](const QString& nome) {
        ListagemEmpresas l;
        QList<ResultadoServidor> recebidos;
        bool terminou = false;
        QObject::connect(&l, &ListagemEmpresas::servidorListado,
                         [&](const ResultadoServidor& r) { recebidos.append(r); });
        QObject::connect(&l, &ListagemEmpresas::terminada, [&] { terminou = true; });
        l.iniciar(ListaServidores::ler(20), "", nome);
        EXPECT_TRUE(l.esperar(20000));
        EXPECT_TRUE(terminou);
        return recebidos;
    };
    const QList<ResultadoServidor> primeira = listarTudo("");
    const int antes = Empresa_Validacoes::basesLidas();
    const QList<ResultadoServidor> segunda = listarTudo("");
    EXPECT_EQ(Empresa_Validacoes::basesLidas(), antes) << "unchanged: answered from memory";
    ASSERT_EQ(primeira.size(), 1);
    ASSERT_EQ(segunda.size(), 1);
    EXPECT_TRUE(segunda[0].ligou);
    ASSERT_EQ(segunda[0].linhas.size(), primeira[0].linhas.size());
    EXPECT_EQ(segunda[0].linhas[0].nome, "Empresa Teste");
    // The filters apply to the rows kept.
    EXPECT_TRUE(listarTudo("outra").value(0).linhas.isEmpty());
    EXPECT_EQ(listarTudo("teste").value(0).linhas.size(), 1);
}

} // namespace
