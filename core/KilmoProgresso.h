#pragma once
// The main window's progress bar, as the long loops of the libraries move it.
// The program installs the bar (any object with the "visible", "value" and
// "maximum" properties, such as a QProgressBar); without one nothing moves.
#include <QObject>
#include <QVariant>

namespace Kilmo {
void instalarBarraMenu(QObject* barra);
// Hides the bar; shows it from 0 to lngContaReggitt when asked with a count above 0.
QVariant prgMenu(bool blnActivaPRG, long lngContaReggitt);
// One step; repaints and lets the window breathe at every tenth of the way.
QVariant prgMenu_Value();
} // namespace Kilmo
