#include "Modal.h"
#include "core/EDivAlert.h"
#include "ui/EDivFormularios.h"
#include "ui/JanelasPrompt.h"
#include "ui/WAlert1.h"
#include "ui/frmMsgBox.h"
#include "ui/frmMsgINFORMA.h"

#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>
#include <memory>

using teste::quandoAbrir;
using teste::tecla;

namespace {
// The real windows answer while it lives.
struct ComJanelas {
    ComJanelas() { anterior = Prompt::instalar(&JanelasPrompt::responder); }
    ~ComJanelas() { Prompt::instalar(anterior); }
    Prompt::Responder anterior;
};

// A main window named as the program's, at a given size.
std::unique_ptr<QMainWindow> menuPrincipal(QSize tamanho) {
    auto w = std::make_unique<QMainWindow>();
    w->setObjectName("WMenu");
    w->setGeometry(QRect(QPoint(300, 200), tamanho));
    w->show();
    return w;
}

void informar(const QString& texto, bool guarda = false) {
    frmMsgINFORMA::Informacao(texto, "C", "Informação", "MS Sans Serif", guarda, 10, false);
}
} // namespace

// ---- information window

TEST(frmMsgINFORMA, UmaPalavraDaLarguraMinima) {
    frmMsgINFORMA j;
    j.preparar("Ok", "C", "Informação", "MS Sans Serif", false, 10, false);
    const auto& g = j.geometria();
    EXPECT_EQ(g.largura, 2500);
    EXPECT_EQ(g.leftOk, 2500 / 2.0 - 1335 / 2.0 - 100);
    EXPECT_EQ(g.topOk, 120 + g.alturaLabel + 300);
    EXPECT_EQ(g.altura, g.topOk + 400 + 600);
    EXPECT_EQ(j.windowTitle(), "Informação");
    EXPECT_EQ(j.cmdOk->text(), "O&K");
    EXPECT_EQ(j.lblMensagem->objectName(), "lblMensagem");
}

TEST(frmMsgINFORMA, QuebrasDeLinhaCrescemAJanela) {
    frmMsgINFORMA um, tres;
    um.preparar("Linha", "C", "", "MS Sans Serif", false, 10, false);
    tres.preparar("Linha\rLinha\r\nLinha", "C", "", "MS Sans Serif", false, 10, false);
    const double linha = EDiv::twips(um.lblMensagem->fontMetrics().lineSpacing());
    const double acrescimo = tres.geometria().alturaLabel - um.geometria().alturaLabel;
    EXPECT_NEAR(acrescimo, 2 * linha, 2 * EDiv::kTwipsPorPixel);
    EXPECT_EQ(tres.geometria().topOk - um.geometria().topOk, acrescimo);
    EXPECT_EQ(tres.geometria().altura - um.geometria().altura, acrescimo);
    // A long line widens it past the minimum.
    frmMsgINFORMA longa;
    longa.preparar(QString(120, 'W'), "C", "", "MS Sans Serif", false, 10, false);
    EXPECT_EQ(longa.geometria().largura, longa.geometria().larguraLabel + 500);
}

TEST(frmMsgINFORMA, Alinhamento) {
    struct Caso {
        QString letra;
        Qt::Alignment h;
    } casos[] = {{"E", Qt::AlignLeft},    {"D", Qt::AlignRight},   {"C", Qt::AlignHCenter},
                 {"e", Qt::AlignHCenter}, {"d", Qt::AlignHCenter}, {"", Qt::AlignHCenter}};
    for (const auto& c : casos) {
        frmMsgINFORMA j;
        j.preparar("x", c.letra, "", "MS Sans Serif", false, 10, false);
        EXPECT_EQ(j.lblMensagem->alignment() & Qt::AlignHorizontal_Mask, c.h) << c.letra.toStdString();
    }
}

TEST(frmMsgINFORMA, CentradaNoMenuOuNoEcra) {
    {
        frmMsgINFORMA j;
        j.preparar("x", "C", "", "MS Sans Serif", false, 10, false);
        const QSize ecra = j.screen()->geometry().size();
        EXPECT_EQ(j.geometria().top, EDiv::twips(ecra.height()) / 2 - j.geometria().altura / 2);
        EXPECT_EQ(j.geometria().left, EDiv::twips(ecra.width()) / 2 - j.geometria().largura / 2);
    }
    auto menu = menuPrincipal(QSize(600, 450));
    for (bool minimizado : {false, true}) {
        if (minimizado) menu->showMinimized();
        frmMsgINFORMA j;
        j.preparar("x", "C", "", "MS Sans Serif", false, 10, false);
        const QSize m = menu->frameGeometry().size();
        // Measured from the screen's top-left corner: the menu's own position is not added.
        EXPECT_EQ(j.geometria().top, EDiv::twips(m.height()) / 2 - j.geometria().altura / 2);
        EXPECT_EQ(j.geometria().left, EDiv::twips(m.width()) / 2 - j.geometria().largura / 2);
        EXPECT_EQ(j.pos(), QPoint(EDiv::pixels(j.geometria().left), EDiv::pixels(j.geometria().top)));
    }
}

TEST(frmMsgINFORMA, EnterEEscFecham) {
    ComJanelas janelas;
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Escape}) {
        bool fechou = false;
        quandoAbrir([&](QDialog* d) {
            auto* j = qobject_cast<frmMsgINFORMA*>(d);
            ASSERT_TRUE(j);
            EXPECT_EQ(QApplication::focusWidget(), j->cmdOk);
            EXPECT_FALSE(j->cmdFocus->isVisible());
            tecla(k);
            fechou = !j->isVisible();
        });
        informar("Mensagem");
        EXPECT_TRUE(fechou) << k;
    }
}

TEST(frmMsgINFORMA, GuardaDeFocoSoFechaComOK) {
    ComJanelas janelas;
    bool abertaDepoisDasTeclas = false;
    quandoAbrir([&](QDialog* d) {
        auto* j = qobject_cast<frmMsgINFORMA*>(d);
        EXPECT_EQ(QApplication::focusWidget(), j->cmdFocus);
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Escape);
        QTest::qWait(20);
        abertaDepoisDasTeclas = j->isVisible();
        QTest::mouseClick(j->cmdOk, Qt::LeftButton);
    });
    informar("Não feche sem ler", true);
    EXPECT_TRUE(abertaDepoisDasTeclas);
}

TEST(frmMsgINFORMA, PonteiroDoRatoSetaDuranteAJanela) {
    ComJanelas janelas;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Qt::CursorShape durante = Qt::BlankCursor;
    quandoAbrir([&](QDialog* d) {
        durante = QApplication::overrideCursor()->shape();
        d->findChild<QPushButton*>("cmdOk")->click();
    });
    informar("x");
    EXPECT_EQ(durante, Qt::ArrowCursor);
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
}
