/*
 * Builds and drives the backup and restore dialog. The constructor lays out a command frame, a
 * schedule editor stacked over it in the same grid cell, and a history list, then calls Form_Load,
 * which opens ConnEmpresa when needed and fills both lists. A backup writes a control file and the
 * archive into a private temporary folder through the CImportExportXML held in XML, copies the
 * archive to the chosen folder and logs it. A restore checks the archive's control file, imports
 * the archive and rewrites the history. fraGeral being disabled marks an operation in progress,
 * and closeEvent reads that to keep the window open; Abrir is the entry point and, in "AUTO" mode,
 * shows the window only when the schedule is due.
 */
#include "backup/frmSegurancas.h"

#include "backup/ArquivoCopia.h"
#include "backup/CImportExportXML.h"
#include "core/Rowset.h"
#include "backup/Segurancas.h"
#include "core/CaixaMensagem.h"
#include "core/EDivAlert.h"
#include "core/EDivFormato.h"
#include "core/EDivSistema.h"
#include "core/Erros.h"
#include "core/KilmoConfigUtilizador.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoLigacao.h"
#include "core/KilmoNumeroData.h"
#include "core/ParametrosEmpresa.h"
#include "core/Sessao.h"
#include "printing/cPrinter.h"
#include "ui/EDivFormularios.h"
#include "ui/listas/KilmoListas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace Segurancas;
using Copias::CR;

namespace {
// The QPointer clears itself when the window is destroyed, so instancia() then returns null.
QPointer<frmSegurancas> g_janela;
const QString kCaption = QStringLiteral("Manutenção de Segurança e Reposição de Base de Dados");

// The lists' columns: caption, width in twips, alignment, value type, field.
const QString kColunasHistorico = QStringLiteral(
    "Acção,1000,,,accao/Data,1000,C,,data/Hora,600,C,,hora/C.Util.,0,,,Utilizador/Utilizador,1000,,,UtilizadorLogin/"
    "Posto,1000,,,Posto/Ficheiro de Segurança-Reposição,3000,,,ficheiro/");
// Same format as the history columns; the Código column has width 0, and its values are the codes
// the schedule stores and matches.
const QString kColunasUtilizadores = QStringLiteral("Utilizador,3300,,,Login/Código,0,,,codigo/");

// Adds the platform separator only when the path ends in neither slash, so a file name can be
// appended directly; "C:/Copias/" is kept as it is.
QString comSeparador(const QString& pasta) {
    return pasta.endsWith('/') || pasta.endsWith('\\') ? pasta : pasta + QDir::separator();
}

// The icon name is passed as Latin-1 text.
void mensagem(const QString& texto, const char* icone) { CaixaMensagem::mostrar(texto, QString::fromLatin1(icone)); }

// Reports through PesquisaTabelas::Erros with -1 as the number, the window caption and the
// operation name.
void reportar(const QString& descricao, const QString& operacao) {
    QString d = descricao, c = kCaption, o = operacao;
    PesquisaTabelas::Erros(-1, d, c, o);
}
} // namespace

frmSegurancas::frmSegurancas(QWidget* parent) : QDialog(parent) {
    setObjectName("frmSegurancas");
    g_janela = this;
    setWindowTitle(kCaption);
    // Closing does not delete the window; Abrir deletes it itself after exec returns.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto nomear = [](QWidget* w, const char* nome) {
        w->setObjectName(QString::fromLatin1(nome));
        return w;
    };

    // Main commands.
    fraGeral = new QFrame(this);
    nomear(fraGeral, "fraGeral");
    lblEmpresa = new QLabel(fraGeral);
    nomear(lblEmpresa, "lblEmpresa");
    QFont negrito = lblEmpresa->font();
    negrito.setBold(true);
    lblEmpresa->setFont(negrito);
    auto* lblPasta = new QLabel("Localização dos Ficheiros de Segurança / Reposição", fraGeral);
    // This starting path is replaced in Form_Load by the path saved for the user.
    txtPath_Files = new QLineEdit(QDir::homePath() + "/", fraGeral);
    nomear(txtPath_Files, "txtPath_Files");
    cmdPath_Files = new QPushButton("...", fraGeral);
    nomear(cmdPath_Files, "cmdPath_Files");
    cmdPath_Files->setMaximumWidth(40);
    optSeguranca = new QRadioButton("SEGURANÇA", fraGeral);
    nomear(optSeguranca, "optSeguranca");
    optSeguranca->setChecked(true);
    optReposicao = new QRadioButton("REPOSIÇÃO", fraGeral);
    nomear(optReposicao, "optReposicao");
    cmdSeguranca = new QPushButton("&Segurança", fraGeral);
    nomear(cmdSeguranca, "cmdSeguranca");
    cmdReposicao = new QPushButton("&Reposição", fraGeral);
    nomear(cmdReposicao, "cmdReposicao");
    // Only one of the two action buttons shows at a time; the option clicks swap them.
    cmdReposicao->hide();
    cmdAgenda = new QPushButton("&Agenda", fraGeral);
    nomear(cmdAgenda, "cmdAgenda");
    cmdImprimir = new QPushButton("&Imprimir Histórico", fraGeral);
    nomear(cmdImprimir, "cmdImprimir");
    cmdFechar = new QPushButton("&Fechar", fraGeral);
    nomear(cmdFechar, "cmdFechar");
    fraModoReposicao = new QFrame(fraGeral);
    nomear(fraModoReposicao, "fraModoReposicao");
    // The restore warnings stay hidden until restore mode is chosen, and the timer then makes them
    // blink.
    fraModoReposicao->hide();
    auto* avisos = new QVBoxLayout(fraModoReposicao);
    // The literals are UTF-8 source text, so they are decoded with fromUtf8.
    for (const char* t : {"ATENÇÃO!", "ESTÁ EM MODO DE REPOSIÇÃO", "TODA A INFORMAÇÃO EXISTENTE SERÁ ELIMINADA!",
                          "ESTE PROCESSO É IRREVERSÍVEL!"}) {
        auto* l = new QLabel(QString::fromUtf8(t), fraModoReposicao);
        l->setFont(negrito);
        l->setStyleSheet("color: #c00000");
        l->setAlignment(Qt::AlignCenter);
        avisos->addWidget(l);
    }
    // The status label and the bar appear only while an operation runs or after a failed backup.
    lblStatus = new QLabel("status...", fraGeral);
    nomear(lblStatus, "lblStatus");
    lblStatus->hide();
    prgSatus = new QProgressBar(fraGeral);
    nomear(prgSatus, "prgSatus");
    prgSatus->hide();

    auto* g = new QGridLayout(fraGeral);
    g->addWidget(lblEmpresa, 0, 0, 1, 4);
    g->addWidget(lblPasta, 1, 0, 1, 4);
    g->addWidget(txtPath_Files, 2, 0, 1, 3);
    g->addWidget(cmdPath_Files, 2, 3);
    auto* modos = new QHBoxLayout;
    modos->addWidget(optSeguranca);
    modos->addWidget(optReposicao);
    modos->addStretch();
    g->addLayout(modos, 3, 0, 1, 4);
    g->addWidget(fraModoReposicao, 4, 0, 1, 4);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdSeguranca);
    botoes->addWidget(cmdReposicao);
    botoes->addWidget(cmdAgenda);
    botoes->addWidget(cmdImprimir);
    botoes->addStretch();
    botoes->addWidget(cmdFechar);
    g->addLayout(botoes, 5, 0, 1, 4);
    g->addWidget(lblStatus, 6, 0, 1, 4);
    g->addWidget(prgSatus, 7, 0, 1, 4);

    // Schedule editor, laid over the main commands.
    fraAgenda = new QFrame(this);
    nomear(fraAgenda, "fraAgenda");
    // The editor shares a grid cell with fraGeral; filling its background keeps the commands
    // underneath from showing through.
    fraAgenda->setAutoFillBackground(true);
    fraAgenda->hide();
    auto* ga = new QGridLayout(fraAgenda);
    auto* titulo = new QLabel("Agenda para Seguranças", fraAgenda);
    titulo->setFont(negrito);
    ga->addWidget(titulo, 0, 0, 1, 3);
    ga->addWidget(new QLabel("Efectuar a Segurança a partir de ", fraAgenda), 1, 0);
    txtHora = new QLineEdit("00:00", fraAgenda);
    nomear(txtHora, "txtHora");
    txtHora->setMaximumWidth(80);
    ga->addWidget(txtHora, 1, 1);
    ga->addWidget(new QLabel("Dias da Semana", fraAgenda), 2, 0);
    auto* dias = new QVBoxLayout;
    // Check box i matches kDias[i]; cmdGravar_Click and cmdAgenda_Click rely on that index to pair
    // boxes with codes.
    for (int i = 0; i < 7; ++i) {
        chkDias[i] = new QCheckBox(QString::fromUtf8(kDias[i].legenda), fraAgenda);
        nomear(chkDias[i], kDias[i].controlo);
        dias->addWidget(chkDias[i]);
    }
    ga->addLayout(dias, 3, 0);
    auto* momentos = new QVBoxLayout;
    optEntradaPrograma = new QRadioButton("Aplicável na Entrada do Programa", fraAgenda);
    nomear(optEntradaPrograma, "optEntradaPrograma");
    optSaidaPrograma = new QRadioButton("Aplicável na Saída do Programa", fraAgenda);
    nomear(optSaidaPrograma, "optSaidaPrograma");
    optSaidaPrograma->setChecked(true);
    momentos->addWidget(optEntradaPrograma);
    momentos->addWidget(optSaidaPrograma);
    momentos->addStretch();
    ga->addLayout(momentos, 3, 1);
    auto* colUtil = new QVBoxLayout;
    colUtil->addWidget(new QLabel("Utilizadores efectos a este processo", fraAgenda));
    lvwUtilizadores = new ListView(fraAgenda);
    nomear(lvwUtilizadores, "lvwUtilizadores");
    // The checked rows are the users written to the schedule.
    lvwUtilizadores->setCheckboxes(true);
    colUtil->addWidget(lvwUtilizadores);
    ga->addLayout(colUtil, 1, 2, 3, 1);
    auto* botoesAgenda = new QHBoxLayout;
    botoesAgenda->addStretch();
    cmdGravar = new QPushButton("&Gravar", fraAgenda);
    nomear(cmdGravar, "cmdGravar");
    cmdVoltar = new QPushButton("&Voltar", fraAgenda);
    nomear(cmdVoltar, "cmdVoltar");
    botoesAgenda->addWidget(cmdGravar);
    botoesAgenda->addWidget(cmdVoltar);
    ga->addLayout(botoesAgenda, 4, 0, 1, 3);

    // History.
    lblSegura_Info = new QLabel("Verificando Base de Dados ...", this);
    nomear(lblSegura_Info, "lblSegura_Info");
    // The 32 spaces push "Dias" toward the txtDias box that follows.
    Label1 = new QLabel("Histórico de Seguranças / Reposições" + QString(32, ' ') + "Dias", this);
    nomear(Label1, "Label1");
    txtDias = new QLineEdit("30", this);
    nomear(txtDias, "txtDias");
    txtDias->setToolTip("Últimos Dias");
    txtDias->setMaximumWidth(60);
    lvwHistorico = new ListView(this);
    nomear(lvwHistorico, "lvwHistorico");
    lvwHistorico->setLarguraMinimaLegenda(true);

    auto* principal = new QVBoxLayout(this);
    auto* pilha = new QGridLayout;
    // Both frames sit in cell 0,0; cmdAgenda_Click raises fraAgenda to put it on top.
    pilha->addWidget(fraGeral, 0, 0);
    pilha->addWidget(fraAgenda, 0, 0);
    principal->addLayout(pilha);
    principal->addWidget(lblSegura_Info);
    auto* cab = new QHBoxLayout;
    cab->addWidget(Label1);
    cab->addWidget(txtDias);
    cab->addStretch();
    principal->addLayout(cab);
    principal->addWidget(lvwHistorico, 1);
    resize(760, 620);

    tmrTmer = new QTimer(this);
    tmrTmer->setObjectName("tmrTmer");
    // Ticks every 500 ms to blink the restore warnings.
    tmrTmer->setInterval(500);

    setTabOrder(txtPath_Files, cmdPath_Files);
    setTabOrder(cmdPath_Files, optSeguranca);
    setTabOrder(optSeguranca, optReposicao);
    setTabOrder(optReposicao, cmdSeguranca);
    setTabOrder(cmdSeguranca, cmdReposicao);
    setTabOrder(cmdReposicao, cmdAgenda);
    setTabOrder(cmdAgenda, cmdImprimir);
    setTabOrder(cmdImprimir, cmdFechar);
    setTabOrder(cmdFechar, txtDias);
    setTabOrder(txtDias, lvwHistorico);

    connect(cmdSeguranca, &QPushButton::clicked, this, &frmSegurancas::cmdSeguranca_Click);
    connect(cmdReposicao, &QPushButton::clicked, this, &frmSegurancas::cmdReposicao_Click);
    connect(cmdFechar, &QPushButton::clicked, this, &frmSegurancas::cmdFechar_Click);
    connect(cmdPath_Files, &QPushButton::clicked, this, &frmSegurancas::cmdPath_Files_Click);
    connect(cmdAgenda, &QPushButton::clicked, this, &frmSegurancas::cmdAgenda_Click);
    connect(cmdGravar, &QPushButton::clicked, this, &frmSegurancas::cmdGravar_Click);
    connect(cmdVoltar, &QPushButton::clicked, this, &frmSegurancas::cmdVoltar_Click);
    connect(cmdImprimir, &QPushButton::clicked, this, &frmSegurancas::cmdImprimir_Click);
    connect(optSeguranca, &QRadioButton::clicked, this, &frmSegurancas::optSeguranca_Click);
    connect(optReposicao, &QRadioButton::clicked, this, &frmSegurancas::optReposicao_Click);
    connect(tmrTmer, &QTimer::timeout, this, &frmSegurancas::tmrTmer_Timer);
    // FocusOut on these two fields reaches eventFilter, which runs their LostFocus handlers.
    txtDias->installEventFilter(this);
    txtHora->installEventFilter(this);
    EDiv::instalarFiltro(this);

    // Runs during construction, so ConnEmpresa and the session globals must be ready before the
    // window is built.
    Form_Load();
}

frmSegurancas::~frmSegurancas() {
    // Abrir calls Form_QueryUnload before deleting the window, and the flag keeps the path from
    // being saved a second time here.
    if (!m_descarregado) Form_QueryUnload();
}

frmSegurancas* frmSegurancas::instancia() { return g_janela.data(); }

void frmSegurancas::Form_Load() {
    if (!picIconePrograma.isNull()) setWindowIcon(picIconePrograma);
    EDiv::CenterForm(this);
    // A session with no user falls back to "01", which then keys the saved settings and the log
    // rows.
    if (strSessaoUtilizador.trimmed().isEmpty()) strSessaoUtilizador = "01";
    // A closed connection is released and opened again before anything reads from it.
    if (!ConnEmpresa.aberta()) {
        Kilmo::Fecha_Conneccao(ConnEmpresa);
        Kilmo::Abre_Connexao_Local(ConnEmpresa, 120, 60, true, false);
    }
    lblEmpresa->setText(strSessaoEmpresa + " - " + strSessaoNomeEmpresa);
    strNomeEmpresaListagem = strSessaoNomeEmpresa;
    // The backup folder is saved per user under this window's name.
    QVariant pasta = Kilmo::UtilConfig_Div_Retorna_var(strSessaoUtilizador, "frmSegurancas", "txtPath_Files",
                                                      QDir::homePath() + "/");
    if (pasta.isValid()) txtPath_Files->setText(pasta.toString());
    Kilmo::Cria_lvwLISTA(*lvwHistorico, kColunasHistorico);
    Kilmo::Cria_lvwLISTA(*lvwUtilizadores, kColunasUtilizadores);
    if (ConnEmpresa.aberta()) {
        db::Ligacao principal;
        // Fills the user picker with logins in alphabetical order and their codes; it is skipped
        // when the connection is still closed.
        Kilmo::CarregaLVW_GERAL(*lvwUtilizadores,
                                "Select Login,Codigo from Utilizador" + ConnEmpresa.dialecto().semBloqueio() + " Order by Login",
                                {}, false, principal);
    }
    // Also sets intTotalTabelas, which sizes the progress bar of later operations.
    ActualizaDados();
}

void frmSegurancas::Form_QueryUnload() {
    // The flag is set first so the destructor does not save again; the path is saved only over an
    // open connection.
    m_descarregado = true;
    if (ConnEmpresa.aberta())
        Kilmo::UtilConfig_Div_Guarda_bln(strSessaoUtilizador, "frmSegurancas", "txtPath_Files", txtPath_Files->text());
}

void frmSegurancas::closeEvent(QCloseEvent* ev) {
    // While a backup or restore runs the window stays.
    if (!fraGeral->isEnabled() && !fraAgenda->isVisible()) {
        ev->ignore();
        return;
    }
    QDialog::closeEvent(ev);
}

void frmSegurancas::Abrir(const QString& strModo_, const QString& strOpcao) {
    // The window has no parent and is shown modally with exec, so Abrir blocks until it closes.
    auto* w = new frmSegurancas;
    w->strModo = strModo_;
    auto descarregar = [w] {
        w->Form_QueryUnload();
        delete w;
    };
    // When no connection can be opened, the window, already loaded by its constructor, is
    // discarded without being shown.
    if (!ConnEmpresa.aberta() && !Kilmo::Abre_Connexao_Local(ConnEmpresa, 120, 60, true, false)) {
        descarregar();
        return;
    }
    if (strModo_ != "AUTO") {
        w->exec();
        descarregar();
        return;
    }
    // Automatic mode offers only the backup: restore and schedule controls are hidden.
    w->optReposicao->hide();
    w->cmdAgenda->hide();
    QCoreApplication::processEvents();
    // A schedule that cannot be read shows the window, as though an entry were due.
    auto devida = agendaDevida(ConnEmpresa, strSessaoUtilizador, strOpcao, QDateTime::currentDateTime());
    // Only a definite "not due" closes the window without showing it.
    if (devida.has_value() && !*devida) {
        descarregar();
        return;
    }
    // The backup option stays checked but cannot be changed; cmdFechar_Click relies on it to log a
    // cancelled backup.
    w->optSeguranca->setEnabled(false);
    w->exec();
    descarregar();
}

void frmSegurancas::cmdPath_Files_Click() {
    txtPath_Files->setText(EDiv::BrowseForFolder(this, "Indique a localização dos ficheiros:"));
    // Focus goes to whichever action button is currently shown.
    if (cmdSeguranca->isVisible()) cmdSeguranca->setFocus();
    if (cmdReposicao->isVisible()) cmdReposicao->setFocus();
}

void frmSegurancas::terminar(bool mostrarEstado) {
    // Undoes the running state: re-enabling fraGeral is what lets closeEvent allow closing again.
    QApplication::restoreOverrideCursor();
    fraGeral->setEnabled(true);
    lblStatus->setVisible(mostrarEstado);
    prgSatus->setVisible(mostrarEstado);
}

void frmSegurancas::segurancaNaoEfectuada() {
    // The status line and the bar stay in sight, but say that nothing is running.
    terminar(true);
    lblStatus->setText(QStringLiteral("Cópia de segurança não efectuada."));
    // reset empties the bar, so it no longer shows how far the failed run got.
    prgSatus->reset();
}

void frmSegurancas::cmdSeguranca_Click() {
    // Reset so XML_AccaoActual counts tables from zero for this run.
    strTabelaActual.clear();
    intContadorTabelas = 0;
    if (txtPath_Files->text().trimmed().isEmpty()) {
        mensagem("Não definiu a localização dos ficheiros!", "exclamacao");
        return;
    }
    const QString temp = Copias::pastaTemporaria();
    if (!QFileInfo(temp).isDir()) {
        mensagem("Localização TEMP inválida!", "critico");
        return;
    }
    if (!QFileInfo(txtPath_Files->text()).isDir()) {
        mensagem("Localização " + txtPath_Files->text() + " inválida!", "critico");
        return;
    }
    txtPath_Files->setText(comSeparador(txtPath_Files->text()));
    // Alert returns the 1-based index of the button pressed; 2 is "Sim".
    if (EDiv::Alert("Confirma?", {"Não", "Sim"}) != 2) return;
    fraGeral->setEnabled(false);
    lblStatus->show();
    prgSatus->show();
    // Five steps beyond the table count; XML_AccaoActual never sets a value above this maximum.
    prgSatus->setMaximum(intTotalTabelas + 5);
    prgSatus->setValue(0);

    // QTemporaryDir removes the folder and everything in it when `privada` leaves scope, after the
    // archive has been copied out; m_pastaArquivo points into it only during this call.
    QTemporaryDir privada(Copias::modeloPastaPrivada());
    m_pastaArquivo = privada.path();
    QString erro;
    // An empty name means the archive was not built; Cria_Ficheiro_Seguranca_str runs only when
    // the private folder exists.
    const QString nome = privada.isValid() ? Cria_Ficheiro_Seguranca_str(erro) : QString();
    if (nome.isEmpty()) {
        // When no reason was given (for example, a failed connection), only the generic line is
        // shown.
        if (!privada.isValid()) erro = "Não foi possível criar uma pasta temporária em " + temp;
        segurancaNaoEfectuada();
        mensagem((erro.isEmpty() ? QString() : erro + "\n\n") + "A Operação não chegou ao Fim!", "critico");
        return;
    }
    lblStatus->setText("Exportando Informação !");
    lblStatus->setText("Copiando Ficheiro !");
    const QString destino = txtPath_Files->text() + nome;
    // The archive goes from the private folder to the chosen one; if the copy fails, the backup
    // counts as not made.
    if (!Copias::substituirFicheiro(QDir(m_pastaArquivo).filePath(nome), destino, false, erro)) {
        segurancaNaoEfectuada();
        reportar("Não foi possível gravar " + destino + "\n" + erro, "Segurança");
        return;
    }
    // A failure to log does not undo the backup; it is added to the final message instead.
    const bool registada = Regista_Log_DB(ConnEmpresa, "Segurança", "", "", "", destino);
    QCoreApplication::processEvents();
    ActualizaDados();
    blnOperacaoEfectuada = true;
    terminar(false);
    QString texto = "Exportação Terminada!";
    // XML is still the exporter left by Cria_Ficheiro_Seguranca_str; it is read here and then
    // deleted.
    if (XML && !XML->tabelasSemChave().isEmpty())
        texto += "\nTabelas sem campo chave, que não foram copiadas: " + XML->tabelasSemChave().join(", ");
    if (!registada)
        texto += "\nA segurança foi gravada, mas não ficou registada no histórico:\n" + ConnEmpresa.lastError().mensagem;
    delete XML;
    XML = nullptr;
    mensagem(texto, "informacao");
    cmdFechar->setFocus();
    // blnOperacaoEfectuada is already true, so closing in automatic mode logs no cancelled row.
    if (strModo == "AUTO") {
        QCoreApplication::processEvents();
        cmdFechar_Click();
    }
}

void frmSegurancas::novoXML(const QString& zip, const QString& exclusoes) {
    // Each call replaces the previous exporter; the window is its parent, and its progress signal
    // is reconnected below.
    delete XML;
    XML = new CImportExportXML(this);
    XML->ZipFileName = zip;
    XML->SQLServer = strSessaoServidor;
    // The database name is a fixed prefix followed by the company code.
    XML->SQLDataBase = "Quorvant" + strSessaoEmpresa;
    XML->SQLCommandTimeout = 0;
    XML->SQLConnectionTimeout = 0;
    // A comma-separated list of table names to leave out.
    XML->StripExcludeTables = exclusoes;
    XML->setSQLPwd(strSessaoPassword);
    XML->SQLuID = strSessaoLogin;
    XML->SQLTipoAutentica = strSessaoTipoAutentica.isEmpty() ? QStringLiteral("SQL") : strSessaoTipoAutentica;
    XML->XMLPrefixFileName = "Quorvant";
    XML->setZipCompressionFactor(7);
    XML->setEventRespondOcur(10);
    connect(XML, &CImportExportXML::AccaoActual, this, &frmSegurancas::XML_AccaoActual);
}

QString frmSegurancas::Cria_Ficheiro_Seguranca_str(QString& strErro) {
    // cmdReposicao_Click builds the same fixed name per company, so a restore finds what a backup
    // wrote to that folder.
    const QString nome = "ExportTARVOEX" + strSessaoEmpresa + ".zip";
    lblStatus->setText("Inicializando...");
    db::Ligacao conn;
    // Returns empty without setting strErro, so the caller shows only the generic failure line.
    if (!Kilmo::Abre_Connexao_Local(conn, 120, 60, false, false)) return {};
    // The working year is read again from the company's parameters.
    strAno = Procura_Campo("ParamGeral", "ano", "", "", "", conn);
    Ampulheta ampulheta;
    const QString controlo = QDir(m_pastaArquivo).filePath("TARVOEXInfo.xml");
    // The control file goes into the same private folder as the archive, and AddFiles then puts it
    // inside the archive.
    if (!Copias::escreverControlo(controlo, strSessaoEmpresa, strSessaoNomeEmpresa, strAno, strErro)) return {};
    // This connection was needed only to read the year; the exporter is given the session's server
    // and credentials instead.
    conn.fechar();
    novoXML(QDir(m_pastaArquivo).filePath(nome), "lock,dtproperties");
    XML->AddFiles = controlo;
    if (!XML->ExportDataBin(false)) {
        strErro = XML->ultimoErro();
        return {};
    }
    return nome;
}

// The bar advances only when the table name changes: messages for A, A, B make two steps. A table
// reported again after another one counts again.
void frmSegurancas::XML_AccaoActual(const QString& strMsg, const QString& strTabela) {
    lblStatus->setText(strMsg);
    lblStatus->repaint();
    QCoreApplication::processEvents();
    if (strTabela == strTabelaActual) return;
    ++intContadorTabelas;
    if (intContadorTabelas <= prgSatus->maximum()) prgSatus->setValue(intContadorTabelas);
    strTabelaActual = strTabela;
}

void frmSegurancas::cmdReposicao_Click() {
    // Same reset as for a backup, so progress counts from zero.
    strTabelaActual.clear();
    intContadorTabelas = 0;
    if (txtPath_Files->text().trimmed().isEmpty()) {
        mensagem("Não definiu a localização dos ficheiros!", "exclamacao");
        return;
    }
    if (EDiv::Alert("Confirma a Reposição da Base de Dados?", {"Não", "Sim"}) != 2) return;
    fraGeral->setEnabled(false);
    QCoreApplication::processEvents();
    // The session's company code, name and year, to compare with the archive's control file.
    const QString codigo = strSessaoEmpresa, nomeEmpresa = strSessaoNomeEmpresa;
    const QString ano = strAno;
    const QString nomeArquivo = "ExportTARVOEX" + codigo + ".zip";
    const QString temp = Copias::pastaTemporaria();
    txtPath_Files->setText(comSeparador(txtPath_Files->text()));
    lblStatus->show();
    prgSatus->show();
    // Allows two progress steps per table plus five.
    prgSatus->setMaximum(2 * intTotalTabelas + 5);
    prgSatus->setValue(0);
    lblStatus->setText("Abrindo ficheiro !");
    const QString arquivo = txtPath_Files->text() + nomeArquivo;

    // Shared exit: restores the enabled state, hides the status line and, only for a finished
    // restore, says so. `return fim(false)` both calls it and leaves.
    auto fim = [&](bool concluida) {
        QCoreApplication::processEvents();
        terminar(false);
        if (concluida) mensagem("Operação Terminada!", "informacao");
        cmdFechar->setFocus();
    };
    // The control file comes from this archive alone, into a folder of its own.
    QTemporaryDir privada(Copias::modeloPastaPrivada());
    QString erro, membro;
    // Looks for the control file by name, ignoring case, and keeps the name as stored so that
    // extraction matches it exactly.
    if (auto m = Copias::Arquivo::verificar(arquivo, erro))
        for (const Copias::Membro& x : *m)
            if (x.nome.compare("TARVOEXInfo.xml", Qt::CaseInsensitive) == 0) membro = x.nome;
    // Extraction is tried only when the folder exists and the member was found.
    if (!privada.isValid() || membro.isEmpty() || !Copias::Arquivo::extrair(arquivo, {membro}, privada.path(), erro)) {
        mensagem("Não existe ficheiro de controle ou a origem não contém ficheiros válidos para esta importação !" + CR +
                     "Não vai ser possivel importar os dados!" + CR + "Verificar o Caminho TEMP -> " + temp +
                     (erro.isEmpty() ? QString() : CR + erro),
                 "critico");
        return fim(false);
    }
    auto controlo = Copias::lerControlo(QDir(privada.path()).filePath(membro), erro);
    if (!controlo || controlo->isEmpty()) {
        mensagem((controlo ? QString("O ficheiro de controle está vazio!")
                           : "O ficheiro de controle " + membro + " do arquivo não se pode ler:" + CR + erro) +
                     CR + "Não vai ser possivel importar os dados!",
                 "critico");
        return fim(false);
    }
    const Copias::Controlo& c = controlo->first();
    // These mismatches only warn; the reconfirmation below alone decides whether to go on.
    if (c.ano != ano) mensagem("Os anos são diferentes. Não deve Importar", "critico");
    if (c.nome != nomeEmpresa) mensagem("Os nomes são diferentes. Não deve Importar", "critico");
    if (c.codigo != codigo) mensagem("Os codigos são diferentes. Não deve Importar", "critico");
    // The buttons are in the order Sim, Não here, so 1 means yes.
    if (EDiv::Alert("Reconfirma a Reposição da Base de Dados?", {"Sim", "Não"}) != 1) return fim(false);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    lblStatus->setText("Abrindo a Empresa para onde vão os dados!");
    // The history shown now is written back after the restore.
    QList<LinhaHistorico> linhas;
    const auto celula = [this](int linha, const char* campo) { return Kilmo::lvw_GetValue(*lvwHistorico, linha, campo); };
    // List rows are 1-based. Only the rows on display, limited to the last txtDias days, are kept;
    // login and Posto are left blank because Regista_Log_DB writes this computer's name as Posto
    // anyway.
    for (int i = 1, n = lvwHistorico->modelo().numLinhas(); i <= n; ++i)
        linhas << LinhaHistorico{celula(i, "Accao"), EDiv::PData(celula(i, "Data")), celula(i, "Hora"),
                                 celula(i, "Utilizador"), {}, {}, celula(i, "Ficheiro")};
    novoXML(arquivo, "Lock,dtproperties,");
    // The warning is read before the importer is deleted.
    const bool reposta = XML->ImportDataBin(true);
    const QString aviso = XML->avisoPosterior();
    delete XML;
    XML = nullptr;
    if (!reposta) return fim(false); // the import has said why; the database is as it was

    // The data stand; the history is rewritten in one transaction.
    bool ok = ConnEmpresa.iniciarTransacao();
    // With no history on display, Log_DB is not cleared, so whatever the import brought stays and
    // only the restore row is added.
    if (ok && !linhas.isEmpty()) {
        ok = ConnEmpresa.executar("DELETE FROM Log_DB");
        for (int i = 0; ok && i < linhas.size(); ++i)
            ok = Regista_Log_DB(ConnEmpresa, linhas[i].accao, linhas[i].data, linhas[i].hora, linhas[i].utilizador,
                                linhas[i].ficheiro);
    }
    // The restore row joins the same transaction, and the commit runs only if every write
    // succeeded.
    ok = ok && Regista_Log_DB(ConnEmpresa, "Reposição", "", "", "", arquivo) && ConnEmpresa.confirmarTransacao();
    if (!ok) {
        // The import finished outside this transaction, so a failure here leaves the restored data
        // and affects only the history rows.
        db::anularAposFalha(ConnEmpresa);
        const QString m = ConnEmpresa.lastError().mensagem;
        mensagem("A base de dados foi reposta, mas o histórico não foi registado:\n" + m, "exclamacao");
    } else if (!aviso.isEmpty()) {
        mensagem("A base de dados foi reposta.\n" + aviso, "exclamacao");
    }
    QCoreApplication::processEvents();
    ActualizaDados();
    blnOperacaoEfectuada = true;
    fim(true);
}

void frmSegurancas::cmdFechar_Click() {
    // In automatic mode, closing before any operation finished logs a cancelled row; a failure to
    // log is reported, but the window still closes.
    if (strModo == "AUTO" && !blnOperacaoEfectuada) {
        if (optSeguranca->isChecked() &&
            !Regista_Log_DB(ConnEmpresa, "Segurança", "", "", "", "Segurança não efectuada (cancelada)!"))
            reportar("A segurança não efectuada não ficou registada no histórico.\n" + ConnEmpresa.lastError().mensagem,
                     "Fechar");
        if (optReposicao->isChecked() &&
            !Regista_Log_DB(ConnEmpresa, "Reposição", "", "", "", "Reposição não efectuada (cancelada)!"))
            reportar("A reposição não efectuada não ficou registada no histórico.\n" + ConnEmpresa.lastError().mensagem,
                     "Fechar");
    }
    fraGeral->setEnabled(true);
    done(QDialog::Accepted);
}

void frmSegurancas::optReposicao_Click() {
    // Starts blinking the warnings; optSeguranca_Click stops the timer and hides them.
    tmrTmer->start();
    cmdSeguranca->hide();
    cmdReposicao->show();
}

void frmSegurancas::optSeguranca_Click() {
    tmrTmer->stop();
    fraModoReposicao->hide();
    cmdSeguranca->show();
    cmdReposicao->hide();
}

void frmSegurancas::tmrTmer_Timer() {
    // isVisibleTo tests the frame's own shown state, whether or not the window itself is on
    // screen. Each cycle shows the warnings on one tick (count 1), counts up to 3 over two more,
    // and hides them on the fourth tick: about 1.5 s shown and 0.5 s hidden.
    if (fraModoReposicao->isVisibleTo(this)) {
        if (intPisca == 3) fraModoReposicao->hide();
        else ++intPisca;
    } else {
        fraModoReposicao->show();
        intPisca = 1;
    }
}

void frmSegurancas::ActualizaDados() {
    // Stays 0 when the connection is closed or the count fails, leaving the progress maximum at 5.
    intTotalTabelas = 0;
    if (!ConnEmpresa.aberta()) return;
    Ampulheta ampulheta;
    auto info = infoBase(ConnEmpresa);
    if (!info) return;
    intTotalTabelas = int16_t(info->tabelas);
    lblSegura_Info->setText("Total de Tabelas: " + QString::number(info->tabelas) + "\r\n" +
                            "Tamanho da Base de Dados: " + QString::number(info->megabytes) + " Mb");
    lblSegura_Info->repaint();
    QCoreApplication::processEvents();
    // The day count is floored: "7.9" shows the last 7 days and today. An empty box gives 0, which
    // shows today only.
    const double dias = txtDias->text().trimmed().toDouble();
    const QString desde = QDate::currentDate().addDays(-qint64(std::floor(dias))).toString("yyyy-MM-dd");
    // The list is emptied before the query, so a failed read leaves it empty.
    lvwHistorico->modelo().limparLinhas();
    auto linhas = historico(ConnEmpresa, desde);
    if (!linhas) return;
    for (const LinhaHistorico& l : *linhas) {
        const int32_t n = Kilmo::lvw_AddLinha(*lvwHistorico);
        const std::pair<const char*, QString> celulas[] = {
            {"Accao", l.accao},          {"Data", EDiv::GData(l.data)}, {"Hora", l.hora}, {"Utilizador", l.utilizador},
            {"UtilizadorLogin", l.login}, {"Posto", l.posto},            {"Ficheiro", l.ficheiro}};
        for (const auto& [campo, valor] : celulas) Kilmo::lvw_PutValue(*lvwHistorico, n, campo, valor);
    }
    // Selects the first row (rows are 1-based) when there is one.
    if (lvwHistorico->modelo().numLinhas() > 0) Kilmo::lvw_SelectLinha(*lvwHistorico, 1);
}

void frmSegurancas::txtDias_LostFocus() {
    // The number at the start of the text; below 1 becomes 1.
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    auto m = re.match(txtDias->text());
    // "12abc" gives 12, " -3" gives -3 and then 1, "abc" gives 0 and then 1, and "2.5" stays 2.5.
    double n = m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0;
    txtDias->setText(n < 1 ? QStringLiteral("1") : QString::number(n));
    QCoreApplication::processEvents();
    ActualizaDados();
}

void frmSegurancas::txtHora_LostFocus() {
    QString t = txtHora->text();
    // Rewrites what was typed through Kilmo::FormataHora.
    txtHora->setText(Kilmo::FormataHora(t));
}

bool frmSegurancas::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::FocusOut) {
        if (obj == txtDias) txtDias_LostFocus();
        else if (obj == txtHora) txtHora_LostFocus();
    }
    // The event is always passed on, so the fields still lose focus normally.
    return QDialog::eventFilter(obj, ev);
}

// ---- Schedule editor ------------------------------------------------------

void frmSegurancas::cmdAgenda_Click() {
    // The commands are disabled while the editor is open; closeEvent still allows closing because
    // fraAgenda is visible.
    fraGeral->setEnabled(false);
    fraAgenda->show();
    fraAgenda->raise();
    // Only a readable schedule with at least one user fills the editor; the controls are only set
    // here, never unchecked.
    if (auto a = lerAgenda(ConnEmpresa); a && !a->utilizadores.isEmpty()) {
        for (int i = 0; i < 7; ++i)
            if (a->dias.contains(QString::fromUtf8(kDias[i].codigo))) chkDias[i]->setChecked(true);
        if (a->opcao.compare("Entrada", Qt::CaseInsensitive) == 0) optEntradaPrograma->setChecked(true);
        if (a->opcao.compare("Saida", Qt::CaseInsensitive) == 0) optSaidaPrograma->setChecked(true);
        txtHora->setText(a->hora);
        ModeloLista& m = lvwUtilizadores->modelo();
        for (const QString& u : a->utilizadores)
            for (int i = 1; i <= m.numLinhas(); ++i)
                if (Kilmo::lvw_GetValue(*lvwUtilizadores, i, "Codigo") == u) m.setMarcada(i, true);
    }
    QCoreApplication::processEvents();
    chkDias[0]->setFocus();
}

void frmSegurancas::cmdGravar_Click() {
    Agenda a;
    for (int i = 0; i < 7; ++i)
        if (chkDias[i]->isChecked()) a.dias += QString::fromUtf8(kDias[i].codigo);
    if (optEntradaPrograma->isChecked()) a.opcao = "Entrada";
    if (optSaidaPrograma->isChecked()) a.opcao = "Saida";
    // A blank time is stored as midnight and shown back in the field.
    if (txtHora->text().trimmed().isEmpty()) txtHora->setText("00:00");
    a.hora = txtHora->text();
    const ModeloLista& m = lvwUtilizadores->modelo();
    for (int i = 1, n = m.numLinhas(); i <= n; ++i)
        if (m.marcada(i)) a.utilizadores << Kilmo::lvw_GetValue(*lvwUtilizadores, i, "Codigo");
    QString erro;
    // On failure the editor stays open with the user's choices.
    if (!gravarAgenda(ConnEmpresa, a, erro)) {
        reportar("A agenda não foi gravada; fica a anterior.\n" + erro, "Gravar");
        return;
    }
    QCoreApplication::processEvents();
    cmdVoltar_Click();
}

void frmSegurancas::cmdVoltar_Click() {
    fraAgenda->hide();
    fraGeral->setEnabled(true);
    QCoreApplication::processEvents();
    cmdFechar->setFocus();
}

// ---- History listing --------------------------------------------------------

void frmSegurancas::Cab() {
    // m_impressora is set only while imprimirHistorico runs; Cab is called only from there.
    cPrinter& p = *m_impressora;
    p.PFont({}, 18, true);
    p.L(strNomeEmpresaListagem, 8, 10, {}, {}, false, true);
    p.PFont({}, 12);
    p.L("Histórico de Seguranças / Reposições", 19, 10, {}, {}, false, true);
    p.PFont({}, 10, true);
    // Rules above and below the column titles; the titles' columns match the cell positions in
    // imprimirHistorico.
    p.pLine(30, 10, 30, 190, 1);
    struct Titulo {
        const char* texto;
        double coluna;
    };
    static const Titulo kTitulos[] = {{"Acção", 10}, {"Data", 26}, {"Hora", 45}, {"Utilizador", 56}, {"Posto", 76}, {"Ficheiro", 106}};
    for (const Titulo& t : kTitulos) p.L(QString::fromUtf8(t.texto), 35, t.coluna, {}, {}, false, true);
    p.pLine(36, 10, 36, 190, 1);
    p.PFont({}, 10, false);
}

bool frmSegurancas::imprimirHistorico(cPrinter& impressora) {
    m_impressora = &impressora;
    // The cells of a row: list column, position and width (0: its full width).
    struct Celula {
        int coluna;
        double posicao, largura;
    };
    // List column 3 (the user code) is left out, so the login from column 4 prints under
    // "Utilizador".
    static const Celula kCelulas[] = {{0, 10, 0}, {1, 26, 0}, {2, 45, 0}, {4, 56, 20}, {5, 76, 30}, {6, 106, 84}};
    Cab();
    // Rows start at 40 and advance 4 each, and a new page begins at 200: rows 40 to 196 make 40
    // rows per page.
    int16_t y = 40;
    const ModeloLista& m = lvwHistorico->modelo();
    const int linhas = m.numLinhas();
    for (int i = 1; i <= linhas; ++i) {
        // A false Wait ends the listing, and the caller aborts the job.
        if (!impressora.Wait()) {
            m_impressora = nullptr;
            return false;
        }
        if (y >= 200) {
            // The same footer call closes each full page and, after the loop, the last one.
            Impressoes::Cabecalho_Listagem(&impressora, 190, 10);
            impressora.PNP();
            Cab();
            y = 40;
        }
        impressora.PFont({}, 8, false);
        for (const Celula& c : kCelulas)
            impressora.L(m.texto(i, c.coluna), y, c.posicao, c.largura > 0 ? QVariant(c.largura) : QVariant(), {}, false, true);
        y += 4;
    }
    Impressoes::Cabecalho_Listagem(&impressora, 190, 10);
    m_impressora = nullptr;
    return true;
}

void frmSegurancas::cmdImprimir_Click() {
    // An empty history prints nothing.
    if (lvwHistorico->modelo().numLinhas() == 0) return;
    const int16_t intResposta = EDiv::Alert("Tipo de Listagem?", {"Para o Ecran", "Para a Impressora"});
    // Any answer other than the two buttons, such as dismissing the box, cancels.
    if (intResposta != 1 && intResposta != 2) return;
    QString strDestinoListagem = intResposta == 1 ? QStringLiteral("S") : QStringLiteral("P");
    cPrinter impressora;
    // A true result from init, or an unfinished listing, aborts the job; Show is called in every
    // case.
    if (impressora.init(nullptr, windowTitle(), 1, strDestinoListagem)) impressora.Abort();
    else if (!imprimirHistorico(impressora)) impressora.Abort();
    OpcoesShow o;
    o.Maximize = true;
    o.ZoomMode = 4;
    o.EndDoc = true;
    impressora.Show(o);
}
