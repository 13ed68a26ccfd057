/*
 * Builds and runs a modal question window holding a message, two answer buttons, an optional
 * cancel button and an optional link line that opens another form. Callers use Mensagem_int, which
 * packs the arguments into a Prompt request. The prompt service's responder then builds a fresh
 * window, calls preparar to size and place every control in twips, and calls mostrar to run it
 * modally. A button click stores its index in m_resposta and hides the window, which ends exec.
 * The link label's clicks reach lblLink_Click through the dialog's own event filter.
 */
#include "ui/frmMsgBox.h"

#include "core/Sessao.h"
#include "ui/EDivFormularios.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <exception>

namespace {
// Every layout size here is in twips and becomes pixels only through EDiv::pixels, so a change of
// scale touches no constant.
constexpr double kLargura = 5895, kAlturaDesenho = 1725;
constexpr double kEsquerda = 120, kLabelTopo = 120, kLabelLargura = 5655, kLabelAltura = 855;
constexpr double kBotaoLargura = 1815, kBotaoAltura = 400;
// Indexed like cmdOpcao: the cancel button (0) sits on the right at 3960, button 1 on the left at
// 120, and button 2 in the middle at 2040.
constexpr double kBotaoLeft[3] = {3960, 120, 2040}; // by index

QFont fonteDesenho(double pontos) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(pontos);
    return f;
}

void colocar(QWidget* w, double left, double top, double largura, double altura) {
    w->setGeometry(EDiv::pixels(left), EDiv::pixels(top), EDiv::pixels(largura), EDiv::pixels(altura));
}

// Picks the label height from the message's character count. For example, 80 characters give 800
// twips and 44 or fewer give 600. Over 500 characters the result falls back to kLabelAltura.
double alturaDaMensagem(qsizetype n) {
    if (n <= 44) return 600;
    if (n <= 100) return 800;
    if (n <= 200) return 1200;
    if (n <= 500) return 2000;
    return kLabelAltura;
}

// Extra window height for the link line, also chosen by length: a 100-character link adds 650
// twips.
double acrescimoDoLink(qsizetype n) {
    if (n <= 80) return 500;
    if (n <= 120) return 650;
    return 900;
}
} // namespace

// The constructor lays the window out at its design size; preparar later moves and resizes the
// controls for each question.
frmMsgBox::frmMsgBox(QWidget* parent) : QDialog(parent) {
    setObjectName("frmMsgBox");
    setWindowTitle(QStringLiteral("Confirmação"));

    lblMensagem = new QLabel(this);
    lblMensagem->setObjectName("lblMensagem");
    // Plain text, so the caller's message is never read as rich text.
    lblMensagem->setTextFormat(Qt::PlainText);
    lblMensagem->setWordWrap(true);
    lblMensagem->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMensagem->setFont(fonteDesenho(9.75));
    colocar(lblMensagem, kEsquerda, kLabelTopo, kLabelLargura, kLabelAltura);

    const QString legendas[3] = {QStringLiteral("&Cancelar"), QStringLiteral("&Sim"), QStringLiteral("&Não")};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(legendas[i], this);
        b->setObjectName("cmdOpcao");
        // The Index property and the captured i let each button report its own number to
        // cmdOpcao_Click.
        b->setProperty("Index", i);
        // Stops QDialog from turning whichever button takes the focus into the default button.
        b->setAutoDefault(false);
        EDiv::setTag(b, QStringLiteral("1"));
        colocar(b, kBotaoLeft[i], 1080, kBotaoLargura, kBotaoAltura);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdOpcao_Click(i); });
        cmdOpcao[size_t(i)] = b;
    }
    EDiv::setCancel(cmdOpcao[0], true);
    // The tab order runs from button 1 to button 2 to cancel.
    setTabOrder(cmdOpcao[1], cmdOpcao[2]);
    setTabOrder(cmdOpcao[2], cmdOpcao[0]);

    LnLinha = new QFrame(this);
    LnLinha->setObjectName("LnLinha");
    LnLinha->setFrameShape(QFrame::HLine);
    // The separator runs from 120 to 5760 twips (5640 wide) and is one pixel tall; it stays hidden
    // until a link is given.
    colocar(LnLinha, kEsquerda, 1560, 5760 - kEsquerda, EDiv::kTwipsPorPixel);
    LnLinha->hide();

    lblLink = new QLabel(QStringLiteral("Link para consultas"), this);
    lblLink->setObjectName("lblLink");
    QFont fl = fonteDesenho(9.75);
    fl.setUnderline(true);
    lblLink->setFont(fl);
    QPalette pl = lblLink->palette();
    pl.setColor(QPalette::WindowText, Qt::blue);
    lblLink->setPalette(pl);
    lblLink->setCursor(Qt::PointingHandCursor);
    lblLink->setToolTip(QStringLiteral("Click para abrir o link"));
    colocar(lblLink, kEsquerda, 1560, kLabelLargura, 495);
    // The label is a plain QLabel with no click signal, so its mouse releases are caught in
    // eventFilter.
    lblLink->installEventFilter(this);
    lblLink->hide();

    EDiv::instalarFiltro(this, {.controlEnter = false, .selecionarAoFocar = false});

    setFixedSize(EDiv::pixels(kLargura), EDiv::pixels(kAlturaDesenho));
    // Load, unless the program inhibits form loads: the program's icon,
    // centred on the screen at the design size; a taller question then grows
    // downwards.
    if (blnInibeFormLoad) return;
    if (!picIconePrograma.isNull()) setWindowIcon(picIconePrograma);
    // Centring uses the design size; preparar keeps the top-left corner, so a later height change
    // leaves the window's top where it was.
    const QRect ecra = screen()->geometry();
    move(ecra.left() + (ecra.width() - width()) / 2, ecra.top() + (ecra.height() - height()) / 2);
}

void frmMsgBox::cmdOpcao_Click(int Index) {
    // hide() ends the exec() in mostrar, which then returns this index.
    m_resposta = int16_t(Index);
    hide();
}

void frmMsgBox::lblLink_Click() {
    // Link_Form_ is a QPointer, so a form destroyed since preparar reads as null and nothing
    // opens.
    QWidget* form = Link_Form_;
    if (!form) return;
    // Type 1 opens the form modally: a QDialog blocks here in exec(), while any other widget is
    // shown application-modal and returns at once. Any other type shows the form modelessly.
    if (intLink_TipoShowForm_ == 1) {
        if (auto* d = qobject_cast<QDialog*>(form))
            d->exec();
        else {
            form->setWindowModality(Qt::ApplicationModal);
            form->show();
        }
    } else {
        form->show();
    }
}

bool frmMsgBox::eventFilter(QObject* obj, QEvent* ev) {
    // Only a left-button release counts, and it is consumed so the label gets no further handling.
    if (obj == lblLink && ev->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(ev)->button() == Qt::LeftButton) {
        lblLink_Click();
        return true;
    }
    return QDialog::eventFilter(obj, ev);
}

void frmMsgBox::showEvent(QShowEvent* ev) {
    QDialog::showEvent(ev);
    // Activate: the focus goes to the default button, when it can take it.
    if (m_resposta >= 0 && m_resposta <= 2) {
        QPushButton* b = cmdOpcao[size_t(m_resposta)];
        if (b->isVisibleTo(this) && b->isEnabled()) b->setFocus();
    }
}

void frmMsgBox::preparar(const QString& strMensagem, int16_t intBotao_Default,
                         const QString& strCaption_Botao1, const QString& strCaption_Botao2,
                         bool blnApareceBotCancelar, const QString& strFormCaption,
                         const QString& strLink_Texto, QWidget* Link_Form, int16_t intLink_TipoShowForm) {
    m_resposta = 0;
    cmdOpcao[1]->setText(strCaption_Botao1);
    cmdOpcao[2]->setText(strCaption_Botao2);
    // A blank or whitespace-only caption falls back to the standard title.
    setWindowTitle(strFormCaption.trimmed().isEmpty() ? QStringLiteral("Confirmação") : strFormCaption);
    lblMensagem->setText(strMensagem);

    Geometria& g = m_geo;
    g.alturaLabel = alturaDaMensagem(strMensagem.size());
    colocar(lblMensagem, kEsquerda, kLabelTopo, kLabelLargura, g.alturaLabel);

    // Either caption longer than 18 characters makes all buttons 680 twips tall instead of 400.
    g.alturaBotoes =
        strCaption_Botao1.size() > 18 || strCaption_Botao2.size() > 18 ? kBotaoAltura + 280 : kBotaoAltura;
    // Worked example: an 80-character message gives a label of 800, buttons at 120 + 800 + 150 =
    // 1070, and a window height of 1070 + 400 + 600 = 2070 twips.
    g.topBotoes = kLabelTopo + g.alturaLabel + 150;
    g.altura = g.topBotoes + g.alturaBotoes + 600;
    // Set after the reset above, so showEvent focuses the default button and a close without a
    // click returns its number.
    m_resposta = intBotao_Default;

    g.leftBotao2 = kBotaoLeft[2];
    cmdOpcao[0]->setVisible(blnApareceBotCancelar);
    // Without the cancel button, button 2 moves right to 3900 to fill the gap.
    if (!blnApareceBotCancelar) g.leftBotao2 = 3900;
    for (int i = 0; i < 3; ++i)
        colocar(cmdOpcao[size_t(i)], i == 2 ? g.leftBotao2 : kBotaoLeft[i], g.topBotoes, kBotaoLargura,
                g.alturaBotoes);

    // The link state is cleared first so a window prepared twice does not keep an earlier link.
    LnLinha->hide();
    lblLink->hide();
    Link_Form_ = nullptr;
    intLink_TipoShowForm_ = 0;
    g.linhaY = g.linhaX2 = g.topLink = g.larguraLink = 0;
    if (!strLink_Texto.trimmed().isEmpty()) {
        // Continuing the example with a 60-character link: height 2070 + 500 = 2570, line at 1070
        // + 400 + 150 = 1620 spanning 120 to 5615, link top 1690 and width 5495.
        g.altura += acrescimoDoLink(strLink_Texto.size());
        g.linhaY = g.topBotoes + g.alturaBotoes + 150;
        g.linhaX2 = kLargura - 280;
        colocar(LnLinha, kEsquerda, g.linhaY, g.linhaX2 - kEsquerda, EDiv::kTwipsPorPixel);
        g.topLink = g.linhaY + 70;
        g.larguraLink = g.linhaX2 - kEsquerda;
        lblLink->setText(strLink_Texto);
        QFont f = lblLink->font();
        f.setPointSize(8);
        lblLink->setFont(f);
        colocar(lblLink, kEsquerda, g.topLink, g.larguraLink, 1000);
        LnLinha->show();
        lblLink->show();
        Link_Form_ = Link_Form;
        intLink_TipoShowForm_ = intLink_TipoShowForm;
    }
    // The width stays at the design value; only the height follows the content.
    setFixedSize(EDiv::pixels(kLargura), EDiv::pixels(g.altura));
}

int16_t frmMsgBox::mostrar() {
    // The arrow cursor overrides any busy cursor set by the caller while the window is modal, and
    // is restored afterwards.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    raise();
    exec(); // the close box leaves the default button's number as the answer
    QApplication::restoreOverrideCursor();
    return m_resposta;
}

int16_t frmMsgBox::Mensagem_int(const QString& strMensagem, int16_t intBotao_Default,
                                const QString& strCaption_Botao1, const QString& strCaption_Botao2,
                                bool blnApareceBotCancelar, const QString& strFormCaption,
                                const QString& strLink_Texto, QWidget* Link_Form,
                                int16_t intLink_TipoShowForm) {
    // The cancel caption is appended as the third button, and botaoCancelar is 3 only when it
    // shows. The link arguments travel in the extra map under the keys that responder reads back.
    Prompt::Pedido p;
    p.tipo = Prompt::Tipo::Pergunta;
    p.titulo = strFormCaption;
    p.texto = strMensagem;
    p.botoes = QStringList{strCaption_Botao1, strCaption_Botao2};
    if (blnApareceBotCancelar) p.botoes << QStringLiteral("&Cancelar");
    p.botaoDefeito = intBotao_Default;
    p.botaoCancelar = blnApareceBotCancelar ? 3 : 0;
    p.extra = QVariantMap{{"strLink_Texto", strLink_Texto},
                          {"Link_Form_", QVariant::fromValue<QObject*>(Link_Form)},
                          {"intLink_TipoShowForm_", int(intLink_TipoShowForm)}};
    return int16_t(Prompt::perguntar(p));
}

int frmMsgBox::responder(const Prompt::Pedido& p) {
    // Any std::exception raised while building or running the window is reported through a
    // separate message request, and the answer becomes 0.
    try {
        frmMsgBox janela;
        janela.preparar(p.texto, int16_t(p.botaoDefeito), p.botoes.value(0), p.botoes.value(1),
                        p.botaoCancelar > 0, p.titulo, p.extra.value("strLink_Texto").toString(),
                        qobject_cast<QWidget*>(p.extra.value("Link_Form_").value<QObject*>()),
                        int16_t(p.extra.value("intLink_TipoShowForm_").toInt()));
        return janela.mostrar();
    } catch (const std::exception& e) {
        Prompt::Pedido falha;
        falha.tipo = Prompt::Tipo::Mensagem;
        falha.titulo = QStringLiteral("FALHA - Mensagem Int");
        // The failure text is a "0" line followed by the exception's text, decoded with the local
        // 8-bit encoding.
        falha.texto = QStringLiteral("0\r\n") + QString::fromLocal8Bit(e.what());
        falha.botoes = QStringList{QStringLiteral("OK")};
        Prompt::perguntar(falha);
        return 0;
    }
}
