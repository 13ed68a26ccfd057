#pragma once
// The partner subsystem's entries for the main window: the windows its menu
// opens, the tables it needs, the error log of unattended exports and the
// demo company's partner data.
#include "platform/db/Db.h"

#include <QString>
#include <functional>

class QWidget;

namespace Tmn {

// A new window of the partner subsystem by its form name, not shown:
// "frmTmn_TabTipoMov", "frmTmn_Clientes", "frmTmn_Produtos",
// "frmTmn_Armazens", "frmTmn_Fornecedores", "frmTmn_Exportacao" and the
// listings "frmImpTmn_TabTipoMov", "frmImpTmn_Clientes", "frmImpTmn_Produtos",
// "frmImpTmn_Armazens", "frmImpTmn_Fornecedores". Null for another name.
// The window deletes itself when closed.
QWidget* CriarFormulario(const QString& nomeForm, QWidget* parent = nullptr);

// Where unattended exports record their outcome (the program's error log).
// Nothing is recorded until the program installs it.
void setRegistoErros(std::function<void(const QString& mensagem)> registo);
void registarErro(const QString& mensagem);

// Partner codes for the demo company's movement types, clients, products,
// warehouses and suppliers, a day of movement lines (today), and the export
// settings with `pastaExportacao` as the folder. False, with `erro`, when a
// write fails (nothing is then left half written).
bool DadosDemonstracao(db::Ligacao& lig, const QString& pastaExportacao, QString& erro);

} // namespace Tmn
