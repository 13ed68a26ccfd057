/*
 * Works with decimal numbers as sign-and-digit texts, so no precision is lost through double. le
 * reads sign, digits, point and exponent; desloca applies the exponent. deTexto accepts only a
 * complete number, while numeroInicial takes the leading number and ignores the rest. arredonda
 * and formata round half up on the digits, and paraMoeda and paraDouble convert back. lerData
 * accepts year-first or day-first dates with an optional time.
 */
#include "core/ConversaoTexto.h"

#include "platform/Relogio.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace ConversaoTexto {

namespace {
bool digito(QChar c) {
    return c >= u'0' && c <= u'9';
}

QString semZerosEsquerda(QString s) {
    int i = 0;
    while (i < s.size() && s[i] == u'0')
        ++i;
    // A text of only zeros becomes empty.
    return s.mid(i);
}

// Moves the decimal point of digits `inteiro`.`fracao` by `expoente` places.
Decimal desloca(bool negativo, const QString& inteiro, const QString& fracao, long expoente) {
    Decimal d;
    d.negativo = negativo;
    QString todos = inteiro + fracao;
    // For example, "12"."345" with exponent -3 gives ponto -1, so one zero is prepended: "012345",
    // read as 0.012345. "1"."5" with exponent 3 is padded to "1500".
    long ponto = long(inteiro.size()) + expoente;
    if (ponto < 0) {
        todos = QString(qsizetype(-ponto), u'0') + todos;
        ponto = 0;
    } else if (ponto > todos.size()) {
        todos += QString(qsizetype(ponto - todos.size()), u'0');
    }
    d.inteiro = semZerosEsquerda(todos.left(ponto));
    d.fracao = todos.mid(ponto);
    // Trailing zeros are dropped, so a zero fraction is empty.
    while (d.fracao.endsWith(u'0'))
        d.fracao.chop(1);
    return d;
}

// Reads sign, digits, one point and an exponent from `s` at `i`; `i` ends
// behind what was read. `inteiro` and `fracao` stay empty when no digit came.
struct Leitura {
    bool negativo = false;
    QString inteiro, fracao;
    long expoente = 0;
    bool algumDigito = false;
};

Leitura le(const QString& s, qsizetype& i) {
    Leitura r;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        r.negativo = s[i] == u'-';
        ++i;
    }
    while (i < s.size() && digito(s[i]))
        r.inteiro += s[i++];
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && digito(s[i]))
            r.fracao += s[i++];
    }
    r.algumDigito = !r.inteiro.isEmpty() || !r.fracao.isEmpty();
    // The exponent is taken only when a digit follows the letter. Otherwise i stays at the letter:
    // "1e" fails in deTexto and reads as 1 in numeroInicial.
    if (r.algumDigito && i < s.size() && QStringLiteral("eEdD").contains(s[i])) {
        qsizetype j = i + 1;
        bool negExp = false;
        if (j < s.size() && (s[j] == u'-' || s[j] == u'+')) {
            negExp = s[j] == u'-';
            ++j;
        }
        if (j < s.size() && digito(s[j])) {
            long e = 0;
            while (j < s.size() && digito(s[j])) {
                // Digits past 100000 are still consumed but no longer grow e, which avoids
                // overflow; deLeitura then clamps the value to ±400.
                if (e < 100000) e = e * 10 + (s[j].unicode() - u'0');
                ++j;
            }
            r.expoente = negExp ? -e : e;
            i = j;
        }
    }
    return r;
}

Decimal deLeitura(const Leitura& r) {
    // Beyond any amount or double we write: clamp so the digit texts stay small.
    long e = std::clamp(r.expoente, -400L, 400L);
    return desloca(r.negativo, r.inteiro, r.fracao, e);
}

// Adds one unit in the last place of a digit text.
QString maisUm(QString digitos) {
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        if (digitos[i] == u'9') {
            digitos[i] = u'0';
        } else {
            digitos[i] = QChar(digitos[i].unicode() + 1);
            return digitos;
        }
    }
    // Only an all-nines text reaches here: "99" becomes "100".
    return u'1' + digitos;
}
} // namespace

QString apara(const QString& texto) {
    qsizetype i = 0, f = texto.size();
    // Only blanks are stripped, not tabs or newlines.
    while (i < f && texto[i] == u' ')
        ++i;
    while (f > i && texto[f - 1] == u' ')
        --f;
    return texto.mid(i, f - i);
}

bool Decimal::zero() const {
    for (QChar c : inteiro)
        if (c != u'0') return false;
    for (QChar c : fracao)
        if (c != u'0') return false;
    return true;
}

Decimal deMoeda(Moeda valor) {
    return *deTexto(valor.toString());
}

Decimal deDouble(double valor) {
    // NaN and infinities give empty digits, which zero() reads as 0.
    if (!std::isfinite(valor)) return {};
    // Fifteen significant digits give 0.1 as "0.1", not its binary expansion.
    return numeroInicial(QString::number(valor, 'g', 15));
}

std::optional<Decimal> deTexto(const QString& texto) {
    QString s = texto.trimmed();
    qsizetype i = 0;
    Leitura r = le(s, i);
    // The whole trimmed text must be consumed: "12abc" and "." both fail.
    if (!r.algumDigito || i != s.size()) return std::nullopt;
    return deLeitura(r);
}

Decimal numeroInicial(const QString& texto) {
    QString s;
    // Blanks, tabs and newlines are removed everywhere, so "1 234" reads as 1234; text with no
    // leading digit gives zero.
    for (QChar c : texto)
        if (c != u' ' && c != u'\t' && c != u'\n') s += c;
    qsizetype i = 0;
    Leitura r = le(s, i);
    if (!r.algumDigito) return {};
    return deLeitura(r);
}

std::optional<Decimal> deVariante(const QVariant& valor) {
    if (!valor.isValid()) return std::nullopt;
    if (valor.metaType() == QMetaType::fromType<Moeda>()) return deMoeda(valor.value<Moeda>());
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::Long:
        // Integers go through text so they stay exact; unsigned types are read as unsigned so a
        // large ULongLong does not turn negative.
        return deTexto(QString::number(valor.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return deTexto(QString::number(valor.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return deDouble(valor.toDouble());
    case QMetaType::QString:
        return deTexto(valor.toString());
    default:
        // Any other type, such as bool or dates, gives nothing.
        return std::nullopt;
    }
}

std::optional<Moeda> paraMoeda(const Decimal& valor) {
    QString t = (valor.negativo ? QStringLiteral("-") : QString()) +
                (valor.inteiro.isEmpty() ? QStringLiteral("0") : valor.inteiro);
    if (!valor.fracao.isEmpty()) t += u'.' + valor.fracao;
    // fromString decides; a text it refuses gives nothing.
    return Moeda::fromString(t);
}

double paraDouble(const Decimal& valor) {
    QString t = (valor.negativo ? QStringLiteral("-") : QString()) +
                (valor.inteiro.isEmpty() ? QStringLiteral("0") : valor.inteiro) + u'.' + valor.fracao + u'0';
    return QLocale::c().toDouble(t);
}

Decimal arredonda(const Decimal& valor, int casas) {
    casas = std::max(casas, 0);
    Decimal r = valor;
    if (r.fracao.size() <= casas) return r;
    // Rounds half up on the magnitude, with the sign kept apart. For example, 2.345 to 2 places
    // gives "234" + 1 = 2.35, and -2.345 gives -2.35. 9.995 carries "999" into "1000", so inteiro
    // is "10" and fracao is "00".
    bool sobe = r.fracao[casas] >= u'5';
    r.fracao = r.fracao.left(casas);
    if (sobe) {
        QString todos = maisUm(r.inteiro + r.fracao);
        r.inteiro = todos.left(todos.size() - casas);
        r.fracao = todos.right(casas);
    }
    return r;
}

QString formata(const Decimal& valor, int casas, const QString& grupo, const QString& ponto) {
    casas = std::max(casas, 0);
    Decimal r = arredonda(valor, casas);
    QString inteiro = semZerosEsquerda(r.inteiro);
    if (inteiro.isEmpty()) inteiro = QStringLiteral("0");
    if (!grupo.isEmpty())
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
            inteiro.insert(i, grupo);
    QString fracao = r.fracao.leftJustified(casas, u'0');
    // A value that rounds to zero, such as -0.004 to 2 places, prints without a minus: "0.00".
    QString sinal = r.negativo && !r.zero() ? QStringLiteral("-") : QString();
    return sinal + inteiro + ponto + fracao;
}

std::optional<QDate> lerData(const QString& texto) {
    QString s = texto.trimmed();
    QString hora;
    // The time after the first blank must read as H:m:s or H:m, or the whole text is refused; once
    // checked, the time is discarded.
    if (qsizetype b = s.indexOf(u' '); b >= 0) {
        hora = s.mid(b + 1).trimmed();
        s = s.left(b);
        if (!QTime::fromString(hora, QStringLiteral("H:m:s")).isValid() &&
            !QTime::fromString(hora, QStringLiteral("H:m")).isValid())
            return std::nullopt;
    }
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,4})[-/.](\\d{1,2})[-/.](\\d{1,4})$"));
    auto m = forma.match(s);
    if (!m.hasMatch()) return std::nullopt;
    QString a = m.captured(1), b = m.captured(2), c = m.captured(3);
    int ano, mes = b.toInt(), dia;
    // A four-digit first part means year first; otherwise the day comes first. Two-digit years
    // below 30 go to the 2000s, so "29" is 2029 and "30" is 1930.
    if (a.size() == 4) {
        if (c.size() > 2) return std::nullopt;
        ano = a.toInt();
        dia = c.toInt();
    } else {
        if (a.size() > 2) return std::nullopt;
        dia = a.toInt();
        ano = c.toInt();
        if (c.size() <= 2) ano += ano < 30 ? 2000 : 1900;
    }
    // Years below 100 are refused, for example a three-digit "099".
    if (ano < 100) return std::nullopt;
    QDate d(ano, mes, dia);
    // Out-of-range parts, such as month 13 or day 31 in a 30-day month, are refused by QDate.
    if (!d.isValid()) return std::nullopt;
    return d;
}

QDate hoje() {
    return Relogio::agora().date();
}

} // namespace ConversaoTexto
