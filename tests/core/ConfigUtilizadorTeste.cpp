/*
 * Tests the per-user settings kept in UtilConfig_Div, with one row per user, form and key holding
 * the value as text plus a type name. It also tests LimpaCamposNulos, which fills NULL fields with
 * defaults, the table-existence check, and the helpers that drive the menu progress bar. Every
 * test that needs data builds an EmpresaConfig, which opens a company database holding
 * UtilConfig_Div and Clientes through the global ConnEmpresa. Tests that fix the clock rely on the
 * fixture's destructor to release it again.
 */
#include "core/KilmoConfigUtilizador.h"
#include "core/KilmoProgresso.h"
#include "core/Sessao.h"
#include "platform/Moeda.h"
#include "platform/Relogio.h"
#include "LigacaoTesteComum.h"
#include "support/BaseTeste.h"

#include <QProgressBar>

namespace {

struct EmpresaConfig : teste::EmpresaAberta {
    EmpresaConfig() : EmpresaAberta({"UtilConfig_Div", "Clientes"}) {}
    // Releasing the clock here keeps a time fixed by one test from leaking into the next.
    ~EmpresaConfig() { Relogio::libertar(); }
    static int linhas() { return ConnEmpresa.escalar("SELECT COUNT(*) FROM UtilConfig_Div")->toInt(); }
    // The column name is spliced into the SQL text and only the key is bound, so callers pass
    // fixed column names.
    static QString guardado(const char* coluna, const QString& chave) {
        return ConnEmpresa.escalar(QString("SELECT %1 FROM UtilConfig_Div WHERE Chave = ?").arg(coluna), {chave})
            ->toString();
    }
};

// Each value is stored as text under a type name and read back to the type in lido. A short comes
// back as int, an int as qint64 ("Long"), a bool is stored as "True", and a date is stored as the
// text "17-09-2014" and comes back as that string. Quotes and backslashes are stored unchanged.
TEST(ConfigUtilizador, TiposIdaEVolta) {
    EmpresaConfig e;
    struct Caso {
        const char* chave;
        QVariant valor;
        const char* tipo;
        const char* texto;
        QVariant lido;
    };
    const Caso casos[] = {
        {"inteiro", QVariant::fromValue<short>(3), "Integer", "3", QVariant(3)},
        {"longo", QVariant(70000), "Long", "70000", QVariant(qint64(70000))},
        {"duplo", QVariant(2.5), "Double", "2.5", QVariant(2.5)},
        {"simples", QVariant(1.5f), "Single", "1.5", QVariant(1.5f)},
        {"moeda", QVariant::fromValue(Moeda::fromDouble(1234.5)), "Currency", "1234.5",
         QVariant::fromValue(Moeda::fromDouble(1234.5))},
        {"negativo", QVariant::fromValue(Moeda::fromDouble(-7.25)), "Currency", "-7.25",
         QVariant::fromValue(Moeda::fromDouble(-7.25))},
        {"sim", QVariant(true), "Boolean", "True", QVariant(true)},
        {"data", QVariant(QDate(2014, 9, 17)), "String", "17-09-2014", QVariant(QString("17-09-2014"))},
        {"texto", QVariant(QString("C:\\Backups'")), "String", "C:\\Backups'", QVariant(QString("C:\\Backups'"))},
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(Kilmo::UtilConfig_Div_Guarda_bln("01", "frmTeste", c.chave, c.valor)) << c.chave;
        EXPECT_EQ(EmpresaConfig::guardado("TipoConteudo", c.chave), c.tipo) << c.chave;
        EXPECT_EQ(EmpresaConfig::guardado("Conteudo", c.chave), c.texto) << c.chave;
        QVariant v = Kilmo::UtilConfig_Div_Retorna_var("01", "frmTeste", c.chave);
        EXPECT_EQ(v.typeId(), c.lido.typeId()) << c.chave;
        EXPECT_EQ(v, c.lido) << c.chave;
    }
    // An invalid QVariant is refused and nothing is saved.
    EXPECT_FALSE(Kilmo::UtilConfig_Div_Guarda_bln("01", "frmTeste", "nulo", QVariant()));
}

// A second save of the same user, form and key updates the one row, and DataSys holds the clock
// time of the last save.
TEST(ConfigUtilizador, UmaLinhaPorChaveEDefeitos) {
    EmpresaConfig e;
    Relogio::fixar(QDateTime(QDate(2014, 9, 17), QTime(10, 0)));
    ASSERT_TRUE(Kilmo::UtilConfig_Div_Guarda_bln("01", "frmBackup", "txtPath_Files", "/dados"));
    Relogio::fixar(QDateTime(QDate(2014, 9, 18), QTime(11, 30)));
    ASSERT_TRUE(Kilmo::UtilConfig_Div_Guarda_bln("01", "frmBackup", "txtPath_Files", "/backups"));
    EXPECT_EQ(EmpresaConfig::linhas(), 1);
    // Read back as a floating time: the wall clock as stored.
    EXPECT_EQ(ConnEmpresa.escalar("SELECT DataSys FROM UtilConfig_Div")->toDateTime(),
              QDateTime(QDate(2014, 9, 18), QTime(11, 30), Qt::UTC));
    EXPECT_EQ(Kilmo::UtilConfig_Div_Retorna_var("01", "frmBackup", "txtPath_Files", "C:\\").toString(), "/backups");
    // Never saved: the default, or "".
    EXPECT_EQ(Kilmo::UtilConfig_Div_Retorna_var("01", "frmBackup", "outra", "C:\\").toString(), "C:\\");
    QVariant semDefeito = Kilmo::UtilConfig_Div_Retorna_var("01", "frmBackup", "outra");
    EXPECT_TRUE(semDefeito.isValid());
    EXPECT_EQ(semDefeito.toString(), "");
    // Saved blank: the default.
    ASSERT_TRUE(Kilmo::UtilConfig_Div_Guarda_bln("01", "frmBackup", "branco", "   "));
    EXPECT_EQ(Kilmo::UtilConfig_Div_Retorna_var("01", "frmBackup", "branco", "x").toString(), "x");
    // An empty user code is a setting of its own, shared by all.
    ASSERT_TRUE(Kilmo::UtilConfig_Div_Guarda_bln("", "frmTabTipoMovAltera2013", "JaMostrou", true));
    EXPECT_EQ(Kilmo::UtilConfig_Div_Retorna_var("", "frmTabTipoMovAltera2013", "JaMostrou"), QVariant(true));
    EXPECT_EQ(Kilmo::UtilConfig_Div_Retorna_var("01", "frmTabTipoMovAltera2013", "JaMostrou").toString(), "");
    // A NULL under Long comes back NULL, default or not.
    ASSERT_TRUE(ConnEmpresa.inserirLinha("UtilConfig_Div", {{"Utilizador", "01"}, {"NomeForm", "f"}, {"Chave", "n"},
                                                             {"TipoConteudo", "Long"}}));
    EXPECT_FALSE(Kilmo::UtilConfig_Div_Retorna_var("01", "f", "n", 5).isValid());
    // Closed main connection: nothing, even with a default.
    ConnEmpresa = db::Ligacao();
    EXPECT_FALSE(Kilmo::UtilConfig_Div_Retorna_var("01", "frmBackup", "txtPath_Files", "C:\\").isValid());
    EXPECT_FALSE(Kilmo::UtilConfig_Div_Guarda_bln("01", "frmBackup", "txtPath_Files", "x"));
}

// LimpaCamposNulos is run three times on five rows, with Nome NULL in rows 1, 2, 4 and 5. With
// record 5, only row 5 is filled, despite an extra condition that matches no row, leaving 3 NULLs.
// With record 0 and NumRegisto < 2, only row 1 is filled, leaving 2. With no condition, every row
// is filled.
TEST(ConfigUtilizador, LimpaCamposNulos) {
    EmpresaConfig e;
    ASSERT_TRUE(ConnEmpresa.executarScript(
        "CREATE TABLE T (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Nome varchar(10), Qtd float, Ativo bit, "
        "Data datetime, ID int, ConfPassa varchar(5));"
        "INSERT INTO T (Nome) VALUES (NULL); INSERT INTO T (Nome) VALUES (NULL); INSERT INTO T (Nome) VALUES ('x');"
        "INSERT INTO T (Nome) VALUES (NULL); INSERT INTO T (Nome) VALUES (NULL);"));
    auto nulos = [] { return ConnEmpresa.escalar("SELECT COUNT(*) FROM T WHERE Nome IS NULL")->toInt(); };
    QProgressBar barra;
    Kilmo::instalarBarraMenu(&barra);
    Kilmo::LimpaCamposNulos(ConnEmpresa, "T", 5, "AND Nome = 'nada'");
    EXPECT_EQ(nulos(), 3);
    // Row 5 after filling: Nome became '', the float became 0.0 and the bit became 0.
    EXPECT_EQ(ConnEmpresa.escalar("SELECT Nome || '|' || Qtd || '|' || Ativo FROM T WHERE NumRegisto = 5")->toString(),
              "|0.0|0");
    Kilmo::LimpaCamposNulos(ConnEmpresa, "T", 0, "AND NumRegisto < ?", false, {2});
    EXPECT_EQ(nulos(), 2);
    Kilmo::LimpaCamposNulos(ConnEmpresa, "T", 0);
    EXPECT_EQ(nulos(), 0);
    // The progress bar installed above is hidden again once the cleaning ends.
    EXPECT_FALSE(barra.isVisible());
    // The datetime, int and ConfPassa columns are left NULL in all five rows.
    EXPECT_EQ(ConnEmpresa.escalar("SELECT COUNT(*) FROM T WHERE Data IS NULL AND ID IS NULL AND ConfPassa IS NULL")
                  ->toInt(),
              5);
    Kilmo::instalarBarraMenu(nullptr);
    // The lookup matches the table name regardless of case: "t" finds T.
    EXPECT_TRUE(Kilmo::Ver_Se_Existe_Tabela_bln("t", ConnEmpresa));
    EXPECT_FALSE(Kilmo::Ver_Se_Existe_Tabela_bln("T2", ConnEmpresa));
}

// prgMenu(true, n) shows the bar with maximum n, and each prgMenu_Value adds one. prgMenu(true, 0)
// hides it, after which prgMenu_Value leaves the value at 5. The bar is uninstalled before the
// local widget is destroyed.
TEST(ConfigUtilizador, BarraDoMenu) {
    QProgressBar barra;
    barra.show();
    Kilmo::instalarBarraMenu(&barra);
    Kilmo::prgMenu(true, 20);
    EXPECT_TRUE(barra.isVisible());
    EXPECT_EQ(barra.maximum(), 20);
    for (int i = 0; i < 5; ++i) Kilmo::prgMenu_Value();
    EXPECT_EQ(barra.value(), 5);
    Kilmo::prgMenu(true, 0);
    EXPECT_FALSE(barra.isVisible());
    Kilmo::prgMenu_Value();
    EXPECT_EQ(barra.value(), 5);
    Kilmo::instalarBarraMenu(nullptr);
}

} // namespace

// A failed commit (a deferred foreign key) is shown, answers false and leaves
// no transaction open and no row half-cleaned.
TEST(ConfigUtilizador, LimpaCamposNulosComCommitFalhado) {
    // Filling Nome with a value that no row of Pai holds only breaks the deferred foreign key at
    // commit, which is what makes the commit fail.
    EmpresaConfig e;
    ASSERT_TRUE(ConnEmpresa.executarScript(
        "PRAGMA foreign_keys = ON; CREATE TABLE Pai (Codigo varchar(10) PRIMARY KEY);"
        "CREATE TABLE T (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Nome varchar(10)"
        " REFERENCES Pai (Codigo) DEFERRABLE INITIALLY DEFERRED);"
        "INSERT INTO T (Nome) VALUES (NULL); INSERT INTO T (Nome) VALUES (NULL);"));
    // Records the prompts instead of showing them, so the test can count the single error message.
    Prompt::RespostasGravadas respostas;
    EXPECT_EQ(Kilmo::LimpaCamposNulos(ConnEmpresa, "T", 0, {}, false), QVariant(false));
    EXPECT_FALSE(ConnEmpresa.emTransacao());
    EXPECT_EQ(respostas.pedidos().size(), 1u);
    // Both rows are still NULL, so the failed transaction was rolled back whole.
    EXPECT_EQ(ConnEmpresa.escalar("SELECT COUNT(*) FROM T WHERE Nome IS NULL")->toInt(), 2);
}
