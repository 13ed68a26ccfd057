// The sections read back from PDF: lines B over pages and with their memo,
// the lines' memos never overprinted by the next line (lines A and the
// earlier lines A), the footer's memo and its data fields, the header's memo.
#include "BaseDocumentos.h"
#include "printing/cPrinter.h"

#include <QBuffer>
#include <QRegularExpression>

using namespace teste;

namespace {

const QString kLigacao = "INNER JOIN MovProduto ON MovProduto.Tipo=MovCliente.Tipo AND MovProduto.Numero=MovCliente.Numero";
const QString kMemo = "Primeira linha da observação que é comprida e continua pela segunda linha e ainda chega à terceira "
                      "linha da caixa para acabar aqui";

class Seccoes : public BaseDocumentos {
protected:
    // The lowest text row (mm from the paper's top) of the words of `t`'s line on page 1.
    static double fundo(const std::vector<PalavraPdf>& ps, const QString& palavra)
    {
        const auto* p = procurar(ps, palavra, 1);
        return p ? p->y1 : -1;
    }
    // Runs one section straight on a printer of its own and reads the PDF back.
    template <typename F> std::vector<PalavraPdf> seccao(const QString& config, const QString& sqlDados, F f)
    {
        impressora.strCodigoLayout = config;
        impressora.rsDados = lig().abrirRs(sqlDados, {}, db::Cursor::Estatico);
        impressora.rsRodape = lig().abrirRs(sqlDados, {}, db::Cursor::Estatico);
        EXPECT_TRUE(impressora.rsDados.aberto()) << lig().lastError().mensagem.toStdString();
        cPrinter p;
        QString prt = "S";
        EXPECT_FALSE(p.init(nullptr, "Seccao", 1, prt));
        p.setPrintPageNumbers(false);
        f(p);
        OpcoesShow o;
        pdf = dir.filePath("seccao.pdf");
        o.strNomeFicheiro = pdf;
        EXPECT_TRUE(p.Show(o));
        return palavrasPdf(pdf);
    }
    QString cambio;
};

TEST_F(Seccoes, LinhasBPorPaginasComCabecalhoEContagem)
{
    layout("L1", {{"ligacoes", kLigacao}, {"MainTable2", "MovProduto"}, {"Ordem2", " order by MovProduto.Codigo"},
                  {"linhainicial2", 100}, {"alturalinhas2", 50}, {"saltolinhas2", 5}, {"SemQuebraPagina", 0}});
    texto("L1", 0, "FACTURA", 10, 20);
    dado("L1", 0, "MovCliente.Numero", 60, 20);
    dado("L1", 3, "MovProduto.Codigo", 10, 0);
    elemento("L1", 3, 5, {{"special", 2}, {"x", 150}, {"y", 7}, {"comprimento", 30}});
    documento(7, 11);
    const auto ps = imprimir("L1", "MovCliente.Tipo='FT' and MovCliente.Numero='7'");
    ASSERT_EQ(paginasPdf(pdf), 2);
    const auto* l10 = procurar(ps, "P010", 1);
    const auto* l11 = procurar(ps, "P011", 2);
    ASSERT_TRUE(l10 && l11);
    EXPECT_NEAR(l10->y1, 6.5 + 145, kTol);
    EXPECT_NEAR(l11->y1, 6.5 + 100, kTol);
    EXPECT_TRUE(procurar(ps, "FACTURA", 2));
    // the page-count field of lines B: once per row, at the element's own row
    EXPECT_EQ(impressora.totPag.X.count("<@>"), 10);
    EXPECT_EQ(impressora.totPag.Y, QStringList(11, "7").join("<@>"));
    EXPECT_TRUE(textoPagina(ps, 2).contains("2 / 2"));
    EXPECT_EQ(textoPagina(ps, 1).count("1 / 2"), 1);
}

TEST_F(Seccoes, LinhasBComMemo)
{
    layout("L1", {{"ligacoes", kLigacao}, {"MainTable2", "MovProduto"}, {"Ordem2", " order by MovProduto.Codigo"},
                  {"linhainicial2", 100}, {"alturalinhas2", 150}, {"saltolinhas2", 5}});
    dado("L1", 0, "MovCliente.Numero", 60, 20);
    dado("L1", 3, "MovProduto.Codigo", 10, 0);
    dado("L1", 3, "MovProduto.Referencia", 40, 0, {{"obsc", 1}, {"nlobs", 3}, {"comprimento", 60}});
    documento(7, 3);
    sql("update MovProduto set Referencia=? where Codigo='P001'", {kMemo});
    const auto ps = imprimir("L1", "MovCliente.Tipo='FT' and MovCliente.Numero='7'");
    double fimMemo = 0;
    for (const auto& p : ps)
        if (p.texto == "aqui" || p.texto == "linha" || p.texto == "terceira") fimMemo = std::max(fimMemo, p.y1);
    ASSERT_GT(fimMemo, 0);
    // the next row below the memo; an empty memo moves the row after it 1 mm more
    EXPECT_GT(fundo(ps, "P002") - 3, fimMemo);
    EXPECT_NEAR(fundo(ps, "P003") - fundo(ps, "P002"), 6, 0.2);
}

// A first memo that runs over three rows and a second one without text: the
// next line starts below the first, in both printers of lines A.
TEST_F(Seccoes, LinhaSeguinteNuncaSobreUmMemo)
{
    layout("L1", {{"ligacoes", kLigacao}});
    const int codigo = dado("L1", 1, "MovProduto.Codigo", 10, 0);
    const int obs = dado("L1", 1, "MovProduto.Referencia", 40, 0, {{"obsc", 1}, {"nlobs", 3}, {"comprimento", 60}});
    const int lote = dado("L1", 1, "MovProduto.Lote", 150, 0, {{"obsc", 1}, {"nlobs", 1}, {"comprimento", 30}});
    documento(7, 2);
    sql("update MovProduto set Referencia=? where Codigo='P001'", {kMemo});
    const QString dados = QStringLiteral("select MovProduto.Codigo AS ID%1, MovProduto.Referencia AS ID%2, "
                                         "MovProduto.Lote AS ID%3 from MovProduto order by Codigo")
                              .arg(codigo)
                              .arg(obs)
                              .arg(lote);
    for (bool antigo : {false, true}) {
        const auto ps = seccao("L1", dados, [&](cPrinter& p) {
            if (antigo) impressora.Imprime_LinhasA_Antigo({}, p, cambio);
            else impressora.Imprime_LinhasA({}, p, cambio);
        });
        double fimMemo = 0;
        for (const auto& p : ps)
            if (p.x0 > 6.5 + 39 && p.x0 < 6.5 + 101) fimMemo = std::max(fimMemo, p.y1);
        ASSERT_GT(fimMemo, fundo(ps, "P001") + 4) << antigo;
        EXPECT_GT(fundo(ps, "P002") - 3, fimMemo) << antigo;
        EXPECT_NEAR(fundo(ps, "P001"), 6.5 + 100, kTol) << antigo;
    }
}

// A memo that ends within the line's step: the earlier lines A go on right
// below it (its end + step + 1), not a whole step below the line.
TEST_F(Seccoes, LinhasAAntigasLogoAbaixoDeUmMemoCurto) {
    const int16_t J = 20;
    layout("L1", {{"ligacoes", kLigacao}, {"saltolinhas", J}});
    const int codigo = dado("L1", 1, "MovProduto.Codigo", 10, 0);
    const int obs =
        dado("L1", 1, "MovProduto.Referencia", 40, 0, {{"obsc", 1}, {"nlobs", 2}, {"comprimento", 60}});
    documento(7, 2, "Curta");
    const QString dados = QStringLiteral("select MovProduto.Codigo AS ID%1, MovProduto.Referencia AS ID%2 "
                                         "from MovProduto order by Codigo")
                              .arg(codigo)
                              .arg(obs);
    int32_t fim = 0;
    const auto ps = seccao("L1", dados, [&](cPrinter& p) {
        impressora.Imprime_LinhasA_Antigo({}, p, cambio);
        // the row the printing service reports below that memo on a line at row 100
        const auto e = documentos::lerElementos(lig(), "select * from PCampos where ID=?", {obs}).at(0);
        p.PFont(e.fname, e.fsize, e.fbold, e.fitalic, e.funderline);
        fim = impressora.Imprime_Memo(e, "Curta", 100, 9, p);
    });
    ASSERT_GT(fim, 100);
    ASSERT_LT(fim, 100 + J - 1);
    EXPECT_NEAR(fundo(ps, "P001"), 6.5 + 100, kTol);
    EXPECT_NEAR(fundo(ps, "P002"), 6.5 + fim + J + 1, kTol);
}

TEST_F(Seccoes, RodapeMemoEDadosSoNaUltimaPagina)
{
    layout("L1", {{"SemQuebraPagina", 1}});
    texto("L1", 2, "FIXO", 10, 30);
    dado("L1", 2, "'  Obs  '", 10, 50, {{"obsc", 1}, {"nlobs", 2}, {"comprimento", 80}});
    dado("L1", 2, "'2014-09-17'", 10, 70, {{"obsc", 1}, {"nlobs", 2}, {"comprimento", 80}});
    dado("L1", 2, "'VALOR'", 100, 30);
    const QString dados = "select '  Obs  ' AS ID2, '2014-09-17' AS ID3, 'VALOR' AS ID4"; // ids 1 to 4 in order
    int32_t retorno = 20;
    auto ps = seccao("L1", dados, [&](cPrinter& p) { impressora.Imprime_Rodape({}, p, true, cambio, retorno); });
    EXPECT_EQ(retorno, 20);
    // moved by the row the lines ended at; a memo's box starts 4 mm above its row
    EXPECT_NEAR(fundo(ps, "FIXO"), 6.5 + 50, kTol);
    ASSERT_TRUE(procurar(ps, "Obs"));
    EXPECT_LT(procurar(ps, "Obs")->y0, 6.5 + 70);
    EXPECT_GT(procurar(ps, "Obs")->y0, 6.5 + 70 - 4 - 0.5);
    EXPECT_TRUE(procurar(ps, "17-09-2014"));
    EXPECT_TRUE(procurar(ps, "VALOR"));
    // not the last page: no data field
    ps = seccao("L1", dados, [&](cPrinter& p) { impressora.Imprime_Rodape({}, p, false, cambio, retorno); });
    EXPECT_TRUE(procurar(ps, "FIXO"));
    EXPECT_FALSE(procurar(ps, "VALOR"));
    EXPECT_FALSE(procurar(ps, "Obs"));
}

TEST_F(Seccoes, MemoDoCabecalhoComoGuardado)
{
    layout("L1");
    dado("L1", 0, "'Pago em [£]03'", 10, 40, {{"obsc", 1}, {"nlobs", 2}, {"comprimento", 80}});
    dado("L1", 0, "'Pago em [£]03'", 10, 60);
    const auto ps = seccao("L1", "select 'Pago em [£]03' AS ID1, 'Pago em [£]03' AS ID2", [&](cPrinter& p) {
        impressora.Imprime_Cabecalho({}, p, cambio);
    });
    EXPECT_TRUE(procurar(ps, "[£]03"));
    EXPECT_TRUE(procurar(ps, "Março"));
}

} // namespace

namespace {
// The rows (mm from the paper's top, one decimal) where page 1 has a
// horizontal rule: more than half of the row dark.
std::vector<double> reguas(const QString& pdf, const QString& pasta)
{
    correr("pdftoppm", {"-r", "254", "-gray", "-f", "1", "-l", "1", pdf, pasta + "/r"});
    QDir d(pasta);
    const QStringList fs = d.entryList({"r*.pgm"}, QDir::Files);
    std::vector<double> linhas;
    if (fs.isEmpty()) return linhas;
    QImage img(d.filePath(fs.first()));
    img = img.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < img.height(); ++y) {
        const uchar* l = img.constScanLine(y);
        int escuros = 0;
        for (int x = 0; x < img.width(); ++x) escuros += l[x] < 128;
        if (escuros > img.width() / 2) linhas.push_back(y / 10.0);
    }
    return linhas;
}

bool temRegua(const std::vector<double>& rs, double mm)
{
    for (double r : rs)
        if (std::abs(r - mm) < 0.6) return true;
    return false;
}

class Desenhos : public Seccoes {};

// A rule of the footer that follows the lines moves with them; a rule of
// lines A stands relative to each line; `enabled` 2 is told once and skipped.
TEST_F(Desenhos, ReguasNoRodapeENasLinhas)
{
    layout("L1", {{"SemQuebraPagina", 1}, {"ligacoes", kLigacao}});
    dado("L1", 1, "MovProduto.Codigo", 10, 0);
    const QVariantMap regua{{"drawtype", 2}, {"x1", 0}, {"x2", 190}, {"y1", 20}, {"y2", 20}, {"width", 3}};
    elemento("L1", 2, 2, regua);
    QVariantMap reguaLinha = regua;
    reguaLinha["y1"] = reguaLinha["y2"] = 1;
    elemento("L1", 1, 2, reguaLinha);
    texto("L1", 0, "ESCONDIDO", 10, 40, {{"enabled", 2}});
    documento(7, 2);
    imprimir("L1", "MovCliente.Tipo='FT' and MovCliente.Numero='7' order by MovProduto.Codigo");
    QTemporaryDir png;
    const auto rs = reguas(pdf, png.path());
    // lines at 100 and 105, each with its rule 1 mm below; the footer's after row 110
    EXPECT_TRUE(temRegua(rs, 6.5 + 101));
    EXPECT_TRUE(temRegua(rs, 6.5 + 106));
    EXPECT_TRUE(temRegua(rs, 6.5 + 110 + 20));
    EXPECT_FALSE(temRegua(rs, 6.5 + 20));
    EXPECT_FALSE(procurar(palavrasPdf(pdf), "ESCONDIDO"));
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].texto, QStringLiteral("Esta Função só deve ser utilizada com valores de 1 e 0"));
}
} // namespace

namespace {

// What the earlier lines A print differently: dates always day first, and
// a picture only from its file.
TEST_F(Seccoes, LinhasAAntigasDatasEImagens)
{
    layout("L1");
    const QString ficheiro = dir.filePath("logo.png");
    {
        QFile f(ficheiro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png(41, 19));
    }
    const int data = dado("L1", 1, "'2014-09-17'", 10, 0, {{"FormataDataAnoMesDia", 1}});
    elemento("L1", 1, 4, {{"x", 100}, {"Imagem", png(37, 23)}, {"command", ficheiro}});
    const QString dados = QStringLiteral("select '2014-09-17' AS ID%1").arg(data);
    for (bool antigo : {false, true}) {
        const auto ps = seccao("L1", dados, [&](cPrinter& p) {
            if (antigo) impressora.Imprime_LinhasA_Antigo({}, p, cambio);
            else impressora.Imprime_LinhasA({}, p, cambio);
        });
        EXPECT_TRUE(procurar(ps, antigo ? "17-09-2014" : "2014-09-17")) << antigo;
        const QString lista = correr("pdfimages", {"-list", pdf});
        EXPECT_TRUE(lista.contains(QRegularExpression(antigo ? "\\s41\\s+19\\s" : "\\s37\\s+23\\s")))
            << antigo << lista.toStdString();
    }
}
} // namespace

namespace {
// A memo of lines A starts LinhaInicialMEMO below the line's row and takes
// its alignment from `align`; `align` 3 prints nothing.
TEST_F(Seccoes, MemoDasLinhasADeslocadoEAlinhado)
{
    layout("L1");
    const int a = dado("L1", 1, "'Direita'", 20, 0, {{"obsc", 1}, {"nlobs", 1}, {"comprimento", 80}, {"align", 1},
                                                     {"LinhaInicialMEMO", 10}});
    const int b = dado("L1", 1, "'Nada'", 120, 0, {{"obsc", 1}, {"nlobs", 1}, {"comprimento", 50}, {"align", 3}});
    const auto ps = seccao("L1", QStringLiteral("select 'Direita' AS ID%1, 'Nada' AS ID%2").arg(a).arg(b),
                           [&](cPrinter& p) { impressora.Imprime_LinhasA({}, p, cambio); });
    const auto* d = procurar(ps, "Direita");
    ASSERT_TRUE(d);
    EXPECT_NEAR(d->x1, 6.5 + 20 + 80, 1.5);
    EXPECT_GT(d->y0, 6.5 + 110 - 0.5);
    EXPECT_LT(d->y1, 6.5 + 110 + 6);
    EXPECT_FALSE(procurar(ps, "Nada"));
}
} // namespace
