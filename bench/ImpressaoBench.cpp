// A 200-page listing (57 rows a page, 6 columns) rendered through cPrinter to
// PDF, against the same texts drawn at the same positions straight onto a
// QPdfWriter. Prints both times and the ratio of the best times last.
#include "printing/cPrinter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr int kPaginas = 200, kLinhas = 57, kColunas = 6;
constexpr double kLimite = 1.2;
const double kColuna[kColunas] = {10, 40, 80, 110, 140, 170};

QString texto(int pg, int l, int c) { return QStringLiteral("P%1L%2C%3 %4").arg(pg).arg(l).arg(c).arg(pg * l * 7 + c); }

qint64 pelaClasse(const QString& caminho)
{
    QElapsedTimer t;
    t.start();
    cPrinter p;
    QString prt = QStringLiteral("S");
    if (p.init(nullptr, QStringLiteral("Bench"), 1, prt)) return -1;
    p.setPrintPageNumbers(false);
    for (int pg = 0; pg < kPaginas; ++pg) {
        if (pg > 0) p.PNP();
        for (int l = 0; l < kLinhas; ++l)
            for (int c = 0; c < kColunas; ++c) p.L(texto(pg, l, c), 20 + l * 4.5, kColuna[c]);
    }
    OpcoesShow o;
    o.strNomeFicheiro = caminho;
    if (!p.Show(o)) return -1;
    return t.elapsed();
}

qint64 direto(const QString& caminho)
{
    QElapsedTimer t;
    t.start();
    QPdfWriter pdf(caminho);
    pdf.setResolution(1440);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF());
    QPainter pt(&pdf);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(160);
    pt.setFont(f);
    const QFontMetricsF fm(f);
    for (int pg = 0; pg < kPaginas; ++pg) {
        if (pg > 0) pdf.newPage();
        for (int l = 0; l < kLinhas; ++l)
            for (int c = 0; c < kColunas; ++c)
                pt.drawText(QPointF((6.5 + kColuna[c]) * 56.7, (6.5 + 20 + l * 4.5) * 56.7 - fm.height() + fm.ascent()),
                            texto(pg, l, c));
    }
    pt.end();
    return t.elapsed();
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qint64 melhorClasse = -1, melhorDireto = -1;
    for (int i = 0; i < 3; ++i) {
        const qint64 a = pelaClasse(dir.filePath(QStringLiteral("classe.pdf")));
        const qint64 b = direto(dir.filePath(QStringLiteral("direto.pdf")));
        if (a < 0) {
            std::printf("falhou: o documento não foi escrito\n");
            return 2;
        }
        melhorClasse = melhorClasse < 0 ? a : std::min(melhorClasse, a);
        melhorDireto = melhorDireto < 0 ? b : std::min(melhorDireto, b);
    }
    std::printf("cPrinter até PDF: %lld ms\n", melhorClasse);
    std::printf("QPdfWriter direto: %lld ms\n", melhorDireto);
    const double razao = double(std::max<qint64>(melhorClasse, 1)) / double(std::max<qint64>(melhorDireto, 1));
    if (razao > kLimite) std::printf("ACIMA DO LIMITE de %.2f\n", kLimite);
    std::printf("ratio %.2f\n", razao);
    return 0;
}
