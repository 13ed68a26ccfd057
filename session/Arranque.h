#pragma once
// The start of the program: the outside updater's command line, the single
// running copy, the session values set at start.
#include <QLockFile>
#include <QString>
#include <memory>

namespace Arranque {

enum class Linha { Normal, PedidoAtualizador, Erro };

// Serves a command line of the outside updater ("<@>" fields: verb, server,
// a number, login, password). "ACT_CHK" creates the empty marker file
// <program><major 2><minor 2><revision 3>.txt in `pastaPrograma`. Any such
// request answers PedidoAtualizador (the program then ends without a
// window); a third field that is not a 16-bit number answers Erro, with its
// description in `erro`, and neither stores nor writes anything.
Linha Le_Linha_Comando(const QString& linha, const QString& pastaPrograma, QString* erro = nullptr);

// The marker file's name for this program's version.
QString ficheiroMarca(const QString& programa);

// Holds the lock of the single running copy for the user; null when another
// copy holds it.
std::unique_ptr<QLockFile> instanciaUnica(const QString& programa);

// Everything else the start sets: strSimbolo.
void valoresIniciais();

} // namespace Arranque
