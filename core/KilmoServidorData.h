#pragma once
// The database server's clock: every stamp the program writes follows it,
// never the workstation's.
#include "platform/db/Db.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace Kilmo {

// The time of day of a date value as "hh:mm:ss" ("00:00:00" for a date without one).
QString FormataDataSys_Hora(const QDateTime& strDataSys);

// The server's current date and time; nothing when the connection is closed
// or the server does not answer.
std::optional<QDateTime> Get_DataSysServer(db::Ligacao& connDataSys);

// The server's current date, at 00:00:00.
std::optional<QDateTime> Get_DataServer(db::Ligacao& connDataSys);

// The server's current date and time as a literal to place among the values
// of an INSERT or UPDATE (" Convert(DateTime,'yyyy-mm-ddTHH:mm:ss') " on the
// suite's server).
std::optional<QString> Get_DataSysServer_InsertIntoSQL(db::Ligacao& connDataSys);

// The literal of a date and time in the SQL of `dialecto`.
QString literalDataHora(const QDateTime& momento, const db::Dialecto& dialecto);

} // namespace Kilmo
