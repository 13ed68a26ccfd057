/*
 * Tests the main window WMenu. They cover opening registered child forms through Ganchos under the
 * access rights in acessos, refusing to start when the company has no parameters, reporting the
 * table-creation hook's failures once, the sizing of status panels and child windows, and the
 * version timer ending the program. The fixture sets user 01, and TearDown unregisters every form
 * factory and hook the tests install, so a factory that captured a test's locals is never called
 * afterwards.
 */
#include "SessaoBase.h"
#include "core/ParametrosEmpresa.h"
#include "platform/Relogio.h"
#include "session/Ganchos.h"
#include "session/WMenu.h"

#include <QApplication>
#include <QLocale>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

class WMenuTeste : public teste::SessaoBase {
protected:
    void SetUp() override {
        SessaoBase::SetUp();
        strSimbolo = "%";
        strSessaoUtilizador = "01";
    }
    void TearDown() override {
        Ganchos::registarJanela("frmTmn_Clientes", {});
        Ganchos::registarJanela("frmImpTmn_TabTipoMov", {});
        Ganchos::instalarCriacaoTabelas({});
        SessaoBase::TearDown();
    }
};

TEST_F(WMenuTeste, JanelasDosOutrosPeloRegistoEPelaPorta) {
    int criadas = 0;
    // The factory counts its calls so the test can show that a second open reuses the window.
    Ganchos::registarJanela("frmTmn_Clientes", [&](QWidget* pai) {
        ++criadas;
        auto* w = new QWidget(pai);
        w->setWindowTitle(QString::fromUtf8("Equivalências para Clientes"));
        auto* b = new QPushButton("&Actualizar", w);
        b->setObjectName("cmdActualizar");
        return w;
    });
    WMenu menu;
    const QString caption = QString::fromUtf8("Equivalências para Clientes");
    QMdiSubWindow* s = menu.abrirJanela("frmTmn_Clientes", caption);
    ASSERT_TRUE(s);
    // The sub-window's widget is named after the form key, whatever title the factory gave it.
    EXPECT_EQ(s->widget()->objectName(), "frmTmn_Clientes");
    EXPECT_EQ(menu.abrirJanela("frmTmn_Clientes", caption), s) << "one window per form, kept";
    EXPECT_EQ(criadas, 1);

    strSessaoUtilizador = "02";
    s->close();
    // After the close the form is opened anew, and for user 02 it is refused with one prompt.
    EXPECT_FALSE(menu.abrirJanela("frmTmn_Clientes", caption));
    EXPECT_EQ(textos(), QStringList({"Acesso Negado !"}));
    // The refused form's row is keyed by the program name, the form key and the caption joined
    // together.
    EXPECT_EQ(srv.lig().escalar("SELECT value FROM acessos WHERE chave = ?", {"WTarvoTmnfrmTmn_Clientes" + caption})->toInt(),
              0)
        << "the refused form's row is created switched off";

    respostas.limpar();
    // This form has no registered factory. It is refused at first; once its form-level row (empty
    // ctrl) is switched on it is allowed but reported as not yet available, and both calls return
    // null.
    EXPECT_FALSE(menu.abrirJanela("frmTmn_Exportacao", "Exportação de Dados para TMN"));
    ASSERT_TRUE(srv.lig().executar("UPDATE acessos SET value = 1 WHERE form = 'frmTmn_Exportacao' AND ctrl = ''"));
    EXPECT_FALSE(menu.abrirJanela("frmTmn_Exportacao", "Exportação de Dados para TMN"));
    ASSERT_EQ(respostas.pedidos().size(), 2u);
    EXPECT_TRUE(respostas.pedidos()[1].texto.contains("ainda não está disponível")) << "allowed, but not built";
}

TEST_F(WMenuTeste, EmpresaSemParametrosTerminaSemCriarTabelas) {
    ASSERT_TRUE(srv.lig().executar("DELETE FROM ParamGeral"));
    WMenu menu;
    // Without parameters carregar fails, ends the program once and prompts before any program
    // table is created.
    EXPECT_FALSE(menu.carregar());
    EXPECT_EQ(fins, 1);
    EXPECT_TRUE(textos().contains("Empresa não está devidamente configurada!"));
    EXPECT_FALSE(srv.lig().existeTabela("Tmn_Config"));
}

TEST_F(WMenuTeste, TabelasDoProgramaPeloGanchoFalhasDitasUmaVez) {
    int chamadas = 0;
    Ganchos::instalarCriacaoTabelas([&](db::Ligacao& lig, QStringList* falhas) {
        ++chamadas;
        EXPECT_TRUE(lig.aberta());
        falhas->append("Tmn_Equivalencias: recusada");
        falhas->append("Tmn_Config: recusada");
        // A false result from the hook still lets the main window load, as shown below.
        return false;
    });
    WMenu menu;
    EXPECT_TRUE(menu.carregar()) << "the main window opens all the same";
    EXPECT_EQ(chamadas, 1);
    const QStringList t = textos().filter("Tmn_");
    ASSERT_EQ(t.size(), 1) << textos().join("\n").toStdString();
    // All failure lines from the hook are joined with newlines into a single prompt.
    EXPECT_TRUE(t[0].contains("Tmn_Equivalencias: recusada\nTmn_Config: recusada"));
}

// At the main window's first size every status panel shows its whole text,
// and a child window's frame is wide enough for its title.
TEST_F(WMenuTeste, TextosCabemNoPrimeiroTamanho) {
    const QString titulo = QString::fromUtf8("Listagem de Equivalências para Tipos de Movimento");
    Ganchos::registarJanela("frmImpTmn_TabTipoMov", [&](QWidget* pai) {
        auto* w = new QWidget(pai);
        w->setWindowTitle(titulo);
        w->resize(200, 100);
        return w;
    });
    strSessaoNomeEmpresa = QString::fromUtf8("Empresa de Demonstração, Lda");
    strSessaoLoginUtilizador = "admin";
    strArmazemDefeito = "001";
    strCaixaDefeito = "001";
    WMenu menu;
    ASSERT_TRUE(menu.carregar());
    menu.show();
    // The clock is fixed so the date and time panel text is known, and it is released right after
    // the tick so later code sees the real time.
    Relogio::fixar(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9)));
    menu.Timer1_Timer();
    Relogio::libertar();
    // The user's regional short date and long time, without a time zone.
    const QString texto = menu.painel[1]->text();
    EXPECT_TRUE(texto.startsWith(QLocale::system().toString(QDate(2026, 3, 5), QLocale::ShortFormat) + " "))
        << texto.toStdString();
    EXPECT_TRUE(texto.endsWith("07:08:09")) << texto.toStdString();
    // Pending layout runs so the panel widths are those of the first shown size.
    QApplication::processEvents();
    for (QLabel* p : menu.painel)
        EXPECT_GE(p->contentsRect().width(), p->fontMetrics().horizontalAdvance(p->text()))
            << p->objectName().toStdString() << ": " << p->text().toStdString();
    QMdiSubWindow* s = menu.abrirJanela("frmImpTmn_TabTipoMov", titulo);
    ASSERT_TRUE(s);
    EXPECT_GT(s->width(), s->fontMetrics().horizontalAdvance(titulo) + 3 * 16);
    menu.close();
}

// A child window opens at the size it gave itself, at the client area's top
// left corner, with a close box but no minimise or maximise button.
TEST_F(WMenuTeste, JanelaNoSeuTamanhoNoCanto) {
    Ganchos::registarJanela("frmTmn_Clientes", [&](QWidget* pai) {
        auto* w = new QWidget(pai);
        auto* l = new QVBoxLayout(w);
        l->addWidget(new QLabel("x", w));
        w->resize(560, 300);
        return w;
    });
    WMenu menu;
    ASSERT_TRUE(menu.carregar());
    menu.show();
    // Events are processed so the main window is laid out before the child opens.
    QApplication::processEvents();
    const QString caption = QString::fromUtf8("Equivalências para Clientes");
    QMdiSubWindow* s = menu.abrirJanela("frmTmn_Clientes", caption);
    ASSERT_TRUE(s);
    QApplication::processEvents();
    EXPECT_EQ(s->widget()->size(), QSize(560, 300));
    // The child is placed at the top left of the client area rather than cascaded.
    EXPECT_EQ(s->pos(), QPoint(0, 0));
    EXPECT_TRUE(s->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(s->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(s->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    menu.close();
}

TEST_F(WMenuTeste, BaseActualizadaPorVersaoSuperior) {
    WMenu menu;
    menu.tmrVersao_Timer();
    // A base holding the program's version leaves the timer silent.
    EXPECT_EQ(fins, 0);
    EXPECT_TRUE(respostas.pedidos().empty());
    ASSERT_TRUE(srv.lig().executar("UPDATE Actualiza SET Versao = '000200000000'"));
    // A higher base version makes the next tick prompt once and end the program.
    menu.tmrVersao_Timer();
    EXPECT_EQ(fins, 1);
    EXPECT_EQ(textos(),
              QStringList({"Atenção que a base de dados foi actualizada por uma versão do aplicativo superior à sua !"}));
}

} // namespace
