#pragma once
// The credit-limit control of a client's documents.
#include "platform/Moeda.h"

#include <QString>

namespace Kilmo {

// Whether a document of movement type `strTipo` and value
// `curValorLancamento` may go on for the client, given its credit limit (or
// its group's: a sub-client controlled with its head client becomes the head
// client, in the caller's variable too). Shows its own refusals and offers to
// send the document for approval; a read that fails refuses and is reported.
bool LimiteDebito_Cliente_bln(QString& strCliente, const QString& strTipo, Moeda curValorLancamento);

} // namespace Kilmo
