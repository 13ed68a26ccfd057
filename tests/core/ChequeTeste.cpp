/*
 * Tests the cheque printing helpers: how the amount in words is split into two lines, and what
 * ImpCheques prints. ImpCheques is checked by printing to a temporary PDF and reading it back with
 * the external pdftotext and pdfinfo programs. The imprimir helper always passes the same page
 * size and the same text positions in millimetres. It answers the success flag, the extracted
 * text, the page count, the page size and where each word first appears, so each test compares
 * those against the positions it passed.
 */
#include "core/Cheque.h"
#include "core/EDivExtenso.h"

#include <QHash>
#include <QPointF>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Answers only what the program wrote to standard output, decoded as UTF-8, waiting up to 30
// seconds; a program that cannot start gives an empty string, so later checks fail rather than
// crash.
QString correr(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Prints to a PDF and answers its text and its page count.
struct Impresso {
    bool ok = false;
    QString texto;
    int paginas = 0;
    QString tamanho;
    QHash<QString, QPointF> posicoes;
};

// 72 points to the inch over 25.4 mm to the inch, so 90 mm is about 255.1 points.
constexpr double PontosPorMm = 72.0 / 25.4;

// The fixed arguments put the place at (90, 22), the date at (130.5, 22), the payee at (20, 30)
// and the words at (20, 40) in millimetres, which are the positions ImprimeOsTextosNasVias expects
// back.
Impresso imprimir(Moeda valor, const QString& data, int16_t vias,
                  const QString& ordem = "Fornecedor Exemplo, Lda") {
    // The directory and its PDF are removed when d goes out of scope at return, so every reading
    // of the file must happen before that.
    QTemporaryDir d;
    QString pdf = d.filePath("cheque.pdf");
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(pdf);
    Impresso r;
    r.ok = EDiv::ImpCheques(8.0f, 17.5f, valor, 120, 10, "Lisboa", 90, 22, data, "130.5", "22", 20, 40, ordem,
                            20, 30, vias, "Arial", true, 12, &impressora);
    // When ImpCheques creates no file, r keeps an empty text and zero pages, which
    // RecusaAntesDeImprimir relies on.
    if (!QFile::exists(pdf)) return r;
    r.texto = correr("pdftotext", {"-raw", pdf, "-"});
    QString info = correr("pdfinfo", {pdf});
    // pdfinfo prints lines such as "Pages: 3" and "Page size: 496 x 227 pts"; mid drops the label
    // and the colon.
    for (const QString& l : info.split(u'\n')) {
        if (l.startsWith("Pages:")) r.paginas = l.mid(6).trimmed().toInt();
        if (l.startsWith("Page size:")) r.tamanho = l.mid(10).trimmed();
    }
    // Where each word first appears, in millimetres from the page's top-left corner.
    static const QRegularExpression palavra(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re");
    // Only page 1 is read, and the bounding boxes come in points from the top-left corner; for
    // example xMin 255.1 divided by PontosPorMm gives 90 mm.
    auto it = palavra.globalMatch(correr("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"}));
    while (it.hasNext()) {
        auto m = it.next();
        // Only the first occurrence of a word is kept, so a later copy of the same word on the
        // page does not replace its position.
        if (!r.posicoes.contains(m.captured(3)))
            r.posicoes.insert(m.captured(3),
                              QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) / PontosPorMm);
    }
    return r;
}
} // namespace

TEST(LinhasExtensoCheque, PartePeloUltimoBrancoAte48) {
    const QString a47 = QString(47, u'a');
    struct Caso {
        QString palavras, linha1, linha2;
    };
    const Caso casos[] = {
        {"cem euros", "cem euros", ""},
        {QString(48, u'x'), QString(48, u'x'), ""},
        {a47 + " fim", a47 + " ", "fim"},                      // blank exactly at position 48
        {"um dois " + a47, "um dois ", a47},                   // last blank within the first 48
        {QString(60, u'x'), "", QString(60, u'x')},            // no blank at all
        {"x " + QString(100, u'y'), "x ", QString(100, u'y')}, // the second line is not cut
    };
    for (const Caso& c : casos)
        EXPECT_EQ(EDiv::LinhasExtensoCheque(c.palavras), (QStringList{c.linha1, c.linha2}))
            << c.palavras.toStdString();
}

TEST(ImpCheques, ImprimeOsTextosNasVias) {
    Moeda valor = *Moeda::fromString("1234.5");
    Impresso r = imprimir(valor, "17-09-2014", 3);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.paginas, 3);
    // 17.5 cm is 175 / 25.4 * 72 = 496.06 points and 8 cm is 226.77 points, shown rounded as 496 x
    // 227.
    EXPECT_TRUE(r.tamanho.startsWith("496 x 227 pts")) << r.tamanho.toStdString(); // 17.5 x 8 cm
    EXPECT_EQ(r.texto.count("1,234.50"), 3);
    // The printed date reads back as day, month without its leading zero and year, separated by
    // blanks, once per copy.
    EXPECT_EQ(r.texto.count(QRegularExpression("17\\s+9\\s+2014")), 3);
    EXPECT_EQ(r.texto.count("Lisboa"), 3);
    EXPECT_EQ(r.texto.count("Fornecedor Exemplo, Lda"), 3);
    // The expected lines are built with the same Extenso and LinhasExtensoCheque calls, so the
    // test does not depend on the wording of the amount.
    QStringList linhas =
        EDiv::LinhasExtensoCheque(EDiv::Extenso(QVariant::fromValue(valor), QString()).trimmed());
    ASSERT_FALSE(linhas[0].isEmpty());
    EXPECT_EQ(r.texto.count(linhas[0].trimmed()), 3);
    if (!linhas[1].isEmpty()) {
        EXPECT_EQ(r.texto.count(linhas[1].trimmed()), 3);
    }

    // Each text has its top-left corner at its position (the glyph box sits a little inside it).
    const QString primeiraDaSegunda = linhas[1].section(u' ', 0, 0);
    const struct {
        QString palavra;
        double x, y;
    } posicoes[] = {{"Lisboa", 90, 22},
                    {"17", 130.5, 22},
                    {"Fornecedor", 20, 30},
                    {linhas[0].section(u' ', 0, 0), 20, 40},
                    {primeiraDaSegunda, 20, 45}};
    // The tolerance is 1 mm across and 1.5 mm down, because the glyph box starts slightly inside
    // the position the text was placed at.
    for (const auto& p : posicoes) {
        ASSERT_TRUE(r.posicoes.contains(p.palavra)) << p.palavra.toStdString();
        EXPECT_NEAR(r.posicoes[p.palavra].x(), p.x, 1.0) << p.palavra.toStdString();
        EXPECT_NEAR(r.posicoes[p.palavra].y(), p.y, 1.5) << p.palavra.toStdString();
    }
}

// Each case should be refused with false and no page: an amount whose magnitude reaches a thousand
// million, before or after rounding to cents, and a date that does not parse.
TEST(ImpCheques, RecusaAntesDeImprimir) {
    struct Caso {
        const char* nome;
        Moeda valor;
        QString data;
        int16_t vias;
    };
    const Caso casos[] = {
        {"mil milhoes", *Moeda::fromString("1000000000"), "17-09-2014", 1},
        // Rounded to cents it is a thousand million: it cannot be written in words.
        {"arredonda a mil milhoes", *Moeda::fromString("999999999.995"), "17-09-2014", 1},
        {"mil milhoes negativos", *Moeda::fromString("-1000000000"), "17-09-2014", 1},
        {"data que nao e data", *Moeda::fromString("10"), "amanha", 1},
    };
    for (const Caso& c : casos) {
        Impresso r = imprimir(c.valor, c.data, c.vias);
        EXPECT_FALSE(r.ok) << c.nome;
        EXPECT_EQ(r.paginas, 0) << c.nome;
    }
    // Zero copies is not an error: the call answers true and prints no page.
    Impresso nenhuma = imprimir(*Moeda::fromString("10"), "17-09-2014", 0);
    EXPECT_TRUE(nenhuma.ok);
    EXPECT_EQ(nenhuma.paginas, 0);
}
