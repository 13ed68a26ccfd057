#pragma once
// The arithmetic of one document line: three cascading discounts, the VAT of
// an amount by VAT code, rounding by a client's or supplier's settings, the
// line total, and a unit value discount as a percentage.
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace Kilmo {

// The total discount of three cascading percentages on curValorIncid, to
// lngArrCasaDec decimals (nearest, halves up). The base is first rounded to
// the company's decimals and written back. A step that leaves the money range
// counts as 0; nothing is reported.
Moeda Desconto_Calcular_cur(Moeda& curValorIncid, const Moeda& curDescontoPer1, const Moeda& curDescontoPer2,
                            const Moeda& curDescontoPer3, int32_t lngArrCasaDec = 4);

// The amount rounded by the decimals and mode that the client ("C") or
// supplier ("F") keeps for the kind of amount intTipoArredonda (1 values,
// 2 discounts, 3 VAT, 4-6 a line's merchandise, discount and VAT, 7-10 a
// document's merchandise, discount, VAT and total). lngCasaDec caps the
// decimals (an entity asking more gets the cap, to the nearest); a negative
// one becomes the company's, written back. A closed connection becomes the
// main connection, written back. Unreadable settings count as 0 decimals,
// mode 0.
Moeda Arredonda_Valores_cur(const QString& strCliFor, const QString& strEntidade, const Moeda& curValor_a_Arredondar,
                            int32_t intTipoArredonda, db::Ligacao& ConnLiga, int32_t& lngCasaDec);
// The same on the main connection with the company's decimals.
Moeda Arredonda_Valores_cur(const QString& strCliFor, const QString& strEntidade, const Moeda& curValor_a_Arredondar,
                            int32_t intTipoArredonda);

// The VAT of curValorIncid under the VAT code (0 for an unknown code). Under
// a code whose amounts include the VAT, curValorIncid is written back without
// it. A closed connection becomes the main connection, written back.
Moeda IVA_Calcular_IVA_cur(const QString& strTabIva, Moeda& curValorIncid, db::Ligacao& ConnLiga);
Moeda IVA_Calcular_IVA_cur(const QString& strTabIva, Moeda& curValorIncid);

// The total of a line with VAT: gross, discounts and VAT each rounded by the
// entity's line settings, the total to the company's decimals. Under a code
// whose amounts include the VAT the total is the net of discounts. Nothing
// when an amount leaves the money range.
std::optional<Moeda> Linha_Calcular_cur(const QString& strCliFor, const QString& strEntidade,
                                        const Moeda& curQuantidade, const Moeda& curPreco,
                                        const Moeda& curDescontoPer1, const Moeda& curDescontoPer2,
                                        const Moeda& curDescontoPer3, const QString& strTabIva);

// A unit value discount as a percentage of the line's gross (price with VAT
// × quantity), less the part of the gross that curTotalLinha already lacks;
// 0 when the gross is 0. Nothing when an amount leaves the money range.
std::optional<Moeda> DescontoVALOR_to_PERC(const Moeda& curValorDescontoUnitario, const Moeda& curQuantidade,
                                           const Moeda& curPrecoComIva, const Moeda& curTotalLinha);

} // namespace Kilmo
