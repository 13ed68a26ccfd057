#pragma once
// The listings' printing service over cPrinter: its own preview window,
// modal; a PDF file instead when one is named.
#include "partner/Listagem.h"
#include "printing/cPrinter.h"

namespace Tmn {

class ImpressoraCPrinter : public ImpressoraListagem {
public:
    explicit ImpressoraCPrinter(QString ficheiroPdf = {}) : m_pdf(std::move(ficheiroPdf)) {}
    bool init(const QString& nome, QString& destino) override;
    void PFont(const QVariant& tamanho, const QVariant& negrito = {}) override;
    void L(const QVariant& texto, double linha, double coluna, const QVariant& largura = {}) override;
    void pLine(double y1, double x1, double y2, double x2, double espessura) override;
    int mY() const override { return m_p.mY(); }
    void PNP() override { m_p.PNP(); }
    bool Wait() override { return m_p.Wait(); }
    void Abort() override { m_p.Abort(); }
    void Rodape(double direita, double esquerda) override;
    void Show() override;

private:
    cPrinter m_p;
    QString m_pdf;
};

} // namespace Tmn
