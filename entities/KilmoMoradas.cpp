/*
 * Names the listings posted to clients and suppliers, and finds the TabPostal row to use for a
 * postal code, letting the street picker choose when several rows share the code.
 */
#include "entities/KilmoMoradas.h"

#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "entities/frmTabPostalRuas.h"

namespace Kilmo {

QString NomeListagem(const QString& strCodigoListagem, const QString& strCliFor) {
    if (strCodigoListagem == QLatin1String("001")) return QStringLiteral("Extracto de Conta");
    if (strCodigoListagem == QLatin1String("002")) return QStringLiteral("Carta para Confirmação de Saldos");
    if (strCodigoListagem == QLatin1String("003"))
        return QStringLiteral("Carta para Confirmação de Notas Débito/Crédito");
    // Listing 004 exists only for clients; strCliFor matches in either case.
    if (strCodigoListagem == QLatin1String("004") && strCliFor.toUpper() == QLatin1String("C"))
        return QStringLiteral("Avisos de Vencimento");
    return {};
}

int32_t CodigoPostalRuas_lng(const QString& strCodigoPostal) {
    return Moradas::registoPostal(strCodigoPostal).value_or(0);
}

} // namespace Kilmo

namespace Moradas {
std::optional<int32_t> registoPostal(const QString& codigoPostal) {
    QString contador;
    const int32_t ruas = Kilmo::ContaRegistos_lng("TabPostal", contador, " and Codigo = ?", &ConnEmpresa, QString(),
                                                  false, {codigoPostal});
    if (ruas > 1) {
        const int32_t escolhida = frmTabPostalRuas::AbreRuas(codigoPostal);
        // A zero from the picker, meaning nothing was chosen, becomes an empty result.
        return escolhida ? std::optional<int32_t>(escolhida) : std::nullopt;
    }
    // One row or none: its NumRegisto is read directly.
    return Kilmo::Select_Retorna_Campo_var("SELECT NumRegisto FROM TabPostal WHERE Codigo = ?", "NumRegisto",
                                           ConnEmpresa, true, {codigoPostal})
        .toInt();
}
} // namespace Moradas
