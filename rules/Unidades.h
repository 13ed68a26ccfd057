#pragma once
// Whole-unit quantities on document lines, and whether the company uses the
// customer module's departments, programmes and means.
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <QString>

namespace Kilmo {

// Whether the quantity may be moved in the unit: a unit that allows only
// whole quantities refuses a fraction (with the message when asked). Without
// a unit, the product's purchase ("C") or sales ("V") unit is taken; a blank
// strCompraVenda is made "C" or "V" from the stock effect ("E..." in, "S..."
// out; "V" by default) and is upper-cased in the caller's variable. A read
// that fails refuses and is reported.
bool ControlaUnidades(db::Ligacao& Conn, const QString& strUnidade, Moeda curQuantidade, const QString& strProduto,
                      QString& strCompraVenda, const QString& strAfectaStk, bool blnMostraMSG);

// Sets blnModuloCorvela when a movement type asks for or requires the
// customer module's data, or the module's table of means has rows.
void ModuloCorvela();

} // namespace Kilmo
