#pragma once
// Document amounts without caller settings: cascading discounts and VAT at a
// rate or by code, and the roundings of line and document amounts by the
// decimals and mode that the client or supplier keeps for each, always
// through the main connection. Nothing is trapped: a failure (an entity kind
// other than C or F, a NULL setting, an amount beyond the money range, an
// unusable connection) gives no result.
#include "platform/Moeda.h"

#include <QString>
#include <optional>

class Calculos_Valores {
public:
    // (D1 + D2) + D3 of three cascading percentages on the base as it is.
    std::optional<Moeda> Calcula_Valor_Desconto(const Moeda& curIncidencia, const Moeda& curDesc1,
                                                const Moeda& curDesc2, const Moeda& curDesc3) const;
    // curIncidencia × curTaxa / 100; a VAT code found writes its rate into curTaxa first.
    std::optional<Moeda> Calcula_Valor_IVA(const Moeda& curIncidencia, const QString& strCodigoIVA,
                                           Moeda& curTaxa) const;
    // strCliFor: its first letter, "C" or "F", names the entity's table. An
    // entity without a row gives 0.
    std::optional<Moeda> Arredonda_Linha_Iliquido(const QString& strCliFor, const QString& strTerceiro,
                                                  const Moeda& curValorIliquido) const;
    std::optional<Moeda> Arredonda_Total_Iliquido(const QString& strCliFor, const QString& strTerceiro,
                                                  const Moeda& curValorIliquido) const;
    std::optional<Moeda> Arredonda_Linha_Desconto(const QString& strCliFor, const QString& strTerceiro,
                                                  const Moeda& curValorDesconto) const;
    std::optional<Moeda> Arredonda_Total_Desconto(const QString& strCliFor, const QString& strTerceiro,
                                                  const Moeda& curValorDesconto) const;
    std::optional<Moeda> Arredonda_Linha_IVA(const QString& strCliFor, const QString& strTerceiro,
                                             const Moeda& curValorIVA) const;
    std::optional<Moeda> Arredonda_Total_IVA(const QString& strCliFor, const QString& strTerceiro,
                                             const Moeda& curValorIVA) const;
    std::optional<Moeda> Arredonda_Total_GERAL(const QString& strCliFor, const QString& strTerceiro,
                                               const Moeda& curValorTotal) const;
};
