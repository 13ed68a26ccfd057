/*
 * Keeps one shared progress window behind a guarded pointer. ActInfo creates the window on its
 * first call, writes the two labels and pumps events, so a click on Cancelar is handled while the
 * document is being built. fechar closes and destroys the window; the next ActInfo then builds a
 * fresh one with m_continuar back at true.
 */
#include "printing/WVSProcessando.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// QPointer clears itself when the window is destroyed, so instancia, fechar and ActInfo see null
// rather than a dead window.
QPointer<WVSProcessando> g_janela;
}

WVSProcessando::WVSProcessando()
{
    setObjectName(QStringLiteral("WVSProcessando"));
    setWindowTitle(QStringLiteral("Imprimindo..."));
    // Closing by any path destroys the window, which resets the cancel state for the next
    // document.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    auto* lay = new QVBoxLayout(this);
    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setAlignment(Qt::AlignCenter);
    lblTitulo->setWordWrap(true);
    lblTitulo->setMinimumSize(300, 45);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setAlignment(Qt::AlignCenter);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    lay->addWidget(lblTitulo);
    lay->addWidget(lblInfo);
    lay->addWidget(cmdCancelar, 0, Qt::AlignHCenter);
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        QCoreApplication::processEvents();
        m_continuar = false;
    });
}

void WVSProcessando::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (QScreen* s = screen()) move(s->geometry().center() - rect().center());
}

WVSProcessando* WVSProcessando::instancia() { return g_janela.data(); }

void WVSProcessando::fechar()
{
    if (g_janela) {
        g_janela->close();
        delete g_janela.data();
    }
}

bool WVSProcessando::ActInfo(const QString& strInfoPags, const QString& Titulo)
{
    if (!g_janela) g_janela = new WVSProcessando();
    WVSProcessando* j = g_janela;
    j->m_esconder = false;
    // While a modal window is up the progress window stays out of sight.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != j) j->m_esconder = true;
    else if (!j->isVisible()) j->show();
    j->lblTitulo->setText(Titulo);
    j->lblInfo->setText(strInfoPags);
    // repaint paints at once because the caller is busy building the document, and the event loop
    // only runs in the processEvents below.
    j->lblInfo->repaint();
    const bool resultado = j->m_continuar;
    QCoreApplication::processEvents();
    return resultado;
}
