// The backup of an embedded company of 1,000,000 movement lines against the
// standard tool's "sqlite3 <file> .dump | gzip" of the same database, and the
// restore of that archive against the tool restoring its own dump
// ("zcat dump.gz | sqlite3 <new file>", with the collation extension loaded).
// Prints each run's time, the restore ratio (bound 0.75: the time of all our
// restores against the time of as many of the tool's, the first and cold one
// of each side included) and on its last line "ratio X.XX" (backup / dump,
// bound 1). A ratio above its bound is said on the line before it; the exit
// code stays 0 (timings on shared machines are noisy). With WT_FASES set,
// each restore's phases are timed.
#include "backup/CImportExportXML.h"
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const int kLinhas = qEnvironmentVariableIntValue("WT_COPIA_LINHAS") > 0
                        ? qEnvironmentVariableIntValue("WT_COPIA_LINHAS")
                        : 1000000;
constexpr int kVezes = 2;
constexpr double kLimiteCopia = 1.0;
constexpr double kLimiteReposicao = 0.75;

// Runs `a | b` (b's output to the file `saida` when given); its
// milliseconds, or -1 with the reason printed when either fails or complains.
qint64 encadear(const QString& a, const QStringList& argsA, const QString& b, const QStringList& argsB,
                const QString& saida = {}) {
    const QString nome = a + " | " + b;
    QElapsedTimer t;
    t.start();
    QProcess pa, pb;
    pa.setStandardOutputProcess(&pb);
    if (!saida.isEmpty()) pb.setStandardOutputFile(saida);
    pb.start(b, argsB);
    pa.start(a, argsA);
    const bool terminou = pa.waitForFinished(-1) && pb.waitForFinished(-1);
    const qint64 ms = t.elapsed();
    const QByteArray erros = pa.readAllStandardError() + pb.readAllStandardError();
    if (!terminou || pa.exitStatus() != QProcess::NormalExit || pb.exitStatus() != QProcess::NormalExit ||
        pa.exitCode() != 0 || pb.exitCode() != 0 || !erros.isEmpty()) {
        std::printf("%s falhou (%d, %d): %s\n", qPrintable(nome), pa.exitCode(), pb.exitCode(),
                    erros.constData());
        return -1;
    }
    return ms;
}

// The movement lines in a database the tool restored.
QByteArray linhasSqlite(const QString& ficheiro, const QString& extensao) {
    QProcess p;
    p.start("sqlite3", {"-cmd", ".load '" + extensao + "'", ficheiro, "SELECT count(*) FROM MovProduto"});
    p.waitForFinished(-1);
    return p.readAllStandardOutput().trimmed();
}

bool preparar(const QString& servidor, const QString& base) {
    db::Embutido::setHashRapido(true);
    db::Erro e;
    if (!db::Embutido::criarServidor(servidor, &e) ||
        !db::Embutido::criarLogin(servidor, "sa", "Segredo#1", "SQL", &e) ||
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
    for (db::Recordset rs = l.abrirRs("SELECT sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL");
         ok && !rs.eof(); rs.moveNext())
        indices << rs.texto(0);
    for (const QString& i : indices) {
        QString nome = i.section(' ', 2, 2) == "INDEX" ? i.section(' ', 3, 3) : i.section(' ', 2, 2);
        ok = ok && l.executarScript("DROP INDEX " + nome);
    }
    ok =
        ok &&
        l.executarScript(
            QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < %1) "
                    "INSERT INTO MovProduto (Codigo, Tipo, Data, AfectaStk, Terceiro, QuantNormal, Armazem, "
                    "ArmazemDest, "
                    "Localizacao, Lote, Referencia, Estacao, Sexo, Modelo, Cor, Tamanho, Fornece, "
                    "DataFabrico, Utilizador, DataSys) "
                    "SELECT printf('P%05d', i % 20000), printf('T%02d', i % 40), printf('2024-%02d-%02d', i "
                    "% 12 + 1, i % 28 + 1), "
                    "CASE WHEN i % 3 = 0 THEN 'E' ELSE 'S' END, printf('C%06d', i % 3000), (i % 977) * 0.25, "
                    "printf('A%02d', i % 7), NULL, 'L01', printf('LT%04d', i % 500), printf('REF-%06d', i % "
                    "15000), "
                    "'V', 'M', printf('MOD%03d', i % 300), 'AZUL', 'XL', printf('F%05d', i % 800), "
                    "CASE WHEN i % 5 = 0 THEN NULL ELSE '2023-06-15' END, '01', "
                    "printf('2024-%02d-%02d %02d:%02d:%02d', i % 12 + 1, i % 28 + 1, i % 24, i % 60, i % 60) "
                    "FROM n")
                .arg(kLinhas));
    for (const QString& i : indices)
        ok = ok && l.executarScript(i);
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
    const QString extensao = db::Embutido::ficheiroExtensao();
    if (extensao.isEmpty()) {
        std::printf("não foi encontrada a extensão da colação (libwtcolacao.so)\n");
        return 1;
    }

    const QString dumpGz = QDir(dir.path()).filePath("dump.gz");
    qint64 copia = -1, dump = -1, reposicao = 0, reposicaoSqlite = 0; // restores: the sum of the runs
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

        ms = encadear("sqlite3", {ficheiro, ".dump"}, "gzip", {}, dumpGz);
        if (ms < 0) return 1;
        dump = dump < 0 ? ms : std::min(dump, ms);
        std::printf("sqlite3 .dump | gzip: %lld ms (%lld bytes)\n", ms, QFileInfo(dumpGz).size());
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
                if (!ultimo.isEmpty())
                    std::printf("  %6lld ms  %s\n", t.elapsed() - marca, qPrintable(ultimo));
                marca = t.elapsed();
                ultimo = f;
            });
        if (!x->ImportDataBin(false)) {
            std::printf("a reposição falhou: %s\n", qPrintable(x->ultimoErro()));
            return 1;
        }
        qint64 ms = t.elapsed();
        reposicao += ms;
        std::printf("reposição%s: %lld ms (%lld linhas)\n", v == 0 ? " (a primeira, a frio)" : "", ms,
                    x->registos().value("MovProduto"));

        // The tool restores its dump into a new file, with the collation its indexes use.
        const QString novo = QDir(dir.path()).filePath("sqlite3.db");
        QFile::remove(novo);
        QFile::remove(novo + "-journal");
        ms = encadear("zcat", {dumpGz}, "sqlite3", {"-bail", "-cmd", ".load '" + extensao + "'", novo});
        if (ms < 0) return 1;
        const QByteArray linhas = linhasSqlite(novo, extensao);
        if (linhas != QByteArray::number(kLinhas)) {
            std::printf("zcat dump.gz | sqlite3 repôs %s linhas em vez de %d\n", linhas.constData(), kLinhas);
            return 1;
        }
        reposicaoSqlite += ms;
        std::printf("zcat dump.gz | sqlite3%s: %lld ms (%s linhas)\n", v == 0 ? " (a primeira, a frio)" : "",
                    ms, linhas.constData());
    }
    std::printf("reposições: %lld ms; zcat dump.gz | sqlite3: %lld ms (%d de cada)\n", reposicao,
                reposicaoSqlite, kVezes);
    const double rRep = double(reposicao) / double(std::max<qint64>(1, reposicaoSqlite));
    if (rRep > kLimiteReposicao) std::printf("ACIMA DO LIMITE de %.2f (reposição)\n", kLimiteReposicao);
    std::printf("ratio reposição/sqlite3 %.2f\n", rRep);
    const double r = double(copia) / double(std::max<qint64>(1, dump));
    if (r > kLimiteCopia) std::printf("ACIMA DO LIMITE de %.1f\n", kLimiteCopia);
    std::printf("ratio %.2f\n", r);
    return 0;
}
