#pragma once
// The program's own tables in the company database: Tmn_Equivalencias (with
// its three flag columns) and Tmn_Config, created on either engine when
// missing. Existence is tested first, so opening the main window again
// writes nothing.
#include "platform/db/Db.h"

#include <QStringList>

namespace TabelasPrograma {
// Creates what is missing; each failure is one line of `falhas`.
bool criar(db::Ligacao& lig, QStringList& falhas);
} // namespace TabelasPrograma
