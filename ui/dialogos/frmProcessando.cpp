/*
 * Keeps one progress window through a guarded pointer that instancia fills on demand. A caller
 * sets the bounds with pgMin and pgMax, calls ShowForm, feeds SetValor, then calls UnloadForm.
 * UnloadForm clears the pointer, so the next instancia builds a new window.
 */
#include "ui/dialogos/frmProcessando.h"

#include "core/Sessao.h"
#include "ui/EDivFormularios.h"
#include "ui/KilmoFormularios.h"
#include "ui/dialogos/Comum.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
// QPointer turns null once the window is destroyed, so existe and instancia never hand out a
// deleted window.
QPointer<frmProcessando> g_janela;
}

frmProcessando* frmProcessando::instancia() {
    if (!g_janela) g_janela = new frmProcessando();
    return g_janela;
}

bool frmProcessando::existe() {
    return !g_janela.isNull();
}

// Example: a menu at (0,0) sized 9000×6000 twips and a window of 4815×990 give (2092.5, 2505).
QPointF frmProcessando::posicaoCentrada(const QRectF& menu, const QSizeF& janela) {
    return {menu.left() + menu.width() / 2.0 - janela.width() / 2.0,
            menu.top() + menu.height() / 2.0 - janela.height() / 2.0};
}

frmProcessando::frmProcessando(QWidget* parent) : Dialogo(parent) {
    setObjectName("frmProcessando");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("WQuorvant 2000"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    if (!picIconePrograma.isNull()) setWindowIcon(picIconePrograma);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    Label1 = new QLabel(QStringLiteral("Processando Dados.  Aguarde Por Favor!"), Frame1);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    Label1->setFont(f);
    pgBar = new QProgressBar(Frame1);
    pgBar->setObjectName("pgBar");
    pgBar->setRange(0, 100);
    pgBar->setValue(0);
    pgBar->setTextVisible(false);
    auto* lf = new QVBoxLayout(Frame1);
    lf->addWidget(Label1);
    lf->addWidget(pgBar);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Frame1);
    // The window is at least 4815×990 twips, converted to pixels, or larger when its contents need
    // more.
    setFixedSize(sizeHint().expandedTo(QSize(EDiv::pixels(4815), EDiv::pixels(990))));
    centrar();
}

// Centring is done in twips and converted back to pixels to move. With no WMenu form, the window
// stays where it was placed.
void frmProcessando::centrar() {
    QWidget* menu = Janelas::formulario(QStringLiteral("WMenu"));
    if (!menu) return;
    const QRect g = menu->frameGeometry();
    const QPointF p = posicaoCentrada(
        QRectF(EDiv::twips(g.left()), EDiv::twips(g.top()), EDiv::twips(g.width()), EDiv::twips(g.height())),
        QSizeF(EDiv::twips(frameGeometry().width()), EDiv::twips(frameGeometry().height())));
    move(EDiv::pixels(p.x()), EDiv::pixels(p.y()));
}

void frmProcessando::SetValor(int32_t valor) {
    // Out-of-range values are ignored rather than clamped.
    if (valor < pgBar->minimum() || valor > pgBar->maximum()) return;
    pgBar->setValue(valor);
}

bool frmProcessando::ShowForm() {
    if (m_min > m_max) return false;
    pgBar->setMaximum(m_max);
    pgBar->setMinimum(m_min);
    show();
    // repaint paints at once, so the bar shows even before the event loop runs again.
    repaint();
    return true;
}

void frmProcessando::UnloadForm() {
    hide();
    // The pointer is cleared now, not when deleteLater completes, so an instancia call before the
    // deletion already builds a new window.
    g_janela.clear();
    deleteLater();
}
