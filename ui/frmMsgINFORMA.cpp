/*
 * Shows a modal information window with one message and an OK button, sized to the text.
 * Informacao builds a request with pedidoInformacao and hands it to the prompt service. The
 * service's responder creates a fresh window, reads the window's own settings from the request's
 * extra map with fallbacks, lays it out with preparar and runs it with mostrar; OK only hides the
 * window, which ends exec. An off-screen focus button can hold the keyboard focus so that neither
 * Enter nor Esc closes the window.
 */
#include "ui/frmMsgINFORMA.h"

#include "core/Erros.h"
#include "core/Sessao.h"
#include "ui/EDivFormularios.h"
#include "ui/KilmoFormularios.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {
// Sizes and offsets are in twips, turned into pixels by EDiv::pixels.
constexpr double kInformaLabelTopo = 120, kLabelEsquerda = 120;
constexpr double kOkLargura = 1335, kOkAltura = 400;
constexpr double kFocusLargura = 1095, kFocusAltura = 255;
// Keeps the window at least 2500 twips wide when the message is short.
constexpr double kLarguraMinima = 2500;

void colocar(QWidget* w, double left, double top) {
    w->move(EDiv::pixels(left), EDiv::pixels(top));
}
} // namespace

frmMsgINFORMA::frmMsgINFORMA(QWidget* parent) : QDialog(parent) {
    setObjectName("frmMsgINFORMA");
    setWindowTitle(QStringLiteral("Informação"));

    cmdFocus = new QPushButton(QStringLiteral("< Focus >"), this);
    cmdFocus->setObjectName("cmdFocus");
    cmdFocus->setFixedSize(EDiv::pixels(kFocusLargura), EDiv::pixels(kFocusAltura));
    cmdFocus->setAutoDefault(false);
    cmdFocus->hide();

    lblMensagem = new QLabel(this);
    lblMensagem->setObjectName("lblMensagem");
    lblMensagem->setTextFormat(Qt::PlainText);
    // No word wrap, so adjustSize in preparar makes the label as wide as its longest line.
    lblMensagem->setWordWrap(false);
    lblMensagem->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMensagem->setBackgroundRole(QPalette::Window);
    lblMensagem->setForegroundRole(QPalette::WindowText);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    lblMensagem->setFont(f);
    colocar(lblMensagem, kLabelEsquerda, kInformaLabelTopo);

    cmdOk = new QPushButton(QStringLiteral("O&K"), this);
    cmdOk->setObjectName("cmdOk");
    cmdOk->setFixedSize(EDiv::pixels(kOkLargura), EDiv::pixels(kOkAltura));
    // OK is the default button, so Enter presses it unless preparar moves the focus to cmdFocus.
    cmdOk->setDefault(true);
    EDiv::setCancel(cmdOk, true);
    EDiv::setTag(cmdOk, QStringLiteral("1"));
    connect(cmdOk, &QPushButton::clicked, this, &frmMsgINFORMA::cmdOk_Click);

    setTabOrder(cmdFocus, cmdOk);
    EDiv::instalarFiltro(this, {.controlEnter = true, .selecionarAoFocar = false});

    // Load: the program's icon, and the middle of the main window (when it
    // is not minimised) or of the screen.
    if (!picIconePrograma.isNull()) setWindowIcon(picIconePrograma);
    QWidget* menu = Janelas::formulario(QStringLiteral("WMenu"));
    // Centres on the main window's frame when it exists and is not minimised, otherwise on the
    // screen; preparar moves the window again later.
    QRect ref = menu && !menu->isMinimized() ? menu->frameGeometry() : screen()->geometry();
    move(ref.left() + (ref.width() - width()) / 2, ref.top() + (ref.height() - height()) / 2);
}

void frmMsgINFORMA::cmdOk_Click() {
    hide();
}

void frmMsgINFORMA::preparar(const QString& strMensagem, const QString& strAlinhamentoTexto_E_C_D,
                             const QString& strCaptionForm, const QString& strFonte,
                             bool blnCursorNo_cmdFocus, int16_t intTamanhoFonte, bool blnFonteBold) {
    // Line breaks are carriage returns, alone or followed by a line feed.
    QString texto = strMensagem;
    // The pair is replaced first; otherwise "a\r\nb" would become two breaks ("a\n\nb") instead of
    // one.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lblMensagem->setText(texto);

    // Any value other than E, D or C leaves the alignment as it was, centred from the constructor.
    if (strAlinhamentoTexto_E_C_D == QLatin1String("E"))
        lblMensagem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    else if (strAlinhamentoTexto_E_C_D == QLatin1String("D"))
        lblMensagem->setAlignment(Qt::AlignRight | Qt::AlignTop);
    else if (strAlinhamentoTexto_E_C_D == QLatin1String("C"))
        lblMensagem->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    QFont f = lblMensagem->font();
    // An empty family or a size of 0 or less keeps the current setting, while bold is always set
    // from the flag.
    if (!strFonte.isEmpty()) f.setFamily(strFonte);
    if (intTamanhoFonte > 0) f.setPointSize(intTamanhoFonte);
    f.setBold(blnFonteBold);
    lblMensagem->setFont(f);
    // The label must take its text size before its width and height are read back in twips.
    lblMensagem->adjustSize();
    colocar(lblMensagem, kLabelEsquerda, kInformaLabelTopo);

    Geometria& g = m_geo;
    g.larguraLabel = EDiv::twips(lblMensagem->width());
    g.alturaLabel = EDiv::twips(lblMensagem->height());
    // Worked example: a label 3000 wide and 200 tall gives a width of 3500, OK at 1750 - 667.5 -
    // 100 = 982.5 across and 120 + 200 + 300 = 620 down, and a height of 620 + 400 + 600 = 1620.
    g.largura = std::max(g.larguraLabel + 500, kLarguraMinima);
    g.leftOk = g.largura / 2 - kOkLargura / 2 - 100;
    g.topOk = kInformaLabelTopo + g.alturaLabel + 300;
    g.altura = g.topOk + kOkAltura + 600;
    colocar(cmdOk, g.leftOk, g.topOk);
    resize(EDiv::pixels(g.largura), EDiv::pixels(g.altura));

    // Over the middle of the main window's size, counted from the screen's
    // top-left corner, or of the screen.
    const QWidget* menu = Janelas::formulario(QStringLiteral("WMenu"));
    // Only the reference size is used, and a minimised main window still counts here, unlike in
    // the constructor.
    const QSize ref = menu ? menu->frameGeometry().size() : screen()->geometry().size();
    g.top = EDiv::twips(ref.height()) / 2 - g.altura / 2;
    g.left = EDiv::twips(ref.width()) / 2 - g.largura / 2;
    move(EDiv::pixels(g.left), EDiv::pixels(g.top));

    setWindowTitle(strCaptionForm);

    // The guard button starts disabled and takes part only when asked for.
    cmdFocus->setEnabled(false);
    if (blnCursorNo_cmdFocus) {
        // Focus guard: the focus waits on a button outside the window that
        // does nothing, so neither Enter nor Esc closes it.
        EDiv::setCancel(cmdOk, false);
        cmdFocus->setEnabled(true);
        cmdFocus->show();
        // The negative left and a top below the window's own height keep the guard out of the
        // visible area while it can still take the focus.
        colocar(cmdFocus, -2000, g.altura + 1000);
        cmdFocus->setFocus();
    } else {
        cmdFocus->hide();
        cmdOk->setFocus();
    }
}

void frmMsgINFORMA::mostrar() {
    // The arrow cursor overrides any busy cursor set by the caller during the modal run and is
    // restored after it.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    exec();
    QApplication::restoreOverrideCursor();
}

void frmMsgINFORMA::Informacao(const QString& strMensagem, const QString& strAlinhamentoTexto_E_C_D,
                               const QString& strCaptionForm, const QString& strFonte,
                               bool blnCursorNo_cmdFocus, int16_t intTamanhoFonte, bool blnFonteBold) {
    Prompt::perguntar(pedidoInformacao(strMensagem, strAlinhamentoTexto_E_C_D, strCaptionForm, strFonte,
                                       blnCursorNo_cmdFocus, intTamanhoFonte, blnFonteBold));
}

int frmMsgINFORMA::responder(const Prompt::Pedido& p) {
    // A request without the window's own settings gets its usual call.
    const QVariantMap& x = p.extra;
    frmMsgINFORMA janela;
    // Missing keys fall back to centred text, MS Sans Serif, no focus guard, size 10 and regular
    // weight.
    janela.preparar(p.texto, x.value("strAlinhamentoTexto_E_C_D", QStringLiteral("C")).toString(), p.titulo,
                    x.value("strFonte", QStringLiteral("MS Sans Serif")).toString(),
                    x.value("blnCursorNo_cmdFocus", false).toBool(),
                    int16_t(x.value("intTamanhoFonte", 10).toInt()), x.value("blnFonteBold", false).toBool());
    janela.mostrar();
    // An information window has only one answer, so the result is 1 for every request.
    return 1;
}
