/*
 * Keeps one installed progress bar in a function-local QPointer, which turns null when the bar's
 * object is destroyed, so every later call then does nothing. prgMenu resets, hides and optionally
 * shows the bar; each prgMenu_Value call then adds one step, capped at the maximum.
 */
#include "core/KilmoProgresso.h"

#include <QCoreApplication>
#include <QPointer>
#include <cmath>

namespace Kilmo {
namespace {
QPointer<QObject>& barraMenu() {
    static QPointer<QObject> b;
    return b;
}
} // namespace

void instalarBarraMenu(QObject* barra) { barraMenu() = barra; }

QVariant prgMenu(bool blnActivaPRG, long lngContaReggitt) {
    QObject* b = barraMenu();
    if (!b) return {};
    b->setProperty("visible", false);
    if (blnActivaPRG && lngContaReggitt > 0) {
        b->setProperty("value", 0);
        b->setProperty("visible", true);
        b->setProperty("maximum", qlonglong(lngContaReggitt));
    }
    return {};
}

QVariant prgMenu_Value() {
    QObject* b = barraMenu();
    if (!b || !b->property("visible").toBool()) return {};
    long valor = b->property("value").toLongLong() + 1;
    long maximo = b->property("maximum").toLongLong();
    b->setProperty("value", qlonglong(std::min(valor, maximo)));
    if (maximo <= 0) return {};
    // Percent rounded to two decimals from the uncapped count: step 25 of 250 gives 10.00 and
    // repaints; step 26 gives 10.4 and does not.
    double pct = std::round(double(valor) * 100.0 / double(maximo) * 100.0) / 100.0;
    if (pct >= 10 && pct <= 90 && std::fmod(pct, 10.0) == 0.0) {
        QMetaObject::invokeMethod(b, "repaint");
        QCoreApplication::processEvents();
    }
    return {};
}
} // namespace Kilmo
