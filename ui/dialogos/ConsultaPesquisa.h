#pragma once
// The statement of the search dialog, apart from its window so that it can
// be checked without a screen: the caller's select text limited to n rows,
// the base table's row condition, the caller's base condition, the typed key
// as a bound prefix pattern on the chosen field, and the order.
#include "platform/db/Db.h"

#include <QString>
#include <QVariantList>

namespace Pesquisa {

// One row of the field table: the field as the select list writes it
// ("Codigo" or "Produtos.Codigo") and the caption under which it is offered
// as a search field (blank: shown, not offered). Row k of the table fills
// list column k.
struct Campo {
    QString campo;
    QString legenda;
};

struct Consulta {
    QString sql;
    QVariantList parametros;
};

struct PedidoConsulta {
    QString select;     // "Select Codigo,Descricao from TabVendedor With (NoLock) "
    QString tabelaBase; // "TabVendedor"
    QString whereBase;  // "" or " and ..." (values as "?" in parametrosBase)
    QVariantList parametrosBase;
    QString order;      // " Order by Codigo"
    QString campoChave; // the field the key is matched on
    QString chave;      // the key as typed ("*" already made "%")
    int32_t registos = 500;
};

// The statement in the engine's SQL. The key goes in bound, as a prefix
// pattern: "%" and "*" stand for any text and "_" for one character; every
// other character, "[" and "\" included, stands for itself. Only the select
// text's leading "Select" and "Distinct" keywords are replaced. On the
// embedded engine the no-lock hints of the select text are dropped.
Consulta compor(const PedidoConsulta& p, db::Sabor sabor);

// The key as a LIKE pattern with "\" as the escape character, "%" appended.
QString padraoChave(const QString& chave);

// The search-field list: the captions of the rows that have one, and the
// position in it of the last row whose field matches strCampoPesquisa
// (bare, or either side qualified with the base table; case and outer blanks
// ignored), -1 when none does.
struct ListaCampos {
    QStringList legendas;
    int selecionado = -1;
};
ListaCampos listaCampos(const QList<Campo>& campos, const QString& strCampoPesquisa,
                        const QString& tabelaBase);

// The records to show as the box is left: a number is written as the number
// it starts with (999999999 from 399999999 up); any other text gives the
// program-wide value.
QString normalizarRegistos(const QString& texto, int32_t lngRegistosVisualizar);
// The count the statement takes from that box (0 for no rows, never negative).
int32_t registosDe(const QString& texto);

} // namespace Pesquisa
