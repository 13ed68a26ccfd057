#pragma once
// The contract every engine fulfils. Only platform/db includes this.
#include "platform/db/Db.h"

#include <QHash>
#include <QMutex>
#include <vector>

namespace db::detalhe {

// A row source. Forward-only cursors read from the engine as they go; the
// generic static cursor (CursorMemoria) holds every row.
class CursorImpl {
public:
    virtual ~CursorImpl() = default;
    // Moves to the next row; false at the end (or on error, see erro()).
    virtual bool avancar() = 0;
    virtual int numCampos() const = 0;
    virtual const InfoCampo& campo(int i) const = 0;
    virtual QVariant valor(int i) const = 0;
    virtual QString texto(int i) const = 0;
    virtual bool nulo(int i) const = 0;
    virtual ValorDirecto valorDirecto(int) const { return {}; }
    virtual bool estatico() const { return false; }
    virtual bool irPara(long) { return false; }
    virtual long contagem() const { return -1; }
    virtual long posicao() const { return m_pos; }
    const Erro& erro() const { return m_erro; }

    int indice(const QString& nome) const;
    bool m_eof = true;
    bool m_bof = true;
    long m_pos = -1;
    // Also set by a value that cannot be read as its column's type.
    mutable Erro m_erro;

private:
    mutable QHash<QString, int> m_nomes;
};

// Every row in memory, for static cursors and procedure results.
class CursorMemoria : public CursorImpl {
public:
    CursorMemoria(QList<InfoCampo> campos, std::vector<QVariantList> linhas);
    // Reads the rest of `fonte` (positioned on its first row) into memory.
    static std::unique_ptr<CursorMemoria> copiar(CursorImpl& fonte);
    bool avancar() override;
    int numCampos() const override { return int(m_campos.size()); }
    const InfoCampo& campo(int i) const override { return m_campos[i]; }
    QVariant valor(int i) const override;
    QString texto(int i) const override;
    bool nulo(int i) const override;
    bool estatico() const override { return true; }
    bool irPara(long pos) override;
    long contagem() const override { return long(m_linhas.size()); }

private:
    QList<InfoCampo> m_campos;
    std::vector<QVariantList> m_linhas;
};

// A compiled statement of one engine (Instrucao). Binding answers false,
// with `erro` set, when the value cannot go in.
class InstrucaoImpl {
public:
    virtual ~InstrucaoImpl() = default;
    virtual bool nulo(int i, Erro& erro) = 0;
    virtual bool inteiro(int i, qint64 v, Erro& erro) = 0;
    virtual bool real(int i, double v, Erro& erro) = 0;
    // `fixo`: the bytes stay in place until the next run has ended.
    virtual bool textoUtf8(int i, const char* p, int n, bool fixo, Erro& erro) = 0;
    virtual bool valor(int i, const QVariant& v, Erro& erro) = 0;
    // Runs it with the values bound; failures go to the connection's error.
    virtual bool executar(long* afetadas) = 0;
};

// The catalogue as last read: the table names and the columns of the tables
// asked about. The embedded engine shares one among the connections to the
// same database file, valid for the schema version it was read at.
struct Catalogo {
    QMutex mutex;
    // Only a catalogue kept by schema version keeps the table list: without
    // one (SQL Server) tables are listed on every question, as other
    // workstations may create them.
    bool versionado = false;
    qint64 versao = -1;
    bool tabelasLidas = false;
    QHash<QString, QString> tabelas;          // lower-case name -> catalogue spelling
    QHash<QString, QList<InfoCampo>> colunas; // by lower-case table name
    void limpar() {
        tabelasLidas = false;
        tabelas.clear();
        colunas.clear();
    }
};

// A keyed row write already checked against the catalogue: its statement and
// the type of each column, in the order of the caller's names.
struct EscritaChave {
    QChar tipo; // 'I'nsert, 'U'pdate, 'D'elete
    QString tabela, chave;
    QStringList nomes; // as the caller spelled them
    QString sql;
    std::vector<TipoCampo> tipos;
    std::vector<size_t> numericas; // the positions of the numeric columns
};

class LigacaoImpl {
public:
    explicit LigacaoImpl(Sabor s) : m_dialecto(s) {}
    virtual ~LigacaoImpl() { libertarTravoes(); }
    // Named locks held by this connection: name -> open descriptor of the lock file.
    QHash<QString, int> m_travoes;
    void libertarTravoes();
    virtual bool abrir(const ParamLigacao& p) = 0;
    virtual void fechar() = 0;
    virtual bool aberta() const = 0;
    virtual Motor motor() const = 0;
    virtual bool executar(const QString& sql, const QVariantList& params, long* afetadas) = 0;
    // The same with values held elsewhere (a keyed write's map), read in
    // place instead of copied into a list.
    virtual bool executar(const QString& sql, const std::vector<const QVariant*>& params, long* afetadas);
    virtual bool executarScript(const QString& sql) = 0;
    // A statement compiled for many runs; null on error. Unless the engine
    // has its own, the values are kept and run through executar().
    virtual std::unique_ptr<InstrucaoImpl> preparar(const QString& sql);
    // A forward-only cursor positioned before its first row; null on error.
    virtual std::unique_ptr<CursorImpl> consultar(const QString& sql, const QVariantList& params) = 0;
    virtual bool iniciar() = 0;
    virtual bool confirmar() = 0;
    virtual bool anular() = 0;
    virtual std::optional<qint64> ultimaIdentidade() = 0;
    virtual QStringList basesDados() = 0;
    virtual QStringList tabelas() = 0;
    virtual QList<InfoCampo> colunas(const QString& tabela) = 0;
    virtual QStringList logins() = 0;
    virtual bool chamarProcedimento(Ligacao& self, const QString& nome, QList<ParamProc>& params,
                                    Recordset* linhas) = 0;
    virtual void setTempoComando(int s) { m_tempoComando = s; }
    // Whether the statement cache holds this text (for tests).
    virtual bool emCache(const QString&) const { return false; }
    virtual bool copiarBase(const QString& destino);

    // The engine ended the open transaction by itself: `causa` becomes the
    // connection's error, and later statements fail until the rollback.
    void marcarTransacaoPerdida(const Erro& causa);
    QString descricao() const;

    const Dialecto& dialecto() const { return m_dialecto; }
    Erro m_erro;
    bool m_emTransacao = false;
    bool m_transacaoPerdida = false;
    Erro m_causaPerda; // what ended the transaction
    int m_tempoComando = 30;
    int m_numero = 0; // this process's number for the connection, for messages
    QString m_servidor, m_base, m_login;
    std::shared_ptr<Catalogo> m_catalogo = std::make_shared<Catalogo>();
    // The catalogue, current for this connection (the embedded engine checks
    // the file's schema version); null when it cannot tell.
    virtual Catalogo* catalogo() { return m_catalogo.get(); }
    // After DDL on an engine without a schema version to compare.
    void esquecerCatalogo() {
        QMutexLocker l(&m_catalogo->mutex);
        m_catalogo->limpar();
        esquecerEscritas();
    }
    void esquecerEscritas() {
        m_escritas.clear();
        m_ultimaEscrita = nullptr;
    }
    // Keyed writes by a hash of the kind, table, key column and column names.
    // Only esquecerEscritas() clears it, so that m_ultimaEscrita never dangles.
    QHash<size_t, EscritaChave> m_escritas;
    const EscritaChave* m_ultimaEscrita = nullptr;
    std::vector<const QVariant*> m_valores; // the values of the keyed write being run

protected:
    Dialecto m_dialecto;
};

std::shared_ptr<LigacaoImpl> criarEmbutido();
std::shared_ptr<LigacaoImpl> criarOdbc();
const Procedimento* procurarProcedimento(const QString& nome);
// Runs the C++ function registered under `nome` (engines without stored
// procedures of their own); `erro` receives what went wrong.
bool chamarRegistado(Ligacao& self, const QString& nome, QList<ParamProc>& params, Recordset* linhas, Erro& erro);
using db::erroDe;
// The field type a bound value goes in as (Texto for anything else).
TipoCampo tipoDoValor(const QVariant& v);
// Whether a value has a type the engines store (a null or empty value has);
// `erro` receives the refusal for parameter `posicao` (1-based).
bool valorGuardavel(const QVariant& v, int posicao, Erro& erro);
// A stored date-time text ("yyyy-mm-dd[ HH:mm[:ss]]") as a floating time: the
// wall-clock time as written, never moved by the machine's summer time.
// Other text is answered as it is.
QVariant dataDeTexto(const QString& s);
// SQL Server's error numbers that callers tell apart, the kind of each and
// what the user is told (the embedded engine gives the same numbers).
struct RegraNativo {
    int nativo;
    TipoErro tipo;
    const char* texto; // null where the text is made from the engine's words
};
const RegraNativo* regraDoNumero(int nativo);
// The Portuguese text of an error number, the engine's own words after it
// (for the names and values they carry); the engine's words alone for a
// number without a text of its own.
QString mensagemDoNumero(int nativo, const QString& mensagemDoMotor);
// The message of a duplicate key, in Portuguese, from the engine's own words
// (SQLite's "UNIQUE constraint failed: T.C", SQL Server's 2627 and 2601): the
// table, the key's columns or index and the value, where the engine names them.
QString textoChaveDuplicada(const QString& mensagemDoMotor);
// A number of an integer column that came as a real: nothing, and `erro`
// set, when it does not fit in 64 bits.
std::optional<qint64> inteiroDeReal(double d, Erro& erro);

} // namespace db::detalhe
