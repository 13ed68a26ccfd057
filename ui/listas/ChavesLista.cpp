/*
 * Builds the texts that lists sort by and the number text of amount cells. Amounts become
 * fixed-width digit keys whose text order is value order. Times and dates are put into zero-padded
 * forms. Amounts for display are rounded and grouped. The amount functions share two local
 * helpers: one writes an integer's digits in reverse, the other takes a size without signed
 * overflow. No function keeps state between calls.
 */
#include "ui/listas/ChavesLista.h"

#include "core/ConversaoTexto.h"
#include "core/Sessao.h"
#include "core/TextoMoeda.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

namespace ChavesLista {

namespace {
// The digits of n, last first, into buf; answers how many.
int digitosInvertidos(uint64_t n, char16_t* buf) {
    int k = 0;
    // A do loop, so that zero still writes one digit "0" and answers 1.
    do {
        buf[k++] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n);
    return k;
}

// Adds 1 before negating and 1 after the unsigned cast, so the most negative raw value still gets
// its size without a signed overflow.
uint64_t absoluto(Moeda v) { return v.raw() < 0 ? uint64_t(-(v.raw() + 1)) + 1 : uint64_t(v.raw()); }
} // namespace

QString valor(Moeda v, int decimais, int largura) {
    // At most six decimals, because the fraction buffer below has eight slots and only the first
    // six are read.
    decimais = std::clamp(decimais, 0, 6);
    const bool negativo = v.raw() < 0;
    const uint64_t a = absoluto(v);
    char16_t inteiro[24];
    // Twenty-four slots hold any 64-bit quotient, which has at most twenty digits.
    const int ni = digitosInvertidos(a / uint64_t(Moeda::Escala), inteiro);
    // Decimal digits: the four the amount has, cut or padded with zeros.
    char16_t fracao[8];
    uint64_t f = a % uint64_t(Moeda::Escala);
    // Fills slots 3 down to 0, so a remainder of 50 gives "0050". With fewer than four decimals
    // the later loop reads fewer slots, so extra digits are cut, not rounded.
    for (int i = 3; i >= 0; --i, f /= 10) fracao[i] = char16_t(u'0' + f % 10);
    for (int i = 4; i < decimais; ++i) fracao[i] = u'0';
    // Digits before padding: for 1234.50 with 2 decimals, 4 + 1 + 2 = 7.
    const int corpo = ni + (decimais > 0 ? 1 + decimais : 0);
    // With largura 10 and a body of 7, three zeros lead: "0001234.50". A wider body is never cut.
    const int total = std::max(largura, corpo);
    // The sign takes a slot beyond total, so a negative key is one character longer than a
    // positive one of the same width.
    QString s(total + (negativo ? 1 : 0), Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(s.data());
    if (negativo) *p++ = u'-';
    for (int i = 0; i < total - corpo; ++i) *p++ = u'0';
    for (int i = ni - 1; i >= 0; --i) *p++ = inteiro[i];
    if (decimais > 0) {
        *p++ = u'.';
        for (int i = 0; i < decimais; ++i) *p++ = fracao[i];
    }
    if (negativo) {
        // Nine's complement: the larger a negative's size, the earlier it sorts.
        char16_t* q = reinterpret_cast<char16_t*>(s.data()) + 1;
        // Walks from just after the "-" to the end, turning each digit d into 9-d, padding
        // included. At width 6, -5.00 becomes "-994.99" and -10.00 becomes "-989.99", so -10 sorts
        // first.
        for (; q != p; ++q)
            if (*q != u'.') *q = char16_t(u'9' - (*q - u'0'));
    }
    return s;
}

namespace {
// A text that starts "yyyy-mm-dd", by its digits.
bool isoSimples(const QString& t) {
    // Only the shape is checked, dashes at 4 and 7 and digits elsewhere, so a month of 13 still
    // passes.
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-') return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (t[i] < u'0' || t[i] > u'9') return false;
    if (t.size() == 10) return true;
    // Anything after the date must start with a space or "T".
    return t[10] == u' ' || t[10] == u'T';
}
} // namespace

QString hora(const QString& t) {
    const QString s = t.trimmed();
    const QStringList partes = s.split(u':');
    if (partes.size() < 2 || partes.size() > 3) return {};
    int valores[3] = {0, 0, 0};
    const int limites[3] = {23, 59, 59};
    for (qsizetype i = 0; i < partes.size(); ++i) {
        const QString& p = partes[i];
        // The hour may have one or two digits, the minutes and seconds exactly two: "7:30" passes,
        // "07:3" does not.
        if (p.isEmpty() || p.size() > 2 || (i > 0 && p.size() != 2)) return {};
        for (QChar c : p)
            if (c < u'0' || c > u'9') return {};
        valores[i] = p.toInt();
        // Each part is checked against its limit, so "24:00" is refused.
        if (valores[i] > limites[i]) return {};
    }
    // Seconds that were not given stay 0: "7:30" gives "07:30:00".
    return QStringLiteral("%1:%2:%3")
        .arg(valores[0], 2, 10, QChar(u'0'))
        .arg(valores[1], 2, 10, QChar(u'0'))
        .arg(valores[2], 2, 10, QChar(u'0'));
}

QString dataIsoParaEcra(const QString& t) {
    if (!isoSimples(t)) return {};
    const QChar r[10] = {t[8], t[9], u'-', t[5], t[6], u'-', t[0], t[1], t[2], t[3]};
    return QString(r, 10);
}

QString data(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString();
        // ISO text is returned without parsing. A 19-character text loses its time only when that
        // time is exactly midnight after a space.
        if (t.size() == 10 && isoSimples(t)) return t;
        if (t.size() == 19 && isoSimples(t)) return t.endsWith(QLatin1String(" 00:00:00")) ? t.left(10) : t;
    }
    QDateTime dt;
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime) {
        dt = v.toDateTime();
    } else {
        const QString t = v.toString();
        // Other texts go through the program's date reader, and a text it cannot read comes back
        // unchanged.
        const auto d = ConversaoTexto::lerData(t);
        if (!d) return t;
        const int espaco = t.trimmed().indexOf(u' ');
        QTime h;
        // The time is taken from the first eight characters after the first space and must be
        // "HH:mm:ss"; otherwise the time is midnight.
        if (espaco > 0) h = QTime::fromString(t.trimmed().mid(espaco + 1).left(8), QStringLiteral("HH:mm:ss"));
        dt = QDateTime(*d, h.isValid() ? h : QTime(0, 0));
    }
    if (!dt.isValid()) return v.toString();
    return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                    : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString Formata_Numero_Lista(Moeda v, int decimais, QString& milhares, QString& decimal) {
    const bool negativo = v.raw() < 0;
    decimais = std::clamp(decimais, 0, 4);
    // Each empty separator falls back first to the program-wide one, then to a fixed "." or ",",
    // and the result is written into the caller's variable.
    if (decimal.isEmpty()) decimal = strSepDecimal;
    if (milhares.isEmpty()) milhares = strSepMilhares;
    if (decimal.isEmpty()) decimal = QStringLiteral(".");
    if (milhares.isEmpty()) milhares = QStringLiteral(",");
    const QString grupo = milhares == QLatin1String("SSM") ? QString() : milhares;

    // The size rounded half up to the decimals asked for (the sign is put back after).
    uint64_t a = absoluto(v);
    uint64_t passo = 1;
    // passo is 10 to the power of the dropped decimals: 100 for 2 decimals, 1 for 4.
    for (int i = decimais; i < 4; ++i) passo *= 10;
    uint64_t q = a / passo;
    // Half up on the size: a remainder of 50 out of passo 100 gives 100 >= 100, so 0.1250 becomes
    // 0.13.
    if ((a % passo) * 2 >= passo && passo > 1) ++q;
    const uint64_t escala = uint64_t(Moeda::Escala) / passo;
    char16_t inteiro[24];
    const int ni = digitosInvertidos(q / escala, inteiro);
    QString r;
    r.reserve(1 + ni + ni / 3 * grupo.size() + decimal.size() + decimais);
    if (negativo) r += u'-';
    for (int i = ni - 1; i >= 0; --i) {
        r += QChar(inteiro[i]);
        // A separator follows every digit whose remaining count is a multiple of 3. For 1234567,
        // it goes after i=6 and i=3, giving "1,234,567".
        if (i > 0 && i % 3 == 0) r += grupo;
    }
    if (decimais > 0) {
        r += decimal;
        char16_t fracao[4];
        uint64_t f = q % escala;
        // Written right to left so leading zeros stay: a remainder of 5 at 2 decimals gives "05".
        for (int i = decimais - 1; i >= 0; --i, f /= 10) fracao[i] = char16_t(u'0' + f % 10);
        r.append(reinterpret_cast<const QChar*>(fracao), decimais);
    }
    return r;
}

QString Formata_Numero_Lista(Moeda v, int decimais, const QString& milhares, const QString& decimal) {
    // Copies let the const overload reuse the filling logic without touching the caller's strings.
    QString m = milhares, d = decimal;
    return Formata_Numero_Lista(v, decimais, m, d);
}

} // namespace ChavesLista
