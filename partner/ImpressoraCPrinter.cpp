/*
 * Forwards each call of the listing printer interface to one cPrinter member, filling cPrinter's
 * extra parameters with fixed values. Show ends the document and hands over the PDF name given at
 * construction.
 */
#include "partner/ImpressoraCPrinter.h"

namespace Tmn {

bool ImpressoraCPrinter::init(const QString& nome, QString& destino) {
    // cPrinter answers true when the start failed (and has said so).
    return !m_p.init(nullptr, nome, 1, destino);
}

// The first cPrinter argument is left empty; only size and boldness come from the caller.
void ImpressoraCPrinter::PFont(const QVariant& tamanho, const QVariant& negrito) {
    m_p.PFont({}, tamanho, negrito);
}

void ImpressoraCPrinter::L(const QVariant& texto, double linha, double coluna, const QVariant& largura) {
    m_p.L(texto, linha, coluna, largura, {}, false, true);
}

void ImpressoraCPrinter::pLine(double y1, double x1, double y2, double x2, double espessura) {
    m_p.pLine(y1, x1, y2, x2, espessura);
}

void ImpressoraCPrinter::Rodape(double direita, double esquerda) {
    Impressoes::Cabecalho_Listagem(&m_p, direita, esquerda);
}

void ImpressoraCPrinter::Show() {
    OpcoesShow o;
    o.Maximize = true;
    o.ZoomMode = 4;
    o.EndDoc = true;
    o.strNomeFicheiro = m_pdf;
    m_p.Show(o);
}

} // namespace Tmn
