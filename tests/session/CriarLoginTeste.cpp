/*
 * Tests modSQL2005 in three areas: parsing the major version, choosing the login-creation
 * statement by version, and creating logins on the embedded test server through Cria_Login_SQL and
 * garantirAdministrador. The fixture's session supplies the credentials Cria_Login_SQL connects
 * with, and textos() collects the messages it shows.
 */
#include "SessaoBase.h"
#include "session/CriarLogin.h"

namespace {

TEST(CriarLoginVersao, MaiorAntesDoPrimeiroPonto) {
    struct Caso {
        const char* versao;
        std::optional<int> maior;
    };
    // Text without a dot gives no version. A non-numeric part before the dot gives 0, as in "x.1".
    for (const Caso& c :
         {Caso{"8.00.2039", 8}, Caso{"9.00.1399.06", 9}, Caso{"10.50.1600.1", 10}, Caso{"16.0.1000.6", 16},
          Caso{"", std::nullopt}, Caso{"11", std::nullopt}, Caso{"x.1", 0}})
        EXPECT_EQ(modSQL2005::versaoMaior(c.versao), c.maior) << c.versao;
}

TEST(CriarLoginVersao, InstrucaoPorVersaoComNomesCitados) {
    const db::Dialecto d(db::Sabor::SqlServer);
    // Version 8 gets the parameterised stored procedure. Version 10 gets CREATE LOGIN with the
    // name in brackets (] doubled) and the password as an N'' literal (' doubled).
    EXPECT_EQ(modSQL2005::instrucaoCriacao(8, "x", "y", d), "EXEC sp_addlogin ?, ?");
    EXPECT_EQ(modSQL2005::instrucaoCriacao(10, "ab]c", "p'w", d),
              "CREATE LOGIN [ab]]c] WITH PASSWORD = N'p''w', CHECK_POLICY = OFF");
}

class CriarLoginTeste : public teste::SessaoBase {};

TEST_F(CriarLoginTeste, NoServidorEmbutidoCriaLoginDoCatalogo) {
    int32_t numero = 7;
    QString descricao = "antes";
    ASSERT_TRUE(modSQL2005::Cria_Login_SQL("Novo.Admin", "pa'ss]", numero, descricao))
        << descricao.toStdString() << textos().join("|").toStdString();
    EXPECT_EQ(numero, 7);
    db::Erro e;
    EXPECT_TRUE(db::Embutido::verificarLogin(srv.servidor(), "Novo.Admin", "pa'ss]", "SQL", &e))
        << e.mensagem.toStdString();
    EXPECT_FALSE(db::Embutido::verificarLogin(srv.servidor(), "Novo.Admin", "outra", "SQL"));

    // Login names are matched without regard to case, so "novo.admin" collides with the login made
    // above. The failure fills numero and descricao but shows no prompt.
    EXPECT_FALSE(modSQL2005::Cria_Login_SQL("novo.admin", "x", numero, descricao)) << "it exists already";
    EXPECT_NE(numero, 7);
    EXPECT_NE(descricao, "antes");
    EXPECT_TRUE(textos().isEmpty()) << "no message of its own";
}

// Here the session user lacks the right to create logins. The refusal is reported once by the
// connection layer, and both out parameters keep their values.
TEST_F(CriarLoginTeste, CredenciaisSemDireitoNaoTocamNosResultados) {
    criarUtilizador("02", "ana", "pw");
    strSessaoLogin = "ana";
    strSessaoPassword = "pw";
    int32_t numero = 7;
    QString descricao = "antes";
    EXPECT_FALSE(modSQL2005::Cria_Login_SQL("outro", "x", numero, descricao));
    EXPECT_EQ(numero, 7);
    EXPECT_EQ(descricao, "antes");
    EXPECT_EQ(textos().size(), 1) << "the connection layer reports the refusal";
    EXPECT_FALSE(db::Embutido::verificarLogin(srv.servidor(), "outro", "x", "SQL"));
}

TEST_F(CriarLoginTeste, AdministradorSoNoProgramaPrincipal) {
    // Under the fixture's program name, the call does nothing. After the rename, the trimmed name
    // is created and announced once. A repeat call finds the login and stays silent.
    modSQL2005::garantirAdministrador("SUPERVISOR");
    EXPECT_FALSE(db::Embutido::verificarLogin(srv.servidor(), "SUPERVISOR", "Drelvimota", "SQL"))
        << "skipped under this program's name";
    Programa::definirNome("WQuorvant");
    modSQL2005::garantirAdministrador(" supervisor ");
    EXPECT_TRUE(db::Embutido::verificarLogin(srv.servidor(), "SUPERVISOR", "Drelvimota", "SQL"));
    EXPECT_EQ(textos(), QStringList({"Foi criado o Utilizador SUPERVISOR no SQL."}));
    modSQL2005::garantirAdministrador("SUPERVISOR");
    EXPECT_EQ(textos().size(), 1) << "an existing login is left alone";
}

} // namespace
