// The address window: the tree's lines, the delete checks and refusals, the
// chosen code and the caption across reloads.
#include "BaseMoradas.h"
#include "Modais.h"
#include "core/EDivAlert.h"
#include "entities/frmMoradas.h"
#include "entities/frmMoradasADD.h"
#include "lookups/PesquisaTabelas.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Moradas;

namespace teste {
namespace {

class Arvores : public BaseMoradas {};

// Flattens the tree for comparison: child lines are indented two spaces, and every line ends with
// " #" and its tag.
QStringList textos(const Arvore& a) {
    QStringList r;
    for (const LinhaArvore& l : a.linhas) r << (l.topo ? "" : "  ") + l.texto + " #" + l.tag;
    return r;
}

// The entity's own node comes first with tag "000", then addresses by code, so "001" precedes
// "002" though inserted later. Deferência, Morada, Local and Cód.Postal always appear. Telefone,
// Telemóvel, Fax and Observação appear only when not blank. An unknown postal code is followed by
// an empty description.
TEST_F(Arvores, LinhasDeMoradaCompletaEEsparsa) {
    morada("Cliente", "C1", "002", {{"Descricao", "Esparsa"}, {"CodPost", "9999-999"}, {"Telefone", "  "}});
    morada("Cliente", "C1", "001",
           {{"Descricao", "Completa"}, {"Deferencia", "D"}, {"Morada", "M"}, {"Local", "L"}, {"CodPost", "1000-001"},
            {"Telefone", "T"}, {"Telemovel", "TM"}, {"Fax", "F"}, {"Observa", "O"}});
    const Arvore a = lerArvore(lig(), gemeo(Tipo::Cliente), "C1");
    const QStringList esperado{
        "Morada definida na Ficha do Cliente #000",
        "  Deferência -> Sr. Silva #000",
        "  Morada     -> Rua Direita 1 #000",
        "  Local      -> Lisboa #000",
        "  Cód.Postal -> 1000-001 LISBOA #000",
        "  Telefone   -> 210000000 #000",
        "  Telemóvel  -> 910000000 #000",
        "  Fax        -> 210000001 #000",
        "Completa #001",
        "  Deferência -> D #001",
        "  Morada     -> M #001",
        "  Local      -> L #001",
        "  Cód.Postal -> 1000-001 LISBOA #001",
        "  Telefone   -> T #001",
        "  Telemóvel  -> TM #001",
        "  Fax        -> F #001",
        "  Observação -> O #001",
        "Esparsa #002",
        "  Deferência ->  #002",
        "  Morada     ->  #002",
        "  Local      ->  #002",
        "  Cód.Postal -> 9999-999  #002",
    };
    EXPECT_EQ(textos(a), esperado);
    EXPECT_EQ(captionJanela(gemeo(Tipo::Cliente), a), "Morada do Cliente [ Cliente Um ]");
    // The supplier's own node, and its lines always, even when empty.
    ASSERT_TRUE(lig().executar("UPDATE Fornece SET Fax = NULL"));
    const Arvore f = lerArvore(lig(), gemeo(Tipo::Fornecedor), "F1");
    // The supplier's own node has a header plus seven lines, and keeps the Fax line even when Fax
    // is NULL.
    ASSERT_EQ(f.linhas.size(), 8);
    EXPECT_EQ(f.linhas[0].texto, "Morada definida na Ficha do Fornecedor");
    EXPECT_EQ(f.linhas[7].texto, "Fax        -> ");
    EXPECT_FALSE(lerArvore(lig(), gemeo(Tipo::Cliente), "NAOHA").entidadeExiste);
}

// For each referencing table: no refusal before the row exists, a refusal for address "001" after
// it, none for "002", and then the table is emptied. The client messages name the source in
// parentheses. The supplier movement and LinRec refusals use the plain message.
TEST_F(Arvores, RecusasDeEliminacaoPorOrdem) {
    const QString emUso = "Não pode Eliminar! Registo já inserido em Movimentos.";
    const struct {
        Tipo tipo;
        const char* tabela;
        QVariantMap linha;
        QString mensagem;
    } casos[] = {
        {Tipo::Cliente, "movcliente", {{"codigo", "C1"}, {"CodigoMorada", "001"}}, emUso + " (Movimentos de Clientes)"},
        {Tipo::Cliente, "LinRec", {{"CliFor", "C"}, {"Terceiro", "C1"}, {"CodigoMorada", "001"}},
         emUso + " (Processamento Automático de Recibos)"},
        {Tipo::Cliente, "ClientesMoradasListagens", {{"Cliente", "C1"}, {"CodigoListagem", "001"}, {"CodigoMorada", "001"}},
         emUso + " (Definição das Moradas nas Listagems)"},
        {Tipo::Fornecedor, "MovFornece", {{"Codigo", "F1"}, {"CodigoMorada", "001"}}, emUso},
        {Tipo::Fornecedor, "LinRec", {{"CliFor", "F"}, {"Terceiro", "F1"}, {"CodigoMorada", "001"}}, emUso},
        {Tipo::Fornecedor, "ForneceMoradasListagens",
         {{"Fornecedor", "F1"}, {"CodigoListagem", "001"}, {"CodigoMorada", "001"}},
         emUso + " (Definição das Moradas nas Listagems)"},
    };
    for (const auto& c : casos) {
        const Gemeo& g = gemeo(c.tipo);
        const QString dono = c.tipo == Tipo::Cliente ? "C1" : "F1";
        EXPECT_EQ(recusaEliminar(lig(), g, dono, "001"), std::nullopt);
        inserir(c.tabela, c.linha);
        EXPECT_EQ(recusaEliminar(lig(), g, dono, "001"), std::optional<QString>(c.mensagem)) << c.tabela;
        EXPECT_EQ(recusaEliminar(lig(), g, dono, "002"), std::nullopt) << c.tabela;
        ASSERT_TRUE(lig().executar(QString("DELETE FROM ") + c.tabela));
    }
    // Used in movements and in the listings: the first check speaks.
    inserir("movcliente", {{"codigo", "C1"}, {"CodigoMorada", "001"}});
    inserir("ClientesMoradasListagens", {{"Cliente", "C1"}, {"CodigoListagem", "002"}, {"CodigoMorada", "001"}});
    EXPECT_EQ(recusaEliminar(lig(), gemeo(Tipo::Cliente), "C1", "001"), casos[0].mensagem);
    // A check that cannot be made refuses.
    ASSERT_TRUE(lig().executar("DROP TABLE LinRec"));
    EXPECT_EQ(recusaEliminar(lig(), gemeo(Tipo::Fornecedor), "F1", "001"), std::optional<QString>(emUso));
}

class Janela : public BaseMoradas {
protected:
    // The tree item whose text begins with `inicio`.
    static QTreeWidgetItem* item(frmMoradas* f, const QString& inicio) {
        for (QTreeWidgetItemIterator it(f->trvMoradas); *it; ++it)
            if ((*it)->text(0).startsWith(inicio)) return *it;
        return nullptr;
    }
};

TEST_F(Janela, EliminaRecarregaEEscolhe) {
    morada("Cliente", "C1", "001", {{"Descricao", "Armazém"}, {"Telefone", "21"}});
    morada("Cliente", "C1", "002", {{"Descricao", "Loja"}});
    // Queued answer 2 selects "Sim", the second of the options recorded below.
    respostas.responder(2); // "Sim" to the confirmation
    QString titulo, escolhida;
    quandoAparecer<frmMoradas>("frmClientesMoradas", [&](frmMoradas* f) {
        // Children run Deferência, Morada, Local, Cód.Postal, Telefone, so index 4 is the
        // telephone line. Deleting through a child line removes the whole address, and the tree
        // reloads without it.
        f->trvMoradas->setCurrentItem(item(f, "Armazém")->child(4)); // its telephone line
        QTest::mouseClick(f->cmdEliminar, Qt::LeftButton);
        titulo = f->windowTitle();
        EXPECT_EQ(item(f, "Armazém"), nullptr);
        // A line of the entity's own node selects code "000".
        f->trvMoradas->setCurrentItem(item(f, "Morada     -> Rua Direita 1"));
        QTest::mouseClick(f->cmdSelecionar, Qt::LeftButton);
    });
    escolhida = frmClientesMoradas().Carregar("C1", false);
    EXPECT_EQ(escolhida, "000");
    EXPECT_EQ(titulo, "Morada do Cliente [ Cliente Um ]");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ClientesMoradas WHERE Codigo='001'"), 0);
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].titulo, "Confirma a Eliminação da Morada?");
    EXPECT_EQ(respostas.pedidos()[0].opcoes, QStringList({"Não", "Sim"}));
    // A later opening closed with "&Fechar" gives no code, and keeps the entity.
    quandoAparecer<frmMoradas>("frmClientesMoradas", [](frmMoradas* f) {
        EXPECT_NE(item(f, "Loja"), nullptr);
        QTest::keyClick(f->trvMoradas, Qt::Key_Escape); // Esc moves the focus back, never closes
        EXPECT_TRUE(f->isVisible());
        QTest::mouseClick(f->cmdFechar, Qt::LeftButton);
    });
    EXPECT_EQ(frmClientesMoradas().Carregar("  ", false), "");
}

// The nested handler fills the editor opened by Adicionar. Saving closes it, and the open window
// reloads its tree. The new address takes "001", the first code, because the client has none yet.
TEST_F(Janela, GravarNoEditorRecarregaAJanelaAberta) {
    QString titulo;
    bool novaNaArvore = false;
    quandoAparecer<frmMoradas>("frmClientesMoradas", [&](frmMoradas* f) {
        quandoAparecer<frmMoradasADD>("frmClientesMoradasADD", [](frmMoradasADD* e) {
            e->txtDescricao->setText("Nova Morada");
            QTest::mouseClick(e->cmdGravar, Qt::LeftButton);
        });
        QTest::mouseClick(f->cmdAdicionar, Qt::LeftButton);
        novaNaArvore = item(f, "Nova Morada") != nullptr;
        titulo = f->windowTitle();
        QTest::mouseClick(f->cmdFechar, Qt::LeftButton);
    });
    EXPECT_EQ(frmClientesMoradas().Carregar("C1", false), "");
    EXPECT_TRUE(novaNaArvore);
    EXPECT_EQ(titulo, "Morada do Cliente [ Cliente Um ]");
    EXPECT_EQ(valor("SELECT Codigo FROM ClientesMoradas WHERE Descricao = 'Nova Morada'"), "001");
}

// Opened with true as the second argument, Selecionar is hidden. Both Alterar and Eliminar on the
// supplier's own node are refused. Deleting "001", which is used in MovFornece, is refused before
// any confirmation, so only three messages are recorded and the address stays.
TEST_F(Janela, MoradaPropriaNaoSeAlteraNemElimina) {
    inserir("MovFornece", {{"Codigo", "F1"}, {"CodigoMorada", "001"}});
    morada("Fornece", "F1", "001");
    respostas.responder(2);
    quandoAparecer<frmMoradas>("frmForneceMoradas", [&](frmMoradas* f) {
        EXPECT_TRUE(f->cmdSelecionar->isHidden());
        f->trvMoradas->setCurrentItem(item(f, "Fax"));
        QTest::mouseClick(f->cmdAlterar, Qt::LeftButton);
        QTest::mouseClick(f->cmdEliminar, Qt::LeftButton);
        f->trvMoradas->setCurrentItem(item(f, "Morada 001"));
        QTest::mouseClick(f->cmdEliminar, Qt::LeftButton);
        QTest::mouseClick(f->cmdFechar, Qt::LeftButton);
    });
    EXPECT_EQ(frmForneceMoradas().Carregar("F1", true), "");
    QStringList mensagens;
    for (const auto& p : respostas.pedidos()) mensagens << p.texto;
    EXPECT_EQ(mensagens, QStringList({"Morada Reservada\nNão pode Alterar", "Morada Reservada\nNão pode Eliminar",
                                      "Não pode Eliminar! Registo já inserido em Movimentos."}));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ForneceMoradas"), 1);
}

TEST_F(Janela, PesquisaDeMoradasChegaAJanela) {
    // `instalarJanelas` connects the PesquisaTabelas hooks to the address windows. The hooks are
    // set to null at the end so that they do not carry into other tests.
    instalarJanelas();
    morada("Cliente", "C1", "004");
    quandoAparecer<frmMoradas>("frmClientesMoradas", [&](frmMoradas* f) {
        f->trvMoradas->setCurrentItem(item(f, "Morada 004"));
        QTest::mouseClick(f->cmdSelecionar, Qt::LeftButton);
    });
    QWidget form;
    auto* txt = new QLineEdit(&form);
    auto* lbl = new QLabel(&form);
    // The lookup opens the window, and the chosen code "004" is written into `txt`.
    PesquisaTabelas::ClientesMoradas("C1", txt, lbl, true);
    EXPECT_EQ(txt->text(), "004");
    PesquisaTabelas::frmClientesMoradas_Carregar = nullptr;
    PesquisaTabelas::frmForneceMoradas_Carregar = nullptr;
}

} // namespace
} // namespace teste
