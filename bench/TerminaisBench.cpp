// Time of the hand-held sales file of one salesman with 20,000 clients,
// 20,000 products, 100,000 stock rows and 100,000 product movements, built,
// written and queued, against the sqlite3 tool writing the same rows in the
// same order to a file. It must stay within 2 times that.
#include "BaseBench.h"
#include "Razao.h"
#include "core/EDivPassword.h"
#include "core/Sessao.h"
#include "exchange/TarvoComNet.h"
#include "exchange/handheld/RegistosPDA.h"
#include "platform/Prompt.h"
#include "platform/db/Db.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using bench::falha;
using bench::Relogio;
using bench::segundosDesde;

// Times how long the program's send of the hand-held tables takes compared with the sqlite3 tool.
// It first sets up a temporary company database and exchange queue. In one transaction it then
// creates and fills PDA_Config and each table that the file type "5014" lists as a step, and
// registers the terminal client PDA1 with its exchange configuration. After that it installs the
// program's global connection and session, and a Prompt handler that answers every question. Both
// runs are handed to bench::razaoMelhores: one send through TarvoComNet, and one sqlite3 process
// running the same per-step SELECTs into a file.
bool numerica(const PDA::Campo& c) {
    const QString n = QString::fromLatin1(c.coluna);
    return c.largura >= 6 && (n.startsWith("Preco") || n.startsWith("Desconto") || n == "Existencia" ||
                              n == "Quantidade" || n == "Saldo" || n == "LimiteCredito" || n == "TaxaIva");
}

// Each table gets NumRegisto as an autoincrement key and Vendedor, then one column per layout
// field in layout order: int for the Numero side, numeric(18,4) for wide price, discount, stock,
// quantity, balance, credit-limit and tax-rate fields, and varchar(100) for the rest.
bool criar(db::Ligacao& lig, const QString& tabela, const PDA::Layout& l) {
    QString sql = "CREATE TABLE " + tabela + " (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Vendedor varchar(5)";
    for (const PDA::Campo& c : l)
        sql += ", " + QString::fromLatin1(c.coluna) +
               (c.lado == PDA::Lado::Numero ? " int" : numerica(c) ? " numeric(18,4)" : " varchar(100)");
    return lig.executar(sql + ")") || falha(qPrintable(tabela), lig);
}

// Prepares one INSERT and rebinds it n times. Placeholder 0 is always Vendedor "V1", and k counts
// the fields from 1 in the same layout order as cols, so every value lands in its own column.
bool encher(db::Ligacao& lig, const QString& tabela, const PDA::Layout& l, int n) {
    QStringList cols{"Vendedor"}, marcas{"?"};
    for (const PDA::Campo& c : l) cols << QString::fromLatin1(c.coluna), marcas << "?";
    db::Instrucao ins = lig.preparar("INSERT INTO " + tabela + " (" + cols.join(",") + ") VALUES (" + marcas.join(",") + ")");
    for (int i = 0; i < n; ++i) {
        ins.ligarValor(0, QStringLiteral("V1"));
        int k = 1;
        for (const PDA::Campo& c : l) {
            if (c.lado == PDA::Lado::Numero) ins.ligarInteiro(k++, 2);
            else if (numerica(c)) ins.ligarReal(k++, (i % 97) * 1.25);
            else
                ins.ligarValor(k++, QString("%1%2")
                                        .arg(QString::fromLatin1(c.coluna).left(3))
                                        .arg((qint64(i) * 7919) % n)
                                        .left(c.largura));
        }
        // The first failed row stops the fill and reports the table through falha.
        if (!ins.executar()) return falha(qPrintable(tabela), lig);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets QApplication start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString servidor = dir.path() + "/servidor";
    // Temporary files go inside dir, which QTemporaryDir deletes when it is destroyed.
    qputenv("TMPDIR", dir.path().toUtf8());
    db::Ligacao lig;
    if (!bench::criarEmpresa(servidor, {"Clientes", "TarvoComNet_Config", "TarvoComNet_TiposTransaccoes"}, lig))
        return 1;
    if (!bench::criarFilaTroca(servidor)) return 1;
    auto t0 = Relogio::now();
    const PDA::FicheiroPDA* f = PDA::ficheiroDoTipo("5014");
    // All the setup, up to confirmarTransacao, runs in one transaction. PDA_Config gets a single
    // generated row.
    if (!lig.iniciarTransacao() || !criar(lig, "PDA_Config", PDA::layoutConfiguracao()) ||
        !encher(lig, "PDA_Config", PDA::layoutConfiguracao(), 1))
        return 1;
    for (const PDA::Passo& p : f->passos) {
        const QString t = p.tabela;
        // Clients and products get 20,000 rows, stock and product movements 100,000; every other
        // step's table is created empty because n is 0.
        const int n = t == "PDA_Clientes" || t == "PDA_Produtos" ? 20'000
                      : t == "PDA_ArmazensExistencia" || t == "PDA_MovProduto" ? 100'000
                                                                               : 0;
        if (!criar(lig, t, *p.layout) || !encher(lig, t, *p.layout, n)) return 1;
    }
    // Registers the table key to send, the terminal client PDA1 of salesman V1 with exchange id
    // TERM1, and the exchange configuration pointing at the server directory with an encrypted
    // password.
    if (!lig.executar("CREATE TABLE TarvoComNetTabelasEnviar (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Chave "
                      "varchar(100), Automatico varchar(1))") ||
        !lig.inserirLinha("TarvoComNetTabelasEnviar", {{"Chave", "PDA_ClientesPDA1"}, {"Automatico", "S"}}) ||
        !lig.inserirLinha("Clientes", {{"Codigo", "PDA1"}, {"Descricao", "Terminal"}, {"ID_TarvoComNet", "TERM1"},
                                       {"Vendedor", "V1"}}) ||
        !lig.inserirLinha("TarvoComNet_Config", {{"Codigo", "EMP1"}, {"Contribuinte", "500100200"},
                                                 {"Servidor", servidor}, {"Login", "sa"},
                                                 {"Password", EDiv::Encrypt("Bench#1")}}) ||
        !lig.confirmarTransacao())
        return falha("preparação", lig), 1;
    std::printf("preparação: %.1f s\n", segundosDesde(t0));
    // Global session state is set after setup and before the TarvoComNet object is built.
    ConnEmpresa = lig;
    strSessaoUtilizador = "01";
    strSessaoEmpresa = "BNCH";
    // Every prompt is printed to stderr and answered with 1, so no dialog waits for a user during
    // the timing.
    Prompt::instalar([](const Prompt::Pedido& p) {
        std::fprintf(stderr, "%s\n", p.texto.toUtf8().constData());
        return 1;
    });
    TarvoComNet troca;
    RegistoExibicao registo;
    troca.setExibicao(&registo);
    troca.setMostrarErros(false);

    QString consultas;
    // One SELECT per step, filtered to salesman V1 and ordered by the step's order column, all
    // joined into one string so sqlite3 receives them as a single argument.
    for (const PDA::Passo& p : f->passos)
        consultas += QString("SELECT * FROM %1 WHERE Vendedor='V1' ORDER BY %2;").arg(p.tabela, p.ordem);
    const QString ficheiroBase = db::Embutido::ficheiroBase(servidor, "QuorvantBNCH");
    // The int argument is ignored. Each call times one non-automatic send of type 5014 for PDA1
    // and returns milliseconds, or -1 when the send fails.
    const auto correr = [&](int) -> qint64 {
        const auto t = Relogio::now();
        QString cliente = "PDA1", tipo = "5014";
        bool automatico = false;
        if (!troca.Enviar_Tabela_Para_TARVO_PDA_bln(cliente, tipo, automatico)) return -1;
        return qint64(segundosDesde(t) * 1000);
    };
    const auto ferramenta = [&](int) -> qint64 {
        const auto t = Relogio::now();
        QProcess sqlite;
        // sqlite3 opens the database read-only after loading the program's extension, sends its
        // output to ferramenta.txt, and then runs all the queries.
        sqlite.start("sqlite3", {"-batch", "-readonly", "-cmd", ".load " + db::Embutido::ficheiroExtensao(),
                                 ficheiroBase, ".output " + dir.filePath("ferramenta.txt"), consultas});
        // 300,000 ms is five minutes; a timeout or a non-zero exit counts as a failed run with -1.
        if (!sqlite.waitForFinished(300000) || sqlite.exitCode() != 0) {
            std::fprintf(stderr, "sqlite3: %s\n", sqlite.readAllStandardError().constData());
            return -1;
        }
        return qint64(segundosDesde(t) * 1000);
    };
    // The returned value becomes the process exit status.
    const int r = bench::razaoMelhores("Tabelas_PDA.txt", correr, "sqlite3", ferramenta, 2.0);
    // Clears the global connection before lig and the temporary directory go out of scope.
    ConnEmpresa = db::Ligacao();
    return r;
}
