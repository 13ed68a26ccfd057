/*
 * Searches a tree's node texts for the user's words. The member procurar picks the start position
 * from the radio buttons and the current node. Procura_Proximo flattens the tree into a pre-order
 * list and hands the node texts to ProcuraArvore::procurar, which scans from that position. lngPos
 * carries over between searches, so Proc. Proximo continues one past the last hit. When nothing
 * more matches, a message is shown and the first node is selected. The finder hides itself on a
 * hit and on Cancelar, keeping the text for the next opening.
 */
#include "ui/dialogos/frmProcurar.h"

#include "core/CaixaMensagem.h"
#include "core/EDivFormato.h"
#include "ui/EDivFormularios.h"
#include "ui/KilmoFormularios.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace ProcuraArvore {
// Example: T "conta+ADM", texts ["Admin", "Contas ADM"] and lngPos 1 give 2. "ADMIN" lacks
// "CONTA"; "CONTAS ADM" holds both words.
int32_t procurar(const QString& T, const QStringList& textos, int32_t lngPos) {
    QVariantList pedacos;
    EDiv::StripString(T, QStringLiteral("+"), pedacos);
    QStringList palavras;
    for (const QVariant& p : pedacos)
        palavras << p.toString().toUpper();
    // The count is capped to the int32 range so the 1-based index cannot overflow. A start below 1
    // begins at the first text.
    const int32_t n = int32_t(std::min<qsizetype>(textos.size(), INT32_MAX));
    for (int32_t i = std::max<int32_t>(lngPos, 1); i <= n; ++i) {
        const QString texto = textos.at(i - 1).toUpper();
        if (texto.isEmpty()) continue;
        bool todas = true;
        for (const QString& p : palavras)
            if (!texto.contains(p)) {
                todas = false;
                break;
            }
        if (todas) return i;
    }
    return 0;
}
} // namespace ProcuraArvore

namespace {
QFont fonte(double pontos, bool negrito) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}
} // namespace

frmProcurar::frmProcurar(QWidget* parent) : QDialog(parent) {
    setObjectName("frmProcurar");
    setWindowTitle(QStringLiteral("Procurar"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Label1 = new QLabel(QStringLiteral("&Texto a Procurar:"), this);
    Label1->setObjectName("Label1");
    Label1->setFont(fonte(9.75, false));
    txtTexto = new QLineEdit(this);
    txtTexto->setObjectName("txtTexto");
    Label1->setBuddy(txtTexto);
    cmdProcurar = new QPushButton(QStringLiteral("&Procurar"), this);
    cmdProcurar->setObjectName("cmdProcurar");
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName("cmdCancelar");
    cmdProcProx = new QPushButton(QStringLiteral("Proc. Pro&ximo"), this);
    cmdProcProx->setObjectName("cmdProcProx");
    for (QPushButton* b : {cmdProcurar, cmdCancelar, cmdProcProx}) {
        b->setFont(fonte(9.75, true));
        // With autoDefault off and Procurar as the default button, Enter runs Procurar whichever
        // button has focus.
        b->setAutoDefault(false);
    }
    cmdProcurar->setDefault(true);
    EDiv::setCancel(cmdCancelar, true);
    optInicio = new QRadioButton(QStringLiteral("do &Início"), this);
    optInicio->setObjectName("optInicio");
    optApartir = new QRadioButton(QStringLiteral("&Apartir da Posição"), this);
    optApartir->setObjectName("optApartir");

    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0, 1, 2);
    g->addWidget(txtTexto, 1, 0, 1, 2);
    g->addWidget(optInicio, 0, 2);
    g->addWidget(optApartir, 1, 2);
    g->addWidget(cmdProcurar, 2, 0);
    g->addWidget(cmdProcProx, 2, 1);
    g->addWidget(cmdCancelar, 2, 2);
    setTabOrder(txtTexto, cmdProcurar);
    setTabOrder(cmdProcurar, cmdCancelar);
    setTabOrder(cmdCancelar, cmdProcProx);
    setTabOrder(cmdProcProx, optInicio);
    setTabOrder(optInicio, optApartir);
    // Size and position are given in twips and converted to pixels.
    resize(EDiv::pixels(6030), EDiv::pixels(1260));
    move(EDiv::pixels(2295), EDiv::pixels(3375));

    txtTexto->installEventFilter(this);
    connect(cmdProcurar, &QPushButton::clicked, this, [this] { procurar(false); });
    connect(cmdProcProx, &QPushButton::clicked, this, [this] { procurar(true); });
    // Only Cancelar writes gstrTexto. A successful search just hides, and because m_carregado
    // stays true, the next show keeps whatever text is in the box.
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        gstrTexto = txtTexto->text();
        m_carregado = false; // unloaded: the next opening loads it again
        hide();
    });
}

void frmProcurar::setArvore(QTreeWidget* arvore) {
    m_arvore = arvore;
}

// An explicitly set tree comes first; otherwise frmAcessos is looked up on every call. Null when
// neither exists.
QTreeWidget* frmProcurar::arvore() const {
    if (m_arvore) return m_arvore;
    if (QWidget* acessos = Janelas::formulario(QStringLiteral("frmAcessos")))
        return acessos->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    return nullptr;
}

// Esc and the close box go through reject, so they save the text and unload just like the Cancelar
// button.
void frmProcurar::reject() {
    cmdCancelar->click();
}

void frmProcurar::showEvent(QShowEvent* ev) {
    if (!m_carregado) {
        m_carregado = true;
        txtTexto->setText(gstrTexto);
        optApartir->setChecked(true);
    }
    QDialog::showEvent(ev);
}

bool frmProcurar::eventFilter(QObject* obj, QEvent* ev) {
    // The selection is deferred by a zero-delay timer so it runs after the focus-in event has been
    // handled.
    if (obj == txtTexto && ev->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtTexto, [this] { EDiv::Sel(txtTexto); });
    return QDialog::eventFilter(obj, ev);
}

// The iterator visits each node before its children, top to bottom, which gives the 1-based
// positions the searches use.
QList<QTreeWidgetItem*> frmProcurar::nos(QTreeWidget* V) const {
    QList<QTreeWidgetItem*> r;
    for (QTreeWidgetItemIterator it(V); *it; ++it)
        r << *it;
    return r;
}

// On a match, lngPos records the node's position. With no match, lngPos goes back to 1 and the
// first node is returned, so the caller selects it after the message.
QTreeWidgetItem* frmProcurar::Procura_Proximo(const QString& T, QTreeWidget* V) {
    const auto lista = nos(V);
    if (lista.isEmpty()) return nullptr;
    QStringList textos;
    for (QTreeWidgetItem* n : lista)
        textos << n->text(0);
    if (const int32_t i = ProcuraArvore::procurar(T, textos, lngPos)) {
        lngPos = i;
        return lista.at(i - 1);
    }
    CaixaMensagem::mostrar(QStringLiteral("Não há mais Items com esta condição !"),
                           QStringLiteral("informacao"));
    lngPos = 1;
    return lista.first();
}

void frmProcurar::procurar(bool proximo) {
    QTreeWidget* V = arvore();
    // Without a tree or nodes there is nothing to search: the finder stays open.
    if (!V || V->topLevelItemCount() == 0) return;
    const auto lista = nos(V);
    if (proximo) {
        // Proc. Proximo starts one past the last hit, held at INT32_MAX instead of wrapping; with
        // do Início checked, it restarts at 1 every time.
        lngPos = lngPos < INT32_MAX ? lngPos + 1 : lngPos;
        if (optInicio->isChecked()) lngPos = 1;
    } else if (optInicio->isChecked()) {
        lngPos = 1;
    } else {
        // Procurar from the position starts at the current node itself, which can match again;
        // e.g. a current node third in the list gives lngPos 3.
        const qsizetype i = lista.indexOf(V->currentItem());
        lngPos = i >= 0 ? int32_t(i + 1) : 1; // no selected node: from the first
    }
    QTreeWidgetItem* no = Procura_Proximo(txtTexto->text().trimmed(), V);
    if (!no) return;
    no->setExpanded(true);
    V->setCurrentItem(no);
    hide();
}
