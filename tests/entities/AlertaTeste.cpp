// The overdue-documents alert: its texts, the unblock by the authorised
// user's password and the blinking headline.
#include "BaseMoradas.h"
#include "Modais.h"
#include "core/EDivPassword.h"
#include "ui/EDivFormularios.h"
#include "entities/frmClienteBloqueioDocumentos_ALERT.h"

#include <QTest>

namespace teste {
namespace {

using Alerta = frmClienteBloqueioDocumentos_ALERT;

// Fixture adding user "05", whose stored password has a leading space, user "06", whose stored
// password is only blanks, and client "C2", which is given no authorised user.
class AlertaVencidos : public BaseMoradas {
protected:
    AlertaVencidos() {
        inserir("Utilizador", {{"Codigo", "05"}, {"Login", "gerente"}, {"Password", EDiv::Encrypt(" Segredo1")}});
        inserir("Utilizador", {{"Codigo", "06"}, {"Login", "vazio"}, {"Password", EDiv::Encrypt("  ")}});
        inserir("Clientes", {{"Codigo", "C2"}, {"Descricao", "Sem Autorizado"}});
    }
    // Opens the alert for `cliente` and returns what it returns: the cases below expect 1 once the
    // password unblocks and 0 when the form is closed with Ok.
    int16_t mostrar(const QString& cliente) {
        return Alerta::Mensagem_Vencimentos_int("Cliente com DOCUMENTOS VENCIDOS", mensagem2, cliente);
    }
    // Kept as a member so that the second test can check the caller's string still holds its text
    // after the alert has shown it with more appended.
    QString mensagem2 = "Não pode efectuar movimentos a Débito para este Cliente";
};

// Each case sets C1's authorised user, types a password and expects a return value and whether
// "Password Inválida!" is shown. "SEGREDO1 " against " Segredo1" expects success, so case and
// outer spaces must not count. User "99" does not exist: the result is 0 with no message.
TEST_F(AlertaVencidos, PasswordDoUtilizadorAutorizado) {
    const struct {
        const char* utilizador;
        const char* digitada;
        int resultado;
        bool invalida;
    } casos[] = {{"05", "SEGREDO1 ", 1, false},
                 {"05", "segredo", 0, true},
                 {"05", "", 0, true},
                 {"06", "", 0, true}, // a blank stored password never unblocks
                 {"99", "x", 0, false}};
    for (const auto& c : casos) {
        // The authorised user is rewritten before every case, so each alert reads it afresh.
        ASSERT_TRUE(lig().executar("UPDATE Clientes SET DocVencUtilizador = ? WHERE Codigo = 'C1'", {c.utilizador}));
        // Cleared so that the message count checked below covers only this case.
        respostas.limpar();
        QString login, textoFicou;
        bool aberta = false, alturaMaior = false;
        // The checks run inside the handler while the modal alert is open; the results are copied
        // out and asserted after `mostrar` returns.
        quandoAparecer<Alerta>("frmClienteBloqueioDocumentos_ALERT", [&](Alerta* a) {
            EXPECT_TRUE(a->cmdDesbloquear->isVisible());
            EXPECT_FALSE(a->fraControlo->isEnabled());
            EXPECT_EQ(a->height(), EDiv::pixels(2100));
            // Desbloquear grows the form to the taller height and enables fraControlo; this is
            // captured here because the form is gone once `mostrar` returns.
            QTest::mouseClick(a->cmdDesbloquear, Qt::LeftButton);
            alturaMaior = a->height() == EDiv::pixels(3540) && a->fraControlo->isEnabled();
            login = a->lblUtilizadorLogin->text();
            QTest::keyClicks(a->txtPassword, c.digitada);
            QTest::mouseClick(a->cmdConfirma, Qt::LeftButton);
            // A right password closes the alert. A wrong one leaves it open, so Ok is clicked to
            // let `mostrar` return 0.
            aberta = a->isVisible();
            textoFicou = a->txtPassword->text();
            if (aberta) QTest::mouseClick(a->cmdOk, Qt::LeftButton);
        });
        EXPECT_EQ(mostrar("C1"), c.resultado) << c.utilizador << c.digitada;
        EXPECT_TRUE(alturaMaior);
        EXPECT_EQ(aberta, c.resultado == 0) << c.utilizador << c.digitada;
        // The typed text stays in txtPassword after Confirma, both on success and on failure.
        EXPECT_EQ(textoFicou, QString(c.digitada));
        EXPECT_EQ(respostas.pedidos().size(), c.invalida ? 1u : 0u) << c.utilizador << c.digitada;
        if (c.invalida) {
            EXPECT_EQ(respostas.pedidos()[0].texto, "Password Inválida!");
        }
        if (QString(c.utilizador) == "05") {
            EXPECT_EQ(login, "gerente");
        }
    }
}

// With no authorised user on C2, Desbloquear is hidden, the client's description is appended to
// the second message after a CRLF, and the first label blinks on a 500 ms timer.
TEST_F(AlertaVencidos, TextosSemAutorizadoEPiscar) {
    const QString original = mensagem2;
    QString m1, m2;
    bool desbloquearVisivel = true, piscou = false;
    quandoAparecer<Alerta>("frmClienteBloqueioDocumentos_ALERT", [&](Alerta* a) {
        m1 = a->lblMensagem1->text();
        m2 = a->lblMensagem2->text();
        desbloquearVisivel = a->cmdDesbloquear->isVisible();
        EXPECT_EQ(a->tmrMensagem->interval(), 500);
        const bool inicio = a->lblMensagem1->isVisible();
        // Waits up to 5 s for the visibility to flip and up to 5 s more for it to flip back, which
        // is one whole blink.
        piscou = QTest::qWaitFor([&] { return a->lblMensagem1->isVisible() != inicio; }, 5000) &&
                 QTest::qWaitFor([&] { return a->lblMensagem1->isVisible() == inicio; }, 5000);
        QTest::mouseClick(a->cmdOk, Qt::LeftButton);
    });
    EXPECT_EQ(mostrar("C2"), 0);
    EXPECT_EQ(m1, "Cliente com DOCUMENTOS VENCIDOS");
    EXPECT_EQ(m2, original + "\r\n( Sem Autorizado )");
    EXPECT_FALSE(desbloquearVisivel);
    EXPECT_TRUE(piscou);
    EXPECT_EQ(mensagem2, original);
}

} // namespace
} // namespace teste
