// The embedded engine: SQLite through its C API.
#include "platform/db/Backend.h"
#include "platform/db/SqliteComum.h"

#include "platform/Moeda.h"
#include "platform/Relogio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <unordered_map>
#include <cstdio>
#include <deque>
#include <sqlite3.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace db::detalhe {

namespace {

TipoCampo tipoDeclarado(const QString& decl, int& tamanho, int& precisao, int& escala) {
    tamanho = precisao = escala = 0;
    QString d = decl.trimmed().toLower();
    int p = d.indexOf('(');
    QString base = p >= 0 ? d.left(p).trimmed() : d;
    if (p >= 0) {
        QStringList nums = d.mid(p + 1).remove(')').split(',');
        if (!nums.isEmpty()) tamanho = precisao = nums[0].trimmed().toInt();
        if (nums.size() > 1) escala = nums[1].trimmed().toInt();
    }
    if (base.isEmpty()) return TipoCampo::Nulo;
    if (base == "money" || base == "smallmoney") return TipoCampo::Moeda;
    if (base == "bit") return TipoCampo::Booleano;
    if (base.contains("int")) return TipoCampo::Inteiro;
    if (base.contains("date") || base.contains("time")) return TipoCampo::DataHora;
    if (base.contains("char") || base.contains("text") || base.contains("clob") || base == "uniqueidentifier")
        return TipoCampo::Texto;
    if (base.contains("blob") || base.contains("binary") || base == "image") return TipoCampo::Binario;
    if (base == "numeric" || base == "decimal") return escala == 0 && precisao > 0 ? TipoCampo::Inteiro : TipoCampo::Decimal;
    if (base.contains("real") || base.contains("floa") || base.contains("doub")) return TipoCampo::Decimal;
    return TipoCampo::Texto;
}

class CursorSqlite;
class InstrucaoSqlite;
std::shared_ptr<Catalogo> catalogoPartilhado(const QString& ficheiro);

class LigacaoSqlite : public LigacaoImpl {
public:
    LigacaoSqlite() : LigacaoImpl(Sabor::Sqlite) {}
    ~LigacaoSqlite() override { fechar(); }

    bool abrir(const ParamLigacao& p) override;
    void fechar() override;
    bool aberta() const override { return m_db != nullptr; }
    Motor motor() const override { return Motor::Embutido; }
    bool executar(const QString& sql, const QVariantList& params, long* afetadas) override;
    bool executar(const QString& sql, const std::vector<const QVariant*>& params, long* afetadas) override;
    template <class Valores> bool executarCom(const QString& sql, const Valores& params, long* afetadas);
    bool executarScript(const QString& sql) override;
    std::unique_ptr<CursorImpl> consultar(const QString& sql, const QVariantList& params) override;
    std::unique_ptr<InstrucaoImpl> preparar(const QString& sql) override;
    bool iniciar() override { return executarScript("BEGIN IMMEDIATE"); }
    bool confirmar() override { return executarScript("COMMIT"); }
    bool anular() override {
        terminarLeituras();
        if (sqlite3_get_autocommit(m_db)) return true;
        return executarScript("ROLLBACK");
    }
    bool copiarBase(const QString& destino) override;
    std::optional<qint64> ultimaIdentidade() override { return sqlite3_last_insert_rowid(m_db); }
    QStringList basesDados() override;
    QStringList tabelas() override;
    QList<InfoCampo> colunas(const QString& tabela) override;
    QStringList logins() override;
    bool chamarProcedimento(Ligacao& self, const QString& nome, QList<ParamProc>& params,
                            Recordset* linhas) override;

    Catalogo* catalogo() override;
    bool emCache(const QString& sql) const override { return m_cache.count(sql) != 0; }

    // Statement cache: a statement is reused when no open cursor holds it;
    // when full, the least recently used one goes. `entrada` is null for a
    // statement outside the cache.
    struct Entrada {
        sqlite3_stmt* st = nullptr;
        bool emUso = false;
        quint64 uso = 0;
        // Its bound values are let go when it is given back only when one was
        // large; small ones stay, so that the next binding reuses their room.
        bool ligacaoGrande = false;
    };
    sqlite3_stmt* preparar(const QString& sql, Entrada*& entrada);
    // Compiles a statement kept for many runs; null (the error recorded) when
    // it does not compile or is blank.
    sqlite3_stmt* compilar(const QString& sql);
    void devolver(sqlite3_stmt* st, Entrada* entrada);
    // Binds params[i] (a QVariant, or a pointer to one) to the statement's
    // i-th placeholder. `valoresVivos`: the values stay in place until the
    // statement is given back, so large texts and blobs go in without a copy
    // (and are let go when it is).
    template <class Valores> bool ligar(sqlite3_stmt* st, const Valores& params, bool valoresVivos);
    // Steps a bound statement to its end (the command time limit and the
    // retry on a stale snapshot included); false with the error recorded.
    bool correr(sqlite3_stmt* st, long* afetadas);
    void registarErro(int rc, const QString& contexto = QString());
    void inicioComando() {
        // The coarse clock is enough for a limit counted in seconds, and
        // costs less at every statement.
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        m_inicio = std::chrono::steady_clock::time_point(std::chrono::seconds(t.tv_sec) +
                                                         std::chrono::nanoseconds(t.tv_nsec));
        m_interrompido = false;
        m_bloqueador.clear();
    }
    // Reads the rest of every open cursor into memory, so that the statement
    // about to run sees no read of this connection still open (as SQL Server
    // does with one result at a time).
    void terminarLeituras();
    // The connection of this process and thread whose open transaction
    // keeps this one from writing, if any.
    LigacaoSqlite* bloqueadaPorEsteProcesso();
    bool migrar(const QString& base);

    sqlite3* m_db = nullptr;
    bool m_leve = false; // opened only to read (ParamLigacao::soLeitura)
    QString m_pasta;
    QString m_ficheiro;
    std::thread::id m_fio;
    QString m_bloqueador; // who this connection waited for, when it could not
    // Node-based, so that an entry stays where it is while a cursor holds it.
    std::unordered_map<QString, Entrada> m_cache;
    Entrada* m_ultima = nullptr; // the last one found, and its text
    QString m_ultimaSql;
    quint64 m_usos = 0;
    sqlite3_stmt* m_versao = nullptr; // PRAGMA schema_version
    qint64 m_versaoEscritas = -1;
    bool m_ligacaoGrande = false; // the last binding held a large value
    // Open cursors, let go when the connection closes before them.
    QSet<CursorSqlite*> m_cursores;
    // Statements compiled for many runs, finalized when the connection closes first.
    QSet<InstrucaoSqlite*> m_instrucoes;
    std::chrono::steady_clock::time_point m_inicio;
    bool m_interrompido = false;
};

class CursorSqlite : public CursorImpl {
public:
    CursorSqlite(LigacaoSqlite* lig, sqlite3_stmt* st, LigacaoSqlite::Entrada* entrada)
        : m_lig(lig), m_st(st), m_entrada(entrada) {
        int n = sqlite3_column_count(st);
        m_campos.reserve(n);
        m_tipos.reserve(n);
        for (int i = 0; i < n; ++i) {
            InfoCampo c;
            c.nome = QString::fromUtf8(sqlite3_column_name(st, i));
            const char* decl = sqlite3_column_decltype(st, i);
            c.tipoDeclarado = decl ? QString::fromUtf8(decl) : QString();
            c.tipo = tipoDeclarado(c.tipoDeclarado, c.tamanho, c.precisao, c.escala);
            m_campos.push_back(c);
            m_tipos.push_back(c.tipo);
        }
        m_lig->m_cursores.insert(this);
    }
    ~CursorSqlite() override {
        libertar();
        if (m_lig) m_lig->m_cursores.remove(this);
    }

    void libertar() {
        if (m_st && m_lig) m_lig->devolver(m_st, m_entrada);
        m_st = nullptr;
    }
    bool lendo() const { return m_st != nullptr; }

    // The connection closes: its statements go with it, and reading that had
    // not ended ends with an error, never as a normal end.
    void desligar() {
        if (m_st && !m_entrada) sqlite3_finalize(m_st);
        if ((m_st || !m_pendentes.empty()) && m_erro.ok())
            m_erro = erroDe(TipoErro::LigacaoPerdida, 0,
                            "A ligação à base de dados foi fechada antes de terminada a leitura.");
        m_st = nullptr;
        m_lig = nullptr;
        m_pendentes.clear();
        m_eof = true;
    }

    // Reads the current row and the rest into memory and gives the statement
    // back; reading goes on from memory. A failure met on the way ends the
    // reading where it happened, as it would have without this.
    void drenar() {
        if (!m_st) return;
        const Erro antes = m_lig->m_erro;
        if (!m_eof && m_pos >= 0) m_atual = linha();
        for (;;) {
            int rc = sqlite3_step(m_st);
            if (rc == SQLITE_ROW) {
                m_pendentes.push_back(linha());
                continue;
            }
            if (rc != SQLITE_DONE) {
                m_lig->registarErro(rc);
                m_erroPendente = m_lig->m_erro;
            }
            break;
        }
        m_lig->m_erro = antes;
        m_memoria = true;
        libertar();
    }

    bool avancar() override {
        if (m_memoria) return avancarEmMemoria();
        if (!m_st) {
            m_eof = true;
            return false;
        }
        m_lig->inicioComando();
        int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW) {
            ++m_pos;
            m_eof = false;
            m_bof = false;
            return true;
        }
        if (rc != SQLITE_DONE) {
            m_lig->registarErro(rc);
            m_erro = m_lig->m_erro;
        }
        m_eof = true;
        if (m_pos < 0) m_bof = true;
        libertar();
        return false;
    }
    int numCampos() const override { return int(m_campos.size()); }
    const InfoCampo& campo(int i) const override { return m_campos[i]; }
    bool nulo(int i) const override {
        if (m_memoria) return i >= int(m_atual.size()) || m_atual[i].nulo;
        return !m_st || sqlite3_column_type(m_st, i) == SQLITE_NULL;
    }

    QString texto(int i) const override {
        if (m_memoria) return i < int(m_atual.size()) ? m_atual[i].texto : QString();
        if (!m_st) return {};
        const unsigned char* t = sqlite3_column_text(m_st, i);
        if (!t) return {};
        int n = sqlite3_column_bytes(m_st, i);
        if (m_tipos[i] == TipoCampo::Booleano) return sqlite3_column_int(m_st, i) ? "True" : "False";
        return QString::fromUtf8(reinterpret_cast<const char*>(t), n);
    }

    ValorDirecto valorDirecto(int i) const override {
        using T = ValorDirecto::Tipo;
        ValorDirecto d;
        if (m_memoria || !m_st) return d;
        if (m_tipos[i] == TipoCampo::Texto) {
            // Only a value without text needs its type asked: NULL, or an
            // empty blob or no memory, which valor() answers.
            if (const char* t = reinterpret_cast<const char*>(sqlite3_column_text(m_st, i))) {
                d.tipo = T::Texto;
                d.utf8 = QByteArrayView(t, sqlite3_column_bytes(m_st, i));
            } else if (sqlite3_column_type(m_st, i) == SQLITE_NULL) {
                d.tipo = T::Nulo;
            }
            return d;
        }
        const int st = sqlite3_column_type(m_st, i);
        if (st == SQLITE_NULL) {
            d.tipo = T::Nulo;
        } else if (m_tipos[i] == TipoCampo::Inteiro && st == SQLITE_INTEGER) {
            d.tipo = T::Inteiro;
            d.inteiro = sqlite3_column_int64(m_st, i);
        } else if (m_tipos[i] == TipoCampo::Decimal && (st == SQLITE_INTEGER || st == SQLITE_FLOAT)) {
            d.tipo = T::Real;
            d.real = sqlite3_column_double(m_st, i);
        }
        return d;
    }

    QVariant valor(int i) const override {
        if (m_memoria) return i < int(m_atual.size()) ? m_atual[i].valor : QVariant();
        if (!m_st) return {};
        int st = sqlite3_column_type(m_st, i);
        if (st == SQLITE_NULL) return {};
        switch (m_tipos[i]) {
        case TipoCampo::Texto: return texto(i);
        case TipoCampo::Inteiro:
            if (st == SQLITE_INTEGER) return QVariant(qint64(sqlite3_column_int64(m_st, i)));
            if (st == SQLITE_FLOAT) {
                // Too large a number is reported, never wrapped to another one.
                auto n = inteiroDeReal(sqlite3_column_double(m_st, i), m_erro);
                if (!n && m_lig) m_lig->m_erro = m_erro;
                return n ? QVariant(*n) : QVariant();
            }
            return texto(i);
        case TipoCampo::Decimal:
            if (st == SQLITE_INTEGER || st == SQLITE_FLOAT) return sqlite3_column_double(m_st, i);
            return texto(i);
        case TipoCampo::Moeda:
            if (st == SQLITE_INTEGER || st == SQLITE_FLOAT)
                return QVariant::fromValue(Moeda::fromDouble(sqlite3_column_double(m_st, i)));
            return texto(i);
        case TipoCampo::Booleano: return sqlite3_column_int(m_st, i) != 0;
        case TipoCampo::DataHora: return st == SQLITE_TEXT ? dataDeTexto(texto(i)) : QVariant(texto(i));
        case TipoCampo::Binario: {
            const void* b = sqlite3_column_blob(m_st, i);
            return QByteArray(static_cast<const char*>(b), sqlite3_column_bytes(m_st, i));
        }
        case TipoCampo::Nulo: break;
        }
        switch (st) {
        case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(m_st, i)));
        case SQLITE_FLOAT: return sqlite3_column_double(m_st, i);
        case SQLITE_BLOB: {
            const void* b = sqlite3_column_blob(m_st, i);
            return QByteArray(static_cast<const char*>(b), sqlite3_column_bytes(m_st, i));
        }
        default: return texto(i);
        }
    }

private:
    struct Celula {
        QVariant valor;
        QString texto;
        bool nulo = true;
    };
    using Linha = std::vector<Celula>;

    Linha linha() const {
        Linha l(m_campos.size());
        for (size_t i = 0; i < l.size(); ++i) {
            l[i].nulo = nulo(int(i));
            l[i].valor = valor(int(i));
            l[i].texto = texto(int(i));
        }
        return l;
    }
    bool avancarEmMemoria() {
        if (m_pendentes.empty()) {
            m_atual.clear();
            if (!m_erroPendente.ok()) m_erro = m_erroPendente;
            m_eof = true;
            if (m_pos < 0) m_bof = true;
            return false;
        }
        m_atual = std::move(m_pendentes.front());
        m_pendentes.pop_front();
        ++m_pos;
        m_eof = m_bof = false;
        return true;
    }

    LigacaoSqlite* m_lig;
    sqlite3_stmt* m_st;
    LigacaoSqlite::Entrada* m_entrada;
    QList<InfoCampo> m_campos;
    std::vector<TipoCampo> m_tipos;
    // Rows read ahead when another statement needed the connection.
    bool m_memoria = false;
    Linha m_atual;
    std::deque<Linha> m_pendentes;
    Erro m_erroPendente;
};

// A statement of its own (outside the cache), bound value by value.
class InstrucaoSqlite : public InstrucaoImpl {
public:
    InstrucaoSqlite(LigacaoSqlite* lig, sqlite3_stmt* st) : m_lig(lig), m_st(st) { m_lig->m_instrucoes.insert(this); }
    ~InstrucaoSqlite() override {
        if (m_lig) m_lig->m_instrucoes.remove(this);
        sqlite3_finalize(m_st);
    }
    // The connection closes first.
    void desligar() {
        sqlite3_finalize(m_st);
        m_st = nullptr;
        m_lig = nullptr;
    }
    bool nulo(int i, Erro& erro) override { return ok(m_st ? sqlite3_bind_null(m_st, i + 1) : SQLITE_MISUSE, erro); }
    bool inteiro(int i, qint64 v, Erro& erro) override {
        return ok(m_st ? sqlite3_bind_int64(m_st, i + 1, v) : SQLITE_MISUSE, erro);
    }
    bool real(int i, double v, Erro& erro) override {
        return ok(m_st ? sqlite3_bind_double(m_st, i + 1, v) : SQLITE_MISUSE, erro);
    }
    bool textoUtf8(int i, const char* p, int n, bool fixo, Erro& erro) override {
        return ok(m_st ? sqlite3_bind_text(m_st, i + 1, p, n, fixo ? SQLITE_STATIC : SQLITE_TRANSIENT) : SQLITE_MISUSE,
                  erro);
    }
    bool valor(int i, const QVariant& v, Erro& erro) override {
        if (!valorGuardavel(v, i + 1, erro)) return false;
        return ok(m_st ? ligarValorSqlite(m_st, i + 1, v) : SQLITE_MISUSE, erro);
    }
    bool executar(long* afetadas) override {
        if (!m_st || !m_lig) return false; // the connection refuses it before this
        m_lig->terminarLeituras();
        const bool r = m_lig->correr(m_st, afetadas);
        sqlite3_reset(m_st);
        return r;
    }

private:
    bool ok(int rc, Erro& erro) {
        if (rc == SQLITE_OK) return true;
        if (!m_st || !m_lig) {
            erro = erroDe(TipoErro::LigacaoPerdida, 0, "A ligação à base de dados não está aberta.");
            return false;
        }
        if (rc == SQLITE_RANGE)
            erro = erroDe(TipoErro::Sintaxe, 8144,
                          QString("A instrução tem %1 parâmetros.").arg(sqlite3_bind_parameter_count(m_st)));
        else
            erro = erroDe(TipoErro::Outro, rc == SQLITE_NOMEM ? 701 : 50000,
                          QString("O valor não pôde ser passado à base de dados (%1).")
                              .arg(QString::fromUtf8(sqlite3_errstr(rc))));
        return false;
    }
    LigacaoSqlite* m_lig;
    sqlite3_stmt* m_st;
};

int progresso(void* p) {
    auto* l = static_cast<LigacaoSqlite*>(p);
    if (l->m_tempoComando <= 0) return 0;
    auto dec = std::chrono::steady_clock::now() - l->m_inicio;
    if (dec > std::chrono::seconds(l->m_tempoComando)) {
        l->m_interrompido = true;
        return 1;
    }
    return 0;
}

// Every open connection of this process, by database file, so that a write
// that would wait for another connection of this same thread fails at once.
// Never destroyed: connections held by statics of other files close after
// this file's statics are gone.
struct Abertas {
    QMutex mutex;
    QMultiHash<QString, LigacaoSqlite*> porFicheiro;
};
Abertas& abertas() {
    static Abertas* a = new Abertas;
    return *a;
}

LigacaoSqlite* LigacaoSqlite::bloqueadaPorEsteProcesso() {
    QMutexLocker l(&abertas().mutex);
    for (auto it = abertas().porFicheiro.constFind(m_ficheiro);
         it != abertas().porFicheiro.constEnd() && it.key() == m_ficheiro; ++it) {
        LigacaoSqlite* outra = it.value();
        if (outra != this && outra->m_fio == m_fio && outra->m_db &&
            sqlite3_txn_state(outra->m_db, "main") == SQLITE_TXN_WRITE)
            return outra;
    }
    return nullptr;
}

// The busy handler: another process holds the lock, so wait for it until the
// command time-out; a connection of this thread never lets go while we wait.
int ocupado(void* p, int vezes) {
    auto* l = static_cast<LigacaoSqlite*>(p);
    if (LigacaoSqlite* outra = l->bloqueadaPorEsteProcesso()) {
        l->m_bloqueador = outra->descricao();
        return 0;
    }
    if (l->m_tempoComando > 0 &&
        std::chrono::steady_clock::now() - l->m_inicio > std::chrono::seconds(l->m_tempoComando))
        return 0;
    sqlite3_sleep(std::min(1 + vezes, 20));
    return 1;
}

void LigacaoSqlite::terminarLeituras() {
    for (CursorSqlite* c : std::as_const(m_cursores))
        if (c->lendo()) c->drenar();
}

namespace {
// The first row's first column (and its second into `segundo`).
int inteiroDe(sqlite3* db, const char* sql, int* rc, int* segundo = nullptr) {
    sqlite3_stmt* st = nullptr;
    int v = 0;
    *rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (*rc == SQLITE_OK) {
        *rc = sqlite3_step(st);
        if (*rc == SQLITE_ROW) {
            v = sqlite3_column_int(st, 0);
            if (segundo) *segundo = sqlite3_column_int(st, 1);
            *rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return v;
}
} // namespace

// Files written before the collation had a name of its own name NOCASE (and
// any of them may have had its indexes rebuilt in NOCASE's order by another
// SQLite program): in one transaction the schema is moved over to CI_AS, read
// again by this connection so that the rebuild sees the new collation, every
// index on it rebuilt and the whole file checked; only then is it marked.
bool LigacaoSqlite::migrar(const QString& base) {
    int rc = SQLITE_OK;
    int versao = inteiroDe(m_db, "PRAGMA schema_version", &rc);
    static const QRegularExpression nocase("COLLATE\\s+[\"'`\\[]?NOCASE[\"'`\\]]?",
                                           QRegularExpression::CaseInsensitiveOption);
    const QString contexto = QString("Não foi possível actualizar a base de dados '%1'").arg(base);
    auto desfazer = [&] {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "PRAGMA writable_schema=RESET", nullptr, nullptr, nullptr);
        return false;
    };
    auto falhou = [&](int r) {
        if ((r & 0xff) == SQLITE_CONSTRAINT)
            m_erro = erroDe(TipoErro::ChaveDuplicada, 2627,
                            QString("%1: há chaves repetidas quando os textos são comparados sem distinguir "
                                    "maiúsculas de minúsculas nem acentos maiúsculos.\n%2\n"
                                    "Corrija as chaves repetidas com a ferramenta sqlite3 e volte a abrir a "
                                    "empresa; a base de dados ficou como estava.")
                                .arg(contexto, textoChaveDuplicada(QString::fromUtf8(sqlite3_errmsg(m_db)))
                                                   .section('\n', 0, 0)));
        else
            registarErro(r, contexto);
        return desfazer();
    };
    auto correr = [&](const QString& sql) {
        return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    };
    if ((rc = correr("BEGIN IMMEDIATE")) != SQLITE_OK) return falhou(rc);
    QList<QPair<QString, QString>> mudar;
    {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(m_db, "SELECT name, sql FROM sqlite_master WHERE sql IS NOT NULL", -1, &st, nullptr);
        while (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            QString nome = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            QString sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            QString novo = sql;
            novo.replace(nocase, QString("COLLATE %1").arg(Embutido::kColacao));
            if (novo != sql) mudar.push_back({nome, novo});
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_OK) return falhou(rc);
    }
    if (!mudar.isEmpty()) {
        if ((rc = correr("PRAGMA writable_schema=ON")) != SQLITE_OK) return falhou(rc);
        for (const auto& [nome, sql] : mudar) {
            sqlite3_stmt* st = nullptr;
            rc = sqlite3_prepare_v2(m_db, "UPDATE sqlite_master SET sql = ? WHERE name = ?", -1, &st, nullptr);
            if (rc == SQLITE_OK) {
                QByteArray a = sql.toUtf8(), b = nome.toUtf8();
                sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(m_db);
            }
            sqlite3_finalize(st);
            if (rc != SQLITE_OK) return falhou(rc);
        }
        if ((rc = correr(QString("PRAGMA schema_version=%1").arg(versao + 1))) != SQLITE_OK) return falhou(rc);
        // RESET reads the rewritten schema inside this transaction: without
        // it the connection keeps the old collations and REINDEX finds no
        // index to rebuild.
        if ((rc = correr("PRAGMA writable_schema=RESET")) != SQLITE_OK) return falhou(rc);
    }
    // Every index on the collation, also those of a file already moved over
    // whose indexes another program may have rebuilt in another order.
    if ((rc = correr(QString("REINDEX %1").arg(Embutido::kColacao))) != SQLITE_OK) return falhou(rc);
    {
        QStringList problemas;
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(m_db, "PRAGMA integrity_check(20)", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                problemas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            rc = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(m_db);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_OK) return falhou(rc);
        if (problemas != QStringList{"ok"}) {
            m_erro = erroDe(TipoErro::BaseCorrompida, 5172,
                            QString("%1: a verificação da base de dados encontrou erros:\n%2\n"
                                    "A base de dados ficou como estava; reponha-a de uma cópia.")
                                .arg(contexto, problemas.join('\n')));
            return desfazer();
        }
    }
    const QString marca =
        QString("PRAGMA application_id=%1; PRAGMA user_version=%2").arg(kIdEmpresa).arg(kVersaoColacao);
    if ((rc = correr(marca)) != SQLITE_OK) return falhou(rc);
    if ((rc = correr("COMMIT")) != SQLITE_OK) return falhou(rc);
    return true;
}

bool LigacaoSqlite::abrir(const ParamLigacao& p) {
    m_erro = Erro();
    m_pasta = Embutido::pastaServidor(p.servidor);
    if (m_pasta.isEmpty() || !QFileInfo(m_pasta).isDir() ||
        !QFileInfo::exists(QDir(m_pasta).filePath("master.db"))) {
        m_erro = erroDe(TipoErro::ServidorInvalido, 17,
                        QString("O servidor '%1' não existe ou não está acessível.").arg(p.servidor.trimmed()));
        return false;
    }
    QString tipo = p.autenticacao.trimmed().toUpper();
    if (tipo.isEmpty()) tipo = "SQL";
    QString login = tipo == "WIN" ? Embutido::contaSistema() : p.login.trimmed();
    Erro e;
    if (!Embutido::verificarLogin(p.servidor, login, p.password, tipo, &e)) {
        m_erro = e;
        return false;
    }
    QString base = p.baseDados.trimmed();
    if (base.isEmpty()) base = "master";
    const bool catalogo = base.compare("master", Qt::CaseInsensitive) == 0;
    // The catalogue holds every login's password hash: only the server's
    // administrator reads it.
    if (catalogo && login.compare("sa", Qt::CaseInsensitive) != 0) {
        m_erro = erroDe(TipoErro::BaseInexistente, 4060,
                        QString("O login '%1' não tem acesso à base de dados 'master'.\n"
                                "Indique a base de dados da empresa.")
                            .arg(login));
        return false;
    }
    QString ficheiro = Embutido::ficheiroBase(p.servidor, base);
    QFileInfo info(ficheiro);
    if (ficheiro.isEmpty() || !info.exists()) {
        m_erro = erroDe(TipoErro::BaseInexistente, 4060,
                        QString("Não é possível abrir a base de dados '%1' pedida pelo login.").arg(base));
        return false;
    }
    if (info.isDir()) {
        m_erro = erroDe(TipoErro::BaseCorrompida, 5172,
                        QString("Onde devia estar o ficheiro da base de dados '%1' há uma pasta: %2\n"
                                "Mude o nome ou retire essa pasta, ou reponha a base de dados de uma cópia.")
                            .arg(base, info.absoluteFilePath()));
        return false;
    }
    const QString estranho = QString("O ficheiro '%1' não é uma base de dados de empresa deste programa.\n"
                                     "Verifique a pasta do servidor ou reponha a base de dados '%2' de uma cópia.")
                                 .arg(info.fileName(), base);
    if (info.size() == 0) {
        m_erro = erroDe(TipoErro::BaseCorrompida, 5172, estranho);
        return false;
    }
    // A connection that only reads takes part in no write of this process
    // and shares no catalogue, so it needs no resolved name of its file.
    m_leve = p.soLeitura && !catalogo;
    m_ficheiro = m_leve ? info.absoluteFilePath() : info.canonicalFilePath();
    m_fio = std::this_thread::get_id();
    m_servidor = p.servidor.trimmed();
    m_base = base;
    m_login = login;
    m_tempoComando = p.tempoComando;
    int rc = sqlite3_open_v2(ficheiro.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    auto falhou = [&](const Erro& erro) {
        m_erro = erro;
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    };
    if (rc != SQLITE_OK) {
        registarErro(rc, QString("Não é possível abrir a base de dados '%1'").arg(base));
        return falhou(m_erro);
    }
    sqlite3_extended_result_codes(m_db, 1);
    if (!m_leve && sqlite3_db_readonly(m_db, "main") == 1) {
        // SQLite opens for reading what it may not write: a read-only medium
        // or a file this account may not write.
        errno = 0;
        const bool semPermissao = ::access(ficheiro.toLocal8Bit().constData(), W_OK) != 0 && errno == EACCES;
        registarErro(semPermissao ? SQLITE_PERM : SQLITE_READONLY,
                     QString("Não é possível gravar na base de dados '%1'").arg(base));
        return falhou(m_erro);
    }
    prepararLigacaoSqlite(m_db);
    sqlite3_busy_handler(m_db, ocupado, this);
    inicioComando();
    // A file that is not a database fails here, before anything else reads it.
    // Both marks in one read of the file's header.
    int versao = 0;
    int id = inteiroDe(m_db, "SELECT a.application_id, v.user_version FROM pragma_application_id() AS a, "
                             "pragma_user_version() AS v", &rc, &versao);
    if (rc != SQLITE_OK) {
        int prim = rc & 0xff;
        if (prim == SQLITE_NOTADB || prim == SQLITE_CORRUPT) return falhou(erroDe(TipoErro::BaseCorrompida, 5172, estranho));
        registarErro(rc, QString("Não é possível abrir a base de dados '%1'").arg(base));
        return falhou(m_erro);
    }
    // Company files carry the program's mark; older ones (marked by version
    // 1 only) are moved over to the named collation.
    bool nossa = catalogo ? (id == kIdCatalogo || id == 0) : (id == kIdEmpresa || (id == 0 && versao == 1));
    if (!nossa) return falhou(erroDe(TipoErro::BaseCorrompida, 5172, estranho));
    if (m_leve) {
        // Reads only: the file keeps its journal and its version (an older
        // file is read as it is), and no statement may write.
        rc = sqlite3_exec(m_db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            registarErro(rc, QString("Não é possível abrir a base de dados '%1'").arg(base));
            return falhou(m_erro);
        }
        sqlite3_progress_handler(m_db, 20000, progresso, this);
        return true;
    }
    // The catalogue keeps its rollback journal: logins are verified on
    // read-only handles, and its change counter says when it changed.
    QByteArray pragmas = QString("%1PRAGMA journal_size_limit=%2;")
                             .arg(catalogo ? "" : "PRAGMA journal_mode=WAL; ")
                             .arg(kLimiteWal)
                             .toUtf8();
    rc = sqlite3_exec(m_db, pragmas.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        registarErro(rc, QString("Não é possível abrir a base de dados '%1'").arg(base));
        return falhou(m_erro);
    }
    if (!catalogo && versao < kVersaoColacao && !migrar(base)) return falhou(m_erro);
    sqlite3_progress_handler(m_db, 20000, progresso, this);
    m_catalogo = catalogoPartilhado(m_ficheiro);
    {
        QMutexLocker l(&abertas().mutex);
        abertas().porFicheiro.insert(m_ficheiro, this);
    }
    return true;
}

void LigacaoSqlite::fechar() {
    for (CursorSqlite* c : std::as_const(m_cursores)) c->desligar();
    m_cursores.clear();
    for (InstrucaoSqlite* i : std::as_const(m_instrucoes)) i->desligar();
    m_instrucoes.clear();
    for (auto& [sql, e] : m_cache) sqlite3_finalize(e.st);
    m_cache.clear();
    m_ultima = nullptr;
    m_ultimaSql.clear();
    sqlite3_finalize(m_versao);
    m_versao = nullptr;
    esquecerEscritas();
    if (m_db && !m_leve) {
        QMutexLocker l(&abertas().mutex);
        abertas().porFicheiro.remove(m_ficheiro, this);
    }
    // A reader leaves an empty log and its index where they are, for the
    // next connection to use, instead of syncing and deleting them at every
    // close and making them anew at every open. A log that holds data is
    // written back into the file by the last connection, as always.
    if (m_db && m_leve) {
        struct stat wal {};
        if (::stat(QFile::encodeName(m_ficheiro + "-wal").constData(), &wal) != 0 || wal.st_size == 0)
            sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_emTransacao = false;
    m_transacaoPerdida = false;
}

void LigacaoSqlite::registarErro(int rc, const QString& contexto) {
    QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (!contexto.isEmpty()) msg = contexto + ": " + msg;
    int prim = rc & 0xff;
    // SQLite ends the whole transaction on some failures (a full disk, an
    // I/O error, an interrupted write): nothing of it may be committed later.
    struct Perda {
        LigacaoSqlite* l;
        ~Perda() {
            if (l->m_db && l->m_emTransacao && !l->m_transacaoPerdida && sqlite3_get_autocommit(l->m_db))
                l->marcarTransacaoPerdida(l->m_erro);
        }
    } perda{this};
    if (m_interrompido || prim == SQLITE_INTERRUPT) {
        m_erro = erroDe(TipoErro::TempoEsgotado, -2, "O tempo limite do comando expirou.");
        m_interrompido = false;
        return;
    }
    // What the system said of a file that failed tells the kind of failure.
    if (m_db && (prim == SQLITE_CANTOPEN || prim == SQLITE_IOERR)) {
        const int sistema = sqlite3_system_errno(m_db);
        if (sistema == ENOSPC || sistema == EDQUOT) prim = SQLITE_FULL;
        else if (sistema == EROFS) prim = SQLITE_READONLY;
        else if (sistema == EACCES || sistema == EPERM) prim = SQLITE_PERM;
    }
    const QString alvo = m_base.isEmpty() ? QString("da base de dados") : QString("da base de dados '%1'").arg(m_base);
    auto com = [&](const QString& texto) { return contexto.isEmpty() ? texto : contexto + ".\n" + texto; };
    switch (prim) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        if (!m_bloqueador.isEmpty())
            m_erro = erroDe(TipoErro::Impasse, 1205,
                            com(QString("A %1 não pode gravar enquanto a %2, deste mesmo programa, tiver uma "
                                        "transacção aberta.\nTermine a transacção da outra ligação antes de "
                                        "gravar por esta.").arg(descricao(), m_bloqueador)));
        else
            m_erro = erroDe(TipoErro::Bloqueado, 1222,
                            com(QString("Os dados %1 estão bloqueados por outro utilizador.\n"
                                        "Aguarde um momento e repita a operação.").arg(alvo)));
        m_bloqueador.clear();
        break;
    case SQLITE_FULL:
        m_erro = erroDe(TipoErro::DiscoCheio, 1105,
                        com(QString("Não há espaço livre no disco %1.\n"
                                    "Liberte espaço no disco e repita a operação.").arg(alvo)));
        break;
    case SQLITE_READONLY:
        m_erro = erroDe(TipoErro::SoLeitura, 3906,
                        com(QString("O ficheiro %1 ou a sua pasta só podem ser lidos (suporte só de leitura ou "
                                    "ficheiro protegido).\nCopie a base de dados para uma pasta com escrita.")
                                .arg(alvo)));
        break;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        m_erro = erroDe(TipoErro::SemPermissao, 5120,
                        com(QString("Este utilizador do sistema não tem permissão para ler e gravar os ficheiros %1.\n"
                                    "Peça ao administrador acesso à pasta do servidor.").arg(alvo)));
        break;
    case SQLITE_NOMEM:
        m_erro = erroDe(TipoErro::Outro, 701, "Não há memória suficiente para executar a instrução.");
        break;
    case SQLITE_CONSTRAINT: {
        const QString motor = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT_ROWID)
            m_erro = erroDe(TipoErro::ChaveDuplicada, 2627, com(textoChaveDuplicada(motor)));
        else if (rc == SQLITE_CONSTRAINT_NOTNULL)
            m_erro = erroDe(TipoErro::Restricao, 515,
                            com(QString("A coluna %1 não aceita ficar sem valor.\nIndique um valor e repita a gravação.")
                                    .arg(motor.section(": ", 1))));
        else
            m_erro = erroDe(TipoErro::Restricao, 547,
                            com(QString("A gravação foi recusada por uma regra da base de dados (%1).").arg(motor)));
        break;
    }
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: m_erro = erroDe(TipoErro::BaseCorrompida, 5172, msg); break;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        m_erro = erroDe(TipoErro::LigacaoPerdida, 10054,
                        com(QString("Falhou a leitura ou a escrita do ficheiro %1 (%2).\n"
                                    "Verifique o disco e repita a operação.").arg(alvo, QString::fromUtf8(sqlite3_errstr(rc)))));
        break;
    case SQLITE_ERROR: {
        auto numero = [&](TipoErro tipo, int nativo) { m_erro = erroDe(tipo, nativo, mensagemDoNumero(nativo, msg)); };
        if (msg.contains("no such table")) numero(TipoErro::ObjetoInexistente, 208);
        else if (msg.contains("no such column")) numero(TipoErro::ObjetoInexistente, 207);
        else if (msg.contains("syntax error") || msg.contains("incomplete input")) numero(TipoErro::Sintaxe, 102);
        else if (msg.contains("already exists")) numero(TipoErro::ChaveDuplicada, 2714);
        else m_erro = erroDe(TipoErro::Outro, 50000, msg);
        break;
    }
    default: m_erro = erroDe(TipoErro::Outro, 50000, msg);
    }
}

sqlite3_stmt* LigacaoSqlite::preparar(const QString& sql, Entrada*& entrada) {
    entrada = nullptr;
    // The same text object as the last time (a statement run row after row) is found without hashing it.
    if (m_ultima && !m_ultima->emUso && sql.constData() == m_ultimaSql.constData() && sql.size() == m_ultimaSql.size()) {
        m_ultima->emUso = true;
        m_ultima->uso = ++m_usos;
        entrada = m_ultima;
        return m_ultima->st;
    }
    auto it = m_cache.find(sql);
    if (it != m_cache.end() && !it->second.emUso) {
        it->second.emUso = true;
        it->second.uso = ++m_usos;
        entrada = m_ultima = &it->second;
        m_ultimaSql = it->first;
        return it->second.st;
    }
    sqlite3_stmt* st = compilar(sql);
    if (!st) return nullptr;
    if (it != m_cache.end()) return st; // the cached one is busy: this one is used once
    if (m_cache.size() >= 256) {
        auto velha = m_cache.end();
        for (auto k = m_cache.begin(); k != m_cache.end(); ++k)
            if (!k->second.emUso && (velha == m_cache.end() || k->second.uso < velha->second.uso)) velha = k;
        if (velha == m_cache.end()) return st; // every one is held by a cursor
        if (&velha->second == m_ultima) m_ultima = nullptr;
        sqlite3_finalize(velha->second.st);
        m_cache.erase(velha);
    }
    auto novo = m_cache.emplace(sql, Entrada{st, true, ++m_usos}).first;
    entrada = m_ultima = &novo->second;
    m_ultimaSql = novo->first;
    return st;
}

void LigacaoSqlite::devolver(sqlite3_stmt* st, Entrada* entrada) {
    if (!entrada) {
        sqlite3_finalize(st);
        return;
    }
    sqlite3_reset(st);
    if (entrada->ligacaoGrande) sqlite3_clear_bindings(st);
    entrada->ligacaoGrande = false;
    entrada->emUso = false;
}

namespace {
const QVariant& valorEm(const QVariantList& l, int i) { return l[i]; }
const QVariant& valorEm(const std::vector<const QVariant*>& l, int i) { return *l[size_t(i)]; }
} // namespace

template <class Valores> bool LigacaoSqlite::ligar(sqlite3_stmt* st, const Valores& params, bool valoresVivos) {
    int n = sqlite3_bind_parameter_count(st);
    if (n != qsizetype(params.size())) {
        m_erro = erroDe(TipoErro::Sintaxe, 8144,
                        QString("A instrução tem %1 parâmetros e foram dados %2.").arg(n).arg(qsizetype(params.size())));
        return false;
    }
    m_ligacaoGrande = false;
    for (int i = 0; i < n; ++i) {
        const QVariant& v = valorEm(params, i);
        const int id = v.data_ptr().type().id();
        // Texts and numbers go in as they are; anything else is checked first.
        bool grande = false;
        if (id == QMetaType::QString) {
            grande = static_cast<const QString*>(v.constData())->size() > 4096;
        } else if (id != QMetaType::Double && id != QMetaType::Int && id != QMetaType::LongLong) {
            if (!valorGuardavel(v, i + 1, m_erro)) return false;
            if (id == QMetaType::QByteArray) grande = static_cast<const QByteArray*>(v.constData())->size() > 8192;
            else if (id == qMetaTypeId<TextoUtf8>()) grande = static_cast<const TextoUtf8*>(v.constData())->bytes.size() > 4096;
        }
        m_ligacaoGrande = m_ligacaoGrande || grande;
        int rc = ligarValorSqlite(st, i + 1, v, valoresVivos && grande);
        if (rc != SQLITE_OK) {
            registarErro(rc);
            return false;
        }
    }
    return true;
}

bool LigacaoSqlite::executar(const QString& sql, const QVariantList& params, long* afetadas) {
    return executarCom(sql, params, afetadas);
}

bool LigacaoSqlite::executar(const QString& sql, const std::vector<const QVariant*>& params, long* afetadas) {
    return executarCom(sql, params, afetadas);
}

template <class Valores> bool LigacaoSqlite::executarCom(const QString& sql, const Valores& params, long* afetadas) {
    terminarLeituras();
    Entrada* entrada = nullptr;
    sqlite3_stmt* st = preparar(sql, entrada);
    if (!st) return false;
    const bool ligado = ligar(st, params, true);
    // Whatever went in before a failed binding is let go.
    if (entrada) entrada->ligacaoGrande = !ligado || m_ligacaoGrande;
    if (!ligado) {
        devolver(st, entrada);
        return false;
    }
    const bool ok = correr(st, afetadas);
    devolver(st, entrada);
    return ok;
}

bool LigacaoSqlite::correr(sqlite3_stmt* st, long* afetadas) {
    inicioComando();
    int rc;
    for (int tentativa = 0;; ++tentativa) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        // Another connection committed after this statement's snapshot was
        // taken: outside a transaction nothing was written, so run it again
        // on a fresh snapshot.
        if (rc != SQLITE_BUSY_SNAPSHOT || !sqlite3_get_autocommit(m_db) || tentativa >= 20) break;
        sqlite3_reset(st);
    }
    bool ok = rc == SQLITE_DONE;
    if (!ok) registarErro(rc);
    else if (afetadas) *afetadas = long(sqlite3_changes(m_db));
    return ok;
}

sqlite3_stmt* LigacaoSqlite::compilar(const QString& sql) {
    sqlite3_stmt* st = nullptr;
    const QByteArray u = sql.toUtf8();
    inicioComando();
    const int rc = sqlite3_prepare_v3(m_db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) {
        registarErro(rc);
        sqlite3_finalize(st);
        return nullptr;
    }
    if (!st) m_erro = erroDe(TipoErro::Sintaxe, 102, "A instrução SQL está vazia.");
    return st;
}

std::unique_ptr<InstrucaoImpl> LigacaoSqlite::preparar(const QString& sql) {
    terminarLeituras();
    sqlite3_stmt* st = compilar(sql);
    if (!st) return nullptr;
    return std::make_unique<InstrucaoSqlite>(this, st);
}

bool LigacaoSqlite::executarScript(const QString& sql) {
    terminarLeituras();
    char* msg = nullptr;
    inicioComando();
    int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK) {
        registarErro(rc);
        return false;
    }
    return true;
}

bool LigacaoSqlite::copiarBase(const QString& destino) {
    if (m_emTransacao) {
        m_erro = erroDe(TipoErro::Outro, 3021,
                        "Não é possível copiar a base de dados com uma transacção aberta nesta ligação.\n"
                        "Confirme ou anule a transacção e repita a cópia.");
        return false;
    }
    terminarLeituras();
    QFileInfo alvo(destino);
    if (destino.trimmed().isEmpty() || alvo.isDir() ||
        (alvo.exists() && alvo.canonicalFilePath() == m_ficheiro)) {
        m_erro = erroDe(TipoErro::Outro, 3201,
                        QString("O destino da cópia '%1' não é válido.\nIndique outro ficheiro.").arg(destino));
        return false;
    }
    const QString temporario = alvo.absoluteFilePath() + ".tmp";
    QFile::remove(temporario);
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(temporario.toUtf8().constData(), &dest,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        inicioComando();
        sqlite3_backup* b = sqlite3_backup_init(dest, "main", m_db, "main");
        if (!b) {
            rc = sqlite3_errcode(dest);
        } else {
            // Small steps, so that writers of other connections are not held up.
            while ((rc = sqlite3_backup_step(b, 256)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                if (rc != SQLITE_OK) sqlite3_sleep(5);
            int fim = sqlite3_backup_finish(b);
            if (rc == SQLITE_DONE) rc = fim;
        }
    }
    // The copy is a closed file of its own, without a WAL beside it.
    if (rc == SQLITE_OK) rc = sqlite3_exec(dest, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    const QString causa = QString::fromUtf8(dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc));
    if (sqlite3_close(dest) != SQLITE_OK && rc == SQLITE_OK) rc = SQLITE_IOERR;
    if (rc == SQLITE_OK && std::rename(temporario.toLocal8Bit().constData(), destino.toLocal8Bit().constData()) != 0)
        rc = errno == EACCES ? SQLITE_PERM : errno == EROFS ? SQLITE_READONLY : SQLITE_IOERR;
    if (rc != SQLITE_OK) {
        QFile::remove(temporario);
        registarErro(rc, QString("Não foi possível copiar a base de dados '%1' para '%2' (%3)")
                             .arg(m_base, destino, causa));
        return false;
    }
    return true;
}

std::unique_ptr<CursorImpl> LigacaoSqlite::consultar(const QString& sql, const QVariantList& params) {
    terminarLeituras();
    Entrada* entrada = nullptr;
    sqlite3_stmt* st = preparar(sql, entrada);
    if (!st) return nullptr;
    const bool ligado = ligar(st, params, false);
    if (entrada) entrada->ligacaoGrande = !ligado || m_ligacaoGrande;
    if (!ligado) {
        devolver(st, entrada);
        return nullptr;
    }
    auto c = std::make_unique<CursorSqlite>(this, st, entrada);
    c->m_pos = -1;
    return c;
}

// One catalogue per database file (and file identity, should a file of the
// same name replace it), kept while a connection to it is open.
std::shared_ptr<Catalogo> catalogoPartilhado(const QString& ficheiro) {
    static QMutex mutex;
    static QHash<QString, std::weak_ptr<Catalogo>> porFicheiro;
    QString chave = QFileInfo(ficheiro).canonicalFilePath();
    struct stat st {};
    if (::stat(QFile::encodeName(chave).constData(), &st) == 0)
        chave += QString(":%1:%2").arg(qulonglong(st.st_dev)).arg(qulonglong(st.st_ino));
    QMutexLocker l(&mutex);
    for (auto it = porFicheiro.begin(); it != porFicheiro.end();)
        it = it->expired() ? porFicheiro.erase(it) : std::next(it);
    std::shared_ptr<Catalogo> c = porFicheiro.value(chave).lock();
    if (!c) {
        c = std::make_shared<Catalogo>();
        c->versionado = true;
        porFicheiro.insert(chave, c);
    }
    return c;
}

Catalogo* LigacaoSqlite::catalogo() {
    if (!m_versao &&
        sqlite3_prepare_v3(m_db, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT, &m_versao, nullptr) !=
            SQLITE_OK) {
        registarErro(sqlite3_errcode(m_db));
        return nullptr;
    }
    int rc = sqlite3_step(m_versao);
    qint64 versao = rc == SQLITE_ROW ? sqlite3_column_int64(m_versao, 0) : -1;
    sqlite3_reset(m_versao);
    if (rc != SQLITE_ROW) {
        registarErro(rc);
        return nullptr;
    }
    if (versao != m_versaoEscritas) esquecerEscritas();
    m_versaoEscritas = versao;
    QMutexLocker l(&m_catalogo->mutex);
    if (m_catalogo->versao != versao) {
        m_catalogo->limpar();
        m_catalogo->versao = versao;
    }
    return m_catalogo.get();
}

QStringList LigacaoSqlite::basesDados() {
    QStringList r;
    for (const QFileInfo& f : QDir(m_pasta).entryInfoList({"*.db"}, QDir::Files, QDir::Name))
        r << f.completeBaseName();
    return r;
}

QStringList LigacaoSqlite::tabelas() {
    QStringList r;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db,
                           "SELECT name FROM sqlite_master WHERE type IN ('table','view') "
                           "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name",
                           -1, &st, nullptr) != SQLITE_OK) {
        registarErro(sqlite3_errcode(m_db));
        sqlite3_finalize(st);
        return r;
    }
    while (sqlite3_step(st) == SQLITE_ROW)
        r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return r;
}

QList<InfoCampo> LigacaoSqlite::colunas(const QString& tabela) {
    QList<InfoCampo> r;
    QString sql = "PRAGMA table_info(" + m_dialecto.citar(tabela) + ")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        registarErro(sqlite3_errcode(m_db));
        sqlite3_finalize(st);
        return r;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        InfoCampo c;
        c.nome = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        c.tipoDeclarado = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        c.tipo = tipoDeclarado(c.tipoDeclarado, c.tamanho, c.precisao, c.escala);
        c.aceitaNulo = sqlite3_column_int(st, 3) == 0;
        c.chavePrimaria = sqlite3_column_int(st, 5) != 0;
        c.identidade = c.chavePrimaria && c.tipoDeclarado.compare("integer", Qt::CaseInsensitive) == 0;
        if (c.identidade) c.aceitaNulo = false;
        r.push_back(c);
    }
    sqlite3_finalize(st);
    return r;
}

QStringList LigacaoSqlite::logins() { return listarLoginsEmbutidos(m_pasta); }

bool LigacaoSqlite::chamarProcedimento(Ligacao& self, const QString& nome, QList<ParamProc>& params,
                                       Recordset* linhas) {
    return chamarRegistado(self, nome, params, linhas, m_erro);
}

} // namespace

std::shared_ptr<LigacaoImpl> criarEmbutido() { return std::make_shared<LigacaoSqlite>(); }

} // namespace db::detalhe
