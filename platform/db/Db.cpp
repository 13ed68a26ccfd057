/*
 * Engine-independent side of the database layer. Ligacao picks an engine from the server text,
 * holds it as a LigacaoImpl, and forwards each call after WT_EXIGE_ABERTA has cleared the last
 * error and refused work while a lost transaction awaits its rollback. Results come back as a
 * Recordset over a CursorImpl, and prepared statements as an Instrucao over an InstrucaoImpl.
 * Errors live in the engine's m_erro, or in m_erroFechada when there is no engine. Keyed row
 * writes build their SQL once per connection from the catalogue, which is also kept here, and then
 * reuse it. The file also holds the SQL Server error-number table, the registry of C++ procedures,
 * named file locks and the SQL fragments of each dialect.
 */
#include "platform/db/Backend.h"

#include "platform/Moeda.h"

#include <QDir>
#include <QMutex>
#include <atomic>
#include <fcntl.h>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QRegularExpression>

namespace db {

Erro erroDe(TipoErro t, int nativo, const QString& msg) {
    Erro e;
    e.tipo = t;
    e.nativo = nativo;
    e.mensagem = msg;
    return e;
}

// Keeps the error that made the work fail as the connection's error, because anularTransacao
// overwrites it. The answer is false only when the rollback left a transaction still marked open.
// In that case the rollback's words are appended to the message and also given through `nota`.
bool anularAposFalha(Ligacao& lig, QString* nota) {
    Erro falha = lig.lastError();
    bool ok = true;
    // A lost transaction's rollback answers false but clears the open flag, so it is not counted
    // as a failure here. A closed connection keeps the flag and is counted.
    if (lig.emTransacao() && !lig.anularTransacao() && lig.emTransacao()) {
        ok = false;
        const QString n = "\nA transacção não pôde ser anulada: " + lig.lastError().mensagem;
        falha.mensagem += n;
        if (nota) *nota = n;
    }
    // Put back after the rollback, which replaced the connection's error with its own.
    lig.definirErro(falha);
    return ok;
}

namespace detalhe {

// Maps the stored meta type to a field type. Unsigned 64-bit values count as Inteiro, and QDate
// and QDateTime both count as DataHora. Moeda is a user type, so it can only be told apart by its
// registered id, in the default branch. Every unknown type, QString included, answers Texto.
TipoCampo tipoDoValor(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool: return TipoCampo::Booleano;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::ULongLong: return TipoCampo::Inteiro;
    case QMetaType::Double:
    case QMetaType::Float: return TipoCampo::Decimal;
    case QMetaType::QByteArray: return TipoCampo::Binario;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return TipoCampo::DataHora;
    default: return v.typeId() == qMetaTypeId<Moeda>() ? TipoCampo::Moeda : TipoCampo::Texto;
    }
}

// Because tipoDoValor folds every unknown type into Texto, only the Texto case needs a closer
// look. An invalid or null value passes, as does any value of a known non-text type. Among the
// Texto ones, only QString, QChar, QTime, a nullptr and TextoUtf8 pass. A QStringList, for
// example, is refused with NaoSuportado, naming the parameter's 1-based position and its type
// name.
bool valorGuardavel(const QVariant& v, int posicao, Erro& erro) {
    if (!v.isValid() || v.isNull() || tipoDoValor(v) != TipoCampo::Texto) return true;
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::QTime:
    case QMetaType::Nullptr: return true;
    default:
        if (v.typeId() == qMetaTypeId<TextoUtf8>()) return true;
        break;
    }
    erro = erroDe(TipoErro::NaoSuportado, 0,
                  QString("O valor do parâmetro %1 é de um tipo (%2) que a base de dados não guarda.")
                      .arg(posicao)
                      .arg(QString::fromLatin1(v.typeName())));
    return false;
}

// The date is always the first ten characters. The time is tried first as eight characters
// ("HH:mm:ss") and then as five ("HH:mm"). For example, a 16-character text ending in " 14:05"
// fails the eight-character parse and passes the five-character one.
QVariant dataDeTexto(const QString& s) {
    const QDate d = QDate::fromString(s.left(10), "yyyy-MM-dd");
    if (!d.isValid()) return s;
    QTime t(0, 0);
    if (s.size() > 10) {
        t = QTime::fromString(s.mid(11, 8), "HH:mm:ss");
        if (!t.isValid()) t = QTime::fromString(s.mid(11, 5), "HH:mm");
        // The separator is checked only after a time was read, and may be a blank or 'T'. A text
        // of just eleven characters has an empty time part, so it fails the parse and comes back
        // as the same text.
        if (!t.isValid() || (s[10] != u' ' && s[10] != u'T')) return s;
    }
    // UTC has no summer time: 01:30 on the day the clocks go forward stays 01:30.
    return QDateTime(d, t, Qt::UTC);
}

namespace {
// SQL Server's error numbers that callers tell apart: the kind and the text of each.
constexpr RegraNativo kNativos[] = {
    {18456, TipoErro::LoginRecusado, "O login ou a password não são válidos."},
    {18452, TipoErro::LoginRecusado, "O servidor não aceita este login (autenticação do Windows não reconhecida)."},
    {18470, TipoErro::LoginRecusado, "O login está desactivado no servidor."},
    {18486, TipoErro::LoginRecusado, "O login está bloqueado no servidor depois de várias tentativas falhadas."},
    {18487, TipoErro::LoginRecusado, "A password do login expirou."},
    {18488, TipoErro::LoginRecusado, "A password do login tem de ser mudada antes de entrar."},
    {4060, TipoErro::BaseInexistente, "Não é possível abrir a base de dados pedida pelo login."},
    {911, TipoErro::BaseInexistente, "A base de dados não existe no servidor."},
    {4064, TipoErro::BaseInexistente, "Não é possível abrir a base de dados de arranque do login."},
    {2627, TipoErro::ChaveDuplicada, nullptr}, // the table and the key, from the server's words
    {2601, TipoErro::ChaveDuplicada, nullptr},
    {2714, TipoErro::ChaveDuplicada, "Já existe um objecto com este nome na base de dados."},
    {1801, TipoErro::ChaveDuplicada, "A base de dados já existe no servidor."},
    {15025, TipoErro::ChaveDuplicada, "O login já existe no servidor."},
    {208, TipoErro::ObjetoInexistente, "A tabela ou vista não existe na base de dados."},
    {207, TipoErro::ObjetoInexistente, "A coluna não existe na tabela."},
    {2812, TipoErro::ObjetoInexistente, "O procedimento não existe na base de dados."},
    {3701, TipoErro::ObjetoInexistente, "O objecto a apagar não existe na base de dados."},
    {4902, TipoErro::ObjetoInexistente, "A tabela a alterar não existe na base de dados."},
    {15151, TipoErro::ObjetoInexistente, "O login ou utilizador não existe no servidor."},
    {102, TipoErro::Sintaxe, "A instrução SQL tem um erro de sintaxe."},
    {105, TipoErro::Sintaxe, "A instrução SQL tem um texto sem as aspas de fecho."},
    {156, TipoErro::Sintaxe, "A instrução SQL tem uma palavra reservada fora do seu lugar."},
    {170, TipoErro::Sintaxe, "A instrução SQL tem um erro de sintaxe."},
    {8144, TipoErro::Sintaxe, "Foram dados parâmetros a mais à instrução."},
    {515, TipoErro::Restricao, "Uma coluna que não aceita valores nulos ficaria sem valor."},
    {547, TipoErro::Restricao, "A gravação viola uma regra da tabela (chave estrangeira ou verificação)."},
    {8152, TipoErro::Restricao, "Um texto ou valor binário é comprido demais para a sua coluna."},
    {2628, TipoErro::Restricao, "Um texto ou valor binário é comprido demais para a sua coluna."},
    {1222, TipoErro::Bloqueado,
     "Os dados estão bloqueados por outra ligação e o tempo de espera pelo bloqueio expirou.\n"
     "Aguarde um momento e repita a operação."},
    {1205, TipoErro::Impasse,
     "A transacção ficou num impasse com outra ligação e o servidor anulou-a para o desfazer.\n"
     "Nada do que foi feito nela ficou gravado: repita a operação."},
    {1105, TipoErro::DiscoCheio,
     "Não há espaço no ficheiro de dados da base de dados no servidor (disco ou grupo de ficheiros cheio).\n"
     "Peça ao administrador do servidor que liberte ou acrescente espaço."},
    {9002, TipoErro::DiscoCheio,
     "O registo de transacções (log) da base de dados está cheio no servidor.\n"
     "Peça ao administrador do servidor que faça a cópia do log ou lhe dê mais espaço."},
    {3906, TipoErro::SoLeitura,
     "A base de dados está só de leitura no servidor e não aceita gravações.\n"
     "Peça ao administrador do servidor que a ponha em leitura e escrita."},
    {-2, TipoErro::TempoEsgotado, "O tempo limite do comando expirou."},
    {5172, TipoErro::BaseCorrompida, "O ficheiro da base de dados não é válido ou está danificado."},
    {824, TipoErro::BaseCorrompida, "O servidor encontrou uma página danificada na base de dados."},
    {20009, TipoErro::ServidorInvalido, "O servidor não existe ou não está acessível."},
    {20012, TipoErro::ServidorInvalido, "O servidor não existe ou não está acessível."},
    {17, TipoErro::ServidorInvalido, "O servidor não existe ou não está acessível."},
    {10054, TipoErro::LigacaoPerdida, "A ligação ao servidor foi interrompida."},
    {3998, TipoErro::TransacaoPerdida, "O servidor anulou a transacção: nada do que foi feito nela ficou gravado."},
};

} // namespace

// Linear search of the table, first match, null for a number it does not hold.
const RegraNativo* regraDoNumero(int nativo) {
    for (const RegraNativo& r : kNativos)
        if (r.nativo == nativo) return &r;
    return nullptr;
}

// 2627 and 2601 have no text of their own in the table and are built from the engine's words
// instead. Otherwise the table's text is followed by the engine's words in parentheses on a new
// line. An unknown number, or one without a text, gives the engine's words unchanged.
QString mensagemDoNumero(int nativo, const QString& motor) {
    if (nativo == 2627 || nativo == 2601) return textoChaveDuplicada(motor);
    const RegraNativo* r = regraDoNumero(nativo);
    if (!r || !r->texto) return motor;
    return QString::fromUtf8(r->texto) + (motor.isEmpty() ? QString() : "\n(" + motor + ")");
}

// Tries SQLite's form first, then SQL Server's. For example, "UNIQUE constraint failed:
// Fornece.Codigo" gives table "Fornece" and key "Codigo", producing "Já existe na tabela 'Fornece'
// um registo com a mesma chave (Codigo).", followed by the request to use another value.
QString textoChaveDuplicada(const QString& motor) {
    QString tabela, chave, valor;
    // SQLite: "UNIQUE constraint failed: Fornece.Codigo[, Fornece.Outra]" or "...: index 'IX'".
    // (the SQLite ODBC driver adds the result code: " (19)").
    static const QRegularExpression sqlite("constraint failed: (.*?)(?:\\s*\\(\\d+\\))?$");
    // SQL Server: "... in object 'dbo.Fornece' [with unique index 'IX']. The duplicate key value is (F1)."
    static const QRegularExpression objeto("object '(?:[^'.]*\\.)?([^']*)'");
    // In SQL Server's 2627 message this names the PRIMARY KEY or UNIQUE constraint, and in 2601
    // the unique index.
    static const QRegularExpression indice("(?:constraint|unique index) '([^']*)'");
    // Greedy, so a value that itself holds parentheses is taken up to the last ")".
    static const QRegularExpression duplicado("duplicate key value is \\((.*)\\)");
    if (auto m = sqlite.match(motor); m.hasMatch()) {
        QStringList colunas;
        // SQLite lists several columns of one key separated by ", ". The whole list becomes the
        // key text.
        for (const QString& c : m.captured(1).split(", ")) {
            const QString t = c.trimmed();
            if (t.startsWith("index '")) {
                // "index 'IX'" becomes "índice IX". The closing quote is cut only when present.
                colunas << "índice " + t.mid(7).chopped(t.endsWith('\'') ? 1 : 0);
                continue;
            }
            // Without a dot, `ponto` is -1. The whole text is then the column, and `tabela` keeps
            // whatever an earlier column gave it.
            const int ponto = int(t.indexOf('.'));
            if (ponto > 0) tabela = t.left(ponto);
            colunas << t.mid(ponto + 1);
        }
        chave = colunas.join(", ");
    } else {
        // The optional group drops a schema prefix, so 'dbo.Fornece' gives Fornece.
        tabela = objeto.match(motor).captured(1);
        if (auto m = indice.match(motor); m.hasMatch()) chave = "índice " + m.captured(1);
        valor = duplicado.match(motor).captured(1);
    }
    QString texto = tabela.isEmpty() ? QString("Já existe um registo com a mesma chave")
                                     : QString("Já existe na tabela '%1' um registo com a mesma chave").arg(tabela);
    // With both parts the text reads "(IX: F1)", and with only the value it reads "(F1)".
    if (!chave.isEmpty() || !valor.isEmpty())
        texto += " (" + chave + (chave.isEmpty() || valor.isEmpty() ? "" : ": ") + valor + ")";
    texto += ".\nIndique outro valor e repita a gravação.";
    // When neither the table nor the key could be read, the engine's own words are kept so that
    // nothing they said is lost.
    if (tabela.isEmpty() && chave.isEmpty()) texto += "\n(" + motor + ")";
    return texto;
}

// Accepts the half-open range [-2^63, 2^63). The conversion truncates toward zero, so 3.9 gives 3.
// A value such as 1e19 is refused with 8115 and the number in 17 significant digits. A NaN fails
// both comparisons and is refused too.
std::optional<qint64> inteiroDeReal(double d, Erro& erro) {
    // 2^63 is exact as a double; every double below it in magnitude fits.
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) return qint64(d);
    erro = erroDe(TipoErro::Outro, 8115,
                  QString("O número %1 é grande demais para uma coluna de inteiros.").arg(d, 0, 'g', 17));
    return std::nullopt;
}

// The name map is built on first use. It is filled from the last column to the first, so when two
// names differ only in case, the first column overwrites the others and wins. Unknown names answer
// -1. Both sides are compared in lower case.
int CursorImpl::indice(const QString& nome) const {
    if (m_nomes.isEmpty()) {
        for (int i = numCampos() - 1; i >= 0; --i) m_nomes.insert(campo(i).nome.toLower(), i);
    }
    return m_nomes.value(nome.toLower(), -1);
}

CursorMemoria::CursorMemoria(QList<InfoCampo> campos, std::vector<QVariantList> linhas)
    : m_campos(std::move(campos)), m_linhas(std::move(linhas)) {}

// `fonte` must already be on its first row: with m_eof set, no row is copied. Each turn copies the
// current row and then advances. The loop stops at the end or at a read error, and that error is
// carried over for the caller to check. The copy starts before its first row, so callers follow it
// with irPara(0).
std::unique_ptr<CursorMemoria> CursorMemoria::copiar(CursorImpl& fonte) {
    QList<InfoCampo> campos;
    for (int i = 0; i < fonte.numCampos(); ++i) campos.push_back(fonte.campo(i));
    std::vector<QVariantList> linhas;
    while (!fonte.m_eof) {
        QVariantList l;
        l.reserve(campos.size());
        for (int i = 0; i < campos.size(); ++i) l.push_back(fonte.valor(i));
        linhas.push_back(std::move(l));
        if (!fonte.avancar()) break;
    }
    auto c = std::make_unique<CursorMemoria>(std::move(campos), std::move(linhas));
    c->m_erro = fonte.erro();
    return c;
}

// From the starting position -1 this lands on row 0.
bool CursorMemoria::avancar() { return irPara(m_pos + 1); }

// Out-of-range positions are clamped instead of refused. With 3 rows, irPara(5) leaves m_pos 3,
// eof true and bof false, and answers false. irPara(-1) sets bof, and sets eof only when there are
// no rows. With no rows at all, both flags are set.
bool CursorMemoria::irPara(long pos) {
    long n = long(m_linhas.size());
    if (pos < 0) {
        m_pos = -1;
        m_bof = true;
        m_eof = n == 0;
        return false;
    }
    if (pos >= n) {
        m_pos = n;
        m_eof = true;
        m_bof = n == 0;
        return false;
    }
    m_pos = pos;
    m_eof = m_bof = false;
    return true;
}

// Answers a null QVariant before the first row, after the last, or for a column out of range.
QVariant CursorMemoria::valor(int i) const {
    if (m_eof || m_pos < 0 || i < 0 || i >= m_campos.size()) return {};
    return m_linhas[m_pos][i];
}
// A QDateTime is written as "yyyy-MM-dd HH:mm:ss" by textoDataHora rather than by QVariant's own
// conversion. Other types, QDate included, use toString().
QString CursorMemoria::texto(int i) const {
    QVariant v = valor(i);
    if (v.userType() == QMetaType::QDateTime) return textoDataHora(v.toDateTime());
    return v.toString();
}
bool CursorMemoria::nulo(int i) const { return valor(i).isNull(); }

namespace {
// Guarded by one mutex, which covers both hashes.
struct Registo {
    QMutex mutex;
    QHash<QString, Procedimento> procs;
    // The names as callers spelled them, each with the procedure it found: a
    // name asked again is not folded to lower case again. Emptied whenever a
    // procedure is registered (its place may change).
    QHash<QString, const Procedimento*> grafias;
};
// A function-local static, built once on first use. C++ makes that construction thread-safe.
Registo& registo() {
    static Registo r;
    return r;
}
} // namespace

// First the exact spelling is looked up in the cache. Otherwise the key is trimmed and lower-cased
// and a "dbo." prefix is dropped, so " DBO.Calcular " looks for "calcular".
const Procedimento* procurarProcedimento(const QString& nome) {
    Registo& r = registo();
    QMutexLocker l(&r.mutex);
    if (auto g = r.grafias.constFind(nome); g != r.grafias.constEnd()) return *g;
    QString chave = nome.trimmed().toLower();
    if (chave.startsWith("dbo.")) chave = chave.mid(4);
    auto it = r.procs.constFind(chave);
    if (it == r.procs.constEnd()) return nullptr;
    // Bounded at 1024 spellings, so that callers using many spellings cannot grow the cache
    // without limit. Registering a procedure empties it.
    if (r.grafias.size() < 1024) r.grafias.insert(nome, &it.value());
    return &it.value();
}

// An unknown name fails with 2812 ObjetoInexistente, the number SQL Server uses. A procedure that
// fails without setting its own error gets a generic 50000 message naming it.
bool chamarRegistado(Ligacao& self, const QString& nome, QList<ParamProc>& params, Recordset* linhas, Erro& erro) {
    const Procedimento* p = procurarProcedimento(nome);
    if (!p) {
        erro = erroDe(TipoErro::ObjetoInexistente, 2812, QString("O procedimento '%1' não existe.").arg(nome.trimmed()));
        return false;
    }
    Erro e;
    Recordset local;
    // Without a caller's recordset, the rows go into a local one that is thrown away.
    bool ok = (*p)(self, params, linhas ? linhas : &local, e);
    if (!ok) erro = e.ok() ? erroDe(TipoErro::Outro, 50000, QString("O procedimento '%1' falhou.").arg(nome)) : e;
    return ok;
}

// Fallback for engines without their own pointer form: each value is copied into a list and run
// through the list form of executar. The pointers only need to stay valid during the call.
bool LigacaoImpl::executar(const QString& sql, const std::vector<const QVariant*>& params, long* afetadas) {
    QVariantList l;
    l.reserve(qsizetype(params.size()));
    for (const QVariant* v : params) l.append(*v);
    return executar(sql, l, afetadas);
}

namespace {
// For engines without statements of their own to keep: the values are kept
// and each run goes through the engine's executar().
class InstrucaoGenerica : public InstrucaoImpl {
public:
    // Keeps every bound value in m_valores and runs the statement text through the connection's
    // executar each time. The values are never cleared, so a second run reuses whatever was bound
    // before unless it is bound again.
    InstrucaoGenerica(LigacaoImpl* lig, const QString& sql) : m_lig(lig), m_sql(sql) {}
    bool nulo(int i, Erro& erro) override { return por(i, QVariant(), erro); }
    bool inteiro(int i, qint64 v, Erro& erro) override { return por(i, QVariant(v), erro); }
    bool real(int i, double v, Erro& erro) override { return por(i, QVariant(v), erro); }
    // Always copies the bytes into a QString, whatever `fixo` says.
    bool textoUtf8(int i, const char* p, int n, bool, Erro& erro) override {
        return por(i, QString::fromUtf8(p, n), erro);
    }
    bool valor(int i, const QVariant& v, Erro& erro) override {
        // Checks that the value can be stored, giving the 1-based position for the message, before
        // keeping it.
        return valorGuardavel(v, i + 1, erro) && por(i, v, erro);
    }
    bool executar(long* afetadas) override { return m_lig->executar(m_sql, m_valores, afetadas); }

private:
    // Accepts indexes 0 to 65535. A higher index grows the list and leaves invalid QVariants in
    // the gap: binding index 2 first gives three values, the first two null.
    bool por(int i, const QVariant& v, Erro& erro) {
        if (i < 0 || i > 65535) {
            erro = erroDe(TipoErro::Sintaxe, 8144, QString("A instrução não tem o parâmetro %1.").arg(i + 1));
            return false;
        }
        if (i >= m_valores.size()) m_valores.resize(i + 1);
        m_valores[i] = v;
        return true;
    }
    LigacaoImpl* m_lig;
    QString m_sql;
    QVariantList m_valores;
};
} // namespace

std::unique_ptr<InstrucaoImpl> LigacaoImpl::preparar(const QString& sql) {
    return std::make_unique<InstrucaoGenerica>(this, sql);
}

// Engines that do not override this refuse the copy with NaoSuportado.
bool LigacaoImpl::copiarBase(const QString&) {
    m_erro = erroDe(TipoErro::NaoSuportado, 0,
                    "A cópia de uma base de dados em uso só é feita pelo servidor embutido.\n"
                    "No SQL Server use as cópias de segurança do próprio servidor.");
    return false;
}

// The cause is kept apart in m_causaPerda, so that each later statement can raise the error again
// through WT_EXIGE_ABERTA, and anularTransacao can report it. The error keeps the cause's native
// number but takes the type TransacaoPerdida.
void LigacaoImpl::marcarTransacaoPerdida(const Erro& causa) {
    m_transacaoPerdida = true;
    m_causaPerda = causa;
    m_erro = causa;
    m_erro.tipo = TipoErro::TransacaoPerdida;
    m_erro.mensagem = QString("O servidor anulou a transacção em curso: %1\n"
                              "Nada do que foi feito nela ficou gravado. Anule a transacção e repita a operação.")
                          .arg(causa.mensagem);
}

// For example, number 3, login "sa" and base "Contas" give "ligação n.º 3 (sa em Contas)".
QString LigacaoImpl::descricao() const {
    return QString("ligação n.º %1 (%2 em %3)").arg(m_numero).arg(m_login, m_base);
}

// Called by the destructor and by Ligacao::fechar. Each descriptor is closed and the map emptied,
// so a second call finds nothing to close.
void LigacaoImpl::libertarTravoes() {
    for (int fd : std::as_const(m_travoes)) ::close(fd); // closing releases the lock
    m_travoes.clear();
}

} // namespace detalhe

using namespace detalhe;

// The key is trimmed and lower-cased, and a second registration under the same key replaces the
// first. The spelling cache is emptied because an insertion into the hash may move the stored
// procedures it points to.
void registarProcedimento(const QString& nome, Procedimento fn) {
    QMutexLocker l(&registo().mutex);
    registo().procs.insert(nome.trimmed().toLower(), std::move(fn));
    registo().grafias.clear();
}
bool procedimentoRegistado(const QString& nome) { return procurarProcedimento(nome) != nullptr; }

QString textoData(const QDate& d) { return d.toString("yyyy-MM-dd"); }
QString textoDataHora(const QDateTime& d) { return d.toString("yyyy-MM-dd HH:mm:ss"); }

// ---- Recordset ------------------------------------------------------------

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::Recordset(std::unique_ptr<CursorImpl> c) : m_c(std::move(c)) {}

// Positioned on the first row, so eof is false whenever there are rows.
Recordset Recordset::deLinhas(QList<InfoCampo> campos, std::vector<QVariantList> linhas) {
    auto c = std::make_unique<CursorMemoria>(std::move(campos), std::move(linhas));
    c->irPara(0);
    return Recordset(std::move(c));
}

bool Recordset::aberto() const { return m_c != nullptr; }
void Recordset::fechar() { m_c.reset(); }
// With no cursor both ends hold, so a loop over a closed Recordset runs no times.
bool Recordset::eof() const { return !m_c || m_c->m_eof; }
bool Recordset::bof() const { return !m_c || m_c->m_bof; }
// Does nothing once at the end. A forward-only cursor that fails while advancing sets its erro().
void Recordset::moveNext() {
    if (m_c && !m_c->m_eof) m_c->avancar();
}
// Moving to a given row needs a static cursor. A forward-only one answers false without moving.
bool Recordset::moveFirst() { return m_c && m_c->estatico() && m_c->irPara(0); }
// From the first row this goes to -1 and leaves the cursor at bof.
bool Recordset::movePrevious() { return m_c && m_c->estatico() && m_c->irPara(m_c->posicao() - 1); }
// With no rows, contagem() is 0, so this goes to -1 and answers false.
bool Recordset::moveLast() { return m_c && m_c->estatico() && m_c->irPara(m_c->contagem() - 1); }
bool Recordset::move(long p) { return m_c && m_c->estatico() && m_c->irPara(p); }
// At the end the answer is -1, not the count the cursor holds as its position.
long Recordset::posicao() const { return (!m_c || m_c->m_eof) ? -1 : m_c->posicao(); }
long Recordset::recordCount() const { return m_c ? m_c->contagem() : -1; }
int Recordset::numCampos() const { return m_c ? m_c->numCampos() : 0; }
// A static empty InfoCampo lets an out-of-range index still get a reference.
const InfoCampo& Recordset::campo(int i) const {
    static const InfoCampo vazio;
    if (!m_c || i < 0 || i >= m_c->numCampos()) return vazio;
    return m_c->campo(i);
}
int Recordset::indice(const QString& nome) const { return m_c ? m_c->indice(nome) : -1; }
// Ranges are checked here, so a cursor's valor() is called only on a current row with a valid
// column.
QVariant Recordset::valor(int i) const {
    if (!m_c || m_c->m_eof || i < 0 || i >= m_c->numCampos()) return {};
    return m_c->valor(i);
}
QVariant Recordset::valor(const QString& nome) const { return valor(indice(nome)); }
bool Recordset::nulo(int i) const {
    if (!m_c || m_c->m_eof || i < 0 || i >= m_c->numCampos()) return true;
    return m_c->nulo(i);
}
QString Recordset::texto(int i) const {
    if (!m_c || m_c->m_eof || i < 0 || i >= m_c->numCampos()) return {};
    return m_c->texto(i);
}
QString Recordset::texto(const QString& nome) const { return texto(indice(nome)); }
ValorDirecto Recordset::valorDirecto(int i) const {
    if (!m_c || m_c->m_eof || i < 0 || i >= m_c->numCampos()) return {};
    return m_c->valorDirecto(i);
}
const Erro& Recordset::erro() const {
    static const Erro nenhum;
    return m_c ? m_c->erro() : nenhum;
}

// ---- Ligacao --------------------------------------------------------------

Ligacao::Ligacao() = default;
// Copies share the engine connection that m_impl holds, so closing one closes it for all copies.
Ligacao::~Ligacao() = default;
Ligacao::Ligacao(const Ligacao&) = default;
Ligacao& Ligacao::operator=(const Ligacao&) = default;

// A server text that looks like a path ("/…", "~/…" or "./…") opens the embedded engine on that
// file. Any other text that is not blank goes to ODBC, and a blank text is Nemhum.
Motor Ligacao::motorDoServidor(const QString& servidor) {
    const QStringView s = QStringView(servidor).trimmed();
    if (s.isEmpty()) return Motor::Nenhum;
    if (s.startsWith(u'/') || s.startsWith(u"~/") || s.startsWith(u"./")) return Motor::Embutido;
    return Motor::Odbc;
}

namespace {
// Messages and readers that take a bound value's text get the bytes' text.
void registarTextoUtf8() {
    // The converter is registered once, through the initialisation of the static.
    static const bool feito = QMetaType::registerConverter<TextoUtf8, QString>(
        [](const TextoUtf8& t) { return QString::fromUtf8(t.bytes); });
    static_cast<void>(feito);
}
} // namespace

// The meta types are registered before any value is bound. An engine already open on this object
// is closed first. When opening fails, the engine is dropped and its error moved to m_erroFechada,
// so lastError() still reports it.
bool Ligacao::abrir(const ParamLigacao& p) {
    MoedaMeta::registar();
    registarTextoUtf8();
    if (m_impl && m_impl->aberta()) m_impl->fechar();
    switch (motorDoServidor(p.servidor)) {
    case Motor::Nenhum:
        m_impl.reset();
        m_erroFechada = erroDe(TipoErro::ServidorInvalido, 53,
                               "Não foi indicado o servidor de base de dados.");
        return false;
    case Motor::Embutido: m_impl = criarEmbutido(); break;
    case Motor::Odbc: m_impl = criarOdbc(); break;
    }
    if (!m_impl) {
        m_erroFechada = erroDe(TipoErro::NaoSuportado, 0, "Este tipo de servidor não está disponível.");
        return false;
    }
    // Each attempt to open takes the next process-wide number, starting at 1, even if it then
    // fails.
    static std::atomic<int> numero{0};
    m_impl->m_numero = ++numero;
    bool ok = m_impl->abrir(p);
    if (!ok) {
        m_erroFechada = m_impl->m_erro;
        m_impl.reset();
    }
    return ok;
}

// The named locks are released before the engine closes.
void Ligacao::fechar() {
    if (m_impl) m_impl->libertarTravoes();
    if (m_impl) m_impl->fechar();
    m_impl.reset();
}
bool Ligacao::aberta() const { return m_impl && m_impl->aberta(); }
Motor Ligacao::motor() const { return m_impl ? m_impl->motor() : Motor::Nenhum; }
QString Ligacao::servidor() const { return m_impl ? m_impl->m_servidor : QString(); }
QString Ligacao::baseDados() const { return m_impl ? m_impl->m_base : QString(); }
QString Ligacao::login() const { return m_impl ? m_impl->m_login : QString(); }
// A closed connection answers with the SQL Server dialect.
const Dialecto& Ligacao::dialecto() const {
    static const Dialecto padrao(Sabor::SqlServer);
    return m_impl ? m_impl->dialecto() : padrao;
}
int Ligacao::tempoComando() const { return m_impl ? m_impl->m_tempoComando : 0; }
void Ligacao::setTempoComando(int s) {
    if (m_impl) m_impl->setTempoComando(s);
}

namespace {
Erro& fechada(Erro& e) {
    e = erroDe(TipoErro::LigacaoPerdida, 0, "A ligação à base de dados não está aberta.");
    return e;
}
} // namespace

// Each checked call starts with a clear error, so lastError() after a success is ok. When closed,
// the "not open" error goes to the engine if one exists, and otherwise to m_erroFechada.
#define WT_EXIGE_LIGADA(ret)                                                                                   \
    if (!aberta()) {                                                                                           \
        if (m_impl) fechada(m_impl->m_erro);                                                                   \
        else fechada(m_erroFechada);                                                                           \
        return ret;                                                                                            \
    }                                                                                                          \
    m_impl->m_erro = Erro();

// Every statement waits for the rollback of a transaction the engine ended.
#define WT_EXIGE_ABERTA(ret)                                                                                   \
    WT_EXIGE_LIGADA(ret)                                                                                       \
    if (m_impl->m_transacaoPerdida) {                                                                          \
        m_impl->marcarTransacaoPerdida(m_impl->m_causaPerda);                                                  \
        return ret;                                                                                            \
    }

bool Ligacao::testar() {
    WT_EXIGE_ABERTA(false);
    auto v = escalar("SELECT 1");
    return v.has_value();
}

bool Ligacao::executar(const QString& sql, const QVariantList& params, long* afetadas) {
    WT_EXIGE_ABERTA(false);
    return m_impl->executar(sql, params, afetadas);
}

bool Ligacao::executarScript(const QString& sql) {
    WT_EXIGE_ABERTA(false);
    return m_impl->executarScript(sql);
}

// On failure the Instrucao is empty, and its executar() then reports 102.
Instrucao Ligacao::preparar(const QString& sql) {
    WT_EXIGE_ABERTA(Instrucao());
    auto i = m_impl->preparar(sql);
    if (!i) return Instrucao();
    return Instrucao(*this, std::move(i));
}

// The first value that could not be bound fails the run at this point, and is then cleared so that
// the next run, after binding again, can proceed.
bool Ligacao::executarPreparada(detalhe::InstrucaoImpl& i, Erro& erroLigacao, long* afetadas) {
    WT_EXIGE_ABERTA(false);
    if (!erroLigacao.ok()) {
        m_impl->m_erro = erroLigacao;
        erroLigacao = Erro();
        return false;
    }
    return i.executar(afetadas);
}

Instrucao::Instrucao() = default;
Instrucao::~Instrucao() = default;
Instrucao::Instrucao(Instrucao&&) noexcept = default;
Instrucao& Instrucao::operator=(Instrucao&&) noexcept = default;
Instrucao::Instrucao(const Ligacao& lig, std::unique_ptr<detalhe::InstrucaoImpl> i) : m_lig(lig), m_i(std::move(i)) {}

// Only the first value that could not be bound is kept: it is the one to tell.
#define WT_LIGA(chamada)                                                                                       \
    Erro e;                                                                                                    \
    if (!m_i) return;                                                                                          \
    if (!m_i->chamada && m_erroLigacao.ok()) m_erroLigacao = e;

// Each ligar* does nothing on an empty Instrucao, and keeps only the first binding failure.
void Instrucao::ligarNulo(int i) { WT_LIGA(nulo(i, e)) }
void Instrucao::ligarInteiro(int i, qint64 v) { WT_LIGA(inteiro(i, v, e)) }
void Instrucao::ligarReal(int i, double v) { WT_LIGA(real(i, v, e)) }
// The text is copied here. The form below passes `fixo`, so the bytes must stay in place until the
// run ends.
void Instrucao::ligarTextoUtf8(int i, const char* texto, int bytes) { WT_LIGA(textoUtf8(i, texto, bytes, false, e)) }
void Instrucao::ligarTextoUtf8SemCopia(int i, const char* texto, int bytes) {
    WT_LIGA(textoUtf8(i, texto, bytes, true, e))
}
void Instrucao::ligarValor(int i, const QVariant& v) { WT_LIGA(valor(i, v, e)) }
#undef WT_LIGA

bool Instrucao::executar(long* afetadas) {
    if (!m_i) {
        m_lig.definirErro(erroDe(TipoErro::Sintaxe, 102, "A instrução não foi preparada."));
        return false;
    }
    return m_lig.executarPreparada(*m_i, m_erroLigacao, afetadas);
}

// The engine's cursor starts before its first row. It is advanced once so that a failure on the
// first read is reported here, as a null Recordset, and not left for the first access. A static
// cursor is copied row by row into memory and the engine cursor freed. A forward-only cursor is
// handed over already on its first row.
Recordset Ligacao::abrirRs(const QString& sql, const QVariantList& params, Cursor cursor) {
    WT_EXIGE_ABERTA(Recordset());
    auto c = m_impl->consultar(sql, params);
    if (!c) return Recordset();
    c->avancar();
    if (!c->erro().ok()) {
        m_impl->m_erro = c->erro();
        return Recordset();
    }
    if (cursor == Cursor::Estatico) {
        auto mem = CursorMemoria::copiar(*c);
        c.reset();
        if (!mem->erro().ok()) {
            m_impl->m_erro = mem->erro();
            return Recordset();
        }
        mem->irPara(0);
        return Recordset(std::move(mem));
    }
    return Recordset(std::move(c));
}

// Answers nothing on failure or when there are no rows or columns. A NULL in the first column
// gives a null QVariant, not nothing.
std::optional<QVariant> Ligacao::escalar(const QString& sql, const QVariantList& params) {
    Recordset rs = abrirRs(sql, params);
    if (!rs.aberto() || rs.eof() || rs.numCampos() == 0) return std::nullopt;
    return rs.valor(0);
}

// Transactions do not nest: a second start fails and leaves the first one open.
bool Ligacao::iniciarTransacao() {
    WT_EXIGE_ABERTA(false);
    if (m_impl->m_emTransacao) {
        m_impl->m_erro = erroDe(TipoErro::Outro, 0, "Já existe uma transacção aberta nesta ligação.");
        return false;
    }
    if (!m_impl->iniciar()) return false;
    m_impl->m_emTransacao = true;
    return true;
}
// When the commit fails, the flag stays set so that the caller can still roll back.
bool Ligacao::confirmarTransacao() {
    WT_EXIGE_ABERTA(false);
    if (!m_impl->m_emTransacao) {
        m_impl->m_erro = erroDe(TipoErro::Outro, 0, "Não existe nenhuma transacção aberta.");
        return false;
    }
    bool ok = m_impl->confirmar();
    if (ok) m_impl->m_emTransacao = false;
    return ok;
}
// Only LIGADA is required, not ABERTA, so that this stays the one call allowed after a lost
// transaction. The open flag is cleared whatever the engine answers.
bool Ligacao::anularTransacao() {
    WT_EXIGE_LIGADA(false);
    if (!m_impl->m_emTransacao) {
        m_impl->m_erro = erroDe(TipoErro::Outro, 0, "Não existe nenhuma transacção aberta.");
        return false;
    }
    bool ok = m_impl->anular();
    Erro falha = m_impl->m_erro;
    m_impl->m_emTransacao = false;
    // The loss state is cleared here, so later statements run again, while the caller still gets
    // false and the cause.
    if (m_impl->m_transacaoPerdida) {
        // Nothing left to undo: say so, so that the caller knows the work is gone.
        m_impl->m_transacaoPerdida = false;
        m_impl->m_erro = m_impl->m_causaPerda;
        m_impl->m_erro.tipo = TipoErro::TransacaoPerdida;
        m_impl->m_erro.mensagem =
            QString("A transacção já tinha sido anulada pelo servidor (%1): nada do que foi feito nela ficou gravado.\n"
                    "Repita a operação.")
                .arg(m_impl->m_causaPerda.mensagem);
        m_impl->m_causaPerda = Erro();
        return false;
    }
    if (!ok) m_impl->m_erro = falha;
    return ok;
}
bool Ligacao::emTransacao() const { return m_impl && m_impl->m_emTransacao; }
bool Ligacao::transacaoPerdida() const { return m_impl && m_impl->m_transacaoPerdida; }

bool Ligacao::copiarBase(const QString& destino) {
    WT_EXIGE_ABERTA(false);
    return m_impl->copiarBase(destino);
}
QString Ligacao::descricao() const { return m_impl ? m_impl->descricao() : QString(); }

// The cache key is lower-case with "dbo." dropped. On a miss, the engine is asked using the
// catalogue spelling, without the mutex held. Only a non-empty list is kept, so an error or a
// table that does not exist is asked about again next time.
QList<InfoCampo> Ligacao::colunas(const QString& tabela) {
    WT_EXIGE_ABERTA({});
    QString chave = tabela.trimmed().toLower();
    if (chave.startsWith("dbo.")) chave = chave.mid(4);
    Catalogo* cat = m_impl->catalogo();
    if (!cat) return {};
    {
        QMutexLocker l(&cat->mutex);
        auto it = cat->colunas.constFind(chave);
        if (it != cat->colunas.constEnd()) return it.value();
    }
    auto nome = nomeTabela(tabela);
    if (!nome) return {};
    QList<InfoCampo> cols = m_impl->colunas(*nome);
    if (!cols.isEmpty()) {
        QMutexLocker l(&cat->mutex);
        cat->colunas.insert(chave, cols);
    }
    return cols;
}

// The table list is kept only in a catalogue with a schema version. Without one, it is read from
// the engine on every call. Two names that differ only in case keep the first spelling. An unknown
// table answers nothing with the error still ok, while an engine failure answers nothing with the
// error set, and callers tell the two apart that way.
std::optional<QString> Ligacao::nomeTabela(const QString& tabela) {
    WT_EXIGE_ABERTA(std::nullopt);
    QString t = tabela.trimmed();
    if (t.startsWith("dbo.", Qt::CaseInsensitive)) t = t.mid(4);
    const QString chave = t.toLower();
    Catalogo* cat = m_impl->catalogo();
    if (!cat) return std::nullopt;
    {
        QMutexLocker l(&cat->mutex);
        if (cat->tabelasLidas) {
            auto it = cat->tabelas.constFind(chave);
            if (it == cat->tabelas.constEnd()) return std::nullopt;
            return it.value();
        }
    }
    const QStringList lista = m_impl->tabelas();
    if (!m_impl->m_erro.ok()) return std::nullopt;
    QHash<QString, QString> nomes;
    for (const QString& n : lista)
        if (!nomes.contains(n.toLower())) nomes.insert(n.toLower(), n);
    QMutexLocker l(&cat->mutex);
    if (cat->versionado) {
        cat->tabelas = nomes;
        cat->tabelasLidas = true;
    }
    auto it = nomes.constFind(chave);
    if (it == nomes.constEnd()) return std::nullopt;
    return it.value();
}

// SQL Server's indexes come from sp_helpindex, skipping the primary key, and the description tells
// whether an index is unique. For the embedded engine, only the indexes whose origin is "c" are
// kept, which SQLite gives to those made by CREATE INDEX.
QList<InfoIndice> Ligacao::indices(const QString& tabela) {
    WT_EXIGE_ABERTA({});
    QList<InfoIndice> r;
    auto nome = nomeTabela(tabela);
    if (!nome) return r;
    if (dialecto().sabor() == Sabor::SqlServer) {
        Recordset rs = abrirRs("EXEC sp_helpindex ?", {*nome});
        for (; !rs.eof(); rs.moveNext()) {
            QString desc = rs.texto("index_description");
            if (desc.contains("primary key")) continue;
            InfoIndice i;
            i.nome = rs.texto("index_name").trimmed();
            for (const QString& k : rs.texto("index_keys").split(',')) i.colunas << k.trimmed();
            i.unico = desc.contains("unique");
            r << i;
        }
        m_impl->m_erro = Erro(); // a table without indexes answers no rows
        return r;
    }
    Recordset rs = abrirRs("SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY seq DESC", {*nome});
    std::vector<std::pair<QString, bool>> lista;
    for (; !rs.eof(); rs.moveNext())
        if (rs.texto(2) == "c") lista.push_back({rs.texto(0), rs.valor(1).toInt() != 0});
    // The list is read in full and its cursor closed before the per-index queries, so only one of
    // these cursors is open at a time.
    rs.fechar();
    for (const auto& [n, unico] : lista) {
        InfoIndice i;
        i.nome = n;
        i.unico = unico;
        Recordset c = abrirRs("SELECT name FROM pragma_index_info(?) ORDER BY seqno", {n});
        for (; !c.eof(); c.moveNext()) i.colunas << c.texto(0);
        r << i;
    }
    return r;
}

namespace {
// The name is limited to 1 to 100 ASCII letters, digits and underscores, so the path cannot leave
// the folder. The file name is lower-cased, so names that differ only in case share one lock.
// Without a server folder the answer is empty.
QString ficheiroTravao(const QString& servidor, const QString& nome) {
    static const QRegularExpression valido("^[A-Za-z0-9_]{1,100}$");
    QString pasta = Embutido::pastaServidor(servidor);
    if (pasta.isEmpty() || !valido.match(nome).hasMatch()) return {};
    // Every user of the server takes and tests the same lock files: the
    // folder and the files are open to all (the files hold nothing).
    const QString travoes = pasta + "/travoes";
    // Mode 01777 lets any user create files in the folder, while the sticky bit lets only each
    // file's owner remove it.
    if (!QFileInfo::exists(travoes) && QDir().mkpath(travoes)) ::chmod(travoes.toLocal8Bit().constData(), 01777);
    return travoes + "/" + nome.toLower() + ".lock";
}
} // namespace

// Works only on the embedded engine. Each lock is one open descriptor held with flock. A name this
// connection already holds, or one held through any other open of the file, in this process or
// another, fails with 2714, as SQL Server does for an object that already exists.
bool Ligacao::tomarTravao(const QString& nome) {
    WT_EXIGE_ABERTA(false);
    if (motor() != Motor::Embutido) {
        m_impl->m_erro = erroDe(TipoErro::NaoSuportado, 0, "Os travões nomeados só existem no servidor embutido.");
        return false;
    }
    QString f = ficheiroTravao(servidor(), nome);
    if (f.isEmpty()) {
        m_impl->m_erro = erroDe(TipoErro::Sintaxe, 102, QString("O nome '%1' não é válido.").arg(nome));
        return false;
    }
    if (m_impl->m_travoes.contains(nome.toLower())) {
        m_impl->m_erro = erroDe(TipoErro::ChaveDuplicada, 2714, QString("O objecto '%1' já existe.").arg(nome));
        return false;
    }
    const QByteArray caminho = f.toLocal8Bit();
    // O_NOFOLLOW refuses a symbolic link in place of the lock file. O_CLOEXEC keeps child
    // processes from inheriting, and so holding, the lock.
    int fd = ::open(caminho.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid()) ::fchmod(fd, 0666); // whatever the umask
    } else if (errno == EACCES) {
        // Another user's file: a lock needs no more than reading it.
        fd = ::open(caminho.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        m_impl->m_erro = erroDe(errno == EROFS ? TipoErro::SoLeitura : TipoErro::SemPermissao, 5120,
                                QString("Não é possível usar o ficheiro de bloqueio '%1' (%2).\n"
                                        "Peça ao administrador acesso de escrita à pasta 'travoes' do servidor.")
                                    .arg(f, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    // Non-blocking: a lock already held fails at once instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        m_impl->m_erro = erroDe(TipoErro::ChaveDuplicada, 2714, QString("O objecto '%1' já existe.").arg(nome));
        return false;
    }
    m_impl->m_travoes.insert(nome.toLower(), fd);
    return true;
}

// Closing the descriptor releases the lock. A name this connection does not hold fails with 3701.
bool Ligacao::libertarTravao(const QString& nome) {
    WT_EXIGE_ABERTA(false);
    auto it = m_impl->m_travoes.find(nome.toLower());
    if (it == m_impl->m_travoes.end()) {
        m_impl->m_erro = erroDe(TipoErro::ObjetoInexistente, 3701, QString("O objecto '%1' não existe.").arg(nome));
        return false;
    }
    ::close(it.value());
    m_impl->m_travoes.erase(it);
    return true;
}

bool Ligacao::existeTabela(const QString& tabela) { return nomeTabela(tabela).has_value(); }

bool Ligacao::existeColuna(const QString& tabela, const QString& coluna) {
    for (const InfoCampo& c : colunas(tabela))
        if (c.nome.compare(coluna.trimmed(), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList Ligacao::basesDados() {
    WT_EXIGE_ABERTA({});
    return m_impl->basesDados();
}
QStringList Ligacao::tabelas() {
    WT_EXIGE_ABERTA({});
    return m_impl->tabelas();
}
QStringList Ligacao::logins() {
    WT_EXIGE_ABERTA({});
    return m_impl->logins();
}

namespace {
// Checks the table and the columns against the catalogue and answers their
// catalogue spelling, quoted, and their types.
bool validarNomes(Ligacao& lig, const QString& tabela, const QStringList& colunas, QString& tabelaQ,
                  QStringList& colunasQ, Erro& erro, std::vector<TipoCampo>* tipos = nullptr) {
    // An error is set here only when the lookup found nothing without an engine error. Otherwise
    // the connection already holds the engine's error. Names are compared after trimming and
    // ignoring case, then quoted in their catalogue spelling, and their types are added in the
    // caller's order.
    auto nome = lig.nomeTabela(tabela);
    if (!nome) {
        if (lig.lastError().ok())
            erro = erroDe(TipoErro::ObjetoInexistente, 208, QString("A tabela '%1' não existe.").arg(tabela));
        return false;
    }
    QList<InfoCampo> cols = lig.colunas(*nome);
    tabelaQ = lig.dialecto().citar(*nome);
    for (const QString& c : colunas) {
        auto it = std::find_if(cols.begin(), cols.end(), [&](const InfoCampo& i) {
            return i.nome.compare(c.trimmed(), Qt::CaseInsensitive) == 0;
        });
        if (it == cols.end()) {
            erro = erroDe(TipoErro::ObjetoInexistente, 207,
                          QString("A coluna '%1' não existe na tabela '%2'.").arg(c, *nome));
            return false;
        }
        colunasQ << lig.dialecto().citar(it->nome);
        if (tipos) tipos->push_back(it->tipo);
    }
    return true;
}

bool numerico(TipoCampo t) { return t == TipoCampo::Inteiro || t == TipoCampo::Decimal || t == TipoCampo::Moeda; }

// The statement of a keyed write, built and checked against the catalogue
// once per connection, table and set of columns: repeated writes never list
// the catalogue again, and finding it again builds nothing. `params`
// receives the values, read in place, in the order of the columns.
const EscritaChave* escritaChave(Ligacao& lig, detalhe::LigacaoImpl& impl, QChar tipo, const QString& tabela,
                                 const QVariantMap& valores, const QString& colunaChave,
                                 std::vector<const QVariant*>& params) {
    // Searched at three levels: the last write, its names compared one by one as the values are
    // taken; then a hash of kind, table, key and names; then a build checked against the
    // catalogue. A QVariantMap iterates in key order, so names and values always follow the sorted
    // order of the keys.
    params.clear();
    // Row after row into the same table: the last one, its names compared
    // as the values are taken, in one pass over the map.
    // Short names: compared in place, without a call into Qt.
    auto mesmo = [](const QString& a, const QString& b) {
        // QString copies share their data, so a matching pointer settles equality without
        // comparing characters.
        return a.size() == b.size() && (a.constData() == b.constData() ||
                                        std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0);
    };
    if (const EscritaChave* u = impl.m_ultimaEscrita; u && u->tipo == tipo && u->nomes.size() == valores.size() &&
                                                       mesmo(u->tabela, tabela) && mesmo(u->chave, colunaChave)) {
        auto nome = u->nomes.cbegin();
        for (auto it = valores.cbegin(); it != valores.cend(); ++it, ++nome) {
            if (!mesmo(*nome, it.key())) break;
            params.push_back(&it.value());
        }
        // Every name matched in order, so the last write serves again.
        if (qsizetype(params.size()) == valores.size()) return u;
        params.clear();
    }
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) params.push_back(&it.value());
    auto igual = [&](const EscritaChave& e) {
        return e.tipo == tipo && e.tabela == tabela && e.chave == colunaChave &&
               std::equal(e.nomes.cbegin(), e.nomes.cend(), valores.keyBegin(), valores.keyEnd());
    };
    size_t h = qHashMulti(0, tipo, tabela, colunaChave);
    for (auto k = valores.keyBegin(); k != valores.keyEnd(); ++k) h = qHashMulti(h, *k);
    auto it = impl.m_escritas.constFind(h);
    // A match of the hash alone is not trusted. The full comparison guards against two different
    // writes with the same hash, and when they collide, the new one is built and takes the old
    // one's place.
    if (it != impl.m_escritas.constEnd() && igual(*it)) return impl.m_ultimaEscrita = &it.value();

    EscritaChave e;
    e.tipo = tipo;
    e.tabela = tabela;
    e.chave = colunaChave;
    e.nomes = valores.keys();
    QStringList todas = e.nomes;
    // For updates and deletes the key column goes last, so that it is checked too and its quoted
    // name is the last entry of `cols`.
    if (tipo != u'I') todas << colunaChave;
    QString t;
    QStringList cols;
    if (!validarNomes(lig, tabela, todas, t, cols, impl.m_erro, &e.tipos)) return nullptr;
    // Positions among all the columns. The key's position, last, lies beyond the values and is
    // never checked in tiposAceites.
    for (size_t i = 0; i < e.tipos.size(); ++i)
        if (numerico(e.tipos[i])) e.numericas.push_back(i);
    if (tipo == u'I') {
        QStringList marcas;
        for (int i = 0; i < cols.size(); ++i) marcas << "?";
        e.sql = cols.isEmpty() ? QString("INSERT INTO %1 DEFAULT VALUES").arg(t)
                               : QString("INSERT INTO %1 (%2) VALUES (%3)").arg(t, cols.join(", "), marcas.join(", "));
    } else if (tipo == u'U') {
        // For example, updating Nome and Morada keyed by Codigo on SQL Server gives "UPDATE
        // [Fornece] SET [Morada] = ?, [Nome] = ? WHERE [Codigo] = ?", with the columns in key
        // order.
        const QString chaveQ = cols.takeLast();
        QStringList sets;
        for (const QString& c : cols) sets << c + " = ?";
        e.sql = QString("UPDATE %1 SET %2 WHERE %3 = ?").arg(t, sets.join(", "), chaveQ);
    } else {
        // A delete passes an empty map, so the key column is the only entry.
        e.sql = QString("DELETE FROM %1 WHERE %2 = ?").arg(t, cols[0]);
    }
    // At 256 kept writes all of them are dropped before this insertion, which keeps the memory per
    // connection bounded.
    if (impl.m_escritas.size() >= 256) impl.esquecerEscritas();
    return impl.m_ultimaEscrita = &impl.m_escritas.insert(h, e).value();
}

// A text never goes into a numeric column (the embedded engine would keep
// "1,5" or "abc" as text, which SQL sums then read as 0).
bool tiposAceites(const EscritaChave& e, const std::vector<const QVariant*>& valores, Erro& erro) {
    for (size_t i : e.numericas) {
        // The positions ascend, so once one is beyond the values, all the rest are too.
        if (i >= valores.size()) break;
        const QVariant& v = *valores[i];
        const int id = v.data_ptr().type().id();
        if (id == QMetaType::QString || id == QMetaType::QChar || id == qMetaTypeId<TextoUtf8>()) {
            erro = erroDe(TipoErro::Restricao, 8114,
                          QString("O texto '%1' não pode ser guardado na coluna numérica '%2' da tabela '%3'.")
                              .arg(v.toString().left(50), e.nomes[qsizetype(i)], e.tabela));
            return false;
        }
    }
    return true;
}
} // namespace

std::optional<qint64> Ligacao::inserirLinha(const QString& tabela, const QVariantMap& valores) {
    WT_EXIGE_ABERTA(std::nullopt);
    // The pointers refer into `valores` and are valid only during this call.
    std::vector<const QVariant*>& params = m_impl->m_valores; // its room is kept from one write to the next
    const EscritaChave* e = escritaChave(*this, *m_impl, u'I', tabela, valores, QString(), params);
    if (!e) return std::nullopt;
    if (!tiposAceites(*e, params, m_impl->m_erro)) return std::nullopt;
    if (!m_impl->executar(e->sql, params, nullptr)) return std::nullopt;
    // The identity is asked for only after a successful insert.
    return m_impl->ultimaIdentidade();
}

// The table's bytes are compared against the cached UTF-16 name one by one. Any non-ASCII byte
// ends the fast path, and the text is then converted from UTF-8.
std::optional<qint64> Ligacao::inserirLinhaLiteral(const char* tabela, qsizetype n, const QVariantMap& valores) {
    WT_EXIGE_ABERTA(std::nullopt);
    // The last keyed write's table, when it is this one, is used as it is
    // (a copy shares its text): nothing is converted.
    if (const EscritaChave* u = m_impl->m_ultimaEscrita; u && u->tabela.size() == n) {
        const QChar* t = u->tabela.constData();
        qsizetype i = 0;
        while (i < n && uchar(tabela[i]) < 0x80 && t[i].unicode() == uchar(tabela[i])) ++i;
        if (i == n) {
            // A copy, not a reference into the cached entry: escritaChave may drop its cached
            // writes while still reading the table name.
            const QString mesma = u->tabela;
            return inserirLinha(mesma, valores);
        }
    }
    return inserirLinha(QString::fromUtf8(tabela, n), valores);
}

bool Ligacao::atualizarLinha(const QString& tabela, const QString& colunaChave, const QVariant& chave,
                             const QVariantMap& valores) {
    WT_EXIGE_ABERTA(false);
    // An empty map changes nothing and succeeds without checking the table or the key.
    if (valores.isEmpty()) return true;
    std::vector<const QVariant*>& params = m_impl->m_valores;
    const EscritaChave* e = escritaChave(*this, *m_impl, u'U', tabela, valores, colunaChave, params);
    if (!e) return false;
    if (!tiposAceites(*e, params, m_impl->m_erro)) return false;
    // The key's value goes last, matching the final "?" of the WHERE clause.
    params.push_back(&chave);
    return m_impl->executar(e->sql, params, nullptr);
}

bool Ligacao::apagarLinha(const QString& tabela, const QString& colunaChave, const QVariant& chave) {
    WT_EXIGE_ABERTA(false);
    std::vector<const QVariant*>& params = m_impl->m_valores;
    const EscritaChave* e = escritaChave(*this, *m_impl, u'D', tabela, QVariantMap(), colunaChave, params);
    if (!e) return false;
    // The key is the only value, passed as a one-element list.
    return m_impl->executar(e->sql, {chave}, nullptr);
}

bool Ligacao::chamarProcedimento(const QString& nome, QList<ParamProc>& params, Recordset* linhas) {
    WT_EXIGE_ABERTA(false);
    return m_impl->chamarProcedimento(*this, nome, params, linhas);
}

// Without an engine this answers the error of the failed open or the "not open" error.
const Erro& Ligacao::lastError() const { return m_impl ? m_impl->m_erro : m_erroFechada; }
void Ligacao::definirErro(const Erro& e) {
    if (m_impl) m_impl->m_erro = e;
    else m_erroFechada = e;
}
void Ligacao::limparErro() {
    if (m_impl) m_impl->m_erro = Erro();
    m_erroFechada = Erro();
}

// ---- Dialecto -------------------------------------------------------------

QString Dialecto::semBloqueio() const { return m_sabor == Sabor::SqlServer ? " WITH (NOLOCK)" : QString(); }

// SQL Server puts TOP after SELECT and any DISTINCT, so "select distinct a from t" with 3 becomes
// "select distinct TOP 3 a from t". Text that does not start with SELECT is returned trimmed but
// unchanged. The other dialect appends " LIMIT n".
QString Dialecto::limitar(const QString& sql, int n) const {
    if (m_sabor == Sabor::SqlServer) {
        QString s = sql.trimmed();
        static const QRegularExpression re("^select\\s+(distinct\\s+)?", QRegularExpression::CaseInsensitiveOption);
        QRegularExpressionMatch m = re.match(s);
        if (!m.hasMatch()) return s;
        return s.left(m.capturedLength()) + QString("TOP %1 ").arg(n) + s.mid(m.capturedLength());
    }
    return sql.trimmed() + QString(" LIMIT %1").arg(n);
}

QString Dialecto::concatenar(const QStringList& e) const {
    return "(" + e.join(m_sabor == Sabor::SqlServer ? " + " : " || ") + ")";
}

QString Dialecto::agora() const { return m_sabor == Sabor::SqlServer ? "GETDATE()" : "GETDATE()"; }

QString Dialecto::numerico(const QString& expr) const { return "ISNUMERIC(" + expr + ")"; }

QString Dialecto::somaMoeda(const QString& expr) const {
    // The other dialect calls the functions WT_SOMA_MOEDA and WT_MOEDA by name.
    return m_sabor == Sabor::SqlServer ? "SUM(CAST(" + expr + " AS money))" : "WT_SOMA_MOEDA(" + expr + ")";
}

QString Dialecto::moeda(const QString& expr) const {
    return m_sabor == Sabor::SqlServer ? "CAST(" + expr + " AS money)" : "WT_MOEDA(" + expr + ")";
}

// Outside SQL Server, a global table becomes a plain table named with the prefix tmpglobal_,
// unquoted, while a local one goes into the temp schema, quoted.
QString Dialecto::tabelaTemporaria(const QString& nome, bool global) const {
    if (m_sabor == Sabor::SqlServer) return (global ? "##" : "#") + nome;
    return global ? "tmpglobal_" + nome : "temp." + citar(nome);
}

// The closing delimiter is doubled inside the name, so a]b becomes [a]]b] and a"b becomes "a""b".
QString Dialecto::citar(const QString& id) const {
    QString n = id;
    if (m_sabor == Sabor::SqlServer) return "[" + n.replace("]", "]]") + "]";
    return "\"" + n.replace("\"", "\"\"") + "\"";
}

// Single quotes are doubled, so it's becomes 'it''s'.
QString Dialecto::literal(const QString& valor) const {
    QString v = valor;
    return "'" + v.replace("'", "''") + "'";
}

QString Dialecto::comprimento(const QString& expr) const {
    // SQL Server's LEN ignores trailing blanks, so the other dialect trims on the right first, and
    // "ab  " gives 2 in both.
    return m_sabor == Sabor::SqlServer ? "LEN(" + expr + ")" : "LENGTH(RTRIM(" + expr + "))";
}

QString Dialecto::subtexto(const QString& expr, const QString& inicio, const QString& tamanho) const {
    return (m_sabor == Sabor::SqlServer ? "SUBSTRING(" : "SUBSTR(") + expr + ", " + inicio + ", " + tamanho + ")";
}

} // namespace db
