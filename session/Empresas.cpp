#include "session/Empresas.h"

#include "core/ErroAdo.h"
#include "core/KilmoLigacao.h"
#include "core/CaixaMensagem.h"
#include "crypto/clsEncripta.h"
#include "platform/Definicoes.h"
#include "platform/Relogio.h"
#include "ui/listas/Listas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <dirent.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace ListaServidores {
namespace {
const QString kApp = "WQuorvant";
const QString kSeccao = QString::fromUtf8("Autenticação");
} // namespace

QList<EntradaServidor> ler(int maximo) {
    QList<EntradaServidor> l;
    for (int n = 1; n <= maximo; ++n) {
        const QString s = QString::number(n);
        EntradaServidor e{n, Definicoes::GetSetting(kApp, kSeccao, "Servidor" + s),
                          Definicoes::GetSetting(kApp, kSeccao, "Login" + s),
                          Definicoes::GetSetting(kApp, kSeccao, "Password" + s),
                          Definicoes::GetSetting(kApp, kSeccao, "TipoAutenticacao" + s)};
        if (!e.servidor.trimmed().isEmpty()) l.append(e);
    }
    return l;
}

bool gravar(int n, const QString& servidor, const QString& login, const QString& passwordPlana,
            const QString& tipo, QString* erro) {
    const QString s = QString::number(n);
    clsEncripta porta;
    const QString password = passwordPlana.isEmpty()
                                 ? QString()
                                 : porta.Encripta(0, clsEncripta::ChaveServidores(), passwordPlana);
    // The entry's four values are written whole or not at all.
    return Definicoes::Lote{QString()}
        .guardar(kApp, kSeccao, "Servidor" + s, servidor)
        .guardar(kApp, kSeccao, "Login" + s, login)
        .guardar(kApp, kSeccao, "Password" + s, password)
        .guardar(kApp, kSeccao, "TipoAutenticacao" + s, tipo)
        .gravarSemAvisar(erro);
}
} // namespace ListaServidores

namespace Empresa_Validacoes {

namespace {
// The value of a text's leading digits (0 without any).
int valorInicial(const QString& t) {
    static const QRegularExpression re(R"(^\s*(\d+))");
    const auto m = re.match(t);
    return m.hasMatch() ? m.captured(1).left(9).toInt() : 0;
}

// DATABASEPROPERTY of a SQL Server database: true when it answers 1.
bool propriedade(db::Ligacao& servidor, const QString& base, const char* nome) {
    auto v = servidor.escalar(QString("SELECT DATABASEPROPERTY(?, '%1') AS Sit_DB").arg(nome), {base});
    return v && v->isValid() && v->toInt() == 1;
}

QString textoTamanho(double mb) { return QString::number(qint64(std::nearbyint(mb))) + " Mb"; }
} // namespace

QString textoVersao(const QString& versao) {
    if (versao.isEmpty()) return {};
    return QString::number(versao.left(4).toInt()) + "." + versao.right(3);
}

QColor cor(LinhaEmpresa::Cor c) {
    switch (c) {
    case LinhaEmpresa::Cor::Vermelho: return QColor(255, 0, 0);
    case LinhaEmpresa::Cor::Azul: return QColor(0, 0, 255);
    default: return QColor();
    }
}

QString VerTamanhoDB(db::Ligacao& conn) {
    if (conn.motor() == db::Motor::Embutido) {
        const QString f = db::Embutido::ficheiroBase(conn.servidor(), conn.baseDados());
        qint64 bytes = QFileInfo(f).size();
        if (QFileInfo::exists(f + "-wal")) bytes += QFileInfo(f + "-wal").size();
        return textoTamanho(double(bytes) / (1024.0 * 1024.0));
    }
    double paginas = 0;
    db::Recordset rs = conn.abrirRs("SELECT size AS Size FROM sysfiles" + conn.dialecto().semBloqueio());
    for (; rs.aberto() && !rs.eof(); rs.moveNext()) paginas += rs.valor(0).toDouble();
    return textoTamanho(paginas * 8 / 1024);
}

namespace {
// The stored password of an entry in plain ("" when there is none or it
// cannot be read: the server then refuses the login), with ciphers set up
// once for each thread.
QString passwordPlana(const QString& chave, const EntradaServidor& e) {
    if (e.passwordCifrada.trimmed().isEmpty()) return {};
    thread_local clsEncripta porta;
    return porta.Desencripta(0, chave, e.passwordCifrada).value_or(QString());
}

// The list's filters: the year's leading number and a part of the name.
struct Filtros {
    Filtros(const QString& strAno, const QString& strNome)
        : porAno(!strAno.trimmed().isEmpty()), ano(porAno ? valorInicial(strAno) : 0),
          nome(strNome.trimmed().toUpper()) {}
    bool vazios() const { return !porAno && nome.isEmpty(); }
    bool passa(const LinhaEmpresa& l) const {
        return (!porAno || valorInicial(l.ano) == ano) && (nome.isEmpty() || l.nome.toUpper().contains(nome));
    }
    bool porAno;
    int ano;
    QString nome;
};

// What the list shows of a company, as read from its database.
struct Valores {
    QString nome; // NomeEmpresa trimmed (or the first warehouse line), without the read-only mark
    QString ano;
    int convertida = 0;
    QString versao;
};

// Reads a company's values on an open connection. When its name is empty,
// `gravarNome` receives the name to store and `chave` the row's key.
void lerValores(db::Ligacao& emp, Valores& v, std::optional<QString>& gravarNome, QVariant& chave) {
    // The three columns the list needs; a company without one of them is
    // read whole, and what it lacks stays empty.
    db::Recordset pg = emp.abrirRs("SELECT NomeEmpresa, Ano, ConverteuNVARCHAR, NumRegisto FROM ParamGeral");
    if (!pg.aberto()) pg = emp.abrirRs("SELECT * FROM ParamGeral");
    if (pg.aberto() && !pg.eof()) {
        const QVariant guardado = pg.valor("NomeEmpresa");
        v.nome = pg.texto("NomeEmpresa").trimmed();
        v.ano = pg.texto("Ano").trimmed();
        const int i = pg.indice("ConverteuNVARCHAR");
        v.convertida = i >= 0 ? valorInicial(pg.texto(i)) : 0;
        chave = pg.valor("NumRegisto");
        pg.fechar();
        if (v.nome.isEmpty()) {
            auto linha1 = emp.escalar(emp.dialecto().limitar(
                "SELECT linha1 FROM Armazens" + emp.dialecto().semBloqueio() + " WHERE linha1 <> '' ORDER BY Codigo",
                1));
            v.nome = linha1 && linha1->isValid() ? linha1->toString().trimmed() : QString();
            // Stored once: a name already stored as it would be written is left alone.
            if (guardado.isNull() || guardado.toString() != v.nome) gravarNome = v.nome;
        }
    }
    pg.fechar();
    if (auto versao = emp.escalar("SELECT Versao FROM Actualiza" + emp.dialecto().semBloqueio());
        versao && versao->isValid() && !versao->isNull())
        v.versao = textoVersao(versao->toString());
}

bool gravarNomeEmpresa(db::Ligacao& lig, const QString& nome, const QVariant& chave) {
    return lig.executar("UPDATE ParamGeral SET NomeEmpresa = ? WHERE NumRegisto = ?", {nome, chave});
}

// ---- Embedded servers -------------------------------------------------------
//
// An embedded company's values are kept in this process once read, with the
// identity of its file and of its log (device, inode, size, modification and
// change times): a list read again (a filter, a refresh) opens no database
// that has not changed since. Values are kept only when the files did not
// change while they were read and their last change is older than the margin
// below, so that a change made within the same tick of the file system's
// clock, which may leave the times as they were, is never taken for no change.

constexpr qint64 kMargemNs = 2'000'000'000;

struct Identidade {
    quint64 dispositivo = 0, inode = 0;
    qint64 tamanho = 0, modificado = 0, alterado = 0;
    // The log beside it; an empty log and no log are the same state. Its
    // change time is not looked at: SQLite running as root gives the log
    // its database's owner at every open, which sets that time.
    quint64 inodeWal = 0;
    qint64 tamanhoWal = 0, modificadoWal = 0;
    bool operator==(const Identidade&) const = default;
    qint64 ultimaMudanca() const { return std::max({modificado, alterado, modificadoWal}); }
};

qint64 ns(const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// Nothing when the file is gone or is not a plain file (a folder, for `pasta`).
std::optional<Identidade> identidade(const QByteArray& ficheiro, bool pasta = false) {
    struct stat st {};
    if (::stat(ficheiro.constData(), &st) != 0 || !(pasta ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)))
        return std::nullopt;
    Identidade i;
    i.dispositivo = quint64(st.st_dev);
    i.inode = quint64(st.st_ino);
    i.tamanho = qint64(st.st_size);
    i.modificado = ns(st.st_mtim);
    i.alterado = ns(st.st_ctim);
    if (pasta) return i;
    struct stat wal {};
    if (::stat((ficheiro + "-wal").constData(), &wal) == 0 && wal.st_size > 0) {
        i.inodeWal = quint64(wal.st_ino);
        i.tamanhoWal = qint64(wal.st_size);
        i.modificadoWal = ns(wal.st_mtim);
    }
    return i;
}

struct Guardada {
    Identidade id;
    Valores valores;
    bool soLeitura = false; // a change of the file's mode sets its change time
};
// The embedded companies' databases of a folder, by name, in name order.
struct BaseEmbutida {
    QString nome, ficheiro;
};
// What is kept of a server folder: its companies' files as last listed (while
// the folder, whose times change when a file is added, removed or renamed in
// it, stays as it was), and each company's values; each listing of a folder
// keeps only the companies it found.
struct Pasta {
    std::optional<Identidade> id;
    QString prefixo;
    QList<BaseEmbutida> bases;
    QHash<QString, Guardada> empresas;
};
// A company's row as read, before the list's filters and the entry's values.
struct LinhaCrua {
    LinhaEmpresa l;
    bool aberta = false, offline = false, soLeitura = false;
    int convertida = 0;
};
// The row of a company as the list shows it for a server entry: the marks
// of a read-only or unopened company, the entry's values and the colour.
LinhaEmpresa linhaFinal(const LinhaCrua& c, const EntradaServidor& e) {
    LinhaEmpresa l = c.l;
    if (c.aberta) {
        if (c.soLeitura) l.nome += " - (Só Leitura)";
    } else {
        if (c.offline) l.nome = "Desligada";
        if (!l.nome.trimmed().isEmpty()) l.nome = "Base de Dados - (" + l.nome + ")";
        l.ano = "====";
    }
    l.servidor = e.servidor;
    l.login = e.login;
    l.passwordCifrada = e.passwordCifrada;
    l.tipo = e.tipo;
    l.cor = (c.offline || c.soLeitura) ? LinhaEmpresa::Cor::Vermelho
            : c.convertida == 0        ? LinhaEmpresa::Cor::Azul
                                       : LinhaEmpresa::Cor::Normal;
    return l;
}

// A server entry whose login passed a folder's catalogue, as configured (its
// password as stored, enciphered, and the key it is read with: the same
// stored password under the same key is the same password), with the answer
// the list had for it, unfiltered.
using Resposta = std::shared_ptr<const ResultadoServidor>;
struct Aceite {
    QString chave;
    Resposta resposta;
    bool de(const EntradaServidor& e, const QString& k) const {
        const EntradaServidor& a = resposta->entrada;
        return e.servidor == a.servidor && e.login == a.login && e.tipo == a.tipo &&
               e.passwordCifrada == a.passwordCifrada && k == chave;
    }
};
// A folder whose every company was listed without an error at one generation
// of the watch below, with the entries that passed its catalogue then.
struct PastaLimpa {
    quint64 geracao = 0;
    QString prefixo;
    QList<Aceite> aceites;
};
// What is known of a server folder: the watch's generation of it, its last
// listing and its last clean listing.
struct EstadoPasta {
    QString pasta;
    std::optional<quint64> geracao; // none: not watched (yet, or any more)
    Pasta listada;
    PastaLimpa limpa;
};

// The process's memory of the embedded servers' folders, with a watch on
// them: any change of a file in a folder (a write, a new log, a mode, a file
// added, removed or renamed) gives the folder a new generation. The kernel
// queues a change's event while the change is made, and the queue is read
// before every look at folders, so a folder whose generation is the one of
// its last clean listing has not changed since. Where a folder cannot be
// watched, it has no generation and is always looked at file by file.
// Everything here is used under `mutex`.
class Memoria {
public:
    QMutex mutex;

    EstadoPasta& estado(const QString& pasta) {
        std::shared_ptr<EstadoPasta>& p = m_pastas[pasta];
        if (!p) {
            p = std::make_shared<EstadoPasta>();
            p->pasta = pasta;
        }
        return *p;
    }
    // The folder of an embedded server entry (nothing for other servers).
    EstadoPasta* estadoDe(const QString& servidor) {
        // An absolute name always names the same folder.
        const bool absoluto = servidor.startsWith('/');
        if (absoluto) {
            if (const auto it = m_porServidor.constFind(servidor); it != m_porServidor.constEnd()) return *it;
        } else if (db::Ligacao::motorDoServidor(servidor) != db::Motor::Embutido) {
            return nullptr;
        }
        const QString pasta = db::Embutido::pastaServidor(servidor);
        if (pasta.isEmpty()) return nullptr;
        EstadoPasta* p = &estado(pasta);
        if (absoluto) m_porServidor.insert(servidor, p);
        return p;
    }
    // The folder's generation, watching it from now on if it was not.
    std::optional<quint64> geracao(EstadoPasta& p) {
        if (p.geracao || !fila()) return p.geracao;
        const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(p.pasta).constData(),
                                           IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                               IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                               IN_ONLYDIR);
        if (wd < 0) return std::nullopt;
        // A folder watched again (after it was moved away) may keep its old
        // watch number: it gets a new generation anyway.
        m_porWd.insert(wd, &p);
        p.geracao = ++m_contador;
        return p.geracao;
    }
    // Reads the changes queued since the last look.
    void lerFila() {
        if (!fila()) return;
        alignas(inotify_event) char buf[16384];
        for (;;) {
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0) return; // nothing more (EAGAIN)
            for (ssize_t i = 0; i < n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buf + i);
                i += ssize_t(sizeof(inotify_event) + ev->len);
                if (ev->mask & IN_Q_OVERFLOW) {
                    // Events were lost: every folder is looked at again.
                    for (const auto& p : std::as_const(m_pastas))
                        if (p->geracao) p->geracao = ++m_contador;
                    continue;
                }
                const auto it = m_porWd.constFind(ev->wd);
                if (it == m_porWd.constEnd()) continue;
                EstadoPasta* p = *it;
                if (ev->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
                    // The folder itself went away: watched again when listed.
                    p->geracao.reset();
                    if (ev->mask & IN_IGNORED) m_porWd.erase(it);
                    continue;
                }
                p->geracao = ++m_contador;
            }
        }
    }

private:
    bool fila() {
        if (m_fd < 0 && !m_semVigia) {
            m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            m_semVigia = m_fd < 0;
        }
        return m_fd >= 0;
    }
    QHash<QString, std::shared_ptr<EstadoPasta>> m_pastas; // by folder, never removed
    QHash<QString, EstadoPasta*> m_porServidor;            // by absolute server name
    int m_fd = -1;
    bool m_semVigia = false;
    quint64 m_contador = 0;
    QHash<int, EstadoPasta*> m_porWd;
};
Memoria& memoria() {
    static Memoria m;
    return m;
}
std::atomic<int> g_basesLidas{0};

// The answers kept for embedded server entries whose folder has not changed
// since a clean listing that the same entry passed are appended to `r`; the
// others' positions (other servers included) are returned.
std::vector<qsizetype> guardados(const QList<EntradaServidor>& es, const QString& chave, const Filtros& f,
                                 const QString& prefixo, QList<Resposta>& r) {
    std::vector<qsizetype> outros;
    Memoria& m = memoria();
    QMutexLocker l(&m.mutex);
    m.lerFila();
    for (qsizetype i = 0; i < es.size(); ++i) {
        EstadoPasta* p = m.estadoDe(es[i].servidor);
        std::optional<quint64> geracao;
        if (p) geracao = m.geracao(*p);
        const Aceite* a = nullptr;
        if (geracao && p->limpa.geracao == *geracao && p->limpa.prefixo == prefixo)
            for (const Aceite& x : std::as_const(p->limpa.aceites))
                if (x.de(es[i], chave)) {
                    a = &x;
                    break;
                }
        if (!a) {
            outros.push_back(i);
            continue;
        }
        if (f.vazios() && a->resposta->entrada.n == es[i].n) {
            r.append(a->resposta);
        } else {
            auto g = std::make_shared<ResultadoServidor>();
            g->entrada = es[i];
            g->ligou = true;
            for (const LinhaEmpresa& le : a->resposta->linhas)
                if (f.passa(le)) g->linhas.append(le);
            r.append(std::move(g));
        }
    }
    return outros;
}

QList<BaseEmbutida> basesEmbutidas(const QString& pasta, const QString& prefixo) {
    QList<BaseEmbutida> r;
    DIR* d = ::opendir(QFile::encodeName(pasta).constData());
    if (!d) return r;
    while (const dirent* de = ::readdir(d)) {
        // A folder in a company's place is listed too: the company cannot be
        // opened, and its row says so.
        if (de->d_type != DT_REG && de->d_type != DT_LNK && de->d_type != DT_DIR && de->d_type != DT_UNKNOWN)
            continue;
        const QString f = QFile::decodeName(de->d_name);
        if (f.startsWith('.') || !f.endsWith(".db", Qt::CaseInsensitive)) continue;
        const QString nome = f.chopped(3);
        if (nome.size() != prefixo.size() + 4 || !nome.startsWith(prefixo, Qt::CaseInsensitive)) continue;
        r.append({nome, pasta + '/' + f});
    }
    ::closedir(d);
    std::sort(r.begin(), r.end(), [](const BaseEmbutida& a, const BaseEmbutida& b) {
        return a.nome.compare(b.nome, Qt::CaseInsensitive) < 0;
    });
    return r;
}

// Reads one embedded company through a connection that only reads; an empty
// name is stored through a connection of its own, as the list always did.
bool lerEmbutida(const EntradaServidor& e, const QString& password, const QString& tipo, const QString& base,
                 bool soLeitura, Valores& v, bool& gravou, ResultadoServidor& r) {
    g_basesLidas.fetch_add(1, std::memory_order_relaxed);
    db::ParamLigacao p;
    p.servidor = e.servidor;
    p.baseDados = base;
    p.login = tipo.toUpper() == "WIN" ? QString() : e.login;
    p.password = password;
    p.autenticacao = tipo;
    p.tempoLigacao = 60;
    p.tempoComando = 120;
    p.soLeitura = true;
    db::Ligacao emp;
    if (!emp.abrir(p)) {
        r.errosBases.append({base, emp.lastError()});
        return false;
    }
    std::optional<QString> nome;
    QVariant chave;
    // Every read in one snapshot of the database, ended by closing.
    static_cast<void>(emp.executarScript("BEGIN"));
    lerValores(emp, v, nome, chave);
    emp.fechar();
    gravou = false;
    if (nome && !soLeitura && chave.isValid()) {
        QString pw = password, t = tipo;
        db::Ligacao escrita;
        if (!Kilmo::Abre_Connexao(escrita, e.servidor, base, e.login, pw, QString(), t, 120, 60, true) ||
            !gravarNomeEmpresa(escrita, *nome, chave))
            r.errosBases.append({base, escrita.lastError()});
        gravou = true;
    }
    return true;
}

void listarEmbutido(ResultadoServidor& r, const QString& password, const QString& tipo, const QString& prefixo,
                    const std::function<void(LinhaEmpresa&, bool, bool, bool, int)>& acrescentar) {
    const EntradaServidor& e = r.entrada;
    const QString pasta = db::Embutido::pastaServidor(e.servidor);
    // The embedded server's clock (which tests may set).
    const qint64 limite = Relogio::msDesdeEpoca() * 1'000'000 - kMargemNs;
    Pasta anterior, nova;
    {
        QMutexLocker l(&memoria().mutex);
        anterior = memoria().estado(pasta).listada;
    }
    const std::optional<Identidade> idPasta = identidade(QFile::encodeName(pasta), true);
    if (idPasta && anterior.id == idPasta && anterior.prefixo == prefixo) {
        nova.bases = anterior.bases;
        nova.id = anterior.id;
    } else {
        nova.bases = basesEmbutidas(pasta, prefixo);
        if (idPasta && idPasta->ultimaMudanca() < limite) nova.id = idPasta;
    }
    nova.prefixo = prefixo;
    for (const BaseEmbutida& b : std::as_const(nova.bases)) {
        const QByteArray f = QFile::encodeName(b.ficheiro);
        std::optional<Identidade> id = identidade(f);
        // A folder in the file's place is tried as a company file, so that
        // the connection layer says what is wrong with it.
        const bool pastaNoLugar = !id && identidade(f, true);
        if (!id && !pastaNoLugar) continue; // gone meanwhile, or neither a file nor a folder
        LinhaEmpresa l;
        l.codigo = b.nome.right(4);
        Valores v;
        bool aberta = true, soLeitura = false;
        const auto it = anterior.empresas.constFind(b.nome);
        if (id && it != anterior.empresas.constEnd() && it->id == *id) {
            v = it->valores;
            soLeitura = it->soLeitura;
            nova.empresas.insert(b.nome, *it);
        } else {
            if (id) soLeitura = ::access(f.constData(), W_OK) != 0;
            bool gravou = false;
            aberta = lerEmbutida(e, password, tipo, b.nome, soLeitura, v, gravou, r);
            const std::optional<Identidade> depois = identidade(f);
            if (aberta && !gravou && id && depois == id && id->ultimaMudanca() < limite)
                nova.empresas.insert(b.nome, Guardada{*id, v, soLeitura});
            if (depois) id = depois;
        }
        if (aberta) {
            l.nome = v.nome;
            l.ano = v.ano;
            l.versao = v.versao;
            if (id) l.tamanho = textoTamanho(double(id->tamanho + id->tamanhoWal) / (1024.0 * 1024.0));
        }
        acrescentar(l, aberta, false, soLeitura, v.convertida);
    }
    QMutexLocker l(&memoria().mutex);
    memoria().estado(pasta).listada = std::move(nova);
}
} // namespace

int basesLidas() { return g_basesLidas.load(); }

ResultadoServidor listar(const EntradaServidor& e, const QString& strAno, const QString& strNome,
                         const QString& strPrefixoDB, int tempoLigacao) {
    return listarComChave(e, clsEncripta::ChaveServidores(), strAno, strNome, strPrefixoDB, tempoLigacao);
}

ResultadoServidor listarComChave(const EntradaServidor& e, const QString& chave, const QString& strAno,
                                 const QString& strNome, const QString& strPrefixoDB, int tempoLigacao) {
    const Filtros filtros(strAno, strNome);
    ResultadoServidor r;
    r.entrada = e;
    QString tipo = e.tipo;
    if (tipo.trimmed().isEmpty()) tipo = "SQL";
    // The row of one database, once its values are known.
    const auto acrescentar = [&](LinhaEmpresa& l, bool aberta, bool offline, bool soLeitura, int convertida) {
        LinhaEmpresa final = linhaFinal({l, aberta, offline, soLeitura, convertida}, e);
        if (filtros.passa(final)) r.linhas.append(std::move(final));
    };

    if (db::Ligacao::motorDoServidor(e.servidor) == db::Motor::Embutido) {
        // A folder unchanged since a clean listing that this entry passed
        // gives that listing's rows again.
        QList<Resposta> guardado;
        if (guardados({e}, chave, filtros, strPrefixoDB, guardado).empty()) return *guardado.front();
        // An embedded server's databases are the files of its folder: the
        // credentials are checked against its catalogue without opening one.
        const QString pasta = db::Embutido::pastaServidor(e.servidor);
        std::optional<quint64> vista;
        if (!pasta.isEmpty()) {
            QMutexLocker l(&memoria().mutex);
            memoria().lerFila();
            vista = memoria().geracao(memoria().estado(pasta));
        }
        const bool vigiada = vista.has_value();
        const quint64 geracao = vista.value_or(0);
        const QString password = passwordPlana(chave, e);
        const QString login = tipo.toUpper() == "WIN" ? db::Embutido::contaSistema() : e.login;
        db::Erro erro;
        if (!db::Embutido::verificarLogin(e.servidor, login, password, tipo.toUpper(), &erro)) {
            r.erroServidor = erro;
            return r;
        }
        r.ligou = true;
        QList<LinhaEmpresa> todas; // before the filters
        listarEmbutido(r, password, tipo, strPrefixoDB,
                       [&](LinhaEmpresa& l, bool aberta, bool offline, bool soLeitura, int convertida) {
                           todas.append(linhaFinal({l, aberta, offline, soLeitura, convertida}, e));
                           if (filtros.passa(todas.back())) r.linhas.append(todas.back());
                       });
        if (vigiada && r.errosBases.isEmpty()) {
            QMutexLocker l(&memoria().mutex);
            PastaLimpa& p = memoria().estado(pasta).limpa;
            if (p.geracao != geracao || p.prefixo != strPrefixoDB) p = PastaLimpa{geracao, strPrefixoDB, {}};
            auto resposta = std::make_shared<ResultadoServidor>();
            resposta->entrada = e;
            resposta->ligou = true;
            resposta->linhas = todas;
            Aceite a{chave, std::move(resposta)};
            const auto it = std::find_if(p.aceites.begin(), p.aceites.end(),
                                         [&](const Aceite& x) { return x.de(e, chave); });
            if (it != p.aceites.end())
                *it = std::move(a);
            else
                p.aceites.append(std::move(a));
        }
        return r;
    }

    const QString password = passwordPlana(chave, e);
    db::Ligacao servidor;
    QString pw = password;
    if (!Kilmo::Abre_Connexao(servidor, e.servidor, "Master", e.login, pw, QString(), tipo, 30, int16_t(tempoLigacao),
                              true)) {
        r.erroServidor = servidor.lastError();
        if (r.erroServidor.ok()) r.erroServidor.mensagem = "Não foi possível ligar ao servidor.";
        return r;
    }
    QStringList nomes = servidor.basesDados();
    r.ligou = true;
    for (int i = int(nomes.size()) - 1; i >= 0; --i)
        if (nomes[i].size() != strPrefixoDB.size() + 4 || !nomes[i].startsWith(strPrefixoDB, Qt::CaseInsensitive))
            nomes.removeAt(i);
    std::sort(nomes.begin(), nomes.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });

    for (const QString& nome : nomes) {
        LinhaEmpresa l;
        l.codigo = nome.right(4);
        const bool offline = propriedade(servidor, nome, "IsOffline");
        const bool soLeitura = propriedade(servidor, nome, "IsReadOnly");
        Valores v;
        db::Ligacao emp;
        bool aberta = false;
        if (!offline) {
            QString pwe = password, t = tipo;
            aberta = Kilmo::Abre_Connexao(emp, e.servidor, nome, e.login, pwe, QString(), t, 120, 60, true);
            if (!aberta) r.errosBases.append({nome, emp.lastError()});
        }
        if (aberta) {
            std::optional<QString> gravarNome;
            QVariant chave;
            lerValores(emp, v, gravarNome, chave);
            if (gravarNome && !soLeitura && chave.isValid() && !gravarNomeEmpresa(emp, *gravarNome, chave))
                r.errosBases.append({nome, emp.lastError()});
            l.nome = v.nome;
            l.ano = v.ano;
            l.versao = v.versao;
            l.tamanho = VerTamanhoDB(emp);
            emp.fechar();
        }
        acrescentar(l, aberta, offline, soLeitura, v.convertida);
    }
    return r;
}

void prepararLista(ListView& lvw) {
    lvw.modelo().limparLinhas();
    Kilmo::Cria_lvwLISTA(lvw, kColunas);
    lvw.setUniformRowHeights(true);
    // Sorted by the company's name.
    lvw.modelo().setOrdenacao(1, 0);
    larguraDasColunas(lvw);
}

void larguraDasColunas(ListView& lvw) {
    lvw.setMinimumWidth(std::max(lvw.minimumWidth(), lvw.larguraParaColunas()));
}

void mostrar(ListView& lvw, const ResultadoServidor& r) {
    if (!r.ligou) {
        reportarErroDb(r.erroServidor, "Ligação à Base de Dados (" + r.entrada.servidor + "/Master)", "Abrir Ligação");
        return;
    }
    for (const auto& [base, erro] : r.errosBases)
        reportarErroDb(erro, "Ligação à Base de Dados (" + r.entrada.servidor + "/" + base + ")", "Abrir Ligação");
    if (r.linhas.isEmpty()) return;
    ModeloLista& m = lvw.modelo();
    const int antes = m.numLinhas();
    std::vector<QStringList> celulas;
    celulas.reserve(size_t(r.linhas.size()));
    for (const LinhaEmpresa& l : r.linhas)
        celulas.push_back({l.codigo, l.nome, l.ano, l.servidor, l.login, l.passwordCifrada, l.tipo, l.versao, l.tamanho});
    const int primeira = m.acrescentarLinhas(std::move(celulas));
    // The name's colour tells an offline, read-only or unconverted company.
    for (int i = 0; i < r.linhas.size(); ++i) {
        const QColor c = cor(r.linhas[i].cor);
        if (c.isValid()) m.setCor(primeira + i, 1, int64_t(c.red()) | int64_t(c.green()) << 8 | int64_t(c.blue()) << 16);
    }
    if (m.sorted()) m.ordenar();
    if (antes == 0 || m.atual() == 0) m.setAtual(1);
    // The server's name (an embedded server's folder is a long path) is read
    // whole, up to a limit; beyond it the cell's tip shows it.
    lvw.alargarAoTexto(4, 48);
    larguraDasColunas(lvw);
}

void Carregar_Empresas_LVW(ListView& lvw, const QString& strServer, const QString& strLogin,
                           QString& strPASSWORD_Encriptada, const QString& strTipoAutentica, const QString& strAno,
                           const QString& strNome, const QString& strPrefixoDB) {
    Ampulheta a;
    mostrar(lvw, listar({0, strServer, strLogin, strPASSWORD_Encriptada, strTipoAutentica}, strAno, strNome,
                        strPrefixoDB));
}
} // namespace Empresa_Validacoes

namespace {
// The probes' own pools, one for the folders of embedded servers and one for
// the SQL Servers (a thread for each, so none waits behind an unreachable
// one). They are never destroyed: a probe that a server leaves hanging past
// its time-out must not hold up the end of the program. Folders answer in
// microseconds; the probes of SQL Servers spend most of their time waiting
// on the network, and their threads run at a lower CPU priority, so that
// setting up their connections does not hold back the folders' answers on a
// machine with few cores. They are their own pool's threads: the priority
// is never given back.
QThreadPool& novoPool() {
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(256);
    pool->setExpiryTimeout(30000);
    return *pool;
}
QThreadPool& poolSondas() {
    static QThreadPool& p = novoPool();
    return p;
}
QThreadPool& poolRede() {
    static QThreadPool& p = novoPool();
    return p;
}
// Nice 10: about a tenth of a core's share against busy threads, so that a
// loaded machine still sets up their connections well within their time-out.
void prioridadeDeRede() {
    thread_local bool feito = false;
    if (feito) return;
    feito = true;
    errno = 0;
    const int atual = ::getpriority(PRIO_PROCESS, 0); // this thread, on Linux
    if (errno == 0 && atual < 10) ::setpriority(PRIO_PROCESS, 0, 10);
}
} // namespace

ListagemEmpresas::ListagemEmpresas(QObject* pai) : QObject(pai) { qRegisterMetaType<ResultadoServidor>(); }
ListagemEmpresas::~ListagemEmpresas() = default;

void ListagemEmpresas::iniciar(const QList<EntradaServidor>& servidores, const QString& ano, const QString& nome,
                               int tempoLigacao) {
    m_geracao = std::make_shared<int>(0);
    m_pendentes = servidores.size();
    if (servidores.isEmpty()) {
        QMetaObject::invokeMethod(this, [this] { emit terminada(); }, Qt::QueuedConnection);
        return;
    }
    std::weak_ptr<int> geracao = m_geracao;
    QPointer<ListagemEmpresas> eu(this);
    m_servidores = servidores;
    m_respondido.assign(size_t(servidores.size()), false);
    // A server that has not answered within its connection time-out (and half
    // a second) is marked as not answering; a late answer is then dropped.
    QTimer::singleShot(tempoLigacao * 1000 + 500, this, [this, geracao] {
        if (m_geracao != geracao.lock()) return;
        QList<EntradaServidor> faltam;
        for (qsizetype i = 0; i < m_servidores.size(); ++i)
            if (!m_respondido[size_t(i)]) faltam.append(m_servidores[i]);
        for (const EntradaServidor& e : faltam) {
            ResultadoServidor r;
            r.entrada = e;
            r.erroServidor.tipo = db::TipoErro::TempoEsgotado;
            r.erroServidor.mensagem = QString("O servidor '%1' não respondeu a tempo.").arg(e.servidor);
            entregar(r);
        }
    });
    // The key of the stored passwords is read once for the whole list. The
    // folders unchanged since a clean listing that their entry passed answer
    // from memory at once, without a thread; each other server is probed on a
    // thread of its own, which deciphers its server's password.
    struct Sonda {
        EntradaServidor e;
        QString chave;
    };
    auto pastas = std::make_shared<std::vector<Sonda>>();
    const QString chave = clsEncripta::ChaveServidores();
    QList<Empresa_Validacoes::Resposta> prontos;
    prontos.reserve(servidores.size());
    std::vector<qsizetype> deRede; // positions of the SQL Servers
    for (const qsizetype i :
         Empresa_Validacoes::guardados(servidores, chave, Empresa_Validacoes::Filtros(ano, nome), "Quorvant", prontos))
        if (db::Ligacao::motorDoServidor(servidores[i].servidor) == db::Motor::Embutido)
            pastas->push_back({servidores[i], chave});
        else
            deRede.push_back(i);
    // Each answer is handed over through the application object, which
    // outlives every window.
    const auto entregarNaJanela = [eu, geracao](QList<ResultadoServidor> rs) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [eu, geracao, rs = std::move(rs)] {
                for (const ResultadoServidor& r : rs) {
                    if (!eu || geracao.expired() || eu->m_geracao != geracao.lock()) return;
                    eu->entregar(r);
                }
            },
            Qt::QueuedConnection);
    };
    const auto sondar = [geracao, ano, nome, tempoLigacao, entregarNaJanela](const Sonda& s) {
        if (geracao.expired()) return;
        ResultadoServidor r =
            Empresa_Validacoes::listarComChave(s.e, s.chave, ano, nome, "Quorvant", tempoLigacao);
        if (geracao.expired()) return;
        entregarNaJanela({r});
    };
    // The folders' answers take microseconds when nothing changed in them:
    // they are handed over together, so that the window's thread wakes once
    // for them rather than once for each. An answer waits for the others at
    // most kEsperaLote milliseconds.
    struct Lote {
        QMutex mutex;
        QList<ResultadoServidor> prontos;
        size_t faltam = 0;
    };
    constexpr int kEsperaLote = 15;
    auto lote = std::make_shared<Lote>();
    lote->faltam = pastas->size();
    const auto descarregar = [lote, entregarNaJanela] {
        QList<ResultadoServidor> rs;
        {
            QMutexLocker l(&lote->mutex);
            rs.swap(lote->prontos);
        }
        if (!rs.isEmpty()) entregarNaJanela(std::move(rs));
    };
    const auto sondarPasta = [geracao, ano, nome, tempoLigacao, lote, descarregar](const Sonda& s) {
        if (geracao.expired()) return;
        ResultadoServidor r =
            Empresa_Validacoes::listarComChave(s.e, s.chave, ano, nome, "Quorvant", tempoLigacao);
        if (geracao.expired()) return;
        bool primeiro, ultimo;
        {
            QMutexLocker l(&lote->mutex);
            lote->prontos.append(std::move(r));
            primeiro = lote->prontos.size() == 1;
            ultimo = --lote->faltam == 0;
        }
        if (ultimo)
            descarregar();
        else if (primeiro)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [descarregar] { QTimer::singleShot(kEsperaLote, QCoreApplication::instance(), descarregar); },
                Qt::QueuedConnection);
    };
    // A folder that must be looked at again takes from microseconds (nothing
    // in it changed but its catalogue) to a database read per company: one
    // thread goes through such folders, and only when they take longer than
    // a moment does it call as many more threads as the machine has cores,
    // each taking the next folder nobody has taken yet.
    const auto proxima = std::make_shared<std::atomic<size_t>>(0);
    const auto trabalhar = [pastas, proxima, sondarPasta] {
        for (size_t i; (i = proxima->fetch_add(1)) < pastas->size();) sondarPasta((*pastas)[i]);
    };
    const int fios = int(std::min<size_t>(pastas->size(), size_t(std::max(1, QThread::idealThreadCount()))));
    if (!pastas->empty())
        poolSondas().start([fios, pastas, proxima, trabalhar, sondarPasta] {
            constexpr qint64 kSozinhoNs = 2'000'000;
            QElapsedTimer t;
            t.start();
            bool ajuda = fios <= 1;
            for (size_t i; (i = proxima->fetch_add(1)) < pastas->size();) {
                sondarPasta((*pastas)[i]);
                if (!ajuda && t.nsecsElapsed() > kSozinhoNs) {
                    ajuda = true;
                    for (int k = 1; k < fios; ++k) poolSondas().start(trabalhar);
                }
            }
        });
    // Every SQL Server has a thread of its own, so that unreachable ones do
    // not add up their time-outs; one thread starts them. When answers from
    // memory are waiting, they are shown first.
    const auto iniciarRede = [servidores, chave, deRede = std::move(deRede), sondar] {
        if (deRede.empty()) return;
        auto rede = std::make_shared<std::vector<Sonda>>();
        for (const qsizetype i : deRede) rede->push_back({servidores[i], chave});
        poolRede().start([rede, sondar] {
            prioridadeDeRede();
            for (size_t k = 1; k < rede->size(); ++k)
                poolRede().start([s = (*rede)[k], sondar] {
                    prioridadeDeRede();
                    sondar(s);
                });
            sondar(rede->front());
        });
    };
    if (prontos.isEmpty()) {
        iniciarRede();
    } else {
        QMetaObject::invokeMethod(
            this,
            [this, geracao, prontos = std::move(prontos), iniciarRede] {
                // This listing's generation ends with this object or with
                // the next listing (a window may start one, or close, when
                // it is told of an answer).
                for (const auto& r : prontos) {
                    if (geracao.expired()) return;
                    if (respondeu(*r)) emit servidorListado(*r);
                }
                if (geracao.expired()) return;
                if (m_pendentes == 0)
                    emit terminada();
                else
                    iniciarRede();
            },
            Qt::QueuedConnection);
    }
}

bool ListagemEmpresas::respondeu(const ResultadoServidor& r) {
    qsizetype i = 0;
    while (i < m_servidores.size() && (m_respondido[size_t(i)] || m_servidores[i].n != r.entrada.n ||
                                       m_servidores[i].servidor != r.entrada.servidor))
        ++i;
    if (i == m_servidores.size()) return false; // already marked as not answering
    m_respondido[size_t(i)] = true;
    --m_pendentes;
    return true;
}

void ListagemEmpresas::entregar(const ResultadoServidor& r) {
    if (!respondeu(r)) return;
    QPointer<ListagemEmpresas> eu(this);
    emit servidorListado(r);
    if (eu && m_pendentes == 0) emit terminada();
}

bool ListagemEmpresas::esperar(int ms) {
    if (m_pendentes == 0) return true;
    QEventLoop ciclo;
    connect(this, &ListagemEmpresas::terminada, &ciclo, &QEventLoop::quit);
    QTimer::singleShot(ms, &ciclo, &QEventLoop::quit);
    ciclo.exec();
    return m_pendentes == 0;
}
