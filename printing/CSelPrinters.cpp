#include "printing/Impressora.h"
#include "printing/TarvoComUtils.h"

namespace TarvoComUtils {
bool CSelPrinters::SetDefaultPrinter(const QString& nome)
{
    if (impressao::ImpressoraInstalada(nome).isEmpty()) return false;
    CtrlPrinters::Define_Impressora_API(nome);
    return true;
}
} // namespace TarvoComUtils
