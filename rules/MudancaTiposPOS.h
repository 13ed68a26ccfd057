#pragma once
// The change-over of the point-of-sale movement types of 2013: after the
// movement-type migration has re-pointed the users' configured types, each
// user's open client documents move from every old type to its substitute.
#include <functional>

namespace Kilmo {

// Replaces the migration's start-up entry (by default the wizard's
// ShowFormArranque) and answers the one it replaces; tests install their own.
std::function<void()> instalarArranqueMigracaoTipos(std::function<void()> arranque);

// Notes every user's nine configured document types, runs the migration's
// start-up entry (not in the terminal program), reads them again and, in one
// transaction, moves each user's open client lines from each changed type
// to its new one (pairing the two reads by user code). True when a line type
// was moved, or when the migration had already re-pointed the configuration
// ("JaUpdateTipos" 1). A failure undoes the moves, is reported and answers
// false.
bool MeiaNoite_MudaTiposPOS();

} // namespace Kilmo
