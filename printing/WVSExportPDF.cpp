/*
 * Builds and runs the export window that sends the previewed document either to a PDF file on disk
 * or as a PDF attached to an e-mail. ShowExport keeps one window alive through a guarded pointer.
 * It calls preparar to point the window at the preview and fill in the proposed path and the
 * remembered recipient, then runs it modally. The Exportar button calls cmdExportar_Click, and the
 * window closes only when that returns true. Every close, whether by Exportar, Cancelar or the
 * title bar, passes through closeEvent, which stores the chosen folder for the next time.
 */
#include "printing/WVSExportPDF.h"

#include "core/CaixaMensagem.h"
#include "core/FicheirosBD.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoTexto.h"
#include "platform/Definicoes.h"
#include "printing/EnvioPDF.h"
#include "printing/WBrowseForOutLookContacts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Null until the first ShowExport, and null again once a closed window has been deleted
// (WA_DeleteOnClose), so the next call builds a fresh one.
QPointer<WVSExportPDF> g_export;
// Settings key for the folder and the recipient: the application name, or a fixed name when the
// application sets none.
QString programaExportPDF()
{
    const QString n = QCoreApplication::applicationName();
    return n.isEmpty() ? QStringLiteral("WTarvoTmn") : n;
}
// The first folder proposed for a PDF: the user's documents folder when it
// exists, otherwise the home folder (never the folder the program runs from).
QString pastaDoUtilizador()
{
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documentos.isEmpty() && QFileInfo(documentos).isDir()) return documentos;
    return QDir::homePath();
}
} // namespace

WVSExportPDF::WVSExportPDF(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("WVSExportPDF"));
    setWindowTitle(QStringLiteral("Selecione o Destino :"));
    m_definicoes = Definicoes::Lote(windowTitle());
    setAttribute(Qt::WA_DeleteOnClose);
    auto* lay = new QVBoxLayout(this);
    optDisco = new QRadioButton(QStringLiteral("&Localização em Disco"), this);
    optDisco->setObjectName(QStringLiteral("optDisco"));
    optDisco->setChecked(true);
    fraDisco = new QFrame(this);
    fraDisco->setObjectName(QStringLiteral("fraDisco"));
    fraDisco->setFrameShape(QFrame::StyledPanel);
    auto* ld = new QGridLayout(fraDisco);
    lblPath = new QLabel(fraDisco);
    lblPath->setObjectName(QStringLiteral("lblPath"));
    lblPath->setMinimumWidth(380);
    cmdPath = new QPushButton(QStringLiteral("..."), fraDisco);
    cmdPath->setObjectName(QStringLiteral("cmdPath"));
    cmdPath->setFixedWidth(32);
    chkEnviarTCN = new QCheckBox(QStringLiteral("Enviar por TCN"), fraDisco);
    chkEnviarTCN->setObjectName(QStringLiteral("chkEnviarTCN"));
    ld->addWidget(lblPath, 0, 0);
    ld->addWidget(cmdPath, 0, 1);
    ld->addWidget(chkEnviarTCN, 1, 0);
    optMail = new QRadioButton(QStringLiteral("&E-mail"), this);
    optMail->setObjectName(QStringLiteral("optMail"));
    fraMail = new QFrame(this);
    fraMail->setObjectName(QStringLiteral("fraMail"));
    fraMail->setFrameShape(QFrame::StyledPanel);
    auto* lm = new QHBoxLayout(fraMail);
    txtMail = new QLineEdit(fraMail);
    txtMail->setObjectName(QStringLiteral("txtMail"));
    cmdPM = new QPushButton(QStringLiteral("..."), fraMail);
    cmdPM->setObjectName(QStringLiteral("cmdPM"));
    cmdPM->setToolTip(QStringLiteral("Contactos (cartões vCard de uma pasta)"));
    cmdPM->setFixedWidth(32);
    cmdMailQuorvant = new QPushButton(QStringLiteral("&X"), fraMail);
    cmdMailQuorvant->setObjectName(QStringLiteral("cmdMailQuorvant"));
    cmdMailQuorvant->setToolTip(QStringLiteral("Mails das contas de Clientes / Fornecedores"));
    cmdMailQuorvant->setFixedWidth(32);
    lm->addWidget(txtMail, 1);
    lm->addWidget(cmdPM);
    lm->addWidget(cmdMailQuorvant);
    // Starts disabled to match optDisco being checked; from then on the toggled handler below
    // keeps exactly one of the two frames enabled.
    fraMail->setEnabled(false);
    cmdExportar = new QPushButton(QStringLiteral("&Exportar"), this);
    cmdExportar->setObjectName(QStringLiteral("cmdExportar"));
    cmdExportar->setDefault(true);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    auto* lb = new QHBoxLayout();
    lb->addStretch();
    lb->addWidget(cmdExportar);
    lb->addWidget(cmdCancelar);
    lay->addWidget(optDisco);
    lay->addWidget(fraDisco);
    lay->addWidget(optMail);
    lay->addWidget(fraMail);
    lay->addLayout(lb);
    setTabOrder(optDisco, chkEnviarTCN);
    setTabOrder(chkEnviarTCN, optMail);
    setTabOrder(optMail, txtMail);
    setTabOrder(txtMail, cmdExportar);
    setTabOrder(cmdExportar, cmdCancelar);
    // The TCN box is shown only when the lookup of Codigo in TarvoComNet_Config gives a non-blank
    // text.
    chkEnviarTCN->setVisible(!Procura_Campo(QStringLiteral("TarvoComNet_Config"), QStringLiteral("Codigo"), {}, {})
                                  .trimmed()
                                  .isEmpty());
    // Only optDisco is connected. The two radio buttons share a parent and so are exclusive, so
    // choosing optMail also fires this handler, with disco false.
    connect(optDisco, &QRadioButton::toggled, this, [this](bool disco) {
        fraDisco->setEnabled(disco);
        fraMail->setEnabled(!disco);
    });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::close);
    // A false result leaves the window open, with the message or focus that cmdExportar_Click set.
    connect(cmdExportar, &QPushButton::clicked, this, [this] {
        if (cmdExportar_Click()) close();
    });
    connect(cmdPath, &QPushButton::clicked, this, [this] {
        // The dialog starts in m_pasta with the cleaned caption as the name. A cancel gives an
        // empty result and keeps the current path. The path is shown with native separators, which
        // cmdExportar_Click and gravarPasta turn back.
        const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Indique o Ficheiro a Exportar:"),
                                                       QDir(m_pasta).filePath(Limpa_Nome_Ficheiro(legenda()) + ".pdf"),
                                                       QStringLiteral("Adobe Acrobat (*.pdf)"));
        if (!f.isEmpty()) lblPath->setText(QDir::toNativeSeparators(f));
        cmdExportar->setFocus();
    });
    // true picks from the clients' and suppliers' addresses; cmdPM below passes false to pick from
    // a vCard folder. Either way the picked text replaces what the box held.
    connect(cmdMailQuorvant, &QPushButton::clicked, this, [this] {
        txtMail->setText(EDiv::BrowseForOutLookContacts(true, this));
        txtMail->setFocus();
    });
    connect(cmdPM, &QPushButton::clicked, this, [this] {
        txtMail->setText(EDiv::BrowseForOutLookContacts(false, this));
        txtMail->setFocus();
    });
}

WVSExportPDF* WVSExportPDF::instancia() { return g_export.data(); }

// Each character is replaced one for one, so the length is unchanged: a caption "Vendas 1/2:
// Lisboa" becomes "Vendas 1 2  Lisboa".
QString WVSExportPDF::Limpa_Nome_Ficheiro(const QString& texto)
{
    QString s = texto;
    for (QChar c : QStringLiteral("\\/:*?\"<>|")) s.replace(c, QLatin1Char(' '));
    return s;
}

QString WVSExportPDF::legenda() const
{
    // Empty when no printer is set or it has no window, which makes the proposed file name just
    // ".pdf".
    return mvVsPrinter && mvVsPrinter->window() ? mvVsPrinter->window()->windowTitle() : QString();
}

void WVSExportPDF::preparar(impressao::VsPrinter* VsPrinterCTL)
{
    mvVsPrinter = VsPrinterCTL;
    const QString pasta = Definicoes::GetSetting(programaExportPDF(), QStringLiteral("Exporta"), QStringLiteral("ExportaPDF"));
    // A blank stored folder falls back to the user's documents or home folder. The added trailing
    // slash lets the name be appended directly: "C:/Docs" gives "C:/Docs/" + name + ".pdf".
    m_pasta = pasta.trimmed().isEmpty() ? pastaDoUtilizador() : pasta;
    if (!m_pasta.endsWith(QLatin1Char('/'))) m_pasta += QLatin1Char('/');
    lblPath->setText(m_pasta + Limpa_Nome_Ficheiro(legenda()) + QStringLiteral(".pdf"));
    txtMail->setText(Definicoes::GetSetting(programaExportPDF(), QStringLiteral("WVSExportPDF"), QStringLiteral("Mail")));
}

void WVSExportPDF::ShowExport(impressao::VsPrinter* VsPrinterCTL, QWidget* pai)
{
    // The window is reused while it exists, so a second export keeps the frame choice of the
    // first; preparar still refreshes the path and the recipient.
    if (!g_export) g_export = new WVSExportPDF(pai);
    g_export->preparar(VsPrinterCTL);
    g_export->exec();
}

bool WVSExportPDF::cmdExportar_Click()
{
    // The recipient is saved first, on every press, even when the export below stops or fails.
    m_definicoes
        .guardar(programaExportPDF(), QStringLiteral("WVSExportPDF"), QStringLiteral("Mail"), txtMail->text())
        .gravar();
    // With no preview attached there is nothing to export; returning true lets the window close.
    if (!mvVsPrinter) return true;
    if (optDisco->isChecked()) {
        const QString caminho = lblPath->text().trimmed();
        if (caminho.isEmpty()) {
            CaixaMensagem::mostrar(QStringLiteral("Não pode exportar sem indicar a localização do ficheiro!"),
                                   QStringLiteral("exclamacao"));
            return false;
        }
        QString erro;
        bool ok;
        {
            Ampulheta a;
            ok = mvVsPrinter->ExportarPDF(QDir::fromNativeSeparators(caminho), erro);
        }
        // A failed write still returns true, so the window closes after the error is shown.
        if (!ok) {
            CaixaMensagem::mostrar(QStringLiteral("Não foi possível exportar o documento para PDF.\r\n") + erro,
                                   QStringLiteral("critico"));
            return true;
        }
        // When sending by TCN is ticked, the completion message is left out.
        if (!chkEnviarTCN->isChecked())
            CaixaMensagem::mostrar(QStringLiteral("Exportação Terminada!"), QStringLiteral("informacao"));
        return true;
    }
    const QString destino = txtMail->text().trimmed();
    if (destino.isEmpty()) {
        CaixaMensagem::mostrarComTitulo(QStringLiteral("Atenção:"),
                                        QStringLiteral("Não pode Exportar Sem Indicar o Destinatário!"),
                                        QStringLiteral("exclamacao"));
        txtMail->setFocus();
        return false;
    }
    QString nome = legenda();
    bool ok;
    {
        Ampulheta a;
        // nome, the preview window's caption, is handed to the e-mail send. Only a success is
        // announced, and the window closes in both cases.
        ok = impressao::Envia_PDF_Email(*mvVsPrinter, destino, nome);
    }
    if (ok) CaixaMensagem::mostrar(QStringLiteral("Exportação Terminada!"), QStringLiteral("informacao"));
    return true;
}

void WVSExportPDF::gravarPasta()
{
    // Stores the folder part of the shown path, slash included: "C:\Docs\a.pdf" becomes
    // "C:/Docs/a.pdf" and then "C:/Docs/". A path with no slash stores an empty text, so the next
    // preparar falls back to the user's folder.
    const QString p = QDir::fromNativeSeparators(lblPath->text());
    const qsizetype k = p.lastIndexOf(QLatin1Char('/'));
    m_definicoes
        .guardar(programaExportPDF(), QStringLiteral("Exporta"), QStringLiteral("ExportaPDF"),
                 k >= 0 ? p.left(k + 1) : QString())
        .gravar();
}

void WVSExportPDF::closeEvent(QCloseEvent* e)
{
    // Runs before the base close, so the folder is saved however the window is closed, including
    // by Cancelar and the title bar.
    gravarPasta();
    QDialog::closeEvent(e);
}
