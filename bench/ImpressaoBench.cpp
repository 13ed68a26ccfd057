// A 200-page listing (57 rows a page, 6 columns) rendered through cPrinter to
// PDF, against the same texts drawn at the same positions straight onto a
// QPdfWriter. Prints both times and the ratio of the best times last.
#include "Razao.h"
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
// Column left edges in millimetres, passed as the third argument of cPrinter::L and converted to
// dots by direto.
const double kColuna[kColunas] = {10, 40, 80, 110, 140, 170};

// Text of one cell: page 2, row 3, column 1 gives P2L3C1 43, since 2 * 3 * 7 + 1 = 43.
QString texto(int pg, int l, int c) { return QStringLiteral("P%1L%2C%3 %4").arg(pg).arg(l).arg(c).arg(pg * l * 7 + c); }

qint64 pelaClasse(const QString& caminho)
{
    QElapsedTimer t;
    t.start();
    cPrinter p;
    QString prt = QStringLiteral("S");
    // A true result from init is taken as failure and yields -1.
    if (p.init(nullptr, QStringLiteral("Bench"), 1, prt)) return -1;
    p.setPrintPageNumbers(false);
    for (int pg = 0; pg < kPaginas; ++pg) {
        if (pg > 0) p.PNP();
        for (int l = 0; l < kLinhas; ++l)
            for (int c = 0; c < kColunas; ++c) p.L(texto(pg, l, c), 20 + l * 4.5, kColuna[c]);
    }
    OpcoesShow o;
    o.strNomeFicheiro = caminho;
    // Show runs inside the timed span, as do construction and init.
    if (!p.Show(o)) return -1;
    return t.elapsed();
}

qint64 direto(const QString& caminho)
{
    QElapsedTimer t;
    t.start();
    QPdfWriter pdf(caminho);
    // At 1,440 dots per inch one millimetre is about 56.7 dots, the factor applied to the
    // positions below.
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
    // Set only when the variable is unset, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    return bench::razaoMelhores(
        "cPrinter até PDF", [&](int) { return pelaClasse(dir.filePath(QStringLiteral("classe.pdf"))); },
        "QPdfWriter direto", [&](int) { return direto(dir.filePath(QStringLiteral("direto.pdf"))); }, kLimite);
}
