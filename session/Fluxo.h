#pragma once
// The session's windows handing over to each other: company selection, the
// login window, the main window, and back at log-off. Each window is built
// anew when it is shown again.
#include <QPointer>

class frmSelEmpresa;
class frmLogin;
class WMenu;

namespace Fluxo {
// Shows company selection (the program's first window).
frmSelEmpresa* mostrarSelecao();
// Shows the login window for the session's company; first entry or after a log-off.
frmLogin* mostrarLogin(bool blnPrimeiraEntrada);
// Shows the main window (its load steps run first).
WMenu* mostrarMenu();

frmSelEmpresa* selecao();
frmLogin* login();
WMenu* menu();
} // namespace Fluxo
