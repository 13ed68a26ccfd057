/*
 * Carries out the database side of the backup window. Each function takes a db::Ligacao, sends
 * parameterised SQL to Log_DB or Log_DB_Agenda, and reports failure as an empty optional or false,
 * so callers can tell an unreadable table from an empty one. The schedule is stored as one row per
 * user, each row repeating the same days, moment and time. gravarAgenda rewrites that schedule
 * inside a transaction and holds the shared blnTransaccaoAberta flag up while it runs.
 * agendaDevida matches rows against the weekday code that codigoDia builds, and Regista_Log_DB
 * takes a blank date or time from the server clock.
 */
#include "backup/Segurancas.h"

#include "backup/CImportExportXML.h"
#include "core/EDivFormato.h"
#include "core/EDivSistema.h"
#include "core/Erros.h"
#include "core/KilmoServidorData.h"
#include "core/Sessao.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cmath>

namespace Segurancas {

const DiaAgenda kDias[7] = {
    {"chkSegunda", "Segunda", "Seg;"}, {"chkTerca", "Terça", "Ter;"},   {"chkQuarta", "Quarta", "Qua;"},
    {"chkQuinta", "Quinta", "Qui;"},   {"chkSexta", "Sexta", "Sex;"},   {"chkSabado", "Sábado", "Sáb;"},
    {"chkDomingo", "Domingo", "Dom;"},
};

// Qt numbers Monday 1 to Sunday 7, so % 7 + 1 maps Sunday 7 to 1, Monday 1 to 2 and Saturday 6 to
// 7. EDiv::Dias turns that number into the code, and a ';' is appended.
QString codigoDia(const QDate& d) {
    // Counted from Sunday = 1.
    return EDiv::Dias(int16_t(d.dayOfWeek() % 7 + 1), false) + ";";
}

std::optional<bool> agendaDevida(db::Ligacao& conn, const QString& utilizador, const QString& opcao,
                                 const QDateTime& agora) {
    // Hora is compared as text; zero-padded "HH:mm" strings sort in time order, so "08:30" <=
    // "09:05" holds. The day code is wrapped in % so LIKE finds it anywhere in the
    // semicolon-separated list.
    db::Recordset rs = conn.abrirRs("SELECT Utilizador FROM Log_DB_Agenda" + conn.dialecto().semBloqueio() +
                                        " WHERE Utilizador=? AND Opcao=? AND Hora<=? AND Dias LIKE ?",
                                    {utilizador, opcao, agora.toString("HH:mm"), "%" + codigoDia(agora.date()) + "%"});
    // Nothing is returned only when the recordset did not open and the connection holds an error;
    // otherwise eof decides.
    if (!rs.aberto() && !conn.lastError().ok()) return std::nullopt;
    bool devida = !rs.eof();
    // The error is checked after eof, so a failure while fetching the first row is not mistaken
    // for an empty schedule.
    if (!rs.erro().ok()) return std::nullopt;
    return devida;
}

QString nomePosto() {
    // Cached for later calls; a blank result, including one from a failed lookup, is looked up
    // again on the next call.
    static QString posto;
    if (posto.trimmed().isEmpty()) {
        QVariant v;
        if (EDiv::GetMachineName(v)) posto = v.toString();
    }
    return posto;
}

bool Regista_Log_DB(db::Ligacao& conn, const QString& Accao, const QString& Data, const QString& Hora,
                    const QString& Utilizador, const QString& Ficheiro) {
    QString data = Data, hora = Hora;
    // The server clock is read only when date or time is blank; if that read fails, nothing is
    // inserted and false is returned.
    if (data.trimmed().isEmpty() || hora.trimmed().isEmpty()) {
        auto agora = Kilmo::Get_DataSysServer(conn);
        if (!agora) return false;
        if (data.trimmed().isEmpty()) data = agora->toString("yyyy-MM-dd");
        if (hora.trimmed().isEmpty()) hora = agora->toString("HH:mm");
    }
    QString utilizador = Utilizador.trimmed().isEmpty() ? strSessaoUtilizador : Utilizador;
    // The module is the executable's name without its last suffix, so a path ending in kilmo.exe
    // gives kilmo; applicationName covers an empty result.
    QString modulo = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (modulo.isEmpty()) modulo = QCoreApplication::applicationName();
    return conn.executar("INSERT INTO Log_DB (Accao, Data, Hora, Utilizador, Posto, Ficheiro, Modulo) "
                         "VALUES (?,?,?,?,?,?,?)",
                         {Accao, data, hora, utilizador, nomePosto(), Ficheiro, modulo});
}

std::optional<QList<LinhaHistorico>> historico(db::Ligacao& conn, const QString& desde) {
    const QString nl = conn.dialecto().semBloqueio();
    // The left join keeps rows whose user code has no Utilizador row, and COALESCE gives them an
    // empty login. Text dates in "yyyy-MM-dd" form compare in calendar order against `desde`.
    db::Recordset rs = conn.abrirRs(
        "SELECT Log_DB.Accao, Log_DB.Data, Log_DB.Hora, Log_DB.Utilizador, COALESCE(Utilizador.Login,'') AS "
        "UtilizadorLogin, Log_DB.Posto, Log_DB.Ficheiro FROM Log_DB" + nl +
            " LEFT OUTER JOIN Utilizador ON Utilizador.Codigo=Log_DB.Utilizador WHERE Log_DB.Data>=? "
            "ORDER BY Log_DB.Data DESC, Log_DB.Hora DESC",
        {desde});
    if (!rs.aberto() && !conn.lastError().ok()) return std::nullopt;
    QList<LinhaHistorico> r;
    for (; !rs.eof(); rs.moveNext())
        r << LinhaHistorico{rs.texto(0), rs.texto(1), rs.texto(2), rs.texto(3), rs.texto(4), rs.texto(5), rs.texto(6)};
    if (!rs.erro().ok()) return std::nullopt;
    return r;
}

std::optional<InfoBase> infoBase(db::Ligacao& conn) {
    InfoBase i;
    // The error is cleared first because the failure of tabelasUtilizador is seen only through
    // lastError afterwards.
    conn.limparErro();
    for (const QString& t : Copias::tabelasUtilizador(conn))
        if (!Copias::tabelaExcluida(t, {})) ++i.tabelas;
    if (!conn.lastError().ok()) return std::nullopt;
    qint64 paginas8k = 0;
    if (conn.motor() == db::Motor::Embutido) {
        auto n = conn.escalar("PRAGMA page_count");
        auto t = conn.escalar("PRAGMA page_size");
        if (!n || !t) return std::nullopt;
        // Bytes divided into 8 KB units; for example, 5000 pages of 4096 bytes make 20,480,000
        // bytes, which is 2500 units.
        paginas8k = n->toLongLong() * t->toLongLong() / 8192;
    } else {
        auto s = conn.escalar("SELECT SUM(CAST(size AS bigint)) FROM sysfiles");
        if (!s) return std::nullopt;
        // The server branch sums the sysfiles sizes, which that catalog gives in 8 KB pages, so no
        // conversion is needed.
        paginas8k = s->toLongLong();
    }
    // Megabytes rounded to the nearest, a half to the even number.
    i.megabytes = qint64(std::nearbyint(double(paginas8k) * 8.0 / 1024.0));
    return i;
}

std::optional<Agenda> lerAgenda(db::Ligacao& conn) {
    db::Recordset rs = conn.abrirRs("SELECT Utilizador, Dias, Opcao, Hora FROM Log_DB_Agenda" + conn.dialecto().semBloqueio());
    if (!rs.aberto() && !conn.lastError().ok()) return std::nullopt;
    Agenda a;
    // Only the first row gives days, moment and time; later rows add just their user. With no
    // rows, an empty Agenda is returned rather than nothing.
    for (bool primeira = true; !rs.eof(); rs.moveNext(), primeira = false) {
        if (primeira) {
            a.dias = rs.texto(1);
            a.opcao = rs.texto(2);
            a.hora = rs.texto(3);
        }
        a.utilizadores << rs.texto(0);
    }
    if (!rs.erro().ok()) return std::nullopt;
    return a;
}

bool gravarAgenda(db::Ligacao& conn, const Agenda& a, QString& erro) {
    if (!conn.iniciarTransacao()) {
        erro = conn.lastError().mensagem;
        return false;
    }
    // The flag goes up right after the transaction starts and is lowered on both exits.
    blnTransaccaoAberta = true;
    bool ok = conn.executar("DELETE FROM Log_DB_Agenda");
    // Stops at the first failed insert; an empty user list leaves the table emptied.
    for (int i = 0; ok && i < a.utilizadores.size(); ++i)
        ok = conn.executar("INSERT INTO Log_DB_Agenda (Utilizador, Dias, Opcao, Hora) VALUES (?,?,?,?)",
                           {a.utilizadores[i], a.dias, a.opcao, a.hora});
    ok = ok && conn.confirmarTransacao();
    if (ok) {
        blnTransaccaoAberta = false;
        return true;
    }
    // The commit or insert error is taken before the rollback; if the rollback also fails, its
    // message is added on a new line.
    erro = conn.lastError().mensagem;
    if (!conn.anularTransacao()) erro += "\n" + conn.lastError().mensagem;
    blnTransaccaoAberta = false;
    return false;
}

} // namespace Segurancas
