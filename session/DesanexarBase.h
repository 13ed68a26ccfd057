#pragma once
// The maintenance commands of company selection for another program of the
// suite: detach a company database from its server (keeping its link to the
// document-exchange database in the server's master database), import one
// from files, and reattach one whose files lie in the server's data folder.
//
// On SQL Server they run sp_detach_db / sp_attach_db. On an embedded server
// the same moves are file moves inside the server's folder: a detached
// database is the file "<database>.mdf" beside the attached ones
// ("<database>.db"); files are copied under a temporary name and renamed,
// an existing database is never overwritten, and a failure never ends the
// program.
#include "platform/db/Db.h"
#include "session/Empresas.h"

#include <QString>
#include <functional>

namespace Manutencao {

// What the commands need of the window that runs them.
struct Ambiente {
    std::function<void(const QString&)> estado; // the status line, repainted
    std::function<void()> recarregar;           // the company list, listed again
    std::function<void(int)> esperar;           // a wait of whole seconds before each detach attempt
    // The folder window: shown with `caminho`, which it may change; false
    // when the user cancelled it.
    std::function<bool(QString& caminho)> pedirPasta;
    // The manual company chooser: fills the five texts (database name,
    // authentication type, server, login, plain password); a blank server
    // means nothing was chosen.
    std::function<void(QString& base, QString& tipo, QString& servidor, QString& login, QString& password)>
        SeleccionarEmpresa_MANUAL;
};

// The folder part of a file path (up to and with its last "\" or "/").
QString pastaDe(const QString& ficheiro);

// Copies `origem` to `destino` through a temporary file in the destination's
// folder, written to disk and then renamed; never replaces an existing file.
bool copiarFicheiro(const QString& origem, const QString& destino, db::Erro& erro);
// Renames without ever replacing an existing file.
bool renomearSemSubstituir(const QString& de, const QString& para, db::Erro& erro);

namespace Embutido {
enum class Desanexacao { Feita, EmUso, Falhou };
// Takes database `base` off the embedded server: once no connection uses it,
// its file becomes "<base>.mdf" in the server's folder.
Desanexacao desanexar(const QString& servidor, const QString& base, const QString& login,
                      const QString& password, db::Erro& erro);
// Puts "<base>.mdf" of the server's folder back as database `base`; checks
// that the file is a company database of this program and takes it off
// again when it is not.
bool anexar(const QString& servidor, const QString& base, const QString& login, const QString& password,
            db::Erro& erro);
} // namespace Embutido

// The commands (the menu entries of company selection).
void mnuDESACTIVAR_Click(Ambiente& amb, const LinhaEmpresa* linha);
void mnuIMPORTAR_Click(Ambiente& amb);
void mnuREABRIR_Click(Ambiente& amb);

} // namespace Manutencao
