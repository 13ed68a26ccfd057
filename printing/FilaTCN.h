#pragma once
// The road of a document marked for the document-exchange queue
// (cPrinter::ListagemToTCN): the printing service makes its PDF and hands it,
// with the values the caller marked it with, to the queue that the program
// installs (the exchange subsystem lies above printing). Without one
// installed the document is not filed and the user is told so.
#include <QString>
#include <functional>

namespace impressao {

struct PedidoTCN {
    QString strTipoTransac, strCodigoEntidade, strTipoDocumento, strNumDocumento, strGDataDocumento, strTexto,
        strCliFor, strCodigoEntidade_TCN;
    bool blnModuloVendedores = false;
    bool blnMostaFormExporta = false;
    QString ficheiroPDF; // exists only during the call
};

// Files the document; false with the reason in `erro`.
using FilaTCN = std::function<bool(const PedidoTCN& pedido, QString& erro)>;
// Installs the queue and returns the one it replaces.
FilaTCN instalarFilaTCN(FilaTCN f);
// Hands the document on; false (the reason in `erro`) when no queue is installed or it refused.
bool enviarParaFilaTCN(const PedidoTCN& pedido, QString& erro);

} // namespace impressao
