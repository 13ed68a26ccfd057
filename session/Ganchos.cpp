/*
 * Each hook lives in a function-local static, created on first use, so registering from another
 * file's start-up code does not depend on the order in which files are initialised.
 */
#include "session/Ganchos.h"

#include <QHash>

namespace Ganchos {
namespace {
QHash<QString, FabricaJanela>& janelas() {
    static QHash<QString, FabricaJanela> j;
    return j;
}
VerificacaoCopias& copias() {
    static VerificacaoCopias f;
    return f;
}
std::function<void()>& certificados() {
    static std::function<void()> f;
    return f;
}
CriacaoTabelas& tabelas() {
    static CriacaoTabelas f;
    return f;
}
} // namespace

// Names are stored in lower case, so "frmTmn_Clientes" and "FRMTMN_CLIENTES" reach the same
// factory. Registering a name again replaces its factory.
void registarJanela(const QString& nomeForm, FabricaJanela fabrica) { janelas().insert(nomeForm.toLower(), fabrica); }
FabricaJanela janela(const QString& nomeForm) { return janelas().value(nomeForm.toLower()); }

void instalarVerificacaoCopias(VerificacaoCopias f) { copias() = std::move(f); }
void verificarCopias(const QString& modo, const QString& opcao) {
    if (copias()) copias()(modo, opcao);
}

void instalarVerificacaoCertificados(std::function<void()> f) { certificados() = std::move(f); }
void verificarCertificados() {
    if (certificados()) certificados()();
}

void instalarCriacaoTabelas(CriacaoTabelas f) { tabelas() = std::move(f); }
// With no creation installed this reports success, so opening a company never fails on it.
bool criarTabelas(db::Ligacao& lig, QStringList& falhas) { return !tabelas() || tabelas()(lig, &falhas); }
} // namespace Ganchos
