/*
 * Keeps the settings of the TMN export, runs an export by hand or at a set hour, and can send the
 * files it wrote by FTP. carregar fills the fields from the local database (agent, file names,
 * extensions, folder) and from Tmn::LerDefinicoes (automatic and FTP settings); gravar stores them
 * back once, on close or destruction. cmdExportar_Click guards each run with m_emCurso and, for a
 * run started by the one-minute timer, turns every prompt into a warning kept for the outcome;
 * exportar checks the fields, drives three progress bars through callbacks and writes the outcome
 * into a frame that grows the window when shown and shrinks it back when a setting changes.
 */
#include "partner/frmTmn_Exportacao.h"

#include "core/CaixaMensagem.h"
#include "core/Erros.h"
#include "core/KilmoLigacao.h"
#include "core/KilmoNumeroData.h"
#include "core/Sessao.h"
#include "partner/Parceiro.h"
#include "partner/TabelasTmn.h"
#include "partner/frmFtpClientDirect.h"
#include "platform/Prompt.h"
#include "ui/EDivFormularios.h"
#include "ui/dialogos/EDatas.h"
#include "ui/frmMsgBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QLineEdit* caixa(QWidget* pai, const char* nome, const QString& texto, int limite) {
    auto* e = new QLineEdit(texto, pai);
    e->setObjectName(nome);
    // Each box gets its own maximum length from the caller.
    e->setMaxLength(limite);
    return e;
}
QCheckBox* marca(QWidget* pai, const char* nome, const QString& texto, bool marcada) {
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(nome);
    c->setChecked(marcada);
    return c;
}
// The window itself, or its frame when it sits in the main window.
QWidget* moldura(QWidget* janela) {
    // Inside an MDI area the window is resized through its QMdiSubWindow frame; a window on its
    // own is its own frame.
    return qobject_cast<QMdiSubWindow*>(janela->parentWidget()) ? janela->parentWidget() : janela;
}
// The progress frame takes room below the tabs: the window (or its frame in
// the main window) grows so that the fields above keep their height.
void mostrarProgresso(QWidget* janela, QGroupBox* quadro) {
    quadro->show();
    // Texts set since the last pass (the outcome) must be measured as they are now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Invalidating the layout drops cached size hints, so the measure below includes the frame
    // just shown.
    if (QLayout* l = janela->layout()) l->invalidate();
    int precisa = janela->minimumSizeHint().height();
    // Wrapped texts (the note, the outcome) need their height at this width.
    if (janela->hasHeightForWidth()) precisa = std::max(precisa, janela->heightForWidth(janela->width()));
    // The window only grows here: needing 420 pixels while 380 high, the frame grows by 40 and
    // keeps its width; a window tall enough is left alone.
    const int falta = precisa - janela->height();
    if (falta <= 0) return;
    QWidget* m = moldura(janela);
    m->resize(m->width(), m->height() + falta);
}
} // namespace

frmTmn_Exportacao::frmTmn_Exportacao(QWidget* parent) : QWidget(parent) {
    setObjectName("frmTmn_Exportacao");
    setWindowTitle("Exportação de Dados para TMN");
    setWindowIcon(picIconePrograma);
    setAttribute(Qt::WA_DeleteOnClose);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    auto* tab1 = new QWidget;
    auto* tab2 = new QWidget;
    SSTab1->addTab(tab1, "Dados Gerais ( &1 )");
    SSTab1->addTab(tab2, "Exportação / Envio Automático ( &2 )");

    // A default-constructed ConfigTmn gives the starting texts, which carregar replaces when the
    // local database has stored ones.
    const Tmn::ConfigTmn defeito;
    auto* nota = new QLabel("Nota Muito Importante:", tab1);
    QFont negrito = nota->font();
    negrito.setBold(true);
    nota->setFont(negrito);
    auto* aviso =
        new QLabel("Sempre que forem criados novos registos nas tabelas de Armazéns, Clientes, Produtos, "
                   "Fornecedores e Tipos de Movimento, que poderão ser alvo de exportação, devem estar "
                   "devidamente configurados antes da Exportação.",
                   tab1);
    aviso->setWordWrap(true);
    txtCodigoAgente = caixa(tab1, "txtCodigoAgente", defeito.CodigoAgente, 50);
    chkMovimentosdeStock =
        marca(tab1, "chkMovimentosdeStock", "Exportar Movimentos de Stock ---------->", true);
    txtFicheiro_M = caixa(tab1, "txtFicheiro_M", defeito.Ficheiro_M, 50);
    txtExtensao_M = caixa(tab1, "txtExtensao_M", defeito.Extensao_M, 5);
    chkVendas = marca(tab1, "chkVendas", "Exportar Vendas -------------------------->", true);
    txtFicheiro_V = caixa(tab1, "txtFicheiro_V", defeito.Ficheiro_V, 50);
    txtExtensao_V = caixa(tab1, "txtExtensao_V", defeito.Extensao_V, 5);
    chkStockInventario = marca(tab1, "chkStockInventario", "Exportar Stock / Inventário ----------->", true);
    txtFicheiro_I = caixa(tab1, "txtFicheiro_I", defeito.Ficheiro_I, 50);
    txtExtensao_I = caixa(tab1, "txtExtensao_I", defeito.Extensao_I, 5);
    for (QLineEdit* e : {txtFicheiro_M, txtFicheiro_V, txtFicheiro_I})
        e->setReadOnly(true);
    for (QLineEdit* e : {txtExtensao_M, txtExtensao_V, txtExtensao_I}) {
        e->setToolTip("Extensão do Ficheiro");
        e->setMaximumWidth(EDiv::pixels(700));
    }
    txtLocalizacaoExporta = caixa(tab1, "txtLocalizacaoExporta", defeito.LocalizacaoExporta, 500);
    edatData = new EDatas(tab1);
    edatData->setObjectName("edatData");
    cmdExportar = new QPushButton("&Exportar", tab1);
    cmdExportar->setObjectName("cmdExportar");
    cmdFechar = new QPushButton("&Fechar", tab1);
    cmdFechar->setObjectName("cmdFechar");

    auto* g1 = new QGridLayout(tab1);
    g1->addWidget(nota, 0, 0, 1, 3);
    g1->addWidget(aviso, 1, 0, 1, 3);
    g1->addWidget(new QLabel("Código do Agente", tab1), 2, 0);
    g1->addWidget(txtCodigoAgente, 2, 1);
    int r = 3;
    // One grid row per section: its check box, file name and extension; r ends on the row after
    // the three.
    for (auto [c, f, e] : {std::tuple{chkMovimentosdeStock, txtFicheiro_M, txtExtensao_M},
                           std::tuple{chkVendas, txtFicheiro_V, txtExtensao_V},
                           std::tuple{chkStockInventario, txtFicheiro_I, txtExtensao_I}}) {
        g1->addWidget(c, r, 0);
        g1->addWidget(f, r, 1);
        g1->addWidget(e, r++, 2);
    }
    g1->addWidget(new QLabel("Localização para Exportação", tab1), r, 0);
    g1->addWidget(txtLocalizacaoExporta, r++, 1, 1, 2);
    g1->addWidget(new QLabel("Data para Exportação", tab1), r, 0);
    g1->addWidget(edatData, r++, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdExportar);
    botoes->addWidget(cmdFechar);
    botoes->addStretch();
    g1->addLayout(botoes, r++, 0, 1, 3);
    // The stretch on the row below the buttons keeps the fields at the top of the tab.
    g1->setRowStretch(r, 1);

    fraExportacaoAutomatica = new QGroupBox(
        "Definições para Exportação Automática   ( é necessário o aplicativo ter esta janela aberta)", tab2);
    fraExportacaoAutomatica->setObjectName("fraExportacaoAutomatica");
    chkExportaAuto = marca(fraExportacaoAutomatica, "chkExportaAuto", "Exportação Automática", false);
    // 32767 is QLineEdit's default maximum; the hour is put in form when the box loses focus.
    txtExportaHora = caixa(fraExportacaoAutomatica, "txtExportaHora", "00:00", 32767);
    auto* fa = new QFormLayout(fraExportacaoAutomatica);
    fa->addRow(chkExportaAuto);
    fa->addRow("Hora para Exportação", txtExportaHora);
    fra1FTP = new QGroupBox("Dados para o Envio por FTP", tab2);
    fra1FTP->setObjectName("fra1FTP");
    chkEnviaFTP = marca(fra1FTP, "chkEnviaFTP", "Envio por FTP", false);
    txtFTPServer = caixa(fra1FTP, "txtFTPServer", "", 40);
    txtFTPUser = caixa(fra1FTP, "txtFTPUser", "", 40);
    txtFTPPwd = caixa(fra1FTP, "txtFTPPwd", "", 40);
    txtFTPPwd->setEchoMode(QLineEdit::Password);
    // "/" is the base path by default, and the focus-out filter restores it when the box is left
    // blank.
    txtFTPPath = caixa(fra1FTP, "txtFTPPath", "/", 40);
    auto* ff = new QFormLayout(fra1FTP);
    ff->addRow(chkEnviaFTP);
    ff->addRow("Servidor FTP", txtFTPServer);
    ff->addRow("Utilizador", txtFTPUser);
    ff->addRow("Password", txtFTPPwd);
    ff->addRow("Caminho Base", txtFTPPath);
    auto* v2 = new QVBoxLayout(tab2);
    v2->addWidget(fraExportacaoAutomatica);
    v2->addWidget(fra1FTP);
    v2->addStretch();

    fraExporta = new QGroupBox("Exportação em Curso", this);
    fraExporta->setObjectName("fraExporta");
    prg_M = new QProgressBar(fraExporta);
    prg_V = new QProgressBar(fraExporta);
    prg_I = new QProgressBar(fraExporta);
    lblResultado = new QLabel(fraExporta);
    lblResultado->setObjectName("lblResultado");
    lblResultado->setWordWrap(true);
    auto* fe = new QFormLayout(fraExporta);
    int i = 0;
    for (auto [b, n, t] :
         {std::tuple{prg_M, "prg_M", "Movimentos de Stock"}, std::tuple{prg_V, "prg_V", "Vendas "},
          std::tuple{prg_I, "prg_I", "Stock / Inventário"}}) {
        b->setObjectName(n);
        // The labels are narrow literals with accented letters, read as UTF-8.
        fe->addRow(QString::fromUtf8(t), b);
        ++i;
    }
    fe->addRow(lblResultado);
    // The progress frame stays hidden until a run or an outcome shows it.
    fraExporta->hide();

    auto* v = new QVBoxLayout(this);
    v->addWidget(SSTab1, 1);
    v->addWidget(fraExporta);
    resize(EDiv::pixels(9000), EDiv::pixels(6000));

    const QList<QWidget*> ordem{txtCodigoAgente,
                                chkMovimentosdeStock,
                                txtFicheiro_M,
                                txtExtensao_M,
                                chkVendas,
                                txtFicheiro_V,
                                txtExtensao_V,
                                chkStockInventario,
                                txtFicheiro_I,
                                txtExtensao_I,
                                txtLocalizacaoExporta,
                                edatData,
                                cmdExportar,
                                cmdFechar,
                                chkExportaAuto,
                                txtExportaHora,
                                chkEnviaFTP,
                                txtFTPServer,
                                txtFTPUser,
                                txtFTPPwd,
                                txtFTPPath};
    for (int k = 0; k + 1 < ordem.size(); ++k)
        setTabOrder(ordem[k], ordem[k + 1]);
    for (QWidget* w : ordem)
        EDiv::setTag(w, "1");
    EDiv::instalarFiltro(this);
    // These two boxes get their text put in form when focus leaves them.
    txtExportaHora->installEventFilter(this);
    txtFTPPath->installEventFilter(this);

    tmrExporta = new QTimer(this);
    tmrExporta->setObjectName("tmrExporta");
    // One tick a minute; whether a tick exports is left to Tmn::HoraDeExportar.
    tmrExporta->setInterval(60000);
    connect(tmrExporta, &QTimer::timeout, this, [this] { tmrExporta_Timer(); });
    connect(cmdExportar, &QPushButton::clicked, this, [this] { cmdExportar_Click(); });
    connect(cmdFechar, &QPushButton::clicked, this, &QWidget::close);

    // The outcome shown stands for the values it was made with.
    for (QLineEdit* e : {txtCodigoAgente, txtExtensao_M, txtExtensao_V, txtExtensao_I, txtLocalizacaoExporta,
                         edatData->Text1})
        connect(e, &QLineEdit::textEdited, this, [this] { esconderQuadro(); });
    for (QCheckBox* c : {chkMovimentosdeStock, chkVendas, chkStockInventario})
        connect(c, &QCheckBox::clicked, this, [this] { esconderQuadro(); });
    // The date's up and down buttons change it without a textEdited signal, so they hide the
    // outcome on their own.
    connect(edatData, &EDatas::UpClick, this, [this] { esconderQuadro(); });
    connect(edatData, &EDatas::DownClick, this, [this] { esconderQuadro(); });

    // The settings are loaded before the timer starts, so the first tick already sees the stored
    // automatic hour.
    carregar();
    tmrExporta->start();
}

void frmTmn_Exportacao::mostrarQuadro() {
    // The size is kept only when the frame first appears, so later outcomes never replace the size
    // to return to.
    if (!fraExporta->isVisibleTo(this)) m_tamanhoSemQuadro = moldura(this)->size();
    mostrarProgresso(this, fraExporta);
}

void frmTmn_Exportacao::esconderQuadro() {
    // The frame stays during a run, and a hidden frame has nothing to undo.
    if (m_emCurso || !fraExporta->isVisibleTo(this)) return;
    fraExporta->hide();
    for (QWidget* w : {static_cast<QWidget*>(this), moldura(this)})
        if (QLayout* l = w->layout()) l->activate();
    if (m_tamanhoSemQuadro) moldura(this)->resize(*m_tamanhoSemQuadro);
    m_tamanhoSemQuadro.reset();
}

frmTmn_Exportacao::~frmTmn_Exportacao() {
    // The destructor saves too; m_gravado makes it a no-op when closeEvent has already saved.
    gravar();
}

bool frmTmn_Exportacao::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (o == txtExportaHora) {
            QString t = txtExportaHora->text();
            // The hour is normalised by Kilmo::FormataHora whenever the box is left.
            txtExportaHora->setText(Kilmo::FormataHora(t));
        } else if (o == txtFTPPath && txtFTPPath->text().trimmed().isEmpty()) {
            txtFTPPath->setText("/");
        }
    }
    return QWidget::eventFilter(o, e);
}

void frmTmn_Exportacao::carregar() {
    // Each opening starts with today's date, whatever was exported last.
    edatData->setConteudo(agora().date().toString("dd-MM-yyyy"));
    Tmn::ConfigTmn c;
    c.LocalizacaoExporta = txtLocalizacaoExporta->text();
    db::Ligacao lig;
    if (Kilmo::Abre_Connexao_Local(lig, 120, 60, false, false)) {
        // The tables are created when needed before reading; when either step fails the boxes keep
        // their default texts and no message is shown.
        if (Tmn::CriarTabelas(lig) && Tmn::LerConfig(lig, c)) {
            txtCodigoAgente->setText(c.CodigoAgente);
            txtFicheiro_M->setText(c.Ficheiro_M);
            txtFicheiro_V->setText(c.Ficheiro_V);
            txtFicheiro_I->setText(c.Ficheiro_I);
            txtExtensao_M->setText(c.Extensao_M);
            txtExtensao_V->setText(c.Extensao_V);
            txtExtensao_I->setText(c.Extensao_I);
            txtLocalizacaoExporta->setText(c.LocalizacaoExporta);
        }
        Kilmo::Fecha_Conneccao(lig);
    }
    // The automatic and FTP settings are read even when the local database could not be opened.
    const Tmn::DefinicoesExportacao d = Tmn::LerDefinicoes();
    chkExportaAuto->setChecked(d.ExportaAuto == 1);
    txtExportaHora->setText(d.ExportaHora);
    chkEnviaFTP->setChecked(d.EnviaFTP == 1);
    txtFTPServer->setText(d.FTPServer);
    txtFTPUser->setText(d.FTPUser);
    txtFTPPwd->setText(d.FTPPwd);
    txtFTPPath->setText(d.FTPPath);
}

void frmTmn_Exportacao::gravar() {
    // Runs once: the later of closeEvent and the destructor finds m_gravado set.
    if (m_gravado) return;
    m_gravado = true;
    // The timer stops first, so no automatic run can start while or after the settings are stored.
    tmrExporta->stop();
    db::Ligacao lig;
    if (Kilmo::Abre_Connexao_Local(lig, 120, 60, false, false)) {
        Tmn::ConfigTmn c;
        c.CodigoAgente = txtCodigoAgente->text();
        c.Ficheiro_M = txtFicheiro_M->text();
        c.Ficheiro_V = txtFicheiro_V->text();
        c.Ficheiro_I = txtFicheiro_I->text();
        c.Extensao_M = txtExtensao_M->text();
        c.Extensao_V = txtExtensao_V->text();
        c.Extensao_I = txtExtensao_I->text();
        c.LocalizacaoExporta = txtLocalizacaoExporta->text();
        // A failure to create the tables or store the settings is reported with the connection's
        // native error code.
        if (!Tmn::CriarTabelas(lig) || !Tmn::GravarConfig(lig, c)) {
            QString d = lig.lastError().mensagem, cap = windowTitle(), op = "Gravar";
            PesquisaTabelas::Erros(lig.lastError().nativo, d, cap, op);
        }
        Kilmo::Fecha_Conneccao(lig);
    }
    Tmn::DefinicoesExportacao d;
    d.ExportaAuto = chkExportaAuto->isChecked() ? 1 : 0;
    d.ExportaHora = txtExportaHora->text();
    d.EnviaFTP = chkEnviaFTP->isChecked() ? 1 : 0;
    d.FTPServer = txtFTPServer->text();
    d.FTPUser = txtFTPUser->text();
    d.FTPPwd = txtFTPPwd->text();
    d.FTPPath = txtFTPPath->text();
    // The automatic and FTP settings are stored even when the local database could not be opened.
    Tmn::GravarDefinicoes(d, windowTitle());
}

void frmTmn_Exportacao::closeEvent(QCloseEvent* e) {
    if (m_emCurso) {
        // The run ends first; the window closes when asked again.
        e->ignore();
        return;
    }
    gravar();
    QWidget::closeEvent(e);
}

void frmTmn_Exportacao::tmrExporta_Timer() {
    // Ticks arriving while a run handles events are ignored.
    if (m_emCurso) return;
    const QDateTime t = agora();
    // The check box, the hour text, the clock and the time of the last automatic run decide;
    // m_ultimaAutomatica changes only when a run is due.
    if (!Tmn::HoraDeExportar(chkExportaAuto->isChecked(), txtExportaHora->text(), t, m_ultimaAutomatica))
        return;
    m_ultimaAutomatica = t;
    // An automatic run always exports the current day, replacing any date typed in the window.
    edatData->setConteudo(t.date().toString("dd-MM-yyyy"));
    QCoreApplication::processEvents();
    // The flag holds for this one call; cmdExportar_Click and exportar read it as "unattended".
    blnExportacaoAutomatica = true;
    cmdExportar_Click();
    blnExportacaoAutomatica = false;
}

void frmTmn_Exportacao::resultado(const QString& textoRun, bool registar) {
    QString texto = textoRun;
    // The warnings gathered during the run follow the text, for example "...\nAvisos: first /
    // second".
    if (!m_avisos.isEmpty()) texto += "\nAvisos: " + m_avisos.join(" / ");
    m_ultimoResultado = texto;
    lblResultado->setText(texto);
    // The window is regrown only when the frame is showing, since the new text may need more
    // lines.
    if (fraExporta->isVisibleTo(this)) mostrarProgresso(this, fraExporta);
    // Only runs asked to register go into the error log, their line breaks turned into spaces so
    // each entry stays on one line.
    if (registar) Tmn::registarErro("Exportação TMN automática: " + QString(texto).replace('\n', ' '));
}

void frmTmn_Exportacao::cmdExportar_Click() {
    if (m_emCurso) return;
    // The flag stops a second run from starting while this one handles events, and keeps the
    // window open and the outcome shown.
    m_emCurso = true;
    m_avisos.clear();
    // Unattended, nothing may wait on a window: what a service would show
    // is kept and goes into the outcome.
    std::optional<Prompt::Responder> anterior;
    if (blnExportacaoAutomatica)
        anterior = Prompt::instalar([this](const Prompt::Pedido& p) {
            m_avisos << QString(p.texto).replace('\r', ' ').replace('\n', ' ');
            // Every prompt is answered with its default button, and its text is kept with carriage
            // returns and line feeds flattened.
            return p.botaoDefeito;
        });
    exportar();
    if (anterior) Prompt::instalar(*anterior);
    m_emCurso = false;
}

void frmTmn_Exportacao::exportar() {
    Tmn::ParametrosExportacao p;
    p.strCodigoAgente = txtCodigoAgente->text();
    p.strFicheiro_M = txtFicheiro_M->text();
    p.strFicheiro_V = txtFicheiro_V->text();
    p.strFicheiro_I = txtFicheiro_I->text();
    p.strExtensao_M = txtExtensao_M->text();
    p.strExtensao_V = txtExtensao_V->text();
    p.strExtensao_I = txtExtensao_I->text();
    p.strLocalizacaoExporta = txtLocalizacaoExporta->text();
    p.strData = edatData->Conteudo();
    p.blnMovimentos = chkMovimentosdeStock->isChecked();
    p.blnVendas = chkVendas->isChecked();
    p.blnStock = chkStockInventario->isChecked();
    // The unattended flag is read once, before anything in the run can handle events.
    const bool automatica = blnExportacaoAutomatica;

    const Tmn::CampoExportacao falta = Tmn::CampoEmFalta(p);
    if (falta != Tmn::CampoExportacao::Nenhum) {
        // Indexed by the value of CampoEmFalta, so the order here must follow that enumeration;
        // slot 0 stands for Nenhum, which never reaches this line.
        QWidget* campos[] = {nullptr,       txtCodigoAgente,       txtFicheiro_M, txtFicheiro_V,
                             txtFicheiro_I, txtLocalizacaoExporta, edatData};
        SSTab1->setCurrentIndex(0);
        campos[int(falta)]->setFocus();
        // Only an unattended run puts the missing field into the outcome and the log; a manual run
        // gets focus on the field.
        if (automatica) {
            mostrarQuadro();
            resultado("A exportação automática não foi feita: falta preencher um campo obrigatório.", true);
        }
        return;
    }
    // A manual run asks first; any answer but 1 ("Sim") ends it with nothing done.
    if (!automatica &&
        frmMsgBox::Mensagem_int("Confirma a Exportação?", 1, "&Sim", "&Não", false, "", "", nullptr, 0) != 1)
        return;

    lblResultado->clear();
    fraExporta->setTitle("Exportação em Curso");
    mostrarQuadro();
    fraExporta->raise();
    for (QProgressBar* b : {prg_M, prg_V, prg_I}) {
        // A maximum of 1 and a value of 0 show each bar empty until its section begins.
        b->setMaximum(1);
        b->setValue(0);
    }
    QCoreApplication::processEvents();

    Tmn::ProgressoExportacao pr;
    qint64 ultima = 0;
    pr.inicioSeccao = [&](char s, int maximo) {
        QProgressBar* b = s == 'M' ? prg_M : s == 'V' ? prg_V : prg_I;
        b->setMaximum(maximo);
        // A section starts its bar at 1 of its maximum.
        b->setValue(1);
    };
    pr.passo = [&](char s, int valor, const QString& legenda) {
        QProgressBar* b = s == 'M' ? prg_M : s == 'V' ? prg_V : prg_I;
        // The value is clamped, so a step past the maximum shows a full bar.
        b->setValue(std::min(valor, b->maximum()));
        const qint64 agora = QDateTime::currentMSecsSinceEpoch();
        // The bar value is always set, but the title and event handling happen at most once every
        // 50 milliseconds.
        if (agora - ultima < 50) return;
        ultima = agora;
        if (!legenda.isEmpty()) fraExporta->setTitle(legenda);
        QCoreApplication::processEvents();
    };

    db::Ligacao lig;
    Tmn::ResultadoExportacao r;
    if (!Kilmo::Abre_Connexao_Local(lig, 120, 60, automatica, false)) {
        r.mensagem = "A exportação não foi feita: não foi possível ligar à base de dados da empresa.\n"
                     "Verifique a ligação e repita a exportação.";
    } else {
        r = Tmn::Exportar(
            lig, p, [this] { return agora(); }, pr);
        Kilmo::Fecha_Conneccao(lig);
    }
    // The window shows (and stores when it closes) what the run completed;
    // a name box takes a new name only when that file was written, so that
    // it always names the last file there is.
    QStringList escritos;
    // Only the file names are kept, without folders, since they are matched against name plus
    // extension and sent from the export folder.
    for (const QString& f : r.ficheirosEscritos)
        escritos << QFileInfo(f).fileName();
    // A name box takes the name held in p after the run only when a file named that name followed
    // by its extension was written.
    for (auto [caixa, nome, extensao] : {std::tuple{txtFicheiro_M, &p.strFicheiro_M, &p.strExtensao_M},
                                         std::tuple{txtFicheiro_V, &p.strFicheiro_V, &p.strExtensao_V},
                                         std::tuple{txtFicheiro_I, &p.strFicheiro_I, &p.strExtensao_I}})
        if (escritos.contains(*nome + *extensao)) caixa->setText(*nome);
    // The extensions and the folder are written back as p holds them after the run, whether or not
    // a file was written.
    txtExtensao_M->setText(p.strExtensao_M);
    txtExtensao_V->setText(p.strExtensao_V);
    txtExtensao_I->setText(p.strExtensao_I);
    txtLocalizacaoExporta->setText(p.strLocalizacaoExporta);
    // A failed run puts its message in the frame; a manual run also gets it as an error window.
    if (!r.ok) {
        resultado(r.mensagem, automatica);
        if (!automatica) {
            QString d = r.mensagem, c = windowTitle(), o = "Exportar";
            PesquisaTabelas::Erros(0, d, c, o);
        }
        return;
    }
    QString texto = r.ficheirosEscritos.isEmpty()
                        ? QString("Não havia dados a exportar.")
                        : "Ficheiros gravados: " + r.ficheirosEscritos.join(", ") + ".";
    if (chkEnviaFTP->isChecked()) {
        frmFtpClientDirect ftp(this);
        // An unattended upload asks nothing, and a failed file does not stop the others.
        ftp.setSemPerguntas(automatica);
        // Exactly the files this run wrote, by name.
        ftp.ShowUpLoad(txtFTPServer->text(), txtFTPUser->text(), txtFTPPwd->text(), txtFTPPath->text(),
                       escritos.join(u';'), p.strLocalizacaoExporta);
        const Tmn::ResultadoFtp& f = ftp.resultado();
        // A finished session lists the files sent, or "nenhum"; otherwise its message is added,
        // and a manual run also shows it in a window.
        if (f.completo) {
            texto +=
                "\nEnviados por FTP: " + (f.enviados.isEmpty() ? QString("nenhum") : f.enviados.join(", ")) +
                ".";
        } else {
            texto += "\nO envio por FTP falhou: " + f.mensagem;
            if (!automatica)
                CaixaMensagem::mostrar("O envio por FTP não foi concluído.\n" + f.mensagem, "critico");
        }
    }
    // The frame stays with the outcome, whoever started the run.
    resultado(texto, automatica);
    // The title returns to its caption, since progress steps may have replaced it with a section
    // legend.
    fraExporta->setTitle("Exportação em Curso");
}
