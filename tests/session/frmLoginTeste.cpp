#include "session/frmLogin.h"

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
