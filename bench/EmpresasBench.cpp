// The company list over 20 configured servers: 15 embedded servers (folders
// with several company databases each) and 5 SQL Server names that cannot
// answer (loopback ports that refuse, loopback listeners that accept and
// never answer). Times the list until every reachable server's companies
// are in it, against the slowest reachable server listed alone; the ratio
// must stay within 1.2. The whole list, unreachable servers included, must
// end within one connection time-out plus a second. It also prints, apart
// from the ratio, the first list (every database read) and a list of the
// embedded servers with every company changed since (every database read
// again).
#include "platform/Definicoes.h"
#include "platform/db/Db.h"
#include "session/Empresas.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
constexpr int Embutidos = 15;
constexpr int EmpresasPorServidor = 4;
constexpr int TempoLigacao = 3; // seconds, for the unreachable ones
constexpr int Rondas = 3;
constexpr int RondasCurtas = 12;
constexpr double RazaoMaxima = 1.2;

QStringList g_ficheiros; // every company's database file

bool criarServidor(const QString& pasta, int n) {
    db::Erro e;
    if (!db::Embutido::criarServidor(pasta, &e) || !db::Embutido::criarLogin(pasta, "sa", "Bench#1", "SQL", &e)) {
        std::fprintf(stderr, "servidor: %s\n", qPrintable(e.mensagem));
        return false;
    }
    for (int i = 0; i < EmpresasPorServidor; ++i) {
        const QString base = QString("Quorvant%1%2").arg(n, 2, 10, QChar('0')).arg(i, 2, 10, QChar('0'));
        g_ficheiros.append(db::Embutido::ficheiroBase(pasta, base));
        db::Ligacao lig;
        db::ParamLigacao p{pasta, base, "sa", "Bench#1"};
        if (!db::Embutido::criarBaseDados(pasta, base, &e) || !lig.abrir(p) ||
            !db::Esquema::criarTabelas(lig, {"ParamGeral", "Actualiza", "Armazens"}) ||
            !lig.executar("INSERT INTO ParamGeral (NomeEmpresa, ano, ConverteuNVARCHAR) VALUES (?, '2026', 1)",
                          {QString("Empresa %1 do servidor %2").arg(i).arg(n)}) ||
            !lig.executar("INSERT INTO Actualiza (Versao) VALUES ('000100000000')")) {
            std::fprintf(stderr, "empresa: %s %s\n", qPrintable(e.mensagem), qPrintable(lig.lastError().mensagem));
            return false;
        }
    }
    return true;
}

struct Medida {
    double ateAlcancaveis = 0; // seconds until every reachable server answered
    double total = 0;          // until every server answered
    int linhas = 0;
};

// Lists the servers; with `completa` false it stops at the last reachable
// server's answer (the unreachable ones' late answers are then dropped).
Medida listar(const QList<EntradaServidor>& servidores, int alcancaveis, bool completa = true) {
    ListagemEmpresas l;
    Medida m;
    int respostas = 0;
    QElapsedTimer t;
    QEventLoop ciclo;
    const bool detalhe = qEnvironmentVariableIsSet("WT_BENCH_DETALHE");
    QObject::connect(&l, &ListagemEmpresas::servidorListado, [&](const ResultadoServidor& r) {
        if (r.ligou && ++respostas == alcancaveis) {
            m.ateAlcancaveis = t.nsecsElapsed() / 1e9;
            if (!completa) ciclo.quit();
        }
        m.linhas += r.linhas.size();
        if (detalhe)
            std::fprintf(stderr, "%.3f ms %s %s\n", t.nsecsElapsed() / 1e6, qPrintable(r.entrada.servidor),
                         r.ligou ? "ok" : qPrintable(r.erroServidor.mensagem));
    });
    t.start();
    l.iniciar(servidores, "", "", TempoLigacao);
    if (completa) {
        l.esperar((TempoLigacao + 30) * 1000);
    } else if (respostas < alcancaveis) {
        QTimer::singleShot((TempoLigacao + 30) * 1000, &ciclo, &QEventLoop::quit);
        ciclo.exec();
    }
    m.total = t.nsecsElapsed() / 1e9;
    return m;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Definicoes::setPasta(dir.path() + "/definicoes");
    db::Embutido::setHashRapido(true);

    QList<EntradaServidor> todos, alcancaveis;
    for (int n = 1; n <= Embutidos; ++n) {
        const QString pasta = dir.path() + QString("/srv%1").arg(n);
        if (!criarServidor(pasta, n)) return 1;
        ListaServidores::gravar(n, pasta, "sa", "Bench#1", "SQL");
    }
    // Two listeners that accept and never answer, three ports that refuse.
    QList<QTcpServer*> mudos;
    for (int i = 0; i < 2; ++i) {
        auto* s = new QTcpServer(&app);
        s->listen(QHostAddress::LocalHost);
        s->pauseAccepting();
        mudos.append(s);
        ListaServidores::gravar(Embutidos + 1 + i, QString("127.0.0.1,%1").arg(s->serverPort()), "sa", "x", "SQL");
    }
    for (int i = 0; i < 3; ++i) {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost);
        const quint16 porta = s.serverPort();
        s.close();
        ListaServidores::gravar(Embutidos + 3 + i, QString("127.0.0.1,%1").arg(porta), "sa", "x", "SQL");
    }
    todos = ListaServidores::ler(20);
    for (const EntradaServidor& e : todos)
        if (e.servidor.startsWith('/')) alcancaveis.append(e);
    if (todos.size() != 20 || alcancaveis.size() != Embutidos) return std::fprintf(stderr, "lista\n"), 1;

    double melhorLista = 1e9, maiorTotal = 0, melhorSozinho = 0, primeira = 0;
    int linhas = 0, lidasPrimeira = 0;
    std::vector<double> sozinho(alcancaveis.size(), 1e9);
    for (int ronda = 0; ronda < Rondas; ++ronda) {
        const int lidasAntes = Empresa_Validacoes::basesLidas();
        const Medida m = listar(todos, Embutidos);
        if (ronda == 0) {
            primeira = m.ateAlcancaveis;
            lidasPrimeira = Empresa_Validacoes::basesLidas() - lidasAntes;
        }
        melhorLista = std::min(melhorLista, m.ateAlcancaveis);
        maiorTotal = std::max(maiorTotal, m.total);
        linhas = m.linhas;
        for (int i = 0; i < alcancaveis.size(); ++i)
            sozinho[i] = std::min(sozinho[i], listar({alcancaveis[i]}, 1).ateAlcancaveis);
    }
    // Sub-millisecond times on a shared machine: more rounds of both sides,
    // each ending at the last reachable server's answer.
    for (int ronda = 0; ronda < RondasCurtas; ++ronda) {
        melhorLista = std::min(melhorLista, listar(todos, Embutidos, false).ateAlcancaveis);
        for (int i = 0; i < alcancaveis.size(); ++i)
            sozinho[i] = std::min(sozinho[i], listar({alcancaveis[i]}, 1, false).ateAlcancaveis);
    }
    melhorSozinho = *std::max_element(sozinho.begin(), sozinho.end());
    // The same companies, each one changed since (its file touched): every
    // database is read again, by a process that has already listed them.
    // WT_BENCH_RONDAS_ALTERADAS asks for more such rounds (to profile them).
    double alteradas = 1e9;
    int lidasAlteradas = 0;
    const int rondasAlteradas = std::max(Rondas, qEnvironmentVariableIntValue("WT_BENCH_RONDAS_ALTERADAS"));
    for (int ronda = 0; ronda < rondasAlteradas; ++ronda) {
        for (const QString& f : g_ficheiros) ::utimensat(AT_FDCWD, QFile::encodeName(f).constData(), nullptr, 0);
        const int lidasAntes = Empresa_Validacoes::basesLidas();
        alteradas = std::min(alteradas, listar(alcancaveis, Embutidos).ateAlcancaveis);
        lidasAlteradas = Empresa_Validacoes::basesLidas() - lidasAntes;
    }

    // The first round reads every database; later ones find unchanged
    // companies in the process's memory of them.
    std::printf("primeira lista, a frio (%d bases abertas): %.1f ms\n", lidasPrimeira, primeira * 1e3);
    std::printf("os %d servidores embutidos, com todas as empresas alteradas (%d bases abertas): %.1f ms\n",
                Embutidos, lidasAlteradas, alteradas * 1e3);
    std::printf("lista de 20 servidores até aos %d alcançáveis (%d empresas): %.1f µs\n", Embutidos, linhas,
                melhorLista * 1e6);
    std::printf("lista completa, com os 5 inalcançáveis marcados: %.2f s (tempo de ligação %d s)\n", maiorTotal,
                TempoLigacao);
    std::printf("servidor alcançável mais lento, sozinho: %.1f µs\n", melhorSozinho * 1e6);
    if (maiorTotal > TempoLigacao + 1.0) std::printf("LISTA COMPLETA ACIMA DE %d s\n", TempoLigacao + 1);
    const double razao = melhorLista / melhorSozinho;
    if (razao > RazaoMaxima) std::printf("ACIMA DO LIMITE de %.2f\n", RazaoMaxima);
    std::printf("ratio %.2f\n", razao);
    for (QTcpServer* s : mudos) s->close();
    return 0;
}
