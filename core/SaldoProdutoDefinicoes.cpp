#include "core/SaldoProdutoDefinicoes.h"

namespace SaldoProdutoDef {

const DefParametro& parametro(Filtro f) {
    static const QList<DefParametro> t = [] {
        const struct {
            const char* coluna;
            int tamanho;
        } linhas[NumFiltros] = {{"Produto", 15},     {"Armazem", 3},      {"Localizacao", 5}, {"Lote", 10},
                                {"Estacao", 1},      {"Sexo", 1},         {"Referencia", 20}, {"Modelo", 10},
                                {"Cor", 10},         {"Tamanho", 5},      {"Comprimento", 5}, {"Fornece", 10},
                                {"DataFabrico", 10}, {"DataValidade", 10}};
        QList<DefParametro> r;
        for (int i = 0; i < NumFiltros; ++i) {
            QString c = QString::fromLatin1(linhas[i].coluna);
            // The movement lines keep the product in their Codigo column.
            r << DefParametro{i == Produto ? QString("Codigo") : c, "@" + c, linhas[i].tamanho,
                              i == DataFabrico || i == DataValidade};
        }
        return r;
    }();
    return t[f];
}

const QList<DefProcedimento>& procedimentos() {
    static const QList<DefProcedimento> t = {
        {"SaldoProduto",
         {Produto, Armazem, Localizacao, Lote, Estacao, Sexo, Referencia, Modelo, Cor, Tamanho, Comprimento,
          Fornece}},
        {"SaldoProduto_Pro", {Produto}},
        {"SaldoProduto_ProLote", {Produto, Lote}},
        {"SaldoProduto_ProArm", {Produto, Armazem}},
        {"SaldoProduto_ProArmLoc", {Produto, Armazem, Localizacao}},
        {"SaldoProduto_ProArmLocLote", {Produto, Armazem, Localizacao, Lote}},
        {"SaldoProduto_ProArmLocLote_DtFabricoValidade",
         {Produto, Armazem, Localizacao, Lote, DataFabrico, DataValidade}},
    };
    return t;
}

} // namespace SaldoProdutoDef
