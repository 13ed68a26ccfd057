#pragma once
// The connection an operation reads through: the caller's when it is open,
// otherwise the main connection, which the caller's variable then keeps.
#include "core/Sessao.h"

inline db::Ligacao& ligacaoOuPrincipal(db::Ligacao& lig) {
    if (!lig.aberta()) lig = ConnEmpresa;
    return lig;
}
