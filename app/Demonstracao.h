#pragma once
// The demo server of the embedded default: created on first run with its
// login catalogue, a login whose password is generated then, and a company
// database with a little sample data.
#include <QString>

namespace Demonstracao {
inline const QString kEmpresa = "DEMO";
inline const QString kLogin = "admin";

struct Resultado {
    bool ok = false;
    bool criado = false;    // true on the run that created it
    QString password;       // only on the run that created it
    QString erro;
    QString aviso;          // what the user should know of a server kept as it was
};

// Creates the server in `pasta` when no server is there yet (the folder is
// missing or empty), puts it in the user's server list with the login and
// its password, and schedules the backup at the administrator's exit every
// day. A server already there is never moved nor made again: one the list
// does not name is listed again without its password, and `aviso` says so.
// A server that could not be listed is kept, and `aviso` says why.
Resultado preparar(const QString& pasta);
// Puts the server in the first free entry of the server list, or updates its
// entry. False when it could not be listed; `erro` then says why.
bool registarServidor(const QString& pasta, const QString& password, QString* erro = nullptr);
} // namespace Demonstracao
