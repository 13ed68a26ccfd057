/*
 * Opens the partner windows by form name, passes error messages to whatever logger the program
 * installed, and fills a company database with demo partner data. CriarFormulario matches the
 * export form first. Otherwise it looks the name up in the equivalence configuration and picks the
 * edit or the listing window by which of the two form names matched. DadosDemonstracao creates the
 * tables and writes the codes and movements in one transaction. It saves the export settings
 * through GravarConfig after the commit.
 */
#include "partner/Parceiro.h"

#include "partner/ConfigExportacao.h"
#include "partner/Equivalencias.h"
#include "partner/TabelasTmn.h"
#include "partner/frmImpTmn_Equivalencias.h"
#include "partner/frmTmn_Equivalencias.h"
#include "partner/frmTmn_Exportacao.h"

#include <QDate>
#include <QDateTime>

namespace Tmn {

namespace {
// A function-local static, so the logger exists before any caller installs one, and registarErro
// can test it for emptiness at any time.
std::function<void(const QString&)>& registo() {
    static std::function<void(const QString&)> r;
    return r;
}
} // namespace

QWidget* CriarFormulario(const QString& nomeForm, QWidget* parent) {
    if (nomeForm.compare("frmTmn_Exportacao", Qt::CaseInsensitive) == 0) return new frmTmn_Exportacao(parent);
    const ConfigEquivalencia* c = Configuracao(nomeForm);
    // Configuracao may return null for an unknown name. One configuration answers to both its edit
    // and its listing form name, so the comparison picks which window to build.
    if (c && nomeForm.compare(c->nomeForm, Qt::CaseInsensitive) == 0)
        return new frmTmn_Equivalencias(c->tabela, parent);
    if (c && nomeForm.compare(c->nomeFormListagem, Qt::CaseInsensitive) == 0)
        return new frmImpTmn_Equivalencias(c->tabela, parent);
    return nullptr;
}

void setRegistoErros(std::function<void(const QString&)> r) {
    registo() = std::move(r);
}

void registarErro(const QString& mensagem) {
    if (registo()) registo()(mensagem);
}

bool DadosDemonstracao(db::Ligacao& lig, const QString& pastaExportacao, QString& erro) {
    // Every failing step ends with return falhou(). The connection goes through
    // db::anularAposFalha, and its last error is copied into erro before false is returned.
    const auto falhou = [&] {
        db::anularAposFalha(lig);
        erro = lig.lastError().mensagem;
        return false;
    };
    if (!CriarTabelas(lig) || !lig.iniciarTransacao()) return falhou();
    const QDateTime agora = QDateTime::currentDateTime();
    struct Eq {
        const char *tabela, *codigo, *equivalencia, *movimento, *venda;
    };
    const Eq equivalencias[] = {
        {"TabTipoMov", "CFT", "ENTRADA", "S", "N"},
        {"TabTipoMov", "VD", "VENDA", "S", "S"},
        {"TabTipoMov", "TRF", "TRANSF", "S", "N"},
        {"Clientes", "0000000001", "CLI-NORTE", nullptr, nullptr},
        {"Produtos", "TLM-X100", "X100", nullptr, nullptr},
        {"Produtos", "SIM-PRE", "SIMPP", nullptr, nullptr},
        {"Armazens", "001", "CENTRAL", nullptr, nullptr},
        {"Armazens", "002", "PORTO", nullptr, nullptr},
        {"Fornece", "0000000001", "ATLANTICA", nullptr, nullptr},
    };
    for (const Eq& e : equivalencias) {
        QVariantMap v{{"Tabela", e.tabela},
                      {"Codigo", e.codigo},
                      {"Equivalencia", e.equivalencia},
                      {"Utilizador", "01"},
                      {"DataSys", agora}};
        // Only the movement-type rows carry the three flags. For example, VD is stored with Venda
        // "S" and CFT with Venda "N", and both have Movimento and Inventario "S".
        if (e.movimento) v.insert({{"Movimento", e.movimento}, {"Venda", e.venda}, {"Inventario", "S"}});
        if (!lig.inserirLinha("Tmn_Equivalencias", v)) return falhou();
    }
    // A day of movements: two purchases, a transfer to the shop and two sales.
    const QDate hoje = agora.date();
    struct Mov {
        const char *produto, *tipo, *afecta, *terceiro, *armazem, *destino, *serie;
        int hora;
        int quantidade;
    };
    const Mov movimentos[] = {
        {"TLM-X100", "CFT", "E+", "0000000001", "001", nullptr, "356938035643825", 9, 1},
        {"SIM-PRE", "CFT", "E+", "0000000001", "002", nullptr, "", 9, 50},
        {"TLM-X100", "TRF", "S+", "", "001", "002", "356938035643825", 11, 1},
        {"TLM-X100", "VD", "S+", "0000000001", "001", nullptr, "356938035643817", 15, 1},
        {"SIM-PRE", "VD", "S+", "0000000001", "002", nullptr, "", 16, 1},
    };
    for (const Mov& m : movimentos) {
        QVariantMap v{{"Codigo", m.produto},
                      {"Tipo", m.tipo},
                      {"Data", hoje},
                      {"AfectaStk", m.afecta},
                      {"Terceiro", m.terceiro},
                      {"QuantNormal", m.quantidade},
                      {"Armazem", m.armazem},
                      {"ArmazemDest", m.destino ? QVariant(m.destino) : QVariant()},
                      {"Referencia", m.serie},
                      {"Utilizador", "01"},
                      {"DataSys", QDateTime(hoje, QTime(m.hora, 0))}};
        if (!lig.inserirLinha("MovProduto", v)) return falhou();
    }
    // Only the product whose demo movements carry a serial in Referencia gets Referencia = 1.
    if (!lig.executar("UPDATE Produtos SET Referencia = 1 WHERE Codigo = ?", {"TLM-X100"})) return falhou();
    // The demo's movement types belong to the stock and sales modules, so
    // that the movement-type editor lists them.
    if (!lig.executar("UPDATE TabTipoMov SET Modulo = CASE WHEN Codigo = 'VD' THEN 'FC' ELSE 'ST' END "
                      "WHERE Codigo IN ('CFT', 'VD', 'TRF') AND COALESCE(Modulo, '') = ''") ||
        !lig.executar("UPDATE TabTipoMov SET GuiaTransp = 0 WHERE Codigo IN ('CFT', 'VD', 'TRF') AND "
                      "GuiaTransp IS NULL"))
        return falhou();
    if (!lig.confirmarTransacao()) return falhou();
    ConfigTmn c;
    c.CodigoAgente = "DEMO01";
    c.LocalizacaoExporta = pastaExportacao;
    if (!GravarConfig(lig, c)) return falhou();
    return true;
}

} // namespace Tmn
