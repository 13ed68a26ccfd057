/*
 * Does money arithmetic in 128-bit integers on Moeda's raw values, so intermediate products cannot
 * overflow. Only the final result is narrowed back to 64 bits, through the single range check in
 * dentro. Every operation reduces either to a sum or to a rounded quotient in razao.
 */
#include "pricing/ContaExacta.h"

#include <cstdint>

namespace ContaExacta {

namespace {
constexpr __int128 E = Moeda::Escala;

std::optional<Moeda> dentro(__int128 raw) {
    if (raw > INT64_MAX || raw < INT64_MIN) return std::nullopt;
    return Moeda::fromRaw(int64_t(raw));
}
} // namespace

std::optional<Moeda> razao(__int128 num, __int128 den) {
    if (den == 0) return std::nullopt;
    // The divisor is made positive and the sign moved to the numerator, so that the rounding below
    // only ever works on magnitudes.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool neg = num < 0;
    if (neg) num = -num;
    __int128 q = num / den, r = num % den;
    // Half to even on the magnitude, with the sign applied afterwards: a remainder of exactly half
    // rounds 2.5 units to 2 and 3.5 to 4, and likewise -2.5 to -2.
    if (r * 2 > den || (r * 2 == den && q % 2 != 0)) ++q;
    return dentro(neg ? -q : q);
}

std::optional<Moeda> soma(Moeda a, Moeda b) { return dentro(__int128(a.raw()) + b.raw()); }
std::optional<Moeda> diferenca(Moeda a, Moeda b) { return dentro(__int128(a.raw()) - b.raw()); }
std::optional<Moeda> produto(Moeda a, Moeda b) { return razao(__int128(a.raw()) * b.raw(), E); }
std::optional<Moeda> percentagem(Moeda perc, Moeda valor) {
    return razao(__int128(perc.raw()) * valor.raw(), 100 * E);
}
std::optional<Moeda> semTaxa(Moeda valor, Moeda taxa) {
    return razao(__int128(valor.raw()) * 100 * E, 100 * E + taxa.raw());
}

} // namespace ContaExacta

namespace ContaExacta {
std::optional<Moeda> comTaxa(Moeda valor, Moeda taxa) {
    return razao(__int128(valor.raw()) * (__int128(100) * Moeda::Escala + taxa.raw()), __int128(100) * Moeda::Escala);
}
} // namespace ContaExacta
