#pragma once
// The listings posted to clients and suppliers, and the postal-code record
// to use for a street.
#include <QString>
#include <cstdint>
#include <optional>

namespace Kilmo {
// The name of a listing posted to a client ("C") or supplier ("F"): "001"
// to "003" for both, "004" for clients only; an empty text otherwise.
QString NomeListagem(const QString& strCodigoListagem, const QString& strCliFor);
// The NumRegisto of the TabPostal row (one per street) to use for a postal
// code: with several streets the street picker chooses (0 when none was
// chosen); with one, that row's; 0 with none.
int32_t CodigoPostalRuas_lng(const QString& strCodigoPostal);
} // namespace Kilmo

namespace Moradas {
// As CodigoPostalRuas_lng, but nothing when the street picker was cancelled
// or closed (0 still means no row for the code).
std::optional<int32_t> registoPostal(const QString& codigoPostal);
} // namespace Moradas
