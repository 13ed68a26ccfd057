/*
 * Lists the installed printers and lets the user pick one. The constructor builds the widgets,
 * restores both options from the settings and fills the list through carregar. Selecionar records
 * the current item's name and sets m_confirmado before accepting. done() then saves the options
 * and, when confirmed, makes the chosen printer the default, all in one settings batch.
 * ShowPrinters runs the window modally and reports whether a printer was confirmed.
 */
#include "printing/frmPrintDlg.h"

#include "core/CaixaMensagem.h"
#include "platform/Definicoes.h"
#include "printing/Impressora.h"
#include "printing/TarvoComUtils.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The application's name is the settings section for this window, with a fixed name when Qt has
// none.
QString programa()
{
    const QString n = QCoreApplication::applicationName();
    return n.isEmpty() ? QStringLiteral("WTarvoTmn") : n;
}
} // namespace

frmPrintDlg::frmPrintDlg(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("frmPrintDlg"));
    setWindowTitle(QStringLiteral("Impressoras Disponíveis"));
    auto* lay = new QVBoxLayout(this);
    lstLista = new QListWidget(this);
    lstLista->setObjectName(QStringLiteral("lstLista"));
    cmdSelecionar = new QPushButton(QStringLiteral("&Selecionar Impressora"), this);
    cmdSelecionar->setObjectName(QStringLiteral("cmdSelecionar"));
    cmdSelecionar->setDefault(true);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    chkApenasImpressorasUtilizador = new QCheckBox(
        QStringLiteral("Apenas visualizar as Impressoras disponíveis para este Utilizador de Sistema"), this);
    chkApenasImpressorasUtilizador->setObjectName(QStringLiteral("chkApenasImpressorasUtilizador"));
    chkSelecPrinterNovaAPI = new QCheckBox(QStringLiteral("Método alternativo para selecção de Impressoras"), this);
    chkSelecPrinterNovaAPI->setObjectName(QStringLiteral("chkSelecPrinterNovaAPI"));
    auto* lb = new QHBoxLayout();
    lb->addWidget(cmdSelecionar, 1);
    lb->addWidget(cmdCancelar);
    lay->addWidget(lstLista, 1);
    lay->addLayout(lb);
    lay->addWidget(chkApenasImpressorasUtilizador);
    lay->addWidget(chkSelecPrinterNovaAPI);
    chkApenasImpressorasUtilizador->setChecked(
        Definicoes::GetSetting(programa(), "frmPrintDlg", "ApenasImpressorasUtilizador", "0").toInt() == 1);
    chkSelecPrinterNovaAPI->setChecked(Definicoes::GetSetting("WQuorvant", "Impressoras", "AlternativaPrint", "0").toInt()
                                       == 1);
    carregar(impressao::ImpressorasInstaladas(), impressao::ImpressoraDefeito());
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // With no current item the chosen name is empty, but the choice still counts as confirmed.
    connect(cmdSelecionar, &QPushButton::clicked, this, [this] {
        QListWidgetItem* it = lstLista->currentItem();
        m_escolhida = it ? it->text() : QString();
        m_confirmado = true;
        accept();
    });
}

frmPrintDlg::~frmPrintDlg() = default;

// The window's choices are kept together when it closes: the two options
// and, when one was selected, the printer (the same by either method).
void frmPrintDlg::done(int r) {
    // Runs on every close, cancel included, so both options are saved either way; the printer is
    // saved only after Selecionar.
    Definicoes::Lote lote(windowTitle());
    lote.guardar(programa(), "frmPrintDlg", "ApenasImpressorasUtilizador",
                 chkApenasImpressorasUtilizador->isChecked() ? "1" : "0");
    lote.guardar("WQuorvant", "Impressoras", "AlternativaPrint",
                 chkSelecPrinterNovaAPI->isChecked() ? "1" : "0");
    // When the name does not resolve to an installed printer the default is left alone.
    if (m_confirmado)
        if (const QString nome = impressao::ImpressoraInstalada(m_escolhida); !nome.isEmpty())
            impressao::DefinirImpressoraDefeito(lote, nome);
    // Every value queued in the batch is written here together.
    lote.gravar();
    QDialog::done(r);
}

void frmPrintDlg::carregar(const QStringList& nomes, const QString& atual)
{
    lstLista->clear();
    for (const QString& n : nomes)
        if (!n.trimmed().isEmpty()) lstLista->addItem(n);
    // Each row is made current before comparing, so the loop stops on the match or leaves the last
    // row current. Example: names A, B, C with atual "b" selects row 1.
    for (int i = 0; i < lstLista->count(); ++i) {
        lstLista->setCurrentRow(i);
        if (lstLista->item(i)->text().compare(atual, Qt::CaseInsensitive) == 0) break;
    }
    // An empty list leaves nothing to confirm.
    cmdSelecionar->setEnabled(lstLista->count() > 0);
}

// Returns true whatever the printer call did.
bool frmPrintDlg::SelectPrinter(const QString& strNomeImpressoara)
{
    // both methods make it the program's default for this user
    if (chkSelecPrinterNovaAPI->isChecked()) TarvoComUtils::CSelPrinters().SetDefaultPrinter(strNomeImpressoara);
    else CtrlPrinters::Define_Impressora_WinIni(strNomeImpressoara);
    return true;
}

bool frmPrintDlg::ShowPrinters()
{
    // With no printers a message is shown and the window is not opened.
    if (lstLista->count() == 0) {
        CaixaMensagem::mostrar(QStringLiteral("Não existe nenhuma impressora instalada neste computador.\r\n"
                                              "Instale uma impressora para a poder escolher; os documentos podem "
                                              "ser exportados para PDF."),
                               QStringLiteral("exclamacao"));
        return false;
    }
    QCoreApplication::processEvents();
    exec();
    QCoreApplication::processEvents();
    // True when Selecionar closed the window.
    return m_confirmado;
}
