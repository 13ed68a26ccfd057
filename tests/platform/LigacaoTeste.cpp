// The connection layer's behaviour that both engines share: one suite, run
// against the embedded engine and against the ODBC engine (through the
// SQLite ODBC driver).
#include "MotoresTeste.h"

#include "platform/Moeda.h"
#include "platform/Relogio.h"

#include <QFileInfo>

using namespace teste;

namespace {

// Two statements separated by a semicolon, so SetUp runs them through executarScript. Codigo and
// Descricao are declared CI_AS, and the tests below count on that: "a1" finds "A1", and "i0" or
// "t2" collide with "I0" or "T2" through the unique index on Codigo. There is one column of each
// kind the layer binds: integer, text, money, numeric, bit, datetime and blob.
const char* kArtigo = "CREATE TABLE Artigo ("
                      " NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,"
                      " Codigo varchar(15) COLLATE CI_AS NOT NULL,"
                      " Descricao varchar(60) COLLATE CI_AS,"
                      " Preco money,"
                      " Quantidade numeric(18,3),"
                      " Stock int,"
                      " Ativo bit,"
                      " DataSys datetime,"
                      " Foto blob);"
                      "CREATE UNIQUE INDEX IX_Artigo_Codigo ON Artigo (Codigo)";

// Every TEST_P runs once for each Motor listed at the instantiation at the end. Each run gets a
// new ServidorMotor and a connection that already holds an empty Artigo.
class Ligacao : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override {
        // Done first in every test, before any Moeda value is bound or read.
        MoedaMeta::registar();
        // A new server for each test and each engine, so no rows, logins or procedures' data carry
        // over between runs.
        srv = std::make_unique<ServidorMotor>(GetParam());
        lig = srv->ligar();
        // A fatal failure here stops the test before its body runs, so no test sees a missing
        // Artigo.
        ASSERT_TRUE(lig.executarScript(kArtigo)) << lig.lastError().mensagem.toStdString();
    }
    // The connection is closed while the server that made it still exists; only then is the server
    // destroyed.
    void TearDown() override {
        lig.fechar();
        srv.reset();
    }
    // Returns -1 when the count query fails, so a failure shows as a mismatch with the expected
    // count rather than a dereference of an empty optional.
    long contar(const QString& tabela = "Artigo") {
        auto v = lig.escalar("SELECT COUNT(*) FROM " + tabela);
        return v ? long(v->toLongLong()) : -1;
    }
    // ASSERT_TRUE inside a void helper only leaves the helper; the failure is still recorded
    // against the test that called it.
    void inserir(const QString& codigo, const QString& descricao = {}, qint64 stock = 0) {
        ASSERT_TRUE(lig.executar("INSERT INTO Artigo (Codigo, Descricao, Stock) VALUES (?, ?, ?)",
                                 {codigo, descricao, stock}))
            << lig.lastError().mensagem.toStdString();
    }

    // Held by pointer so that TearDown can choose when to destroy it, after the connection has
    // closed.
    std::unique_ptr<ServidorMotor> srv;
    db::Ligacao lig;
};

TEST_P(Ligacao, AbreTestaEFecha) {
    // 1 while open; it reads 0 after fechar, as checked below.
    EXPECT_EQ(lig.estado(), 1);
    EXPECT_EQ(lig.motor(), GetParam().odbc ? db::Motor::Odbc : db::Motor::Embutido);
    // Both engines report the SQLite dialect, since the ODBC engine here also ends in SQLite.
    EXPECT_EQ(lig.dialecto().sabor(), db::Sabor::Sqlite);
    EXPECT_EQ(lig.baseDados(), "QuorvantTST1");
    EXPECT_EQ(lig.login(), "sa");
    EXPECT_TRUE(lig.testar());

    // Copies share the connection: closing one closes what both see.
    db::Ligacao copia = lig;
    // Closing the original also closes the copy. The copy's testar then fails and leaves
    // LigacaoPerdida, and it does not reconnect.
    lig.fechar();
    EXPECT_EQ(lig.estado(), 0);
    EXPECT_FALSE(copia.aberta());
    EXPECT_FALSE(copia.testar());
    EXPECT_EQ(copia.lastError().tipo, db::TipoErro::LigacaoPerdida);
    // Work sent on a closed connection fails with the same LigacaoPerdida type instead of running.
    EXPECT_FALSE(lig.executar("DELETE FROM Artigo"));
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::LigacaoPerdida);

    // Reopening works, and the master database is the default.
    db::ParamLigacao p = srv->params();
    // With no database named, abrir falls back to "master".
    p.baseDados.clear();
    ASSERT_TRUE(lig.abrir(p)) << lig.lastError().mensagem.toStdString();
    EXPECT_EQ(lig.baseDados(), "master");
}

// Values of every type the layer binds come back as they went in; texts
// that look like SQL stay texts.
TEST_P(Ligacao, ParametrosLigadosVoltamIguais) {
    // valor is what gets bound and esperado is what must come back. They differ where the layer
    // converts: int 42 returns as qint64(42), and a QDate returns as a UTC QDateTime at midnight.
    struct Caso {
        const char* coluna;
        QVariant valor;
        QVariant esperado;
    };
    // The explicit length 6 keeps the zero bytes, which a constructor taking only a C string would
    // stop at.
    const QByteArray binario("\x00\x01\xff'--\x00", 6);
    // Longer than one read of the driver's buffer.
    const QString longo = QString("ação;'€").repeated(1500);
    // 20000 bytes. Because 7 is odd, i * 7 runs through every byte value once in each 256 steps.
    QByteArray binarioLongo;
    for (int i = 0; i < 20000; ++i)
        binarioLongo += char(i * 7);
    // Cases with SQL in them must come back unchanged and must never run. The empty text and the
    // null QVariant are separate cases, because isNull tells them apart.
    const Caso casos[] = {
        {"Descricao", QString("O'Neil"), QString("O'Neil")},
        {"Descricao", QString("'); DROP TABLE Artigo; --"), QString("'); DROP TABLE Artigo; --")},
        {"Descricao", QString("x' OR '1'='1"), QString("x' OR '1'='1")},
        {"Descricao", QString("Ação € ç \"aspas\""), QString("Ação € ç \"aspas\"")},
        {"Descricao", QString(""), QString("")},
        {"Descricao", QVariant(), QVariant()},
        {"Stock", 42, qint64(42)},
        {"Stock", qint64(-9000000000LL), qint64(-9000000000LL)},
        {"Quantidade", 2.5, 2.5},
        {"Preco", QVariant::fromValue(Moeda::fromRaw(123456)), QVariant::fromValue(Moeda::fromRaw(123456))},
        {"Ativo", true, true},
        {"Ativo", false, false},
        // Date-times come back as floating times (the wall clock as stored).
        {"DataSys", QDate(2014, 3, 7), QDateTime(QDate(2014, 3, 7), QTime(0, 0), Qt::UTC)},
        {"DataSys", QDateTime(QDate(2014, 3, 7), QTime(9, 5, 7)),
         QDateTime(QDate(2014, 3, 7), QTime(9, 5, 7), Qt::UTC)},
        {"Foto", binario, binario},
        {"Descricao", longo, longo},
        {"Foto", binarioLongo, binarioLongo},
    };
    // n gives each row a distinct code, C1, C2 and so on, which the unique index on Codigo
    // requires. It ends as the number of cases, 17, and is compared with contar().
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.coluna) + " = " + c.valor.toString().toStdString());
        QString codigo = QString("C%1").arg(++n);
        // Only the column name is spliced into the text, and it comes from the fixed table above.
        // Both values go in as parameters.
        ASSERT_TRUE(lig.executar(QString("INSERT INTO Artigo (Codigo, %1) VALUES (?, ?)").arg(c.coluna),
                                 {codigo, c.valor}))
            << lig.lastError().mensagem.toStdString();
        db::Recordset rs =
            lig.abrirRs(QString("SELECT %1 FROM Artigo WHERE Codigo = ?").arg(c.coluna), {codigo});
        ASSERT_FALSE(rs.eof()) << lig.lastError().mensagem.toStdString();
        QVariant lido = rs.valor(0);
        // Nullness is checked first. Type and value are compared only when a non-null value is
        // expected.
        EXPECT_EQ(lido.isNull(), c.esperado.isNull());
        if (!c.esperado.isNull()) {
            // The type check catches a value that compares equal but arrives in another type, such
            // as a double for an integer.
            EXPECT_EQ(lido.typeId(), c.esperado.typeId()) << lido.typeName();
            EXPECT_EQ(lido, c.esperado) << lido.toString().toStdString();
        }
        // The same value finds its row when bound in a WHERE clause.
        if (!c.valor.isNull() && c.coluna != std::string("Foto")) {
            // Every case except null values and Foto is also bound as a WHERE value and must find
            // its own row by code.
            auto achado =
                lig.escalar(QString("SELECT Codigo FROM Artigo WHERE %1 = ? AND Codigo = ?").arg(c.coluna),
                            {c.valor, codigo});
            ASSERT_TRUE(achado.has_value()) << lig.lastError().mensagem.toStdString();
            EXPECT_EQ(achado->toString(), codigo);
        }
    }
    // 17 rows, one per case.
    EXPECT_EQ(contar(), n);
    // Artigo still exists after the "DROP TABLE" text was stored, so that text never ran.
    EXPECT_TRUE(lig.existeTabela("Artigo"));
}

// A text handed over as its UTF-8 bytes is stored as the same text would be,
// by every way a value goes in; the bytes of a large one are not copied, and
// the statement that held them runs again with other values.
TEST_P(Ligacao, TextoEmBytesUtf8GuardadoComoTexto) {
    // 60000 hex digits, two per step and zero-padded, so a value of 10 gives "0A".
    QString hex;
    for (int i = 0; i < 30000; ++i)
        hex += QString::number(i * 2654435761u % 256, 16).toUpper().rightJustified(2, u'0');
    // Five texts for each of the three ways of inserting: fifteen rows, T1 to T15.
    const QString textos[] = {"", "ABC012", "Ação € ç", QString("ação;'€").repeated(1500), hex};
    // Wraps the UTF-8 bytes of t in db::TextoUtf8, the value type this test is about.
    const auto valor = [](const QString& t) { return QVariant::fromValue(db::TextoUtf8{t.toUtf8()}); };
    // The three ways a value goes in: executar with a parameter list, inserirLinha with a column
    // map, and preparar followed by ligarValor and executar.
    const std::function<bool(const QString&, const QString&)> formas[] = {
        [&](const QString& codigo, const QString& t) {
            return lig.executar("INSERT INTO Artigo (Codigo, Descricao) VALUES (?, ?)", {codigo, valor(t)});
        },
        [&](const QString& codigo, const QString& t) {
            return lig.inserirLinha("Artigo", {{"Codigo", codigo}, {"Descricao", valor(t)}}).has_value();
        },
        [&](const QString& codigo, const QString& t) {
            // valor(t) is a temporary that dies once ligarValor returns, so the run shows the
            // statement kept what it needs.
            db::Instrucao ins = lig.preparar("INSERT INTO Artigo (Codigo, Descricao) VALUES (?, ?)");
            ins.ligarValor(0, codigo);
            ins.ligarValor(1, valor(t)); // its bytes are gone before the run
            return ins.executar();
        },
    };
    int n = 0;
    for (const auto& forma : formas)
        for (const QString& t : textos) {
            const QString codigo = QString("T%1").arg(++n);
            SCOPED_TRACE(codigo.toStdString());
            ASSERT_TRUE(forma(codigo, t)) << lig.lastError().mensagem.toStdString();
            // typeof is SQLite's storage class of the stored value. "text" means the bytes were
            // stored as text and not as a blob.
            db::Recordset rs = lig.abrirRs("SELECT Descricao, typeof(Descricao) FROM Artigo WHERE Codigo = ?", {codigo});
            ASSERT_FALSE(rs.eof()) << lig.lastError().mensagem.toStdString();
            // The value is read back as a QString, not as bytes.
            EXPECT_EQ(rs.valor(0).typeId(), QMetaType::QString);
            EXPECT_EQ(rs.texto(0), t);
            EXPECT_EQ(rs.texto(1), "text");
        }
    // Nor does it go into a numeric column.
    EXPECT_FALSE(lig.inserirLinha("Artigo", {{"Codigo", "N1"}, {"Stock", valor("12")}}));
    // The native code the refusal carries on both engines.
    EXPECT_EQ(lig.lastError().nativo, 8114);
    // 15 rows: the refused N1 was not written.
    EXPECT_EQ(contar(), n);
}

TEST_P(Ligacao, InstrucaoPreparadaReutilizada) {
    // Fifty rows, A0 to A49, with Stock equal to their number.
    for (int i = 0; i < 50; ++i)
        inserir(QString("A%1").arg(i), QString("Artigo %1").arg(i), i);
    const QString sql = "SELECT Descricao, Stock FROM Artigo WHERE Codigo = ?";
    for (int i = 0; i < 50; ++i) {
        // The lowercase "a0" finds "A0" only through the CI_AS collation. The same SQL text is
        // opened fifty times in a row.
        db::Recordset rs = lig.abrirRs(sql, {QString("a%1").arg(i)});
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.texto(0), QString("Artigo %1").arg(i));
        EXPECT_EQ(rs.valor(1).toLongLong(), i);
    }
    // The same text while the first is still open: both read their own rows.
    db::Recordset a = lig.abrirRs(sql, {"A1"});
    db::Recordset b = lig.abrirRs(sql, {"A2"});
    ASSERT_FALSE(a.eof());
    ASSERT_FALSE(b.eof());
    EXPECT_EQ(a.texto("Descricao"), "Artigo 1");
    EXPECT_EQ(b.texto("Descricao"), "Artigo 2");
    // Fewer or more parameters than marks: an error, nothing runs.
    EXPECT_FALSE(lig.abrirRs(sql, {}).aberto());
    // An empty list against one mark is a syntax error; the mark is not filled with a null.
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::Sintaxe);
    // Two values for one mark are refused as well. The count of 50 shows the DELETE did not run.
    EXPECT_FALSE(lig.executar("DELETE FROM Artigo WHERE Codigo = ?", {"A1", "A2"}));
    EXPECT_EQ(contar(), 50);
}

// A statement compiled once and run row after row with values bound one by
// one: the values come back as bound, and every run keeps executar()'s checks.
TEST_P(Ligacao, InstrucaoCompiladaUmaVezCorridaMuitas) {
    // A statement that cannot be compiled is refused when prepared, or at its
    // first run on an engine that compiles it then.
    db::Instrucao errada = lig.preparar("INSERT INTO Nada (x) VALUES (?)");
    // Binding is still allowed on a statement that failed to prepare.
    errada.ligarInteiro(0, 1);
    // The && stops early. Where preparar already refused, valida() is false and executar is never
    // called. Otherwise executar is the call that fails.
    EXPECT_FALSE(errada.valida() && errada.executar());
    // Whichever way it fails, the error type is the same.
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::ObjetoInexistente);
    db::Instrucao ins =
        lig.preparar("INSERT INTO Artigo (Codigo, Descricao, Preco, Stock, Quantidade, DataSys) VALUES (?, ?, ?, ?, ?, ?)");
    // Slots are zero-based, in the order of the marks: 0 Codigo, 1 Descricao, 2 Preco, 3 Stock, 4
    // Quantidade, 5 DataSys.
    ASSERT_TRUE(ins.valida()) << lig.lastError().mensagem.toStdString();
    // acucar lives until the test ends, so the pointer given to ligarTextoUtf8SemCopia stays valid
    // for every run.
    const QByteArray acucar = QString("Açúcar €").toUtf8();
    for (int i = 0; i < 3; ++i) {
        // Codes I0, I1, I2. The length is passed explicitly, so no terminating zero is needed.
        const QByteArray codigo = QByteArray("I") + QByteArray::number(i);
        ins.ligarTextoUtf8(0, codigo.constData(), int(codigo.size()));
        // Both branches bind slot 1, so no row depends on a value left over from the row before.
        // Only I1 gets a null.
        if (i == 1) ins.ligarNulo(1);
        else ins.ligarTextoUtf8SemCopia(1, acucar.constData(), int(acucar.size()));
        ins.ligarValor(2, QVariant::fromValue(*Moeda::fromString("12.3456")));
        ins.ligarInteiro(3, 9007199254740993LL + i); // beyond a double's exact integers
        ins.ligarReal(4, 0.1 * i);
        // 19 is the length of the date-time text.
        ins.ligarTextoUtf8(5, "2024-02-29 13:45:01", 19);
        ASSERT_TRUE(ins.executar()) << lig.lastError().mensagem.toStdString();
    }
    // ORDER BY Codigo reads them back as I0, I1, I2, matching i.
    db::Recordset rs = lig.abrirRs("SELECT Codigo, Descricao, Preco, Stock, Quantidade FROM Artigo ORDER BY Codigo");
    for (int i = 0; i < 3; ++i, rs.moveNext()) {
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.texto(0), QString("I%1").arg(i));
        EXPECT_EQ(rs.nulo(1), i == 1);
        if (i != 1) {
            EXPECT_EQ(rs.texto(1), "Açúcar €");
        }
        EXPECT_EQ(rs.valor(2).value<Moeda>(), *Moeda::fromString("12.3456"));
        EXPECT_EQ(rs.valor(3).toLongLong(), 9007199254740993LL + i);
        // Compared exactly, because the same double 0.1 * i was bound and must come back bit for
        // bit.
        EXPECT_EQ(rs.valor(4).toDouble(), 0.1 * i);
    }
    // A value the database does not keep fails the run, which writes nothing;
    // the next run with good values goes in.
    ins.ligarTextoUtf8(0, "I9", 2);
    // A QStringList has no column type, so this run must be refused.
    ins.ligarValor(1, QVariant::fromValue(QStringList{"a"}));
    EXPECT_FALSE(ins.executar());
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::NaoSuportado);
    // Still 3: the refused run wrote no row.
    EXPECT_EQ(contar(), 3);
    ins.ligarNulo(1);
    // The same statement, with slot 1 rebound to null, now inserts I9: four rows.
    EXPECT_TRUE(ins.executar()) << lig.lastError().mensagem.toStdString();
    // A refused row inside a transaction: the rollback takes every row of it.
    ASSERT_TRUE(lig.iniciarTransacao());
    ins.ligarTextoUtf8(0, "J1", 2);
    ASSERT_TRUE(ins.executar());
    ins.ligarTextoUtf8(0, "i0", 2); // the unique code, letter case aside
    // "i0" equals the stored I0 under CI_AS, so the unique index refuses it.
    EXPECT_FALSE(ins.executar());
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::ChaveDuplicada);
    ASSERT_TRUE(lig.anularTransacao());
    // Back to 4: the rollback took J1 together with the refused row.
    EXPECT_EQ(contar(), 4);
    // Once the connection is closed every run fails.
    lig.fechar();
    ins.ligarTextoUtf8(0, "K1", 2);
    // The statement outlives the connection's closing, but every run after it fails.
    EXPECT_FALSE(ins.executar());
}

TEST_P(Ligacao, CursorSoAvancoEEstatico) {
    for (int i = 1; i <= 5; ++i)
        inserir(QString("C%1").arg(i));
    const QString sql = "SELECT Codigo FROM Artigo ORDER BY Codigo";

    db::Recordset f = lig.abrirRs(sql);
    // A forward-only recordset reports -1 for its count.
    EXPECT_EQ(f.recordCount(), -1);
    EXPECT_TRUE(f.bof() == false && f.eof() == false);
    EXPECT_EQ(f.texto(0), "C1");
    // After the move to C2, movePrevious and moveFirst both refuse, and the row stays C2.
    f.moveNext();
    EXPECT_FALSE(f.movePrevious());
    EXPECT_FALSE(f.moveFirst());
    EXPECT_EQ(f.texto(0), "C2");
    // Starts at 1 because C1 was already read. The loop adds C2 to C5, which makes 5.
    int lidas = 1;
    while (!f.eof()) {
        ++lidas;
        f.moveNext();
    }
    EXPECT_EQ(lidas, 5);
    // Past the last row, posicao is -1.
    EXPECT_EQ(f.posicao(), -1);

    // A static cursor knows its count and moves both ways.
    db::Recordset s = lig.abrirRs(sql, {}, db::Cursor::Estatico);
    EXPECT_EQ(s.recordCount(), 5);
    ASSERT_TRUE(s.moveLast());
    EXPECT_EQ(s.texto(0), "C5");
    ASSERT_TRUE(s.movePrevious());
    EXPECT_EQ(s.texto(0), "C4");
    // move takes an absolute zero-based index: from C4, move(1) lands on C2, not on C5.
    ASSERT_TRUE(s.move(1));
    EXPECT_EQ(s.texto(0), "C2");
    ASSERT_TRUE(s.moveFirst());
    // movePrevious on the first row fails and sets bof.
    EXPECT_FALSE(s.movePrevious());
    EXPECT_TRUE(s.bof());
    s.moveLast();
    // One step past the last row sets eof.
    s.moveNext();
    EXPECT_TRUE(s.eof());

    // An empty static result is still open, with eof and bof both true and a count of 0.
    db::Recordset vazio = lig.abrirRs("SELECT Codigo FROM Artigo WHERE 1 = 0", {}, db::Cursor::Estatico);
    EXPECT_TRUE(vazio.aberto());
    EXPECT_TRUE(vazio.eof() && vazio.bof());
    EXPECT_EQ(vazio.recordCount(), 0);
}

TEST_P(Ligacao, CamposPorNomeIndiceTipoETamanho) {
    ASSERT_TRUE(
        lig.executar("INSERT INTO Artigo (Codigo, Descricao, Preco, Quantidade, Stock, Ativo, DataSys) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)",
                     {"X1", "Parafuso", QVariant::fromValue(Moeda::fromRaw(15000)), 1.25, 7, true,
                      QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5))}))
        << lig.lastError().mensagem.toStdString();
    // Foto is never inserted, so the eighth field is null.
    db::Recordset rs = lig.abrirRs("SELECT Codigo, Descricao, Preco, Quantidade, Stock, Ativo, DataSys, Foto "
                                   "FROM Artigo");
    ASSERT_EQ(rs.numCampos(), 8);
    struct Esperado {
        const char* nome;
        db::TipoCampo tipo;
        int tamanho;
        const char* texto;
    };
    // A tamanho of 0 means the size is not checked. The texts show formatting: fromRaw(15000)
    // reads "1.5", true reads "True", and the date-time reads "yyyy-MM-dd HH:mm:ss".
    const Esperado esperados[] = {
        {"Codigo", db::TipoCampo::Texto, 15, "X1"},
        {"Descricao", db::TipoCampo::Texto, 60, "Parafuso"},
        {"Preco", db::TipoCampo::Moeda, 0, "1.5"},
        {"Quantidade", db::TipoCampo::Decimal, 0, "1.25"},
        {"Stock", db::TipoCampo::Inteiro, 0, "7"},
        {"Ativo", db::TipoCampo::Booleano, 0, "True"},
        {"DataSys", db::TipoCampo::DataHora, 0, "2020-01-02 03:04:05"},
        {"Foto", db::TipoCampo::Binario, 0, ""},
    };
    for (int i = 0; i < 8; ++i) {
        const Esperado& e = esperados[i];
        SCOPED_TRACE(e.nome);
        EXPECT_EQ(rs.campo(i).nome, e.nome);
        // Looked up in upper case, so field names are matched regardless of case.
        EXPECT_EQ(rs.indice(QString(e.nome).toUpper()), i);
        EXPECT_EQ(rs.campo(i).tipo, e.tipo) << rs.campo(i).tipoDeclarado.toStdString();
        if (e.tamanho) {
            EXPECT_EQ(rs.campo(i).tamanho, e.tamanho);
        }
        EXPECT_EQ(rs.texto(i), e.texto);
        EXPECT_EQ(rs.texto(e.nome), e.texto);
    }
    // The null Foto is nulo, gives an invalid QVariant, and reads "" as text.
    EXPECT_TRUE(rs.nulo(7));
    EXPECT_FALSE(rs.valor("Foto").isValid());
    EXPECT_EQ(rs.valor("Preco").value<Moeda>(), Moeda::fromRaw(15000));
    // Unknown names and out-of-range indexes give -1, an invalid value, "" and an empty name
    // rather than an error.
    EXPECT_EQ(rs.indice("NaoExiste"), -1);
    EXPECT_FALSE(rs.valor("NaoExiste").isValid());
    EXPECT_EQ(rs.texto(99), "");
    EXPECT_EQ(rs.campo(-1).nome, "");
}

TEST_P(Ligacao, EscritaPorChave) {
    // Table and column names may use any letter case. On a fresh table the autoincrement gives 1
    // and then 2.
    auto id1 = lig.inserirLinha("artigo", {{"Codigo", "K1"}, {"Descricao", "Primeiro"}});
    auto id2 = lig.inserirLinha("Artigo", {{"codigo", "K2"}, {"Stock", 3}});
    ASSERT_TRUE(id1 && id2) << lig.lastError().mensagem.toStdString();
    EXPECT_EQ(*id1, 1);
    EXPECT_EQ(*id2, 2);
    // SQL inside a value is stored as plain text; the DELETE inside it never runs.
    EXPECT_TRUE(
        lig.atualizarLinha("Artigo", "NumRegisto", *id1, {{"Descricao", "O'Brien; DELETE FROM Artigo"}}));
    EXPECT_EQ(lig.escalar("SELECT Descricao FROM Artigo WHERE NumRegisto = ?", {*id1})->toString(),
              "O'Brien; DELETE FROM Artigo");
    EXPECT_TRUE(lig.apagarLinha("Artigo", "NumRegisto", *id2));
    // Row after row into the table just written, named by a literal or by a text.
    const QString artigo = "Artigo";
    // The table is named once by a literal and once by a QString. Each row is inserted, read and
    // deleted, so only K1 is left.
    for (const auto& [codigo, id] : {std::pair{"K3", 3}, {"K4", 4}}) {
        auto novo = id == 3 ? lig.inserirLinha("Artigo", {{"codigo", codigo}, {"Stock", id}})
                            : lig.inserirLinha(artigo, {{"codigo", codigo}, {"Stock", id}});
        ASSERT_TRUE(novo) << lig.lastError().mensagem.toStdString();
        EXPECT_EQ(lig.escalar("SELECT Stock FROM Artigo WHERE Codigo = ?", {codigo})->toInt(), id);
        EXPECT_TRUE(lig.apagarLinha("Artigo", "NumRegisto", *novo));
    }
    EXPECT_EQ(contar(), 1);

    // A caller's name that the catalogue does not know: a clear error, nothing written.
    struct Caso {
        // nativo follows the same codes as in ErrosDeInstrucao: 208 for a table that does not
        // exist and 207 for a column.
        const char* nome;
        std::function<bool()> escrita;
        int nativo;
    };
    const Caso casos[] = {
        {"tabela",
         [&] {
             return lig.inserirLinha("Artigos", {{"Codigo", "Z"}}).has_value();
         },
         208},
        {"tabela com SQL",
         [&] {
             return lig.inserirLinha("Artigo; DROP TABLE Artigo", {{"Codigo", "Z"}}).has_value();
         },
         208},
        {"coluna",
         [&] {
             return lig.inserirLinha("Artigo", {{"Codig", "Z"}}).has_value();
         },
         207},
        {"coluna com SQL",
         [&] {
             // A column name that holds SQL is looked up as a name, which does not exist, so the
             // error is 207.
             return lig.atualizarLinha("Artigo", "NumRegisto", 1, {{"Descricao = 'x' --", "Z"}});
         },
         207},
        {"chave",
         [&] {
             // A key column that does not exist is reported as a missing column.
             return lig.atualizarLinha("Artigo", "Id", 1, {{"Descricao", "Z"}});
         },
         207},
        {"apagar", [&] { return lig.apagarLinha("Artigo", "NumRegisto OR 1=1", 1); }, 207},
    };
    // Every case fails with ObjetoInexistente before anything is written.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_FALSE(c.escrita());
        EXPECT_EQ(lig.lastError().tipo, db::TipoErro::ObjetoInexistente);
        EXPECT_EQ(lig.lastError().nativo, c.nativo);
    }
    // Still one row with K1's text, so none of the cases wrote or deleted anything.
    EXPECT_EQ(contar(), 1);
    EXPECT_EQ(lig.escalar("SELECT Descricao FROM Artigo")->toString(), "O'Brien; DELETE FROM Artigo");
}

TEST_P(Ligacao, Transacoes) {
    ASSERT_TRUE(lig.iniciarTransacao());
    EXPECT_TRUE(lig.emTransacao());
    // A second start while one transaction is open fails: there is no nesting.
    EXPECT_FALSE(lig.iniciarTransacao());
    inserir("T1");
    // Inside the transaction, the connection sees its own uncommitted row.
    EXPECT_EQ(contar(), 1);
    ASSERT_TRUE(lig.anularTransacao());
    EXPECT_FALSE(lig.emTransacao());
    EXPECT_EQ(contar(), 0);

    ASSERT_TRUE(lig.iniciarTransacao());
    inserir("T2");
    inserir("T3");
    // After a commit there is no transaction left, so a second commit and a rollback both fail.
    ASSERT_TRUE(lig.confirmarTransacao()) << lig.lastError().mensagem.toStdString();
    EXPECT_FALSE(lig.confirmarTransacao());
    EXPECT_FALSE(lig.anularTransacao());

    // Another connection sees what was committed.
    db::Ligacao outra = srv->ligar();
    // T2 and T3, read through a separate connection.
    EXPECT_EQ(outra.escalar("SELECT COUNT(*) FROM Artigo")->toLongLong(), 2);

    // A failing row rolls the whole group back.
    ASSERT_TRUE(lig.iniciarTransacao());
    inserir("T4");
    // "t2" matches the committed T2 under CI_AS.
    EXPECT_FALSE(lig.executar("INSERT INTO Artigo (Codigo) VALUES (?)", {"t2"}));
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::ChaveDuplicada);
    ASSERT_TRUE(lig.anularTransacao());
    // The rollback removed T4 as well, leaving T2 and T3.
    EXPECT_EQ(contar(), 2);
    // After the transaction, statements commit on their own again.
    inserir("T5");
    // T5 is visible to the other connection without any commit call: 3 rows.
    EXPECT_EQ(outra.escalar("SELECT COUNT(*) FROM Artigo")->toLongLong(), 3);
}

TEST_P(Ligacao, Catalogo) {
    const QStringList tabelas = lig.tabelas();
    EXPECT_TRUE(tabelas.contains("Artigo"));
    // Utilizador is listed although no SQL in this file creates it.
    EXPECT_TRUE(tabelas.contains("Utilizador"));
    // No tables from SQLite's own catalogue appear in the list.
    EXPECT_FALSE(tabelas.filter("sqlite_", Qt::CaseInsensitive).size());
    EXPECT_TRUE(lig.existeTabela("ARTIGO"));
    // A "dbo." prefix is accepted and ignored.
    EXPECT_TRUE(lig.existeTabela("dbo.Artigo"));
    // nomeTabela returns the name as it is stored, whatever case was asked for.
    EXPECT_EQ(lig.nomeTabela("artigo").value_or(""), "Artigo");
    // Exact names: no pattern characters.
    EXPECT_FALSE(lig.existeTabela("Artig_"));
    // _ and % are taken as plain letters, not as LIKE wildcards. An empty name finds nothing.
    EXPECT_FALSE(lig.existeTabela("Art%"));
    EXPECT_FALSE(lig.existeTabela(""));
    EXPECT_TRUE(lig.existeColuna("artigo", "DESCRICAO"));
    EXPECT_FALSE(lig.existeColuna("Artigo", "Descr_cao"));
    EXPECT_FALSE(lig.existeColuna("NaoExiste", "Codigo"));

    QList<db::InfoCampo> cols = lig.colunas("Artigo");
    // The nine columns of kArtigo, in the order they were declared.
    ASSERT_EQ(cols.size(), 9);
    EXPECT_EQ(cols[0].nome, "NumRegisto");
    EXPECT_TRUE(cols[0].chavePrimaria);
    EXPECT_TRUE(cols[0].identidade);
    EXPECT_FALSE(cols[0].aceitaNulo);
    EXPECT_EQ(cols[1].nome, "Codigo");
    EXPECT_EQ(cols[1].tipo, db::TipoCampo::Texto);
    EXPECT_EQ(cols[1].tamanho, 15);
    EXPECT_FALSE(cols[1].aceitaNulo);
    EXPECT_FALSE(cols[1].chavePrimaria);
    // Index 3 is Preco and index 4 is Quantidade, numeric(18,3).
    EXPECT_EQ(cols[3].tipo, db::TipoCampo::Moeda);
    EXPECT_EQ(cols[4].precisao, 18);
    EXPECT_EQ(cols[4].escala, 3);

    // Exactly one index, looked up by a lowercase name: the primary key does not appear as an
    // index.
    const QList<db::InfoIndice> indices = lig.indices("artigo");
    ASSERT_EQ(indices.size(), 1) << lig.lastError().mensagem.toStdString();
    EXPECT_EQ(indices[0].nome, "IX_Artigo_Codigo");
    EXPECT_TRUE(indices[0].unico);
    EXPECT_EQ(indices[0].colunas, QStringList{"Codigo"});

    // A column added later is seen.
    ASSERT_TRUE(lig.executar("ALTER TABLE Artigo ADD Movimento varchar(1) NULL"));
    EXPECT_TRUE(lig.existeColuna("Artigo", "Movimento"));

    // Both the test database and master are listed. The logins include sa.
    const QStringList bases = lig.basesDados();
    EXPECT_TRUE(bases.contains("QuorvantTST1"));
    EXPECT_TRUE(bases.contains("master"));
    EXPECT_TRUE(lig.logins().contains("sa"));
}

TEST_P(Ligacao, ErrosDeInstrucao) {
    inserir("E1");
    struct Caso {
        const char* sql;
        QVariantList params;
        db::TipoErro tipo;
        int nativo;
        // nullptr means the message is not compared, only checked to be non-empty.
        const char* texto; // the first line of the message, where it is checked
    };
    // What the user reads begins in Portuguese on both engines.
    const Caso casos[] = {
        {"INSERT INTO Artigo (Codigo) VALUES (?)", {"e1"}, db::TipoErro::ChaveDuplicada, 2627,
         "Já existe na tabela 'Artigo' um registo com a mesma chave (Codigo)."},
        {"INSERT INTO Artigo (Descricao) VALUES (?)", {"sem código"}, db::TipoErro::Restricao, 515, nullptr},
        {"SELECT * FROM NaoExiste", {}, db::TipoErro::ObjetoInexistente, 208,
         "A tabela ou vista não existe na base de dados."},
        {"SELECT NaoExiste FROM Artigo", {}, db::TipoErro::ObjetoInexistente, 207, "A coluna não existe na tabela."},
        {"SELEC Codigo FROM Artigo", {}, db::TipoErro::Sintaxe, 102, "A instrução SQL tem um erro de sintaxe."},
        {"", {}, db::TipoErro::Sintaxe, 102, nullptr},
        {"DELETE FROM Artigo WHERE Codigo = ?", {}, db::TipoErro::Sintaxe, 8144, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        // Each statement is tried through executar and then through abrirRs. limparErro in between
        // makes sure the second check sees a fresh error and not the one left from the first.
        EXPECT_FALSE(lig.executar(c.sql, c.params));
        EXPECT_EQ(lig.lastError().tipo, c.tipo) << lig.lastError().mensagem.toStdString();
        EXPECT_EQ(lig.lastError().nativo, c.nativo);
        EXPECT_FALSE(lig.lastError().mensagem.isEmpty());
        if (c.texto) {
            // Only the first line is compared; the lines after it are free.
            EXPECT_EQ(lig.lastError().mensagem.section('\n', 0, 0), QString::fromUtf8(c.texto));
        }
        lig.limparErro();
        EXPECT_FALSE(lig.abrirRs(c.sql, c.params).aberto());
        EXPECT_EQ(lig.lastError().tipo, c.tipo);
    }
    // Only E1: none of the failing statements wrote a row.
    EXPECT_EQ(contar(), 1);
    // The connection goes on working after its errors.
    EXPECT_TRUE(lig.testar());
    // After the errors, a successful testar leaves lastError reporting ok.
    EXPECT_TRUE(lig.lastError().ok());
}

TEST_P(Ligacao, EscalarEScript) {
    inserir("S1", "Um");
    EXPECT_EQ(lig.escalar("SELECT Descricao FROM Artigo WHERE Codigo = ?", {"S1"})->toString(), "Um");
    // A null column value still comes back as a value: the optional is set and holds an invalid
    // QVariant.
    auto nulo = lig.escalar("SELECT Preco FROM Artigo WHERE Codigo = ?", {"S1"});
    ASSERT_TRUE(nulo.has_value());
    EXPECT_FALSE(nulo->isValid());
    // No row gives an empty optional with no error. A failing query, below, also gives an empty
    // optional but sets the error, which is how the two cases are told apart.
    EXPECT_FALSE(lig.escalar("SELECT Descricao FROM Artigo WHERE Codigo = ?", {"S9"}).has_value());
    EXPECT_TRUE(lig.lastError().ok());
    EXPECT_FALSE(lig.escalar("SELECT Descricao FROM Nada").has_value());
    EXPECT_FALSE(lig.lastError().ok());

    // Semicolons inside texts, names and comments do not split the script.
    ASSERT_TRUE(lig.executarScript("INSERT INTO Artigo (Codigo, Descricao) VALUES ('S2', 'a;b''c'); -- x;y\n"
                                   "INSERT INTO \"Artigo\" (Codigo) /* ; */ VALUES ('S3');"
                                   "UPDATE [Artigo] SET Stock = 9 WHERE Codigo = 'S3';"))
        << lig.lastError().mensagem.toStdString();
    EXPECT_EQ(contar(), 3);
    // The doubled quote in 'a;b''c' is stored as one quote. The script's comments, its
    // double-quoted name and its bracketed name also held semicolons without splitting it.
    EXPECT_EQ(lig.escalar("SELECT Descricao FROM Artigo WHERE Codigo = 'S2'")->toString(), "a;b'c");
    // A script that fails part way reports it.
    EXPECT_FALSE(lig.executarScript("UPDATE Artigo SET Stock = 1; UPDATE Nada SET x = 1"));
    // The failing second statement is reported with its own error type.
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::ObjetoInexistente);
    long n = 0;
    // n gets the number of rows changed: all 3.
    ASSERT_TRUE(lig.executar("UPDATE Artigo SET Stock = Stock + 1", {}, &n));
    EXPECT_EQ(n, 3);
    // A statement that matches no rows still succeeds, and sets n to 0.
    ASSERT_TRUE(lig.executar("UPDATE Artigo SET Stock = 1 WHERE Codigo = ?", {"nenhum"}, &n));
    EXPECT_EQ(n, 0);
}

// Reading and writing on one connection at the same time, and recordsets
// that outlive their connection.
TEST_P(Ligacao, RecordsetsAbertosEnquantoSeEscreve) {
    // The codes are padded, N00 to N19, so ORDER BY Codigo follows i and Stock can be compared
    // with lidas. Unpadded, "N2" would sort after "N10".
    for (int i = 0; i < 20; ++i)
        inserir(QString("N%1").arg(i, 2, 10, QChar('0')), {}, i);
    db::Recordset rs = lig.abrirRs("SELECT Codigo, Stock FROM Artigo ORDER BY Codigo");
    int lidas = 0;
    while (!rs.eof()) {
        // An UPDATE on the same connection while rs is still reading.
        ASSERT_TRUE(lig.executar("UPDATE Artigo SET Descricao = ? WHERE Codigo = ?", {"visto", rs.texto(0)}))
            << lig.lastError().mensagem.toStdString();
        EXPECT_EQ(rs.valor("Stock").toLongLong(), lidas);
        ++lidas;
        rs.moveNext();
    }
    EXPECT_EQ(lidas, 20);
    // Writing while reading left no error on the recordset.
    EXPECT_TRUE(rs.erro().ok());
    EXPECT_EQ(lig.escalar("SELECT COUNT(*) FROM Artigo WHERE Descricao = 'visto'")->toLongLong(), 20);

    db::Recordset aberto = lig.abrirRs("SELECT Codigo FROM Artigo ORDER BY Codigo");
    ASSERT_FALSE(aberto.eof());
    // Once the connection is closed, moveNext on a recordset still open reaches eof instead of
    // failing.
    lig.fechar();
    aberto.moveNext();
    EXPECT_TRUE(aberto.eof());

    // The last copy of the connection goes while a recordset still reads.
    db::Recordset orfao;
    {
        // l is the only copy of this connection and goes out of scope with the block, while orfao
        // lives on.
        db::Ligacao l = srv->ligar();
        orfao = l.abrirRs("SELECT Codigo FROM Artigo ORDER BY Codigo");
        ASSERT_FALSE(orfao.eof());
    }
    // After its connection is gone, the orphaned recordset ends at eof, and fechar can still be
    // called.
    orfao.moveNext();
    EXPECT_TRUE(orfao.eof());
    orfao.fechar();
}

// Bad connection requests: a clear error, the password never in it, and no
// file created or changed.
TEST_P(Ligacao, AbrirComPedidosErrados) {
    struct Caso {
        const char* nome;
        std::function<void(db::ParamLigacao&)> mudar;
        db::TipoErro tipo;
        int nativo;
    };
    // The secret has quotes and SQL in it. No error message may contain it.
    const QString segredo = "Pw'; DROP TABLE Artigo;--";
    // A folder that does not exist. It must still not exist once every case has run.
    const QString desconhecido = srv->pasta() + "/nao-existe";
    // gestor is made with the secret, so the wrong password and, at the end, the right one are
    // tried against a real login.
    ASSERT_TRUE(db::Embutido::criarLogin(srv->pasta(), "gestor", segredo));
    const Caso casos[] = {
        {"servidor em branco", [](db::ParamLigacao& p) { p.servidor = "  "; }, db::TipoErro::ServidorInvalido,
         53},
        {"servidor desconhecido",
         [&](db::ParamLigacao& p) {
             // On ODBC the server is changed through srv->repor(desconhecido), on the embedded
             // engine through p.servidor. The plain repor() at the end of each case undoes it
             // before the next case.
             if (GetParam().odbc)
                 srv->repor(desconhecido);
             else
                 p.servidor = desconhecido;
         },
         db::TipoErro::ServidorInvalido, 17},
        {"password errada",
         [&](db::ParamLigacao& p) {
             p.login = "gestor";
             // One character off the right password.
             p.password = segredo + "x";
         },
         db::TipoErro::LoginRecusado, 18456},
        {"login desconhecido", [](db::ParamLigacao& p) { p.login = "ninguem"; }, db::TipoErro::LoginRecusado,
         18456},
        {"base inexistente", [](db::ParamLigacao& p) { p.baseDados = "QuorvantXXXX"; },
         db::TipoErro::BaseInexistente, 4060},
        {"base com caminho", [](db::ParamLigacao& p) { p.baseDados = "../QuorvantTST1"; },
         db::TipoErro::BaseInexistente, 4060},
        {"autenticação desconhecida", [](db::ParamLigacao& p) { p.autenticacao = "XYZ"; },
         db::TipoErro::LoginRecusado, 18456},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db::ParamLigacao p = srv->params();
        c.mudar(p);
        db::Ligacao l;
        EXPECT_FALSE(l.abrir(p));
        EXPECT_FALSE(l.aberta());
        EXPECT_EQ(l.lastError().tipo, c.tipo) << l.lastError().mensagem.toStdString();
        // The native code is checked for every case listed, since none of them expects Outro.
        if (c.tipo != db::TipoErro::Outro) {
            EXPECT_EQ(l.lastError().nativo, c.nativo);
        }
        EXPECT_FALSE(l.lastError().mensagem.isEmpty());
        // Neither the real secret nor the password that was tried appears in the message.
        EXPECT_FALSE(l.lastError().mensagem.contains(segredo));
        EXPECT_FALSE(l.lastError().mensagem.contains(p.password)) << l.lastError().mensagem.toStdString();
        srv->repor();
    }
    // No case created the unknown folder or a file for the database that does not exist.
    EXPECT_FALSE(QFileInfo::exists(desconhecido));
    EXPECT_FALSE(QFileInfo::exists(srv->ficheiro("QuorvantXXXX")));
    // A connection that was never opened reports Nenhum.
    EXPECT_EQ(db::Ligacao().lastError().tipo, db::TipoErro::Nenhum);

    // The right password with the same login opens.
    db::ParamLigacao p = srv->params();
    // The same login with the right password opens, so the earlier failure came from the password
    // alone.
    p.login = "gestor";
    p.password = segredo;
    EXPECT_TRUE(srv->ligar(p).aberta());
}

TEST_P(Ligacao, FicheiroDanificado) {
    const QString f = srv->ficheiro("QuorvantLIXO");
    {
        QFile lixo(f);
        ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
        QByteArray b;
        // 8192 bytes of a fixed pattern, which is not a valid database file.
        for (int i = 0; i < 8192; ++i)
            b += char((i * 37 + 11) & 0xff);
        lixo.write(b);
    }
    // The bytes are taken before the open attempt so that they can be compared afterwards.
    const QByteArray antes = [&] {
        QFile l(f);
        l.open(QIODevice::ReadOnly);
        return l.readAll();
    }();
    db::ParamLigacao p = srv->params();
    p.baseDados = "QuorvantLIXO";
    db::Ligacao l = srv->ligar(p);
    // The open fails as BaseCorrompida, and the file keeps every byte it had.
    EXPECT_FALSE(l.aberta());
    EXPECT_EQ(l.lastError().tipo, db::TipoErro::BaseCorrompida) << l.lastError().mensagem.toStdString();
    QFile depois(f);
    ASSERT_TRUE(depois.open(QIODevice::ReadOnly));
    EXPECT_EQ(depois.readAll(), antes);
}

// The stored-procedure interface, served by a C++ function: input and output
// parameters and returned rows.
TEST_P(Ligacao, ProcedimentoRegistado) {
    for (int i = 1; i <= 3; ++i)
        inserir(QString("P%1").arg(i), "Produto", i * 10);
    // The callback gets the parameters in the order the call lists them: ps[0] is the input code
    // pattern and ps[1] the output. It fills linhas when a recordset is asked for.
    db::registarProcedimento(
        "SaldoTeste", [](db::Ligacao& l, QList<db::ParamProc>& ps, db::Recordset* linhas, db::Erro& erro) {
            QString produto = ps[0].valor.toString();
            // With "P%", LIKE matches P1 to P3, whose Stock is 10 + 20 + 30 = 60.
            auto v = l.escalar("SELECT COALESCE(SUM(Stock), 0) FROM Artigo WHERE Codigo LIKE ?", {produto});
            if (!v) {
                erro = l.lastError();
                return false;
            }
            // The expected fromRaw(600000) for a sum of 60 shows one unit is 10000 raw, the same
            // scale as fromRaw(15000) reading "1.5".
            ps[1].valor = QVariant::fromValue(Moeda::fromRaw(v->toLongLong() * Moeda::Escala));
            *linhas = l.abrirRs("SELECT Codigo, Stock FROM Artigo WHERE Codigo LIKE ? ORDER BY Codigo",
                                {produto}, db::Cursor::Estatico);
            return true;
        });
    // Each parameter gives a name, value, direction, type and size. @Existencia is EntradaSaida,
    // so its value is both sent and written back.
    QList<db::ParamProc> ps = {{"@Produto", "P%", db::Direcao::Entrada, db::TipoCampo::Texto, 15},
                               {"@Existencia", 0, db::Direcao::EntradaSaida, db::TipoCampo::Moeda, 0}};
    db::Recordset linhas;
    // "dbo.SALDOTESTE" reaches "SaldoTeste": procedure names are matched without the dbo prefix
    // and regardless of case.
    ASSERT_TRUE(lig.chamarProcedimento("dbo.SALDOTESTE", ps, &linhas))
        << lig.lastError().mensagem.toStdString();
    EXPECT_EQ(ps[1].valor.value<Moeda>(), Moeda::fromRaw(600000));
    EXPECT_EQ(linhas.recordCount(), 3);
    EXPECT_EQ(linhas.texto("Codigo"), "P1");

    // Only P2 matches now, so the output is 20 units and reads "20". No recordset is asked for.
    ps[0].valor = "P2";
    ASSERT_TRUE(lig.chamarProcedimento("SaldoTeste", ps));
    EXPECT_EQ(ps[1].valor.value<Moeda>().toString(), "20");

    // An unregistered name fails with native 2812 and ObjetoInexistente.
    EXPECT_FALSE(lig.chamarProcedimento("NaoExiste", ps));
    EXPECT_EQ(lig.lastError().nativo, 2812);
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::ObjetoInexistente);

    // Registered again under another spelling, the new one answers to every spelling already asked.
    db::registarProcedimento("saldoteste ", [](db::Ligacao&, QList<db::ParamProc>& ps, db::Recordset*, db::Erro&) {
        // 70000 raw is 7 units, read back as "7".
        ps[1].valor = QVariant::fromValue(Moeda::fromRaw(70000));
        return true;
    });
    // "saldoteste " differs in case and by a trailing space, yet it replaces the earlier procedure
    // under both spellings already used.
    for (const char* nome : {"SaldoTeste", "dbo.SALDOTESTE"}) {
        ASSERT_TRUE(lig.chamarProcedimento(nome, ps)) << nome;
        EXPECT_EQ(ps[1].valor.value<Moeda>().toString(), "7") << nome;
    }
}

TEST_P(Ligacao, FuncoesEComparacoesDoServidor) {
    // Skipped where the engine's parameter says the server's functions are not there.
    if (!GetParam().funcoesServidor) GTEST_SKIP() << "o controlador não tem as funções do servidor";
    inserir("ab", "Ação");
    struct Caso {
        const char* sql;
        QVariantList params;
        QString esperado;
    };
    // Codigo ignores case and trailing spaces ("AB  " matches) but not leading ones (" ab" does
    // not). Descricao ignores case on accented letters as well. LEN does not count trailing
    // spaces. CHARINDEX finds the text regardless of case and counts positions from 1, as the 5
    // shows.
    const Caso casos[] = {
        {"SELECT COUNT(*) FROM Artigo WHERE Codigo = ?", {"AB  "}, "1"},
        {"SELECT COUNT(*) FROM Artigo WHERE Codigo = ?", {"ab"}, "1"},
        {"SELECT COUNT(*) FROM Artigo WHERE Codigo = ?", {" ab"}, "0"},
        {"SELECT COUNT(*) FROM Artigo WHERE Descricao = ?", {"AÇÃO"}, "1"},
        {"SELECT COUNT(*) FROM Artigo WHERE Codigo IN (SELECT ? )", {"AB "}, "1"},
        {"SELECT LEN(?)", {"ab  "}, "2"},
        {"SELECT ISNUMERIC(?)", {"12.5"}, "1"},
        {"SELECT ISNUMERIC(?)", {"12a"}, "0"},
        {"SELECT REPLICATE(?, 3)", {"0"}, "000"},
        {"SELECT CHARINDEX(?, ?)", {"VAN", "Quorvant"}, "5"},
        {"SELECT YEAR(?)", {QDate(2014, 3, 7)}, "2014"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        // Every case returns a single value, compared as text.
        auto v = lig.escalar(c.sql, c.params);
        ASSERT_TRUE(v.has_value()) << lig.lastError().mensagem.toStdString();
        EXPECT_EQ(v->toString(), c.esperado);
    }
    // The server's clock, which tests can fix.
    Relogio::fixar(QDateTime(QDate(2014, 3, 7), QTime(9, 5, 7)));
    // With the clock fixed, the dialect's expression for now gives exactly the fixed time.
    // libertar then lets the clock run again.
    EXPECT_EQ(lig.escalar("SELECT " + lig.dialecto().agora())->toString(), "2014-03-07 09:05:07");
    Relogio::libertar();
}

TEST_P(Ligacao, TempoDeComandoEsgotado) {
    if (!GetParam().tempoComando) GTEST_SKIP() << "o controlador não interrompe instruções";
    // A limit of one second.
    lig.setTempoComando(1);
    EXPECT_EQ(lig.tempoComando(), 1);
    // Counting to 200 million through a recursive CTE takes longer than the one-second limit
    // allows, so the query is cut off.
    auto v =
        lig.escalar("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000000) "
                    "SELECT MAX(i) FROM n");
    EXPECT_FALSE(v.has_value());
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::TempoEsgotado);
    // With the limit raised again, testar succeeds: the interrupted statement left the connection
    // usable.
    lig.setTempoComando(30);
    EXPECT_TRUE(lig.testar());
}

// Two runs of every test, one per engine, each named by the engine's nome.
INSTANTIATE_TEST_SUITE_P(Motores, Ligacao, ::testing::Values(kEmbutido, kOdbcSqlite),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
