#include "backup/CImportExportXML.h"

#include "backup/ArquivoCopia.h"
#include "backup/FicheiroDados.h"
#include "core/CaixaMensagem.h"
#include "platform/Ansi.h"
#include "platform/Moeda.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using namespace Copias;

namespace Copias {

bool tabelaExcluida(const QString& nome, const QStringList& entradas) {
    const QString n = nome.trimmed();
    if (n.startsWith(QLatin1String("LOCK"), Qt::CaseInsensitive) ||
        n.startsWith(QLatin1String("TRANSA"), Qt::CaseInsensitive) ||
        n.compare(QLatin1String("dtproperties"), Qt::CaseInsensitive) == 0)
        return true;
    for (const QString& e : entradas)
        if (!e.trimmed().isEmpty() && n.compare(e.trimmed(), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList dividirLista(const QString& texto, const QString& separador) {
    if (separador.isEmpty() || !texto.contains(separador, Qt::CaseInsensitive)) return {texto.trimmed()};
    QStringList r;
    for (const QString& p : texto.split(separador, Qt::KeepEmptyParts, Qt::CaseInsensitive)) r << p.trimmed();
    return r;
}

QString pastaTemporaria() {
    for (const char* v : {"TEMP", "temp", "TMP"}) {
        QString p = qEnvironmentVariable(v);
        if (!p.isEmpty() && QFileInfo(p).isDir()) return QDir(p).absolutePath();
    }
    return QDir::tempPath();
}

QStringList tabelasUtilizador(db::Ligacao& lig) {
    QString sql = lig.motor() == db::Motor::Embutido
                      ? QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                                       "'sqlite!_%' ESCAPE '!' ORDER BY name")
                      : QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE "
                                       "TABLE_TYPE='BASE TABLE' AND TABLE_SCHEMA='dbo' ORDER BY TABLE_NAME");
    QStringList r;
    for (db::Recordset rs = lig.abrirRs(sql); !rs.eof(); rs.moveNext()) r << rs.texto(0);
    return r;
}

} // namespace Copias

namespace {

// How one column's values go into the data file.
enum class Forma { Texto, Inteiro, Real, Moeda, Data, Booleano, Binario };

struct ColunaExp {
    QString nome;
    QByteArray nomeAnsi;
    Forma forma = Forma::Texto;
    QString tipo; // type name written in the column record
    int32_t precisao = 0;
    int16_t ado = 0; // the ADO type of its field records
};

QString tipoBase(const QString& declarado) {
    QString d = declarado.trimmed().toLower();
    int p = d.indexOf('(');
    if (p >= 0) d = d.left(p).trimmed();
    int b = d.indexOf(' ');
    if (b >= 0) d = d.left(b);
    return d;
}

ColunaExp colunaExp(const db::InfoCampo& c) {
    ColunaExp r;
    r.nome = c.nome;
    r.nomeAnsi = Ansi::fromUnicode(c.nome);
    QString t = tipoBase(c.tipoDeclarado);
    if (t == QLatin1String("integer")) t = QStringLiteral("int");
    switch (c.tipo) {
    case db::TipoCampo::Texto: r.forma = Forma::Texto; break;
    case db::TipoCampo::Inteiro: r.forma = Forma::Inteiro; break;
    case db::TipoCampo::Decimal: r.forma = Forma::Real; break;
    case db::TipoCampo::Moeda: r.forma = Forma::Moeda; break;
    case db::TipoCampo::DataHora: r.forma = Forma::Data; break;
    case db::TipoCampo::Booleano: r.forma = Forma::Booleano; break;
    case db::TipoCampo::Binario: r.forma = Forma::Binario; break;
    case db::TipoCampo::Nulo: r.forma = Forma::Texto; break;
    }
    if (!tipoConhecido(t)) {
        static const char* const kPorForma[] = {"varchar", "int", "float", "money", "datetime", "bit", "image"};
        t = QLatin1String(kPorForma[int(r.forma)]);
    }
    r.tipo = t;
    struct P {
        const char* tipo;
        int32_t p;
    };
    static const P kPrecisoes[] = {{"int", 10},      {"smallint", 5},       {"tinyint", 3}, {"bigint", 19},
                                   {"real", 7},      {"float", 15},         {"money", 19},  {"smallmoney", 10},
                                   {"datetime", 23}, {"smalldatetime", 16}, {"date", 10},   {"bit", 1},
                                   {"text", 2147483647}, {"ntext", 1073741823}, {"image", 2147483647},
                                   {"uniqueidentifier", 36}};
    if (tipoTexto(t) || t.contains(QLatin1String("binary"))) r.precisao = c.tamanho;
    else if (t == QLatin1String("numeric") || t == QLatin1String("decimal")) r.precisao = c.precisao > 0 ? c.precisao : 18;
    for (const P& p : kPrecisoes)
        if (t == QLatin1String(p.tipo)) r.precisao = p.p;
    r.ado = tipoAdo(t);
    return r;
}

// A whole number as the column's type carries it (a wider one as an exact decimal).
void inteiroExp(qint64 x, const ColunaExp& c, Valor& v, int16_t& ado) {
    if (c.tipo == QLatin1String("tinyint") && x >= 0 && x <= 255) {
        v.tag = TagByte;
        ado = AdoTinyInt;
    } else if (c.tipo == QLatin1String("smallint") && x >= INT16_MIN && x <= INT16_MAX) {
        v.tag = TagInt16;
        ado = AdoSmallInt;
    } else if (c.tipo == QLatin1String("int") && x >= INT32_MIN && x <= INT32_MAX) {
        v.tag = TagInt32;
        ado = AdoInteger;
    } else {
        v.tag = TagDecimal;
        v.decimal = Decimal::deInteiro(x);
        ado = c.tipo == QLatin1String("bigint") ? AdoBigInt : AdoNumeric;
        return;
    }
    v.inteiro = x;
}

// A real number as the column's type carries it.
void realExp(double x, const ColunaExp& c, Valor& v, int16_t& ado) {
    if (c.tipo == QLatin1String("numeric") || c.tipo == QLatin1String("decimal")) {
        if (auto d = Decimal::deDouble(x)) {
            v.tag = TagDecimal;
            v.decimal = *d;
            ado = AdoNumeric;
            return;
        }
    }
    if (c.tipo == QLatin1String("real") && double(float(x)) == x) {
        v.tag = TagFloat;
        ado = AdoSingle;
    } else {
        v.tag = TagDouble;
        ado = AdoDouble;
    }
    v.real = x;
}

// The value of field i of the current row, as the data file carries it,
// with the column's ADO type; a value that the column's type cannot carry
// (the embedded engine keeps any value in any column) goes with the type
// that carries it. False when a text cannot be written in the file's code
// page or length.
bool valorExp(const db::Recordset& rs, int i, const ColunaExp& c, Valor& v, int16_t& ado) {
    v = Valor();
    ado = c.ado;
    if (rs.nulo(i)) {
        v.tag = TagNulo;
        return true;
    }
    auto comoTexto = [&](const QString& s) {
        v.tag = TagTexto;
        if (c.forma != Forma::Texto) ado = AdoVarChar;
        auto b = textoAnsi(s);
        if (!b) return false;
        v.bytes = *b;
        return true;
    };
    switch (c.forma) {
    case Forma::Texto: return comoTexto(rs.texto(i));
    case Forma::Data: {
        QString s = rs.texto(i);
        auto d = DataAuto::deTexto(s);
        if (!d) return comoTexto(s);
        v.tag = TagData;
        v.real = *d;
        return true;
    }
    case Forma::Booleano:
        v.tag = TagBool;
        v.inteiro = rs.valor(i).toBool() ? -1 : 0;
        return true;
    case Forma::Binario:
        v.tag = TagBytes;
        v.bytes = rs.valor(i).toByteArray();
        return true;
    case Forma::Moeda: {
        QVariant q = rs.valor(i);
        if (q.typeId() == QMetaType::QString) return comoTexto(q.toString());
        v.tag = TagMoeda;
        v.inteiro = q.value<Moeda>().raw();
        return true;
    }
    case Forma::Inteiro: {
        QVariant q = rs.valor(i);
        if (q.typeId() == QMetaType::QString) return comoTexto(q.toString());
        inteiroExp(q.toLongLong(), c, v, ado);
        return true;
    }
    case Forma::Real: {
        QVariant q = rs.valor(i);
        if (q.typeId() == QMetaType::QString) return comoTexto(q.toString());
        realExp(q.toDouble(), c, v, ado);
        return true;
    }
    }
    return false;
}

// Writes field i of the current row. The values the engine gives as they
// are (texts, whole and real numbers, NULL) go straight in; the others
// through valorExp. False when a text does not fit the file.
bool campoExp(EscritorDados& w, const db::Recordset& rs, int i, const ColunaExp& c, Valor& v) {
    using T = db::ValorDirecto::Tipo;
    if (c.forma == Forma::Texto || c.forma == Forma::Inteiro || c.forma == Forma::Real) {
        const db::ValorDirecto d = rs.valorDirecto(i);
        int16_t ado = c.ado;
        switch (d.tipo) {
        case T::Nulo:
            w.campoNulo(c.nomeAnsi, c.ado);
            return true;
        case T::Texto:
            if (c.forma == Forma::Texto) return w.campoTexto(c.nomeAnsi, d.utf8, c.ado);
            break;
        case T::Inteiro:
            if (c.forma != Forma::Inteiro) break;
            inteiroExp(d.inteiro, c, v, ado);
            w.campo(c.nomeAnsi, v, ado);
            return true;
        case T::Real:
            if (c.forma != Forma::Real) break;
            realExp(d.real, c, v, ado);
            w.campo(c.nomeAnsi, v, ado);
            return true;
        case T::Outro:
            break;
        }
    }
    if (c.forma == Forma::Texto && !rs.nulo(i)) return w.campoTexto(c.nomeAnsi, rs.texto(i), c.ado);
    int16_t ado = 0;
    if (!valorExp(rs, i, c, v, ado)) return false;
    w.campo(c.nomeAnsi, v, ado);
    return true;
}

// A recorded value as the database takes it back.
QVariant valorImp(const ValorVisto& v) {
    switch (v.tag) {
    case TagInt16:
    case TagInt32:
    case TagByte: return QVariant(qint64(v.inteiro));
    case TagFloat:
    case TagDouble: return v.real;
    case TagMoeda: return QVariant::fromValue(Moeda::fromRaw(v.inteiro));
    case TagData: return DataAuto::texto(v.real);
    case TagTexto: return Ansi::toUnicode(QByteArray(v.bytes, v.n));
    case TagBool: return QVariant(v.inteiro != 0);
    case TagDecimal: return v.decimal.valor();
    case TagBytes: return QByteArray(v.bytes, v.n);
    default: return QVariant();
    }
}

// A value read by LeitorDados::linha() seen as one in the reader's buffer.
ValorVisto visto(const Valor& v) {
    ValorVisto r;
    r.tag = v.tag;
    r.inteiro = v.inteiro;
    r.real = v.real;
    r.bytes = v.bytes.constData();
    r.n = int32_t(v.bytes.size());
    r.decimal = v.decimal;
    return r;
}

// Room for the texts of one group of rows, bound without a copy: what was
// handed out stays in place (blocks are only added) until limpar().
class MonteTextos {
public:
    char* reservar(int n) {
        if (m_bloco >= m_blocos.size() || m_usado + n > m_blocos[m_bloco].size()) {
            if (m_bloco < m_blocos.size()) ++m_bloco;
            while (m_bloco < m_blocos.size() && m_blocos[m_bloco].size() < size_t(n)) ++m_bloco;
            if (m_bloco == m_blocos.size()) m_blocos.emplace_back(std::max<size_t>(kBloco, size_t(n)));
            m_usado = 0;
        }
        return m_blocos[m_bloco].data() + m_usado;
    }
    void usar(int n) { m_usado += size_t(n); }
    void limpar() {
        m_bloco = 0;
        m_usado = 0;
    }

private:
    static constexpr size_t kBloco = 256 * 1024;
    std::vector<std::vector<char>> m_blocos;
    size_t m_bloco = 0, m_usado = 0;
};

// One value of a group of rows, ready to be bound: numbers, texts and dates
// as they go into the statement, the rest as the database takes them back.
struct ValorPronto {
    enum Tipo : uint8_t { Nulo, Inteiro, Real, Texto, Outro };
    Tipo tipo = Nulo;
    int n = 0; // bytes of the text, or its place in Lote::outros
    qint64 inteiro = 0;
    double real = 0;
    const char* texto = nullptr;
};

// The rows of one INSERT, read from the table's files.
struct Lote {
    std::vector<ValorPronto> valores;
    std::vector<QVariant> outros;
    MonteTextos monte; // the texts, in place until the INSERT has run
    qint64 linhas = 0;
    QString erro; // the files are damaged or cannot be read
    void limpar() {
        valores.clear();
        outros.clear();
        monte.limpar();
        linhas = 0;
        erro.clear();
    }
    void juntar(const ValorVisto& v) {
        ValorPronto p;
        switch (v.tag) {
        case TagNulo: break;
        case TagInt16:
        case TagInt32:
        case TagByte:
            p.tipo = ValorPronto::Inteiro;
            p.inteiro = v.inteiro;
            break;
        case TagFloat:
        case TagDouble:
            p.tipo = ValorPronto::Real;
            p.real = v.real;
            break;
        case TagTexto: {
            char* t = monte.reservar(v.n * 3);
            p.tipo = ValorPronto::Texto;
            p.texto = t;
            p.n = ansiParaUtf8(v.bytes, v.n, t);
            monte.usar(p.n);
            break;
        }
        case TagData: {
            char* t = monte.reservar(DataAuto::kTamanhoTexto);
            p.tipo = ValorPronto::Texto;
            p.texto = t;
            p.n = DataAuto::escrever(v.real, t);
            monte.usar(p.n);
            break;
        }
        default:
            p.tipo = ValorPronto::Outro;
            p.n = int(outros.size());
            outros.push_back(valorImp(v));
            break;
        }
        valores.push_back(p);
    }
    void ligar(db::Instrucao& ins) const {
        int i = 0;
        for (const ValorPronto& v : valores) {
            switch (v.tipo) {
            case ValorPronto::Nulo: ins.ligarNulo(i); break;
            case ValorPronto::Inteiro: ins.ligarInteiro(i, v.inteiro); break;
            case ValorPronto::Real: ins.ligarReal(i, v.real); break;
            case ValorPronto::Texto: ins.ligarTextoUtf8SemCopia(i, v.texto, v.n); break;
            case ValorPronto::Outro: ins.ligarValor(i, outros[size_t(v.n)]); break;
            }
            ++i;
        }
    }
};

// Reads a table's data and key files on a thread of its own, a few groups
// of rows ahead of the writing, so that reading and writing overlap. The
// groups come in file order: `cheios` rows in groups of `porGrupo`, then
// one group of the rest.
class LeitorLotes {
public:
    LeitorLotes(const QString& tabela, const QString& dat, const QString& chv, qint64 linhas, qint64 cheios,
                int porGrupo)
        : m_tabela(tabela), m_dat(dat), m_chv(chv), m_linhas(linhas), m_cheios(cheios), m_porGrupo(porGrupo) {}
    ~LeitorLotes() {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_parar = true;
        }
        m_mudou.notify_all();
        if (m_fio.joinable()) m_fio.join();
    }
    bool iniciar() {
        for (int i = 0; i < kEmCurso; ++i) {
            m_todos.push_back(std::make_unique<Lote>());
            m_livres.push_back(m_todos.back().get());
        }
        try {
            m_fio = std::thread([this] { correr(); });
        } catch (...) {
            return false;
        }
        return true;
    }
    // The next group (waits for it); give it back when written.
    Lote* proximo() {
        std::unique_lock<std::mutex> l(m_mutex);
        m_mudou.wait(l, [&] { return !m_prontos.empty(); });
        Lote* r = m_prontos.front();
        m_prontos.pop_front();
        return r;
    }
    void devolver(Lote* lote) {
        lote->limpar();
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_livres.push_back(lote);
        }
        m_mudou.notify_all();
    }

private:
    static constexpr int kEmCurso = 8;
    Lote* livre() {
        std::unique_lock<std::mutex> l(m_mutex);
        m_mudou.wait(l, [&] { return m_parar || !m_livres.empty(); });
        if (m_parar) return nullptr;
        Lote* r = m_livres.back();
        m_livres.pop_back();
        return r;
    }
    void pronto(Lote* lote) {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_prontos.push_back(lote);
        }
        m_mudou.notify_all();
    }
    void correr() {
        LeitorDados r;
        QList<Coluna> colunas;
        QList<Valor> valores;
        std::vector<ValorVisto> vistos;
        QFile fc(m_chv);
        std::vector<qint64> chaves;
        size_t proximaChave = 0;
        const bool comChave = !m_chv.isEmpty();
        Lote* lote = livre();
        if (!lote) return;
        if (!r.abrir(m_dat) || !r.cabecalho(colunas) || (comChave && !fc.open(QIODevice::ReadOnly))) {
            lote->erro = "Não foi possível ler o ficheiro da tabela " + m_tabela;
            return pronto(lote);
        }
        for (qint64 feitos = 0; feitos < m_linhas;) {
            if (!lote && !(lote = livre())) return;
            const qint64 tamanho = feitos < m_cheios ? m_porGrupo : m_linhas - m_cheios;
            for (qint64 k = 0; k < tamanho; ++k, ++feitos) {
                if (comChave) {
                    if (proximaChave == chaves.size()) { // the key values are read in blocks
                        chaves.resize(size_t(std::min<qint64>(8192, m_linhas - feitos)));
                        const qint64 bytes = qint64(chaves.size() * sizeof(qint64));
                        if (fc.read(reinterpret_cast<char*>(chaves.data()), bytes) != bytes) {
                            lote->erro = "O ficheiro das chaves da tabela " + m_tabela + " está danificado.";
                            return pronto(lote);
                        }
                        proximaChave = 0;
                    }
                    ValorPronto p;
                    p.tipo = ValorPronto::Inteiro;
                    p.inteiro = chaves[proximaChave++];
                    lote->valores.push_back(p);
                }
                if (colunas.isEmpty()) {
                    // key values only
                } else if (r.linhaNoBuffer(vistos)) { // the common case: taken where it lies
                    for (const ValorVisto& v : vistos) lote->juntar(v);
                } else if (r.linha(valores) == LeitorDados::Estado::Linha) { // across two fills of the buffer
                    for (const Valor& v : std::as_const(valores)) lote->juntar(visto(v));
                } else {
                    lote->erro = "O ficheiro da tabela " + m_tabela + " está danificado: " + r.erro();
                    return pronto(lote);
                }
                ++lote->linhas;
            }
            pronto(lote);
            lote = nullptr;
        }
    }

    const QString m_tabela, m_dat, m_chv;
    const qint64 m_linhas, m_cheios;
    const int m_porGrupo;
    std::mutex m_mutex;
    std::condition_variable m_mudou;
    std::deque<Lote*> m_prontos;
    std::vector<Lote*> m_livres;
    std::vector<std::unique_ptr<Lote>> m_todos;
    bool m_parar = false;
    std::thread m_fio;
};

// A setting that only makes the work faster: a refusal changes nothing else.
void afinar(db::Ligacao& lig, const QString& pragmas) {
    static_cast<void>(lig.executarScript(pragmas));
    lig.limparErro();
}

bool nomeColunaValido(const QString& n) {
    if (n.trimmed().isEmpty() || n.size() > 128) return false;
    for (QChar c : n)
        if (c.unicode() < 0x20) return false;
    return true;
}

} // namespace

CImportExportXML::CImportExportXML(QObject* parent) : QObject(parent) {}

bool CImportExportXML::OpenConnection(db::Ligacao& lig, const QString& base, int32_t& erroN, QString& erroT) {
    db::ParamLigacao p;
    p.servidor = SQLServer;
    p.baseDados = base;
    p.login = SQLuID;
    p.password = m_pwd;
    p.autenticacao = SQLTipoAutentica;
    p.tempoComando = SQLCommandTimeout;
    p.tempoLigacao = SQLConnectionTimeout > 0 ? SQLConnectionTimeout : 60;
    if (lig.abrir(p)) return true;
    erroN = lig.lastError().nativo;
    erroT = lig.lastError().mensagem;
    return false;
}

bool CImportExportXML::falhar(bool blnShowMSG, const QString& texto) {
    m_erro = texto;
    if (blnShowMSG) CaixaMensagem::mostrar(texto, QStringLiteral("critico"));
    return false;
}

void CImportExportXML::reiniciar() {
    m_erro.clear();
    m_aviso.clear();
    m_semChave.clear();
    m_emFalta.clear();
    m_registos.clear();
    m_exclusoes = StripExcludeTables.trimmed().isEmpty() ? QStringList() : dividirLista(StripExcludeTables, ",");
}

bool CImportExportXML::falharPastaPrivada(bool blnShowMSG) {
    return falhar(blnShowMSG, QStringLiteral("Não foi possível criar uma pasta temporária em %1.\n"
                                             "Verifique a localização TEMP e o espaço livre.")
                                  .arg(pastaTemporaria()));
}

bool CImportExportXML::prepararExportacao(bool blnShowMSG, const QTemporaryDir& privada, db::Ligacao& lig,
                                          QStringList& tabelas) {
    reiniciar();
    if (!privada.isValid()) return falharPastaPrivada(blnShowMSG);
    return abrirOrigem(blnShowMSG, lig, tabelas);
}

bool CImportExportXML::abrirOrigem(bool blnShowMSG, db::Ligacao& lig, QStringList& tabelas) {
    evento(QStringLiteral("Abrindo Conecção com o Servidor!"));
    // Every login of a SQL Server reaches "master", which tells a server that
    // does not answer apart from a database that cannot be opened. An embedded
    // server's "master" is its login catalogue, open to "sa" alone: there the
    // company database is the first connection, and its error tells the two apart.
    const QString semServidor = QStringLiteral("Erro ao tentar Conectar com o Servidor");
    db::Ligacao master;
    const bool embutido = db::Ligacao::motorDoServidor(SQLServer) == db::Motor::Embutido;
    if (!embutido && !OpenConnection(master, QStringLiteral("master"), errC, errD))
        return falhar(blnShowMSG, semServidor + CR + QString::number(errC) + CR + errD);
    if (!OpenConnection(lig, SQLDataBase, errC, errD)) {
        const db::TipoErro t = lig.lastError().tipo;
        if (embutido && (t == db::TipoErro::LoginRecusado || t == db::TipoErro::ServidorInvalido))
            return falhar(blnShowMSG, semServidor + CR + QString::number(errC) + CR + errD);
        return falhar(blnShowMSG, "Erro ao tentar Abrir a B.Dados Origem " + SQLDataBase + CR +
                                      QString::number(errC) + CR + errD);
    }
    master.fechar();
    // On the embedded engine every table is read in one read transaction:
    // the archive holds one moment of the company, and whoever writes
    // meanwhile goes on (the write-ahead log keeps the pages of that moment).
    if (embutido && !lig.executarScript(QStringLiteral("BEGIN")))
        return falhar(blnShowMSG, "Erro ao ler as tabelas de " + SQLDataBase + CR + lig.lastError().mensagem);
    evento(QStringLiteral("Abrindo as Tabelas Existentes!"));
    lig.limparErro();
    tabelas = tabelasUtilizador(lig);
    if (!lig.lastError().ok())
        return falhar(blnShowMSG, "Erro ao ler as tabelas de " + SQLDataBase + CR + lig.lastError().mensagem);
    return true;
}

bool CImportExportXML::ExportDataBin(bool blnShowMSG) {
    QTemporaryDir privada(Copias::modeloPastaPrivada());
    db::Ligacao lig;
    QStringList tabelas;
    if (!prepararExportacao(blnShowMSG, privada, lig, tabelas)) return false;
    Ampulheta ampulheta;

    // The data files go straight into the new archive, in the private folder.
    const QString novo = QDir(privada.path()).filePath(QFileInfo(ZipFileName).fileName());
    EscritorZip zip;
    QString erro;
    if (!zip.abrir(novo, m_compressao, erro)) return falhar(blnShowMSG, "Erro ao criar " + novo + CR + erro);
    const db::Dialecto& dia = lig.dialecto();
    for (const QString& tabela : tabelas) {
        if (tabelaExcluida(tabela, m_exclusoes)) continue;
        const QString prefixo = "Copiando Tabela (" + tabela + ")";
        evento(prefixo, tabela);
        QList<db::InfoCampo> campos = lig.colunas(tabela);
        if (campos.isEmpty())
            return falhar(blnShowMSG, "Não foi possível ler a estrutura da tabela " + tabela + CR +
                                          lig.lastError().mensagem);
        int chave = -1;
        for (int i = 0; i < campos.size() && chave < 0; ++i)
            if (campos[i].identidade) chave = i;
        if (chave < 0) {
            m_semChave << tabela;
            continue;
        }
        // Key first, then the other fields in column order.
        QList<ColunaExp> colunas;
        QList<Coluna> registos;
        QStringList sel{dia.citar(campos[chave].nome)};
        for (int i = 0; i < campos.size(); ++i) {
            if (i == chave) continue;
            ColunaExp c = colunaExp(campos[i]);
            colunas << c;
            registos << Coluna{c.nome, c.tipo, c.precisao};
            sel << dia.citar(c.nome);
        }
        const QString base = XMLPrefixFileName + tabela;
        EscritorDados w;
        if (!w.abrir(zip, base + ".dat") || !w.cabecalho(registos))
            return falhar(blnShowMSG, "Erro ao escrever o ficheiro da tabela " + tabela + CR + w.erro());
        db::Recordset rs = lig.abrirRs("SELECT " + sel.join(',') + " FROM " + dia.citar(tabela) + " ORDER BY " +
                                       dia.citar(campos[chave].nome));
        if (!rs.aberto() && !lig.lastError().ok())
            return falhar(blnShowMSG, "Erro ao ler a tabela " + tabela + CR + lig.lastError().mensagem);
        QByteArray chaves;
        int32_t conta = 0;
        Valor v;
        for (; !rs.eof(); rs.moveNext()) {
            const db::ValorDirecto dk = rs.valorDirecto(0);
            const qint64 k =
                dk.tipo == db::ValorDirecto::Tipo::Inteiro ? dk.inteiro : rs.valor(0).toLongLong();
            chaves.append(reinterpret_cast<const char*>(&k), sizeof k);
            for (int i = 0; i < colunas.size(); ++i) {
                if (!campoExp(w, rs, i + 1, colunas[i], v)) {
                    w.fechar();
                    return falhar(blnShowMSG,
                                  QStringLiteral("O texto da tabela %1, registo %2 (%3 = %4), coluna %5, não cabe "
                                                 "no ficheiro de segurança.\nTem caracteres fora do Windows-1252 ou "
                                                 "mais de 65535; corrija o texto e repita a segurança.")
                                      .arg(tabela)
                                      .arg(conta + 1)
                                      .arg(campos[chave].nome)
                                      .arg(k)
                                      .arg(colunas[i].nome));
                }
            }
            ++conta;
            if (conta % m_eventos == 0) evento(prefixo + " registo " + QString::number(conta), tabela);
        }
        if (!rs.erro().ok())
            return falhar(blnShowMSG, "Erro ao ler a tabela " + tabela + CR + rs.erro().mensagem);
        if (!w.fechar())
            return falhar(blnShowMSG, "Erro ao escrever o ficheiro da tabela " + tabela + CR + w.erro());
        if (!zip.novaEntrada(base + ".chv", erro) || !zip.escrever(chaves.constData(), chaves.size(), erro) ||
            !zip.fecharEntrada(erro))
            return falhar(blnShowMSG, "Erro ao escrever o ficheiro da tabela " + tabela + CR + erro);
        m_registos.insert(tabela, conta);
        evento(prefixo + " registo " + QString::number(conta), tabela);
    }
    lig.fechar();

    evento(QStringLiteral("Compactando Dados !"));
    // One path, or several separated by blanks.
    const QStringList extra = QFileInfo(AddFiles).isFile() ? QStringList{AddFiles} : AddFiles.split(' ', Qt::SkipEmptyParts);
    for (const QString& f : extra) {
        if (!QFileInfo(f).isFile()) return falhar(blnShowMSG, "Não existe o ficheiro " + f);
        if (!zip.juntarFicheiro(f, erro)) return falhar(blnShowMSG, "Erro ao compactar " + f + CR + erro);
    }
    if (!zip.fechar(erro)) return falhar(blnShowMSG, "Erro ao compactar os dados" + CR + erro);
    if (!substituirFicheiro(novo, ZipFileName, false, erro))
        return falhar(blnShowMSG, "Erro ao gravar " + ZipFileName + CR + erro);
    evento(QStringLiteral("Exportação Terminada !"));
    if (blnShowMSG) CaixaMensagem::mostrar(QStringLiteral("Exportação Terminada !"));
    return true;
}

// ---- Restore ------------------------------------------------------------

namespace {
struct TabelaArquivo {
    QString dat, chv; // paths in the private folder
    QList<Coluna> colunas;
    qint64 linhas = 0;
};

// A text type declared with a length ("varchar(n)", not "text").
bool textoComTamanho(const QString& t) {
    return tipoTexto(t) && t.compare(QLatin1String("text"), Qt::CaseInsensitive) != 0 &&
           t.compare(QLatin1String("ntext"), Qt::CaseInsensitive) != 0 &&
           t.compare(QLatin1String("uniqueidentifier"), Qt::CaseInsensitive) != 0;
}

// The length to declare for `precisao` characters of the text type `t`.
QString tamanhoTexto(const QString& t, int32_t precisao) {
    return precisao > 0 && precisao <= (t.startsWith('n', Qt::CaseInsensitive) ? 4000 : 8000) ? QString::number(precisao)
                                                                                               : QStringLiteral("max");
}

QString tipoParaAdicionar(const Coluna& c, db::Sabor sabor) {
    QString t = c.tipo.toLower();
    const bool ss = sabor == db::Sabor::SqlServer;
    if (textoComTamanho(t))
        return t + "(" + tamanhoTexto(t, c.precisao) + ") NULL" +
               (ss ? QString() : QStringLiteral(" COLLATE ") + QLatin1String(db::Embutido::kColacao));
    if (t == "numeric" || t == "decimal") return ss ? QStringLiteral("numeric(38,10) NULL") : QStringLiteral("numeric NULL");
    if (t == "binary" || t == "varbinary") return ss ? QStringLiteral("varbinary(max) NULL") : QStringLiteral("varbinary NULL");
    if (t == "integer") return QStringLiteral("int NULL");
    return t + " NULL";
}

// An identifier of a CREATE TABLE statement as written at `p` ("x", [x],
// `x` or bare), or a quoted text ('x'); moves `p` past it.
QString identificador(const QString& sql, qsizetype& p) {
    const qsizetype n = sql.size();
    while (p < n && sql[p].isSpace()) ++p;
    if (p >= n) return {};
    const QChar a = sql[p];
    const QChar f = a == '"' || a == '`' || a == '\'' ? a : a == '[' ? QChar(']') : QChar();
    QString r;
    if (!f.isNull()) {
        for (++p; p < n; ++p) {
            if (sql[p] != f) r += sql[p];
            else if (f != ']' && p + 1 < n && sql[p + 1] == f) r += sql[++p]; // a doubled quote
            else {
                ++p;
                break;
            }
        }
        return r;
    }
    while (p < n && (sql[p].isLetterOrNumber() || sql[p] == '_')) r += sql[p++];
    return r;
}

// The table's CREATE TABLE statement with the text columns named in
// `tamanhos` (lower-case name → new length) declared with that length;
// nothing when a named column was not found with a declared length.
std::optional<QString> alargarColunas(const QString& sql, const QHash<QString, QString>& tamanhos) {
    QString r = sql;
    qsizetype p = r.indexOf('(');
    if (p < 0) return std::nullopt;
    int alterados = 0;
    // The column definitions, split at the commas outside parentheses and quotes.
    while (p < r.size() && r[p] != ')') {
        ++p; // past "(" or ","
        const QString nome = identificador(r, p);
        int fundo = 0;
        bool tipoVisto = false;
        const auto it = tamanhos.constFind(nome.toLower());
        for (; p < r.size(); ++p) {
            const QChar c = r[p];
            if (c == '\'' || c == '"' || c == '[' || c == '`') {
                identificador(r, p);
                --p;
            } else if (c == '(') {
                if (fundo++ == 0 && !tipoVisto && it != tamanhos.constEnd()) {
                    // The first parenthesis after the name holds the type's length.
                    const qsizetype fim = r.indexOf(')', p);
                    if (fim < 0) return std::nullopt;
                    r.replace(p + 1, fim - p - 1, *it);
                    ++alterados;
                }
                tipoVisto = true;
            } else if (c == ')') {
                if (fundo-- == 0) break;
            } else if (c == ',' && fundo == 0) {
                break;
            }
        }
    }
    if (alterados != tamanhos.size()) return std::nullopt;
    return r;
}

// What the embedded engine keeps of a table: the statements that created
// it, its indexes and its triggers ("table", "index", "trigger"), as written.
// Indexes the engine makes by itself (a key's) have no statement and are not
// among them. Nothing when the catalogue could not be read (lastError() says why).
struct ObjetoEsquema {
    QString tipo, nome, sql;
};
std::optional<QList<ObjetoEsquema>> objetosTabela(db::Ligacao& lig, const QString& tabela) {
    db::Recordset rs =
        lig.abrirRs(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                                   "AND tbl_name=? COLLATE NOCASE"),
                    {tabela});
    if (!rs.aberto()) return std::nullopt;
    QList<ObjetoEsquema> r;
    for (; !rs.eof(); rs.moveNext())
        r.append({rs.texto(0), rs.texto(1), rs.texto(2)});
    if (!rs.erro().ok()) {
        lig.definirErro(rs.erro());
        return std::nullopt;
    }
    return r;
}

// The trigger of the suite that raises a movement's Versao at each write.
constexpr auto kGatilhoVersao = QLatin1String("Trg_Versao_MovCliente");
} // namespace

class ImportacaoBin {
public:
    ImportacaoBin(CImportExportXML& c, bool msg) : x(c), mostrar(msg) {}
    bool correr();

private:
    bool verificarArquivo(const QString& pasta);
    bool repor(db::Ligacao& lig, const QString& tabela, const TabelaArquivo& t);
    bool redeclarar(db::Ligacao& lig, const QString& tabela, const QList<ObjetoEsquema>& objetos,
                    const QHash<QString, QString>& tamanhos);
    bool falharSql(db::Ligacao& lig, const QString& oque);
    CImportExportXML& x;
    bool mostrar;
    QHash<QString, TabelaArquivo> tabelas; // by lower-case table name
};

namespace {
// What the check of one data file found.
struct Verificacao {
    QList<Coluna> colunas;
    qint64 linhas = 0;
    QString erro; // why the file is damaged
    bool feita = false;
};

// Reads a data file through (texts and byte arrays skipped) and checks its
// column records and every row.
void verificarDados(LeitorDados& r, Verificacao& v) {
    v.feita = true;
    if (!r.cabecalho(v.colunas)) {
        v.erro = r.erro();
        return;
    }
    QSet<QString> vistos;
    for (const Coluna& c : std::as_const(v.colunas)) {
        if (!nomeColunaValido(c.nome) || vistos.contains(c.nome.toLower())) {
            v.erro = "nome de coluna inválido ou repetido: " + c.nome;
            return;
        }
        if (!tipoConhecido(c.tipo)) {
            v.erro = "tipo desconhecido " + c.tipo + " na coluna " + c.nome;
            return;
        }
        vistos.insert(c.nome.toLower());
    }
    QList<Valor> valores;
    LeitorDados::Estado e;
    r.setSoVerificar(true);
    while ((e = r.linha(valores)) == LeitorDados::Estado::Linha) ++v.linhas;
    if (e == LeitorDados::Estado::Erro) v.erro = r.erro();
}

// How far the extraction has gone, for the check that follows it.
struct Seguimento {
    std::mutex mutex;
    std::condition_variable mudou;
    int comecados = 0;  // members whose file exists
    int concluidos = 0; // members written whole, in order
    bool parar = false; // the extraction failed or ended
    quint64 geracao = 0;
    void escrito(int i, bool fim) {
        {
            std::lock_guard<std::mutex> l(mutex);
            comecados = std::max(comecados, i + 1);
            if (fim) concluidos = i + 1;
            ++geracao;
        }
        mudou.notify_all();
    }
    void terminar() {
        {
            std::lock_guard<std::mutex> l(mutex);
            parar = true;
            ++geracao;
        }
        mudou.notify_all();
    }
};
} // namespace

bool ImportacaoBin::verificarArquivo(const QString& pasta) {
    QString erro;
    auto membros = Arquivo::verificar(x.ZipFileName, erro);
    if (!membros) return x.falhar(mostrar, erro + CR + "Transferência Abortada!");
    QStringList extrair;
    QList<qint64> tamanhos;
    qint64 total = 0;
    const QString pre = x.XMLPrefixFileName;
    for (const Membro& m : *membros) {
        QString n = m.nome;
        bool dat = n.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive);
        bool chv = n.endsWith(QLatin1String(".chv"), Qt::CaseInsensitive);
        if ((!dat && !chv) || !n.startsWith(pre, Qt::CaseInsensitive) || n.size() <= pre.size() + 4) continue;
        QString tabela = n.mid(pre.size(), n.size() - pre.size() - 4);
        TabelaArquivo& t = tabelas[tabela.toLower()];
        (dat ? t.dat : t.chv) = QDir(pasta).filePath(n);
        extrair << n;
        tamanhos << m.tamanho;
        total += m.tamanho;
    }
    for (auto it = tabelas.begin(); it != tabelas.end();) {
        if (it->dat.isEmpty()) it = tabelas.erase(it); // key values without data: nothing to restore
        else ++it;
    }
    QStorageInfo disco(pasta);
    if (disco.isValid() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < total)
        return x.falhar(mostrar, QStringLiteral("Não há espaço livre para descompactar a informação em %1 "
                                                "(são precisos %2 bytes).\nLiberte espaço e repita a reposição.")
                                     .arg(pasta)
                                     .arg(total));

    // Every data file is read through once before the database is touched:
    // on a thread of its own that follows the extraction, file after file.
    // The table of member j, when it is a table's data file.
    auto tabelaDe = [&](int j) -> TabelaArquivo* {
        const QString caminho = QDir(pasta).filePath(extrair[j]);
        auto it = tabelas.find(QFileInfo(caminho).completeBaseName().mid(pre.size()).toLower());
        return it == tabelas.end() || it->dat != caminho ? nullptr : &*it;
    };
    std::vector<TabelaArquivo*> porMembro;
    for (int j = 0; j < extrair.size(); ++j) porMembro.push_back(tabelaDe(j));
    std::vector<Verificacao> verificacoes(size_t(extrair.size()));
    Seguimento seg;
    auto verificarTudo = [&] {
        for (int j = 0; j < extrair.size(); ++j) {
            if (!porMembro[size_t(j)]) continue;
            bool ultimaVez = false;
            auto esperar = [&]() {
                std::unique_lock<std::mutex> l(seg.mutex);
                if (seg.concluidos > j) return !std::exchange(ultimaVez, true); // all of it is there
                if (seg.parar) return false;
                const quint64 g = seg.geracao;
                seg.mudou.wait(l, [&] { return seg.parar || seg.geracao != g; });
                return true;
            };
            {
                std::unique_lock<std::mutex> l(seg.mutex);
                seg.mudou.wait(l, [&] { return seg.parar || seg.comecados > j; });
                if (seg.comecados <= j) return; // never extracted
            }
            LeitorDados r;
            Verificacao& v = verificacoes[size_t(j)];
            if (!r.abrir(porMembro[size_t(j)]->dat, tamanhos[j], esperar)) {
                v.feita = true;
                v.erro = r.erro();
                continue;
            }
            verificarDados(r, v);
        }
    };
    std::thread fio;
    try {
        fio = std::thread(verificarTudo);
    } catch (...) {
    }
    x.evento(QStringLiteral("Descompactando Informação"));
    const bool extraido = Arquivo::extrair(x.ZipFileName, extrair, pasta, erro,
                                           [&](int i, bool fim) { seg.escrito(i, fim); });
    seg.terminar();
    if (fio.joinable()) fio.join();
    else if (extraido) verificarTudo(); // no thread to spare: after the extraction
    if (!extraido) return x.falhar(mostrar, erro + CR + "Transferência Abortada!");

    for (int j = 0; j < extrair.size(); ++j) {
        TabelaArquivo* t = porMembro[size_t(j)];
        if (!t) continue;
        const Verificacao& v = verificacoes[size_t(j)];
        const QString nome = QFileInfo(t->dat).completeBaseName().mid(pre.size());
        x.evento("Verificando Estrutura da Tabela (" + nome + ")", nome);
        auto danificado = [&](const QString& porque) {
            return x.falhar(mostrar, "O ficheiro da tabela " + nome + " no arquivo está danificado:" + CR + porque + CR +
                                         "Transferência Abortada!");
        };
        if (!v.feita) return danificado(QStringLiteral("não foi lido"));
        if (!v.erro.isEmpty()) return danificado(v.erro);
        t->colunas = v.colunas;
        t->linhas = v.linhas;
        if (!t->chv.isEmpty()) {
            qint64 n = QFileInfo(t->chv).size();
            if (t->colunas.isEmpty()) t->linhas = n / 8;
            if (n % 8 != 0 || n / 8 != t->linhas) return danificado("os valores da chave não condizem com os registos");
        }
    }
    return true;
}

// The embedded engine cannot change a column's declaration in place: the
// table, emptied by then, is created again from its own statement with the
// new lengths, with its triggers and the last key its AUTOINCREMENT gave.
// Its indexes were dropped before and are built after the rows.
bool ImportacaoBin::redeclarar(db::Ligacao& lig, const QString& tabela, const QList<ObjetoEsquema>& objetos,
                               const QHash<QString, QString>& tamanhos) {
    const db::Dialecto& dia = lig.dialecto();
    QString criar;
    QStringList gatilhos;
    for (const ObjetoEsquema& o : objetos) {
        if (o.tipo == QLatin1String("table"))
            criar = o.sql;
        else if (o.tipo == QLatin1String("trigger"))
            gatilhos << o.sql;
    }
    const QString oque = "Tabela (" + tabela + ")";
    const auto novo = alargarColunas(criar, tamanhos);
    if (!novo)
        return x.falhar(mostrar, "Não foi possível alargar as colunas de texto da tabela (" + tabela +
                                     ") às do arquivo." + CR + "Transferência Abortada!");
    std::optional<QVariant> sequencia;
    if (lig.escalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name='sqlite_sequence'")))
        sequencia = lig.escalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=? COLLATE NOCASE"), {tabela});
    if (!lig.lastError().ok() || !lig.executar("DROP TABLE " + dia.citar(tabela)) || !lig.executarScript(*novo))
        return falharSql(lig, oque);
    for (const QString& g : std::as_const(gatilhos))
        if (!lig.executarScript(g)) return falharSql(lig, oque + ", gatilho");
    if (sequencia && !lig.executar(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                                   {tabela, *sequencia}))
        return falharSql(lig, oque);
    return true;
}

bool ImportacaoBin::falharSql(db::Ligacao& lig, const QString& oque) {
    const db::Erro& e = lig.lastError();
    return x.falhar(mostrar, QString::number(e.nativo) + CR + oque + ": " + e.mensagem + CR + "Transferência Abortada!");
}

bool ImportacaoBin::repor(db::Ligacao& lig, const QString& tabela, const TabelaArquivo& t) {
    const db::Dialecto& dia = lig.dialecto();
    const bool ss = dia.sabor() == db::Sabor::SqlServer;
    const QString tq = dia.citar(tabela);
    auto erroSql = [&](const QString& oque) { return falharSql(lig, oque); };
    // Columns recorded but missing here are added (never narrowed, retyped or made nullable).
    QList<db::InfoCampo> destino = lig.colunas(tabela);
    QString chave;
    for (const db::InfoCampo& c : destino)
        if (c.identidade && chave.isEmpty()) chave = c.nome;
    QHash<QString, QString> alargar; // embedded: column → its new length
    for (const Coluna& c : t.colunas) {
        auto it = std::find_if(destino.begin(), destino.end(),
                               [&](const db::InfoCampo& d) { return d.nome.compare(c.nome, Qt::CaseInsensitive) == 0; });
        if (it == destino.end()) {
            if (!lig.executar("ALTER TABLE " + tq + " ADD " + dia.citar(c.nome) + " " + tipoParaAdicionar(c, dia.sabor())))
                return erroSql("Tabela (" + tabela + "), coluna " + c.nome);
        } else if (tipoTexto(c.tipo) && it->tamanho > 0 && c.precisao > it->tamanho &&
                   textoComTamanho(tipoBase(it->tipoDeclarado))) {
            // A text column the archive declares wider is declared as wide here.
            const QString tipo = tipoBase(it->tipoDeclarado);
            if (!ss) alargar.insert(it->nome.toLower(), tamanhoTexto(tipo, c.precisao));
            else if (!lig.executar("ALTER TABLE " + tq + " ALTER COLUMN " + dia.citar(it->nome) + " " + tipo + "(" +
                                   tamanhoTexto(tipo, c.precisao) + ")" + (it->aceitaNulo ? " NULL" : " NOT NULL")))
                return erroSql("Tabela (" + tabela + "), coluna " + c.nome);
        }
    }
    // On the embedded engine the indexes are built again after the rows, in
    // the same transaction: much faster than keeping them up row by row.
    QList<ObjetoEsquema> objetos;
    QStringList indices;
    if (!ss) {
        auto lidos = objetosTabela(lig, tabela);
        if (!lidos) return erroSql("Tabela (" + tabela + ")");
        objetos = std::move(*lidos);
        for (const ObjetoEsquema& o : std::as_const(objetos)) {
            if (o.tipo != QLatin1String("index")) continue;
            if (!lig.executar("DROP INDEX " + dia.citar(o.nome))) return erroSql("Tabela (" + tabela + ")");
            indices << o.sql;
        }
    }
    x.evento("Eliminando Tabela (" + tabela + ")", tabela);
    if (!lig.executar("DELETE FROM " + tq)) return erroSql("Tabela (" + tabela + ")");
    if (!alargar.isEmpty() && !redeclarar(lig, tabela, objetos, alargar)) return false;
    const bool comChave = !t.chv.isEmpty() && !chave.isEmpty() &&
                          std::none_of(t.colunas.begin(), t.colunas.end(), [&](const Coluna& c) {
                              return c.nome.compare(chave, Qt::CaseInsensitive) == 0;
                          });
    QStringList cols, marcas;
    if (comChave) {
        cols << dia.citar(chave);
        marcas << "?";
    }
    for (const Coluna& c : t.colunas) {
        cols << dia.citar(c.nome);
        marcas << "?";
    }
    // The movements come back with the versions they were archived with: the
    // trigger that raises them at each write stays off while the rows go in.
    // The embedded engine cannot turn a trigger off: it is dropped and created
    // again from its own statement, within the restore's transaction, so a
    // failure gives it back with the rows.
    const bool movCliente = tabela.compare(QLatin1String("MovCliente"), Qt::CaseInsensitive) == 0;
    QString gatilhoVersao; // embedded: the statement that creates it again
    if (movCliente && ss) {
        if (!lig.executar("DISABLE TRIGGER " + QString(kGatilhoVersao) + " ON " + tq))
            return erroSql("Tabela (" + tabela + ")");
    } else if (movCliente) {
        for (const ObjetoEsquema& o : std::as_const(objetos)) {
            if (o.tipo != QLatin1String("trigger") ||
                o.nome.compare(kGatilhoVersao, Qt::CaseInsensitive) != 0)
                continue;
            if (!lig.executar("DROP TRIGGER " + dia.citar(o.nome)))
                return erroSql("Tabela (" + tabela + "), gatilho");
            gatilhoVersao = o.sql;
        }
    }
    if (ss && comChave && !lig.executar("SET IDENTITY_INSERT " + tq + " ON")) return erroSql("Tabela (" + tabela + ")");

    const QString prefixo = "Reposição da Tabela (" + tabela + ")";
    x.evento(prefixo, tabela);
    // Rows go in groups of one INSERT with several VALUES lists; the last group
    // may be shorter. SQL Server takes at most 2,100 parameters a statement, the
    // embedded engine 32,766.
    const QString linhaSql = "(" + marcas.join(',') + ")";
    const int maxLinhas = ss ? 64 : 256, maxParametros = ss ? 900 : 8000;
    const int porGrupo = cols.isEmpty() ? 1 : std::max(1, std::min(maxLinhas, maxParametros / int(cols.size())));
    // On the embedded engine a failed INSERT stops where it is ("OR FAIL")
    // instead of undoing its own rows: the whole transaction is undone then
    // anyway, and the engine need not keep a copy of every page the INSERT
    // reuses (all of them, freed above in the same transaction) to undo it
    // alone.
    const QString inserir = ss ? QStringLiteral("INSERT INTO ") : QStringLiteral("INSERT OR FAIL INTO ");
    auto sqlDe = [&](int n) {
        QStringList v;
        for (int i = 0; i < n; ++i) v << linhaSql;
        return inserir + tq + " (" + cols.join(',') + ") VALUES " + v.join(',');
    };
    // One statement compiled for the full groups and one for the shorter
    // last group (the check has counted the rows), each run with new values.
    // A table without columns to write (nor key values) has no rows.
    const qint64 linhas = cols.isEmpty() ? 0 : t.linhas;
    const qint64 cheios = linhas / porGrupo * porGrupo;
    const int sobra = int(linhas - cheios);
    db::Instrucao grupo, ultimo;
    if ((cheios > 0 && !(grupo = lig.preparar(sqlDe(porGrupo))).valida()) ||
        (sobra > 0 && !(ultimo = lig.preparar(sqlDe(sobra))).valida()))
        return erroSql("Tabela (" + tabela + ")");
    LeitorLotes leitor(tabela, t.dat, comChave ? t.chv : QString(), linhas, cheios, porGrupo);
    if (linhas > 0 && !leitor.iniciar())
        return x.falhar(mostrar, "Não foi possível ler o ficheiro da tabela " + tabela + CR + "Transferência Abortada!");
    qint64 conta = 0;
    while (conta < linhas) {
        Lote* lote = leitor.proximo();
        if (!lote->erro.isEmpty()) return x.falhar(mostrar, lote->erro + CR + "Transferência Abortada!");
        db::Instrucao& ins = conta < cheios ? grupo : ultimo;
        lote->ligar(ins);
        const bool gravado = ins.executar();
        const qint64 inicio = conta;
        conta += lote->linhas;
        leitor.devolver(lote);
        if (!gravado)
            return x.falhar(mostrar, "Ocorreu um Erro Ao Tentar Gravar os Registos (" + QString::number(inicio + 1) +
                                         " a " + QString::number(conta) + ") na Tabela (" + tabela + ")" + CR +
                                         lig.lastError().mensagem + CR + "Transferência Abortada!");
        for (qint64 k = (inicio / x.m_eventos + 1) * x.m_eventos; k <= conta; k += x.m_eventos)
            x.evento(prefixo + " registo " + QString::number(k), tabela);
    }
    x.evento(prefixo + " registo " + QString::number(conta), tabela);
    for (const QString& indice : std::as_const(indices))
        if (!lig.executarScript(indice)) return erroSql("Tabela (" + tabela + "), índice");
    if (ss && comChave && !lig.executar("SET IDENTITY_INSERT " + tq + " OFF")) return erroSql("Tabela (" + tabela + ")");
    if (movCliente && ss && !lig.executar("ENABLE TRIGGER " + QString(kGatilhoVersao) + " ON " + tq))
        return erroSql("Tabela (" + tabela + ")");
    if (!gatilhoVersao.isEmpty() && !lig.executarScript(gatilhoVersao))
        return erroSql("Tabela (" + tabela + "), gatilho");
    x.m_registos.insert(tabela, conta);
    return true;
}

bool ImportacaoBin::correr() {
    Ampulheta ampulheta;
    QTemporaryDir privada(Copias::modeloPastaPrivada());
    if (!privada.isValid()) return x.falharPastaPrivada(mostrar);
    if (!verificarArquivo(privada.path())) return false;

    x.evento(QStringLiteral("Abrindo Conecções no Destino"));
    db::Ligacao lig;
    if (!x.OpenConnection(lig, x.SQLDataBase, x.errC, x.errD))
        return x.falhar(mostrar, "Erro ao tentar Abrir a B.Dados Destino " + x.SQLDataBase + CR +
                                     QString::number(x.errC) + CR + x.errD);
    lig.limparErro();
    QStringList lista;
    for (const QString& t : tabelasUtilizador(lig))
        if (!tabelaExcluida(t, x.m_exclusoes)) lista << t;
    if (!lig.lastError().ok())
        return x.falhar(mostrar, "Erro ao ler as tabelas de " + x.SQLDataBase + CR + lig.lastError().mensagem);

    // Only the speed of the restore depends on these settings. The pages it
    // reads and writes are kept in memory until the commit, up to 512 MB
    // (cache_size): a page written out early is read back for each index
    // and the log rewritten at the commit, and the pages of the old rows,
    // read to free them, are written again with the new ones. Those pages
    // are not zeroed one by one (secure_delete): the restored rows overwrite
    // them. Sorts and the statement journals stay in memory (temp_store).
    // The old rows and indexes are read through a mapping of the file
    // (mmap_size), not copied into the cache: the first restore of a run
    // no longer pays for a cache page per page it only reads to free it.
    if (lig.motor() == db::Motor::Embutido)
        afinar(lig, QStringLiteral("PRAGMA cache_size=-524288; PRAGMA temp_store=MEMORY; PRAGMA secure_delete=FAST; PRAGMA mmap_size=4294967296"));
    if (!lig.iniciarTransacao())
        return x.falhar(mostrar, "Não foi possível iniciar a transacção" + CR + lig.lastError().mensagem + CR +
                                     "Transferência Abortada!");
    for (const QString& tabela : lista) {
        x.evento("Abrindo Tabela (" + tabela + ")", tabela);
        auto it = tabelas.constFind(tabela.toLower());
        if (it == tabelas.constEnd()) {
            x.m_emFalta << tabela;
            continue;
        }
        if (!repor(lig, tabela, *it)) {
            // The failure is already reported; a rollback that fails too is told apart.
            QString nota;
            if (!db::anularAposFalha(lig, &nota)) x.falhar(mostrar, x.m_erro + nota);
            return false;
        }
    }
    if (!lig.confirmarTransacao()) {
        db::anularAposFalha(lig);
        const QString m = lig.lastError().mensagem;
        return x.falhar(mostrar, "Não foi possível gravar a reposição" + CR + m + CR + "Transferência Abortada!");
    }
    // The data stand from here on; what follows only tidies up.
    x.evento(QStringLiteral("Verificando os Dados Copiados! (ChkPnt)"));
    const bool verificado = lig.motor() == db::Motor::Embutido
                                ? lig.executarScript(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"))
                                : lig.executar(QStringLiteral("CHECKPOINT"));
    if (!verificado) x.m_aviso = "Os dados copiados não foram verificados: " + lig.lastError().mensagem;
    x.evento(QStringLiteral("Verificando os Dados Copiados! (Shrk)"));
    if (lig.motor() != db::Motor::Embutido &&
        !lig.executar("DBCC SHRINKDATABASE (" + lig.dialecto().citar(x.SQLDataBase) + ")"))
        x.m_aviso = "A base de dados não foi compactada: " + lig.lastError().mensagem;
    lig.fechar();
    x.evento(QStringLiteral("Transferência Terminada!"));
    if (mostrar && !x.m_emFalta.isEmpty()) {
        QString texto;
        for (const QString& t : std::as_const(x.m_emFalta)) texto += CR + "Nos dados importados não consta a tabela " + t;
        CaixaMensagem::mostrar(texto, QStringLiteral("informacao"));
    }
    return true;
}

bool CImportExportXML::ImportDataBin(bool blnShowMSG) {
    reiniciar();
    ImportacaoBin imp(*this, blnShowMSG);
    return imp.correr();
}
