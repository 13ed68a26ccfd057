/*
 * A frameless, dark red tool window that shows without taking focus and tells the user to check
 * the TCN system. instancia creates at most one window at a time and keeps it in g_alerta. Every
 * 500 ms the timer toggles the headline's visibility and places the window again near the
 * bottom-right corner of the "WMenu" window, or of the primary screen when that window is absent.
 */
#include "exchange/frmComNet_ALERT.h"

#include "ui/KilmoFormularios.h"

#include <QFont>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {

// WA_DeleteOnClose deletes the window when it closes, and the QPointer then reads null, so
// instancia builds a fresh one.
QPointer<frmComNet_ALERT> g_alerta;

// Twips to pixels at 96 dots per inch.
int px(int twips) { return twips / 15; }

} // namespace

frmComNet_ALERT::frmComNet_ALERT(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmComNet_ALERT"));
    setWindowTitle(QStringLiteral("Aviso do Sistema TCN"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0, 0));
    setPalette(pal);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(0, 0, px(4720), px(770));
    lblAlerta = new QLabel(QStringLiteral("Favor de Verificar o Sistema TCN"), this);
    lblAlerta->setObjectName(QStringLiteral("lblAlerta"));
    lblAlerta->setGeometry(0, px(80), px(4695), px(375));
    lblAlerta->setAlignment(Qt::AlignCenter);
    QFont fa(QStringLiteral("Times New Roman"));
    fa.setPointSizeF(15.75);
    fa.setBold(true);
    lblAlerta->setFont(fa);
    lblAlerta->setStyleSheet(QStringLiteral("color: white;"));
    lblMensagem = new QLabel(QStringLiteral("Alerta"), this);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setGeometry(0, px(480), px(4695), px(255));
    lblMensagem->setAlignment(Qt::AlignCenter);
    QFont fm(QStringLiteral("MS Sans Serif"));
    fm.setPointSizeF(8.25);
    fm.setBold(true);
    lblMensagem->setFont(fm);
    lblMensagem->setStyleSheet(QStringLiteral("color: yellow;"));
    for (QLabel* l : {lblAlerta, lblMensagem}) l->setFrameShape(QFrame::NoFrame);

    resize(px(4720), Label1->height());
    // The first placement uses margins of 75 px from the bottom and 14 px from the right; each
    // timer tick uses 82 and 22, so the window shifts slightly after the first tick.
    colocar(1130, 210);

    tmrIntermitente = new QTimer(this);
    tmrIntermitente->setObjectName(QStringLiteral("tmrIntermitente"));
    tmrIntermitente->setInterval(500);
    connect(tmrIntermitente, &QTimer::timeout, this, &frmComNet_ALERT::tmrIntermitente_Timer);
    tmrIntermitente->start();
}

frmComNet_ALERT* frmComNet_ALERT::aberta() { return g_alerta.data(); }

frmComNet_ALERT* frmComNet_ALERT::instancia() {
    if (!g_alerta) g_alerta = new frmComNet_ALERT();
    return g_alerta.data();
}

void frmComNet_ALERT::colocar(int margemAltura, int margemLargura) {
    QRect area;
    if (QWidget* principal = Janelas::formulario(QStringLiteral("WMenu")))
        area = principal->frameGeometry();
    else if (QScreen* ecra = QGuiApplication::primaryScreen())
        area = ecra->availableGeometry();
    // With no main window and no screen, the window stays where it is.
    if (area.isEmpty()) return;
    // Right-aligned: for example, if the area ends at x = 1000, the width is 314 and the margin is
    // 14, the window's left edge is at 672.
    move(area.x() + area.width() - (width() + px(margemLargura)),
         area.y() + area.height() - (height() + px(margemAltura)));
}

void frmComNet_ALERT::tmrIntermitente_Timer() {
    // The headline toggles every 500 ms, so it blinks once per second, while the message line
    // stays visible.
    lblAlerta->setHidden(!lblAlerta->isHidden());
    colocar(1230, 330);
}
