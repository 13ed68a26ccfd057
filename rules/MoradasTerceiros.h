#pragma once
// The delivery addresses of a client ("C") or supplier ("F") as documents and
// listings use them; "000" stands for the address on the card. The listing
// names and the postal-code record are entities' (KilmoMoradas.h).
#include "entities/KilmoMoradas.h"

#include <QString>

namespace Kilmo {

// The address code the user chooses in the entity's address window, asked
// only when the entity has delivery addresses; "000" by default.
QString Ver_se_Existe_Outras_Moradas_STR(const QString& strCliFor, const QString& strTerceiro);

// Fills the caller's fields from the delivery address strCodigoMorada (a blank
// code becomes "000" in the caller's variable); for "000" or an address that
// does not exist the fields keep their values; NULL columns are empty texts.
// False when the read failed (reported).
bool Morada_Terceiro(const QString& CliFor, const QString& strTerceiro, QString& strDeferencia,
                     QString& strCodigoMorada, QString& strMorada, QString& strLocal, QString& strCodPostal,
                     QString& strTelefone, QString& strFax);

// The address code the entity uses for a listing; "000" by default and on any failure.
QString Morada_Listagem_str(const QString& strCliFor, const QString& strTerceiro, const QString& strCodigoListagem);

} // namespace Kilmo
