#pragma once
// Printing a finished document on a printer, and the program's default
// printer for this user (a setting; the system's default is never changed).
#include "platform/Definicoes.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace impressao {
class VsPrinter;

// The names of the printers installed on this machine (the system's print
// queues), or those of the source set with `setFonteImpressoras`.
QStringList ImpressorasInstaladas();
// Replaces the system's list of printers (tests); an empty function gives it back.
void setFonteImpressoras(std::function<QStringList()> fonte);
// The installed printer of that name (case ignored), as the system spells
// it; empty when no installed printer has it.
QString ImpressoraInstalada(const QString& nome);

// The printer this user chose in the program, or the system's default.
// Empty when no printer is installed.
QString ImpressoraDefeito();
// Makes `nome` the program's default printer for this user: at once (false
// when it could not be kept, `erro` then says why), or among the settings a
// window saves together.
bool DefinirImpressoraDefeito(const QString& nome, QString* erro = nullptr);
void DefinirImpressoraDefeito(Definicoes::Lote& lote, const QString& nome);
// Prints the whole document on the control's device (or the default
// printer), through the printer dialog when asked. A device that is not
// installed is refused: nothing goes to another printer. False with the
// reason in `erro` (empty when the user cancelled the dialog).
bool imprimir(VsPrinter& vp, bool dialogo, QWidget* pai, QString& erro);
} // namespace impressao

// Setting the default printer. There is no spooler attribute or WIN.INI
// here: both ways make the printer the program's default for this user.
namespace CtrlPrinters {
void Define_Impressora_API(const QString& strNomeImpressoara);
void Define_Impressora_WinIni(const QString& strNomeImpressoara);
// Splits a "PrinterPorts" value (driver, port, further fields).
void Separa_Driver_Porta(const QString& valor, QString& driver, QString& porta);
} // namespace CtrlPrinters
