#pragma once
#include <QApplication>

namespace Programa {
// Shows the main window and runs the event loop.
int executar(QApplication& app);
}
