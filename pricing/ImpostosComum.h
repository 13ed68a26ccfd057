#pragma once
// What the operations of Impostos share: a tax row of a product, its
// arithmetic, and the failures they record on their connection.
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <QString>
#include <optional>

namespace ImpostosDetalhe {

// Records a failure of the operation on the connection (for its caller's
// lastError()) and answers false.
bool falha(db::Ligacao& lig, const QString& mensagem);
// The same for a failing statement, whose error the connection already holds.
inline bool falhaBd(db::Ligacao&) {
    return false;
}
// A failure of a statement that did not open, or whose reading broke off;
// its error is put on the connection.
bool falhou(db::Recordset& rs, db::Ligacao& lig);

// A whole-number setting: 0 for NULL.
int inteiro(const QVariant& v);

// One row of ProdutosImpostos; NULL amounts are nothing.
struct RegraImposto {
    QString codigo;
    std::optional<Moeda> valorUnitario, factor[3], convertePV[7];
    // The factors as stored, for the percentage formula.
    std::optional<double> factorReal[3];
    QVariant incidIliquido, incidDesconto, calculaPrecoZero;
    int sujeitoIva = 0;
};
// Reads the row the recordset stands on (columns by name).
RegraImposto lerRegra(const db::Recordset& rs);

// The tax of a rule on a line's quantity, value before discounts and
// discount total: the base it falls on, the tax unrounded and the factors to
// store. Nothing, with the cause on `lig`, when a value it needs is NULL or
// an amount leaves the money range.
struct CalculoImposto {
    Moeda incidencia, imposto, factor[3];
};
std::optional<CalculoImposto> calcular(const RegraImposto& r, const std::optional<Moeda>& quantidade,
                                       const std::optional<Moeda>& valorIliq,
                                       const std::optional<Moeda>& totalDesconto, db::Ligacao& lig);

// The tax of one unit for price list n (1 to 7; any other takes no factor).
std::optional<Moeda> impostoUnitario(const RegraImposto& r, int n, db::Ligacao& lig);

} // namespace ImpostosDetalhe
