#pragma once
// What the direct entry needs of the session: the checks that login applies
// before it lets a user in, and the main window it then shows. The session
// installs one; while none is installed the direct entry refuses everyone.
namespace Kilmo {

class VerificacaoEntrada {
public:
    virtual ~VerificacaoEntrada() = default;
    // The checks of login for the user that the session state now names
    // (strSessaoUtilizador, strSessaoLoginUtilizador, on ConnEmpresa): the
    // password change the user's row demands, the right to the program.
    // False refuses the entry; the implementation has told the user why.
    virtual bool permitirEntrada() = 0;
    // Shows the main window, modeless.
    virtual void mostrarMenuPrincipal() = 0;
};

// Installs the session's checks (nullptr removes them) and returns the ones
// they replace. The caller keeps ownership.
VerificacaoEntrada* instalarVerificacaoEntrada(VerificacaoEntrada* verificacao);

} // namespace Kilmo
