#pragma once
// The export window's settings: the company's row of Tmn_Config (agent,
// file names, extensions, folder; shared by every user), the user's own
// settings (automatic export and its time, FTP upload), and the rule of the
// window's timer.
#include "platform/db/Db.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace Tmn {

struct ConfigTmn {
    QString CodigoAgente = "??????";
    QString Ficheiro_M = "XNET_??????_M_??????????????";
    QString Ficheiro_V = "XNET_??????_V_??????????????";
    QString Ficheiro_I = "XNET_??????_I_??????????????";
    QString Extensao_M = "TXT", Extensao_V = "TXT", Extensao_I = "TXT";
    QString LocalizacaoExporta; // the user's home folder until one is stored
    ConfigTmn();
};

// The first row of Tmn_Config over `cfg`: a NULL column keeps what `cfg`
// holds. False when the read fails; true (and `cfg` unchanged) when there is no row.
bool LerConfig(db::Ligacao& lig, ConfigTmn& cfg);
// Writes the eight values into the first row, or inserts one when the table
// is empty. False when the write fails.
bool GravarConfig(db::Ligacao& lig, const ConfigTmn& cfg);

struct DefinicoesExportacao {
    int ExportaAuto = 0;
    QString ExportaHora = "00:00";
    int EnviaFTP = 0;
    QString FTPServer, FTPUser, FTPPwd, FTPPath;
};

// The user's settings of the window (section "frmTmn_Exportacao" of the
// program's settings). The FTP password is stored enciphered; a password
// stored in clear by an earlier version still reads. The settings are
// written together; when they cannot be kept an information window titled
// `janela` says so, naming the file and why, and false is returned.
DefinicoesExportacao LerDefinicoes();
bool GravarDefinicoes(const DefinicoesExportacao& d,
                      const QString& janela = QStringLiteral("Exportação de Dados para TMN"));

// The timer's rule: with the automatic export on, the hour and minute of
// `hora` ("HH:MM", read as the leading number of its first and of its last
// two characters) are those of `agora`, and no run started in that same
// minute of that day (`ultimaExecucao`).
bool HoraDeExportar(bool automatica, const QString& hora, const QDateTime& agora,
                    const std::optional<QDateTime>& ultimaExecucao);

} // namespace Tmn
