/*
 * Tests for CListViewManager, which drives a ListView. The caller sets the list first and then
 * assigns columns, formats and fields. Load runs a query and adds rows in slices while the event
 * loop keeps running, adding hidden zero-padded key columns so typed values sort correctly. The
 * tests then check reading and writing cells by field name, finding, removing and checking rows,
 * building SQL filters from checked rows, cloning, and how a load reacts to cancelling, re-entry
 * or losing its list. ComLista provides a server with ParamGeral, recorded prompt answers and the
 * list with its manager. Gestor fills 3000 articles; GestorGrande fills 20000 lines and shows the
 * list.
 */
#include "core/Sessao.h"
#include "platform/Prompt.h"
#include "support/BaseTeste.h"
#include "ui/listas/CListViewManager.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A company, a list and its manager.
class ComLista : public ::testing::Test {
protected:
    // Valid only once SetUp has created lista.
    ModeloLista& m() { return lista->modelo(); }

    teste::ServidorTeste srv{QStringList{"ParamGeral"}};
    // Captures every message the manager would show, so tests read pedidos() instead of answering
    // a dialog.
    Prompt::RespostasGravadas respostas;
    std::unique_ptr<ListView> lista;
    // Declared after lista, so it is destroyed first and never outlives the list it points at.
    CListViewManager g;
};

// A company with a table of a few thousand articles: code, name, amount
// (negatives and large ones included), date and state key.
class Gestor : public ComLista {
protected:
    static constexpr int kLinhas = 3000;

    void SetUp() override {
        db::Ligacao& lig = srv.lig();
        ASSERT_TRUE(lig.executar("CREATE TABLE Artigos (NumRegisto INTEGER PRIMARY KEY, Codigo VARCHAR(10), "
                                 "Nome VARCHAR(40), Valor NUMERIC(19,4), Data VARCHAR(10), Estado VARCHAR(1))"));
        // A single transaction around the 3000 inserts.
        ASSERT_TRUE(lig.iniciarTransacao());
        for (int i = 1; i <= kLinhas; ++i) {
            // Every seventh amount is negative: i = 7 gives -10.5. The rest are i·12345.25, so i =
            // 1 gives 12345.25. The date of i is 2010-01-01 plus i·37 mod 4000 days.
            const double valor = (i % 7 == 0) ? -i * 1.5 : i * 12345.25;
            const QString data = QDate(2010, 1, 1).addDays(i * 37 % 4000).toString("yyyy-MM-dd");
            ASSERT_TRUE(lig.executar("INSERT INTO Artigos VALUES (?,?,?,?,?,?)",
                                     {i, QString("A%1").arg(i, 5, 10, QChar('0')), QString("Artigo %1").arg(i), valor, data,
                                      QString::number(i % 3)}));
        }
        ASSERT_TRUE(lig.confirmarTransacao());
        lista = std::make_unique<ListView>();
        g.setListView(lista.get());
        // Each column is a triple of caption, width and type; Valor has type 1 and Data type 2.
        g.AssignColumns({"Código", 1200, 0, "Nome", 3000, 0, "Valor", 1500, 1, "Data", 1100, 2, "Estado", 1000, 0});
        // Formats come as triples of column index, a number and an option list. Valor gets 2,
        // giving two decimals, and Estado gets its three-state option list.
        g.AssignFormats({0, 0, "", 0, 0, "", 1, 2, "", 3, 0, "", 4, 0, "0:Novo;1:Activo;2:Inactivo;"});
        // The fields, in column order, tie each column to a record field.
        g.AssignFields({"Codigo", "Nome", "Valor", "Data", "Estado"});
    }

};
} // namespace

// Five visible columns and three key columns (Valor, Data, Estado) make eight. Each key is named
// after its column's 1-based position and field.
TEST_F(Gestor, ColunasComChavesDeOrdemEscondidas) {
    // Visible records, then one sort-key record per typed column; each
    // header's tag points at its key (or at its own position).
    ASSERT_EQ(g.columns().size(), 8u);
    EXPECT_EQ(g.columns()[5].Caption, "Tarvo_ORD_3_Valor");
    EXPECT_EQ(g.columns()[6].Caption, "Tarvo_ORD_4_Data");
    EXPECT_EQ(g.columns()[7].Caption, "Tarvo_ORD_5_Estado");
    QStringList tags;
    for (int c = 1; c <= m().numColunas(); ++c) tags << m().coluna(c).tag;
    EXPECT_EQ(tags, (QStringList{"0", "1", "5", "6", "7"}));
    // Assigning formats again with Estado's option list empty is reported once through the prompt.
    g.AssignFormats({0, 0, "", 0, 0, "", 1, 2, "", 3, 0, "", 4, 0, ""});
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].texto, "Erro Na Definição das Formatações!");
}

TEST_F(Gestor, CarregaContaOsRegistosUmaVezEFormata) {
    long contagem = -1, ultimo = 0;
    // Both signals pass the number by reference. RecordCount fires once with the total, and
    // ActualRecord fires per row, ending at the last.
    QObject::connect(&g, &CListViewManager::RecordCount, [&](long& n) { contagem = n; });
    QObject::connect(&g, &CListViewManager::ActualRecord, [&](long& n) { ultimo = n; });
    g.Load(srv.lig(), "SELECT * FROM Artigos ORDER BY NumRegisto");
    EXPECT_EQ(contagem, kLinhas);
    EXPECT_EQ(ultimo, kLinhas);
    ASSERT_EQ(m().numLinhas(), kLinhas);
    EXPECT_EQ(m().texto(1, 0), "A00001");
    // Row 1 is i = 1, shown as "12,345.25". Row 7 is the first negative, "-10.50". The date shows
    // as dd-MM-yyyy, and Estado 1 % 3 = 1 shows "Activo".
    EXPECT_EQ(m().texto(1, 2), "12,345.25");
    EXPECT_EQ(m().texto(7, 2), "-10.50");
    EXPECT_EQ(m().texto(1, 3), QDate(2010, 1, 1).addDays(37).toString("dd-MM-yyyy"));
    EXPECT_EQ(m().texto(1, 4), "Activo");
    // Row 1 comes in checked, current and bold.
    EXPECT_EQ(m().tag(1), "1"); // NumRegisto by default
    EXPECT_TRUE(m().marcada(1));
    EXPECT_EQ(g.LastItemClicked(), 1);
    EXPECT_TRUE(m().negrito(1, 0));
    // Reads return the stored value rather than the shown one: a Moeda, an ISO date, the raw key.
    // Field names are trimmed and case-insensitive, and NumRegisto can be read though it is not a
    // column. An unknown field or a row past the end gives an invalid QVariant.
    EXPECT_EQ(g.GetColumnValue("valor", 7).value<Moeda>(), Moeda::fromDouble(-10.5));
    EXPECT_EQ(g.GetColumnValue(" DATA ", 1).toString(), QDate(2010, 1, 1).addDays(37).toString("yyyy-MM-dd"));
    EXPECT_EQ(g.GetColumnValue("Estado", 1).toString(), "1");
    EXPECT_EQ(g.GetColumnValue("NumRegisto", 2).toString(), "2");
    EXPECT_FALSE(g.GetColumnValue("Nada", 1).isValid());
    EXPECT_FALSE(g.GetColumnValue("Nome", kLinhas + 1).isValid());
    EXPECT_TRUE(respostas.pedidos().empty()); // developer messages stay silent

    // An empty statement runs the latest one again, keeping the position.
    g.SetSelectedItem(10);
    g.Load(srv.lig(), "SELECT * FROM Artigos WHERE NumRegisto <= 6");
    EXPECT_EQ(m().atual(), 6);
    // FirstSQL keeps the first statement ever loaded, while the empty Load repeats the latest.
    g.Load(srv.lig());
    EXPECT_EQ(m().numLinhas(), 6);
    EXPECT_EQ(g.FirstSQL(), "SELECT * FROM Artigos ORDER BY NumRegisto");
}

TEST_F(Gestor, CancelarNoMeioGuardaAsLinhasLidas) {
    QObject::connect(&g, &CListViewManager::ActualRecord, [&](long& n) {
        // Cancelling when the third row is reported still leaves 4 rows, and the flag is cleared
        // once Load returns.
        if (n == 3) g.setCancel(true);
    });
    g.Load(srv.lig(), "SELECT * FROM Artigos");
    EXPECT_EQ(m().numLinhas(), 4);
    EXPECT_FALSE(g.Cancel());
}

TEST_F(Gestor, CarregarSemLinhasEComErro) {
    long contagem = -1;
    QObject::connect(&g, &CListViewManager::RecordCount, [&](long& n) { contagem = n; });
    // An empty result reports 0 and leaves no current row.
    g.Load(srv.lig(), "SELECT * FROM Artigos WHERE 1 = 0");
    EXPECT_EQ(contagem, 0);
    EXPECT_EQ(g.LastItemClicked(), 0);
    // A failing query gives one message with " - " in it and leaves the list empty.
    g.Load(srv.lig(), "SELECT * FROM Inexistente");
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(respostas.pedidos()[0].texto.contains(" - ")) << respostas.pedidos()[0].texto.toStdString();
    EXPECT_EQ(m().numLinhas(), 0);
}

TEST_F(Gestor, OrdenaPeloCabecalhoComChavesDeValor) {
    g.Load(srv.lig(), "SELECT * FROM Artigos");
    // The first click sorts descending and marks the caption. The top value is 3000·12345.25; 3000
    // is not a multiple of 7, so it is positive.
    lista->header()->sectionClicked(2); // "Valor": first sort descending
    EXPECT_EQ(m().coluna(3).texto, "Valor (Des.)");
    EXPECT_EQ(g.GetColumnValue("Valor", 1).value<Moeda>(), Moeda::fromDouble(3000 * 12345.25));
    // Ascending puts -2996·1.5 first, since 2996 = 7·428 is the largest multiple of 7. The loop
    // proves the rows follow the amounts and not their text.
    lista->header()->sectionClicked(2);
    EXPECT_EQ(m().coluna(3).texto, "Valor (Asc.)");
    EXPECT_EQ(g.GetColumnValue("Valor", 1).value<Moeda>(), Moeda::fromDouble(-2996 * 1.5));
    Moeda anterior = g.GetColumnValue("Valor", 1).value<Moeda>();
    for (int i = 2; i <= m().numLinhas(); ++i) {
        const Moeda v = g.GetColumnValue("Valor", i).value<Moeda>();
        ASSERT_LE(anterior, v) << i;
        anterior = v;
    }
    // Dates sort by their keys; option columns by the text they show.
    g.OrderByField(" data", 0);
    EXPECT_EQ(m().coluna(3).texto, "Valor");
    EXPECT_EQ(m().coluna(4).texto, "Data (Asc.)");
    EXPECT_LE(g.GetColumnValue("Data", 1).toString(), g.GetColumnValue("Data", 2).toString());
    // Descending by the shown text puts "Novo" above "Inactivo" and "Activo".
    g.OrderByField("Estado", 1);
    EXPECT_EQ(m().texto(1, 4), "Novo");
    // With sorting off, a header click changes nothing.
    g.setAllowSorting(false);
    lista->header()->sectionClicked(0);
    EXPECT_EQ(m().coluna(1).texto, "Código");
}

TEST_F(Gestor, EscreveELeCelulasPorTipo) {
    g.Load(srv.lig(), "SELECT * FROM Artigos WHERE NumRegisto <= 5");
    QVariant nulo;
    // A null value is written as zero, and the caller's variant is set to 0 as well.
    g.SetColumnValue("Valor", nulo, 2);
    EXPECT_EQ(nulo.toInt(), 0);
    EXPECT_EQ(m().texto(2, 2), "0.00");
    g.SetColumnValue("valor ", QVariant::fromValue(Moeda::fromDouble(1234.5)), 3);
    EXPECT_EQ(m().texto(3, 2), "1,234.50");
    // The hidden key holds 15 integer digits and 4 decimals, zero-padded, so text order follows
    // numeric order for these values.
    EXPECT_EQ(m().texto(3, 5), "000000000001234.5000");
    EXPECT_EQ(g.GetColumnValue("Valor", 3).value<Moeda>(), Moeda::fromDouble(1234.5));
    g.SetColumnValue("Data", QString("2014-09-17"), -3); // below 0: the current row
    EXPECT_EQ(m().texto(m().atual(), 3), "17-09-2014");
    EXPECT_EQ(g.GetColumnValue("Data").toString(), "2014-09-17");
    g.SetColumnValue("Estado", QString("2"), 4);
    EXPECT_EQ(m().texto(4, 4), "Inactivo");
    EXPECT_EQ(g.GetColumnValue("Estado", 4).toString(), "2");
    // An empty key leaves the option column blank.
    g.SetColumnValue("Estado", QString(), 4);
    EXPECT_EQ(m().texto(4, 4), "");
    // Writing NumRegisto sets the row's tag.
    g.SetColumnValue("NumRegisto", QString("77"), 4);
    EXPECT_EQ(m().tag(4), "77");
    g.SetColumnValue("Nome", QString("x"), 6); // beyond the rows: nothing
    EXPECT_EQ(m().numLinhas(), 5);
}

TEST_F(Gestor, AcrescentaEInsereLinhas) {
    g.Load(srv.lig(), "SELECT * FROM Artigos WHERE NumRegisto <= 5");
    // Appending with 0 adds a row at the end that becomes current, checked and bold. Eight columns
    // (five shown plus three keys) give the item text plus 7 subitems.
    const int nova = g.AddNewItem(0);
    EXPECT_EQ(nova, 6);
    EXPECT_EQ(m().atual(), 6);
    EXPECT_TRUE(m().marcada(6));
    EXPECT_TRUE(m().negrito(6, 0));
    EXPECT_EQ(m().numSubItems(6), 7);
    // An inserted row pushes the others down with their tags and marks.
    m().setMarcada(2, false);
    // Inserting at position 2 returns 0, not the row. The inserted row becomes current, so the
    // SetColumnValue without a row below writes to it.
    EXPECT_EQ(g.AddNewItem(2), 0);
    EXPECT_EQ(m().numLinhas(), 7);
    EXPECT_EQ(m().texto(2, 0), "");
    EXPECT_EQ(m().texto(3, 0), "A00002");
    EXPECT_EQ(m().tag(3), "2");
    EXPECT_FALSE(m().marcada(3));
    g.SetColumnValue("Codigo", QString("NOVO"));
    EXPECT_EQ(m().texto(2, 0), "NOVO");
    // AddItem runs a parameterised query, appends its row as the current one, and returns false
    // when the query fails.
    EXPECT_TRUE(g.AddItem(srv.lig(), "SELECT * FROM Artigos WHERE NumRegisto = ?", {100}));
    EXPECT_EQ(m().texto(m().atual(), 0), "A00100");
    EXPECT_FALSE(g.AddItem(srv.lig(), "SELECT * FROM Nada"));
}

TEST_F(Gestor, ProcuraRemoveEMarca) {
    g.Load(srv.lig(), "SELECT * FROM Artigos WHERE NumRegisto <= 5");
    lista->setCheckboxes(true);
    // The search starts at the given row: from row 4, A00003 is not found and the result is -1.
    EXPECT_EQ(g.FindItem("Codigo", QString("A00003"), 1), 3);
    EXPECT_EQ(g.FindItem("Codigo", QString("A00003"), 4), -1);
    // A Moeda search: 24690.5 is 2·12345.25, the value of row 2.
    EXPECT_EQ(g.FindItem("Valor", QVariant::fromValue(Moeda::fromDouble(24690.5)), 1), 2);
    // All five rows were checked after the load, so inverting leaves none checked.
    g.InverteCheck();
    EXPECT_EQ(g.GetCheckedCount(), 0);
    int indice = 0;
    g.SetSelectedItem(3);
    // Index 0 stands for the current row, and the row used is written back into indice; -5 comes
    // back as 1.
    g.ChangeItemColor(0xFF, indice);
    EXPECT_EQ(indice, 3);
    EXPECT_EQ(m().cor(3, 6), 0xFF);
    indice = -5;
    g.ChangeItemColor(0xFF00, indice);
    EXPECT_EQ(indice, 1);

    // The current row goes, and the next row takes its place, becoming current and bold.
    g.RemoveItemIndex(3); // the current row: the next one takes its place
    EXPECT_EQ(m().numLinhas(), 4);
    EXPECT_EQ(g.LastItemClicked(), 3);
    EXPECT_EQ(m().texto(3, 0), "A00004");
    EXPECT_TRUE(m().negrito(3, 0));
    m().setTag(2, "X");
    m().setTag(4, "X");
    // Rows tagged "X" (2 and 4) are removed, leaving 2 rows with row 2 current.
    g.RemoveMarkedItems("X");
    EXPECT_EQ(m().numLinhas(), 2);
    EXPECT_EQ(g.LastItemClicked(), 2);
    // Removing an ID no row has as its tag changes nothing.
    g.RemoveItemID(17);
    EXPECT_EQ(m().numLinhas(), 2);
    g.RemoveItemID(1);
    // Index 0 removes the current row, emptying the list.
    g.RemoveItemIndex(0);
    EXPECT_EQ(m().numLinhas(), 0);
    EXPECT_EQ(g.LastItemClicked(), 0);
    g.RemoveItemIndex(0); // an empty list never fails
    // Selecting a row in an empty list does nothing harmful, and the checked count stays 0.
    g.SetSelectedItem(1);
    EXPECT_EQ(g.GetCheckedCount(), 0);
}

TEST_F(Gestor, FiltroSQLNaoDeixaUmaCelulaMudarAInstrucao) {
    g.Load(srv.lig(), "SELECT * FROM Artigos WHERE NumRegisto <= 3");
    for (int i = 1; i <= 3; ++i) m().setMarcada(i, false);
    // With no checked rows the filter is empty.
    EXPECT_EQ(g.SQLFromListView("Codigo"), "");
    g.SetColumnValue("Codigo", QString("x' OR '1'='1"), 1);
    g.SetColumnValue("Codigo", QString("A00002"), 2);
    m().setMarcada(1, true);
    m().setMarcada(2, true);
    const QString f = g.SQLFromListView("Codigo");
    // Quotes in a cell are doubled, so the injected text stays one literal. The count of 1 below
    // shows only A00002 matches.
    EXPECT_EQ(f, " and (Codigo='x'' OR ''1''=''1' or Codigo='A00002') ");
    auto rs = srv.lig().abrirRs("SELECT COUNT(*) FROM Artigos WHERE 1=1" + f);
    ASSERT_TRUE(rs.aberto());
    EXPECT_EQ(rs.valor(0).toInt(), 1);
    // The joiner and operator can be chosen; numeric values are written unquoted.
    EXPECT_EQ(g.SQLFromListView("Valor", "", "and", "<>"), " and (Valor<>12345.25 and Valor<>24690.5) ");
    // This variant writes placeholders with the given qualified name and returns the checked rows'
    // values in order.
    const FiltroSQL p = g.SQLFromListViewParametros("Codigo", "a.Codigo");
    EXPECT_EQ(p.texto, " and (a.Codigo=? or a.Codigo=?) ");
    EXPECT_EQ(p.valores, (QVariantList{"x' OR '1'='1", "A00002"}));
}

TEST_F(Gestor, ClonaECopiaLinhas) {
    g.Load(srv.lig(), "SELECT * FROM Artigos WHERE NumRegisto <= 3");
    ListView destino;
    destino.modelo().adicionarColuna({}, "Velha");
    destino.modelo().adicionarLinha("velha");
    std::unique_ptr<CListViewManager> clone;
    // The destination's old column and row are replaced by the source's.
    g.CloneMe(clone, &destino, true);
    ASSERT_TRUE(clone);
    // numColunas counts the five visible columns, yet the hidden key text is copied as well.
    EXPECT_EQ(destino.modelo().numColunas(), 5);
    EXPECT_EQ(destino.modelo().coluna(3).texto, "Valor");
    EXPECT_EQ(destino.modelo().numLinhas(), 3);
    EXPECT_EQ(destino.modelo().texto(2, 5), m().texto(2, 5)); // hidden keys too
    EXPECT_TRUE(clone->WithListViewEvents());
    EXPECT_EQ(clone->columns().size(), g.columns().size());

    ListView outra;
    outra.modelo().adicionarColuna({}, "C");
    for (const char* t : {"1", "2", "3"}) outra.modelo().adicionarLinha(t);
    outra.modelo().setTag(1, "um");
    // Copying row 2 to position 1 pushes the old rows down, taking tag "um" to row 2.
    g.CopyItem(2, &outra, 1);
    EXPECT_EQ(outra.modelo().texto(1, 0), "A00002");
    EXPECT_EQ(outra.modelo().tag(2), "um");
    // A position past the end appends, giving row 5. Row 0 below copies nothing.
    g.CopyItem(2, &outra, 9);
    EXPECT_EQ(outra.modelo().texto(5, 0), "A00002");
    g.CopyItem(0, &outra, 1);
    EXPECT_EQ(outra.modelo().numLinhas(), 5);
}

TEST_F(Gestor, AcrescentarColunasUmaAUma) {
    CListViewManager h;
    ListView lv;
    h.setListView(&lv);
    // The three numbers are passed in AppendColumns' order. Total gets a key column at index 3,
    // and its tag says "3".
    h.AppendColumns("Nome", 3000, 0, 0, 0, "", "Nome");
    h.AppendColumns("Email", 3000, 0, 0, 0, "", "Email");
    h.AppendColumns("Total", 1500, 1, 1, 2, "", "Total");
    ASSERT_EQ(h.columns().size(), 4u);
    EXPECT_EQ(h.columns()[3].Caption, "Tarvo_ORD_3_Total");
    EXPECT_EQ(lv.modelo().coluna(3).tag, "3");
    // Obs takes index 3, pushing the key to 4, and Total's tag follows it.
    h.AppendColumns("Obs", 2000, 0, 0, 0, "", "Obs");
    EXPECT_EQ(lv.modelo().coluna(3).tag, "4");
    EXPECT_EQ(h.fields(), (QStringList{"Nome", "Email", "Total", "Obs"}));
    // The name is trimmed; -1 puts the column back in its place.
    h.SetColumnOrder("email ", 1);
    EXPECT_EQ(lv.modelo().colunaNaPosicao(1), 2);
    h.SetColumnOrder("Email", -1);
    EXPECT_EQ(lv.modelo().colunaNaPosicao(1), 1);
    // Hiding sets the width to 0; showing restores the 1500 it was given.
    h.SetColumnVisible("Total", false);
    EXPECT_EQ(lv.modelo().coluna(3).largura, 0);
    h.SetColumnVisible("Total", true);
    EXPECT_EQ(lv.modelo().coluna(3).largura, 1500);
}

TEST_F(Gestor, TeclasECliquesNaLista) {
    g.Load(srv.lig(), "SELECT * FROM Artigos WHERE NumRegisto <= 5");
    int apagar = 0;
    std::vector<std::pair<int, int>> cliques;
    QObject::connect(&g, &CListViewManager::KeyDelete, [&] { ++apagar; });
    QObject::connect(&g, &CListViewManager::ListItemClick, [&](int i, int p) { cliques.emplace_back(i, p); });
    lista->resize(600, 300);
    lista->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lista.get()));
    // Ctrl+T selects every row. Delete only emits KeyDelete and removes nothing.
    QTest::keyClick(lista.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(g.GetSelectedCount(), 5);
    QTest::keyClick(lista.get(), Qt::Key_Delete);
    EXPECT_EQ(apagar, 1);
    // Model row 2 is list row 3, and the click reports row 3, column 1, moving the bold to it.
    const QRect r = lista->visualRect(m().index(2, 1));
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_FALSE(cliques.empty());
    EXPECT_EQ(cliques.back(), std::make_pair(3, 1));
    EXPECT_TRUE(m().negrito(3, 0));
    EXPECT_FALSE(m().negrito(1, 0));
    const int antes = int(cliques.size());
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(int(cliques.size()), antes); // the current row again: no event
    // A first click on Nome's header sorts it descending.
    QTest::mouseClick(lista->header()->viewport(), Qt::LeftButton, {},
                      QPoint(lista->header()->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(m().coluna(2).texto, "Nome (Des.)");
    // Saves a picture of the list to the temp folder so it can be inspected by eye.
    lista->grab().save(QDir::temp().filePath("lista-gestor.png"));

    // With the list's events turned off, keys and clicks do nothing.
    CListViewManager sem;
    // Turned off before the list is attached, so no key or click handling reaches the manager.
    sem.setWithListViewEvents(false);
    ListView lv;
    sem.setListView(&lv);
    int apagarSem = 0;
    QObject::connect(&sem, &CListViewManager::KeyDelete, [&] { ++apagarSem; });
    QTest::keyClick(&lv, Qt::Key_Delete);
    EXPECT_EQ(apagarSem, 0);
}

TEST(GestorHoras, ColunaDeHorasOrdenaPelaHora) {
    teste::ServidorTeste srv{QStringList{"ParamGeral"}};
    Prompt::RespostasGravadas respostas;
    db::Ligacao& lig = srv.lig();
    ASSERT_TRUE(lig.executar("CREATE TABLE Marcacoes (NumRegisto INTEGER PRIMARY KEY, Codigo VARCHAR(10), Hora VARCHAR(8))"));
    // Compared as text, "10:05" would come before "7:30". The expected orders below rank by time:
    // 0:00, 07:05, 7:30, 10:05, 12:00:30, 23:59.
    const QStringList horas = {"23:59", "7:30", "10:05", "07:05", "0:00", "12:00:30"};
    for (qsizetype i = 0; i < horas.size(); ++i)
        ASSERT_TRUE(lig.executar("INSERT INTO Marcacoes VALUES (?,?,?)", {int(i + 1), QString("M%1").arg(i + 1), horas[i]}));
    ListView lista;
    CListViewManager g;
    g.setListView(&lista);
    g.AppendColumns("Código", 1200, 0, 0, 0, "", "Codigo");
    g.AppendColumns("Hora", 900, 0, 5, 0, "", "Hora");
    g.Load(lig, "SELECT * FROM Marcacoes");
    struct Caso {
        int ordem;
        QStringList codigos;
    } casos[] = {{0, {"M5", "M4", "M2", "M3", "M6", "M1"}}, {1, {"M1", "M6", "M3", "M2", "M4", "M5"}}};
    for (const auto& c : casos) {
        g.OrderByField("Hora", c.ordem);
        QStringList codigos;
        for (int i = 1; i <= lista.modelo().numLinhas(); ++i) codigos << g.GetColumnValue("Codigo", i).toString();
        EXPECT_EQ(codigos, c.codigos) << c.ordem;
    }
    // The cell shows the time; the value read is the one stored.
    const int r = g.FindItem("Codigo", "M2");
    // The cell shows a two-digit hour, while the stored "7:30" is read back as is.
    EXPECT_EQ(lista.modelo().texto(r, 1), "07:30");
    EXPECT_EQ(g.GetColumnValue("Hora", r).toString(), "7:30");
}

namespace {
// A company with enough movement lines that a list of them arrives in many
// slices: line i has the code "L" + i (seven digits), a text, an amount, a
// date and a time.
class GestorGrande : public ComLista {
protected:
    // Twenty thousand rows. Valor is (i % 1000)·1.25, so the largest is 999·1.25 and multiples of
    // 1000, such as row 20000, hold 0.
    static constexpr int kLinhas = 20000;
    static constexpr const char* kSelect = "SELECT * FROM Movimentos ORDER BY NumRegisto";

    void SetUp() override {
        db::Ligacao& lig = srv.lig();
        ASSERT_TRUE(lig.executar("CREATE TABLE Movimentos (NumRegisto INTEGER PRIMARY KEY, Codigo VARCHAR(10), "
                                 "Descricao VARCHAR(40), Valor NUMERIC(19,4), Data VARCHAR(10), Hora VARCHAR(5))"));
        // A recursive CTE generates every row in one INSERT.
        ASSERT_TRUE(lig.executar(QString("INSERT INTO Movimentos WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                         "FROM n WHERE i < %1) SELECT i, printf('L%07d', i), printf('Linha %d', i), "
                                         "(i % 1000) * 1.25, date('2020-01-01', printf('+%d days', i % 900)), "
                                         "printf('%d:%02d', i % 24, i % 60) FROM n")
                                     .arg(kLinhas)));
        lista = std::make_unique<ListView>();
        // Shown so that rows are drawn while they load.
        lista->resize(600, 400);
        lista->show();
        g.setListView(lista.get());
        g.AssignColumns({"Código", 1200, 0, "Descrição", 3000, 0, "Valor", 1500, 1, "Data", 1100, 2, "Hora", 800, 2});
        g.AssignFormats({0, 0, "", 0, 0, "", 1, 2, "", 3, 0, "", 5, 0, ""});
        g.AssignFields({"Codigo", "Descricao", "Valor", "Data", "Hora"});
    }

    // Row i holds line i's code, text and tag.
    void linhaCerta(int i) {
        // Codes are "L" plus seven zero-padded digits, as generated.
        const QString codigo = QString("L%1").arg(i, 7, 10, QChar('0'));
        EXPECT_EQ(g.GetColumnValue("Codigo", i).toString(), codigo) << i;
        EXPECT_EQ(m().texto(i, 1), QString("Linha %1").arg(i)) << i;
        EXPECT_EQ(m().tag(i), QString::number(i)) << i;
    }
};
} // namespace

TEST_F(GestorGrande, PrimeiroEcraLogoEJanelaVivaDuranteACarga) {
    // The first event handled after Load starts finds a screenful in the
    // list; a clock keeps ticking while the rest arrives.
    QElapsedTimer relogio;
    qint64 msPrimeiroEcra = -1;
    int linhasNoPrimeiroEcra = 0, tiques = 0;
    // A zero-delay timer fires on the first event-loop pass, which can only happen inside Load if
    // Load yields between slices.
    QTimer::singleShot(0, [&] {
        msPrimeiroEcra = relogio.elapsed();
        linhasNoPrimeiroEcra = m().numLinhas();
    });
    QTimer tique;
    QObject::connect(&tique, &QTimer::timeout, [&] { ++tiques; });
    // A 5 ms tick must fire at least three times during the load, showing the window keeps
    // handling events.
    tique.start(5);
    relogio.start();
    g.Load(srv.lig(), kSelect);
    tique.stop();
    EXPECT_GE(linhasNoPrimeiroEcra, 30);
    EXPECT_LT(linhasNoPrimeiroEcra, kLinhas);
    EXPECT_LT(msPrimeiroEcra, 1000); // well under a second even with the sanitizers on a busy machine
    EXPECT_GE(tiques, 3);
    ASSERT_EQ(m().numLinhas(), kLinhas);
    for (int i : {1, 2, kLinhas / 2, kLinhas}) linhaCerta(i);
    EXPECT_EQ(g.LastItemClicked(), 1);
    EXPECT_FALSE(g.Carregando());
}

TEST_F(GestorGrande, CancelarDuranteACargaDeixaAListaCoerente) {
    // A Cancel button pressed while the rows arrive, as a user would.
    QPushButton cancelar("Cancelar");
    QObject::connect(&cancelar, &QPushButton::clicked, [&] { g.setCancel(true); });
    long contagem = 0;
    QObject::connect(&g, &CListViewManager::RecordCount, [&](long& n) { contagem = n; });
    bool carregavaNoClique = false;
    // Fires on the first pass inside Load, so the click lands while rows are still arriving.
    QTimer::singleShot(0, [&] {
        carregavaNoClique = g.Carregando();
        cancelar.click();
    });
    g.Load(srv.lig(), kSelect);
    EXPECT_TRUE(carregavaNoClique);
    // Only part of the rows arrived, yet rows 1..n must be complete and findable, and row n + 1
    // must be absent.
    EXPECT_EQ(contagem, kLinhas); // counted for the handler before the first row
    const int n = m().numLinhas();
    ASSERT_GT(n, 0);
    EXPECT_LT(n, kLinhas);
    EXPECT_FALSE(g.Cancel());
    EXPECT_FALSE(g.Carregando());
    for (int i : {1, n / 2, n}) linhaCerta(i);
    EXPECT_EQ(g.LastItemClicked(), 1);
    EXPECT_EQ(g.FindItem("Codigo", QString("L%1").arg(n, 7, 10, QChar('0'))), n);
    EXPECT_EQ(g.FindItem("Codigo", QString("L%1").arg(n + 1, 7, 10, QChar('0'))), -1);
    EXPECT_TRUE(respostas.pedidos().empty());

    // A sort asked for while rows arrive covers every row once the load ends.
    QTimer::singleShot(0, [&] { g.OrderByField("Valor", 1); });
    g.Load(srv.lig(), kSelect);
    ASSERT_EQ(m().numLinhas(), kLinhas);
    EXPECT_EQ(g.GetColumnValue("Valor", 1).value<Moeda>(), Moeda::fromDouble(999 * 1.25));
    EXPECT_EQ(g.GetColumnValue("Valor", kLinhas).value<Moeda>(), Moeda());
}

TEST_F(GestorGrande, UmaCargaNovaDuranteOutraFicaComALista) {
    // A Load started during another takes over: the list ends with its 7 rows and LastSQL is the
    // new statement.
    QTimer::singleShot(0, [&] { g.Load(srv.lig(), "SELECT * FROM Movimentos WHERE NumRegisto <= 7"); });
    g.Load(srv.lig(), kSelect);
    ASSERT_EQ(m().numLinhas(), 7);
    for (int i = 1; i <= 7; ++i) linhaCerta(i);
    EXPECT_EQ(g.LastSQL(), "SELECT * FROM Movimentos WHERE NumRegisto <= 7");
    EXPECT_FALSE(g.Carregando());

    // The list window closed while its rows arrive: the load stops quietly.
    QTimer::singleShot(0, [&] { lista.reset(); });
    g.Load(srv.lig(), kSelect);
    EXPECT_EQ(g.listView(), nullptr);
}
