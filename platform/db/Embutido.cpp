// The embedded server's folder and its login catalogue ("master.db").
#include "platform/db/Backend.h"
#include "platform/db/SqliteComum.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <pwd.h>
#include <sodium.h>
#include <sqlite3.h>
#include <unistd.h>

namespace db {
using detalhe::erroDe;

namespace {
bool g_hashRapido = false;

void definir(Erro* e, TipoErro t, int n, const QString& msg) {
    if (e) *e = erroDe(t, n, msg);
}

// A handle on the catalogue, closed when it goes.
struct Catalogo {
    sqlite3* db = nullptr;
    ~Catalogo() {
        if (db) sqlite3_close_v2(db);
    }
    bool abrir(const QString& servidor, bool criar, Erro* e) {
        QString pasta = Embutido::pastaServidor(servidor);
        if (pasta.isEmpty()) {
            definir(e, TipoErro::ServidorInvalido, 17, "O nome do servidor não é válido.");
            return false;
        }
        QString f = QDir(pasta).filePath("master.db");
        if (!criar && !QFileInfo::exists(f)) {
            definir(e, TipoErro::ServidorInvalido, 17,
                    QString("O servidor '%1' não existe ou não está acessível.").arg(servidor.trimmed()));
            return false;
        }
        int flags = SQLITE_OPEN_READWRITE | (criar ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(f.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
            definir(e, TipoErro::ServidorInvalido, 17, "Não foi possível abrir o catálogo do servidor.");
            return false;
        }
        detalhe::prepararLigacaoSqlite(db);
        sqlite3_busy_timeout(db, 5000);
        const char* ddl = "CREATE TABLE IF NOT EXISTS Logins ("
                          " Nome varchar(128) COLLATE NOCASE PRIMARY KEY,"
                          " Tipo varchar(3) NOT NULL DEFAULT 'SQL',"
                          " Hash varchar(256),"
                          " DataCriacao datetime)";
        if (sqlite3_exec(db, ddl, nullptr, nullptr, nullptr) != SQLITE_OK) {
            definir(e, TipoErro::BaseCorrompida, 5172, "O catálogo do servidor está danificado.");
            return false;
        }
        return true;
    }
    // Runs one statement with text parameters; answers the first column of
    // the first row in `primeiro` when asked.
    int correr(const char* sql, const QStringList& params, QString* primeiro = nullptr, bool* haLinha = nullptr) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (rc != SQLITE_OK) return rc;
        for (int i = 0; i < params.size(); ++i) detalhe::ligarValorSqlite(st, i + 1, params[i]);
        rc = sqlite3_step(st);
        if (haLinha) *haLinha = rc == SQLITE_ROW;
        if (rc == SQLITE_ROW && primeiro) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            *primeiro = t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
        }
        if (rc == SQLITE_ROW) rc = SQLITE_DONE;
        sqlite3_finalize(st);
        return rc;
    }
};

std::optional<QString> hashDe(const QString& password) {
    if (sodium_init() < 0) return std::nullopt;
    QByteArray p = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    unsigned long long ops = g_hashRapido ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t mem = g_hashRapido ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    int rc = crypto_pwhash_str(out, p.constData(), size_t(p.size()), ops, mem);
    sodium_memzero(p.data(), size_t(p.size()));
    if (rc != 0) return std::nullopt;
    return QString::fromLatin1(out);
}

bool nomeValido(const QString& n) {
    static const QRegularExpression re("^[A-Za-z0-9_][A-Za-z0-9_ .@$#\\-]{0,127}$");
    return re.match(n).hasMatch();
}
} // namespace

namespace Embutido {

void setHashRapido(bool rapido) { g_hashRapido = rapido; }

QString pastaServidor(const QString& servidor) {
    QString s = servidor.trimmed();
    if (Ligacao::motorDoServidor(s) != Motor::Embutido) return {};
    if (s.startsWith("~/")) s = QDir::homePath() + s.mid(1);
    return QDir::cleanPath(QDir(s).absolutePath());
}

QString ficheiroBase(const QString& servidor, const QString& base) {
    QString pasta = pastaServidor(servidor);
    QString b = base.trimmed();
    // A database name is a plain name: no folders, no way out of the server.
    if (pasta.isEmpty() || !nomeValido(b) || b.contains("..")) return {};
    // Database names are not case-sensitive on the suite's server: an existing
    // file answers to its name in any case.
    QString exato = QDir(pasta).filePath(b + ".db");
    if (QFileInfo::exists(exato)) return exato;
    for (const QFileInfo& f : QDir(pasta).entryInfoList({"*.db"}, QDir::Files))
        if (f.completeBaseName().compare(b, Qt::CaseInsensitive) == 0) return f.absoluteFilePath();
    return exato;
}

QString contaSistema() {
    if (const passwd* pw = getpwuid(geteuid())) return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

bool criarServidor(const QString& servidor, Erro* e) {
    QString pasta = pastaServidor(servidor);
    if (pasta.isEmpty() || !QDir().mkpath(pasta)) {
        definir(e, TipoErro::ServidorInvalido, 17, "Não foi possível criar a pasta do servidor.");
        return false;
    }
    Catalogo c;
    return c.abrir(servidor, true, e);
}

bool criarLogin(const QString& servidor, const QString& login, const QString& password, const QString& tipo,
                Erro* e) {
    QString t = tipo.trimmed().toUpper();
    if (!nomeValido(login.trimmed()) || (t != "SQL" && t != "WIN")) {
        definir(e, TipoErro::Outro, 15007, QString("O login '%1' não é válido.").arg(login.trimmed()));
        return false;
    }
    Catalogo c;
    if (!c.abrir(servidor, false, e)) return false;
    QString hash;
    if (t == "SQL") {
        auto h = hashDe(password);
        if (!h) {
            definir(e, TipoErro::Outro, 0, "Não foi possível guardar a password.");
            return false;
        }
        hash = *h;
    }
    int rc = c.correr("INSERT INTO Logins (Nome, Tipo, Hash, DataCriacao) VALUES (?, ?, ?, GETDATE())",
                      {login.trimmed(), t, hash});
    if ((rc & 0xff) == SQLITE_CONSTRAINT) {
        definir(e, TipoErro::ChaveDuplicada, 15025, QString("O login '%1' já existe.").arg(login.trimmed()));
        return false;
    }
    if (rc != SQLITE_DONE) {
        definir(e, TipoErro::Outro, 0, "Não foi possível criar o login.");
        return false;
    }
    return true;
}

bool mudarPassword(const QString& servidor, const QString& login, const QString& nova, Erro* e) {
    Catalogo c;
    if (!c.abrir(servidor, false, e)) return false;
    auto h = hashDe(nova);
    if (!h) {
        definir(e, TipoErro::Outro, 0, "Não foi possível guardar a password.");
        return false;
    }
    int rc = c.correr("UPDATE Logins SET Hash = ? WHERE Nome = ? AND Tipo = 'SQL'", {*h, login.trimmed()});
    if (rc != SQLITE_DONE || sqlite3_changes(c.db) != 1) {
        definir(e, TipoErro::LoginRecusado, 15151, QString("O login '%1' não existe.").arg(login.trimmed()));
        return false;
    }
    return true;
}

bool apagarLogin(const QString& servidor, const QString& login, Erro* e) {
    Catalogo c;
    if (!c.abrir(servidor, false, e)) return false;
    int rc = c.correr("DELETE FROM Logins WHERE Nome = ?", {login.trimmed()});
    if (rc != SQLITE_DONE || sqlite3_changes(c.db) != 1) {
        definir(e, TipoErro::ObjetoInexistente, 15151, QString("O login '%1' não existe.").arg(login.trimmed()));
        return false;
    }
    return true;
}

bool verificarLogin(const QString& servidor, const QString& login, const QString& password, const QString& tipo,
                    Erro* e) {
    Catalogo c;
    if (!c.abrir(servidor, false, e)) return false;
    QString t = tipo.trimmed().toUpper();
    if (t.isEmpty()) t = "SQL";
    const QString recusa = QString("Falhou o início de sessão do utilizador '%1'.").arg(login.trimmed());
    QString hash;
    bool existe = false;
    int rc = c.correr("SELECT COALESCE(Hash,'') FROM Logins WHERE Nome = ? AND Tipo = ?", {login.trimmed(), t},
                      &hash, &existe);
    if (rc != SQLITE_DONE) {
        definir(e, TipoErro::BaseCorrompida, 5172, "O catálogo do servidor está danificado.");
        return false;
    }
    if (!existe || login.trimmed().isEmpty()) {
        definir(e, TipoErro::LoginRecusado, 18456, recusa);
        return false;
    }
    if (t == "WIN") return true;
    if (sodium_init() < 0) return false;
    QByteArray p = password.toUtf8();
    QByteArray h = hash.toLatin1();
    bool ok = crypto_pwhash_str_verify(h.constData(), p.constData(), size_t(p.size())) == 0;
    sodium_memzero(p.data(), size_t(p.size()));
    if (!ok) definir(e, TipoErro::LoginRecusado, 18456, recusa);
    return ok;
}

bool criarBaseDados(const QString& servidor, const QString& base, Erro* e) {
    QString f = ficheiroBase(servidor, base);
    if (f.isEmpty() || base.trimmed().compare("master", Qt::CaseInsensitive) == 0) {
        definir(e, TipoErro::Outro, 1801, QString("O nome de base de dados '%1' não é válido.").arg(base));
        return false;
    }
    if (QFileInfo::exists(f)) {
        definir(e, TipoErro::ChaveDuplicada, 1801, QString("A base de dados '%1' já existe.").arg(base));
        return false;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(f.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA user_version=1;", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) {
        QFile::remove(f);
        definir(e, TipoErro::Outro, 1802, QString("Não foi possível criar a base de dados '%1'.").arg(base));
        return false;
    }
    return true;
}

} // namespace Embutido

namespace detalhe {
QStringList listarLoginsEmbutidos(const QString& pasta) {
    QStringList r;
    sqlite3* db = nullptr;
    QString f = QDir(pasta).filePath("master.db");
    if (sqlite3_open_v2(f.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        prepararLigacaoSqlite(db);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Nome FROM Logins ORDER BY Nome", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return r;
}
} // namespace detalhe

} // namespace db
