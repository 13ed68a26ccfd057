#include "printing/WVSPrint.h"

#include "core/CaixaMensagem.h"
#include "platform/Prompt.h"
#include "printing/Impressora.h"
#include "printing/TarvoComUtils.h"
#include "printing/WVSExportPDF.h"
#include "printing/WVSFind.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

WVSPrint::WVSPrint()
{
    setObjectName(QStringLiteral("WVSPrint"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(900, 700);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    auto* topo = new QHBoxLayout();
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QStringList dicas = {QString(), QStringLiteral("Sair (Esc.)"), QString(),
                               QStringLiteral("Opções de Impressão (Ctrl + S)"), QString(),
                               QStringLiteral("Imprimir (Ctrl + I)"), QString(), QStringLiteral("Procurar (Ctrl + P)"),
                               QString(), QStringLiteral("Exportar para PDF"), QString(),
                               QStringLiteral("Exportar para Excel")};
    const QStringList textos = {QString(), QStringLiteral("Sair"), QString(), QStringLiteral("Opções"), QString(),
                                QStringLiteral("Imprimir"), QString(), QStringLiteral("Procurar"), QString(),
                                QStringLiteral("PDF"), QString(), QStringLiteral("Excel")};
    // Twelve slots: odd n are separators and even n are actions. m_acoes holds all twelve, so
    // acao(n) and botao(n) use the same number, and textos and dicas keep empty entries at the
    // separator places for the same reason.
    for (int n = 1; n <= 12; ++n) {
        if (n % 2 == 1) {
            m_acoes << ToolBar->addSeparator();
            continue;
        }
        QAction* a = ToolBar->addAction(textos[n - 1]);
        a->setToolTip(dicas[n - 1]);
        a->setObjectName(QStringLiteral("Button%1").arg(n));
        connect(a, &QAction::triggered, this, [this, n] { botao(n); });
        m_acoes << a;
    }
    topo->addWidget(ToolBar, 1);
    fraButPag = new QGroupBox(this);
    fraButPag->setObjectName(QStringLiteral("fraButPag"));
    auto* lp = new QHBoxLayout(fraButPag);
    lp->setContentsMargins(4, 2, 4, 2);
    // The page buttons take no focus, so the keyboard stays with the window's own key handling.
    auto mk = [this, lp](const char* nome, const char* texto) {
        auto* b = new QPushButton(QString::fromUtf8(texto), fraButPag);
        b->setObjectName(QString::fromLatin1(nome));
        b->setFixedWidth(32);
        b->setFocusPolicy(Qt::NoFocus);
        lp->addWidget(b);
        return b;
    };
    cmdFirst = mk("cmdFirst", "<<");
    cmdPrev = mk("cmdPrev", "<");
    cmdNext = mk("cmdNext", ">");
    cmdLast = mk("cmdLast", ">>");
    topo->addWidget(fraButPag);
    fraZoom = new QGroupBox(QStringLiteral("Zoom"), this);
    fraZoom->setObjectName(QStringLiteral("fraZoom"));
    auto* lz = new QHBoxLayout(fraZoom);
    lz->setContentsMargins(4, 2, 4, 2);
    cmbZoom = new QComboBox(fraZoom);
    cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
    cmbZoom->addItems({QStringLiteral("Página Inteira"), QStringLiteral("Duas Páginas"),
                       QStringLiteral("Red. Várias Pags."), QStringLiteral("Tamanho Real")});
    cmbZoom->setFocusPolicy(Qt::NoFocus);
    lz->addWidget(cmbZoom);
    topo->addWidget(fraZoom);
    lay->addLayout(topo);
    areaVP = new QScrollArea(this);
    areaVP->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    areaVP->setBackgroundRole(QPalette::Dark);
    // Created without a parent; setWidget makes the scroll area its owner.
    VP = new impressao::VsPrinter();
    areaVP->setWidget(VP);
    areaVP->setWidgetResizable(false);
    lay->addWidget(areaVP, 1);

    connect(cmdFirst, &QPushButton::clicked, this, [this] { irPara(1); });
    connect(cmdPrev, &QPushButton::clicked, this, [this] { irPara(VP->PreviewPage() - 1); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { irPara(VP->PreviewPage() + 1); });
    connect(cmdLast, &QPushButton::clicked, this, [this] { irPara(VP->PageCount()); });
    // activated fires only for the user's choice. The flags skip it before the window has been
    // shown and while the ZoomMudou handler is setting the index.
    connect(cmbZoom, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (!m_ativado || m_atualizandoZoom) return;
        VP->setZoomMode(modoDaEntrada(i));
    });
    connect(VP, &impressao::VsPrinter::ZoomMudou, this, [this] {
        // the fitting modes show whole pages: no scroll bars
        const auto politica = VP->ZoomMode() == 4 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
        areaVP->setHorizontalScrollBarPolicy(politica);
        areaVP->setVerticalScrollBarPolicy(politica);
        m_atualizandoZoom = true;
        cmbZoom->setCurrentIndex(entradaDoModo(VP->ZoomMode()));
        m_atualizandoZoom = false;
    });
    connect(VP, &impressao::VsPrinter::PaginaMostrada, this, &WVSPrint::ActLabelPag);
    connect(VP, &impressao::VsPrinter::FimDocumento, this, &WVSPrint::ActLabelPag);
    areaVP->viewport()->installEventFilter(this);
    // Mode 3 is the list's first entry, Página Inteira.
    VP->setZoomMode(3);
}

bool WVSPrint::eventFilter(QObject* o, QEvent* e)
{
    // the fitting zoom modes follow the size of the visible area
    if (o == areaVP->viewport() && e->type() == QEvent::Resize && VP->ZoomMode() != 4) VP->setZoomMode(VP->ZoomMode());
    return QDialog::eventFilter(o, e);
}

WVSPrint::~WVSPrint() = default;

// n runs from 1 to 12, as in the toolbar loop; anything else gives null.
QAction* WVSPrint::acao(int n) const { return (n >= 1 && n <= m_acoes.size()) ? m_acoes[n - 1] : nullptr; }

// Inverse of modoDaEntrada: modes 3, 2 and 1 map to entries 0, 1 and 2. Every other mode, 4
// included, maps to entry 3, Tamanho Real.
int WVSPrint::entradaDoModo(int32_t modo)
{
    switch (modo) {
    case 3: return 0;
    case 2: return 1;
    case 1: return 2;
    default: return 3;
    }
}

int32_t WVSPrint::modoDaEntrada(int entrada)
{
    static const int32_t modos[] = {3, 2, 1, 4};
    // An entry outside 0 to 3 falls back to mode 3, the whole page.
    return (entrada >= 0 && entrada < 4) ? modos[entrada] : 3;
}

void WVSPrint::irPara(int pagina)
{
    // In mode 4 the factor taken before the page change is set again afterwards, so moving between
    // pages keeps the size the user was reading at.
    const double zoom = VP->Zoom();
    VP->setPreviewPage(pagina);
    if (VP->ZoomMode() == 4) VP->setZoom(zoom);
    ActLabelPag();
}

void WVSPrint::ActLabelPag()
{
    const int p = VP->PreviewPage(), n = VP->PageCount();
    fraButPag->setTitle(QStringLiteral("Página ") + QString::number(p) + QStringLiteral(" de ") + QString::number(n));
    // With p = 1 and n = 5, only next and last are enabled; with a single page, all four are off.
    cmdFirst->setEnabled(p > 1);
    cmdPrev->setEnabled(p > 1);
    cmdNext->setEnabled(p < n);
    cmdLast->setEnabled(p < n);
}

void WVSPrint::sincronizarZoom()
{
    // m_ativado stays false while the index is set, so the activated handler ignores the change.
    m_ativado = false;
    cmbZoom->setCurrentIndex(entradaDoModo(VP->ZoomMode()));
    m_ativado = true;
}

void WVSPrint::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    sincronizarZoom();
    // Re-applying the current mode recomputes a fitting zoom for the size the window has just
    // taken.
    VP->setZoomMode(VP->ZoomMode());
    ActLabelPag();
}

void WVSPrint::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    VP->setZoomMode(VP->ZoomMode());
}

void WVSPrint::closeEvent(QCloseEvent* e)
{
    // The find dialog closes with the preview, and any frame it left is removed.
    WVSFind::fechar();
    VP->limparRealce();
    QDialog::closeEvent(e);
}

void WVSPrint::keyPressEvent(QKeyEvent* e)
{
    // Esc goes through botao(2), so it closes with close() and closeEvent; the base handler is
    // never called for any key.
    if (e->key() == Qt::Key_Escape) {
        botao(2);
        return;
    }
    if (e->modifiers() & Qt::ControlModifier) {
        if (e->key() == Qt::Key_S) botao(4);
        else if (e->key() == Qt::Key_P) botao(8);
        else if (e->key() == Qt::Key_I) botao(6);
    }
    // every character key stops here
}

void WVSPrint::botao(int n)
{
    switch (n) {
    case 2:
        close();
        break;
    case 4:
    case 6: {
        // imprimir gets true for button 4 (Opções) and false for 6 (Imprimir). The zoom is saved
        // and restored around the call, and pending events are handled before any message.
        const double zoom = VP->Zoom();
        QString erro;
        const bool ok = impressao::imprimir(*VP, n == 4, this, erro);
        VP->setZoom(zoom);
        QCoreApplication::processEvents();
        // A failure that comes with an empty error text shows nothing.
        if (!ok && !erro.isEmpty())
            CaixaMensagem::mostrar(QStringLiteral("Não foi possível imprimir o documento.\r\n") + erro,
                                   QStringLiteral("critico"));
        break;
    }
    case 8:
        // The find range starts at the page in view and ends at the last page.
        WVSFind::ShowProcurar(VP, int16_t(VP->PreviewPage()), int16_t(VP->PageCount()), QString(), this);
        break;
    case 10:
        WVSExportPDF::ShowExport(VP, this);
        break;
    case 12:
        ExportExcel();
        break;
    default:
        break;
    }
}

void WVSPrint::ExportExcel()
{
    QString caminho = QFileDialog::getSaveFileName(this, QStringLiteral("Indique a Localização do Ficheiro a Exportar:"),
                                                   QString(), QStringLiteral("Ficheiros Excel (*.xlsx)"));
    if (caminho.isEmpty()) return;
    // "lista" becomes "lista.xlsx"; "Lista.XLSX" is kept as typed.
    if (!caminho.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) caminho += QStringLiteral(".xlsx");
    TarvoComUtils::CPrinter2XLS conversor;
    bool ok;
    {
        Ampulheta a;
        QCoreApplication::processEvents();
        // Converts m_fileNameExcel; the hourglass lasts only for this block.
        ok = conversor.Converte(m_fileNameExcel, caminho);
    }
    if (!ok) {
        CaixaMensagem::mostrar(QStringLiteral("Ocorreu um erro ao tentar converter a listagem!\r")
                                   + QString::number(conversor.LastErrorNum()) + QStringLiteral(" - ")
                                   + conversor.LastErrorMessage(),
                               QStringLiteral("critico"));
        return;
    }
    CaixaMensagem::mostrar(QStringLiteral("Exportação Terminada!\r") + caminho, QStringLiteral("informacao"));
    Prompt::Pedido p;
    p.tipo = Prompt::Tipo::Pergunta;
    p.texto = QStringLiteral("Pretende abrir o ficheiro exportado?");
    p.botoes = {QStringLiteral("&Sim"), QStringLiteral("&Não")};
    p.botaoDefeito = 1;
    p.botaoCancelar = 3;
    // Only the answer 1 opens the exported file with the system's program for it.
    if (Prompt::perguntar(p) == 1) QDesktopServices::openUrl(QUrl::fromLocalFile(caminho));
}
