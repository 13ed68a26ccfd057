/*
 * Lists the entity's posted listings with the delivery address each one uses, and lets the user
 * change the current row's address. The new address is either one picked from the entity's
 * delivery addresses or the entity's own address. Rows are read once in the constructor and after
 * that are only edited in the list model. fechar collects them through linhas and hands them all
 * to Moradas::gravarListagens, closing only when that succeeds. The hidden code field and label
 * receive the lookup's choice before it is copied into the row.
 */
#include "entities/frmMoradasListagens.h"

#include "core/Sessao.h"
#include "entities/JanelasMoradas.h"
#include "lookups/PesquisaTabelas.h"
#include "ui/listas/KilmoListas.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Column indexes in the order Cria_lvwLISTA defines them; the two code columns are given width 0.
enum Coluna { cCodigo, cNome, cCodigoMorada, cMorada };
// Index 0 holds clients and 1 suppliers, as Mostrar chooses.
QString entidadeListagens[2]; // the last code given, per twin
} // namespace

frmMoradasListagens::frmMoradasListagens(const Moradas::Gemeo& g, const QString& entidade, QWidget* parent)
    : QDialog(parent), m_g(g), m_entidade(entidade) {
    JanelasMoradas::prepararDialogo(this, g.janelaListagens.toLatin1().constData(),
                             g.tipo == Moradas::Tipo::Cliente ? QStringLiteral("Controlo de Listagens (Clientes)")
                                                             : QStringLiteral("Controlo de Listagens (Fornecedores)"));
    // The close box is removed, leaving Fechar, which saves the choices, as the button that closes
    // the window.
    setWindowFlags((windowFlags() & ~Qt::WindowCloseButtonHint) | Qt::Tool);
    lvwLista = JanelasMoradas::criar<ListView>(this, "lvwLista");
    lvwLista->setFullRowSelect(true);
    lvwLista->setMinimumSize(EDiv::pixels(6495), EDiv::pixels(3375));
    cmdMoradas = JanelasMoradas::botao(this, "cmdMoradas", QStringLiteral("Alterar Morada (Tabela)"));
    cmdCancelarMorada = JanelasMoradas::botao(this, "cmdCancelarMorada", QStringLiteral("Alterar para Morada da Ficha"));
    cmdFechar = JanelasMoradas::botao(this, "cmdFechar", QStringLiteral("&Fechar"));
    txtCodigo = JanelasMoradas::criar<QLineEdit>(this, "txtCodigo", QString());
    lblDescricao = JanelasMoradas::criar<QLabel>(this, "lblDescricao", QString());
    txtCodigo->hide();
    lblDescricao->hide();
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {cmdMoradas, cmdCancelarMorada, cmdFechar}) botoes->addWidget(b);
    auto* l = new QVBoxLayout(this);
    l->addWidget(lvwLista);
    l->addLayout(botoes);

    Kilmo::Cria_lvwLISTA(*lvwLista, QStringLiteral("Código,0/ Nome da Listagem,3500/Cód. Morada,0/Morada,2600/"));
    ModeloLista& m = lvwLista->modelo();
    for (const Moradas::LinhaListagem& r : Moradas::lerListagens(ConnEmpresa, m_g, m_entidade)) {
        const int linha = m.adicionarLinha(r.codigo);
        for (const QString& t : {r.nome, r.codigoMorada, r.morada}) m.adicionarSubItem(linha, t);
    }
    // Rows are numbered from 1, so this selects the first row.
    if (m.numLinhas() > 0) m.setAtual(1);

    connect(cmdMoradas, &QPushButton::clicked, this, [this] {
        // An empty list has no row to change.
        if (lvwLista->modelo().numLinhas() == 0) return;
        txtCodigo->clear();
        lblDescricao->clear();
        if (m_g.tipo == Moradas::Tipo::Cliente)
            PesquisaTabelas::ClientesMoradas_LISTA(m_entidade, txtCodigo, lblDescricao, true, "", "");
        else
            PesquisaTabelas::FornecedoresMoradas_LISTA(m_entidade, txtCodigo, lblDescricao, true, "", "");
        // Both hidden widgets are cleared before the lookup, so a blank code means nothing was
        // chosen, and the row goes back to the entity's own address.
        if (txtCodigo->text().trimmed().isEmpty())
            porNaLinha(QString::fromLatin1(Moradas::kCodigoProprio), QString::fromUtf8(Moradas::kMoradaFicha));
        else
            porNaLinha(txtCodigo->text(), lblDescricao->text());
    });
    connect(cmdCancelarMorada, &QPushButton::clicked, this, [this] {
        porNaLinha(QString::fromLatin1(Moradas::kCodigoProprio), QString::fromUtf8(Moradas::kMoradaFicha));
    });
    connect(cmdFechar, &QPushButton::clicked, this, &frmMoradasListagens::fechar);
    JanelasMoradas::finalizar(this);
}

void frmMoradasListagens::porNaLinha(const QString& codigo, const QString& morada) {
    ModeloLista& m = lvwLista->modelo();
    const int linha = m.atual();
    // Row numbers start at 1, so 0 or less means there is no current row.
    if (m.numLinhas() == 0 || linha <= 0) return;
    m.setTexto(linha, cCodigoMorada, codigo);
    m.setTexto(linha, cMorada, morada);
}

QList<Moradas::LinhaListagem> frmMoradasListagens::linhas() const {
    QList<Moradas::LinhaListagem> r;
    const ModeloLista& m = lvwLista->modelo();
    for (int i = 1; i <= m.numLinhas(); ++i)
        r.append({m.texto(i, cCodigo), m.texto(i, cNome), m.texto(i, cCodigoMorada), m.texto(i, cMorada)});
    return r;
}

void frmMoradasListagens::fechar() {
    // A failed save is rolled back and reported; the window stays with the choices.
    if (Moradas::gravarListagens(ConnEmpresa, m_g, m_entidade, linhas(), windowTitle())) accept();
}

// Slot 0 is for clients and slot 1 for suppliers; a blank code reuses the slot's last entity.
void frmMoradasListagens::Mostrar(const Moradas::Gemeo& g, const QString& entidade) {
    QString& ultima = entidadeListagens[g.tipo == Moradas::Tipo::Cliente ? 0 : 1];
    if (!entidade.trimmed().isEmpty()) ultima = entidade;
    frmMoradasListagens f(g, ultima);
    f.exec();
}
