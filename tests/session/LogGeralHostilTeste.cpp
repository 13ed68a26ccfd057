/*
 * Checks that the error and log writers store hostile text exactly as given, using the embedded
 * procedure installed in SetUp. The hostile texts include quotes, SQL fragments, LIKE wildcards,
 * non-ASCII characters, CRLF and a 900-character string. Each test writes through LogGeral and
 * reads the rows back in NumRegisto order, so the stored values line up with kHostis by index. The
 * session user starts as "05" with logging switched off, and the second test switches the log on
 * by changing the session user.
 */
#include "core/Sessao.h"
#include "session/LogGeral.h"
#include "session/LogGeralEmbutido.h"
#include "support/BaseTeste.h"

namespace {

// Texts that change a statement built by pasting them in.
const QStringList kHostis = {
    "O'Reilly", "'); DELETE FROM Erros; --",     "x' OR '1'='1",       "aspas \"duplas\" e \\ barra",
    "%_[a-z]",  QString::fromUtf8("ação € ü ñ"), "linha 1\r\nlinha 2", QString(900, QChar('z'))};

class LogGeralHostil : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the connection is opened, so every log call in the tests below has the
        // procedure available.
        LogGeral::instalarProcedimentoEmbutido();
        ConnEmpresa = srv.ligar();
        strSessaoUtilizador = "05";
        // ActivaLogGeral 0 for user "05" is why the first Regista_LogGeral in the second test
        // writes nothing.
        ASSERT_TRUE(
            srv.lig().executar("INSERT INTO UtilConfGeral (utilizador, ActivaLogGeral) VALUES ('05', 0)"));
    }
    void TearDown() override {
        ConnEmpresa.fechar();
        ConnEmpresa = db::Ligacao();
        strSessaoUtilizador.clear();
    }
    // The table expression is pasted in, so callers may append a WHERE clause; -1 means the query
    // returned no value.
    long linhas(const QString& tabela) {
        auto v = srv.lig().escalar("SELECT COUNT(*) FROM " + tabela);
        return v ? v->toLongLong() : -1;
    }
    teste::ServidorTeste srv{{"UtilConfGeral", "Erros"}};
};

TEST_F(LogGeralHostil, ErrosGuardaCadaTextoTalComoE) {
    db::Ligacao lig = srv.ligar();
    for (const QString& t : kHostis)
        LogGeral::Regista_Erro(t, lig);
    db::Recordset rs = srv.lig().abrirRs("SELECT MensagemErro, Utilizador FROM Erros ORDER BY NumRegisto");
    QStringList guardadas;
    for (; !rs.eof(); rs.moveNext()) {
        guardadas << rs.texto(0);
        EXPECT_EQ(rs.texto(1), "05");
    }
    EXPECT_EQ(guardadas, kHostis);
}

TEST_F(LogGeralHostil, ActivacaoENomesHostisNaoMudamAConsulta) {
    QString utilizador;
    db::Ligacao lig;
    LogGeral::Regista_LogGeral("TB", "N", "VD", "1", "2013", "P", "T", "obs", "desc", Moeda::fromRaw(0),
                               utilizador, lig);
    // Counting in sqlite_master shows that the LogGeral table itself was never created while the
    // log is off.
    EXPECT_EQ(linhas("sqlite_master WHERE name = 'LogGeral'"), 0)
        << "log switched off for user 05: nothing written";

    // A session user that would match every row if pasted into the query has no row of its own: the log is
    // on.
    strSessaoUtilizador = "x' OR '1'='1";
    for (const QString& t : kHostis)
        LogGeral::Regista_LogGeral("TB", "N", " " + t.left(3) + " ", "12", "2013", t, t, t, t,
                                   Moeda::fromRaw(123456), utilizador, lig);
    db::Recordset rs = srv.lig().abrirRs("SELECT Observa, Descricao, Produto, Terceiro, Utilizador, Tipo, "
                                         "Valor, DataSys FROM LogGeral ORDER BY NumRegisto");
    int i = 0;
    for (; !rs.eof(); rs.moveNext(), ++i) {
        ASSERT_LT(i, kHostis.size());
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(rs.texto(c), kHostis[i]) << "column " << c;
        EXPECT_EQ(rs.texto(4), strSessaoUtilizador);
        EXPECT_EQ(rs.texto(5), kHostis[i].left(3).trimmed());
        EXPECT_DOUBLE_EQ(rs.valor(6).toDouble(), 12.3456);
        EXPECT_FALSE(rs.texto(7).isEmpty()) << "the server's time";
    }
    EXPECT_EQ(i, kHostis.size());
    // Still only the SetUp row: the hostile session user added no row to UtilConfGeral.
    EXPECT_EQ(linhas("UtilConfGeral"), 1);
}

} // namespace
