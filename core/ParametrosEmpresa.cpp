/*
 * Keeps the rounding and decimals settings in one static hash keyed by the lower-cased column
 * name, so names match in any case and an unknown one reads 0.
 */
#include "core/ParametrosEmpresa.h"

#include <QHash>

namespace ArredondamentosEmpresa {
namespace {
QHash<QString, int32_t>& tabela() {
    static QHash<QString, int32_t> t;
    return t;
}
} // namespace

int32_t valor(const QString& coluna) { return tabela().value(coluna.toLower(), 0); }
void definir(const QString& coluna, int32_t v) { tabela().insert(coluna.toLower(), v); }
} // namespace ArredondamentosEmpresa
