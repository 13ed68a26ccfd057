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
    if (strCodigoListagem == QLatin1String("004") && strCliFor.toUpper() == QLatin1String("C"))
        return QStringLiteral("Avisos de Vencimento");
    return {};
}

int32_t CodigoPostalRuas_lng(const QString& strCodigoPostal) {
    QString contador;
    const int32_t ruas = ContaRegistos_lng("TabPostal", contador, " and Codigo = ?", &ConnEmpresa, QString(), false,
                                           {strCodigoPostal});
    if (ruas > 1) return frmTabPostalRuas::AbreRuas(strCodigoPostal);
    return Select_Retorna_Campo_var("SELECT NumRegisto FROM TabPostal WHERE Codigo = ?", "NumRegisto", ConnEmpresa,
                                    true, {strCodigoPostal})
        .toInt();
}

} // namespace Kilmo
