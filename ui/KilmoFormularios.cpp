/*
 * Looks up loaded forms by name: formulario scans every widget of the application, and IsLoaded
 * trims and upper-cases the caller's variable before asking the same lookup.
 */
#include "ui/KilmoFormularios.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QWidget>

namespace Janelas {
QWidget* formulario(const QString& nome) {
    const QString procurado = nome.trimmed();
    if (procurado.isEmpty()) return nullptr;
    for (QWidget* w : QApplication::allWidgets()) {
        const bool eFormulario = w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget()) != nullptr;
        // A QMdiSubWindow frame is never matched itself; only the widget inside it answers for the
        // form.
        if (eFormulario && !qobject_cast<QMdiSubWindow*>(w) &&
            w->objectName().compare(procurado, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}
} // namespace Janelas

namespace Kilmo {
bool IsLoaded(QString& strNomeForm) {
    strNomeForm = strNomeForm.trimmed().toUpper();
    return Janelas::formulario(strNomeForm) != nullptr;
}
} // namespace Kilmo
