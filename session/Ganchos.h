#pragma once
// What the session reaches through interfaces that app/ wires, so that the
// folders above it (partner windows, backup, tax-authority check) plug in
// without the session knowing them.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
namespace db {
class Ligacao;
}

namespace Ganchos {

// Windows that the main menu opens, by form name ("frmTmn_Clientes", ...).
// The factory builds a new, not yet shown window whose parent is the main
// window's MDI area; the gate decides whether it is shown.
using FabricaJanela = std::function<QWidget*(QWidget* pai)>;
void registarJanela(const QString& nomeForm, FabricaJanela fabrica);
// The factory of that form, or an empty one.
FabricaJanela janela(const QString& nomeForm);

// The backup check at the moments of entry and exit: modo "AUTO", opcao
// "Entrada" or "Saida". Without one installed it does nothing.
using VerificacaoCopias = std::function<void(const QString& modo, const QString& opcao)>;
void instalarVerificacaoCopias(VerificacaoCopias f);
void verificarCopias(const QString& modo, const QString& opcao);

// The tax-authority certificate check that the main window's backdrop runs
// when it is created. Without one installed it does nothing.
void instalarVerificacaoCertificados(std::function<void()> f);
void verificarCertificados();

// The creation of the program's own tables in the company database, which
// the main window runs at every opening: false when a statement failed, each
// failure one line of `falhas`. Without one installed nothing is created.
using CriacaoTabelas = std::function<bool(db::Ligacao& lig, QStringList* falhas)>;
void instalarCriacaoTabelas(CriacaoTabelas f);
bool criarTabelas(db::Ligacao& lig, QStringList& falhas);

} // namespace Ganchos
