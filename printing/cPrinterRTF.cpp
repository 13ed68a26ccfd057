#include "printing/cPrinter.h"
float cPrinter::PrintMemoRTF(const QString&, float, float, float&, float&, const QVariant&) { return 0; }
