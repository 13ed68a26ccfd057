/*
 * A modal window that sends one invoice or transport document to the tax authority. MandaDoc
 * builds it, fills the document fields, hides the buttons and arms a send, then either runs the
 * send at once with no window (cancelled document) or shows the window modally and lets the timer
 * start the send. The sender, installed or ours, reports through Relatorio, stores the reply with
 * resposta and ends through terminarEnvio, which either hides the window or shows the failure and
 * the buttons. The buttons and endings set intResultado, which MandaDoc returns together with the
 * code and text read back from the hidden reply labels. The current window, the two installed
 * senders and the wait time are shared statics.
 */
#include "fiscal/frmEnviarDocSaft_WebService.h"

#include "core/EDivFormato.h"
#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "fiscal/ComponenteAT.h"
#include "fiscal/RespostasAT.h"
#include "ui/EDivFormularios.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {
// A QPointer, so atual() gives null as soon as MandaDoc deletes the window.
QPointer<frmEnviarDocSaft_WebService>& janela() {
    static QPointer<frmEnviarDocSaft_WebService> j;
    return j;
}
// Empty until instalarEnviadores fills it; while empty, EnviarFacturas and EnviarGuias run our own
// senders.
frmEnviarDocSaft_WebService::Enviador& enviadorFacturas() {
    static frmEnviarDocSaft_WebService::Enviador e;
    return e;
}
frmEnviarDocSaft_WebService::Enviador& enviadorGuias() {
    static frmEnviarDocSaft_WebService::Enviador e;
    return e;
}
// Milliseconds an ending reply stays on screen; definirEsperaMs keeps it at 0 or more.
int& esperaMs() {
    static int ms = 1000;
    return ms;
}

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, int l, int t, int w, int h) {
    auto* r = new QLabel(texto, pai);
    r->setObjectName(nome);
    r->setGeometry(EDiv::pixels(l), EDiv::pixels(t), EDiv::pixels(w), EDiv::pixels(h));
    return r;
}
constexpr int kLarguraBotao = 1935;
// Every button sits at top 2400 twips, so it only shows once terminar grows the window to 3700
// twips.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, int l) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // Never narrower than its caption ("Cancelar o Envio (Todos)" is longer than the others).
    const int largura = std::max(EDiv::pixels(kLarguraBotao), b->sizeHint().width());
    b->setGeometry(EDiv::pixels(l), EDiv::pixels(2400), largura, EDiv::pixels(855));
    b->setProperty("Left", l);
    return b;
}
// The buttons keep their left in twips ("Left"), so computed places stay
// exact whatever the pixel rounding.
void moverTwips(QWidget* w, int left) {
    w->setProperty("Left", left);
    w->move(EDiv::pixels(left), w->y());
}
int leftTwips(const QWidget* w) {
    return w->property("Left").toInt();
}
} // namespace

frmEnviarDocSaft_WebService::frmEnviarDocSaft_WebService(QWidget* pai) : QDialog(pai) {
    setObjectName("frmEnviarDocSaft_WebService");
    setWindowTitle("Envio do Documento à AT (Webservice)");
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(picIconePrograma);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(19, 176, 189));
    setPalette(p);
    setFixedWidth(EDiv::pixels(8415));
    resize(EDiv::pixels(8415), EDiv::pixels(3330));

    Label1 = rotulo(this, "Label1", "Documento:", 240, 200, 1575, 255);
    lblDocumento = rotulo(this, "lblDocumento", "Tipo + Nº + Data", 1800, 240, 6495, 255);
    Label3 = rotulo(this, "Label3", "Entidade:", 240, 560, 1575, 255);
    lblNomeEntidade = rotulo(this, "lblNomeEntidade", "Nome da Entidade", 1800, 600, 6495, 255);
    lblRelatorio =
        rotulo(this, "lblRelatorio", "A Enviar o documento para o servidor da AT...", 120, 1080, 8175, 1215);
    lblRelatorio->setWordWrap(true);
    lblRelatorio->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdEnviar = botao(this, "cmdEnviar", "Tentar &Novamente", 2160);
    cmdCancelar = botao(this, "cmdCancelar", "&Cancelar o Envio", 4200);
    cmdCancelarTodos = botao(this, "cmdCancelarTodos", "Cancelar o Envio (&Todos)", 6240);
    lblResposta_Cod = rotulo(this, "lblResposta_Cod", "", 120, 3720, 2775, 255);
    lblResposta_Desc = rotulo(this, "lblResposta_Desc", "", 120, 4080, 2775, 255);
    tmrEnviar = new QTimer(this);
    tmrEnviar->setObjectName("tmrEnviar");
    tmrEnviar->setInterval(1000);
    connect(tmrEnviar, &QTimer::timeout, this, &frmEnviarDocSaft_WebService::tmrEnviar_Timer);
    connect(cmdEnviar, &QPushButton::clicked, this, &frmEnviarDocSaft_WebService::cmdEnviar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmEnviarDocSaft_WebService::cmdCancelar_Click);
    connect(cmdCancelarTodos, &QPushButton::clicked, this,
            &frmEnviarDocSaft_WebService::cmdCancelarTodos_Click);
    new EDiv::FiltroFormulario(this, {});

    // Centred for its design size; the sending changes only its height.
    if (const QScreen* ecra = QGuiApplication::primaryScreen())
        move(ecra->geometry().center() - QPoint(width() / 2, height() / 2));
    // The timer keeps running for the window's whole life, but tmrEnviar_Timer acts only while
    // blnEnvioPendente is set. It therefore does nothing before MandaDoc arms it and sends only
    // once.
    tmrEnviar->start();
    // Makes this window the one atual() returns, until it is deleted.
    janela() = this;
}

frmEnviarDocSaft_WebService::~frmEnviarDocSaft_WebService() = default;

frmEnviarDocSaft_WebService* frmEnviarDocSaft_WebService::atual() {
    return janela();
}
void frmEnviarDocSaft_WebService::instalarEnviadores(Enviador facturas, Enviador guias) {
    enviadorFacturas() = std::move(facturas);
    enviadorGuias() = std::move(guias);
}
void frmEnviarDocSaft_WebService::definirEsperaMs(int ms) {
    esperaMs() = qMax(0, ms);
}

int16_t frmEnviarDocSaft_WebService::MandaDoc(db::Ligacao& ConnEnvio_, const QString& strEntidade_,
                                              const QString& strTipo_, const QString& strNumero_,
                                              const QString& strPData_, int32_t& intRET_Envio_Retorno_Cod,
                                              QString& strRET_Envio_Retorno_Desc, bool blnMandaVariosDocs_,
                                              bool blnEnvioDiferido_, bool blnDocumentoTransporte_,
                                              const QString& strCliFor_, bool blnDocAnulado_) {
    // The window is parented to the active window, but MandaDoc deletes it itself before returning
    // on every path.
    auto* f = new frmEnviarDocSaft_WebService(QApplication::activeWindow());
    f->strEntidade = strEntidade_;
    f->strTipo = strTipo_;
    f->strNumero = strNumero_;
    f->strPData = strPData_;
    f->strCliFor = strCliFor_;
    f->blnDocAnulado = blnDocAnulado_;
    f->blnDocumentoTransporte = blnDocumentoTransporte_;
    f->blnMandaVariosDocs = blnMandaVariosDocs_;
    f->blnEnvioDiferido = blnEnvioDiferido_;
    // The year is the first four characters of the date, e.g. "2013-05-02" gives "2013";
    // Regista_DocTranspATRet stores it.
    f->strAnoDoc = strPData_.left(4);
    f->ConnEnvio = &ConnEnvio_;

    f->lblDocumento->setText(
        Procura_Campo("TabTipoMov", "Descricao", "Codigo", strTipo_, QString(), ConnEnvio_) + "  Nº." +
        strNumero_ + "  de " + EDiv::GData(strPData_));
    // The entity name comes from Clientes for "C" and from Fornece for "F"; any other value leaves
    // the placeholder text.
    if (strCliFor_ == "C")
        f->lblNomeEntidade->setText(
            Procura_Campo("Clientes", "Descricao", "Codigo", strEntidade_, QString(), ConnEnvio_));
    else if (strCliFor_ == "F")
        f->lblNomeEntidade->setText(
            Procura_Campo("Fornece", "Descricao", "Codigo", strEntidade_, QString(), ConnEnvio_));

    // With several documents, the buttons move left to make room for the third. cmdEnviar goes to
    // 1150, cmdCancelar to 1150+1935+150=3235 and cmdCancelarTodos to 3235+2085=5320 twips.
    if (f->blnMandaVariosDocs) {
        moverTwips(f->cmdEnviar, 1150);
        moverTwips(f->cmdCancelar, leftTwips(f->cmdEnviar) + kLarguraBotao + 150);
        moverTwips(f->cmdCancelarTodos, leftTwips(f->cmdCancelar) + kLarguraBotao + 150);
    }
    f->cmdEnviar->hide();
    f->cmdCancelar->hide();
    f->cmdCancelarTodos->hide();
    f->lblRelatorio->clear();
    intRET_Envio_Retorno_Cod = 0;
    strRET_Envio_Retorno_Desc.clear();
    // Arms the send; the timer's next tick, inside exec, starts it.
    f->intResultado = 0;
    f->blnEnvioPendente = true;
    f->tmrEnviar->setInterval(500);

    // A cancelled document is sent right away with no window shown, and terminar skips its waits.
    // Any other document is sent in a 2400-twip window whose exec runs until esconder ends it.
    if (f->blnDocAnulado) {
        f->tmrEnviar_Timer();
    } else {
        f->alturaTwips(2400);
        f->exec();
    }

    const int16_t resultado = f->intResultado;
    bool ok = false;
    // The code is read back from the label as text. Blank, non-numeric or out-of-range text gives
    // 0; e.g. "3000000000" exceeds int32 and gives 0.
    const double codigo = f->lblResposta_Cod->text().trimmed().toDouble(&ok);
    intRET_Envio_Retorno_Cod =
        ok && codigo >= std::numeric_limits<int32_t>::min() && codigo <= std::numeric_limits<int32_t>::max()
            ? static_cast<int32_t>(qRound64(codigo))
            : 0;
    strRET_Envio_Retorno_Desc = f->lblResposta_Desc->text();
    QApplication::restoreOverrideCursor();
    // Deleting the window also resets atual() to null through the QPointer.
    delete f;
    QCoreApplication::processEvents();
    return resultado;
}

void frmEnviarDocSaft_WebService::alturaTwips(int twips) {
    setFixedHeight(EDiv::pixels(twips));
}

// Inside exec, done ends the modal loop and MandaDoc continues. In the cancelled-document path the
// window never ran exec, so it is only hidden. The outcome is carried by intResultado, not by the
// dialog's result.
void frmEnviarDocSaft_WebService::esconder() {
    if (isVisible())
        done(QDialog::Rejected);
    else
        hide();
}

void frmEnviarDocSaft_WebService::enviar() {
    // The clock note is per attempt, so a resend's failure text never carries an earlier attempt's
    // note.
    m_notaRelogio.clear();
    if (blnDocumentoTransporte)
        EnviarGuias();
    else
        EnviarFacturas();
}

void frmEnviarDocSaft_WebService::tmrEnviar_Timer() {
    if (!blnEnvioPendente) return;
    blnEnvioPendente = false;
    enviar();
}

// A resend resets the result, hides the buttons and shrinks the window. It processes events so the
// smaller window paints before the send blocks.
void frmEnviarDocSaft_WebService::cmdEnviar_Click() {
    intResultado = 0;
    cmdEnviar->hide();
    cmdCancelar->hide();
    cmdCancelarTodos->hide();
    alturaTwips(2400);
    QCoreApplication::processEvents();
    enviar();
}

void frmEnviarDocSaft_WebService::cmdCancelar_Click() {
    intResultado = 0;
    esconder();
}

void frmEnviarDocSaft_WebService::cmdCancelarTodos_Click() {
    // -1 tells the caller of MandaDoc to give up the remaining documents as well.
    intResultado = -1;
    esconder();
}

void frmEnviarDocSaft_WebService::Relatorio(const QString& texto) {
    lblRelatorio->setText(texto);
    // The repaint and the event processing let the text appear while a blocking send is still
    // running.
    lblRelatorio->repaint();
    QCoreApplication::processEvents();
}

void frmEnviarDocSaft_WebService::resposta(int32_t codigo, const QString& descricao) {
    lblResposta_Cod->setText(QString::number(codigo));
    lblResposta_Desc->setText(descricao);
}

QString frmEnviarDocSaft_WebService::falhaComCodigo() const {
    return QString::fromUtf8("Não foi possível efectuar o Envio!\r\n\r\nCódigo da Mensagem: ") +
           lblResposta_Cod->text() + "\r\n(" + lblResposta_Desc->text() + ")";
}

// When the clock is set, the report is left alone. When it is not, the reason is kept so terminar
// adds it to a failed ending.
void frmEnviarDocSaft_WebService::acertarRelogio(WSFacturasAT& ws) {
    if (ws.SincronizaDataHora()) return;
    m_notaRelogio = ws.falha().descricao;
    Relatorio(m_notaRelogio + QString::fromUtf8("\r\nA enviar o documento de novo. Aguarde por favor..."));
}

void frmEnviarDocSaft_WebService::terminarEnvio(bool aceite) {
    terminar(aceite, lblResposta_Desc->text(), falhaComCodigo(), true);
}

// There is a reply when either hidden label holds non-blank text. For a refusal, the hiding text
// is desc + CRLF when recusa is blank, else recusa, CRLF, desc, CRLF. The failure text shows the
// code only when there was a reply, and the first wait happens only then.
void frmEnviarDocSaft_WebService::terminarEnvio(bool aceite, const QString& recusa) {
    const QString desc = lblResposta_Desc->text();
    const bool temResposta = !lblResposta_Cod->text().trimmed().isEmpty() || !desc.trimmed().isEmpty();
    const QString aoEsconder = aceite                       ? desc
                               : recusa.trimmed().isEmpty() ? desc + "\r\n"
                                                            : recusa + "\r\n" + desc + "\r\n";
    terminar(aceite, aoEsconder,
             temResposta ? falhaComCodigo()
                         : QString::fromUtf8("Não foi possível efectuar o Envio!\r\n\r\n") + recusa + "\r\n",
             temResposta);
}

void frmEnviarDocSaft_WebService::terminar(bool aceite, QString textoAoEsconder, QString textoFalha,
                                           bool esperarPrimeiro) {
    // The clock note is added only to failures; an accepted document shows just its reply.
    if (!aceite && !m_notaRelogio.isEmpty()) {
        textoAoEsconder += "\r\n" + m_notaRelogio;
        textoFalha += "\r\n" + m_notaRelogio;
    }
    // Waits esperaMs while processing events in slices of up to 50 ms, so the window repaints and
    // stays responsive.
    auto esperar = [] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < esperaMs())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    if (esperarPrimeiro && !blnDocAnulado) esperar();
    // A deferred sending hides even a failed document without offering the buttons. intResultado
    // becomes 1 only for an accepted one and otherwise stays 0.
    if (aceite || blnEnvioDiferido) {
        if (aceite) intResultado = 1;
        Relatorio(textoAoEsconder);
        if (!blnDocAnulado) esperar();
        QApplication::restoreOverrideCursor();
        esconder();
        return;
    }
    // A failure grows the window to 3700 twips, which uncovers the buttons. cmdCancelarTodos shows
    // only when several documents are being sent. exec keeps running until a button ends it.
    alturaTwips(3700);
    Relatorio(textoFalha);
    cmdEnviar->show();
    cmdCancelar->show();
    cmdCancelarTodos->setVisible(blnMandaVariosDocs);
    QApplication::restoreOverrideCursor();
}

void frmEnviarDocSaft_WebService::Regista_DocTranspATRet(db::Ligacao& conn, int32_t codigo,
                                                         const QString& mensagem, const WSGuiasAT& ws) {
    // Apostrophes in the returned text become acute accents. The values are bound as parameters,
    // DataEnvio uses the dialect's current-time expression, and the insert's result is discarded.
    QString texto = ws.TextoRetorno();
    texto.replace('\'', QString::fromUtf8("´"));
    (void)conn.executar(
        "INSERT INTO DocTranspATRet (Tipo, Numero, Ano, DataEnvio, ReturnCode, ReturnMessage, "
        "ReturnText) VALUES (?, ?, ?, " +
            conn.dialecto().agora() + ", ?, ?, ?)",
        {strTipo, strNumero, strAnoDoc, codigo, mensagem, texto});
}

// Keeps only ASCII digits, e.g. " PT 501-234 " gives "501234".
QString frmEnviarDocSaft_WebService::SoDigitos_str(const QString& texto) {
    QString r;
    for (const QChar c : texto.trimmed())
        if (c >= '0' && c <= '9') r += c;
    return r;
}

void frmEnviarDocSaft_WebService::EnviarFacturas() {
    // An installed sender takes the place of ours.
    if (enviadorFacturas())
        enviadorFacturas()(*this);
    else
        enviarFactura();
}
void frmEnviarDocSaft_WebService::EnviarGuias() {
    if (enviadorGuias())
        enviadorGuias()(*this);
    else
        enviarGuia();
}
