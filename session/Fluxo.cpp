/*
 * Hands the session from window to window through their signals and keeps at most one of each in a
 * QPointer, which reads as null once that window is destroyed. Accepting company selection opens
 * the first login. Accepting the login builds the main window. When the main window closes, a
 * login window opens again as a later entry. Going back from the login closes the main window
 * without that handover and shows selection. Closing selection ends the event loop with code 0.
 */
#include "session/Fluxo.h"

#include "session/SelEmpresa.h"
#include "session/WMenu.h"
#include "session/frmLogin.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace Fluxo {
namespace {
QPointer<frmSelEmpresa> g_selecao;
QPointer<frmLogin> g_login;
QPointer<WMenu> g_menu;

// Centres on the primary screen's free area: for 1920×1040 at 0,0, the centre is (959,519), so an
// 800×600 window moves to (559,219). Without a screen the window keeps its position.
void centrar(QWidget* w) {
    if (QScreen* ecra = QGuiApplication::primaryScreen()) {
        const QRect r = ecra->availableGeometry();
        w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}
} // namespace

frmSelEmpresa* mostrarSelecao() {
    // A selection window that still exists is only brought to the front, so its connections are
    // not made twice.
    if (g_selecao) {
        g_selecao->raise();
        return g_selecao;
    }
    g_selecao = new frmSelEmpresa;
    QObject::connect(g_selecao, &frmSelEmpresa::aceite, [] { mostrarLogin(true); });
    QObject::connect(g_selecao, &frmSelEmpresa::fechar, [] { QCoreApplication::exit(0); });
    centrar(g_selecao);
    g_selecao->show();
    return g_selecao;
}

frmLogin* mostrarLogin(bool blnPrimeiraEntrada) {
    // The login and main windows are never reused: any earlier one is closed and a new one is
    // built.
    if (g_login) g_login->close();
    g_login = new frmLogin;
    QObject::connect(g_login, &frmLogin::aceite, [] { mostrarMenu(); });
    QObject::connect(g_login, &frmLogin::voltarSelecao, [] {
        if (g_menu) {
            // Its closing steps run, but it does not hand over to a login window again.
            QObject::disconnect(g_menu, &WMenu::fechada, nullptr, nullptr);
            g_menu->close();
        }
        mostrarSelecao();
    });
    centrar(g_login);
    g_login->show();
    g_login->Abrir(blnPrimeiraEntrada);
    return g_login;
}

WMenu* menu() { return g_menu; }
frmSelEmpresa* selecao() { return g_selecao; }
frmLogin* login() { return g_login; }

WMenu* mostrarMenu() {
    if (g_menu) g_menu->close();
    g_menu = new WMenu;
    QObject::connect(g_menu, &WMenu::fechada, [] { mostrarLogin(false); });
    // When its loading fails, the main window is returned without being shown.
    if (!g_menu->carregar()) {
        return g_menu;
    }
    g_menu->showMaximized();
    return g_menu;
}
} // namespace Fluxo
