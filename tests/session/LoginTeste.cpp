/*
 * Drives Login::confirmar through its outcomes on a SessaoBase server: wrong password, the support
 * login, a login with no Utilizador row, a required password change, first entry and program
 * access, administrators, lookup rights and the stored support password. Each test creates server
 * logins or Utilizador rows and calls confirmar with a fresh Login::Estado. It then checks the
 * result together with the session globals, the open connections, the acessos and Utilizador rows,
 * and the prompts recorded by respostas.
 */
#include "SessaoBase.h"
#include "core/ParametrosEmpresa.h"
#include "lookups/PesquisaTabelas.h"
#include "session/Acessos.h"
#include "session/Ganchos.h"
#include "session/Login.h"
#include "session/Segredos.h"

#include <QLabel>
#include <QLineEdit>

namespace {

class LoginTeste : public teste::SessaoBase {
protected:
    // A fresh Estado for each attempt, so nothing carries over between attempts within one test.
    Login::Resultado entrar(const QString& login, const QString& password) {
        Login::Estado e;
        return Login::confirmar(login, password, e);
    }
    int linhasAcessos(const QString& u) {
        // The scalar is dereferenced directly, relying on COUNT always returning a value.
        return srv.lig().escalar("SELECT COUNT(*) FROM acessos WHERE utilizador = ?", {u})->toInt();
    }
};

TEST_F(LoginTeste, PasswordErradaDeixaSessao) {
    criarUtilizador("02", "joao", "Certa#1");
    EXPECT_EQ(entrar("joao", "errada"), Login::Resultado::LigacaoRecusada);
    // After a refusal the session login and password remain the test server's own.
    EXPECT_EQ(strSessaoLogin, srv.login());
    EXPECT_EQ(strSessaoPassword, srv.password());
    EXPECT_TRUE(ConnEmpresa.aberta()) << "the company-selection connection stays";
    // Exactly one prompt is recorded for the refusal.
    EXPECT_EQ(respostas.pedidos().size(), 1u);
}

TEST_F(LoginTeste, SuporteComOutraPasswordNadaEscreve) {
    EXPECT_EQ(entrar("tarvo", "qualquer"), Login::Resultado::SuporteRecusado);
    // The refused support login writes no Utilizador row.
    EXPECT_EQ(srv.lig().escalar("SELECT COUNT(*) FROM Utilizador")->toInt(), 0);
    EXPECT_EQ(textos(), QStringList({"Password Alterada!\nNão pode aceder com este utilizador"}));
}

TEST_F(LoginTeste, LoginSemUtilizador) {
    db::Erro e;
    // Only the server login exists, with no Utilizador row, so confirmar gives NaoCriado, closes
    // ConnEmpresa and names the login upper-cased.
    ASSERT_TRUE(db::Embutido::criarLogin(srv.servidor(), "maria", "M#1", "SQL", &e));
    EXPECT_EQ(entrar("maria", "M#1"), Login::Resultado::NaoCriado);
    EXPECT_FALSE(ConnEmpresa.aberta());
    EXPECT_EQ(textos(), QStringList({"O Utilizador MARIA Não está Criado Nesta Empresa!"}));
}

TEST_F(LoginTeste, MudancaDePasswordExigida) {
    // The trailing 1 makes confirmar answer MudarPassword: e.codigo is filled but the session user
    // stays empty.
    criarUtilizador("03", "rui", "Velha#1", 1);
    Login::Estado e;
    ASSERT_EQ(Login::confirmar("rui", "Velha#1", e), Login::Resultado::MudarPassword);
    EXPECT_EQ(e.codigo, "03");
    EXPECT_TRUE(strSessaoUtilizador.isEmpty());
    // mudarPassword clears AlteraPassWord and changes the server login's password, so the old
    // password is refused afterwards.
    ASSERT_TRUE(Login::mudarPassword("rui", "03", "Nova#2"));
    EXPECT_EQ(srv.lig().escalar("SELECT AlteraPassWord FROM Utilizador WHERE Codigo = '03'")->toInt(), 0);
    EXPECT_TRUE(db::Embutido::verificarLogin(srv.servidor(), "rui", "Nova#2", "SQL"));
    EXPECT_EQ(entrar("rui", "Velha#1"), Login::Resultado::LigacaoRecusada);
}

TEST_F(LoginTeste, PrimeiraEntradaCriaDireitosERecusaPrograma) {
    criarUtilizador("02", "joao", "Certa#1");
    int copias = 0;
    // Counts only calls with "AUTO" and "Entrada"; across both entries two such calls are
    // expected.
    Ganchos::instalarVerificacaoCopias([&](const QString& m, const QString& o) { copias += m == "AUTO" && o == "Entrada"; });
    EXPECT_EQ(entrar("joao", "Certa#1"), Login::Resultado::ProgramaNegado);
    // The first entry creates 33 rights rows with the program's own right off, so entry is refused
    // and both connections are closed.
    EXPECT_EQ(linhasAcessos("02"), 33);
    EXPECT_EQ(srv.lig().escalar("SELECT value FROM acessos WHERE chave = 'WTarvoTmn'")->toInt(), 0);
    EXPECT_EQ(textos(), QStringList({"Acesso Negado ao Programa WTarvoTmn"}));
    EXPECT_FALSE(ConnEmpresa.aberta());
    EXPECT_FALSE(ConnEmpresa2.aberta());

    ASSERT_TRUE(srv.lig().executar("UPDATE acessos SET value = 1 WHERE chave = 'WTarvoTmn'"));
    // The program right is turned on and one form's rights off; the second entry must keep these
    // values, adding and resetting nothing.
    ASSERT_TRUE(srv.lig().executar("UPDATE acessos SET value = 0 WHERE chave LIKE '%frmTmn_Clientes%'"));
    respostas.limpar();
    EXPECT_EQ(entrar("joao", "Certa#1"), Login::Resultado::Aceite);
    EXPECT_TRUE(respostas.pedidos().empty());
    EXPECT_EQ(linhasAcessos("02"), 33) << "no row added or changed";
    EXPECT_EQ(srv.lig().escalar("SELECT SUM(value) FROM acessos WHERE chave LIKE '%frmTmn_Clientes%'")->toInt(), 0);
    EXPECT_EQ(strSessaoUtilizador, "02");
    EXPECT_TRUE(ConnEmpresa2.aberta());
    EXPECT_TRUE(ConnEmpresa3.aberta());
    EXPECT_EQ(copias, 2);
    Ganchos::instalarVerificacaoCopias({});
}

TEST_F(LoginTeste, AdministradoresSemLinhasDeAcessos) {
    db::Erro e;
    ASSERT_TRUE(db::Embutido::criarLogin(srv.servidor(), "TARVO", "x", "SQL", &e));
    ASSERT_TRUE(db::Embutido::criarLogin(srv.servidor(), "Supervisor", "Sup#1", "SQL", &e));
    // The lowered support password is refused by the server itself, so confirmar gives
    // LigacaoRecusada and writes no Utilizador row.
    EXPECT_EQ(entrar("TARVO", Login::passwordSuporte().toLower()), Login::Resultado::LigacaoRecusada)
        << "the server's own password still decides";
    EXPECT_EQ(srv.lig().escalar("SELECT COUNT(*) FROM Utilizador")->toInt(), 0);

    // Leading spaces and case are ignored. The first entry creates Utilizador '01' with
    // AlteraPassWord 1, so a password change is asked for.
    EXPECT_EQ(entrar("  supervisor", "Sup#1"), Login::Resultado::MudarPassword);
    EXPECT_EQ(srv.lig().escalar("SELECT AlteraPassWord FROM Utilizador WHERE Codigo = '01'")->toInt(), 1);
    ASSERT_TRUE(srv.lig().executar("UPDATE Utilizador SET AlteraPassWord = 0"));
    EXPECT_EQ(entrar("Supervisor", "Sup#1"), Login::Resultado::Aceite);
    EXPECT_EQ(strSessaoUtilizador, "01");
    // This user gets no acessos rows.
    EXPECT_EQ(linhasAcessos("01"), 0);
}

// The login installs the user's rights into the lookups: a movement type the
// user may not use is refused by its lookup.
TEST_F(LoginTeste, DireitosDoUtilizadorNasPesquisas) {
    criarUtilizador("01", "ana", "Ana#1");
    for (const char* tipo : {"FA", "NC"})
        ASSERT_TRUE(srv.lig().executar("INSERT INTO TabTipoMov (Codigo, Descricao) VALUES (?, ?)", {tipo, tipo}));
    ASSERT_TRUE(srv.lig().executar("INSERT INTO TabTipoMovUtilizador (Tipo, Util) VALUES ('FA', '01')"));
    ASSERT_EQ(entrar("ana", "Ana#1"), Login::Resultado::Aceite);
    // After the login only FA is allowed for user '01', so the NC lookup is refused.
    EXPECT_FALSE(Lookups::permitido("TipoMov", "NC"));
    struct {
        const char* tipo;
        PesquisaTabelas::Resultado esperado;
    } casos[] = {{"NC", PesquisaTabelas::Resultado::Recusado}, {"FA", PesquisaTabelas::Resultado::Encontrado}};
    for (const auto& c : casos) {
        respostas.limpar();
        QLineEdit txt(c.tipo);
        QLabel lbl;
        EXPECT_EQ(PesquisaTabelas::TipoMov(&txt, &lbl, nullptr, false), c.esperado) << c.tipo;
        // A refused lookup shows exactly one message; a found one shows none.
        EXPECT_EQ(textos().size(), c.esperado == PesquisaTabelas::Resultado::Recusado ? 1 : 0) << c.tipo;
    }
}

TEST_F(LoginTeste, PasswordDeSuporteNasDefinicoes) {
    // With nothing stored the built-in value is used. Once Segredos::gravar stores another value,
    // that value wins and the built-in one gives SuporteRecusado.
    EXPECT_EQ(Login::passwordSuporte(), "TIRVANOGULEPASKEMB");
    Segredos::gravar("PasswordSuporte", "OutraSenha");
    EXPECT_EQ(Login::passwordSuporte(), "OutraSenha");
    EXPECT_EQ(entrar("TARVO", "TIRVANOGULEPASKEMB"), Login::Resultado::SuporteRecusado);
}

} // namespace
