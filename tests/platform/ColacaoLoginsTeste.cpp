// The embedded collation CI_AS (its own name, readable by the standard
// sqlite3 tool through the program's extension, older files moved over) and
// the embedded logins (the catalogue kept to the administrator, failures
// that cost and slow down, verifications remembered safely).
#include <limits>
#include "platform/db/ColacaoCiAs.h"
#include "platform/db/SqliteComum.h"
#include "support/Colacao.h"
#include "support/BaseTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <sqlite3.h>

using namespace teste;

namespace {

QString ferramenta(const QString& ficheiro, const QString& sql, bool comExtensao = true) {
    QStringList args;
    if (comExtensao) args << "-cmd" << ".load " + db::Embutido::ficheiroExtensao();
    QProcess p;
    p.start("sqlite3", args << ficheiro << sql);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

TEST(Colacao, ComparaComoOServidor) {
    struct Caso {
        const char* a;
        const char* b;
        int sinal;
    };
    const Caso casos[] = {
        {"élia", "Élia", 0},   {"ção", "ÇÃO", 0},    {"ana ", "ana", 0},  {"ANA", "ana   ", 0},
        {"Ñandu", "ñANDU", 0}, {"a", "á", -1},       {"b", "Á", -1},      {"ana", "anab", -1},
        {"Zé", "zeta", 1},     {"", "   ", 0},       {"a\t", "a", 1},     {"Łódź", "łÓDŹ", 0},
        // Texts that begin alike: equal bytes that end inside a character,
        // long equal runs, and a character cut short by the end of a text.
        {"é", "ê", -1},        {"aé", "aÉ", 0},      {"abcdefghé", "ABCDEFGHÉ", 0},
        {"abcdefgh1", "abcdefgh2", -1}, {"REF-000123 ", "ref-000123", 0}, {"a\xC3", "a\xC3\xA9", -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        QByteArray a(c.a), b(c.b);
        int r = wt_comparar_ci_as(nullptr, int(a.size()), a.constData(), int(b.size()), b.constData());
        int s = wt_comparar_ci_as(nullptr, int(b.size()), b.constData(), int(a.size()), a.constData());
        EXPECT_EQ((r > 0) - (r < 0), c.sinal);
        EXPECT_EQ((s > 0) - (s < 0), -c.sinal);
    }
}

class ColacaoFicheiro : public ::testing::Test {
protected:
    QString ficheiro() const { return db::Embutido::ficheiroBase(srv.servidor(), srv.base()); }
    ServidorTeste srv{{"Utilizador"}};
};

const QStringList kChaves = {"élia", "Élia", "ana ", "ana", "ção", "ÇÃO", "Zé", "zeta", "Ana", "b"};

TEST_F(ColacaoFicheiro, OFicheiroPassaNaVerificacaoDaFerramentaSqlite3) {
    ASSERT_FALSE(db::Embutido::ficheiroExtensao().isEmpty());
    db::Ligacao lig = srv.ligar();
    ASSERT_TRUE(lig.executarScript("CREATE TABLE K (Id INTEGER PRIMARY KEY, Codigo varchar(20) COLLATE CI_AS);"
                                   "CREATE INDEX IX_K ON K (Codigo)"));
    for (const QString& k : kChaves) ASSERT_TRUE(lig.executar("INSERT INTO K (Codigo) VALUES (?)", {k}));
    // SQLite's own NOCASE is left as every SQLite program knows it.
    EXPECT_EQ(lig.escalar("SELECT 'é' = 'É' COLLATE NOCASE")->toInt(), 0);
    EXPECT_EQ(lig.escalar("SELECT COUNT(*) FROM K WHERE Codigo = ?", {"ÉLIA"})->toInt(), 2);
    lig.fechar();

    EXPECT_EQ(ferramenta(ficheiro(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(ferramenta(ficheiro(), "SELECT COUNT(*) FROM K WHERE Codigo = 'ANA'"), "3");
    // The tool rebuilds the indexes in the same order the program reads them in.
    EXPECT_EQ(ferramenta(ficheiro(), "REINDEX; PRAGMA integrity_check"), "ok");
    lig = srv.ligar();
    EXPECT_EQ(lig.escalar("SELECT COUNT(*) FROM K WHERE Codigo = ?", {"cão"})->toInt(), 0);
    EXPECT_EQ(lig.escalar("SELECT COUNT(*) FROM K WHERE Codigo = ?", {"Ção "})->toInt(), 2);
    EXPECT_EQ(lig.escalar("SELECT COUNT(*) FROM K WHERE Codigo = ?", {"ze"})->toInt(), 0);
}

// Files written before every text used the collation: their texts name
// NOCASE, and their indexes may be in the program's order or, rebuilt by the
// standard tool, in SQLite's own NOCASE order. Each is moved over once, its
// indexes rebuilt and checked before the file is marked.
TEST_F(ColacaoFicheiro, FicheiroAntigoEPassadoParaACollacaoPropria) {
    struct Caso {
        const char* nome;
        int id, versao;
        bool ordemDoPrograma; // else SQLite's NOCASE, as the standard tool rebuilds it
    };
    const Caso casos[] = {
        {"sem marca, na ordem do programa", 0, 1, true},
        {"sem marca, reindexado pela ferramenta", 0, 1, false},
        {"marcado com a versão 2, reindexado pela ferramenta", db::detalhe::kIdEmpresa, 2, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ServidorTeste s{{"Utilizador"}};
        s.lig().fechar();
        const QString f = db::Embutido::ficheiroBase(s.servidor(), s.base());
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(f.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        if (c.ordemDoPrograma) sqlite3_create_collation(h, "NOCASE", SQLITE_UTF8, nullptr, wt_comparar_ci_as);
        const QByteArray ddl = QString("PRAGMA application_id=%1; PRAGMA user_version=%2;"
                                       "CREATE TABLE K (Id INTEGER PRIMARY KEY, Codigo varchar(20) COLLATE NOCASE);"
                                       "CREATE UNIQUE INDEX IX_K ON K (Codigo COLLATE nocase)")
                                   .arg(c.id)
                                   .arg(c.versao)
                                   .toUtf8();
        ASSERT_EQ(sqlite3_exec(h, ddl.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        for (const char* k : {"élia", "Zé", "ção", "ana", "b", "Ångström", "ß", "ö", "ú", "zz"}) {
            QByteArray sql = QByteArray("INSERT INTO K (Codigo) VALUES ('") + k + "')";
            ASSERT_EQ(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        sqlite3_close(h);
        if (c.ordemDoPrograma) {
            ASSERT_NE(ferramenta(f, "PRAGMA integrity_check", false), "ok") << "the old file is out of NOCASE's order";
        }

        db::Ligacao lig = s.ligar();
        ASSERT_TRUE(lig.aberta()) << lig.lastError().mensagem.toStdString();
        EXPECT_TRUE(
            lig.escalar("SELECT sql FROM sqlite_master WHERE name = 'K'")->toString().contains("COLLATE CI_AS"));
        EXPECT_EQ(lig.escalar("PRAGMA user_version")->toInt(), db::detalhe::kVersaoColacao);
        // Found through the index, as a lookup finds them.
        for (const char* k : {"ÇÃO", "ß", "Ö", "Ú ", "ÉLIA"})
            EXPECT_EQ(lig.escalar("SELECT COUNT(*) FROM K INDEXED BY IX_K WHERE Codigo = ?", {k})->toInt(), 1) << k;
        for (const char* k : {"ÉLIA ", "Ö", "Ú"}) {
            EXPECT_FALSE(lig.executar("INSERT INTO K (Codigo) VALUES (?)", {k})) << k;
            EXPECT_EQ(lig.lastError().tipo, db::TipoErro::ChaveDuplicada) << k;
        }
        lig.fechar();
        EXPECT_EQ(ferramenta(f, "PRAGMA integrity_check"), "ok");
        // Once only: the next opening finds the file as it left it.
        const QString antes = ferramenta(f, "PRAGMA schema_version");
        lig = s.ligar();
        lig.fechar();
        EXPECT_EQ(ferramenta(f, "PRAGMA schema_version"), antes);
    }
}

// An old file whose unique index holds two codes that the collation finds
// equal cannot be moved over: it is left as it was, and the message says why.
TEST_F(ColacaoFicheiro, FicheiroAntigoComChavesQueAColacaoIgualaFicaComoEstava) {
    srv.lig().fechar();
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(ficheiro().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h,
                           "PRAGMA application_id=0; PRAGMA user_version=1;"
                           "CREATE TABLE K (Id INTEGER PRIMARY KEY, Codigo varchar(20) COLLATE NOCASE);"
                           "CREATE UNIQUE INDEX IX_K ON K (Codigo); INSERT INTO K (Codigo) VALUES ('ö'), ('Ö')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);
    const QString antes = ferramenta(ficheiro(), "SELECT sql FROM sqlite_master; PRAGMA user_version");
    db::Ligacao lig;
    EXPECT_FALSE(lig.abrir(srv.params()));
    EXPECT_EQ(lig.lastError().tipo, db::TipoErro::ChaveDuplicada);
    EXPECT_TRUE(lig.lastError().mensagem.contains("chaves repetidas")) << lig.lastError().mensagem.toStdString();
    EXPECT_TRUE(lig.lastError().mensagem.contains("'K'") && lig.lastError().mensagem.contains("Codigo"))
        << lig.lastError().mensagem.toStdString();
    EXPECT_EQ(ferramenta(ficheiro(), "SELECT sql FROM sqlite_master; PRAGMA user_version"), antes);
}

// Every text column the schema creates compares as the suite's server does.
TEST(ColacaoEsquema, TodasAsColunasDeTextoUsamACollacaoPropria) {
    ServidorTeste s;
    EXPECT_EQ(textosForaDaColacao(db::Embutido::ficheiroBase(s.servidor(), s.base()), db::Esquema::tabelas()),
              QStringList());
}

// ---- logins ---------------------------------------------------------------

class Logins : public ::testing::Test {
protected:
    void SetUp() override {
        db::Embutido::esquecerVerificacoes();
        ASSERT_TRUE(db::Embutido::criarLogin(srv.servidor(), "maria", "Palavra#1"));
    }
    void TearDown() override {
        db::Embutido::setHashRapido(true);
        db::Embutido::esquecerVerificacoes();
    }
    db::ParamLigacao params(const QString& login, const QString& password, const QString& base = {}) {
        db::ParamLigacao p = srv.params();
        p.login = login;
        p.password = password;
        if (!base.isNull()) p.baseDados = base;
        return p;
    }
    qint64 tempoAbrir(const db::ParamLigacao& p, bool* ok = nullptr) {
        QElapsedTimer t;
        t.start();
        db::Ligacao l;
        bool r = l.abrir(p);
        if (ok) *ok = r;
        return t.nsecsElapsed();
    }
    ServidorTeste srv{{"Utilizador"}};
};

TEST_F(Logins, CatalogoSoParaOAdministrador) {
    db::Ligacao l;
    EXPECT_FALSE(l.abrir(params("maria", "Palavra#1", "master")));
    EXPECT_EQ(l.lastError().tipo, db::TipoErro::BaseInexistente);
    EXPECT_FALSE(l.abrir(params("maria", "Palavra#1", "")));
    EXPECT_TRUE(l.abrir(params("maria", "Palavra#1"))) << l.lastError().mensagem.toStdString();
    EXPECT_TRUE(l.abrir(params("sa", ServidorTeste::password(), "master"))) << l.lastError().mensagem.toStdString();
    // Opening it leaves the catalogue as login verification reads it.
    EXPECT_EQ(l.escalar("PRAGMA journal_mode")->toString(), "delete");
    l.fechar();
    db::Embutido::esquecerVerificacoes();
    EXPECT_TRUE(l.abrir(params("maria", "Palavra#1"))) << l.lastError().mensagem.toStdString();
}

TEST_F(Logins, LoginDesconhecidoCustaOMesmoQuePasswordErrada) {
    db::Embutido::setHashRapido(false);
    ASSERT_TRUE(db::Embutido::mudarPassword(srv.servidor(), "maria", "Palavra#1"));
    tempoAbrir(params("ninguem", "x")); // the first one also makes the stand-in hash
    // The best of a few tries each, so that a busy machine does not decide.
    qint64 errada = std::numeric_limits<qint64>::max(), desconhecido = errada;
    for (int i = 0; i < 2; ++i) {
        bool ok = true;
        errada = std::min(errada, tempoAbrir(params("maria", "errada"), &ok));
        EXPECT_FALSE(ok);
        desconhecido = std::min(desconhecido, tempoAbrir(params(i ? "outro" : "mais", "x"), &ok));
        EXPECT_FALSE(ok);
    }
    EXPECT_GT(desconhecido, errada / 3) << desconhecido << " ns against " << errada << " ns";
}

TEST_F(Logins, FalhasRepetidasAbrandam) {
    for (int i = 0; i < 3; ++i) EXPECT_LT(tempoAbrir(params("maria", "errada")), 200'000'000);
    bool ok = true;
    EXPECT_GE(tempoAbrir(params("maria", "errada"), &ok), 240'000'000);
    EXPECT_FALSE(ok);
    // Another login is not slowed down by maria's failures.
    EXPECT_LT(tempoAbrir(params("sa", "errada")), 200'000'000);
    // The right password gets in (after the wait) and forgets the failures.
    EXPECT_GE(tempoAbrir(params("maria", "Palavra#1"), &ok), 200'000'000);
    EXPECT_TRUE(ok);
    EXPECT_LT(tempoAbrir(params("maria", "errada")), 200'000'000);
}

TEST_F(Logins, VerificacaoLembradaSemNovoHashEEsquecidaQuandoMuda) {
    db::Embutido::setHashRapido(false);
    ASSERT_TRUE(db::Embutido::mudarPassword(srv.servidor(), "maria", "Palavra#1"));
    bool ok = false;
    const qint64 primeira = tempoAbrir(params("maria", "Palavra#1"), &ok);
    ASSERT_TRUE(ok);
    const qint64 segunda = tempoAbrir(params("maria", "Palavra#1"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_LT(segunda * 4, primeira) << segunda << " ns against " << primeira << " ns";
    // A different password is never taken for the remembered one.
    tempoAbrir(params("maria", "Palavra#2"), &ok);
    EXPECT_FALSE(ok);

    // Changed here, or by another program in the catalogue: the old one is refused.
    db::Embutido::setHashRapido(true);
    ASSERT_TRUE(db::Embutido::mudarPassword(srv.servidor(), "maria", "Nova#1"));
    tempoAbrir(params("maria", "Palavra#1"), &ok);
    EXPECT_FALSE(ok);
    tempoAbrir(params("maria", "Nova#1"), &ok);
    ASSERT_TRUE(ok);
    const QString master = QDir(srv.servidor()).filePath("master.db");
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(master.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, "UPDATE Logins SET Hash = (SELECT Hash FROM Logins WHERE Nome = 'sa') WHERE Nome = 'maria'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);
    tempoAbrir(params("maria", "Nova#1"), &ok);
    EXPECT_FALSE(ok);
    tempoAbrir(params("maria", ServidorTeste::password()), &ok);
    EXPECT_TRUE(ok);
    // A deleted login is not let in.
    ASSERT_TRUE(db::Embutido::apagarLogin(srv.servidor(), "maria"));
    tempoAbrir(params("maria", ServidorTeste::password()), &ok);
    EXPECT_FALSE(ok);
}

} // namespace
