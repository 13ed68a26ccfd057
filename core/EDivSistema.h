#pragma once
// EDiv's members that ask the machine: printers' paper sizes, the display's
// resolution, a command text split into words, the folder picker and the
// computer's name.
#include "core/EDiv.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>

class QWidget;

namespace EDiv {

// The current paper size of a printer, as the Windows paper-size code of the
// list below (9 for A4); false and 0 when no printer has that name. `hdc` is
// accepted and not read.
bool GetPrinterSettings(const QString& szPrinterName, int32_t hdc, int16_t& PaperSize);

// The paper sizes offered to users, as an option list "key:text;...".
QString FillListaPrinterPaperSize();

// Switches the display the program is shown on to its mode of exactly
// Comprimento x Altura pixels (an X display, through RandR) and answers
// whether it was applied; nothing is put back later. Under Wayland, on a
// display without RandR or without such a mode nothing changes: false, with
// the cause in `erro` when the caller asks for it.
bool MudaResolucao(int32_t Comprimento, int32_t Altura, QString* erro = nullptr);

// Splits a command text at every blank: Argv[1] .. Argv[Argc] receive the
// pieces, trimmed (each extra adjacent blank gives one empty piece); Argv[0]
// stays empty. An empty text gives Argc 1 and an empty Argv[1].
void GetArg(const QString& MCommand, QStringList& Argv, int16_t& Argc);

// The folder picker: the chosen folder's path without a trailing separator,
// or empty when the user cancels. The window comes from the picker that the
// program installs; with none installed the answer is empty.
QString BrowseForFolder(QWidget* lngHwnd, const QString& strPrompt);
using SeletorPasta = std::function<QString(QWidget* dono, const QString& titulo)>;
// Installs the picker and returns the one it replaces.
SeletorPasta instalarSeletorPasta(SeletorPasta seletor);

// The computer's name; on failure the caller's value is left as it was.
bool GetMachineName(QVariant& rpsComputerName);

// Cuts the caller's text before its first zero character; answers it trimmed.
QString CortaNoNulo(QString& texto);
// The text of a 32-byte name field (ANSI bytes, ended by a zero byte).
QString TextoDeBytes(const QByteArray& bytes);

} // namespace EDiv
