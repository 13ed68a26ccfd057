#pragma once
// The user's closing confirmation per module, and whether a document's cash
// lines add up to its total.
#include <QString>

namespace Kilmo {

// True when the user's flags ask for a closing confirmation in the module
// ("CL", "FO", "ST", "FC", "FF", "CA" or "BA", exact).
bool ConfirmacaoEncerramento_bln(const QString& strModulo, const QString& strUtilizador);

// False when the cash lines of the client (or, winning, supplier) document
// do not add up to its total; true when they do, when the document does not
// exist, when neither kind is given, or when no connection could be opened
// (reported). A read that fails is reported and answers false.
bool Verifica_TotaisMovCaixa(const QString& strTipo, const QString& strNumero, const QString& strAno,
                             bool blnMovCliente_MovCaixa, bool blnMovFornece_MovCaixa);

} // namespace Kilmo
