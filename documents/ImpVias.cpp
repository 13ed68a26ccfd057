/*
 * A print-settings dialog: the constructor builds the widgets and routes focus-out of the three
 * text boxes through eventFilter to their LostFocus handlers, then Form_Load fills the exchange
 * code, the printer list and the check boxes from the stored settings. Carregar proposes copies
 * and layout for a movement type, read from tabtipomov, and can run the dialog modally. The caller
 * then reads the fields. One instance lives in a shared QPointer: Instancia creates it, and
 * Descarregar runs Form_Unload, which queues every setting in m_definicoes and writes them once.
 * m_aTratar stops nested lookups, and m_cancelado keeps a cancelled "0" copies until the dialog is
 * shown again.
 */
#include "documents/ImpVias.h"

#include "core/CaixaMensagem.h"
#include "core/Sessao.h"
#include "lookups/PesquisaTabelas.h"
#include "platform/Definicoes.h"
#include "printing/Impressora.h"
#include "ui/EDivFormularios.h"
#include "ui/listas/KilmoListas.h"
#include "ui/listas/ListView.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One shared slot for the dialog. QPointer turns null when the dialog is deleted, so Instancia
// then builds a new one.
QPointer<frmImpVias>& instancia()
{
    static QPointer<frmImpVias> f;
    return f;
}

// Settings are keyed by the application name. When Qt has none set, a fixed fallback name is used,
// so reads and writes still meet under the same key.
QString programa()
{
    const QString n = QCoreApplication::applicationName();
    return n.isEmpty() ? QStringLiteral("WTarvoTmn") : n;
}

// Section for the exchange code. Prefixed with the company section, it also holds the per-company
// keys.
const QString kSeccao = QStringLiteral("IMPVIAS");

// A check box's setting: a number, anything else 0.
bool marcado(const QString& valor)
{
    bool ok = false;
    // Only a whole-text number counts: "1" and " 2 " are true, while "0", "0.0", "" and "sim" are
    // false.
    const double v = valor.trimmed().toDouble(&ok);
    return ok && v != 0;
}

// The number at the start of a text (0 when there is none).
double numeroInicial(const QString& texto)
{
    // Leading spaces, an optional sign, then digits with an optional point or a point and digits.
    // "3 vias" gives 3, "2.7x" gives 2.7, "2,5" gives 2 and "abc" gives 0. The expression is
    // compiled once.
    static const QRegularExpression re(QStringLiteral(R"(^\s*([-+]?(\d+\.?\d*|\.\d+)))"));
    const auto m = re.match(texto);
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

QString textoNumero(double v)
{
    // Up to 15 significant digits with no trailing zeros: 2.0 becomes "2" and 2.5 becomes "2.5".
    return QString::number(v, 'g', 15);
}

} // namespace

frmImpVias::frmImpVias(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmImpVias"));
    setWindowTitle(QStringLiteral("Definições de Impressão"));
    const auto nome = [](QWidget* w, const char* n) { w->setObjectName(QLatin1String(n)); };
    Label1 = new QLabel(QStringLiteral("Número de Vias"), this);
    txtVias = new QLineEdit(QStringLiteral("1"), this);
    Label7 = new QLabel(QStringLiteral("Documento"), this);
    txtPapel = new QLineEdit(this);
    cmdPapel = new QPushButton(QStringLiteral("..."), this);
    lblPapel = new QLabel(this);
    Label6 = new QLabel(QStringLiteral("Câmbio"), this);
    txtCambio = new QLineEdit(this);
    cmdCambio = new QPushButton(QStringLiteral("..."), this);
    lblDescCambio = new QLabel(this);
    lvwImpressora = new ListView(this);
    cmdFechar = new QPushButton(QStringLiteral("&Imprimir"), this);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    chkSelecPrinterNovaAPI =
        new QCheckBox(QStringLiteral("Aplicar método alternativo para selecção de Impressoras"), this);
    chkActivaControloDocImpressora = new QCheckBox(QStringLiteral("&Activar o controlo de Documento + Impressora"), this);
    txtUltimaImpressora = new QLineEdit(this);
    nome(Label1, "Label1");
    nome(txtVias, "txtVias");
    nome(Label7, "Label7");
    nome(txtPapel, "txtPapel");
    nome(cmdPapel, "cmdPapel");
    nome(lblPapel, "lblPapel");
    nome(Label6, "Label6");
    nome(txtCambio, "txtCambio");
    nome(cmdCambio, "cmdCambio");
    nome(lblDescCambio, "lblDescCambio");
    nome(lvwImpressora, "lvwImpressora");
    nome(cmdFechar, "cmdFechar");
    nome(cmdCancelar, "cmdCancelar");
    nome(chkSelecPrinterNovaAPI, "chkSelecPrinterNovaAPI");
    nome(chkActivaControloDocImpressora, "chkActivaControloDocImpressora");
    nome(txtUltimaImpressora, "txtUltimaImpressora");
    // Below the visible area: the user never sees it.
    txtUltimaImpressora->hide();
    for (QLineEdit* t : {txtVias, txtPapel, txtCambio}) {
        EDiv::setTag(t, QStringLiteral("1"));
        // Focus-out of these boxes is caught in eventFilter and runs the matching LostFocus
        // handler.
        t->installEventFilter(this);
    }
    // Enter triggers cmdFechar_Click, which validates the boxes and only hides the dialog.
    cmdFechar->setDefault(true);
    EDiv::setCancel(cmdCancelar, true);
    lvwImpressora->setFullRowSelect(true);
    // The same value as the width given to the list's single column, plus 20 pixels.
    lvwImpressora->setMinimumWidth(EDiv::pixels(6350) + 20);

    auto* grelha = new QGridLayout;
    grelha->addWidget(Label1, 0, 0);
    grelha->addWidget(txtVias, 0, 1);
    grelha->addWidget(Label7, 1, 0);
    grelha->addWidget(txtPapel, 1, 1);
    grelha->addWidget(cmdPapel, 1, 2);
    grelha->addWidget(lblPapel, 1, 3);
    grelha->addWidget(Label6, 2, 0);
    grelha->addWidget(txtCambio, 2, 1);
    grelha->addWidget(cmdCambio, 2, 2);
    grelha->addWidget(lblDescCambio, 2, 3);
    // The description labels take any extra width.
    grelha->setColumnStretch(3, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdFechar);
    botoes->addWidget(cmdCancelar);
    auto* tudo = new QVBoxLayout(this);
    tudo->addLayout(grelha);
    tudo->addWidget(lvwImpressora, 1);
    tudo->addWidget(chkSelecPrinterNovaAPI);
    tudo->addWidget(chkActivaControloDocImpressora);
    tudo->addLayout(botoes);
    new EDiv::FiltroFormulario(this, {});

    connect(cmdFechar, &QPushButton::clicked, this, &frmImpVias::cmdFechar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmImpVias::cmdCancelar_Click);
    connect(cmdPapel, &QPushButton::clicked, this, &frmImpVias::cmdPapel_Click);
    connect(cmdCambio, &QPushButton::clicked, this, &frmImpVias::cmdCambio_Click);
    // The row number sent by the list is ignored; the handler reads the current row itself.
    connect(lvwImpressora, &ListView::ItemClick, this, [this](int) { lvwImpressora_ItemClick(); });
    // Leaving the layout box again then runs txtPapel_LostFocus with the new state of the check
    // box.
    connect(chkActivaControloDocImpressora, &QCheckBox::clicked, this, [this] { txtPapel->setFocus(); });

    // Runs from the constructor, so Instancia always returns a loaded dialog.
    Form_Load();
}

frmImpVias::~frmImpVias() = default;

frmImpVias& frmImpVias::Instancia()
{
    auto& f = instancia();
    // A dialog whose Form_Unload has already run (the close box, for one) is discarded and
    // rebuilt, so its settings are read afresh.
    if (f && f->m_descarregado) {
        f->deleteLater();
        f = nullptr;
    }
    if (!f) f = new frmImpVias;
    return *f;
}

void frmImpVias::Descarregar()
{
    auto& f = instancia();
    if (!f) return;
    // The settings are saved before the delete. Form_Unload skips a second call, so a close box
    // followed by Descarregar writes only once.
    f->Form_Unload();
    delete f.data();
    f = nullptr;
}

QString frmImpVias::seccaoEmpresa() const { return strSessaoEmpresa + kSeccao; }

void frmImpVias::Form_Load()
{
    // With the session flag set, the dialog keeps its built-in defaults and loads nothing.
    if (blnInibeFormLoad) return;
    txtCambio->setText(Definicoes::GetSetting(programa(), kSeccao, QStringLiteral("CAMBIOS"), strCambioDef));
    // Fills a blank code with strCambioDef and looks up its description.
    txtCambio_LostFocus();
    if (!picIconePrograma.isNull()) setWindowIcon(picIconePrograma);
    EDiv::CenterForm(this);
    // Stored under a fixed program key and section, not under programa().
    chkSelecPrinterNovaAPI->setChecked(
        marcado(Definicoes::GetSetting(QStringLiteral("WQuorvant"), QStringLiteral("Impressoras"),
                                       QStringLiteral("AlternativaPrint"), QStringLiteral("0"))));
    // For one program name, both buttons take a font family from that program's settings, with
    // Arial as the default.
    if (programa().compare(QStringLiteral("WQuorRest"), Qt::CaseInsensitive) == 0) {
        const QString letra = Definicoes::GetSetting(programa(), QStringLiteral("WQuorRest"),
                                                     QStringLiteral("ConfigRest_Font"), QStringLiteral("Arial"));
        for (QPushButton* b : {cmdCancelar, cmdFechar}) {
            QFont f = b->font();
            f.setFamily(letra);
            b->setFont(f);
        }
    }
    // The model's rows are 1-based; atual() returns 0 when no row is current.
    Kilmo::Cria_lvwLISTA(*lvwImpressora, QStringLiteral("Seleccione a Impressora,6350/"));
    auto& m = lvwImpressora->modelo();
    m.limparLinhas();
    const QString defeito = impressao::ImpressoraDefeito();
    for (const QString& nome : impressao::ImpressorasInstaladas()) {
        const int linha = m.adicionarLinha(nome);
        // The printer equal to impressao::ImpressoraDefeito() starts selected.
        if (nome == defeito) selecionarImpressora(linha);
    }
    chkActivaControloDocImpressora->setChecked(marcado(Definicoes::GetSetting(
        programa(), seccaoEmpresa(), QStringLiteral("ActivaControloDocImpressora"), QStringLiteral("0"))));
}

void frmImpVias::Form_Unload()
{
    // Runs once per instance; the flag also tells Instancia to drop this dialog.
    if (m_descarregado) return;
    m_descarregado = true;
    m_definicoes.guardar(programa(), kSeccao, QStringLiteral("CAMBIOS"), txtCambio->text());
    const bool controlo = chkActivaControloDocImpressora->isChecked();
    m_definicoes.guardar(programa(), seccaoEmpresa(), QStringLiteral("ActivaControloDocImpressora"),
                         controlo ? QStringLiteral("1") : QStringLiteral("0"));
    m_definicoes.guardar(QStringLiteral("WQuorvant"), QStringLiteral("Impressoras"),
                         QStringLiteral("AlternativaPrint"),
                         chkSelecPrinterNovaAPI->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // The printer for a layout is kept under "Papel_Impressora" plus the layout code. Layout
    // "FA1", for example, uses "Papel_ImpressoraFA1". It is stored only while the control is on.
    if (controlo)
        m_definicoes.guardar(programa(), seccaoEmpresa(),
                             QStringLiteral("Papel_Impressora") + txtPapel->text(),
                             txtUltimaImpressora->text());
    // Every queued setting is written here in one step.
    m_definicoes.gravar();
}

void frmImpVias::reconstruirCondicao()
{
    // Filter added to the document lookup, with the table quoted by the dialect. It is empty when
    // no main table is known.
    m_condicao = m_mainTable.trimmed().isEmpty()
                     ? QString()
                     : QStringLiteral(" and MainTable=") + ConnEmpresa.dialecto().literal(m_mainTable);
}

void frmImpVias::Carregar(QString& strTipoMov, bool& blnEcran, QString& strMainTable, QString& strDocumento,
                          bool& blnMostraFORM)
{
    m_cancelado = false;
    m_condicao.clear();
    // A blank strMainTable keeps the table of an earlier call, because reconstruirCondicao
    // rebuilds the filter from m_mainTable.
    if (!strMainTable.trimmed().isEmpty()) {
        m_mainTable = strMainTable;
        reconstruirCondicao();
    }
    db::Recordset rs = ConnEmpresa.abrirRs(QStringLiteral("SELECT Vias, ImpDoc FROM tabtipomov") +
                                               ConnEmpresa.dialecto().semBloqueio() + QStringLiteral(" WHERE codigo=?"),
                                           {strTipoMov});
    if (rs.aberto() && !rs.eof()) {
        txtVias->setText(QStringLiteral("1"));
        // A stored 2.0 shows as "2". A stored 0 stays "0" until txtVias loses focus.
        if (!rs.nulo(0)) txtVias->setText(textoNumero(rs.valor(0).toDouble()));
        txtVias->repaint();
        // The copies appear before the layout lookup, which may take longer.
        QCoreApplication::processEvents();
        // The caller's document wins over the ImpDoc stored with the movement type.
        if (!strDocumento.trimmed().isEmpty())
            txtPapel->setText(strDocumento);
        else if (!rs.nulo(1))
            txtPapel->setText(rs.texto(1));
        // Looks up the layout description and applies its remembered printer.
        txtPapel_LostFocus();
    } else if (!strDocumento.trimmed().isEmpty()) {
        txtPapel->setText(strDocumento);
        txtPapel_LostFocus();
    }
    rs.fechar();
    // Screen output always uses one copy, and the box is locked.
    if (blnEcran) txtVias->setText(QStringLiteral("1"));
    txtVias->setEnabled(!blnEcran);
    // Returns once the dialog is hidden or closed; the instance and its fields remain for the
    // caller.
    if (blnMostraFORM) exec();
}

void frmImpVias::txtPapel_LostFocus()
{
    // A focus-out raised while the lookup runs returns at once instead of starting a second
    // lookup.
    if (m_aTratar) return;
    m_aTratar = true;
    reconstruirCondicao();
    // The same lookup as cmdPapel_Click, with false where the button passes true.
    PesquisaTabelas::Documentos(txtPapel, lblPapel, false, m_condicao, QString());
    m_aTratar = false;
    if (!chkActivaControloDocImpressora->isChecked()) return;
    auto& m = lvwImpressora->modelo();
    txtUltimaImpressora->setText(Definicoes::GetSetting(
        programa(), seccaoEmpresa(), QStringLiteral("Papel_Impressora") + txtPapel->text(), QString()));
    // With no printer row current, the remembered name is only shown in the hidden box.
    if (m.atual() == 0) return;
    const QString lembrada = txtUltimaImpressora->text();
    // No printer stored for this layout yet: the current selection becomes the candidate, which
    // Form_Unload saves.
    if (lembrada.trimmed().isEmpty()) {
        txtUltimaImpressora->setText(impressoraSelecionada());
        return;
    }
    if (lembrada.toUpper() == impressoraSelecionada().toUpper()) return;
    // Only the first row whose name matches, ignoring case, is selected and made the program's
    // printer. The setting is written at once. A printer that is no longer installed changes
    // nothing.
    for (int i = 1; i <= m.numLinhas(); ++i)
        if (m.texto(i).toUpper() == lembrada.toUpper()) {
            selecionarImpressora(i);
            QCoreApplication::processEvents();
            impressao::DefinirImpressoraDefeito(m_definicoes, m.texto(i));
            m_definicoes.gravar();
            break;
        }
}

void frmImpVias::txtCambio_LostFocus()
{
    if (m_aTratar) return;
    m_aTratar = true;
    // A blank code falls back to strCambioDef before the lookup.
    if (txtCambio->text().trimmed().isEmpty()) txtCambio->setText(strCambioDef);
    PesquisaTabelas::Cambios(txtCambio, lblDescCambio, false, QString(), QString());
    m_aTratar = false;
}

void frmImpVias::txtVias_LostFocus()
{
    // A cancelled dialog keeps its "0": hiding it takes the focus out of the box.
    if (m_cancelado) return;
    // Whole copies only; fewer than one is one.
    const double v = std::trunc(numeroInicial(txtVias->text()));
    // "2.9" gives "2"; "0.5", "-3" and "abc" give "1".
    txtVias->setText(v < 1 ? QStringLiteral("1") : textoNumero(v));
}

void frmImpVias::lvwImpressora_ItemClick()
{
    auto& m = lvwImpressora->modelo();
    // Does nothing when the list is empty or no row is current.
    if (m.numLinhas() == 0 || m.atual() == 0) return;
    const QString nome = impressoraSelecionada();
    {
        Ampulheta ampulheta;
        // The program's printer for this user is written now, not at unload.
        impressao::DefinirImpressoraDefeito(m_definicoes, nome);
        m_definicoes.gravar();
    }
    // With the control on, the clicked printer becomes the one remembered for the layout.
    if (chkActivaControloDocImpressora->isChecked()) txtUltimaImpressora->setText(nome);
    QCoreApplication::processEvents();
}

void frmImpVias::cmdFechar_Click()
{
    // "0" or text without a number keeps the dialog open and moves the focus, with no message. The
    // layout and the exchange code must be non-blank.
    if (numeroInicial(txtVias->text()) < 1) {
        txtVias->setFocus();
        return;
    }
    if (txtPapel->text().trimmed().isEmpty()) {
        txtPapel->setFocus();
        return;
    }
    if (txtCambio->text().trimmed().isEmpty()) {
        txtCambio->setFocus();
        return;
    }
    // Only hides the dialog, which ends exec; nothing is saved until Descarregar.
    hide();
    QCoreApplication::processEvents();
}

void frmImpVias::cmdCancelar_Click()
{
    // "0" is set before hiding. The focus-out caused by hiding sees m_cancelado and leaves it.
    cancelar();
    hide();
    QCoreApplication::processEvents();
}

void frmImpVias::cmdPapel_Click()
{
    reconstruirCondicao();
    PesquisaTabelas::Documentos(txtPapel, lblPapel, true, m_condicao, QString());
}

void frmImpVias::cmdCambio_Click() { PesquisaTabelas::Cambios(txtCambio, lblDescCambio, true, QString(), QString()); }

QString frmImpVias::impressoraSelecionada() const
{
    const auto& m = lvwImpressora->modelo();
    // Empty when no row is current.
    return m.atual() > 0 ? m.texto(m.atual()) : QString();
}

void frmImpVias::selecionarImpressora(int linha)
{
    lvwImpressora->modelo().setAtual(linha);
    lvwImpressora->modelo().setSelecionada(linha, true);
    lvwImpressora->ensureVisible(linha);
}

bool frmImpVias::eventFilter(QObject* obj, QEvent* ev)
{
    // Focus changes while the dialog is hidden run no handler.
    if (ev->type() == QEvent::FocusOut && isVisible()) {
        if (obj == txtPapel)
            txtPapel_LostFocus();
        else if (obj == txtCambio)
            txtCambio_LostFocus();
        else if (obj == txtVias)
            txtVias_LostFocus();
    }
    return QDialog::eventFilter(obj, ev);
}

void frmImpVias::changeEvent(QEvent* ev)
{
    // Each time the dialog becomes the active window, the layout lookup and printer matching run
    // again.
    if (ev->type() == QEvent::ActivationChange && isActiveWindow()) txtPapel_LostFocus();
    QDialog::changeEvent(ev);
}

void frmImpVias::closeEvent(QCloseEvent* ev)
{
    // The close box cancels: the caller reads "0" copies.
    cancelar();
    // Unlike Cancelar, the close box also saves the settings, so the next Instancia builds a new
    // dialog.
    Form_Unload();
    QDialog::closeEvent(ev);
}

void frmImpVias::reject()
{
    // Escape cancels the same way, but saves nothing.
    cancelar();
    QDialog::reject();
}

void frmImpVias::cancelar() {
    m_cancelado = true;
    txtVias->setText(QStringLiteral("0"));
}

void frmImpVias::showEvent(QShowEvent* ev) {
    // Later focus-outs normalise the copies again; the "0" text itself stays until edited.
    m_cancelado = false;
    QDialog::showEvent(ev);
}
