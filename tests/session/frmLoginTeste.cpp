#include "SessaoBase.h"
#include "lookups/Motor.h"
#include "session/frmLogin.h"

#include <QPushButton>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

// Every label of the login window stands apart from its box by the same
// spacing, in the login and in the password change.
TEST(JanelaLogin, LegendasAfastadasDasCaixas) {
    frmLogin w;
    w.show();
    w.fraMudaPass->show();
    const auto legenda = [&w](const char* nome) { return w.findChild<QLabel*>(nome); };
    const struct {
        QLabel* legenda;
        QLineEdit* caixa;
    } pares[] = {{w.lblLabels0, w.txtLogin},
                 {w.lblLabels1, w.txtPassword},
                 {legenda("Label2_0"), w.txtNovaPassword},
                 {legenda("Label2_1"), w.txtNovaPasswordConfirmacao}};
    int espaco = -1;
    for (const auto& p : pares) {
        ASSERT_NE(p.legenda, nullptr);
        const int e = p.caixa->geometry().left() - p.legenda->geometry().right() - 1;
        EXPECT_GT(e, 0) << p.legenda->text().toStdString() << " touches its box";
        if (espaco < 0) espaco = e;
        EXPECT_EQ(e, espaco) << p.legenda->text().toStdString();
    }
}

// "..." lists the company's users through the users lookup; a "\" or "/" in
// the login box searches by login or by code, and the chosen login fills it.
class JanelaLoginUtilizadores : public teste::SessaoBase {};

TEST_F(JanelaLoginUtilizadores, ReticenciasPesquisamOsUtilizadores) {
    criarUtilizador("02", "joao", "J#1");
    std::vector<Lookups::PedidoNavegacao> pedidos;
    const auto anterior = Lookups::instalarNavegador([&pedidos](const Lookups::PedidoNavegacao& p, QVariantList& ret) {
        pedidos.push_back(p);
        ret[1] = "02";
        ret[2] = "joao";
        return true;
    });
    frmLogin w;
    const struct {
        const char *digitado, *chave, *campo;
    } casos[] = {{"", "", "Codigo"}, {"\\jo", "jo", "Login"}, {"/0", "0", "Codigo"}};
    for (const auto& c : casos) {
        pedidos.clear();
        w.txtLogin->setText(c.digitado);
        w.cmdLogin->click();
        ASSERT_EQ(pedidos.size(), 1u) << c.digitado;
        EXPECT_EQ(pedidos[0].tabela, "Utilizador");
        EXPECT_EQ(pedidos[0].chave, c.chave);
        EXPECT_EQ(pedidos[0].campo, c.campo);
        EXPECT_EQ(w.txtLogin->text(), "joao");
    }
    EXPECT_TRUE(respostas.pedidos().empty());
    // A server that refuses the session's credentials: both boxes emptied, no list.
    pedidos.clear();
    strSessaoPassword = "errada";
    w.txtPassword->setText("x");
    w.cmdLogin->click();
    EXPECT_TRUE(pedidos.empty());
    EXPECT_EQ(w.txtLogin->text(), "");
    EXPECT_EQ(w.txtPassword->text(), "");
    EXPECT_EQ(respostas.pedidos().size(), 1u);
    Lookups::instalarNavegador(anterior);
}
