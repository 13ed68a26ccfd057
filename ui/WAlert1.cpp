/*
 * A modal list-choice dialog. preparar fills List1, sizes the list, buttons and window from the
 * number of lines, and centres the dialog on its screen; mostrar resets intRespostaAlert, runs the
 * dialog modally and returns that answer. The answer is set by GravarG_Click (current row,
 * 1-based), which is reached from the button, a double-click or Enter in the list, or set to 0 by
 * CancelarG_Click and the close box. Both click handlers only hide the dialog, and hiding a modal
 * dialog ends its exec loop. responder uses a fresh dialog for every request.
 */
#include "ui/WAlert1.h"

#include "core/EDivAlert.h"
#include "core/Sessao.h"
#include "ui/EDivFormularios.h"
#include "ui/KilmoFormularios.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace {
constexpr double kAlertaLargura = 4005;
// Twips; kLinha is the height of one list line, so the list grows by 300 twips per line.
constexpr double kAlertaEsquerda = 120, kListaTopo = 120, kListaLargura = 3735, kLinha = 300;
constexpr double kAlertaBotaoLargura = 1815, kAlertaBotaoAltura = 375;

QFont negrito(double pontos) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(pontos);
    f.setBold(true);
    return f;
}

void colocarAlerta(QWidget* w, double left, double top, double largura, double altura) {
    w->setGeometry(EDiv::pixels(left), EDiv::pixels(top), EDiv::pixels(largura), EDiv::pixels(altura));
}

bool eEnter(const QKeyEvent* k) {
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}
} // namespace

WAlert1::WAlert1(QWidget* parent) : QDialog(parent) {
    setObjectName("WAlert1");

    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setFont(negrito(8.25));
    colocarAlerta(List1, kAlertaEsquerda, kListaTopo, kListaLargura, kLinha);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { GravarG_Click(); });

    GravarG = new QPushButton(QStringLiteral("&Selecionar"), this);
    GravarG->setObjectName("GravarG");
    GravarG->setFont(negrito(9.75));
    GravarG->setAutoDefault(false);
    colocarAlerta(GravarG, kAlertaEsquerda, 600, kAlertaBotaoLargura, kAlertaBotaoAltura);
    connect(GravarG, &QPushButton::clicked, this, [this] { GravarG_Click(); });

    CancelarG = new QPushButton(QStringLiteral("&Cancelar"), this);
    CancelarG->setObjectName("CancelarG");
    CancelarG->setFont(negrito(9.75));
    CancelarG->setAutoDefault(false);
    EDiv::setCancel(CancelarG, true);
    colocarAlerta(CancelarG, 2040, 600, kAlertaBotaoLargura, kAlertaBotaoAltura);
    connect(CancelarG, &QPushButton::clicked, this, [this] { CancelarG_Click(); });

    setTabOrder(List1, GravarG);
    setTabOrder(GravarG, CancelarG);
    // No ControlEnter and no select-all here: the form's filter only gives Esc to the cancel
    // button marked above and Enter to the focused or default button.
    EDiv::instalarFiltro(this, {.controlEnter = false, .selecionarAoFocar = false});
    // Qt runs the most recently installed filter of an object first.
    List1->installEventFilter(this); // after the form's filter, so it sees Enter first

    // Load: the program's icon.
    if (!picIconePrograma.isNull()) setWindowIcon(picIconePrograma);
}

void WAlert1::GravarG_Click() {
    // currentRow is -1 in an empty list, so the answer is then 0, the same as a cancel; the third
    // line answers 3.
    intRespostaAlert = int16_t(List1->currentRow() + 1);
    hide();
}

void WAlert1::CancelarG_Click() {
    intRespostaAlert = 0;
    hide();
}

bool WAlert1::eventFilter(QObject* obj, QEvent* ev) {
    // Consuming Enter keeps it from reaching the form's filter, which would otherwise click a
    // button.
    if (obj == List1 && ev->type() == QEvent::KeyPress && eEnter(static_cast<QKeyEvent*>(ev))) {
        GravarG_Click();
        return true;
    }
    return QDialog::eventFilter(obj, ev);
}

bool WAlert1::event(QEvent* ev) {
    // Deactivate: the main window's backdrop goes to the back.
    if (ev->type() == QEvent::WindowDeactivate)
        if (QWidget* fundo = Janelas::formulario(QStringLiteral("frmImagemNova"))) fundo->lower();
    return QDialog::event(ev);
}

void WAlert1::showEvent(QShowEvent* ev) {
    QDialog::showEvent(ev);
    // Activate: the first line is selected and one Home key press takes the
    // list to its start. The key goes to the list itself: the dialog is not
    // yet the active window here.
    List1->setFocus();
    if (List1->count() > 0) List1->setCurrentRow(0);
    QCoreApplication::postEvent(List1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier));
    QCoreApplication::postEvent(List1, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Home, Qt::NoModifier));
}

void WAlert1::closeEvent(QCloseEvent* ev) {
    // The close box cancels, as the cancel button does.
    intRespostaAlert = 0;
    QDialog::closeEvent(ev);
}

void WAlert1::preparar(const QString& Titulo, const QStringList& linhas) {
    setWindowTitle(Titulo);
    List1->clear();
    List1->addItems(linhas);

    Geometria& g = m_geo;
    // The height is 16-bit: a list too long for it keeps its previous height.
    const long altura = long(linhas.size()) * long(kLinha);
    // Five lines give 1500 twips; 110 lines give 33000, above 32767, so the current height is
    // converted back to twips and kept.
    g.alturaLista = altura <= 32767 ? double(altura) : EDiv::twips(List1->height());
    colocarAlerta(List1, kAlertaEsquerda, kListaTopo, kListaLargura, g.alturaLista);
    // With five lines the buttons sit at 120 + 1500 + 100 = 1720 twips and the window is 1500 +
    // 375 + 700 = 2575 twips high.
    g.topBotoes = kListaTopo + g.alturaLista + 100;
    colocarAlerta(CancelarG, 2040, g.topBotoes, kAlertaBotaoLargura, kAlertaBotaoAltura);
    colocarAlerta(GravarG, kAlertaEsquerda, g.topBotoes, kAlertaBotaoLargura, kAlertaBotaoAltura);
    g.altura = g.alturaLista + kAlertaBotaoAltura + 700;
    setFixedSize(EDiv::pixels(kAlertaLargura), EDiv::pixels(g.altura));

    // Centred on the screen the dialog is on, not on any parent window.
    const QRect ecra = screen()->geometry();
    move(ecra.left() + (ecra.width() - width()) / 2, ecra.top() + (ecra.height() - height()) / 2);
}

int16_t WAlert1::mostrar() {
    intRespostaAlert = 0;
    exec();
    // Events still pending when the modal loop ends are handled before the answer is returned.
    QCoreApplication::processEvents();
    return intRespostaAlert;
}

int WAlert1::responder(const Prompt::Pedido& p) {
    // A parentless dialog on the stack, destroyed when responder returns.
    WAlert1 janela;
    janela.preparar(p.titulo, p.opcoes);
    return janela.mostrar();
}
