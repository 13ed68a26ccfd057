// The embedded engine: SQLite through its C API.
#include "platform/db/Backend.h"
#include "platform/db/SqliteComum.h"

#include "platform/Moeda.h"
#include "platform/Relogio.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <chrono>
#include <sys/stat.h>
#include <unordered_map>
#include <sqlite3.h>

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
    bool executarScript(const QString& sql) override;
    std::unique_ptr<CursorImpl> consultar(const QString& sql, const QVariantList& params) override;
    bool iniciar() override { return executarScript("BEGIN IMMEDIATE"); }
    bool confirmar() override { return executarScript("COMMIT"); }
    bool anular() override {
        if (sqlite3_get_autocommit(m_db)) return true;
        return executarScript("ROLLBACK");
    }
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
    void devolver(sqlite3_stmt* st, Entrada* entrada);
    bool ligar(sqlite3_stmt* st, const QVariantList& params);
    void registarErro(int rc, const QString& contexto = QString());
    void inicioComando() { m_inicio = std::chrono::steady_clock::now(); m_interrompido = false; }

    sqlite3* m_db = nullptr;
    QString m_pasta;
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

    // The connection closes: its statements go with it, and reading that had
    // not ended ends with an error, never as a normal end.
    void desligar() {
        if (m_st && !m_entrada) sqlite3_finalize(m_st);
        if (m_st && m_erro.ok())
            m_erro = erroDe(TipoErro::LigacaoPerdida, 0,
                            "A ligação à base de dados foi fechada antes de terminada a leitura.");
        m_st = nullptr;
        m_lig = nullptr;
        m_eof = true;
    }

    bool avancar() override {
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
    bool nulo(int i) const override { return !m_st || sqlite3_column_type(m_st, i) == SQLITE_NULL; }

    QString texto(int i) const override {
        if (!m_st) return {};
        const unsigned char* t = sqlite3_column_text(m_st, i);
        if (!t) return {};
        int n = sqlite3_column_bytes(m_st, i);
        if (m_tipos[i] == TipoCampo::Booleano) return sqlite3_column_int(m_st, i) ? "True" : "False";
        return QString::fromUtf8(reinterpret_cast<const char*>(t), n);
    }

    QVariant valor(int i) const override {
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
                if (!n) m_lig->m_erro = m_erro;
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
    LigacaoSqlite* m_lig;
    sqlite3_stmt* m_st;
    LigacaoSqlite::Entrada* m_entrada;
    QList<InfoCampo> m_campos;
    std::vector<TipoCampo> m_tipos;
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
    QString ficheiro = Embutido::ficheiroBase(p.servidor, base);
    if (ficheiro.isEmpty() || !QFileInfo::exists(ficheiro)) {
        m_erro = erroDe(TipoErro::BaseInexistente, 4060,
                        QString("Não é possível abrir a base de dados '%1' pedida pelo login.").arg(base));
        return false;
    }
    int rc = sqlite3_open_v2(ficheiro.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        m_erro = erroDe(TipoErro::BaseInexistente, 4060,
                        QString("Não é possível abrir a base de dados '%1'.").arg(base));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    prepararLigacaoSqlite(m_db);
    sqlite3_busy_timeout(m_db, std::max(1, p.tempoLigacao) * 1000);
    // A file that is not a database fails here, before anything else reads it.
    char* msg = nullptr;
    rc = sqlite3_exec(m_db, "PRAGMA schema_version; PRAGMA journal_mode=WAL;", nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK) {
        m_erro = erroDe(TipoErro::BaseCorrompida, 5172,
                        QString("O ficheiro da base de dados '%1' não é válido ou está danificado.").arg(base));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    }
    sqlite3_progress_handler(m_db, 20000, progresso, this);
    m_catalogo = catalogoPartilhado(ficheiro);
    m_tempoComando = p.tempoComando;
    m_servidor = p.servidor.trimmed();
    m_base = base;
    m_login = login;
    return true;
}

void LigacaoSqlite::fechar() {
    for (CursorSqlite* c : std::as_const(m_cursores)) c->desligar();
    m_cursores.clear();
    for (auto& [sql, e] : m_cache) sqlite3_finalize(e.st);
    m_cache.clear();
    m_ultima = nullptr;
    m_ultimaSql.clear();
    sqlite3_finalize(m_versao);
    m_versao = nullptr;
    esquecerEscritas();
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_emTransacao = false;
}

void LigacaoSqlite::registarErro(int rc, const QString& contexto) {
    QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (!contexto.isEmpty()) msg = contexto + ": " + msg;
    int prim = rc & 0xff;
    if (m_interrompido || prim == SQLITE_INTERRUPT) {
        m_erro = erroDe(TipoErro::TempoEsgotado, -2, "O tempo limite do comando expirou.");
        m_interrompido = false;
        return;
    }
    switch (prim) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: m_erro = erroDe(TipoErro::TempoEsgotado, 1222, msg); break;
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT_ROWID)
            m_erro = erroDe(TipoErro::ChaveDuplicada, 2627, msg);
        else if (rc == SQLITE_CONSTRAINT_NOTNULL)
            m_erro = erroDe(TipoErro::Restricao, 515, msg);
        else
            m_erro = erroDe(TipoErro::Restricao, 547, msg);
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: m_erro = erroDe(TipoErro::BaseCorrompida, 5172, msg); break;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR: m_erro = erroDe(TipoErro::LigacaoPerdida, 10054, msg); break;
    case SQLITE_ERROR:
        if (msg.contains("no such table")) m_erro = erroDe(TipoErro::ObjetoInexistente, 208, msg);
        else if (msg.contains("no such column")) m_erro = erroDe(TipoErro::ObjetoInexistente, 207, msg);
        else if (msg.contains("syntax error") || msg.contains("incomplete input"))
            m_erro = erroDe(TipoErro::Sintaxe, 102, msg);
        else if (msg.contains("already exists")) m_erro = erroDe(TipoErro::ChaveDuplicada, 2714, msg);
        else m_erro = erroDe(TipoErro::Outro, 50000, msg);
        break;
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
        entrada = &it->second;
        m_ultima = entrada;
        m_ultimaSql = it->first;
        return it->second.st;
    }
    sqlite3_stmt* st = nullptr;
    QByteArray u = sql.toUtf8();
    inicioComando();
    int rc = sqlite3_prepare_v3(m_db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) {
        registarErro(rc);
        sqlite3_finalize(st);
        return nullptr;
    }
    if (!st) { // blank statement
        m_erro = erroDe(TipoErro::Sintaxe, 102, "A instrução SQL está vazia.");
        return nullptr;
    }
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

bool LigacaoSqlite::ligar(sqlite3_stmt* st, const QVariantList& params) {
    int n = sqlite3_bind_parameter_count(st);
    if (n != params.size()) {
        m_erro = erroDe(TipoErro::Sintaxe, 8144,
                        QString("A instrução tem %1 parâmetros e foram dados %2.").arg(n).arg(params.size()));
        return false;
    }
    m_ligacaoGrande = false;
    for (int i = 0; i < n; ++i) {
        if (!valorGuardavel(params[i], i + 1, m_erro)) return false;
        const QVariant& v = params[i];
        if ((v.typeId() == QMetaType::QString && static_cast<const QString*>(v.constData())->size() > 4096) ||
            (v.typeId() == QMetaType::QByteArray && static_cast<const QByteArray*>(v.constData())->size() > 8192))
            m_ligacaoGrande = true;
        int rc = ligarValorSqlite(st, i + 1, v);
        if (rc != SQLITE_OK) {
            registarErro(rc);
            return false;
        }
    }
    return true;
}

bool LigacaoSqlite::executar(const QString& sql, const QVariantList& params, long* afetadas) {
    Entrada* entrada = nullptr;
    sqlite3_stmt* st = preparar(sql, entrada);
    if (!st) return false;
    const bool ligado = ligar(st, params);
    if (entrada) entrada->ligacaoGrande = true; // whatever went in before a failure is let go
    if (ligado && entrada) entrada->ligacaoGrande = m_ligacaoGrande;
    if (!ligado) {
        devolver(st, entrada);
        return false;
    }
    inicioComando();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    bool ok = rc == SQLITE_DONE;
    if (!ok) registarErro(rc);
    else if (afetadas) *afetadas = long(sqlite3_changes(m_db));
    devolver(st, entrada);
    return ok;
}

bool LigacaoSqlite::executarScript(const QString& sql) {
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

std::unique_ptr<CursorImpl> LigacaoSqlite::consultar(const QString& sql, const QVariantList& params) {
    Entrada* entrada = nullptr;
    sqlite3_stmt* st = preparar(sql, entrada);
    if (!st) return nullptr;
    const bool ligado = ligar(st, params);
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
    QFileInfo fi(ficheiro);
    QString chave = fi.canonicalFilePath();
    struct stat st {};
    if (::stat(QFile::encodeName(chave).constData(), &st) == 0)
        chave += QString(":%1:%2").arg(qulonglong(st.st_dev)).arg(qulonglong(st.st_ino));
    QMutexLocker l(&mutex);
    for (auto it = porFicheiro.begin(); it != porFicheiro.end();)
        it = it->expired() ? porFicheiro.erase(it) : std::next(it);
    std::shared_ptr<Catalogo> c = porFicheiro.value(chave).lock();
    if (!c) {
        c = std::make_shared<Catalogo>();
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
