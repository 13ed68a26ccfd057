#pragma once
// The plain message box with the OK button under the program's title, as the
// formatting operations show it when they are misused.
#include <QString>

namespace CaixaMensagem {
// `icone` is "critico" for the critical-error icon, empty for none.
void mostrar(const QString& texto, const QString& icone = {});
} // namespace CaixaMensagem
