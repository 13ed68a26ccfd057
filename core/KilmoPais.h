#pragma once
// Country names by ISO 3166-1 code.
#include <QString>
#include <QVariant>

namespace Kilmo {
struct PaisIso {
    const char* alfa3;
    const char* alfa2;
    const char16_t* nome;
};
// The whole table, in search order.
const PaisIso* TabelaPaises(size_t& n);
// The Portuguese name of the country whose alpha-3 or alpha-2 code equals the
// text exactly (case and blanks count), or "".
QVariant Pais(const QString& strPrefixo);
} // namespace Kilmo
