// Loading 100,000 rows of 8 columns (texts, integers, amounts, a date) from
// a query into a list through CListViewManager and sorting it by an amount
// column, against filling a plain QStandardItemModel from the same query and
// sorting it by the same column. Prints both times and on its last line
// "ratio X.XX" (manager / plain model). A ratio above 2 is a defect, said on
// the line before the ratio; the exit code stays 0.
#include "ServidorBench.h"
#include "platform/db/Db.h"
#include "ui/listas/CListViewManager.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kLinhas = 100000;
constexpr int kVezes = 5;
constexpr double kLimite = 2.0;
const char* kSelect = "SELECT Codigo, Nome, Familia, Quantidade, Ordem, Valor, Custo, Data FROM Artigos";

qint64 peloGestor(db::Ligacao& lig, long& linhas, QString& primeiro) {
    ListView lista;
    CListViewManager g;
    g.setListView(&lista);
    g.AssignColumns({"Código", 1200, 0, "Nome", 3000, 0, "Família", 1200, 0, "Qtd", 800, 1, "Ordem", 800, 1, "Valor",
                     1500, 1, "Custo", 1500, 1, "Data", 1100, 2});
    g.AssignFormats({0, 0, "", 0, 0, "", 0, 0, "", 0, 0, "", 0, 0, "", 1, 2, "", 1, 2, "", 3, 0, ""});
    g.AssignFields({"Codigo", "Nome", "Familia", "Quantidade", "Ordem", "Valor", "Custo", "Data"});
    QElapsedTimer t;
    t.start();
    g.Load(lig, kSelect);
    const qint64 carregar = t.elapsed();
    g.OrderByField("Valor", 0);
    const qint64 ms = t.elapsed();
    std::printf("  gestor: carregar %lld ms, ordenar %lld ms\n", carregar, ms - carregar);
    linhas = lista.modelo().numLinhas();
    primeiro = lista.modelo().texto(1, 5);
    return ms;
}

qint64 peloModeloSimples(db::Ligacao& lig, long& linhas, QString& primeiro) {
    QStandardItemModel modelo;
    QElapsedTimer t;
    t.start();
    modelo.setColumnCount(8);
    db::Recordset rs = lig.abrirRs(kSelect);
    for (; !rs.eof(); rs.moveNext()) {
        QList<QStandardItem*> itens;
        itens.reserve(8);
        for (int i = 0; i < 3; ++i) itens << new QStandardItem(rs.texto(i));
        for (int i = 3; i < 5; ++i) {
            auto* item = new QStandardItem;
            item->setData(rs.valor(i).toLongLong(), Qt::DisplayRole);
            itens << item;
        }
        for (int i = 5; i < 7; ++i) {
            auto* item = new QStandardItem;
            item->setData(rs.valor(i).toDouble(), Qt::DisplayRole);
            itens << item;
        }
        auto* data = new QStandardItem;
        data->setData(QDate::fromString(rs.texto(7), Qt::ISODate), Qt::DisplayRole);
        itens << data;
        modelo.appendRow(itens);
    }
    const qint64 carregar = t.elapsed();
    modelo.sort(5, Qt::AscendingOrder);
    const qint64 ms = t.elapsed();
    std::printf("  modelo simples: carregar %lld ms, ordenar %lld ms\n", carregar, ms - carregar);
    linhas = modelo.rowCount();
    primeiro = modelo.item(0, 5)->data(Qt::DisplayRole).toString();
    // Back to the order the rows were added in (Ordem falls as they were
    // added): the model frees its items by looking each one up from the
    // place it was added at, which after a shuffle takes minutes.
    modelo.sort(4, Qt::DescendingOrder);
    return ms;
}

int falhar(const char* passo, const db::Ligacao& lig) {
    std::printf("falhou: %s: %s\n", passo, lig.lastError().mensagem.toUtf8().constData());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        std::printf("falhou: pasta temporária\n");
        return 2;
    }
    db::Embutido::setHashRapido(true);
    auto p = servidorBench(pasta.path(), "QuorvantBNCH", "Bench#1");
    if (!p) return 2;
    p->tempoComando = 0;
    db::Ligacao lig;
    if (!lig.abrir(*p)) return falhar("abrir", lig);

    const QString criar = "CREATE TABLE Artigos (NumRegisto INTEGER PRIMARY KEY, Codigo VARCHAR(10), Nome VARCHAR(40), "
                          "Familia VARCHAR(10), Quantidade INTEGER, Ordem INTEGER, Valor NUMERIC(19,4), "
                          "Custo NUMERIC(19,4), Data VARCHAR(10))";
    const QString encher = QString("INSERT INTO Artigos (Codigo, Nome, Familia, Quantidade, Ordem, Valor, Custo, Data) "
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                   "SELECT printf('A%06d', i), printf('Artigo número %d', i), printf('F%02d', i % 37), "
                                   "i % 1000, %1 - i, ((i * 7919) % 200000 - 50000) / 4.0, (i % 977) * 1.25, "
                                   "date('2000-01-01', printf('+%d days', (i * 31) % 9000)) FROM n")
                               .arg(kLinhas);
    if (!lig.executarScript(criar)) return falhar("criar", lig);
    if (!lig.iniciarTransacao() || !lig.executar(encher) || !lig.confirmarTransacao()) return falhar("encher", lig);

    qint64 melhorGestor = -1, melhorSimples = -1;
    for (int v = 0; v < kVezes; ++v) {
        long n1 = 0, n2 = 0;
        QString p1, p2;
        const qint64 a = peloGestor(lig, n1, p1);
        const qint64 b = peloModeloSimples(lig, n2, p2);
        if (n1 != kLinhas || n2 != kLinhas) {
            std::printf("falhou: linhas lidas %ld e %ld\n", n1, n2);
            return 2;
        }
        std::printf("gestor %lld ms (primeiro valor %s), modelo simples %lld ms (primeiro valor %s)\n", a,
                    p1.toUtf8().constData(), b, p2.toUtf8().constData());
        melhorGestor = melhorGestor < 0 ? a : std::min(melhorGestor, a);
        melhorSimples = melhorSimples < 0 ? b : std::min(melhorSimples, b);
    }
    const double ratio = double(melhorGestor) / double(std::max<qint64>(1, melhorSimples));
    std::printf("melhor: gestor %lld ms, modelo simples %lld ms\n", melhorGestor, melhorSimples);
    if (ratio > kLimite) std::printf("ACIMA DO LIMITE de %.1f\n", kLimite);
    std::printf("ratio %.2f\n", ratio);
    return 0;
}
