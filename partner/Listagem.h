#pragma once
// The listing of partner codes, one engine for the five tables: page
// header, rows, page breaks with the shared footer, and the document shown
// or printed, through what the printing service offers.
#include "partner/Equivalencias.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace Tmn {

// What the listing asks of the printing service (positions in millimetres
// from the page margins).
class ImpressoraListagem {
public:
    virtual ~ImpressoraListagem() = default;
    // Starts a document named `nome`, for the screen ("S") or the printer ("P").
    virtual bool init(const QString& nome, QString& destino) = 0;
    virtual void PFont(const QVariant& tamanho, const QVariant& negrito = {}) = 0;
    virtual void L(const QVariant& texto, double linha, double coluna, const QVariant& largura = {}) = 0;
    virtual void pLine(double y1, double x1, double y2, double x2, double espessura) = 0;
    virtual int mY() const = 0;
    virtual void PNP() = 0;
    virtual bool Wait() = 0;
    virtual void Abort() = 0;
    // The shared footer of a listing page, between the two edges.
    virtual void Rodape(double direita, double esquerda) = 0;
    // Ends the document and shows it (maximized, modal) or prints it.
    virtual void Show() = 0;
};

// The printing service the listing forms use: cPrinter's preview or printer,
// unless another is installed (tests print to a PDF file through it).
void setFabricaImpressora(std::function<std::unique_ptr<ImpressoraListagem>()> fabrica);
std::unique_ptr<ImpressoraListagem> novaImpressora();

struct CabecalhoListagem {
    QString empresa; // the company's name for listings
    QString titulo;  // the form's caption
    QString ordem;   // the caption of the order chosen
};

// Prints the rows: header on every page, 4 mm a row from 34 mm, a new page
// past the printable height less 30 mm, the footer before each new page and
// after the last row; a cancel in the progress window ends the rows; the
// document is shown on every path once started (also after a failed start).
void ImprimirListagem(ImpressoraListagem& prt, const ConfigEquivalencia& cfg, const CabecalhoListagem& cab,
                      const QList<LinhaListagem>& linhas, QString& destino);

} // namespace Tmn
