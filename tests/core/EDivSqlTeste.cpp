/*
 * Tests the EDiv SQL builders and runners against a real test database. InsertSQL and UpdateSQL
 * return an InstrucaoSQL whose sql text holds only quoted identifiers and "?" placeholders, with
 * every value in parametros; valida() reports whether the inputs could be turned into a statement.
 * The quoting style follows the Dialecto passed in: brackets for SQL Server, double quotes for
 * SQLite. GetFieldValue and RunSQL then run such text on a db::Ligacao. They report failure
 * through an invalid or null QVariant, or false, rather than by throwing.
 */
#include "core/EDivSql.h"
#include "support/BaseTeste.h"

#include <QDate>
#include <QPoint>

namespace {
// Two fixed dialects let the builder tests run without a connection.
const db::Dialecto sqlServer(db::Sabor::SqlServer);
const db::Dialecto sqlite(db::Sabor::Sqlite);
} // namespace

TEST(InsertSQL, ColunasCitadasValoresLigados) {
    struct Caso {
        const char* tabela;
        QStringList campos;
        QVariantList valores;
        const char* sql;
        QVariantList ligados;
    };
    const Caso casos[] = {
        {"  T  ", {"A", "B"}, {5, QString("x")}, "INSERT INTO [T] ([A],[B]) VALUES (?,?)", {5, QString("x")}},
        {"dbo.Artigos",
         {"Desc"},
         {QString("O'Neil")},
         "INSERT INTO [dbo].[Artigos] ([Desc]) VALUES (?)",
         {QString("O'Neil")}},
        {"T",
         {"A", "B"},
         {true, false},
         "INSERT INTO [T] ([A],[B]) VALUES (?,?)",
         {QVariant::fromValue<qint16>(-1), QVariant::fromValue<qint16>(0)}},
        {"T",
         {"D", "N"},
         {QDate(2014, 9, 17), QVariant()},
         "INSERT INTO [T] ([D],[N]) VALUES (?,?)",
         {QDate(2014, 9, 17), QVariant()}},
        {"T", {"A]; DROP TABLE x--"}, {1}, "INSERT INTO [T] ([A]]; DROP TABLE x--]) VALUES (?)", {1}},
    };
    for (const Caso& c : casos) {
        QVariantList valores = c.valores;
        EDiv::InstrucaoSQL i = EDiv::InsertSQL(c.tabela, c.campos, valores, sqlServer);
        EXPECT_EQ(i.sql, c.sql);
        EXPECT_EQ(i.parametros, c.ligados) << c.sql;
    }
}

// The value list is taken by non-const reference, and the boolean conversion is written back into
// the caller's list. Other values are left as they were.
TEST(InsertSQL, SimNaoReescritoNaListaDoChamador) {
    QVariantList valores{true, false, 3};
    EDiv::InsertSQL("T", {"A", "B", "C"}, valores, sqlite);
    EXPECT_EQ(valores[0], QVariant::fromValue<qint16>(-1));
    EXPECT_EQ(valores[1], QVariant::fromValue<qint16>(0));
    EXPECT_EQ(valores[2], 3);
}

TEST(InsertSQL, ListasInvalidasSaoRecusadas) {
    QVariantList um{1}, dois{1, 2}, nenhum;
    // Refused when the field and value counts differ, when both are empty, or when the table or a
    // field name is blank after trimming.
    EXPECT_FALSE(EDiv::InsertSQL("T", {"A", "B"}, um, sqlite).valida());
    EXPECT_FALSE(EDiv::InsertSQL("T", {"A"}, dois, sqlite).valida());
    EXPECT_FALSE(EDiv::InsertSQL("T", {}, nenhum, sqlite).valida());
    EXPECT_FALSE(EDiv::InsertSQL("  ", {"A"}, um, sqlite).valida());
    EXPECT_FALSE(EDiv::InsertSQL("T", {" "}, um, sqlite).valida());
}

TEST(UpdateSQL, CondicaoDoChamadorComParametros) {
    QVariantList valores{5, QString("x")};
    // Parameters for the caller's condition follow the SET values in parametros, matching the
    // order of the "?" marks in the text.
    EDiv::InstrucaoSQL i = EDiv::UpdateSQL(" T ", {"A", "B"}, valores, "WHERE NumRegisto=?", sqlite, {1});
    EXPECT_EQ(i.sql, "UPDATE \"T\" SET \"A\"=?,\"B\"=? WHERE NumRegisto=?");
    EXPECT_EQ(i.parametros, (QVariantList{5, QString("x"), 1}));
}

// A blank condition is refused, so the builder cannot produce an UPDATE without WHERE that would
// touch every row.
TEST(UpdateSQL, CondicaoVaziaNuncaAlteraTodasAsLinhas) {
    for (const QString& condicao : {QString(), QString("   ")}) {
        QVariantList valores{5};
        EXPECT_FALSE(EDiv::UpdateSQL("T", {"A"}, valores, condicao, sqlite).valida());
    }
}

TEST(UpdateSQL, CorreNaBaseEAlteraSoALinhaEscolhida) {
    teste::ServidorTeste s({"Utilizador"});
    ASSERT_TRUE(s.lig().executar("INSERT INTO Utilizador (Codigo, Nome) VALUES ('01','A'),('02','B')"));
    QVariantList valores{QString("Nome 'novo'")};
    EDiv::InstrucaoSQL i = EDiv::UpdateSQL("Utilizador", {"Nome"}, valores, "WHERE Codigo=?",
                                           s.lig().dialecto(), {QString("02")});
    ASSERT_TRUE(s.lig().executar(i.sql, i.parametros));
    EXPECT_EQ(s.lig().escalar("SELECT Nome FROM Utilizador WHERE Codigo='02'")->toString(), "Nome 'novo'");
    EXPECT_EQ(s.lig().escalar("SELECT Nome FROM Utilizador WHERE Codigo='01'")->toString(), "A");
}

TEST(GetFieldValue, VazioNuloOuValor) {
    teste::ServidorTeste s({"Utilizador"});
    ASSERT_TRUE(s.lig().executar("INSERT INTO Utilizador (Codigo, Nome) VALUES ('01', 'Ana'), ('02', NULL)"));
    const QString sql = "SELECT Codigo, Nome FROM Utilizador WHERE Codigo=?";

    QVariant v = EDiv::GetFieldValue(s.lig(), sql, "Nome", {QString("01")});
    EXPECT_EQ(v.toString(), "Ana");

    // A query that returns no row gives an invalid QVariant. A NULL value, a missing column, a
    // refused statement and a closed connection all give a valid but null QVariant instead.
    // Callers can use this difference to tell "no row" from "no value".
    QVariant semLinha = EDiv::GetFieldValue(s.lig(), sql, "Nome", {QString("99")});
    EXPECT_FALSE(semLinha.isValid()); // empty
    EXPECT_TRUE(semLinha.isNull());

    struct Caso {
        const char* nome;
        QString sql, campo;
        QVariantList params;
    };
    const Caso nulos[] = {
        {"valor NULL", sql, "Nome", {QString("02")}},
        {"campo que o SELECT nao devolve", sql, "Login", {QString("01")}},
        {"instrucao recusada", "SELECT Nada FROM TabelaInexistente", "Nada", {}},
    };
    for (const Caso& c : nulos) {
        QVariant n = EDiv::GetFieldValue(s.lig(), c.sql, c.campo, c.params);
        EXPECT_TRUE(n.isValid() && n.isNull()) << c.nome;
    }
    db::Ligacao fechada;
    QVariant n = EDiv::GetFieldValue(fechada, sql, "Nome", {QString("01")});
    EXPECT_TRUE(n.isValid() && n.isNull());
}

TEST(RunSQL, RecusadaDevolveFalsoELigacaoContinuaUtil) {
    teste::ServidorTeste s({"Utilizador"});
    // A refused statement returns false, but the connection stays open and usable for the next
    // call.
    EXPECT_FALSE(EDiv::RunSQL(s.lig(), "INSERT INTO TabelaInexistente VALUES (1)"));
    EXPECT_TRUE(s.lig().aberta());
    EXPECT_TRUE(EDiv::RunSQL(s.lig(), "INSERT INTO Utilizador (Codigo) VALUES (?)", {QString("07")}));
    EXPECT_EQ(s.lig().escalar("SELECT COUNT(*) FROM Utilizador")->toInt(), 1);
    db::Ligacao fechada;
    EXPECT_FALSE(EDiv::RunSQL(fechada, "SELECT 1"));
}

// Blobs, times and small integers are stored; a value of any other type makes
// the builder refuse, never a NULL written while RunSQL answers true.
TEST(InsertSQL, TodosOsValoresGuardadosOuRecusados) {
    teste::ServidorTeste s;
    db::Ligacao& lig = s.lig();
    ASSERT_TRUE(lig.executarScript("CREATE TABLE T (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, F blob, H varchar(8),"
                                   " P smallint, Q tinyint)"));
    const QByteArray foto("\x00\x01\xff", 3);
    // qint8 and quint8 are included as the small integer types that the smallint and tinyint
    // columns receive; -5 and 250 must come back unchanged.
    QVariantList valores{foto, QTime(23, 59, 1), QVariant::fromValue<qint8>(-5), QVariant::fromValue<quint8>(250)};
    EDiv::InstrucaoSQL i = EDiv::InsertSQL("T", {"F", "H", "P", "Q"}, valores, lig.dialecto());
    ASSERT_TRUE(i.valida());
    ASSERT_TRUE(EDiv::RunSQL(lig, i.sql, i.parametros)) << lig.lastError().mensagem.toStdString();
    db::Recordset rs = lig.abrirRs("SELECT F, H, P, Q FROM T");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.valor(0).toByteArray(), foto);
    // A QTime is stored as "hh:mm:ss" text in the varchar column.
    EXPECT_EQ(rs.texto(1), "23:59:01");
    EXPECT_EQ(rs.valor(2).toLongLong(), -5);
    EXPECT_EQ(rs.valor(3).toLongLong(), 250);
    rs.fechar();

    QVariantList ponto{QPoint(1, 2)}, lista{QStringList{"a"}};
    // Types such as QPoint and QStringList make the builder refuse, for INSERT and UPDATE alike.
    EXPECT_FALSE(EDiv::InsertSQL("T", {"H"}, ponto, lig.dialecto()).valida());
    EXPECT_FALSE(EDiv::UpdateSQL("T", {"H"}, lista, "WHERE NumRegisto = 1", lig.dialecto()).valida());
    QVariantList tempo{QTime(8, 0)};
    EDiv::InstrucaoSQL u = EDiv::UpdateSQL("T", {"H"}, tempo, "WHERE NumRegisto = ?", lig.dialecto(), {1});
    ASSERT_TRUE(EDiv::RunSQL(lig, u.sql, u.parametros));
    EXPECT_EQ(lig.escalar("SELECT H FROM T")->toString(), "08:00:00");
}
