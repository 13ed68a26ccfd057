// The partner windows driven as a user would: the FTP window's modal
// session, the export button's question and the record finder's checks.
#include "BaseParceiro.h"
#include "JanelaExportacao.h"
#include "ServidorFtp.h"
#include "lookups/KilmoTipoMov.h"
#include "lookups/frmProdutosEquivalentes.h"
#include "partner/frmFtpClientDirect.h"
#include "partner/frmLocalizarRegisto.h"
#include "partner/frmTmn_Exportacao.h"
#include "platform/Prompt.h"
#include "ui/dialogos/WPesquisaNOVA.h"

#include "ui/EsperaModal.h"
#include "ui/dialogos/EDatas.h"
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

using namespace teste;

namespace {

// Only XNET_A_M_1.TXT is written locally, though the list also names the V file; the session must
// still report a complete result, end with the window hidden, and leave a status log that starts
// with the connection line followed by the server's 220 reply.
TEST(JanelaFtp, SessaoModalEnviaEEscondeAJanela) {
    ServidorFtp srv;
    // A port of zero means the helper never announced one, so nothing below could connect.
    ASSERT_GT(srv.porta, 0);
    QTemporaryDir local;
    escrever(local.filePath("XNET_A_M_1.TXT"), "|M|\r\n");
    frmFtpClientDirect f;
    // The arguments are the host with its port, the login, the password, the remote folder, the
    // file names separated by semicolons and the local folder they are read from.
    EXPECT_TRUE(f.ShowUpLoad(srv.host(), "tmn", "Chave#9", "/entrada", "XNET_A_M_1.TXT;XNET_A_V_1.TXT",
                             local.path()));
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.resultado().completo);
    EXPECT_TRUE(f.txtStatus->toPlainText().startsWith("Efectuando Ligação com " + srv.host() + "\n220 - "));
    // The file is read back from the server's root on disk, so its bytes, CR LF included, must
    // arrive unchanged.
    EXPECT_EQ(lerTudo(srv.raiz.path() + "/entrada/XNET_A_M_1.TXT"), "|M|\r\n");
}

// The settings object and the export folder belong to the fixture, so each test gets fresh ones
// that are dropped when it ends.
class JanelaExportacaoBotao : public BaseParceiro {
public:
    DefinicoesTeste definicoes;
    QTemporaryDir pasta;
};

// The first click is answered No and must leave the file-name field at its placeholder. The second
// is answered Yes and must write both the M and the V file. A third click, with a blank required
// field, must not ask anything.
TEST_F(JanelaExportacaoBotao, PerguntaAntesEFaltaDeCampoNaoPergunta) {
    vendaDoDia("S");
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
    // The window is shown and its events processed so that the size recorded next is the laid-out
    // one, which the height check compares against.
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
    // A field holding only spaces counts as empty, so the click stops before the confirmation
    // question.
    w.txtCodigoAgente->setText("  ");
    w.cmdExportar_Click();
    EXPECT_TRUE(respostas.pedidos().empty());
}

// The fixture adds no state of its own; only the base's table helpers are used.
class Localizador : public BaseParceiro {};

TEST_F(Localizador, VerificaOCodigoEDevolveACondicao) {
    inserir("Armazens", {{"Codigo", "001"}, {"Descricao", "Central"}});
    frmLocalizarRegisto f;
    f.lblTabela->setText("ARMAZENS");
    Prompt::RespostasGravadas respostas;
    f.txtCodigo->setText("1"); // padded to the warehouse code
    // Pesquisar(false) checks the typed code directly, while Pesquisar(true) opens a browse list
    // instead.
    f.Pesquisar(false);
    EXPECT_EQ(f.txtCodigo->text(), "001");
    EXPECT_EQ(f.lblDescricao->text(), "Central");
    // An unknown code brings one message and clears the field, so a refused code never stays in
    // it.
    f.txtCodigo->setText("9");
    f.Pesquisar(false);
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].texto, "Armazém Inexistente");
    EXPECT_TRUE(f.txtCodigo->text().isEmpty());
    // The recorder keeps every prompt, so this refusal for a blank code is the second entry.
    f.txtCodigo->setText("   ");
    f.Continuar();
    ASSERT_EQ(respostas.pedidos().size(), 2u);
    EXPECT_EQ(respostas.pedidos()[1].texto, "Não definiu um código para continuar a localização!");
}

// The finder reaches each table through its lookup: the code prepared and
// checked as the lookup does (padding, barcodes, opening-balance types and
// the user's movement types left out), and the browse limited to the user's
// situations.
TEST_F(Localizador, CadaTabelaPelaSuaPesquisa) {
    inserir("Armazens", {{"Codigo", "001"}, {"Descricao", "Central"}});
    inserir("Clientes", {{"Codigo", "C1"}, {"Descricao", "Cliente Um"}});
    inserir("Fornece", {{"Codigo", "F1"}, {"Descricao", "Fornecedor Um"}});
    inserir("Produtos", {{"Codigo", "P7"}, {"Descricao", "Sete"}});
    inserir("ProdutosCodigosBarras", {{"CodigoBarras", "5601234"}, {"ProdutoBase", "P7"}});
    inserir("TabTipoMov", {{"Codigo", "FA"}, {"Descricao", "Factura"}});
    inserir("TabTipoMov", {{"Codigo", "NC"}, {"Descricao", "Nota"}});
    inserir("TabTipoMov", {{"Codigo", "X01"}, {"Descricao", "Saldo"}});
    // X01 is set as the clients' opening-balance type, which the finder must refuse even though it
    // exists in TabTipoMov.
    inserir("ParamGeral", {{"TipoSICliD", "X01"}});
    // FA is given to user 07 and NC is not, which is what makes NC refused below.
    inserir("TabTipoMovUtilizador", {{"Tipo", "FA"}, {"Util", "07"}});
    // User 07's search situation 'A' is what each filtered browse must carry as Situacao='A'.
    inserir("UtilConfig_Div", {{"Utilizador", "07"}, {"NomeForm", "SituacoesPesquisa"}, {"Chave", "A"}});
    // User 07's rights are installed so that the movement-type checks apply; the empty rights are
    // put back at the end.
    Lookups::instalarDireito(Lookups::direitosDoUtilizador("07"));
    std::vector<Lookups::PedidoNavegacao> pedidos;
    const Lookups::Navegador anterior =
        Lookups::instalarNavegador([&pedidos](const Lookups::PedidoNavegacao& p, QVariantList& ret) {
            pedidos.push_back(p);
            ret[1] = "ESCOLHIDO";
            ret[2] = "Da lista";
            return true;
        });
    struct Caso {
        const char* tabela;
        const char* digitado;
        const char* codigo; // empty: refused with `mensagem`
        const char* descricao;
        const char* mensagem;
        const char* tabelaLista; // browse: the table listed, with the user's situations or not
        bool situacoes;
    } casos[] = {
        {"ARMAZENS", "1", "001", "Central", "", "Armazens", false},
        {"CLIENTES", "C1", "C1", "Cliente Um", "", "Clientes", true},
        {"FORNECE", "f1", "F1", "Fornecedor Um", "", "Fornece", true},
        {"PRODUTOS", "5601234", "P7", "Sete", "", "Produtos", true},
        {"TABTIPOMOV", "fa", "FA", "Factura", "", "TabTipoMov", true},
        {"TABTIPOMOV", "x01", "", "",
         "Tipo de Movimento Inexistente ou não pertence a estas condições\r( X01 )", "TabTipoMov", true},
        {"TABTIPOMOV", "nc", "", "", "Não pode Movimentar este Tipo de Movimento (NC)", "TabTipoMov", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tabela) + " " + c.digitado);
        // A fresh recorder and window for each case keep the prompts and fields of one case out of
        // the next.
        Prompt::RespostasGravadas respostas;
        frmLocalizarRegisto f;
        f.lblTabela->setText(c.tabela);
        f.txtCodigo->setText(c.digitado);
        f.Pesquisar(false);
        EXPECT_EQ(f.txtCodigo->text(), c.codigo);
        EXPECT_EQ(f.lblDescricao->text(), c.descricao);
        // A non-empty message marks a refused code, which must bring exactly that one prompt; an
        // accepted code must bring none.
        if (*c.mensagem) {
            ASSERT_EQ(respostas.pedidos().size(), 1u);
            EXPECT_EQ(respostas.pedidos()[0].texto, QString::fromUtf8(c.mensagem));
        } else {
            EXPECT_TRUE(respostas.pedidos().empty());
        }
        // The list is cleared so that the next count covers only the browse request.
        pedidos.clear();
        f.Pesquisar(true);
        ASSERT_EQ(pedidos.size(), 1u);
        // Case is ignored because the window's labels are upper case while the listed table names
        // are mixed case.
        EXPECT_EQ(pedidos[0].tabela.toUpper(), QString(c.tabelaLista).toUpper());
        // Only the Armazens case browses without the situation filter; for every other case it is
        // expected.
        EXPECT_EQ(pedidos[0].where.contains("Situacao='A'"), c.situacoes) << pedidos[0].where.toStdString();
        if (QString(c.tabela) != "TABTIPOMOV") {
            EXPECT_EQ(f.txtCodigo->text(), "ESCOLHIDO");
            EXPECT_EQ(f.lblDescricao->text(), "Da lista");
        }
    }
    // The previous browser and empty rights are restored so that later tests see the default
    // lookups.
    Lookups::instalarNavegador(anterior);
    Lookups::instalarDireito({});
}

// "|" in front of a product looks for it among the equivalent products.
TEST_F(Localizador, ProdutoPelosEquivalentes) {
    QStringList pedidos;
    // The static hook is saved and put back right after the search, so the stub never outlives
    // this call.
    const auto anterior = frmProdutosEquivalentes::janela;
    // The stub receives the text after the bar and always answers P7, which the finder then places
    // in the code field.
    frmProdutosEquivalentes::janela = [&pedidos](const QString& produto, const QString&) {
        pedidos << produto;
        return QString("P7");
    };
    frmLocalizarRegisto f;
    f.lblTabela->setText("PRODUTOS");
    f.txtCodigo->setText("|parafuso");
    f.Pesquisar(false);
    frmProdutosEquivalentes::janela = anterior;
    EXPECT_EQ(pedidos, QStringList{"parafuso"});
    EXPECT_EQ(f.txtCodigo->text(), "P7");
}

// "&Continuar" gives the condition of the code; the window's close box none.
TEST_F(Localizador, ContinuarOuFecharAJanela) {
    inserir("Armazens", {{"Codigo", "001"}, {"Descricao", "Central"}});
    // Pressing Continuar yields the condition on the Armazens code; closing the window yields an
    // empty string.
    const struct {
        bool continuar;
        const char* condicao;
    } casos[] = {{true, " and Armazens.Codigo='001'"}, {false, ""}};
    for (const auto& c : casos) {
        // The callback is armed before Localizar_str, the call that opens the dialog, and it acts
        // on the dialog once it is open.
        teste::esperarModal([c](QDialog* d) {
            auto* f = qobject_cast<frmLocalizarRegisto*>(d);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->lblTabela->text(), "ARMAZENS");
            f->txtCodigo->setText("001");
            if (c.continuar)
                f->cmdContinuar->click();
            else
                f->close();
        });
        // The returned condition begins with " and " and qualifies the column with its table name.
        EXPECT_EQ(frmLocalizarRegisto::Localizar_str("Armazens", QString::fromUtf8("Armazém")), c.condicao);
    }
}

// No browser stub is installed here, so Pesquisar(true) opens the real search dialog, which the
// callback answers.
TEST_F(Localizador, EscolheNaJanelaDePesquisa) {
    inserir("Armazens", {{"Codigo", "001"}, {"Descricao", "Central"}});
    inserir("Armazens", {{"Codigo", "002"}, {"Descricao", "Beta"}});
    frmLocalizarRegisto f;
    f.lblTabela->setText("ARMAZENS");
    // The user chooses the second row, in code order, once the window is open.
    teste::esperarModal([](QDialog* d) {
        auto* w = qobject_cast<WPesquisaNOVA*>(d);
        ASSERT_NE(w, nullptr);
        // Rows are in code order, so row index 1 holds 002.
        w->lvwTabela->selectRow(1);
        w->Selecionar->click();
    });
    f.Pesquisar(true);
    EXPECT_EQ(f.txtCodigo->text(), "002");
    EXPECT_EQ(f.lblDescricao->text(), "Beta");
}

} // namespace
