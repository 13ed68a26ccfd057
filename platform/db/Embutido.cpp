// The embedded server's folder and its login catalogue ("master.db").
#include "platform/db/Backend.h"
#include "platform/db/SqliteComum.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QMutex>
#include <chrono>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <sodium.h>
#include <sqlite3.h>
#include <unistd.h>

namespace db {
using detalhe::erroDe;

namespace {
// Set through setHashRapido; when true, new hashes and the dummy hash use libsodium's minimum
// limits instead of the interactive ones.
bool g_hashRapido = false;

// Lets every caller pass a null Erro pointer when it only needs the boolean result.
void definir(Erro* e, TipoErro t, int n, const QString& msg) {
    if (e) *e = erroDe(t, n, msg);
}

// A handle on the catalogue, closed when it goes. It is only ever written
// when it is the server's own catalogue; verifying a login reads it only.
enum class Modo { Ler, Escrever, Criar };
// Owns at most one SQLite connection and closes it on destruction, so every early return in the
// callers releases the handle.
struct CatalogoAberto {
    sqlite3* db = nullptr;
    ~CatalogoAberto() {
        if (db) sqlite3_close_v2(db);
    }
    // Criar may make the file and, only when it is new or empty, writes the Logins table and the
    // application_id and skips the checks. Otherwise the file must carry kIdCatalogo or 0 as
    // application_id and hold exactly one table named Logins.
    bool abrir(const QString& servidor, Modo modo, Erro* e) {
        QString pasta = Embutido::pastaServidor(servidor);
        if (pasta.isEmpty()) {
            definir(e, TipoErro::ServidorInvalido, 17, "O nome do servidor não é válido.");
            return false;
        }
        QString f = QDir(pasta).filePath("master.db");
        QFileInfo info(f);
        // Only Criar tolerates a missing file, so a mistyped server name under Ler or Escrever
        // never leaves an empty master.db behind.
        if (modo != Modo::Criar && !info.exists()) {
            definir(e, TipoErro::ServidorInvalido, 17,
                    QString("O servidor '%1' não existe ou não está acessível.").arg(servidor.trimmed()));
            return false;
        }
        // A zero-byte file counts as new, so a catalogue left empty by an interrupted creation
        // gets its table on the next Criar.
        const bool novo = !info.exists() || info.size() == 0;
        int flags = modo == Modo::Ler ? SQLITE_OPEN_READONLY
                                      : SQLITE_OPEN_READWRITE | (modo == Modo::Criar ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(f.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            definir(e, TipoErro::ServidorInvalido, 17,
                    QString("Não foi possível abrir o catálogo do servidor '%1'.\n"
                            "Verifique a pasta do servidor e as permissões dos seus ficheiros.").arg(servidor.trimmed()));
            return false;
        }
        detalhe::prepararLigacaoSqlite(db);
        // Waits up to five seconds for another connection's lock before a statement gives up with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db, 5000);
        if (modo == Modo::Criar && novo) {
            QByteArray ddl = QString("CREATE TABLE IF NOT EXISTS Logins ("
                                     " Nome varchar(128) COLLATE NOCASE PRIMARY KEY,"
                                     " Tipo varchar(3) NOT NULL DEFAULT 'SQL',"
                                     " Hash varchar(256),"
                                     " DataCriacao datetime);"
                                     "PRAGMA application_id=%1;").arg(detalhe::kIdCatalogo).toUtf8();
            if (sqlite3_exec(db, ddl.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                definir(e, TipoErro::BaseCorrompida, 5172, "Não foi possível criar o catálogo do servidor.");
                return false;
            }
            return true;
        }
        // Someone else's master.db is never taken for the catalogue, nor written.
        QString id, tabela;
        // This is the first real read of the file. Bytes SQLite does not recognise come back as
        // SQLITE_NOTADB or SQLITE_CORRUPT, which are reported further down as a foreign file
        // rather than as an access problem.
        int rc = correr("PRAGMA application_id", {}, &id);
        if (rc == SQLITE_READONLY && modo == Modo::Ler) {
            // A write to the catalogue was cut short (the program stopped
            // mid-way): only a handle that may write puts it back.
            sqlite3_close_v2(db);
            db = nullptr;
            // The retry uses Escrever, which still requires the file to exist and repeats every
            // check. The caller then holds a writable handle although it asked to read. The mode
            // changes, so the recursion happens at most once.
            return abrir(servidor, Modo::Escrever, e);
        }
        // ok holds only if both statements ran. id and tabela receive their first column as text.
        bool ok = rc == SQLITE_DONE &&
                  correr("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'Logins'", {},
                         &tabela) == SQLITE_DONE;
        // Locks, I/O and permission failures are kept apart from a foreign file, so the message
        // points at the folder and includes SQLite's own text.
        if (rc != SQLITE_DONE && rc != SQLITE_NOTADB && rc != SQLITE_CORRUPT) {
            definir(e, TipoErro::ServidorInvalido, 17,
                    QString("Não foi possível ler o catálogo do servidor '%1' (%2).\n"
                            "Verifique a pasta do servidor e as permissões dos seus ficheiros.")
                        .arg(servidor.trimmed(), QString::fromUtf8(sqlite3_errstr(rc))));
            return false;
        }
        // Example: id "0" with tabela "1" is accepted. tabela "0" (no Logins table) or any other
        // id is refused.
        if (!ok || (id.toInt() != detalhe::kIdCatalogo && id.toInt() != 0) || tabela.toInt() != 1) {
            definir(e, TipoErro::BaseCorrompida, 5172,
                    QString("O ficheiro 'master.db' do servidor '%1' não é um catálogo de logins deste programa.\n"
                            "Verifique a pasta do servidor.").arg(servidor.trimmed()));
            return false;
        }
        return true;
    }
    // Runs one statement with text parameters; answers the first column of
    // the first row in `primeiro` when asked.
    int correr(const char* sql, const QStringList& params, QString* primeiro = nullptr, bool* haLinha = nullptr) {
        sqlite3_stmt* st = nullptr;
        // Returns SQLite's own code. A prepare failure returns before anything is bound, and the
        // parameters are bound 1-based in list order.
        int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (rc != SQLITE_OK) return rc;
        for (int i = 0; i < params.size(); ++i) detalhe::ligarValorSqlite(st, i + 1, params[i]);
        rc = sqlite3_step(st);
        // Tells a query that matched nothing apart from one whose first column was empty or null.
        if (haLinha) *haLinha = rc == SQLITE_ROW;
        if (rc == SQLITE_ROW && primeiro) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            *primeiro = t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
        }
        // A row counts as success, so callers test only SQLITE_DONE. Only one step runs, so any
        // further rows are never read.
        if (rc == SQLITE_ROW) rc = SQLITE_DONE;
        sqlite3_finalize(st);
        return rc;
    }
};

// Returns libsodium's self-describing hash string, which embeds the algorithm, limits and salt, so
// verifying needs no stored parameters. Answers nullopt when sodium cannot start or hashing fails.
std::optional<QString> hashDe(const QString& password) {
    if (sodium_init() < 0) return std::nullopt;
    QByteArray p = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    unsigned long long ops = g_hashRapido ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t mem = g_hashRapido ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    int rc = crypto_pwhash_str(out, p.constData(), size_t(p.size()), ops, mem);
    // The UTF-8 copy of the password is wiped whether or not hashing succeeded.
    sodium_memzero(p.data(), size_t(p.size()));
    if (rc != 0) return std::nullopt;
    return QString::fromLatin1(out);
}

// A hash of the strength in use, to verify against when the login is unknown.
QString hashFicticio() {
    // One hash is cached per strength, made from the hex of 16 random bytes, so no password
    // matches it by design. If hashing fails the empty string is returned and creation is retried
    // on the next call; verificarLogin refuses an empty hash.
    static QMutex m;
    static QString rapido, normal;
    QMutexLocker l(&m);
    QString& h = g_hashRapido ? rapido : normal;
    if (h.isEmpty() && sodium_init() >= 0) {
        QByteArray aleatorio(16, '\0');
        randombytes_buf(aleatorio.data(), size_t(aleatorio.size()));
        h = hashDe(QString::fromLatin1(aleatorio.toHex())).value_or(QString());
    }
    return h;
}

// Accepts 1 to 128 characters. The first must be a letter, digit or underscore, and the rest may
// also be space, dot, @, $, # or hyphen. Example: "a.b" passes, ".b" fails.
bool nomeValido(const QString& n) {
    static const QRegularExpression re("^[A-Za-z0-9_][A-Za-z0-9_ .@$#\\-]{0,127}$");
    return re.match(n).hasMatch();
}

// Logins verified in this process, by a keyed hash of server, login, type
// and password (the key is random and lives in memory only), with the
// catalogue's state at the time; and the recent failures of each login.
struct Assinatura {
    // A catalogue swapped for another file changes the inode even when size and time match.
    quint64 inode = 0;
    qint64 tamanho = 0;
    qint64 modificado = 0;  // ns
    // Read big-endian from header bytes 24 to 27.
    quint32 alteracoes = 0; // SQLite's file change counter
    // -1 means no WAL file. In WAL mode, commits land in the -wal file without touching the main
    // file, so its size and time belong to the signature too.
    qint64 tamanhoWal = -1; // a WAL beside it, should one appear
    qint64 modificadoWal = 0;
    bool operator==(const Assinatura&) const = default;
};
struct Verificado {
    // Lets a changed catalogue still confirm this login when its stored hash is unchanged.
    QString hash; // the catalogue's hash of the password when it was verified
    std::optional<Assinatura> assinatura;
};
struct Falhas {
    int vezes = 0;
    // The steady clock keeps wall-clock changes from moving the fifteen-minute window.
    std::chrono::steady_clock::time_point ultima;
};
// All this state is shared under one mutex. feitas is keyed by chaveVerificacao's output, and
// falhas by folder, newline and the lowercased login.
struct Verificacoes {
    QMutex mutex;
    QHash<QByteArray, Verificado> feitas;
    QHash<QString, Falhas> falhas;
    // Generated on first use and kept for the life of the process, so cached keys never match
    // across runs.
    unsigned char chave[crypto_generichash_KEYBYTES] = {};
    bool comChave = false;
};
// A function-local static, built on first call, which C++ initialises once even with concurrent
// callers.
Verificacoes& verificacoes() {
    static Verificacoes v;
    return v;
}

QByteArray chaveVerificacao(const QString& pasta, const QString& login, const QString& tipo, const QString& password) {
    // An empty result means nothing is cached or looked up for this attempt.
    if (pasta.isEmpty() || sodium_init() < 0) return {};
    QMutexLocker l(&verificacoes().mutex);
    if (!verificacoes().comChave) {
        randombytes_buf(verificacoes().chave, sizeof verificacoes().chave);
        verificacoes().comChave = true;
    }
    // The NUL separators keep fields apart: without them, folder "/x" with login "ab" and folder
    // "/xa" with login "b" would hash the same bytes. The login is lowercased like the catalogue's
    // NOCASE names.
    QByteArray m = pasta.toUtf8() + '\0' + login.toLower().toUtf8() + '\0' + tipo.toUtf8() + '\0' + password.toUtf8();
    QByteArray out(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()),
                       reinterpret_cast<const unsigned char*>(m.constData()), size_t(m.size()), verificacoes().chave,
                       sizeof verificacoes().chave);
    sodium_memzero(m.data(), size_t(m.size()));
    return out;
}

// Reads file metadata and the header directly, without opening SQLite, so a cache hit stays cheap.
// nullopt here means verificarLogin never answers from the cache.
std::optional<Assinatura> assinaturaCatalogo(const QString& pasta) {
    if (pasta.isEmpty()) return std::nullopt;
    QByteArray f = QDir(pasta).filePath("master.db").toLocal8Bit();
    int fd = ::open(f.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    unsigned char cab[4];
    // pread takes the four header bytes at offset 24 without moving the file offset.
    bool ok = ::fstat(fd, &st) == 0 && ::pread(fd, cab, 4, 24) == 4;
    ::close(fd);
    if (!ok) return std::nullopt;
    Assinatura a;
    a.inode = quint64(st.st_ino);
    a.tamanho = qint64(st.st_size);
    // Nanoseconds since the epoch, so two writes within one second still differ.
    a.modificado = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    a.alteracoes = quint32(cab[0]) << 24 | quint32(cab[1]) << 16 | quint32(cab[2]) << 8 | cab[3];
    struct stat wal {};
    if (::stat((f + "-wal").constData(), &wal) == 0) {
        a.tamanhoWal = qint64(wal.st_size);
        a.modificadoWal = qint64(wal.st_mtim.tv_sec) * 1'000'000'000 + wal.st_mtim.tv_nsec;
    }
    return a;
}

// Overwrites any earlier entry for the same key.
void guardarVerificacao(const QByteArray& chave, const QString& hash, const std::optional<Assinatura>& a) {
    if (chave.isEmpty()) return;
    QMutexLocker l(&verificacoes().mutex);
    verificacoes().feitas.insert(chave, Verificado{hash, a});
}

// The keys hide the logins: a change of any login forgets every verification.
void esquecerVerificados() {
    QMutexLocker l(&verificacoes().mutex);
    verificacoes().feitas.clear();
}

// After three failures of a login in a row, each new attempt waits longer
// (a quarter of a second, doubling, up to four seconds); fifteen minutes
// without failures forget them.
void esperarDepoisDeFalhas(const QString& pasta, const QString& login) {
    // The sleep happens after the mutex is released, so one login's wait does not hold up other
    // logins.
    std::chrono::milliseconds espera{0};
    {
        QMutexLocker l(&verificacoes().mutex);
        auto it = verificacoes().falhas.find(pasta + '\n' + login.toLower());
        if (it == verificacoes().falhas.end()) return;
        // An idle record is dropped when it is read, not by any timer.
        if (std::chrono::steady_clock::now() - it->ultima > std::chrono::minutes(15)) {
            verificacoes().falhas.erase(it);
            return;
        }
        // Example: 3 failures wait 250 ms, 4 wait 500, 5 wait 1000, 6 wait 2000, and 7 or more
        // wait 4000.
        if (it->vezes >= 3) espera = std::chrono::milliseconds(std::min(4000, 250 << std::min(it->vezes - 3, 4)));
    }
    if (espera.count() > 0) std::this_thread::sleep_for(espera);
}

void registarTentativa(const QString& pasta, const QString& login, bool ok) {
    QMutexLocker l(&verificacoes().mutex);
    const QString k = pasta + '\n' + login.toLower();
    // Only a success or fifteen idle minutes resets the count.
    if (ok) {
        verificacoes().falhas.remove(k);
        return;
    }
    Falhas& f = verificacoes().falhas[k];
    ++f.vezes;
    f.ultima = std::chrono::steady_clock::now();
}

} // namespace

namespace Embutido {

// Affects hashes made after the call. The dummy hash is cached per strength, so switching never
// verifies against the other strength's hash.
void setHashRapido(bool rapido) { g_hashRapido = rapido; }

// Empty for any server string that Ligacao does not route to the embedded engine. A leading "~/"
// is expanded and relative paths resolve against the current directory. Example: "~/srv/../a"
// becomes the home folder plus "/a".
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
    // An exact name wins. Otherwise the first listed .db whose base name matches
    // case-insensitively is used, and the exact path is returned when none exists, so callers can
    // create it.
    if (QFileInfo::exists(exato)) return exato;
    for (const QFileInfo& f : QDir(pasta).entryInfoList({"*.db"}, QDir::Files))
        if (f.completeBaseName().compare(b, Qt::CaseInsensitive) == 0) return f.absoluteFilePath();
    return exato;
}

QString contaSistema() {
    // The effective user's name from the password database, or the USER variable when there is no
    // entry.
    if (const passwd* pw = getpwuid(geteuid())) return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

bool criarServidor(const QString& servidor, Erro* e) {
    QString pasta = pastaServidor(servidor);
    // mkpath also succeeds on an existing folder. Criar on an existing non-empty catalogue only
    // runs the checks, so creating an existing server of this program succeeds.
    if (pasta.isEmpty() || !QDir().mkpath(pasta)) {
        definir(e, TipoErro::ServidorInvalido, 17, "Não foi possível criar a pasta do servidor.");
        return false;
    }
    CatalogoAberto c;
    return c.abrir(servidor, Modo::Criar, e);
}

bool criarLogin(const QString& servidor, const QString& login, const QString& password, const QString& tipo,
                Erro* e) {
    // Type is trimmed and uppercased, so " win" is accepted as WIN. WIN logins get no password
    // hash and the password is ignored.
    QString t = tipo.trimmed().toUpper();
    if (!nomeValido(login.trimmed()) || (t != "SQL" && t != "WIN")) {
        definir(e, TipoErro::Outro, 15007, QString("O login '%1' não é válido.").arg(login.trimmed()));
        return false;
    }
    CatalogoAberto c;
    if (!c.abrir(servidor, Modo::Escrever, e)) return false;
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
    // Masking to the low byte matches the primary code whether or not extended codes are returned.
    // The NOCASE key makes "Ab" collide with an existing "ab".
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
    CatalogoAberto c;
    if (!c.abrir(servidor, Modo::Escrever, e)) return false;
    // Hashing runs before the cache is cleared, so a hashing failure leaves cached verifications
    // intact.
    auto h = hashDe(nova);
    if (!h) {
        definir(e, TipoErro::Outro, 0, "Não foi possível guardar a password.");
        return false;
    }
    // The cache keys are opaque, so one login's entries cannot be picked out; everything is
    // dropped before the write.
    esquecerVerificados();
    int rc = c.correr("UPDATE Logins SET Hash = ? WHERE Nome = ? AND Tipo = 'SQL'", {*h, login.trimmed()});
    // Exactly one SQL row must change. A WIN login or an unknown name reports that the login does
    // not exist.
    if (rc != SQLITE_DONE || sqlite3_changes(c.db) != 1) {
        definir(e, TipoErro::LoginRecusado, 15151, QString("O login '%1' não existe.").arg(login.trimmed()));
        return false;
    }
    return true;
}

bool apagarLogin(const QString& servidor, const QString& login, Erro* e) {
    CatalogoAberto c;
    if (!c.abrir(servidor, Modo::Escrever, e)) return false;
    esquecerVerificados();
    // Deletes a login of either type. NOCASE makes "ADMIN" remove "admin".
    int rc = c.correr("DELETE FROM Logins WHERE Nome = ?", {login.trimmed()});
    if (rc != SQLITE_DONE || sqlite3_changes(c.db) != 1) {
        definir(e, TipoErro::ObjetoInexistente, 15151, QString("O login '%1' não existe.").arg(login.trimmed()));
        return false;
    }
    return true;
}

// Unlike the internal esquecerVerificados, this also forgets failure counts, so backoff delays
// restart from zero.
void esquecerVerificacoes() {
    QMutexLocker l(&verificacoes().mutex);
    verificacoes().feitas.clear();
    verificacoes().falhas.clear();
}

bool verificarLogin(const QString& servidor, const QString& login, const QString& password, const QString& tipo,
                    Erro* e) {
    QString t = tipo.trimmed().toUpper();
    // An empty type is treated as SQL, matching what criarLogin records.
    if (t.isEmpty()) t = "SQL";
    const QString pasta = pastaServidor(servidor);
    const QString nome = login.trimmed();
    const QByteArray chave = chaveVerificacao(pasta, nome, t, password);
    // A login verified before in this process, with the catalogue unchanged
    // since (same file, same change counter), needs no new password hash.
    const auto assinatura = assinaturaCatalogo(pasta);
    QString hashConhecido;
    if (!chave.isEmpty()) {
        QMutexLocker l(&verificacoes().mutex);
        auto it = verificacoes().feitas.constFind(chave);
        if (it != verificacoes().feitas.constEnd()) {
            // A cache hit returns before any delay and is not counted as an attempt.
            if (assinatura && it->assinatura == *assinatura) return true;
            hashConhecido = it->hash;
        }
    }
    CatalogoAberto c;
    if (!c.abrir(servidor, Modo::Ler, e)) return false;
    const QString recusa = QString("Falhou o início de sessão do utilizador '%1'.").arg(nome);
    QString hash;
    bool existe = false;
    // COALESCE makes a WIN row's missing hash read as '' rather than null.
    int rc = c.correr("SELECT COALESCE(Hash,'') FROM Logins WHERE Nome = ? AND Tipo = ?", {nome, t}, &hash, &existe);
    if (rc != SQLITE_DONE) {
        definir(e, TipoErro::BaseCorrompida, 5172, "O catálogo do servidor está danificado.");
        return false;
    }
    // An empty name never counts as existing.
    existe = existe && !nome.isEmpty();
    // If the file changed since the cached verification but this row still holds the same hash,
    // the cache is refreshed with the new signature and the slow hash is skipped.
    if (existe && !hashConhecido.isEmpty() && hash == hashConhecido) {
        // Another program changed the catalogue, but not this login.
        guardarVerificacao(chave, hash, assinatura);
        return true;
    }
    // The delay applies only when the cache could not answer, and it comes before the hash is
    // checked.
    esperarDepoisDeFalhas(pasta, nome);
    bool ok;
    if (t == "WIN") {
        // A WIN login is accepted on existence alone; the password is not checked.
        ok = existe;
    } else {
        // An unknown login costs what a wrong password costs.
        QByteArray h = existe ? hash.toLatin1() : hashFicticio().toLatin1();
        QByteArray p = password.toUtf8();
        ok = sodium_init() >= 0 && !h.isEmpty() &&
             crypto_pwhash_str_verify(h.constData(), p.constData(), size_t(p.size())) == 0 && existe;
        sodium_memzero(p.data(), size_t(p.size()));
    }
    registarTentativa(pasta, nome, ok);
    if (!ok) {
        definir(e, TipoErro::LoginRecusado, 18456, recusa);
        return false;
    }
    guardarVerificacao(chave, hash, assinatura);
    return true;
}

bool criarBaseDados(const QString& servidor, const QString& base, Erro* e) {
    QString f = ficheiroBase(servidor, base);
    // "master" in any case is refused, since it would name the catalogue file itself.
    if (f.isEmpty() || base.trimmed().compare("master", Qt::CaseInsensitive) == 0) {
        definir(e, TipoErro::Outro, 1801, QString("O nome de base de dados '%1' não é válido.").arg(base));
        return false;
    }
    // Because ficheiroBase matches case-insensitively, "VENDAS" is refused when "vendas.db"
    // exists.
    if (QFileInfo::exists(f)) {
        definir(e, TipoErro::ChaveDuplicada, 1801, QString("A base de dados '%1' já existe.").arg(base));
        return false;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(f.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    QByteArray marca = QString("PRAGMA journal_mode=WAL; PRAGMA application_id=%1; PRAGMA user_version=%2;")
                           .arg(detalhe::kIdEmpresa)
                           .arg(detalhe::kVersaoColacao)
                           .toUtf8();
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, marca.constData(), nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) {
        QFile::remove(f);
        definir(e, TipoErro::Outro, 1802, QString("Não foi possível criar a base de dados '%1'.").arg(base));
        return false;
    }
    return true;
}

QString ficheiroExtensao() {
    // Beside the program (or in its ../lib), else where the build left it.
    const QString programa = QFileInfo(QFileInfo("/proc/self/exe").symLinkTarget()).absolutePath();
    const QString nome = "libwtcolacao.so";
    for (const QString& f : {programa + "/" + nome, programa + "/../lib/" + nome})
        if (QFileInfo::exists(f)) return QFileInfo(f).canonicalFilePath();
#ifdef WT_EXTENSAO_COLACAO
    if (QFileInfo::exists(WT_EXTENSAO_COLACAO)) return QString(WT_EXTENSAO_COLACAO);
#endif
    return {};
}

} // namespace Embutido

namespace detalhe {
// Opens the catalogue read-only without the application_id checks and returns names sorted by the
// column's NOCASE collation. Any open or prepare failure yields an empty list.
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
