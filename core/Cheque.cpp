/*
 * Prints cheques with QPainter on a printer sized exactly to the form. Every input (page size,
 * amount in words, date, date position) is validated before a printer is chosen or opened. Each
 * copy draws the same six texts at millimetre positions converted to device pixels.
 * LinhasExtensoCheque splits the amount in words onto the two lines used on every copy.
 */
#include "core/Cheque.h"

#include "core/ConversaoTexto.h"
#include "core/EDivExtenso.h"
#include "core/EDivFormato.h"

#include <QFontDatabase>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <memory>

namespace {
constexpr int LarguraLinha = 48;
constexpr double TwipsPorCm = 567.0;

// A length in centimetres as the page takes it: whole twips, then millimetres.
double milimetros(float cm) {
    // For example, 8.5 cm is 4819.5 twips, rounded to 4820; 4820 / 567 × 10 gives about 85.0088
    // mm.
    return std::round(double(cm) * TwipsPorCm) / TwipsPorCm * 10.0;
}
} // namespace

namespace EDiv {

QStringList LinhasExtensoCheque(const QString& palavras) {
    if (palavras.size() <= LarguraLinha) return {palavras, QString()};
    // p points just past the blank, so the first line keeps that blank; with no blank, p is 0 and
    // the whole text moves to the second line.
    qsizetype p = palavras.left(LarguraLinha).lastIndexOf(u' ') + 1; // 0 when there is no blank
    return {palavras.left(p), palavras.mid(p)};
}

bool ImpCheques(float Alt_cm, float Comp_cm, Moeda SValor, int32_t xValor, int32_t yValor,
                const QString& sLocEmi, int32_t xLocEmi, int32_t yLocEmi, const QString& sData,
                const QString& xData, const QString& yData, int32_t xExtenso, int32_t yExtenso,
                const QString& sOrdem, int32_t xOrdem, int32_t yOrdem, int16_t nVias, const QString&, bool,
                float, QPrinter* impressora) {
    const double altura = milimetros(Alt_cm), largura = milimetros(Comp_cm);
    // The negated test also rejects NaN sizes.
    if (!(altura > 0 && largura > 0)) return false;
    // An amount that cannot be written in words (999,999,999.995 rounds to a
    // thousand million) is refused before anything is printed.
    const std::optional<QString> palavras = ExtensoValido(QVariant::fromValue(SValor), QString());
    if (!palavras) return false;
    auto data = ConversaoTexto::lerData(sData);
    auto xd = ConversaoTexto::deTexto(xData), yd = ConversaoTexto::deTexto(yData);
    if (!data || !xd || !yd) return false;
    if (nVias < 1) return true;

    // apara strips only spaces before the split.
    QStringList linhas = LinhasExtensoCheque(ConversaoTexto::apara(*palavras));
    int32_t decimais = 2;
    int16_t alinhamento = 2, largura14 = 2;
    QString milhares = ",", decimal = " ";
    const QString valor = FDNum(SValor, decimais, alinhamento, largura14, milhares, decimal);
    const QString dataTexto =
        QString("%1   %2  %3").arg(data->day()).arg(data->month()).arg(data->year(), 4, 10, QChar(u'0'));

    std::unique_ptr<QPrinter> predefinida;
    if (!impressora) {
        QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) return false;
        // The unique_ptr owns the printer only when the caller gave none. Because it is declared
        // before the painter, the painter is destroyed first.
        predefinida = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        impressora = predefinida.get();
    }
    impressora->setFullPage(true);
    // ExactMatch keeps the cheque's size from being replaced by the nearest standard paper size.
    if (!impressora->setPageSize(
            QPageSize(QSizeF(largura, altura), QPageSize::Millimeter, QString(), QPageSize::ExactMatch)))
        return false;
    impressora->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

    QPainter p;
    if (!p.begin(impressora)) return false;
    QFont fonte = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fonte.setPointSizeF(10);
    p.setFont(fonte);
    const double porMm = impressora->resolution() / 25.4;
    // drawText places the baseline, so adding the ascent puts the text's top at the given y.
    const double subida = p.fontMetrics().ascent();
    // Each text with its top at (x, y) millimetres, as the printer's current position puts it.
    auto escreve = [&](double x, double y, const QString& texto) {
        if (!texto.isEmpty()) p.drawText(QPointF(x * porMm, y * porMm + subida), texto);
    };
    for (int via = 1; via <= nVias; ++via) {
        escreve(xValor, yValor, valor);
        escreve(xLocEmi, yLocEmi, sLocEmi);
        // Only the date's position comes from decimal texts; the other positions are whole
        // millimetres.
        escreve(ConversaoTexto::paraDouble(*xd), ConversaoTexto::paraDouble(*yd), dataTexto);
        escreve(xOrdem, yOrdem, sOrdem);
        escreve(xExtenso, yExtenso, linhas[0]);
        // The second line of words sits 5 mm below the first.
        escreve(xExtenso, yExtenso + 5, linhas[1]);
        // A new page comes between copies and never after the last one.
        if (via < nVias) impressora->newPage();
    }
    // The result of ending the painter is the function's result.
    return p.end();
}

} // namespace EDiv
