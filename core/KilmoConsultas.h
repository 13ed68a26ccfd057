#pragma once
// The small reads: one field of the first row a key selects, one field of
// the first row of a SELECT, emptiness of a recordset, row counts, and two
// helpers for dates kept as "yyyy-mm-dd" text.
//
// Caller values always travel as bound parameters: the SQL fragments that
// callers add (an extra condition, a WHERE, a join) are program text and
// mark each value with "?", whose values come in `parametros`, in order.
// Table and field names are checked against the catalogue.
#include "platform/db/Db.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>

// The value, as text, of `field` in the first row of `table` whose
// `keyField` equals `keyValue` and that meets `extraCondition` (which begins
// with "and"). Without key field and key value it reads the first row of the
// whole table and leaves out the extra condition. Empty when there is no row,
// the value is NULL or the read fails. A closed connection is replaced by the
// main connection in the caller's variable.
QString Procura_Campo(const QString& table, const QString& field, const QString& keyField,
                      const QString& keyValue, const QString& extraCondition, db::Ligacao& connection,
                      const QVariantList& parametros = {});

// The same on the main connection (the call without a connection).
QString Procura_Campo(const QString& table, const QString& field, const QString& keyField,
                      const QString& keyValue, const QString& extraCondition = QString(),
                      const QVariantList& parametros = {});

// True when the recordset has no rows.
bool Recordset_Vazio(const db::Recordset& recordset);

namespace Kilmo {

// Counts the rows of `strTabela` (joined with `strInnerJoin`) that meet
// `strWhere_Geral` (which begins with "and"); a blank counted field is the
// table's key column, and is written back. Counted on `Connass`, or on the
// main connection without one. 0 on any failure.
int32_t ContaRegistos_lng(const QString& strTabela, QString& strCampoContador, const QString& strWhere_Geral,
                          db::Ligacao* Connass = nullptr, const QString& strInnerJoin = QString(),
                          bool blnComDistinct = false, const QVariantList& parametros = {});

// The value of `strCampo_Retorno` in the first row of the SELECT, in its own
// type; empty text (or 0 with `blnRetornaCampoValor`) when there is none or
// the SELECT fails.
QVariant Select_Retorna_Campo_var(const QString& strSelect_Completo, const QString& strCampo_Retorno,
                                  db::Ligacao& connectyon, bool blnRetornaCampoValor = false,
                                  const QVariantList& parametros = {});

// A SELECT-list item that shows the "yyyy-mm-dd" text column `strCampo` as
// "dd-mm-yyyy" under the alias `strCampoRet` ("M" + the column when blank,
// written back), in the SQL of the main connection.
QString Select_Retorna_GData(const QString& strCampo, QString& strCampoRet);

// Moves the day of a "dd-mm-yyyy" text by `intDiasParaCorreccao` until the
// text is a valid date; a text that never becomes one is returned unchanged.
QString ValidarGData(const QString& strGData, int16_t intDiasParaCorreccao);

} // namespace Kilmo
