/*
 * Shows one user's rows of the acessos table as a tree of check marks and writes the marks back.
 * construirArvore reads the rows ordered by key and builds three levels: top-level nodes, form
 * nodes under them and control nodes under the forms. Each node keeps its row's key in
 * Qt::UserRole, and gravar uses that key to update the row in one transaction. The context menu
 * and the buttons change marks, expand or collapse the tree, open the cached find window or
 * recreate the user's rows.
 */
#include "session/frmAcessos.h"

#include "core/CaixaMensagem.h"
#include "core/ErroAdo.h"
#include "core/Sessao.h"
#include "platform/Prompt.h"
#include "session/Acessos.h"
#include "session/Versoes.h"
#include "ui/dialogos/frmProcurar.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
void marcar(QTreeWidgetItem* it, bool sim) { it->setCheckState(0, sim ? Qt::Checked : Qt::Unchecked); }
void inverter(QTreeWidgetItem* it) { marcar(it, it->checkState(0) != Qt::Checked); }
// Makes a checkable node showing texto, with the row key in Qt::UserRole; gravar reads that key
// back for its UPDATE.
QTreeWidgetItem* no(const QString& chave, const QString& texto, bool marcado) {
    auto* it = new QTreeWidgetItem(QStringList{texto});
    it->setData(0, Qt::UserRole, chave);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    marcar(it, marcado);
    return it;
}
} // namespace

frmAcessos::frmAcessos(QWidget* pai) : QDialog(pai) {
    setObjectName("frmAcessos");
    setWindowTitle("Manutenção de Acessos por Utilizador");
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    cmdGravar = new QPushButton("&Gravar", this);
    cmdGravar->setObjectName("cmdGravar");
    cmdRecarregar = new QPushButton("&Recarregar", this);
    cmdRecarregar->setObjectName("cmdRecarregar");
    cmdProcurar = new QPushButton("&Procurar Item", this);
    cmdProcurar->setObjectName("cmdProcurar");
    cmdCancelar = new QPushButton("&Cancelar", this);
    cmdCancelar->setObjectName("cmdCancelar");
    for (QPushButton* b : {cmdGravar, cmdRecarregar, cmdProcurar, cmdCancelar}) b->setAutoDefault(false);

    auto* g = new QGridLayout(this);
    g->addWidget(TreeView1, 0, 0, 1, 4);
    g->addWidget(cmdGravar, 1, 0);
    g->addWidget(cmdRecarregar, 1, 1);
    g->addWidget(cmdProcurar, 1, 2);
    g->addWidget(cmdCancelar, 1, 3);
    // Integer division gives an initial size of 601 by 386 pixels.
    resize(9015 / 15, 5800 / 15);

    Menu = new QMenu("Menu", this);
    Menu->setObjectName("Menu");
    LigaDesliga = Menu->addAction("Ligar/Desligar Item e SubItems");
    LigaDesliga->setObjectName("LigaDesliga");
    LigaDesligatodos = Menu->addAction("Ligar/Desligar Todos os Items");
    LigaDesligatodos->setObjectName("LigaDesligatodos");
    expandir = Menu->addAction("Expandir Todos os Items");
    expandir->setObjectName("expandir");
    fechaexp = Menu->addAction("Fechar Todos os items Expandidos");
    fechaexp->setObjectName("fechaexp");
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { Menu->popup(TreeView1->viewport()->mapToGlobal(p)); });
    // Flips the current item and its direct children, each one on its own, so a child that
    // differed from its parent still differs afterwards; grandchildren are not touched.
    connect(LigaDesliga, &QAction::triggered, this, [this] {
        QTreeWidgetItem* it = TreeView1->currentItem();
        if (!it) return;
        inverter(it);
        for (int i = 0; i < it->childCount(); ++i) inverter(it->child(i));
    });
    // Flips every node of the tree, each one on its own rather than all to the same state.
    connect(LigaDesligatodos, &QAction::triggered, this, [this] {
        for (QTreeWidgetItemIterator i(TreeView1); *i; ++i) inverter(*i);
    });
    connect(expandir, &QAction::triggered, TreeView1, &QTreeWidget::expandAll);
    connect(fechaexp, &QAction::triggered, TreeView1, &QTreeWidget::collapseAll);

    connect(cmdGravar, &QPushButton::clicked, this, [this] {
        if (gravar()) accept();
    });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Recreates the user's rows and then rejects the dialog without rebuilding the tree, so
    // ShowForm's caller sees a rejected dialog.
    connect(cmdRecarregar, &QPushButton::clicked, this, [this] {
        Acessos::CriaTodososAcessos(m_utilizador, 1);
        hide();
        reject();
    });
    connect(cmdProcurar, &QPushButton::clicked, this, [this] {
        procura()->exec();
        TreeView1->setFocus();
    });
}

// Rows arrive sorted by key. For example, keys "P", "PA" and "PA1", where "PA" has a different
// form and caption from "P" and "PA1" has the same ones as "PA", give root P, form node PA under
// it and control node PA1 under PA. A key that does not start with the current root's key (case
// ignored) opens a new root. A control row that comes before any form row goes directly under the
// root.
bool frmAcessos::construirArvore() {
    TreeView1->clear();
    const QString programa = Programa::nome();
    db::Recordset rs =
        ConnEmpresa.abrirRs("SELECT chave, value, form, caption, ctrlcap FROM acessos WHERE utilizador = ? ORDER BY chave",
                            {m_utilizador});
    // A query that failed or returned nothing leaves the tree empty and reports false.
    if (!rs.aberto() || rs.eof()) return false;
    QTreeWidgetItem* raiz = nullptr;
    QTreeWidgetItem* formAtual = nullptr;
    QString prefixo, chaveForm;
    const auto novaRaiz = [&](const QString& chave, const QString& formCaption, bool marcado) {
        raiz = no(chave, chave, marcado);
        TreeView1->addTopLevelItem(raiz);
        formAtual = raiz;
        prefixo = chave;
        chaveForm = formCaption;
    };
    for (; !rs.eof(); rs.moveNext()) {
        const QString chave = rs.texto(0);
        // A row counts as marked only when value is not null and is numerically non-zero.
        const bool marcado = !rs.nulo(1) && rs.valor(1).toDouble() != 0;
        // Form name and caption joined together form the grouping key, so a caption change alone
        // also starts a new form node.
        const QString formCaption = rs.texto(2) + rs.texto(3);
        if (!raiz) {
            // A root whose key is the running program's name takes its mark from CheckUtilizApp
            // instead of the value column.
            novaRaiz(chave, formCaption, chave == programa ? Acessos::CheckUtilizApp(m_utilizador) : marcado);
            raiz->setExpanded(true);
        } else if (!chave.startsWith(prefixo, Qt::CaseInsensitive)) {
            novaRaiz(chave, formCaption, chave == programa ? Acessos::CheckUtilizApp(m_utilizador) : marcado);
        } else if (formCaption != chaveForm) {
            formAtual = no(chave, rs.texto(3), marcado);
            raiz->addChild(formAtual);
            chaveForm = formCaption;
        } else {
            const QString c = Acessos::semAcelerador(rs.texto(4));
            // Controls that botaoSemDireito filters out get no node, so gravar never updates their
            // rows.
            if (Acessos::botaoSemDireito({QString(), c})) continue;
            formAtual->addChild(no(chave, c, marcado));
        }
    }
    // At least one row exists here, so top-level item 0 is always present.
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    return true;
}

bool frmAcessos::ShowForm() {
    if (!construirArvore()) {
        CaixaMensagem::mostrar("Não existe Registo em Base de Dados dos Acessos deste Utilizador", "informacao");
        Prompt::Pedido p;
        p.tipo = Prompt::Tipo::Escolha;
        p.titulo = "Acessos";
        p.opcoes = {"Pretendo Criar o Registo", "Cancelar o Registo dos Acessos"};
        // The rows are created only when the prompt answers 1; in either case no window is shown
        // and the result is false.
        if (Prompt::perguntar(p) == 1) Acessos::CriaTodososAcessos(m_utilizador, 1);
        return false;
    }
    TreeView1->setFocus();
    // Returns true once the modal window closes, whether or not anything was saved.
    exec();
    return true;
}

bool frmAcessos::podeEditar() { return strSessaoUtilizador == "00" || strSessaoUtilizador == "01"; }

bool frmAcessos::gravar() {
    // The rights of user "00" are never written; returning true lets the dialog accept without
    // changes. This check comes before the permission check.
    if (m_utilizador == "00") return true;
    if (!podeEditar()) {
        CaixaMensagem::mostrar("Só o administrador pode alterar os acessos dos utilizadores.", "critico");
        return false;
    }
    db::Ligacao& l = ConnEmpresa;
    bool ok = l.iniciarTransacao();
    // Updates every node, including roots and form nodes, by its key; the loop stops at the first
    // failed write.
    for (QTreeWidgetItemIterator i(TreeView1); ok && *i; ++i)
        ok = l.executar("UPDATE acessos SET value = ? WHERE chave = ? AND utilizador = ?",
                        {(*i)->checkState(0) == Qt::Checked ? 1 : 0, (*i)->data(0, Qt::UserRole), m_utilizador});
    if (ok) ok = l.confirmarTransacao();
    // On any failure, either during the updates or at commit, the transaction is undone and the
    // database error is reported.
    if (!ok) {
        db::anularAposFalha(l);
        reportarErroDb(l.lastError(), windowTitle(), "Gravar");
    }
    return ok;
}

frmProcurar* frmAcessos::procura() {
    if (!m_procura) {
        m_procura = new frmProcurar(this);
        m_procura->setArvore(TreeView1);
    }
    return m_procura;
}
