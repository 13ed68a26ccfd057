#pragma once
// The barcode picture of the picture store (`Barras`): a Code 128 symbol of
// a code, with the code written under the bars in the given font, made by
// libzint as a picture that a document registers with cPrinter::PNewImg.
#include <QImage>
#include <QString>

namespace Barras {
// The symbol of `codigo` about `largura` mm wide and `altura` mm high (bars
// and text), at the printing service's picture resolution (96 dots an
// inch). The bars never get narrower than one dot; a wider symbol comes
// back when the code needs it. A null picture for an empty code or a code
// Code 128 cannot hold.
QImage Code128(const QString& codigo, const QString& fonte, int tamanhoFonte, double largura, double altura);
} // namespace Barras
