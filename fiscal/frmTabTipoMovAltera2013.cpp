/*
 * A start-up wizard that makes the user choose a replacement for each document type the 2013 rules
 * retire, then creates those types and re-points the configuration to them. ShowFormArranque
 * builds the window and runs Form_Load, which loads the rows into a checkbox list. Form_Load also
 * takes a per-process lock by creating the kTravao table on its own connection and suggests free
 * codes. The list's cells hold all the per-row state: the boxes edit the selected row, the
 * focus-out check validates the typed code, and Atribuir writes the code and description back into
 * the row. Closing via Fechar depends on the server date. Before 2013 it can create the new types
 * on request. From 2013 it requires a substitute for every checked row, confirms, creates the
 * missing types, stores the substitutes and re-points in one transaction. Descarregar frees the
 * lock and ends the window. The wizard is reachable through instancia() while loaded.
 */
#include "fiscal/frmTabTipoMovAltera2013.h"

#include "core/CaixaMensagem.h"
#include "core/EDivFormato.h"
#include "core/EDivSql.h"
#include "core/Erros.h"
#include "core/KilmoConfigUtilizador.h"
#include "core/KilmoLigacao.h"
#include "core/KilmoServidorData.h"
#include "core/KilmoTabelas.h"
#include "core/KilmoTexto.h"
#include "core/Sessao.h"
#include "fiscal/MigracaoTiposMov.h"
#include "lookups/PesquisaTabelas.h"
#include "session/LogGeral.h"
#include "ui/EDivFormularios.h"
#include "ui/frmMsgBox.h"
#include "ui/frmMsgINFORMA.h"
#include "ui/listas/CListViewManager.h"
#include "ui/listas/ListView.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace MigracaoTiposMov;

namespace {
const QString kCaption = QStringLiteral("Alteração dos Tipos de Movimento a vigorar a partir de 2013");
// The server date, not the computer's, is compared with this date to choose how the wizard
// behaves.
const QDate kVigencia(2013, 1, 1);

// A QPointer to the loaded wizard. Descarregar clears it, and a deleted wizard also reads as null.
QPointer<frmTabTipoMovAltera2013>& partilhada() {
    static QPointer<frmTabTipoMovAltera2013> f;
    return f;
}

// Positions and sizes are given in twips and converted to pixels here.
template <class W> W* colocar(W* w, const char* nome, int l, int t, int largura, int altura) {
    w->setObjectName(QString::fromLatin1(nome));
    w->setGeometry(EDiv::pixels(l), EDiv::pixels(t), EDiv::pixels(largura), EDiv::pixels(altura));
    return w;
}

void informacao(const QString& texto) {
    frmMsgINFORMA::Informacao(texto, "C", "Informação", "MS Sans Serif", false, 10, false);
}

const QString kValidacao = QStringLiteral("Validação do código introduzido");
} // namespace

frmTabTipoMovAltera2013* frmTabTipoMovAltera2013::instancia() { return partilhada(); }

frmTabTipoMovAltera2013::frmTabTipoMovAltera2013() {
    setObjectName("frmTabTipoMovAltera2013");
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(EDiv::pixels(11085), EDiv::pixels(6825));

    lblMsg = colocar(new QLabel(this), "lblMsg", 120, 120, 10815, 1455);
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const char* legendas[] = {"Tipos de Movimento que necessitam de substituição :", "Tipo Mov. Original  :",
                              "Equivalência :"};
    const int topos[] = {1680, 5340, 5790};
    for (int i = 0; i < 3; ++i) {
        Label1[size_t(i)] = colocar(new QLabel(QString::fromUtf8(legendas[i]), this), "Label1", 120, topos[i],
                                    i == 0 ? 6000 : 1815, 255);
        Label1[size_t(i)]->setProperty("Index", i);
    }
    lvwTiposMov = colocar(new ListView(this), "lvwTiposMov", 120, 1950, 10815, 3255);
    lvwTiposMov->setCheckboxes(true);
    lblTipoOld = colocar(new QLabel(this), "lblTipoOld", 2040, 5340, 8895, 255);
    txtTipoSubstitui = colocar(new QLineEdit(this), "txtTipoSubstitui", 2040, 5745, 1215, 315);
    cmdPesqTipoMovSubstitui = colocar(new QPushButton("...", this), "cmdPesqTipoMovSubstitui", 3285, 5745, 315, 315);
    txtTipoSubstituiDesc = colocar(new QLineEdit(this), "txtTipoSubstituiDesc", 3630, 5745, 3810, 315);
    txtTipoSubstituiDesc->setMaxLength(30);
    cmdAtribuir = colocar(new QPushButton("&Atribuir", this), "cmdAtribuir", 7560, 5700, 1575, 420);
    cmdFechar = colocar(new QPushButton("&Fechar", this), "cmdFechar", 9360, 6240, 1575, 420);
    // Hidden beyond the window's edge: they carry values between the handlers.
    lblTipoSubstitui = colocar(new QLabel(this), "lblTipoSubstitui", -6000, 7200, 2000, 255);
    lblTipoMovSubstituiClassifica = colocar(new QLabel(this), "lblTipoMovSubstituiClassifica", -6000, 7500, 2000, 255);

    for (QWidget* w : std::initializer_list<QWidget*>{lvwTiposMov, txtTipoSubstitui, txtTipoSubstituiDesc,
                                                      cmdAtribuir, cmdFechar})
        EDiv::setTag(w, "1");
    setTabOrder(lvwTiposMov, txtTipoSubstitui);
    setTabOrder(txtTipoSubstitui, txtTipoSubstituiDesc);
    setTabOrder(txtTipoSubstituiDesc, cmdAtribuir);
    setTabOrder(cmdAtribuir, cmdFechar);
    setTabOrder(cmdFechar, cmdPesqTipoMovSubstitui);
    new EDiv::FiltroFormulario(this, {});
    // The filter turns each focus loss of the code box into a validation pass.
    txtTipoSubstitui->installEventFilter(this);

    connect(lvwTiposMov, &ListView::ItemClick, this, &frmTabTipoMovAltera2013::lvwTiposMov_ItemClick);
    connect(lvwTiposMov, &ListView::ItemCheck, this, &frmTabTipoMovAltera2013::lvwTiposMov_ItemCheck);
    connect(cmdPesqTipoMovSubstitui, &QPushButton::clicked, this,
            &frmTabTipoMovAltera2013::cmdPesqTipoMovSubstitui_Click);
    connect(cmdAtribuir, &QPushButton::clicked, this, &frmTabTipoMovAltera2013::cmdAtribuir_Click);
    connect(cmdFechar, &QPushButton::clicked, this, &frmTabTipoMovAltera2013::cmdFechar_Click);
    partilhada() = this;
}

frmTabTipoMovAltera2013::~frmTabTipoMovAltera2013() {
    // Makes sure the lock table is dropped and its connection closed, however the wizard goes
    // away.
    if (!m_descarregado) Descarregar();
}

// ---------------------------------------------------------------- entry

void frmTabTipoMovAltera2013::ShowFormArranque() {
    // A previous wizard left loaded (it cannot be) would hold the lock.
    delete partilhada().data();
    // f is owned here, so every return below destroys the wizard and its destructor frees the
    // lock.
    std::unique_ptr<frmTabTipoMovAltera2013> f(new frmTabTipoMovAltera2013);
    f->Form_Load();
    QCoreApplication::processEvents();

    bool mostrar = false;
    // The window is needed as soon as any row has no created type or no substitute; the loop stops
    // at the first such row.
    for (int i = 1; i <= f->numLinhas() && !mostrar; ++i)
        mostrar = f->celula("JaCriado", i).toInt() == 0 || f->celula("TipoSubstitui", i).isEmpty();
    // Without the server date, the wizard does nothing this start and unloads.
    const auto data = Kilmo::Get_DataServer(ConnEmpresa);
    if (!data) {
        f->erro("ShowFormArranque", "Não foi possível ler a data do servidor: " + ConnEmpresa.lastError().mensagem);
        return; // the form unloads, and the lock is freed
    }
    const bool chegou = data->date() >= kVigencia;
    // From 2013 on, the window shows once even when every row is done, until kJaMostrou is stored.
    if (chegou && definicao(kJaMostrou) == 0) mostrar = true;
    if (mostrar) {
        f->exec();
        return;
    }
    // When the window is not shown, from 2013 on the re-pointing runs once, silently, on its own
    // connection for the rows the list shows checked. It stops once kJaUpdateTipos is set.
    if (chegou && definicao(kJaUpdateTipos) == 0) {
        db::Ligacao conn;
        if (Kilmo::Abre_Connexao_Local(conn, 120, 60, false, false)) f->repontar(conn, "ShowFormArranque");
        Kilmo::Fecha_Conneccao(conn);
    }
}

// Re-points the configuration for the checked rows in one transaction on
// `conn`; a failure is reported and leaves nothing of the re-pointing.
bool frmTabTipoMovAltera2013::repontar(db::Ligacao& conn, const QString& operacao) {
    // Pairs of (original code, substitute) are collected from the checked rows only.
    QList<Substituicao> linhas;
    for (int i = 1; i <= numLinhas(); ++i)
        if (marcada(i)) linhas.append({celula("Codigo", i), celula("TipoSubstitui", i)});
    if (!conn.iniciarTransacao()) {
        erro(operacao, conn.lastError().mensagem);
        return false;
    }
    QString falha;
    // Because of the short-circuit, the commit is attempted only after the re-pointing succeeded;
    // both must succeed.
    if (Actualiza_Configuracoes_TiposMov(conn, linhas, strSituacaoBloqueada, strSituacaoActiva, falha) &&
        conn.confirmarTransacao())
        return true;
    // The message comes from the re-pointing when it gave one, else from the connection.
    if (falha.isEmpty()) falha = conn.lastError().mensagem;
    QString nota;
    // A rollback is attempted only while a transaction is open or reported lost, and nota collects
    // what it reports.
    if (conn.emTransacao() || conn.transacaoPerdida()) db::anularAposFalha(conn, &nota);
    erro(operacao, falha + (nota.isEmpty() ? QString() : "\n" + nota) +
                       "\nNenhuma configuração foi alterada.");
    return false;
}

void frmTabTipoMovAltera2013::erro(const QString& operacao, const QString& descricao) {
    QString d = descricao, c = windowTitle(), o = operacao;
    PesquisaTabelas::Erros(0, d, c, o);
}

// ---------------------------------------------------------------- load

void frmTabTipoMovAltera2013::Form_Load() {
    if (blnInibeFormLoad) return;
    EDiv::CenterForm(this);
    setWindowIcon(picIconePrograma);

    // Gives the first TabSituacao code, by code order, whose Movimenta equals the argument. When
    // there is none, it creates a situation with that description.
    auto situacao = [](int movimenta, const QString& descricao) {
        const QVariant v = EDiv::GetFieldValue(
            ConnEmpresa,
            ConnEmpresa.dialecto().limitar("Select Codigo from TabSituacao Where Movimenta=? Order By Codigo", 1),
            "Codigo", {movimenta});
        const QString codigo = v.isNull() ? QString() : v.toString();
        return codigo.isEmpty() ? Cria_Situacao_str(ConnEmpresa, descricao, int16_t(movimenta)) : codigo;
    };
    strSituacaoBloqueada = situacao(0, "Bloqueada (Janeiro 2013)");
    strSituacaoActiva = situacao(1, "Activa (Janeiro 2013)");
    // A missing situation is reported, but the load goes on.
    if (strSituacaoBloqueada.isEmpty())
        CaixaMensagem::mostrar("Não foi possível atribuir uma Situação Bloqueada!", "exclamacao");
    if (strSituacaoActiva.isEmpty()) CaixaMensagem::mostrar("Não foi possível atribuir uma Situação Ativa!", "exclamacao");

    // Creating the kTravao table on connBloqueio acts as the lock. If either the connection or the
    // table fails, the process counts as busy, and showEvent later warns and unloads.
    blnProcessoOcupado = !Kilmo::Abre_Connexao_Local(connBloqueio, 120, 60, false, false);
    if (!Kilmo::Cria_Tabela_Temporaria(connBloqueio, kTravao)) blnProcessoOcupado = true;

    lista = std::make_unique<CListViewManager>();
    lista->setListView(lvwTiposMov);
    lista->setMultiSelect(false);
    // The zero-width columns are hidden and only carry values that celula reads and setCelula
    // writes.
    lista->AppendColumns("Código", 884, 0, 0, 0, {}, "Codigo");
    lista->AppendColumns("Descrição", 3089, 0, 0, 0, {}, "Descricao");
    lista->AppendColumns("Tipo a Atribuir", 1544, 0, 0, 0, {}, "TipoSubstitui");
    lista->AppendColumns("Descrição", 3809, 0, 0, 0, {}, "TipoSubstituiDesc");
    lista->AppendColumns("TipoMovClassifica", 0, 0, 0, 0, {}, "TipoMovClassifica");
    lista->AppendColumns("Modulo", 0, 0, 0, 0, {}, "Modulo");
    lista->AppendColumns("TipoSubstituiClassifica", 0, 0, 0, 0, {}, "TipoSubstituiClassifica");
    lista->AppendColumns("Já Criado", 1000, 0, 4, 0, "0:Não;1:Sim;", "JaCriado");
    lista->AppendColumns("AntigoActivo", 0, 1, 1, 0, {}, "AntigoActivo");
    lista->AppendColumns("AfectaCli", 0, 0, 0, 0, {}, "AfectaCli");
    lista->setFirstSQL(consultaLista());
    // The rows come from consultaLista, in code order.
    lista->Load(ConnEmpresa, lista->FirstSQL() + " Order By TabTipoMov.Codigo", true);

    // A stored substitute that names no type is dropped.
    for (int i = 1; i <= numLinhas(); ++i)
        if (celula("JaCriado", i).toInt() == 0) {
            setCelula("TipoSubstitui", QString(), i);
            setCelula("TipoSubstituiDesc", QString(), i);
        }
    // The used codes must be loaded first, so the suggestions avoid codes already in TabTipoMov
    // and substitutes other rows already hold.
    Carrega_CodigosUsados();
    Sugere_TiposSubstitutos();
    // The first row is selected and fills the boxes; an empty list leaves the boxes disabled.
    if (numLinhas() > 0) {
        lista->SetSelectedItem(1);
        lvwTiposMov_ItemClick(1);
    } else {
        activarCaixas(false);
    }
    lblMsg->setText(
        "Por entrada em vigor de inúmeras alterações ao Código do IVA a 1 de Janeiro de 2013, os Tipos de Movimento "
        "considerados Vendas a Dinheiro, Talões de Venda e Talões de Devolução têm que ser substituidos pelos novos "
        "documentos previstos na Lei.\rSe não está em Janeiro de 2013 e foi erradamente dirigido para esta opção, não "
        "execute qualquer passo. Deve sempre aconselhar-se com o seu contabilista antes de efetuar alterações aos "
        "Tipos de Movimento que usa normalmente.");
}

// m_codigosTabela receives every code in TabTipoMov. aCodigosUsados receives those plus each row's
// substitute, added once regardless of case.
void frmTabTipoMovAltera2013::Carrega_CodigosUsados() {
    m_codigosTabela.clear();
    db::Recordset rs = ConnEmpresa.abrirRs("Select Codigo from TabTipoMov Order By Codigo");
    for (; !rs.eof(); rs.moveNext()) m_codigosTabela << rs.texto(0);
    aCodigosUsados = m_codigosTabela.isEmpty() ? QStringList{QString()} : m_codigosTabela;
    for (int i = 1; i <= numLinhas(); ++i) {
        const QString s = celula("TipoSubstitui", i);
        if (!aCodigosUsados.contains(s, Qt::CaseInsensitive)) aCodigosUsados << s;
    }
}

QString frmTabTipoMovAltera2013::Proximo_CodigoLivre_str(const QString& Prefixo) const {
    return MigracaoTiposMov::Proximo_CodigoLivre_str(Prefixo, aCodigosUsados);
}

// Each row without a substitute gets the next free code for its classification's prefix, the
// classification's description and its expected classification. Each code is added to
// aCodigosUsados, so two rows with the same prefix get different codes. Rows with no prefix or no
// free code stay empty.
void frmTabTipoMovAltera2013::Sugere_TiposSubstitutos() {
    for (int i = 1; i <= numLinhas(); ++i) {
        if (!celula("TipoSubstitui", i).isEmpty()) continue;
        const Classificacao c = classificacao(celula("TipoMovClassifica", i));
        if (c.prefixo.isEmpty()) continue;
        const QString codigo = Proximo_CodigoLivre_str(c.prefixo);
        if (codigo.isEmpty()) continue;
        setCelula("TipoSubstitui", codigo, i);
        setCelula("TipoSubstituiDesc", c.descricao, i);
        setCelula("TipoSubstituiClassifica", c.esperada, i);
        aCodigosUsados << codigo;
    }
}

// ---------------------------------------------------------------- window

void frmTabTipoMovAltera2013::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The warning is queued to run once the window is shown and exec is running, so
    // Form_Activate's done() can end it.
    if (blnProcessoOcupado) QTimer::singleShot(0, this, &frmTabTipoMovAltera2013::Form_Activate);
}

void frmTabTipoMovAltera2013::Form_Activate() {
    // Runs only when the process is busy and the wizard is still loaded.
    if (!blnProcessoOcupado || m_descarregado) return;
    CaixaMensagem::mostrar("Este processo já está a ser executado por outro utilizador!\rNão podem estar dois "
                           "utilizadores a executar este processo ao mesmo tempo!",
                           "exclamacao");
    Descarregar();
}

// The window has no close box: it ends through its buttons only.
void frmTabTipoMovAltera2013::closeEvent(QCloseEvent* e) {
    if (m_descarregado) e->accept();
    else e->ignore();
}
// Escape does nothing until the wizard has unloaded.
void frmTabTipoMovAltera2013::reject() {
    if (m_descarregado) QDialog::reject();
}

bool frmTabTipoMovAltera2013::eventFilter(QObject* obj, QEvent* ev) {
    // Skipped after unloading, when the list is gone.
    if (obj == txtTipoSubstitui && ev->type() == QEvent::FocusOut && !m_descarregado) txtTipoSubstitui_LostFocus();
    return QDialog::eventFilter(obj, ev);
}

// Can be called more than once and acts only the first time. The lock table is dropped only if
// this wizard created it. Resetting the list makes celula return empty text and the handlers
// return early.
void frmTabTipoMovAltera2013::Descarregar() {
    if (m_descarregado) return;
    m_descarregado = true;
    if (!blnProcessoOcupado) (void)Kilmo::Elimina_Tabela_Temporaria(connBloqueio, kTravao);
    Kilmo::Fecha_Conneccao(connBloqueio);
    lista.reset();
    if (partilhada() == this) partilhada() = nullptr;
    if (isVisible()) done(QDialog::Rejected);
}

// ---------------------------------------------------------------- cells

int frmTabTipoMovAltera2013::numLinhas() const { return lvwTiposMov->modelo().numLinhas(); }
bool frmTabTipoMovAltera2013::marcada(int linha) const { return lvwTiposMov->modelo().marcada(linha); }

// Without a list every cell reads as empty text and writes are dropped.
QString frmTabTipoMovAltera2013::celula(const QString& campo, int linha) const {
    return lista ? lista->GetColumnValue(campo, linha).toString() : QString();
}
void frmTabTipoMovAltera2013::setCelula(const QString& campo, const QVariant& valor, int linha) {
    if (lista) lista->SetColumnValue(campo, valor, linha);
}

void frmTabTipoMovAltera2013::activarCaixas(bool sim) {
    txtTipoSubstitui->setEnabled(sim);
    txtTipoSubstituiDesc->setEnabled(sim);
    cmdPesqTipoMovSubstitui->setEnabled(sim);
}

// ---------------------------------------------------------------- editing a row

void frmTabTipoMovAltera2013::lvwTiposMov_ItemClick(int Item) {
    // The boxes take the row's substitute and are enabled only for a checked row. The focus-out
    // check then sets the description's read-only state for that code.
    if (Item < 1 || Item > numLinhas()) return;
    lblTipoOld->setText(" " + celula("Codigo") + " - " + celula("Descricao"));
    txtTipoSubstitui->setText(celula("TipoSubstitui"));
    txtTipoSubstituiDesc->setText(celula("TipoSubstituiDesc"));
    activarCaixas(marcada(Item));
    txtTipoSubstitui_LostFocus();
}

// Checking or unchecking also selects the row. Unchecking clears the boxes, disables them and
// drops the row's substitute.
void frmTabTipoMovAltera2013::lvwTiposMov_ItemCheck(int Item) {
    if (Item < 1 || Item > numLinhas()) return;
    lista->SetSelectedItem(Item);
    if (marcada(Item)) {
        // The boxes show this row's own substitute, never the one of the
        // row selected before.
        lvwTiposMov_ItemClick(Item);
        return;
    }
    txtTipoSubstitui->clear();
    txtTipoSubstituiDesc->clear();
    activarCaixas(false);
    setCelula("TipoSubstitui", QString(), Item);
    setCelula("TipoSubstituiDesc", QString(), Item);
}

// A code counts as taken when TabTipoMov has it or another row holds it as its substitute,
// ignoring case. The row itself is skipped, so its own unchanged code passes.
bool frmTabTipoMovAltera2013::codigoTomado(const QString& codigo, int linha) const {
    if (m_codigosTabela.contains(codigo, Qt::CaseInsensitive)) return true;
    for (int i = 1; i <= numLinhas(); ++i)
        if (i != linha && celula("TipoSubstitui", i).compare(codigo, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void frmTabTipoMovAltera2013::txtTipoSubstitui_LostFocus() {
    // A message shown here takes the focus away from the box again.
    if (m_aVerificar || !lista || numLinhas() == 0) return;
    m_aVerificar = true;
    const int linha = lvwTiposMov->modelo().atual();
    const QString desc = txtTipoSubstituiDesc->text();
    const QString esperada = classificacao(celula("TipoMovClassifica")).esperada;
    const QString modulo = celula("Modulo");
    const db::Dialecto& d = ConnEmpresa.dialecto();
    // A leading backslash or slash opens the type lookup, limited to the row's module, expected
    // classification and AfectaCli.
    if (txtTipoSubstitui->text().startsWith('\\') || txtTipoSubstitui->text().startsWith('/'))
        PesquisaTabelas::TipoMov(txtTipoSubstitui, lblTipoSubstitui, nullptr, false,
                                 " and Modulo=" + d.literal(modulo) + " and TipoMovClassifica=" + d.literal(esperada) +
                                     " and AfectaCli=" + d.literal(celula("AfectaCli")),
                                 {}, true, {}, nullptr);
    const QString codigo = txtTipoSubstitui->text().trimmed();
    // A blank code needs no checking.
    if (codigo.isEmpty()) {
        m_aVerificar = false;
        return;
    }
    const QVariant existe =
        EDiv::GetFieldValue(ConnEmpresa, "Select Codigo from TabTipoMov Where Codigo=?", "Codigo", {codigo});
    // An existing code is accepted only when it has the row's module and expected classification.
    // Its description then comes from the table and cannot be edited.
    if (!existe.isNull() && !existe.toString().isEmpty()) {
        db::Recordset rs = ConnEmpresa.abrirRs("Select Codigo, Descricao, AfectaCli, TipoMovClassifica from "
                                               "TabTipoMov Where Codigo=? and Modulo=? and TipoMovClassifica=?",
                                               {codigo, modulo, esperada});
        if (!rs.eof()) {
            txtTipoSubstitui->setText(rs.texto("Codigo"));
            txtTipoSubstituiDesc->setText(rs.texto("Descricao"));
            txtTipoSubstituiDesc->setReadOnly(true);
        } else {
            rs.fechar();
            // An existing code that does not match is refused. A different code gets the mismatch
            // message. The row's own code gets a message unless that type is NC with AfectaCli S-
            // or NA. The box is cleared in both cases.
            if (codigo.compare(celula("Codigo"), Qt::CaseInsensitive) != 0) {
                informacao("O Tipo de Movimento selecionado existe, mas as suas configurações de aplicação\re "
                           "classificação SAF-T PT não coincidem com as do Tipo de Movimento original!\rVerifique a "
                           "sua seleção!");
            } else {
                db::Recordset proprio = ConnEmpresa.abrirRs(
                    "Select Codigo, Descricao, AfectaCli, TipoMovClassifica from TabTipoMov Where Codigo=?", {codigo});
                const QString afecta = proprio.texto("AfectaCli");
                if (!(proprio.texto("TipoMovClassifica") == "NC" && (afecta == "S-" || afecta == "NA")))
                    informacao("Não pode atribuir o mesmo tipo de movimento!\rVerifique a sua seleção!");
            }
            txtTipoSubstitui->clear();
            txtTipoSubstituiDesc->clear();
            txtTipoSubstituiDesc->setReadOnly(false);
        }
    } else {
        // A new code: the used codes are reloaded from the table first, so codes other users added
        // since loading also count as taken.
        txtTipoSubstituiDesc->setReadOnly(false);
        Carrega_CodigosUsados();
        if (codigoTomado(codigo, linha)) {
            informacao("Código já existente ou já atribuido!");
            txtTipoSubstitui->clear();
            txtTipoSubstitui->setFocus();
        } else {
            txtTipoSubstitui->setText(codigo.toUpper());
            // The code is stored uppercased, and the description read on entry is restored after
            // any lookup.
            txtTipoSubstituiDesc->setText(desc);
        }
    }
    // The hidden label keeps the expected classification for the row being edited.
    lblTipoMovSubstituiClassifica->setText(esperada);
    m_aVerificar = false;
}

void frmTabTipoMovAltera2013::cmdPesqTipoMovSubstitui_Click() {
    const db::Dialecto& d = ConnEmpresa.dialecto();
    // The button's lookup filters by module and expected classification only, not by AfectaCli.
    PesquisaTabelas::TipoMov(txtTipoSubstitui, lblTipoSubstitui, nullptr, true,
                             " and Modulo=" + d.literal(celula("Modulo")) + " and TipoMovClassifica=" +
                                 d.literal(classificacao(celula("TipoMovClassifica")).esperada) + " ",
                             {}, true, {}, nullptr);
}

// Only the selected row is changed, and only in the list; nothing reaches the database until
// Fechar.
void frmTabTipoMovAltera2013::cmdAtribuir_Click() {
    if (!lista || lvwTiposMov->modelo().atual() < 1) return;
    const QString codigo = txtTipoSubstitui->text();
    if (codigo.trimmed().isEmpty()) {
        CaixaMensagem::mostrar("Não indicou o Tipo de Movimento para Equivalência de " + lblTipoOld->text() + "!",
                               "exclamacao");
        txtTipoSubstitui->setFocus();
        return;
    }
    // The length is of the untrimmed text, so e.g. " AB" counts as three characters; the character
    // check that follows refuses it.
    if (codigo.size() != 3) {
        CaixaMensagem::mostrarComTitulo(kValidacao,
                                        "Comprimendo do código inválido!\rIntroduza um novo código e tente novamente.",
                                        "critico");
        txtTipoSubstitui->setFocus();
        return;
    }
    if (!Kilmo::VerConteudoAZ09(codigo)) {
        CaixaMensagem::mostrarComTitulo(
            kValidacao, "Existem caracteres inválidos no código introduzido!\rIntroduza um novo código e tente novamente.",
            "critico");
        txtTipoSubstitui->clear();
        txtTipoSubstitui->setFocus();
        return;
    }
    if (txtTipoSubstituiDesc->text().trimmed().isEmpty()) {
        CaixaMensagem::mostrar("A descrição do Tipo de Movimento é Obrigatória!", "exclamacao");
        txtTipoSubstituiDesc->setFocus();
        return;
    }
    const QVariant existe =
        EDiv::GetFieldValue(ConnEmpresa, "Select Codigo from TabTipoMov Where Codigo=?", "Codigo", {codigo});
    setCelula("TipoSubstitui", codigo);
    setCelula("TipoSubstituiDesc", txtTipoSubstituiDesc->text());
    // JaCriado becomes 1 when TabTipoMov already has the code, so Fechar will not try to create
    // it.
    setCelula("JaCriado", EDiv::BoolToInt(existe.isValid() && !existe.isNull()));
    lvwTiposMov->setFocus();
}

// ---------------------------------------------------------------- closing: the substitutes

void frmTabTipoMovAltera2013::cmdFechar_Click() {
    if (!lista) return;
    // With the lock connection lost, another user may have taken the process. Nothing is changed
    // and the wizard unloads.
    if (!blnProcessoOcupado && !Kilmo::Testa_Connection(connBloqueio)) {
        CaixaMensagem::mostrar("Perdeu-se a ligação à base de dados que reservava este processo para si, pelo que "
                               "outro utilizador o pode ter iniciado entretanto.\rNada foi alterado: volte a entrar "
                               "nesta opção.",
                               "exclamacao");
        Descarregar();
        return;
    }
    const auto data = Kilmo::Get_DataServer(ConnEmpresa);
    if (!data) {
        erro("cmdFechar", "Não foi possível ler a data do servidor: " + ConnEmpresa.lastError().mensagem);
        return;
    }
    // Marks the row's original type with JaExistiaAntesEquivalencias=0.
    auto semSubstituto = [this](int i) {
        return EDiv::RunSQL(ConnEmpresa, "Update TabTipoMov Set JaExistiaAntesEquivalencias=0 Where Codigo=?",
                            {celula("Codigo", i)});
    };
    // "JaMostrou" = 1 for every user, an integer as the re-pointing stores it;
    // written once. Unsaved, the window would show again at the next start.
    bool jaMarcado = false;
    auto marcarJaMostrou = [&] {
        if (jaMarcado) return;
        jaMarcado = true;
        if (Kilmo::UtilConfig_Div_Guarda_bln({}, kNomeForm, kJaMostrou, QVariant::fromValue<int16_t>(1)))
            return;
        const QString causa = ConnEmpresa.lastError().mensagem;
        erro("cmdFechar",
             "Não foi possível guardar que esta janela já foi mostrada: voltará a ser mostrada no "
             "próximo arranque." +
                 (causa.isEmpty() ? QString() : "\n" + causa));
    };
    bool repontarNoFim = false;
    if (data->date() >= kVigencia) {
        QList<int> desmarcadas;
        for (int i = 1; i <= numLinhas(); ++i) {
            // Every checked row needs a substitute; the first one missing stops the closing.
            if (marcada(i) && celula("TipoSubstitui", i).isEmpty()) {
                CaixaMensagem::mostrar(
                    "Não definiu equivalências para todos os tipos de movimento.\rNeste caso, não pode fechar esta "
                    "opção sem indicar estas equivalências.\rCaso, por algum motivo, a data do Servidor onde residem "
                    "as bases de dados esteja errada acerte-a e depois feche novamente esta opção!",
                    "exclamacao");
                lvwTiposMov->setFocus();
                return;
            }
            if (!marcada(i)) desmarcadas << i;
        }
        const int16_t r = frmMsgBox::Mensagem_int(
            "Após este processo, serão criados os novos tipos de movimento e alteradas as configurações aplicáveis "
            "para que passem a utilizar os mesmos.\rNote que, para reverter este processo, terão que ser alteradas "
            "manualmente todos os tipos de movimento e configurações referentes aos tipos de movimento "
            "alterados!\rConfirma esta alteração?",
            2, "&Sim", "&Não", false, {}, {}, nullptr, 0);
        // 2 is the second button, "Não".
        if (r == 2) {
            lvwTiposMov->setFocus();
            return;
        }
        // Only now, confirmed: the types kept are marked as such.
        for (int i : desmarcadas) {
            setCelula("TipoSubstitui", QString(), i);
            semSubstituto(i);
        }
        repontarNoFim = true;
    } else {
        bool aCriar = false;
        // The loop stops at the first checked row with no created type, so rows after it are not
        // handled here. Each earlier row with a created type has its substitute stored in
        // TabTipoMov, or dropped when unchecked. An uncreated, unchecked row is only marked.
        for (int i = 1; i <= numLinhas() && !aCriar; ++i) {
            const bool criado = celula("JaCriado", i).toInt() != 0;
            if (!criado && marcada(i)) {
                aCriar = true;
            } else if (!criado) {
                semSubstituto(i);
            } else {
                EDiv::RunSQL(ConnEmpresa, "Update TabTipoMov Set TipoSubstitui=? Where Codigo=?",
                             {celula("TipoSubstitui", i), celula("Codigo", i)});
                if (!marcada(i)) {
                    setCelula("TipoSubstitui", QString(), i);
                    semSubstituto(i);
                }
                marcarJaMostrou();
            }
        }
        // With nothing to create, the wizard closes with no further question.
        if (!aCriar) {
            Descarregar();
            return;
        }
        const int16_t r = frmMsgBox::Mensagem_int(
            "Aqui é possível criar automaticamente os Tipos de Movimento que entrarão em vigor a partir de 1 de "
            "Janeiro de 2013.\rNote que este processo será obrigatório a partir desta data.\r\nPretende criar já "
            "estes tipos?",
            1, "&Sim", "&Não", false, {}, {}, nullptr, 0);
        if (r != 1) {
            Descarregar();
            return;
        }
    }

    // If the creation connection cannot be opened, the window stays open and nothing more happens.
    db::Ligacao connMigracao;
    if (!Kilmo::Abre_Connexao_Local(connMigracao, 120, 60, false, false)) return;
    marcarJaMostrou();
    QStringList criados;
    for (int i = 1; i <= numLinhas(); ++i) {
        const QString antigo = celula("Codigo", i), novo = celula("TipoSubstitui", i);
        // A type is created only for a checked, uncreated row with a non-blank substitute whose
        // original type still exists in TabTipoMov.
        if (!novo.trimmed().isEmpty() && marcada(i) && celula("JaCriado", i).toInt() == 0 &&
            !EDiv::GetFieldValue(ConnEmpresa, "Select Codigo from TabTipoMov Where Codigo=?", "Codigo", {antigo})
                 .isNull()) {
            const QVariant existe =
                EDiv::GetFieldValue(connMigracao, "Select Codigo from TabTipoMov Where Codigo=?", "Codigo", {novo});
            // As the code treats it, an invalid value means the code was not found, and a valid
            // null value means the query itself failed.
            if (existe.isValid() && existe.isNull()) {
                erro("cmdFechar", "Não foi possível verificar se o Tipo de Movimento " + novo + " existe.\n" +
                                      connMigracao.lastError().mensagem);
                Kilmo::Fecha_Conneccao(connMigracao);
                return;
            }
            if (!existe.isValid()) {
                const QString desc = celula("TipoSubstituiDesc", i);
                if (!criarSubstituto(connMigracao, antigo, novo, desc, celula("TipoSubstituiClassifica", i),
                                     strSituacaoBloqueada)) {
                    erro("cmdFechar", "O Tipo de Movimento " + novo + " não foi criado.\n" +
                                          connMigracao.lastError().mensagem);
                    Kilmo::Fecha_Conneccao(connMigracao);
                    return;
                }
                QString utilizador = "00";
                db::Ligacao semLigacao;
                LogGeral::Regista_LogGeral("TB", "N", {}, {}, {}, {}, {}, novo + " - " + desc, windowTitle(), Moeda(),
                                           utilizador, semLigacao);
                setCelula("JaCriado", 1, i);
                criados << novo;
            } else if (!criados.contains(novo, Qt::CaseInsensitive)) {
                CaixaMensagem::mostrar("Foi detetado que já existia um dos tipos selecionados\rPor favor verifique "
                                       "as suas alterações!",
                                       "exclamacao");
                Kilmo::Fecha_Conneccao(connMigracao);
                lista->Load(ConnEmpresa, lista->LastSQL(), true);
                lvwTiposMov->setFocus();
                return;
            }
        }
        // This runs for every row, checked or not, so TabTipoMov receives each row's substitute,
        // empty where it was cleared.
        if (!connMigracao.executar("Update TabTipoMov Set TipoSubstitui=? Where Codigo=?", {novo, antigo})) {
            erro("cmdFechar", connMigracao.lastError().mensagem);
            Kilmo::Fecha_Conneccao(connMigracao);
            return;
        }
    }
    // Only from 2013 is the configuration re-pointed, in one transaction. Types created above are
    // not part of it, and a failure leaves the window open.
    if (repontarNoFim && !repontar(connMigracao, "cmdFechar")) {
        Kilmo::Fecha_Conneccao(connMigracao);
        return;
    }
    Kilmo::Fecha_Conneccao(connMigracao);
    Descarregar();
}
