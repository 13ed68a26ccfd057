#pragma once
// Stock locations proposed for a new movement line, and the time of day
// copied onto a document's movement lines.
#include "platform/db/Db.h"

#include <QString>
#include <cstdint>

namespace Kilmo {

// The location for the product (and lot, when given) in the warehouse: its
// fixed location for goods coming in ("E+" or "TR" types); otherwise the
// location of its latest movement or, with blnApenasComExistencia, the
// location holding most of its stock (among equals the greatest code; the
// latest movement's when none holds stock and the last flag asks for it).
// "0" when none is found. A closed ConnLiga becomes the main connection.
QString VerLocalizacao(const QString& strProduto, const QString& strArmazem, const QString& strTipo,
                       bool blnApenasComExistencia, bool blnApenasComExistencia_E_MaisRecenteSemExistencia,
                       db::Ligacao& ConnLiga, const QString& strLote = QString());

// Writes the time ("HH:mm:ss") on the movement line lngNumRegisto, or on every
// line of the document when it is 0 or less. A blank strHora is taken from
// the recorded time of the client ("C") or supplier ("F") document, or of the
// line; the caller's variable receives it ("" when none was found). Quiet:
// false when a statement failed.
bool Actualiza_Hora_MovPro(db::Ligacao& Conn, const QString& strCliFor, int32_t lngNumRegisto,
                           const QString& strTipo, const QString& strNumero, const QString& strAno, QString& strHora);

} // namespace Kilmo
