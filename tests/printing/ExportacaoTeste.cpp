// The capture file and the spreadsheet made from it (read back with unzip),
// the cell typing, find in the preview, the recipient picker and the
// report field list.
#include "DocumentoTeste.h"
#include "LerPdf.h"
#include "SessaoTeste.h"
#include "core/Sessao.h"
#include "platform/Prompt.h"
#include "printing/TarvoComUtils.h"
#include "printing/WBrowseForOutLookContacts.h"
#include "printing/WVSFind.h"
#include "printing/WVSPrint.h"
#include "printing/cPrinter.h"
#include "support/BaseTeste.h"
#include "support/Ficheiros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "ui/listas/KilmoListas.h"
#include <QHeaderView>
#include <QTest>
#include <QCheckBox>
#include <QLineEdit>
#include <QGroupBox>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The first item at row 20, column 10 must give zero-padded sort keys (column 10 becomes 0010.00),
// so that text order of the keys follows numeric order.
TEST(Capturas, FolhaDeCalculoComNumerosDatasETextos)
{
    Prompt::RespostasGravadas respostas;
    QTemporaryDir dir;
    cPrinter p;
    ASSERT_TRUE(teste::iniciar(p, "Folha"));
    p.setPrintPageNumbers(false);
    // Left-aligned "00123" has to stay text, because its leading zeros would be lost as a number;
    // the sharedStrings check below confirms it.
    p.L("00123", 20, 10);
    // Right-aligned "1,234.56" loses its thousands comma and reaches the sheet as the number
    // 1234.56.
    p.r("1,234.56", 20, 80);
    p.L("15-03-2024", 20, 100);
    // Character 0x01 is not allowed in XML 1.0. The expected "texto  fim" shows that it and the §
    // are each replaced by one blank, which gives two blanks here.
    p.L(QString("texto") + QChar(0x01) + QString("§fim"), 30, 10);
    ASSERT_TRUE(p.Grava_XML_Excel());
    const QString xml = QString::fromUtf8(teste::lerTudo(p.GetFilenameExportExcel()));
    EXPECT_TRUE(xml.contains("<SortC>0010.00</SortC>"));
    EXPECT_TRUE(xml.contains("<SortL>00010020.00</SortL>"));
    EXPECT_TRUE(xml.contains("<value>texto  fim</value>")) << xml.toStdString(); // refused character: blanks
    TarvoComUtils::CPrinter2XLS conv;
    const QString xlsx = dir.filePath("f.xlsx");
    // CPrinter2XLS reads the capture file that Grava_XML_Excel wrote and builds the xlsx from it.
    // The xlsx is a zip, so unzip -p prints one member to standard output for the checks.
    ASSERT_TRUE(conv.Converte(p.GetFilenameExportExcel(), xlsx)) << conv.LastErrorMessage().toStdString();
    const QString folha = teste::correr("unzip", {"-p", xlsx, "xl/worksheets/sheet1.xml"});
    const QString textos = teste::correr("unzip", {"-p", xlsx, "xl/sharedStrings.xml"});
    EXPECT_TRUE(folha.contains("<v>1234.56</v>")) << folha.toStdString();
    EXPECT_TRUE(textos.contains("00123"));
    // Spreadsheet date serials count days from 1899-12-30. 2024-01-01 is 45292; add 31 days of
    // January, 29 of the leap February and 14 more, and 15-03-2024 lands on 45366.
    EXPECT_TRUE(folha.contains("<v>45366</v>")) << folha.toStdString(); // 15-03-2024 as a date serial
    // A missing input must make the conversion fail, set a nonzero error number and create no
    // output file.
    EXPECT_FALSE(conv.Converte(dir.filePath("nao-existe.xml"), dir.filePath("g.xlsx")));
    EXPECT_NE(conv.LastErrorNum(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("g.xlsx")));
}

// The PDF and the spreadsheet take their names only when whole: a link in
// their place is replaced, never written through; a spreadsheet that fails
// leaves the file that was there; no temporary file stays behind.
TEST(Capturas, FicheirosSoComONomeQuandoInteiros)
{
    Prompt::RespostasGravadas respostas;
    QTemporaryDir dir;
    cPrinter p;
    ASSERT_TRUE(teste::iniciar(p, "Inteiros"));
    p.L("Linha", 20, 10);
    ASSERT_TRUE(p.Grava_XML_Excel());
    const QString alvo = dir.filePath("alvo.txt");
    teste::escrever(alvo, "do outro");
    // Each case writes through one path: the PDF from the preview control and the xlsx from the
    // capture file. Each writer is checked by the magic bytes its output starts with, "%PDF" or
    // the zip "PK".
    const struct {
        const char* nome;
        std::function<bool(const QString&)> gravar;
        const char* inicio;
    } casos[] = {
        {"d.pdf", [&](const QString& f) { QString erro; return p.VSPrinter()->ExportarPDF(f, erro); }, "%PDF"},
        {"d.xlsx", [&](const QString& f) { return TarvoComUtils::CPrinter2XLS().Converte(p.GetFilenameExportExcel(), f); }, "PK"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString f = dir.filePath(c.nome);
        // The target name is first made a link to alvo.txt. After writing it must be a regular
        // file, and alvo.txt must keep its text.
        ASSERT_TRUE(QFile::link(alvo, f));
        EXPECT_TRUE(c.gravar(f));
        EXPECT_FALSE(QFileInfo(f).isSymLink());
        EXPECT_TRUE(teste::lerTudo(f).startsWith(c.inicio));
        EXPECT_EQ(teste::lerTudo(alvo), "do outro");
    }
    TarvoComUtils::CPrinter2XLS conv;
    // A failed conversion onto an existing d.xlsx must leave its bytes exactly as they were.
    const QByteArray antes = teste::lerTudo(dir.filePath("d.xlsx"));
    EXPECT_FALSE(conv.Converte(dir.filePath("nao-existe.xml"), dir.filePath("d.xlsx")));
    EXPECT_EQ(teste::lerTudo(dir.filePath("d.xlsx")), antes);
    // Hidden and system files are listed too, so any temporary file left by either writer would
    // show up here and break the match.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
              QStringList({"alvo.txt", "d.pdf", "d.xlsx"}));
}

TEST(Capturas, TipoDasCelulas)
{
    // Each case gives a cell value and its alignment, with the spreadsheet type the value must
    // get.
    const struct {
        const char* valor;
        int16_t alinhamento;
        const char* tipo;
    } casos[] = {
        {"1,234.56", 2, "Currency"}, {"abc", 2, "String"},      {"00123", 0, "String"},
        {"15-03-2024", 0, "Date"},   {"2024-03-15", 0, "Date"}, {"31-02-2024", 0, "String"},
    };
    for (const auto& c : casos) {
        QVariant v;
        // "31-02-2024" has the shape of a date but no such day exists, so it stays String. Both
        // day-first and ISO forms of a real date give Date.
        EXPECT_EQ(cPrinter::Tipo_Valor_Excel(QString(c.valor), c.alinhamento, &v), QString(c.tipo)) << c.valor;
        // The leading apostrophe on "00123" marks the value as text, so its zeros survive.
        if (QString(c.valor) == "00123") { EXPECT_EQ(v.toString(), QString("'00123")); }
        if (QString(c.tipo) == "Currency") { EXPECT_DOUBLE_EQ(v.toDouble(), 1234.56); }
    }
    // Empty text gives 0. Text with trailing letters is read only up to the first non-number
    // character, so "12abc" gives 12.
    EXPECT_EQ(cPrinter::Texto_Para_Numero("", ",", "."), 0.0);
    EXPECT_EQ(cPrinter::Texto_Para_Numero("12abc", ",", "."), 12.0);
    // The number is written with a dot and no padding zeros: 4.5 stays "4.5" and 10 has no
    // decimals.
    EXPECT_EQ(cPrinter::Moeda_Para_Texto_Ponto(4.5), QString("4.5"));
    EXPECT_EQ(cPrinter::Moeda_Para_Texto_Ponto(10), QString("10"));
}

TEST(CamposDoRelatorio, DivideSQL)
{
    // Each case pairs a condition or field list with the fields Divide_SQL is expected to find,
    // each renamed onto the given table.
    const struct {
        const char* sql;
        const char* esperado;
    } casos[] = {
        {"T.Codigo = 1 And T.Data >= X", "Documentos.Codigo,Documentos.Data"},
        {"sem pontos", ""},
        {"Where A.Cod=1 Order By A.Nome", "Documentos.Cod"},
        {"X.Campo1,Y.Campo2 ", "Documentos.Campo1,Documentos.Campo2"},
        {"f(X.Campo)", "Documentos.Campo"},
        {"A.Fim", ""},
        {"Valor>1.5 ", "Documentos.5"},
    };
    // The cases show that a field counts only when a delimiter follows it. "A.Fim" at the very end
    // gives nothing, while the same text followed by a space, comma or ")" is found. Any dot works
    // as the separator, so the decimal point in 1.5 yields "Documentos.5".
    for (const auto& c : casos) EXPECT_EQ(Impressoes::Divide_SQL("Documentos", c.sql), QString(c.esperado)) << c.sql;
}

TEST(Procurar, OcorrenciasPorPaginaEFimDePesquisa)
{
    Prompt::RespostasGravadas respostas;
    cPrinter p;
    ASSERT_TRUE(teste::iniciar(p, "Procura"));
    p.L("alfa", 20, 10);
    p.L("Alfa segunda", 60, 10);
    p.PNP();
    p.L("beta", 20, 10);
    p.PNP();
    p.L("outra alfa", 40, 10);
    p.VSPrinter()->EndDoc();
    auto* vp = p.VSPrinter();
    // Find takes the text, match case, first and last page, and the vertical position to search
    // after. Passing a match's bottom as that position continues past it.
    auto o1 = vp->Find("alfa", false, 1, 3, 0);
    ASSERT_EQ(o1.pagina, 1);
    auto o2 = vp->Find("alfa", false, 1, 3, o1.r.bottom());
    ASSERT_EQ(o2.pagina, 1);
    EXPECT_GT(o2.r.top(), o1.r.top());
    // With match case on, "Alfa segunda" on page 1 is skipped, so the search continues to page 3.
    EXPECT_EQ(vp->Find("alfa", true, 1, 3, o1.r.bottom()).pagina, 3); // match case skips "Alfa"
    auto o3 = vp->Find("alfa", false, 1, 3, o2.r.bottom());
    EXPECT_EQ(o3.pagina, 3);
    // Limiting the last page to 2 leaves no match after the second one, which gives page -1.
    EXPECT_EQ(vp->Find("alfa", false, 1, 2, o2.r.bottom()).pagina, -1);
    // the frame is drawn on the screen only: the page's items are unchanged
    const size_t itens = vp->paginas()[2].itens.size();
    vp->setRealce(3, o3.r);
    EXPECT_EQ(vp->paginas()[2].itens.size(), itens);
}

TEST(Preview, JanelaComPaginasEZoom)
{
    Prompt::RespostasGravadas respostas;
    cPrinter p;
    // The third argument 0 is passed to iniciar here and in TeclasDaJanela, both of which use the
    // preview window. The other tests use the default.
    ASSERT_TRUE(teste::iniciar(p, "Listagem de Equivalências", 0));
    for (int pg = 0; pg < 3; ++pg) {
        if (pg) p.PNP();
        p.PFont("Arial", 12, true);
        p.L("Listagem de Equivalências", 10, 10);
        p.PFont("Times New Roman", 8, false);
        for (int l = 0; l < 40; ++l) p.L(QString("Linha %1 da página %2").arg(l).arg(pg + 1), 20 + l * 5, 10);
        // Each of the three pages gets a title, forty lines in a smaller font and a listing header
        // at row 190, so the preview has real content to page through.
        Impressoes::Cabecalho_Listagem(&p, 190, 10);
    }
    OpcoesShow o;
    o.SoEmail = true; // built and kept hidden
    p.Show(o);
    WVSPrint* w = p.janelaPreview();
    ASSERT_TRUE(w);
    w->resize(900, 700);
    w->show();
    // The page label is refreshed before it is read. On page 1 "previous" is disabled, and on the
    // last page "next" is disabled.
    w->ActLabelPag();
    EXPECT_EQ(w->fraButPag->title(), QString("Página 1 de 3"));
    EXPECT_FALSE(w->cmdPrev->isEnabled());
    EXPECT_TRUE(w->cmdNext->isEnabled());
    w->cmdLast->click();
    EXPECT_EQ(w->fraButPag->title(), QString("Página 3 de 3"));
    EXPECT_FALSE(w->cmdNext->isEnabled());
    w->cmdFirst->click();
    // Each pair links a zoom combo index to a preview mode. The two functions must be exact
    // inverses for every entry.
    const struct { int entrada; int modo; } zooms[] = {{0, 3}, {1, 2}, {2, 1}, {3, 4}};
    for (const auto& z : zooms) {
        EXPECT_EQ(WVSPrint::modoDaEntrada(z.entrada), z.modo);
        EXPECT_EQ(WVSPrint::entradaDoModo(z.modo), z.entrada);
    }
    // When WT_CAPTURA holds a file path, a picture of the window is saved there.
    if (!qEnvironmentVariableIsEmpty("WT_CAPTURA")) w->grab().save(qEnvironmentVariable("WT_CAPTURA"));
    w->hide();
}

class Destinatarios : public ::testing::Test {
protected:
    // The test server creates the Clientes and Fornece tables, and the session is opened on it
    // before each test.
    Destinatarios() : srv({"Clientes", "Fornece"})
    { teste::abrirSessao(srv); }
    // The global company connection is reset, so that no later test reaches this test's server
    // through it.
    ~Destinatarios() override { ConnEmpresa = db::Ligacao(); }
    teste::ServidorTeste srv;
    Prompt::RespostasGravadas respostas;
};

TEST_F(Destinatarios, ClientesEFornecedoresPelaVista)
{
    ASSERT_TRUE(srv.lig().executar("INSERT INTO Clientes (Codigo, Descricao, Email) VALUES "
                                   "('1','Alfa','a@x.pt'), ('2','Sem mail',''), ('3','Beta','b@x.pt; c@x.pt')"));
    ASSERT_TRUE(srv.lig().executar("INSERT INTO Fornece (Codigo, Descricao, Email) VALUES ('9','Alfa','a@x.pt')"));
    WBrowseForOutLookContacts w;
    ASSERT_TRUE(w.preencherClientesFornecedores());
    const ModeloLista& m = w.lvwContacts->modelo();
    // Client 2 has no address and is left out. Client 1 and supplier 9 share name and address and
    // are merged, which leaves two rows, numbered from 1.
    ASSERT_EQ(m.numLinhas(), 2); // same name and address: one row
    EXPECT_EQ(m.texto(1, 1), QString("Alfa"));
    EXPECT_TRUE(m.checkboxes());
    // Selecting with nothing ticked fails and asks exactly one question with the message below.
    EXPECT_FALSE(w.cmdSelecionar_Click());
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].texto, QString("Não Seleccionou Nenhum Contacto!"));
    w.lvwContacts->modelo().setMarcada(1, true);
    w.lvwContacts->modelo().setMarcada(2, true);
    ASSERT_TRUE(w.cmdSelecionar_Click());
    EXPECT_EQ(w.resultado(), QString("a@x.pt, b@x.pt; c@x.pt"));
    EXPECT_TRUE(srv.lig().escalar("SELECT COUNT(*) FROM TEMP_Emails").has_value()); // the view stays
}

TEST_F(Destinatarios, CartoesVCardDeUmaPasta)
{
    QTemporaryDir dir;
    teste::escrever(dir.filePath("a.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zé Lista\r\nEMAIL;TYPE=work:z@x.pt\r\n"
                                           "EMAIL:z2@x.pt\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Sem\r\nEND:VCARD\r\n"
                                           "BEGIN:VCARD\r\nFN:Ana\r\nEMAIL:ana@x.pt\r\nEND:VCARD\r\n");
    WBrowseForOutLookContacts w;
    ASSERT_TRUE(w.preencherVCard(dir.path()));
    ModeloLista& m = w.lvwContacts->modelo();
    // The card "Sem" has no EMAIL line and gives no row. Ana comes before Zé in the first row.
    ASSERT_EQ(m.numLinhas(), 2);
    EXPECT_EQ(m.texto(1, 0), QString("Ana"));
    EXPECT_EQ(m.atual(), 1);
    EXPECT_FALSE(m.marcada(1) || m.marcada(2)); // the rows start unticked
    // Esc on the list leaves the window open; a header click sorts by that column.
    w.show();
    QTest::keyClick(w.lvwContacts, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    // The sort direction is reset first, so the header click's direction does not depend on
    // earlier tests.
    Kilmo::intSentidoOrdem() = 0;
    QHeaderView* h = w.lvwContacts->header();
    // The click lands 4 pixels inside section 1, at half the header's height.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 4, h->height() / 2));
    // The two EMAIL lines of one card are joined with ", ". After the click, the Zé row with those
    // addresses is first and the header shows "(Des.)".
    EXPECT_EQ(m.texto(1, 1), QString("z@x.pt, z2@x.pt"));
    EXPECT_EQ(m.coluna(2).texto, QString("Email (Des.)"));
    m.setMarcada(1, true);
    ASSERT_TRUE(w.cmdSelecionar_Click());
    EXPECT_EQ(w.resultado(), QString("z@x.pt, z2@x.pt"));
}

} // namespace

namespace {
// A finished document of one text a page.
bool paginas(cPrinter& p, const QStringList& textos)
{
    // Returns false if the document cannot be started. Each text after the first gets a new page,
    // and EndDoc closes the document so that Find can search it.
    if (!teste::iniciar(p, "Procura")) return false;
    for (int i = 0; i < textos.size(); ++i) {
        if (i > 0) p.PNP();
        p.L(textos[i], 20, 10);
    }
    p.VSPrinter()->EndDoc();
    return true;
}

TEST(Procurar, DialogoPassaDePaginaEVoltaAoInicio)
{
    Prompt::RespostasGravadas respostas;
    cPrinter p;
    ASSERT_TRUE(paginas(p, {"alvo um", "nada", "alvo tres"}));
    WVSFind f;
    f.mvPrinter = p.VSPrinter();
    f.txtPagIni->setText("1");
    f.txtPagFim->setText("3");
    f.txtTexto->setText("alvo");
    f.chkMarca->setChecked(true);
    // With chkMarca ticked, a match moves the preview to its page and highlights it there.
    ASSERT_TRUE(f.Procurar());
    EXPECT_EQ(p.VSPrinter()->PreviewPage(), 1);
    EXPECT_EQ(p.VSPrinter()->realcePagina(), 1);
    ASSERT_TRUE(f.Procurar());
    EXPECT_EQ(p.VSPrinter()->PreviewPage(), 3);
    // Moving on to page 3 also writes 3 into the first-page box.
    EXPECT_EQ(f.txtPagIni->text(), QString("3"));
    // No further match makes the search fail and show "Fim de Pesquisa!" exactly once.
    EXPECT_FALSE(f.Procurar());
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].texto, QString("Fim de Pesquisa!"));
    // the next search starts again on the page in the first-page box
    ASSERT_TRUE(f.Procurar());
    EXPECT_EQ(p.VSPrinter()->PreviewPage(), 3);
}

// The text to find is kept as typed whichever way the focus leaves its box.
TEST(Procurar, TextoMantidoAoSairDaCaixa)
{
    Prompt::RespostasGravadas respostas;
    cPrinter p;
    ASSERT_TRUE(paginas(p, {"nada", "alvo"}));
    // each way leaves the box and searches
    const std::function<void(WVSFind&)> saidas[] = {
        [](WVSFind& f) {
            QTest::keyClick(f.txtTexto, Qt::Key_Tab);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !f.txtTexto->hasFocus(); }));
            f.cmdProcurar->click();
        },
        [](WVSFind& f) { QTest::keyClick(f.txtTexto, Qt::Key_Return); },
        [](WVSFind& f) { QTest::mouseClick(f.cmdProcurar, Qt::LeftButton); },
    };
    for (const auto& sair : saidas) {
        WVSFind f;
        // f lives on the stack, so a close must not schedule its deletion.
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.mvPrinter = p.VSPrinter();
        // The preview is reset to page 1, so reaching page 2 proves that this way of leaving ran
        // the search.
        p.VSPrinter()->setPreviewPage(1);
        f.txtPagIni->setText("1");
        f.txtPagFim->setText("2");
        f.show();
        f.activateWindow();
        // The window must be active before focus and typed keys reach txtTexto.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.txtTexto->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.txtTexto->hasFocus(); }));
        QTest::keyClicks(f.txtTexto, "alvo");
        sair(f);
        EXPECT_EQ(f.txtTexto->text(), QString("alvo"));
        EXPECT_EQ(p.VSPrinter()->PreviewPage(), 2);
        EXPECT_TRUE(respostas.pedidos().empty()) << "no \"Fim de Pesquisa!\"";
        // The recorded questions are cleared, so that each way is checked on its own.
        respostas.limpar();
    }
}
} // namespace
