/*
 * Tests the form helpers in EDiv and Kilmo: key translation, lookup in "key:text;" option lists,
 * centring and enabling, waiting, keeping a window on top at a stored position, and finding open
 * windows by name. The FiltroTeste fixture installs the key filter on a shown form and drives it
 * with real key events. There, the tag "1" decides whether Enter and Escape move focus. The last
 * tests check EDiv::Alert and the Alert class through the recorded Prompt service, which maps
 * answers back to option numbers.
 */
#include "Modal.h"
#include "core/EDivAlert.h"
#include "platform/Definicoes.h"
#include "platform/Prompt.h"
#include "support/BaseTeste.h"
#include "ui/EDivFormularios.h"
#include "ui/KilmoFormularios.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using teste::tecla;

TEST(ControlEnter, Teclas) {
    struct Caso {
        int16_t tecla;
        QString tag;
        int16_t resultado;
    } casos[] = {
        {39, "1", 96},  {39, "", 96},                                            // apostrophe -> grave accent
        {96, "", 0},    {126, "", 0}, {94, "1", 0},  {180, "", 0}, {168, "", 0}, // accents swallowed
        {13, "1", 0},   {27, "1", 0},                                            // sent on as Tab / Shift+Tab
        {13, "1 ", 13}, {13, "", 13}, {27, "0", 27},                             // only the tag "1"
        {65, "1", 65},  {8, "1", 8},
    };
    // ControlEnter changes the key code in place; 0 means the key is consumed. Enter and Escape
    // are consumed only when the tag is exactly "1", so "1 " or "0" leave them as they are. The
    // apostrophe becomes a grave accent whatever the tag.
    for (const auto& c : casos) {
        int16_t k = c.tecla;
        EDiv::ControlEnter(k, c.tag);
        EXPECT_EQ(k, c.resultado) << c.tecla << " tag '" << c.tag.toStdString() << "'";
    }
}

// Entries are "key:text;" and only the first colon splits, so "h:10:30;" yields "10:30". A key
// that is absent, or sits in the last entry without ";", gives "". An entry with no colon, or the
// 32768-separator list, gives no value at all.
TEST(eselChave, ListaDeOpcoes) {
    const QString papel =
        "9:A4 210x297mm;40:Letter 8.5x12;1:Letter 8.5x11;3:Tabloid 11x17;11:A5 148x210;256:Definido;";
    struct Caso {
        QString chave, lista;
        std::optional<QString> texto;
    } casos[] = {
        {"9", papel, "A4 210x297mm"},
        {"256", papel, "Definido"},
        {"7", papel, ""},
        {"ab", "AB:Maiúsculas;", "Maiúsculas"},
        {"h", "h:10:30;", "10:30"},
        {"b", "a:x;b:y", ""},     // the last entry has no ";"
        {" a", "a:x; a:y;", "y"}, // keys are not trimmed
        {"a", "", ""},
        {"a", "sem dois pontos;", std::nullopt},
        {"a", QString(32768, ';'), std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EDiv::eselChave(c.chave, c.lista), c.texto) << c.chave.toStdString();
}

TEST(Formularios, CenterForm) {
    QWidget form, pai;
    form.setGeometry(0, 0, 300, 200);
    pai.setGeometry(100, 50, 500, 400);
    // Centred in the parent: (100 + (500 − 300) / 2, 50 + (400 − 200) / 2) = (200, 150).
    EDiv::CenterForm(&form, &pai);
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(100 + 100, 50 + 100));

    pai.setGeometry(100, 50, 200, 100); // smaller: aligned with the parent's edges
    // A negative offset, here (200 − 300) / 2 = −50, is not applied, so the form aligns with the
    // parent's top-left corner.
    EDiv::CenterForm(&form, &pai);
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(100, 50));

    // Without a parent the form is centred on its screen. Dividing by 10 tolerates a few pixels
    // from the window frame.
    EDiv::CenterForm(&form);
    const QRect e = form.screen()->geometry();
    EXPECT_EQ(form.frameGeometry().center().x() / 10, e.center().x() / 10);
    EXPECT_EQ(form.frameGeometry().center().y() / 10, e.center().y() / 10);
}

TEST(Formularios, EnableFrame) {
    QWidget form;
    auto* fra = new QGroupBox(&form);
    fra->setObjectName("fraDados");
    auto* normal = new QLineEdit(fra);
    auto* fixo = new QLineEdit(fra);
    EDiv::setTag(fixo, "0");
    auto* fora = new QLineEdit(&form);
    // Only the frame's children are disabled, and a child tagged "0" is skipped. The frame itself
    // and controls outside it stay enabled.
    EDiv::EnableFrame(&form, fra, false);
    EXPECT_FALSE(normal->isEnabled());
    EXPECT_TRUE(fixo->isEnabled());
    EXPECT_TRUE(fora->isEnabled());
    EXPECT_TRUE(fra->isEnabled());
    EDiv::EnableFrame(&form, fra, true);
    EXPECT_TRUE(normal->isEnabled());
}

TEST(Formularios, Espera) {
    QElapsedTimer t;
    t.start();
    EDiv::Espera(0);
    EDiv::Espera(-3);
    // Zero and negative waits return at once.
    EXPECT_LT(t.elapsed(), 500); // not the second a wait would take
    const qint64 inicio = QDateTime::currentSecsSinceEpoch();
    EDiv::Espera(1);
    // A wait of one second ends in the next whole second of the epoch clock.
    EXPECT_EQ(QDateTime::currentSecsSinceEpoch() - inicio, 1);
}

TEST(Formularios, FormAlwaysOnTop) {
    // DefinicoesTeste keeps the settings saved here apart from the real ones.
    teste::DefinicoesTeste definicoes;
    QWidget form;
    form.setObjectName("frmExporta");
    ASSERT_TRUE(EDiv::FormAlwaysOnTop(&form)); // no settings: the top-left corner
    EXPECT_EQ(form.pos(), QPoint(0, 0));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);

    const QString app = QCoreApplication::applicationName();
    // Positions are stored under the application name, in a section named after the form's
    // objectName, as X and Y. The stored 1500 and 3014 place it at (100, 200).
    Definicoes::SaveSetting(app, "frmExporta", "X", "1500");
    Definicoes::SaveSetting(app, "frmExporta", "Y", "3014");
    ASSERT_TRUE(EDiv::FormAlwaysOnTop(&form));
    EXPECT_EQ(form.pos(), QPoint(100, 200));

    Definicoes::SaveSetting(app, "frmExporta", "Y", "cima");
    // A Y that is not a number makes the call fail.
    EXPECT_FALSE(EDiv::FormAlwaysOnTop(&form));
}

TEST(Formularios, IsLoaded) {
    QString nome = "  wmenu ";
    // The name is passed by reference and comes back trimmed and upper-cased, whatever the result.
    EXPECT_FALSE(Kilmo::IsLoaded(nome));
    EXPECT_EQ(nome, "WMENU");

    QWidget menu;
    menu.setObjectName("WMenu");
    auto* mdi = new QMdiArea(&menu);
    auto* filho = new QWidget;
    filho->setObjectName("frmEquivalencias");
    mdi->addSubWindow(filho);
    nome = "wmenu";
    // The lookup ignores case and covers both the top-level window named WMenu and the subwindows
    // of its MDI area.
    EXPECT_TRUE(Kilmo::IsLoaded(nome));
    nome = "FRMEQUIVALENCIAS";
    EXPECT_TRUE(Kilmo::IsLoaded(nome));
    EXPECT_EQ(Janelas::formulario("frmequivalencias"), filho);
}

// A form whose entry controls carry the tag "1", and one that does not.
class FiltroTeste : public ::testing::Test {
protected:
    // Only a and b get the tag "1". The form must be shown and active so that tecla() reaches the
    // focused widget, and processEvents lets the focus change settle.
    void SetUp() override {
        form.setObjectName("frmEntrada");
        auto* l = new QVBoxLayout(&form);
        for (auto** e : {&a, &b, &c}) {
            *e = new QLineEdit(&form);
            l->addWidget(*e);
        }
        EDiv::setTag(a, "1");
        EDiv::setTag(b, "1");
        EDiv::instalarFiltro(&form);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        a->setFocus();
        QCoreApplication::processEvents();
    }
    QWidget form;
    QLineEdit *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(FiltroTeste, EnterEEscMovemOFoco) {
    tecla(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(b->hasFocus());
    tecla(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(c->hasFocus());
    // Enter moves on only from a tagged control, so c keeps focus. Escape on a tagged control goes
    // back one.
    tecla(Qt::Key_Return); // no tag: Enter stays here
    QCoreApplication::processEvents();
    EXPECT_TRUE(c->hasFocus());
    b->setFocus();
    tecla(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(a->hasFocus());
}

TEST_F(FiltroTeste, ApostrofoEAcentos) {
    // The typed grave, caret and tilde are swallowed and the apostrophe becomes a grave accent. c
    // has no tag yet is converted too, so this part does not depend on the tag.
    QTest::keyClicks(a, "d'ali`^~");
    EXPECT_EQ(a->text(), "d`ali");
    c->setFocus();
    QTest::keyClicks(c, "o'");
    EXPECT_EQ(c->text(), "o`");
}

TEST_F(FiltroTeste, SelecionaTudoAoFocar) {
    b->setText("Texto");
    b->deselect();
    tecla(Qt::Key_Tab);
    ASSERT_TRUE(b->hasFocus());
    // Selecting the text happens after the focus change, so the test polls for it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return b->hasSelectedText(); }));
    EXPECT_EQ(b->selectedText(), "Texto");
}

TEST_F(FiltroTeste, BotoesPorDefeitoECancelar) {
    auto* ok = new QPushButton("OK", &form);
    auto* sair = new QPushButton("Sair", &form);
    ok->setDefault(true);
    EDiv::setCancel(sair, true);
    ok->show();
    sair->show();
    int oks = 0, saidas = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++oks; });
    QObject::connect(sair, &QPushButton::clicked, [&] { ++saidas; });
    a->setFocus();
    // Enter on a tagged field goes to the default button instead of moving focus, and Escape goes
    // to the cancel button, so focus stays on a.
    tecla(Qt::Key_Return); // the default button wins over the tag
    tecla(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(saidas, 1);
    EXPECT_TRUE(a->hasFocus());
    sair->setFocus();
    tecla(Qt::Key_Return); // a focused button takes Enter
    EXPECT_EQ(saidas, 2);
}

TEST_F(FiltroTeste, MandaTeclas) {
    a->setText("abc");
    a->setCursorPosition(3);
    EXPECT_TRUE(EDiv::MandaTeclas(36)); // Home
    QCoreApplication::processEvents();
    EXPECT_EQ(a->cursorPosition(), 0);
    // Codes outside the ones it sends make it return false; 256 and −1 are both refused.
    EXPECT_FALSE(EDiv::MandaTeclas(256));
    EXPECT_FALSE(EDiv::MandaTeclas(-1));
}

TEST(EDivAlert, ElementosEmFaltaSaoSaltados) {
    Prompt::RespostasGravadas respostas;
    respostas.responder(2);
    // An array that starts at 1: element 0 does not exist.
    EXPECT_EQ(EDiv::Alert("Escolha", {QVariant(), "Primeira", 3.5}), 2);
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].tipo, Prompt::Tipo::Escolha);
    EXPECT_EQ(respostas.pedidos()[0].opcoes, QStringList({"Primeira", "3.5"}));
    EXPECT_EQ(intRespostaAlert, 2);
    // Cancelled (the scripted default): 0.
    EXPECT_EQ(EDiv::Alert("Escolha", {"a"}), 0);
}

TEST(EDivAlert, AlertaDeDoisBotoes) {
    Prompt::RespostasGravadas respostas;
    Alert a;
    a.Titulo = "Aviso";
    a.Messa = "Continuar?";
    a.Opcao1 = "  ";
    a.Opcao2 = "&Sair";
    respostas.responder(1);
    // The blank first option is hidden: the only button shown is option 2.
    EXPECT_EQ(a.DoAlert(), 2);
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].titulo, "Aviso");
    EXPECT_EQ(respostas.pedidos()[0].texto, "Continuar?");
    EXPECT_EQ(respostas.pedidos()[0].botoes, QStringList({"&Sair"}));
    a.Opcao1 = "&Continuar";
    respostas.responder(2);
    EXPECT_EQ(a.DoAlert(), 2);
    // With no scripted answer left the request counts as closed, and the first shown option, now
    // option 1, is returned.
    EXPECT_EQ(a.DoAlert(), 1); // closed: the first button shown
}
