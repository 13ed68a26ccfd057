/*
 * A search dialog over a table. A key and a field chosen in cmbCampos become a query, its rows
 * fill a ModeloPesquisa shown in lvwTabela, and the chosen rows' texts go back to the caller. The
 * static Pesquisa runs the whole path: it builds the dialog, preparar takes the query parts and
 * columns and loads at once, exec waits until Selecionar or Fechar hides the dialog, and
 * lerEscolha copies the choice. Each load holds a number taken from m_carga. Fechar, Selecionar
 * and every new load raise that number, so a load that handles events between its slices stops
 * when it finds the number changed.
 */
#include "ui/dialogos/WPesquisaNOVA.h"

#include <QElapsedTimer>

#include "core/CaixaMensagem.h"
#include "core/ConversaoTexto.h"
#include "core/EDivFormato.h"
#include "core/Erros.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoFicheiros.h"
#include "core/KilmoTexto.h"
#include "core/Sessao.h"
#include "ui/EDivFormularios.h"
#include "ui/dialogos/Comum.h"
#include "ui/dialogos/ModeloPesquisa.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

WPesquisaNOVA::WPesquisaNOVA(QWidget* parent) : Dialogo(parent) {
    setObjectName("WPesquisaNOVA");
    setWindowTitle(QStringLiteral("Pesquisa de Registos"));
    m_modelo = new ModeloPesquisa(this);

    fraCamposPesca = new QFrame(this);
    fraCamposPesca->setObjectName("fraCamposPesca");
    fraCamposPesca->setFrameShape(QFrame::StyledPanel);
    auto* rotuloChave = new QLabel(QStringLiteral("&Chave de Pesquisa"), fraCamposPesca);
    txtChave = new QLineEdit(fraCamposPesca);
    txtChave->setObjectName("txtChave");
    rotuloChave->setBuddy(txtChave);
    cmbCampos = new QComboBox(fraCamposPesca);
    cmbCampos->setObjectName("cmbCampos");
    cmbCampos->setMinimumWidth(EDiv::pixels(2200));
    cmdProcura = new QPushButton(QStringLiteral("&P"), fraCamposPesca);
    cmdProcura->setObjectName("cmdProcura");
    cmdProcura->setToolTip(QStringLiteral("Procurar Registos com nova pesquisa"));
    cmdProcura->setFixedWidth(EDiv::pixels(500));
    auto* lc = new QHBoxLayout(fraCamposPesca);
    lc->addWidget(rotuloChave);
    lc->addWidget(txtChave, 1);
    lc->addWidget(cmbCampos);
    lc->addWidget(cmdProcura);

    lvwTabela = new QTableView(this);
    lvwTabela->setObjectName("lvwTabela");
    lvwTabela->setModel(m_modelo);
    lvwTabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwTabela->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwTabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwTabela->setShowGrid(false);
    lvwTabela->setAlternatingRowColors(false);
    lvwTabela->verticalHeader()->hide();
    lvwTabela->verticalHeader()->setDefaultSectionSize(EDiv::pixels(285));
    lvwTabela->horizontalHeader()->setHighlightSections(false);
    lvwTabela->horizontalHeader()->setSectionsClickable(true);
    lvwTabela->horizontalHeader()->setStretchLastSection(true);

    prgBarra = new QProgressBar(this);
    prgBarra->setObjectName("prgBarra");
    prgBarra->setTextVisible(false);
    prgBarra->setVisible(false);
    auto* encontrados = new QLabel(QStringLiteral("Foram Encontrados"), this);
    TotReg = new QLabel(this);
    TotReg->setObjectName("TotReg");
    TotReg->setMinimumWidth(EDiv::pixels(700));
    TotReg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* registos = new QLabel(QStringLiteral("Registos"), this);
    auto* rotuloReg = new QLabel(QStringLiteral("&Nº Reg. visualizar"), this);
    txtRegVer = new QLineEdit(QStringLiteral("1000"), this);
    txtRegVer->setObjectName("txtRegVer");
    txtRegVer->setFixedWidth(EDiv::pixels(1000));
    rotuloReg->setBuddy(txtRegVer);
    Selecionar = new QPushButton(QStringLiteral("&Selecionar"), this);
    Selecionar->setObjectName("Selecionar");
    Cancelar = new QPushButton(QStringLiteral("&Fechar"), this);
    Cancelar->setObjectName("Cancelar");
    EDiv::setCancel(Cancelar, true);

    auto* baixo = new QHBoxLayout;
    baixo->addWidget(encontrados);
    baixo->addWidget(TotReg);
    baixo->addWidget(registos);
    baixo->addWidget(prgBarra, 1);
    baixo->addStretch();
    baixo->addWidget(rotuloReg);
    baixo->addWidget(txtRegVer);
    baixo->addWidget(Selecionar);
    baixo->addWidget(Cancelar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(fraCamposPesca);
    l->addWidget(lvwTabela, 1);
    l->addLayout(baixo);
    setTabOrder(txtChave, cmbCampos);
    setTabOrder(cmbCampos, cmdProcura);
    setTabOrder(cmdProcura, lvwTabela);
    setTabOrder(lvwTabela, txtRegVer);
    setTabOrder(txtRegVer, Selecionar);
    setTabOrder(Selecionar, Cancelar);
    resize(EDiv::pixels(11000), EDiv::pixels(6500));

    for (QWidget* w : std::initializer_list<QWidget*>{txtChave, cmbCampos, lvwTabela, txtRegVer})
        w->installEventFilter(this);
    connect(cmdProcura, &QPushButton::clicked, this, &WPesquisaNOVA::cmdProcura_Click);
    connect(Selecionar, &QPushButton::clicked, this, &WPesquisaNOVA::Selecionar_Click);
    // Clearing the model leaves lerEscolha with no rows, so after Fechar every returned element is
    // empty.
    connect(Cancelar, &QPushButton::clicked, this, [this] {
        ++m_carga; // a load under way stops
        m_modelo->limpar();
        hide();
    });
    connect(lvwTabela, &QTableView::doubleClicked, this, &WPesquisaNOVA::Selecionar_Click);
    connect(lvwTabela->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { m_modelo->ordenar(coluna); });

    if (!blnInibeFormLoad) Dialogos::prepararDialogo(this);
}

// Escape and closing the window reach reject, which goes through Cancelar, so the load stops and
// the rows are cleared just as with Fechar.
void WPesquisaNOVA::reject() {
    Cancelar->click();
}

void WPesquisaNOVA::preparar(const QString& strChavePesquisa, const QString& strCampoPesquisa,
                             const QString& strLVWCampos, const QString& strTabelaBase_,
                             const QString& strSelect_, const QString& strWhereBase_,
                             const QString& strOrder_, const QList<Pesquisa::Campo>& strCampos_,
                             db::Ligacao* ConnLigacao_, const QString& strFormCaption, bool blnMultiSeleccao,
                             const QVariantList& parametrosBase) {
    m_tabelaBase = strTabelaBase_;
    m_select = strSelect_;
    m_whereBase = strWhereBase_;
    m_parametrosBase = parametrosBase;
    m_order = strOrder_;
    m_campos = strCampos_;
    // The connection is assigned from the one given, or from ConnEmpresa when none is given.
    m_lig = ConnLigacao_ ? *ConnLigacao_ : ConnEmpresa;
    // A zero lngRegistosVisualizar becomes 500, and that count, not the box's initial 1000, is
    // what the first load reads.
    if (lngRegistosVisualizar == 0) lngRegistosVisualizar = 500;
    txtRegVer->setText(QString::number(lngRegistosVisualizar));
    txtChave->setText(strChavePesquisa);
    m_multi = blnMultiSeleccao;
    if (blnMultiSeleccao) {
        lvwTabela->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_modelo->setCorTexto(QColor(0, 0, 255));
        lvwTabela->setToolTip(QStringLiteral("Permite Multi-Seleccção"));
    }
    m_modelo->definirColunas(strLVWCampos);
    const auto& colunas = m_modelo->colunas();
    for (int i = 0; i < colunas.size(); ++i) {
        lvwTabela->setColumnWidth(i, EDiv::pixels(colunas.at(i).largura));
        // Widths are in twips; a column of zero or negative width is hidden, though its cells are
        // still read.
        lvwTabela->setColumnHidden(i, colunas.at(i).largura <= 0);
    }
    const auto lista = Pesquisa::listaCampos(strCampos_, strCampoPesquisa, strTabelaBase_);
    cmbCampos->clear();
    cmbCampos->addItems(lista.legendas);
    cmbCampos->setCurrentIndex(lista.selecionado);
    fraCamposPesca->setVisible(!lista.legendas.isEmpty());
    if (!strFormCaption.isEmpty()) setWindowTitle(strFormCaption);
    CarregarGrelha();
}

void WPesquisaNOVA::Pesquisa(const QString& strChavePesquisa, const QString& strCampoPesquisa,
                             const QString& strLVWCampos, const QString& strTabelaBase_,
                             const QString& strSelect_, const QString& strWhereBase_,
                             const QString& strOrder_, const QList<Pesquisa::Campo>& strCampos_,
                             QVariantList& varRetorno, db::Ligacao* ConnLigacao_,
                             const QString& strFormCaption, bool blnMultiSeleccao,
                             const QVariantList& parametrosBase) {
    // The dialog lives on the stack for this call only; exec returns once a button hides it, and
    // the choice is read before the dialog is destroyed.
    WPesquisaNOVA janela(QApplication::activeWindow());
    janela.preparar(strChavePesquisa, strCampoPesquisa, strLVWCampos, strTabelaBase_, strSelect_,
                    strWhereBase_, strOrder_, strCampos_, ConnLigacao_, strFormCaption, blnMultiSeleccao,
                    parametrosBase);
    janela.exec();
    janela.lerEscolha(varRetorno);
}

void WPesquisaNOVA::lerEscolha(QVariantList& varRetorno) const {
    for (qsizetype i = 1; i < varRetorno.size(); ++i)
        varRetorno[i] = QString();
    if (m_modelo->rowCount() == 0) return;
    const auto escrever = [&](int elemento, const QString& texto) {
        // Elements past the end of varRetorno are skipped, so the size of the caller's list limits
        // how many columns come back.
        if (elemento < varRetorno.size()) varRetorno[elemento] = texto;
    };
    if (!m_multi) {
        const QModelIndex atual = lvwTabela->currentIndex();
        if (!atual.isValid()) return;
        // Elements 1 to 8 take the first eight columns of the current row.
        for (int k = 1; k <= 8; ++k)
            escrever(k, m_modelo->texto(atual.row(), k - 1));
        return;
    }
    QStringList elementos(8);
    int escolhidas = 0;
    for (int linha = 0; linha < m_modelo->rowCount(); ++linha) {
        if (!lvwTabela->selectionModel()->isRowSelected(linha, {})) continue;
        ++escolhidas;
        for (int k = 0; k < 8; ++k)
            elementos[k] += m_modelo->texto(linha, k) + u';';
    }
    if (escolhidas == 0) return;
    for (int k = 0; k < 8; ++k) {
        // Selected rows are joined with ";" after each text: rows "A" and "B" give "A;B;", and a
        // single row "A" gives "A" without the ";".
        if (escolhidas == 1) elementos[k].chop(1);
        escrever(k + 1, elementos[k]);
    }
}

int WPesquisaNOVA::decimais() const {
    // The largest of the three decimal settings, used for every amount column.
    return std::max({lngCasaDec, lngCasaDecPreco, lngCasaDecQuant});
}

Pesquisa::Consulta WPesquisaNOVA::consulta() const {
    Pesquisa::PedidoConsulta p;
    p.select = m_select;
    p.tabelaBase = m_tabelaBase;
    p.whereBase = m_whereBase;
    p.parametrosBase = m_parametrosBase;
    p.order = m_order;
    const int linha = cmbCampos->currentIndex(); // captioned rows come first
    // An index outside m_campos, as when nothing is chosen, gives no key field.
    p.campoChave = linha >= 0 && linha < m_campos.size() ? m_campos.at(linha).campo : QString();
    p.chave = txtChave->text();
    p.registos = Pesquisa::registosDe(txtRegVer->text());
    // Without an open connection the query is written for SQL Server.
    return Pesquisa::compor(p, m_lig.aberta() ? m_lig.dialecto().sabor() : db::Sabor::SqlServer);
}

void WPesquisaNOVA::CarregarGrelha() {
    const auto& colunas = m_modelo->colunas();
    // The name each column's value is read under: the field without its table.
    QStringList nomes;
    for (const auto& c : m_campos)
        nomes << Kilmo::Directorio_Actual(c.campo, QStringLiteral("."));
    // Without fields there is still one empty name, which gives each row one empty cell.
    if (nomes.isEmpty()) nomes << QString();
    const int32_t casas = decimais();

    // A key needs a field to be looked for in: the user is asked for it.
    if (!ConversaoTexto::emBranco(txtChave->text()) && cmbCampos->currentIndex() < 0) {
        CaixaMensagem::mostrar(QStringLiteral("Escolha o campo onde procurar a chave de pesquisa."),
                               QStringLiteral("exclamacao"));
        cmbCampos->setFocus();
        return;
    }
    // The count box is rewritten as the number its text starts with, and the key is passed through
    // Kilmo::Tirar_Letras_e_Substituir_str with "*" and "%". Both happen before consulta reads the
    // boxes.
    txtRegVer->setText(QString::number(
        ConversaoTexto::paraDouble(ConversaoTexto::numeroInicial(txtRegVer->text())), 'g', 15));
    if (!ConversaoTexto::emBranco(txtChave->text()))
        txtChave->setText(
            Kilmo::Tirar_Letras_e_Substituir_str(txtChave->text(), QStringLiteral("*"), QStringLiteral("%")));
    const Pesquisa::Consulta c = consulta();

    // This load's own number; any later raise of m_carga marks this load as stopped.
    const uint64_t carga = ++m_carga;
    m_modelo->limpar();
    int32_t contador = 0;
    prgBarra->setValue(0);
    prgBarra->setVisible(true);
    QString campoContador;
    // The bar's maximum is the table's count plus one, lowered to the count to show plus one. For
    // example, 5000 records with 1000 to show give 1001, and the bar's value stops below that.
    int64_t maximo = int64_t(Kilmo::ContaRegistos_lng(m_tabelaBase, campoContador, m_whereBase, &m_lig,
                                                      QString(), false, m_parametrosBase)) +
                     1;
    const int32_t registos = Pesquisa::registosDe(txtRegVer->text());
    if (registos < maximo) maximo = int64_t(registos) + 1;
    prgBarra->setMaximum(int(std::min<int64_t>(maximo, INT32_MAX)));
    prgBarra->setMinimum(0);
    // Events are handled without user input, so the bar appears but no click acts before the query
    // runs.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Ampulheta ampulheta;

    const auto falhar = [&](int32_t numero, const QString& descricao) {
        // Each failure is reported through PesquisaTabelas::Erros with the window title and
        // "Carregar Grelha", and the load ends there.
        QString d = descricao, legenda = windowTitle(), opcao = QStringLiteral("Carregar Grelha");
        PesquisaTabelas::Erros(numero, d, legenda, opcao);
    };
    db::Recordset rs = m_lig.abrirRs(c.sql, c.parametros);
    if (!rs.aberto()) {
        falhar(m_lig.lastError().nativo, m_lig.lastError().mensagem);
        return;
    }
    QList<int> indices;
    for (const QString& n : nomes)
        indices << (n.trimmed().isEmpty() ? -2 : rs.indice(n));
    // The rows go into the list in one step, also those read before a failure.
    QList<ModeloPesquisa::Linha> linhas;
    struct Publicar {
        ModeloPesquisa* modelo;
        QList<ModeloPesquisa::Linha>& linhas;
        // std::exchange empties the list as it hands it over, so no row is added twice when the
        // destructor runs after agora.
        void agora() { modelo->acrescentar(std::exchange(linhas, {})); }
        ~Publicar() { agora(); }
    } publicar{m_modelo, linhas};
    // The rows are shown a slice at a time; between slices the window handles
    // its events (scrolling, Cancelar, a new search, which stop this load).
    QElapsedTimer fatia;
    fatia.start();
    for (; !rs.eof(); rs.moveNext()) {
        // The clock is checked once every 64 rows, and events are handled only after at least 25
        // ms of reading.
        if ((contador & 63) == 0 && fatia.elapsed() >= 25) {
            publicar.agora();
            QApplication::processEvents();
            // The rows read so far were published just before, so a stopped load leaves none
            // behind; Cancelar then clears them, and Selecionar keeps them.
            if (m_carga != carga) return;
            fatia.restart();
        }
        ++contador;
        // The bar moves only while below its maximum, so reading more rows than were counted never
        // pushes it past the end.
        if (contador < prgBarra->maximum()) prgBarra->setValue(contador);
        QStringList textos;
        QVariantList ordem;
        for (int k = 0; k < indices.size(); ++k) {
            if (indices.at(k) == -2) {
                textos << QString();
                ordem << QVariant();
                continue;
            }
            if (indices.at(k) < 0) {
                falhar(207, QStringLiteral("O campo '%1' não existe na pesquisa.").arg(nomes.at(k)));
                return;
            }
            if (k >= colunas.size()) {
                // More fields than list columns is a failure on the first row.
                falhar(380, QStringLiteral("A lista não tem a coluna %1.").arg(k + 1));
                return;
            }
            const QVariant v = rs.valor(indices.at(k));
            const QString texto = rs.texto(indices.at(k));
            const auto& coluna = colunas.at(k);
            if (v.isNull()) {
                textos << QString();
                ordem << QVariant();
            } else if (coluna.data()) {
                const auto d = ConversaoTexto::lerData(texto);
                // Date cells show the text as EDiv::GData writes it and sort by the parsed date,
                // or by the text when it does not parse.
                textos << EDiv::GData(texto);
                ordem << (d ? QVariant(*d) : QVariant(texto));
            } else if (coluna.valor() && k > 0) {
                const auto dec = ConversaoTexto::deVariante(v);
                const auto m = dec ? ConversaoTexto::paraMoeda(*dec) : std::nullopt;
                int32_t nd = casas;
                int16_t alinha = 0, comp = 0;
                QString mil = QStringLiteral(","), ponto = QStringLiteral(".");
                const Moeda quantia = m.value_or(Moeda());
                // A value that is not a number shows and sorts as 0; amounts always use "," for
                // thousands and "." for decimals.
                textos << EDiv::FDNum(quantia, nd, alinha, comp, mil, ponto).trimmed();
                ordem << QVariant(quantia.toDouble());
            } else {
                textos << texto;
                // Values that are not text keep their own type for sorting, so numbers sort as
                // numbers.
                ordem << (v.typeId() == QMetaType::QString ? QVariant(texto) : v);
            }
        }
        linhas.append({textos, ordem});
    }
    // A reading error ends the load here, before the count is shown and before the first row is
    // selected.
    if (!rs.erro().ok()) {
        falhar(rs.erro().nativo, rs.erro().mensagem);
        return;
    }
    rs.fechar();
    publicar.agora();
    TotReg->setText(QString::number(contador));
    prgBarra->setVisible(false);
    if (m_modelo->rowCount() > 0) lvwTabela->selectRow(0);
    // A visible column is never narrower than the texts it shows.
    for (int i = 0; i < colunas.size(); ++i) {
        if (lvwTabela->isColumnHidden(i)) continue;
        const int largura = lvwTabela->columnWidth(i);
        lvwTabela->resizeColumnToContents(i);
        // Fitting to contents can narrow a column, so the width from the column list is put back
        // when it was wider.
        if (lvwTabela->columnWidth(i) < largura) lvwTabela->setColumnWidth(i, largura);
    }
}

void WPesquisaNOVA::cmdProcura_Click() {
    // The caption is compared in capitals, so "Código" matches. Only the three listed tables have
    // their key rewritten, each by its own Zerar function.
    if (cmbCampos->currentText().toUpper() == QStringLiteral("CÓDIGO")) {
        const QString tabela = m_tabelaBase.toUpper();
        if (tabela == QLatin1String("CLIENTES"))
            txtChave->setText(Kilmo::Zerar_Cliente_str(txtChave->text()));
        else if (tabela == QLatin1String("FORNECE"))
            txtChave->setText(Kilmo::Zerar_Fornece_str(txtChave->text()));
        else if (tabela == QLatin1String("PRODUTOS"))
            txtChave->setText(Kilmo::Zerar_Produto_str(txtChave->text()));
    }
    CarregarGrelha();
    // Events other than user input are handled before the table takes the focus.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    lvwTabela->setFocus();
}

void WPesquisaNOVA::Selecionar_Click() {
    // With no rows the dialog stays open.
    if (m_modelo->rowCount() == 0) return;
    ++m_carga; // the rows chosen from stay as they are
    hide();
}

bool WPesquisaNOVA::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter in the key box moves to the search button instead of searching; Enter in the field
        // box goes back to the key.
        if (enter && obj == txtChave) {
            cmdProcura->setFocus();
            return true;
        }
        if (enter && obj == cmbCampos) {
            txtChave->setFocus();
            return true;
        }
        if (enter && obj == lvwTabela) {
            Selecionar_Click();
            return true;
        }
    } else if (obj == txtRegVer && ev->type() == QEvent::FocusIn) {
        // The selection is deferred so it is made after the box's own focus handling.
        QTimer::singleShot(0, txtRegVer, [this] { EDiv::Sel(txtRegVer); });
    } else if (obj == txtRegVer && ev->type() == QEvent::FocusOut && !Dialogos::janelaTrocada(ev)) {
        // Leaving the count box normalizes its text through Pesquisa::normalizarRegistos with
        // lngRegistosVisualizar, unless Dialogos::janelaTrocada holds for the event.
        txtRegVer->setText(Pesquisa::normalizarRegistos(txtRegVer->text(), lngRegistosVisualizar));
    }
    return QDialog::eventFilter(obj, ev);
}
