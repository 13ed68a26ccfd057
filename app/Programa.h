#pragma once
#include <QApplication>
#include <QIcon>
#include <QStringList>

namespace Programa {
// The windows and services that the libraries reach through their interfaces.
void ligarServicos();
// Opens company selection and runs the event loop.
int executar(QApplication& app);
// Everything the program does once its application object exists and its
// services are connected (ligarServicos), from the
// command line `argumentos` (the program's path first) to the end of the
// event loop, with the session's connections closed; the exit status. A
// start-up failure is shown in a window and ends with a status other than 0.
int principal(QApplication& app, const QStringList& argumentos);
// The program's icon, drawn once.
QIcon icone();
// Installs Qt's own texts in Portuguese (qt_pt_PT, qtbase_pt_PT, or their
// qt_pt, qtbase_pt; qtbase_pt_BR below them for the texts they lack) from
// `pasta`, Qt's translations folder when empty; the catalogues installed, in
// the order installed (none when the machine has no translations).
QStringList carregarTraducoes(QApplication& app, const QString& pasta = QString());
} // namespace Programa
