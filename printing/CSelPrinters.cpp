/*
 * Makes the named printer the default only when impressao::ImpressoraInstalada resolves it to a
 * non-empty name.
 */
#include "printing/Impressora.h"
#include "printing/TarvoComUtils.h"

namespace TarvoComUtils {
bool CSelPrinters::SetDefaultPrinter(const QString& nome)
{
    const QString instalada = impressao::ImpressoraInstalada(nome);
    return !instalada.isEmpty() && impressao::DefinirImpressoraDefeito(instalada);
}
} // namespace TarvoComUtils
