#pragma once
// How the stock balance service calls the company database: which balance
// procedure it asks and with which parameters.
#include "core/SaldoProdutoDefinicoes.h"
#include "platform/db/Db.h"

#include <array>

namespace SaldoProdutoChamada {

// The caller's fourteen filters, indexed by SaldoProdutoDef::Filtro.
using Valores = std::array<QString, SaldoProdutoDef::NumFiltros>;

struct Chamada {
    QString procedimento;
    QList<db::ParamProc> parametros; // RETURN_VALUE, the filters, @Existencia
};

Chamada montar(const Valores& valores, bool blnVariantesVazias);

} // namespace SaldoProdutoChamada
