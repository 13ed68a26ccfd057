#pragma once
// What the embedded stand-ins of the stored procedures share.
#include "core/SaldoProdutoDefinicoes.h"
#include "platform/db/Db.h"

namespace ProcedimentosEmbutidos::detalhe {

// Checks that the call passes exactly the named parameters (RETURN_VALUE may
// come too, and receives 0) and answers them in the order of `nomes`. A
// missing or unknown parameter fails as on the server.
bool parametros(const QString& procedimento, QList<db::ParamProc>& params, const QStringList& nomes,
                QList<db::ParamProc*>& saida, db::Erro& erro);

// The stand-in of one stock balance procedure.
db::Procedimento saldo(const SaldoProdutoDef::DefProcedimento& def);

} // namespace ProcedimentosEmbutidos::detalhe
