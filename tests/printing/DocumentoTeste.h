#pragma once
// Starts a document on its own preview window, for the screen.
#include "printing/cPrinter.h"

namespace teste {
inline bool iniciar(cPrinter& p, const QString& nome, int16_t modal = 1)
{
    QString prt = QStringLiteral("S");
    return !p.init(nullptr, nome, modal, prt);
}
} // namespace teste
