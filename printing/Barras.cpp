/*
 * Draws a Code 128 barcode as a white RGB picture. libzint encodes the trimmed code, each module
 * of its single row is painted as a black rectangle a whole number of pixels wide, and a quiet
 * zone is added on both sides. The trimmed code is written centred under the bars. Sizes given in
 * millimetres become pixels at 96 dots an inch.
 */
#include "printing/Barras.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Barras {

namespace {
constexpr double kPontosMm = 96.0 / 25.4;

struct Simbolo {
    // Owns the libzint symbol and deletes it on every return path; the symbol can be null when
    // creation fails.
    zint_symbol* s = ZBarcode_Create();
    ~Simbolo() { ZBarcode_Delete(s); }
};
} // namespace

QImage Code128(const QString& codigo, const QString& fonte, int tamanhoFonte, double largura, double altura)
{
    const QByteArray dados = codigo.trimmed().toUtf8();
    if (dados.isEmpty()) return {};
    Simbolo z;
    if (!z.s) return {};
    z.s->symbology = BARCODE_CODE128;
    z.s->input_mode = UNICODE_MODE;
    z.s->show_hrt = 0;
    // libzint results of 5 and above are errors; lower values are warnings, and the symbol is
    // still drawn.
    if (ZBarcode_Encode(z.s, reinterpret_cast<const unsigned char*>(dados.constData()), int(dados.size())) >= 5)
        return {};
    // The modules of the symbol, one row (Code 128 is linear): a module is
    // dark when its bit is set.
    const int modulos = z.s->width;
    if (modulos <= 0) return {};
    const int zonaQuieta = 10; // modules of white on each side, for the readers
    const int total = modulos + 2 * zonaQuieta;
    // Example: 50 mm gives about 189 px; with 70 modules plus 20 of quiet zone, floor(189/90) = 2
    // px a module, so the picture is 180 px wide.
    const int porModulo = std::max(1, int(std::floor(largura * kPontosMm / total)));
    const int larguraPx = total * porModulo;

    QFont f(fonte.trimmed().isEmpty() ? QStringLiteral("Arial") : fonte.trimmed());
    f.setPointSizeF(tamanhoFonte > 0 ? tamanhoFonte : 8);
    // Points at the picture's 96 dots an inch.
    f.setPixelSize(std::max(1, int(std::lround(f.pointSizeF() * 96.0 / 72.0))));
    const QFontMetricsF fm(f);
    const int alturaTexto = int(std::ceil(fm.height()));
    // The bars get the requested height less the text line, but never less than 5 mm (round(18.9)
    // = 19 px).
    const int alturaBarras = std::max(int(std::lround(std::max(altura, 5.0) * kPontosMm)) - alturaTexto,
                                      int(std::lround(5 * kPontosMm)));

    QImage img(larguraPx, alturaBarras + alturaTexto, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int m = 0; m < modulos; ++m) {
        // Module m is bit m % 8 of byte m / 8, so module 10 is bit 2 of byte 1.
        const bool escuro = (z.s->encoded_data[0][m / 8] >> (m % 8)) & 1;
        if (escuro) p.fillRect((zonaQuieta + m) * porModulo, 0, porModulo, alturaBarras, Qt::black);
    }
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, alturaBarras, larguraPx, alturaTexto), Qt::AlignHCenter | Qt::AlignTop, codigo.trimmed());
    p.end();
    return img;
}

} // namespace Barras
