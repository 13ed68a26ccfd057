#pragma once
// The logic behind the backup window, without widgets: the schedule test of
// the automatic backup, the history rows, the schedule store and the
// building of the archive with its control file.
#include "platform/db/Db.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class CImportExportXML;

namespace Segurancas {

// The weekday code searched in Log_DB_Agenda.Dias: "Seg;" ... "Sáb;", "Dom;".
QString codigoDia(const QDate& d);

// True when the user's schedule holds an entry for that moment ("Entrada" or
// "Saida") due at `agora`: today's weekday among its days and its time not
// later than now. Nothing when the schedule cannot be read.
std::optional<bool> agendaDevida(db::Ligacao& conn, const QString& utilizador, const QString& opcao,
                                 const QDateTime& agora);

// One history row. Blank Data or Hora take the server's date and time, a
// blank Utilizador the session's user; Posto is this computer, Modulo this
// program. False when the row was not written (the connection's error says why).
bool Regista_Log_DB(db::Ligacao& conn, const QString& Accao, const QString& Data, const QString& Hora,
                    const QString& Utilizador, const QString& Ficheiro);

// The computer's name, read once.
QString nomePosto();

// A history row as the history list shows it.
struct LinhaHistorico {
    QString accao, data, hora, utilizador, login, posto, ficheiro; // data as "yyyy-mm-dd"
};
// Rows of Log_DB from `desde` ("yyyy-mm-dd") on, newest first; nothing on failure.
std::optional<QList<LinhaHistorico>> historico(db::Ligacao& conn, const QString& desde);
// Tables counted as the backup takes them, and the database's size in megabytes.
struct InfoBase {
    int tabelas = 0;
    qint64 megabytes = 0;
};
std::optional<InfoBase> infoBase(db::Ligacao& conn);

// The schedule: the same days, moment and time for every user listed.
struct Agenda {
    QString dias;  // "Seg;Qua;..."
    QString opcao; // "Entrada" or "Saida"
    QString hora;  // "HH:MM"
    QStringList utilizadores;
};
// The stored schedule (days, moment and time of the first row; every row's user).
std::optional<Agenda> lerAgenda(db::Ligacao& conn);
// Replaces the whole schedule in one transaction of the main connection
// (the error reporter rolls it back on failure). False when not stored.
bool gravarAgenda(db::Ligacao& conn, const Agenda& a, QString& erro);

// The days of the schedule editor, in the order their codes are written.
struct DiaAgenda {
    const char* controlo;
    const char* legenda;
    const char* codigo;
};
extern const DiaAgenda kDias[7];

} // namespace Segurancas
