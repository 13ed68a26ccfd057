#pragma once
// The ODBC engine's pure parts: the connection string and the translation of
// the drivers' errors. Only platform/db and its tests include this.
#include "platform/db/Backend.h"

#include <QByteArray>

namespace db::detalhe::odbc {

// True for the SQLite ODBC driver ("SQLite3"): its connections speak the
// embedded engine's dialect and reach the database files of a server folder.
bool driverSqlite(const QString& driver);

// The connection string for `p`. For SQL Server the password goes only into
// `texto`, which the caller wipes with apagar() once the driver has it. For
// the SQLite driver `ficheiro` receives the database file and `pasta` the
// server folder (the key "Pasta=" of the extra settings, which the driver
// never sees). False, with `erro` set, when a value cannot be passed safely.
struct Cadeia {
    QByteArray texto;
    QString ficheiro;
    QString pasta;
};
bool construirCadeia(const ParamLigacao& p, const QString& driver, const QString& extra, Cadeia& c,
                     Erro& erro);

// The error of a driver's diagnostic, in the categories of TipoErro, with
// the SQL Server error number in `nativo` on both dialects.
Erro traduzirErro(const QString& estadoSql, int nativo, const QString& mensagem, Sabor sabor);

// A column as the driver describes it (ODBC type number, the server's type
// name, size or precision, scale).
InfoCampo campoDeTipo(const QString& nome, int tipoSql, const QString& nomeTipo, qint64 tamanho, int escala,
                      bool aceitaNulo);

// Overwrites the bytes and empties the array.
void apagar(QByteArray& b);

} // namespace db::detalhe::odbc
