/*
 * Backs the EDiv formatting members: name lookups for months and weekdays, a fixed-width money
 * field shared by FDNum and its older variant, and date and time texts read through
 * ConversaoTexto. It also splits texts and orders variants for SortArray. Zerar, FDNum and
 * XX_Segura_FDNum write their defaults back into the by-reference arguments, so the caller sees
 * the values actually used.
 */
#include "core/EDivFormato.h"

#include "core/CaixaMensagem.h"
#include "core/ConversaoTexto.h"
#include "core/Sessao.h"

#include <QDateTime>
#include <limits>

using ConversaoTexto::apara;

namespace {

const QString kMesesLongos[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                  "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
const QString kMesesCurtos[12] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun",
                                  "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
const QString kDiasLongos[7] = {"Domingo",      "Segunda Feira", "Terça Feira", "Quarta Feira",
                                "Quinta Feira", "Sexta Feira",   "Sábado"};
const QString kDiasCurtos[7] = {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sáb"};

QString nomeDaTabela(const QString* longos, const QString* curtos, int n, int16_t indice, bool completo) {
    // Indices are 1-based; outside the table, month 13 for example gives "13 - Não Defenido".
    if (indice < 1 || indice > n) return QString::number(indice) + QStringLiteral(" - Não Defenido");
    return completo ? longos[indice - 1] : curtos[indice - 1];
}

// The fixed-width number field of FDNum and its older variant, once the
// arguments have their defaults.
QString campoNumero(Moeda numero, int casas, int16_t alinhamento, int16_t comprimento,
                    const QString& milhares, const QString& decimal) {
    // The width is checked before the alignment, so an unknown length gives an empty text even
    // when the alignment is unknown too.
    int largura = comprimento == 1 ? 8 : comprimento == 2 ? 14 : comprimento == 3 ? 18 : 0;
    if (largura == 0) return {};
    if (alinhamento != 1 && alinhamento != 2) return QString(largura, QChar(0));
    const ConversaoTexto::Decimal valor = ConversaoTexto::deMoeda(numero);
    // Decimals give way first, so the field never loses integer digits.
    QString texto = ConversaoTexto::formata(valor, casas, milhares, decimal);
    // Example: 1234567.89 with 2 decimals, "." for thousands and "," for decimals is
    // "1.234.567,89", 12 characters, which fits a width of 14. In a width of 8 the loop drops to 0
    // decimals and returns "1.234.568,", which is 10 wide and still ends with the decimal
    // separator.
    while (texto.size() > largura && casas > 0)
        texto = ConversaoTexto::formata(valor, --casas, milhares, decimal);
    return alinhamento == 1 ? texto.leftJustified(largura) : texto.rightJustified(largura);
}

// Sort order of two variants: numbers (amounts, dates) by value, texts by
// character codes, a number before a text; nothing when either is Null.
std::optional<int> ordem(const QVariant& a, const QVariant& b) {
    auto numero = [](const QVariant& v) -> std::optional<double> {
        // Moeda is a custom meta type, so it is tested before the switch on built-in type ids.
        if (v.metaType() == QMetaType::fromType<Moeda>()) return v.value<Moeda>().toDouble();
        switch (v.typeId()) {
        case QMetaType::QDate:
            return double(v.toDate().toJulianDay());
        case QMetaType::QDateTime: {
            // By the wall clock: stored date-times are floating, typed ones local.
            const QDateTime d = v.toDateTime();
            // Taking the date and time as UTC compares the wall-clock readings, so equal readings
            // compare equal whatever time spec they carry.
            return double(QDateTime(d.date(), d.time(), Qt::UTC).toMSecsSinceEpoch());
        }
        case QMetaType::Bool:
            // True counts as -1, so it sorts before false.
            return v.toBool() ? -1.0 : 0.0;
        case QMetaType::QString:
        case QMetaType::QByteArray:
            // Texts never count as numbers here, even number texts, so "10" sorts as a text after
            // every number.
            return std::nullopt;
        default: {
            bool ok = false;
            double d = v.toDouble(&ok);
            return ok ? std::optional<double>(d) : std::nullopt;
        }
        }
    };
    if (!a.isValid() || !b.isValid() || a.isNull() || b.isNull()) return std::nullopt;
    auto na = numero(a), nb = numero(b);
    if (na && nb) return *na < *nb ? -1 : *na > *nb ? 1 : 0;
    if (na) return -1;
    if (nb) return 1;
    return a.toString().compare(b.toString(), Qt::CaseSensitive);
}

} // namespace

namespace EDiv {

QString Zerar(const QString& Texto, int16_t& Nchar, QString& Caracter, bool blnZerarEsquerda) {
    if (Caracter.isEmpty()) Caracter = QStringLiteral("0");
    const QString texto = apara(Texto);
    // A text longer than int16_t can hold is returned unpadded, since Nchar could not store its
    // length. Otherwise Nchar grows to the length, so the padding is never negative.
    if (texto.size() > std::numeric_limits<int16_t>::max()) return texto;
    if (Nchar < texto.size()) Nchar = int16_t(texto.size());
    const QString enchimento(Nchar - texto.size(), Caracter[0]);
    return blnZerarEsquerda ? enchimento + texto : texto + enchimento;
}

QString FDNum(Moeda Numero, int32_t& NumDec, int16_t& Align, int16_t& MCompRet, QString& SMil,
              QString& SDec) {
    if (apara(SMil).isEmpty()) SMil = strSepMilhares;
    if (apara(SDec).isEmpty()) SDec = strSepDecimal;
    if (Align == 0) Align = 1;
    if (MCompRet == 0) MCompRet = 3;
    NumDec = std::clamp(NumDec, 0, 6);
    // Checked again after the fallback, so a blank program-wide decimal separator still gives ".".
    if (apara(SDec).isEmpty()) SDec = QStringLiteral(".");
    return campoNumero(Numero, NumDec, Align, MCompRet, SMil, SDec);
}

QString XX_Segura_FDNum(const Moeda& Numero, int32_t& NumDec, int16_t Align, int16_t MCompRet, QString& SMil,
                        QString& SDec) {
    // Align and MCompRet are used as given: a length of 0 gives an empty text, and an alignment of
    // 0 gives a field of code-0 characters.
    if (SMil.isEmpty()) SMil = QStringLiteral(",");
    if (SDec.isEmpty()) SDec = QStringLiteral("$");
    NumDec = std::clamp(NumDec, 0, 4);
    return campoNumero(Numero, NumDec, Align, MCompRet, SMil, SDec);
}

QString CurToSQL(Moeda curValue) {
    QString t = curValue.toString();
    for (QChar& c : t)
        if (!(c >= u'0' && c <= u'9') && c != u'-') c = u'.';
    return t;
}

QString GData(const QString& mdata) {
    auto d = ConversaoTexto::lerData(mdata);
    return d ? d->toString(QStringLiteral("dd-MM-yyyy")) : mdata;
}

QString PData(const QString& mdata) {
    auto d = ConversaoTexto::lerData(mdata);
    return d ? d->toString(QStringLiteral("yyyy-MM-dd")) : mdata;
}

int32_t DataToMinutes(const QVariant& mdata) {
    QTime t;
    if (mdata.typeId() == QMetaType::QDateTime) {
        t = mdata.toDateTime().time();
    } else if (mdata.typeId() == QMetaType::QTime) {
        t = mdata.toTime();
    } else if (mdata.typeId() == QMetaType::QString) {
        QString s = apara(mdata.toString());
        // lastIndexOf answers -1 when there is no blank, so the whole text is taken. "17-09-2014
        // 8:45" reads "8:45", giving 525.
        s = s.mid(s.lastIndexOf(u' ') + 1); // the time after a date
        t = QTime::fromString(s, QStringLiteral("H:m:s"));
        if (!t.isValid()) t = QTime::fromString(s, QStringLiteral("H:m"));
    }
    return t.isValid() ? t.hour() * 60 + t.minute() : 0;
}

QString Meses(int16_t Index, bool Completo) {
    return nomeDaTabela(kMesesLongos, kMesesCurtos, 12, Index, Completo);
}

QString Dias(int16_t Index, bool Completo) {
    return nomeDaTabela(kDiasLongos, kDiasCurtos, 7, Index, Completo);
}

QString MesesStr(int16_t Mes) {
    return Mes >= 1 && Mes <= 12 ? kMesesLongos[Mes - 1] : QString();
}

bool StripString(QString SString, QString sChar, QVariantList& ARR) {
    const QString separador = apara(sChar);
    ARR.clear();
    if (separador.isEmpty() || !SString.contains(separador)) {
        ARR.append(apara(SString));
        return true;
    }
    for (const QString& pedaco : SString.split(separador, Qt::KeepEmptyParts, Qt::CaseSensitive))
        ARR.append(apara(pedaco));
    return true;
}

bool FastStripString(QString StringToStrip, const QString& Character, QVariantList& aReturn) {
    // The list starts with one empty element, which the first piece fills.
    aReturn = {QString()};
    if (apara(StringToStrip).isEmpty()) return false;
    auto guarda = [&aReturn](const QString& pedaco) {
        // An empty last element is overwritten rather than followed. "a,,b" split at "," stores
        // "a", appends an empty piece, then writes "b" over that piece, ending as ["a", "b"].
        if (!aReturn.last().toString().isEmpty()) aReturn.append(QString());
        aReturn.last() = pedaco;
    };
    if (Character.isEmpty()) {
        guarda(StringToStrip);
        return true;
    }
    qsizetype pos = 0;
    while (pos < StringToStrip.size()) {
        qsizetype i = StringToStrip.indexOf(Character, pos, Qt::CaseSensitive);
        if (i < 0) {
            guarda(StringToStrip.mid(pos));
            break;
        }
        guarda(StringToStrip.mid(pos, i - pos));
        // Moves past the whole separator, which may be several characters long. A separator at the
        // very end ends the loop without adding an empty piece.
        pos = i + Character.size();
    }
    return true;
}

QString StripVBCRLFString(QString xString) {
    for (QChar& c : xString)
        if (c == u'\r' || c == u'\n') c = u' ';
    return apara(xString);
}

int16_t BoolToInt(bool MValor) {
    return MValor ? 1 : 0;
}

bool IntToBool(int16_t MValor) {
    if (MValor == 0 || MValor == 1) return MValor == 1;
    CaixaMensagem::mostrar(QStringLiteral("Esta Função só deve ser utilizada com valores de 1 e 0"));
    return false;
}

QVariant IsNulo(const QVariant& Value1, const QVariant& Value2) {
    return Value1.isNull() ? Value2 : Value1;
}

void SortArray(QVariantList& aArray, int32_t ordType) {
    const int sentido = ordType == 1 ? 1 : -1;
    bool trocou = true;
    // Passes repeat until one makes no swap. Since ordem answers nothing for Null, an element is
    // never swapped across a Null neighbour.
    while (trocou) {
        trocou = false;
        for (qsizetype i = 0; i + 1 < aArray.size(); ++i) {
            auto o = ordem(aArray[i], aArray[i + 1]);
            // sentido flips the sign for descending order, so the same ordem serves both
            // directions.
            if (o && *o * sentido > 0) {
                aArray.swapItemsAt(i, i + 1);
                trocou = true;
            }
        }
    }
}

} // namespace EDiv
