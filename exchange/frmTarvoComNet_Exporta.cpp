/*
 * Holds the acceptance rules for filing a document in the exchange and the modal window that files
 * it. AceitaExporta runs its checks in order and returns false at the first one that fails.
 * Exporta_Documento stores its arguments in members and hidden labels, copies the list lines into
 * m_lvwListaTMP, and then either runs the dialog or calls the two button handlers directly.
 * cmdExportar_Click installs the window as the generator's display only for the length of
 * Gera_Ficheiro_bln, which writes to the window through iniciar, acrescentar, marcarFalha and
 * mostrarTexto. Descarregar runs only once, however many paths reach it.
 */
#include "exchange/frmTarvoComNet_Exporta.h"

#include "core/CaixaMensagem.h"
#include "core/ConversaoTexto.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoLigacao.h"
#include "core/Sessao.h"
#include "exchange/TarvoComNet.h"
#include "platform/Definicoes.h"
#include "ui/EDivFormularios.h"
#include "ui/listas/KilmoListas.h"
#include "ui/listas/ListView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kNomeExporta = QStringLiteral("frmTarvoComNet_Exporta");
const QString kFechaJanela = QStringLiteral("FechaJanela");

// Matches the whole text exactly against each listed code in turn; for example "0003" matches
// {"0001", "0003"} and "003" does not.
bool umDe(const QString& t, std::initializer_list<const char*> tipos) {
    for (const char* x : tipos)
        if (t == QLatin1String(x)) return true;
    return false;
}

// The exchange identifier of the entity of that code in its table.
QString idTroca(const char* tabela, const QString& codigo) {
    // AceitaExporta reads a blank result here as a receiver with no exchange identifier and
    // refuses the document.
    return Procura_Campo(QLatin1String(tabela), QStringLiteral("ID_TarvoComNet"), QStringLiteral("Codigo"), codigo);
}

QFont fonteFixa() {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSize(9);
    return f;
}

// Returns the pointer it is given, so a widget can be created and named in one expression.
template <class W> W* comNome(W* w, const char* nome) {
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

} // namespace

// Type "9000" skips the company-code check. Rule 7 compares the codes as text, so for four-digit
// codes it orders them as their numbers would ("5020" < "9000").
bool AceitaExporta(const QString& tipo, const QString& entidade, const QString& tipoDoc, const QString& cliFor) {
    // 1: the company's own exchange code, read on a connection of its own.
    if (tipo != u"9000") {
        db::Ligacao lig;
        if (!Kilmo::Abre_Connexao_Local(lig, 120, 60, false, false)) return false;
        const auto codigo = lig.escalar(
            lig.dialecto().limitar(QStringLiteral("SELECT Codigo FROM TarvoComNet_Config ORDER BY NumRegisto"), 1));
        // The connection is closed before the value is tested, so it is closed on both outcomes
        // once it has opened.
        Kilmo::Fecha_Conneccao(lig);
        // A missing, null or blank company code refuses every type except "9000".
        if (!codigo || codigo->isNull() || codigo->toString().trimmed().isEmpty()) return false;
    }
    // 2: the client refuses documents of this type.
    if (!tipoDoc.trimmed().isEmpty() && !TarvoComNet::instancia().VerCliente_Tipo_bln(entidade, tipoDoc)) return false;
    // 3: order states go to the order partner only for a client that asks for them.
    if (tipo == u"5020") {
        const QString envia = Procura_Campo(QStringLiteral("Clientes"), QStringLiteral("EnviarEstadoEncomendaEncoTCN"),
                                            QStringLiteral("ID_TarvoComNet"), entidade);
        // Only the leading number of the field counts: "0", or a value whose leading number is 0,
        // refuses type "5020".
        if (ConversaoTexto::paraDouble(ConversaoTexto::numeroInicial(envia)) == 0) return false;
    }
    // 4 to 6: the receiver takes part in the exchange.
    if (umDe(tipo, {"0001", "0003", "0004", "0011"}) && idTroca("Fornece", entidade).trimmed().isEmpty()) return false;
    if (tipo == u"0002" && idTroca("Clientes", entidade).trimmed().isEmpty()) return false;
    if (umDe(tipo, {"0005", "4900", "0006", "1000", "1001", "1002", "1003", "1006"})) {
        // Any cliFor other than "C", "F" or "D" gives no table, so the identifier check is skipped
        // for those types.
        const char* tabela = cliFor == u"C" ? "Clientes" : cliFor == u"F" ? "Fornece" : cliFor == u"D" ? "Delegados" : nullptr;
        if (tabela && idTroca(tabela, entidade).trimmed().isEmpty()) return false;
    }
    // 7: the user may send the type.
    if (tipo < QLatin1String("9000") &&
        Procura_Campo(QStringLiteral("TarvoComNet_ConfigUtil"), QStringLiteral("Utilizador"), QStringLiteral("Utilizador"),
                      strSessaoUtilizador, QStringLiteral(" and TipoTransaccao=?"), {tipo})
            .isEmpty())
        return false;
    // 8: the document affects the client's account as a debit.
    if (umDe(tipo, {"5001", "0002"})) {
        const QString afecta =
            Procura_Campo(QStringLiteral("TabTipoMov"), QStringLiteral("AfectaCli"), QStringLiteral("Codigo"), tipoDoc);
        // Only the account effects "S+" and "D+" pass for types "5001" and "0002".
        if (afecta != u"S+" && afecta != u"D+") return false;
    }
    return true;
}

QString AnoDoDocumento(const QString& strData) {
    if (strData.isEmpty()) return QString::number(ConversaoTexto::hoje().year());
    const auto d = ConversaoTexto::lerData(strData);
    // An empty year is not replaced here; cmdExportar_Click passes it to Gera_Ficheiro_bln as it
    // is.
    return d ? QString::number(d->year()) : QString();
}

frmTarvoComNet_Exporta* frmTarvoComNet_Exporta::aberta() { return JanelaPartilhada<frmTarvoComNet_Exporta>::aberta(); }

frmTarvoComNet_Exporta* frmTarvoComNet_Exporta::instancia() { return JanelaPartilhada<frmTarvoComNet_Exporta>::instancia(); }

frmTarvoComNet_Exporta::frmTarvoComNet_Exporta() {
    setObjectName(kNomeExporta);
    setWindowTitle(QStringLiteral("Exportação de Ficheiros (TarvoComNet)"));
    setModal(true);

    tabPagina = comNome(new QTabWidget(this), "tabPagina");
    auto* dados = new QWidget;
    auto* conteudo = new QWidget;
    tabPagina->addTab(dados, QStringLiteral("Dados do Documento"));
    tabPagina->addTab(conteudo, QStringLiteral("Conteúdo do Ficheiro"));

    // Index 2 has no caption and the loop skips it, so Label9[2] stays null from the array's
    // value-initialisation.
    const char* legendas[] = {"Tipo Transacção", "Data Documento", nullptr, "Tipo e Número Doc."};
    for (int i : {0, 1, 3}) {
        // The three caption labels share the object name "Label9"; the "Index" property tells them
        // apart.
        Label9[size_t(i)] = comNome(new QLabel(QString::fromUtf8(legendas[i])), "Label9");
        Label9[size_t(i)]->setProperty("Index", i);
    }
    cmbTipo = comNome(new QComboBox, "cmbTipo");
    cmbTipo->setEditable(false);
    cmbTipo->setMinimumContentsLength(40);
    lblTipoDoc = comNome(new QLabel, "lblTipoDoc");
    lblNumero = comNome(new QLabel, "lblNumero");
    lblData = comNome(new QLabel, "lblData");
    for (QLabel* l : {lblTipoDoc, lblNumero, lblData}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(90);
    }
    lblCabecalho = comNome(new QLabel(QStringLiteral("Relatório")), "lblCabecalho");
    lblCabecalho->setFont(fonteFixa());
    lblCabecalho->setFrameShape(QFrame::StyledPanel);
    lblCabecalho->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblCabecalho->setWordWrap(true);
    // Keeps room for nine lines of the fixed font, so the progress report is readable without
    // resizing.
    lblCabecalho->setMinimumHeight(9 * QFontMetrics(lblCabecalho->font()).lineSpacing());
    cmdExportar = comNome(new QPushButton(QStringLiteral("&Exportar")), "cmdExportar");
    chkFechaJanela = comNome(new QCheckBox(QStringLiteral("Fechar janela após Exportar")), "chkFechaJanela");
    cmdFechar = comNome(new QPushButton(QStringLiteral("&Fechar")), "cmdFechar");
    cmdExportar->setDefault(true);
    EDiv::setCancel(cmdFechar, true);

    auto* grelha = new QGridLayout;
    grelha->addWidget(Label9[0], 0, 0);
    grelha->addWidget(cmbTipo, 0, 1, 1, 3);
    grelha->addWidget(Label9[3], 1, 0);
    grelha->addWidget(lblTipoDoc, 1, 1);
    grelha->addWidget(lblNumero, 1, 2);
    grelha->addWidget(Label9[1], 2, 0);
    grelha->addWidget(lblData, 2, 1);
    // Column 3 takes the spare width, so the type, number and date labels keep their minimum
    // widths.
    grelha->setColumnStretch(3, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(chkFechaJanela);
    botoes->addStretch(1);
    botoes->addWidget(cmdExportar);
    botoes->addWidget(cmdFechar);
    auto* pagina1 = new QVBoxLayout(dados);
    pagina1->addLayout(grelha);
    pagina1->addWidget(lblCabecalho, 1);
    pagina1->addLayout(botoes);

    rtfFicheiro = comNome(new QPlainTextEdit, "rtfFicheiro");
    rtfFicheiro->setFont(fonteFixa());
    rtfFicheiro->setReadOnly(true);
    rtfFicheiro->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* pagina2 = new QVBoxLayout(conteudo);
    pagina2->addWidget(rtfFicheiro);

    // Value holders: on the window, never shown.
    lblCodigoEntidade = comNome(new QLabel(this), "lblCodigoEntidade");
    lblCodigoEntidade_TCN = comNome(new QLabel(this), "lblCodigoEntidade_TCN");
    rtfTextoGeralApoio = comNome(new QPlainTextEdit(this), "rtfTextoGeralApoio");
    // These widgets are children of the window but belong to no layout. They carry the entity
    // codes and the text from Exporta_Documento to cmdExportar_Click.
    for (QWidget* w : std::initializer_list<QWidget*>{lblCodigoEntidade, lblCodigoEntidade_TCN, rtfTextoGeralApoio})
        w->hide();

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(tabPagina);
    resize(640, 420);

    setTabOrder(cmbTipo, cmdExportar);
    setTabOrder(cmdExportar, chkFechaJanela);
    setTabOrder(chkFechaJanela, cmdFechar);

    connect(cmdExportar, &QPushButton::clicked, this, &frmTarvoComNet_Exporta::cmdExportar_Click);
    connect(cmdFechar, &QPushButton::clicked, this, &frmTarvoComNet_Exporta::cmdFechar_Click);
}

// If the window was already unloaded, m_descarregado makes this call do nothing.
frmTarvoComNet_Exporta::~frmTarvoComNet_Exporta() { Descarregar(); }

void frmTarvoComNet_Exporta::Form_Load() {
    if (blnInibeFormLoad) return;
    setWindowIcon(picIconePrograma);
    EDiv::CenterForm(this);
    // Only a stored value of "1" (after trimming) ticks the box. The default is "0", and
    // Descarregar writes the value back.
    chkFechaJanela->setChecked(Definicoes::GetSetting(QCoreApplication::applicationName(), kNomeExporta,
                                                      kFechaJanela, QStringLiteral("0"))
                                   .trimmed() == u"1");
    // Each item's text starts with the four-character transaction code, which Exporta_Documento
    // matches and cmdExportar_Click passes on with left(4).
    TarvoComNet::instancia().Tipos_Transaccoes_str(*cmbTipo, QString(), QStringLiteral("DescricaoEnvia"));
}

void frmTarvoComNet_Exporta::Exporta_Documento(const QString& strTipoTransac, const QString& strCodigoEntidade,
                                               const QString& strTipoDocumento, const QString& strNumDocumento,
                                               const QString& strGDataDocumento, const QString& strTexto,
                                               const QString& strCliFor, bool blnModuloVendedores,
                                               ListView* LVW_Lista, const QString& strAnexo1,
                                               const QString& strNomeFicheiro1, const QString& strAnexo2,
                                               const QString& strNomeFicheiro2,
                                               const QString& strCodigoEntidade_TCN, bool blnMostraFORM) {
    // The guard becomes null if the window is deleted while events run, so each step after
    // processEvents and the unload both check it first.
    QPointer<frmTarvoComNet_Exporta> eu(this);
    // Called on every exit path: it unloads the window and schedules its deletion, and does
    // nothing once the window is gone.
    const auto descarregar = [&] {
        if (!eu) return;
        Descarregar();
        deleteLater();
    };
    m_strCliFor = strCliFor;
    m_blnModuloVendedores = blnModuloVendedores;
    m_strAnexo1 = strAnexo1;
    m_strAnexo2 = strAnexo2;
    m_strNomeFicheiro1 = strNomeFicheiro1;
    m_strNomeFicheiro2 = strNomeFicheiro2;
    {
        // The block limits this object's lifetime to the checks and the filling; it ends before
        // the dialog is shown or the export runs.
        Ampulheta ampulheta;
        // A refusal shows nothing; the window is simply unloaded.
        if (!AceitaExporta(strTipoTransac, strCodigoEntidade, strTipoDocumento, strCliFor)) {
            descarregar();
            return;
        }
        lblCodigoEntidade->setText(strCodigoEntidade);
        lblCodigoEntidade_TCN->setText(strCodigoEntidade_TCN);
        rtfTextoGeralApoio->setPlainText(strTexto);
        lblTipoDoc->setText(strTipoDocumento);
        lblNumero->setText(strNumDocumento);
        lblData->setText(strGDataDocumento);
        // Cleared first so that a code with no matching item leaves no selection, and
        // cmdExportar_Click then returns without exporting.
        cmbTipo->setCurrentIndex(-1);
        for (int i = 0; i < cmbTipo->count(); ++i)
            if (cmbTipo->itemText(i).left(4) == strTipoTransac) {
                cmbTipo->setCurrentIndex(i);
                break;
            }
        // The document lines, as the builders read them: the item text, then
        // the sub-items by column.
        m_lvwListaTMP.clear();
        if (LVW_Lista) {
            ListView copia;
            Kilmo::lvw_Copiar_para_Outro(LVW_Lista, copia, true);
            const ModeloLista& m = copia.modelo();
            // Rows are read from 1 to numLinhas. At least one column is read, so a list without
            // columns still yields each line's item text.
            for (int i = 1; i <= m.numLinhas(); ++i) {
                QStringList linha;
                for (int c = 0; c < std::max(1, m.numColunas()); ++c) linha << m.texto(i, c);
                m_lvwListaTMP.append(linha);
            }
        }
    }
    // exec blocks until Descarregar ends it. In the direct path, processEvents lets the window
    // settle before the export runs.
    if (blnMostraFORM) {
        exec();
    } else {
        QCoreApplication::processEvents();
        // cmdExportar_Click may already close the window when the box is ticked; the second unload
        // is then a no-op.
        if (eu) cmdExportar_Click();
        if (eu) cmdFechar_Click();
    }
    descarregar();
}

void frmTarvoComNet_Exporta::cmdExportar_Click() {
    const QString tipo = cmbTipo->currentText();
    // With no type selected, the button does nothing.
    if (tipo.trimmed().isEmpty()) return;
    const QString ano = AnoDoDocumento(lblData->text());

    TarvoComNet& troca = TarvoComNet::instancia();
    // The previous display is restored after the generation, so other users of the generator get
    // their own display back.
    ExibicaoTarvoComNet* anterior = troca.exibicaoInstalada();
    troca.setExibicao(this);
    QString numero = lblNumero->text();
    const bool ok = troca.Gera_Ficheiro_bln(tipo.left(4), lblTipoDoc->text(), numero, lblData->text(), ano,
                                            rtfTextoGeralApoio->toPlainText(), lblCodigoEntidade->text(), m_strCliFor,
                                            m_blnModuloVendedores, m_strAnexo1, m_strNomeFicheiro1, m_strAnexo2,
                                            m_strNomeFicheiro2, lblCodigoEntidade_TCN->text());
    troca.setExibicao(anterior);
    // On failure the button stays enabled, so the user can try again.
    if (!ok) return;
    // Disabled after a success so the same document is not filed twice from this window.
    cmdExportar->setEnabled(false);
    if (chkFechaJanela->isChecked())
        cmdFechar_Click();
    else
        cmdFechar->setFocus();
}

void frmTarvoComNet_Exporta::cmdFechar_Click() { Descarregar(); }

// Closing from the title bar also saves the setting and releases the shared instance.
void frmTarvoComNet_Exporta::closeEvent(QCloseEvent* e) {
    Descarregar();
    QDialog::closeEvent(e);
}

void frmTarvoComNet_Exporta::Descarregar() {
    // Reached from the destructor, the close event, cmdFechar_Click and Exporta_Documento; the
    // flag makes only the first call act.
    if (m_descarregado) return;
    m_descarregado = true;
    Definicoes::Lote(windowTitle())
        .guardar(QCoreApplication::applicationName(), kNomeExporta, kFechaJanela,
                 chkFechaJanela->isChecked() ? QStringLiteral("1") : QStringLiteral("0"))
        .gravar();
    // After this, instancia() creates a new window instead of returning this one.
    JanelaPartilhada<frmTarvoComNet_Exporta>::esquecer(this);
    // Only a visible window has a running exec to end; a hidden one needs no done.
    if (isVisible()) done(QDialog::Rejected);
}

// ---------------------------------------------------------------- display

void frmTarvoComNet_Exporta::iniciar(const QString& linha) {
    // Each run starts a fresh blue report, and marcarFalha turns it red.
    lblCabecalho->setStyleSheet(QStringLiteral("color: blue;"));
    lblCabecalho->setText(linha + QStringLiteral("\r\n"));
}

void frmTarvoComNet_Exporta::acrescentar(const QString& linha) {
    lblCabecalho->setText(lblCabecalho->text() + linha + QStringLiteral("\r\n"));
}

void frmTarvoComNet_Exporta::marcarFalha() { lblCabecalho->setStyleSheet(QStringLiteral("color: red;")); }

void frmTarvoComNet_Exporta::mostrarTexto(const QString& texto) {
    rtfFicheiro->setPlainText(texto);
    // The export runs without returning to the event loop, so the text is drawn at once.
    rtfFicheiro->repaint();
}
