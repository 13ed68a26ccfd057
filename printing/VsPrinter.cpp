/*
 * Records a document as a list of drawing items for each page, then replays those items on the
 * preview widget, on a printer or into a PDF. Callers set the public properties (font, colours,
 * pen, margins, alignment) and call StartDoc, then the output calls, then EndDoc. Each output call
 * copies the current properties into an ItemPagina, which goes onto the current page or, between
 * StartOverlay and EndOverlay, onto an earlier page. Fonts and pictures are stored once per
 * document and referred to by index, and desenharPagina draws in twips, so each caller scales the
 * painter to its own device. Text flow wraps words between the margins, emits signals at each line
 * and page, and opens a new page when a line would cross the bottom margin.
 */
#include "printing/VsPrinter.h"
#include "platform/Ficheiros.h"

#include "printing/Impressora.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace impressao {

namespace {
// 1440 twips per inch divided by 25.4 mm per inch, rounded to 56.7.
constexpr double TwipsPorMm = 56.7;

// Red is in the low byte: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
QColor corWindows(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Codes 0 to 5 are mapped; any other code draws a solid line.
Qt::PenStyle estiloQt(int e)
{
    switch (e) {
    case 0: return Qt::SolidLine;
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// The horizontal part comes from classeAlinhamento. Codes 3–5 and 10 sit at the bottom, 6–8 and 11
// in the middle, and all others at the top; for example, code 7 is centred and in the middle.
int flagsAlinhamento(int32_t codigo)
{
    int h = Qt::AlignLeft;
    switch (classeAlinhamento(codigo)) {
    case 1: h = Qt::AlignHCenter; break;
    case 2: h = Qt::AlignRight; break;
    case 3: h = Qt::AlignJustify; break;
    default: break;
    }
    int v = Qt::AlignTop;
    if ((codigo >= 3 && codigo <= 5) || codigo == 10) v = Qt::AlignBottom;
    else if ((codigo >= 6 && codigo <= 8) || codigo == 11) v = Qt::AlignVCenter;
    return h | v;
}
} // namespace

// Codes are grouped in threes: 0/3/6 left, 1/4/7 centre, 2/5/8 right, 9–11 justified. Unknown
// codes are treated as left.
int classeAlinhamento(int32_t codigo)
{
    switch (codigo) {
    case 0: case 3: case 6: return 0;
    case 1: case 4: case 7: return 1;
    case 2: case 5: case 8: return 2;
    case 9: case 10: case 11: return 3;
    default: return 0;
    }
}

VsPrinter::VsPrinter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VP"));
    // Because the widget paints opaquely, paintEvent must fill its whole area first, which it does
    // with grey.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 200);
}

VsPrinter::~VsPrinter() = default;

void VsPrinter::setOrientation(int32_t o)
{
    // Codes 1 and 2 mean landscape. The sides are swapped only when the page's current shape
    // differs, so repeating the call does not flip the page back.
    const bool paisagem = (o == 1 || o == 2);
    const bool eraPaisagem = PageWidth > PageHeight;
    if (paisagem != eraPaisagem) std::swap(PageWidth, PageHeight);
    m_orientacao = paisagem ? 1 : 0;
}

void VsPrinter::setPaperSize(int32_t codigo)
{
    PaperSize = codigo;
    double l = 0, a = 0;
    switch (codigo) {
    case 1: l = 12240; a = 15840; break;       // letter
    case 8: l = 297 * 56.7; a = 420 * 56.7; break;
    case 9: l = 11906; a = 16838; break;
    case 11: l = 148 * 56.7; a = 210 * 56.7; break;
    default: return; // 256 and unknown codes keep the size given
    }
    // Sizes are listed in portrait and turned here, so the order of setOrientation and
    // setPaperSize does not matter: code 1 in landscape gives 15840 × 12240 twips.
    if (m_orientacao == 1) std::swap(l, a);
    PageWidth = l;
    PageHeight = a;
}

// A bare number is a percentage of the line height, and a zero or negative one becomes 100. A
// number with a unit gives an absolute spacing in twips: "1.5cm" gives 850.5 and "12pt" gives 240.
// Text that does not match leaves every setting unchanged.
void VsPrinter::setLineSpacing(const QString& valor)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?[0-9]*\\.?[0-9]+)\\s*(mm|cm|in|pt|tw)?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(valor);
    if (!m.hasMatch()) return;
    const double v = m.captured(1).toDouble();
    const QString u = m.captured(2).toLower();
    m_entrelinhaTexto = valor.trimmed();
    if (u.isEmpty()) {
        m_entrelinhaPercent = v > 0 ? v : 100;
        m_entrelinhaAbs = 0;
        return;
    }
    double tw = v;
    if (u == "mm") tw = v * TwipsPorMm;
    else if (u == "cm") tw = v * TwipsPorMm * 10;
    else if (u == "in") tw = v * 1440;
    else if (u == "pt") tw = v * 20;
    m_entrelinhaAbs = tw;
}

// The fast path returns the last index when the font properties have not changed. Otherwise the
// key finds or creates the font. The pixel size is points times 20 because the drawing unit is the
// twip, so 10 pt becomes 200. Hinting and kerning are off so that measured widths match drawn
// widths at any scale.
int VsPrinter::indiceFonte()
{
    if (m_fonteAtual >= 0 && m_ultFonte.nome == FontName && m_ultFonte.tamanho == FontSize
        && m_ultFonte.negrito == FontBold && m_ultFonte.italico == FontItalic && m_ultFonte.sublinhado == FontUnderline
        && m_ultFonte.riscado == FontStrikethru)
        return m_fonteAtual;
    const QString chave = FontName + QLatin1Char('|') + QString::number(FontSize) + QLatin1Char('|')
                          + QLatin1Char(FontBold ? '1' : '0') + QLatin1Char(FontItalic ? '1' : '0')
                          + QLatin1Char(FontUnderline ? '1' : '0') + QLatin1Char(FontStrikethru ? '1' : '0');
    auto it = m_indiceFontes.find(chave);
    int idx;
    if (it != m_indiceFontes.end()) {
        idx = it->second;
    } else {
        QFont f(FontName);
        f.setPixelSize(std::max(1, int(std::lround(FontSize * 20))));
        f.setBold(FontBold);
        f.setItalic(FontItalic);
        f.setUnderline(FontUnderline);
        f.setStrikeOut(FontStrikethru);
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setKerning(false);
        // m_fontes and m_metricasFontes grow together and share the same index; StartDoc clears
        // both.
        idx = int(m_fontes.size());
        m_fontes.push_back(f);
        m_indiceFontes.emplace(chave, idx);
        m_metricasFontes.push_back(std::make_shared<QFontMetricsF>(f));
    }
    m_ultFonte = {FontName, FontSize, FontBold, FontItalic, FontUnderline, FontStrikethru};
    m_fonteAtual = idx;
    m_metricas = m_metricasFontes[size_t(idx)];
    return idx;
}

namespace {
// Lines of a text (CR LF, CR or LF end a line).
int contarLinhas(const QString& t)
{
    // Counts line breaks, with CR LF counted as one: "a\r\nb\rc" has 3 lines.
    int n = 1;
    const qsizetype k = t.size();
    for (qsizetype i = 0; i < k; ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('\r')) {
            ++n;
            if (i + 1 < k && t[i + 1] == QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('\n')) {
            ++n;
        }
    }
    return n;
}
} // namespace

const QFontMetricsF& VsPrinter::metricas()
{
    // Brings the current font up to date with the properties before every measurement.
    indiceFonte();
    return *m_metricas;
}

double VsPrinter::lineHeight() { return metricas().height(); }

double VsPrinter::TextWidth(const QString& texto)
{
    const auto& fm = metricas();
    if (contarLinhas(texto) == 1) return larguraLinha(texto);
    double w = 0;
    for (const QString& l : texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        w = std::max(w, fm.horizontalAdvance(l));
    return w;
}

double VsPrinter::larguraLinha(const QString& texto)
{
    const int f = indiceFonte();
    // A hit needs the same font and the very same shared string data, not merely equal text, so
    // the check stays cheap when the same QString is measured again.
    if (f == m_cacheFonte && texto.isSharedWith(m_cacheTexto)) return m_cacheLargura;
    m_cacheFonte = f;
    m_cacheTexto = texto;
    m_cacheLargura = m_metricas->horizontalAdvance(texto);
    return m_cacheLargura;
}

double VsPrinter::TextHeight(const QString& texto) { return contarLinhas(texto) * lineHeight(); }

void VsPrinter::setTextMeasure(const QString& texto)
{
    m_medidaTexto = texto;
    m_medidaLargura = -1;
    // The height is worked out at once; the width is measured lazily on the first
    // TextMeasureWidth, with -1 marking it as not yet measured.
    m_medidaAltura = TextHeight(texto);
}

double VsPrinter::TextMeasureWidth()
{
    if (m_medidaLargura < 0) m_medidaLargura = TextWidth(m_medidaTexto);
    return m_medidaLargura;
}

double VsPrinter::avancoLinha()
{
    // An absolute spacing wins. Otherwise the percentage applies to the font height: 150% of 240
    // gives 360.
    if (m_entrelinhaAbs > 0) return m_entrelinhaAbs;
    return lineHeight() * m_entrelinhaPercent / 100.0;
}

// Greedy word wrap of one hard line into the given width.
static QStringList quebrar(const QString& linha, double largura, const QFontMetricsF& fm, double primeira)
{
    QStringList out;
    // An empty line still yields one empty line, so blank lines take up space.
    if (linha.isEmpty()) {
        out << QString();
        return out;
    }
    QString atual;
    double disponivel = primeira;
    int i = 0;
    const int n = int(linha.size());
    while (i < n) {
        // next word with its leading blanks
        int j = i;
        while (j < n && linha[j] == QLatin1Char(' ')) ++j;
        while (j < n && linha[j] != QLatin1Char(' ')) ++j;
        const QString pedaco = linha.mid(i, j - i);
        const QString tentativa = atual + pedaco;
        // The first word on a line is always taken; the 0.01 tolerance absorbs rounding in the
        // widths.
        if (atual.isEmpty() || fm.horizontalAdvance(tentativa) <= disponivel + 0.01) {
            // The word is cut character by character. The first piece uses the first line's width
            // and the later pieces use the full width.
            if (atual.isEmpty() && fm.horizontalAdvance(pedaco) > disponivel + 0.01) {
                // a word wider than the line: cut it where it overflows
                QString parte;
                for (QChar ch : pedaco) {
                    if (!parte.isEmpty() && fm.horizontalAdvance(parte + ch) > disponivel) {
                        out << parte;
                        parte.clear();
                        disponivel = largura;
                    }
                    parte += ch;
                }
                atual = parte;
            } else {
                atual = tentativa;
            }
            i = j;
        } else {
            // The word that did not fit is not consumed; it is tried again on the next line once
            // the blanks before it are skipped.
            out << atual;
            atual.clear();
            disponivel = largura;
            // the blanks that ended the line are dropped
            while (i < n && linha[i] == QLatin1Char(' ')) ++i;
        }
    }
    out << atual;
    return out;
}

double VsPrinter::ParagraphHeight(const QString& texto)
{
    const double largura = PageWidth - MarginLeft - MarginRight;
    const auto& fm = metricas();
    int linhas = 0;
    for (const QString& l : texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        linhas += int(quebrar(l, largura, fm, largura - IndentFirst).size());
    const double avanco = avancoLinha();
    // Lines minus one advances, plus one font height: 3 lines with an advance of 300 and a height
    // of 240 give 840.
    return (linhas - 1) * avanco + fm.height();
}

// ----- document -----

Pagina& VsPrinter::alvo()
{
    // Output goes to the overlay page when one is set, otherwise to the current page.
    const int i = m_paginaSobreposta >= 0 ? m_paginaSobreposta : m_paginaAtual;
    return m_paginas[size_t(i)];
}

void VsPrinter::abrirPagina()
{
    Pagina p;
    p.largura = PageWidth;
    p.altura = PageHeight;
    m_paginas.push_back(std::move(p));
    m_paginaAtual = int(m_paginas.size()) - 1;
    CurrentX = MarginLeft;
    CurrentY = MarginTop + MarginHeader;
    emit InicioPagina();
}

void VsPrinter::fecharPagina()
{
    // The guard stops a FimPagina handler that calls NewPage from emitting FimPagina again inside
    // itself.
    if (m_aFecharPagina) return;
    m_aFecharPagina = true;
    emit FimPagina();
    m_aFecharPagina = false;
}

bool VsPrinter::StartDoc()
{
    // Fonts and pictures are cleared together with the pages because items refer to them by index.
    m_paginas.clear();
    m_fontes.clear();
    m_indiceFontes.clear();
    m_imagens.clear();
    m_fonteAtual = -1;
    m_cacheFonte = -1;
    m_metricasFontes.clear();
    m_paginaSobreposta = -1;
    m_realcePagina = -1;
    m_aberto = true;
    abrirPagina();
    m_paginaVista = 1;
    return true;
}

void VsPrinter::EndDoc()
{
    if (!m_aberto) return;
    // The last page is closed, emitting FimPagina, before FimDocumento.
    fecharPagina();
    m_aberto = false;
    emit FimDocumento();
    ajustarTamanho();
    update();
}

void VsPrinter::KillDoc()
{
    m_aberto = false;
    m_paginas.clear();
    m_paginaAtual = -1;
    update();
}

void VsPrinter::NewPage()
{
    if (!m_aberto) return;
    fecharPagina();
    abrirPagina();
}

void VsPrinter::StartOverlay(int pagina)
{
    // Pages are numbered from 1. An out-of-range number is ignored, and output keeps going to the
    // current page.
    if (pagina >= 1 && pagina <= PageCount()) m_paginaSobreposta = pagina - 1;
}

void VsPrinter::EndOverlay()
{
    m_paginaSobreposta = -1;
    update();
}

void VsPrinter::adicionar(ItemPagina&& it)
{
    // Output made before StartDoc or after KillDoc is dropped.
    if (m_paginas.empty()) return;
    alvo().itens.push_back(std::move(it));
}

// ----- output -----

void VsPrinter::TextBox(const QString& texto, double esq, double topo, double larg, double alt, bool fundo)
{
    if (m_paginas.empty()) return;
    ItemPagina it;
    // The font index is taken first, which also sets m_metricas to this font's metrics for use
    // below.
    it.fonte = int16_t(indiceFonte());
    it.cor = TextColor;
    it.corPincel = BrushColor;
    it.fundo = fundo;
    it.texto = texto;
    const auto& fm = *m_metricas;
    const bool umaLinha = !texto.contains(QLatin1Char('\n')) && !texto.contains(QLatin1Char('\r'));
    const int classe = classeAlinhamento(TextAlign);
    if (larg < 0) {
        // a box as wide as its text: a left-aligned line on no background needs no measuring
        if (!umaLinha || classe != 0 || fundo) larg = TextWidth(texto);
    }
    it.r = QRectF(esq, topo, std::max(larg, 0.0), alt);
    const double natural = (umaLinha && larg >= 0) ? larguraLinha(texto) : 0;
    // A box of no width has nothing to wrap into: its line is placed whole,
    // starting, centred or ending at the box's position as aligned.
    if (umaLinha && (larg <= 0 || natural <= larg + 0.5) && classe != 3) {
        it.tipo = ItemPagina::Tipo::Texto;
        const int f = flagsAlinhamento(TextAlign);
        double x = esq;
        if (f & Qt::AlignHCenter) x = esq + (larg - natural) / 2;
        else if (f & Qt::AlignRight) x = esq + larg - natural;
        double y = topo;
        if (f & Qt::AlignBottom) y = topo + alt - fm.height();
        else if (f & Qt::AlignVCenter) y = topo + (alt - fm.height()) / 2;
        // The point is the baseline, so the ascent is added to the top.
        it.ponto = QPointF(x, y + fm.ascent());
    } else {
        it.tipo = ItemPagina::Tipo::TextoCaixa;
        it.alinhamento = flagsAlinhamento(TextAlign) | Qt::TextWordWrap;
    }
    adicionar(std::move(it));
}

void VsPrinter::colocarLinha(const QString& linha, double xIni, double xFim, int classe, bool justificar, bool ultima)
{
    const auto& fm = metricas();
    ItemPagina it;
    it.tipo = ItemPagina::Tipo::Texto;
    it.fonte = int16_t(m_fonteAtual);
    it.cor = TextColor;
    it.texto = linha;
    const double w = fm.horizontalAdvance(linha);
    double x = xIni;
    // Justification spreads the spare width over the spaces through word spacing, except on the
    // last line of a hard line: a width of 3000, text of 2400 and 4 spaces give 150 each.
    if (classe == 1) x = xIni + (xFim - xIni - w) / 2;
    else if (classe == 2) x = xFim - w;
    else if (classe == 3 && justificar && !ultima) {
        const int espacos = int(linha.count(QLatin1Char(' ')));
        if (espacos > 0 && w < xFim - xIni) it.espacoPalavra = float((xFim - xIni - w) / espacos);
    }
    it.ponto = QPointF(x, CurrentY + fm.ascent());
    // A justified line's rectangle spans the full width, which Find uses for its positions.
    it.r = QRectF(x, CurrentY, it.espacoPalavra > 0 ? xFim - xIni : w, fm.height());
    adicionar(std::move(it));
    // CurrentX ends after the line so that a following TextRun continues on it.
    CurrentX = x + w;
}

void VsPrinter::fluir(const QString& texto, bool paragrafo)
{
    if (m_paginas.empty()) return;
    const QStringList duras = texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    const int classe = classeAlinhamento(TextAlign);
    bool primeira = true;
    for (int d = 0; d < duras.size(); ++d) {
        const double largura0 = PageWidth - MarginLeft - MarginRight;
        double inicio = MarginLeft;
        // A paragraph starts indented, while a run continues from CurrentX; every later line
        // starts at the left margin.
        if (primeira && paragrafo) inicio = MarginLeft + IndentFirst;
        else if (primeira) inicio = CurrentX;
        const double primeiraLargura = (PageWidth - MarginRight) - inicio;
        const QStringList linhas = quebrar(duras[d], largura0, metricas(), primeiraLargura);
        for (int k = 0; k < linhas.size(); ++k) {
            if (!primeira) {
                // moving on to a new line
                CurrentY += avancoLinha();
                CurrentX = MarginLeft;
                inicio = MarginLeft;
            }
            // NovaLinha is emitted for every line before the page-break check.
            emit NovaLinha();
            const double h = lineHeight();
            // There is no break inside an overlay, nor when the line is already at the top of a
            // page. A line taller than the page is therefore placed anyway instead of opening page
            // after page.
            if (m_paginaSobreposta < 0 && CurrentY + h > PageHeight - MarginBottom - MarginFooter
                && CurrentY > MarginTop + MarginHeader + 0.5) {
                NewPage();
                // After a break, the first line of a paragraph keeps its indent.
                inicio = (primeira && paragrafo) ? MarginLeft + IndentFirst : MarginLeft;
            }
            colocarLinha(linhas[k], inicio, PageWidth - MarginRight, classe, true, k == linhas.size() - 1);
            primeira = false;
        }
    }
    // A paragraph ends by moving down one line advance; TextRun leaves the position at the end of
    // its text.
    if (paragrafo) {
        CurrentY += avancoLinha();
        CurrentX = MarginLeft;
    }
}

void VsPrinter::Paragraph(const QString& texto) { fluir(texto, true); }
void VsPrinter::TextRun(const QString& texto) { fluir(texto, false); }

ItemPagina VsPrinter::forma(ItemPagina::Tipo tipo, const QRectF& r) const
{
    ItemPagina it;
    it.tipo = tipo;
    it.cor = PenColor;
    it.corPincel = BrushColor;
    it.estiloPincel = uint8_t(BrushStyle);
    it.estiloCaneta = uint8_t(PenStyle);
    it.larguraCaneta = float(PenWidth);
    it.r = r;
    return it;
}

void VsPrinter::DrawLine(double x1, double y1, double x2, double y2)
{
    adicionar(forma(ItemPagina::Tipo::Linha, QRectF(QPointF(x1, y1), QPointF(x2, y2))));
}

void VsPrinter::DrawRectangle(double x1, double y1, double x2, double y2)
{
    // Normalised, so corners given in either order draw the same rectangle.
    adicionar(forma(ItemPagina::Tipo::Retangulo, QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized()));
}

void VsPrinter::DrawCircle(double x, double y, double raio)
{
    adicionar(forma(ItemPagina::Tipo::Circulo, QRectF(x - raio, y - raio, 2 * raio, 2 * raio)));
}

void VsPrinter::DrawPicture(const QImage& img, double x, double y, double larg, double alt)
{
    if (img.isNull()) return;
    // a missing size keeps the picture's proportions; both missing: 96 dpi
    const double natL = img.width() * 15.0, natA = img.height() * 15.0;
    if (larg <= 0 && alt <= 0) {
        larg = natL;
        alt = natA;
    } else if (larg <= 0) {
        larg = alt * natL / natA;
    } else if (alt <= 0) {
        alt = larg * natA / natL;
    }
    ItemPagina it;
    it.tipo = ItemPagina::Tipo::Imagem;
    it.imagem = int(m_imagens.size());
    // Each call adds another entry, even for a picture already drawn.
    m_imagens.push_back(img);
    it.r = QRectF(x, y, larg, alt);
    adicionar(std::move(it));
}

// ----- replaying -----

void VsPrinter::desenharPagina(QPainter& p, int indice) const
{
    if (indice < 0 || indice >= PageCount()) return;
    const Pagina& pg = m_paginas[size_t(indice)];
    // This state avoids setting the font and pen again for each item that keeps them.
    int fonteAtual = -1;
    bool canetaTexto = false; // the painter's pen is the text colour `corTexto`
    uint32_t corTexto = 0;
    for (const ItemPagina& it : pg.itens) {
        switch (it.tipo) {
        case ItemPagina::Tipo::Texto:
        case ItemPagina::Tipo::TextoCaixa: {
            if (it.fonte != fonteAtual || it.espacoPalavra != 0) {
                QFont f = m_fontes[size_t(it.fonte)];
                if (it.espacoPalavra != 0) f.setWordSpacing(it.espacoPalavra);
                p.setFont(f);
                // A font with word spacing is not remembered, so the next item sets its plain font
                // again.
                fonteAtual = it.espacoPalavra != 0 ? -1 : it.fonte;
            }
            if (it.fundo) p.fillRect(it.r, corWindows(it.corPincel));
            if (!canetaTexto || corTexto != it.cor) {
                p.setPen(corWindows(it.cor));
                canetaTexto = true;
                corTexto = it.cor;
            }
            if (it.tipo == ItemPagina::Tipo::Texto) p.drawText(it.ponto, it.texto);
            else p.drawText(it.r, it.alinhamento, it.texto);
            break;
        }
        case ItemPagina::Tipo::Linha:
        case ItemPagina::Tipo::Retangulo:
        case ItemPagina::Tipo::Circulo: {
            // Shapes change the pen, so the next text item must set its colour again.
            canetaTexto = false;
            QPen caneta(corWindows(it.cor));
            caneta.setStyle(estiloQt(it.estiloCaneta));
            caneta.setWidthF(std::max<double>(it.larguraCaneta, 1.0));
            p.setPen(caneta);
            // Only brush style 0 fills, with the brush colour. The brush is cleared afterwards so
            // it does not carry into the next shape.
            p.setBrush(it.estiloPincel == 0 ? QBrush(corWindows(it.corPincel)) : QBrush(Qt::NoBrush));
            if (it.tipo == ItemPagina::Tipo::Linha) p.drawLine(it.r.topLeft(), it.r.bottomRight());
            else if (it.tipo == ItemPagina::Tipo::Retangulo) p.drawRect(it.r);
            else p.drawEllipse(it.r);
            p.setBrush(Qt::NoBrush);
            break;
        }
        case ItemPagina::Tipo::Imagem:
            p.drawImage(it.r, m_imagens[size_t(it.imagem)]);
            break;
        }
    }
}

namespace {
// Writing a long document allocates and frees each page's buffers at the top
// of the heap. With glibc's defaults that memory goes back to the system at
// every page and is faulted in again at the next, which costs more than the
// page itself: from the first document on, the program keeps up to 64 MB of
// free heap and takes buffers below 32 MB from it.
void reservarMemoriaDePaginas()
{
#ifdef __GLIBC__
    // The static lambda runs once per process: 32 MB, 64 MB and 16 MB.
    static const bool feito = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        mallopt(M_TOP_PAD, 16 << 20);
        return true;
    }();
    (void)feito;
#endif
}
} // namespace

bool VsPrinter::ExportarPDF(const QString& caminho, QString& erro) const
{
    reservarMemoriaDePaginas();
    if (m_paginas.empty()) {
        erro = QStringLiteral("O documento não tem páginas.");
        return false;
    }
    if (caminho.trimmed().isEmpty()) {
        erro = QStringLiteral("Nome de ficheiro em branco.");
        return false;
    }
    // The PDF takes its name only when whole.
    Ficheiros::GravacaoPorNome ficheiro(caminho);
    if (!ficheiro.reservar()) {
        erro = QStringLiteral("Não foi possível criar o ficheiro ") + caminho + QStringLiteral(": ") + ficheiro.causa();
        return false;
    }
    QPdfWriter pdf(ficheiro.temporario());
    // At 1440 dpi one PDF unit is one twip, so desenharPagina draws without any scaling.
    pdf.setResolution(1440);
    pdf.setCreator(QStringLiteral("WTarvoTmn"));
    pdf.setTitle(DocName);
    auto tamanho = [](const Pagina& pg) {
        // Twips divided by 20 give points; ExactMatch keeps the custom size instead of snapping it
        // to a standard one.
        return QPageSize(QSizeF(pg.largura / 20.0, pg.altura / 20.0), QPageSize::Point, QString(),
                         QPageSize::ExactMatch);
    };
    pdf.setPageLayout(QPageLayout(tamanho(m_paginas[0]), QPageLayout::Portrait, QMarginsF()));
    QPainter p;
    if (!p.begin(&pdf)) {
        erro = QStringLiteral("Não foi possível criar o ficheiro ") + caminho + QLatin1Char('.');
        return false;
    }
    for (int i = 0; i < PageCount(); ++i) {
        if (i > 0) {
            // The layout is set before newPage so that each page, including one in another
            // orientation, gets its own size.
            pdf.setPageLayout(QPageLayout(tamanho(m_paginas[size_t(i)]), QPageLayout::Portrait, QMarginsF()));
            if (!pdf.newPage()) {
                erro = QStringLiteral("Não foi possível escrever o ficheiro ") + caminho + QLatin1Char('.');
                return false;
            }
        }
        desenharPagina(p, i);
    }
    if (!p.end()) {
        erro = QStringLiteral("Não foi possível escrever o ficheiro ") + caminho + QLatin1Char('.');
        return false;
    }
    // The file gets its final name only here; every earlier return leaves that name untouched.
    if (!ficheiro.concluir()) {
        erro = QStringLiteral("Não foi possível escrever o ficheiro ") + caminho + QStringLiteral(": ") + ficheiro.causa();
        return false;
    }
    return true;
}

bool VsPrinter::imprimirEm(QPagedPaintDevice& dev, int de, int ate) const
{
    if (m_paginas.empty()) return false;
    reservarMemoriaDePaginas();
    // Pages are numbered from 1. Zero or less means from the first page, and an end past the last
    // page is clamped to it.
    if (de <= 0) de = 1;
    if (ate <= 0 || ate > PageCount()) ate = PageCount();
    QPainter p;
    if (!p.begin(&dev)) return false;
    // Twips to device dots: at 600 dpi the scale is 600/1440 ≈ 0.417.
    const double escala = dev.logicalDpiX() / 1440.0;
    for (int i = de; i <= ate; ++i) {
        if (i > de && !dev.newPage()) return false;
        // save and restore keep the scale from building up from one page to the next.
        p.save();
        p.scale(escala, dev.logicalDpiY() / 1440.0);
        desenharPagina(p, i - 1);
        p.restore();
    }
    return p.end();
}

QString VsPrinter::Devices(int n)
{
    const QStringList nomes = ImpressorasInstaladas();
    // n counts from 0; an index out of range gives an empty name.
    return (n >= 0 && n < nomes.size()) ? nomes[n] : QString();
}

// ----- search -----

Ocorrencia VsPrinter::Find(const QString& texto, bool maiusculas, int paginaIni, int paginaFim, double posicao) const
{
    Ocorrencia o;
    if (texto.isEmpty() || m_paginas.empty()) return o;
    paginaIni = std::max(1, paginaIni);
    // An end of zero or less means the last page.
    paginaFim = std::min(PageCount(), paginaFim <= 0 ? PageCount() : paginaFim);
    const auto cs = maiusculas ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int pg = paginaIni; pg <= paginaFim; ++pg) {
        // posicao limits only the first page searched; later pages are searched from their top.
        const double minimo = (pg == paginaIni) ? posicao : 0;
        const Pagina& pagina = m_paginas[size_t(pg - 1)];
        // the nearest occurrence below the position, top to bottom then left to right
        const ItemPagina* melhor = nullptr;
        QRectF melhorR;
        for (const ItemPagina& it : pagina.itens) {
            if (it.tipo != ItemPagina::Tipo::Texto && it.tipo != ItemPagina::Tipo::TextoCaixa) continue;
            // Only the first occurrence in each item is considered.
            const int k = int(it.texto.indexOf(texto, 0, cs));
            if (k < 0) continue;
            QFontMetricsF fm(m_fontes[size_t(it.fonte)]);
            QRectF r;
            if (it.tipo == ItemPagina::Tipo::Texto) {
                const double x = it.ponto.x() + fm.horizontalAdvance(it.texto.left(k));
                // For text drawn at a point, the rectangle covers just the matched part; for a
                // box, it is the whole box.
                r = QRectF(x, it.ponto.y() - fm.ascent(), fm.horizontalAdvance(it.texto.mid(k, texto.size())),
                           fm.height());
            } else {
                r = it.r;
            }
            // Matches whose bottom is not below posicao, with 0.5 twip of tolerance, are skipped.
            if (r.bottom() <= minimo + 0.5) continue;
            // Tops within 0.5 twip of each other count as the same line, which is then ordered
            // left to right.
            if (!melhor || r.top() < melhorR.top() - 0.5
                || (std::abs(r.top() - melhorR.top()) <= 0.5 && r.left() < melhorR.left())) {
                melhor = &it;
                melhorR = r;
            }
        }
        if (melhor) {
            o.pagina = pg;
            o.r = melhorR;
            // The first page with a match wins. When none is found the default Ocorrencia is
            // returned.
            return o;
        }
    }
    return o;
}

void VsPrinter::setRealce(int pagina, const QRectF& r)
{
    // The page counts from 1, to match idx + 1 in paintEvent; -1, as StartDoc sets it, shows no
    // highlight.
    m_realcePagina = pagina;
    m_realce = r;
    update();
}

// ----- preview -----

void VsPrinter::setPreviewPage(int p)
{
    if (m_paginas.empty()) return;
    // Clamped to the document; asking for the page already shown emits nothing.
    p = std::clamp(p, 1, PageCount());
    if (p == m_paginaVista) return;
    m_paginaVista = p;
    ajustarTamanho();
    update();
    emit PaginaMostrada();
}

void VsPrinter::setZoomMode(int32_t modo)
{
    m_modoZoom = modo;
    ajustarTamanho();
    update();
    emit ZoomMudou();
}

void VsPrinter::setZoom(double z)
{
    if (z <= 0) return;
    m_zoom = z;
    ajustarTamanho();
    update();
}

// At 100% and 96 dpi, 1440 twips show as 96 pixels.
double VsPrinter::escalaVista() const { return m_zoom / 100.0 * logicalDpiX() / 1440.0; }

void VsPrinter::ajustarTamanho()
{
    // The widget is expected to be inside a QScrollArea's viewport: its parent is the viewport and
    // its grandparent is the area.
    QWidget* vp = parentWidget();
    auto* area = vp ? qobject_cast<QScrollArea*>(vp->parentWidget()) : nullptr;
    const double pl = m_paginas.empty() ? PageWidth : m_paginas[size_t(m_paginaVista - 1)].largura;
    const double pa = m_paginas.empty() ? PageHeight : m_paginas[size_t(m_paginaVista - 1)].altura;
    const double dpi = logicalDpiX() / 1440.0;
    // Mode 2 shows two pages side by side and mode 1 shows four; mode 4 is a fixed 100%, and every
    // other mode fits the pages to the viewport.
    const int paginasLado = m_modoZoom == 2 ? 2 : (m_modoZoom == 1 ? 4 : 1);
    if (area && m_modoZoom != 4) {
        const QSize disp = area->viewport()->size();
        const double zl = (disp.width() - 24.0 * paginasLado) / (paginasLado * pl * dpi);
        const double za = (disp.height() - 24.0) / (pa * dpi);
        // The fitted zoom is the smaller of the width fit and the height fit, and never less than
        // 5%.
        m_zoom = std::max(5.0, 100.0 * std::min(zl, za));
    } else if (m_modoZoom == 4) {
        m_zoom = 100;
    }
    if (area) {
        const double s = escalaVista();
        // The size leaves the same 10-pixel margins and 20-pixel gaps between pages that
        // paintEvent draws.
        resize(int(paginasLado * (pl * s + 20)), int(pa * s + 20));
    }
}

void VsPrinter::resizeEvent(QResizeEvent* e) { QWidget::resizeEvent(e); }

void VsPrinter::ScrollIntoView(const QRectF& r)
{
    QWidget* vp = parentWidget();
    auto* area = vp ? qobject_cast<QScrollArea*>(vp->parentWidget()) : nullptr;
    if (!area) return;
    const double s = escalaVista();
    // The 10-pixel offset matches where paintEvent places the first page.
    area->ensureVisible(int(10 + r.center().x() * s), int(10 + r.top() * s), int(r.width() * s / 2 + 10),
                        int(r.height() * s + 10));
}

void VsPrinter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    if (m_paginas.empty()) return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double s = escalaVista();
    const int paginasLado = m_modoZoom == 2 ? 2 : (m_modoZoom == 1 ? 4 : 1);
    for (int k = 0; k < paginasLado; ++k) {
        const int idx = m_paginaVista - 1 + k;
        if (idx >= PageCount()) break;
        const Pagina& pg = m_paginas[size_t(idx)];
        // Each later page is shifted right by the previous page's width plus 20 pixels, as in
        // ajustarTamanho.
        const double x0 = 10 + k * (pg.largura * s + 20);
        p.save();
        p.translate(x0, 10);
        p.fillRect(QRectF(0, 0, pg.largura * s, pg.altura * s), Qt::white);
        p.scale(s, s);
        desenharPagina(p, idx);
        if (m_realcePagina == idx + 1) {
            QPen vermelho(Qt::red);
            // The width is divided by the scale so the outline stays 2 pixels wide at any zoom.
            vermelho.setWidthF(2 / s);
            p.setPen(vermelho);
            p.setBrush(Qt::NoBrush);
            p.drawRect(m_realce);
        }
        p.restore();
    }
}

} // namespace impressao
