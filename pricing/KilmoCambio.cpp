/*
 * Converts a variant value between currencies with rates from the cambios table. The value is
 * first sorted into one of four kinds. Each division or product by a rate keeps that kind's
 * arithmetic where it can and falls back to doubles otherwise. A two-step conversion passes
 * through a decimal intermediate. The public function picks no step, one or two from the direction
 * and the currency code.
 */
#include "pricing/KilmoCambio.h"

#include "core/Sessao.h"
#include "core/ValorMoeda.h"

#include <cmath>

namespace Kilmo {

namespace {

// A variant operand and the arithmetic its type takes.
struct Operando {
    // A new operand is tagged double, so a branch that fills only dbl needs no tag.
    enum class Tipo { Decimal, Moeda, Inteiro, Double } tipo = Tipo::Double;
    Decimal96 dec;
    Moeda cur;
    qint64 inteiro = 0;
    double dbl = 0;

    double comoDouble() const {
        switch (tipo) {
        case Tipo::Decimal: return dec.toDouble();
        case Tipo::Moeda: return cur.toDouble();
        case Tipo::Inteiro: return double(inteiro);
        case Tipo::Double: return dbl;
        }
        return 0;
    }
    std::optional<Decimal96> comoDecimal() const {
        switch (tipo) {
        case Tipo::Decimal: return dec;
        case Tipo::Moeda: return Decimal96::deMoeda(cur);
        case Tipo::Inteiro: return Decimal96::deInteiro(inteiro);
        case Tipo::Double: return Decimal96::deDouble(dbl);
        }
        return std::nullopt;
    }
};

// Null, invalid or unsupported variants give nothing. Bool and the listed integer types become
// whole numbers. A text must first parse as a Decimal96, and its trimmed text is then read as a
// double.
std::optional<Operando> operando(const QVariant& v) {
    Operando o;
    if (!v.isValid() || v.isNull()) return std::nullopt;
    const int t = v.typeId();
    if (t == qMetaTypeId<Decimal96>()) {
        o.tipo = Operando::Tipo::Decimal;
        o.dec = v.value<Decimal96>();
    } else if (t == qMetaTypeId<Moeda>()) {
        o.tipo = Operando::Tipo::Moeda;
        o.cur = v.value<Moeda>();
    } else if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Short || t == QMetaType::UInt ||
               t == QMetaType::Bool) {
        o.tipo = Operando::Tipo::Inteiro;
        o.inteiro = v.toLongLong();
    } else if (t == QMetaType::Double || t == QMetaType::Float) {
        o.dbl = v.toDouble();
    } else if (t == QMetaType::QString) {
        // A number text counts as a double.
        const auto d = Decimal96::deTexto(v.toString());
        if (!d) return std::nullopt;
        o.dbl = v.toString().trimmed().toDouble();
    } else {
        return std::nullopt;
    }
    return o;
}

// Only the first cambios row by NumRegisto counts. A value there that valorMoeda cannot read falls
// back to the same raw Escala as a missing row.
Moeda taxa(const QString& codigo) {
    db::Recordset rs = ConnEmpresa.abrirRs("select valor from cambios" + ConnEmpresa.dialecto().semBloqueio() +
                                               " where codigo=? order by NumRegisto",
                                           {codigo});
    if (rs.eof()) return Moeda::fromRaw(Moeda::Escala);
    return valorMoeda(rs.valor(0)).value_or(Moeda::fromRaw(Moeda::Escala));
}

// value / rate, as its operand types divide.
std::optional<Operando> dividir(const Operando& a, Moeda taxa) {
    if (taxa.raw() == 0) return std::nullopt;
    Operando r;
    if (a.tipo == Operando::Tipo::Decimal) {
        const auto d = Decimal96::dividir(a.dec, Decimal96::deMoeda(taxa));
        if (!d) return std::nullopt;
        r.tipo = Operando::Tipo::Decimal;
        r.dec = *d;
        return r;
    }
    // Amounts and whole numbers divide as doubles here, so the result is a double operand. An
    // infinite or NaN quotient gives nothing.
    r.dbl = a.comoDouble() / taxa.toDouble();
    if (!std::isfinite(r.dbl)) return std::nullopt;
    return r;
}

// value × rate, as its operand types multiply.
std::optional<Operando> multiplicar(const Operando& a, Moeda taxa) {
    Operando r;
    switch (a.tipo) {
    case Operando::Tipo::Decimal: {
        const auto d = Decimal96::multiplicar(a.dec, Decimal96::deMoeda(taxa));
        if (!d) return std::nullopt;
        r.tipo = Operando::Tipo::Decimal;
        r.dec = *d;
        return r;
    }
    case Operando::Tipo::Moeda:
    case Operando::Tipo::Inteiro: {
        // An amount stays an amount, within its range.
        const __int128 base = a.tipo == Operando::Tipo::Moeda ? __int128(a.cur.raw())
                                                               : __int128(a.inteiro) * Moeda::Escala;
        if (base > INT64_MAX || base < INT64_MIN) return std::nullopt;
        const __int128 p = base * taxa.raw();
        // C++ division truncates toward zero, so a negative remainder is moved into [0, Escala) by
        // lowering q, which makes q the floor. E.g. p = -(2·Escala + Escala/2) gives q = -2 and
        // remainder -Escala/2, then q = -3 and remainder Escala/2.
        __int128 q = p / Moeda::Escala, resto = p % Moeda::Escala;
        if (resto < 0) {
            resto += Moeda::Escala;
            --q;
        }
        // Rounds half to even: a remainder above half goes up, and exactly half goes up only from
        // an odd q. So 4.5 units stay 4, 5.5 become 6, and the -3 above becomes -2.
        if (resto * 2 > Moeda::Escala || (resto * 2 == Moeda::Escala && q % 2 != 0)) ++q;
        if (q > INT64_MAX || q < INT64_MIN) return std::nullopt;
        r.tipo = Operando::Tipo::Moeda;
        r.cur = Moeda::fromRaw(int64_t(q));
        return r;
    }
    case Operando::Tipo::Double:
        r.dbl = a.dbl * taxa.toDouble();
        return r;
    }
    return std::nullopt;
}

std::optional<Decimal96> decimal(const std::optional<Operando>& o) {
    return o ? o->comoDecimal() : std::nullopt;
}

// Two steps: the first made a decimal (0 when it fails), then times the second rate.
std::optional<Decimal96> duasEtapas(const std::optional<Operando>& valor, Moeda taxaDivide, Moeda taxaMultiplica) {
    // The intermediate is always decimal, so the second step uses decimal arithmetic whatever kind
    // the value had. E.g. whole 100 with rates 2 and 3 divides as a double to 50, becomes decimal
    // 50, then gives decimal 150.
    Operando intermedio;
    intermedio.tipo = Operando::Tipo::Decimal;
    if (valor)
        if (const auto d = decimal(dividir(*valor, taxaDivide))) intermedio.dec = *d;
    return decimal(multiplicar(intermedio, taxaMultiplica));
}

} // namespace

std::optional<Decimal96> ConverteCambio_SEIS_Decimais(const QVariant& varValor, QString& strCambio,
                                                      const QString& Sentido) {
    if (strCambio.trimmed().isEmpty()) strCambio = strCambioDef;
    const auto valor = operando(varValor);
    // The default currency is matched ignoring case and returns the value as a decimal, with no
    // rate read.
    if (strCambio.toUpper() == strCambioDef.toUpper()) return valor ? valor->comoDecimal() : std::nullopt;
    // Into the currency: divide by strCambioEuro's rate, then multiply by the target's rate. For
    // strCambioEuro itself, the division alone is done.
    if (Sentido == "-") {
        if (strCambio.toUpper() == strCambioEuro.toUpper())
            return valor ? decimal(dividir(*valor, taxa(strCambioEuro))) : std::nullopt;
        return duasEtapas(valor, taxa(strCambioEuro), taxa(strCambio));
    }
    // Out of the currency: divide by its rate, then multiply by strCambioEuro's. Here
    // strCambioEuro is matched with case as written, while the "-" branch ignores case.
    if (Sentido == "+") {
        if (strCambio == strCambioEuro)
            return valor ? decimal(multiplicar(*valor, taxa(strCambioEuro))) : std::nullopt;
        return duasEtapas(valor, taxa(strCambio), taxa(strCambioEuro));
    }
    return std::nullopt;
}

} // namespace Kilmo
