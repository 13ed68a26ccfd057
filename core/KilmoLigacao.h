#pragma once
// Opening, testing and closing the connections to the company database and
// to the suite's other databases. The password is handed to the connection
// when it opens and is never kept in it, in a connection text or a message.
#include "platform/db/Db.h"

#include <QString>
#include <cstdint>

namespace Kilmo {

// Opens `Connecxao` (always a new connection object once the server is not
// blank) on database `strEmpresa` of `strServer`. An enciphered password,
// when given, is deciphered into `strPasswordDesencriptada` and used; a blank
// authentication type becomes "SQL" in the caller's variable. Failures go to
// the error reporter unless `blnInibirMensagemERRO`.
bool Abre_Connexao(db::Ligacao& Connecxao, const QString& strServer, const QString& strEmpresa,
                   const QString& strLogin, QString& strPasswordDesencriptada,
                   const QString& strPasswordEncriptada, QString& strTipoAutentica,
                   int16_t intCommandTimeOut = 120, int16_t intConnectionTimeOut = 60,
                   bool blnInibirMensagemERRO = false);

// Opens `Connecxao` on the open company's database with the session's
// server, login, password and authentication type. Resource pooling is the
// connection layer's own business, so `blnComPooling` changes nothing.
bool Abre_Connexao_Local(db::Ligacao& Connecxao, int16_t intCommandTimeOut = 120,
                         int16_t intConnectionTimeOut = 60, bool blnInibirMensagemERRO = false,
                         bool blnComPooling = false);

// Closes `Conn` (for every variable that shares it) and empties the variable. Never fails.
void Fecha_Conneccao(db::Ligacao& Conn);

// True when a trivial statement runs on `Conn`; never reports.
bool Testa_Connection(db::Ligacao& Conn);

} // namespace Kilmo
