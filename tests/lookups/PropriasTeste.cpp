// The members with logic of their own.
#include "BasePesquisas.h"
#include "lookups/KilmoTipoMov.h"
#include "lookups/frmProdutosEquivalentes.h"
#include "ui/dialogos/EDatas.h"
#include "ui/dialogos/Valor.h"
#include "ui/dialogos/frmTeclado.h"

#include "ui/listas/ListView.h"

#include <QHeaderView>
#include <QPushButton>

using namespace Lookups;
using namespace PesquisaTabelas;

namespace {

// Adds nothing to the base fixture; each test inserts the rows it needs.
class Proprias : public teste::BasePesquisas {};

TEST_F(Proprias, SituacoesDoUtilizador) {
    // Three situations for user "01", one of them blank and one with a quote, and one for user
    // "02"; the blank key is expected to be left out and the quote doubled, giving 'B''X'.
    for (const char* chave : {"A", " ", "B'X"})
        inserir("UtilConfig_Div",
                {{"Utilizador", "01"}, {"NomeForm", "SituacoesPesquisa"}, {"Chave", chave}});
    inserir("UtilConfig_Div", {{"Utilizador", "02"}, {"NomeForm", "SituacoesPesquisa"}, {"Chave", "C"}});
    // Passed by reference: it comes back with a trailing dot, "Produtos" becoming "Produtos.",
    // while an empty name stays empty.
    QString tabela = QStringLiteral("Produtos");
    EXPECT_EQ(SQL_SituacoesPesquisa(tabela),
              QStringLiteral(" and (Produtos.Situacao='A' or Produtos.Situacao='B''X') "));
    EXPECT_EQ(tabela, QStringLiteral("Produtos."));
    QString vazia;
    // User "03" has no rows, so there is no condition at all.
    strSessaoUtilizador = QStringLiteral("03");
    EXPECT_EQ(SQL_SituacoesPesquisa(vazia), QString());
    EXPECT_EQ(vazia, QString());

    // The product browse is restricted to them; the caller's condition is not changed.
    strSessaoUtilizador = QStringLiteral("02");
    // The browse's where clause is the caller's condition followed by the situation clause of user
    // "02".
    const QString extra = QStringLiteral(" and Produtos.Referencia=1");
    bool browse = true;
    Produtos(txt, lbl, browse, extra);
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].where, extra + QStringLiteral(" and (Produtos.Situacao='C') "));
}

TEST_F(Proprias, ProdutosEquivalenciasEResolucao) {
    // With product padding on, a typed "7" becomes the 15-digit code stored here.
    inserir("Produtos", {{"Codigo", "000000000000007"}, {"Descricao", "Sete"}});
    inserir("ProdutosEquivalentes", {{"ProdutoBase", "000000000000007"},
                                     {"ProdutoEquivalente", "X"},
                                     {"Ordem", 1},
                                     {"Interactividade", 0}});
    inserir("ProdutosCodigosBarras", {{"CodigoBarras", "5601234"}, {"ProdutoBase", "000000000000007"}});
    QStringList pedidosJanela;
    QString respostaJanela = QStringLiteral("X");
    // The equivalents window is a replaceable static hook; it is saved, scripted to record
    // "product|confirmed" and answer "X", and put back at the end of the test.
    auto anteriorJanela = frmProdutosEquivalentes::janela;
    frmProdutosEquivalentes::janela = [&](const QString& produto, const QString& confirmado) {
        pedidosJanela << produto + u'|' + confirmado;
        return respostaJanela;
    };

    // "|" asks the equivalent-products window; the label is not touched.
    lbl->setText(QStringLiteral("fica"));
    // A leading "|" sends the rest to the window as the product with an empty confirmed code; its
    // answer fills the box and the label keeps "fica".
    txt->setText(QStringLiteral("|parafuso"));
    EXPECT_EQ(Produtos(txt, lbl), Resultado::Escolhido);
    EXPECT_EQ(pedidosJanela, QStringList{"parafuso|"});
    EXPECT_EQ(txt->text(), QStringLiteral("X"));
    EXPECT_EQ(lbl->text(), QStringLiteral("fica"));

    // A barcode stands for its product; one with interactive equivalents is announced.
    blnZerarProduto = 0;
    txt->setText(QStringLiteral("5601234"));
    mensagens();
    EXPECT_EQ(Produtos(txt, lbl), Resultado::Encontrado);
    EXPECT_EQ(txt->text(), QStringLiteral("000000000000007"));
    EXPECT_EQ(mensagens(), QStringList{"Produto com Produtos Equivalentes."});

    // Chosen in the browse: the equivalents window opens for the product.
    pedidosJanela.clear();
    // After a choice in the browse the window is called the other way round: empty product, chosen
    // code as the confirmed one.
    escolher({"000000000000007", "Sete"});
    bool browse = true;
    EXPECT_EQ(Produtos(txt, lbl, browse), Resultado::Escolhido);
    EXPECT_EQ(pedidosJanela, QStringList{"|000000000000007"});
    EXPECT_EQ(txt->text(), QStringLiteral("X"));
    frmProdutosEquivalentes::janela = anteriorJanela;
}

TEST_F(Proprias, JanelaDeEquivalentes) {
    // The equivalents are inserted out of Ordem so that the listed order has to come from Ordem,
    // not from insertion.
    for (const char* c : {"B1", "E1", "E2", "E3"})
        inserir("Produtos", {{"Codigo", c}, {"Descricao", QStringLiteral("Produto ") + c}});
    inserir("ProdutosEquivalentes",
            {{"ProdutoBase", "B1"}, {"ProdutoEquivalente", "E2"}, {"Ordem", 2}, {"Interactividade", 0}});
    inserir("ProdutosEquivalentes",
            {{"ProdutoBase", "B1"}, {"ProdutoEquivalente", "E1"}, {"Ordem", 1}, {"Interactividade", 0}});
    inserir("ProdutosEquivalentes",
            {{"ProdutoBase", "B1"}, {"ProdutoEquivalente", "E3"}, {"Ordem", 3}, {"Interactividade", 1}});
    // Opened for a product that is only an equivalent: its base is listed,
    // only the interactive rows, in order, with the product selected.
    blnZerarProduto = 0;
    frmProdutosEquivalentes f;
    f.strProdutoConfirmado = QStringLiteral("E2");
    // E2 is only an equivalent; loading is expected to replace it with its base B1 and show B1's
    // description.
    f.txtProdutoBase->setText(QStringLiteral("E2"));
    f.CarregaEquivalencias();
    EXPECT_EQ(f.txtProdutoBase->text(), QStringLiteral("B1"));
    EXPECT_EQ(f.lblProdutoBase->text(), QStringLiteral("Produto B1"));
    const ModeloLista& m = f.lvwProdutos->modelo();
    // Rows are numbered from 1 here; two rows, E1 then E2, and E3, the row with Interactividade 1,
    // is not expected among them.
    ASSERT_EQ(m.numLinhas(), 2);
    EXPECT_EQ(m.texto(1, 1), QStringLiteral("E1"));
    EXPECT_EQ(m.texto(2, 1), QStringLiteral("E2"));
    EXPECT_EQ(m.texto(2, 0), QStringLiteral("2")); // the order, in the hidden first column
    // The current row is 2, E2, the confirmed product set above.
    EXPECT_EQ(m.atual(), 2);
    EXPECT_EQ(m.coluna(6).alinhamento, 1); // the stock to the right
    EXPECT_TRUE(f.lvwProdutos->header()->isSectionHidden(0));
    EXPECT_TRUE(f.lvwProdutos->header()->isSectionHidden(6)); // the stock's sort companion
    // Selecting takes the current row: E2, and the window is not marked cancelled.
    f.cmdSeleccionar_Equivalencia_Click();
    EXPECT_FALSE(f.blnCancelou);
    EXPECT_EQ(f.strProdutoEscolhido, QStringLiteral("E2"));
    f.grab().save(QStringLiteral("/tmp/frmProdutosEquivalentes.png"));

    // No base chosen: the window's own message.
    frmProdutosEquivalentes g;
    mensagens();
    // A window with no base product refuses the selection, marks itself cancelled and shows its
    // own message.
    g.cmdSeleccionar_Base_Click();
    EXPECT_TRUE(g.blnCancelou);
    EXPECT_EQ(mensagens(), QStringList{"Não definiu o Produto Base!"});

    // A column width the user changes is kept for the next window.
    double largura = 0;
    {
        // The inner scope destroys the first window before the second is built; the second must
        // come back with the width read here for column 4, while column 3 shows 3000.
        frmProdutosEquivalentes a;
        a.lvwProdutos->header()->resizeSection(3, 90);
        largura = a.lvwProdutos->modelo().coluna(4).largura;
        EXPECT_NE(largura, 1000);
    }
    frmProdutosEquivalentes b;
    EXPECT_NEAR(b.lvwProdutos->modelo().coluna(4).largura, largura, 0.01);
    EXPECT_EQ(b.lvwProdutos->modelo().coluna(3).largura, 3000);
}

TEST_F(Proprias, TaxaDoIVA) {
    inserir("TabIVA", {{"Codigo", "02"}, {"Descricao", "Normal"}, {"Taxa", 23}});
    // Starts from a raw 1 so that a rate left unwritten would fail the next check.
    Moeda taxa = Moeda::fromRaw(1);
    txt->setText(QStringLiteral("2"));
    // The typed "2" finds code "02", and the rate 23 of that row is written into `taxa`.
    EXPECT_EQ(IVA(txt, lbl, taxa), Resultado::Encontrado);
    EXPECT_EQ(taxa, *Moeda::fromString("23"));
    QLabel rotulo;
    txt->setText(QStringLiteral("9"));
    // With a label as the target, an unknown code writes "0.00" into it.
    EXPECT_EQ(IVA(txt, lbl, &rotulo), Resultado::Inexistente);
    EXPECT_EQ(rotulo.text(), QStringLiteral("0.00"));
    txt->setText(QStringLiteral("9"));
    EXPECT_EQ(IVA(txt, lbl, taxa), Resultado::Inexistente);
    // With a variable as the target, an unknown code leaves it as it was, still 23 here.
    EXPECT_EQ(taxa, *Moeda::fromString("23")); // a variable keeps its value
    Valor valor;
    escolher({"02", "Normal", "23.00"});
    bool browse = true;
    // The third element of the chosen row, "23.00", reaches the Valor box as 23.
    EXPECT_EQ(IVA(txt, lbl, &valor, browse), Resultado::Escolhido);
    EXPECT_EQ(valor.valor(), *Moeda::fromString("23"));
    // IVAtaxa_cur takes the code as stored: "02" gives 23, "2" gives a default Moeda.
    EXPECT_EQ(IVAtaxa_cur(QStringLiteral("02")), *Moeda::fromString("23"));
    EXPECT_EQ(IVAtaxa_cur(QStringLiteral("2")), Moeda());
}

TEST_F(Proprias, SituacoesComMultiSeleccao) {
    lbl->setText(QStringLiteral("fica"));
    txt->setText(QStringLiteral("A;B;"));
    bool multi = true;
    // With multi-selection a ";"-separated list is taken as it stands: Multiplo, no browse
    // request, label untouched.
    EXPECT_EQ(Situacoes(txt, lbl, false, QString(), QString(), multi), Resultado::Multiplo);
    EXPECT_EQ(lbl->text(), QStringLiteral("fica"));
    EXPECT_TRUE(pedidos.empty());
    // Without multi-selection the list is one code, which does not exist.
    EXPECT_EQ(Situacoes(txt, lbl, false, QString(), QString(), false), Resultado::Inexistente);
    escolher({"A;B;", "Um;Dois;"});
    bool browse = true;
    // The browse request is marked for multi-selection and element 1 of the answer, the whole
    // list, fills the box.
    EXPECT_EQ(Situacoes(txt, lbl, browse, QString(), QString(), multi), Resultado::Escolhido);
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_TRUE(pedidos[0].multiSeleccao);
    EXPECT_EQ(txt->text(), QStringLiteral("A;B;"));
}

TEST_F(Proprias, MoradasDeClientes) {
    inserir("ClientesMoradas", {{"Cliente", "C1"}, {"Codigo", "001"}, {"Descricao", "Armazém"}});
    inserir("ClientesMoradas", {{"Cliente", "C2"}, {"Codigo", "002"}, {"Descricao", "Outro"}});
    struct Caso {
        QString dono, digitado;
        Resultado r;
        QString caixa, rotulo;
    } casos[] = {
        {"C1", "1", Resultado::Encontrado, "001", "Armazém"},
        {"C1", "0", Resultado::Encontrado, "000", "Morada definida na Ficha do Cliente"},
        {"C1", "2", Resultado::Inexistente, "", "Nenhuma"},
        {"", "1", Resultado::Vazio, "1", "antes"}, // no owner: nothing at all
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.digitado.toStdString());
        txt->setText(k.digitado);
        lbl->setText(QStringLiteral("antes"));
        EXPECT_EQ(ClientesMoradas(k.dono, txt, lbl, false, QString(), QStringLiteral("Nenhuma")), k.r);
        EXPECT_EQ(txt->text(), k.caixa);
        EXPECT_EQ(lbl->text(), k.rotulo);
    }
    // Browsing asks the address window.
    frmClientesMoradas_Carregar = [](const QString& dono, bool) {
        return dono == "C1" ? QString("1") : QString();
    };
    // Even with `browse` false, a backslash in the box sends the lookup to the window.
    txt->setText(QStringLiteral("\\x"));
    EXPECT_EQ(ClientesMoradas(QStringLiteral("C1"), txt, lbl, false), Resultado::Escolhido);
    EXPECT_EQ(txt->text(), QStringLiteral("001"));
    frmClientesMoradas_Carregar = nullptr;

    // The list member: an empty code is the record's address; the owner limits the rest.
    txt->clear();
    // In the list member an empty code is found and labelled as the address on the record itself;
    // the owner C1 then limits the rest.
    EXPECT_EQ(ClientesMoradas_LISTA(QStringLiteral("C1"), txt, lbl, false), Resultado::Encontrado);
    EXPECT_EQ(lbl->text(), QStringLiteral("Morada definida na Ficha"));
    txt->setText(QStringLiteral("2"));
    EXPECT_EQ(ClientesMoradas_LISTA(QStringLiteral("C1"), txt, lbl, false), Resultado::Inexistente);
    txt->setText(QStringLiteral("2"));
    // With no owner the same "2" is found, in any client's addresses.
    EXPECT_EQ(ClientesMoradas_LISTA(QString(), txt, lbl, false), Resultado::Encontrado);
}

TEST_F(Proprias, ContasBancariasDoBanco) {
    inserir("Bancos", {{"Codigo", "01"}, {"Descricao", "Um"}});
    inserir("Bancos", {{"Codigo", "02"}, {"Descricao", "Dois"}});
    inserir("ContaBan", {{"Conta", "12"}, {"Banco", "02"}, {"Descricao", "Ordem"}});
    QString banco = QStringLiteral("01");
    txt->setText(QStringLiteral("12"));
    // Account 12 belongs to bank 02, so under bank 01 it is not found.
    EXPECT_EQ(Contas_Banc(banco, txt, false), Resultado::Inexistente);
    escolher({"12", "02", "Dois", "Ordem"});
    txt->setText(QStringLiteral("/0"));
    bool browse = false;
    // The typed "/0" ends in a browse even with `browse` false, searched on the Banco column.
    EXPECT_EQ(Contas_Banc(banco, txt, browse), Resultado::Escolhido);
    EXPECT_EQ(pedidos.back().campo, QStringLiteral("Banco"));
    // Element 2 of the chosen row, "02", is written back into `banco`, so the next call, with the
    // code the browse left in the box, finds account 12.
    EXPECT_EQ(banco, QStringLiteral("02")); // the chosen account's bank limits what follows
    EXPECT_EQ(Contas_Banc(banco, txt, false), Resultado::Encontrado);
}

TEST_F(Proprias, TipoMovSemSaldosIniciais) {
    // "X01" and "X07 " are the opening-balance movement types in the settings; the trailing space
    // is kept on purpose for the parameter check below.
    inserir("ParamGeral", {{"TipoSICliD", "X01"}, {"TipoSIPro", "X07 "}});
    inserir("TabTipoMov", {{"Codigo", "X01"}, {"Descricao", "Saldo"}, {"UltNumero", 4}});
    inserir("TabTipoMov", {{"Codigo", "FA"}, {"Descricao", "Factura"}, {"UltNumero", 41}});
    QLineEdit numero;
    txt->setText(QStringLiteral("fa"));
    // "fa" is uppercased to FA and the number box gets UltNumero as it is, 41.
    EXPECT_EQ(TipoMov(txt, lbl, &numero, false), Resultado::Encontrado);
    EXPECT_EQ(txt->text(), QStringLiteral("FA"));
    EXPECT_EQ(numero.text(), QStringLiteral("41"));
    txt->setText(QStringLiteral("x01"));
    // X01 is an opening-balance type: it is refused as not found and the number box is emptied.
    EXPECT_EQ(TipoMov(txt, lbl, &numero, false), Resultado::Inexistente);
    EXPECT_EQ(numero.text(), QString());
    txt->setText(QStringLiteral("x01"));
    // The last argument false lets opening-balance types through, so X01 is found.
    EXPECT_EQ(TipoMov(txt, lbl, &numero, false, QString(), QString(), false), Resultado::Encontrado);
    bool browse = true;
    TipoMov(txt, lbl, nullptr, browse);
    ASSERT_EQ(pedidos.size(), 1u);
    // The browse receives the opening-balance types as parameters, exactly as stored, trailing
    // space included.
    EXPECT_EQ(pedidos[0].parametros, (QVariantList{"X01", "X07 "}));
    // The user's right over movement types, typed or chosen, once the
    // user's rights are installed.
    inserir("TabTipoMovUtilizador", {{"Tipo", "X01"}, {"Util", "01"}});
    txt->setText(QStringLiteral("fa"));
    // User "01" has a row only for X01, yet FA is accepted while no right check is installed.
    EXPECT_EQ(TipoMov(txt, lbl, &numero, false), Resultado::Encontrado);
    // Once the user's rights are installed FA is refused with a message naming the code; a choice
    // of FA in the browse is refused too and empties the box.
    instalarDireito(direitosDoUtilizador(QStringLiteral("01")));
    mensagens();
    txt->setText(QStringLiteral("fa"));
    EXPECT_EQ(TipoMov(txt, lbl, &numero, false), Resultado::Recusado);
    EXPECT_EQ(mensagens(), QStringList{"Não pode Movimentar este Tipo de Movimento (FA)"});
    escolher({"FA", "Factura", "41"});
    EXPECT_EQ(TipoMov(txt, lbl, &numero, browse), Resultado::Recusado);
    EXPECT_EQ(txt->text(), QString());
    // The other members take every code.
    EXPECT_TRUE(permitido(QStringLiteral("Armazens"), QStringLiteral("FA")));
}

TEST_F(Proprias, TiposMovComDireitoDoUtilizador) {
    inserir("TabTipoMov",
            {{"Codigo", "FA"}, {"Descricao", "Factura"}, {"UltNumero", 41}, {"AfectaCli", "1"}});
    inserir("TabTipoMov", {{"Codigo", "NC"}, {"Descricao", "Nota"}, {"UltNumero", 0}});
    inserir("TabTipoMovUtilizador", {{"Tipo", "FA"}, {"Util", "01"}});
    QLineEdit numero;
    QLabel cli;
    bool browse = false;
    txt->setText(QStringLiteral(" fa "));
    // " fa " is trimmed and uppercased; the number box gets the next number, UltNumero 41 plus one
    // padded to eight digits, "00000042", and the client label gets AfectaCli.
    EXPECT_EQ(TiposMovB_str(txt, lbl, QString(), browse, &numero, &cli), Resultado::Encontrado);
    EXPECT_EQ(txt->text(), QStringLiteral("FA"));
    EXPECT_EQ(numero.text(), QStringLiteral("00000042"));
    EXPECT_EQ(cli.text(), QStringLiteral("1"));
    // The user is limited to FA: NC is refused, typed or chosen.
    mensagens();
    txt->setText(QStringLiteral("nc"));
    // This member checks the user's rows with no installed right check: user "01" only has FA, so
    // NC is refused, the number emptied and a message shown.
    EXPECT_EQ(TiposMovB_str(txt, lbl, QString(), browse, &numero, &cli), Resultado::Recusado);
    EXPECT_EQ(numero.text(), QString());
    EXPECT_EQ(mensagens(), QStringList{"Não pode Movimentar este Tipo de Movimento (NC)"});
    escolher({"NC", "Nota", "0"});
    browse = true;
    EXPECT_EQ(TiposMovB_str(txt, lbl, QString(), browse, &numero), Resultado::Recusado);
    EXPECT_EQ(txt->text(), QString());
    // Another user without rows may use every type.
    EXPECT_TRUE(Kilmo::TipoMov_Utilizador_bln(QStringLiteral("NC"), QStringLiteral("02"), false));
}

// The on-screen keyboard's "Tabela  de Observações" is the notes lookup.
TEST_F(Proprias, TecladoEscolheUmaNotaPadrao) {
    // The keyboard's notes hook is saved and restored before any ASSERT, so a failing check cannot
    // leave it replaced for later tests.
    const auto anteriorTeclado = frmTeclado::escolherObservacao;
    instalarJanelas();
    frmTeclado t;
    t.txtResultado->setText(QStringLiteral("antes"));
    escolher({"7", "Entregar de manhã"});
    // The templates button browses HistoricoOBS; the chosen row's second element, the note's text,
    // replaces what was in the result box.
    t.cmdTemplates->click();
    frmTeclado::escolherObservacao = anteriorTeclado;
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].tabela, QStringLiteral("HistoricoOBS"));
    EXPECT_EQ(t.txtResultado->text(), QStringLiteral("Entregar de manhã"));
}

TEST_F(Proprias, UtilizadoresDoLogin) {
    inserir("Utilizador", {{"Codigo", "01"}, {"Login", "joana"}});
    QLineEdit login;
    login.setText(QStringLiteral("\\jo"));
    escolher({"01", "joana"});
    // With a login box, the backslash makes a browse on the Login column with key "jo"; element 2
    // of the answer, the login, fills that box.
    EXPECT_EQ(Utilizadores(nullptr, &login, false), Resultado::Escolhido);
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].chave, QStringLiteral("jo"));
    EXPECT_EQ(pedidos[0].campo, QStringLiteral("Login"));
    EXPECT_EQ(login.text(), QStringLiteral("joana"));
    // No list before a login.
    db::Ligacao fechada;
    // On a closed connection the result is Erro and no browse request is added.
    EXPECT_EQ(Utilizadores(nullptr, &login, true, QString(), QString(), &fechada), Resultado::Erro);
    EXPECT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(Utilizadores_SQL(QStringLiteral("   ")), QString());
    // The server's logins, chosen from its list.
    mensagens();
    // The next prompt is scripted to answer 1; the login it yields must be the test server's.
    respostas.responder(1);
    EXPECT_EQ(Utilizadores_SQL(srv.servidor()), teste::ServidorTeste::login());
}

TEST_F(Proprias, ContabilidadeNaSuaLigacao) {
    // The accounting database is separate; its connection closes at the end of the inner block,
    // and the settings inserted below lead the lookup to it.
    ASSERT_TRUE(db::Embutido::criarBaseDados(srv.servidor(), QStringLiteral("Contab")));
    {
        db::ParamLigacao p = srv.params();
        p.baseDados = QStringLiteral("Contab");
        db::Ligacao contab;
        ASSERT_TRUE(contab.abrir(p));
        ASSERT_TRUE(contab.executar(QStringLiteral(
            "CREATE TABLE Contas (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, "
            "ContaCP varchar(20), ContaSP varchar(20), Titulo varchar(60), Tipo varchar(1))")));
        ASSERT_TRUE(contab.executar(QStringLiteral("insert into Contas (ContaCP,ContaSP,Titulo,Tipo) values "
                                                   "('2111','9','Caixa','M'),('21','8','Razão','R')")));
    }
    inserir("ParamGeral", {{"Server", srv.servidor()},
                           {"empresa", "Contab"},
                           {"Login", teste::ServidorTeste::login()},
                           {"Password", teste::ServidorTeste::password()},
                           {"ContabAutenticaSQL", "SQL"}});
    txt->setText(QStringLiteral("2.1.1.1"));
    EXPECT_EQ(Contas_Contabilidade(true, txt, lbl, false), Resultado::Encontrado);
    EXPECT_EQ(lbl->text(), QStringLiteral("Caixa"));
    txt->setText(QStringLiteral("2.1"));
    // "2.1" gives 21, which exists with type R and is expected not to be found.
    EXPECT_EQ(Contas_Contabilidade(true, txt, lbl, false), Resultado::Inexistente); // not a posting account
    // The SNC settings are blank: nothing opens, both are emptied, nothing is shown.
    txt->setText(QStringLiteral("2111"));
    lbl->setText(QStringLiteral("x"));
    mensagens();
    // The last argument true switches to the SNC settings, which were never filled in here: Erro,
    // box and label emptied, and no message shown.
    EXPECT_EQ(Contas_Contabilidade(true, txt, lbl, false, QString(), QStringLiteral("Def"), true),
              Resultado::Erro);
    EXPECT_EQ(txt->text(), QString());
    EXPECT_EQ(lbl->text(), QString());
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(Proprias, TabelaGeralEDiversos) {
    inserir("TabBombas", {{"Codigo", "00012"}, {"Descricao", "Doze"}});
    int16_t largura = 5;
    txt->setText(QStringLiteral("12"));
    // A width of 5 pads "12" to "00012", the stored code.
    EXPECT_EQ(TabelaGeral(txt, lbl, false, QString(), QString(), largura, QStringLiteral("TabBombas")),
              Resultado::Encontrado);
    largura = 4;
    txt->setText(QStringLiteral("123456"));
    // The width is passed by reference; a typed code longer than it, six characters against 4,
    // widens it to 6.
    TabelaGeral(txt, lbl, false, QString(), QString(), largura, QStringLiteral("TabBombas"));
    EXPECT_EQ(largura, 6);
    // A table that is not in the database is refused before any statement.
    mensagens();
    txt->setText(QStringLiteral("1"));
    // The table name is checked against the database first; this one is not a table, so the result
    // is Erro with a single message.
    EXPECT_EQ(TabelaGeral(txt, lbl, false, QString(), QString(), largura,
                          QStringLiteral("TabBombas; drop table X")),
              Resultado::Erro);
    EXPECT_EQ(mensagens().size(), 1);

    QString chave = QStringLiteral("\\abc");
    // Eleven return slots with element 0 set by the caller; after the choice element 0 is
    // unchanged and element 2 holds the description "Um".
    QVariantList retorno(11);
    retorno[0] = QStringLiteral("meu");
    escolher({"1", "Um"});
    EXPECT_EQ(Diversos(chave, QStringLiteral("Codigo"), QString(), QStringLiteral("Produtos"), QString(),
                       QString(), QString(), {}, retorno),
              Resultado::Escolhido);
    // The key is passed by reference and loses its leading backslash.
    EXPECT_EQ(chave, QStringLiteral("abc"));
    EXPECT_EQ(pedidos.back().campo, QStringLiteral("Codigo"));
    EXPECT_EQ(retorno[0].toString(), QStringLiteral("meu"));
    EXPECT_EQ(retorno[2].toString(), QStringLiteral("Um"));
}

TEST_F(Proprias, EncomendasPorEntidade) {
    inserir("ForMovEnc", {{"Numenc", "0000000123"}, {"Descricao", "Fornecedor"}});
    txt->setText(QStringLiteral("123"));
    // Entity "f" looks in the suppliers' orders, ForMovEnc, and "123" is padded to the ten-digit
    // number stored there.
    EXPECT_EQ(Encomendas(txt, lbl, false, QString(), QString(), QStringLiteral("f")), Resultado::Encontrado);
    EXPECT_EQ(lbl->text(), QStringLiteral("Fornecedor"));
    txt->setText(QStringLiteral("123"));
    // The entity " C", with its leading space, makes the lookup fail with Erro.
    EXPECT_EQ(Encomendas(txt, lbl, false, QString(), QString(), QStringLiteral(" C")), Resultado::Erro);
    bool browse = true;
    txt->clear();
    // With no entity given the browse is on the clients' orders, CliMovEnc, ordered by Descricao.
    Encomendas(txt, lbl, browse);
    EXPECT_EQ(pedidos.back().tabela, QStringLiteral("CliMovEnc"));
    EXPECT_EQ(pedidos.back().order, QStringLiteral(" Order by Descricao"));
}

TEST_F(Proprias, MailsEObservacoes) {
    inserir("Clientes", {{"Codigo", "1"}, {"Descricao", "Ana"}, {"Email", "ana@exemplo.pt"}});
    escolher({"Ana", "ana@exemplo.pt"});
    // The e-mail browse runs on TEMP_Emails; element 2 of the answer, the address, fills the box.
    EXPECT_EQ(Mails(txt), Resultado::Escolhido);
    EXPECT_EQ(txt->text(), QStringLiteral("ana@exemplo.pt"));
    EXPECT_EQ(pedidos.back().tabela, QStringLiteral("TEMP_Emails"));
    // The temporary table is left filled on the company connection and readable after the lookup;
    // the recordset is closed before the next lookup runs.
    db::Recordset rs = ConnEmpresa.abrirRs(QStringLiteral("select EMail from TEMP_Emails"));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.texto(0), QStringLiteral("ana@exemplo.pt"));
    rs.fechar();

    escolher({});
    txt->setText(QStringLiteral("velho"));
    // An empty answer cancels the notes browse: the old text is cleared, and the browse searched
    // on Codigo.
    EXPECT_EQ(Observacoes_str(txt, false), Resultado::Cancelado);
    EXPECT_EQ(txt->text(), QString());
    EXPECT_EQ(pedidos.back().campo, QStringLiteral("Codigo"));
}

TEST_F(Proprias, ProcessoComData) {
    inserir("ProcessoDocsMora",
            {{"Processo", "0000000025"}, {"Observa", "Juros"}, {"DataFinal", "2014-03-03"}});
    EDatas data;
    txt->setText(QStringLiteral("25"));
    // "25" is padded to the ten-digit process number; the stored date 2014-03-03 appears in the
    // date box as "03-03-2014".
    EXPECT_EQ(ProcessosMora(txt, lbl, &data, false), Resultado::Encontrado);
    EXPECT_EQ(data.Conteudo(), QStringLiteral("03-03-2014"));
    txt->setText(QStringLiteral("26"));
    // A process that is not found also clears the date box.
    EXPECT_EQ(ProcessosMora(txt, lbl, &data, false), Resultado::Inexistente);
    EXPECT_EQ(data.Conteudo(), QString());
}

} // namespace
