#pragma once
// Which of the program's forms are loaded. A form is a top-level window or
// the widget of an MDI subwindow, named by its objectName.
#include <QString>

class QWidget;

namespace Kilmo {
// Yes when a loaded form has that name, compared in upper case. The caller's
// variable is trimmed and upper-cased in place.
bool IsLoaded(QString& strNomeForm);
} // namespace Kilmo

namespace Janelas {
// The loaded form of that name (case ignored, trimmed), or null.
QWidget* formulario(const QString& nome);
} // namespace Janelas
