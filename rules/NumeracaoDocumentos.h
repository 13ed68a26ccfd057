#pragma once
// Document numbers: the next number of a movement type, the type's last
// number, the order of numbers and dates, and the form of a typed number.
#include "platform/db/Db.h"

#include <QString>

namespace Kilmo {

// The eight-digit number the next document of type `strTipo` dated
// `strPData` ("yyyy-mm-dd") gets: after the type's last number, after the
// month's greatest number for a type numbered by month ("03000001" for the
// first of March), or after the year's greatest for a type numbered from its
// stored documents. "" for an unknown type, and, with a message, when the
// numbers of the type (or of the month) are used up; a read that fails is
// reported and gives "". A closed `ConnLiga` becomes the main connection.
QString ProximoNumTabTipoMov(const QString& strTipo, const QString& strPData, db::Ligacao& ConnLiga);

// Records `Numero` as the type's last number when it is greater than the
// stored one (numbers never go back). Always answers false.
bool ActTabTipoMov(const QString& Tipo, const QString& Numero, db::Ligacao& ConnLiga);

// False, after a warning, when a document of the type dated after `strPData`
// has a lower number than `strNumero`; true otherwise or when the user's
// setting does not ask for the check.
bool Ver_Compara_Numero_Data_bln(const QString& strModulo, const QString& strTipo, const QString& strNumero,
                                 const QString& strPData);

// True when the number is blank or made of digits only.
bool ValidaNumeroDoc(const QString& strNumero, bool blnMostraAviso);

} // namespace Kilmo
