/*
 * Tests the query helpers: Procura_Campo reads one field of a matching row as text,
 * ContaRegistos_lng counts rows, and Select_Retorna_Campo_var reads one field of any statement. It
 * also covers the date helpers and the server's date and time. The Consultas fixture seeds
 * ParamGeral with one row and Utilizador with five rows, chosen so that key filters, quotes, empty
 * text, NULLs and duplicate names each show up in the expected results. Time-dependent tests fix
 * Relogio, which the test database reports as the server time.
 */
#include "LigacaoTesteComum.h"

#include "core/KilmoConsultas.h"
#include "core/KilmoServidorData.h"
#include "platform/Relogio.h"

using namespace teste;

namespace {

class Consultas : public EmpresaTeste {
protected:
    // Row NumRegisto 0 is the one key filters leave out (5 rows versus 4). Nome 'Ana' is held by
    // both 01 and 04, one login carries a quote, one login is empty and one Nome is NULL.
    Consultas() {
        db::Ligacao& l = srv.lig();
        EXPECT_TRUE(l.executarScript(
            "INSERT INTO ParamGeral (NomeEmpresa, Ano, casadec) VALUES ('Empresa Teste', '2014', 2);"
            "INSERT INTO Utilizador (NumRegisto, Codigo, Login, Nome) VALUES (0, 'ZZ', 'zero', 'Linha zero');"
            "INSERT INTO Utilizador (Codigo, Login, Nome) VALUES ('01', 'ana', 'Ana');"
            "INSERT INTO Utilizador (Codigo, Login, Nome) VALUES ('02', 'O''Neil', NULL);"
            "INSERT INTO Utilizador (Codigo, Login, Nome) VALUES ('03', '', 'Sem login');"
            "INSERT INTO Utilizador (Codigo, Login, Nome) VALUES ('04', 'rui', 'Ana');"))
            << l.lastError().mensagem.toStdString();
    }
    QString procura(const QString& tabela, const QString& campo, const QString& chave, const QString& valor,
                    const QString& extra = QString(), const QVariantList& params = {}) {
        db::Ligacao lig = srv.lig();
        return Procura_Campo(tabela, campo, chave, valor, extra, lig, params);
    }
};

} // namespace

// Every failing statement, including a bad table, a bad field, a missing key, an injected field
// and a dangling extra condition, answers the empty string rather than an error.
TEST_F(Consultas, ProcuraCampo) {
    struct Caso {
        QString tabela, campo, chave, valor, extra, esperado;
    } casos[] = {
        {"ParamGeral", "NomeEmpresa", "", "", "and 1=0", "Empresa Teste"}, // whole table, extra left out
        {"utilizador", "nome", "Login", "ANA ", "", "Ana"},                // as the server compares
        {"Utilizador", "Codigo", "Login", "O'Neil", "", "02"},             // a quote is only a character
        {"Utilizador", "Codigo", "Login", "", "", "03"},                   // the empty code
        {"Utilizador", "Nome", "Login", "O'Neil", "", ""},                 // NULL
        {"Utilizador", "Nome", "Login", "ninguem", "", ""},                // no row
        {"ParamGeral", "casadec", "", "", "", "2"},                        // a number as text
        {"Utilizador", "Utilizador.Codigo", "Login", "rui", "", "04"},
        {"TabelaNenhuma", "Codigo", "Login", "ana", "", ""}, // failing statements
        {"Utilizador", "CampoNenhum", "Login", "ana", "", ""},
        {"Utilizador", "Codigo", "", "ana", "", ""},
        {"Utilizador", "Codigo FROM Utilizador; DROP TABLE Utilizador; --", "Login", "ana", "", ""},
        {"Utilizador", "Codigo", "Login", "ana", "and Nome=", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(procura(c.tabela, c.campo, c.chave, c.valor, c.extra), c.esperado)
            << c.tabela.toStdString() << "." << c.campo.toStdString() << " = " << c.valor.toStdString();
    // The DROP TABLE inside the field text never ran as a second statement.
    EXPECT_TRUE(srv.lig().existeTabela("Utilizador"));
    // The extra condition takes its values as parameters.
    EXPECT_EQ(procura("Utilizador", "Codigo", "Nome", "Ana", "and Login=?", {"rui"}), "04");
    // A bound value is compared as plain text, so the quoted "or" matches no login.
    EXPECT_EQ(procura("Utilizador", "Codigo", "Nome", "Ana", "and Login=?", {"x' or '1'='1"}), "");
}

// An unopened connection passed in is opened on the main database and left open; leaving the
// argument out uses the main connection directly.
TEST_F(Consultas, ProcuraCampoSemLigacaoUsaAPrincipal) {
    db::Ligacao vazia;
    EXPECT_EQ(Procura_Campo("Utilizador", "Codigo", "Login", "ana", "", vazia), "01");
    EXPECT_TRUE(vazia.aberta());
    EXPECT_EQ(vazia.baseDados(), srv.base());
    EXPECT_EQ(Procura_Campo("Utilizador", "Codigo", "Login", "rui"), "04");
}

// An empty field name is replaced by the table's key, NumRegisto here. Through the NULL and
// duplicate names, counting Nome gives 4 plainly and 3 with the flag, where 'Ana' counts once.
TEST_F(Consultas, ContaRegistos) {
    QString campo;
    // Without a WHERE every row counts, the key filter only comes with one.
    EXPECT_EQ(Kilmo::ContaRegistos_lng("Utilizador", campo, ""), 5);
    EXPECT_EQ(campo, "NumRegisto");
    EXPECT_EQ(Kilmo::ContaRegistos_lng("Utilizador", campo, " and 1=1"), 4);
    campo = "*";
    EXPECT_EQ(Kilmo::ContaRegistos_lng("Utilizador", campo, " and Nome=?", nullptr, "", false, {"Ana"}), 2);
    EXPECT_EQ(Kilmo::ContaRegistos_lng("Utilizador", campo, "", nullptr, "", true),
              0); // refused by the server
    campo = "Nome";
    EXPECT_EQ(Kilmo::ContaRegistos_lng("Utilizador", campo, "", nullptr, "", true), 3);
    EXPECT_EQ(Kilmo::ContaRegistos_lng("Utilizador", campo, ""), 4); // NULL is not counted
    campo = "Nome) FROM Utilizador; --";
    // An injected field makes the statement fail, and a failure counts as 0, as does an unknown
    // table.
    EXPECT_EQ(Kilmo::ContaRegistos_lng("Utilizador", campo, ""), 0);
    campo = "*";
    EXPECT_EQ(Kilmo::ContaRegistos_lng("Nenhuma", campo, ""), 0);
    db::Ligacao outra = srv.ligar();
    EXPECT_EQ(Kilmo::ContaRegistos_lng("ParamGeral", campo, "", &outra), 1);
    db::Ligacao fechada; // counted on itself, not on the main connection
    EXPECT_EQ(Kilmo::ContaRegistos_lng("ParamGeral", campo, "", &fechada), 0);
    // The fifth argument is a join clause that takes the parameter: ParamGeral's single row joins
    // the single user 01.
    EXPECT_EQ(Kilmo::ContaRegistos_lng("ParamGeral", campo, "", nullptr,
                                       " INNER JOIN Utilizador ON Utilizador.Codigo = ?", false, {"01"}),
              1);
}

// The key is Record for PDOCUMENTOS and NumRegsito or NumRegisto for LinRec. Row 0 is left out
// once a WHERE is given, and the table name is matched regardless of case.
TEST_F(Consultas, ContaRegistosDasTabelasDeOutraChave) {
    ASSERT_TRUE(
        srv.lig().executarScript("CREATE TABLE PDOCUMENTOS (Record INTEGER PRIMARY KEY, Nome varchar(10));"
                                 "INSERT INTO PDOCUMENTOS VALUES (0, 'a'), (1, 'b'), (2, NULL);"));
    QString campo;
    EXPECT_EQ(Kilmo::ContaRegistos_lng("PDOCUMENTOS", campo, ""), 3);
    EXPECT_EQ(campo, "Record");
    // A named field keeps the table's own key in the WHERE.
    campo = "Nome";
    // The key filter drops row 0 and the NULL name drops row 2, leaving only 'b'.
    EXPECT_EQ(Kilmo::ContaRegistos_lng("PDocumentos", campo, " and 1=1"), 1);

    // LinRec's key is spelt NumRegsito in some databases and NumRegisto in others.
    for (const char* chave : {"NumRegsito", "NumRegisto"}) {
        ASSERT_TRUE(
            srv.lig().executarScript(QString("DROP TABLE IF EXISTS LinRec; CREATE TABLE LinRec (%1 "
                                             "INTEGER PRIMARY KEY); INSERT INTO LinRec VALUES (0), (7);")
                                         .arg(chave)));
        // Clearing the field lets the call fill in the key it detected for this spelling of the
        // table.
        campo.clear();
        EXPECT_EQ(Kilmo::ContaRegistos_lng("LINREC", campo, " and 1=1"), 1) << chave;
        EXPECT_EQ(campo, chave);
    }
}

// With the flag true, no row or a failing statement answers 0; with it false, no row or an
// unopened connection answers an empty string. The field name is matched regardless of case,
// CasaDec against casadec, and a numeric column keeps a non-string type.
TEST_F(Consultas, SelectRetornaCampo) {
    db::Ligacao lig = srv.lig();
    const QString nenhuma = "SELECT Codigo FROM Utilizador WHERE Login = ?";
    EXPECT_EQ(Kilmo::Select_Retorna_Campo_var(nenhuma, "Codigo", lig, true, {"ninguem"}), QVariant(0));
    EXPECT_EQ(Kilmo::Select_Retorna_Campo_var(nenhuma, "Codigo", lig, false, {"ninguem"}),
              QVariant(QString()));
    EXPECT_EQ(Kilmo::Select_Retorna_Campo_var(nenhuma, "Codigo", lig, false, {"ana"}).toString(), "01");
    const QVariant casas = Kilmo::Select_Retorna_Campo_var("SELECT casadec FROM ParamGeral", "CasaDec", lig);
    EXPECT_EQ(casas.toInt(), 2);
    EXPECT_NE(casas.typeId(), QMetaType::QString);
    EXPECT_EQ(Kilmo::Select_Retorna_Campo_var("SELECT Nada FROM Nenhuma", "Nada", lig, true), QVariant(0));
    db::Ligacao fechada;
    EXPECT_EQ(Kilmo::Select_Retorna_Campo_var("SELECT 1 AS Um", "Um", fechada, false), QVariant(QString()));
}

// With an empty alias the select item is named "MData", and it turns the stored 2014-03-07 into
// 07-03-2014. An alias already given is kept.
TEST_F(Consultas, SelectRetornaGData) {
    QString alias;
    const QString item = Kilmo::Select_Retorna_GData("Data", alias);
    EXPECT_EQ(alias, "MData");
    ASSERT_TRUE(srv.lig().executarScript(
        "CREATE TABLE Datas (Data varchar(10)); INSERT INTO Datas VALUES ('2014-03-07');"));
    db::Ligacao lig = srv.lig();
    EXPECT_EQ(Kilmo::Select_Retorna_Campo_var("SELECT " + item + " FROM Datas", "MData", lig).toString(),
              "07-03-2014");
    alias = "Outro";
    Kilmo::Select_Retorna_GData("Datas.Data", alias);
    EXPECT_EQ(alias, "Outro");
}

// Correction -1 pulls an impossible day back to the month's last day (31-02-2014 becomes
// 28-02-2014, while 2016 keeps 29 February). Correction +1 turns day 00 or a non-numeric day into
// 01, and 0 changes nothing.
TEST(ValidarGData, CorrigeODia) {
    struct Caso {
        QString data;
        int16_t correcao;
        QString esperado;
    } casos[] = {
        {"31-02-2014", -1, "28-02-2014"}, {"29-02-2016", -1, "29-02-2016"}, {"", 5, ""},
        {"00-05-2014", 1, "01-05-2014"},  {"31-04-2014", 1, "31-04-2014"}, // never valid: unchanged
        {"31-02-2014", 0, "31-02-2014"},  {"xx-05-2014", 1, "01-05-2014"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Kilmo::ValidarGData(c.data, c.correcao), c.esperado) << c.data.toStdString();
}

// The server time follows the fixed clock. The SQL literal is padded with a blank on each side,
// and the SQL Server form wraps an ISO stamp in Convert. Get_DataServer drops the time of day, so
// 23:59:59 gives midnight.
TEST_F(Consultas, DataDoServidor) {
    const QDateTime servidor(QDate(2014, 3, 7), QTime(9, 5, 7));
    Relogio::fixar(servidor); // an hour or years away from the workstation's clock
    db::Ligacao lig = srv.lig();
    EXPECT_EQ(Kilmo::Get_DataSysServer(lig), servidor);
    EXPECT_EQ(Kilmo::Get_DataSysServer_InsertIntoSQL(lig), QString(" '2014-03-07 09:05:07' "));
    EXPECT_EQ(Kilmo::literalDataHora(servidor, db::Dialecto(db::Sabor::SqlServer)),
              " Convert(DateTime,'2014-03-07T09:05:07') ");
    Relogio::fixar(QDateTime(QDate(2014, 3, 7), QTime(23, 59, 59)));
    EXPECT_EQ(Kilmo::Get_DataServer(lig), QDateTime(QDate(2014, 3, 7), QTime(0, 0)));
    // The stamp goes into a statement as it is.
    ASSERT_TRUE(
        lig.executar("UPDATE ParamGeral SET DataSys = " + *Kilmo::Get_DataSysServer_InsertIntoSQL(lig)));
    // The stamp is read back as dd-MM-yyyy HH:mm:ss.
    EXPECT_EQ(Procura_Campo("ParamGeral", "DataSys", "", "", "", lig), "07-03-2014 23:59:59");
    // Consultas does not release the clock itself, so this test does.
    Relogio::libertar();

    // An unopened connection gives no value from any of the three helpers.
    db::Ligacao vazia;
    EXPECT_FALSE(Kilmo::Get_DataSysServer(vazia).has_value());
    EXPECT_FALSE(Kilmo::Get_DataServer(vazia).has_value());
    EXPECT_FALSE(Kilmo::Get_DataSysServer_InsertIntoSQL(vazia).has_value());
}

// Hours, minutes and seconds are zero-padded to two digits, and an invalid QDateTime formats as
// midnight.
TEST(FormataDataSysHora, Partes) {
    EXPECT_EQ(Kilmo::FormataDataSys_Hora(QDateTime(QDate(2014, 3, 7), QTime(13, 5, 9))), "13:05:09");
    EXPECT_EQ(Kilmo::FormataDataSys_Hora(QDateTime(QDate(2014, 3, 7), QTime(0, 0))), "00:00:00");
    EXPECT_EQ(Kilmo::FormataDataSys_Hora(QDateTime()), "00:00:00");
}
