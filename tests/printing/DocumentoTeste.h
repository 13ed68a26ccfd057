#pragma once
// Starts a document on its own preview window, for the screen.
#include "printing/Impressora.h"
#include "printing/cPrinter.h"

namespace teste {
inline bool iniciar(cPrinter& p, const QString& nome, int16_t modal = 1)
{
    QString prt = QStringLiteral("S");
    return !p.init(nullptr, nome, modal, prt);
}

// The machine's printers replaced by these names for one scope.
class Impressoras {
public:
    explicit Impressoras(const QStringList& nomes) { impressao::setFonteImpressoras([nomes] { return nomes; }); }
    ~Impressoras() { impressao::setFonteImpressoras({}); }
    Impressoras(const Impressoras&) = delete;
    Impressoras& operator=(const Impressoras&) = delete;
};
} // namespace teste
