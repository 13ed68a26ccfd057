#pragma once
// Number and date text in the C locale, shared by the formatting operations:
// exact decimal numbers read from amounts, doubles and texts, rounded and
// written with chosen separators, and the date texts the program reads
// ("dd-mm-yyyy", "dd/mm/yyyy", "yyyy-mm-dd", with or without a time).
#include "platform/Moeda.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

namespace ConversaoTexto {

// The text without the blanks (spaces only, as the system trims) at both ends.
QString apara(const QString& texto);
// Empty or only blanks.
inline bool emBranco(const QString& texto) {
    return apara(texto).isEmpty();
}

// A decimal number as digit texts: no exponent, no separators.
struct Decimal {
    bool negativo = false;
    QString inteiro; // integer digits ("" counts as 0)
    QString fracao;  // decimal digits

    bool zero() const;
};

Decimal deMoeda(Moeda valor);
Decimal deDouble(double valor);
// The whole text (blanks around it ignored) must be a number: sign, digits,
// one ".", exponent. Nothing otherwise.
std::optional<Decimal> deTexto(const QString& texto);
// The number at the start of a text, as the platform's Val reads it: blanks,
// tabs and line feeds anywhere are ignored; reading stops at the first
// character that does not continue the number; no number reads as 0.
Decimal numeroInicial(const QString& texto);
// A number held by a variant (amount, integer, double or number text).
std::optional<Decimal> deVariante(const QVariant& valor);

// Nearest ten-thousandth, ties to even; nothing beyond the amount range.
std::optional<Moeda> paraMoeda(const Decimal& valor);
double paraDouble(const Decimal& valor);

// Rounded to `casas` decimals (0 or more) with halves away from zero.
Decimal arredonda(const Decimal& valor, int casas);
// Sign, the integer digits (at least one) grouped in threes by `grupo` when it
// is not empty, `ponto`, and exactly `casas` decimals rounded with halves away
// from zero. `ponto` is written even when `casas` is 0. A value that rounds to
// zero has no sign.
QString formata(const Decimal& valor, int casas, const QString& grupo, const QString& ponto);

// A date text: day before month ("17-09-2014", "17/9/14"), or the year first
// ("2014-09-17"); separators "-", "/" or "."; an optional time after a blank.
// Two-digit years are 1930 to 2029.
std::optional<QDate> lerData(const QString& texto);
// Today, from the program's clock.
QDate hoje();

} // namespace ConversaoTexto
