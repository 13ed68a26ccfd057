#pragma once
// The two tables of the company database that belong to the partner export:
// the partner codes (Tmn_Equivalencias) and the export settings (Tmn_Config).
// This is the one place that creates them: the main window does at every
// opening, and the partner windows before they read them.
#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

namespace Tmn {

// The company tables that carry partner codes, as `Tabela` names them.
inline const QString kTabTipoMov = QStringLiteral("TabTipoMov");
inline const QString kClientes = QStringLiteral("Clientes");
inline const QString kProdutos = QStringLiteral("Produtos");
inline const QString kArmazens = QStringLiteral("Armazens");
inline const QString kFornece = QStringLiteral("Fornece");

// Creates Tmn_Equivalencias and Tmn_Config when missing and adds the three
// flag columns of Tmn_Equivalencias when an older table lacks them, on
// either engine; what exists is tested first, so a second run writes
// nothing. Every statement is tried: false when one failed, each failure
// one line of `falhas` ("Tmn_Config: <the server's message>") when given,
// the last also in the connection's error.
bool CriarTabelas(db::Ligacao& lig, QStringList* falhas = nullptr);

} // namespace Tmn
