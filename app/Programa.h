#pragma once
#include <QApplication>

namespace Programa {
// The windows and services that the libraries reach through their interfaces.
void ligarServicos();
// Opens company selection and runs the event loop.
int executar(QApplication& app);
} // namespace Programa
