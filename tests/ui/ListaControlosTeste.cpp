/*
 * Tests for the Kilmo control helpers. They fill combo boxes, option selectors and list views from
 * a database table and pick button images from a control's name or caption. They also set up and
 * colour grid cells, find, disable and close open forms by name, and enable or colour controls by
 * name prefix. The last tests cover colour arithmetic, fitting images, cycling a chart type,
 * editing captions into settings and driving the waiting progress dialog. Each test builds its own
 * widgets; the first one points the global ConnEmpresa at its test connection and clears it before
 * returning.
 */
#include "core/Sessao.h"
#include "platform/Definicoes.h"
#include "support/BaseTeste.h"
#include "ui/KilmoFormularios.h"
#include "ui/dialogos/SelOpta.h"
#include "ui/dialogos/frmAguardar.h"
#include "ui/listas/KilmoControlos.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

TEST(KilmoControlos, CombosEListasDeOpcoes) {
    teste::ServidorTeste srv{QStringList{"TabTipoMov"}};
    db::Ligacao& lig = srv.lig();
    ASSERT_TRUE(lig.executar("INSERT INTO TabTipoMov (Codigo, Descricao, Modulo, AfectaCli, AfectaFor, AfectaStk) "
                             "VALUES ('VD', 'Venda; a dinheiro', 'V', 'S', 'N', 'S'), "
                             "('CP', 'Compra', 'C', 'N', 'S', 'S'), ('FT', 'Factura', 'V', 'S', 'N', 'S')"));
    QComboBox cmb;
    cmb.addItem("antiga");
    Kilmo::Carregar_CMB(&cmb, "Codigo", "Nada", lig);
    EXPECT_EQ(cmb.count(), 1); // an unknown table leaves the box as it was
    // Two fields give "Codigo - Descricao" items, and the filter keeps the two 'V' rows; FT comes
    // first although VD was inserted first.
    Kilmo::Carregar_CMB(&cmb, "Codigo, Descricao", "TabTipoMov", lig, "where Modulo='V'");
    ASSERT_EQ(cmb.count(), 2);
    EXPECT_EQ(cmb.itemText(0), "FT - Factura");
    // Asking for three fields leaves the box empty instead of refilling it.
    Kilmo::Carregar_CMB(&cmb, "Codigo,Descricao,Modulo", "TabTipoMov", lig);
    EXPECT_EQ(cmb.count(), 0);

    SelOpta esel;
    QString descricao;
    // When descricao names the key field itself, each entry is "key:key;", with the codes sorted
    // CP, FT, VD.
    Kilmo::Carregar_ESEL(&esel, "Codigo", descricao, "TabTipoMov", lig);
    EXPECT_EQ(descricao, "Codigo");
    EXPECT_EQ(esel.Lista(), "CP:CP;FT:FT;VD:VD;");
    descricao = "Descricao";
    Kilmo::Carregar_ESEL(&esel, "Codigo", descricao, "TabTipoMov", lig);
    EXPECT_EQ(esel.Lista(), "CP:Compra;FT:Factura;VD:Venda, a dinheiro;");
    esel.setChave("FT");
    EXPECT_EQ(Kilmo::Descricao_Esel(&esel), "Factura");
    // The key must match a whole entry: in "10:Dez;1:Um;" the key "1" skips "10" and yields "Um".
    // An unknown key or an empty list gives "".
    EXPECT_EQ(Kilmo::Descricao_Lista("0:Não;1:Sim;", "1"), "Sim");
    EXPECT_EQ(Kilmo::Descricao_Lista("10:Dez;1:Um;", "1"), "Um");
    EXPECT_EQ(Kilmo::Descricao_Lista("0:Não;1:Sim;", "2"), "");
    EXPECT_EQ(Kilmo::Descricao_Lista("", "1"), "");
    // A 250-character description comes back cut to 200 characters.
    EXPECT_EQ(Kilmo::Descricao_Lista("1:" + QString(250, 'x') + ";", "1").size(), 200);

    // The movement types, with the flags asked for.
    ConnEmpresa = lig;
    ListView lv;
    lv.modelo().adicionarLinha("velha");
    QString ordem;
    // The old "velha" row is gone, so the list is rebuilt. The ordering clause sorts by Modulo
    // then Descricao: 'C' sorts before 'V', so CP is row 1, followed by Factura and Venda. With
    // these flags the rows come in checked.
    Kilmo::Carregar_TiposMovimento_lvw(lv, "", false, false, false, true, true, false, false, ordem);
    EXPECT_EQ(ordem, " Order by Modulo,Descricao");
    ASSERT_EQ(lv.modelo().numLinhas(), 3);
    EXPECT_EQ(lv.modelo().texto(1, 0), "CP");
    EXPECT_EQ(lv.modelo().texto(1, 2), "S"); // AfectaSTK right after the description
    EXPECT_TRUE(lv.modelo().marcada(1));
    // The extra condition is appended after the loader's own WHERE, so it starts with " and ".
    // Only the two sales remain, and row 2 is "Venda, a dinheiro". With this flag set the rows
    // come in unchecked.
    Kilmo::Carregar_TiposMovimento_lvw(lv, " and Modulo='V'", true, true, true, true, false, true, true, ordem);
    ASSERT_EQ(lv.modelo().numLinhas(), 2);
    EXPECT_EQ(lv.modelo().texto(2, 2), "V");
    EXPECT_EQ(lv.modelo().texto(2, 5), "S"); // AfectaSTK of the sale
    EXPECT_EQ(lv.modelo().texto(2, 6), "");  // a column the table lacks stays empty
    EXPECT_FALSE(lv.modelo().marcada(1));
    ConnEmpresa = db::Ligacao();
}

TEST(KilmoControlos, ImagensDosBotoes) {
    struct Caso {
        const char* nome;
        const char* imagem;
    } porNome[] = {{"cmdOk", "picOk"},         {"cmdOkay", ""},           {"cmdVoltar", "picAnterior"},
                   {"cmdVerDoc", "picVer"},    {"cmdCancelarTodos", "picCancelar"}, {"cmdFicheiroTXT", "picFicheiro"},
                   {"cmdRecarregar", ""},      {"chkEnviaFTP", ""},       {"cmd", ""}};
    // Names match whole: "cmdOkay" and a bare "cmd" get no image, while "cmdOk" does.
    for (const auto& c : porNome) EXPECT_EQ(Kilmo::imagemDoNome(c.nome), QString(c.imagem)) << c.nome;
    struct Legenda {
        const char* legenda;
        const char* imagem;
    } porLegenda[] = {{"&Não", "picCancelar"}, {"&Sim", "picOk"}, {"&Seleccionar Morada", "picOk"},
                      {"Inverte Selecção", "picInverter"}, {"Cancelar o Envio (&Todos)", ""}, {" Sim", ""}};
    // The '&' accelerator does not stop a match, but a leading space does: " Sim" gets nothing,
    // whereas "&Sim" maps to picOk.
    for (const auto& c : porLegenda) EXPECT_EQ(Kilmo::imagemDaLegenda(c.legenda), QString(c.imagem)) << c.legenda;

    QWidget form;
    auto* fechar = new QPushButton("&Cancelar", &form);
    fechar->setObjectName("cmdFechar");
    fechar->setProperty("Style", 1);
    auto* plano = new QPushButton("&Sim", &form);
    plano->setObjectName("cmdSim");
    auto* marca = new QCheckBox("Todos", &form);
    marca->setObjectName("chkTodos");
    marca->setProperty("Style", 1);
    // Only controls whose "Style" property is 1 get an icon, checkboxes included. cmdSim has a
    // caption that maps to picOk but no Style, so it stays bare.
    Kilmo::IconBotao(&form, true, true);
    EXPECT_FALSE(fechar->icon().isNull());
    EXPECT_TRUE(plano->icon().isNull()); // not graphical
    EXPECT_FALSE(marca->icon().isNull());
}

TEST(KilmoControlos, Grelha) {
    QTableWidget g;
    // The header is a fixed row 0 that holds the captions. A width of 3300 in the spec becomes 220
    // pixels, which is 3300 / 15.
    Kilmo::Flex_Colunas_Tamanhos(&g, "Utilizador,3300,,,Login/,100,D/Código,0,,,codigo/");
    EXPECT_EQ(g.rowCount(), 1);
    ASSERT_EQ(g.columnCount(), 2);
    EXPECT_EQ(g.item(0, 1)->text(), "Código");
    EXPECT_EQ(g.columnWidth(0), 220);
    // The return value is the new row count: the header plus one data row makes 2.
    EXPECT_EQ(Kilmo::Flex_AddLinha(&g), 2);
    // Colours are read as 0xBBGGRR: 0xFF is red, 0xFF00 green and 0xFF0000 blue, as the QColor
    // checks below show.
    Kilmo::Flex_PutValue(&g, 1, 1, "A1", 0xFFFFFF, 0xFF);
    EXPECT_EQ(g.item(1, 1)->text(), "A1");
    EXPECT_EQ(g.item(1, 1)->foreground().color(), QColor(255, 0, 0));
    // Column 0 here colours every cell of row 1, while the later call with column 1 is checked on
    // that one cell.
    Kilmo::Flex_Back_Cor(&g, 0xFF00, 1, 0);
    EXPECT_EQ(g.item(1, 0)->background().color(), QColor(0, 255, 0));
    EXPECT_EQ(g.item(1, 1)->background().color(), QColor(0, 255, 0));
    Kilmo::Flex_Fore_Cor(&g, 0xFF0000, 1, 1);
    EXPECT_EQ(g.item(1, 1)->foreground().color(), QColor(0, 0, 255));
    Kilmo::Flex_Fonte(&g, " ", 0, true, 1, 0);
    EXPECT_TRUE(g.item(1, 0)->font().bold());
    Kilmo::Flex_PutValue(&g, 9, 9, "fora", 0, 0); // outside the grid: nothing
    // A new spec replaces the old columns, leaving one.
    Kilmo::Flex_Colunas_Tamanhos(&g, ",1/");
    EXPECT_EQ(g.columnCount(), 1);
}

TEST(KilmoControlos, FormulariosAbertos) {
    QWidget menu;
    menu.setObjectName("WMenu");
    QWidget a, b;
    a.setObjectName("frmA");
    b.setObjectName("frmB");
    menu.show();
    a.show();
    b.hide(); // hidden forms count as open
    // The lookup ignores case and the surrounding spaces, so " wmenu " finds WMenu and "FRMA" or
    // "frma" finds frmA.
    QString nome = " wmenu ";
    EXPECT_TRUE(Kilmo::IsLoaded(nome));
    EXPECT_FALSE(Kilmo::Enabled_FORM("FRMA", false));
    EXPECT_FALSE(a.isEnabled());
    Kilmo::Form_Fecha("frma");
    EXPECT_FALSE(a.isVisible());
    a.show();
    // Closing every form hides frmA but leaves the WMenu form visible.
    Kilmo::Form_Fecha_TODAS();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_FALSE(a.isVisible());
}

TEST(KilmoControlos, ControlosPorPrefixoECores) {
    QWidget form;
    auto* cmd = new QPushButton(&form);
    cmd->setObjectName("cmdGravar");
    auto* txt = new QLineEdit(&form);
    txt->setObjectName("TxtCodigo");
    auto* cmb = new QComboBox(&form);
    cmb->setObjectName("cmbLista");
    auto* lbl = new QLabel(&form);
    lbl->setObjectName("lblTitulo");
    // The TiposControlo flags choose which name prefixes are touched. With only CMD set, cmdGravar
    // is disabled and cmbLista is not, because its prefix is "cmb".
    Kilmo::TiposControlo so;
    so.CMD = true;
    Kilmo::Enabled_Objectos(&form, so);
    EXPECT_FALSE(cmd->isEnabled());
    EXPECT_TRUE(txt->isEnabled());
    EXPECT_TRUE(cmb->isEnabled()); // cmb is a combo box, never a command button
    so.TXT = true;
    // TXT matches "TxtCodigo" despite the capital T.
    Kilmo::Enabled_Objectos(&form, so);
    EXPECT_FALSE(txt->isEnabled());
    // This variant enables again the controls the same flags had disabled.
    Kilmo::Enabled_Objectos_FALSE(&form, so);
    EXPECT_TRUE(cmd->isEnabled());
    Kilmo::TiposControlo cor;
    cor.LBL = true;
    // 0xFF in BGR order is pure red, painted as the label's background.
    Kilmo::Cor_Objectos(&form, 0xFF, cor);
    EXPECT_EQ(lbl->palette().color(lbl->backgroundRole()), QColor(255, 0, 0));

    // The second argument fills both green and blue: 255 + 20·256 + 20·65536 = 1315095.
    EXPECT_EQ(Kilmo::Cor_GetRGB(255, 20), 255 + 20 * 256 + 20 * 65536);
    EXPECT_EQ(Kilmo::Cor_GetRGB(0, 0), 0);
    // The inverse is 0xFFFFFF minus the colour: 0 gives 16777215, and 65280 (0x00FF00) gives
    // 16711935 (0xFF00FF).
    EXPECT_EQ(Kilmo::Inverte_Cores(0), 16777215);
    EXPECT_EQ(Kilmo::Inverte_Cores(65280), 16711935);
    // A three-slot table. Each new name takes the first free slot, a repeated name gets the same
    // colour back, and once all slots are taken a new name gets 0.
    std::vector<std::pair<QString, int64_t>> tabela(3);
    const int64_t a = Kilmo::GetCores(tabela, "A");
    EXPECT_EQ(tabela[0].first, "A");
    EXPECT_EQ(Kilmo::GetCores(tabela, "A"), a);
    Kilmo::GetCores(tabela, "B");
    EXPECT_EQ(tabela[1].first, "B");
    Kilmo::GetCores(tabela, "C");
    EXPECT_EQ(Kilmo::GetCores(tabela, "D"), 0); // full
    for (int i = 0; i < 50; ++i) {
        // Random colours must stay within 24 bits.
        const int64_t c = Kilmo::Cor_Aleatoria();
        ASSERT_GE(c, 0);
        ASSERT_LE(c, 0xFFFFFF);
    }
}

TEST(KilmoControlos, ImagensGraficosLegendasEBarras) {
    QLabel img;
    QPixmap p(400, 100);
    p.fill(Qt::blue);
    img.setPixmap(p);
    // The 400×100 picture is shrunk to a width of at most 200, keeping its 4:1 shape. It is placed
    // so its centre sits at 100, shifted by 10.
    Kilmo::Imagem_Ajustrar(&img, 100, 200, 10, 0);
    EXPECT_LE(img.width(), 200);
    EXPECT_GT(img.width(), 180);
    EXPECT_NEAR(double(img.width()) / img.height(), 4.0, 0.1);
    EXPECT_NEAR(img.x(), 100 - img.width() / 2.0 + 10, 1);
    QImage i(2100, 100, QImage::Format_RGB32);
    // 10000 dots per metre over 2100 pixels gives 210 mm; a null image gives 0.
    i.setDotsPerMeterX(10000); // 10 dots per millimetre
    EXPECT_EQ(Kilmo::Imagem_Largura(i), 210);
    EXPECT_EQ(Kilmo::Imagem_Largura(QImage()), 0);

    QObject grafico;
    // Type 15 wraps round to type 0.
    grafico.setProperty("ChartType", 15);
    Kilmo::Grafico_MudaTipo(&grafico);
    EXPECT_EQ(grafico.property("ChartType").toInt(), 0);

    // Gives the test a scratch settings store for the caption that gets saved.
    teste::DefinicoesTeste definicoes;
    QWidget form;
    form.setObjectName("frmTeste");
    auto* b = new QPushButton("Gravar", &form);
    b->setObjectName("cmdGravar");
    // The prompt is replaced by a fixed answer. The previous prompt is kept and restored at the
    // end of the test, so other tests use the usual one.
    auto anterior = Kilmo::instalarPerguntaTexto([](const QString&, const QString&, const QString&) { return QString("Guardar"); });
    // Mode 1 leaves the caption alone. Mode 2 asks for a caption, applies it, and stores it under
    // the application, form and control names.
    Kilmo::AlterarCaptions(b, 1);
    EXPECT_EQ(b->text(), "Gravar");
    Kilmo::AlterarCaptions(b, 2);
    EXPECT_EQ(b->text(), "Guardar");
    EXPECT_EQ(Definicoes::GetSetting(QCoreApplication::applicationName(), "frmTeste", "cmdGravar"), "Guardar");
    // A blank answer keeps the current caption.
    Kilmo::instalarPerguntaTexto([](const QString&, const QString&, const QString&) { return QString("  "); });
    Kilmo::AlterarCaptions(b, 2);
    EXPECT_EQ(b->text(), "Guardar");
    Kilmo::instalarPerguntaTexto(anterior);

    // Passing 5 of 10 opens the waiting dialog with its bar at 5 of 10; reaching the maximum
    // closes and destroys it.
    Kilmo::Barras(5, 10, true);
    ASSERT_TRUE(frmAguardar::existe());
    EXPECT_EQ(frmAguardar::instancia()->prgBarras->value(), 5);
    EXPECT_EQ(frmAguardar::instancia()->prgBarras->maximum(), 10);
    Kilmo::Barras(10, 10, true);
    EXPECT_FALSE(frmAguardar::existe());
}
