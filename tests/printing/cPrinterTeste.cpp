// The printing service read back from the PDF it writes: positions in
// millimetres, page numbers, the listing footer, cutting and fitting text.
#include "DocumentoTeste.h"
#include "LerPdf.h"
#include "core/Sessao.h"
#include "platform/Prompt.h"
#include "printing/LeitorRTF.h"
#include "printing/cPrinter.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QPdfWriter>
#include <set>
#include <QPageSize>
#include <gtest/gtest.h>

namespace {

// A document on the private preview window, with the standard margins
// (top 6.5, left 6.5, bottom 0, right 7 mm) on A4.
class Documento : public ::testing::Test {
protected:
    // Destination "S" with the default paper; every test of this fixture relies on init returning
    // false here.
    void SetUp() override
    {
        QString prt = QStringLiteral("S");
        ASSERT_FALSE(p.init(nullptr, QStringLiteral("Teste"), 1, prt));
    }
    // Ends the document as a PDF and reads its words back.
    std::vector<teste::PalavraPdf> pdf()
    {
        // Setting strNomeFicheiro makes Show write the PDF there; the path is kept so paginasPdf
        // reads the same file.
        OpcoesShow o;
        o.strNomeFicheiro = dir.filePath(QStringLiteral("doc.pdf"));
        EXPECT_TRUE(p.Show(o));
        caminho = o.strNomeFicheiro;
        return teste::palavrasPdf(caminho);
    }
    // Declared before p, so p is destroyed first and the folder holding the PDF outlives it.
    QTemporaryDir dir;
    cPrinter p;
    QString caminho;
    Prompt::RespostasGravadas respostas;
};

// Slack for horizontal edges; vertical edges are checked with 1.2 mm or more.
constexpr double tolerancia = 0.6; // mm: glyph boxes against the text box

TEST_F(Documento, TextoEsquerdaDireitaCentradoNasPosicoesEmMilimetros)
{
    // Page numbers are off so the only words in the PDF are the ones printed here.
    p.setPrintPageNumbers(false);
    // Arguments are text, y, x: the left edge lands at 6.5 + 20 = 26.5 mm and the text box bottom
    // at 6.5 + 30 = 36.5 mm from the paper's corner.
    p.L(QStringLiteral("Esquerda"), 30, 20);
    p.r(QStringLiteral("Direita"), 50, 100);
    // Centred between columns 20 and 80, so its middle is expected at 6.5 + 50 = 56.5 mm.
    p.c(QStringLiteral("Meio"), 70, 20, 80);
    const auto ps = pdf();
    const auto* e = teste::procurar(ps, QStringLiteral("Esquerda"));
    ASSERT_TRUE(e);
    // left at margin 6.5 + 20; lower edge of the text box at 6.5 + 30
    EXPECT_NEAR(e->x0, 26.5, tolerancia);
    EXPECT_NEAR(e->y1, 36.5, 1.2);
    EXPECT_LT(e->y0, 36.5);
    const auto* d = teste::procurar(ps, QStringLiteral("Direita"));
    ASSERT_TRUE(d);
    EXPECT_NEAR(d->x1, 6.5 + 99, tolerancia); // stops 1 mm short of the column
    const auto* m = teste::procurar(ps, QStringLiteral("Meio"));
    ASSERT_TRUE(m);
    EXPECT_NEAR((m->x0 + m->x1) / 2, 6.5 + 50, tolerancia);
    EXPECT_EQ(teste::paginasPdf(caminho), 1);
}

TEST_F(Documento, TextoCortadoALarguraTerminaEmReticenciasSoQuandoPedido)
{
    p.setPrintPageNumbers(false);
    const QString longo = QStringLiteral("Texto muito comprido que nunca cabe em trinta milímetros de largura");
    // Width 30 from x 10: the text must end by 6.5 + 10 + 30 = 46.5 mm and, by default, close with
    // "...".
    p.L(longo, 30, 10, 30);
    // The two trailing false arguments give the same cut without the dots.
    p.L(longo, 50, 10, 30, {}, false, false);
    p.L(longo, 70, 10, 0); // no width: printed whole
    p.c(QStringLiteral("Centrado largo demais para o intervalo"), 90, 20, 40);
    const auto ps = pdf();
    double fim30 = 0, fim50 = 0, fim70 = 0;
    QString linha30, linha50, linha90;
    for (const auto& w : ps) {
        // y1 is measured from the paper's top; taking off the 6.5 mm top margin puts it in the
        // calls' own y, and any word within 2 mm of 30, 50, 70 or 90 counts as part of that row.
        const double y = w.y1 - 6.5;
        if (std::abs(y - 30) < 2) { fim30 = std::max(fim30, w.x1); linha30 += w.texto + " "; }
        if (std::abs(y - 50) < 2) { fim50 = std::max(fim50, w.x1); linha50 += w.texto + " "; }
        if (std::abs(y - 70) < 2) fim70 = std::max(fim70, w.x1);
        if (std::abs(y - 90) < 2) linha90 += w.texto + " ";
    }
    EXPECT_TRUE(linha30.trimmed().endsWith(QStringLiteral("..."))) << linha30.toStdString();
    EXPECT_FALSE(linha50.contains(QStringLiteral("..."))) << linha50.toStdString();
    // 16.5 is the margin plus x 10; up to 0.3 mm past the 30 mm width is allowed.
    EXPECT_LE(fim30, 16.5 + 30 + 0.3);
    EXPECT_LE(fim50, 16.5 + 30 + 0.3);
    // Reaching more than 60 mm past its start shows the width-0 row was not cut.
    EXPECT_GT(fim70, 16.5 + 60);
    EXPECT_TRUE(linha90.trimmed().endsWith(QStringLiteral("..."))) << linha90.toStdString();
    // the capture keeps the whole text
    ASSERT_GE(p.celulasCapturadas().size(), 2u);
    EXPECT_EQ(p.celulasCapturadas()[0].valor, longo);
}

// Both ends of the span at one column: a box of no width, which holds the
// first letter and the dots, centred on that column.
TEST_F(Documento, CentradoSemLarguraDaPrimeiraLetraEReticencias) {
    p.setPrintPageNumbers(false);
    p.c(QStringLiteral("Centrado"), 40, 50, 50);
    const auto ps = pdf();
    // The first letter and the dots touch, so they read as one word, and nothing else was printed.
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0].texto, QStringLiteral("C..."));
    EXPECT_NEAR((ps[0].x0 + ps[0].x1) / 2, 6.5 + 50, tolerancia);
    EXPECT_NEAR(ps[0].y1, 6.5 + 40, 1.2);
}

TEST_F(Documento, NumerosDePaginaEmTodasAsPaginasJuntoAoFundo)
{
    // Page numbers stay at their default, on; the two PNP calls give three pages.
    p.L(QStringLiteral("um"), 20, 10);
    p.PNP();
    p.L(QStringLiteral("dois"), 20, 10);
    p.PNP();
    p.L(QStringLiteral("tres"), 20, 10);
    const auto ps = pdf();
    ASSERT_EQ(teste::paginasPdf(caminho), 3);
    for (int pg = 1; pg <= 3; ++pg) {
        // On page 3 the page's own number and the total are both "3" and may be the same word; the
        // checks only need them present.
        const auto* n = teste::procurar(ps, QString::number(pg), pg);
        const auto* total = teste::procurar(ps, QStringLiteral("3"), pg);
        ASSERT_TRUE(teste::procurar(ps, QStringLiteral("Página:"), pg)) << pg;
        ASSERT_TRUE(n && total) << pg;
        // right end 1 mm inside the right margin: 210 − 7 − 1
        const auto* ultimo = total;
        for (const auto& w : ps)
            if (w.pagina == pg && w.x1 > ultimo->x1) ultimo = &w;
        EXPECT_NEAR(ultimo->x1, 202, tolerancia);
        // lower edge 5 mm above the bottom of the printable area (bottom margin 0)
        EXPECT_NEAR(ultimo->y1, 297 - 5, 1.2);
    }
    EXPECT_EQ(p.VSPrinter()->PreviewPage(), 1);
}

TEST_F(Documento, NumeracaoNumaPosicaoPropriaComLegenda)
{
    p.setPrintPageNumbers_Caption(QStringLiteral("Folha "));
    p.setPrintPageNumbers_PosX(0);
    p.setPrintPageNumbers_PosY(12); // both must be 0 for the default place
    p.L(QStringLiteral("x"), 20, 10);
    const auto ps = pdf();
    // right-aligned to end at column 0: left of the paper, seen in the capture
    const auto& cel = p.celulasCapturadas();
    // Cell 0 is "x"; cell 1 is the numbering, caption then page, " / " and total, which for one
    // page gives "Folha 1 / 1".
    ASSERT_EQ(cel.size(), 2u);
    EXPECT_EQ(cel[1].valor, QStringLiteral("Folha 1 / 1"));
    EXPECT_EQ(cel[1].y, 12.0f);
    EXPECT_EQ(cel[1].x, 0.0f);
    EXPECT_EQ(cel[1].alinhamento, 2);
    // A caption of its own replaces the default "Página:" label.
    EXPECT_FALSE(teste::procurar(ps, QStringLiteral("Página:")));
}

TEST_F(Documento, CamposDeTotalDePaginasPorAlinhamento)
{
    p.setPrintPageNumbers(false);
    OpcoesShow o;
    o.ConfDoc_PrintPageCount = true;
    // Each ConfDoc_TotPag setting holds one value per total field, joined by "<@>": three fields
    // at x 50, 100, 150 and y 20, 30, 40.
    o.ConfDoc_TotPag_X = "50<@>100<@>150";
    o.ConfDoc_TotPag_Y = "20<@>30<@>40";
    o.ConfDoc_TotPag_Comp = "20<@>20<@>20";
    o.ConfDoc_TotPagAlign = "0<@>3"; // the third field has no alignment: nothing
    o.ConfDoc_TotPagFontName = "Arial<@>Arial<@>Arial";
    o.ConfDoc_TotPagFontSize = "10<@>10<@>10";
    o.ConfDoc_TotPag_Bold = "False<@>False<@>False";
    o.ConfDoc_TotPag_Italic = "False<@>False<@>False";
    o.ConfDoc_TotPag_Underline = "False<@>False<@>False";
    o.ConfDoc_TotPag_Color = "0<@>0<@>0";
    o.strNomeFicheiro = dir.filePath("t.pdf");
    p.L(QStringLiteral("corpo"), 60, 10);
    // The options go straight to Show so the total fields are applied while the PDF is written.
    ASSERT_TRUE(p.Show(o));
    const auto ps = teste::palavrasPdf(o.strNomeFicheiro);
    int barras = 0;
    // Exactly one slash, near y 6.5 + 20, means only the first field, with alignment 0, printed a
    // "/" word; the fields with alignment 3 and with none printed none.
    for (const auto& w : ps)
        if (w.texto == "/") {
            ++barras;
            EXPECT_NEAR(w.y1, 6.5 + 20, 1.5);
        }
    EXPECT_EQ(barras, 1);
}

TEST_F(Documento, RodapeDaListagemNaFaixaAcimaDoFundo)
{
    strNomeEmpresaListagem = QStringLiteral("Empresa Demo");
    // Draws the listing footer for columns 10 to 190 and leaves the printer in the footer's font.
    Impressoes::Cabecalho_Listagem(&p, 190, 10);
    // the footer's font: size 8, not bold
    EXPECT_EQ(p.VSPrinter()->FontSize, 8);
    EXPECT_FALSE(p.VSPrinter()->FontBold);
    p.setPrintPageNumbers(false);
    const auto ps = pdf();
    // Bottom of the printable area from the paper's top: the 6.5 mm top margin plus mY().
    const double fundo = 6.5 + p.mY();
    // Today's date in dd-MM-yyyy, the form the footer is expected to print.
    const auto* data = teste::procurar(ps, QDate::currentDate().toString("dd-MM-yyyy"));
    // Looked up by its last word, since "Empresa Demo" comes back as two words.
    const auto* emp = teste::procurar(ps, QStringLiteral("Demo"));
    ASSERT_TRUE(data && emp);
    EXPECT_NEAR(data->y1, fundo - 10, 1.2);
    EXPECT_NEAR(emp->y1, fundo - 5, 1.2);
    EXPECT_TRUE(teste::procurar(ps, QStringLiteral("Ldª")));
    // the rule: one line item at mY − 14 from 10 to 190 mm
    const auto& itens = p.VSPrinter()->paginas()[0].itens;
    const auto linha = std::find_if(itens.begin(), itens.end(),
                                    [](const auto& it) { return it.tipo == impressao::ItemPagina::Tipo::Linha; });
    ASSERT_NE(linha, itens.end());
    // ConvertTWmm turns the item's twips back into millimetres; columns 10 to 190 shift by the 6.5
    // mm left margin to 16.5 to 196.5.
    EXPECT_NEAR(cPrinter::ConvertTWmm(linha->r.top()), fundo - 14, 0.01);
    EXPECT_NEAR(cPrinter::ConvertTWmm(linha->r.left()), 16.5, 0.01);
    EXPECT_NEAR(cPrinter::ConvertTWmm(linha->r.right()), 196.5, 0.01);
}

TEST_F(Documento, PaginaCaracteresNosBuracosDaDireitaParaAEsquerda)
{
    p.setPrintPageNumbers(false);
    // The direction is passed by reference: the call turns "r" into "R".
    QString sentido = QStringLiteral("r");
    // Right to left from x 100, box width 4, step 5: "3" fills 96 to 100 with centre 98, then "2"
    // has centre 93 and "1" centre 88, each plus the 6.5 mm margin.
    p.PrintStringNosBuracos(QStringLiteral("123"), 40, 100, 5, 4, sentido, false);
    EXPECT_EQ(sentido, QStringLiteral("R"));
    QString outro = QStringLiteral("x");
    // With a direction of "x" nothing is printed, which the missing "9" confirms.
    p.PrintStringNosBuracos(QStringLiteral("999"), 60, 100, 5, 4, outro, false);
    const auto ps = pdf();
    const struct { const char* t; double centro; } casos[] = {{"3", 98}, {"2", 93}, {"1", 88}};
    for (const auto& c : casos) {
        const auto* w = teste::procurar(ps, c.t);
        ASSERT_TRUE(w) << c.t;
        EXPECT_NEAR((w->x0 + w->x1) / 2, 6.5 + c.centro, tolerancia) << c.t;
    }
    EXPECT_FALSE(teste::procurar(ps, QStringLiteral("9")));
}

TEST_F(Documento, GruposDeDigitosComDecimaisEParentesis)
{
    p.setPrintPageNumbers(false);
    // A negative value with 2 decimals, groups of 3 and 4 mm boxes, the rightmost ending at x 150;
    // the sign comes out as parentheses around the digits.
    p.PrintGruposNosBuracos(QStringLiteral("-1234567.89"), 3, 40, 150, 4, 14, true, 2, 10, false, true);
    // A zero value with zeros filtered adds no cells, as the final count shows.
    p.PrintGruposNosBuracos(QStringLiteral("0.00"), 3, 60, 150, 4, 14, true, 2, 10, true, false);
    const auto& cel = p.celulasCapturadas();
    QStringList textos;
    for (const auto& c : cel) textos << c.valor;
    // ")" then the groups 89, 567, 234 and "(1" right to left, one character a box
    ASSERT_FALSE(textos.isEmpty());
    EXPECT_EQ(textos.first(), QStringLiteral(")"));
    EXPECT_EQ(textos.mid(1).join(""), QStringLiteral("98765432") + QStringLiteral("1("));
    // decimal group moves by DistGruposDec (10), the others by DistGrupos (14)
    EXPECT_NEAR(cel[1].x, 150 - 4, 0.01);   // "9": box from 146 to 150
    EXPECT_NEAR(cel[3].x, 150 - 10 - 4, 0.01); // "7": first of 567
    // The second gap adds DistGrupos, so 10 + 14 = 24 mm from x 150, less the 4 mm box, gives 122.
    EXPECT_NEAR(cel[6].x, 150 - 24 - 4, 0.01); // "4": first of 234
    // One ")", eight digits, then "1" and "(": eleven cells, all from the first call.
    EXPECT_EQ(cel.size(), 1u + 8u + 2u); // zeros filtered: nothing from the second call
}

TEST_F(Documento, MemoEmParagrafoPassaParaAPaginaSeguinteNaLinhaInicial)
{
    p.setPrintPageNumbers(false);
    // Pages after the first start the memo at 30 mm, counted from the paper's top, as the page-2
    // check shows.
    ASSERT_TRUE(p.setInicialLine(30));
    int cabecalhos = 0;
    // Every new page raises PageBegin; the handler counts it and prints a header at y 10, x 0
    // before the memo goes on.
    QObject::connect(&p, &cPrinter::PageBegin, [&](int32_t) {
        ++cabecalhos;
        p.L(QStringLiteral("Cabeçalho"), 10, 0);
    });
    QString texto;
    for (int i = 0; i < 400; ++i) texto += QStringLiteral("palavra%1 ").arg(i);
    // A memo of 400 words at y 250, x 20, 50 mm wide: far more than page 1 has room for, so it
    // must run on.
    const int32_t y = p.m(texto, 250, 20, {}, 50, 9);
    float esq = 0, dir = 0;
    // Only the pointers passed are filled; the margins read back as the document's 6.5 and 7 mm
    // after the memo.
    p.GetMargens(nullptr, &esq, nullptr, &dir);
    EXPECT_FLOAT_EQ(esq, 6.5f);
    EXPECT_FLOAT_EQ(dir, 7.0f);
    const auto ps = pdf();
    ASSERT_GE(teste::paginasPdf(caminho), 2);
    EXPECT_GE(cabecalhos, 1);
    // page 2: the memo starts at the initial line, 20 mm right of the margin,
    // within 50 mm; the header at the document's own margin
    double topo2 = 1e9, esq2 = 1e9, dir2 = 0;
    for (const auto& w : ps)
        if (w.pagina == 2 && w.texto.startsWith("palavra")) {
            topo2 = std::min(topo2, w.y0);
            esq2 = std::min(esq2, w.x0);
            dir2 = std::max(dir2, w.x1);
        }
    EXPECT_NEAR(topo2, 30, 1.0);
    // 20 mm right of the 6.5 mm margin gives 26.5; the 50 mm width caps the right edge at 76.5.
    EXPECT_NEAR(esq2, 26.5, tolerancia);
    EXPECT_LE(dir2, 76.5 + 0.3);
    const auto* cab = teste::procurar(ps, QStringLiteral("Cabeçalho"), 2);
    ASSERT_TRUE(cab);
    EXPECT_NEAR(cab->x0, 6.5, tolerancia);
    // The memo ended on a later page below its initial line, so the y returned is beyond 30.
    EXPECT_GT(y, 30);
}

TEST_F(Documento, LinhaDeSaltoTerminaAPaginaComAFonteDoMomento)
{
    p.setPrintPageNumbers(false);
    // A second printer, not yet initialised, shows setJumpLine works before init.
    cPrinter q;
    ASSERT_TRUE(q.setJumpLine(100));
    EXPECT_FLOAT_EQ(q.JumpLine().toFloat(), 100.0f);
    // A non-numeric jump line is refused, and the 100 mm already set stays.
    EXPECT_FALSE(q.setJumpLine(QStringLiteral("abc")));
    EXPECT_FLOAT_EQ(q.JumpLine().toFloat(), 100.0f);
    ASSERT_TRUE(teste::iniciar(q, "Salto"));
    // The handler changes the font on each new page, so the final check tells which font the page
    // carries on in.
    QObject::connect(&q, &cPrinter::PageBegin, [&](int32_t) { q.PFont("Arial", 14, true); });
    q.PFont("Courier New", 9, false);
    QString texto;
    for (int i = 0; i < 600; ++i) texto += QStringLiteral("linha%1 ").arg(i);
    q.m(texto, 20, 0);
    ASSERT_GE(q.VSPrinter()->PageCount(), 2);
    // the page ends at the jump line (100 mm from the paper's top)
    double maximo = 0;
    // The lowest item bottom on page 1, in twips; 6 mm of slack is allowed over the 100 mm jump
    // line.
    for (const auto& it : q.VSPrinter()->paginas()[0].itens) maximo = std::max(maximo, it.r.bottom());
    EXPECT_LE(cPrinter::ConvertTWmm(maximo), 100 + 6);
    // after the break the page goes on in the font in force at the break
    EXPECT_EQ(q.VSPrinter()->FontName, QStringLiteral("Courier New"));
}

TEST(cPrinterInit, EcraEmBrancoEPaginaIncompleta)
{
    Prompt::RespostasGravadas respostas;
    cPrinter p;
    // A blank destination is replaced by "S".
    QString prt = "  ";
    EXPECT_FALSE(p.init(nullptr, "A", 1, prt));
    EXPECT_EQ(prt, QStringLiteral("S"));
    EXPECT_TRUE(p.JumpLine().isValid()); // the page height
    EXPECT_NEAR(p.JumpLine().toDouble(), 297, 0.1);
    cPrinter q;
    QString s = "s";
    // Lower-case "s" and a paper height of 200 with no width: init returns true and raises one
    // prompt, whose text is checked next.
    EXPECT_TRUE(q.init(nullptr, "B", 1, s, {}, {}, false, 200)); // height without width
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(respostas.pedidos()[0].texto.startsWith(QStringLiteral("Impressão de Documentos.\r")));
    EXPECT_EQ(q.VSPrinter()->PaperSize, 256);
    // After init there is an export file name ending in .xml; a printer never initialised has
    // none.
    EXPECT_TRUE(q.GetFilenameExportExcel().endsWith(".xml"));
    cPrinter novo;
    EXPECT_TRUE(novo.GetFilenameExportExcel().isEmpty());
}

TEST(cPrinterMedidas, ArredondamentoAoParEConversoes)
{
    cPrinter p;
    QString prt = "S";
    // A height of 290.5 + 6.5, less the 6.5 mm top margin and the 0 bottom margin, leaves 290.5,
    // which rounds to the even 290.
    ASSERT_FALSE(p.init(nullptr, "M", 1, prt, {}, {}, false, 290.5 + 6.5, 210));
    EXPECT_EQ(p.mY(), 290);
    cPrinter q;
    // 291.5 rounds up to 292: halves go to the even neighbour, not always down.
    ASSERT_FALSE(q.init(nullptr, "M", 1, prt, {}, {}, false, 291.5 + 6.5, 210));
    EXPECT_EQ(q.mY(), 292);
    // At 1440 twips per inch, 10 mm is about 566.9 twips; the conversion gives 567.
    EXPECT_FLOAT_EQ(cPrinter::ConvertmmTW(10), 567.0f);
    int16_t n = 0;
    // With no images loaded the call still returns true and leaves n at 0.
    EXPECT_TRUE(p.PDrawImg(n, 10, 10));
    EXPECT_EQ(n, 0);
    QImage img(10, 10, QImage::Format_RGB32);
    p.PNewImg(img);
    p.PNewImg(img);
    p.PNewImg(img);
    // After three PNewImg calls the index comes back as 3.
    EXPECT_TRUE(p.PDrawImg(n, 10, 10, 20));
    EXPECT_EQ(n, 3);
    int16_t fora = 9;
    // Index 9, beyond the three images, is refused.
    EXPECT_FALSE(p.PDrawImg(fora, 10, 10));
    // pen width: a dashed pen draws with width 0; the pen is put back
    p.PFill(1, 2, 0, 0, 0.3);
    p.pLine(10, 10, 10, 50, 5);
    EXPECT_EQ(p.VSPrinter()->paginas()[0].itens.back().larguraCaneta, 0);
    EXPECT_NEAR(p.VSPrinter()->PenWidth, cPrinter::ConvertmmTW(0.3), 0.01);
    // l is never passed, so it must keep its -1.
    float t = -1, l = -1;
    p.GetMargens(&t);
    EXPECT_FLOAT_EQ(t, 6.5f);
    EXPECT_EQ(l, -1);
}

TEST(cPrinterAjuste, MemoNoBuraco)
{
    cPrinter p;
    ASSERT_TRUE(teste::iniciar(p, "F"));
    QString resto;
    // Text that fits is returned whole with nothing left over.
    EXPECT_EQ(p.FitMemoToHole("curto", 10, 50, resto, true, false, 0), QStringLiteral("curto"));
    EXPECT_TRUE(resto.isEmpty());
    const QString longo = QStringLiteral("uma frase comprida que não cabe numa só linha de vinte milímetros");
    // Too long for the hole: the fitted part ends in "...", and dropping those three dots and
    // appending resto gives back the original exactly.
    const QString r1 = p.FitMemoToHole(longo, 4, 20, resto, true, false, 0);
    ASSERT_TRUE(r1.endsWith("...")) << r1.toStdString();
    EXPECT_EQ(r1.chopped(3) + resto, longo);
    // Without dots, resto starts with the separating blank, so the two parts rejoin after
    // simplified().
    const QString r2 = p.FitMemoToHole(longo, 4, 20, resto, false, true, 0);
    EXPECT_TRUE(resto.startsWith(' '));
    EXPECT_EQ((r2 + resto).simplified(), longo);
    // a first word taller than the hole: nothing fits
    const QString r3 = p.FitMemoToHole("Supercalifragilistico expialidoso", 1, 5, resto, false, true, 0);
    EXPECT_EQ(r3, QString());
    EXPECT_EQ(resto, QStringLiteral(" Supercalifragilistico expialidoso"));
    // A non-zero last argument sets the line spacing, read back as "4.5mm".
    p.FitMemoToHole("a", 10, 50, resto, false, false, 4.5f);
    EXPECT_EQ(p.VSPrinter()->LineSpacing(), QStringLiteral("4.5mm"));
}

} // namespace

namespace {

TEST(RichText, RunsDoLeitor)
{
    const QString rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Courier New;}}"
                        "{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator Teste;}{\\info{\\author X}}"
                        "\\pard\\qc\\f0\\fs20 T\\'edtulo\\par\\pard\\ql\\b negrito\\b0  e \\cf1\\i vermelho\\i0\\cf0"
                        "\\par\\strike riscado\\strike0 \\u8364?}";
    const auto doc = impressao::lerRTF(rtf);
    EXPECT_EQ(doc.texto, QString("Título\r\nnegrito e vermelho\r\nriscado€")); // the blank after a control word is its delimiter
    ASSERT_GE(doc.runs.size(), 5u);
    EXPECT_EQ(doc.runs[0].fonte, QString("Arial"));
    // \fs20 is in half-points, so 10; \qc gives alignment 2.
    EXPECT_EQ(doc.runs[0].tamanho, 10);
    EXPECT_EQ(doc.runs[0].alinhamento, 2);
    // Finds the run covering a word: the last run starting at or before the word's position,
    // provided the runs are in order of inicio.
    const auto run = [&](const QString& palavra) {
        const int pos = int(doc.texto.indexOf(palavra));
        const impressao::RunRTF* r = nullptr;
        for (const auto& x : doc.runs)
            if (x.inicio <= pos) r = &x;
        return r;
    };
    EXPECT_TRUE(run("negrito")->negrito);
    // Red 255 is stored in the low byte, so the value is 0x0000FF.
    EXPECT_EQ(run("vermelho")->cor, 0x0000FFu);
    EXPECT_TRUE(run("vermelho")->italico);
    EXPECT_TRUE(run("riscado")->riscado);
    // Input without an RTF header yields no text.
    EXPECT_TRUE(impressao::lerRTF("texto simples").texto.isEmpty());
}

TEST(RichText, MemoNaAreaEMargensRepostas)
{
    Prompt::RespostasGravadas respostas;
    QTemporaryDir dir;
    cPrinter p;
    ASSERT_TRUE(teste::iniciar(p, "RTF"));
    p.setPrintPageNumbers(false);
    float largura = 0, altura = 0;
    // An empty RTF prints nothing and returns the current Y, converted from twips to millimetres.
    EXPECT_FLOAT_EQ(p.PrintMemoRTF("{\\rtf1 }", 50, 20, largura, altura), cPrinter::ConvertTWmm(p.VSPrinter()->CurrentY));
    QString corpo;
    for (int i = 0; i < 300; ++i) corpo += QString("palavra%1 ").arg(i);
    // \f0 has an empty font name; the first item is then expected in Times New Roman.
    const QString rtf = "{\\rtf1{\\fonttbl{\\f0 ;}}\\f0\\fs20 " + corpo + "\\par\\b fim}";
    ASSERT_TRUE(p.setInicialLine(40));
    const float y = p.PrintMemoRTF(rtf, 250, 20, largura, altura);
    // width 0: the printable width less 20 mm, returned in twips
    EXPECT_NEAR(largura, cPrinter::ConvertmmTW(p.mX()) - cPrinter::ConvertmmTW(20), 0.5);
    float esq = 0, dir2 = 0;
    p.GetMargens(nullptr, &esq, nullptr, &dir2);
    EXPECT_FLOAT_EQ(esq, 6.5f);
    EXPECT_FLOAT_EQ(dir2, 7.0f);
    EXPECT_GT(y, 40);
    EXPECT_EQ(p.VSPrinter()->paginas()[0].itens.front().texto.left(7), QString("palavra"));
    EXPECT_EQ(p.VSPrinter()->fonteDeIndice(p.VSPrinter()->paginas()[0].itens.front().fonte).family(),
              QFont("Times New Roman").family());
    OpcoesShow o;
    o.strNomeFicheiro = dir.filePath("rtf.pdf");
    ASSERT_TRUE(p.Show(o));
    const auto ps = teste::palavrasPdf(o.strNomeFicheiro);
    ASSERT_GE(teste::paginasPdf(o.strNomeFicheiro), 2);
    double topo2 = 1e9, esq2 = 1e9;
    for (const auto& w : ps)
        if (w.pagina == 2) {
            topo2 = std::min(topo2, w.y0);
            esq2 = std::min(esq2, w.x0);
        }
    EXPECT_NEAR(topo2, 40, 1.0); // the next page starts at the initial line
    EXPECT_NEAR(esq2, 20, 0.6);  // inside the memo's own area
    EXPECT_TRUE(teste::procurar(ps, "fim"));
}

} // namespace

namespace {

TEST(Destinos, ImpressoraAusenteOuRecusadaEReportada)
{
    // a machine with no printer, with other printers, and one whose print
    // system does not have the printer it lists: never printed elsewhere
    const struct {
        QStringList instaladas;
        bool nomeada; // the message names the missing printer as not installed
    } casos[] = {
        {{}, true},
        {{"Outra", "Etiquetas"}, true},
        {{"Outra", "impressora que nao existe"}, false},
    };
    for (const auto& c : casos) {
        teste::Impressoras impressoras(c.instaladas);
        Prompt::RespostasGravadas respostas;
        cPrinter p;
        p.setDeviceName("Impressora Que Nao Existe");
        QString prt = "N"; // for the printer
        ASSERT_FALSE(p.init(nullptr, "Impresso", 1, prt));
        // init keeps the requested device name even though no such printer exists.
        EXPECT_EQ(p.VSPrinter()->Device, QString("Impressora Que Nao Existe"));
        p.L("texto", 20, 10);
        // Show fails rather than printing elsewhere, and it raises exactly one prompt.
        EXPECT_FALSE(p.Show()) << c.instaladas.join(",").toStdString();
        ASSERT_EQ(respostas.pedidos().size(), 1u);
        const QString texto = respostas.pedidos()[0].texto;
        EXPECT_TRUE(texto.startsWith("Não foi possível imprimir o documento.")) << texto.toStdString();
        if (c.nomeada) EXPECT_TRUE(texto.contains("\"Impressora Que Nao Existe\" não está instalada")) << texto.toStdString();
        EXPECT_FALSE(QFile::exists(p.GetFilenameExportExcel())); // the capture is removed at the end
    }
}

TEST(Destinos, PdfNumaPastaInexistenteEReportado)
{
    Prompt::RespostasGravadas respostas;
    cPrinter p;
    ASSERT_TRUE(teste::iniciar(p, "X"));
    OpcoesShow o;
    o.strNomeFicheiro = "/nao/existe/pasta/x.pdf";
    // A folder that does not exist makes the PDF export fail with one prompt.
    EXPECT_FALSE(p.Show(o));
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(respostas.pedidos()[0].texto.startsWith("Não foi possível exportar o documento para PDF."));
}

TEST(Desenho, CaixaDeVerificacaoECentradoSemColunas)
{
    cPrinter p;
    ASSERT_TRUE(teste::iniciar(p, "C"));
    auto* vp = p.VSPrinter();
    // Brush style and pen colour are set so the test can see that the check box leaves them
    // untouched.
    vp->BrushStyle = 0;
    vp->PenColor = 0x00FF00;
    const size_t antes = vp->paginas()[0].itens.size();
    // An unchecked box with these arguments adds no item.
    p.PrintCheckBox(false, 10, 10, 4, 4, false, 2, 2, 0.5);
    EXPECT_EQ(vp->paginas()[0].itens.size(), antes); // nothing drawn
    EXPECT_NEAR(vp->PenWidth, cPrinter::ConvertmmTW(0.1), 0.01); // but the pen stays at 0.1 mm
    EXPECT_EQ(vp->BrushStyle, 0);
    EXPECT_EQ(vp->PenColor, 0x00FF00u);
    // Checked, with the cross: three items; the frame uses a 0.3 mm pen, and the first stroke
    // starts 0.5 mm inside x 10, at 6.5 + 10.5.
    p.PrintCheckBox(true, 10, 10, 4, 4, true, 2, 3, 0.5);
    const auto& itens = vp->paginas()[0].itens;
    ASSERT_EQ(itens.size(), antes + 3); // the box and the two strokes of the cross
    EXPECT_NEAR(itens[antes].larguraCaneta, cPrinter::ConvertmmTW(0.3), 0.01);
    EXPECT_NEAR(cPrinter::ConvertTWmm(itens[antes + 1].r.left()), 6.5 + 10.5, 0.01);
    // With no columns given, the text is centred on half the printable width, mX().
    p.c("meio", 30);
    EXPECT_FLOAT_EQ(p.celulasCapturadas().back().x, float(p.mX()) / 2);
    int16_t tam = 0;
    p.PFont({}, tam);
    EXPECT_EQ(vp->FontSize, 8);
    p.PFont({}, 8, false); // the footer's call: name, italic and underline untouched
    EXPECT_EQ(vp->FontName, QString("Times New Roman"));
}

} // namespace

namespace {
TEST(ControloDoChamador, DesaparecidoDeixaOObjetoSemControlo)
{
    Prompt::RespostasGravadas respostas;
    // The printer object is created by the caller and handed to init; deleting it must leave p
    // with none.
    auto* vp = new impressao::VsPrinter();
    cPrinter p;
    QString prt = "S";
    ASSERT_FALSE(p.init(vp, "Proprio", 1, prt));
    p.L("x", 10, 10);
    delete vp;
    EXPECT_EQ(p.VSPrinter(), nullptr);
    p.L("y", 20, 10); // nothing to print on: nothing happens
    EXPECT_FALSE(p.Show());
}
} // namespace

namespace {
// The printer road replays the pages on the device at its own resolution:
// checked on a paged device whose output can be read back.
TEST(Impressora, ReproducaoNaResolucaoDoDispositivo)
{
    Prompt::RespostasGravadas respostas;
    QTemporaryDir dir;
    cPrinter p;
    ASSERT_TRUE(teste::iniciar(p, "Dispositivo"));
    p.setPrintPageNumbers(false);
    p.L("Primeira", 30, 20);
    p.PNP();
    p.r("Segunda", 50, 100);
    // The document is closed before the replay so that both pages exist.
    p.VSPrinter()->EndDoc();
    const QString caminho = dir.filePath("dev.pdf");
    {
        QPdfWriter dev(caminho);
        // 300 dpi, A4 and no margins, so replayed positions map to paper millimetres as on the PDF
        // road.
        dev.setResolution(300);
        dev.setPageSize(QPageSize(QPageSize::A4));
        dev.setPageMargins(QMarginsF());
        ASSERT_TRUE(p.VSPrinter()->imprimirEm(dev, 2, 2)); // the second page only
    }
    const auto ps = teste::palavrasPdf(caminho);
    EXPECT_EQ(teste::paginasPdf(caminho), 1);
    EXPECT_FALSE(teste::procurar(ps, "Primeira"));
    const auto* s = teste::procurar(ps, "Segunda");
    ASSERT_TRUE(s);
    // "Segunda" was right-aligned at column 100, so it ends 1 mm short: 6.5 + 99.
    EXPECT_NEAR(s->x1, 6.5 + 99, 0.6);
}
} // namespace

namespace {
TEST(TextoEmCaixa, LarguraEAlturaDaoUmaCaixaComOFundoNaLinha)
{
    Prompt::RespostasGravadas respostas;
    QTemporaryDir dir;
    cPrinter p;
    ASSERT_TRUE(teste::iniciar(p, "Caixa"));
    p.setPrintPageNumbers(false);
    // Width 30 and height 12 at y 100, x 20: the text wraps in a box from 6.5 + 88 to 6.5 + 100 mm
    // down and from 26.5 to 56.5 mm across.
    p.L("um texto comprido que tem de ser partido em várias linhas dentro da caixa pequena", 100, 20, 30, 12);
    OpcoesShow o;
    o.strNomeFicheiro = dir.filePath("caixa.pdf");
    ASSERT_TRUE(p.Show(o));
    const auto ps = teste::palavrasPdf(o.strNomeFicheiro);
    ASSERT_FALSE(ps.empty());
    double topo = 1e9, fundo = 0, dir2 = 0;
    std::set<int> linhas;
    for (const auto& w : ps) {
        topo = std::min(topo, w.y0);
        fundo = std::max(fundo, w.y1);
        dir2 = std::max(dir2, w.x1);
        // Distinct tops, in tenths of a millimetre, count the lines; two or more show the text
        // wrapped.
        linhas.insert(int(w.y0 * 10));
    }
    EXPECT_GE(topo, 6.5 + 100 - 12 - 0.3);
    EXPECT_LE(fundo, 6.5 + 100 + 0.3);
    EXPECT_LE(dir2, 26.5 + 30 + 0.3);
    EXPECT_GE(linhas.size(), 2u);
}
} // namespace

namespace {
// A text cut to its column with "..." ends a clear gap before the next
// column's text, whatever the font.
TEST(Listagem, TextoCortadoParaAntesDaColunaSeguinte)
{
    Prompt::RespostasGravadas respostas;
    QTemporaryDir dir;
    const struct {
        const char* fonte;
        double tamanho;
        bool negrito;
    } casos[] = {{"Arial", 10, false}, {"Times New Roman", 8, true}, {"Courier New", 12, false}};
    const QString longo = "Parafuso sextavado inox A2 M8x40 DIN 933 embalagem de cem unidades WWWW mmmm";
    for (const auto& c : casos) {
        cPrinter p;
        ASSERT_TRUE(teste::iniciar(p, "Colunas"));
        p.PFont(c.fonte, c.tamanho, c.negrito);
        for (int l = 0; l < 12; ++l) {
            // Each row starts one character later, so every row is cut at a different place, in a
            // column from x 35, 100 mm wide, that ends where SEGUINTE starts at x 135.
            p.L(longo.mid(l), 40 + l * 6, 35, 100);
            p.L("SEGUINTE", 40 + l * 6, 135);
        }
        const QString pdf = dir.filePath(QString("%1.pdf").arg(c.fonte));
        OpcoesShow o;
        o.strNomeFicheiro = pdf;
        ASSERT_TRUE(p.Show(o));
        const auto palavras = teste::palavrasPdf(pdf);
        int seguintes = 0; // words that touch are read as one
        for (const auto& s : palavras) {
            if (s.texto != "SEGUINTE") continue;
            ++seguintes;
            double fim = 0;
            for (const auto& w : palavras)
                if (&w != &s && std::abs(w.y1 - s.y1) < 0.5 && w.x0 < s.x0) fim = std::max(fim, w.x1);
            EXPECT_LT(fim, s.x0 - 0.2) << c.fonte;
        }
        // Twelve separate SEGUINTE words show that no row ran into the next column.
        EXPECT_EQ(seguintes, 12) << c.fonte;
    }
}
} // namespace
