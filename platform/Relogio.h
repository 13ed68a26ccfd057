#pragma once
// The clock the embedded server answers with. Tests can fix it.
#include <QDateTime>

namespace Relogio {
QDateTime agora();
// The same clock in milliseconds since the epoch, without the local time.
qint64 msDesdeEpoca();
void fixar(const QDateTime& momento);
void libertar();
} // namespace Relogio
