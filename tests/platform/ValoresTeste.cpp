// Values on their way into and out of the database: exact money in SQL,
// every bound type stored or refused, floating date-times, numbers too large
// for their column, reads cut short by a closed connection, a catalogue
// shared by the connections to one database, and the statement cache.
#include "MotoresTeste.h"

#include "platform/Moeda.h"
#include "platform/db/Backend.h"

#include <QPoint>
#include <clocale>
#include <cstdlib>
#include <ctime>

using namespace teste;

namespace {

// One table with a column of each kind the tests bind: money, float, int, smallint, text, datetime
// and blob. NumRegisto numbers rows automatically.
const char* kMov = "CREATE TABLE Mov (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Codigo varchar(10),"
                   " Afecta varchar(2), TotalDoc money, Quant float, Stock int, Pequeno smallint, Hora varchar(8),"
                   " DataSys datetime, Foto blob)";

// Each test runs once per engine given in the instantiation below. SetUp registers Moeda for
// QVariant, starts the engine's server and creates Mov. TearDown closes the connection before the
// server it belongs to is destroyed.
class Valores : public ::testing::TestWithParam<teste::Motor> {
protected:
    void SetUp() override {
        MoedaMeta::registar();
        srv = std::make_unique<ServidorMotor>(GetParam());
        lig = srv->ligar();
        ASSERT_TRUE(lig.executarScript(kMov)) << lig.lastError().mensagem.toStdString();
    }
    void TearDown() override {
        lig.fechar();
        srv.reset();
    }
    std::unique_ptr<ServidorMotor> srv;
    db::Ligacao lig;
};

// Each case writes one value under its own code, V1 to V5, and reads it back. Small integers of
// any width come back as qint64, a QTime as "hh:mm:ss" text, and blob bytes, a zero byte included,
// unchanged.
TEST_P(Valores, TiposLigadosGuardadosOuRecusados) {
    const QByteArray foto("\x00\x01\xff", 3);
    const struct {
        const char* coluna;
        QVariant valor;
        QVariant esperado;
    } casos[] = {
        {"Pequeno", QVariant::fromValue<qint8>(-7), qint64(-7)},
        {"Pequeno", QVariant::fromValue<quint8>(200), qint64(200)},
        {"Pequeno", QVariant::fromValue<qint16>(-300), qint64(-300)},
        {"Hora", QTime(9, 5, 7), QString("09:05:07")},
        {"Foto", foto, foto},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna + (" " + c.valor.toString().toStdString()));
        const QString codigo = QString("V%1").arg(++n);
        ASSERT_TRUE(lig.executar(QString("INSERT INTO Mov (Codigo, %1) VALUES (?, ?)").arg(c.coluna), {codigo, c.valor}))
            << lig.lastError().mensagem.toStdString();
        auto lido = lig.escalar(QString("SELECT %1 FROM Mov WHERE Codigo = ?").arg(c.coluna), {codigo});
        ASSERT_TRUE(lido.has_value());
        EXPECT_EQ(*lido, c.esperado);
    }
    // A type the database does not keep is refused, never stored as NULL or "".
    for (const QVariant& v : {QVariant(QPoint(1, 2)), QVariant(QStringList{"a"}), QVariant(QVariantMap{{"a", 1}})}) {
        SCOPED_TRACE(v.typeName());
        EXPECT_FALSE(lig.executar("INSERT INTO Mov (Codigo, Hora) VALUES ('X', ?)", {v}));
        EXPECT_EQ(lig.lastError().tipo, db::TipoErro::NaoSuportado);
    }
    // n counts the accepted inserts, so an equal count shows that no refused value added a row.
    EXPECT_EQ(lig.escalar("SELECT COUNT(*) FROM Mov")->toInt(), n);
}

// The int column accepts 1e30 on insert, but it cannot be read as a 64-bit integer. -4.0e18 lies
// inside the qint64 range and reads back exactly.
TEST_P(Valores, NumeroGrandeDemaisParaInteiroEReportado) {
    ASSERT_TRUE(lig.executar("INSERT INTO Mov (Codigo, Stock) VALUES ('G', 1e30)"));
    ASSERT_TRUE(lig.executar("INSERT INTO Mov (Codigo, Stock) VALUES ('N', -4.0e18)"));
    db::Recordset rs = lig.abrirRs("SELECT Stock FROM Mov WHERE Codigo = 'N'");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.valor(0).toLongLong(), -4000000000000000000LL);
    EXPECT_TRUE(rs.erro().ok());
    rs = lig.abrirRs("SELECT Stock FROM Mov WHERE Codigo = 'G'");
    ASSERT_FALSE(rs.eof());
    EXPECT_FALSE(rs.valor(0).isValid()); // never the smallest integer
    // The failure is kept on the recordset and also copied to the connection's lastError, with the
    // same native code.
    EXPECT_EQ(rs.erro().nativo, 8115);
    EXPECT_EQ(lig.lastError().nativo, 8115);
}

TEST_P(Valores, LeituraCortadaPelaLigacaoFechadaTerminaComErro) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(lig.executar("INSERT INTO Mov (Codigo) VALUES (?)", {QString::number(i)}));
    db::Recordset rs = lig.abrirRs("SELECT Codigo FROM Mov ORDER BY Codigo");
    ASSERT_FALSE(rs.eof());
    // The read starts with a row in hand. After the close, the next move ends the recordset with
    // LigacaoPerdida instead of looking like a normal end of rows.
    db::Ligacao(lig).fechar(); // any copy closes the shared connection
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.erro().tipo, db::TipoErro::LigacaoPerdida);

    // A read that had already ended stays a normal end.
    lig = srv->ligar();
    // A fresh connection replaces the closed one. This select matches a single row, so one move
    // puts it at its end before the close.
    db::Recordset lido = lig.abrirRs("SELECT Codigo FROM Mov WHERE Codigo = '0'");
    lido.moveNext();
    ASSERT_TRUE(lido.eof());
    lig.fechar();
    EXPECT_TRUE(lido.erro().ok());
}

// Numbers never pass through the C library's locale: a float column reads
// the same on a desktop whose decimal separator is a comma.
TEST_P(Valores, ReaisLidosComoNumerosEmQualquerLocale) {
    ASSERT_TRUE(lig.executar("INSERT INTO Mov (Codigo, Quant) VALUES ('Q', ?)", {2.75}));
    // The locale name is copied into a std::string because the pointer setlocale returns can be
    // overwritten by the next call. It is restored before the assertions so that a failing ASSERT
    // cannot return with the locale changed.
    const std::string antes = std::setlocale(LC_NUMERIC, nullptr);
    // When setlocale fails it leaves the locale as it was, so skipping needs no restore.
    if (!std::setlocale(LC_NUMERIC, "pt_PT.UTF-8")) GTEST_SKIP() << "sem o locale pt_PT.UTF-8";
    auto v = lig.escalar("SELECT Quant FROM Mov WHERE Codigo = 'Q'");
    auto soma = lig.escalar("SELECT Quant * 2 AS Dobro FROM Mov WHERE Codigo = 'Q'");
    std::setlocale(LC_NUMERIC, antes.c_str());
    ASSERT_TRUE(v && soma);
    // The read must be typed as Double, and the computed column must give 5.5 under the comma
    // locale.
    EXPECT_EQ(v->typeId(), QMetaType::Double);
    EXPECT_EQ(v->toDouble(), 2.75);
    EXPECT_EQ(soma->toDouble(), 5.5);
}

// Date-times are floating: the hour that does not exist in Lisbon on the
// night the clocks go forward keeps its time.
TEST_P(Valores, DataHoraNaMudancaDeHoraMantemAHora) {
    // TZ is set and applied with tzset so that the C library's local-time functions use that zone.
    // qgetenv gives a null array when TZ was unset, which is why the restore unsets it in that
    // case instead of setting it empty.
    const QByteArray tz = qgetenv("TZ");
    qputenv("TZ", "Europe/Lisbon");
    tzset();
    ASSERT_TRUE(lig.executar("INSERT INTO Mov (Codigo, DataSys) VALUES ('H', '2024-03-31 01:30:00')"));
    auto v = lig.escalar("SELECT DataSys FROM Mov WHERE Codigo = 'H'");
    ASSERT_TRUE(v.has_value());
    const QDateTime d = v->toDateTime();
    if (tz.isNull()) qunsetenv("TZ");
    else qputenv("TZ", tz);
    tzset();
    EXPECT_EQ(d.date(), QDate(2024, 3, 31));
    EXPECT_EQ(d.time(), QTime(1, 30));
    // Written back, it is the same text.
    ASSERT_TRUE(lig.executar("UPDATE Mov SET DataSys = ? WHERE Codigo = 'H'", {d}));
    // Matching the original literal shows that the update wrote the same text, not a time moved by
    // the zone.
    EXPECT_EQ(lig.escalar("SELECT Codigo FROM Mov WHERE DataSys = '2024-03-31 01:30:00'")->toString(), "H");
}

// A value read without QVariant answers what valor() answers; the embedded
// engine reads texts, whole numbers and reals so, and leaves the rest to valor().
TEST_P(Valores, ValorDirectoIgualAoValor) {
    using T = db::ValorDirecto::Tipo;
    // One row with text, money, real, a large integer, a date-time and a blob. Afecta is left out,
    // so it reads as NULL.
    ASSERT_TRUE(lig.executar("INSERT INTO Mov (Codigo, TotalDoc, Quant, Stock, DataSys, Foto) VALUES (?, ?, ?, ?, ?, ?)",
                             {QString("Ação ✓ "), QVariant::fromValue(Moeda::fromDouble(1.5)), 2.75,
                              qint64(12345678901234), QDateTime(QDate(2024, 3, 5), QTime(9, 0)), QByteArray("\x01", 1)}));
    db::Recordset rs = lig.abrirRs("SELECT Codigo, Afecta, Quant, Stock, TotalDoc, DataSys, Foto FROM Mov");
    ASSERT_FALSE(rs.eof()) << lig.lastError().mensagem.toStdString();
    // These are the kinds the embedded engine gives, in SELECT order: money, date-time and blob
    // are Outro, so valor() alone answers for them.
    const std::vector<T> embutido{T::Texto, T::Nulo, T::Real, T::Inteiro, T::Outro, T::Outro, T::Outro};
    for (int i = 0; i < rs.numCampos(); ++i) {
        SCOPED_TRACE(rs.campo(i).nome.toStdString());
        const db::ValorDirecto d = rs.valorDirecto(i);
        const QVariant v = rs.valor(i);
        // The test does not fix the kinds for the ODBC engine. There, only agreement with valor()
        // is checked.
        if (!GetParam().odbc) {
            EXPECT_EQ(d.tipo, embutido[size_t(i)]);
        }
        switch (d.tipo) {
        case T::Outro: break;
        case T::Nulo: EXPECT_TRUE(v.isNull()); break;
        case T::Inteiro: EXPECT_EQ(v, QVariant(d.inteiro)); break;
        case T::Real: EXPECT_EQ(v, QVariant(d.real)); break;
        case T::Texto: EXPECT_EQ(v, QVariant(QString::fromUtf8(d.utf8))); break;
        }
    }
    rs.moveNext();
    EXPECT_EQ(rs.valorDirecto(0).tipo, T::Outro); // past the end
}

// Every Valores test runs under the embedded engine and through ODBC to SQLite, and each instance
// is named by the engine's nome.
INSTANTIATE_TEST_SUITE_P(Motores, Valores, ::testing::Values(kEmbutido, kOdbcSqlite),
                         [](const auto& i) { return std::string(i.param.nome); });

// The embedded engine's own SQL: money, catalogue and statement cache.
class ValoresEmbutido : public ::testing::Test {
protected:
    // Same Mov table, on the embedded engine alone, for SQL that only it provides.
    void SetUp() override {
        MoedaMeta::registar();
        lig = srv.ligar();
        ASSERT_TRUE(lig.executarScript(kMov)) << lig.lastError().mensagem.toStdString();
    }
    ServidorTeste srv{{"ParamGeral"}};
    db::Ligacao lig;
};

// somaMoeda sums exactly in money units. C1's ten debits of 0.10 reach exactly 1.00 and cancel its
// credit, so HAVING drops C1. C2's three double 0.1 values come to exactly 0.30.
TEST_F(ValoresEmbutido, MoedaExataNasSomasEComparacoes) {
    // C1 settled by ten debits of 0.10 and one credit of 1.00; C2 owes 0.30.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(lig.inserirLinha("Mov", {{"Codigo", "C1"}, {"Afecta", "D+"}, {"TotalDoc", QVariant::fromValue(*Moeda::fromString("0.10"))}}));
    ASSERT_TRUE(lig.inserirLinha("Mov", {{"Codigo", "C1"}, {"Afecta", "C+"}, {"TotalDoc", QVariant::fromValue(*Moeda::fromString("1.00"))}}));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(lig.inserirLinha("Mov", {{"Codigo", "C2"}, {"Afecta", "D+"}, {"TotalDoc", 0.1}}));
    const db::Dialecto& d = lig.dialecto();
    const QString saldo = d.somaMoeda("CASE WHEN Afecta = 'D+' THEN TotalDoc ELSE -TotalDoc END");
    db::Recordset rs = lig.abrirRs("SELECT Codigo, " + saldo + " AS Saldo FROM Mov GROUP BY Codigo HAVING " + saldo +
                                   " <> 0 ORDER BY Codigo");
    ASSERT_FALSE(rs.eof()) << lig.lastError().mensagem.toStdString();
    EXPECT_EQ(rs.texto(0), "C2");
    EXPECT_EQ(Moeda::fromDouble(rs.valor(1).toDouble()), *Moeda::fromString("0.30"));
    EXPECT_EQ(rs.valor(1).toDouble(), 0.3); // the nearest double to the decimal, not 0.30000000000000004
    rs.moveNext();
    EXPECT_TRUE(rs.eof());

    // The bound Moeda equals C1's exact sum of debits, 1.00, while C2's 0.30 does not match.
    const QVariant um = QVariant::fromValue(*Moeda::fromString("1.00"));
    auto achado = lig.escalar("SELECT Codigo FROM Mov WHERE Afecta = 'D+' GROUP BY Codigo HAVING " +
                                  d.somaMoeda("TotalDoc") + " = ?",
                              {um});
    ASSERT_TRUE(achado.has_value()) << lig.lastError().mensagem.toStdString();
    EXPECT_EQ(achado->toString(), "C1");
    // moeda() applies the same exact arithmetic to one expression: 0.1 × 3 equals the bound 0.30.
    EXPECT_EQ(lig.escalar("SELECT Codigo FROM Mov WHERE " + d.moeda("TotalDoc * 3") + " = ? AND Codigo = 'C2'",
                          {QVariant::fromValue(*Moeda::fromString("0.30"))})
                  .value_or(QVariant())
                  .toString(),
              "C2");
    // A sum over no rows is NULL, as SUM is.
    auto vazio = lig.escalar("SELECT " + d.somaMoeda("TotalDoc") + " FROM Mov WHERE Codigo = 'nenhum'");
    ASSERT_TRUE(vazio.has_value());
    EXPECT_TRUE(vazio->isNull());
}

// Text is refused in money, float and int columns even when it reads as a number, as "1.50" and
// "7" do. Insert and update are both refused, each with native error 8114.
TEST_F(ValoresEmbutido, TextoNumaColunaNumericaERecusado) {
    const struct {
        const char* coluna;
        QVariant valor;
    } casos[] = {{"TotalDoc", QString("1,50")}, {"TotalDoc", QString("1.50")}, {"Quant", QString("abc")}, {"Stock", QString("7")}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        EXPECT_FALSE(lig.inserirLinha("Mov", {{"Codigo", "T"}, {c.coluna, c.valor}}).has_value());
        EXPECT_EQ(lig.lastError().nativo, 8114);
        EXPECT_FALSE(lig.atualizarLinha("Mov", "NumRegisto", 1, {{c.coluna, c.valor}}));
        EXPECT_EQ(lig.lastError().nativo, 8114);
    }
    EXPECT_EQ(lig.escalar("SELECT COUNT(*) FROM Mov")->toInt(), 0);
    // Text that reached a money column some other way makes the sum fail, never count as 0.
    ASSERT_TRUE(lig.executar("INSERT INTO Mov (Codigo, TotalDoc) VALUES ('T', 'abc')"));
    EXPECT_FALSE(lig.escalar("SELECT " + lig.dialecto().somaMoeda("TotalDoc") + " FROM Mov").has_value());
    EXPECT_FALSE(lig.lastError().ok());
}

// Columns and tables added or dropped through one connection are seen at once by another
// connection to the same server, even after the other has already looked Mov up.
TEST_F(ValoresEmbutido, ColunaAcrescentadaPorOutraLigacaoEVista) {
    db::Ligacao outra = srv.ligar();
    ASSERT_TRUE(outra.existeColuna("Mov", "Codigo"));
    EXPECT_FALSE(outra.existeTabela("Nova"));
    ASSERT_TRUE(outra.inserirLinha("Mov", {{"Codigo", "A"}}).has_value());

    ASSERT_TRUE(lig.executar("ALTER TABLE Mov ADD COLUMN Obs varchar(20)"));
    ASSERT_TRUE(lig.executar("CREATE TABLE Nova (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, X int)"));
    EXPECT_TRUE(outra.existeColuna("Mov", "Obs"));
    EXPECT_TRUE(outra.existeTabela("Nova"));
    EXPECT_TRUE(outra.inserirLinha("Mov", {{"Codigo", "B"}, {"Obs", "nova"}}).has_value())
        << outra.lastError().mensagem.toStdString();
    ASSERT_TRUE(lig.executar("DROP TABLE Nova"));
    EXPECT_FALSE(outra.existeTabela("Nova"));
    EXPECT_FALSE(outra.inserirLinha("Nova", {{"X", 1}}).has_value());
    EXPECT_EQ(outra.lastError().nativo, 208);
}

// REPLICATE's result stops at 8000 characters. A 4M-character text repeated 8000 times and 'abc'
// repeated 5000 times, which would be 15000, both give length 8000. Accented characters count as
// one each.
TEST_F(ValoresEmbutido, ReplicateNuncaConstroiMaisDoQueDevolve) {
    const QString grande(4 * 1024 * 1024, u'x');
    auto n = lig.escalar("SELECT LENGTH(REPLICATE(?, 8000))", {grande});
    ASSERT_TRUE(n.has_value()) << lig.lastError().mensagem.toStdString();
    EXPECT_EQ(n->toInt(), 8000);
    EXPECT_EQ(lig.escalar("SELECT REPLICATE('ab', 3)")->toString(), "ababab");
    EXPECT_EQ(lig.escalar("SELECT REPLICATE('çã', 2)")->toString(), "çãçã");
    EXPECT_EQ(lig.escalar("SELECT LENGTH(REPLICATE('abc', 5000))")->toInt(), 8000);
    EXPECT_EQ(lig.escalar("SELECT REPLICATE('', 10)")->toString(), "");
}

// Each pass runs one new statement text and then the hot one. The hot text, used on every pass,
// stays cached, and so does the newest text. The first text has been evicted.
TEST_F(ValoresEmbutido, CacheDeInstrucoesLargaAMenosUsada) {
    const QString quente = "SELECT COUNT(*) FROM Mov WHERE Codigo = ?";
    for (int i = 0; i < 600; ++i) {
        // Mov is empty, so these selects return no row. escalar then answers nothing, and the ok
        // error is what tells that apart from a failure.
        ASSERT_TRUE(lig.escalar(QString("SELECT %1 FROM Mov").arg(i)).has_value() || lig.lastError().ok());
        ASSERT_TRUE(lig.escalar(quente, {"x"}).has_value());
    }
    EXPECT_TRUE(lig.impl()->emCache(quente));
    EXPECT_TRUE(lig.impl()->emCache("SELECT 599 FROM Mov"));
    EXPECT_FALSE(lig.impl()->emCache("SELECT 0 FROM Mov"));
}

} // namespace
