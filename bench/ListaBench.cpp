// The list a user meets: the movement lines of an embedded company (1,000,000
// by default, or the number given as the first argument) loaded through the
// connection layer into a list through CListViewManager (6 columns: code,
// type, date, warehouse, quantity, reference), beside the same rows read
// through the SQLite C API into a plain QStandardItemModel, in one run.
// Prints each path's time and peak memory, the time the manager took to show
// its first screenful, and on its last line "ratio X.XX" (manager / plain
// model). Over the bounds (ratio 1.0, first screenful 100 ms, peak 300 MB) the
// line before the ratio says so; the exit code stays 0.
#include "BaseBench.h"
#include "ui/listas/CListViewManager.h"

#include <QApplication>
#include <QFile>
#include <QStandardItemModel>
#include <QTimer>
#include <malloc.h>
#include <sqlite3.h>

namespace {

constexpr double kLimiteRatio = 1.0;
constexpr qint64 kLimitePrimeiroEcraMs = 100;
constexpr double kLimiteMemoriaMB = 300;
const char* kSelect = "SELECT NumRegisto, Codigo, Tipo, Data, Armazem, QuantNormal, Referencia FROM MovProduto "
                      "ORDER BY NumRegisto";

// A memory figure of this process from /proc/self/status ("VmHWM:" the peak
// since the last reset, "VmRSS:" the present), in MB.
double memoriaMB(const QByteArray& campo) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(campo))
            return double(l.mid(campo.size()).trimmed().split(' ').value(0).toLongLong()) / 1024.0;
    return -1;
}
double picoMB() { return memoriaMB("VmHWM:"); }
void reiniciarPico() {
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

bool encher(db::Ligacao& lig, int linhas) {
    const QString sql =
        QString("INSERT INTO MovProduto (Codigo, Tipo, Data, AfectaStk, QuantNormal, Armazem, Referencia, Utilizador) "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "SELECT printf('P%06d', (i * 7919) % 50000), CASE i % 3 WHEN 0 THEN 'VND' WHEN 1 THEN 'CMP' ELSE 'TRF' END, "
                "date('2020-01-01', printf('+%d days', i % 1500)), CASE i % 2 WHEN 0 THEN 'S' ELSE 'E' END, "
                "(i % 97) * 1.5, printf('A%02d', i % 12), printf('DOC %d/%d', i % 9000, 2020 + i % 5), '01' FROM n")
            .arg(linhas);
    // The rows go in first and the table's indexes are built once, over all of them.
    QStringList indices;
    for (const QString& i : db::Esquema::ddl("MovProduto").split(';'))
        if (const qsizetype p = i.indexOf("CREATE INDEX", 0, Qt::CaseInsensitive); p >= 0) indices << i.mid(p).trimmed();
    lig.setTempoComando(0);
    db::Recordset cache = lig.abrirRs("PRAGMA cache_size");
    const QString cacheAntes = cache.aberto() && !cache.eof() ? cache.texto(0) : QString("-2000");
    cache.fechar();
    if (!lig.executarScript("PRAGMA cache_size = -262144")) return bench::falha("cache", lig);
    for (const QString& i : indices)
        if (!lig.executarScript("DROP INDEX " + i.section(' ', 2, 2))) return bench::falha("índices", lig);
    if (!lig.iniciarTransacao() || !lig.executar(sql)) return bench::falha("encher", lig);
    for (const QString& i : indices)
        if (!lig.executarScript(i)) return bench::falha("índices", lig);
    return (lig.confirmarTransacao() && lig.executarScript("PRAGMA cache_size = " + cacheAntes)) ||
           bench::falha("encher", lig);
}

struct Medida {
    double antesMB = 0; // resident memory when the load starts
    double segundos = 0;
    double picoMB = 0;
    long linhas = 0;
    QString ultimoCodigo;
};

Medida peloGestor(db::Ligacao& lig, qint64& msPrimeiroEcra, long& linhasPrimeiroEcra) {
    ListView lista;
    lista.resize(900, 600);
    lista.show();
    CListViewManager g;
    g.setListView(&lista);
    g.AssignColumns({"Código", 1500, 0, "Tipo", 600, 0, "Data", 1100, 2, "Armazém", 800, 0, "Quantidade", 1200, 1,
                     "Referência", 2000, 0});
    g.AssignFormats({0, 0, "", 0, 0, "", 3, 0, "", 0, 0, "", 1, 2, "", 0, 0, ""});
    g.AssignFields({"Codigo", "Tipo", "Data", "Armazem", "QuantNormal", "Referencia"});
    // The window is on screen and painted with a few rows before the load, as a user meets it.
    g.Load(lig, QString(kSelect).replace("ORDER BY", "WHERE NumRegisto <= 50 ORDER BY"));
    QCoreApplication::processEvents();
    Medida m;
    m.antesMB = memoriaMB("VmRSS:");
    reiniciarPico();
    const auto t = bench::Relogio::now();
    // The first event the window handles after the load starts finds the first screenful painted.
    QTimer::singleShot(0, [&] {
        msPrimeiroEcra = qint64(bench::segundosDesde(t) * 1000);
        linhasPrimeiroEcra = lista.modelo().numLinhas();
    });
    g.Load(lig, kSelect);
    m.segundos = bench::segundosDesde(t);
    m.picoMB = picoMB();
    m.linhas = lista.modelo().numLinhas();
    m.ultimoCodigo = lista.modelo().texto(int(m.linhas), 0);
    return m;
}

Medida peloModeloSimples(const QString& ficheiro) {
    Medida m;
    reiniciarPico();
    const auto t = bench::Relogio::now();
    {
        QStandardItemModel modelo;
        modelo.setColumnCount(6);
        sqlite3* base = nullptr;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_open_v2(ficheiro.toUtf8().constData(), &base, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(base, kSelect, -1, &st, nullptr) == SQLITE_OK) {
            const auto texto = [&](int i) {
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                         sqlite3_column_bytes(st, i));
            };
            while (sqlite3_step(st) == SQLITE_ROW) {
                QList<QStandardItem*> itens;
                itens.reserve(6);
                for (int i : {1, 2, 3, 4}) itens << new QStandardItem(texto(i));
                auto* q = new QStandardItem;
                q->setData(sqlite3_column_double(st, 5), Qt::DisplayRole);
                itens << q << new QStandardItem(texto(6));
                modelo.appendRow(itens);
            }
        } else {
            std::printf("falhou: SQLite: %s\n", base ? sqlite3_errmsg(base) : "sem memória");
        }
        sqlite3_finalize(st);
        sqlite3_close(base);
        m.segundos = bench::segundosDesde(t);
        m.picoMB = picoMB();
        m.linhas = modelo.rowCount();
        if (m.linhas > 0) m.ultimoCodigo = modelo.item(modelo.rowCount() - 1, 0)->text();
    }
    return m;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int linhas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000000;
    QTemporaryDir pasta;
    db::Ligacao lig;
    if (!pasta.isValid() || !bench::criarEmpresa(pasta.path(), {"MovProduto"}, lig) || !encher(lig, linhas)) return 2;
    // The list is read as a user meets it: on a connection opened afterwards,
    // with the memory the filling took given back.
    const db::ParamLigacao p = [&] {
        db::ParamLigacao r;
        r.servidor = pasta.path();
        r.baseDados = "QuorvantBNCH";
        r.login = "sa";
        r.password = "Bench#1";
        return r;
    }();
    lig.fechar();
    if (!lig.abrir(p)) return bench::falha("abrir", lig) ? 0 : 2;
    malloc_trim(0);

    qint64 msPrimeiroEcra = -1;
    long linhasPrimeiroEcra = 0;
    const Medida g = peloGestor(lig, msPrimeiroEcra, linhasPrimeiroEcra);
    const Medida s = peloModeloSimples(db::Embutido::ficheiroBase(pasta.path(), "QuorvantBNCH"));
    if (g.linhas != linhas || s.linhas != linhas || g.ultimoCodigo != s.ultimoCodigo) {
        std::printf("falhou: linhas lidas %ld e %ld (últimos códigos %s e %s)\n", g.linhas, s.linhas,
                    qPrintable(g.ultimoCodigo), qPrintable(s.ultimoCodigo));
        return 2;
    }
    std::printf("%d linhas de movimento, 6 colunas\n", linhas);
    std::printf("gestor: %.2f s, pico de memória %.0f MB (%.0f MB antes da carga, %.0f bytes por linha)\n", g.segundos,
                g.picoMB, g.antesMB, (g.picoMB - g.antesMB) * 1048576.0 / linhas);
    std::printf("modelo simples: %.2f s, pico de memória %.0f MB\n", s.segundos, s.picoMB);
    std::printf("primeiro ecrã do gestor: %lld ms (%ld linhas)\n", msPrimeiroEcra, linhasPrimeiroEcra);
    const double ratio = g.segundos / std::max(1e-6, s.segundos);
    QStringList acima;
    if (ratio > kLimiteRatio) acima << QString("tempo (limite %1)").arg(kLimiteRatio);
    if (msPrimeiroEcra < 0 || msPrimeiroEcra > kLimitePrimeiroEcraMs)
        acima << QString("primeiro ecrã (limite %1 ms)").arg(kLimitePrimeiroEcraMs);
    if (g.picoMB > kLimiteMemoriaMB) acima << QString("memória (limite %1 MB)").arg(kLimiteMemoriaMB);
    if (!acima.isEmpty()) std::printf("ACIMA DO LIMITE: %s\n", qPrintable(acima.join(", ")));
    std::printf("ratio %.2f\n", ratio);
    return 0;
}
