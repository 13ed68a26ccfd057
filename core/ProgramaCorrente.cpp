/*
 * Reads the running program's name from the application and compares it case-insensitively.
 */
#include "core/ProgramaCorrente.h"

#include <QCoreApplication>

namespace ProgramaCorrente {
QString nome() { return QCoreApplication::applicationName(); }

bool terminal() { return nome().toUpper() == QLatin1String("ZEZU"); }
} // namespace ProgramaCorrente
