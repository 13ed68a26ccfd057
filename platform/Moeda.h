#pragma once
// Money: a 64-bit count of ten-thousandths, like the currency type of the
// suite's older programs. Conversions from floating point and text round to
// four decimals half-to-even, as that type did.
#include <QMetaType>
#include <QString>
#include <cstdint>
#include <optional>

class Moeda {
public:
    static constexpr int64_t Escala = 10000;

    constexpr Moeda() = default;
    static constexpr Moeda fromRaw(int64_t raw) {
        Moeda m;
        m.m_raw = raw;
        return m;
    }
    static Moeda fromDouble(double v);
    // C-locale text ("1234.5678", "-0.5"), ASCII digits only; nothing on text
    // that is not such a number.
    static std::optional<Moeda> fromString(const QString& text);

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Escala); }
    // C-locale text with as few decimals as needed ("12.5", "-3", "0.0001").
    QString toString() const;

    friend constexpr bool operator==(Moeda a, Moeda b) { return a.m_raw == b.m_raw; }
    friend constexpr auto operator<=>(Moeda a, Moeda b) { return a.m_raw <=> b.m_raw; }
    friend constexpr Moeda operator+(Moeda a, Moeda b) { return fromRaw(a.m_raw + b.m_raw); }
    friend constexpr Moeda operator-(Moeda a, Moeda b) { return fromRaw(a.m_raw - b.m_raw); }
    constexpr Moeda operator-() const { return fromRaw(-m_raw); }
    Moeda& operator+=(Moeda o) { m_raw += o.m_raw; return *this; }
    Moeda& operator-=(Moeda o) { m_raw -= o.m_raw; return *this; }
    // Product of two amounts, rounded half-to-even to four decimals.
    friend Moeda operator*(Moeda a, Moeda b);
    friend Moeda operator*(Moeda a, double b) { return fromDouble(a.toDouble() * b); }

private:
    int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Moeda)

namespace MoedaMeta {
// Registers the QVariant conversions of Moeda (to and from double and text).
void registar();
}
