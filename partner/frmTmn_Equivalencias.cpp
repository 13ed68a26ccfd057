#include "partner/frmTmn_Equivalencias.h"

#include "core/CaixaMensagem.h"
#include "core/Erros.h"
#include "core/Sessao.h"
#include "partner/Lista.h"
#include "partner/frmLocalizarRegisto.h"
#include "ui/EDivFormularios.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmTmn_Equivalencias::frmTmn_Equivalencias(const QString& tabela, QWidget* parent) : QWidget(parent) {
    const Tmn::ConfigEquivalencia* c = Tmn::Configuracao(tabela);
    m_cfg = c ? *c : Tmn::Configuracoes().at(1);
    setObjectName(m_cfg.nomeForm);
    setWindowTitle(m_cfg.caption);
    setWindowIcon(picIconePrograma);
    setAttribute(Qt::WA_DeleteOnClose);

    lvwTabela = new QTreeWidget(this);
    lvwTabela->setObjectName("lvwTabela");
    Tmn::Lista::criarColunas(lvwTabela, m_cfg.colunas);

    fraConfiguracoes = new QGroupBox(m_cfg.captionDetalhe, this);
    fraConfiguracoes->setObjectName("fraConfiguracoes");
    QFont negrito = fraConfiguracoes->font();
    negrito.setBold(true);
    fraConfiguracoes->setFont(negrito);
    lblEquivalencia = new QLabel("Valor da Equivalência", fraConfiguracoes);
    txtEquivalencia = new QLineEdit(fraConfiguracoes);
    txtEquivalencia->setObjectName("txtEquivalencia");
    txtEquivalencia->setMaxLength(10);
    cmdActualizar = new QPushButton("&Actualizar", fraConfiguracoes);
    cmdActualizar->setObjectName("cmdActualizar");
    auto* det = new QHBoxLayout(fraConfiguracoes);
    det->addWidget(lblEquivalencia);
    det->addWidget(txtEquivalencia);
    QList<QWidget*> ordem{lvwTabela, txtEquivalencia};
    if (m_cfg.tiposMovimento) {
        chkMovimento = new QCheckBox("Movimento", fraConfiguracoes);
        chkMovimento->setObjectName("chkMovimento");
        chkVenda = new QCheckBox("Venda", fraConfiguracoes);
        chkVenda->setObjectName("chkVenda");
        chkInventario = new QCheckBox("Inventário", fraConfiguracoes);
        chkInventario->setObjectName("chkInventario");
        chkInventario->setChecked(true);
        chkInventario->setEnabled(false);
        for (QCheckBox* b : {chkMovimento, chkVenda, chkInventario}) {
            b->setFont(QApplication::font());
            det->addWidget(b);
        }
        ordem << chkMovimento << chkVenda;
    }
    for (QWidget* w : {static_cast<QWidget*>(lblEquivalencia), static_cast<QWidget*>(txtEquivalencia),
                       static_cast<QWidget*>(cmdActualizar)})
        w->setFont(QApplication::font());
    det->addStretch();
    det->addWidget(cmdActualizar);

    cmdLocalizar = new QPushButton(m_cfg.botaoLocalizar, this);
    cmdLocalizar->setObjectName("cmdLocalizar");
    cmdRefresh = new QPushButton("&Carregar Registos", this);
    cmdRefresh->setObjectName("cmdRefresh");
    cmdFechar = new QPushButton("&Fechar", this);
    cmdFechar->setObjectName("cmdFechar");
    auto* linha = new QFrame(this);
    linha->setFrameShape(QFrame::HLine);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {cmdLocalizar, cmdRefresh, cmdFechar}) {
        b->setMinimumWidth(EDiv::pixels(2055));
        botoes->addWidget(b);
    }
    botoes->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addWidget(lvwTabela, 1);
    v->addWidget(fraConfiguracoes);
    v->addWidget(linha);
    v->addLayout(botoes);
    resize(EDiv::pixels(10000), EDiv::pixels(6300));

    ordem << cmdActualizar << cmdLocalizar << cmdRefresh << cmdFechar;
    for (int i = 0; i + 1 < ordem.size(); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);
    for (QWidget* w : ordem)
        EDiv::setTag(w, "1");
    EDiv::instalarFiltro(this);

    connect(cmdRefresh, &QPushButton::clicked, this, [this] { Carregar(); });
    connect(cmdActualizar, &QPushButton::clicked, this, [this] { Actualizar(); });
    connect(cmdLocalizar, &QPushButton::clicked, this, [this] { Localizar(); });
    connect(cmdFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(lvwTabela, &QTreeWidget::currentItemChanged, this, [this] { MostrarLinha(); });
    // A row whose mark changes becomes the selected row.
    connect(lvwTabela, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int coluna) {
        if (coluna == 0 && item != lvwTabela->currentItem()) lvwTabela->setCurrentItem(item);
    });
    connect(lvwTabela->header(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { Tmn::Lista::ordenar(lvwTabela, coluna); });
    Carregar();
}

void frmTmn_Equivalencias::Carregar() {
    lvwTabela->clear();
    std::optional<QList<Tmn::LinhaEquivalencia>> linhas;
    {
        std::optional<Ampulheta> busy;
        if (m_cfg.controloReferencia) busy.emplace();
        linhas = Tmn::CarregarEquivalencias(ConnEmpresa, m_cfg, m_filtro);
    }
    m_filtro.reset();
    if (!linhas) {
        QString d = ConnEmpresa.lastError().mensagem, c = windowTitle(), o = "Refresh";
        PesquisaTabelas::Erros(ConnEmpresa.lastError().nativo, d, c, o);
        return;
    }
    QList<QTreeWidgetItem*> itens;
    for (const Tmn::LinhaEquivalencia& l : *linhas) {
        auto* item = new QTreeWidgetItem;
        for (int i = 0; i < l.colunas.size() && i + 1 < lvwTabela->columnCount(); ++i)
            item->setText(i + 1, l.colunas[i]);
        item->setCheckState(0, l.temEquivalencia ? Qt::Checked : Qt::Unchecked);
        itens << item;
    }
    lvwTabela->addTopLevelItems(itens);
    if (lvwTabela->topLevelItemCount() > 0) lvwTabela->setCurrentItem(lvwTabela->topLevelItem(0));
    MostrarLinha();
    if (isVisible()) lvwTabela->setFocus();
}

void frmTmn_Equivalencias::MostrarLinha() {
    txtEquivalencia->clear();
    QTreeWidgetItem* item = lvwTabela->currentItem();
    if (!item) return;
    txtEquivalencia->setText(item->text(m_cfg.colunaEquivalencia));
    if (m_cfg.tiposMovimento) {
        chkMovimento->setChecked(item->text(8) == "S");
        chkVenda->setChecked(item->text(9) == "S");
        chkInventario->setChecked(true);
    }
}

void frmTmn_Equivalencias::Actualizar() {
    QTreeWidgetItem* item = lvwTabela->currentItem();
    if (!item) return;
    const QString texto = txtEquivalencia->text().trimmed();
    txtEquivalencia->setText(texto);
    Tmn::FlagsTipo flags;
    if (m_cfg.tiposMovimento) {
        flags.movimento = chkMovimento->isChecked();
        flags.venda = chkVenda->isChecked();
        flags.inventario = chkInventario->isChecked();
    }
    QString erro;
    if (!Tmn::GravarEquivalencia(ConnEmpresa, m_cfg, item->text(1), texto, flags, strSessaoUtilizador,
                                 erro)) {
        CaixaMensagem::mostrar(erro, "critico");
        return;
    }
    item->setText(m_cfg.colunaEquivalencia, texto);
    if (m_cfg.tiposMovimento) {
        const auto sn = [&](bool b) { return texto.isEmpty() ? QString() : QString(b ? "S" : "N"); };
        item->setText(8, sn(flags.movimento));
        item->setText(9, sn(flags.venda));
        item->setText(10, sn(flags.inventario));
    }
    const int i = lvwTabela->indexOfTopLevelItem(item);
    if (i + 1 < lvwTabela->topLevelItemCount()) {
        lvwTabela->setCurrentItem(lvwTabela->topLevelItem(i + 1));
        lvwTabela->scrollToItem(lvwTabela->currentItem());
        MostrarLinha();
    }
    lvwTabela->setFocus();
}

void frmTmn_Equivalencias::Localizar() {
    std::optional<QString> codigo = frmLocalizarRegisto::Localizar(m_cfg.tabela, m_cfg.captionRegisto, this);
    if (!codigo || codigo->trimmed().isEmpty()) return;
    m_filtro = *codigo;
    Carregar();
}
