/*
 * Number, time and date helpers for typed input. Values are formatted with the session's decimal,
 * thousands and date separators (strSepDecimal, strSepMilhares, strSepData), and some functions
 * write a default into a blank separator. Typed digits are parsed into dates and times. A date is
 * assembled as year, separator, month, separator, day, checked with ConversaoTexto::lerData and
 * formatted by EDiv::GData; Data_AdicionaMes answers dd-MM-yyyy text.
 */
#include "core/KilmoNumeroData.h"

#include "core/CaixaMensagem.h"
#include "core/ConversaoTexto.h"
#include "core/EDivFormato.h"
#include "core/Sessao.h"

#include <cmath>

using ConversaoTexto::emBranco;

namespace {

// A blank session separator gives "." here without changing the global.
QString separadorDecimal() {
    return emBranco(strSepDecimal) ? QStringLiteral(".") : strSepDecimal;
}

// Brings the text to width 2 through EDiv::Zerar.
QString zerar2(const QString& texto) {
    int16_t largura = 2;
    QString caracter;
    return EDiv::Zerar(texto, largura, caracter, true);
}

QString textoData(const QDate& d) {
    return d.toString(QStringLiteral("dd-MM-yyyy"));
}

double valorInicial(const QString& texto) {
    return ConversaoTexto::paraDouble(ConversaoTexto::numeroInicial(texto));
}

// A whole number for the whole text; nothing otherwise.
std::optional<double> inteiro(const QString& texto) {
    auto d = ConversaoTexto::deTexto(texto);
    if (!d) return std::nullopt;
    // Default rounding sends halves to the even neighbour: "2.5" gives 2.
    return std::nearbyint(ConversaoTexto::paraDouble(*d));
}

QString numeroSimples(double v) {
    // Up to 15 significant digits and no trailing zeros, so 13.0 gives "13".
    return QString::number(v, 'g', 15);
}

} // namespace

namespace Kilmo {

QString Formata_Texto_Valor(QVariant& VarTexto, int32_t lngCasaDecimais, bool blnComSeparaMilhares) {
    // Counts outside 1..10 become 0: -1 or 12 give no decimals.
    const int casas = lngCasaDecimais >= 1 && lngCasaDecimais <= 10 ? lngCasaDecimais : 0;
    if (emBranco(strSepDecimal)) strSepDecimal = QStringLiteral(".");
    const QString D = strSepDecimal;
    const QString G = blnComSeparaMilhares ? strSepMilhares : QString();
    auto valor = ConversaoTexto::deVariante(VarTexto);
    // An unreadable value sets the caller's variant to 0 and formats zero.
    if (!valor) {
        VarTexto = 0;
        valor = ConversaoTexto::Decimal();
    }
    QString r = ConversaoTexto::formata(*valor, casas, G, D);
    // Only an explicit 0 chops a trailing separator; out-of-range counts keep it.
    if (lngCasaDecimais == 0 && r.endsWith(D)) r.chop(1);
    return r;
}

QString Formata_Texto_Data(QString& TXTtext, const std::function<void()>& devolverFoco) {
    QString T = TXTtext;
    // "--" stands for the default date, today, built with blank parts.
    if (T == u"--") {
        QString d, m, a;
        T = Data_Defeito_edat(d, m, a);
    }
    QString D, M, Y;
    // Picks the parts by length: 1 is the day padded, 2 the day, 4 ddMM, 6 ddMMyy, 8 ddMMyyyy, and
    // 10 dd?MM?yyyy with any separators. Other lengths leave every part blank, so today fills
    // them. "0503" gives day 05, month 03 and this year.
    switch (T.size()) {
    case 1:
        D = zerar2(T);
        break;
    case 2:
        D = T;
        break;
    case 4:
        D = T.mid(0, 2), M = T.mid(2, 2);
        break;
    case 6:
        D = T.mid(0, 2), M = T.mid(2, 2);
        // The century is the first two digits of this year's number, put before the typed two.
        Y = QString::number(ConversaoTexto::hoje().year()).left(2) + T.mid(4, 2);
        break;
    case 8:
        D = T.mid(0, 2), M = T.mid(2, 2), Y = T.mid(4, 4);
        break;
    case 10:
        D = T.mid(0, 2), M = T.mid(3, 2), Y = T.mid(6, 4);
        break;
    default:
        break;
    }
    if (strSepData.isEmpty()) strSepData = QStringLiteral("-");
    if (!emBranco(T)) {
        const QDate hoje = ConversaoTexto::hoje();
        if (emBranco(D)) D = hoje.toString(QStringLiteral("dd"));
        if (emBranco(M)) M = hoje.toString(QStringLiteral("MM"));
        if (Y.isEmpty()) Y = QString::number(hoje.year());
        T = Y + strSepData + M + strSepData + D;
    }
    // Formatted before the check. Blank text is formatted as it came, with no error.
    QString r = EDiv::GData(T);
    // An invalid date clears the caller's text, shows the message, hands focus back through the
    // callback if one is given, and answers empty.
    if (!emBranco(T) && !ConversaoTexto::lerData(T)) {
        TXTtext.clear();
        CaixaMensagem::mostrar(QStringLiteral("Data Inválida!"), QStringLiteral("critico"));
        if (devolverFoco) devolverFoco();
        return {};
    }
    return r;
}

QString AcertaDecimais(QString& strValor) {
    // Walks back over the trailing digits; the character before them is taken as the decimal
    // separator. "12,5" finds "," with one decimal and becomes "12,500000". "12" finds none and,
    // with a blank session separator, becomes "12.000000".
    qsizetype j = strValor.size() - 1;
    while (j >= 0 && strValor[j] >= u'0' && strValor[j] <= u'9')
        --j;
    // A leading sign is a sign, never the decimal separator ("-5" is -5.000000).
    const bool sinal = j == 0 && (strValor[0] == u'-' || strValor[0] == u'+');
    QString S = j >= 0 && !sinal ? QString(strValor[j]) : QString();
    const qsizetype k = j >= 0 && !sinal ? strValor.size() - 1 - j : 0;
    if (S.isEmpty() || S == u" ") S = separadorDecimal();
    if (k == 0)
        strValor += S + QStringLiteral("000000");
    else if (k < 6)
        strValor += QString(6 - k, u'0');
    return strValor;
}

QString FormatValores_str(double dblValor, int16_t lngDecimais, const QString& strSeparador_Decimas,
                          const QString& strSeparador_Grupos) {
    // Counts outside 0..6 become 0.
    const int casas = lngDecimais >= 0 && lngDecimais <= 6 ? lngDecimais : 0;
    return ConversaoTexto::formata(ConversaoTexto::deDouble(dblValor), casas, strSeparador_Grupos,
                                   strSeparador_Decimas);
}

QString FormataHora(QString& strHoraNaoFormatada) {
    const QString falha = QStringLiteral("00:00");
    // Minutes "60" carry into the next hour: "0960" becomes "10:00". When the first two characters
    // are not a whole number, the answer is "00:00".
    if (strHoraNaoFormatada.endsWith(u"60")) {
        auto hora = inteiro(strHoraNaoFormatada.left(2));
        if (!hora) return falha;
        strHoraNaoFormatada = numeroSimples(*hora + 1) + QStringLiteral(":00");
    }
    QString H, M;
    const QString& s = strHoraNaoFormatada;
    // Reads the first five characters. Digits in positions 1-2 are hours; at position 3 the hours
    // are padded and ":" added; later digits are minutes; non-digits are skipped. So "0930" and
    // "09:30" both give "09:30", while text shorter than three characters never gets ":" and
    // fails.
    for (int p = 1; p <= 5 && p <= s.size(); ++p) {
        const QString c = ConversaoTexto::apara(s.mid(p - 1, 1));
        const bool ehDigito = c.size() == 1 && c[0] >= u'0' && c[0] <= u'9';
        if (p == 3) H = zerar2(H) + u':';
        if (!ehDigito) continue;
        (p <= 2 ? H : M) += c;
    }
    const QString r = (H + zerar2(M)).left(5);
    // Hours run from 00 to 23: "24:00" is the next day's "00:00".
    if (r.size() < 3 || r[2] != u':' || valorInicial(r.left(2)) > 23 || valorInicial(r.right(2)) > 59)
        return falha;
    return r;
}

int32_t ConverteHora_Minutos(const QString& strHora) {
    // Hours come from the first two characters (0 when they are not a whole number), minutes from
    // the last two: "09:30" gives 570.
    const double horas = inteiro(strHora.left(2)).value_or(0);
    return int32_t(std::nearbyint(horas * 60 + valorInicial(strHora.right(2))));
}

QString Data_Defeito_edat(QString& strDia, QString& strMes, QString& strAno) {
    const QDate hoje = ConversaoTexto::hoje();
    if (emBranco(strAno)) strAno = QString::number(hoje.year());
    if (emBranco(strMes)) strMes = hoje.toString(QStringLiteral("MM"));
    if (emBranco(strDia)) strDia = hoje.toString(QStringLiteral("dd"));
    if (emBranco(strSepData)) strSepData = QStringLiteral("-");
    // A month of 0 or below steps back one year and adds 12: month "-1" becomes 11 of the year
    // before. It is done only once.
    if (const double mes = valorInicial(strMes); mes <= 0) {
        strMes = numeroSimples(mes + 12);
        strAno = numeroSimples(valorInicial(strAno) - 1);
    }
    const QString T = strAno + strSepData + zerar2(strMes) + strSepData + zerar2(strDia);
    // A combination that is not a date falls back to today.
    return ConversaoTexto::lerData(T) ? EDiv::GData(T) : textoData(hoje);
}

QVariant Data_AdicionaMes(int16_t intNumMesesADD, const QString& strDatabase) {
    // An empty base answers an empty string; an unreadable one answers a null variant.
    if (strDatabase.isEmpty()) return QString();
    const auto base = ConversaoTexto::lerData(strDatabase);
    if (!base) return {};
    // Months counted from year 0, so any number of months carries into the years.
    const int total = base->year() * 12 + (base->month() - 1) + intNumMesesADD;
    // Results before year 100 are refused.
    if (total < 100 * 12) return {};
    const QDate primeiro(total / 12, total % 12 + 1, 1);
    if (!primeiro.isValid()) return {};
    // Answers the last day of the target month: a January base plus 1 gives the last day of
    // February, 28 or 29.
    return textoData(QDate(primeiro.year(), primeiro.month(), primeiro.daysInMonth()));
}

QString Dias_Semana_str(const QString& strGData, bool blnDiaCompleto) {
    static const QString completos[7] = {"Segunda-feira", "Terça-feira", "Quarta-feira", "Quinta-feira",
                                         "Sexta-feira",   "Sábado",      "Domingo"};
    static const QString curtos[7] = {"SEG", "TER", "QUA", "QUI", "SEX", "SAB", "DOM"};
    const auto d = ConversaoTexto::lerData(strGData);
    if (!d) return {};
    // dayOfWeek runs 1 for Monday to 7 for Sunday, which matches the array order.
    return (blnDiaCompleto ? completos : curtos)[d->dayOfWeek() - 1];
}

QString Gerar_Texto_Print_Datas(const QString& strGDataInicial, const QString& strGDataFinal) {
    const bool inicial = !emBranco(strGDataInicial), final_ = !emBranco(strGDataFinal);
    if (inicial && final_)
        return QStringLiteral(" entre ") + strGDataInicial + QStringLiteral(" e ") + strGDataFinal;
    if (final_) return QStringLiteral(" até ") + strGDataFinal;
    if (inicial) return QStringLiteral(" a partir de ") + strGDataInicial;
    return {};
}

QVariant Conversor_Div(const QVariant& varValor, const QString& strEquivalenciaRetorno,
                       bool blnRetornaValor) {
    QVariant r;
    const auto codigo = ConversaoTexto::deVariante(varValor);
    if (codigo) {
        QVariantList entradas;
        EDiv::StripString(strEquivalenciaRetorno, QStringLiteral(";"), entradas);
        const double procurado = ConversaoTexto::paraDouble(*codigo);
        for (const QVariant& e : entradas) {
            const QString entrada = e.toString();
            // Only an entry's first character is its key and its last character the answer: with
            // "1=A;2=B" and code 2 the answer is "B". An entry "10=X" is keyed 1.
            if (valorInicial(entrada.left(1)) == procurado) {
                r = entrada.right(1);
                break;
            }
        }
    }
    // blnRetornaValor replaces whatever was found with 0.
    if (blnRetornaValor) r = 0;
    return r;
}

} // namespace Kilmo
