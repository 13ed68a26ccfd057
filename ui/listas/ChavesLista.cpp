#include "ui/listas/ChavesLista.h"

#include "core/ConversaoTexto.h"
#include "core/Sessao.h"
#include "core/TextoMoeda.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

namespace ChavesLista {

QString valor(Moeda v, int decimais, int largura) {
    decimais = std::clamp(decimais, 0, 6);
    const bool negativo = v.raw() < 0;
    const uint64_t a = negativo ? uint64_t(-(v.raw() + 1)) + 1 : uint64_t(v.raw());
    QString s = QString::number(a / uint64_t(Moeda::Escala));
    if (decimais > 0) {
        QString f = QString::number(a % uint64_t(Moeda::Escala)).rightJustified(4, u'0');
        if (decimais < 4) f.truncate(decimais);
        else f += QString(decimais - 4, u'0');
        s += u'.' + f;
    }
    s = s.rightJustified(largura, u'0');
    if (!negativo) return s;
    for (QChar& c : s)
        if (c.isDigit()) c = QChar(u'9' - (c.unicode() - u'0'));
    return u'-' + s;
}

QString data(const QVariant& v) {
    QDateTime dt;
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime) {
        dt = v.toDateTime();
    } else {
        const QString t = v.toString();
        const auto d = ConversaoTexto::lerData(t);
        if (!d) return t;
        const int espaco = t.trimmed().indexOf(u' ');
        QTime h;
        if (espaco > 0) h = QTime::fromString(t.trimmed().mid(espaco + 1).left(8), QStringLiteral("HH:mm:ss"));
        dt = QDateTime(*d, h.isValid() ? h : QTime(0, 0));
    }
    if (!dt.isValid()) return v.toString();
    return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                    : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString Formata_Numero_Lista(Moeda v, int decimais, QString& milhares, QString& decimal) {
    const bool negativo = v.raw() < 0;
    if (negativo) v = -v;
    decimais = std::clamp(decimais, 0, 4);
    if (decimal.isEmpty()) decimal = strSepDecimal;
    if (milhares.isEmpty()) milhares = strSepMilhares;
    if (decimal.isEmpty()) decimal = QStringLiteral(".");
    if (milhares.isEmpty()) milhares = QStringLiteral(",");
    const QString grupo = milhares == QLatin1String("SSM") ? QString() : milhares;

    const Moeda r = Arredonda_Moeda(v, decimais, 1);
    const QString t = r.toString();
    QString d;
    const int ponto = t.indexOf(u'.');
    if (v.raw() % Moeda::Escala != 0 && ponto >= 0) d = t.mid(ponto + 1);
    if (d.size() < decimais) d += QString(decimais - d.size(), u'0');
    if (!d.isEmpty()) d = decimal + d;
    if (v.raw() == 0) return QStringLiteral("0") + d;

    const QString inteiro = QString::number(r.raw() / Moeda::Escala);
    QString agrupado;
    agrupado.reserve(inteiro.size() + inteiro.size() / 3 * grupo.size());
    const int n = int(inteiro.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) agrupado += grupo;
        agrupado += inteiro[i];
    }
    return (negativo ? QStringLiteral("-") : QString()) + agrupado + d;
}

QString Formata_Numero_Lista(Moeda v, int decimais, const QString& milhares, const QString& decimal) {
    QString m = milhares, d = decimal;
    return Formata_Numero_Lista(v, decimais, m, d);
}

} // namespace ChavesLista
