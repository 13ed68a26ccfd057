#pragma once
// Exact arithmetic on money amounts: every result is the exact decimal
// value brought to four decimals, an exact half going to the even digit, and
// nothing when it leaves the money range (an amount never wraps).
#include "platform/Moeda.h"

#include <optional>

namespace ContaExacta {

// num / den in ten-thousandths (den not 0), half to even.
std::optional<Moeda> razao(__int128 num, __int128 den);

std::optional<Moeda> soma(Moeda a, Moeda b);
std::optional<Moeda> diferenca(Moeda a, Moeda b);
// a × b.
std::optional<Moeda> produto(Moeda a, Moeda b);
// percentagem / 100 × valor (10 = 10 %).
std::optional<Moeda> percentagem(Moeda perc, Moeda valor);
// valor / (taxa / 100 + 1): an amount with the rate taken out.
std::optional<Moeda> semTaxa(Moeda valor, Moeda taxa);

} // namespace ContaExacta

namespace ContaExacta {
// valor × (taxa / 100 + 1): an amount raised by a rate.
std::optional<Moeda> comTaxa(Moeda valor, Moeda taxa);
} // namespace ContaExacta
