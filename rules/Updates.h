#pragma once
// The links text of a client document: the references of the documents it
// settles and of those that settle it, in the order the links were made,
// stored once in MovCliente.Atribuicoes by the document's first print.
#include "platform/db/Db.h"

#include <QString>

namespace Updates {

// "FAC 2014/1; FAC 2014/2": one reference per link of the document (type,
// number, year), in the order the links were made. A document whose type
// copies an original is named by its classification, "M " (original issued
// by hand) or "D ", and its original's series and number ("FTM A/15"). For
// the state "A" (annulled) the links are read from log_atribui and
// log_movcliente. Empty when there is none or the read fails.
QString Atribuicoes_Documento_str(db::Ligacao& conn, const QString& strTipo, const QString& strNumero,
                                  const QString& strAno, const QString& strEstado);

// Stores the links text of the document, followed by `strExtra` when given,
// unless the document is a debit ("D+", "S+") or already holds a text (blanks
// count as held). Nothing for a blank type, number or year or a document that
// does not exist. False when a statement failed (the connection's last error
// says why; the column keeps its value).
bool Actualiza_Atribuicoes_MovCliente(db::Ligacao& conn, const QString& strTipo, const QString& strNumero,
                                      const QString& strAno, const QString& strExtra = QString());

} // namespace Updates
