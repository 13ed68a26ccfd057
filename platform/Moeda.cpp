/*
 * Fixed-point money in ten-thousandths. Text is parsed digit by digit into 128-bit integers and
 * rounded half-to-even on the fifth decimal and those after it; doubles go through their
 * ten-decimal text. Products are taken in 1e-8 units and rounded back. registar() lets QVariant
 * convert the type to and from double and text.
 */
#include "platform/Moeda.h"

#include <QVariant>
#include <cmath>


Moeda Moeda::fromDouble(double v) {
    if (!std::isfinite(v)) return Moeda();
    // The decimal text of the double decides ties, so 0.00005 is a real half.
    QString s = QString::number(v, 'f', 10);
    auto m = fromString(s);
    return m ? *m : Moeda();
}

std::optional<Moeda> Moeda::fromString(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool neg = false;
    int i = 0;
    if (t[0] == u'-' || t[0] == u'+') {
        neg = t[0] == u'-';
        i = 1;
    }
    __int128 inteiro = 0;
    int digitos = 0;
    // ASCII digits only: other scripts' digits are not this program's numbers.
    auto digito = [&](qsizetype k) { return t[k] >= u'0' && t[k] <= u'9'; };
    for (; i < t.size() && digito(i); ++i, ++digitos) {
        inteiro = inteiro * 10 + (t[i].unicode() - u'0');
        // Keeps inteiro * Escala within int64 before the fraction is added.
        if (inteiro > (__int128(INT64_MAX) / Escala)) return std::nullopt;
    }
    __int128 frac = 0;
    int fracDig = 0;
    bool restoNaoZero = false;
    int primeiroResto = -1;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        for (; i < t.size() && digito(i); ++i) {
            int d = t[i].unicode() - u'0';
            if (fracDig < 4) {
                frac = frac * 10 + d;
                ++fracDig;
            } else {
                // The fifth decimal decides the rounding; any later nonzero digit marks it above
                // half, so "0.00005001" rounds up.
                if (primeiroResto < 0) primeiroResto = d;
                else if (d != 0) restoNaoZero = true;
            }
            ++digitos;
        }
    }
    if (i != t.size() || digitos == 0) return std::nullopt;
    while (fracDig < 4) {
        frac *= 10;
        ++fracDig;
    }
    __int128 raw = inteiro * Escala + frac;
    // Ties go to even: "0.00005" gives raw 0 and stays 0, "0.00015" gives raw 1 and becomes 2.
    // Rounding is on the magnitude, so negatives mirror positives.
    if (primeiroResto > 5 || (primeiroResto == 5 && restoNaoZero) ||
        (primeiroResto == 5 && !restoNaoZero && (raw % 2) != 0))
        ++raw;
    if (raw > INT64_MAX) return std::nullopt;
    return fromRaw(neg ? -int64_t(raw) : int64_t(raw));
}

QString Moeda::toString() const {
    int64_t a = m_raw < 0 ? -m_raw : m_raw;
    QString s = QString::number(a / Escala);
    int64_t f = a % Escala;
    if (f) {
        // raw 1 gives "0001" and "0.0001"; raw -125000 gives 12, then "5000" chopped to "5", then
        // "-12.5".
        QString fs = QString::number(f).rightJustified(4, u'0');
        while (fs.endsWith(u'0')) fs.chop(1);
        s += u'.' + fs;
    }
    return m_raw < 0 ? u'-' + s : s;
}

Moeda operator*(Moeda a, Moeda b) {
    __int128 p = __int128(a.m_raw) * b.m_raw; // in units of 1e-8
    bool neg = p < 0;
    if (neg) p = -p;
    __int128 q = p / Moeda::Escala, r = p % Moeda::Escala;
    // 1.5 * 0.0001: p = 15000, q = 1, r = 5000, an exact half with q odd, so q becomes 2 and the
    // result 0.0002.
    if (r * 2 > Moeda::Escala || (r * 2 == Moeda::Escala && (q % 2) != 0)) ++q;
    return Moeda::fromRaw(neg ? -int64_t(q) : int64_t(q));
}

namespace MoedaMeta {
void registar() {
    // Once, also when the first connections open on several threads at once.
    static const bool feito = [] {
        QMetaType::registerConverter<Moeda, double>([](const Moeda& m) { return m.toDouble(); });
        QMetaType::registerConverter<Moeda, QString>([](const Moeda& m) { return m.toString(); });
        QMetaType::registerConverter<double, Moeda>([](const double& d) { return Moeda::fromDouble(d); });
        QMetaType::registerConverter<QString, Moeda>(
            [](const QString& s) { return Moeda::fromString(s).value_or(Moeda()); });
        return true;
    }();
    static_cast<void>(feito);
}
} // namespace MoedaMeta
