/*
 * Turns stored values into the fixed-width fields of the exchange messages. textoGuardado gives a
 * value's plain text, textoDoCampo trims it and removes line breaks, and formataCampo pads it left
 * or right. campo and campoRef wrap formataCampo for the builders, and acrescentaCampo appends
 * plain text in place, handing the other cases to campo. numeroLinha formats line amounts with
 * grouped thousands and fixed decimals and refuses nulls, non-numbers and texts over 18
 * characters.
 */
#include "exchange/FormatoMensagem.h"

#include "core/ConversaoTexto.h"
#include "core/EDivFormato.h"
#include "core/KilmoTexto.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace MensagemTCN {

namespace {

// Trim removes blanks only, as the messages' writers always did.
QString aparaEspacos(const QString& s) {
    // Only U+0020 is removed, and tabs stay: " \ta " becomes "\ta", where QString::trimmed would
    // give "a".
    qsizetype i = 0, f = s.size();
    while (i < f && s.at(i) == u' ') ++i;
    while (f > i && s.at(f - 1) == u' ') --f;
    return s.mid(i, f - i);
}

// Appends n blanks without making a text of them each time.
void acrescentaEspacos(QString& r, qsizetype n) {
    // Slices one static 256-blank text: a count of 300 adds the whole text and then a 44-blank
    // view. n must not be negative, and callers pass a width minus a length that fits it.
    static const QString espacos(256, u' ');
    for (; n > espacos.size(); n -= espacos.size()) r += espacos;
    r += QStringView(espacos).first(n);
}

// An amount with `casas` decimals (0 to 4, halves away from zero), its integer
// digits grouped in threes by "," and "." before the decimals; no sign when it
// rounds to zero.
QString numeroAgrupado(Moeda m, int casas) {
    // raw() is treated as ten-thousandths, and the magnitude is taken in unsigned arithmetic so
    // halves round away from zero. For raw 12345678 with casas 2, the divisor is 100, q is 123456,
    // and the remainder 78 doubled reaches 100, so q becomes 123457, giving "1,234.57".
    static constexpr uint64_t potencias[] = {1, 10, 100, 1000, 10000};
    const bool negativo = m.raw() < 0;
    const uint64_t absoluto = negativo ? uint64_t(0) - uint64_t(m.raw()) : uint64_t(m.raw());
    const uint64_t divisor = potencias[4 - casas];
    uint64_t q = absoluto / divisor;
    if (divisor > 1 && (absoluto % divisor) * 2 >= divisor) ++q;
    const uint64_t inteiro = q / potencias[casas], fracao = q % potencias[casas];
    char buf[48];
    int n = sizeof buf;
    // Digits are written backwards from the end of the buffer. The point is always written, so
    // casas 0 gives "5." for raw 50000.
    for (int k = 0; k < casas; ++k) buf[--n] = char('0' + (fracao / potencias[k]) % 10);
    buf[--n] = '.';
    uint64_t v = inteiro;
    int digitos = 0;
    do {
        if (digitos && digitos % 3 == 0) buf[--n] = ',';
        buf[--n] = char('0' + v % 10);
        v /= 10;
        ++digitos;
    } while (v);
    // The sign depends on the rounded q, so raw -40 with casas 2 gives q 0 and comes out as
    // "0.00".
    if (negativo && q != 0) buf[--n] = '-';
    return QString::fromLatin1(buf + n, qsizetype(sizeof buf) - n);
}

QString numeroSimples(double d) {
    // Zero, including -0.0, gives "0"; other values give the shortest C-locale text that reads
    // back exactly, and 'g' may choose exponent form.
    if (d == 0) return QStringLiteral("0");
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// A QDateTime at exactly midnight prints as a date alone. Moeda is matched by its exact type after
// the switch; every other type falls back to QVariant::toString.
QString textoGuardado(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd-MM-yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("dd-MM-yyyy"));
        return dt.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return numeroSimples(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        break;
    }
    if (v.canConvert<Moeda>() && v.typeId() == qMetaTypeId<Moeda>()) return v.value<Moeda>().toString();
    return v.toString();
}

// Trims before and after removing the line breaks, because that step can leave blanks at the ends.
QString textoDoCampo(const QVariant& valor) {
    return aparaEspacos(Kilmo::Tira_Enter_Texto_str(aparaEspacos(textoGuardado(valor))));
}

// A negative width counts as 0. "E" cuts the cleaned text and trims again, so the result is always
// exactly w wide: "  abcdefg " in 5 gives "abcde". "D" with "12" in 5 gives "   12". Any other
// alignment gives an empty text, not nullopt.
std::optional<QString> formataCampo(QVariant& valor, int16_t& largura, QString& alinhamento) {
    alinhamento = alinhamento.toUpper();
    if (!valor.isValid() || valor.isNull()) valor = QString();
    const int w = std::max<int>(largura, 0);
    if (alinhamento == u"E") {
        QString t = Kilmo::Tira_Enter_Texto_str(aparaEspacos(textoGuardado(valor)));
        if (aparaEspacos(t).size() > w) t = t.left(w);
        valor = t;
        const QString a = aparaEspacos(t);
        return a + QString(w - a.size(), u' ');
    }
    if (alinhamento == u"D") {
        const QString a = textoDoCampo(valor);
        if (a.size() > w) return std::nullopt;
        return QString(w - a.size(), u' ') + a;
    }
    return QString();
}

// The value, width and alignment are copied because formataCampo changes them. The Falha reports
// the length of textoDoCampo's form: "123456789012" in a 10-wide "D" field gives 12.
QString campo(const QVariant& valor, int largura, char alinhamento, const QString& tipo, const QString& nomeCampo) {
    QVariant v = valor;
    int16_t w = int16_t(largura);
    QString a(QChar::fromLatin1(alinhamento));
    auto r = formataCampo(v, w, a);
    if (!r) {
        const QString t = textoDoCampo(valor);
        throw Falha{QStringLiteral("A mensagem do tipo %1 não foi gerada: o valor \"%2\" do campo %3 tem %4 "
                                   "caracteres e o campo só leva %5.")
                        .arg(tipo, t, nomeCampo)
                        .arg(t.size())
                        .arg(largura)};
    }
    return *r;
}

// Always left-aligned, and the "E" branch always returns a text, so *r is set; valor gets back the
// form that formataCampo left.
QString campoRef(QString& valor, int largura, const QString& tipo, const QString& nomeCampo) {
    QVariant v = valor;
    int16_t w = int16_t(largura);
    QString a = QStringLiteral("E");
    auto r = formataCampo(v, w, a);
    valor = v.toString();
    return *r;
}

// Text without CR or LF is trimmed, cut and padded here, with the trailing blanks chopped again
// after a cut, which gives campo's result. Line breaks, an over-long right-aligned value or any
// other alignment go through campo, which throws when the value is too long.
void acrescentaCampo(QString& r, const QString& valor, int largura, char alinhamento, const QString& tipo,
                     const QString& nomeCampo) {
    QStringView s(valor);
    while (!s.isEmpty() && s.front() == u' ') s = s.sliced(1);
    while (!s.isEmpty() && s.back() == u' ') s.chop(1);
    const qsizetype w = std::max<int>(int16_t(largura), 0);
    const bool quebras = s.contains(u'\r') || s.contains(u'\n');
    if (alinhamento == 'E' && !quebras) {
        if (s.size() > w) {
            s = s.first(w);
            while (!s.isEmpty() && s.back() == u' ') s.chop(1);
        }
        r += s;
        acrescentaEspacos(r, w - s.size());
        return;
    }
    if (alinhamento == 'D' && !quebras && s.size() <= w) {
        acrescentaEspacos(r, w - s.size());
        r += s;
        return;
    }
    r += campo(valor, largura, alinhamento, tipo, nomeCampo);
}

// Unlike textoDoCampo, no trimming or line-break handling is done: the stored text comes back as
// it is.
QString textoLinha(const QVariant& valor, const QString& tipo, const QString& coluna) {
    if (!valor.isValid() || valor.isNull())
        throw Falha{QStringLiteral("A mensagem do tipo %1 não foi gerada: a coluna %2 de uma linha está vazia (Nulo).")
                        .arg(tipo, coluna)};
    return textoGuardado(valor);
}

QString numeroLinha(const QVariant& valor, int decimais, const QString& tipo, const QString& coluna) {
    if (!valor.isValid() || valor.isNull())
        throw Falha{QStringLiteral("A mensagem do tipo %1 não foi gerada: a coluna %2 de uma linha está vazia (Nulo).")
                        .arg(tipo, coluna)};
    std::optional<Moeda> m;
    if (valor.typeId() == qMetaTypeId<Moeda>()) {
        m = valor.value<Moeda>();
    } else if (valor.typeId() == QMetaType::QString) {
        m = Moeda::fromString(aparaEspacos(valor.toString()));
    } else {
        bool ok = false;
        const double d = valor.toDouble(&ok);
        if (ok && std::isfinite(d) && std::fabs(d) < 922337203685477.0) m = Moeda::fromDouble(d);
    }
    if (!m)
        throw Falha{QStringLiteral("A mensagem do tipo %1 não foi gerada: a coluna %2 de uma linha tem \"%3\", que "
                                   "não é um valor.")
                        .arg(tipo, coluna, textoGuardado(valor))};
    // The 18-character number field: thousands by ",", decimals by ".".
    static const QString mil = QStringLiteral(","), dec = QStringLiteral(".");
    const QString t = decimais >= 0 && decimais <= 4
                          ? numeroAgrupado(*m, decimais)
                          : aparaEspacos(ConversaoTexto::formata(ConversaoTexto::deMoeda(*m), decimais, mil, dec));
    const qsizetype ponto = t.lastIndexOf(u'.');
    // The point must be exactly decimais characters from the end: "1,234.57" with 2 has its point
    // at 5 = 8 - 1 - 2. With 0 decimals, no point or a trailing point both pass.
    // "1,234,567,890.1234" has 18 characters and fits.
    const bool decimaisCertos = decimais == 0 ? ponto < 0 || ponto == t.size() - 1 : ponto == t.size() - 1 - decimais;
    if (t.size() > 18 || !decimaisCertos)
        throw Falha{QStringLiteral("A mensagem do tipo %1 não foi gerada: o valor %2 da coluna %3 passa os 18 "
                                   "caracteres do campo com %4 casas decimais.")
                        .arg(tipo, m->toString(), coluna)
                        .arg(decimais)};
    return t;
}

} // namespace MensagemTCN
