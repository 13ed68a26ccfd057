#pragma once
// Per-user form settings (UtilConfig_Div: one row per user, form and key,
// the value kept as text with the name of its type), the cleaning of NULL
// fields out of a table's rows, and the table test that goes with them.
#include "platform/db/Db.h"

#include <QString>
#include <QVariant>

namespace Kilmo {
// Saves the value under user, form and key (an empty user code shares it with
// every user), rewriting the row that is there. False, changing nothing, on
// a closed connection, a NULL value or any failure.
bool UtilConfig_Div_Guarda_bln(const QString& strUtilizador, const QString& strNomeForme, const QString& strChave,
                               const QVariant& Conteudo);
// The value saved under user, form and key, in the type it was saved with;
// "" when there is none. A given default replaces a missing or blank value.
// An invalid QVariant when the main connection is closed.
QVariant UtilConfig_Div_Retorna_var(const QString& strUtilizador, const QString& strNomeForme,
                                    const QString& strChave, const QVariant& strDefault = QVariant());
// Replaces NULL values by 0 (numbers, yes/no) or "" (texts) in row
// lngNumRegisto of the table, or, for 0, in the rows that strSQL_AND (which
// begins with "and") chooses, or in every row. Key columns and ConfPassa keep
// their NULLs. Moves the main window's bar when asked. The rows are cleaned
// all or none: a failed update or commit is shown through the error reporter,
// leaves no transaction open and answers false (otherwise an empty variant).
QVariant LimpaCamposNulos(db::Ligacao& Coneccao, const QString& strTabela, qint64 lngNumRegisto,
                          const QString& strSQL_AND = QString(), bool blnMostra_prgMenu = true,
                          const QVariantList& parametros = {});
bool Ver_Se_Existe_Tabela_bln(const QString& strNomeTabela, db::Ligacao& Conn);
} // namespace Kilmo
