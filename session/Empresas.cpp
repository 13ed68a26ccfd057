#include "session/Empresas.h"

#include "core/ErroAdo.h"
#include "core/KilmoLigacao.h"
#include "core/CaixaMensagem.h"
#include "crypto/clsEncripta.h"
#include "platform/Definicoes.h"
#include "ui/listas/Listas.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>
#include <cmath>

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

void gravar(int n, const QString& servidor, const QString& login, const QString& passwordPlana, const QString& tipo) {
    const QString s = QString::number(n);
    clsEncripta porta;
    Definicoes::SaveSetting(kApp, kSeccao, "Servidor" + s, servidor);
    Definicoes::SaveSetting(kApp, kSeccao, "Login" + s, login);
    Definicoes::SaveSetting(kApp, kSeccao, "Password" + s,
                            passwordPlana.isEmpty() ? QString()
                                                    : porta.Encripta(0, clsEncripta::ChaveServidores(), passwordPlana));
    Definicoes::SaveSetting(kApp, kSeccao, "TipoAutenticacao" + s, tipo);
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

bool propriedade(db::Ligacao& servidor, const QString& nomeServidor, const QString& base, const char* nome) {
    if (db::Ligacao::motorDoServidor(nomeServidor) == db::Motor::Embutido) {
        if (QString(nome) == "IsReadOnly") {
            const QFileInfo f(db::Embutido::ficheiroBase(nomeServidor, base));
            return f.exists() && !f.isWritable();
        }
        return false; // an embedded database is never offline
    }
    auto v = servidor.escalar(QString("SELECT DATABASEPROPERTY(?, '%1') AS Sit_DB").arg(nome), {base});
    return v && v->isValid() && v->toInt() == 1;
}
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
    double mb = 0;
    if (conn.motor() == db::Motor::Embutido) {
        const QString f = db::Embutido::ficheiroBase(conn.servidor(), conn.baseDados());
        qint64 bytes = QFileInfo(f).size();
        if (QFileInfo::exists(f + "-wal")) bytes += QFileInfo(f + "-wal").size();
        mb = double(bytes) / (1024.0 * 1024.0);
    } else {
        double paginas = 0;
        db::Recordset rs = conn.abrirRs("SELECT size AS Size FROM sysfiles" + conn.dialecto().semBloqueio());
        for (; rs.aberto() && !rs.eof(); rs.moveNext()) paginas += rs.valor(0).toDouble();
        mb = paginas * 8 / 1024;
    }
    return QString::number(qint64(std::nearbyint(mb))) + " Mb";
}

namespace {
// The stored password of an entry in plain ("" when there is none or it
// cannot be read: the server then refuses the login).
QString passwordPlana(clsEncripta& porta, const QString& chave, const EntradaServidor& e) {
    if (e.passwordCifrada.trimmed().isEmpty()) return {};
    return porta.Desencripta(0, chave, e.passwordCifrada).value_or(QString());
}
} // namespace

ResultadoServidor listar(const EntradaServidor& e, const QString& strAno, const QString& strNome,
                         const QString& strPrefixoDB, int tempoLigacao) {
    clsEncripta porta;
    return listarComPassword(e, passwordPlana(porta, clsEncripta::ChaveServidores(), e), strAno, strNome,
                             strPrefixoDB, tempoLigacao);
}

ResultadoServidor listarComPassword(const EntradaServidor& e, const QString& password, const QString& strAno,
                                    const QString& strNome, const QString& strPrefixoDB, int tempoLigacao) {
    ResultadoServidor r;
    r.entrada = e;
    QString tipo = e.tipo;
    db::Ligacao servidor;
    QStringList nomes;
    if (db::Ligacao::motorDoServidor(e.servidor) == db::Motor::Embutido) {
        // An embedded server's databases are the files of its folder: the
        // credentials are checked against its catalogue without opening one.
        db::Erro erro;
        if (tipo.trimmed().isEmpty()) tipo = "SQL";
        if (!db::Embutido::verificarLogin(e.servidor, tipo.toUpper() == "WIN" ? db::Embutido::contaSistema() : e.login,
                                          password, tipo.toUpper(), &erro)) {
            r.erroServidor = erro;
            return r;
        }
        for (const QFileInfo& f : QDir(db::Embutido::pastaServidor(e.servidor)).entryInfoList({"*.db"}, QDir::Files))
            nomes.append(f.completeBaseName());
    } else {
        QString pw = password;
        if (!Kilmo::Abre_Connexao(servidor, e.servidor, "Master", e.login, pw, QString(), tipo, 30,
                                  int16_t(tempoLigacao), true)) {
            r.erroServidor = servidor.lastError();
            if (r.erroServidor.ok()) r.erroServidor.mensagem = "Não foi possível ligar ao servidor.";
            return r;
        }
        nomes = servidor.basesDados();
    }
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
        const bool offline = propriedade(servidor, e.servidor, nome, "IsOffline");
        const bool soLeitura = propriedade(servidor, e.servidor, nome, "IsReadOnly");
        int convertida = 0;
        db::Ligacao emp;
        bool aberta = false;
        if (!offline) {
            QString pw = password, t = tipo;
            aberta = Kilmo::Abre_Connexao(emp, e.servidor, nome, e.login, pw, QString(), t, 120, 60, true);
            if (!aberta) r.errosBases.append({nome, emp.lastError()});
        }
        if (aberta) {
            db::Recordset pg = emp.abrirRs("SELECT * FROM ParamGeral");
            if (pg.aberto() && !pg.eof()) {
                QString nomeEmpresa = pg.texto("NomeEmpresa").trimmed();
                if (nomeEmpresa.isEmpty()) {
                    const QVariant chave = pg.valor("NumRegisto");
                    auto linha1 = emp.escalar(emp.dialecto().limitar("SELECT linha1 FROM Armazens" +
                                                                         emp.dialecto().semBloqueio() +
                                                                         " WHERE linha1 <> '' ORDER BY Codigo",
                                                                     1));
                    nomeEmpresa = linha1 && linha1->isValid() ? linha1->toString().trimmed() : QString();
                    if (!soLeitura && chave.isValid() &&
                        !emp.executar("UPDATE ParamGeral SET NomeEmpresa = ? WHERE NumRegisto = ?",
                                      {nomeEmpresa, chave}))
                        r.errosBases.append({nome, emp.lastError()});
                }
                l.nome = nomeEmpresa + (soLeitura ? " - (Só Leitura)" : "");
                l.ano = pg.texto("Ano").trimmed();
                const int i = pg.indice("ConverteuNVARCHAR");
                convertida = i >= 0 ? valorInicial(pg.texto(i)) : 0;
            }
            pg.fechar();
            if (auto v = emp.escalar("SELECT Versao FROM Actualiza" + emp.dialecto().semBloqueio());
                v && v->isValid() && !v->isNull())
                l.versao = textoVersao(v->toString());
            l.tamanho = VerTamanhoDB(emp);
            emp.fechar();
        } else {
            if (offline) l.nome = "Desligada";
            if (!l.nome.trimmed().isEmpty()) l.nome = "Base de Dados - (" + l.nome + ")";
            l.ano = "====";
        }
        if (!strAno.trimmed().isEmpty() && valorInicial(strAno) != valorInicial(l.ano)) continue;
        if (!strNome.trimmed().isEmpty() && !l.nome.toUpper().contains(strNome.trimmed().toUpper())) continue;
        l.servidor = e.servidor;
        l.login = e.login;
        l.passwordCifrada = e.passwordCifrada;
        l.tipo = e.tipo;
        l.cor = (offline || soLeitura) ? LinhaEmpresa::Cor::Vermelho
                : convertida == 0     ? LinhaEmpresa::Cor::Azul
                                      : LinhaEmpresa::Cor::Normal;
        r.linhas.append(l);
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
    const int precisa = lvw.header()->length() + 2 * lvw.frameWidth() + lvw.verticalScrollBar()->sizeHint().width();
    lvw.setMinimumWidth(std::max(lvw.minimumWidth(), precisa));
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
// The probes' own pool: as many threads as servers, so none waits behind an
// unreachable one. At the end of the program it waits for the last probes.
// It is never destroyed: a probe that a server leaves hanging past its
// time-out must not hold up the end of the program.
QThreadPool& poolSondas() {
    static QThreadPool* p = [] {
        auto* pool = new QThreadPool;
        pool->setMaxThreadCount(256);
        pool->setExpiryTimeout(30000);
        return pool;
    }();
    return *p;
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
    m_porResponder.clear();
    for (const EntradaServidor& e : servidores) m_porResponder.insert(e.n, e);
    // A server that has not answered within its connection time-out (and half
    // a second) is marked as not answering; a late answer is then dropped.
    QTimer::singleShot(tempoLigacao * 1000 + 500, this, [this, geracao] {
        if (m_geracao != geracao.lock()) return;
        const QList<EntradaServidor> faltam = m_porResponder.values();
        for (const EntradaServidor& e : faltam) {
            ResultadoServidor r;
            r.entrada = e;
            r.erroServidor.tipo = db::TipoErro::TempoEsgotado;
            r.erroServidor.mensagem = QString("O servidor '%1' não respondeu a tempo.").arg(e.servidor);
            entregar(r);
        }
    });
    // The passwords are read here, once for the whole list: the key comes
    // from the settings and the ciphers are set up once, not on every probe.
    clsEncripta porta;
    const QString chave = clsEncripta::ChaveServidores();
    for (const EntradaServidor& e : servidores) {
        const QString password = Empresa_Validacoes::passwordPlana(porta, chave, e);
        poolSondas().start([e, password, ano, nome, tempoLigacao, geracao, eu] {
            ResultadoServidor r =
                Empresa_Validacoes::listarComPassword(e, password, ano, nome, "Quorvant", tempoLigacao);
            if (geracao.expired()) return;
            // Handed over through the application object, which outlives every window.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [eu, geracao, r] {
                    if (!eu || geracao.expired() || eu->m_geracao != geracao.lock()) return;
                    eu->entregar(r);
                },
                Qt::QueuedConnection);
        });
    }
}

void ListagemEmpresas::entregar(const ResultadoServidor& r) {
    if (!m_porResponder.remove(r.entrada.n)) return; // already marked as not answering
    --m_pendentes;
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
