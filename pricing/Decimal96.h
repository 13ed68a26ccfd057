#pragma once
// A decimal value as the suite's variants hold one: a 96-bit integer with a
// sign and a scale of 0 to 28 decimals. Results that need more digits are
// rounded half to even at the last one kept; nothing when a value cannot be
// held.
#include "platform/Moeda.h"

#include <QMetaType>
#include <QString>
#include <optional>

class Decimal96 {
public:
    Decimal96() = default;
    static Decimal96 deMoeda(Moeda m);
    static std::optional<Decimal96> deInteiro(qint64 v);
    // A double with 15 significant digits, as the suite turns one into a decimal.
    static std::optional<Decimal96> deDouble(double v);
    // Text with "." and optional exponent; nothing when it is not a number.
    static std::optional<Decimal96> deTexto(const QString& texto);

    static std::optional<Decimal96> multiplicar(const Decimal96& a, const Decimal96& b);
    static std::optional<Decimal96> dividir(const Decimal96& a, const Decimal96& b);

    bool zero() const { return m_mantissa == 0; }
    int escala() const { return m_escala; }
    double toDouble() const;
    // C-locale text without trailing zeros ("3.33333333333333", "-135").
    QString toString() const;
    friend bool operator==(const Decimal96& a, const Decimal96& b) { return a.toString() == b.toString(); }

private:
    static std::optional<Decimal96> normalizar(bool negativo, unsigned __int128 mantissa, int escala, bool restoNaoZero);
    bool m_negativo = false;
    unsigned __int128 m_mantissa = 0; // below 2^96
    int m_escala = 0;                 // 0 to 28
};

Q_DECLARE_METATYPE(Decimal96)
