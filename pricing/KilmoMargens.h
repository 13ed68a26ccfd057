#pragma once
// Tiered margin pricing along the pharmacy chain (table TabMargensEntidade):
// the tier condition of an entity, the tier values of a product, a price
// built up from a base with the tier's margins and VAT, and the prices worked
// back from a retail price. Nothing is trapped: a failing statement (a NULL
// tier or product value in a calculation, a divisor of 0, an amount beyond
// the money range) gives no result.
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <QString>
#include <optional>

namespace Kilmo {

// The tier values that travel with a document line.
struct ValoresMargem {
    Moeda Arm_Valor, Arm_Perc, Farm_Valor, Farm_Perc, Farm_Fee, Farm_INF, Port1041;
    QString Escalao;
};

// " and <level>='<value>'": the rows of the entity's group, family,
// sub-family or own code, as the table's first row of the kind keys them;
// " and Grupo='XXXXXXX'" when it keys none.
QString MC_SQL_Patamar_str(const QString& strCliFor, const QString& strEntidade, db::Ligacao& ConnLigaSQL);

// The tier values of the product for the entity, its base price and PVP;
// curValorMargem is always 0. False when a statement failed.
bool MC_Guarda(const QString& strCliFor, const QString& strEntidade, const QString& strProduto,
               const Moeda& curPrecoLancado, ValoresMargem& valores, Moeda& curValorMargem, Moeda& curPrecoBase,
               Moeda& curPVP, db::Ligacao& ConnLigaSQL);

// curPrecoOrigem raised by the tier's margins, fixed amounts and VAT (with or
// without VAT), to the company's price decimals; the tier values are the
// caller's (blnComValoresDeReferencia) or read and written back.
std::optional<Moeda> MC_Preco_cur(const QString& strCliFor, const QString& strEntidade, const QString& strProduto,
                                  const Moeda& curTxIva, const Moeda& curPrecoOrigem, bool blnComValoresDeReferencia,
                                  ValoresMargem& valores, Moeda& curValorMargem, Moeda& curPrecoBase, Moeda& curPVP,
                                  bool blnRetornaPrecoComIVA, db::Ligacao& ConnLigaSQL);

// The PVF and the PVA worked back from the retail prices.
std::optional<Moeda> MC_CalculaPVF(const QString& strCliFor, const QString& strEntidade, const QString& strProduto,
                                   const Moeda& curPVPMax, const Moeda& curPVP, db::Ligacao& ConnSQL);
std::optional<Moeda> MC_CalculaPVA(const QString& strCliFor, const QString& strEntidade, const QString& strProduto,
                                   const Moeda& curPVPMax, const Moeda& curPVP, db::Ligacao& ConnSQL);

} // namespace Kilmo
