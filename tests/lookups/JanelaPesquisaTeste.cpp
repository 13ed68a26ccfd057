// A lookup through the real search dialog, driven by the keyboard.
#include "BasePesquisas.h"
#include "ui/EsperaModal.h"
#include "ui/dialogos/WPesquisaNOVA.h"

#include <QTableView>

using namespace Lookups;

namespace {

// Runs the real WPesquisaNOVA in place of the scripted callback, over three salesmen, one of whose
// names holds a quote.
class JanelaPesquisa : public teste::BasePesquisas {
protected:
    void SetUp() override {
        BasePesquisas::SetUp();
        // The empty function replaces the callback installed by the base SetUp; TearDown still
        // restores the one saved before it.
        instalarNavegador({}); // the search dialog itself
        inserir("TabVendedor", {{"Codigo", "01"}, {"Descricao", "Ana"}});
        inserir("TabVendedor", {{"Codigo", "02"}, {"Descricao", "O'Brien"}});
        inserir("TabVendedor", {{"Codigo", "03"}, {"Descricao", "Rui"}});
        form.show();
    }
};

TEST_F(JanelaPesquisa, EscolhaPeloTeclado) {
    QStringList vistos;
    // Registered before the lookup is called, because it has to act while the dialog is open; it
    // reads column 1 of every row, then presses keys.
    teste::esperarModal([&](QDialog* d) {
        auto* w = qobject_cast<WPesquisaNOVA*>(d);
        ASSERT_NE(w, nullptr);
        w->lvwTabela->setFocus();
        for (int i = 0; i < w->lvwTabela->model()->rowCount(); ++i)
            vistos << w->lvwTabela->model()->index(i, 1).data().toString();
        // Down moves from the first row, Ana, to O'Brien, so Return chooses code 02 and its
        // description.
        teste::tecla(Qt::Key_Down);
        teste::tecla(Qt::Key_Return);
    });
    bool browse = true;
    EXPECT_EQ(PesquisaTabelas::Vendedores(txt, lbl, browse), Resultado::Escolhido);
    EXPECT_EQ(vistos, (QStringList{"Ana", "O'Brien", "Rui"}));
    EXPECT_EQ(txt->text(), QStringLiteral("02"));
    EXPECT_EQ(lbl->text(), QStringLiteral("O'Brien"));
}

// A search text with a quote is a plain prefix of the description.
TEST_F(JanelaPesquisa, TextoComPlica) {
    QStringList vistos;
    teste::esperarModal([&](QDialog* d) {
        auto* w = qobject_cast<WPesquisaNOVA*>(d);
        ASSERT_NE(w, nullptr);
        for (int i = 0; i < w->lvwTabela->model()->rowCount(); ++i)
            vistos << w->lvwTabela->model()->index(i, 1).data().toString();
        w->grab().save(QStringLiteral("/tmp/pesquisa-vendedores.png"));
        w->lvwTabela->setFocus();
        teste::tecla(Qt::Key_Return);
    });
    // The leading backslash asks for a browse with the rest as a description prefix; the quote
    // must match literally, leaving only O'Brien listed, and `browse` comes back true.
    txt->setText(QStringLiteral("\\O'B"));
    bool browse = false;
    EXPECT_EQ(PesquisaTabelas::Vendedores(txt, lbl, browse), Resultado::Escolhido);
    EXPECT_TRUE(browse);
    EXPECT_EQ(vistos, QStringList{"O'Brien"});
    EXPECT_EQ(txt->text(), QStringLiteral("02"));
}

// A list that cannot load is reported once and no window opens.
TEST_F(JanelaPesquisa, ListaQueNaoCarrega) {
    // The extra condition names a column that does not exist, so the list cannot load: the result
    // is Erro, box and label stay as set here, and exactly one message is shown.
    txt->setText(QStringLiteral("1"));
    lbl->setText(QStringLiteral("Antes"));
    bool browse = true;
    EXPECT_EQ(PesquisaTabelas::Vendedores(txt, lbl, browse, QStringLiteral(" and Coluna_Que_Nao_Existe=1")),
              Resultado::Erro);
    EXPECT_EQ(txt->text(), QStringLiteral("1"));
    EXPECT_EQ(lbl->text(), QStringLiteral("Antes"));
    EXPECT_EQ(mensagens().size(), 1);
}

} // namespace
