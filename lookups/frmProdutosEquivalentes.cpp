/*
 * A modal dialog that lists the products recorded as equivalent to a base product and returns the
 * code of either the base or a chosen equivalent. Callers go through Equivalencias_Produtos, which
 * calls whatever function janela holds, by default mostrar. mostrar sets the base from a confirmed
 * product or a search text, then runs the dialog. The dialog's result lives in strProdutoEscolhido
 * and counts only when blnCancelou is false. Typing a code and leaving the box resolves it and
 * loads the list through CarregaEquivalencias. The list's column widths are restored per user at
 * construction and saved once when the dialog goes.
 */
#include "lookups/frmProdutosEquivalentes.h"

#include "core/CaixaMensagem.h"
#include "core/Calculos.h"
#include "core/EDivFormato.h"
#include "core/KilmoConfigUtilizador.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoLigacao.h"
#include "core/KilmoTexto.h"
#include "core/SaldoProduto_SP.h"
#include "core/Sessao.h"
#include "lookups/PesquisaTabelas.h"
#include "ui/EDivFormularios.h"
#include "ui/dialogos/Comum.h"
#include "ui/listas/KilmoListas.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The dialog's object name, which is also the key under which each user's column widths are
// stored.
const QString kNome = QStringLiteral("frmProdutosEquivalentes");

// Entries are separated by '/', each starting with a title and a width. Ordem has width 0, so it
// stays hidden and is skipped when widths are restored.
const QString kColunasEquivalentes = QStringLiteral(
    "Ordem,0/Produto,1700/Descrição,3000/Outra Descrição,1000/Situação,400/Existência,1100,D,Valor/");

// The number is formatted with lngCasaDecQuant decimals, no alignment or length, and empty
// separators, then trimmed.
QString quantidade(const Moeda& q) {
    int32_t casas = lngCasaDecQuant;
    int16_t alinha = 0, comp = 0;
    QString mil, dec;
    return EDiv::FDNum(q, casas, alinha, comp, mil, dec).trimmed();
}

// Only the product and the connection are given to the stock query. A result without a value is
// shown as a formatted zero.
QString existencia(const QString& produto, db::Ligacao& conn) {
    const auto q =
        SaldoProduto_SP_cur(produto, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, conn, false);
    return quantidade(q.value_or(Moeda()));
}
} // namespace

// Equivalencias_Produtos always goes through janela, so assigning another function replaces the
// dialog. An empty janela makes every call return an empty code.
std::function<QString(const QString&, const QString&)> frmProdutosEquivalentes::janela =
    frmProdutosEquivalentes::mostrar;

QString frmProdutosEquivalentes::Equivalencias_Produtos(const QString& strProduto,
                                                        const QString& strProdutoConfirmado_) {
    return janela ? janela(strProduto, strProdutoConfirmado_) : QString();
}

QString frmProdutosEquivalentes::mostrar(const QString& strProduto, const QString& strProdutoConfirmado_) {
    frmProdutosEquivalentes f(QApplication::activeWindow());
    f.strProdutoConfirmado = strProdutoConfirmado_;
    // A confirmed product skips the search: the list is loaded at once, and when it is empty the
    // function returns an empty code without ever showing the dialog.
    if (!f.strProdutoConfirmado.trimmed().isEmpty()) {
        f.txtProdutoBase->setText(f.strProdutoConfirmado);
        Lookups::pendentes();
        f.CarregaEquivalencias();
        Lookups::pendentes();
        if (f.lvwProdutos->modelo().numLinhas() == 0) return {};
        f.lblProdutoBase->setText(Procura_Campo(QStringLiteral("Produtos"), QStringLiteral("Descricao"),
                                                QStringLiteral("Codigo"), f.txtProdutoBase->text()));
        Lookups::pendentes();
    } else if (!strProduto.trimmed().isEmpty()) {
        // The leading backslash marks a search by description. When the box later loses focus,
        // cmdProdutoBase_Click sees it and opens the product search with that text.
        f.txtProdutoBase->setText(QStringLiteral("\\") + strProduto);
    }
    // The flag is set before exec, so closing by any path other than the two select buttons
    // returns an empty code.
    f.blnCancelou = true;
    f.strProdutoEscolhido.clear();
    f.exec();
    return f.blnCancelou ? QString() : f.strProdutoEscolhido;
}

frmProdutosEquivalentes::frmProdutosEquivalentes(QWidget* parent) : QDialog(parent) {
    setObjectName(kNome);
    setWindowTitle(QStringLiteral("Produtos Equivalentes"));
    if (!picIconePrograma.isNull()) setWindowIcon(picIconePrograma);

    Label4_1 = new QLabel(QStringLiteral("Produto Base"), this);
    Label4_1->setObjectName(QStringLiteral("Label4_1"));
    QFont negrito = Label4_1->font();
    negrito.setBold(true);
    Label4_1->setFont(negrito);
    txtProdutoBase = new QLineEdit(this);
    txtProdutoBase->setObjectName(QStringLiteral("txtProdutoBase"));
    txtProdutoBase->setToolTip(QStringLiteral("Duplo Click para Seleccionar o Produto Base"));
    txtProdutoBase->setMinimumWidth(EDiv::pixels(1575));
    cmdProdutoBase = new QPushButton(QStringLiteral("..."), this);
    cmdProdutoBase->setObjectName(QStringLiteral("cmdProdutoBase"));
    cmdProdutoBase->setFocusPolicy(Qt::NoFocus);
    cmdProdutoBase->setAutoDefault(false);
    cmdProdutoBase->setFixedWidth(EDiv::pixels(255) + 8);
    lblProdutoBase = new QLabel(this);
    lblProdutoBase->setObjectName(QStringLiteral("lblProdutoBase"));
    lblProdutoBase->setFrameShape(QFrame::StyledPanel);
    lblProdutoBase->setMinimumWidth(EDiv::pixels(5655));
    // The existence label starts at a fixed zero text until CarregaEquivalencias fills it.
    lblExistencia = new QLabel(QStringLiteral("0.000"), this);
    lblExistencia->setObjectName(QStringLiteral("lblExistencia"));
    lblExistencia->setToolTip(QStringLiteral("Existência do Produto Base"));
    lblExistencia->setFrameShape(QFrame::StyledPanel);
    lblExistencia->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblExistencia->setMinimumWidth(EDiv::pixels(1095));
    Label4_0 = new QLabel(QStringLiteral("Produto(s) Equivalente(s)"), this);
    Label4_0->setObjectName(QStringLiteral("Label4_0"));

    lvwProdutos = new ListView(this);
    lvwProdutos->setObjectName(QStringLiteral("lvwProdutos"));
    lvwProdutos->setToolTip(QStringLiteral("Duplo Click para Seleccionar o Produto Equivalente"));
    lvwProdutos->setLarguraMinimaLegenda(true);
    Kilmo::Cria_lvwLISTA(*lvwProdutos, kColunasEquivalentes);
    // The column widths the user left last time; a column without one keeps
    // its own, and a hidden column (the sort order) stays hidden.
    for (int c = 1; c <= lvwProdutos->modelo().numColunas(); ++c) {
        if (lvwProdutos->modelo().coluna(c).largura <= 0) continue;
        const QVariant v = Kilmo::UtilConfig_Div_Retorna_var(strSessaoUtilizador, kNome,
                                                             QStringLiteral("Lvw_Coluna%1").arg(c));
        bool ok = false;
        // Stored widths are read back as text. A value that does not parse as a number leaves the
        // column's own width.
        const double largura = v.toString().trimmed().toDouble(&ok);
        if (ok) lvwProdutos->modelo().setLarguraColuna(c, largura);
    }
    // The list is at least as wide as its columns need, with a fixed size as the floor.
    lvwProdutos->setMinimumSize(std::max(EDiv::pixels(8655), lvwProdutos->larguraParaColunas()), EDiv::pixels(3615));

    cmdSeleccionar_Equivalencia = new QPushButton(QStringLiteral("Seleccionar &Equivalência"), this);
    cmdSeleccionar_Equivalencia->setObjectName(QStringLiteral("cmdSeleccionar_Equivalencia"));
    cmdSeleccionar_Base = new QPushButton(QStringLiteral("Seleccionar Produto &Base"), this);
    cmdSeleccionar_Base->setObjectName(QStringLiteral("cmdSeleccionar_Base"));
    cmdFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    cmdFechar->setObjectName(QStringLiteral("cmdFechar"));
    for (QPushButton* b : {cmdSeleccionar_Equivalencia, cmdSeleccionar_Base, cmdFechar}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(EDiv::pixels(375));
        EDiv::setTag(b, QStringLiteral("1"));
    }
    EDiv::setTag(txtProdutoBase, QStringLiteral("1"));
    EDiv::setTag(lvwProdutos, QStringLiteral("1"));
    // cmdFechar is marked as the dialog's cancel button, so it closes the dialog through
    // cmdFechar_Click.
    EDiv::setCancel(cmdFechar, true);

    auto* topo = new QGridLayout;
    topo->addWidget(Label4_1, 0, 0, 1, 2);
    topo->addWidget(txtProdutoBase, 1, 0);
    topo->addWidget(cmdProdutoBase, 1, 1);
    topo->addWidget(lblProdutoBase, 1, 2);
    topo->addWidget(lblExistencia, 1, 3);
    topo->setColumnStretch(2, 1);
    topo->setHorizontalSpacing(4);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdSeleccionar_Equivalencia);
    botoes->addWidget(cmdSeleccionar_Base);
    botoes->addWidget(cmdFechar);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(topo);
    raiz->addSpacing(EDiv::pixels(120));
    raiz->addWidget(Label4_0);
    raiz->addWidget(lvwProdutos, 1);
    raiz->addLayout(botoes);

    setTabOrder(txtProdutoBase, lvwProdutos);
    setTabOrder(lvwProdutos, cmdSeleccionar_Equivalencia);
    setTabOrder(cmdSeleccionar_Equivalencia, cmdSeleccionar_Base);
    setTabOrder(cmdSeleccionar_Base, cmdFechar);

    connect(cmdProdutoBase, &QPushButton::clicked, this, [this] { cmdProdutoBase_Click(); });
    connect(cmdSeleccionar_Base, &QPushButton::clicked, this, [this] { cmdSeleccionar_Base_Click(); });
    connect(cmdSeleccionar_Equivalencia, &QPushButton::clicked, this,
            [this] { cmdSeleccionar_Equivalencia_Click(); });
    connect(cmdFechar, &QPushButton::clicked, this, [this] { cmdFechar_Click(); });
    // A double-click on the list does the same as the Seleccionar Equivalência button.
    connect(lvwProdutos, &QAbstractItemView::doubleClicked, this,
            [this] { cmdSeleccionar_Equivalencia_Click(); });
    // The filter turns focus-out and double-click on the code box into the handlers in
    // eventFilter.
    txtProdutoBase->installEventFilter(this);

    EDiv::instalarFiltro(this);
    Dialogos::prepararDialogo(this);
}

frmProdutosEquivalentes::~frmProdutosEquivalentes() {
    // Widths are saved when the dialog is destroyed, which happens after exec returns in mostrar.
    guardarLarguras();
}

void frmProdutosEquivalentes::guardarLarguras() {
    // m_larguras limits saving to one time, and nothing is saved while the company connection is
    // closed. Every column is stored, the hidden one included.
    if (m_larguras || !ConnEmpresa.aberta()) return;
    m_larguras = true;
    const ModeloLista& m = lvwProdutos->modelo();
    for (int c = 1; c <= m.numColunas(); ++c)
        Kilmo::UtilConfig_Div_Guarda_bln(strSessaoUtilizador, kNome, QStringLiteral("Lvw_Coluna%1").arg(c),
                                         QVariant(float(m.coluna(c).largura)));
}

void frmProdutosEquivalentes::CarregaEquivalencias() {
    ModeloLista& m = lvwProdutos->modelo();
    // The list and the existence are reset first, so a failed connection or an unknown code leaves
    // both empty.
    m.limparLinhas();
    lblExistencia->setText(quantidade(Moeda()));
    db::Ligacao conn;
    // When no local connection opens, the method returns with an empty list.
    if (!Kilmo::Abre_Connexao_Local(conn, 120, 60, false, false)) return;
    // The code as it was on entry. After a fallback to its base product, the row holding this code
    // becomes the current one.
    const QString inicio = txtProdutoBase->text();
    const QString semBloqueio = conn.dialecto().semBloqueio();
    for (int passo = 1; passo <= 2; ++passo) {
        {
            Ampulheta ampulheta;
            // With a confirmed product, only equivalents whose Interactividade is 0 are listed.
            const bool confirmado = !strProdutoConfirmado.trimmed().isEmpty();
            const QString sql =
                QStringLiteral(
                    "Select ProdutosEquivalentes.Ordem,ProdutosEquivalentes.ProdutoEquivalente,"
                    "Produtos.Descricao AS ProdutoEquivalenteDescricao,Produtos.DescricaoPindra AS "
                    "ProdutoEquivalenteDescricaoPindra,Produtos.Situacao AS ProdutoEquivalenteSituacao "
                    "from ProdutosEquivalentes%1 Inner Join Produtos on "
                    "Produtos.Codigo=ProdutosEquivalentes.ProdutoEquivalente where "
                    "ProdutosEquivalentes.ProdutoBase=?%2 order by ProdutosEquivalentes.ProdutoBase,"
                    "ProdutosEquivalentes.Ordem,ProdutosEquivalentes.ProdutoEquivalente")
                    .arg(semBloqueio, confirmado ? QStringLiteral(" and Interactividade=0") : QString());
            db::Recordset rs = conn.abrirRs(sql, {txtProdutoBase->text()});
            if (rs.aberto() && !rs.eof()) {
                // The base's existence is shown only when it has at least one equivalent.
                lblExistencia->setText(existencia(txtProdutoBase->text(), conn));
                for (; !rs.eof(); rs.moveNext()) {
                    const QString equivalente = rs.texto(QStringLiteral("ProdutoEquivalente"));
                    // The hidden first column holds Ordem, and the five cells fill columns 1 to 5.
                    const int linha = m.adicionarLinha(rs.texto(QStringLiteral("Ordem")));
                    const QString celulas[] = {equivalente, rs.texto(QStringLiteral("ProdutoEquivalenteDescricao")),
                                               rs.texto(QStringLiteral("ProdutoEquivalenteDescricaoPindra")),
                                               rs.texto(QStringLiteral("ProdutoEquivalenteSituacao")),
                                               existencia(equivalente, conn)};
                    for (int c = 0; c < 5; ++c) m.setTexto(linha, c + 1, celulas[c]);
                    if (equivalente == inicio) m.setAtual(linha);
                }
            }
        }
        // The loop stops as soon as rows exist or after the second pass, so the fallback is tried
        // at most once.
        if (m.numLinhas() > 0 || passo == 2) break;
        // An empty code has no base product to fall back to.
        if (txtProdutoBase->text().trimmed().isEmpty()) break;
        // Only an equivalent: the lowest base product it is recorded under.
        db::Recordset base = conn.abrirRs(
            QStringLiteral("Select ProdutoBase from ProdutosEquivalentes%1 where (ProdutoBase=? or "
                           "ProdutoEquivalente=?) order by ProdutoBase")
                .arg(semBloqueio),
            {txtProdutoBase->text(), txtProdutoBase->text()});
        // Take, for example, a typed code X recorded only as an equivalent of B. The first pass
        // finds nothing, and this query returns B as the lowest ProdutoBase. The box becomes B and
        // its label is filled, and the second pass lists B's equivalents with X's row current.
        if (!base.aberto() || base.eof()) break;
        txtProdutoBase->setText(base.texto(0));
        base.fechar();
        PesquisaTabelas::Produtos(txtProdutoBase, lblProdutoBase, false, QString(), QString(), 8, QString(),
                                  QString());
    }
    conn.fechar();
}

void frmProdutosEquivalentes::cmdProdutoBase_Click() {
    const QList<Pesquisa::Campo> campos{{QStringLiteral("Codigo"), QStringLiteral("Código")},
                                        {QStringLiteral("Descricao"), QStringLiteral("Descrição")}};
    QVariantList retorno(11);
    const QString t = txtProdutoBase->text();
    // A leading backslash or an empty box searches by description, and a leading slash searches by
    // code. Any other text skips the search.
    const bool porDescricao = t.startsWith(u'\\') || t.trimmed().isEmpty();
    if (porDescricao || t.startsWith(u'/')) {
        QString chave = t;
        const QString campo = porDescricao ? QStringLiteral("Descricao") : QStringLiteral("Codigo");
        PesquisaTabelas::Diversos(
            chave, campo, QStringLiteral("Código,1800/Descrição,3600/Sit.,800,C/Descrição Extra,2000/"),
            QStringLiteral("Produtos"),
            QStringLiteral("Select Produtos.Codigo,Produtos.Descricao,Produtos.Situacao,"
                           "Produtos.DescricaoPindra from Produtos With (NoLock) "),
            QString(), QStringLiteral(" Order by %1 ").arg(campo), campos, retorno);
    }
    // The box and label take the second and third values of retorno, the code and description the
    // search filled. The list is cleared so that it reloads when the box next loses focus.
    txtProdutoBase->setText(retorno.value(1).toString());
    lblProdutoBase->setText(retorno.value(2).toString());
    lvwProdutos->modelo().limparLinhas();
    Lookups::focar(txtProdutoBase);
}

void frmProdutosEquivalentes::cmdSeleccionar_Base_Click() {
    // The base cannot be returned while its box is blank.
    if (txtProdutoBase->text().trimmed().isEmpty()) {
        CaixaMensagem::mostrar(QStringLiteral("Não definiu o Produto Base!"), QStringLiteral("critico"));
        txtProdutoBase->setFocus();
        return;
    }
    strProdutoEscolhido = txtProdutoBase->text();
    blnCancelou = false;
    hide();
    done(QDialog::Accepted);
}

void frmProdutosEquivalentes::cmdSeleccionar_Equivalencia_Click() {
    const ModeloLista& m = lvwProdutos->modelo();
    const int atual = m.atual();
    // Rows start at 1, so a current row of 0 or less means none is selected.
    if (m.numLinhas() == 0 || atual <= 0) {
        CaixaMensagem::mostrar(QStringLiteral("Não tem Produtos para seleccionar!"),
                               QStringLiteral("critico"));
        txtProdutoBase->setFocus();
        return;
    }
    // Column 1 holds the equivalent's code.
    strProdutoEscolhido = m.texto(atual, 1);
    blnCancelou = false;
    done(QDialog::Accepted);
}

void frmProdutosEquivalentes::cmdFechar_Click() {
    // The flag is set explicitly, so closing always returns an empty code.
    blnCancelou = true;
    done(QDialog::Rejected);
}

void frmProdutosEquivalentes::txtProdutoBase_LostFocus() {
    QString t = txtProdutoBase->text();
    // A search prefix opens the search instead. The list is left cleared until the next focus-out.
    if (t.startsWith(u'\\') || t.startsWith(u'/')) {
        cmdProdutoBase_Click();
        return;
    }
    if (!t.trimmed().isEmpty()) {
        // The code is zeroed, resolved, then checked against Produtos. When it is not found, the
        // result is empty, the box is cleared, and focus goes back to it.
        t = Resolve_Codigo_Produto(Kilmo::Zerar_Produto_str(t), QString(), false);
        Lookups::pendentes();
        t = Procura_Campo(QStringLiteral("Produtos"), QStringLiteral("Codigo"), QStringLiteral("Codigo"), t);
        txtProdutoBase->setText(t);
        if (t.trimmed().isEmpty()) txtProdutoBase->setFocus();
    }
    // Description and list are refreshed even for an empty box, which shows an empty label and
    // list.
    lblProdutoBase->setText(Procura_Campo(QStringLiteral("Produtos"), QStringLiteral("Descricao"),
                                          QStringLiteral("Codigo"), txtProdutoBase->text()));
    Lookups::pendentes();
    CarregaEquivalencias();
}

bool frmProdutosEquivalentes::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == txtProdutoBase) {
        // A focus-out for which Dialogos::janelaTrocada is true is ignored. A double-click on the
        // code box selects the base.
        if (ev->type() == QEvent::FocusOut && !Dialogos::janelaTrocada(ev))
            txtProdutoBase_LostFocus();
        else if (ev->type() == QEvent::MouseButtonDblClick)
            cmdSeleccionar_Base_Click();
    }
    // The event is always passed on, so the box still handles its own focus and clicks.
    return QDialog::eventFilter(obj, ev);
}
