/*
 * Moves open point-of-sale client lines to new movement types around the 2013 type migration. Each
 * user's nine configured types are read once before and once after the migration's start-up entry
 * runs. Every type that differs between the two reads is rewritten in MovProduto inside one
 * transaction, which opens on the first change. The start-up entry lives in a function-local
 * static that instalarArranqueMigracaoTipos can swap.
 */
#include "rules/MudancaTiposPOS.h"

#include "core/KilmoConfigUtilizador.h"
#include "core/ProgramaCorrente.h"
#include "core/Sessao.h"
#include "fiscal/frmTabTipoMovAltera2013.h"
#include "rules/AuxiliaresRegras.h"
#include "rules/ControloLeitura.h"

#include <QMap>
#include <QString>
#include <QVariantList>
#include <array>
#include <optional>
#include <utility>

namespace Kilmo {

namespace {

std::function<void()>& arranque() {
    // As a function-local static, the default is set on first use, and every later call sees
    // whatever replacement instalarArranqueMigracaoTipos installed.
    static std::function<void()> f = &frmTabTipoMovAltera2013::ShowFormArranque;
    return f;
}

const std::array<const char*, 9> kColunas{"TipoFac",      "VendaPronto",  "VendaProntoB", "VendaCredito", "VendaCreditoB",
                                          "GuiaTransp",   "DVendaPronto", "DVendaCredito", "Guia"};
const QString kOperacao = QStringLiteral("Mudança de Tipos de Movimento");

// Every user's nine types by user code (a NULL type stays an invalid value);
// nothing when the read failed (reported).
std::optional<QMap<QString, QVariantList>> tiposDosUtilizadores() {
    QStringList colunas;
    for (const char* c : kColunas) colunas << QLatin1String(c);
    Regras::Leitura l(ConnEmpresa, QStringLiteral("SELECT Utilizador, %1 FROM UtilConfGeral%2 ORDER BY Utilizador, NumRegisto")
                                       .arg(colunas.join(QStringLiteral(", ")), ConnEmpresa.dialecto().semBloqueio()));
    QMap<QString, QVariantList> tipos;
    for (; l.temLinha(); l.rs().moveNext()) {
        const QString utilizador = l.texto(QStringLiteral("Utilizador"));
        if (tipos.contains(utilizador)) continue; // one row per user: the first counts
        QVariantList v;
        // Column 0 is Utilizador, so the nine types sit at result columns 1 to 9 and are stored at
        // list positions 0 to 8, matching kColunas.
        for (int i = 1; i <= int(kColunas.size()); ++i) v << (l.rs().nulo(i) ? QVariant() : QVariant(l.rs().texto(i)));
        tipos.insert(utilizador, v);
    }
    // The failure check comes after the loop, so a read that fails midway discards the partial
    // map.
    if (l.falhou()) {
        Regras::reportar(QStringLiteral("FUNC"), kOperacao, l.erro());
        return std::nullopt;
    }
    return tipos;
}

} // namespace

std::function<void()> instalarArranqueMigracaoTipos(std::function<void()> f) {
    // The swap leaves the new entry installed and hands the previous one back through f; an empty
    // function makes MeiaNoite_MudaTiposPOS skip the start-up step.
    std::swap(arranque(), f);
    return f;
}

bool MeiaNoite_MudaTiposPOS() {
    const std::optional<QMap<QString, QVariantList>> antes = tiposDosUtilizadores();
    if (!antes) return false;
    // The terminal program, or an empty entry, skips the migration; the second read then normally
    // matches the first.
    if (!ProgramaCorrente::terminal() && arranque()) arranque()();
    const std::optional<QMap<QString, QVariantList>> depois = tiposDosUtilizadores();
    if (!depois) return false;

    bool mudou = false;
    Regras::Transaccao t(ConnEmpresa, "MudaTiposPOS");
    bool aberta = false;
    for (auto u = antes->cbegin(); u != antes->cend(); ++u) {
        // A user added or removed between the two reads is left alone.
        const auto d = depois->constFind(u.key());
        if (d == depois->cend()) continue;
        for (int i = 0; i < int(kColunas.size()); ++i) {
            const QVariant& velho = u.value()[i];
            const QVariant& novo = d.value()[i];
            // A type that was NULL in either read is not moved, nor is one whose text did not
            // change.
            if (!velho.isValid() || !novo.isValid() || velho.toString() == novo.toString()) continue;
            // The assignment in the condition records whether the transaction started, so it is
            // started only once, on the first change; a run with no change never opens one.
            if (!aberta && !(aberta = t.iniciar())) {
                Regras::reportar(QStringLiteral("FUNC"), kOperacao, ConnEmpresa.lastError());
                return false;
            }
            if (!ConnEmpresa.executar(QStringLiteral("UPDATE MovProduto SET Tipo = ? WHERE MovProduto.Tipo = ? AND "
                                                     "MovProduto.CliFor = 'C' AND MovProduto.Fechado = 'N' AND "
                                                     "MovProduto.Utilizador = ?"),
                                      {novo, velho, u.key()})) {
                // The error is captured before rolling back, so the report shows the update's
                // failure rather than anything the rollback leaves behind.
                const db::Erro e = ConnEmpresa.lastError();
                t.anular();
                Regras::reportar(QStringLiteral("FUNC"), kOperacao, e);
                return false;
            }
            mudou = true;
        }
    }
    if (mudou) {
        if (t.confirmar()) return true;
        Regras::reportar(QStringLiteral("FUNC"), kOperacao, ConnEmpresa.lastError());
        return false;
    }
    // With no line moved there is nothing to commit. The answer then depends on the wizard's
    // "JaUpdateTipos" setting, read with an empty first argument and default 0, being 1.
    return Regras::valor(UtilConfig_Div_Retorna_var(QString(), QStringLiteral("frmTabTipoMovAltera2013"),
                                                    QStringLiteral("JaUpdateTipos"), 0)
                             .toString()) == 1;
}

} // namespace Kilmo
