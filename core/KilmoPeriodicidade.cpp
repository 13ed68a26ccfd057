#include "core/KilmoPeriodicidade.h"

#include "core/ConversaoTexto.h"

namespace {

enum class Unidade { Dia, Semana, Mes, Ano };

struct Periodicidade {
    const char16_t* codigo;
    const char16_t* nome;
    Unidade contagem; // what Periodicidade_Dias counts between two dates
    int divisor;      // ... divided by this, halves to even
    int acrescimo;    // ... plus this
    Unidade salto;    // the next occurrence is `passos` of these later
    int passos;
    int diasSemData; // days to the next occurrence without a date
};

const Periodicidade kPeriodicidades[] = {
    {u"DIA", u"Diário", Unidade::Dia, 1, 1, Unidade::Dia, 1, 1},
    {u"SEMANA", u"Semanal", Unidade::Semana, 1, 0, Unidade::Dia, 7, 7},
    {u"QUINZE", u"Quinzenal", Unidade::Semana, 2, 0, Unidade::Dia, 14, 15},
    {u"MES", u"Mensal", Unidade::Mes, 1, 1, Unidade::Mes, 1, 30},
    {u"TRIMESTRE", u"Trimestral", Unidade::Mes, 3, 0, Unidade::Mes, 3, 90},
    {u"QUADRIMESTRE", u"Quadrimestral", Unidade::Mes, 4, 0, Unidade::Mes, 4, 120},
    {u"SEMESTRE", u"Semestral", Unidade::Mes, 6, 0, Unidade::Mes, 6, 182},
    {u"ANO", u"Anual", Unidade::Ano, 1, 0, Unidade::Ano, 1, 364},
};

const Periodicidade* procura(const QString& codigo) {
    const QString c = codigo.toUpper();
    for (const auto& p : kPeriodicidades)
        if (c == QStringView(p.codigo)) return &p;
    return nullptr;
}

// Weeks are counted from Sunday, so the difference counts the Sundays after
// the first date up to and including the second.
int64_t semana(const QDate& d) {
    const int64_t j = d.toJulianDay() + 1;
    return j >= 0 ? j / 7 : -((-j + 6) / 7);
}

int64_t fronteiras(Unidade u, const QDate& d1, const QDate& d2) {
    switch (u) {
    case Unidade::Dia:
        return d1.daysTo(d2);
    case Unidade::Semana:
        return semana(d2) - semana(d1);
    case Unidade::Mes:
        return (d2.year() * 12 + d2.month()) - (d1.year() * 12 + d1.month());
    case Unidade::Ano:
        return d2.year() - d1.year();
    }
    return 0;
}

// a / b to the nearest whole number, halves to the even neighbour (b > 0).
int64_t divideParEven(int64_t a, int64_t b) {
    int64_t q = a / b, r = a % b;
    if (r < 0) {
        r += b;
        --q;
    }
    if (2 * r > b || (2 * r == b && q % 2 != 0)) ++q;
    return q;
}

QDate seguinte(const Periodicidade& p, const QDate& d) {
    switch (p.salto) {
    case Unidade::Mes:
        return d.addMonths(p.passos);
    case Unidade::Ano:
        return d.addYears(p.passos);
    default:
        return d.addDays(p.passos);
    }
}

} // namespace

namespace Kilmo {

QString Periodicidade_Lista() {
    QString r;
    for (const auto& p : kPeriodicidades)
        r += QString::fromUtf16(p.codigo) + u':' + QString::fromUtf16(p.nome) + u';';
    return r;
}

int32_t Periodicidade_Dias(const QString& strTipoPeriodicidade, const QString& strDataInicial,
                           const QString& strDataFinal) {
    if (ConversaoTexto::emBranco(strDataInicial) || ConversaoTexto::emBranco(strDataFinal)) return 0;
    const auto d1 = ConversaoTexto::lerData(strDataInicial), d2 = ConversaoTexto::lerData(strDataFinal);
    const Periodicidade* p = procura(strTipoPeriodicidade);
    if (!d1 || !d2 || !p) return 0;
    return int32_t(divideParEven(fronteiras(p->contagem, *d1, *d2), p->divisor) + p->acrescimo);
}

int32_t Periodicidade_Salta_Dias_por_Tipo_Peiodicidade(const QString& strTipoPeriodicidade,
                                                       const QString& strData) {
    const Periodicidade* p = procura(strTipoPeriodicidade);
    if (!p) return 0;
    if (ConversaoTexto::emBranco(strData)) return p->diasSemData;
    const auto d = ConversaoTexto::lerData(strData);
    return d ? int32_t(d->daysTo(seguinte(*p, *d))) : 0;
}

} // namespace Kilmo
