#pragma once
// The data queries of a document layout: the main SELECT (header, lines A
// and footer) and the lines-B SELECT, one column "ID<id>" for every enabled
// data element, and the handling of the caller's condition that goes with
// them. The layout's SQL (fieldid, ligacoes, Ordem2) and the caller's
// condition are trusted text of the layout editor and of the caller; every
// value the program adds itself is bound.
#include "platform/db/Db.h"

#include <QString>
#include <vector>

namespace documentos {

// The columns of a layout row the queries read.
struct LayoutConsulta {
    QString maintable, ligacoes, maintable2, ligacoes2, ordem2;
    bool agrupado = false, agrupado2 = false;
    bool existe = false; // the layout has a PDocumentos row
};

// A data element (tipo 1, enabled) as the queries use it.
struct ElementoConsulta {
    QString fieldid;
    int32_t id = 0;
    bool agrupa = false; // an aggregate: stays out of GROUP BY
};

// Position of the first whole word `palavra` (any letter case) of `texto`
// outside quoted literals, -1 when none. A word is whole when no letter,
// digit or "_" touches it.
qsizetype posicaoPalavra(const QString& texto, const QString& palavra);
// Every whole word `tabela` (any letter case) outside quoted literals
// replaced by `nova`. An empty table name changes nothing.
QString trocarTabela(const QString& texto, const QString& tabela, const QString& nova);

// The caller's condition, upper-cased, cut before its ORDER clause.
struct CondicaoCortada {
    QString where; // up to (not including) ORDER
    QString order; // from ORDER on, or empty
};
CondicaoCortada cortarOrder(const QString& condicaoMaiusculas);

// Builds the main (linhasB false) or lines-B SELECT; "" without elements.
QString montaSQL(bool linhasB, const LayoutConsulta& layout, const std::vector<ElementoConsulta>& elementos,
                 const QString& whereText, const QString& orderText, const QString& colunasWhere,
                 const db::Dialecto& dialecto);

// The layout row and the enabled data elements of the main (posdoc 0 to 2)
// or lines-B (posdoc 3) sections, in the order posdoc, y, x, id.
LayoutConsulta lerLayoutConsulta(db::Ligacao& lig, const QString& codigo);
std::vector<ElementoConsulta> lerElementosConsulta(db::Ligacao& lig, const QString& codigo, bool linhasB);

} // namespace documentos
