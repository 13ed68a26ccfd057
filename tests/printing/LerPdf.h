/*
 * Reads a PDF back through the poppler command-line tools so tests can check where text landed.
 * palavrasPdf runs pdftotext -bbox, counts "<page " tags to number pages and turns each word's box
 * from points into millimetres. procurar picks the first word with a given text, on one page or on
 * any. paginasPdf parses pdfinfo's Pages line and gives -1 when there is none.
 */
#pragma once
// Reads a PDF back with poppler-utils: the words with their boxes in
// millimetres (pdftotext -bbox) and the page count (pdfinfo).
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace teste {

struct PalavraPdf {
    int pagina = 0; // 1-based
    QString texto;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0; // mm from the paper's top-left corner
};

// Waits at most 60 s and returns whatever was written to standard output by then, so a tool that
// is missing or hangs yields an empty or partial string.
inline QString correr(const QString& prog, const QStringList& args)
{
    QProcess p;
    p.start(prog, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline std::vector<PalavraPdf> palavrasPdf(const QString& pdf)
{
    const QString html = correr(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<PalavraPdf> out;
    int pagina = 0;
    static const QRegularExpression rePag(QStringLiteral("<page "));
    static const QRegularExpression reWord(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">(.*)</word>"));
    // 72 pt make one inch, which is 25.4 mm, so 100 pt gives about 35.28 mm.
    const double mm = 25.4 / 72.0;
    for (const QString& linha : html.split(QLatin1Char('\n'))) {
        // The page is counted before the word is matched, so words after the first page tag get 1,
        // and a word before any tag would keep 0.
        if (linha.contains(rePag)) ++pagina;
        const auto m = reWord.match(linha);
        if (!m.hasMatch()) continue;
        PalavraPdf p;
        p.pagina = pagina;
        p.x0 = m.captured(1).toDouble() * mm;
        p.y0 = m.captured(2).toDouble() * mm;
        p.x1 = m.captured(3).toDouble() * mm;
        p.y1 = m.captured(4).toDouble() * mm;
        p.texto = m.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                      .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                      .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                      .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        out.push_back(p);
    }
    return out;
}

inline const PalavraPdf* procurar(const std::vector<PalavraPdf>& ps, const QString& texto, int pagina = 0)
{
    for (const auto& p : ps)
        if (p.texto == texto && (pagina == 0 || p.pagina == pagina)) return &p;
    return nullptr;
}

inline int paginasPdf(const QString& pdf)
{
    const QString info = correr(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = re.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace teste
