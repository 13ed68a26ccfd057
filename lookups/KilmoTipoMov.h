#pragma once
// The user's right over a movement type.
#include "lookups/Motor.h"

#include <QString>

namespace Kilmo {
// True when the user may use the movement type: TabTipoMovUtilizador lists
// the pair, or lists nothing for the user (who may then use every type).
// Refused with blnMostraMSG and a type given: "Não pode Movimentar este Tipo
// de Movimento (<type>)". A failed read is reported and refuses the type.
bool TipoMov_Utilizador_bln(const QString& strTipoMov, const QString& strUtilizador, bool blnMostraMSG);
// The statement it reads the table with: the user's row for the type
// (parameters type and user), or any row of the user's (parameter user).
QString TipoMov_Utilizador_sql(const db::Dialecto& d, bool comTipo);
} // namespace Kilmo

namespace Lookups {
// The rights of a user over the lookups, which the program installs at
// login: TipoMov takes only the movement types the user may use (as
// TipoMov_Utilizador_bln answers, without its message); every other code
// is allowed.
Direito direitosDoUtilizador(const QString& utilizador);
} // namespace Lookups
