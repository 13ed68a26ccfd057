#pragma once
// The exchange queue of the documents printed for it (cPrinter::ListagemToTCN):
// the program installs it in the printing service, which tells the user when
// a document was not filed.
#include "printing/FilaTCN.h"

#include <QString>

class TarvoComNet;

namespace DocumentoImpressoTCN {

// Files the printed document as a message of its transaction type with its
// PDF attached. The generator shows no window of its own: the whole reason
// of a refusal goes back in `erro`, which the printing service shows once.
bool arquivar(TarvoComNet& troca, const impressao::PedidoTCN& p, QString& erro);

} // namespace DocumentoImpressoTCN
