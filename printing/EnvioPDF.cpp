#include "printing/EnvioPDF.h"
namespace impressao {
bool Envia_PDF_Email(VsPrinter&, const QString&, QString&) { return false; }
}
