/*
 * Shows an entity's address tree and drives its actions for both twins; m_g decides the tables and
 * texts. Each kind has one JanelaMoradas, a function-local static. Its Carregar sets the entity,
 * builds the form if needed, fills the tree through Moradas::lerArvore, runs the form modally,
 * then deletes it and answers the code chosen with Seleccionar. The buttons hand work to the
 * editor, to the listings window and to the delete checks, and always take the entity from the
 * shared JanelaMoradas. instalarJanelas exposes both Carregar entry points to PesquisaTabelas.
 */
#include "entities/frmMoradas.h"

#include "core/CaixaMensagem.h"
#include "core/EDivAlert.h"
#include "entities/JanelasMoradas.h"
#include "entities/frmMoradasADD.h"
#include "entities/frmMoradasListagens.h"
#include "core/Sessao.h"
#include "lookups/PesquisaTabelas.h"

#include <QApplication>
#include <QHBoxLayout>
#include <algorithm>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Item data role holding each line's address code, which the selection, change and delete actions
// read back.
constexpr int kTag = Qt::UserRole;
}

frmMoradas::frmMoradas(const Moradas::Gemeo& g, QWidget* parent) : QDialog(parent), m_g(g) {
    JanelasMoradas::prepararDialogo(this, g.janela.toLatin1().constData(), g.caption);
    trvMoradas = JanelasMoradas::criar<QTreeWidget>(this, "trvMoradas");
    trvMoradas->setHeaderHidden(true);
    QFont fonte(QStringLiteral("Courier New"));
    fonte.setStyleHint(QFont::Monospace);
    fonte.setFixedPitch(true);
    fonte.setPointSizeF(8.25);
    trvMoradas->setFont(fonte);
    trvMoradas->setMinimumSize(EDiv::pixels(8535), EDiv::pixels(4095));
    cmdAdicionar = JanelasMoradas::botao(this, "cmdAdicionar", QStringLiteral("&Adicionar Morada"));
    cmdAlterar = JanelasMoradas::botao(this, "cmdAlterar", QStringLiteral("A&lterar Morada"));
    cmdEliminar = JanelasMoradas::botao(this, "cmdEliminar", QStringLiteral("&Eliminar Morada"));
    cmdListagens = JanelasMoradas::botao(this, "cmdListagens", QStringLiteral("&Controlo de Listagens"));
    cmdSelecionar = JanelasMoradas::botao(this, "cmdSelecionar", QStringLiteral("&Seleccionar Morada"));
    cmdFechar = JanelasMoradas::botao(this, "cmdFechar", QStringLiteral("&Fechar"));
    auto* botoes = new QHBoxLayout;
    // Minimum sizes are in twips converted to pixels.
    for (QPushButton* b : {cmdAdicionar, cmdAlterar, cmdEliminar, cmdListagens, cmdSelecionar, cmdFechar}) {
        // Never narrower than the caption: the six captions are longer than the buttons' width.
        b->setMinimumSize(std::max(EDiv::pixels(1335), b->sizeHint().width()), EDiv::pixels(450));
        botoes->addWidget(b);
    }
    auto* l = new QVBoxLayout(this);
    l->addWidget(trvMoradas);
    l->addLayout(botoes);

    connect(cmdAdicionar, &QPushButton::clicked, this,
            [this] { frmMoradasADD::Carregar(m_g, janelaMoradas(m_g).entidade(), QString()); });
    connect(cmdAlterar, &QPushButton::clicked, this, &frmMoradas::alterar);
    connect(cmdEliminar, &QPushButton::clicked, this, &frmMoradas::eliminar);
    connect(cmdListagens, &QPushButton::clicked, this,
            [this] { frmMoradasListagens::Mostrar(m_g, janelaMoradas(m_g).entidade()); });
    connect(cmdSelecionar, &QPushButton::clicked, this, [this] {
        emit escolhida(tagSelecionada());
        accept();
    });
    connect(cmdFechar, &QPushButton::clicked, this, &QDialog::reject);
    JanelasMoradas::finalizar(this);
}

// Top nodes get a folder icon, bold blue text and become the parent of the lines that follow them.
// The caption changes only when the entity exists, and the cursor waits while the tree is read.
bool frmMoradas::preencher(const QString& entidade) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    trvMoradas->clear();
    const Moradas::Arvore a = Moradas::lerArvore(ConnEmpresa, m_g, entidade);
    if (a.entidadeExiste) setWindowTitle(Moradas::captionJanela(m_g, a));
    const QIcon icone = style()->standardIcon(QStyle::SP_DirIcon);
    QTreeWidgetItem* nodo = nullptr;
    for (const Moradas::LinhaArvore& l : a.linhas) {
        QTreeWidgetItem* item;
        if (l.topo) {
            item = nodo = new QTreeWidgetItem(trvMoradas);
            item->setIcon(0, icone);
            QFont f = trvMoradas->font();
            f.setBold(true);
            item->setFont(0, f);
            item->setForeground(0, QColor(0, 0, 255));
        } else {
            item = new QTreeWidgetItem(nodo);
        }
        item->setText(0, l.texto);
        item->setData(0, kTag, l.tag);
    }
    QApplication::restoreOverrideCursor();
    trvMoradas->setFocus();
    return a.entidadeExiste;
}

QString frmMoradas::tagSelecionada() const {
    const QTreeWidgetItem* i = trvMoradas->currentItem();
    return i ? i->data(0, kTag).toString() : QString();
}

// No selection and the own address "000" are refused alike.
void frmMoradas::alterar() {
    const QString tag = tagSelecionada();
    if (tag.isEmpty() || tag == QLatin1String(Moradas::kCodigoProprio)) {
        CaixaMensagem::mostrar(QStringLiteral("Morada Reservada\n") + m_g.alterarReservada, "critico");
        return;
    }
    frmMoradasADD::Carregar(m_g, janelaMoradas(m_g).entidade(), tag);
}

// Runs its steps in order: the reserved check, the three in-use checks, the confirmation, the
// delete, and a reload. Alert answers the 1-based button index, so 2 is "Sim".
void frmMoradas::eliminar() {
    const QString tag = tagSelecionada();
    if (tag.isEmpty() || tag == QLatin1String(Moradas::kCodigoProprio)) {
        CaixaMensagem::mostrar(QStringLiteral("Morada Reservada\nNão pode Eliminar"), "critico");
        return;
    }
    const QString entidade = janelaMoradas(m_g).entidade();
    if (const auto recusa = Moradas::recusaEliminar(ConnEmpresa, m_g, entidade, tag)) {
        CaixaMensagem::mostrar(*recusa, "informacao");
        return;
    }
    if (EDiv::Alert(QStringLiteral("Confirma a Eliminação da Morada?"), {QStringLiteral("Não"), QStringLiteral("Sim")}) !=
        2) {
        trvMoradas->setFocus();
        return;
    }
    Moradas::eliminarMorada(ConnEmpresa, m_g, entidade, tag);
    // The window is still visible here, so Carregar only refills the tree and returns without
    // running it again.
    janelaMoradas(m_g).Carregar(entidade, false);
}

// A blank entity keeps the previous one, and "aberta" is read before the form is created. Called
// again while the form is open, it just refills the tree and answers empty. Fechar leaves
// m_escolhido cleared, so the caller gets empty. Hiding Seleccionar for the entity's own form
// lasts only until the form is deleted.
QString JanelaMoradas::Carregar(const QString& strEntidade, bool blnChamado_Pela_Ficha) {
    if (!strEntidade.trimmed().isEmpty()) m_entidade = strEntidade;
    const bool aberta = m_form && m_form->isVisible();
    if (!m_form) {
        m_form = new frmMoradas(m_g);
        QObject::connect(m_form, &frmMoradas::escolhida, m_form, [this](const QString& c) { m_escolhido = c; });
    }
    m_form->preencher(m_entidade);
    if (blnChamado_Pela_Ficha) m_form->cmdSelecionar->hide();
    m_escolhido.clear();
    if (aberta) return {};
    m_form->exec();
    delete m_form; // unloaded: the next opening builds a fresh window
    return m_escolhido;
}

// One window per kind, built on first use and shared by every caller.
JanelaMoradas& frmClientesMoradas() {
    static JanelaMoradas j(Moradas::Tipo::Cliente);
    return j;
}

JanelaMoradas& frmForneceMoradas() {
    static JanelaMoradas j(Moradas::Tipo::Fornecedor);
    return j;
}

JanelaMoradas& janelaMoradas(const Moradas::Gemeo& g) {
    return g.tipo == Moradas::Tipo::Cliente ? frmClientesMoradas() : frmForneceMoradas();
}

namespace Moradas {
// Connects the lookup module's two hooks to the client and supplier windows, so PesquisaTabelas
// can open them without including this file.
void instalarJanelas() {
    PesquisaTabelas::frmClientesMoradas_Carregar = [](const QString& dono, bool ficha) {
        return frmClientesMoradas().Carregar(dono, ficha);
    };
    PesquisaTabelas::frmForneceMoradas_Carregar = [](const QString& dono, bool ficha) {
        return frmForneceMoradas().Carregar(dono, ficha);
    };
}
} // namespace Moradas
