/*
 * Reads the server's clock with the dialect's own "now" expression and derives the time text, the
 * date at midnight and an SQL literal from that single reading. literalDataHora chooses the
 * literal's syntax by engine.
 */
#include "core/KilmoServidorData.h"

namespace Kilmo {

QString FormataDataSys_Hora(const QDateTime& strDataSys) {
    // A date without a valid value formats as 00:00:00 rather than as an empty text.
    const QTime t = strDataSys.isValid() ? strDataSys.time() : QTime(0, 0);
    const auto dois = [](int n) { return QString::number(n).rightJustified(2, '0'); };
    return dois(t.hour()) + ":" + dois(t.minute()) + ":" + dois(t.second());
}

std::optional<QDateTime> Get_DataSysServer(db::Ligacao& connDataSys) {
    db::Recordset rs = connDataSys.abrirRs("SELECT " + connDataSys.dialecto().agora() + " AS MDataSys");
    if (!rs.aberto() || rs.eof() || rs.nulo(0)) return std::nullopt;
    const QVariant v = rs.valor(0);
    // The driver may hand back a QDateTime or text; text is cut to 19 characters, dropping
    // fractional seconds, and parsed with a blank, then with a "T" separator.
    QDateTime d = v.typeId() == QMetaType::QDateTime
                      ? v.toDateTime()
                      : QDateTime::fromString(v.toString().left(19), "yyyy-MM-dd HH:mm:ss");
    if (!d.isValid()) d = QDateTime::fromString(v.toString().left(19), "yyyy-MM-dd'T'HH:mm:ss");
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<QDateTime> Get_DataServer(db::Ligacao& connDataSys) {
    const std::optional<QDateTime> d = Get_DataSysServer(connDataSys);
    if (!d) return std::nullopt;
    return QDateTime(d->date(), QTime(0, 0));
}

std::optional<QString> Get_DataSysServer_InsertIntoSQL(db::Ligacao& connDataSys) {
    const std::optional<QDateTime> d = Get_DataSysServer(connDataSys);
    if (!d) return std::nullopt;
    return literalDataHora(*d, connDataSys.dialecto());
}

QString literalDataHora(const QDateTime& momento, const db::Dialecto& dialecto) {
    // E.g. 5 March 2014 at 14:07:09 gives " Convert(DateTime,'2014-03-05T14:07:09') " here, and "
    // '2014-03-05 14:07:09' " on the embedded engine.
    if (dialecto.sabor() == db::Sabor::SqlServer)
        return " Convert(DateTime,'" + momento.toString("yyyy-MM-dd'T'HH:mm:ss") + "') ";
    // The embedded engine keeps stamps as "yyyy-mm-dd HH:mm:ss" text.
    return " '" + momento.toString("yyyy-MM-dd HH:mm:ss") + "' ";
}

} // namespace Kilmo
