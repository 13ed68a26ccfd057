/*
 * Small reads shared by the pricing code: the leading number of a setting held as text, a whole
 * number in the int16 range, a product's price column read as money, and a field of the session
 * user's settings found through Procura_Campo.
 */
#include "pricing/LeituraPrecos.h"

#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "core/TextoMoeda.h"

#include <QRegularExpression>
#include <cmath>

namespace LeituraPrecos {

double valorNumerico(const QString& texto) {
    // The number must start the text, after optional spaces. It may have a sign, digits with an
    // optional point, or a point and digits, and an optional exponent: " 2.5x" gives 2.5 and "x2"
    // gives 0.
    static const QRegularExpression numero(R"(^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)");
    const auto m = numero.match(texto);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

std::optional<int16_t> inteiro(const QString& texto) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    // nearbyint follows the current rounding mode; under the default mode 2.5 gives 2 and 3.5
    // gives 4.
    const double r = std::nearbyint(v);
    if (r < INT16_MIN || r > INT16_MAX) return std::nullopt;
    return int16_t(r);
}

Moeda precoProduto(const QString& coluna, const QString& produto, db::Ligacao& lig) {
    return Texto_Para_Moeda(Procura_Campo("Produtos", coluna, "Codigo", produto, QString(), lig), ",", ".");
}

QString configUtilizador(const QString& campo, db::Ligacao& lig) {
    return Procura_Campo("UtilConfGeral", campo, "Utilizador", strSessaoUtilizador, QString(), lig);
}

} // namespace LeituraPrecos
