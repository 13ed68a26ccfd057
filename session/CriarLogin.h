#pragma once
// Creating a server login with the server administrator role, on the
// session's server with the session's credentials: CREATE LOGIN on SQL
// Server 2005 and later, sp_addlogin before; on an embedded server, a login
// of its catalogue (the catalogue's administrator "sa" may create them).
#include "platform/db/Db.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace modSQL2005 {

// The major version in a product version text ("10.50.1600.1" -> 10); none
// without a full stop.
std::optional<int> versaoMaior(const QString& productVersion);
// The statement that creates the login on a server of that major version;
// names are quoted and texts escaped by the dialect, or bound ("?").
QString instrucaoCriacao(int maior, const QString& login, const QString& password, const db::Dialecto& d);

// True when the login was created and given the sysadmin role. A connection
// that does not open is reported by the connection layer and leaves the two
// outputs untouched; any later failure sets them and shows nothing.
bool Cria_Login_SQL(const QString& strLogin, const QString& strPassword, int32_t& lngErroNumero,
                    QString& strErroDescricao);

// The administrator login at the login confirmation, for the suite's main
// program only (executable "WQuorvant") and the login "SUPERVISOR": created
// on the server when missing, with its initial password, then given its
// working password. Both passwords are settings (Segredos
// "PasswordInicialSupervisor" and "PasswordSupervisor") with the suite's values as defaults.
void garantirAdministrador(const QString& loginDigitado);

} // namespace modSQL2005
