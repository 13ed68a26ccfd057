#pragma once
// The two tables of the company database that belong to the partner export:
// the partner codes (Tmn_Equivalencias) and the export settings (Tmn_Config).
// The main window creates them when they are missing.
#include "platform/db/Db.h"

#include <QString>

namespace Tmn {

// The company tables that carry partner codes, as `Tabela` names them.
inline const QString kTabTipoMov = QStringLiteral("TabTipoMov");
inline const QString kClientes = QStringLiteral("Clientes");
inline const QString kProdutos = QStringLiteral("Produtos");
inline const QString kArmazens = QStringLiteral("Armazens");
inline const QString kFornece = QStringLiteral("Fornece");

// Creates Tmn_Equivalencias and Tmn_Config when missing and adds the three
// flag columns of Tmn_Equivalencias when an older table lacks them. False
// (with the connection's error) when a statement fails.
bool CriarTabelas(db::Ligacao& lig);

} // namespace Tmn
