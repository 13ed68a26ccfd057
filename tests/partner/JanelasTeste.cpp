// The partner windows driven as a user would: the FTP window's modal
// session, the export button's question and the record finder's checks.
#include "BaseParceiro.h"
#include "JanelaExportacao.h"
#include "ServidorFtp.h"
#include "partner/frmFtpClientDirect.h"
#include "partner/frmLocalizarRegisto.h"
#include "partner/frmTmn_Exportacao.h"
#include "platform/Prompt.h"
#include "ui/dialogos/WPesquisaNOVA.h"

#include "ui/dialogos/EDatas.h"
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace teste;

namespace {

TEST(JanelaFtp, SessaoModalEnviaEEscondeAJanela) {
    ServidorFtp srv;
    ASSERT_GT(srv.porta, 0);
    QTemporaryDir local;
    escrever(local.filePath("XNET_A_M_1.TXT"), "|M|\r\n");
    frmFtpClientDirect f;
    EXPECT_TRUE(f.ShowUpLoad(srv.host(), "tmn", "Chave#9", "/entrada", "XNET_A_M_1.TXT;XNET_A_V_1.TXT",
                             local.path()));
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.resultado().completo);
    EXPECT_TRUE(f.txtStatus->toPlainText().startsWith("Efectuando Ligação com " + srv.host() + "\n220 - "));
    EXPECT_EQ(lerTudo(srv.raiz.path() + "/entrada/XNET_A_M_1.TXT"), "|M|\r\n");
}

class JanelaExportacaoBotao : public BaseParceiro {
public:
    DefinicoesTeste definicoes;
    QTemporaryDir pasta;
};

TEST_F(JanelaExportacaoBotao, PerguntaAntesEFaltaDeCampoNaoPergunta) {
    equivalencia("TabTipoMov", "VD", "T-V", "S", "S");
    equivalencia("Produtos", "P1", "PRD-1");
    inserir("MovProduto", {{"Codigo", "P1"},
                           {"Tipo", "VD"},
                           {"Data", QDate(2026, 3, 10)},
                           {"AfectaStk", "S+"},
                           {"Referencia", "S1"},
                           {"QuantNormal", 1},
                           {"Armazem", "001"}});
    frmTmn_Exportacao w;
    prepararJanelaExportacao(w, pasta.path());
    Prompt::RespostasGravadas respostas;
    respostas.responder(2); // "&Não"
    w.cmdExportar_Click();
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].texto, "Confirma a Exportação?");
    EXPECT_EQ(w.txtFicheiro_M->text(), "XNET_??????_M_??????????????"); // nothing changed
    respostas.limpar();
    respostas.responder(1); // "&Sim"
    w.show();
    QApplication::processEvents();
    const QSize tamanho = w.size();
    w.cmdExportar_Click();
    EXPECT_GE(w.height(), tamanho.height()) << "the progress frame's room is added";
    EXPECT_EQ(w.txtFicheiro_M->text(), "XNET_AG_M_20260311080000");
    EXPECT_TRUE(QFile::exists(pasta.filePath("XNET_AG_M_20260311080000.TXT")));
    EXPECT_TRUE(QFile::exists(pasta.filePath("XNET_AG_V_20260311080000.TXT")));
    EXPECT_TRUE(w.fraExporta->isVisibleTo(&w)) << "the outcome stays in the frame";
    // An empty required field: no question, no message.
    respostas.limpar();
    w.txtCodigoAgente->setText("  ");
    w.cmdExportar_Click();
    EXPECT_TRUE(respostas.pedidos().empty());
}

class Localizador : public BaseParceiro {};

TEST_F(Localizador, VerificaOCodigoEDevolveACondicao) {
    inserir("Armazens", {{"Codigo", "001"}, {"Descricao", "Central"}});
    frmLocalizarRegisto f;
    f.lblTabela->setText("ARMAZENS");
    Prompt::RespostasGravadas respostas;
    f.txtCodigo->setText("1"); // padded to the warehouse code
    f.Pesquisar(false);
    EXPECT_EQ(f.txtCodigo->text(), "001");
    EXPECT_EQ(f.lblDescricao->text(), "Central");
    f.txtCodigo->setText("9");
    f.Pesquisar(false);
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].texto, "Armazém Inexistente");
    EXPECT_TRUE(f.txtCodigo->text().isEmpty());
    f.txtCodigo->setText("   ");
    f.Continuar();
    ASSERT_EQ(respostas.pedidos().size(), 2u);
    EXPECT_EQ(respostas.pedidos()[1].texto, "Não definiu um código para continuar a localização!");
}

TEST_F(Localizador, EscolheNaJanelaDePesquisa) {
    inserir("Armazens", {{"Codigo", "001"}, {"Descricao", "Central"}});
    inserir("Armazens", {{"Codigo", "002"}, {"Descricao", "Beta"}});
    frmLocalizarRegisto f;
    f.lblTabela->setText("ARMAZENS");
    // The user chooses the first row, in description order.
    QTimer::singleShot(300, [] {
        auto* w = qobject_cast<WPesquisaNOVA*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->lvwTabela->selectRow(0);
        w->Selecionar->click();
    });
    f.Pesquisar(true);
    EXPECT_EQ(f.txtCodigo->text(), "002");
    EXPECT_EQ(f.lblDescricao->text(), "Beta");
}

} // namespace
