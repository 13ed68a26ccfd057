#include "pricing/Decimal96.h"

#include <QRegularExpression>
#include <cmath>

namespace {
using U128 = unsigned __int128;
constexpr U128 limite = U128(1) << 96; // mantissas stay below it
constexpr int escalaMaxima = 28;
} // namespace

// Brings a mantissa (with the digits already dropped summarised by `restoNaoZero`
// only for exactness of ties) into range: fewer decimals, rounded half to even.
std::optional<Decimal96> Decimal96::normalizar(bool negativo, U128 mantissa, int escala, bool restoNaoZero) {
    // restoNaoZero records nonzero digits dropped earlier, so a final 5 with nonzero digits after
    // it rounds up instead of to even; reaching scale 0 while still too wide means the integer
    // part does not fit.
    while (escala > escalaMaxima || mantissa >= limite) {
        if (escala == 0) return std::nullopt;
        const int digito = int(mantissa % 10);
        mantissa /= 10;
        --escala;
        if (digito > 5 || (digito == 5 && (restoNaoZero || mantissa % 2 != 0))) ++mantissa;
        restoNaoZero = restoNaoZero || digito != 0;
    }
    Decimal96 d;
    // A zero never keeps a minus sign, so toString and operator== see -0 and 0 alike.
    d.m_negativo = negativo && mantissa != 0;
    d.m_mantissa = mantissa;
    d.m_escala = escala;
    return d;
}

Decimal96 Decimal96::deMoeda(Moeda m) {
    const qint64 r = m.raw();
    Decimal96 d;
    d.m_negativo = r < 0;
    // Negating through __int128 keeps INT64_MIN representable, and a 64-bit magnitude is far below
    // 2^96, so no normalizing is needed.
    d.m_mantissa = r < 0 ? U128(-(__int128(r))) : U128(r);
    d.m_escala = 4;
    return d;
}

std::optional<Decimal96> Decimal96::deInteiro(qint64 v) {
    return normalizar(v < 0, v < 0 ? U128(-(__int128(v))) : U128(v), 0, false);
}

std::optional<Decimal96> Decimal96::deDouble(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    return deTexto(QString::number(v, 'g', 15));
}

std::optional<Decimal96> Decimal96::deTexto(const QString& texto) {
    static const QRegularExpression re(R"(^\s*([-+]?)(\d*)(?:\.(\d*))?(?:[eE]([-+]?\d+))?\s*$)");
    const auto m = re.match(texto);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) return std::nullopt;
    QString digitos = m.captured(2) + m.captured(3);
    int escala = int(m.captured(3).size());
    bool ok = true;
    const int expoente = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(&ok);
    if (!ok || std::abs(expoente) > 400) return std::nullopt;
    // A positive exponent lowers the scale, and a negative scale becomes appended zeros: "1.5e3"
    // has digits 15 and scale -2, which gives 1500 at scale 0.
    escala -= expoente;
    while (digitos.size() > 1 && digitos.startsWith(u'0')) digitos.remove(0, 1);
    if (escala < 0) {
        digitos += QString(-escala, u'0');
        escala = 0;
    }
    // Keep at most 38 digits in the mantissa; the rest only decide the rounding.
    bool restoNaoZero = false;
    int cortar = std::max(0, int(digitos.size()) - 38);
    // Only decimals may be cut, so an integer part longer than 38 digits stays and fails at the
    // next check.
    cortar = std::min(cortar, escala);
    QString resto = digitos.right(cortar);
    digitos.chop(cortar);
    escala -= cortar;
    if (digitos.size() > 38) return std::nullopt;
    U128 mant = 0;
    for (QChar c : digitos) mant = mant * 10 + U128(c.unicode() - u'0');
    if (!resto.isEmpty()) {
        const int primeiro = resto[0].unicode() - u'0';
        restoNaoZero = resto.mid(1).contains(QRegularExpression("[1-9]"));
        if (primeiro > 5 || (primeiro == 5 && (restoNaoZero || mant % 2 != 0))) ++mant;
    }
    // The cut digits have already been rounded into mant here, which is why no remainder flag is
    // passed on.
    return normalizar(m.captured(1) == "-", mant, escala, false);
}

std::optional<Decimal96> Decimal96::multiplicar(const Decimal96& a, const Decimal96& b) {
    if (a.m_mantissa == 0 || b.m_mantissa == 0) return Decimal96();
    // A product wider than 128 bits drops the last digits of a first; they
    // only decide the rounding of digits the result could not keep anyway.
    U128 x = a.m_mantissa;
    int cortados = 0;
    bool resto = false;
    while (x > (~U128(0)) / b.m_mantissa) {
        resto = resto || x % 10 != 0;
        x /= 10;
        ++cortados;
    }
    const int escala = a.m_escala + b.m_escala - cortados;
    // If more digits must go than the two scales hold, the product's integer part is too large to
    // keep.
    if (escala < 0) return std::nullopt;
    return normalizar(a.m_negativo != b.m_negativo, x * b.m_mantissa, escala, resto);
}

std::optional<Decimal96> Decimal96::dividir(const Decimal96& a, const Decimal96& b) {
    if (b.m_mantissa == 0) return std::nullopt;
    U128 q = a.m_mantissa / b.m_mantissa, r = a.m_mantissa % b.m_mantissa;
    int fraccao = 0;
    // As many decimals as the range holds.
    while (r != 0 && q < limite / 10 && fraccao + a.m_escala - b.m_escala < escalaMaxima) {
        r *= 10;
        q = q * 10 + r / b.m_mantissa;
        r %= b.m_mantissa;
        ++fraccao;
    }
    if (r != 0) {
        const U128 dobro = r * 2;
        if (dobro > b.m_mantissa || (dobro == b.m_mantissa && q % 2 != 0)) ++q;
    }
    int escala = fraccao + a.m_escala - b.m_escala;
    // A divisor with more decimals than the dividend leaves a negative scale, which is cleared by
    // multiplying q by ten; it fails once q would reach 2^96.
    while (escala < 0) {
        if (q >= limite / 10) return std::nullopt;
        q *= 10;
        ++escala;
    }
    return normalizar(a.m_negativo != b.m_negativo, q, escala, false);
}

double Decimal96::toDouble() const { return toString().toDouble(); }

QString Decimal96::toString() const {
    QString s;
    U128 m = m_mantissa;
    do {
        s.prepend(QChar(u'0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    // Leading zeros keep a digit before the point, so mantissa 5 at scale 3 gives "0.005";
    // trailing zeros and a bare point are then dropped.
    if (m_escala > 0) {
        while (s.size() <= m_escala) s.prepend(u'0');
        s.insert(s.size() - m_escala, u'.');
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return m_negativo ? u'-' + s : s;
}
