#pragma once
// The clock the embedded server answers with. Tests can fix it.
#include <QDateTime>

namespace Relogio {
QDateTime agora();
void fixar(const QDateTime& momento);
void libertar();
} // namespace Relogio
