#pragma once
// Whether a movement type may still be used for new documents: the signature
// rules and the classification rules that took effect on 2013-01-01.
#include "platform/db/Db.h"

#include <QString>
#include <functional>

namespace Kilmo {

// True when type `strTipo` may be used in year `strAno` (blank: the current
// year, written back): "TRA" and the client-module types must sign their
// documents, and a signing type with unsigned documents in the year may no
// longer be used. A refusal is shown, or (`blnMostraMensagens` false) left in
// strMensagemValidacao; the "TRA" refusal is always shown. A read that fails
// refuses and is reported.
bool ValidaTipoMov(db::Ligacao& connRead, const QString& strTipo, QString& strAno, bool blnMostraMensagens);

// True when the type's classification allows it in year `strAno`. From 2013
// on a refusal leads to the change of the movement types, after which the
// program ends (through the quit hook).
bool ValidaTipoClassifica(db::Ligacao& connRead, const QString& strTipo, const QString& strAno,
                          bool blnMostraMensagens);

} // namespace Kilmo

namespace Regras {
// Ends the program at once in an orderly way: open transactions of the
// program-wide connections rolled back, the connections closed, no closing
// questions. Replaceable (tests); installing returns the previous one.
using Encerramento = std::function<void()>;
Encerramento instalarEncerramento(Encerramento fim);
} // namespace Regras
