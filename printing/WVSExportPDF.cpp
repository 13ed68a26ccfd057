#include "printing/WVSExportPDF.h"
WVSExportPDF::WVSExportPDF(QWidget* pai) : QDialog(pai) {}
void WVSExportPDF::ShowExport(impressao::VsPrinter*, QWidget*) {}
void WVSExportPDF::closeEvent(QCloseEvent* e) { QDialog::closeEvent(e); }
