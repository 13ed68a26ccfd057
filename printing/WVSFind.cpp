/*
 * Runs the modal find dialog over the preview. ShowProcurar builds or reuses one dialog, binds it
 * to a preview, fills the page range with the page in view and the last page, and runs it. Each
 * press of Procurar asks the preview for the next match after m_posicao within that range. It then
 * shows that page, refreshes the preview window's page label and, when chkMarca is ticked, frames
 * the match. m_posicao and m_ultimaPagina persist between presses, so repeated presses walk
 * through the matches; closing the preview calls fechar.
 */
#include "printing/WVSFind.h"

#include "core/CaixaMensagem.h"
#include "printing/WVSPrint.h"

#include <QCheckBox>
#include <QEvent>
#include <cmath>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
// Null until ShowProcurar builds the dialog, and null again after closing deletes it
// (WA_DeleteOnClose).
QPointer<WVSFind> g_find;

// Each box has its whole text selected when it takes the focus; a page box
// whose text is not a number becomes "1" when the focus leaves it. The text
// to find is kept as typed.
class CaixaProcurar : public QObject {
public:
    CaixaProcurar(QObject* pai, bool pagina) : QObject(pai), m_pagina(pagina) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* t = qobject_cast<QLineEdit*>(o);
        if (t && m_pagina && e->type() == QEvent::FocusOut) {
            bool ok;
            t->text().trimmed().toDouble(&ok);
            if (!ok) {
                t->setText(QStringLiteral("1"));
                t->setFocus();
            }
        } else if (t && e->type() == QEvent::FocusIn) {
            t->selectAll();
        }
        // Returning false lets each box still handle every event itself.
        return false;
    }

private:
    bool m_pagina;
};
} // namespace

WVSFind::WVSFind(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("WVSFind"));
    setWindowTitle(QStringLiteral("Procurar"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* g = new QGridLayout(this);
    Label2 = new QLabel(QStringLiteral("Página Inicial :"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtPagIni = new QLineEdit(this);
    txtPagIni->setObjectName(QStringLiteral("txtPagIni"));
    Label3 = new QLabel(QStringLiteral("Página Final :"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    txtPagFim = new QLineEdit(this);
    txtPagFim->setObjectName(QStringLiteral("txtPagFim"));
    chkMarca = new QCheckBox(QStringLiteral("&Marcar o texto encontrado"), this);
    chkMarca->setObjectName(QStringLiteral("chkMarca"));
    chkDifMn = new QCheckBox(QStringLiteral("&Diferenciar Maisc e Min."), this);
    chkDifMn->setObjectName(QStringLiteral("chkDifMn"));
    Label1 = new QLabel(QStringLiteral("Texto a Procurar :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtTexto = new QLineEdit(this);
    txtTexto->setObjectName(QStringLiteral("txtTexto"));
    cmdProcurar = new QPushButton(QStringLiteral("&Procurar"), this);
    cmdProcurar->setObjectName(QStringLiteral("cmdProcurar"));
    cmdProcurar->setDefault(true);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    txtPagIni->setMaximumWidth(60);
    txtPagFim->setMaximumWidth(60);
    g->addWidget(Label2, 0, 0);
    g->addWidget(txtPagIni, 0, 1);
    g->addWidget(chkMarca, 0, 2);
    g->addWidget(Label3, 1, 0);
    g->addWidget(txtPagFim, 1, 1);
    g->addWidget(chkDifMn, 1, 2);
    g->addWidget(Label1, 2, 0, 1, 3);
    g->addWidget(txtTexto, 3, 0, 1, 3);
    auto* botoes = new QHBoxLayout();
    botoes->addStretch();
    botoes->addWidget(cmdProcurar);
    botoes->addWidget(cmdCancelar);
    g->addLayout(botoes, 4, 0, 1, 3);
    // One filter object serves both page boxes; the text box gets its own filter, with no page
    // check.
    auto* pagina = new CaixaProcurar(this, true);
    txtPagIni->installEventFilter(pagina);
    txtPagFim->installEventFilter(pagina);
    txtTexto->installEventFilter(new CaixaProcurar(this, false));
    setTabOrder(txtTexto, cmdProcurar);
    connect(cmdProcurar, &QPushButton::clicked, this, &WVSFind::Procurar);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

WVSFind* WVSFind::instancia() { return g_find.data(); }

void WVSFind::fechar()
{
    if (g_find) g_find->close();
}

// PagIni is the page in view and PagFim the last page, as WVSPrint passes them; exec blocks until
// the dialog closes.
bool WVSFind::ShowProcurar(impressao::VsPrinter* VPrinter, int16_t PagIni, int16_t PagFim, const QString&, QWidget* pai)
{
    if (!g_find) g_find = new WVSFind(pai);
    WVSFind* f = g_find;
    f->mvPrinter = VPrinter;
    f->txtPagFim->setText(QString::number(PagFim));
    f->txtPagIni->setText(QString::number(PagIni));
    f->txtTexto->setFocus();
    f->exec();
    return false;
}

bool WVSFind::Procurar()
{
    if (!mvPrinter) return false;
    // Page boxes are read as numbers and rounded, so "2.5" gives 3.
    int paginaIni = int(std::lround(txtPagIni->text().trimmed().toDouble()));
    const int paginaFim = int(std::lround(txtPagFim->text().trimmed().toDouble()));
    const bool marca = chkMarca->isChecked();
    const bool maiusculas = chkDifMn->isChecked();
    impressao::Ocorrencia o;
    for (;;) {
        o = mvPrinter->Find(txtTexto->text(), maiusculas, paginaIni, paginaFim, m_posicao);
        // A match on a page past the last one reached means the search has moved on. The start box
        // then shows that page, the position restarts at the top and the search is repeated from
        // there, so the topmost match on the new page is found.
        if (o.pagina > m_ultimaPagina) {
            txtPagIni->setText(QString::number(o.pagina));
            m_posicao = 0;
            m_ultimaPagina = int16_t(o.pagina);
            paginaIni = o.pagina;
            o = mvPrinter->Find(txtTexto->text(), maiusculas, paginaIni, paginaFim, m_posicao);
        }
        break;
    }
    // A negative page means there is no further match. The frame is cleared and the position
    // restarts at 0 for the next search, while m_ultimaPagina keeps its value.
    if (o.pagina < 0) {
        mvPrinter->limparRealce();
        CaixaMensagem::mostrar(QStringLiteral("Fim de Pesquisa!"), QStringLiteral("informacao"));
        m_posicao = 0;
        return false;
    }
    mvPrinter->setPreviewPage(o.pagina);
    if (auto* w = qobject_cast<WVSPrint*>(mvPrinter->window())) w->ActLabelPag();
    // The frame is the match widened by 20 on each side and by 10 above and below.
    if (marca) mvPrinter->setRealce(o.pagina, o.r.adjusted(-20, -10, 20, 10));
    else mvPrinter->limparRealce();
    // The area asked to scroll into view extends 1000 below the match, pulling the text under it
    // into view as well.
    mvPrinter->ScrollIntoView(QRectF(o.r.left(), o.r.top(), o.r.width(), o.r.height() + 1000));
    // The next press continues below this match's bottom edge.
    m_posicao = o.r.bottom();
    return true;
}
