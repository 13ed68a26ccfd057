#pragma once
// The situation of a record (a situation may forbid movements) and the notes
// kept on a client's or supplier's card.
#include <QString>
#include <QVariantList>

namespace Kilmo {

// Whether the record of `strTabela` that `strAnd_SQL` picks (a condition that
// begins with " and ", its values marked "?" and given in `parametros`) may be
// moved, by the situation kept in column `strCampoSit` (blank: "Situacao";
// written back trimmed). A blocked record is explained in a message box under
// `strTitulo` when `blnMostraMensagens`. A table or column the database does
// not know, or a read that fails, answers no and is reported.
bool Situacao_bln(const QString& strTabela, QString& strCampoSit, const QString& strAnd_SQL,
                  bool blnMostraMensagens, const QString& strTitulo, const QVariantList& parametros = {});

// The same from a situation code. A blocking situation's own note replaces
// `strMensagem`, which is what the message shows.
bool SituacaoCodigo_bln(const QString& strSituacao, bool blnMostraMensagens, QString& strMensagem);

// Shows the notes of the client ("C...") or supplier ("F...") in the
// information window, when there are any.
void Ver_Observacoes_Terceiro(const QString& strTerceiro, const QString& strCliFor);

} // namespace Kilmo
