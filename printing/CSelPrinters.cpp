#include "printing/Impressora.h"
#include "printing/TarvoComUtils.h"

#include <QPrinterInfo>

namespace TarvoComUtils {
bool CSelPrinters::SetDefaultPrinter(const QString& nome)
{
    if (nome.trimmed().isEmpty() || !QPrinterInfo::availablePrinterNames().contains(nome)) return false;
    CtrlPrinters::Define_Impressora_API(nome);
    return true;
}
} // namespace TarvoComUtils
