/*
 * Sends a disk file to a client, supplier or delegate as a "1006" document through the export
 * window, or, when AbrirRegisto opens a received message, shows its sender, writes and opens its
 * attachment and offers to confirm the reception. In send mode the entity code is checked against
 * lookups that only accept entities with a TCN code, and the file path is checked on focus-out. In
 * view mode the row is read from FicheirosRecebe; any reason to reject it goes into
 * m_motivoRecusa, and a failed attachment write goes into m_anexoNaoGravado. Either reason blocks
 * the confirmation in cmdFechar_Click, which otherwise marks the row processed. Every exit goes
 * through Descarregar, which runs only once: it saves the path, re-enables the import window and
 * forgets the shared instance.
 */
#include "exchange/frmComNetMandaFicheiros.h"

#include "core/CaixaMensagem.h"
#include "core/Erros.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoFicheiros.h"
#include "core/KilmoLigacaoOutras.h"
#include "core/KilmoNumeroData.h"
#include "core/KilmoServidorData.h"
#include "core/Sessao.h"
#include "exchange/RecepcaoTCN.h"
#include "exchange/frmTarvoComNet_Exporta.h"
#include "lookups/PesquisaTabelas.h"
#include "platform/Ansi.h"
#include "platform/Definicoes.h"
#include "ui/EDivFormularios.h"
#include "ui/KilmoFormularios.h"
#include "ui/frmMsgBox.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kNome = QStringLiteral("frmComNetMandaFicheiros");
const QString kCaminhoDEF = QStringLiteral("CaminhoDEF");
const QString kImporta = QStringLiteral("frmTarvoComNet_Importa");
// The textChanged handler cuts the observation text down to this many characters.
constexpr int kMaxObservacao = 200;

// Returns the same pointer, so each widget can be built and named in one expression; the four
// labels all share the name "Label2" and are told apart by their "Index" property.
template <class W> W* nomear(W* w, const char* nome) {
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// The default for dlgFiles; QFileDialog returns an empty string when the user cancels.
QString dialogoPadrao(QWidget* pai, const QString& pastaInicial) {
    return QFileDialog::getOpenFileName(pai, QString(), pastaInicial,
                                        QStringLiteral("Seleccione um ficheiro (*)"));
}

// The import window of the suite, when this program has it loaded.
void ativarImporta(bool sim) {
    QString nome = kImporta;
    // If the import window is not loaded, nothing is enabled or disabled, so both calls to this
    // helper are then no-ops.
    if (!Kilmo::IsLoaded(nome)) return;
    if (QWidget* w = Janelas::formulario(kImporta)) w->setEnabled(sim);
}

} // namespace

// cmdFicheiroTXT_Click tests this pointer for null before calling it, so tests may set it to
// nullptr or to their own function.
frmComNetMandaFicheiros::DialogoFicheiro frmComNetMandaFicheiros::dlgFiles = &dialogoPadrao;

frmComNetMandaFicheiros* frmComNetMandaFicheiros::aberta() {
    return JanelaPartilhada<frmComNetMandaFicheiros>::aberta();
}

frmComNetMandaFicheiros* frmComNetMandaFicheiros::instancia() {
    return JanelaPartilhada<frmComNetMandaFicheiros>::instancia();
}

frmComNetMandaFicheiros::frmComNetMandaFicheiros() {
    setObjectName(kNome);
    setWindowTitle(QStringLiteral("Envio/Recepção de ficheiros entre Clientes TCN"));

    const char* legendas[] = {"Entidade", "Caminho Origem (Ficheiro)", "Tipo Entid.",
                              "Observações da Mensagem"};
    // Index i matches legendas, so Label2[2] is "Tipo Entid." (grid row 0) and Label2[1] is the
    // path caption inside fraCaminho.
    for (int i = 0; i < 4; ++i) {
        Label2[size_t(i)] = nomear(new QLabel(QString::fromUtf8(legendas[i])), "Label2");
        Label2[size_t(i)]->setProperty("Index", i);
    }
    optCliente = nomear(new QRadioButton(QStringLiteral("Cliente")), "optCliente");
    optFornecedor = nomear(new QRadioButton(QStringLiteral("Fornecedor")), "optFornecedor");
    optDelegados = nomear(new QRadioButton(QStringLiteral("Delegados")), "optDelegados");
    // The group makes the three radio buttons exclusive, so tabelaEntidade and letraEntidade see
    // at most one of them checked.
    auto* grupo = new QButtonGroup(this);
    for (QRadioButton* o : {optCliente, optFornecedor, optDelegados})
        grupo->addButton(o);
    txtCliente = nomear(new QLineEdit, "txtCliente");
    txtCliente->setMaximumWidth(120);
    cmdCliente = nomear(new QPushButton(QStringLiteral("...")), "cmdCliente");
    cmdCliente->setFixedWidth(28);
    lblCliente = nomear(new QLabel, "lblCliente");
    lblCliente->setFrameShape(QFrame::StyledPanel);
    lblID_TarvoComNet = nomear(new QLabel(QStringLiteral("Código TCN")), "lblID_TarvoComNet");
    lblID_TarvoComNet->setFrameShape(QFrame::StyledPanel);
    lblID_TarvoComNet->setMinimumWidth(100);
    txtObservacao = nomear(new QPlainTextEdit, "txtObservacao");
    // Room for four text lines plus 12 pixels for the frame and margins.
    txtObservacao->setMaximumHeight(4 * fontMetrics().lineSpacing() + 12);
    cmdObserva = nomear(new QPushButton(QStringLiteral("&O")), "cmdObserva");
    cmdObserva->setFixedWidth(28);
    fraCaminho = nomear(new QFrame, "fraCaminho");
    txtCaminho = nomear(new QLineEdit, "txtCaminho");
    cmdFicheiroTXT = nomear(new QPushButton(QStringLiteral("&C")), "cmdFicheiroTXT");
    cmdFicheiroTXT->setFixedWidth(28);
    cmdEnviar = nomear(new QPushButton(QStringLiteral("&Enviar")), "cmdEnviar");
    cmdVisualizar = nomear(new QPushButton(QStringLiteral("&Visualizar")), "cmdVisualizar");
    cmdFechar = nomear(new QPushButton(QStringLiteral("&Fechar")), "cmdFechar");

    auto* grelha = new QGridLayout;
    auto* tipos = new QHBoxLayout;
    for (QRadioButton* o : {optCliente, optFornecedor, optDelegados})
        tipos->addWidget(o);
    tipos->addStretch(1);
    grelha->addWidget(Label2[2], 0, 0);
    // Row 0 holds the entity type; row 1 holds the code, browse button, name and TCN code; rows 2
    // and 3 hold the observation. Column 3 stretches, so the name label takes any extra width.
    grelha->addLayout(tipos, 0, 1, 1, 4);
    grelha->addWidget(Label2[0], 1, 0);
    grelha->addWidget(txtCliente, 1, 1);
    grelha->addWidget(cmdCliente, 1, 2);
    grelha->addWidget(lblCliente, 1, 3);
    grelha->addWidget(lblID_TarvoComNet, 1, 4);
    grelha->addWidget(Label2[3], 2, 0, 1, 5);
    grelha->addWidget(txtObservacao, 3, 0, 1, 4);
    grelha->addWidget(cmdObserva, 3, 4, Qt::AlignLeft | Qt::AlignTop);
    grelha->setColumnStretch(3, 1);
    // The path caption, field and browse button sit in one frame, so AbrirRegisto can hide them
    // all with one call.
    auto* caminho = new QGridLayout(fraCaminho);
    caminho->setContentsMargins(0, 0, 0, 0);
    caminho->addWidget(Label2[1], 0, 0, 1, 2);
    caminho->addWidget(txtCaminho, 1, 0);
    caminho->addWidget(cmdFicheiroTXT, 1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdEnviar);
    botoes->addWidget(cmdVisualizar);
    botoes->addWidget(cmdFechar);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(grelha);
    raiz->addWidget(fraCaminho);
    raiz->addStretch(1);
    raiz->addLayout(botoes);
    resize(620, 300);

    for (QWidget* w :
         std::initializer_list<QWidget*>{txtCliente, txtObservacao, txtCaminho, optCliente, optFornecedor,
                                         optDelegados, cmdEnviar, cmdVisualizar, cmdFechar})
        EDiv::setTag(w, QStringLiteral("1"));
    setTabOrder(optCliente, optFornecedor);
    setTabOrder(optFornecedor, optDelegados);
    setTabOrder(optDelegados, txtCliente);
    setTabOrder(txtCliente, cmdCliente);
    setTabOrder(cmdCliente, txtObservacao);
    setTabOrder(txtObservacao, cmdObserva);
    setTabOrder(cmdObserva, txtCaminho);
    setTabOrder(txtCaminho, cmdFicheiroTXT);
    setTabOrder(cmdFicheiroTXT, cmdEnviar);
    setTabOrder(cmdEnviar, cmdVisualizar);
    setTabOrder(cmdVisualizar, cmdFechar);
    // The filters on the two line edits route their focus-out events into eventFilter, which calls
    // the matching LostFocus handler.
    EDiv::instalarFiltro(this, {});
    txtCliente->installEventFilter(this);
    txtCaminho->installEventFilter(this);

    for (QRadioButton* o : {optCliente, optFornecedor, optDelegados})
        connect(o, &QRadioButton::clicked, this, &frmComNetMandaFicheiros::optTipo_Click);
    // Calling setPlainText fires textChanged again, but the text is then within the limit, so the
    // cut happens once. For example, pasting 250 characters keeps the first 200.
    connect(txtObservacao, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = txtObservacao->toPlainText();
        if (t.size() > kMaxObservacao) txtObservacao->setPlainText(t.left(kMaxObservacao));
    });
    connect(cmdCliente, &QPushButton::clicked, this, &frmComNetMandaFicheiros::cmdCliente_Click);
    connect(cmdObserva, &QPushButton::clicked, this, &frmComNetMandaFicheiros::cmdObserva_Click);
    connect(cmdFicheiroTXT, &QPushButton::clicked, this, &frmComNetMandaFicheiros::cmdFicheiroTXT_Click);
    connect(cmdEnviar, &QPushButton::clicked, this, &frmComNetMandaFicheiros::cmdEnviar_Click);
    connect(cmdVisualizar, &QPushButton::clicked, this, &frmComNetMandaFicheiros::cmdVisualizar_Click);
    connect(cmdFechar, &QPushButton::clicked, this, &frmComNetMandaFicheiros::cmdFechar_Click);
}

frmComNetMandaFicheiros::~frmComNetMandaFicheiros() {
    // Setting this keeps Descarregar from calling deleteLater on an object that is already being
    // destroyed. Unloading still saves the path, re-enables the import window and forgets the
    // instance, unless m_descarregado shows it already ran.
    m_emAbertura = true; // being deleted already
    Descarregar();
}

void frmComNetMandaFicheiros::Form_Load() {
    // When blnInibeFormLoad is set, none of the setup below happens: no icon, centring, default
    // entity type or restored path.
    if (blnInibeFormLoad) return;
    setWindowIcon(picIconePrograma);
    EDiv::CenterForm(this);
    // Visualizar is hidden in send mode; AbrirRegisto shows it and hides Enviar.
    cmdVisualizar->hide();
    optCliente->setChecked(true);
    // Restores the path that Descarregar last saved under kCaminhoDEF.
    txtCaminho->setText(
        Definicoes::GetSetting(QCoreApplication::applicationName(), kNome, kCaminhoDEF, QString()));
}

bool frmComNetMandaFicheiros::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::FocusOut) {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(ev)->reason();
        // Leaving the window is not leaving the field.
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) {
            if (obj == txtCliente) txtCliente_LostFocus();
            if (obj == txtCaminho) txtCaminho_LostFocus();
        }
    }
    // The event is passed on, not consumed, so the field still handles its own focus-out after the
    // handler runs.
    return QDialog::eventFilter(obj, ev);
}

void frmComNetMandaFicheiros::avisar(const QString& texto) const {
    CaixaMensagem::mostrar(texto, QStringLiteral("critico"));
}

// ---------------------------------------------------------------- receiver

const char* frmComNetMandaFicheiros::tabelaEntidade() const {
    // When no option is checked, Clientes is used, the same table as the Cliente option.
    if (optFornecedor->isChecked()) return "Fornece";
    if (optDelegados->isChecked()) return "Delegados";
    return "Clientes";
}

QString frmComNetMandaFicheiros::letraEntidade() const {
    const QString palavra = optFornecedor->isChecked()  ? QStringLiteral("Fornecedor")
                            : optDelegados->isChecked() ? QStringLiteral("Delegados")
                                                        : QStringLiteral("Cliente");
    // Returns "F", "D" or "C", which cmdEnviar_Click passes to Exporta_Documento.
    return palavra.left(1);
}

void frmComNetMandaFicheiros::optTipo_Click() {
    // A code entered for one kind of entity would otherwise stay in the field while a different
    // table is being searched.
    txtCliente->clear();
    lblCliente->clear();
    lblID_TarvoComNet->clear();
}

void frmComNetMandaFicheiros::pesquisar(bool browse) {
    // Only entities that take part in the exchange.
    const QString soTroca = QStringLiteral(" and ID_TarvoComNet<>''");
    bool mostra = browse;
    // Only the supplier and client lookups take the trailing arguments and the company connection;
    // the delegate lookup is called without them.
    if (optFornecedor->isChecked())
        PesquisaTabelas::Fornecedores(txtCliente, lblCliente, mostra, soTroca, QString(), 8, &ConnEmpresa);
    else if (optDelegados->isChecked())
        PesquisaTabelas::Delegados(txtCliente, lblCliente, mostra, soTroca, QString());
    else
        PesquisaTabelas::Clientes(txtCliente, lblCliente, mostra, soTroca, QString(), 8, QString(), QString(),
                                  &ConnEmpresa);
}

void frmComNetMandaFicheiros::cmdCliente_Click() {
    // With true the lookup browses; focus returns to the code field, so leaving it later runs the
    // validating lookup.
    pesquisar(true);
    txtCliente->setFocus();
}

void frmComNetMandaFicheiros::txtCliente_LostFocus() {
    pesquisar(false);
    // processEvents can run events that close and delete this window; the QPointer becomes null in
    // that case, so no member is touched afterwards.
    QPointer<frmComNetMandaFicheiros> eu(this);
    QCoreApplication::processEvents();
    if (!eu) return;
    // Shows the chosen entity's ID_TarvoComNet, read from its table by Codigo. An unknown code
    // gives whatever Procura_Campo returns for no match.
    lblID_TarvoComNet->setText(Procura_Campo(QLatin1String(tabelaEntidade()),
                                             QStringLiteral("ID_TarvoComNet"), QStringLiteral("Codigo"),
                                             txtCliente->text()));
}

// ---------------------------------------------------------------- text and file

void frmComNetMandaFicheiros::cmdObserva_Click() {
    PesquisaTabelas::Observacoes_str(txtObservacao, true);
}

void frmComNetMandaFicheiros::cmdFicheiroTXT_Click() {
    // A blank or whitespace-only path opens the dialog with no starting folder.
    const QString inicial = txtCaminho->text().trimmed().isEmpty() ? QString() : txtCaminho->text();
    // Whatever the dialog returns replaces the field, so a cancelled dialog (or a null dlgFiles)
    // empties it.
    txtCaminho->setText(dlgFiles ? dlgFiles(this, inicial) : QString());
    txtCaminho->setFocus();
}

void frmComNetMandaFicheiros::txtCaminho_LostFocus() {
    const QString caminho = txtCaminho->text();
    // An empty path is accepted while editing; cmdEnviar_Click is the check that refuses to send
    // without one.
    if (caminho.isEmpty()) return;
    const QFileInfo fi(caminho);
    // Only an existing, regular, non-hidden file is kept; a directory, a missing file or a hidden
    // file clears the field and warns.
    if (fi.isFile() && !fi.isHidden()) return;
    txtCaminho->clear();
    avisar(QStringLiteral("Ficheiro Inexistente!"));
}

// ---------------------------------------------------------------- send

void frmComNetMandaFicheiros::cmdEnviar_Click() {
    // Sending needs both an entity code and a path; without either the click does nothing and
    // shows no message.
    if (txtCliente->text().trimmed().isEmpty() || txtCaminho->text().trimmed().isEmpty()) return;
    const QString letra = letraEntidade();
    const QString nome = Kilmo::Directorio_Actual(txtCaminho->text());
    // Guards against starting a second send while Exporta_Documento or processEvents is still
    // running this handler.
    if (m_blnEnviando) return;
    m_blnEnviando = true;
    QString dia, mes, ano;
    QPointer<frmComNetMandaFicheiros> eu(this);
    // The export window files a "1006" document with the recipient code, a date from
    // Data_Defeito_edat, the observation text, the entity letter, the file path and the value
    // derived from it.
    frmTarvoComNet_Exporta::instancia()->Exporta_Documento(
        QStringLiteral("1006"), txtCliente->text(), QString(), QString(),
        Kilmo::Data_Defeito_edat(dia, mes, ano), txtObservacao->toPlainText(), letra, false, nullptr,
        txtCaminho->text(), nome, QString(), QString(), QString(), true);
    // The export can run events; if this window was destroyed meanwhile, m_blnEnviando is left as
    // it is and no member is touched.
    if (!eu) return;
    QCoreApplication::processEvents();
    if (!eu) return;
    cmdFechar->setFocus();
    m_blnEnviando = false;
}

// ---------------------------------------------------------------- view

void frmComNetMandaFicheiros::AbrirRegisto(int32_t lngNumReGGG) {
    // While this flag is set, a Descarregar call during exec ends the modal loop but does not
    // delete the window; AbrirRegisto does the deletion after exec returns.
    m_emAbertura = true;
    // The import window is disabled while a received message is on screen; Descarregar re-enables
    // it.
    ativarImporta(false);
    m_lngNumRegisto = lngNumReGGG;
    optCliente->setChecked(true);
    // View mode: the path frame and Enviar are hidden, Visualizar is shown, and the entity fields
    // are locked.
    fraCaminho->hide();
    cmdEnviar->hide();
    cmdVisualizar->show();
    txtCliente->setEnabled(false);
    cmdCliente->setEnabled(false);

    db::Ligacao lig;
    if (Kilmo::Abre_Conn_TarvoComNet_bln(lig, true)) {
        // ComAnexo is worked out in SQL, so only a 0/1 flag is read here, not the attachment
        // itself.
        db::Recordset rs = lig.abrirRs(
            QStringLiteral(
                "SELECT Tipo, Emissor, Receptor, Conteudo, NomeFicheiro1, CASE WHEN Anexo1 IS NULL THEN 0 "
                "ELSE 1 END AS ComAnexo FROM FicheirosRecebe WHERE NumRegisto=?"),
            {qint64(m_lngNumRegisto)});
        // There are three outcomes: the row is found, the query ran but found no row, or the query
        // failed. Each failure sets m_motivoRecusa, which later blocks viewing and confirmation.
        if (rs.aberto() && !rs.eof()) {
            for (QRadioButton* o : {optCliente, optFornecedor, optDelegados})
                o->setEnabled(false);
            const QString tipo = rs.texto(0), emissor = rs.texto(1), receptor = rs.texto(2);
            // For type 1006 only, the sender's TCN code is searched in Clientes, Fornece and
            // Delegados, in that order, and the first match fills in the code and description.
            if (tipo == u"1006") {
                for (const char* t : {"Clientes", "Fornece", "Delegados"}) {
                    const QString codigo = Procura_Campo(QLatin1String(t), QStringLiteral("Codigo"),
                                                         QStringLiteral("ID_TarvoComNet"), emissor);
                    if (codigo.isEmpty()) continue;
                    txtCliente->setText(codigo);
                    lblCliente->setText(Procura_Campo(QLatin1String(t), QStringLiteral("Descricao"),
                                                      QStringLiteral("Codigo"), codigo));
                    break;
                }
            }
            // The sender's TCN code is shown for every type, even when no local entity matched it.
            lblID_TarvoComNet->setText(emissor);
            // A message that is not what its row says, or whose file could
            // never be written (a name that is none, an attachment without a
            // name), is left unprocessed.
            QString motivo;
            const QString nome = rs.texto(4);
            const bool comAnexo = rs.valor(5).toInt() != 0;
            // The message is rejected if the text check fails, or if there is an attachment or a
            // non-blank name and motivoNomeRecusado gives a reason. Because of short-circuiting,
            // motivo holds the text check's reason in the first case and the name check's reason
            // in the second. With no attachment and a blank name, the name is not checked at all.
            if (!RecepcaoTCN::textoDaMensagem(m_lngNumRegisto, rs.texto(3), emissor, receptor, motivo) ||
                ((comAnexo || !nome.trimmed().isEmpty()) &&
                 !(motivo = RecepcaoTCN::motivoNomeRecusado(nome)).isEmpty())) {
                m_motivoRecusa = motivo;
                avisar(motivo +
                       QStringLiteral("\nO ficheiro anexo não será gravado nem aberto e a mensagem fica por "
                                      "processar."));
            }
        } else if (rs.aberto()) {
            m_motivoRecusa = QStringLiteral("A mensagem n.º %1 não existe na base de dados TarvoComNet.")
                                 .arg(m_lngNumRegisto);
            avisar(m_motivoRecusa);
        } else {
            m_motivoRecusa = lig.lastError().mensagem;
            QString d = QStringLiteral("A mensagem n.º %1 não se pode ler: %2")
                            .arg(m_lngNumRegisto)
                            .arg(m_motivoRecusa),
                    c = windowTitle(), o = QStringLiteral("Abrir Registo");
            PesquisaTabelas::Erros(lig.lastError().nativo, d, c, o);
        }
        rs.fechar();
        lig.fechar();
    }
    // exec blocks until Fechar, close or Descarregar ends the dialog. If the window survived, the
    // flag is cleared so Descarregar will delete it. If Descarregar already ran during exec, it
    // returns at once and the deleteLater below does the deletion.
    QPointer<frmComNetMandaFicheiros> eu(this);
    exec();
    if (!eu) return;
    m_emAbertura = false;
    Descarregar();
    deleteLater();
}

void frmComNetMandaFicheiros::cmdVisualizar_Click() {
    // In send mode the number is 0 and this button does nothing.
    if (m_lngNumRegisto == 0) return;
    // The reason found at opening is shown again, without reading the row a second time.
    if (!m_motivoRecusa.isEmpty()) {
        avisar(m_motivoRecusa + QStringLiteral("\nNenhum ficheiro foi gravado."));
        return;
    }
    const auto falha = [this](const QString& motivo) {
        avisar(motivo + QStringLiteral("\nNenhum ficheiro foi gravado."));
    };
    QString nome;
    QByteArray dados;
    {
        Ampulheta ampulheta;
        db::Ligacao lig;
        if (!Kilmo::Abre_Conn_TarvoComNet_bln(lig, true)) return; // it has told the user
        db::Recordset rs =
            lig.abrirRs(QStringLiteral("SELECT Emissor, Receptor, Conteudo, NomeFicheiro1, Anexo1 FROM "
                                       "FicheirosRecebe WHERE NumRegisto=?"),
                        {qint64(m_lngNumRegisto)});
        if (!rs.aberto()) {
            QString d = lig.lastError().mensagem, c = windowTitle(), o = QStringLiteral("Visualizar");
            const int32_t n = lig.lastError().nativo;
            lig.fechar();
            PesquisaTabelas::Erros(n, d, c, o);
            return;
        }
        if (rs.eof()) {
            lig.fechar();
            return falha(QStringLiteral("A mensagem n.º %1 não existe na base de dados TarvoComNet.")
                             .arg(m_lngNumRegisto));
        }
        QString motivo;
        // The row is read again, so the message text is checked again on every click.
        if (!RecepcaoTCN::textoDaMensagem(m_lngNumRegisto, rs.texto(2), rs.texto(0), rs.texto(1), motivo)) {
            lig.fechar();
            return falha(motivo);
        }
        nome = rs.texto(3);
        // A null Anexo1 means there is no attachment, even if NomeFicheiro1 holds a name.
        if (rs.nulo(4)) {
            lig.fechar();
            return falha(QStringLiteral("A mensagem n.º %1 não traz ficheiro anexo.").arg(m_lngNumRegisto));
        }
        const QVariant v = rs.valor(4);
        // A value that does not come back as a byte array is converted to bytes with
        // Ansi::fromUnicode before it is written.
        dados = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : Ansi::fromUnicode(v.toString());
        lig.fechar();
    }
    QString motivo;
    const std::optional<QString> caminho = RecepcaoTCN::gravarAnexo(nome, dados, motivo);
    // A file the user did not get is not confirmed as received.
    m_anexoNaoGravado = caminho ? QString() : motivo;
    if (!caminho)
        return avisar(motivo +
                      QStringLiteral("\nNenhum ficheiro foi gravado; enquanto não for, a recepção não pode "
                                     "ser confirmada e a mensagem fica por processar."));
    // A program or shortcut is written but never opened. It still counts as received, because
    // m_anexoNaoGravado is already empty.
    if (RecepcaoTCN::executavel(*caminho)) {
        avisar(QStringLiteral(
                   "O ficheiro \"%1\" foi gravado em %2, mas não é aberto: é um programa ou um atalho, que "
                   "correria ao abrir.")
                   .arg(nome, *caminho));
        return;
    }
    // A failure to open only warns; it does not stop the reception from being confirmed.
    if (!RecepcaoTCN::abridor().abrir(*caminho))
        avisar(QStringLiteral(
                   "O ficheiro \"%1\" foi gravado em %2, mas o ambiente de trabalho não o abriu: não há "
                   "aplicação associada ao seu tipo.")
                   .arg(nome, *caminho));
}

// ---------------------------------------------------------------- close

void frmComNetMandaFicheiros::cmdFechar_Click() {
    // The confirmation is offered only in view mode with no refusal reason and no failed write,
    // and only an answer of 1 from Mensagem_int updates the row.
    if (m_lngNumRegisto != 0 && m_motivoRecusa.isEmpty() && m_anexoNaoGravado.isEmpty() &&
        frmMsgBox::Mensagem_int(QStringLiteral("Confirma a recepção do ficheiro?"), 2, QStringLiteral("&Sim"),
                                QStringLiteral("&Não"), false, QString(), QString(), nullptr, 0) == 1) {
        db::Ligacao lig;
        if (Kilmo::Abre_Conn_TarvoComNet_bln(lig, true)) {
            // The timestamp comes from the server; if it cannot be read, the update is skipped and
            // reported like a failed update.
            const auto agora = Kilmo::Get_DataSysServer(lig);
            if (!agora ||
                !lig.executar(QStringLiteral("UPDATE FicheirosRecebe SET Processada=?, Utilizador=?, "
                                             "DataSys=? WHERE NumRegisto=?"),
                              {QStringLiteral("S"), strSessaoUtilizador, *agora, qint64(m_lngNumRegisto)})) {
                QString d = QStringLiteral("A recepção da mensagem n.º %1 não ficou confirmada: %2")
                                .arg(m_lngNumRegisto)
                                .arg(lig.lastError().mensagem),
                        c = windowTitle(), o = QStringLiteral("Confirmar Recepção");
                const int32_t n = lig.lastError().nativo;
                lig.fechar();
                PesquisaTabelas::Erros(n, d, c, o);
            }
            lig.fechar();
        }
    }
    // processEvents may destroy the window; Descarregar then runs only if it still exists. In view
    // mode it ends exec through done.
    QPointer<frmComNetMandaFicheiros> eu(this);
    QCoreApplication::processEvents();
    if (eu) Descarregar();
}

void frmComNetMandaFicheiros::closeEvent(QCloseEvent* e) {
    // Closing from the title bar goes through the same unload as Fechar; m_descarregado makes any
    // later call do nothing.
    Descarregar();
    QDialog::closeEvent(e);
}

void frmComNetMandaFicheiros::Descarregar() {
    if (m_descarregado) return;
    m_descarregado = true;
    // Only a non-blank path is saved, so clearing the field keeps the previously saved path.
    if (!txtCaminho->text().trimmed().isEmpty())
        Definicoes::Lote(windowTitle())
            .guardar(QCoreApplication::applicationName(), kNome, kCaminhoDEF, txtCaminho->text())
            .gravar();
    ativarImporta(true);
    // Once forgotten, the next instancia call creates a new window instead of returning this one.
    JanelaPartilhada<frmComNetMandaFicheiros>::esquecer(this);
    // done(Rejected) hides the window and, in view mode, ends the exec that AbrirRegisto is
    // waiting on.
    if (isVisible()) done(QDialog::Rejected);
    // Deletion is skipped while the destructor is running and during AbrirRegisto's exec, which
    // deletes the window itself afterwards.
    if (!m_emAbertura) deleteLater();
}
