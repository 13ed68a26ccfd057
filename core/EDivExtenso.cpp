/*
 * Writes amounts in Portuguese words. The absolute value is formatted with two decimals into a
 * right-justified 12-character layout, and its positions are walked left to right. Each digit adds
 * its word, then a junction word chosen by its position. The rounding helpers work on
 * ConversaoTexto decimals, and ArredondaDez builds on Arredonda.
 */
#include "core/EDivExtenso.h"

#include "core/CaixaMensagem.h"
#include "core/ConversaoTexto.h"
#include "core/Sessao.h"

namespace {

// Indexed by digit; entry 0 unused.
const char* const kUnidades[10] = {"",      "Um",   "Dois", "Tres", "Quatro",
                                   "Cinco", "Seis", "Sete", "Oito", "Nove"};
const char* const kDezenas[10] = {"",          "Dez",      "Vinte",   "Trinta",  "Quarenta",
                                  "Cinquenta", "Sessenta", "Setenta", "Oitenta", "Noventa"};
const char* const kCentenas[10] = {"",           "Cento",      "Duzentos",   "Trezentos",  "Quatrocentos",
                                   "Quinhentos", "Seiscentos", "Setecentos", "Oitocentos", "Novecentos"};
const char* const kDezMais[10] = {"",       "Onze",      "Doze",      "Treze",   "Catorze",
                                  "Quinze", "Dezasseis", "Dezassete", "Dezoito", "Dezanove"};

struct PalavrasMoeda {
    QString unidade, unidades, centimo, centimos, zero;
};

// Any code other than the default currency, an empty code or the euro leaves all five words empty.
PalavrasMoeda palavrasDe(const QString& cambio) {
    PalavrasMoeda p;
    if (cambio.isEmpty() || cambio == strCambioDef)
        p = {" Escudo", " Escudos", " Centavo", " Centavos", " Zero Escudos"};
    if (cambio == strCambioEuro) p = {" Euro", " Euros", " Cêntimo", " Cêntimos", " Zero Euros"};
    return p;
}

// The amount's 12-character layout: positions 1-3 millions, 4-6 thousands,
// 7-9 units, 10 the point, 11-12 cents; `em(p, n)` is the text at 1-based p.
class Disposicao {
public:
    explicit Disposicao(const QString& t) : m_t(t) {}
    QChar c(int p) const { return m_t[p - 1]; }
    QString em(int p, int n) const { return m_t.mid(p - 1, n); }
    int d(int p) const { return c(p).unicode() - u'0'; }
    bool brancos(int p, int n) const { return em(p, n).trimmed().isEmpty(); }

private:
    QString m_t;
};

} // namespace

namespace EDiv {

QString Extenso(const QVariant& Var0, const QString& Cambio) {
    if (!Var0.isValid() || Var0.isNull()) return {};
    std::optional<QString> r = ExtensoValido(Var0, Cambio);
    if (r) return *r;
    CaixaMensagem::mostrar(
        QStringLiteral("Não é possível escrever por extenso o valor %1.\nSó se escrevem por extenso valores "
                       "abaixo de 1 000 000 000.")
            .arg(Var0.toString().left(40)));
    return {};
}

std::optional<QString> ExtensoValido(const QVariant& Var0, const QString& Cambio) {
    auto valor = ConversaoTexto::deVariante(Var0);
    if (!valor) return std::nullopt;
    valor->negativo = false;
    const QString numero = ConversaoTexto::formata(*valor, 2, {}, QStringLiteral("."));
    // More than 12 characters means ten or more integer digits once rounded to cents, so
    // 999999999.995 is refused.
    if (numero.size() > 12) return std::nullopt;
    const Disposicao s(numero.rightJustified(12));
    const PalavrasMoeda moeda = palavrasDe(Cambio);
    const bool totalZero = ConversaoTexto::arredonda(*valor, 2).zero();
    const QString inteiro = numero.left(numero.size() - 3);
    // Only a whole part of 0, or exactly 1.00, drops the " e " between the currency word and the
    // cents; 1.50 still gives "Um Escudo e Cinquenta Centavos".
    const bool totalAcimaDeUm = !totalZero && !(inteiro == u"0" || (inteiro == u"1" && s.em(11, 2) == u"00"));

    auto juncao = [&](int p) -> QString {
        switch (p) {
        case 3:
            return QStringLiteral(" Milhões ");
        case 6:
            // Millions with nothing below them join the currency with "De": 2000000.00 reads "Dois
            // Milhões De Escudos".
            if (s.em(4, 6) == u"000000") return QStringLiteral("De");
            if (s.em(4, 3) == u"000") return {};
            return QStringLiteral(" Mil ");
        case 9:
            return {};
        case 12:
            return s.em(11, 2) == u"01" ? moeda.centimo : moeda.centimos;
        default:
            return QStringLiteral(" e ");
        }
    };

    QString r;
    // Example with 1234.56 in the default currency: the layout is "     1234.56". Positions 6 to
    // 12 add "Mil ", "Duzentos e ", "Trinta e ", "Quatro", " Escudos e ", "Cinquenta e " and "Seis
    // Centavos". The result is "Mil Duzentos e Trinta e Quatro Escudos e Cinquenta e Seis
    // Centavos".
    for (int p = 1; p <= 12; ++p) {
        if (s.c(p) == u' ') continue;
        if (p == 10) {
            const qlonglong unidades = inteiro.toLongLong();
            if (unidades == 1)
                r += moeda.unidade;
            else if (unidades > 1)
                r += moeda.unidades;
            else if (totalZero)
                r += moeda.zero;
            if (totalAcimaDeUm && s.em(11, 2) != u"00") r += QStringLiteral(" e ");
            continue;
        }
        const int d = s.d(p);
        int posJuncao = p;
        bool semJuncao = false;
        switch (p % 3) {
        case 1: // hundreds
            if (d == 1 && s.em(p + 1, 2) == u"00") {
                // Exactly one hundred is "Cem". In the units group it becomes "e Cem" when
                // millions or thousands come before it.
                r += p == 7 && !s.brancos(1, 6) ? QStringLiteral("e Cem") : QStringLiteral("Cem");
                semJuncao = true;
            } else if (d == 0) {
                semJuncao = true;
            } else {
                r += QLatin1String(kCentenas[d]);
                semJuncao = d != 1 && s.em(p + 1, 2) == u"00";
            }
            break;
        case 2: // tens
            if (d == 1) {
                const int seguinte = s.d(p + 1);
                r += seguinte == 0 ? QStringLiteral("Dez") : QLatin1String(kDezMais[seguinte]);
                // A teen also takes the unit digit and skips past it, so its junction is that of
                // the unit position: 15000 gives "Quinze Mil".
                posJuncao = ++p;
            } else if (d == 0) {
                semJuncao = true;
            } else {
                r += QLatin1String(kDezenas[d]);
                semJuncao = s.d(p + 1) == 0;
            }
            break;
        default: // units
            // A lone one is written without "Um". "Um Milhão " is used only when nothing precedes
            // the millions digit. "Mil " is used for a leading thousand, or when the thousands
            // group after millions is 001.
            if (d == 1 && p == 3 && s.brancos(1, 2)) {
                r += QStringLiteral("Um Milhão ");
                semJuncao = true;
            } else if (d == 1 && p == 6 && (s.brancos(1, 5) || s.em(4, 3) == u"001")) {
                r += QStringLiteral("Mil ");
                semJuncao = true;
            } else if (d == 0 && p == 12 && s.em(11, 2) == u"00") {
                semJuncao = true;
            } else {
                r += QLatin1String(kUnidades[d]);
            }
            break;
        }
        if (!semJuncao) r += juncao(posJuncao);
    }
    return r;
}

Moeda Arredonda(Moeda Num, int16_t NumCasas, int16_t& Comp) {
    // Comp is only given its default; the rounding never reads it.
    if (Comp == 0) Comp = 12;
    if (NumCasas < 0 || NumCasas > 4) {
        CaixaMensagem::mostrar(QStringLiteral("O Número de casas Decimais tem que ser  entre (0 e 4)"));
        return Moeda();
    }
    auto r = ConversaoTexto::paraMoeda(ConversaoTexto::arredonda(ConversaoTexto::deMoeda(Num), NumCasas));
    // An amount that leaves the Moeda range once rounded comes back unrounded.
    return r.value_or(Num);
}

QVariant ArredondaDez(Moeda Numero, int16_t UpDown) {
    int16_t comp = 0;
    const int64_t inteiro = Arredonda(Numero, 0, comp).raw() / Moeda::Escala;
    // The whole value is cut toward zero to a multiple of ten, then moved ten further out when
    // rounding up. For example, 1234.5 first rounds to 1235, giving 1230 down or 1240 up; -1235
    // gives -1230 or -1240.
    const int64_t magnitude = (inteiro < 0 ? -inteiro : inteiro) / 10 * 10 + (UpDown < 1 ? 0 : 10);
    const int64_t r = inteiro < 0 ? -magnitude : magnitude;
    return QVariant::fromValue(Moeda::fromRaw(r * Moeda::Escala));
}

} // namespace EDiv
