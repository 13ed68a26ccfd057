#pragma once
#include <QString>
#include <optional>

namespace Copias {

// Dates as automation dates: days since 1899-12-30; before that date the
// whole days count backwards and the fraction still runs forwards
// (1899-12-29 06:00 is -1.25).
namespace DataAuto {
// From a stored date text ("yyyy-mm-dd", "yyyy-mm-dd HH:mm:ss[.zzz]", "T" allowed).
std::optional<double> deTexto(const QString& s);
// Back to the text the database keeps: the date alone at midnight, seconds
// when there are no milliseconds, milliseconds otherwise.
QString texto(double v);
// The same text, in ASCII, written at `buf` (room for kTamanhoTexto bytes); its length.
inline constexpr int kTamanhoTexto = 32;
int escrever(double v, char* buf);
} // namespace DataAuto

} // namespace Copias
