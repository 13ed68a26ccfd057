#pragma once
// The login confirmation, apart from its window: from the typed login and
// password to a working session (main connection reopened with them, user
// code from Utilizador, the further connections, the backup check at entry,
// the company parameters, the user's rights).
#include <QString>

namespace Login {

enum class Resultado {
    Aceite,           // the main window may open
    LigacaoRecusada,  // the server refused the credentials (session unchanged)
    SuporteRecusado,  // the support login with another password
    NaoCriado,        // no Utilizador row with that login
    MudarPassword,    // the user's row demands a new password
    ProgramaNegado    // no right to the program (rows created on first use)
};

struct Estado {
    QString codigo;        // the user's code, once mapped
    QString loginGravado;  // the login as stored in Utilizador
};

// Runs the confirmation; the messages go through the prompt service.
Resultado confirmar(const QString& login, const QString& password, Estado& estado);

// Changes the user's password: on the server (embedded: its login catalogue;
// SQL Server: ALTER LOGIN) and in the user's row, which then no longer
// demands a change. False, with its message shown, when the server refused.
bool mudarPassword(const QString& login, const QString& codigo, const QString& nova);

// The checks of login for the user with code `codigo` on ConnEmpresa: the
// password change the user's row demands, and the right to the program (its
// rows created on first use; a refusal is told).
bool exigeNovaPassword(const QString& codigo);
bool direitoAoPrograma(const QString& codigo);

// Closes the session's connections (the company's three and accounting's).
void fecharLigacoes();

// The support login's password: setting "PasswordSuporte" (stored-secret envelope).
QString passwordSuporte();

} // namespace Login
