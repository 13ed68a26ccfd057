#pragma once
// The grouped-companies mode's connection file "Config.cfg" in the program's
// folder: five lines (server, database, login, password in plain,
// authentication type) for the central database that holds GruposEmpresas.
// The program never writes it.
#include <QString>

namespace ConfigAgrupadas {
// The file's name in `pasta` (the program's folder when empty).
QString ficheiro(const QString& pasta = QString());

// Reads lines 1 to 5 (separated by carriage return and line feed, each
// trimmed) into the five texts; a line the file lacks leaves its text as it
// was. False, after a message, when the file is missing, empty, unreadable,
// or when any of the five values is blank or longer than a value can be.
bool Carrega_Config_Ligacao_bln(QString& strServidor, QString& strBaseDados, QString& strLoginCfg,
                                QString& strPasswordCfg, QString& strTipoAutenticaCfg,
                                const QString& pasta = QString());
} // namespace ConfigAgrupadas

// The part of strTexto before the first character equal to strCaracter (all
// of it when none is; a strCaracter of other than one character never matches).
QString Texto_Ate_Caracter_str(const QString& strTexto, const QString& strCaracter);
