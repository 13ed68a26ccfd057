/*
 * Tests the rights editor frmAcessos on user 02. SetUp creates that user's full set of acessos
 * rows while session user 01 does the editing. The tests cover the tree of program, forms and
 * buttons, the find window's search, toggling an item with its sub-items, saving back to acessos,
 * who may save, and a user with no rows. valor sums the stored values over keys containing a text,
 * and procurar drives the find window's buttons and returns the tree's current item.
 */
#include "SessaoBase.h"
#include "session/Acessos.h"
#include "session/frmAcessos.h"

#include "ui/dialogos/frmProcurar.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

class frmAcessosTeste : public teste::SessaoBase {
protected:
    void SetUp() override {
        SessaoBase::SetUp();
        strSessaoUtilizador = "01";
        // Rows for user 02 must exist before the editor is pointed at that user.
        ASSERT_TRUE(Acessos::CriaTodososAcessos("02"));
        f.setUtilizador("02");
    }
    int valor(const QString& chaveParte) {
        return srv.lig()
            .escalar("SELECT SUM(value) FROM acessos WHERE utilizador = '02' AND chave LIKE ?", {"%" + chaveParte + "%"})
            ->toInt();
    }
    // The find window's search, as its buttons run it: the node selected.
    QTreeWidgetItem* procurar(const QString& texto, bool proximo = false) {
        frmProcurar* p = f.procura();
        p->txtTexto->setText(texto);
        (proximo ? p->optApartir : p->optInicio)->setChecked(true);
        (proximo ? p->cmdProcProx : p->cmdProcurar)->click();
        return f.TreeView1->currentItem();
    }
    frmAcessos f;
};

TEST_F(frmAcessosTeste, ArvoreDeProgramaFormsEBotoes) {
    ASSERT_TRUE(f.construirArvore());
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* raiz = f.TreeView1->topLevelItem(0);
    EXPECT_EQ(raiz->text(0), "WTarvoTmn");
    // The root starts unchecked because the user does not yet have the program itself.
    EXPECT_EQ(raiz->checkState(0), Qt::Unchecked);
    EXPECT_EQ(raiz->childCount(), 11);
    EXPECT_TRUE(raiz->isExpanded());
    // A search from the start stops at the listing form, which comes first in key order; searching
    // on from there reaches the form itself.
    QTreeWidgetItem* listagem = procurar(QString::fromUtf8("equivalências+ARMAZ"));
    ASSERT_TRUE(listagem);
    EXPECT_EQ(listagem->text(0), QString::fromUtf8("Listagem de Equivalências para Armazéns")) << "key order";
    QTreeWidgetItem* armazens = procurar(QString::fromUtf8("equivalências+ARMAZ"), true);
    ASSERT_TRUE(armazens);
    EXPECT_EQ(armazens->text(0), QString::fromUtf8("Equivalências para Armazéns"));
    QStringList botoes;
    for (int i = 0; i < armazens->childCount(); ++i) botoes.append(armazens->child(i)->text(0));
    EXPECT_EQ(botoes, QStringList({"Actualizar", QString::fromUtf8("Localizar Armazém"), "Carregar Registos"}))
        << "in key order: cmdActualizar, cmdLocalizar, cmdRefresh";

}

TEST_F(frmAcessosTeste, InverterItemESubItemsEGravar) {
    ASSERT_TRUE(f.construirArvore());
    procurar(QString::fromUtf8("Equivalências para Clientes"));
    QTreeWidgetItem* clientes = procurar(QString::fromUtf8("Equivalências para Clientes"), true);
    ASSERT_TRUE(clientes);
    clientes->child(0)->setCheckState(0, Qt::Unchecked);
    f.TreeView1->setCurrentItem(clientes);
    f.LigaDesliga->trigger();
    EXPECT_EQ(clientes->checkState(0), Qt::Unchecked);
    // Inverting the form flips the form and each button: the form goes off, child 0 (unchecked by
    // the test) goes on, and child 1 goes off.
    EXPECT_EQ(clientes->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(clientes->child(1)->checkState(0), Qt::Unchecked);
    // The root is checked so the saved rights give the user the program, which CheckUtilizApp then
    // reports.
    f.TreeView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(f.gravar());
    EXPECT_TRUE(Acessos::CheckUtilizApp("02"));
    EXPECT_EQ(valor("frmTmn_Clientes"), 1) << "the form off, one of three buttons on";

    f.LigaDesligatodos->trigger();
    f.LigaDesligatodos->trigger();
    EXPECT_EQ(clientes->checkState(0), Qt::Unchecked) << "twice restores every mark";
}

TEST_F(frmAcessosTeste, SoQuemPodeEditarGrava) {
    ASSERT_TRUE(f.construirArvore());
    f.TreeView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    strSessaoUtilizador = "02";
    // With session user 02 the save is refused with one prompt and nothing is written.
    EXPECT_FALSE(f.gravar());
    EXPECT_FALSE(Acessos::CheckUtilizApp("02"));
    EXPECT_EQ(respostas.pedidos().size(), 1u);

    strSessaoUtilizador = "01";
    f.setUtilizador("00");
    EXPECT_TRUE(f.gravar()) << "the support user's rights are never written";
}

TEST_F(frmAcessosTeste, UtilizadorSemLinhas) {
    f.setUtilizador("05");
    respostas.responder(1); // the information
    respostas.responder(2); // "Cancelar o Registo dos Acessos"
    // The first scripted answer dismisses the information and the second cancels, so ShowForm
    // returns false without creating rows.
    EXPECT_FALSE(f.ShowForm());
    EXPECT_EQ(srv.lig().escalar("SELECT COUNT(*) FROM acessos WHERE utilizador = '05'")->toInt(), 0);
    respostas.responder(1);
    respostas.responder(1); // "Pretendo Criar o Registo"
    // Choosing to create the rows writes them, though ShowForm still returns false.
    EXPECT_FALSE(f.ShowForm());
    EXPECT_EQ(srv.lig().escalar("SELECT COUNT(*) FROM acessos WHERE utilizador = '05'")->toInt(), 33);
}

} // namespace
