#pragma once
// Statement builders and one-value reads of EDiv.
//
// The builders answer a statement with "?" placeholders and the values to
// bind, never values pasted into the text; table and column names are quoted
// by the dialect of the connection that will run the statement.
#include "core/EDiv.h"
#include "platform/db/Db.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace EDiv {

// A statement and the values bound to its placeholders, in order. An empty
// text means the builder refused (see each builder); running it fails.
struct InstrucaoSQL {
    QString sql;
    QVariantList parametros;
    bool valida() const { return !sql.isEmpty(); }
};

// "INSERT INTO <Tabela> (<ACampos>) VALUES (?, ...)". One value per column:
// numbers (small integers too), amounts, texts, dates, times and blobs are
// bound as they are; a yes/no value is first replaced in the caller's list by
// -1 (yes) or 0 (no); an empty value (invalid, Null) is bound as NULL.
// Refused when there are no columns, a column name is blank, the lists differ
// in length or a value is of any other type (nothing is silently lost).
InstrucaoSQL InsertSQL(const QString& Tabela, const QStringList& ACampos, QVariantList& AValores,
                       const db::Dialecto& dialecto);

// "UPDATE <Tabela> SET <c>=?, ... <sWhere>". `sWhere` carries its own WHERE
// keyword and may hold placeholders, whose values come in `parametrosWhere`
// after the column values. A blank condition is refused: the builder never
// makes a statement that changes every row. Values as for InsertSQL.
InstrucaoSQL UpdateSQL(const QString& Tabela, const QStringList& ACampos, QVariantList& AValores,
                       const QString& sWhere, const db::Dialecto& dialecto,
                       const QVariantList& parametrosWhere = {});

// The value of field `strField` of the first row of a SELECT. With no row the
// answer is an empty QVariant (invalid); on any failure (a refused statement,
// an unknown field, a closed connection) and for a NULL value it is Null: a
// valid QVariant holding nullptr. Callers read both as "no value" through
// QVariant::isNull(). No message is shown.
QVariant GetFieldValue(db::Ligacao& ConnTEMP, const QString& strSQL, const QString& strField,
                       const QVariantList& parametros = {});

// Runs one statement that returns no rows; false when it is refused. No
// message is shown and the connection stays usable.
bool RunSQL(db::Ligacao& Conn, const QString& strSQL, const QVariantList& parametros = {});

// The Null of GetFieldValue.
QVariant Nulo();

} // namespace EDiv
