/*
 * Drives the real message windows through JanelasPrompt: the information window, the question
 * window with up to three buttons and an optional link line, and the list-choice alert. preparar()
 * computes each layout in twips into geometria(), and the tests check those numbers before any
 * window is shown. For behaviour, quandoAbrir arms a handler before the blocking call, and the
 * handler presses keys or clicks inside the open dialog. ComJanelas swaps the Prompt responder for
 * the windows' own and restores it afterwards.
 */
#include "Modal.h"
#include "core/EDivAlert.h"
#include "core/Erros.h"
#include "core/Sessao.h"
#include "ui/EDivFormularios.h"
#include "ui/JanelasPrompt.h"
#include "ui/WAlert1.h"
#include "ui/frmMsgBox.h"
#include "ui/frmMsgINFORMA.h"

#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>
#include <memory>

using teste::quandoAbrir;
using teste::tecla;

namespace {
// The real windows answer while it lives.
struct ComJanelas {
    // The previous responder is kept and put back on destruction, so later tests return to
    // recorded answers.
    ComJanelas() { anterior = Prompt::instalar(&JanelasPrompt::responder); }
    ~ComJanelas() { Prompt::instalar(anterior); }
    Prompt::Responder anterior;
};

// A main window named as the program's, at a given size.
std::unique_ptr<QMainWindow> menuPrincipal(QSize tamanho) {
    // The windows look for an object named WMenu to centre on, so the name matters more than the
    // class.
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
    // The width floors at 2500 for one short word. The OK button sits at 1250 − 667.5 − 100 =
    // 482.5, 300 below the label, and the window is 1000 taller than the button's top.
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
    // A lone "\r" and "\r\n" both break the line, giving three lines. The label grows by two line
    // spacings, within two pixels' rounding, and the button and window move down by that same
    // amount.
    tres.preparar("Linha\rLinha\r\nLinha", "C", "", "MS Sans Serif", false, 10, false);
    const double linha = EDiv::twips(um.lblMensagem->fontMetrics().lineSpacing());
    const double acrescimo = tres.geometria().alturaLabel - um.geometria().alturaLabel;
    EXPECT_NEAR(acrescimo, 2 * linha, 2 * EDiv::kTwipsPorPixel);
    EXPECT_EQ(tres.geometria().topOk - um.geometria().topOk, acrescimo);
    EXPECT_EQ(tres.geometria().altura - um.geometria().altura, acrescimo);
    // A long line widens it past the minimum.
    frmMsgINFORMA longa;
    longa.preparar(QString(120, 'W'), "C", "", "MS Sans Serif", false, 10, false);
    // Past the minimum, the width is the label's width plus 500.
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
        // With no main window the dialog is centred on the screen, in twips.
        EXPECT_EQ(j.geometria().top, EDiv::twips(ecra.height()) / 2 - j.geometria().altura / 2);
        EXPECT_EQ(j.geometria().left, EDiv::twips(ecra.width()) / 2 - j.geometria().largura / 2);
    }
    auto menu = menuPrincipal(QSize(600, 450));
    for (bool minimizado : {false, true}) {
        // Whether the menu is shown or minimised, the dialog centres on the menu's frame size. It
        // is measured from the screen origin, and pos() is the pixel form of the twips.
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
            // Without the guard, focus starts on cmdOk, cmdFocus stays hidden, and either Enter or
            // Escape closes the window.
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
        // With the guard, focus starts on cmdFocus, so Enter and Escape leave the window open and
        // only a mouse click on OK closes it.
        EXPECT_EQ(QApplication::focusWidget(), j->cmdFocus);
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Escape);
        QCoreApplication::processEvents(); // whatever the keys queued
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
        // While the window is up the pointer is an arrow, and the caller's wait cursor comes back
        // afterwards, still on the override stack.
        durante = QApplication::overrideCursor()->shape();
        d->findChild<QPushButton*>("cmdOk")->click();
    });
    informar("x");
    EXPECT_EQ(durante, Qt::ArrowCursor);
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
}

// ---- question window

namespace {
// The helper builds the question with default button 1 and cancel shown unless told otherwise,
// then returns only the computed layout.
frmMsgBox::Geometria geometriaPergunta(const QString& msg, const QString& b1 = "&Sim",
                                       const QString& b2 = "&Não", bool cancelar = true,
                                       const QString& link = "") {
    frmMsgBox j;
    j.preparar(msg, 1, b1, b2, cancelar, "", link, nullptr, 0);
    return j.geometria();
}
} // namespace

TEST(frmMsgBox, AlturaDaMensagemPeloComprimento) {
    struct Caso {
        int n;
        double altura;
    } casos[] = {{0, 600},    {44, 600},   {45, 800},   {100, 800}, {101, 1200},
                 {200, 1200}, {201, 2000}, {500, 2000}, {501, 855}};
    for (const auto& c : casos) {
        auto g = geometriaPergunta(QString(c.n, 'a'));
        EXPECT_EQ(g.alturaLabel, c.altura) << c.n;
        EXPECT_EQ(g.topBotoes, 120 + c.altura + 150) << c.n;
        EXPECT_EQ(g.altura, g.topBotoes + 400 + 600) << c.n;
    }
}

TEST(frmMsgBox, LegendaLongaAlteiaOsBotoes) {
    // An 18-character caption keeps buttons 400 high. A 19-character caption in either button
    // makes them 680, so the window is 120 + 600 + 150 + 680 + 600 = 2150.
    EXPECT_EQ(geometriaPergunta("?", QString(18, 'x')).alturaBotoes, 400);
    auto g = geometriaPergunta("?", "&Sim", QString(19, 'x'));
    EXPECT_EQ(g.alturaBotoes, 680);
    EXPECT_EQ(g.altura, 120 + 600 + 150 + 680 + 600);
}

TEST(frmMsgBox, LinhaDeLigacaoAumentaAJanela) {
    const double base = geometriaPergunta("?").altura;
    struct Caso {
        int n;
        double mais;
    } casos[] = {{1, 500}, {80, 500}, {81, 650}, {120, 650}, {121, 900}};
    for (const auto& c : casos) {
        auto g = geometriaPergunta("?", "&Sim", "&Não", true, QString(c.n, 'l'));
        EXPECT_EQ(g.altura - base, c.mais) << c.n;
        EXPECT_EQ(g.linhaY, g.topBotoes + g.alturaBotoes + 150);
        EXPECT_EQ(g.topLink, g.linhaY + 70);
    }
    EXPECT_EQ(geometriaPergunta("?", "&Sim", "&Não", true, "   ").altura, base);
}

TEST(frmMsgBox, DesenhoLegendasESemCancelar) {
    frmMsgBox j;
    // A blank title becomes "Confirmação". Without cancel, button 0 is hidden and button 2 moves
    // to 3900 instead of 2040. An empty link keeps lblLink hidden.
    j.preparar("Confirma?", 1, "&Gravar", "&Sair", false, "  ", "", nullptr, 0);
    EXPECT_EQ(j.windowTitle(), "Confirmação");
    EXPECT_EQ(j.cmdOpcao[1]->text(), "&Gravar");
    EXPECT_EQ(j.cmdOpcao[2]->text(), "&Sair");
    EXPECT_FALSE(j.cmdOpcao[0]->isVisibleTo(&j));
    EXPECT_EQ(j.geometria().leftBotao2, 3900);
    EXPECT_EQ(j.cmdOpcao[2]->x(), EDiv::pixels(3900));
    EXPECT_FALSE(j.lblLink->isVisibleTo(&j));

    j.preparar("Confirma?", 1, "&Sim", "&Não", true, "Exportar", "", nullptr, 0);
    EXPECT_EQ(j.windowTitle(), "Exportar");
    EXPECT_TRUE(j.cmdOpcao[0]->isVisibleTo(&j));
    EXPECT_EQ(j.geometria().leftBotao2, 2040);
}

TEST(frmMsgBox, CarregamentoCentraSalvoSeInibido) {
    {
        frmMsgBox j;
        const QRect e = j.screen()->geometry();
        EXPECT_EQ(j.pos(),
                  QPoint(e.left() + (e.width() - j.width()) / 2, e.top() + (e.height() - j.height()) / 2));
    }
    // With blnInibeFormLoad set the constructor skips centring and leaves the window at (0, 0).
    // The flag is cleared at once because other windows read it too.
    blnInibeFormLoad = true;
    frmMsgBox j;
    blnInibeFormLoad = false;
    EXPECT_EQ(j.pos(), QPoint(0, 0));
}

TEST(frmMsgBox, Respostas) {
    ComJanelas janelas;
    struct Caso {
        const char* nome;
        int16_t defeito;
        bool cancelar;
        std::function<void(frmMsgBox*)> acao;
        int16_t esperada;
    } casos[] = {
        {"Enter no botão por defeito 1", 1, false, [](frmMsgBox*) { tecla(Qt::Key_Return); }, 1},
        {"Enter no botão por defeito 2", 2, true, [](frmMsgBox*) { tecla(Qt::Key_Return); }, 2},
        {"Tab e Enter", 1, false, [](frmMsgBox*) { tecla(Qt::Key_Tab), tecla(Qt::Key_Return); }, 2},
        {"Esc com cancelar", 1, true, [](frmMsgBox*) { tecla(Qt::Key_Escape); }, 0},
        {"Botão 2", 1, true, [](frmMsgBox* j) { QTest::mouseClick(j->cmdOpcao[2], Qt::LeftButton); }, 2},
        {"Caixa de fecho", 1, true, [](frmMsgBox* j) { j->close(); }, 1},
        {"Caixa de fecho, defeito 2", 2, false, [](frmMsgBox* j) { j->close(); }, 2},
    };
    for (const auto& c : casos) {
        quandoAbrir([&](QDialog* d) { c.acao(qobject_cast<frmMsgBox*>(d)); });
        EXPECT_EQ(frmMsgBox::Mensagem_int("Confirma a Exportação?", c.defeito, "&Sim", "&Não", c.cancelar, "",
                                          "", nullptr, 0),
                  c.esperada)
            << c.nome;
    }
}

TEST(frmMsgBox, EscSemCancelarNaoFecha) {
    ComJanelas janelas;
    bool aberta = false;
    quandoAbrir([&](QDialog* d) {
        tecla(Qt::Key_Escape);
        // The queued Escape is processed before visibility is read, so a late close would still be
        // seen.
        QCoreApplication::processEvents(); // whatever the key queued
        aberta = d->isVisible();
        QTest::mouseClick(qobject_cast<frmMsgBox*>(d)->cmdOpcao[1], Qt::LeftButton);
    });
    EXPECT_EQ(frmMsgBox::Mensagem_int("?", 2, "&Sim", "&Não", false, "", "", nullptr, 0), 1);
    EXPECT_TRUE(aberta);
}

TEST(frmMsgBox, LigacaoAbreOFormulario) {
    ComJanelas janelas;
    QWidget alvo;
    alvo.setObjectName("frmConsulta");
    bool perguntaAberta = false;
    quandoAbrir([&](QDialog* d) {
        auto* j = qobject_cast<frmMsgBox*>(d);
        EXPECT_TRUE(j->lblLink->isVisible());
        EXPECT_EQ(j->lblLink->text(), "Ver documentos");
        // Clicking the link shows the target widget and leaves the question open, which then still
        // needs an answer.
        QTest::mouseClick(j->lblLink, Qt::LeftButton);
        perguntaAberta = j->isVisible();
        j->cmdOpcao[2]->click();
    });
    EXPECT_EQ(frmMsgBox::Mensagem_int("?", 1, "&Sim", "&Não", false, "", "Ver documentos", &alvo, 0), 2);
    EXPECT_TRUE(alvo.isVisible());
    EXPECT_TRUE(perguntaAberta);
}

// ---- list-choice alert

TEST(WAlert1, DuasOpcoes) {
    WAlert1 j;
    j.preparar("Tipo de Listagem?", {"Para o Ecran", "Para a Impressora"});
    // Two items give a 600-high list, buttons at 820 and a 1675-high window, with both buttons on
    // one row.
    EXPECT_EQ(j.geometria().alturaLista, 600);
    EXPECT_EQ(j.geometria().topBotoes, 820);
    EXPECT_EQ(j.geometria().altura, 1675);
    EXPECT_EQ(j.GravarG->y(), j.CancelarG->y());
    EXPECT_EQ(j.windowTitle(), "Tipo de Listagem?");
    EXPECT_EQ(j.List1->count(), 2);

    j.preparar("Vazia", {});
    EXPECT_EQ(j.geometria().alturaLista, 0);
    // 110 lines pass the 16-bit height: the list keeps the height it had.
    j.preparar("Longa", QStringList(110, "x"));
    EXPECT_EQ(j.geometria().alturaLista, 0);
}

TEST(WAlert1, Escolhas) {
    ComJanelas janelas;
    const QVariantList opcoes{"Para o Ecran", "Para a Impressora"};
    struct Caso {
        const char* nome;
        std::function<void(WAlert1*)> acao;
        int16_t esperada;
    } casos[] = {
        {"Enter na primeira", [](WAlert1*) { tecla(Qt::Key_Return); }, 1},
        {"Selecionar sem mais", [](WAlert1* j) { QTest::mouseClick(j->GravarG, Qt::LeftButton); }, 1},
        {"Enter na segunda", [](WAlert1*) { tecla(Qt::Key_Down), tecla(Qt::Key_Return); }, 2},
        {"Duplo clique na segunda",
         [](WAlert1* j) {
             const QRect r = j->List1->visualItemRect(j->List1->item(1));
             QTest::mouseClick(j->List1->viewport(), Qt::LeftButton, {}, r.center());
             QTest::mouseDClick(j->List1->viewport(), Qt::LeftButton, {}, r.center());
         },
         2},
        {"Cancelar", [](WAlert1* j) { QTest::mouseClick(j->CancelarG, Qt::LeftButton); }, 0},
        {"Esc", [](WAlert1*) { tecla(Qt::Key_Escape); }, 0},
        {"Caixa de fecho", [](WAlert1* j) { j->close(); }, 0},
    };
    for (const auto& c : casos) {
        // The preset 2 shows that closing or cancelling overwrites intRespostaAlert with 0 instead
        // of keeping an old answer.
        intRespostaAlert = 2; // a previous answer the close box must not return
        quandoAbrir([&](QDialog* d) {
            auto* j = qobject_cast<WAlert1*>(d);
            ASSERT_TRUE(j);
            // Opening the window posts a Home key to the list, and it is flushed here so the first
            // row is current before acting.
            QCoreApplication::sendPostedEvents(j->List1); // the Home key sent on activation
            EXPECT_EQ(j->List1->currentRow(), 0);
            c.acao(j);
        });
        EXPECT_EQ(EDiv::Alert("Tipo de Listagem?", opcoes), c.esperada) << c.nome;
        EXPECT_EQ(intRespostaAlert, c.esperada) << c.nome;
    }
}

// ---- through the prompt service

TEST(JanelasPrompt, ErroNaJanelaDeInformacao) {
    ComJanelas janelas;
    QString titulo, texto;
    quandoAbrir([&](QDialog* d) {
        auto* j = qobject_cast<frmMsgINFORMA*>(d);
        ASSERT_TRUE(j);
        titulo = j->windowTitle();
        texto = j->lblMensagem->text();
        tecla(Qt::Key_Return);
    });
    QString desc = "D", caption = "Equivalências para Clientes", op = "Refresh";
    // The error is shown in the information window, titled "caption -> operation", with the
    // description in brackets under a line chosen by the error code.
    PesquisaTabelas::Erros(3265, desc, caption, op);
    EXPECT_EQ(titulo, "Equivalências para Clientes -> Refresh");
    EXPECT_EQ(texto, "Processo/Validação não Executado\n\nCampo Inexistente na Tabela \n\n[ D ]");
}

TEST(JanelasPrompt, CaixaSimples) {
    ComJanelas janelas;
    Prompt::Pedido p;
    p.tipo = Prompt::Tipo::Mensagem;
    p.titulo = "FALHA - Mensagem Int";
    p.texto = "5\r\nFalhou";
    p.botoes = QStringList{"&Sim", "&Não"};
    quandoAbrir([](QDialog* d) {
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->text() == "&Não") b->click();
    });
    // Clicking the second caption answers 2, and closing the box answers 1, the first button.
    EXPECT_EQ(Prompt::perguntar(p), 2);
    quandoAbrir([](QDialog* d) { d->close(); });
    EXPECT_EQ(Prompt::perguntar(p), 1); // closed: the default

    // The icon the request names; a lone carriage return breaks the line.
    p.texto = "Falhou\r5";
    p.botoes = QStringList{"OK"};
    // The request's "icone" extra chooses the box icon, and the lone "\r" in the text is shown as
    // a line break.
    p.extra.insert("icone", "critico");
    QMessageBox::Icon mostrado = QMessageBox::NoIcon;
    QString texto;
    quandoAbrir([&](QDialog* d) {
        auto* caixa = qobject_cast<QMessageBox*>(d);
        ASSERT_TRUE(caixa);
        mostrado = caixa->icon();
        texto = caixa->text();
        caixa->close();
    });
    Prompt::perguntar(p);
    EXPECT_EQ(mostrado, QMessageBox::Critical);
    EXPECT_EQ(texto, "Falhou\n5");
}
