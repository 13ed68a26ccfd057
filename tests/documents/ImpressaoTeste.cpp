// Documents printed by the run to PDF and read back: the header and the
// page-count stamps on every page, lines over pages, the footer's offset,
// the values' formats, barcodes decoded back and stored pictures.
#include "BaseDocumentos.h"
#include "printing/FilaTCN.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

using namespace teste;

namespace {

class Impressao : public BaseDocumentos {
protected:
    // A layout L1 over the document's lines: the header, the lines' product
    // code, a page-count field in the header.
    void layoutComLinhas(const QVariantMap& extra = {})
    {
        QVariantMap v{{"ligacoes", "INNER JOIN MovProduto ON MovProduto.Tipo=MovCliente.Tipo AND "
                                   "MovProduto.Numero=MovCliente.Numero"},
                      {"SemQuebraPagina", 0}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v[it.key()] = it.value();
        layout("L1", v);
        texto("L1", 0, "FACTURA", 10, 20);
        dado("L1", 0, "MovCliente.Numero", 60, 20);
        dado("L1", 1, "MovProduto.Codigo", 10, 0);
        elemento("L1", 0, 5, {{"special", 2}, {"x", 150}, {"y", 280}, {"comprimento", 30}, {"align", 0}});
    }
    const QString kWhere = "MovCliente.Tipo='FT' and MovCliente.Numero='7' order by MovProduto.Codigo";
};

TEST_F(Impressao, CabecalhoEContagemEmTodasAsPaginas)
{
    layoutComLinhas();
    texto("L1", 2, "RODAPE", 10, 10);
    documento(7, 70);
    const auto ps = imprimir("L1", kWhere);
    ASSERT_EQ(paginasPdf(pdf), 3);
    for (int pg = 1; pg <= 3; ++pg) {
        const auto* f = procurar(ps, "FACTURA", pg);
        ASSERT_TRUE(f) << pg;
        EXPECT_NEAR(f->y1, 6.5 + 20, kTol);
        EXPECT_TRUE(textoPagina(ps, pg).contains(QStringLiteral("%1 / 3").arg(pg))) << textoPagina(ps, pg).toStdString();
    }
    // 30 lines a page from row 100 in steps of 5; line 31 opens page 2 at row 100
    const auto* l30 = procurar(ps, "P030", 1);
    const auto* l31 = procurar(ps, "P031", 2);
    ASSERT_TRUE(l30 && l31);
    EXPECT_NEAR(l30->y1, 6.5 + 245, kTol);
    EXPECT_NEAR(l31->y1, 6.5 + 100, kTol);
    // the footer at its own row when the layout has page breaks
    const auto* r = procurar(ps, "RODAPE", 3);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->y1, 6.5 + 10, kTol);
    EXPECT_FALSE(procurar(ps, "RODAPE", 1));
}

TEST_F(Impressao, RodapeSegueAsLinhasSemQuebraDePagina)
{
    layoutComLinhas({{"SemQuebraPagina", 1}});
    texto("L1", 2, "RODAPE", 10, 10);
    documento(7, 10);
    const auto ps = imprimir("L1", kWhere);
    // ten lines from 100: the next row is 150, the footer 10 mm below it
    const auto* r = procurar(ps, "RODAPE", 1);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->y1, 6.5 + 160, kTol);
}

TEST_F(Impressao, FormatosDosValores)
{
    layout("L1");
    struct Caso {
        QString fieldid;
        QVariantMap extra;
        QString esperado; // empty: nothing printed
    };
    const QVariantMap pt{{"sepmil", "."}, {"sepdec", ","}, {"decimais", 2}};
    auto com = [&](QVariantMap m, const QVariantMap& mais) {
        for (auto it = mais.begin(); it != mais.end(); ++it) m[it.key()] = it.value();
        return m;
    };
    const std::vector<Caso> casos{
        {"'1234.5'", pt, "1.234,50"},
        {"'1234.5'", com(pt, {{"sepmil", ""}}), "1234.5"},
        {"'0'", com(pt, {{"NaoImpSeValorIgualZero", 1}}), ""},
        {"'0.00'", pt, "0,00"},
        {"'1234.6'", com(pt, {{"decimais", 0}}), "1.235"},
        {"'1234.567891'", com(pt, {{"decimais", 6}}), "1234,567891"},
        // wider than the 18-character field: printed whole
        {"'123456789012345.5'", pt, "123.456.789.012.345,50"},
        {"'2014-09-17'", {}, "17-09-2014"},
        {"'2014-09-17'", {{"FormataDataAnoMesDia", 1}}, "2014-09-17"},
        {"'17/09/2014'", {}, "17/09/2014"},
        {"'Pago em [£]03 de 2014'", {}, "Pago em Março"},
        {"'Mes [£]13'", {}, "Mes 13 - Não Defenido"},
        {"'Texto'", {{"NaoImpSeValorIgualZero", 1}}, "Texto"},
        {"'12'", {{"extenso", 1}, {"nlobs", 2}, {"comprimento", 150}}, "Doze"},
    };
    int y = 20;
    for (const auto& c : casos) {
        dado("L1", 0, c.fieldid, 10, y, com(c.extra, {{"x", 10}}));
        y += 12;
    }
    documento(7, 1);
    const auto ps = imprimir("L1", "MovCliente.Tipo='FT' and MovCliente.Numero='7'");
    ASSERT_FALSE(ps.empty());
    // the words of each element's row, in reading order
    y = 20;
    for (const auto& c : casos) {
        QStringList linha;
        for (const auto& p : ps)
            if (p.y1 > 6.5 + y - 4 && p.y1 < 6.5 + y + 1.5) linha << p.texto;
        if (c.esperado.isEmpty()) EXPECT_TRUE(linha.isEmpty()) << c.fieldid.toStdString() << " " << linha.join(' ').toStdString();
        else EXPECT_TRUE(linha.join(u' ').startsWith(c.esperado)) << c.fieldid.toStdString() << ": " << linha.join(u' ').toStdString();
        y += 12;
    }
}

// Elements without a width, by alignment: left and right print the whole
// text from or up to their column; a centred one has a span of no width,
// which holds the first letter and the dots, centred on its column.
TEST_F(Impressao, ElementosSemComprimento) {
    layout("L1");
    struct Caso {
        int align;
        QString esperado;
        double x0, x1; // mm from the paper's left edge; -1: not checked
    } casos[] = {
        {0, "Esquerda", 6.5 + 100, -1},
        {1, "Direita", -1, 6.5 + 99},
        {2, "C...", -1, -1},
    };
    const auto linha = [](int align) { return 20 + 12 * align; };
    for (const auto& c : casos)
        texto("L1", 0, c.align == 2 ? "Centrado" : c.esperado, 100, linha(c.align),
              {{"align", c.align}, {"comprimento", 0}});
    dado("L1", 0, "MovCliente.Numero", 10, 100);
    documento(7, 1);
    const auto ps = imprimir("L1", "MovCliente.Tipo='FT' and MovCliente.Numero='7'");
    for (const auto& c : casos) {
        const auto* p = procurar(ps, c.esperado);
        ASSERT_TRUE(p) << c.align << ": " << textoPagina(ps, 1).toStdString();
        EXPECT_NEAR(p->y1, 6.5 + linha(c.align), kTol) << c.align;
        if (c.x0 >= 0) EXPECT_NEAR(p->x0, c.x0, 0.6) << c.align;
        if (c.x1 >= 0) EXPECT_NEAR(p->x1, c.x1, 0.6) << c.align;
        if (c.align == 2) EXPECT_NEAR((p->x0 + p->x1) / 2, 6.5 + 100, 0.6);
    }
}

// Rasterises the PDF and decodes every barcode on it.
QStringList codigosDeBarras(const QString& pdf, const QString& pasta)
{
    correr("pdftoppm", {"-r", "300", "-png", pdf, pasta + "/pg"});
    QStringList codigos;
    QDir d(pasta);
    for (const QString& f : d.entryList({"pg*.png"}, QDir::Files, QDir::Name))
        codigos += correr("zbarimg", {"--raw", "-q", d.filePath(f)}).split(u'\n', Qt::SkipEmptyParts);
    codigos.sort();
    return codigos;
}

TEST_F(Impressao, CodigosDeBarrasLidosDeVolta)
{
    layout("L1", {{"ligacoes", "INNER JOIN MovProduto ON MovProduto.Tipo=MovCliente.Tipo AND "
                               "MovProduto.Numero=MovCliente.Numero"},
                  {"saltolinhas", 30}});
    dado("L1", 0, "'[#]5601234567890'", 10, 20, {{"comprimento", 40}, {"fsize", 8}});
    dado("L1", 1, "'[#]' || 'COD-' || MovProduto.Codigo", 10, 0, {{"comprimento", 50}, {"align", 1}});
    // a code of nothing prints nothing
    dado("L1", 0, "'[#]'", 120, 20, {{"comprimento", 40}});
    documento(7, 2);
    imprimir("L1", "MovCliente.Tipo='FT' and MovCliente.Numero='7' order by MovProduto.Codigo");
    QTemporaryDir png;
    EXPECT_EQ(codigosDeBarras(pdf, png.path()), QStringList({"5601234567890", "COD-P001", "COD-P002"}));
}

TEST_F(Impressao, ImagemGuardadaNoLayout)
{
    layout("L1");
    elemento("L1", 0, 4, {{"x", 10}, {"y", 40}, {"Imagem", png(37, 23)}});
    dado("L1", 0, "MovCliente.Numero", 60, 20);
    documento(7, 1);
    imprimir("L1", "MovCliente.Tipo='FT' and MovCliente.Numero='7'");
    const QString lista = correr("pdfimages", {"-list", pdf});
    EXPECT_TRUE(lista.contains(QRegularExpression("\\s37\\s+23\\s"))) << lista.toStdString();
}

TEST_F(Impressao, CarimbosDeUsoInternoEAnulado)
{
    layoutComLinhas();
    documento(7, 40);
    sql("insert into log_movcliente (Tipo, Numero, ano, Estado) values ('FT', '7', '2014', 'A')");
    QString cambio, mainTable = "MovCliente", vazio, tipo = "FT", numero = "7", ano = "2014", data, email,
                    config = "L1", where = kWhere;
    pdf = dir.filePath("interno.pdf");
    QString nome = pdf;
    impressora.Imprime(config, where, true, cambio, mainTable, vazio, vazio, vazio, tipo, numero, ano, data, nome,
                       email, false, true);
    const auto ps = palavrasPdf(pdf);
    ASSERT_EQ(paginasPdf(pdf), 2);
    for (int pg = 1; pg <= 2; ++pg) {
        EXPECT_TRUE(textoPagina(ps, pg).contains("DOCUMENTO EXCLUSIVAMENTE")) << pg;
        EXPECT_TRUE(textoPagina(ps, pg).contains("PARA USO INTERNO")) << pg;
    }
    // centred across the printable width, at half its height and 15 mm lower
    const auto* d = procurar(ps, "DOCUMENTO", 1);
    const auto* e = procurar(ps, "EXCLUSIVAMENTE", 1);
    const auto* u = procurar(ps, "PARA", 1);
    ASSERT_TRUE(d && e && u);
    EXPECT_NEAR((d->x0 + e->x1) / 2, 6.5 + (210 - 6.5 - 7) / 2, 1.5);
    EXPECT_NEAR(d->y1, 6.5 + 290.0 / 2, 2.5);
    EXPECT_NEAR(u->y1 - d->y1, 15, 0.5);
    const QString lista = correr("pdfimages", {"-list", pdf});
    // the cancelled stamp on both pages
    EXPECT_GE(lista.count(QRegularExpression("\\n\\s+[12]\\s+\\d+\\s+image")), 2) << lista.toStdString();
    EXPECT_EQ(where, kWhere.toUpper());
}

TEST_F(Impressao, CopiaParaAFilaTCN)
{
    layoutComLinhas();
    documento(7, 3);
    QString cambio, mainTable = "MovCliente", transac = "0012", ent = "C001", entTcn = "T9", tipo = "FT",
                    numero = "7", ano = "2014", data, nome, email, config = "L1", where = kWhere;
    // without the exchange queue the user is told the copy was not filed
    impressora.Imprime(config, where, true, cambio, mainTable, transac, ent, entTcn, tipo, numero, ano, data, nome,
                       email, false, false);
    ASSERT_FALSE(respostas.pedidos().empty());
    EXPECT_TRUE(respostas.pedidos().back().texto.contains("fila da comunicação TCN"));
    impressao::PedidoTCN recebido;
    QByteArray inicio;
    auto anterior = impressao::instalarFilaTCN([&](const impressao::PedidoTCN& p, QString&) {
        recebido = p;
        QFile f(p.ficheiroPDF);
        if (f.open(QIODevice::ReadOnly)) inicio = f.read(5);
        return true;
    });
    respostas.limpar();
    where = kWhere;
    impressora.Imprime(config, where, true, cambio, mainTable, transac, ent, entTcn, tipo, numero, ano, data, nome,
                       email, false, false);
    impressao::instalarFilaTCN(anterior);
    EXPECT_EQ(recebido.strTexto, QStringLiteral("2ª Via do Documento FT nº 7 do ano 2014"));
    EXPECT_EQ(recebido.strTipoTransac, "0012");
    EXPECT_EQ(recebido.strCodigoEntidade, "C001");
    EXPECT_EQ(recebido.strCodigoEntidade_TCN, "T9");
    EXPECT_EQ(recebido.strCliFor, "C");
    EXPECT_EQ(inicio, QByteArray("%PDF-"));
    EXPECT_TRUE(respostas.pedidos().empty());
}

} // namespace

namespace {
// The top of the first dark pixels of page 1 in a band of columns (mm from
// the paper's left), searched between two rows (mm from its top).
double topoEscuro(const QString& pdf, const QString& pasta, double x0, double x1, double yMin, double yMax)
{
    correr("pdftoppm", {"-r", "254", "-gray", "-f", "1", "-l", "1", pdf, pasta + "/b"});
    const QStringList fs = QDir(pasta).entryList({"b*.pgm"}, QDir::Files);
    if (fs.isEmpty()) return -1;
    const QImage img = QImage(QDir(pasta).filePath(fs.first())).convertToFormat(QImage::Format_Grayscale8);
    for (int y = int(yMin * 10); y < int(yMax * 10) && y < img.height(); ++y) {
        const uchar* l = img.constScanLine(y);
        for (int x = int(x0 * 10); x < int(x1 * 10) && x < img.width(); ++x)
            if (l[x] < 128) return y / 10.0;
    }
    return -1;
}

// A barcode of the header stands at its own row, one of lines A 3 mm above
// the line's row, one of the footer at its own (moved) row.
TEST_F(Impressao, CodigosDeBarrasNasSuasLinhas)
{
    layout("L1", {{"ligacoes", "INNER JOIN MovProduto ON MovProduto.Tipo=MovCliente.Tipo AND "
                               "MovProduto.Numero=MovCliente.Numero"},
                  {"SemQuebraPagina", 0}});
    dado("L1", 0, "'[#]123456'", 10, 20, {{"comprimento", 40}});
    dado("L1", 1, "'[#]' || MovProduto.Codigo", 80, 0, {{"comprimento", 40}});
    dado("L1", 2, "'[#]654321'", 150, 200, {{"comprimento", 40}});
    documento(7, 1);
    imprimir("L1", "MovCliente.Tipo='FT' and MovCliente.Numero='7'");
    QTemporaryDir png;
    EXPECT_NEAR(topoEscuro(pdf, png.path(), 6.5 + 10, 6.5 + 50, 10, 60), 6.5 + 20, 0.5);
    EXPECT_NEAR(topoEscuro(pdf, png.path(), 6.5 + 80, 6.5 + 120, 80, 130), 6.5 + 97, 0.5);
    EXPECT_NEAR(topoEscuro(pdf, png.path(), 6.5 + 150, 6.5 + 190, 180, 240), 6.5 + 200, 0.5);
}
} // namespace
