// SQL Server through ODBC (unixODBC + FreeTDS). The same code runs against
// the SQLite ODBC driver, which then reaches the database files of an
// embedded server folder and speaks the embedded engine's dialect.
#include "platform/db/Odbc.h"
#include "platform/db/SqliteComum.h"

#include "platform/Moeda.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <deque>
#include <mutex>
#include <sodium.h>
#include <sql.h>
#include <sqlext.h>

namespace db {
namespace {
// Driver name for every connection opened afterwards. criarOdbc also reads it to pick the SQL
// flavour, so a change only affects connections created later.
QString g_driver = "FreeTDS";
// Extra connection-string settings that construirCadeia splits at ';'. A 'pasta=' entry is removed
// from them and used as the database folder for the SQLite driver.
QString g_extra;
} // namespace

QString nomeDriverOdbc() {
    return g_driver;
}
void setDriverOdbc(const QString& driver, const QString& extra) {
    // A blank or whitespace-only name falls back to FreeTDS, so g_driver is never empty.
    g_driver = driver.trimmed().isEmpty() ? QString("FreeTDS") : driver.trimmed();
    g_extra = extra;
}

namespace detalhe {
namespace odbc {

bool driverSqlite(const QString& driver) {
    // Any driver name that contains 'sqlite', in any case, takes the embedded-file path in
    // construirCadeia, abrir and criarOdbc.
    return driver.contains("sqlite", Qt::CaseInsensitive);
}

void apagar(QByteArray& b) {
    // sodium_memzero is not optimised away the way a plain memset can be, so the bytes are really
    // overwritten before clear() drops them.
    if (!b.isEmpty()) sodium_memzero(b.data(), size_t(b.size()));
    b.clear();
}

namespace {
// A value between braces, with "}" doubled, as ODBC connection strings take it.
QByteArray entreChavetas(const QByteArray& v) {
    // Example: the value a}b becomes {a}}b}. Doubling each '}' keeps a closing brace inside the
    // value from ending it early.
    QByteArray r = "{";
    for (char c : v) {
        r += c;
        if (c == '}') r += '}';
    }
    return r + "}";
}

bool temControlo(const QString& s) {
    // Any character below 0x20, such as a newline or tab, counts. A base, login or SQLite file
    // name that contains one is refused before it reaches the string.
    for (QChar c : s)
        if (c.unicode() < 0x20) return true;
    return false;
}
} // namespace

bool construirCadeia(const ParamLigacao& p, const QString& driver, const QString& extra, Cadeia& c,
                     Erro& erro) {
    // The output is reset first, so a failed call never leaves part of an earlier string behind.
    c = Cadeia();
    QString tipo = p.autenticacao.trimmed().toUpper();
    // A blank authentication type means SQL. Only SQL and WIN, in any case, get past this check.
    if (tipo.isEmpty()) tipo = "SQL";
    if (tipo != "SQL" && tipo != "WIN") {
        erro = erroDe(TipoErro::LoginRecusado, 18456,
                      QString("O tipo de autenticação '%1' não é válido.").arg(p.autenticacao));
        return false;
    }
    QString base = p.baseDados.trimmed();
    // When no database is named, master is used. abrir uses the same default in its messages.
    if (base.isEmpty()) base = "master";
    if (temControlo(base) || temControlo(p.login)) {
        erro = erroDe(TipoErro::BaseInexistente, 4060, "O nome da base de dados ou do login não é válido.");
        return false;
    }
    QStringList resto;
    QString pasta;
    // Example: 'pasta=/srv/bd; Encrypt=no' gives the folder /srv/bd and keeps 'Encrypt=no' in
    // resto. Entries in resto are appended unchanged after everything the code builds.
    for (const QString& parte : extra.split(';', Qt::SkipEmptyParts)) {
        QString t = parte.trimmed();
        if (t.startsWith("pasta=", Qt::CaseInsensitive))
            pasta = t.mid(6).trimmed();
        else if (!t.isEmpty())
            resto << t;
    }

    // Everything except the password is gathered here. The WIN and SQLite cases finish with this
    // text; the SQL case appends PWD at the end.
    QByteArray semPassword = "DRIVER=" + entreChavetas(driver.toUtf8()) + ";";
    if (driverSqlite(driver)) {
        if (pasta.isEmpty()) {
            erro = erroDe(TipoErro::ServidorInvalido, 17, "Não foi indicada a pasta das bases de dados.");
            return false;
        }
        // The folder is made absolute and cleaned. It is kept in the Cadeia so abrir can check the
        // login against this folder's catalogue and remember the folder.
        c.pasta = QDir::cleanPath(QDir(pasta).absolutePath());
        c.ficheiro = Embutido::ficheiroBase(c.pasta, base);
        // An empty answer from ficheiroBase means the base cannot be matched to a file in this
        // folder.
        if (c.ficheiro.isEmpty()) {
            erro = erroDe(TipoErro::BaseInexistente, 4060,
                          QString("Não é possível abrir a base de dados '%1' pedida pelo login.").arg(base));
            return false;
        }
        // This driver reads values up to the next ";" and knows no braces.
        if (c.ficheiro.contains(';') || temControlo(c.ficheiro)) {
            erro = erroDe(TipoErro::ServidorInvalido, 17, "A pasta das bases de dados não é válida.");
            return false;
        }
        semPassword += "Database=" + c.ficheiro.toUtf8() + ";NoCreat=1;";
        // The time-out is given in milliseconds and is at least one second. A tempoLigacao of 0 or
        // less gives Timeout=1000; 15 gives 15000.
        semPassword += "Timeout=" + QByteArray::number(std::max(1, p.tempoLigacao) * 1000) + ";";
        // The files name the program's collation, which the driver gets from
        // the same extension as the sqlite3 tool.
        const QString extensao = Embutido::ficheiroExtensao();
        // If the extension path would break the ';'-separated string, the extension is left out
        // and the connection still goes ahead.
        if (!extensao.isEmpty() && !extensao.contains(';') && !temControlo(extensao))
            semPassword += "LoadExt=" + extensao.toUtf8() + ";";
    } else {
        QString servidor = p.servidor.trimmed();
        // Only letters, digits, '_', '.', '-' and '\' are accepted, with an optional ',port' of up
        // to five digits, so the server value cannot add keys to the string. 'srv\inst,1433'
        // passes; 'srv;x=1' does not.
        static const QRegularExpression valido("^[A-Za-z0-9_.\\-\\\\]+(,[0-9]{1,5})?$");
        if (!valido.match(servidor).hasMatch()) {
            erro = erroDe(TipoErro::ServidorInvalido, 17,
                          QString("O servidor '%1' não existe ou não está acessível.").arg(servidor));
            return false;
        }
        QString porta;
        // Example: 'srv\inst,1433' becomes SERVER=srv\inst; followed by PORT=1433;.
        int virgula = int(servidor.indexOf(','));
        if (virgula >= 0) {
            porta = servidor.mid(virgula + 1);
            servidor = servidor.left(virgula);
        }
        semPassword += "SERVER=" + servidor.toUtf8() + ";";
        if (!porta.isEmpty()) semPassword += "PORT=" + porta.toUtf8() + ";";
        semPassword += "DATABASE=" + entreChavetas(base.toUtf8()) + ";";
        if (tipo == "WIN")
            semPassword += "Trusted_Connection=Yes;";
        else
            semPassword += "UID=" + entreChavetas(p.login.trimmed().toUtf8()) + ";";
        semPassword += "ClientCharset=UTF-8;";
        // FreeTDS's usual "tds version = auto" tries one version after the
        // other and then ignores the login time-out against a server that
        // takes the connection and never answers; with a fixed version the
        // time-out holds. A version given in the settings wins.
        const bool comVersao = std::any_of(resto.begin(), resto.end(), [](const QString& r) {
            // Only the key before '=' is compared, trimmed and in any case, so 'tds_version = 8.0'
            // in the settings also counts.
            return r.section('=', 0, 0).trimmed().compare("TDS_Version", Qt::CaseInsensitive) == 0;
        });
        const bool freeTds =
            driver.contains("FreeTDS", Qt::CaseInsensitive) || driver.contains("tdsodbc", Qt::CaseInsensitive);
        // A driver whose name contains neither FreeTDS nor tdsodbc gets no TDS_Version key at all.
        if (freeTds && !comVersao) semPassword += "TDS_Version=7.4;";
    }
    for (const QString& r : resto)
        semPassword += r.toUtf8() + ";";

    // Windows authentication and the SQLite driver send no password, so the string is already
    // complete.
    if (tipo == "WIN" || driverSqlite(driver)) {
        c.texto = semPassword;
        return true;
    }
    // The password is written once, into a buffer big enough that it never
    // moves, so that wiping it leaves no copy behind.
    QByteArray pw = p.password.toUtf8();
    // In the worst case every password byte is '}' and gets doubled. Adding 'PWD={' and '};'
    // (seven bytes), this reserve still holds the whole string without a reallocation.
    c.texto.reserve(semPassword.size() + 2 * pw.size() + 16);
    c.texto += semPassword;
    c.texto += "PWD={";
    // The braced password is written byte by byte straight into c.texto rather than through
    // entreChavetas, whose temporary would be a second copy.
    for (char ch : std::as_const(pw)) {
        c.texto += ch;
        if (ch == '}') c.texto += '}';
    }
    c.texto += "};";
    // The UTF-8 copy of the password is wiped here. abrir wipes c.texto once the driver has used
    // it.
    apagar(pw);
    return true;
}

namespace {
// One row of kEstados: an SQLSTATE prefix, the error kind it maps to, and the native number used
// when the driver gave none.
struct RegraEstado {
    const char* prefixo;
    TipoErro tipo;
    int nativo; // SQL Server's number for the same failure
};
// traduzirErro takes the first row whose prefix the state starts with. Every prefix here is a full
// five-character state, so each state matches at most one row.
constexpr RegraEstado kEstados[] = {
    {"HYT00", TipoErro::TempoEsgotado, -2},      {"HYT01", TipoErro::TempoEsgotado, -2},
    {"08S01", TipoErro::LigacaoPerdida, 10054},  {"08003", TipoErro::LigacaoPerdida, 10054},
    {"08007", TipoErro::LigacaoPerdida, 10054},  {"08001", TipoErro::ServidorInvalido, 17},
    {"28000", TipoErro::LoginRecusado, 18456},   {"42S02", TipoErro::ObjetoInexistente, 208},
    {"42S22", TipoErro::ObjetoInexistente, 207}, {"42S01", TipoErro::ChaveDuplicada, 2714},
    {"23000", TipoErro::Restricao, 547},         {"42000", TipoErro::Sintaxe, 102},
    {"37000", TipoErro::Sintaxe, 102},           {"07002", TipoErro::Sintaxe, 8144},
};

// The SQLite driver answers SQLite's own result codes; they become the
// numbers SQL Server gives for the same failure, as on the embedded engine.
Erro deSqlite(int codigo, const QString& msg) {
    // Only the low byte is examined, so each SQLite extended result code falls into the case of
    // its primary code.
    switch (codigo & 0xff) {
    case 19: // constraint
        // Inside the constraint code the message text decides. Anything that is not unique, key or
        // NOT NULL becomes the general constraint error 547.
        if (msg.contains("UNIQUE") || msg.contains("PRIMARY KEY"))
            return erroDe(TipoErro::ChaveDuplicada, 2627, msg);
        if (msg.contains("NOT NULL")) return erroDe(TipoErro::Restricao, 515, msg);
        return erroDe(TipoErro::Restricao, 547, msg);
    case 5:
    case 6:
        return erroDe(TipoErro::Bloqueado, 1222, msg);
    case 9:
        return erroDe(TipoErro::TempoEsgotado, -2, msg);
    case 11:
    case 26:
        return erroDe(TipoErro::BaseCorrompida, 5172, msg);
    case 14:
        return erroDe(TipoErro::BaseInexistente, 4060, msg);
    case 10:
        return erroDe(TipoErro::LigacaoPerdida, 10054, msg);
    case 1:
        // This code covers many failures, so the English phrases in SQLite's message tell them
        // apart. Anything else gets 50000.
        if (msg.contains("no such table")) return erroDe(TipoErro::ObjetoInexistente, 208, msg);
        if (msg.contains("no such column")) return erroDe(TipoErro::ObjetoInexistente, 207, msg);
        if (msg.contains("syntax error") || msg.contains("incomplete input"))
            return erroDe(TipoErro::Sintaxe, 102, msg);
        if (msg.contains("already exists")) return erroDe(TipoErro::ChaveDuplicada, 2714, msg);
        return erroDe(TipoErro::Outro, 50000, msg);
    default:
        break;
    }
    return erroDe(TipoErro::Outro, 50000, msg);
}
} // namespace

Erro traduzirErro(const QString& estado, int nativo, const QString& mensagem, Sabor sabor) {
    Erro e;
    int doEstado = 0; // the number of the same failure that the state names
    // SQLite's own code is used only when it is positive and the state is outside the time-out
    // (HYT) and connection (08) classes, which kEstados maps instead.
    if (sabor == Sabor::Sqlite && nativo > 0 && !estado.startsWith("HYT") && !estado.startsWith("08")) {
        e = deSqlite(nativo, mensagem);
    } else {
        e = erroDe(TipoErro::Outro, nativo, mensagem);
        // On SQL Server, a native number that regraDoNumero knows decides the kind. The state
        // table is the fallback, and it is the only route for SQLite errors that arrive here.
        const RegraNativo* r = sabor == Sabor::SqlServer ? regraDoNumero(nativo) : nullptr;
        if (r) {
            e.tipo = r->tipo;
        } else {
            for (const RegraEstado& r : kEstados)
                if (estado.startsWith(QLatin1String(r.prefixo))) {
                    e.tipo = r.tipo;
                    // A SQLite native number is not a SQL Server number, so it is always replaced
                    // by the table's number. A SQL Server number is kept unless it is zero.
                    if (e.nativo == 0 || sabor == Sabor::Sqlite) e.nativo = r.nativo;
                    doEstado = r.nativo;
                    break;
                }
        }
    }
    // The user is told in Portuguese what failed; the server's own words
    // follow, for the names and values they carry.
    const RegraNativo* r = regraDoNumero(e.nativo) ? regraDoNumero(e.nativo) : regraDoNumero(doEstado);
    if (r && r->tipo == e.tipo) e.mensagem = mensagemDoNumero(r->nativo, mensagem);
    // The raw SQLSTATE is kept whatever kind was chosen.
    e.estadoSql = estado;
    return e;
}

} // namespace odbc

namespace {
using namespace odbc;

// One ODBC environment for the whole program.
SQLHENV ambiente() {
    // A function-local static is initialised once, even under concurrent first calls. If
    // allocation fails, the null handle stays for good and criarOdbc refuses to create
    // connections.
    static SQLHENV env = [] {
        SQLHENV h = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
            return SQLHENV(SQL_NULL_HENV);
        // The ODBC 3 version must be set on the environment before any connection handle is
        // allocated from it. It also makes the driver report ODBC 3 states such as HYT00.
        SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return h;
    }();
    return env;
}

// The driver's own text, without the "[vendor][driver]" prefixes.
QString limparMensagem(const QByteArray& m) {
    QString s = QString::fromUtf8(m).trimmed();
    // Each leading bracketed tag is removed: '[a][b]Invalid object name' gives 'Invalid object
    // name'. Text with a '[' but no ']' after it is left as it is.
    while (s.startsWith('[')) {
        int f = int(s.indexOf(']'));
        if (f < 0) break;
        s = s.mid(f + 1);
    }
    return s.trimmed();
}

// The diagnostic of a handle: the first record that is not a warning decides.
Erro diagnostico(SQLSMALLINT tipo, SQLHANDLE h, Sabor sabor) {
    QString estado;
    int nativo = 0;
    QStringList textos;
    // At most ten records are read. The loop stops at the first index for which SQLGetDiagRec
    // fails.
    for (SQLSMALLINT i = 1; i <= 10; ++i) {
        SQLCHAR st[6] = {0};
        SQLINTEGER nat = 0;
        SQLCHAR msg[1024] = {0};
        SQLSMALLINT n = 0;
        SQLRETURN rc = SQLGetDiagRec(tipo, h, i, st, &nat, msg, sizeof msg, &n);
        if (!SQL_SUCCEEDED(rc)) break;
        QString s = QString::fromLatin1(reinterpret_cast<const char*>(st), 5);
        // The first record wins unless it is a warning (class 01); then the first later
        // non-warning replaces it. Records 01000 then 42S02 give 42S02 with its native number.
        if (estado.isEmpty() || (estado.startsWith("01") && !s.startsWith("01"))) {
            estado = s;
            nativo = int(nat);
        }
        QString t =
            limparMensagem(QByteArray(reinterpret_cast<const char*>(msg), std::min<int>(n, sizeof msg - 1)));
        // Repeated texts are dropped. The rest are joined by newlines in record order.
        if (!t.isEmpty() && !textos.contains(t)) textos << t;
    }
    if (estado.isEmpty())
        return erroDe(TipoErro::Outro, 0, "O controlador ODBC devolveu um erro sem descrição.");
    return traduzirErro(estado, nativo, textos.join('\n'), sabor);
}

TipoCampo tipoDeSql(SQLSMALLINT t, const QString& nomeTipo, int escala) {
    QString n = nomeTipo.trimmed().toLower();
    // The name is checked before the ODBC type because a money column is reported with a decimal
    // type and would otherwise become Decimal. A 'bit' name wins over whatever type the driver
    // gives.
    if (n.startsWith("money") || n.startsWith("smallmoney")) return TipoCampo::Moeda;
    if (n == "bit") return TipoCampo::Booleano;
    switch (t) {
    case SQL_BIT:
        return TipoCampo::Booleano;
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return TipoCampo::Inteiro;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        // A scale of zero turns a decimal column into an integer: numeric(18,0) becomes Inteiro
        // and numeric(18,3) becomes Decimal.
        return escala == 0 ? TipoCampo::Inteiro : TipoCampo::Decimal;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return TipoCampo::Decimal;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATETIME:
    case SQL_TIME:
    case SQL_TIMESTAMP:
        return TipoCampo::DataHora;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return TipoCampo::Binario;
    default:
        break;
    }
    // Types the switch does not map, such as SQLite's free-form type names, are judged by their
    // names. Anything still unmatched is text.
    if (n.contains("date") || n.contains("time")) return TipoCampo::DataHora;
    if (n.contains("blob") || n == "image") return TipoCampo::Binario;
    return TipoCampo::Texto;
}

// "varchar(20)", "numeric(18,0)", "int".
QString declarado(const QString& nomeTipo, SQLSMALLINT t, SQLULEN tamanho, int escala) {
    QString n = nomeTipo.trimmed();
    // The identity suffix is removed before '()'. That way 'numeric() identity' becomes 'numeric',
    // which then gets its size from the switch below, for example numeric(18,0).
    n.remove(QRegularExpression("\\s+identity$", QRegularExpression::CaseInsensitiveOption));
    n.remove("()"); // "numeric() identity" as SQL Server names an identity column
    // A name that already carries its size, as the SQLite driver writes it, is returned unchanged.
    if (n.contains('(')) return n;
    switch (t) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_BINARY:
    case SQL_VARBINARY:
        return QString("%1(%2)").arg(n).arg(tamanho);
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        // Money types keep their bare names; no precision or scale is appended.
        if (n.contains("money", Qt::CaseInsensitive)) return n;
        return QString("%1(%2,%3)").arg(n).arg(tamanho).arg(escala);
    default:
        return n;
    }
}

} // namespace

InfoCampo odbc::campoDeTipo(const QString& nome, int tipoSql, const QString& nomeTipo, qint64 tamanho,
                            int escala, bool aceitaNulo) {
    SQLSMALLINT tipo = SQLSMALLINT(tipoSql);
    // "numeric(18,3)", "varchar(20)" as the SQLite driver names its types.
    static const QRegularExpression medidas("\\((\\d+)\\s*(?:,\\s*(\\d+))?\\)");
    QRegularExpressionMatch m = medidas.match(nomeTipo);
    if (m.hasMatch()) {
        tamanho = m.captured(1).toLongLong();
        escala = m.captured(2).toInt();
        if (nomeTipo.startsWith("numeric", Qt::CaseInsensitive) ||
            nomeTipo.startsWith("decimal", Qt::CaseInsensitive))
            tipo = SQL_NUMERIC;
    }
    InfoCampo c;
    c.nome = nome;
    c.tipo = tipoDeSql(tipo, nomeTipo, escala);
    // A negative size is taken as 0 before it is formatted into the declared type.
    c.tipoDeclarado = declarado(nomeTipo, tipo, SQLULEN(std::max<qint64>(tamanho, 0)), escala);
    // Only text and binary columns keep a length, clamped to the int range. Numeric columns keep
    // their digits as precision instead.
    if (c.tipo == TipoCampo::Texto || c.tipo == TipoCampo::Binario)
        c.tamanho = int(std::clamp<qint64>(tamanho, 0, INT_MAX));
    if (tipo == SQL_DECIMAL || tipo == SQL_NUMERIC) {
        c.precisao = int(tamanho);
        c.escala = escala;
    }
    // Identity is read from the type name. colunas later adds SQLite's INTEGER PRIMARY KEY as
    // identity too.
    c.identidade = nomeTipo.contains("identity", Qt::CaseInsensitive);
    // An identity column never accepts null, whatever the driver reports.
    c.aceitaNulo = aceitaNulo && !c.identidade;
    return c;
}

namespace {

// One fetched value: the bytes as the driver gave them, plus the double for floating columns. nulo
// starts true, so a cell that was never read counts as null.
struct Celula {
    bool nulo = true;
    QByteArray dados;
    std::optional<double> real; // floating columns come as doubles, never as locale-formatted text
};
using Linha = std::vector<Celula>;

// Reads one column of the current row, in pieces when it is long.
bool lerCelula(SQLHSTMT st, int col, bool binario, bool real, Celula& c) {
    // The cell is reset first because buscar reuses the same Linha for row after row.
    c.dados.clear();
    c.real.reset();
    c.nulo = false;
    if (real) {
        double d = 0;
        SQLLEN ind = 0;
        // Floating columns are fetched as doubles. dados gets the shortest text that reads back to
        // the same double, so 0.1 shows as 0.1.
        SQLRETURN rc = SQLGetData(st, SQLUSMALLINT(col + 1), SQL_C_DOUBLE, &d, sizeof d, &ind);
        if (!SQL_SUCCEEDED(rc)) return false;
        c.nulo = ind == SQL_NULL_DATA;
        if (!c.nulo) {
            c.real = d;
            c.dados = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        }
        return true;
    }
    char buf[4096];
    // Text needs one byte for the terminator the driver appends, so a text piece holds at most
    // 4095 bytes. Binary data can use all 4096.
    const SQLLEN cap = binario ? SQLLEN(sizeof buf) : SQLLEN(sizeof buf - 1);
    for (;;) {
        SQLLEN ind = 0;
        SQLRETURN rc =
            SQLGetData(st, SQLUSMALLINT(col + 1), binario ? SQL_C_BINARY : SQL_C_CHAR, buf, sizeof buf, &ind);
        // SQL_NO_DATA after a first piece means the value has been read to its end.
        if (rc == SQL_NO_DATA) return true;
        if (!SQL_SUCCEEDED(rc)) return false;
        if (ind == SQL_NULL_DATA) {
            c.nulo = true;
            return true;
        }
        // ind is the length still remaining. A 5000-byte text gives ind 5000 on the first call, so
        // 4095 bytes are kept and the loop continues; the second call gives 905, which fits, so
        // reading ends. SQL_NO_TOTAL always takes a full piece and loops again.
        bool completo = ind != SQL_NO_TOTAL && ind <= cap;
        c.dados.append(buf, completo ? ind : cap);
        if (completo) return true;
    }
}

// Decimal text without the zeros that the server pads the scale with.
QString semZerosFinais(const QByteArray& b) {
    QString s = QString::fromLatin1(b);
    // Only plain decimal notation is trimmed: '12.5000' becomes '12.5' and '3.000' becomes '3'.
    // '1.50E+3' and '1500' stay as they are.
    if (s.contains('.') && !s.contains('e', Qt::CaseInsensitive)) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.')) s.chop(1);
    }
    return s;
}

QString textoDe(const Celula& c, TipoCampo t) {
    if (c.nulo) return {};
    switch (t) {
    case TipoCampo::Booleano:
        // Any nonzero number reads as True; text that is not a number reads as False.
        return c.dados.toLongLong() != 0 ? "True" : "False";
    case TipoCampo::Decimal:
        return semZerosFinais(c.dados);
    case TipoCampo::Moeda: {
        auto m = Moeda::fromString(QString::fromLatin1(c.dados));
        // Text that Moeda cannot parse is shown exactly as the driver gave it.
        return m ? m->toString() : QString::fromUtf8(c.dados);
    }
    case TipoCampo::DataHora:
        // "2014-03-07 09:05:07.000" as the server writes it.
        if (c.dados.size() > 19 && c.dados[19] == '.') return QString::fromLatin1(c.dados.left(19));
        return QString::fromUtf8(c.dados);
    default:
        return QString::fromUtf8(c.dados);
    }
}

// `erro` receives a number too large for an integer column.
QVariant valorDe(const Celula& c, TipoCampo t, Erro& erro) {
    if (c.nulo) return {};
    bool ok = false;
    switch (t) {
    case TipoCampo::Inteiro: {
        // '42' converts directly. '42.0' fails here and takes the double path, as does any value
        // fetched as a double.
        qint64 i = c.dados.toLongLong(&ok);
        if (ok) return QVariant(i);
        double d = c.real ? *c.real : c.dados.toDouble(&ok);
        // inteiroDeReal decides whether the double fits. When it does not, the value is null and
        // the error is in erro.
        if (ok || c.real) {
            auto n = inteiroDeReal(d, erro);
            return n ? QVariant(*n) : QVariant();
        }
        // Text that is not a number at all comes back as a string rather than being dropped.
        return QString::fromUtf8(c.dados);
    }
    case TipoCampo::Decimal: {
        if (c.real) return *c.real;
        double d = c.dados.toDouble(&ok);
        return ok ? QVariant(d) : QVariant(QString::fromUtf8(c.dados));
    }
    case TipoCampo::Moeda: {
        auto m = Moeda::fromString(QString::fromLatin1(c.dados));
        return m ? QVariant::fromValue(*m) : QVariant(QString::fromUtf8(c.dados));
    }
    case TipoCampo::Booleano:
        return c.dados.toLongLong() != 0;
    case TipoCampo::DataHora:
        return dataDeTexto(QString::fromUtf8(c.dados));
    case TipoCampo::Binario:
        return c.dados;
    case TipoCampo::Nulo:
    case TipoCampo::Texto:
        break;
    }
    return QString::fromUtf8(c.dados);
}

// The columns of a statement's result.
struct Colunas {
    // The four members are parallel, indexed by column: descriptions, kinds, and the two flags
    // lerCelula uses to choose between binary, double and text fetching.
    QList<InfoCampo> campos;
    std::vector<TipoCampo> tipos;
    std::vector<char> binario;
    std::vector<char> real;
};

Colunas descrever(SQLHSTMT st) {
    Colunas r;
    SQLSMALLINT n = 0;
    // With no result set, n stays 0 and every list stays empty, which is how buscar knows there
    // are no rows to fetch.
    SQLNumResultCols(st, &n);
    for (SQLSMALLINT i = 1; i <= n; ++i) {
        SQLCHAR nome[256] = {0};
        SQLSMALLINT lnome = 0, tipo = 0, decimais = 0, nulo = 0;
        SQLULEN tamanho = 0;
        SQLDescribeCol(st, i, nome, sizeof nome, &lnome, &tipo, &tamanho, &decimais, &nulo);
        SQLCHAR nomeTipo[128] = {0};
        SQLSMALLINT lt = 0;
        // The driver's type name carries what the ODBC type code loses: money, bit, identity, and
        // the declared sizes SQLite writes.
        SQLColAttribute(st, i, SQL_DESC_TYPE_NAME, nomeTipo, sizeof nomeTipo, &lt, nullptr);
        InfoCampo c = campoDeTipo(QString::fromUtf8(reinterpret_cast<const char*>(nome)), tipo,
                                  QString::fromUtf8(reinterpret_cast<const char*>(nomeTipo)), qint64(tamanho),
                                  decimais, nulo != SQL_NO_NULLS);
        r.campos.push_back(c);
        r.tipos.push_back(c.tipo);
        r.binario.push_back(c.tipo == TipoCampo::Binario);
        // Floating columns are chosen by ODBC type, not by type name, so any column the driver
        // reports as real, float or double is fetched as a double.
        r.real.push_back(tipo == SQL_REAL || tipo == SQL_FLOAT || tipo == SQL_DOUBLE);
    }
    return r;
}

// Space for one bound parameter; kept alive until the statement has run.
struct Buffer {
    // SQLBindParameter receives pointers into one of these. ind is the length or null indicator
    // the driver reads, and writes back for outputs, so a Buffer must stay in place until the
    // statement is done.
    SQLLEN ind = 0;
    QByteArray dados;
    qint64 inteiro = 0;
    double real = 0;
    unsigned char bit = 0;
    SQL_TIMESTAMP_STRUCT ts{};
    // tipo records which member holds the value, so lerSaida knows where to read an output back
    // from.
    TipoCampo tipo = TipoCampo::Texto;
};

class LigacaoOdbc;

class CursorOdbc : public CursorImpl {
public:
    // A forward-only cursor over one statement. Rows come from the driver while it is the
    // connection's active cursor, and from m_pendentes after drenar has read the rest into memory.
    CursorOdbc(LigacaoOdbc* lig, SQLHSTMT st, bool emCache);
    ~CursorOdbc() override;
    bool avancar() override;
    int numCampos() const override { return int(m_col.campos.size()); }
    const InfoCampo& campo(int i) const override { return m_col.campos[i]; }
    QVariant valor(int i) const override;
    QString texto(int i) const override { return textoDe(m_linha[i], m_col.tipos[i]); }
    bool nulo(int i) const override { return m_linha[i].nulo; }

    // Reads the rest into memory and gives the statement back, so that the
    // connection can run another one (SQL Server has one result at a time).
    void drenar();
    // The connection closes: the statement goes with it.
    void desligar();

private:
    bool buscar(Linha& l);
    void libertar();
    void fim();

    // Becomes null when the connection closes and desligar runs. buscar dereferences it only while
    // m_st is set, and desligar clears both together.
    LigacaoOdbc* m_lig;
    SQLHSTMT m_st;
    // Decides whether giving the statement back closes it into the cache or frees it.
    bool m_emCache;
    Colunas m_col;
    Linha m_linha;
    // Rows read ahead by drenar, handed out in order by avancar.
    std::deque<Linha> m_pendentes;
    // Set by drenar. From then on avancar reads m_pendentes and never the driver.
    bool m_memoria = false;
};

class LigacaoOdbc : public LigacaoImpl {
public:
    // The flavour is fixed at construction. It selects the dialect, the error mapping and several
    // branches below.
    explicit LigacaoOdbc(Sabor s) : LigacaoImpl(s) {}
    ~LigacaoOdbc() override { fechar(); }

    bool abrir(const ParamLigacao& p) override;
    void fechar() override;
    bool aberta() const override { return m_dbc != SQL_NULL_HDBC; }
    Motor motor() const override { return Motor::Odbc; }
    bool executar(const QString& sql, const QVariantList& params, long* afetadas) override;
    bool executarScript(const QString& sql) override;
    std::unique_ptr<CursorImpl> consultar(const QString& sql, const QVariantList& params) override;
    // Turning autocommit off is how ODBC starts a transaction. confirmar and anular end it through
    // terminar, which turns autocommit back on.
    bool iniciar() override { return autocommit(false); }
    bool confirmar() override { return terminar(SQL_COMMIT); }
    bool anular() override { return terminar(SQL_ROLLBACK); }
    std::optional<qint64> ultimaIdentidade() override;
    QStringList basesDados() override;
    QStringList tabelas() override;
    QList<InfoCampo> colunas(const QString& tabela) override;
    QStringList logins() override;
    bool chamarProcedimento(Ligacao& self, const QString& nome, QList<ParamProc>& params,
                            Recordset* linhas) override;

    // Replaces the connection's error with the handle's diagnostic. Cursors copy their error from
    // here.
    void registar(SQLSMALLINT tipo, SQLHANDLE h) { m_erro = diagnostico(tipo, h, m_dialecto.sabor()); }
    void devolver(SQLHSTMT st, bool emCache);
    // The open cursor that still holds unread rows, if any.
    CursorOdbc* m_ativo = nullptr;
    // Every live cursor, so fechar can detach them. Cursors add themselves in their constructor
    // and remove themselves in their destructor.
    QSet<CursorOdbc*> m_cursores;

private:
    SQLHSTMT preparar(const QString& sql, bool& emCache);
    SQLHSTMT novaInstrucao();
    bool ligar(SQLHSTMT st, const QVariantList& params, std::deque<Buffer>& bufs);
    bool ligarUm(SQLHSTMT st, int pos, const QVariant& v, SQLSMALLINT io, TipoCampo tipo, int tamanho,
                 Buffer& b);
    QVariant lerSaida(const Buffer& b) const;
    bool correr(SQLHSTMT st, SQLRETURN rc);
    void libertarAtivo() {
        if (m_ativo) m_ativo->drenar();
    }
    bool autocommit(bool ligado);
    bool terminar(SQLSMALLINT como);
    void verificarTransacao();
    // Every row of a catalogue call or of a statement run directly.
    std::vector<Linha> lerTudo(SQLHSTMT st, Colunas* col = nullptr);
    QStringList primeiraColuna(const QString& sql);

    SQLHDBC m_dbc = SQL_NULL_HDBC;
    QString m_pasta;
    // Key of the last insert on SQL Server, captured by executar from the same batch.
    std::optional<qint64> m_identidade;
    // A prepared statement kept under its SQL text. emUso marks it as lent to a running statement
    // or cursor; tempo is the query time-out last set on it, -1 before any.
    struct Entrada {
        SQLHSTMT st = SQL_NULL_HSTMT;
        bool emUso = false;
        int tempo = -1;
    };
    // At most 256 prepared statements, keyed by exact text. They live until fechar frees them.
    QHash<QString, Entrada> m_cache;
};

// ---- cursor ---------------------------------------------------------------

CursorOdbc::CursorOdbc(LigacaoOdbc* lig, SQLHSTMT st, bool emCache)
    : m_lig(lig), m_st(st), m_emCache(emCache), m_col(descrever(st)) {
    // m_linha is sized once, so texto and nulo can index any column even before the first row.
    m_linha.resize(m_col.campos.size());
    // A new cursor becomes the active one, so the next statement on this connection drains it
    // first.
    m_lig->m_cursores.insert(this);
    m_lig->m_ativo = this;
}

QVariant CursorOdbc::valor(int i) const {
    // Only the cursor's first conversion error is copied to the connection, when its error changes
    // from none to some.
    const bool antes = m_erro.ok();
    QVariant v = valorDe(m_linha[i], m_col.tipos[i], m_erro);
    if (antes && !m_erro.ok() && m_lig) m_lig->m_erro = m_erro;
    return v;
}

CursorOdbc::~CursorOdbc() {
    // Gives the statement back unless desligar already cut the cursor off.
    libertar();
    if (m_lig) m_lig->m_cursores.remove(this);
}

bool CursorOdbc::buscar(Linha& l) {
    // A statement with no result columns yields no rows, and the driver is not asked.
    if (!m_st || m_col.campos.isEmpty()) return false;
    SQLRETURN rc = SQLFetch(m_st);
    if (rc == SQL_NO_DATA) return false;
    if (!SQL_SUCCEEDED(rc)) {
        m_lig->registar(SQL_HANDLE_STMT, m_st);
        m_erro = m_lig->m_erro;
        return false;
    }
    // Resized because drenar passes in a fresh, empty Linha.
    l.resize(m_col.campos.size());
    for (size_t i = 0; i < l.size(); ++i) {
        if (!lerCelula(m_st, int(i), m_col.binario[i], m_col.real[i], l[i])) {
            m_lig->registar(SQL_HANDLE_STMT, m_st);
            m_erro = m_lig->m_erro;
            return false;
        }
    }
    return true;
}

bool CursorOdbc::avancar() {
    bool ok;
    if (m_memoria) {
        ok = !m_pendentes.empty();
        if (ok) {
            m_linha = std::move(m_pendentes.front());
            m_pendentes.pop_front();
        }
    } else {
        ok = buscar(m_linha);
    }
    // Any end, normal or failed, releases the statement at once; m_erro tells the two apart.
    if (!ok) {
        fim();
        return false;
    }
    // consultar sets m_pos to -1, so the first row is position 0.
    ++m_pos;
    m_eof = m_bof = false;
    return true;
}

void CursorOdbc::fim() {
    m_eof = true;
    // An empty result is both at its end and before its start.
    if (m_pos < 0) m_bof = true;
    m_pendentes.clear();
    libertar();
}

void CursorOdbc::drenar() {
    // A cursor that has already ended or been drained holds no statement and has nothing to read.
    if (!m_st) return;
    // A failure here belongs to this cursor, not to the statement that asked.
    const Erro antes = m_lig->m_erro;
    Linha l;
    // Reading stops at the end or at the first error. Rows read before an error stay available,
    // and the error stays in this cursor's m_erro.
    while (buscar(l))
        m_pendentes.push_back(std::move(l));
    m_lig->m_erro = antes;
    m_memoria = true;
    libertar();
}

void CursorOdbc::libertar() {
    // The statement returns to the cache or is freed, and the cursor stops being the active one,
    // so the connection can run its next statement.
    if (m_st && m_lig) m_lig->devolver(m_st, m_emCache);
    m_st = SQL_NULL_HSTMT;
    if (m_lig && m_lig->m_ativo == this) m_lig->m_ativo = nullptr;
}

void CursorOdbc::desligar() {
    // Reading that had not ended ends with an error, never as a normal end.
    if (!m_eof && m_erro.ok())
        m_erro = erroDe(TipoErro::LigacaoPerdida, 0, "A ligação à base de dados foi fechada antes de terminada a leitura.");
    // Cached statements are not freed here, because fechar frees every cache entry itself right
    // after.
    if (m_st && !m_emCache) SQLFreeHandle(SQL_HANDLE_STMT, m_st);
    m_st = SQL_NULL_HSTMT;
    m_lig = nullptr;
    m_pendentes.clear();
    // Later calls to avancar then find no statement and no pending rows, so they report the end
    // without touching the closed connection.
    m_eof = true;
}

// ---- connection -----------------------------------------------------------

bool LigacaoOdbc::abrir(const ParamLigacao& p) {
    // Cleared so that a successful open reports no error.
    m_erro = Erro();
    // The driver is read once, and every check and string below uses that same value.
    const QString driver = g_driver;
    Cadeia c;
    if (!construirCadeia(p, driver, g_extra, c, m_erro)) return false;
    QString base = p.baseDados.trimmed().isEmpty() ? QString("master") : p.baseDados.trimmed();
    QString tipo = p.autenticacao.trimmed().toUpper();
    // With WIN authentication, the login recorded is the system account, not the login given.
    QString login = tipo == "WIN" ? Embutido::contaSistema() : p.login.trimmed();

    if (driverSqlite(driver)) {
        // The SQLite driver has no logins: the folder's catalogue stands in
        // for the server's, as on the embedded engine.
        Erro e;
        // The folder's login check runs before the driver is touched. A blank authentication type
        // counts as SQL here too.
        if (!Embutido::verificarLogin(c.pasta, login, p.password, tipo.isEmpty() ? "SQL" : tipo, &e)) {
            m_erro = e;
            return false;
        }
        // The file must already exist. A missing file gives the same error as an unknown base.
        if (!QFileInfo::exists(c.ficheiro)) {
            m_erro =
                erroDe(TipoErro::BaseInexistente, 4060,
                       QString("Não é possível abrir a base de dados '%1' pedida pelo login.").arg(base));
            return false;
        }
        m_pasta = c.pasta;
    }

    SQLHENV env = ambiente();
    if (env == SQL_NULL_HENV || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &m_dbc))) {
        // The connection string is wiped on every way out after construirCadeia, including this
        // one.
        apagar(c.texto);
        m_dbc = SQL_NULL_HDBC;
        m_erro = erroDe(TipoErro::NaoSuportado, 0, "O gestor de controladores ODBC não está disponível.");
        return false;
    }
    // The login time-out must be set before connecting. A negative value becomes 0, which ODBC
    // takes as no time-out.
    SQLSetConnectAttr(m_dbc, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(SQLULEN(std::max(0, p.tempoLigacao))), 0);
    SQLRETURN rc = SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(c.texto.data()),
                                    SQLSMALLINT(c.texto.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    // Wiped straight after the call, whether it succeeded or not.
    apagar(c.texto);
    if (!SQL_SUCCEEDED(rc)) {
        Erro e = diagnostico(SQL_HANDLE_DBC, m_dbc, m_dialecto.sabor());
        // A driver may echo what it was given; the password never leaves here.
        if (!p.password.isEmpty()) e.mensagem.replace(p.password, "****");
        // Lost connections and unclassified failures while opening are reported as an unreachable
        // server. A native number of 0 or 10054 becomes 17; any other number is kept.
        if (e.tipo == TipoErro::LigacaoPerdida || e.tipo == TipoErro::Outro) {
            e.tipo = TipoErro::ServidorInvalido;
            if (e.nativo == 0 || e.nativo == 10054) e.nativo = 17;
        }
        // The message names 'server/base', such as 'srv/vendas', for SQL Server, and only the base
        // for SQLite.
        QString quem = driverSqlite(driver) ? base : p.servidor.trimmed() + "/" + base;
        e.mensagem = QString("Não foi possível abrir a ligação a '%1'.\n%2").arg(quem, e.mensagem);
        m_erro = e;
        // The handle is freed on failure, so aberta() stays false.
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = SQL_NULL_HDBC;
        return false;
    }
    m_tempoComando = p.tempoComando;
    m_servidor = p.servidor.trimmed();
    m_base = base;
    m_login = login;
    // SQL Server reads 'yyyy-mm-dd' by the login's language; the program
    // always means year, month, day. The SQLite driver opens the file only
    // when asked, so a damaged file shows itself here.
    const QString inicio =
        m_dialecto.sabor() == Sabor::SqlServer ? "SET DATEFORMAT ymd" : "PRAGMA schema_version";
    // If this first statement fails, the connection is closed again. The error is saved before
    // fechar and put back after it, so the caller sees why the statement failed.
    if (!executarScript(inicio)) {
        Erro e = m_erro;
        if (m_dialecto.sabor() == Sabor::Sqlite) {
            e = erroDe(TipoErro::BaseCorrompida, 5172,
                       QString("O ficheiro da base de dados '%1' não é válido ou está danificado.\n%2")
                           .arg(base, e.mensagem));
        }
        fechar();
        m_erro = e;
        return false;
    }
    return true;
}

void LigacaoOdbc::fechar() {
    // Cursors are detached before the cached statements are freed, so none keeps a handle freed
    // below. Cursors that were still reading end with an error.
    for (CursorOdbc* c : std::as_const(m_cursores))
        c->desligar();
    m_cursores.clear();
    m_ativo = nullptr;
    for (auto& e : m_cache)
        SQLFreeHandle(SQL_HANDLE_STMT, e.st);
    m_cache.clear();
    esquecerCatalogo();
    if (m_dbc != SQL_NULL_HDBC) {
        // An open transaction is rolled back first, because ODBC refuses to disconnect while a
        // manual-commit transaction is in progress.
        if (m_emTransacao) SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }
    m_dbc = SQL_NULL_HDBC;
    m_emTransacao = false;
}

SQLHSTMT LigacaoOdbc::novaInstrucao() {
    // SQL Server serves one result at a time per connection, so a cursor that is still reading is
    // drained into memory before a new statement starts.
    libertarAtivo();
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st))) {
        registar(SQL_HANDLE_DBC, m_dbc);
        return SQL_NULL_HSTMT;
    }
    // Each new statement gets the connection's command time-out; a negative value becomes 0.
    SQLSetStmtAttr(st, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(SQLULEN(std::max(0, m_tempoComando))), 0);
    return st;
}

SQLHSTMT LigacaoOdbc::preparar(const QString& sql, bool& emCache) {
    emCache = false;
    if (sql.trimmed().isEmpty()) {
        m_erro = erroDe(TipoErro::Sintaxe, 102, "A instrução SQL está vazia.");
        return SQL_NULL_HSTMT;
    }
    // Draining comes before the lookup, so a cached statement that the active cursor had just
    // released can be reused at once.
    libertarAtivo();
    auto it = m_cache.find(sql);
    // A cached statement still in use is not shared. A fresh, uncached statement is prepared
    // instead.
    if (it != m_cache.end() && !it->emUso) {
        it->emUso = true;
        // The time-out is set again only if m_tempoComando has changed since this entry last ran.
        if (it->tempo != m_tempoComando) {
            SQLSetStmtAttr(it->st, SQL_ATTR_QUERY_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(SQLULEN(std::max(0, m_tempoComando))), 0);
            it->tempo = m_tempoComando;
        }
        emCache = true;
        return it->st;
    }
    SQLHSTMT st = novaInstrucao();
    if (st == SQL_NULL_HSTMT) return st;
    QByteArray u = sql.toUtf8();
    SQLRETURN rc = SQLPrepare(st, reinterpret_cast<SQLCHAR*>(u.data()), SQLINTEGER(u.size()));
    if (!SQL_SUCCEEDED(rc)) {
        registar(SQL_HANDLE_STMT, st);
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return SQL_NULL_HSTMT;
    }
    // New text is cached while fewer than 256 entries exist. Past that, statements are prepared
    // each time and freed after use. Text already cached but in use is never added a second time.
    if (it == m_cache.end() && m_cache.size() < 256) {
        m_cache.insert(sql, Entrada{st, true, m_tempoComando});
        emCache = true;
    }
    return st;
}

void LigacaoOdbc::devolver(SQLHSTMT st, bool emCache) {
    if (!emCache) {
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return;
    }
    // The statement is closed and unbound before reuse, because the Buffers its bindings point to
    // die when executar or consultar returns.
    SQLFreeStmt(st, SQL_CLOSE);
    SQLFreeStmt(st, SQL_RESET_PARAMS);
    // The entry is found by its handle, since only the handle comes back. The entry is then free
    // for the next preparar of the same text.
    for (auto& e : m_cache)
        if (e.st == st) e.emUso = false;
}

namespace {
// The driver only reads an input parameter's bytes: they are handed over
// shared with the caller's value, never detached into a copy.
SQLPOINTER bytesDoParametro(QByteArray& dados, bool saida) {
    // For an input, constData keeps the QByteArray shared without detaching it. For an output,
    // data() detaches, so the driver writes into memory that only this Buffer owns.
    return saida ? dados.data() : const_cast<char*>(dados.constData());
}
} // namespace

bool LigacaoOdbc::ligarUm(SQLHSTMT st, int pos, const QVariant& v, SQLSMALLINT io, TipoCampo tipo,
                          int tamanho, Buffer& b) {
    const bool servidor = m_dialecto.sabor() == Sabor::SqlServer;
    const bool nulo = !v.isValid() || v.isNull();
    const bool saida = io != SQL_PARAM_INPUT;
    // Nulo means the type is taken from the value. A null value is bound as text.
    if (tipo == TipoCampo::Nulo) {
        // An input parameter takes its type from the value.
        tipo = tipoDoValor(v);
        if (nulo) tipo = TipoCampo::Texto;
    }
    b.tipo = tipo;
    // ind starts as null or 0. Values that need a length or SQL_NTS set it below.
    b.ind = nulo ? SQL_NULL_DATA : 0;
    SQLSMALLINT tc = SQL_C_CHAR, ts = SQL_VARCHAR, dec = 0;
    SQLULEN coluna = 0;
    SQLPOINTER dados = nullptr;
    SQLLEN capacidade = 0;
    switch (tipo) {
    case TipoCampo::Booleano:
        b.bit = !nulo && v.toBool() ? 1 : 0;
        tc = SQL_C_BIT;
        ts = SQL_BIT;
        coluna = 1;
        dados = &b.bit;
        break;
    case TipoCampo::Inteiro:
        b.inteiro = nulo ? 0 : v.toLongLong();
        tc = SQL_C_SBIGINT;
        // A procedure's return value is a 32-bit int in SQL Server, so it binds as SQL_INTEGER
        // with 10 digits. Other integers bind as 64-bit with 19 digits.
        ts = io == SQL_RETURN_VALUE ? SQL_INTEGER : SQL_BIGINT;
        coluna = io == SQL_RETURN_VALUE ? 10 : 19;
        dados = &b.inteiro;
        break;
    case TipoCampo::Decimal:
        b.real = nulo ? 0 : v.toDouble();
        tc = SQL_C_DOUBLE;
        ts = SQL_DOUBLE;
        coluna = 15;
        dados = &b.real;
        break;
    case TipoCampo::Moeda: {
        // A null amount binds Moeda(), a Moeda binds as it is, and anything else is converted from
        // its double.
        Moeda m = nulo                                 ? Moeda()
                  : v.typeId() == qMetaTypeId<Moeda>() ? v.value<Moeda>()
                                                       : Moeda::fromDouble(v.toDouble());
        if (servidor || saida) {
            // Exact: the amount goes as decimal text with four places.
            b.dados = m.toString().toLatin1();
            // Reserved after the text is set, so an output has 64 bytes to write into; capacidade
            // matches.
            b.dados.reserve(64);
            tc = SQL_C_CHAR;
            ts = SQL_DECIMAL;
            coluna = 19;
            dec = 4;
            capacidade = 64;
            // SQL_NTS makes the driver read up to the terminator that QByteArray keeps after its
            // bytes.
            if (!nulo) b.ind = SQL_NTS;
            dados = b.dados.data();
        } else {
            // The embedded files keep amounts as SQLite reals.
            b.real = m.toDouble();
            tc = SQL_C_DOUBLE;
            ts = SQL_DOUBLE;
            coluna = 15;
            dados = &b.real;
        }
        break;
    }
    case TipoCampo::DataHora:
        if (servidor) {
            // A QDate becomes its midnight. A non-null value that gives no valid datetime is
            // parsed from its text with dataDeTexto.
            QDateTime d = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
            if (!nulo && !d.isValid()) d = dataDeTexto(v.toString()).toDateTime();
            b.ts.year = SQLSMALLINT(d.date().year());
            b.ts.month = SQLUSMALLINT(d.date().month());
            b.ts.day = SQLUSMALLINT(d.date().day());
            b.ts.hour = SQLUSMALLINT(d.time().hour());
            b.ts.minute = SQLUSMALLINT(d.time().minute());
            b.ts.second = SQLUSMALLINT(d.time().second());
            // ODBC's fraction is in nanoseconds, so 250 ms becomes 250000000.
            b.ts.fraction = SQLUINTEGER(d.time().msec()) * 1000000u;
            tc = SQL_C_TYPE_TIMESTAMP;
            ts = SQL_TYPE_TIMESTAMP;
            coluna = 23;
            dec = 3;
            dados = &b.ts;
            break;
        }
        // As the embedded engine writes them: midnight is a plain date.
        if (!nulo) {
            if (v.typeId() == QMetaType::QDate) {
                b.dados = textoData(v.toDate()).toUtf8();
            } else if (v.typeId() == QMetaType::QDateTime) {
                QDateTime d = v.toDateTime();
                // 2014-03-07 00:00 is written as a date alone, while 2014-03-07 09:05 keeps its
                // time.
                b.dados = (d.time() == QTime(0, 0) ? textoData(d.date()) : textoDataHora(d)).toUtf8();
            } else {
                b.dados = v.toString().toUtf8();
            }
        }
        // Falls through so the text built above binds as a string. The DataHora test below keeps
        // that text from being rebuilt.
        [[fallthrough]];
    case TipoCampo::Texto:
    case TipoCampo::Nulo:
        // A TextoUtf8 value passes its bytes unchanged, a QTime is written as HH:mm:ss, and
        // anything else goes through toString to UTF-8.
        if (tipo != TipoCampo::DataHora && !nulo)
            b.dados = v.typeId() == qMetaTypeId<TextoUtf8>()
                          ? static_cast<const TextoUtf8*>(v.constData())->bytes
                          : (v.typeId() == QMetaType::QTime ? v.toTime().toString("HH:mm:ss") : v.toString()).toUtf8();
        // Room for tamanho characters at up to four UTF-8 bytes each, plus the terminator.
        if (saida) b.dados.reserve(std::max(tamanho, 1) * 4 + 1);
        tc = SQL_C_CHAR;
        // The column size is the largest of 1, the declared size and the byte length. Above 4000,
        // SQL Server gets the long type, so a 5000-byte text binds as SQL_WLONGVARCHAR.
        coluna = SQLULEN(std::max<qsizetype>({qsizetype(1), qsizetype(tamanho), b.dados.size()}));
        ts = servidor ? (coluna > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR) : SQL_VARCHAR;
        if (!nulo) b.ind = SQLLEN(b.dados.size());
        // An input's buffer length is its byte count. An output's is the reserved capacity, which
        // is how much the driver may fill.
        capacidade = saida ? SQLLEN(b.dados.capacity()) : SQLLEN(b.dados.size());
        // An empty but non-null array replaces a null one, so the driver always gets a buffer to
        // point at.
        if (b.dados.isNull()) b.dados = QByteArray("", 0);
        dados = bytesDoParametro(b.dados, saida);
        break;
    case TipoCampo::Binario:
        if (!nulo) b.dados = v.toByteArray();
        if (saida) b.dados.reserve(std::max(tamanho, 1));
        if (b.dados.isNull()) b.dados = QByteArray("", 0);
        tc = SQL_C_BINARY;
        coluna = SQLULEN(std::max<qsizetype>({qsizetype(1), qsizetype(tamanho), b.dados.size()}));
        // Binary values above 8000 bytes bind as the long binary type.
        ts = coluna > 8000 ? SQL_LONGVARBINARY : SQL_VARBINARY;
        if (!nulo) b.ind = SQLLEN(b.dados.size());
        capacidade = saida ? SQLLEN(b.dados.capacity()) : SQLLEN(b.dados.size());
        dados = bytesDoParametro(b.dados, saida);
        break;
    }
    // SQLBindParameter has no return-value direction, so the return value is bound as an output
    // parameter.
    SQLRETURN rc = SQLBindParameter(st, SQLUSMALLINT(pos), io == SQL_RETURN_VALUE ? SQL_PARAM_OUTPUT : io, tc,
                                    ts, coluna, dec, dados, capacidade, &b.ind);
    if (!SQL_SUCCEEDED(rc)) {
        registar(SQL_HANDLE_STMT, st);
        return false;
    }
    return true;
}

bool LigacaoOdbc::ligar(SQLHSTMT st, const QVariantList& params, std::deque<Buffer>& bufs) {
    SQLSMALLINT n = 0;
    // The count check is skipped when the driver cannot report how many markers the statement has.
    if (SQL_SUCCEEDED(SQLNumParams(st, &n)) && n != params.size()) {
        m_erro = erroDe(TipoErro::Sintaxe, 8144,
                        QString("A instrução tem %1 parâmetros e foram dados %2.").arg(n).arg(params.size()));
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        // Each value is checked by valorGuardavel, numbered from 1, before it is bound.
        if (!valorGuardavel(params[i], i + 1, m_erro)) return false;
        // A deque keeps earlier Buffers in place as new ones are added, so pointers already bound
        // stay valid.
        bufs.emplace_back();
        if (!ligarUm(st, i + 1, params[i], SQL_PARAM_INPUT, TipoCampo::Nulo, 0, bufs.back())) return false;
    }
    return true;
}

bool LigacaoOdbc::correr(SQLHSTMT st, SQLRETURN rc) {
    // SQL_NO_DATA counts as success; an update or delete that touches no rows returns it.
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA) return true;
    registar(SQL_HANDLE_STMT, st);
    // On a failure, SQL Server is asked whether the current transaction survived.
    verificarTransacao();
    return false;
}

void LigacaoOdbc::verificarTransacao() {
    if (!m_emTransacao || m_transacaoPerdida || m_dialecto.sabor() != Sabor::SqlServer) return;
    // SQL Server dooms the transaction on some errors (XACT_STATE() -1: it
    // can only be rolled back) and ends it on others (0: a deadlock victim,
    // XACT_ABORT): either way nothing of it may be committed later.
    const Erro causa = m_erro;
    SQLHSTMT st = SQL_NULL_HSTMT;
    // A separate statement is used so the failed one keeps its state. The original error is
    // restored afterwards.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st))) return;
    // estado starts at 1, so if the query itself fails, the transaction is taken as still usable.
    SQLINTEGER estado = 1;
    SQLLEN ind = 0;
    char sql[] = "SELECT CAST(XACT_STATE() AS int)";
    if (SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(sql), SQL_NTS)) && SQL_SUCCEEDED(SQLFetch(st)))
        SQLGetData(st, 1, SQL_C_SLONG, &estado, 0, &ind);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    m_erro = causa;
    // A state of -1 or 0 marks the transaction lost, citing the error that caused it.
    if (estado != 1) marcarTransacaoPerdida(causa);
}

namespace {
bool comeca(const QString& sql, const char* palavra) {
    // Leading whitespace is skipped and case is ignored: '  insert into t' counts as an insert.
    return sql.trimmed().startsWith(QLatin1String(palavra), Qt::CaseInsensitive);
}
} // namespace

bool LigacaoOdbc::executar(const QString& sql, const QVariantList& params, long* afetadas) {
    // On SQL Server the new key is asked in the same batch: SCOPE_IDENTITY()
    // knows nothing of a statement run in another one.
    const bool identidade = m_dialecto.sabor() == Sabor::SqlServer && comeca(sql, "insert");
    // Only text that begins with INSERT gets the extra select. The extended text is also the cache
    // key.
    const QString texto = identidade ? sql + "\n;SELECT CAST(SCOPE_IDENTITY() AS bigint) AS Identidade" : sql;
    bool emCache = false;
    SQLHSTMT st = preparar(texto, emCache);
    if (st == SQL_NULL_HSTMT) return false;
    std::deque<Buffer> bufs;
    // bufs must outlive SQLExecute; devolver unbinds the parameters before bufs is destroyed.
    bool ok = ligar(st, params, bufs) && correr(st, SQLExecute(st));
    if (ok) {
        SQLLEN n = 0;
        // The row count is read before moving to the next result, so it counts the statement
        // itself rather than the identity select.
        SQLRowCount(st, &n);
        if (afetadas) *afetadas = long(n);
        // What the statement still has to say (row counts, the new key).
        SQLRETURN rc = SQL_SUCCESS;
        while (ok && rc != SQL_NO_DATA) {
            SQLSMALLINT cols = 0;
            SQLNumResultCols(st, &cols);
            if (cols > 0) {
                std::vector<Linha> linhas = lerTudo(st);
                // A null SCOPE_IDENTITY clears the remembered key instead of leaving an older one
                // in place.
                if (identidade && !linhas.empty() && !linhas[0].empty() && !linhas[0][0].nulo)
                    m_identidade = linhas[0][0].dados.toLongLong();
                else if (identidade)
                    m_identidade.reset();
            }
            // Every remaining result is consumed before the statement goes back. A failure in a
            // later result fails the whole call.
            rc = SQLMoreResults(st);
            ok = correr(st, rc);
        }
    }
    devolver(st, emCache);
    // Only successful text that begins with CREATE, ALTER or DROP clears the cached catalogue.
    if (ok && (comeca(sql, "create") || comeca(sql, "alter") || comeca(sql, "drop"))) esquecerCatalogo();
    return ok;
}

namespace {
// The statements of a script, split at the ";" that stand outside quotes,
// bracketed names and comments.
QStringList dividirScript(const QString& sql) {
    QStringList r;
    QString atual;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        QChar c = sql[i];
        // Quoted strings and quoted or bracketed names are copied whole up to their closing
        // character; an unclosed one runs to the end. Doubled quotes become two adjacent pieces,
        // so 'it''s' stays intact.
        QChar fecho = c == u'\'' ? u'\'' : c == u'"' ? u'"' : c == u'[' ? u']' : QChar();
        if (!fecho.isNull()) {
            qsizetype f = sql.indexOf(fecho, i + 1);
            if (f < 0) f = sql.size() - 1;
            atual += sql.mid(i, f - i + 1);
            i = f;
        } else if (c == u'-' && sql.mid(i, 2) == "--") {
            qsizetype f = sql.indexOf(u'\n', i);
            if (f < 0) f = sql.size();
            i = f - 1;
        } else if (c == u'/' && sql.mid(i, 2) == "/*") {
            qsizetype f = sql.indexOf("*/", i + 2);
            i = f < 0 ? sql.size() : f + 1;
        } else if (c == u';') {
            // Blank pieces between consecutive ';' are skipped. "INSERT INTO t VALUES('a;b'); --
            // x;\nSELECT 1" gives two statements: the insert with its quoted ';' and SELECT 1.
            if (!atual.trimmed().isEmpty()) r << atual.trimmed();
            atual.clear();
        } else {
            atual += c;
        }
    }
    if (!atual.trimmed().isEmpty()) r << atual.trimmed();
    return r;
}
} // namespace

bool LigacaoOdbc::executarScript(const QString& sql) {
    // SQL Server takes the whole batch; the SQLite driver one statement at a time.
    const QStringList partes = m_dialecto.sabor() == Sabor::SqlServer ? QStringList{sql} : dividirScript(sql);
    bool ok = true;
    for (const QString& parte : partes) {
        // Each part runs directly on a fresh, uncached handle, which also drains any active
        // cursor.
        SQLHSTMT st = novaInstrucao();
        if (st == SQL_NULL_HSTMT) return false;
        QByteArray u = parte.toUtf8();
        ok = correr(st, SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(u.data()), SQLINTEGER(u.size())));
        // Every result is walked, so an error reported with a later result of the batch is still
        // caught.
        while (ok) {
            SQLRETURN rc = SQLMoreResults(st);
            if (rc == SQL_NO_DATA) break;
            ok = correr(st, rc);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        // The first failure stops the script; parts that already ran are not undone here.
        if (!ok) break;
    }
    // The catalogue is cleared even after a failure, since an earlier part may have changed the
    // schema.
    esquecerCatalogo();
    return ok;
}

std::unique_ptr<CursorImpl> LigacaoOdbc::consultar(const QString& sql, const QVariantList& params) {
    bool emCache = false;
    SQLHSTMT st = preparar(sql, emCache);
    if (st == SQL_NULL_HSTMT) return nullptr;
    std::deque<Buffer> bufs;
    bool ok = ligar(st, params, bufs) && correr(st, SQLExecute(st));
    // Row counts before the first result (a batch that writes, then reads).
    while (ok) {
        SQLSMALLINT cols = 0;
        SQLNumResultCols(st, &cols);
        // Stops at the first result that has columns. If none has columns, the cursor gets a
        // statement without columns and yields no rows.
        if (cols > 0) break;
        SQLRETURN rc = SQLMoreResults(st);
        if (rc == SQL_NO_DATA) break;
        ok = correr(st, rc);
    }
    if (!ok) {
        devolver(st, emCache);
        return nullptr;
    }
    // The cursor now holds the statement and gives it back when it ends, is drained or is
    // destroyed.
    auto c = std::make_unique<CursorOdbc>(this, st, emCache);
    // -1 lets fim tell an empty result, with both bof and eof set, from one that was read to its
    // end.
    c->m_pos = -1;
    return c;
}

std::vector<Linha> LigacaoOdbc::lerTudo(SQLHSTMT st, Colunas* colunas) {
    std::vector<Linha> r;
    // Columns are described once. Rows are fetched until the end or the first fetch error, which
    // is recorded on the connection and ends the list.
    Colunas col = descrever(st);
    for (;;) {
        SQLRETURN rc = SQLFetch(st);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) {
            registar(SQL_HANDLE_STMT, st);
            break;
        }
        Linha l(col.campos.size());
        for (size_t i = 0; i < l.size(); ++i)
            lerCelula(st, int(i), col.binario[i], col.real[i], l[i]);
        r.push_back(std::move(l));
    }
    // Handed out only on request; chamarProcedimento needs the column kinds to convert values.
    if (colunas) *colunas = std::move(col);
    return r;
}

bool LigacaoOdbc::autocommit(bool ligado) {
    // The active cursor is drained first, as before any other command on the connection.
    libertarAtivo();
    SQLRETURN rc = SQLSetConnectAttr(
        m_dbc, SQL_ATTR_AUTOCOMMIT,
        reinterpret_cast<SQLPOINTER>(ligado ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER);
    if (!SQL_SUCCEEDED(rc)) {
        registar(SQL_HANDLE_DBC, m_dbc);
        return false;
    }
    return true;
}

bool LigacaoOdbc::terminar(SQLSMALLINT como) {
    libertarAtivo();
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, como);
    bool ok = SQL_SUCCEEDED(rc);
    if (!ok) registar(SQL_HANDLE_DBC, m_dbc);
    // Saved because autocommit(true) below may overwrite m_erro.
    Erro e = m_erro;
    // A failed commit leaves the transaction in doubt: nothing more runs on
    // the connection until the caller rolls it back.
    if (!ok && como == SQL_COMMIT) {
        marcarTransacaoPerdida(e);
        return false;
    }
    // A rollback turns autocommit back on even if it failed. A failed commit returned earlier and
    // leaves autocommit off.
    if (ok || como == SQL_ROLLBACK) {
        autocommit(true);
        m_erro = e;
    }
    return ok;
}

std::optional<qint64> LigacaoOdbc::ultimaIdentidade() {
    // On SQL Server the key captured by executar is returned without asking the server.
    if (m_dialecto.sabor() == Sabor::SqlServer) return m_identidade;
    // On SQLite, last_insert_rowid belongs to this connection, so inserts on other connections do
    // not change it.
    auto c = consultar("SELECT last_insert_rowid()", {});
    if (!c || !c->avancar() || c->nulo(0)) return std::nullopt;
    return c->valor(0).toLongLong();
}

QStringList LigacaoOdbc::primeiraColuna(const QString& sql) {
    QStringList r;
    auto c = consultar(sql, {});
    while (c && c->avancar())
        r << c->texto(0);
    return r;
}

QStringList LigacaoOdbc::basesDados() {
    if (m_dialecto.sabor() == Sabor::SqlServer)
        return primeiraColuna("SELECT name FROM master.dbo.sysdatabases ORDER BY name");
    QStringList r;
    // Each .db file in the folder is one base, named without its extension: vendas.db gives
    // vendas. The list is in name order.
    for (const QFileInfo& f : QDir(m_pasta).entryInfoList({"*.db"}, QDir::Files, QDir::Name))
        r << f.completeBaseName();
    return r;
}

QStringList LigacaoOdbc::logins() {
    if (m_dialecto.sabor() == Sabor::SqlServer)
        return primeiraColuna("SELECT name FROM master.dbo.syslogins ORDER BY name");
    return listarLoginsEmbutidos(m_pasta);
}

QStringList LigacaoOdbc::tabelas() {
    QStringList r;
    SQLHSTMT st = novaInstrucao();
    if (st == SQL_NULL_HSTMT) return r;
    SQLCHAR tipos[] = "TABLE,VIEW";
    if (!correr(st, SQLTables(st, nullptr, 0, nullptr, 0, nullptr, 0, tipos, SQL_NTS))) {
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return r;
    }
    for (const Linha& l : lerTudo(st)) {
        // In the SQLTables result, column 1 is the schema and column 2 the name. System schemas
        // and SQLite's internal sqlite_ tables are skipped.
        if (l.size() < 3) continue;
        QString esquema = QString::fromUtf8(l[1].dados), nome = QString::fromUtf8(l[2].dados);
        if (esquema.compare("sys", Qt::CaseInsensitive) == 0 ||
            esquema.compare("INFORMATION_SCHEMA", Qt::CaseInsensitive) == 0 ||
            nome.startsWith("sqlite_", Qt::CaseInsensitive))
            continue;
        r << nome;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    // Sorted without regard to case, whatever order the driver returned.
    r.sort(Qt::CaseInsensitive);
    return r;
}

namespace {
// A name as a catalogue pattern: "_" and "%" stand for themselves.
QByteArray padraoExato(const QString& nome, char escape) {
    QByteArray r;
    for (char c : nome.toUtf8()) {
        // With escape '\', 'a_b' becomes 'a\_b', so the pattern matches that table and not 'axb'.
        if (c == '_' || c == '%' || c == escape) r += escape;
        r += c;
    }
    return r;
}
} // namespace

QList<InfoCampo> LigacaoOdbc::colunas(const QString& tabela) {
    QList<InfoCampo> r;
    SQLHSTMT st = novaInstrucao();
    if (st == SQL_NULL_HSTMT) return r;
    SQLCHAR esc[8] = {0};
    SQLSMALLINT n = 0;
    SQLGetInfo(m_dbc, SQL_SEARCH_PATTERN_ESCAPE, esc, sizeof esc, &n);
    // Without an escape character from the driver, the name goes as it is, and the row filter
    // below keeps only the exact table.
    QByteArray padrao = esc[0] ? padraoExato(tabela, char(esc[0])) : tabela.toUtf8();
    QSet<QString> chaves;
    // SQLPrimaryKeys takes a plain name, so it gets the unescaped name. Key column names are
    // stored lower-cased for case-insensitive matching.
    if (correr(st, SQLPrimaryKeys(st, nullptr, 0, nullptr, 0,
                                  reinterpret_cast<SQLCHAR*>(tabela.toUtf8().data()), SQL_NTS))) {
        for (const Linha& l : lerTudo(st))
            if (l.size() > 3 && QString::fromUtf8(l[2].dados).compare(tabela, Qt::CaseInsensitive) == 0)
                chaves.insert(QString::fromUtf8(l[3].dados).toLower());
    }
    // The handle is closed, not freed, so the same statement can run the second catalogue call.
    SQLFreeStmt(st, SQL_CLOSE);
    if (correr(st, SQLColumns(st, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(padrao.data()), SQL_NTS,
                              nullptr, 0))) {
        for (const Linha& l : lerTudo(st)) {
            // SQLColumns rows hold table name at 2, column name at 3, data type at 4, type name at
            // 5, size at 6, decimal digits at 8 and nullable at 10. Shorter rows and rows for
            // other tables are skipped.
            if (l.size() < 11 || QString::fromUtf8(l[2].dados).compare(tabela, Qt::CaseInsensitive) != 0)
                continue;
            const QString nomeTipo = QString::fromUtf8(l[5].dados);
            InfoCampo c =
                campoDeTipo(QString::fromUtf8(l[3].dados), l[4].dados.toInt(), nomeTipo,
                            l[6].dados.toLongLong(), l[8].dados.toInt(), l[10].dados.toInt() != SQL_NO_NULLS);
            c.chavePrimaria = chaves.contains(c.nome.toLower());
            // SQLite's INTEGER PRIMARY KEY is its identity.
            c.identidade = c.identidade || (m_dialecto.sabor() == Sabor::Sqlite && c.chavePrimaria &&
                                            nomeTipo.compare("integer", Qt::CaseInsensitive) == 0);
            // An identity column found by either test never accepts null.
            if (c.identidade) c.aceitaNulo = false;
            r.push_back(c);
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return r;
}

QVariant LigacaoOdbc::lerSaida(const Buffer& b) const {
    // A null output reads back as an invalid QVariant, whatever its type.
    if (b.ind == SQL_NULL_DATA) return {};
    switch (b.tipo) {
    case TipoCampo::Booleano:
        return b.bit != 0;
    case TipoCampo::Inteiro:
        return QVariant(b.inteiro);
    case TipoCampo::Decimal:
        return b.real;
    case TipoCampo::Moeda: {
        // The amount text is read up to its terminator. Text that Moeda cannot parse gives a null
        // value.
        auto m = Moeda::fromString(QString::fromLatin1(b.dados.constData()));
        return m ? QVariant::fromValue(*m) : QVariant();
    }
    case TipoCampo::DataHora:
        return QDateTime(QDate(b.ts.year, b.ts.month, b.ts.day),
                         QTime(b.ts.hour, b.ts.minute, b.ts.second, int(b.ts.fraction / 1000000u)), Qt::UTC);
    case TipoCampo::Binario:
        // ind is the full length the driver had. A longer value is cut to the buffer's capacity.
        return QByteArray(b.dados.constData(), std::min<qsizetype>(b.ind, b.dados.capacity()));
    default:
        break;
    }
    return QString::fromUtf8(b.dados.constData(), std::min<qsizetype>(b.ind, b.dados.capacity()));
}

bool LigacaoOdbc::chamarProcedimento(Ligacao& self, const QString& nome, QList<ParamProc>& params,
                                     Recordset* linhas) {
    // On SQLite the call goes to chamarRegistado with the same parameters, recordset and error.
    if (m_dialecto.sabor() == Sabor::Sqlite) return chamarRegistado(self, nome, params, linhas, m_erro);
    // The name goes into the call's text: only plain names pass.
    static const QRegularExpression valido(
        "^(\\[?[A-Za-z_#@][A-Za-z0-9_#@$]*\\]?\\.){0,2}\\[?[A-Za-z_#@][A-Za-z0-9_#@$]*\\]?$");
    QString n = nome.trimmed();
    // A name of up to three dotted parts, each optionally bracketed, such as dbo.[p_x], passes.
    // Anything else is reported as a procedure that does not exist.
    if (!valido.match(n).hasMatch()) {
        m_erro = erroDe(TipoErro::ObjetoInexistente, 2812, QString("O procedimento '%1' não existe.").arg(n));
        return false;
    }
    // "{? = CALL nome(?, ?)}": the return value first, then the others in order.
    int retorno = -1;
    QStringList marcas;
    for (int i = 0; i < params.size(); ++i) {
        if (params[i].direcao == Direcao::Retorno)
            retorno = i;
        else
            marcas << "?";
    }
    QString texto = QString("{%1CALL %2(%3)}").arg(retorno >= 0 ? "? = " : "", n, marcas.join(','));
    SQLHSTMT st = novaInstrucao();
    if (st == SQL_NULL_HSTMT) return false;
    // Buffers are created up front and indexed like params, so each output is read back from the
    // index of its own parameter.
    std::deque<Buffer> bufs(params.size());
    auto io = [](Direcao d) -> SQLSMALLINT {
        switch (d) {
        case Direcao::Entrada:
            return SQL_PARAM_INPUT;
        case Direcao::Saida:
            return SQL_PARAM_OUTPUT;
        case Direcao::EntradaSaida:
            return SQL_PARAM_INPUT_OUTPUT;
        case Direcao::Retorno:
            return SQL_RETURN_VALUE;
        }
        return SQL_PARAM_INPUT;
    };
    bool ok = true;
    int pos = 1;
    if (retorno >= 0)
        ok =
            ligarUm(st, pos++, params[retorno].valor, SQL_RETURN_VALUE, TipoCampo::Inteiro, 0, bufs[retorno]);
    for (int i = 0; ok && i < params.size(); ++i) {
        if (i == retorno) continue;
        const ParamProc& p = params[i];
        // The other parameters bind with their own direction, type and size, in list order.
        ok = ligarUm(st, pos++, p.valor, io(p.direcao), p.tipo, p.tamanho, bufs[i]);
    }
    QByteArray u = texto.toUtf8();
    ok = ok && correr(st, SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(u.data()), SQLINTEGER(u.size())));
    // Rows first; the output parameters arrive after the last result.
    bool primeiro = true;
    while (ok) {
        SQLSMALLINT cols = 0;
        SQLNumResultCols(st, &cols);
        if (cols > 0) {
            Colunas col;
            // Every result is read so the output parameters become available. Only the first
            // result becomes the recordset.
            std::vector<Linha> rs = lerTudo(st, &col);
            if (primeiro && linhas) {
                std::vector<QVariantList> vs;
                for (const Linha& l : rs) {
                    QVariantList v;
                    for (size_t i = 0; i < l.size(); ++i)
                        v << valorDe(l[i], col.tipos[i], m_erro);
                    vs.push_back(std::move(v));
                }
                *linhas = Recordset::deLinhas(col.campos, std::move(vs));
            }
            primeiro = false;
        }
        SQLRETURN rc = SQLMoreResults(st);
        if (rc == SQL_NO_DATA) break;
        ok = correr(st, rc);
    }
    // Outputs, input-outputs and return values are read back only when the whole call succeeded.
    if (ok)
        for (int i = 0; i < params.size(); ++i)
            if (params[i].direcao != Direcao::Entrada) params[i].valor = lerSaida(bufs[i]);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return ok;
}

} // namespace

std::shared_ptr<LigacaoImpl> criarOdbc() {
    // No connection object is made when the ODBC environment could not be created.
    if (ambiente() == SQL_NULL_HENV) return nullptr;
    // The flavour follows the driver name at this moment: any name containing 'sqlite' gives
    // SQLite.
    return std::make_shared<LigacaoOdbc>(driverSqlite(g_driver) ? Sabor::Sqlite : Sabor::SqlServer);
}

} // namespace detalhe
} // namespace db
