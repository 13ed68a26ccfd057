/*
 * A process-wide clock that tests can fix; a mutex guards the fixed moment, and an invalid one
 * means the real clock.
 */
#include "platform/Relogio.h"

#include <atomic>
#include <mutex>

namespace {
std::mutex g_mutex;
QDateTime g_fixo;
} // namespace

namespace Relogio {
QDateTime agora() {
    std::lock_guard lock(g_mutex);
    if (g_fixo.isValid()) return g_fixo;
    QDateTime t = QDateTime::currentDateTime();
    // Real time drops its milliseconds; a fixed moment is returned as set.
    return t.addMSecs(-t.time().msec());
}
qint64 msDesdeEpoca() {
    std::lock_guard lock(g_mutex);
    return g_fixo.isValid() ? g_fixo.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}
void fixar(const QDateTime& momento) {
    std::lock_guard lock(g_mutex);
    g_fixo = momento;
}
void libertar() {
    std::lock_guard lock(g_mutex);
    g_fixo = QDateTime();
}
} // namespace Relogio
