// The backup of an embedded company of 1,000,000 movement lines against the
// standard tool's "sqlite3 <file> .dump | gzip" of the same database, and the
// restore of that archive against its backup. Prints the times, the restore
// ratio (bound 2; the slowest restore, the first and cold one included,
// against the best backup) and on its last line "ratio X.XX" (backup / dump,
// bound 1). A ratio above its bound is said on the line before it; the exit
// code stays 0 (timings on shared machines are noisy). With WT_FASES set,
// each restore's phases are timed.
#include "backup/CImportExportXML.h"
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const int kLinhas = qEnvironmentVariableIntValue("WT_COPIA_LINHAS") > 0 ? qEnvironmentVariableIntValue("WT_COPIA_LINHAS") : 1000000;
constexpr int kVezes = 2;
constexpr double kLimiteCopia = 1.0;
constexpr double kLimiteReposicao = 2.0;

bool preparar(const QString& servidor, const QString& base) {
    db::Embutido::setHashRapido(true);
    db::Erro e;
    if (!db::Embutido::criarServidor(servidor, &e) || !db::Embutido::criarLogin(servidor, "sa", "Segredo#1", "SQL", &e) ||
        !db::Embutido::criarBaseDados(servidor, base, &e)) {
        std::printf("servidor: %s\n", qPrintable(e.mensagem));
        return false;
    }
    db::Ligacao l;
    db::ParamLigacao p{servidor, base, "sa", "Segredo#1"};
    p.tempoComando = 0; // the million lines take longer than the default limit
    // The rows go in before the indexes, which is much faster.
    QStringList indices;
    bool ok = l.abrir(p) && db::Esquema::criarTabelas(l, {"MovProduto"});
    for (db::Recordset rs = l.abrirRs("SELECT sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL"); ok && !rs.eof();
         rs.moveNext())
        indices << rs.texto(0);
    for (const QString& i : indices) {
        QString nome = i.section(' ', 2, 2) == "INDEX" ? i.section(' ', 3, 3) : i.section(' ', 2, 2);
        ok = ok && l.executarScript("DROP INDEX " + nome);
    }
    ok = ok && l.executarScript(QString(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < %1) "
        "INSERT INTO MovProduto (Codigo, Tipo, Data, AfectaStk, Terceiro, QuantNormal, Armazem, ArmazemDest, "
        "Localizacao, Lote, Referencia, Estacao, Sexo, Modelo, Cor, Tamanho, Fornece, DataFabrico, Utilizador, DataSys) "
        "SELECT printf('P%05d', i % 20000), printf('T%02d', i % 40), printf('2024-%02d-%02d', i % 12 + 1, i % 28 + 1), "
        "CASE WHEN i % 3 = 0 THEN 'E' ELSE 'S' END, printf('C%06d', i % 3000), (i % 977) * 0.25, "
        "printf('A%02d', i % 7), NULL, 'L01', printf('LT%04d', i % 500), printf('REF-%06d', i % 15000), "
        "'V', 'M', printf('MOD%03d', i % 300), 'AZUL', 'XL', printf('F%05d', i % 800), "
        "CASE WHEN i % 5 = 0 THEN NULL ELSE '2023-06-15' END, '01', "
        "printf('2024-%02d-%02d %02d:%02d:%02d', i % 12 + 1, i % 28 + 1, i % 24, i % 60, i % 60) FROM n")
                                .arg(kLinhas));
    for (const QString& i : indices) ok = ok && l.executarScript(i);
    if (!ok) std::printf("base: %s\n", qPrintable(l.lastError().mensagem));
    return ok;
}

CImportExportXML* objeto(const QString& servidor, const QString& base, const QString& zip) {
    auto* x = new CImportExportXML;
    x->SQLServer = servidor;
    x->SQLDataBase = base;
    x->SQLuID = "sa";
    x->setSQLPwd("Segredo#1");
    x->XMLPrefixFileName = "Quorvant";
    x->setZipCompressionFactor(7);
    x->setEventRespondOcur(10);
    x->ZipFileName = zip;
    return x;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString servidor = QDir(dir.path()).filePath("srv");
    const QString base = "QuorvantBNCH";
    const QString zip = QDir(dir.path()).filePath("ExportTARVOEXBNCH.zip");
    qputenv("TEMP", dir.path().toLocal8Bit());
    QElapsedTimer t;
    t.start();
    if (!preparar(servidor, base)) {
        std::printf("não foi possível preparar a base\n");
        return 1;
    }
    std::printf("base de %d linhas criada em %lld ms\n", kLinhas, t.elapsed());
    const QString ficheiro = db::Embutido::ficheiroBase(servidor, base);

    qint64 copia = -1, dump = -1, reposicao = -1;
    for (int v = 0; v < kVezes; ++v) {
        std::unique_ptr<CImportExportXML> x(objeto(servidor, base, zip));
        t.restart();
        if (!x->ExportDataBin(false)) {
            std::printf("a cópia falhou: %s\n", qPrintable(x->ultimoErro()));
            return 1;
        }
        qint64 ms = t.elapsed();
        copia = copia < 0 ? ms : std::min(copia, ms);
        std::printf("cópia: %lld ms (%lld bytes)\n", ms, QFileInfo(zip).size());

        t.restart();
        QProcess p;
        p.start("bash", {"-c", "set -o pipefail; sqlite3 '" + ficheiro + "' .dump | gzip > '" + dir.path() + "/dump.gz'"});
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            std::printf("sqlite3 .dump | gzip falhou: %s\n", p.readAllStandardError().constData());
            return 1;
        }
        ms = t.elapsed();
        dump = dump < 0 ? ms : std::min(dump, ms);
        std::printf("sqlite3 .dump | gzip: %lld ms (%lld bytes)\n", ms, QFileInfo(dir.path() + "/dump.gz").size());
    }
    for (int v = 0; v < kVezes; ++v) {
        std::unique_ptr<CImportExportXML> x(objeto(servidor, base, zip));
        t.restart();
        QString ultimo;
        qint64 marca = 0;
        if (qEnvironmentVariableIsSet("WT_FASES"))
            QObject::connect(x.get(), &CImportExportXML::AccaoActual, [&](const QString& m, const QString&) {
                QString f = m.section(" registo", 0, 0);
                if (f == ultimo) return;
                if (!ultimo.isEmpty()) std::printf("  %6lld ms  %s\n", t.elapsed() - marca, qPrintable(ultimo));
                marca = t.elapsed();
                ultimo = f;
            });
        if (!x->ImportDataBin(false)) {
            std::printf("a reposição falhou: %s\n", qPrintable(x->ultimoErro()));
            return 1;
        }
        qint64 ms = t.elapsed();
        reposicao = std::max(reposicao, ms);
        std::printf("reposição%s: %lld ms (%lld linhas)\n", v == 0 ? " (a primeira, a frio)" : "", ms,
                    x->registos().value("MovProduto"));
    }
    const double rRep = double(reposicao) / double(std::max<qint64>(1, copia));
    std::printf("ratio reposição mais lenta/cópia %.2f\n", rRep);
    if (rRep > kLimiteReposicao) std::printf("ACIMA DO LIMITE de %.1f (reposição)\n", kLimiteReposicao);
    const double r = double(copia) / double(std::max<qint64>(1, dump));
    if (r > kLimiteCopia) std::printf("ACIMA DO LIMITE de %.1f\n", kLimiteCopia);
    std::printf("ratio %.2f\n", r);
    return 0;
}
