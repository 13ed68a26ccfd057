/*
 * Implements the dialog that edits a single value. Five line edits share one grid cell, and
 * preparar shows only those asked for, fills them from the starting text and focuses the first
 * shown. Leaving a box reformats its text as a date, a whole number or an amount. Aceitar and
 * Cancelar only record the outcome and hide the window, which ends exec(); resultado then reads
 * the value, or the *VAZIO* marker when the edit was cancelled. Carregar runs preparar, exec and
 * resultado in that order.
 */
#include "ui/dialogos/frmAlterarConteudos.h"

#include "core/ConversaoTexto.h"
#include "core/KilmoNumeroData.h"
#include "core/Sessao.h"
#include "core/TextoMoeda.h"
#include "ui/EDivFormularios.h"
#include "ui/dialogos/Comum.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The marker resultado returns for a cancelled edit, which callers compare against.
const QString kVazio = QStringLiteral("*VAZIO*");
QString numeroInicialTexto(const QString& texto) {
    // The leading number is printed with up to 15 significant digits in 'g' form, which drops
    // trailing zeros: a value of 3.50 prints as "3.5", and a very large value such as 1e20 prints
    // as "1e+20".
    return QString::number(ConversaoTexto::paraDouble(ConversaoTexto::numeroInicial(texto)), 'g', 15);
}
} // namespace

frmAlterarConteudos::frmAlterarConteudos(QWidget* parent) : Dialogo(parent) {
    setObjectName("frmAlterarConteudos");
    setWindowTitle(QStringLiteral("Alterar Conteudo"));
    lblCampoAlterar = new QLabel(QStringLiteral("Campo a Alterar"), this);
    lblCampoAlterar->setObjectName("lblCampoAlterar");
    lblCampoAlterar->setFixedWidth(EDiv::pixels(1560));
    lblCampoAlterar->setWordWrap(true);
    evalValor = new QLineEdit(QStringLiteral("0.00"), this);
    eintInteiro = new QLineEdit(QStringLiteral("1"), this);
    edatData = new QLineEdit(this);
    txtTexto = new QLineEdit(this);
    txtValor = new QLineEdit(this);
    const char* nomes[] = {"evalValor", "eintInteiro", "edatData", "txtTexto", "txtValor"};
    QLineEdit* caixas[] = {evalValor, eintInteiro, edatData, txtTexto, txtValor};
    lnLinha = new QFrame(this);
    lnLinha->setObjectName("lnLinha");
    lnLinha->setFrameShape(QFrame::HLine);
    lnLinha->setFrameShadow(QFrame::Sunken);
    cmdAceitar = new QPushButton(QStringLiteral("&Aceitar"), this);
    cmdAceitar->setObjectName("cmdAceitar");
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName("cmdCancelar");

    auto* g = new QGridLayout;
    g->addWidget(lblCampoAlterar, 0, 0);
    for (int i = 0; i < 5; ++i) {
        caixas[i]->setObjectName(nomes[i]);
        caixas[i]->setFixedWidth(EDiv::pixels(i == 1 ? 1200 : 1800));
        caixas[i]->setVisible(false);
        caixas[i]->installEventFilter(this);
        EDiv::setTag(caixas[i], QStringLiteral("1"));
        g->addWidget(caixas[i], 0, 1, Qt::AlignLeft); // all at the same place; only those asked are shown
    }
    g->setColumnStretch(1, 1);
    // Enter moves between the controls: no button answers it by default.
    cmdAceitar->setAutoDefault(false);
    cmdCancelar->setAutoDefault(false);
    EDiv::setTag(cmdAceitar, QStringLiteral("1"));
    EDiv::setTag(cmdCancelar, QStringLiteral("1"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdAceitar);
    botoes->addWidget(cmdCancelar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addStretch();
    l->addWidget(lnLinha);
    l->addLayout(botoes);
    resize(EDiv::pixels(4500), EDiv::pixels(1700));

    EDiv::instalarFiltro(this);
    connect(cmdAceitar, &QPushButton::clicked, this, [this] {
        // Hiding a dialog that is running exec() ends that call. exec()'s return code is not what
        // callers read; m_cancelado carries the outcome instead.
        m_cancelado = false;
        hide();
    });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        m_cancelado = true;
        hide();
    });
    if (!blnInibeFormLoad) Dialogos::prepararDialogo(this);
}

QString frmAlterarConteudos::formatarValor(const QString& texto) const {
    // Thousands commas typed (or left by an earlier formatting) are no part of the number.
    QString semMilhares = texto.trimmed();
    // For example, "1,234.5" becomes "1234.5" before it is formatted with m_decimais decimals.
    semMilhares.remove(u',');
    QVariant v = semMilhares;
    return Kilmo::Formata_Texto_Valor(v, m_decimais, true);
}

void frmAlterarConteudos::preparar(const QString& strNome_LBL, const QString& strConteudo_G, bool blnValor,
                                   bool blnInteiro, bool blnData, bool blnTexto,
                                   const QString& strCaption_Form, bool blntxtValor,
                                   int32_t lngNumDecimais_) {
    setWindowTitle(strCaption_Form);
    lblCampoAlterar->setText(strNome_LBL);
    m_decimais = lngNumDecimais_;
    const bool pedidos[5] = {blnValor, blnInteiro, blnData, blnTexto, blntxtValor};
    // The asked-for flags are kept because the boxes are all hidden once the window closes, so
    // resultado cannot tell from visibility which box was used.
    std::copy(std::begin(pedidos), std::end(pedidos), m_pedidos);
    if (blnValor) evalValor->setText(strConteudo_G);
    if (blnInteiro) eintInteiro->setText(numeroInicialTexto(strConteudo_G));
    if (blnData) edatData->setText(strConteudo_G);
    if (blnTexto) {
        txtTexto->setText(strConteudo_G);
        txtTexto->setFixedWidth(EDiv::pixels(4950));
        // A text box is widened, and the window with it, keeping the current height.
        resize(EDiv::pixels(7000), height());
    }
    if (blntxtValor) txtValor->setText(formatarValor(strConteudo_G));
    QLineEdit* caixas[] = {evalValor, eintInteiro, edatData, txtTexto, txtValor};
    for (int i = 0; i < 5; ++i)
        caixas[i]->setVisible(pedidos[i]);
    // Focus goes to the first box asked for, in the order value, whole number, date, text, text
    // value.
    for (int i = 0; i < 5; ++i)
        if (pedidos[i]) {
            caixas[i]->setFocus();
            break;
        }
}

QVariant frmAlterarConteudos::resultado() const {
    // When no box was asked for, the marker is returned even after Aceitar. Each later box
    // overwrites the one before, so with several asked for the last in that order wins: blnValor
    // together with blnTexto returns the text.
    QVariant r = kVazio;
    if (m_cancelado) return r;
    if (m_pedidos[0])
        r = QVariant::fromValue(
            Texto_Para_Moeda(evalValor->text(), QStringLiteral(","), QStringLiteral(".")));
    if (m_pedidos[1]) r = ConversaoTexto::paraDouble(ConversaoTexto::numeroInicial(eintInteiro->text()));
    if (m_pedidos[2]) r = edatData->text();
    if (m_pedidos[3]) r = txtTexto->text();
    if (m_pedidos[4]) r = txtValor->text();
    return r;
}

QVariant frmAlterarConteudos::Carregar(const QString& strNome_LBL, const QString& strConteudo_G,
                                       bool blnValor, bool blnInteiro, bool blnData, bool blnTexto,
                                       const QString& strCaption_Form, bool blntxtValor,
                                       int32_t lngNumDecimais_) {
    // The dialog lives on the stack with the active window as its parent, so resultado must be
    // read before this function returns and the dialog is destroyed.
    frmAlterarConteudos janela(QApplication::activeWindow());
    janela.preparar(strNome_LBL, strConteudo_G, blnValor, blnInteiro, blnData, blnTexto, strCaption_Form,
                    blntxtValor, lngNumDecimais_);
    janela.exec();
    return janela.resultado();
}

bool frmAlterarConteudos::eventFilter(QObject* obj, QEvent* ev) {
    // Only a loss of focus that janelaTrocada does not report is handled; every event is still
    // passed to the base filter, so the focus change itself always goes ahead.
    if (ev->type() != QEvent::FocusOut || Dialogos::janelaTrocada(ev)) return QDialog::eventFilter(obj, ev);
    if (obj == edatData) {
        QString t = edatData->text();
        QPointer<QLineEdit> caixa(edatData);
        // The callback given to Formata_Texto_Data does not set focus at once, which would fight
        // the focus change under way. It queues the focus return with a zero-delay timer, and the
        // QPointer skips it if the box no longer exists.
        const QString r = Kilmo::Formata_Texto_Data(t, [caixa] {
            QTimer::singleShot(0, caixa, [caixa] {
                if (caixa) caixa->setFocus();
            });
        });
        // An empty formatted result keeps the text the user typed.
        edatData->setText(r.isEmpty() ? t : r);
    } else if (obj == eintInteiro) {
        eintInteiro->setText(numeroInicialTexto(eintInteiro->text()));
    } else if (obj == evalValor || obj == txtValor) {
        auto* caixa = static_cast<QLineEdit*>(obj);
        caixa->setText(formatarValor(caixa->text()));
    }
    return QDialog::eventFilter(obj, ev);
}

void frmAlterarConteudos::closeEvent(QCloseEvent* ev) {
    // The close box cancels.
    m_cancelado = true;
    QDialog::closeEvent(ev);
}
