/*
 * Holds the two static tables the balance call is built from: each filter's column, parameter
 * name, declared size and date flag, and each procedure's name with the filters it takes in
 * parameter order.
 */
#include "core/SaldoProdutoDefinicoes.h"

namespace SaldoProdutoDef {

// Rows are indexed by Filtro, so their order must follow that enum; only the two date filters are
// flagged as dates.
const DefParametro& parametro(Filtro f) {
    // Texts of the program's own data, never counted when a call copies them.
    // The movement lines keep the product in their Codigo column.
    static const DefParametro t[NumFiltros] = {
        {QStringLiteral("Codigo"), QStringLiteral("@Produto"), 15, false},
        {QStringLiteral("Armazem"), QStringLiteral("@Armazem"), 3, false},
        {QStringLiteral("Localizacao"), QStringLiteral("@Localizacao"), 5, false},
        {QStringLiteral("Lote"), QStringLiteral("@Lote"), 10, false},
        {QStringLiteral("Estacao"), QStringLiteral("@Estacao"), 1, false},
        {QStringLiteral("Sexo"), QStringLiteral("@Sexo"), 1, false},
        {QStringLiteral("Referencia"), QStringLiteral("@Referencia"), 20, false},
        {QStringLiteral("Modelo"), QStringLiteral("@Modelo"), 10, false},
        {QStringLiteral("Cor"), QStringLiteral("@Cor"), 10, false},
        {QStringLiteral("Tamanho"), QStringLiteral("@Tamanho"), 5, false},
        {QStringLiteral("Comprimento"), QStringLiteral("@Comprimento"), 5, false},
        {QStringLiteral("Fornece"), QStringLiteral("@Fornece"), 10, false},
        {QStringLiteral("DataFabrico"), QStringLiteral("@DataFabrico"), 10, true},
        {QStringLiteral("DataValidade"), QStringLiteral("@DataValidade"), 10, true},
    };
    return t[f];
}

// Rows are indexed by Procedimento, so their order must follow that enum from Geral on; the
// general procedure takes the twelve filters from product to supplier, and only the last procedure
// takes the two dates.
const QList<DefProcedimento>& procedimentos() {
    static const QList<DefProcedimento> t = {
        {QStringLiteral("SaldoProduto"),
         {Produto, Armazem, Localizacao, Lote, Estacao, Sexo, Referencia, Modelo, Cor, Tamanho, Comprimento,
          Fornece}},
        {QStringLiteral("SaldoProduto_Pro"), {Produto}},
        {QStringLiteral("SaldoProduto_ProLote"), {Produto, Lote}},
        {QStringLiteral("SaldoProduto_ProArm"), {Produto, Armazem}},
        {QStringLiteral("SaldoProduto_ProArmLoc"), {Produto, Armazem, Localizacao}},
        {QStringLiteral("SaldoProduto_ProArmLocLote"), {Produto, Armazem, Localizacao, Lote}},
        {QStringLiteral("SaldoProduto_ProArmLocLote_DtFabricoValidade"),
         {Produto, Armazem, Localizacao, Lote, DataFabrico, DataValidade}},
    };
    return t;
}

} // namespace SaldoProdutoDef
