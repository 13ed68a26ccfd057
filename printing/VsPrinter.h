#pragma once
// The print-and-preview control: a document of pages, each a list of drawn
// items (text, lines, rectangles, circles, pictures) in twips, built by the
// printing service and replayed to the preview widget, to a QPrinter and to a
// QPdfWriter. Lengths are twips (1/1440 inch), colours Windows values
// &H00BBGGRR. Text is measured with Qt's font metrics at one twip per pixel,
// so that measuring and every output device agree.
//
// The control flows paragraphs between its margins and over pages; it tells
// its owner when a page starts or ends, when output moves to a new line
// (before it decides whether that line still fits) and when the document
// ends, as signals delivered synchronously.
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace impressao {

struct ItemPagina {
    enum class Tipo : uint8_t { Texto, TextoCaixa, Linha, Retangulo, Circulo, Imagem };
    Tipo tipo = Tipo::Texto;
    uint8_t estiloPincel = 1;  // 0 solid, 1 transparent (the control's brush styles)
    uint8_t estiloCaneta = 0;  // 0 solid, 5 none; others dashed
    bool fundo = false;        // text box painted with the brush first
    int16_t fonte = 0;         // index into the document's font table
    int32_t alinhamento = 0;   // Qt flags of a boxed text
    int32_t imagem = -1;
    uint32_t cor = 0;          // text or pen colour (Windows value)
    uint32_t corPincel = 0xFFFFFF;
    float larguraCaneta = 0;   // twips
    float espacoPalavra = 0;   // extra word spacing of a justified line
    QPointF ponto;             // baseline start of a one-line text
    QRectF r;                  // box; for a line, (x1, y1) to (x2, y2)
    QString texto;
};

struct Pagina {
    std::vector<ItemPagina> itens;
    double largura = 0, altura = 0; // twips
};

// One occurrence found by the text search.
struct Ocorrencia {
    int pagina = -1; // 1-based, -1 when not found
    QRectF r;        // twips
};

// Text alignment codes of the control: 0..8 left/centre/right at top,
// bottom, middle; 9..11 justified at top, bottom, middle.
int classeAlinhamento(int32_t codigo);

class VsPrinter : public QWidget {
    Q_OBJECT
public:
    explicit VsPrinter(QWidget* parent = nullptr);
    ~VsPrinter() override;

    // Page set-up.
    QString Device;          // printer to print on; empty: the program's default
    int32_t PaperSize = 9;   // 9 A4, 1 letter, 8 A3, 11 A5, 256 user-defined
    double PageWidth = 11906, PageHeight = 16838;
    void setOrientation(int32_t o);
    int32_t Orientation() const { return m_orientacao; }
    void setPaperSize(int32_t codigo);
    bool PhysicalPage = false;
    bool ShowProgress = false;
    bool Preview = true;
    QString DocName;

    // Margins.
    double MarginLeft = 1440, MarginTop = 1440, MarginRight = 1440, MarginBottom = 1440;
    double MarginHeader = 0, MarginFooter = 0;

    // Current position, from the paper's edges.
    double CurrentX = 0, CurrentY = 0;

    // Font.
    QString FontName = QStringLiteral("Arial");
    double FontSize = 10;
    bool FontBold = false, FontItalic = false, FontUnderline = false, FontStrikethru = false;

    // Colours and pen.
    uint32_t TextColor = 0, BrushColor = 0xFFFFFF, PenColor = 0;
    int32_t BrushStyle = 0, PenStyle = 0;
    double PenWidth = 0;

    int32_t TextAlign = 0;
    double IndentFirst = 0;
    // Line spacing: a number is a percentage of the line height (100 single);
    // a number followed by "mm" (or "in", "pt", "tw") is an absolute distance.
    void setLineSpacing(const QString& valor);
    QString LineSpacing() const { return m_entrelinhaTexto; }

    // Measuring.
    double TextWidth(const QString& texto);   // widest line, twips
    double TextHeight(const QString& texto);  // lines × line height
    void setTextMeasure(const QString& texto); // one-line measuring text
    double TextMeasureWidth();
    double TextMeasureHeight() const { return m_medidaAltura; }
    // Paragraph measuring: height of the text wrapped between the margins.
    double ParagraphHeight(const QString& texto);
    double lineHeight();

    // Document.
    bool StartDoc();
    void EndDoc();
    void NewPage();
    bool documentoAberto() const { return m_aberto; }
    int PageCount() const { return int(m_paginas.size()); }
    int CurrentPage() const { return m_paginaAtual + 1; } // page being produced
    void StartOverlay(int pagina); // re-open a finished page to draw on it
    void EndOverlay();
    void KillDoc();

    // Output. A box width below 0 is the width of the text itself.
    void TextBox(const QString& texto, double esq, double topo, double larg, double alt, bool fundo);
    void Paragraph(const QString& texto); // a paragraph at the current position
    void TextRun(const QString& texto);   // text continued at the current position
    void DrawLine(double x1, double y1, double x2, double y2);
    void DrawRectangle(double x1, double y1, double x2, double y2);
    void DrawCircle(double x, double y, double raio);
    void DrawPicture(const QImage& img, double x, double y, double larg, double alt);

    // Preview.
    int PreviewPage() const { return m_paginaVista; }
    void setPreviewPage(int p);
    int32_t ZoomMode() const { return m_modoZoom; }
    void setZoomMode(int32_t modo);
    double Zoom() const { return m_zoom; }
    void setZoom(double z);
    // Search: the next occurrence at or after `posicao` (twips from the top of
    // the first page searched; 0 from its top).
    Ocorrencia Find(const QString& texto, bool maiusculas, int paginaIni, int paginaFim, double posicao) const;
    // The red frame of the last occurrence found; drawn on the screen only.
    void setRealce(int pagina, const QRectF& r);
    void limparRealce() { m_realcePagina = -1; update(); }
    int realcePagina() const { return m_realcePagina; }
    void ScrollIntoView(const QRectF& r);

    // Replaying.
    const std::vector<Pagina>& paginas() const { return m_paginas; }
    void desenharPagina(QPainter& p, int indice) const; // painter in twips
    QFont fonteDeIndice(int i) const { return m_fontes[size_t(i)]; }
    // Writes the whole document as PDF. False, with the reason in `erro`.
    bool ExportarPDF(const QString& caminho, QString& erro) const;
    // Prints on the given device (a QPrinter), pages `de` to `ate` (1-based, 0 = all).
    bool imprimirEm(QPagedPaintDevice& dev, int de = 0, int ate = 0) const;
    // The document's installed printers (Qt and CUPS), blank past the last.
    static QString Devices(int n);

signals:
    void InicioPagina();
    void FimPagina();
    void NovaLinha();
    void FimDocumento();
    void PaginaMostrada();
    void ZoomMudou();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    int indiceFonte();
    const QFontMetricsF& metricas();
    Pagina& alvo();
    void abrirPagina();
    void fecharPagina();
    void adicionar(ItemPagina&& it);
    ItemPagina forma(ItemPagina::Tipo tipo, const QRectF& r) const;
    void fluir(const QString& texto, bool paragrafo);
    void colocarLinha(const QString& linha, double xIni, double xFim, int classe, bool justificar, bool ultima);
    double avancoLinha();
    double escalaVista() const;
    void ajustarTamanho();

    std::vector<Pagina> m_paginas;
    std::vector<QFont> m_fontes;
    std::unordered_map<QString, int> m_indiceFontes;
    std::vector<QImage> m_imagens;
    int m_paginaAtual = -1;
    int m_paginaSobreposta = -1;
    bool m_aberto = false;
    bool m_aFecharPagina = false;
    int32_t m_orientacao = 0;
    QString m_entrelinhaTexto = QStringLiteral("100");
    double m_entrelinhaPercent = 100, m_entrelinhaAbs = 0;
    double m_medidaLargura = 0, m_medidaAltura = 0;
    QString m_medidaTexto;
    double larguraLinha(const QString& texto);
    int m_cacheFonte = -1;
    QString m_cacheTexto;
    double m_cacheLargura = 0;
    // cache of the current font's metrics
    struct Fonte {
        QString nome;
        double tamanho = 0;
        bool negrito = false, italico = false, sublinhado = false, riscado = false;
    } m_ultFonte;
    std::vector<std::shared_ptr<QFontMetricsF>> m_metricasFontes;
    std::shared_ptr<QFontMetricsF> m_metricas;
    int m_fonteAtual = -1;
    // preview
    int m_paginaVista = 1;
    int32_t m_modoZoom = 3;
    double m_zoom = 100;
    int m_realcePagina = -1;
    QRectF m_realce;
};

} // namespace impressao
