/*
 * Reads and writes the export window's settings in two places: the shared Tmn_Config row through
 * the database connection, and the user's own section through Definicoes under the application's
 * name. Both Tmn_Config functions walk the same eight columns by index, pairing each column name
 * with the field it fills. HoraDeExportar decides each timer tick from the clock and the last run
 * alone, with no state of its own.
 */
#include "partner/ConfigExportacao.h"

#include "core/EDivPassword.h"
#include "platform/Definicoes.h"

#include <QCoreApplication>
#include <QDir>

namespace Tmn {

namespace {
const QString kSeccao = "frmTmn_Exportacao";
// kColunas and campos must list the eight columns in the same order, since index i pairs a column
// name with its field in both loops.
const char* const kColunas[] = {"CodigoAgente", "Ficheiro_M", "Ficheiro_V", "Ficheiro_I",
                                "Extensao_M",   "Extensao_V", "Extensao_I", "LocalizacaoExporta"};

// The pointer table is rebuilt on each call from the given ConfigTmn; i must be in 0..7.
QString* campos(ConfigTmn& c, int i) {
    QString* v[] = {&c.CodigoAgente, &c.Ficheiro_M, &c.Ficheiro_V, &c.Ficheiro_I,
                    &c.Extensao_M,   &c.Extensao_V, &c.Extensao_I, &c.LocalizacaoExporta};
    return v[i];
}

// A fixed name stands in when none is set, so reads and writes always use the same key.
QString aplicacao() {
    const QString n = QCoreApplication::applicationName();
    return n.isEmpty() ? QStringLiteral("WTarvoTmn") : n;
}

// The leading number of a text, blanks skipped; 0 when none.
int numero(const QString& s) {
    QString t = s;
    t.remove(u' ');
    // For example, "0 8" becomes "08" and gives 8, "12:30" gives 12, and "ab" gives 0.
    int n = 0, i = 0;
    for (; i < t.size() && t[i].isDigit(); ++i)
        n = n * 10 + t[i].digitValue();
    return n;
}
} // namespace

ConfigTmn::ConfigTmn() : LocalizacaoExporta(QDir::homePath() + "/") {}

bool LerConfig(db::Ligacao& lig, ConfigTmn& cfg) {
    db::Recordset rs = lig.abrirRs("SELECT * FROM Tmn_Config");
    if (!rs.aberto()) return false;
    // An open recordset at eof means there is no row; the answer is then whether the read ended
    // without error.
    if (rs.eof()) return rs.erro().ok();
    for (int i = 0; i < 8; ++i)
        if (!rs.nulo(rs.indice(kColunas[i]))) *campos(cfg, i) = rs.texto(kColunas[i]);
    return true;
}

bool GravarConfig(db::Ligacao& lig, const ConfigTmn& cfg) {
    // A copy, because campos takes a non-const ConfigTmn.
    ConfigTmn c = cfg;
    QVariantMap v;
    for (int i = 0; i < 8; ++i)
        v.insert(kColunas[i], *campos(c, i));
    std::optional<QVariant> chave =
        lig.escalar(lig.dialecto().limitar("SELECT NumRegisto FROM Tmn_Config", 1));
    // No value with no error means the table is empty, so a row is inserted; no value with an
    // error fails.
    if (!chave && !lig.lastError().ok()) return false;
    if (!chave) return lig.inserirLinha("Tmn_Config", v).has_value();
    return lig.atualizarLinha("Tmn_Config", "NumRegisto", *chave, v);
}

DefinicoesExportacao LerDefinicoes() {
    const QString app = aplicacao();
    DefinicoesExportacao d;
    d.ExportaAuto = numero(Definicoes::GetSetting(app, kSeccao, "ExportaAuto", "0"));
    d.ExportaHora = Definicoes::GetSetting(app, kSeccao, "ExportaHora", "00:00");
    d.EnviaFTP = numero(Definicoes::GetSetting(app, kSeccao, "EnviaFTP", "0"));
    d.FTPServer = Definicoes::GetSetting(app, kSeccao, "FTPServer");
    d.FTPUser = Definicoes::GetSetting(app, kSeccao, "FTPUser");
    const QString guardada = Definicoes::GetSetting(app, kSeccao, "FTPPwd");
    // When decryption yields nothing, the stored text is used as it is.
    d.FTPPwd = EDiv::Decrypt_Novo(guardada).value_or(guardada);
    d.FTPPath = Definicoes::GetSetting(app, kSeccao, "FTPPath");
    return d;
}

bool GravarDefinicoes(const DefinicoesExportacao& d, const QString& janela) {
    const QString app = aplicacao();
    // All the writes are gathered and kept together by gravar; an empty password is stored empty
    // rather than enciphered.
    return Definicoes::Lote(janela)
        .guardar(app, kSeccao, "ExportaAuto", QString::number(d.ExportaAuto))
        .guardar(app, kSeccao, "ExportaHora", d.ExportaHora)
        .guardar(app, kSeccao, "EnviaFTP", QString::number(d.EnviaFTP))
        .guardar(app, kSeccao, "FTPServer", d.FTPServer)
        .guardar(app, kSeccao, "FTPUser", d.FTPUser)
        .guardar(app, kSeccao, "FTPPwd", d.FTPPwd.isEmpty() ? QString() : EDiv::Encrypt_Novo(d.FTPPwd))
        .guardar(app, kSeccao, "FTPPath", d.FTPPath)
        .gravar();
}

bool HoraDeExportar(bool automatica, const QString& hora, const QDateTime& agora,
                    const std::optional<QDateTime>& ultimaExecucao) {
    if (!automatica) return false;
    // "07:45" gives 7 and 45; "7:45" also works, because left(2) is "7:" and reads as 7.
    if (numero(hora.left(2)) != agora.time().hour() || numero(hora.right(2)) != agora.time().minute())
        return false;
    if (ultimaExecucao && ultimaExecucao->date() == agora.date() &&
        ultimaExecucao->time().hour() == agora.time().hour() &&
        ultimaExecucao->time().minute() == agora.time().minute())
        return false;
    return true;
}

} // namespace Tmn
