#pragma once
// The connection layer: connections, statements with bound parameters,
// recordsets, transactions, keyed row writes, catalogue questions and
// stored-procedure calls, over two engines:
//  - the embedded server (SQLite): a server is a folder, each database a file
//    "<database>.db" in it, and "master.db" holds the server's logins;
//  - SQL Server through ODBC (unixODBC + FreeTDS).
// A server name that begins with "/", "~/" or "./" is an embedded server.
//
// No exception leaves this layer: operations report through bool/optional
// results and the connection's lastError().
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {

enum class Motor { Nenhum, Embutido, Odbc };

// What went wrong, in the categories that callers tell apart. `nativo` carries
// the SQL Server error number of the same failure on both engines.
enum class TipoErro {
    Nenhum,
    ServidorInvalido,  // blank or unknown server
    LoginRecusado,     // wrong login or password (18456)
    BaseInexistente,   // database missing or not reachable by the login (4060)
    BaseCorrompida,    // file that is not a database, or damaged
    LigacaoPerdida,    // connection closed or broken
    TempoEsgotado,     // command or connection time-out
    ChaveDuplicada,    // unique or primary key violated (2627)
    Restricao,         // other constraint (NOT NULL, CHECK, foreign key: 547)
    ObjetoInexistente, // table, column or procedure unknown (208/207/2812)
    Sintaxe,           // statement text not understood (102)
    NaoSuportado,      // the operation has no meaning on this engine
    SoLeitura,         // read-only medium or file (3906)
    SemPermissao,      // the account may not read or write the files (5120)
    DiscoCheio,        // no room left on the disk (1105)
    Bloqueado,         // another connection holds what this one needs (1222)
    Impasse,           // a wait that could never end, e.g. on a connection of this same program (1205)
    TransacaoPerdida,  // the engine ended the open transaction by itself: roll it back (3998)
    Outro
};

struct Erro {
    TipoErro tipo = TipoErro::Nenhum;
    int nativo = 0;
    QString estadoSql; // SQLSTATE where the engine gives one
    QString mensagem;  // never holds a password
    bool ok() const { return tipo == TipoErro::Nenhum; }
};
// An error of the given kind, SQL Server number and text.
Erro erroDe(TipoErro tipo, int nativo, const QString& mensagem);

// Field types as callers see them.
enum class TipoCampo { Nulo, Inteiro, Decimal, Moeda, Texto, DataHora, Booleano, Binario };

// A text already in UTF-8 (plain ASCII is UTF-8 too), for large values built
// as bytes. In a QVariant (QVariant::fromValue) it is written wherever a
// QString is, as a text, without being converted or copied again; it reads
// back as a QString.
struct TextoUtf8 {
    QByteArray bytes;
};

struct InfoCampo {
    QString nome;
    TipoCampo tipo = TipoCampo::Texto;
    QString tipoDeclarado; // as declared ("varchar(20)", "numeric(18,0)", ...)
    int tamanho = 0;       // declared size (characters or bytes), 0 when none
    int precisao = 0;      // numeric precision, 0 when none
    int escala = 0;        // numeric scale
    bool aceitaNulo = true;
    bool identidade = false;
    bool chavePrimaria = false;
};

struct InfoIndice {
    QString nome;
    QStringList colunas; // in key order
    bool unico = false;
};

struct ParamLigacao {
    QString servidor;
    QString baseDados;   // blank: the server's "master"
    QString login;
    QString password;    // plain; never stored in the connection
    QString autenticacao = "SQL"; // "SQL" or "WIN", compared upper-case
    int tempoLigacao = 15; // seconds
    int tempoComando = 30; // seconds, 0 = no limit; on the embedded server also how long a
                           // statement waits for another program's lock on the database
    // A light connection that only reads (embedded server): opening it
    // changes nothing in the file (no upgrade of an older file, no journal
    // change), closing it leaves an empty log in place for the next one, a
    // read-only file opens too, and every write is refused. The SQL Server
    // ignores it.
    bool soLeitura = false;
};

enum class Cursor {
    SoAvanco, // forward-only (default)
    Estatico  // fully read: moves backwards and counts
};

class Recordset;
class Dialecto;

// A value as the engine holds it, read without QVariant: a whole number, a
// real number or the UTF-8 bytes of a text (valid until the cursor moves or
// the value is read in another form). `Outro` when the engine has no such
// form for it: read it through valor(). Each kind answers what valor() would:
// Inteiro a qint64, Real a double, Texto a QString of these bytes.
struct ValorDirecto {
    enum class Tipo { Outro, Nulo, Inteiro, Real, Texto };
    Tipo tipo = Tipo::Outro;
    qint64 inteiro = 0;
    double real = 0;
    QByteArrayView utf8;
};
class Ligacao;
class Instrucao;

// Stored-procedure parameters.
enum class Direcao { Entrada, Saida, EntradaSaida, Retorno };
struct ParamProc {
    QString nome; // "@Produto"
    QVariant valor;
    Direcao direcao = Direcao::Entrada;
    TipoCampo tipo = TipoCampo::Texto;
    int tamanho = 0;
};

// An embedded engine's stand-in for a stored procedure of the suite's server.
// It reads the input parameters, writes the output ones and may return rows.
using Procedimento = std::function<bool(Ligacao& lig, QList<ParamProc>& params, Recordset* linhas, Erro& erro)>;
void registarProcedimento(const QString& nome, Procedimento fn);
bool procedimentoRegistado(const QString& nome);

namespace detalhe {
class LigacaoImpl;
class CursorImpl;
class InstrucaoImpl;
} // namespace detalhe

// A recordset positioned on its first row as soon as it is opened (eof() when
// it has none). Values are read by index or by name (case-insensitive).
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Rows held in memory, e.g. returned by an embedded procedure.
    static Recordset deLinhas(QList<InfoCampo> campos, std::vector<QVariantList> linhas);

    bool aberto() const;
    void fechar();
    bool eof() const;
    bool bof() const;
    void moveNext();
    // Static cursors only; on a forward-only cursor these fail and return false.
    bool moveFirst();
    bool movePrevious();
    bool moveLast();
    bool move(long posicaoAbsoluta); // 0-based
    long posicao() const;            // 0-based, -1 at eof
    // Number of rows; -1 on a forward-only cursor (as ADO answers).
    long recordCount() const;

    int numCampos() const;
    const InfoCampo& campo(int i) const;
    int indice(const QString& nome) const; // -1 when unknown
    QVariant valor(int i) const;            // null QVariant for NULL
    QVariant valor(const QString& nome) const;
    bool nulo(int i) const;
    // Text of a value without going through QVariant ("" for NULL).
    QString texto(int i) const;
    QString texto(const QString& nome) const;
    // The value without QVariant, where the engine allows (see ValorDirecto).
    ValorDirecto valorDirecto(int i) const;

    // The error that ended the reading, if any (eof() is then true).
    const Erro& erro() const;

private:
    friend class Ligacao;
    friend class detalhe::LigacaoImpl;
    explicit Recordset(std::unique_ptr<detalhe::CursorImpl> c);
    std::unique_ptr<detalhe::CursorImpl> m_c;
};

// A connection. A default-constructed one is closed; copies share the same
// open connection (like object references), so a form and the program-wide
// variable can hold the same one.
class Ligacao {
public:
    Ligacao();
    ~Ligacao();
    Ligacao(const Ligacao&);
    Ligacao& operator=(const Ligacao&);

    // Which engine a server name names (Nenhum for a blank name).
    static Motor motorDoServidor(const QString& servidor);

    bool abrir(const ParamLigacao& p);
    void fechar();
    bool aberta() const;
    // ADO's State: 1 open, 0 closed.
    int estado() const { return aberta() ? 1 : 0; }
    Motor motor() const;
    QString servidor() const;
    QString baseDados() const;
    QString login() const;
    const Dialecto& dialecto() const;
    int tempoComando() const;
    void setTempoComando(int segundos);

    // Runs a trivial statement; false when the connection is gone.
    bool testar();

    // Statements run with bound parameters ("?" placeholders).
    [[nodiscard]] bool executar(const QString& sql, const QVariantList& params = {}, long* linhasAfetadas = nullptr);
    // Runs several statements separated by ";" without parameters (scripts).
    [[nodiscard]] bool executarScript(const QString& sql);
    // A statement compiled once to be run many times with new values (see Instrucao).
    Instrucao preparar(const QString& sql);
    Recordset abrirRs(const QString& sql, const QVariantList& params = {}, Cursor cursor = Cursor::SoAvanco);
    // The first column of the first row; nullopt when there is no row or on
    // error (lastError() tells them apart). A NULL value is an invalid QVariant.
    std::optional<QVariant> escalar(const QString& sql, const QVariantList& params = {});

    // Transactions. When the engine ends an open transaction by itself (a
    // full disk, an I/O error, an interrupted write, a doomed transaction),
    // every later statement fails with TransacaoPerdida until the caller
    // rolls back; that rollback answers false with the same kind, saying
    // that the work was already undone.
    [[nodiscard]] bool iniciarTransacao();
    [[nodiscard]] bool confirmarTransacao();
    [[nodiscard]] bool anularTransacao();
    bool emTransacao() const;
    // True while the connection waits for the rollback of a transaction
    // that the engine has already ended.
    bool transacaoPerdida() const;

    // Keyed row writes. Table and column names are checked against the
    // catalogue (once per connection for each table and set of columns);
    // values are bound, and a text for a numeric column is refused.
    // insertLinha answers the new identity key.
    [[nodiscard]] std::optional<qint64> inserirLinha(const QString& tabela, const QVariantMap& valores);
    // The same for a table named by a literal, row after row into one table:
    // its name is not made into a text again at every row.
    template <qsizetype N>
    [[nodiscard]] std::optional<qint64> inserirLinha(const char (&tabela)[N], const QVariantMap& valores) {
        return inserirLinhaLiteral(tabela, qsizetype(qstrnlen(tabela, N)), valores);
    }
    [[nodiscard]] bool atualizarLinha(const QString& tabela, const QString& colunaChave, const QVariant& chave,
                                      const QVariantMap& valores);
    [[nodiscard]] bool apagarLinha(const QString& tabela, const QString& colunaChave, const QVariant& chave);

    // Catalogue.
    QStringList basesDados();                 // databases of the server
    QStringList tabelas();                    // user tables of this database
    // Read once per schema version of the database, shared by its connections.
    QList<InfoCampo> colunas(const QString& tabela);
    bool existeTabela(const QString& tabela); // exact name, case-insensitive
    bool existeColuna(const QString& tabela, const QString& coluna);
    QStringList logins();
    // The table name as the catalogue spells it, or nothing when unknown.
    std::optional<QString> nomeTabela(const QString& tabela);
    // The indexes of a table (without the primary key's own).
    QList<InfoIndice> indices(const QString& tabela);

    // Server-wide named locks, the embedded engine's stand-in for a global
    // temporary table held as a lock between workstations: taking one that
    // any connection holds fails; it is released by libertarTravao or when
    // this connection closes (also when the process ends).
    [[nodiscard]] bool tomarTravao(const QString& nome);
    bool libertarTravao(const QString& nome);

    // An online copy of this (embedded) database into the file `destino`,
    // through SQLite's backup interface: consistent while other connections
    // go on writing. The file is written under a temporary name and renamed.
    [[nodiscard]] bool copiarBase(const QString& destino);
    // A short name of this connection for messages ("n.º 3, sa em QuorvantTST1").
    QString descricao() const;

    // Stored procedures, with input and output parameters; `linhas` receives
    // the rows the procedure returns, when the caller wants them.
    [[nodiscard]] bool chamarProcedimento(const QString& nome, QList<ParamProc>& params, Recordset* linhas = nullptr);

    const Erro& lastError() const;
    void limparErro();
    // Records a caller's failure on this connection, for those who read lastError().
    void definirErro(const Erro& e);

    // For the engines' own use.
    detalhe::LigacaoImpl* impl() const { return m_impl.get(); }

private:
    friend class Instrucao;
    std::optional<qint64> inserirLinhaLiteral(const char* tabela, qsizetype n, const QVariantMap& valores);
    bool executarPreparada(detalhe::InstrucaoImpl& i, Erro& erroLigacao, long* afetadas);
    std::shared_ptr<detalhe::LigacaoImpl> m_impl;
    Erro m_erroFechada;
};

// A statement compiled once and run many times, for writes of many rows
// (a restore, an import): each run binds its values by position (0-based)
// straight into the engine, without the per-call work of Ligacao::executar.
// Every run goes through the connection's checks as executar does (open,
// no transaction waiting for its rollback, open reads finished first, the
// command time limit), and values go in as executar puts them. A value that
// cannot be bound fails the next run, whose error tells why; the connection's
// lastError() has the failures of the runs. Once its connection is closed
// every run fails.
class Instrucao {
public:
    Instrucao();
    ~Instrucao();
    Instrucao(Instrucao&&) noexcept;
    Instrucao& operator=(Instrucao&&) noexcept;
    Instrucao(const Instrucao&) = delete;
    Instrucao& operator=(const Instrucao&) = delete;

    // False when the statement could not be compiled (lastError() of the
    // connection says why); an engine that compiles it only at the first run
    // (SQL Server through ODBC) reports it there.
    bool valida() const { return m_i != nullptr; }
    void ligarNulo(int i);
    void ligarInteiro(int i, qint64 v);
    void ligarReal(int i, double v);
    // A text given as UTF-8 bytes.
    void ligarTextoUtf8(int i, const char* texto, int bytes);
    // The same without a copy: the bytes must stay in place, unchanged,
    // until the next run of this statement has ended.
    void ligarTextoUtf8SemCopia(int i, const char* texto, int bytes);
    // Any value executar() takes, bound as executar() binds it.
    void ligarValor(int i, const QVariant& v);
    [[nodiscard]] bool executar(long* linhasAfetadas = nullptr);

private:
    friend class Ligacao;
    Instrucao(const Ligacao& lig, std::unique_ptr<detalhe::InstrucaoImpl> i);
    Ligacao m_lig;
    std::unique_ptr<detalhe::InstrucaoImpl> m_i;
    Erro m_erroLigacao; // the first value that could not be bound since the last run
};

// What differs between the engines' SQL.
enum class Sabor { SqlServer, Sqlite };
class Dialecto {
public:
    explicit Dialecto(Sabor s) : m_sabor(s) {}
    Sabor sabor() const { return m_sabor; }
    // " WITH (NOLOCK)" on SQL Server, "" on the embedded engine.
    QString semBloqueio() const;
    // The statement limited to its first n rows ("SELECT TOP n ..." / "... LIMIT n").
    QString limitar(const QString& selectSql, int n) const;
    QString concatenar(const QStringList& expressoes) const;
    QString agora() const;                          // current date and time
    QString numerico(const QString& expr) const;    // 1 when expr is a number text, else 0
    // Money in SQL is exact on both engines: every sum of amounts goes through
    // somaMoeda and every amount computed in SQL that is compared goes through
    // moeda (rounded to ten-thousandths). The embedded engine keeps amounts as
    // reals, and its plain SUM of ten 0.10 is not 1.00. A sum over no rows is NULL.
    QString somaMoeda(const QString& expr) const;
    QString moeda(const QString& expr) const;
    QString tabelaTemporaria(const QString& nome, bool global) const;
    QString citar(const QString& identificador) const; // quoted name
    // A text as a quoted SQL literal, for the few statements that are built
    // as text (conditions handed back to callers).
    QString literal(const QString& valor) const;
    QString comprimento(const QString& expr) const; // length of a text
    QString subtexto(const QString& expr, const QString& inicio, const QString& tamanho) const;

private:
    Sabor m_sabor;
};

// Rolls back the open transaction after a failure. The failure stays the
// connection's last error, for the caller to report; a rollback that fails as
// well is added to its text (and given in `nota`, for a message already
// written). False when the rollback failed.
bool anularAposFalha(Ligacao& lig, QString* nota = nullptr);

// The embedded server's folder and login catalogue.
namespace Embutido {
// The folder of an embedded server name (expanding "~/"), or empty.
QString pastaServidor(const QString& servidor);
QString ficheiroBase(const QString& servidor, const QString& base);
// Creates the folder and its login catalogue when missing.
bool criarServidor(const QString& servidor, Erro* erro = nullptr);
// Login of type "SQL" (with password) or "WIN" (named like an OS account).
bool criarLogin(const QString& servidor, const QString& login, const QString& password,
                const QString& tipo = "SQL", Erro* erro = nullptr);
bool mudarPassword(const QString& servidor, const QString& login, const QString& nova, Erro* erro = nullptr);
bool apagarLogin(const QString& servidor, const QString& login, Erro* erro = nullptr);
bool verificarLogin(const QString& servidor, const QString& login, const QString& password,
                    const QString& tipo, Erro* erro = nullptr);
// Creates an empty database file (error when it exists).
bool criarBaseDados(const QString& servidor, const QString& base, Erro* erro = nullptr);
// The account the program runs under, for "WIN" authentication.
QString contaSistema();
// Hash strength: tests use the minimum so that logins stay fast.
void setHashRapido(bool rapido);
// Forgets the logins verified in this process (they are then verified again).
void esquecerVerificacoes();
// The collation that compares texts as the suite's server does (case-
// insensitive, accented capitals included, trailing blanks ignored).
inline constexpr const char* kColacao = "CI_AS";
// The loadable SQLite extension that gives the standard sqlite3 tool (and
// the SQLite ODBC driver) the same collation: `.load <file>`. Empty when not found.
QString ficheiroExtensao();
} // namespace Embutido

// The suite's tables that the program reads, as DDL for the embedded engine.
namespace Esquema {
// Names of the tables whose DDL ships with the program.
QStringList tabelas();
// Creates the named tables (all when the list is empty) that are missing.
bool criarTabelas(Ligacao& lig, const QStringList& tabelas = {});
QString ddl(const QString& tabela);
} // namespace Esquema

// Text forms used by callers: dates as "yyyy-mm-dd", stamps "yyyy-mm-dd HH:mm:ss".
QString textoData(const QDate& d);
QString textoDataHora(const QDateTime& d);

// Installed by the ODBC engine; the embedded one is always there.
QString nomeDriverOdbc(); // the ODBC driver used for SQL Server ("FreeTDS" unless set)
void setDriverOdbc(const QString& driver, const QString& extraLigacao = QString());

} // namespace db

Q_DECLARE_METATYPE(db::TextoUtf8)
