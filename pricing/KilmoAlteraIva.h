#pragma once
// The change of VAT rates in open documents: the lines still under a VAT
// code that a change carried out by the back office replaces are rewritten
// to the replacing code, with their prices, values, VAT, withholding and the
// VAT of their other taxes.
#include "platform/db/Db.h"

#include <QString>
#include <QVariantList>

namespace Kilmo {

// Checks the document strTipo/strNumero/strAno of the entity strTerceiro
// (no number: its open lines; an empty type, year or user: any) against the
// VAT changes in force on strPDataRef, and rewrites its affected lines in one
// transaction on ConnSave.
// - With blnsoVerifica, only tells the user that some line needs rewriting
//   (then no); with blnVerificaAltera, asks first ("&Não": yes, Cancel: no);
//   with neither, rewrites at once.
// - A pending change (not yet carried out by the back office) of the codes
//   strTabIva1-4 (none given: the codes of the lines) stops it with a note.
// - Yes when no line needs rewriting or the user chose not to; no otherwise,
//   also after a rewrite. A failure rolls every line back and is reported.
// strSQLAdicional is program text appended to the line conditions, its values
// marked "?" and given in parametrosAdicionais. strCliFor and strTerceiro come
// back holding the last rewritten line's.
bool UpdateTabIvaDocsAbertos(db::Ligacao& connRead, db::Ligacao& ConnSave, const QString& strPDataRef,
                             const QString& strTipo, const QString& strNumero, const QString& strAno,
                             const QString& strUtilizador, QString& strCliFor, QString& strTerceiro,
                             const QString& strSQLAdicional, bool blnVerificaAltera, bool blnsoVerifica,
                             const QString& strTabIva1 = QString(), const QString& strTabIva2 = QString(),
                             const QString& strTabIva3 = QString(), const QString& strTabIva4 = QString(),
                             const QVariantList& parametrosAdicionais = {});

} // namespace Kilmo
