#pragma once
// The audit log: the user's actions in the company's general log (through
// the company database's procedure MeteNoLogGeral, only while the log is
// active for the session's user) and error messages in table Erros. Both
// run silently: a failure never reaches the caller and shows nothing.
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <QString>

namespace LogGeral {

// Records one action. A blank strUtilizador sends the session's user code;
// the activation (UtilConfGeral.ActivaLogGeral of the session's user: only 0
// switches it off) always looks at the session's user. A closed connLog is
// replaced by the main connection, in the caller's variable too.
void Regista_LogGeral(const QString& strModulo, const QString& strAccao, const QString& strTipo,
                      const QString& strNumero, const QString& strAno, const QString& strProduto,
                      const QString& strTerceiro, const QString& strObserva, const QString& strDescricao,
                      Moeda curValor, QString& strUtilizador, db::Ligacao& connLog);

// Stores the message, with the session's user code and the server's clock,
// as a row of Erros. The message is bound, so any text goes in as it is.
void Regista_Erro(const QString& strMensagemErro, db::Ligacao& connErro);

} // namespace LogGeral
