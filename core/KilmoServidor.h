#pragma once
// Operations on the database server itself: whether a login exists,
// detaching a company database, keeping a company's link to the
// document-exchange database in the server's master database, single- and
// multi-user mode, and the direct entry into the main window.
//
// On an embedded server the login test asks its login catalogue and the link
// is kept in its master database; detaching and the user modes have no
// meaning there, and say so.
#include "core/KilmoServidorEntrada.h"
#include "platform/db/Db.h"

#include <QString>
#include <QVariant>

namespace Kilmo {

// True when the server knows `strLogin`; asked with the session's login and
// `strPassWDSQL`, its plain password. Never reports but a connection failure.
bool Ver_se_Existe_Login(const QString& strServidor, const QString& strPassWDSQL, const QString& strLogin);

// Detaches database `strEmpresa` through `connYY`; false on any failure.
bool Sp_Detach_Db(db::Ligacao& connYY, const QString& strEmpresa);

// Saves (`blnGravarNoMaster`) the company's link to the exchange database into
// VendedoresTCN of the server's master database, keyed by the session's
// company code, or restores it from there for `strCodigoEmprisa`. The
// enciphered password, when given, is deciphered into `strPassW_Decript`.
// False when a connection could not be opened or a step failed.
bool TCN_Rasto(bool blnGravarNoMaster, const QString& strServerr, const QString& strLogiin,
               QString& strPassW_Decript, const QString& strPassW_Encript, const QString& strCodigoEmprisa);

// Logs a user straight into the main window, after the checks that login
// applies. The command text holds server, company code, login, password and
// authentication type, separated by "];", each behind one character that is
// dropped: "[./dados];[0001];[sa];[segredo];[SQL];".
bool EntradaDirectaMenu(const QVariant& strCommand);

// Puts database `strBaseDados` in single-user or multi-user mode.
bool SQL_SingleUser(db::Ligacao& connect, const QString& strBaseDados);
bool SQL_MultiUser(db::Ligacao& connect, const QString& strBaseDados);

} // namespace Kilmo
