// The equivalence editors' list and store, the settings of the export window
// and the rule of its timer.
#include "BaseParceiro.h"
#include "partner/ConfigExportacao.h"
#include "partner/Equivalencias.h"
#include "partner/frmTmn_Equivalencias.h"
#include "platform/Definicoes.h"
#include "platform/Prompt.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include "ui/listas/KilmoListas.h"

using namespace teste;

namespace {

// Fixture for the equivalence editors. It adds three warehouses, one with an empty code, and three
// movement types that differ in module, stock effect and transport-guide flag. It also adds one
// product, so each list test can see which records the editors keep and which they drop.
class EquivalenciasTeste : public BaseParceiro {
public:
    EquivalenciasTeste() {
        // The warehouse with an empty code lets ListasPorTabela check that records without a code
        // are left out. "Central" sorting before "Loja" puts 001 before 002.
        for (auto [c, d] :
             {std::pair{"002", "Loja"}, std::pair{"001", "Central"}, std::pair{"", "Sem código"}})
            inserir("Armazens", {{"Codigo", c}, {"Descricao", d}});
        // "VD" is module FC and is not a transport guide, so it is the one movement type the list
        // keeps.
        inserir("TabTipoMov", {{"Codigo", "VD"},
                               {"Descricao", "Venda"},
                               {"Modulo", "FC"},
                               {"AfectaCli", "D"},
                               {"AfectaFor", ""},
                               {"AfectaStk", "S+"},
                               {"GuiaTransp", 0}});
        // "GT" has GuiaTransp 1, so the list drops it even though its module ST is accepted.
        inserir("TabTipoMov", {{"Codigo", "GT"},
                               {"Descricao", "Guia"},
                               {"Modulo", "ST"},
                               {"AfectaCli", ""},
                               {"AfectaFor", ""},
                               {"AfectaStk", "S+"},
                               {"GuiaTransp", 1}});
        // "CX" has module CX, outside FC/FF/ST, so the list drops it.
        inserir("TabTipoMov", {{"Codigo", "CX"},
                               {"Descricao", "Caixa"},
                               {"Modulo", "CX"},
                               {"AfectaCli", ""},
                               {"AfectaFor", ""},
                               {"AfectaStk", "NA"},
                               {"GuiaTransp", 0}});
        // Referencia 1 is what shows as "S" in the product list's third column.
        inserir("Produtos", {{"Codigo", "P1"}, {"Descricao", "Telemóvel"}, {"Referencia", 1}});
    }
    // Dereferences the configuration found for the table name without a check, so only names that
    // have a configuration may be passed.
    const Tmn::ConfigEquivalencia& cfg(const char* t) { return *Tmn::Configuracao(t); }
    // Returns the shown columns of each row of table t, optionally narrowed to one code. A failed
    // load is reported as a test failure and gives an empty list.
    QList<QStringList> lista(const char* t, std::optional<QString> codigo = {}) {
        QList<QStringList> r;
        const auto linhas = Tmn::CarregarEquivalencias(lig(), cfg(t), codigo);
        EXPECT_TRUE(linhas.has_value()) << lig().lastError().mensagem.toStdString();
        for (const auto& l : linhas.value_or(QList<Tmn::LinhaEquivalencia>()))
            r << l.colunas;
        return r;
    }
    // Stores through the same call the form uses, as user "07". The error text is thrown away, so
    // tests that check the message call GravarEquivalencia directly.
    bool gravar(const char* t, const QString& codigo, const QString& texto, Tmn::FlagsTipo f = {}) {
        QString erro;
        return Tmn::GravarEquivalencia(lig(), cfg(t), codigo, texto, f, "07", erro);
    }
};

// Checks which records and columns each table's list gives, with partner codes joined in where
// they exist.
TEST_F(EquivalenciasTeste, ListasPorTabela) {
    equivalencia("Armazens", "001", "ARM-A");
    equivalencia("TabTipoMov", "VD", "T-V", "S", "N");
    // Ordered by description; the record without a code is left out.
    EXPECT_EQ(lista("Armazens"), (QList<QStringList>{{"001", "Central", "ARM-A"}, {"002", "Loja", ""}}));
    // Narrowing to "002" gives only that row, with an empty partner code because only 001 has one.
    EXPECT_EQ(lista("Armazens", "002"), (QList<QStringList>{{"002", "Loja", ""}}));
    // Movement types: only FC/FF/ST modules that are not transport guides, with the flags as stored.
    EXPECT_EQ(lista("TabTipoMov"),
              (QList<QStringList>{{"VD", "Venda", "FC", "D", "", "S+", "T-V", "S", "N", "S"}}));
    // P1 has no partner code yet, so the last column is empty.
    EXPECT_EQ(lista("Produtos"), (QList<QStringList>{{"P1", "Telemóvel", "S", ""}}));
}

// Two rows for the same code, inserted directly, are replaced by a single row. That row holds the
// trimmed text, user "07" and a DataSys, and its movement flags stay NULL because warehouses carry
// none.
TEST_F(EquivalenciasTeste, GravarSubstituiApagaENaoDeixaDuplicados) {
    equivalencia("Armazens", "001", "VELHO");
    equivalencia("Armazens", "001", "VELHO2");
    ASSERT_TRUE(gravar("Armazens", "001", "  NOVO  "));
    EXPECT_EQ(lista("Armazens").first(), QStringList({"001", "Central", "NOVO"}));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Tmn_Equivalencias WHERE Codigo='001' AND Utilizador='07' "
                     "AND DataSys IS NOT NULL AND Movimento IS NULL"),
              1);
    // Text that trims to empty deletes the code's row instead of storing a blank, which leaves the
    // table empty.
    ASSERT_TRUE(gravar("Armazens", "001", "   "));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Tmn_Equivalencias"), 0);
    // Only venda is set, yet the stored row still gets Inventario 'S', with Movimento 'N' and
    // Venda 'S'.
    Tmn::FlagsTipo f;
    f.venda = true;
    ASSERT_TRUE(gravar("TabTipoMov", "VD", "T-V", f));
    EXPECT_EQ(
        contar("SELECT COUNT(*) FROM Tmn_Equivalencias WHERE Movimento='N' AND Venda='S' AND Inventario='S'"),
        1);
}

// A trigger rejects every insert, so the store fails after its delete has already run. The old row
// must be back, the message must name the code, and no transaction may be left open.
TEST_F(EquivalenciasTeste, GravarQueFalhaDeixaTudoComoEstava) {
    equivalencia("Armazens", "001", "VELHO");
    // The insert fails after the delete: the delete is undone.
    ASSERT_TRUE(lig().executar("CREATE TRIGGER recusa BEFORE INSERT ON Tmn_Equivalencias BEGIN "
                               "SELECT RAISE(ABORT, 'recusado'); END"));
    QString erro;
    EXPECT_FALSE(Tmn::GravarEquivalencia(lig(), cfg("Armazens"), "001", "NOVO", {}, "07", erro));
    EXPECT_TRUE(erro.startsWith("O código de parceiro de \"001\" não foi gravado")) << erro.toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Tmn_Equivalencias WHERE Equivalencia='VELHO'"), 1);
    // emTransacao being false shows the failed store also closed the transaction it opened.
    EXPECT_FALSE(lig().emTransacao());
}

// The list holds only the two coded warehouses: Central is row 1 and Loja is row 2, with rows
// counted from 1.
TEST_F(EquivalenciasTeste, FormularioGravaEAvancaParaALinhaSeguinte) {
    frmTmn_Equivalencias f("Armazens");
    EXPECT_EQ(f.objectName(), "frmTmn_Armazens");
    const ModeloLista& m = f.lvwTabela->modelo();
    ASSERT_EQ(m.numLinhas(), 2);
    f.txtEquivalencia->setText(" ARM-A ");
    // Updating row 1 stores the trimmed text, shows it in column 3 and moves the selection on to
    // row 2.
    f.Actualizar();
    EXPECT_EQ(m.texto(1, 3), "ARM-A");
    EXPECT_EQ(m.atual(), 2);
    // On the last row the selection stays.
    f.txtEquivalencia->setText("ARM-B");
    // Row 2 is the last row: the store succeeds but the selection does not move.
    f.Actualizar();
    EXPECT_EQ(m.atual(), 2);
    // A failed store keeps the list row as it was and says so.
    ASSERT_TRUE(lig().executar("CREATE TRIGGER recusa BEFORE INSERT ON Tmn_Equivalencias BEGIN "
                               "SELECT RAISE(ABORT, 'recusado'); END"));
    // respostas records the prompts raised while it lives; the failed store must raise exactly
    // one.
    Prompt::RespostasGravadas respostas;
    f.txtEquivalencia->setText("OUTRO");
    f.Actualizar();
    // The list still shows "ARM-B", not "OUTRO", because the failed store leaves the row as it
    // was.
    EXPECT_EQ(m.texto(2, 3), "ARM-B");
    ASSERT_EQ(respostas.pedidos().size(), 1u);
}

TEST_F(EquivalenciasTeste, FecharDuranteACargaParaALeitura) {
    // Enough products that the list arrives in slices; "Fechar" pressed once
    // the first slice shows stops the reading there.
    constexpr int kProdutos = 30000;
    // Generates products X000001 to X030000 in one statement through a recursive CTE bound to the
    // count. Together with P1 this gives kProdutos + 1 rows.
    ASSERT_TRUE(lig().executar("INSERT INTO Produtos (Codigo, Descricao, Referencia) WITH RECURSIVE n(i) AS "
                               "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "SELECT printf('X%06d', i), printf('Produto %06d', i), 0 FROM n",
                               {kProdutos}));
    frmTmn_Equivalencias f("Produtos");
    const ModeloLista& m = f.lvwTabela->modelo();
    // The form's first load reads every row; only the refresh further down is interrupted.
    ASSERT_EQ(m.numLinhas(), kProdutos + 1);
    int linhasNoClique = -1;
    QMetaObject::Connection primeira;
    // On the refresh's first rowsInserted, the handler disconnects itself and queues the click on
    // Fechar. The click therefore runs from the event loop after the first slice is shown, not
    // inside the model's signal.
    primeira = QObject::connect(&m, &QAbstractItemModel::rowsInserted, [&] {
        QObject::disconnect(primeira);
        QTimer::singleShot(0, [&] {
            linhasNoClique = m.numLinhas();
            f.cmdFechar->click();
        });
    });
    f.show();
    // click returns only after the reading has stopped. The row count at the moment of the close
    // must be above zero and below the full count, no rows may arrive afterwards, and the form
    // must be hidden.
    f.cmdRefresh->click();
    EXPECT_GT(linhasNoClique, 0);
    EXPECT_LT(linhasNoClique, kProdutos + 1);
    EXPECT_EQ(m.numLinhas(), linhasNoClique);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(EquivalenciasTeste, FormularioOrdenaPeloCabecalhoEMostraALinhaClicada) {
    equivalencia("Armazens", "002", "ARM-B");
    // Codes "10" and "9" make text order differ from numeric order: descending by text gives 9,
    // 10, 002, 001.
    inserir("Armazens", {{"Codigo", "10"}, {"Descricao", "Armazém 10"}});
    inserir("Armazens", {{"Codigo", "9"}, {"Descricao", "Armazém 9"}});
    frmTmn_Equivalencias f("Armazens");
    f.resize(700, 400);
    f.show();
    ListView& lv = *f.lvwTabela;
    const ModeloLista& m = lv.modelo();
    ASSERT_EQ(m.numLinhas(), 4);
    EXPECT_TRUE(lv.header()->isSectionHidden(0)); // the mark's column is never shown
    const auto codigos = [&] {
        QStringList r;
        // A marked row is one with a partner code, shown here with "*"; only 002 has one.
        for (int i = 1; i <= m.numLinhas(); ++i) r << m.texto(i, 1) + (m.marcada(i) ? "*" : "");
        return r;
    };
    // Clicks 4 pixels inside the section's left edge at mid-height, so the click lands on that
    // column's header.
    const auto clicarCabecalho = [&](int coluna) {
        QHeaderView* h = lv.header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(coluna) + 4, h->height() / 2));
    };
    // The sort direction is global state kept across forms. Setting it to 0 makes the first click
    // sort descending and the second sort ascending.
    Kilmo::intSentidoOrdem() = 0; // the program's first sort
    clicarCabecalho(1);
    EXPECT_EQ(codigos(), QStringList({"9", "10", "002*", "001"})); // descending, by text
    // The sorted column's caption carries the current direction.
    EXPECT_EQ(m.coluna(2).texto, QString::fromUtf8("Código (Des.)"));
    clicarCabecalho(1);
    EXPECT_EQ(codigos(), QStringList({"001", "002*", "10", "9"}));
    EXPECT_EQ(m.coluna(2).texto, QString::fromUtf8("Código (Asc.)"));
    // A click on a row shows its partner code; the arrow keys do the same.
    const QRect r = lv.visualRect(m.index(1, 1));
    QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(m.atual(), 2);
    EXPECT_EQ(f.txtEquivalencia->text(), "ARM-B");
    // Up moves to row 1, "001", which has no partner code in this test, so the box empties.
    QTest::keyClick(&lv, Qt::Key_Up);
    EXPECT_EQ(m.atual(), 1);
    EXPECT_EQ(f.txtEquivalencia->text(), "");
}

TEST_F(EquivalenciasTeste, TiposMostramAsMarcasDaLinha) {
    // Stored with Movimento 'N' and Venda 'S'. MostrarLinha fills the box and the checks from the
    // current row, and Inventario shows as checked but cannot be changed.
    equivalencia("TabTipoMov", "VD", "T-V", "N", "S");
    frmTmn_Equivalencias f("TabTipoMov");
    f.MostrarLinha();
    EXPECT_EQ(f.txtEquivalencia->text(), "T-V");
    EXPECT_FALSE(f.chkMovimento->isChecked());
    EXPECT_TRUE(f.chkVenda->isChecked());
    EXPECT_TRUE(f.chkInventario->isChecked());
    EXPECT_FALSE(f.chkInventario->isEnabled());
    // The detail box's caption is bold, its controls are not.
    EXPECT_TRUE(f.fraConfiguracoes->font().bold());
    for (QWidget* w : std::initializer_list<QWidget*>{f.lblEquivalencia, f.txtEquivalencia, f.cmdActualizar,
                                                      f.chkMovimento, f.chkVenda, f.chkInventario})
        EXPECT_FALSE(w->font().bold()) << w->objectName().toStdString();
}

// Listing for Fornece: F9 has no supplier and the Clientes row belongs to another table, so only
// F1 and F2 appear.
TEST_F(EquivalenciasTeste, ListagemSoDosRegistosQueExistemNaOrdemPedida) {
    inserir("Fornece", {{"Codigo", "F1"}, {"Descricao", "Zeta"}});
    // A NULL description lists as empty and sorts before "Zeta" when ordering by description.
    inserir("Fornece", {{"Codigo", "F2"}, {"Descricao", QVariant()}});
    equivalencia("Fornece", "F1", "B");
    equivalencia("Fornece", "F2", "C");
    equivalencia("Fornece", "F9", "A");  // the supplier no longer exists
    equivalencia("Clientes", "F1", "X"); // another table's row
    const auto codigos = [&](Tmn::OrdemListagem o) {
        QStringList r;
        const auto linhas = Tmn::LinhasListagem(lig(), cfg("Fornece"), o);
        EXPECT_TRUE(linhas.has_value());
        for (const Tmn::LinhaListagem& l : linhas.value_or(QList<Tmn::LinhaListagem>()))
            r << l.Codigo + "/" + l.Descricao + "/" + l.Equivalencia;
        return r;
    };
    EXPECT_EQ(codigos(Tmn::OrdemListagem::Codigo), QStringList({"F1/Zeta/B", "F2//C"}));
    EXPECT_EQ(codigos(Tmn::OrdemListagem::Descricao), QStringList({"F2//C", "F1/Zeta/B"}));
    // Ordered by partner code, B comes before C.
    EXPECT_EQ(codigos(Tmn::OrdemListagem::Equivalencia), QStringList({"F1/Zeta/B", "F2//C"}));
}

// Settings tests; the fixture keeps a DefinicoesTeste for the whole test.
class ConfigTeste : public BaseParceiro {
public:
    DefinicoesTeste definicoes;
};

// LerConfig reads only the first row of Tmn_Config. With no row it keeps the values it had; a NULL
// field also keeps them, while an empty string replaces them.
TEST_F(ConfigTeste, Tmn_ConfigPrimeiraLinhaENulos) {
    Tmn::ConfigTmn c;
    ASSERT_TRUE(Tmn::LerConfig(lig(), c));
    EXPECT_EQ(c.CodigoAgente, "??????"); // empty table: design values
    inserir("Tmn_Config", {{"CodigoAgente", QVariant()}, {"Ficheiro_M", "F1"}, {"Extensao_M", ""}});
    inserir("Tmn_Config", {{"CodigoAgente", "OUTRA"}});
    ASSERT_TRUE(Tmn::LerConfig(lig(), c));
    EXPECT_EQ(c.CodigoAgente, "??????"); // NULL keeps the box's text
    EXPECT_EQ(c.Ficheiro_M, "F1");
    EXPECT_EQ(c.Extensao_M, "");
    c.CodigoAgente = "AG";
    // GravarConfig writes to the first row only; the second row still holds "OUTRA".
    ASSERT_TRUE(Tmn::GravarConfig(lig(), c));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Tmn_Config WHERE CodigoAgente='AG'"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Tmn_Config WHERE CodigoAgente='OUTRA'"), 1);
}

// The FTP password is stored under the application name, section frmTmn_Exportacao. The stored
// value is neither empty nor contains the typed text, and LerDefinicoes gives it back as typed.
TEST_F(ConfigTeste, PasswordFtpGuardadaCifradaELidaEmClaro) {
    const QString app = QCoreApplication::applicationName();
    Tmn::DefinicoesExportacao d;
    d.FTPPwd = "Segredo!";
    d.ExportaAuto = 1;
    Tmn::GravarDefinicoes(d);
    const QString guardada = Definicoes::GetSetting(app, "frmTmn_Exportacao", "FTPPwd");
    EXPECT_FALSE(guardada.isEmpty());
    EXPECT_FALSE(guardada.contains("Segredo"));
    EXPECT_EQ(Tmn::LerDefinicoes().FTPPwd, "Segredo!");
    EXPECT_EQ(Tmn::LerDefinicoes().ExportaAuto, 1);
    // A password an earlier version stored as typed still reads.
    Definicoes::SaveSetting(app, "frmTmn_Exportacao", "FTPPwd", "antiga");
    EXPECT_EQ(Tmn::LerDefinicoes().FTPPwd, "antiga");
    // Missing keys: the defaults, "FTPPath" empty.
    Definicoes::DeleteSetting(app, "frmTmn_Exportacao");
    EXPECT_EQ(Tmn::LerDefinicoes().FTPPath, "");
    EXPECT_EQ(Tmn::LerDefinicoes().ExportaHora, "00:00");
}

// Builds an older Tmn_Equivalencias without the three flag columns and drops Tmn_Config.
// CriarTabelas must add the columns, keep existing rows with NULL flags and create the config
// table, and a second run must report nothing.
TEST_F(ConfigTeste, TabelaAntigaGanhaAsMarcas) {
    ASSERT_TRUE(lig().executar("DROP TABLE Tmn_Equivalencias"));
    ASSERT_TRUE(lig().executar(
        "CREATE TABLE Tmn_Equivalencias (NumRegisto INTEGER PRIMARY KEY, Tabela varchar(20), "
        "Codigo varchar(15), Equivalencia varchar(10), Utilizador varchar(2), DataSys datetime)"));
    ASSERT_TRUE(lig().executar("INSERT INTO Tmn_Equivalencias (Tabela) VALUES ('Clientes')"));
    ASSERT_TRUE(lig().executar("DROP TABLE Tmn_Config"));
    QStringList falhas;
    ASSERT_TRUE(Tmn::CriarTabelas(lig(), &falhas)) << falhas.join('\n').toStdString();
    for (const char* c : {"Movimento", "Venda", "Inventario"})
        EXPECT_TRUE(lig().existeColuna("Tmn_Equivalencias", c));
    EXPECT_TRUE(lig().existeTabela("Tmn_Config"));
    EXPECT_TRUE(lig().escalar("SELECT Movimento FROM Tmn_Equivalencias")->isNull()) << "existing rows get null flags";
    EXPECT_TRUE(Tmn::CriarTabelas(lig(), &falhas)) << "a second run finds everything there";
    EXPECT_TRUE(falhas.isEmpty());

    // Every statement is tried and each failure told once.
    db::Ligacao fechada;
    EXPECT_FALSE(Tmn::CriarTabelas(fechada, &falhas));
    EXPECT_EQ(falhas.size(), 2) << falhas.join('\n').toStdString();
    EXPECT_TRUE(falhas.value(0).startsWith("Tmn_Equivalencias: "));
    EXPECT_TRUE(falhas.value(1).startsWith("Tmn_Config: "));
}

// Exporting needs automatic mode on and an hour that matches agora to the minute. A last run 20
// seconds earlier blocks it; a last run one day earlier does not.
TEST(HoraDeExportar, Regra) {
    const QDateTime t(QDate(2026, 3, 10), QTime(7, 15, 30));
    struct Caso {
        bool automatica;
        QString hora;
        QDateTime agora;
        std::optional<QDateTime> ultima;
        bool esperado;
    } casos[] = {
        {true, "07:15", t, {}, true},
        {false, "07:15", t, {}, false},
        {true, "07:16", t, {}, false},
        {true, "7:5", QDateTime(t.date(), QTime(7, 0)), {}, true}, // read as 7 and 0
        {true, "24:00", QDateTime(t.date(), QTime(0, 0)), {}, false},
        {true, "07:15", t, t.addSecs(-20), false}, // already ran this minute
        {true, "07:15", t, t.addDays(-1), true},   // the next day
    };
    // The hour text identifies which case failed.
    for (const Caso& c : casos)
        EXPECT_EQ(Tmn::HoraDeExportar(c.automatica, c.hora, c.agora, c.ultima), c.esperado)
            << c.hora.toStdString();
}

} // namespace
