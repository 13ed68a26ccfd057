#pragma once
// The user's right over a movement type.
#include <QString>

namespace Kilmo {
// True when the user may use the movement type: TabTipoMovUtilizador lists
// the pair, or lists nothing for the user (who may then use every type).
// Refused with blnMostraMSG and a type given: "Não pode Movimentar este Tipo
// de Movimento (<type>)". A failed read is reported and refuses the type.
bool TipoMov_Utilizador_bln(const QString& strTipoMov, const QString& strUtilizador, bool blnMostraMSG);
} // namespace Kilmo
