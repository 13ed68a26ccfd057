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
};

// Creates the server in `pasta` when it has no catalogue yet, and puts it in
// the user's server list (with the login and its password) when it is created.
Resultado preparar(const QString& pasta);
// Puts the server in the first free entry of the server list, or updates its entry.
void registarServidor(const QString& pasta, const QString& password);
} // namespace Demonstracao
