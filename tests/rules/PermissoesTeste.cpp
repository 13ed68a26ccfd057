// The user's rights: forms and commands, product rights and blocks,
// movement types, warehouses and the cash box.
#include "BaseEmpresaDocumentos.h"
#include "lookups/KilmoTipoMov.h"
#include "rules/Permissoes.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Tests the user-permission rules: access keys for forms and commands, rights and blocks on
// products, allowed movement types, warehouses and the cash box. The tests act as user 07. The
// helper configuracao replaces the whole UtilConfGeral table with one row for 07, so each case
// sees only its own settings. Messages are checked through respostas.
class Permissoes : public teste::BaseEmpresaDocumentos {
protected:
    void configuracao(const QVariantMap& v) {
        // Deleting first leaves exactly one configuration row per case.
        executar("DELETE FROM UtilConfGeral");
        QVariantMap linha = v;
        linha.insert("utilizador", "07");
        inserir("UtilConfGeral", linha);
    }
};

TEST_F(Permissoes, AcessoPelaChaveDoProgramaFormCaptionEObjecto) {
    // The key is a program-specific prefix followed by form, caption and object name, joined with
    // no separator.
    inserir("acessos", {{"utilizador", "07"}, {"chave", "WTarvoTmnfrmVendasVendascmdGravar"}, {"value", 1}});
    inserir("acessos", {{"utilizador", "07"}, {"chave", "WTarvoTmnfrmVendasVendascmdAnular"}, {"value", 0}});
    EXPECT_TRUE(Kilmo::Acesso("frmVendas", "Vendas", "cmdGravar", true));
    // A stored 0 and a missing key both deny. The message appears only when the last argument is
    // true.
    EXPECT_FALSE(Kilmo::Acesso("frmVendas", "Vendas", "cmdAnular", false));
    EXPECT_FALSE(Kilmo::Acesso("frmVendas", "Vendas", "cmdOutro", false));
    EXPECT_TRUE(respostas.pedidos().empty());
    EXPECT_FALSE(Kilmo::Acesso("frmVendas", "Vendas", "cmdAnular", true));
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    // The message names the caption, not the form or the object.
    EXPECT_EQ(respostas.pedidos()[0].texto, "Acesso Negado!\r\nOpção: Vendas");
    EXPECT_EQ(respostas.pedidos()[0].extra.value("icone"), "critico");
    // Another program's key is not this one's.
    comoTerminal();
    EXPECT_FALSE(Kilmo::Acesso("frmVendas", "Vendas", "cmdGravar", false));
    // The administrator passes without a row and without a message.
    strSessaoUtilizador = "01";
    respostas.limpar();
    EXPECT_TRUE(Kilmo::Acesso("frmVendas", "Vendas", "cmdOutro", true));
    EXPECT_TRUE(respostas.pedidos().empty());
}

TEST_F(Permissoes, DireitoSobreUmProduto) {
    inserir("UtilizadorProduto", {{"Utilizador", "07"}, {"Produto", "P1"}, {"Venda", 1}, {"Compra", 0}});
    // Venda 1 allows and Compra 0 denies. A NULL right denies, while a product with no row at all
    // allows.
    EXPECT_TRUE(Kilmo::Acesso_Utilizador_Produto("P1", "Venda"));
    EXPECT_FALSE(Kilmo::Acesso_Utilizador_Produto("P1", "Compra"));
    EXPECT_FALSE(Kilmo::Acesso_Utilizador_Produto("P1", "AlteraPreco")); // NULL
    EXPECT_TRUE(Kilmo::Acesso_Utilizador_Produto("P2", "Compra"));       // no row
    EXPECT_TRUE(respostas.pedidos().empty());
    // A column the table does not have, or a text that is not a column, refuses and says why.
    for (const char* campo : {"Inexistente", "Venda FROM UtilizadorProduto --"}) {
        respostas.limpar();
        EXPECT_FALSE(Kilmo::Acesso_Utilizador_Produto("P2", campo));
        ASSERT_EQ(respostas.pedidos().size(), 1u);
        EXPECT_TRUE(respostas.pedidos()[0].texto.contains("não existe na tabela UtilizadorProduto"));
    }
}

TEST_F(Permissoes, TiposDeMovimentoDoUtilizador) {
    // A user with no rows in TabTipoMovUtilizador may use every type. Once 07 has a row, only the
    // listed types pass.
    EXPECT_TRUE(Kilmo::TipoMov_Utilizador_bln("FAC", "07", true)); // not restricted
    inserir("TabTipoMovUtilizador", {{"Tipo", "FAC"}, {"Util", "07"}});
    EXPECT_TRUE(Kilmo::TipoMov_Utilizador_bln("FAC", "07", true));
    // An empty code is refused without a message, even when messages are on.
    EXPECT_FALSE(Kilmo::TipoMov_Utilizador_bln("", "07", true));
    EXPECT_FALSE(Kilmo::TipoMov_Utilizador_bln("VD", "07", false));
    EXPECT_TRUE(respostas.pedidos().empty());
    EXPECT_FALSE(Kilmo::TipoMov_Utilizador_bln("VD", "07", true));
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].titulo, "A T E N Ç Ã O !");
    EXPECT_EQ(respostas.pedidos()[0].texto, "Não pode Movimentar este Tipo de Movimento (VD)");
    // User 08 still has no rows, so VD passes for 08.
    EXPECT_TRUE(Kilmo::TipoMov_Utilizador_bln("VD", "08", true));
    // Only blanks make an empty code: a tab or a line break is refused aloud.
    respostas.limpar();
    for (const char* tipo : {"   ", "\t", "\n", " \t "}) {
        SCOPED_TRACE(tipo);
        EXPECT_FALSE(Kilmo::TipoMov_Utilizador_bln(tipo, "07", true));
    }
    // Only the three codes that hold a tab or a newline produce messages; "   " counts as empty
    // and stays silent.
    ASSERT_EQ(respostas.pedidos().size(), 3u);
    EXPECT_EQ(respostas.pedidos()[0].texto, "Não pode Movimentar este Tipo de Movimento (\t)");
    executar("DROP TABLE TabTipoMovUtilizador");
    respostas.limpar();
    // Without the table the call fails and reports it, even with messages off.
    EXPECT_FALSE(Kilmo::TipoMov_Utilizador_bln("VD", "08", false));
    EXPECT_EQ(respostas.pedidos().size(), 1u); // the failure, reported
}

// The server reads the table without taking locks; the embedded engine has no such hint.
TEST(PermissoesSql, TiposDeMovimentoSemBloqueioNoServidor) {
    const db::Dialecto ss(db::Sabor::SqlServer), lite(db::Sabor::Sqlite);
    // The second argument decides whether a Tipo condition is added before Util.
    EXPECT_EQ(Kilmo::TipoMov_Utilizador_sql(ss, true),
              "Select Tipo from TabTipoMovUtilizador WITH (NOLOCK) where Tipo=? and Util=?");
    EXPECT_EQ(Kilmo::TipoMov_Utilizador_sql(ss, false),
              "Select Tipo from TabTipoMovUtilizador WITH (NOLOCK) where Util=?");
    EXPECT_EQ(Kilmo::TipoMov_Utilizador_sql(lite, true),
              "Select Tipo from TabTipoMovUtilizador where Tipo=? and Util=?");
}

TEST_F(Permissoes, ProdutosBloqueados) {
    // Entries are separated by "£" and matched without regard to case, so "p1" blocks P1 and "P2"
    // blocks "p2". An entry's leading space is kept: " P3" blocks " P3" but not "P3". A prefix
    // such as "P" or an empty code is not blocked.
    configuracao({{"BloqProduto", "p1£P2£ P3£P4"}});
    struct Caso {
        const char* produto;
        bool bloqueado;
    } casos[] = {{"P1", true}, {"p2", true}, {"P3", false}, {" P3", true}, {"P4", false}, {"P", false}, {"", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.produto);
        QString utilizador = "07";
        EXPECT_EQ(Kilmo::VerBloqueioUtilProduto(c.produto, utilizador), c.bloqueado);
    }
    QString vazio;
    // An empty user is filled in with the session user "07" before the check.
    EXPECT_TRUE(Kilmo::VerBloqueioUtilProduto("P1", vazio));
    EXPECT_EQ(vazio, "07");
    QString outro = "08";
    // User 08 has no configuration row, so nothing is blocked for 08.
    EXPECT_FALSE(Kilmo::VerBloqueioUtilProduto("P1", outro));
    executar("ALTER TABLE UtilConfGeral RENAME COLUMN BloqProduto TO Outra");
    // Once the column is gone the product counts as blocked and one message is shown.
    EXPECT_TRUE(Kilmo::VerBloqueioUtilProduto("P9", outro));
    EXPECT_EQ(respostas.pedidos().size(), 1u);
}

TEST_F(Permissoes, Armazens) {
    struct Caso {
        const char* nome;
        QVariantMap config;
        const char* armazem;
        bool mostra, transferencia, permitido, mensagem;
    } casos[] = {
        {"só o de defeito", {{"AltArmazem", "0"}}, "A1", true, false, true, false},
        {"só o de defeito: vazio", {{"AltArmazem", "0"}}, "", true, false, true, false},
        {"só o de defeito: outro", {{"AltArmazem", "0"}}, "A2", true, false, false, true},
        {"só o de defeito: calado", {{"AltArmazem", "0"}}, "A2", false, false, false, false},
        {"pode mudar", {{"AltArmazem", "1"}}, "A2", true, false, true, false},
        {"lista", {{"ArmazensAcessos", "01; 02"}}, "02", true, false, true, false},
        {"lista de um", {{"ArmazensAcessos", "03"}}, "03", true, false, true, false},
        {"fora da lista", {{"ArmazensAcessos", "01;02;"}}, "1", true, false, false, true},
        {"lista e vazio", {{"ArmazensAcessos", "01;02"}}, "", true, false, false, false},
        {"destino na lista", {{"ArmazensAcessosTRA", "01;02"}}, "02", false, true, true, false},
        {"destino parte de outro", {{"ArmazensAcessosTRA", "01;02"}}, "1", false, true, false, true},
        {"destino sem lista", {{"AltArmazem", "1"}}, "A2", true, true, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        configuracao(c.config);
        respostas.limpar();
        EXPECT_EQ(Kilmo::UtilizadorControloArmazens(c.armazem, c.mostra, c.transferencia), c.permitido);
        EXPECT_EQ(textos(), c.mensagem ? QStringList{QString("Não pode utilizar o Armazém %1.").arg(c.armazem)}
                                       : QStringList{});
    }
    executar("DROP TABLE UtilConfGeral");
    respostas.limpar();
    // Without the configuration table the answer is false, and the message is shown even with
    // mostra false.
    EXPECT_FALSE(Kilmo::UtilizadorControloArmazens("A1", false, false));
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(respostas.pedidos()[0].titulo.contains("Utilizador Controlo Armazéns"));
}

TEST_F(Permissoes, CaixaDoUtilizador) {
    QLineEdit caixa;
    QPushButton pesquisa;
    caixa.setText("CX9");
    // With no configuration row the field and its text are left untouched.
    EXPECT_TRUE(Kilmo::Utilizador_Caixa_Controlo("07", &caixa, &pesquisa)); // no row: untouched
    EXPECT_EQ(caixa.text(), "CX9");
    configuracao({{"AltCaixa", "1"}});
    caixa.setEnabled(false);
    // AltCaixa "1" enables the field and keeps its text.
    EXPECT_TRUE(Kilmo::Utilizador_Caixa_Controlo("07", &caixa, &pesquisa));
    EXPECT_TRUE(caixa.isEnabled());
    EXPECT_EQ(caixa.text(), "CX9");
    // "0", NULL and any other text all reset the field to CX1, disable both controls and return
    // false.
    for (const QVariant& alt : {QVariant("0"), QVariant(), QVariant("x")}) {
        configuracao({{"AltCaixa", alt}});
        caixa.setText("CX9");
        EXPECT_FALSE(Kilmo::Utilizador_Caixa_Controlo("07", &caixa, &pesquisa));
        EXPECT_EQ(caixa.text(), "CX1");
        EXPECT_FALSE(caixa.isEnabled());
        EXPECT_FALSE(pesquisa.isEnabled());
    }
}

} // namespace
