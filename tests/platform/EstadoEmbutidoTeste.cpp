// The embedded engine under failure and concurrency: transactions the engine
// ends by itself, walking a result while writing, waits between connections,
// the kinds of file failures, the files it accepts and the copies it makes.
#include "DiscoFalso.h"
#include "MotoresTeste.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>

using namespace teste;

namespace {

// Message of the connection's last error, used in the failure output and in text checks.
QString texto(const db::Ligacao& l) { return l.lastError().mensagem; }

// Returns -1 when the query fails, so a refused query can be told apart from an empty table (0).
long contar(db::Ligacao& l, const QString& tabela = "T") {
    auto v = l.escalar("SELECT COUNT(*) FROM " + tabela);
    return v ? long(v->toLongLong()) : -1;
}

// SHA-256 of the file's bytes, or an empty array when it cannot be opened (a folder, for example).
// Comparing before and after then also works in that case.
QByteArray resumo(const QString& ficheiro) {
    QFile f(ficheiro);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The standard sqlite3 tool with the program's collation loaded.
QString sqlite3(const QString& ficheiro, const QString& sql) {
    QProcess p;
    // Loads the program's extension so that tables declared with COLLATE CI_AS can be read and
    // written by the tool.
    p.start("sqlite3", {"-cmd", ".load " + db::Embutido::ficheiroExtensao(), ficheiro, sql});
    // Waits up to 30 s. Standard error is joined to the output, so a failure in the tool shows up
    // in the returned text.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

class Estado : public ::testing::Test {
protected:
    // Each test gets a fresh server and connection with table T. Codigo uses CI_AS, under which
    // 'a' and 'A' collide in a unique index (see FalhaQueNaoTerminaATransacaoDeixaAUsar).
    void SetUp() override {
        lig = srv.ligar();
        ASSERT_TRUE(lig.executarScript("CREATE TABLE T (Id INTEGER PRIMARY KEY, Codigo varchar(20) COLLATE CI_AS, "
                                       "Valor int, Dados blob)"))
            << texto(lig).toStdString();
    }
    QString ficheiro() const { return db::Embutido::ficheiroBase(srv.servidor(), srv.base()); }

    ServidorTeste srv{{}};
    db::Ligacao lig;
};

// ---- transactions the engine ends ------------------------------------------

struct CasoPerda {
    const char* nome;
    // Zero selects the time-out path instead of a disk failure.
    int codigo;       // the disk's failure at commit; 0: the command time-out interrupts a write
    // errno set with the disk failure.
    int erroSistema;
    const char* causa; // words of the cause in the message
};

class TransacaoPerdida : public Estado, public ::testing::WithParamInterface<CasoPerda> {};

// The fixture's connection is closed first, so the connection reopened below goes through the fake
// disk.
TEST_P(TransacaoPerdida, NadaMaisCorreAteAoRollbackQueDizQueJaFoiAnulada) {
    const CasoPerda c = GetParam();
    lig.fechar();
    DiscoFalso disco; // the connections opened from here go through it
    lig = srv.ligar();
    ASSERT_TRUE(lig.iniciarTransacao());
    ASSERT_TRUE(lig.executar("INSERT INTO T (Codigo, Valor) VALUES ('A', 1)"));
    if (c.codigo == 0) {
        // A 1 s limit against a recursive insert of 200 million rows, so the command is cut off
        // partway through the write.
        lig.setTempoComando(1);
        EXPECT_FALSE(lig.executar("INSERT INTO T (Codigo, Valor) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                  "SELECT i + 1 FROM n WHERE i < 200000000) SELECT 'x', i FROM n"));
    } else {
        disco.falharEscritas(c.codigo, c.erroSistema);
        EXPECT_FALSE(lig.confirmarTransacao());
    }
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::TransacaoPerdida);
    EXPECT_TRUE(texto(lig).contains(c.causa)) << texto(lig).toStdString();
    EXPECT_TRUE(lig.transacaoPerdida());
    // Heals the disk and restores the limit, so every refusal below comes from the
    // lost-transaction state and not from the disk.
    disco.curar();
    lig.setTempoComando(30);

    // Nothing runs on the connection, nor commits, until the rollback.
    EXPECT_FALSE(lig.executar("INSERT INTO T (Codigo, Valor) VALUES ('B', 2)"));
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::TransacaoPerdida);
    EXPECT_FALSE(lig.escalar("SELECT COUNT(*) FROM T").has_value());
    EXPECT_FALSE(lig.inserirLinha("T", {{"Codigo", "C"}}).has_value());
    EXPECT_FALSE(lig.confirmarTransacao());
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::TransacaoPerdida);
    // The connection still counts as inside a transaction until the program itself rolls back.
    EXPECT_TRUE(lig.emTransacao());

    // The rollback reports that the engine had already undone the work, yet it clears both the
    // transaction and the lost state.
    EXPECT_FALSE(lig.anularTransacao());
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::TransacaoPerdida);
    EXPECT_TRUE(texto(lig).contains("já tinha sido anulada")) << texto(lig).toStdString();
    EXPECT_FALSE(lig.emTransacao());
    EXPECT_FALSE(lig.transacaoPerdida());

    // Afterwards the connection works, and no half of the work was kept.
    EXPECT_EQ(contar(lig), 0);
    EXPECT_TRUE(lig.executar("INSERT INTO T (Codigo, Valor) VALUES ('D', 4)")) << texto(lig).toStdString();
    EXPECT_EQ(contar(lig), 1);
    lig.fechar(); // before the disk goes
}

// Each instance is named by its nome field.
INSTANTIATE_TEST_SUITE_P(Causas, TransacaoPerdida,
                         ::testing::Values(CasoPerda{"ComandoInterrompido", 0, 0, "tempo limite"},
                                           CasoPerda{"DiscoCheio", SQLITE_FULL, ENOSPC, "espaço livre"},
                                           CasoPerda{"ErroDeEscrita", SQLITE_IOERR_WRITE, EIO, "escrita"}),
                         [](const auto& i) { return std::string(i.param.nome); });

// The ODBC engine after a commit that failed: the same until the rollback.
TEST(TransacaoPerdidaOdbc, CommitFalhadoRecusaTudoAteAoRollback) {
    ServidorMotor srv(kOdbcSqlite);
    // Made before the connection, so the ODBC engine's file opens through it.
    DiscoFalso disco;
    db::Ligacao l = srv.ligar();
    ASSERT_TRUE(l.executarScript("CREATE TABLE T (Id INTEGER PRIMARY KEY, Codigo varchar(20))"));
    ASSERT_TRUE(l.iniciarTransacao());
    ASSERT_TRUE(l.executar("INSERT INTO T (Codigo) VALUES ('A')"));
    disco.falharEscritas(SQLITE_FULL, ENOSPC);
    EXPECT_FALSE(l.confirmarTransacao());
    disco.curar();
    EXPECT_EQ(l.lastError().tipo, db::TipoErro::TransacaoPerdida);
    EXPECT_FALSE(l.executar("INSERT INTO T (Codigo) VALUES ('B')"));
    EXPECT_EQ(l.lastError().tipo, db::TipoErro::TransacaoPerdida);
    EXPECT_FALSE(l.anularTransacao());
    EXPECT_EQ(l.lastError().tipo, db::TipoErro::TransacaoPerdida);
    EXPECT_TRUE(l.executar("INSERT INTO T (Codigo) VALUES ('C')")) << texto(l).toStdString();
    EXPECT_EQ(contar(l), 1);
    l.fechar();
}

// A failure that does not end the transaction leaves it usable.
TEST_F(Estado, FalhaQueNaoTerminaATransacaoDeixaAUsar) {
    ASSERT_TRUE(lig.executar("CREATE UNIQUE INDEX IX_T ON T (Codigo)"));
    ASSERT_TRUE(lig.iniciarTransacao());
    ASSERT_TRUE(lig.executar("INSERT INTO T (Codigo) VALUES ('A')"));
    // 'a' matches 'A' under the column's collation, so the unique index rejects it.
    EXPECT_FALSE(lig.executar("INSERT INTO T (Codigo) VALUES ('a')"));
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::ChaveDuplicada);
    // A duplicate key leaves the transaction alive, so the commit below keeps 'A'.
    EXPECT_FALSE(lig.transacaoPerdida());
    EXPECT_TRUE(lig.confirmarTransacao()) << texto(lig).toStdString();
    EXPECT_EQ(contar(lig), 1);
}

// ---- walking a result while writing ----------------------------------------

TEST_F(Estado, PercorrerEAtualizarComOutraLigacaoAGravarEntretanto) {
    for (int i = 1; i <= 5; ++i) ASSERT_TRUE(lig.executar("INSERT INTO T (Id, Valor) VALUES (?, ?)", {i, i}));
    db::Ligacao outra = srv.ligar();
    // The recordset's read starts here, with rows 1 to 5 holding values 1 to 5.
    db::Recordset rs = lig.abrirRs("SELECT Id, Valor FROM T ORDER BY Id");
    ASSERT_FALSE(rs.eof());
    // Another connection commits after this read began.
    ASSERT_TRUE(outra.executar("UPDATE T SET Valor = 50 WHERE Id = 5"));
    QList<qint64> vistos;
    for (; !rs.eof(); rs.moveNext()) {
        vistos << rs.valor(1).toLongLong();
        ASSERT_TRUE(lig.executar("UPDATE T SET Valor = Valor * 10 WHERE Id = ?", {rs.valor(0)}))
            << texto(lig).toStdString();
        // ... and goes on committing while this one walks.
        ASSERT_TRUE(outra.executar("INSERT INTO T (Id, Valor) VALUES (?, 0)", {100 + vistos.size()}))
            << texto(outra).toStdString();
    }
    EXPECT_TRUE(rs.erro().ok());
    // Row 5 is seen with its old value 5, not 50, and rows 101 and up added during the walk are
    // not seen.
    EXPECT_EQ(vistos, (QList<qint64>{1, 2, 3, 4, 5})) << "the read keeps the rows it began with";
    // Each walked row's UPDATE reads the committed value. Rows 1 to 4 become 10 to 40, and row 5
    // becomes 50 * 10 = 500, for 600 in all.
    EXPECT_EQ(outra.escalar("SELECT SUM(Valor) FROM T WHERE Id <= 5")->toLongLong(), 10 + 20 + 30 + 40 + 500);
}

// Another connection of this same program holds an open write transaction. Waiting could never end
// while this thread blocks, so the write must fail at once.
TEST_F(Estado, GravarQueEsperariaPorOutraLigacaoDesteProgramaFalhaLogo) {
    db::Ligacao outra = srv.ligar();
    ASSERT_TRUE(outra.iniciarTransacao());
    ASSERT_TRUE(outra.executar("INSERT INTO T (Codigo) VALUES ('A')"));
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(lig.executar("INSERT INTO T (Codigo) VALUES ('B')"));
    EXPECT_LT(t.elapsed(), 1000) << "no waiting for the busy time-out";
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::Impasse);
    // The message names both connections by their descricao().
    EXPECT_TRUE(texto(lig).contains(lig.descricao())) << texto(lig).toStdString();
    EXPECT_TRUE(texto(lig).contains(outra.descricao())) << texto(lig).toStdString();
    // Starting a transaction is refused the same way while the other one holds the write.
    EXPECT_FALSE(lig.iniciarTransacao());
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::Impasse);
    ASSERT_TRUE(outra.confirmarTransacao());
    EXPECT_TRUE(lig.executar("INSERT INTO T (Codigo) VALUES ('B')")) << texto(lig).toStdString();
    EXPECT_EQ(contar(lig), 2);
}

// An outside process holds a write lock. Unlike the same-program case, this connection waits about
// the command time-out before giving up.
TEST_F(Estado, OutroProgramaComOFicheiroTrancadoEsperaOTempoDoComando) {
    QProcess py;
    py.start("python3", {"-c", "import sqlite3,sys,time\n"
                               "c=sqlite3.connect(sys.argv[1],isolation_level=None)\n"
                               "c.execute('BEGIN IMMEDIATE')\n"
                               "print('ok',flush=True)\n"
                               "sys.stdin.read()\n", // holds the lock until killed
                         ficheiro()});
    // Timing starts only once the helper has printed, that is, once it holds the lock.
    ASSERT_TRUE(py.waitForReadyRead(10000));
    lig.setTempoComando(1);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(lig.executar("INSERT INTO T (Codigo) VALUES ('B')"));
    // The 1 s time-out: at least 900 ms waited, and well under 5 s.
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::Bloqueado);
    EXPECT_TRUE(texto(lig).contains("bloqueados por outro utilizador")) << texto(lig).toStdString();
    py.kill();
    py.waitForFinished();
}

// ---- kinds of failure ------------------------------------------------------

TEST_F(Estado, DiscoCheioESuporteSoDeLeituraTemOsSeusTipos) {
    lig.fechar();
    DiscoFalso disco;
    lig = srv.ligar();
    // A 64 KiB blob, so the insert must write pages to the file and hit the failing disk.
    QByteArray grande(64 * 1024, 'x');
    disco.falharEscritas(SQLITE_FULL, ENOSPC);
    lig.setTempoComando(5);
    EXPECT_FALSE(lig.executar("INSERT INTO T (Dados) VALUES (?)", {grande}));
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::DiscoCheio) << texto(lig).toStdString();
    EXPECT_TRUE(texto(lig).startsWith("Não há espaço livre no disco")) << texto(lig).toStdString();
    disco.curar();
    lig.fechar();

    disco.soLeitura();
    db::Ligacao l;
    // l is never open. Each abrir below opens the main file through the fake disk in its new mode.
    EXPECT_FALSE(l.abrir(srv.params()));
    EXPECT_EQ(l.lastError().tipo, db::TipoErro::SoLeitura) << texto(l).toStdString();
    EXPECT_TRUE(texto(l).contains("só podem ser lidos")) << texto(l).toStdString();

    disco.semPermissao();
    EXPECT_FALSE(l.abrir(srv.params()));
    EXPECT_EQ(l.lastError().tipo, db::TipoErro::SemPermissao) << texto(l).toStdString();
    EXPECT_TRUE(texto(l).contains("não tem permissão")) << texto(l).toStdString();
}

// ---- files that open -------------------------------------------------------

TEST_F(Estado, FicheiroVazioOuAlheioNaoEAbertoNemAlterado) {
    // Four files that are not a company database. Each must be refused as damaged and left exactly
    // as it was.
    struct Caso {
        const char* nome;
        std::function<void(const QString&)> escrever;
        // Default words expected in the message. The pasta case overrides them.
        const char* trecho = "não é uma base de dados de empresa";
    };
    const Caso casos[] = {
        {"vazio", [](const QString& f) { QFile(f).open(QIODevice::WriteOnly); }},
        {"texto",
         [](const QString& f) {
             QFile x(f);
             x.open(QIODevice::WriteOnly);
             x.write("Isto não é uma base de dados.\n");
         }},
        {"sqlite de outro programa", [](const QString& f) { sqlite3(f, "CREATE TABLE notas(x)"); }},
        // Said as it is, with its path, not as a lost connection.
        {"pasta", [](const QString& f) { QDir().mkpath(f); }, "há uma pasta: "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString f = QDir(srv.servidor()).filePath("Alheia.db");
        // Clears what the previous case left, so each case starts from nothing at the path.
        QFile::remove(f);
        c.escrever(f);
        const QByteArray antes = resumo(f);
        db::ParamLigacao p = srv.params();
        p.baseDados = "Alheia";
        db::Ligacao l;
        EXPECT_FALSE(l.abrir(p));
        EXPECT_EQ(l.lastError().tipo, db::TipoErro::BaseCorrompida);
        EXPECT_TRUE(texto(l).contains(QString::fromUtf8(c.trecho))) << texto(l).toStdString();
        EXPECT_TRUE(texto(l).contains("Alheia")) << texto(l).toStdString();
        // The open must not change a single byte. For the folder, both digests are empty.
        EXPECT_EQ(resumo(f), antes);
        // No WAL file may appear beside it, which would mean the engine started writing.
        EXPECT_FALSE(QFile::exists(f + "-wal"));
    }
}

// master.db is replaced by a valid SQLite file without the catalogue. Checking, creating logins
// and creating the server must all refuse it without writing.
TEST_F(Estado, MasterQueNaoECatalogoNuncaEGravado) {
    lig.fechar();
    const QString master = QDir(srv.servidor()).filePath("master.db");
    ASSERT_TRUE(QFile::remove(master));
    sqlite3(master, "CREATE TABLE Clientes(Codigo)");
    const QByteArray antes = resumo(master);
    db::Erro e;
    EXPECT_FALSE(db::Embutido::verificarLogin(srv.servidor(), "sa", ServidorTeste::password(), "SQL", &e));
    EXPECT_EQ(e.tipo, db::TipoErro::BaseCorrompida);
    EXPECT_TRUE(e.mensagem.contains("não é um catálogo")) << e.mensagem.toStdString();
    EXPECT_FALSE(db::Embutido::criarLogin(srv.servidor(), "novo", "x", "SQL", &e));
    EXPECT_FALSE(db::Embutido::criarServidor(srv.servidor(), &e));
    EXPECT_EQ(resumo(master), antes);
}

// Named locks are files that every user of the server folder must be able
// to open, whatever the umask of the one who made them.
TEST_F(Estado, TravoesServemATodosOsUtilizadoresDaPasta) {
    // A restrictive umask would normally make new files private to their owner. It is restored
    // right after the lock is taken.
    const mode_t antes = ::umask(077);
    EXPECT_TRUE(lig.tomarTravao("Fecho_Mes"));
    ::umask(antes);
    const QString pasta = QDir(srv.servidor()).filePath("travoes");
    const auto outros = QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_EQ(QFileInfo(pasta).permissions() & outros, outros);
    // The lock file is stored under a lower-case name, and "FECHO_MES" below matches it, so lock
    // names do not depend on case.
    EXPECT_EQ(QFileInfo(pasta + "/fecho_mes.lock").permissions() & outros, outros);
    db::Ligacao outra = srv.ligar();
    EXPECT_FALSE(outra.tomarTravao("FECHO_MES"));
    // A lock held by another connection is reported as a duplicate key.
    EXPECT_EQ(outra.lastError().tipo, db::TipoErro::ChaveDuplicada);
    EXPECT_TRUE(lig.libertarTravao("Fecho_Mes"));
    EXPECT_TRUE(outra.tomarTravao("FECHO_MES")) << texto(outra).toStdString();
}

// ---- online copies and the WAL ---------------------------------------------

TEST_F(Estado, CopiaEmUsoTemOQueEstavaConfirmado) {
    // 300 rows with 500-byte blobs, so the copy spans many pages.
    for (int i = 1; i <= 300; ++i)
        ASSERT_TRUE(lig.executar("INSERT INTO T (Codigo, Dados) VALUES (?, ?)", {QString("C%1").arg(i), QByteArray(500, 'd')}));
    db::Ligacao outra = srv.ligar();
    ASSERT_TRUE(outra.iniciarTransacao());
    // Uncommitted deletion of every row by another connection while the copy runs.
    ASSERT_TRUE(outra.executar("DELETE FROM T"));
    QTemporaryDir destino;
    const QString copia = destino.filePath("Copia.db");
    EXPECT_TRUE(lig.copiarBase(copia)) << texto(lig).toStdString();
    EXPECT_TRUE(outra.anularTransacao());
    // The copy holds the 300 committed rows, not the other connection's pending delete.
    EXPECT_EQ(sqlite3(copia, "SELECT COUNT(*) FROM T"), "300");
    EXPECT_EQ(sqlite3(copia, "PRAGMA integrity_check"), "ok");
    // No temporary file is left beside the copy.
    EXPECT_FALSE(QFile::exists(copia + ".tmp"));

    // Not while this connection has work of its own uncommitted, nor onto itself.
    ASSERT_TRUE(lig.iniciarTransacao());
    EXPECT_FALSE(lig.copiarBase(destino.filePath("Outra.db")));
    EXPECT_TRUE(lig.anularTransacao());
    // Copying the base onto its own file is refused, and the 300 rows remain.
    EXPECT_FALSE(lig.copiarBase(ficheiro()));
    EXPECT_EQ(contar(lig), 300);
}

TEST_F(Estado, WalNaoCresceSemLimite) {
    ASSERT_TRUE(lig.iniciarTransacao());
    // 24 blobs of 512 KiB, about 12 MiB written in a single transaction, more than the 8 MiB bound
    // checked below.
    for (int i = 0; i < 24; ++i)
        ASSERT_TRUE(lig.executar("INSERT INTO T (Dados) VALUES (randomblob(512 * 1024))"));
    ASSERT_TRUE(lig.confirmarTransacao());
    ASSERT_TRUE(lig.executar("DELETE FROM T"));
    ASSERT_TRUE(lig.executar("INSERT INTO T (Codigo) VALUES ('A')"));
    // After the commit and two later writes, the WAL must have been cut back to no more than 8 MiB
    // instead of keeping the 12 MiB.
    EXPECT_LE(QFileInfo(ficheiro() + "-wal").size(), 8 * 1024 * 1024);
}

} // namespace
