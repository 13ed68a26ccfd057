#pragma once
// The stock balance procedures of the company database: the filters each one
// takes, in the order its parameters are appended, and the parameters'
// definitions. Shared by the caller and by the embedded engine's stand-ins.
#include <QList>
#include <QString>

namespace SaldoProdutoDef {

// The filters, in the order the balance service receives them. Each is passed
// as the parameter "@" + its name and matches the MovProduto column of that
// name, except the product, which is the column Codigo.
enum Filtro {
    Produto,
    Armazem,
    Localizacao,
    Lote,
    Estacao,
    Sexo,
    Referencia,
    Modelo,
    Cor,
    Tamanho,
    Comprimento,
    Fornece,
    DataFabrico,
    DataValidade,
    NumFiltros
};

struct DefParametro {
    QString coluna;  // of MovProduto: "Codigo", "Armazem", ...
    QString nome;    // "@Produto"
    int tamanho = 0; // declared size (characters)
    bool data = false;
};
const DefParametro& parametro(Filtro f);

// The procedures, in the order of procedimentos().
enum Procedimento { Nenhum = -1, Geral, Pro, ProLote, ProArm, ProArmLoc, ProArmLocLote, ProArmLocLoteDatas };

struct DefProcedimento {
    QString nome;
    QList<Filtro> filtros; // between RETURN_VALUE and @Existencia
};
// The seven procedures, indexed by Procedimento.
const QList<DefProcedimento>& procedimentos();

inline const QString ParamExistencia = QStringLiteral("@Existencia");
inline const QString ParamRetorno = QStringLiteral("RETURN_VALUE");

} // namespace SaldoProdutoDef
