/*
 * Edits the partner code of each record of one table. The constructor takes the table's
 * configuration, builds a check-box list whose columns it supplies, a detail box with the code
 * (and, for movement types, three flags) and the buttons, then loads at once. Carregar fills the
 * list slice by slice from Tmn::CarregarEquivalencias, keeping the window live and giving up when
 * m_carga moves on; MostrarLinha copies the selected row into the detail box; Actualizar stores it
 * through Tmn::GravarEquivalencia, mirrors it into the row and steps on; Localizar sets m_filtro
 * so that the next load shows the found record only.
 */
#include "partner/frmTmn_Equivalencias.h"

#include "core/CaixaMensagem.h"
#include "core/Erros.h"
#include "core/Sessao.h"
#include "partner/frmLocalizarRegisto.h"
#include "ui/EDivFormularios.h"
#include "ui/listas/KilmoListas.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

frmTmn_Equivalencias::frmTmn_Equivalencias(const QString& tabela, QWidget* parent) : QWidget(parent) {
    const Tmn::ConfigEquivalencia* c = Tmn::Configuracao(tabela);
    // An unknown table name falls back to the configuration at index 1 of Configuracoes().
    m_cfg = c ? *c : Tmn::Configuracoes().at(1);
    setObjectName(m_cfg.nomeForm);
    setWindowTitle(m_cfg.caption);
    setWindowIcon(picIconePrograma);
    setAttribute(Qt::WA_DeleteOnClose);

    lvwTabela = new ListView(this);
    lvwTabela->setObjectName("lvwTabela");
    lvwTabela->setLarguraMinimaLegenda(true);
    Kilmo::Cria_lvwLISTA(*lvwTabela, m_cfg.colunas);
    // Each row carries the record's "has a partner code" mark in the hidden first column.
    lvwTabela->setCheckboxes(true);

    fraConfiguracoes = new QGroupBox(m_cfg.captionDetalhe, this);
    fraConfiguracoes->setObjectName("fraConfiguracoes");
    // Only the box's caption is bold; its controls keep the window's font.
    QFont normal = font();
    normal.setBold(false);
    QFont negrito = normal;
    negrito.setBold(true);
    fraConfiguracoes->setFont(negrito);
    lblEquivalencia = new QLabel("Valor da Equivalência", fraConfiguracoes);
    txtEquivalencia = new QLineEdit(fraConfiguracoes);
    txtEquivalencia->setObjectName("txtEquivalencia");
    // The partner code box takes at most 10 characters.
    txtEquivalencia->setMaxLength(10);
    cmdActualizar = new QPushButton("&Actualizar", fraConfiguracoes);
    cmdActualizar->setObjectName("cmdActualizar");
    auto* det = new QHBoxLayout(fraConfiguracoes);
    det->addWidget(lblEquivalencia);
    det->addWidget(txtEquivalencia);
    QList<QWidget*> ordem{lvwTabela, txtEquivalencia};
    // Only configurations with tiposMovimento get the flag boxes; otherwise the three pointers
    // stay null, and every later use tests m_cfg.tiposMovimento before touching them.
    if (m_cfg.tiposMovimento) {
        chkMovimento = new QCheckBox("Movimento", fraConfiguracoes);
        chkMovimento->setObjectName("chkMovimento");
        chkVenda = new QCheckBox("Venda", fraConfiguracoes);
        chkVenda->setObjectName("chkVenda");
        chkInventario = new QCheckBox("Inventário", fraConfiguracoes);
        chkInventario->setObjectName("chkInventario");
        chkInventario->setChecked(true);
        // Inventory is always checked and cannot be changed by the user; MostrarLinha checks it
        // again for each row.
        chkInventario->setEnabled(false);
        for (QCheckBox* b : {chkMovimento, chkVenda, chkInventario}) {
            b->setFont(normal);
            det->addWidget(b);
        }
        // The disabled inventory box cannot take focus, so it stays out of the tab order.
        ordem << chkMovimento << chkVenda;
    }
    for (QWidget* w : {static_cast<QWidget*>(lblEquivalencia), static_cast<QWidget*>(txtEquivalencia),
                       static_cast<QWidget*>(cmdActualizar)})
        w->setFont(normal);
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
    // The design's size, wider when the screen font widens the list's columns.
    const QMargins mg = v->contentsMargins();
    // The width is the larger of the design width and what the list's columns need plus the
    // layout's left and right margins.
    resize(std::max(EDiv::pixels(10000), lvwTabela->larguraParaColunas() + mg.left() + mg.right()),
           EDiv::pixels(6300));

    ordem << cmdActualizar << cmdLocalizar << cmdRefresh << cmdFechar;
    for (int i = 0; i + 1 < ordem.size(); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);
    for (QWidget* w : ordem)
        EDiv::setTag(w, "1");
    EDiv::instalarFiltro(this);

    connect(cmdRefresh, &QPushButton::clicked, this, [this] { Carregar(); });
    connect(cmdActualizar, &QPushButton::clicked, this, [this] { Actualizar(); });
    connect(cmdLocalizar, &QPushButton::clicked, this, [this] { Localizar(); });
    connect(cmdFechar, &QPushButton::clicked, this, [this] {
        ++m_carga; // a load under way stops
        close();
    });
    connect(lvwTabela, &ListView::ItemClick, this, [this] { MostrarLinha(); });
    // A row whose mark changes becomes the selected row.
    connect(lvwTabela, &ListView::ItemCheck, this, [this](int linha) { lvwTabela->modelo().setAtual(linha); });
    connect(lvwTabela, &ListView::ColumnClick, this,
            [this](int coluna) { Kilmo::OrdenaLista(*lvwTabela, int16_t(coluna)); });
    // The first load runs before the form is shown, which is why Carregar only sets focus on a
    // visible form.
    Carregar();
}

void frmTmn_Equivalencias::Carregar() {
    // The rows are shown a slice at a time; between slices the window handles
    // its events. Closing the window or a new load stops this one.
    const uint64_t carga = ++m_carga;
    // The form deletes itself on close, which can happen inside processEvents; the guarded pointer
    // then turns null, so the code after the load can tell.
    QPointer<frmTmn_Equivalencias> vivo(this);
    const auto acrescentar = [this](QList<Tmn::LinhaEquivalencia>& linhas) {
        ModeloLista& m = lvwTabela->modelo();
        std::vector<QStringList> celulas;
        celulas.reserve(size_t(linhas.size()));
        for (const Tmn::LinhaEquivalencia& l : linhas)
            celulas.push_back(QStringList{QString()} + l.colunas);
        // acrescentarLinhas returns the index of the first row it added; if it returns 101 for a
        // slice of 50, the marks land on rows 101 to 150.
        const int primeira = m.acrescentarLinhas(std::move(celulas));
        for (int i = 0; i < linhas.size(); ++i)
            if (linhas.at(i).temEquivalencia) m.setMarcada(primeira + i, true);
    };
    // The list is emptied first, so a reload or a found record never adds to the previous rows.
    lvwTabela->modelo().limparLinhas();
    std::optional<QList<Tmn::LinhaEquivalencia>> linhas;
    {
        std::optional<Ampulheta> busy;
        // The hourglass is shown only for configurations with controloReferencia and lasts until
        // this block ends.
        if (m_cfg.controloReferencia) busy.emplace();
        linhas = Tmn::CarregarEquivalencias(ConnEmpresa, m_cfg, m_filtro, [&](QList<Tmn::LinhaEquivalencia>& fatia) {
            acrescentar(fatia);
            QCoreApplication::processEvents();
            // Returning false asks the loader to stop: when the form is gone, or when m_carga has
            // moved because a new load started or the close button was pressed.
            return vivo && m_carga == carga;
        });
    }
    // A stopped load leaves here without touching m_filtro or any widget, since the form may
    // already be destroyed.
    if (!vivo || m_carga != carga) return;
    // The filter serves one load only, so the next Carregar (the "Carregar Registos" button) shows
    // all records again.
    m_filtro.reset();
    if (!linhas) {
        QString d = ConnEmpresa.lastError().mensagem, c = windowTitle(), o = "Refresh";
        PesquisaTabelas::Erros(ConnEmpresa.lastError().nativo, d, c, o);
        return;
    }
    // The rows the loader returns at the end are appended after those its slices already added.
    acrescentar(*linhas);
    MostrarLinha();
    if (isVisible()) lvwTabela->setFocus();
}

void frmTmn_Equivalencias::MostrarLinha() {
    txtEquivalencia->clear();
    const ModeloLista& m = lvwTabela->modelo();
    const int linha = m.atual();
    // Rows are counted from 1; zero or less means no selection, and the box stays empty.
    if (linha <= 0) return;
    txtEquivalencia->setText(m.texto(linha, m_cfg.colunaEquivalencia));
    if (m_cfg.tiposMovimento) {
        // Columns 8 and 9 hold the movement and sale flags; only "S" checks a box, any other text
        // leaves it clear.
        chkMovimento->setChecked(m.texto(linha, 8) == "S");
        chkVenda->setChecked(m.texto(linha, 9) == "S");
        chkInventario->setChecked(true);
    }
}

void frmTmn_Equivalencias::Actualizar() {
    ModeloLista& m = lvwTabela->modelo();
    const int linha = m.atual();
    if (linha <= 0) return;
    // The trimmed code is written back into the box so it shows exactly what is stored.
    const QString texto = txtEquivalencia->text().trimmed();
    txtEquivalencia->setText(texto);
    // For tables without movement types the flags keep the defaults of FlagsTipo.
    Tmn::FlagsTipo flags;
    if (m_cfg.tiposMovimento) {
        flags.movimento = chkMovimento->isChecked();
        flags.venda = chkVenda->isChecked();
        flags.inventario = chkInventario->isChecked();
    }
    QString erro;
    // On failure the row, its cells and the selection stay as they were, and only the message is
    // shown.
    if (!Tmn::GravarEquivalencia(ConnEmpresa, m_cfg, m.texto(linha, 1), texto, flags, strSessaoUtilizador,
                                 erro)) {
        CaixaMensagem::mostrar(erro, "critico");
        return;
    }
    m.setTexto(linha, m_cfg.colunaEquivalencia, texto);
    if (m_cfg.tiposMovimento) {
        // An empty code clears all three flag cells whatever the boxes show; otherwise each cell
        // becomes "S" or "N".
        const auto sn = [&](bool b) { return texto.isEmpty() ? QString() : QString(b ? "S" : "N"); };
        m.setTexto(linha, 8, sn(flags.movimento));
        m.setTexto(linha, 9, sn(flags.venda));
        m.setTexto(linha, 10, sn(flags.inventario));
    }
    // Steps to the next row unless this was the last; processing events first lets the list scroll
    // and repaint before the box is refilled.
    if (linha < m.numLinhas()) {
        m.setAtual(linha + 1);
        lvwTabela->ensureVisible(linha + 1);
        QCoreApplication::processEvents();
        MostrarLinha();
    }
    QCoreApplication::processEvents();
    lvwTabela->setFocus();
}

void frmTmn_Equivalencias::Localizar() {
    std::optional<QString> codigo = frmLocalizarRegisto::Localizar(m_cfg.tabela, m_cfg.captionRegisto, this);
    // A cancelled or blank find leaves the list and the filter as they are.
    if (!codigo || codigo->trimmed().isEmpty()) return;
    m_filtro = *codigo;
    Carregar();
}
