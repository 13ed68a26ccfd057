/*
 * Tests for the server-level routines in Kilmo: the login lookup, and the detach and user-mode
 * operations that the embedded server refuses. They also cover saving and restoring the company's
 * TarvoComNet link in the master database, and direct entry into the main menu. The Servidor
 * fixture seeds the company database with a company name, a user 'sa' whose code is '01', and an
 * empty TarvoComNet_Config table. Prompt::RespostasGravadas records every prompt shown while it
 * lives, so each test can assert on exactly what the user would have been told. The routines under
 * test write the shared strSessao… globals, so tests clear them with limparSessao before each
 * entry.
 */
#include "LigacaoTesteComum.h"

#include "core/EDivPassword.h"

#include "core/KilmoConsultas.h"
#include "core/KilmoServidor.h"

using namespace teste;

namespace {

class Servidor : public EmpresaTeste {
protected:
    // Runs on the company database that EmpresaTeste provides, so each test starts from these
    // three statements only.
    Servidor() {
        EXPECT_TRUE(srv.lig().executarScript(
            "INSERT INTO ParamGeral (NomeEmpresa) VALUES ('Empresa Teste');"
            "INSERT INTO Utilizador (Codigo, Login, Nome) VALUES ('01', 'sa', 'Administrador');"
            "CREATE TABLE TarvoComNet_Config (NumRegisto INTEGER PRIMARY KEY, Codigo varchar(4), CodigoSEDE "
            "varchar(4), Servidor varchar(50), Login varchar(50), Password varchar(50));"));
    }
};

// The session's checks, scripted.
struct Verificacao : Kilmo::VerificacaoEntrada {
    // The answer permitirEntrada gives, switched to false to make the session's checks refuse.
    bool permitir = true;
    // Call counts, which show whether an entry reached the check and the main menu.
    int verificou = 0, mostrou = 0;
    // The default initializer of anterior runs before this body, so it ends up holding whatever
    // was installed before.
    Verificacao() { anterior = Kilmo::instalarVerificacaoEntrada(this); }
    // Puts back the previous checks, so nothing installed by a test outlives its Verificacao.
    ~Verificacao() override { Kilmo::instalarVerificacaoEntrada(anterior); }
    bool permitirEntrada() override {
        ++verificou;
        return permitir;
    }
    void mostrarMenuPrincipal() override { ++mostrou; }
    Kilmo::VerificacaoEntrada* anterior = nullptr;
};

} // namespace

TEST_F(Servidor, ExisteLogin) {
    // Cleared so that the expectation below proves the lookup itself set the authentication type
    // to "SQL".
    strSessaoTipoAutentica = "";
    Prompt::RespostasGravadas r;
    // Upper-case "SA" finds the row stored as 'sa', so the lookup ignores case.
    EXPECT_TRUE(Kilmo::Ver_se_Existe_Login(srv.servidor(), srv.password(), "SA"));
    EXPECT_FALSE(Kilmo::Ver_se_Existe_Login(srv.servidor(), srv.password(), "ninguem"));
    // A login holding quote and comment text matches nothing, so the login reaches the query as a
    // value.
    EXPECT_FALSE(Kilmo::Ver_se_Existe_Login(srv.servidor(), srv.password(), "sa' OR 1=1 --"));
    // Neither a found nor a missing login shows a prompt; only the failed connection below does.
    EXPECT_TRUE(r.pedidos().empty());
    EXPECT_EQ(strSessaoTipoAutentica, "SQL");
    // A connection failure is the connection layer's report, on MASTER.
    EXPECT_FALSE(Kilmo::Ver_se_Existe_Login(srv.servidor(), "errada", "sa"));
    EXPECT_EQ(unico(r).titulo, "Ligação à Base de Dados (" + srv.servidor() + "/MASTER) -> Abrir Ligação");
}

TEST_F(Servidor, OperacoesSemSentidoNumServidorEmbutido) {
    db::Ligacao lig = srv.lig();
    // Each of the three operations must refuse on the embedded server instead of running.
    const std::function<bool()> operacoes[] = {
        [&] { return Kilmo::Sp_Detach_Db(lig, srv.base()); },
        [&] { return Kilmo::SQL_SingleUser(lig, srv.base()); },
        [&] { return Kilmo::SQL_MultiUser(lig, srv.base()); },
    };
    for (const auto& op : operacoes) {
        Prompt::RespostasGravadas r;
        // A fresh recorder per operation, so unico checks that each refusal shows exactly one
        // message.
        EXPECT_FALSE(op());
        EXPECT_TRUE(unico(r).texto.contains("não se aplica a este tipo de servidor"));
    }
    // The refusals leave the caller's connection open.
    EXPECT_TRUE(lig.aberta());
    db::Ligacao fechada;
    // A closed connection is refused as well.
    EXPECT_FALSE(Kilmo::Sp_Detach_Db(fechada, srv.base()));
}

TEST_F(Servidor, GuardaERepoeALigacaoTcnNoMaster) {
    // A scrambled password holds characters beyond ASCII; it must come back as it was.
    const QString password = EDiv::Encrypt("Pa$$w0rd");
    ASSERT_TRUE(srv.lig().inserirLinha("TarvoComNet_Config", {{"Codigo", "L001"},
                                                              {"CodigoSEDE", "S001"},
                                                              {"Servidor", "srvtcn"},
                                                              {"Login", "tcn"},
                                                              {"Password", password}}));
    QString plana = srv.password();
    // Saving twice, with the code changed between the calls, must leave one row in master holding
    // the newer code L002, so a second save replaces the first.
    EXPECT_TRUE(Kilmo::TCN_Rasto(true, srv.servidor(), srv.login(), plana, "", srv.empresa()));
    ASSERT_TRUE(srv.lig().atualizarLinha("TarvoComNet_Config", "NumRegisto", 1, {{"Codigo", "L002"}}));
    EXPECT_TRUE(Kilmo::TCN_Rasto(true, srv.servidor(), srv.login(), plana, "", srv.empresa()));

    db::ParamLigacao p = srv.params();
    // Same server and credentials as the company, pointed at master, where the saved links are
    // kept.
    p.baseDados = "master";
    db::Ligacao master;
    ASSERT_TRUE(master.abrir(p));
    EXPECT_EQ(master.escalar("SELECT COUNT(*) FROM VendedoresTCN")->toInt(), 1);
    EXPECT_EQ(
        master.escalar("SELECT TCN FROM VendedoresTCN WHERE CodigoEmpresa = ?", {srv.empresa()})->toString(),
        "L002");

    // Restoring puts the saved link back; a company without a saved row changes nothing.
    ASSERT_TRUE(
        srv.lig().atualizarLinha("TarvoComNet_Config", "NumRegisto", 1,
                                 {{"Codigo", "XXXX"}, {"Password", "outra"}, {"Servidor", QVariant()}}));
    // Restoring (false) rewrites the three changed columns from the row saved in master, the null
    // Servidor included.
    EXPECT_TRUE(Kilmo::TCN_Rasto(false, srv.servidor(), srv.login(), plana, "", srv.empresa()));
    db::Ligacao& lig = srv.lig();
    EXPECT_EQ(Procura_Campo("TarvoComNet_Config", "Codigo", "", "", "", lig), "L002");
    EXPECT_EQ(Procura_Campo("TarvoComNet_Config", "Servidor", "", "", "", lig), "srvtcn");
    // The password stored was EDiv::Encrypt output, so this compares the scrambled text character
    // for character.
    EXPECT_EQ(Procura_Campo("TarvoComNet_Config", "Password", "", "", "", lig), password);

    // No saved row now names this company, so the restore below must leave the config's YYYY
    // untouched.
    ASSERT_TRUE(master.executar("UPDATE VendedoresTCN SET CodigoEmpresa = 'OUTR'"));
    ASSERT_TRUE(lig.atualizarLinha("TarvoComNet_Config", "NumRegisto", 1, {{"Codigo", "YYYY"}}));
    EXPECT_TRUE(Kilmo::TCN_Rasto(false, srv.servidor(), srv.login(), plana, "", srv.empresa()));
    EXPECT_EQ(Procura_Campo("TarvoComNet_Config", "Codigo", "", "", "", lig), "YYYY");

    // A company database that cannot be opened: reported, nothing done.
    Prompt::RespostasGravadas r;
    // "NAO0" names no company database, so the save fails with a single prompt.
    EXPECT_FALSE(Kilmo::TCN_Rasto(true, srv.servidor(), srv.login(), plana, "", "NAO0"));
    EXPECT_EQ(r.pedidos().size(), 1u);
}

// No Verificacao is installed here, so direct entry must refuse, say so, and leave the session
// values as it found them.
TEST_F(Servidor, EntradaDirectaSemVerificacoesRecusa) {
    Prompt::RespostasGravadas r;
    strSessaoServidor = "anterior";
    // The command is bracketed fields, each ended by ";": server, company, login, password,
    // authentication type.
    EXPECT_FALSE(Kilmo::EntradaDirectaMenu(
        QString("[" + srv.servidor() + "];[" + srv.empresa() + "];[sa];[" + srv.password() + "];[SQL];")));
    EXPECT_TRUE(unico(r).texto.contains("não está disponível"));
    EXPECT_EQ(strSessaoServidor, "anterior");
    EXPECT_TRUE(strSessaoUtilizador.isEmpty());
}

TEST_F(Servidor, EntradaDirecta) {
    Verificacao v;
    // The authentication type is left empty; the entry still ends with "SQL".
    const QString comando =
        "[" + srv.servidor() + "];[" + srv.empresa() + "];[sa];[" + srv.password() + "];[];";
    // Starts from an empty session, so every value checked below was set by this entry.
    limparSessao();
    ASSERT_TRUE(Kilmo::EntradaDirectaMenu(comando));
    EXPECT_EQ(strSessaoUtilizador, "01");
    EXPECT_EQ(strSessaoLoginUtilizador, "sa");
    EXPECT_EQ(strSessaoTipoAutentica, "SQL");
    EXPECT_EQ(strSessaoNomeEmpresa, "Empresa Teste");
    EXPECT_EQ(strNomeEmpresaListagem, "Empresa Teste");
    for (const db::Ligacao* l : {&ConnEmpresa, &ConnEmpresa2, &ConnEmpresa3})
        EXPECT_TRUE(l->aberta());
    // The third company connection gets a command timeout of 15.
    EXPECT_EQ(ConnEmpresa3.tempoComando(), 15);
    // One check and one main menu for one successful entry.
    EXPECT_EQ(v.verificou, 1);
    EXPECT_EQ(v.mostrou, 1);

    // The session's checks refuse: no entry, no user left behind.
    limparSessao();
    // With the checks refusing, the entry returns false, no user is kept and the second company
    // connection stays closed; the menu count does not grow.
    v.permitir = false;
    EXPECT_FALSE(Kilmo::EntradaDirectaMenu(comando));
    EXPECT_TRUE(strSessaoUtilizador.isEmpty());
    EXPECT_FALSE(ConnEmpresa2.aberta());
    EXPECT_EQ(v.mostrou, 1);
}

TEST_F(Servidor, EntradaDirectaCasosDeRecusa) {
    Verificacao v;
    // Without "];" only the server is set; the company code kept from before decides.
    limparSessao();
    // After limparSessao the session holds no company, login or password, so setting only the
    // server is not enough to enter.
    EXPECT_FALSE(Kilmo::EntradaDirectaMenu(QString("[" + srv.servidor())));
    EXPECT_EQ(strSessaoServidor, srv.servidor());
    // With these values set beforehand, the same bare "[server" command succeeds.
    strSessaoEmpresa = srv.empresa();
    strSessaoLogin = srv.login();
    strSessaoPassword = srv.password();
    EXPECT_TRUE(Kilmo::EntradaDirectaMenu(QString("[" + srv.servidor())));

    // A login without a row in Utilizador: told in capitals, the main connection stays open.
    db::Erro e;
    // A login that exists on the server but has no row in the company's Utilizador table.
    ASSERT_TRUE(db::Embutido::criarLogin(srv.servidor(), "maria", "Outra#2", "SQL", &e));
    limparSessao();
    Prompt::RespostasGravadas r;
    EXPECT_FALSE(Kilmo::EntradaDirectaMenu(
        QString("[" + srv.servidor() + "];[" + srv.empresa() + "];[maria];[Outra#2];[SQL];")));
    // The login is shown upper-cased in the refusal message.
    EXPECT_EQ(unico(r).texto, "O Utilizador MARIA Não está Criado na Empresa " + srv.empresa() + "!");
    EXPECT_TRUE(ConnEmpresa.aberta());
    // The count is still 1, from the entry that succeeded above; neither the bare-server attempt
    // nor maria's attempt reached the session's checks.
    EXPECT_EQ(v.verificou, 1);
}
