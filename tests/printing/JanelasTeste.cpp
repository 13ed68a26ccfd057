// The windows of the printing side: captions and control names, the progress
// window's cancel, the export window's messages and settings, the sending
// window's attachment list. WT_CAPTURA_DIR saves a picture of each window.
#include "DocumentoTeste.h"
#include "platform/Definicoes.h"
#include "platform/Prompt.h"
#include "printing/Impressora.h"
#include "printing/TarvoComUtils.h"
#include "printing/WBrowseForOutLookContacts.h"
#include "printing/WVSExportPDF.h"
#include "printing/WVSFind.h"
#include "printing/WVSPrint.h"
#include "printing/WVSProcessando.h"
#include "printing/cPrinter.h"
#include "printing/frmPrintDlg.h"
#include "printing/frmSendMail.h"
#include "support/BaseTeste.h"
#include "support/Ficheiros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

void capturar(QWidget* w, const QString& nome)
{
    // Without WT_CAPTURA_DIR nothing is shown or saved.
    const QString dir = qEnvironmentVariable("WT_CAPTURA_DIR");
    if (dir.isEmpty()) return;
    w->show();
    // Pending events are processed before the grab, so that the shown window is laid out and
    // painted.
    QCoreApplication::processEvents();
    w->grab().save(QDir(dir).filePath(nome + ".png"));
    w->hide();
}

TEST(Janelas, LegendasENomesDosControlos)
{
    teste::DefinicoesTeste definicoes;
    Prompt::RespostasGravadas respostas;
    // Each case pairs a window factory with its expected caption and the object names of its
    // controls.
    const struct {
        std::function<QWidget*()> criar;
        const char* titulo;
        QStringList controlos;
    } casos[] = {
        {[] { return new WVSFind(); }, "Procurar",
         {"txtPagIni", "txtPagFim", "chkMarca", "chkDifMn", "txtTexto", "cmdProcurar", "cmdCancelar"}},
        {[] { return new WVSExportPDF(); }, "Selecione o Destino :",
         {"optDisco", "chkEnviarTCN", "optMail", "txtMail", "cmdExportar", "cmdCancelar", "fraDisco", "cmdPath",
          "lblPath", "fraMail", "cmdPM", "cmdMailQuorvant"}},
        {[] { return new frmPrintDlg(); }, "Impressoras Disponíveis",
         {"lstLista", "cmdSelecionar", "cmdCancelar", "chkApenasImpressorasUtilizador", "chkSelecPrinterNovaAPI"}},
        {[] { return new WBrowseForOutLookContacts(); }, "Contactos OutLook",
         {"lvwContacts", "fraBotoes", "cmdCancelar", "cmdSelecionar"}},
    };
    for (const auto& c : casos) {
        std::unique_ptr<QWidget> w(c.criar());
        // The unique_ptr stays the window's only deleter, even if it is closed.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.titulo));
        // Controls are looked up by object name, so renaming one in a window breaks this check.
        for (const QString& n : c.controlos) EXPECT_TRUE(w->findChild<QWidget*>(n)) << c.titulo << " " << n.toStdString();
        capturar(w.get(), w->objectName());
    }
}

TEST(Janelas, JanelaDeEnvio)
{
    // Adding a recipient creates the single sending window that instancia returns. descarregar
    // destroys it again.
    frmSendMail::AppendReceipient("a@x.pt", "", "", "S", "T");
    frmSendMail* f = frmSendMail::instancia();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QString("Tarvo - SMTP"));
    EXPECT_EQ(f->porta, 25); // no company parameters: the plain SMTP port
    EXPECT_FALSE(f->ssl);
    f->lblInfo->setText("A ligar a 127.0.0.1");
    capturar(f, "frmSendMail");
    frmSendMail::descarregar();
    EXPECT_FALSE(frmSendMail::instancia());
}

TEST(Progresso, CancelarVistoNaChamadaSeguinte)
{
    // ActInfo answers true while no cancel has been seen. It creates the progress window when
    // there is none.
    EXPECT_TRUE(WVSProcessando::ActInfo("Imprimindo Página 1", "Doc"));
    WVSProcessando* j = WVSProcessando::instancia();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->windowTitle(), QString("Imprimindo..."));
    EXPECT_EQ(j->lblInfo->text(), QString("Imprimindo Página 1"));
    capturar(j, "WVSProcessando");
    j->show();
    j->cmdCancelar->click();
    // The cancel is only reported on the next call, which answers false.
    EXPECT_FALSE(WVSProcessando::ActInfo("Imprimindo Página 2", "Doc"));
    WVSProcessando::fechar();
    EXPECT_FALSE(WVSProcessando::instancia());
    WVSProcessando::fechar(); // twice: nothing
    // After fechar, the window and its cancelled state are gone, so a new run answers true.
    EXPECT_TRUE(WVSProcessando::ActInfo("Imprimindo Página 1", "Outro")); // a new run starts fresh
    WVSProcessando::fechar();
}

TEST(Progresso, WaitDoDocumentoEAbort)
{
    Prompt::RespostasGravadas respostas;
    cPrinter p;
    ASSERT_TRUE(teste::iniciar(p, "Doc"));
    EXPECT_TRUE(p.Wait());
    ASSERT_TRUE(WVSProcessando::instancia());
    WVSProcessando* j = WVSProcessando::instancia();
    // The zero-delay timer queues the click. It runs inside the next Wait's event processing, so
    // that call still returns true, the one after returns false and the window is gone.
    QTimer::singleShot(0, j, [j] { j->cmdCancelar->click(); });
    EXPECT_TRUE(p.Wait()); // the click is seen by this call's message processing
    EXPECT_FALSE(p.Wait());
    EXPECT_FALSE(WVSProcessando::instancia());
    // Abort is called twice; the second call must cause no error.
    p.Abort();
    p.Abort();
    // a control given by the caller: no progress window
    impressao::VsPrinter proprio;
    cPrinter q;
    QString prt = "S";
    // With a VsPrinter supplied by the caller, init answers false and Wait creates no progress
    // window.
    ASSERT_FALSE(q.init(&proprio, "Doc", 1, prt));
    EXPECT_TRUE(q.Wait());
    EXPECT_FALSE(WVSProcessando::instancia());
}

TEST(ExportarPDF, MensagensDefinicoesEFicheiro)
{
    teste::DefinicoesTeste definicoes;
    Prompt::RespostasGravadas respostas;
    QTemporaryDir dir;
    cPrinter p;
    ASSERT_TRUE(teste::iniciar(p, "Equivalências 2014/09"));
    p.L("conteudo", 20, 10);
    p.VSPrinter()->EndDoc();
    // The saved export folder ends in "/". The document title's "/" becomes a blank in the
    // proposed file name.
    Definicoes::SaveSetting(QCoreApplication::applicationName().isEmpty() ? "WTarvoTmn" : QCoreApplication::applicationName(),
                            "Exporta", "ExportaPDF", dir.path() + "/");
    auto* w = new WVSExportPDF();
    w->preparar(p.VSPrinter());
    EXPECT_EQ(w->lblPath->text(), dir.path() + "/Equivalências 2014 09.pdf");
    EXPECT_TRUE(w->cmdExportar_Click());
    EXPECT_TRUE(QFile::exists(dir.path() + "/Equivalências 2014 09.pdf"));
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].texto, QString("Exportação Terminada!"));
    // a folder that does not exist: the failure, never "Exportação Terminada!"
    respostas.limpar();
    // A path whose folder does not exist must give one failure message.
    w->lblPath->setText(dir.path() + "/nao/existe/x.pdf");
    w->cmdExportar_Click();
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(respostas.pedidos()[0].texto.startsWith("Não foi possível exportar"));
    // e-mail without recipients: the window stays open; the recipients are saved all the same
    respostas.limpar();
    w->optMail->setChecked(true);
    // Blank-only recipients count as none, so the export is refused and the window stays open.
    w->txtMail->setText("   ");
    EXPECT_FALSE(w->cmdExportar_Click());
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].texto, QString("Não pode Exportar Sem Indicar o Destinatário!"));
    // With a bare file name there is no folder to keep, so closing saves an empty ExportaPDF. The
    // blank recipient text is saved as typed.
    w->lblPath->setText("so-nome.pdf");
    w->close();
    const QString app = QCoreApplication::applicationName().isEmpty() ? "WTarvoTmn" : QCoreApplication::applicationName();
    EXPECT_EQ(Definicoes::GetSetting(app, "WVSExportPDF", "Mail"), QString("   "));
    EXPECT_EQ(Definicoes::GetSetting(app, "Exporta", "ExportaPDF"), QString());
    EXPECT_EQ(WVSExportPDF::Limpa_Nome_Ficheiro("a\\b/c:d*e?f\"g<h>i|j"), QString("a b c d e f g h i j"));
}

// A variable of the environment set for one scope and put back after it.
class Ambiente {
public:
    // The earlier value and whether the variable was set are recorded before the change. A null
    // valor unsets the variable instead of setting it empty.
    Ambiente(const char* nome, const QByteArray& valor) : m_nome(nome), m_tinha(qEnvironmentVariableIsSet(nome))
    {
        m_anterior = qgetenv(nome);
        if (valor.isNull()) qunsetenv(nome);
        else qputenv(nome, valor);
    }
    ~Ambiente()
    {
        // A variable that was not set before is removed again rather than left empty.
        if (m_tinha) qputenv(m_nome, m_anterior);
        else qunsetenv(m_nome);
    }

private:
    const char* m_nome;
    bool m_tinha;
    QByteArray m_anterior;
};

// With no folder saved, the first folder proposed is the user's documents
// folder, or the home folder when there is none; never the program's own.
TEST(ExportarPDF, PrimeiraPastaDoUtilizador)
{
    Prompt::RespostasGravadas respostas;
    cPrinter p;
    ASSERT_TRUE(teste::iniciar(p, "Lista"));
    p.L("conteudo", 20, 10);
    p.VSPrinter()->EndDoc();
    for (const bool documentos : {false, true}) {
        // Each pass gets fresh settings and a new empty home folder. XDG_CONFIG_HOME is unset, so
        // the documents folder is looked for under HOME.
        teste::DefinicoesTeste definicoes;
        QTemporaryDir casa;
        Ambiente home("HOME", casa.path().toLocal8Bit());
        Ambiente xdg("XDG_CONFIG_HOME", QByteArray());
        // Documents exists only in the second pass. The first pass must fall back on the home
        // folder itself.
        if (documentos) ASSERT_TRUE(QDir(casa.path()).mkdir("Documents"));
        auto* w = new WVSExportPDF();
        w->preparar(p.VSPrinter());
        const QString pasta = documentos ? casa.filePath("Documents") : casa.path();
        EXPECT_EQ(w->lblPath->text(), pasta + "/Lista.pdf");
        w->close();
    }
}

TEST(EnvioEmail, AnexosPorPastaEPadrao)
{
    QTemporaryDir dir;
    for (const char* n : {"a.pdf", "b.pdf", "c.pdf", "d.txt"}) teste::escrever(dir.filePath(n), "x");
    // A folder with or without a trailing "/" must list the same files. The three PDFs give one
    // CRLF each, d.txt is excluded, and a pattern matching nothing gives an empty text.
    const QString com = frmSendMail::listaAnexos(dir.path() + "/", "*.pdf");
    EXPECT_EQ(com, frmSendMail::listaAnexos(dir.path(), "*.pdf"));
    EXPECT_EQ(com.count("\r\n"), 3);
    EXPECT_TRUE(frmSendMail::listaAnexos(dir.path(), "*.doc").isEmpty());
}

TEST(EscolhaImpressora, SelecaoDaAtualSemDistinguirMaiusculas)
{
    teste::DefinicoesTeste definicoes;
    frmPrintDlg d;
    // The blank entry is dropped, which leaves 3. The current printer is matched ignoring case, so
    // "jato" selects "Jato".
    d.carregar({"Laser", "Jato", " ", "Etiquetas"}, "jato");
    EXPECT_EQ(d.lstLista->count(), 3);
    EXPECT_EQ(d.lstLista->currentItem()->text(), QString("Jato"));
    d.carregar({"Laser", "Jato"}, "Outra");
    EXPECT_EQ(d.lstLista->currentItem()->text(), QString("Jato")); // absent: the last one
    EXPECT_TRUE(d.SelectPrinter(""));
    d.cmdCancelar->click();
    // Cancel leaves the dialog unconfirmed.
    EXPECT_FALSE(d.confirmado());
}

// A printer is the program's default only once the setting is kept: one not
// installed, or a settings file that cannot be written, answers false.
TEST(EscolhaImpressora, PredefinidaSoQuandoFicaGuardada) {
    teste::DefinicoesTeste definicoes;
    // The installed printers are replaced by Laser and Jato for this scope.
    teste::Impressoras impressoras({"Laser", "Jato"});
    TarvoComUtils::CSelPrinters sel;
    EXPECT_FALSE(sel.SetDefaultPrinter("Outra"));
    // "jato" is matched ignoring case and kept under the installed name "Jato".
    EXPECT_TRUE(sel.SetDefaultPrinter("jato"));
    EXPECT_EQ(impressao::ImpressoraDefeito(), "Jato");
    const QString app =
        QCoreApplication::applicationName().isEmpty() ? "WTarvoTmn" : QCoreApplication::applicationName();
    const QString ini = Definicoes::ficheiro(app);
    // With a line in the settings file that is no key=value entry, the next default cannot be kept
    // and the call answers false.
    teste::escrever(ini, "[Impressoras]\nDefeito=Jato\nisto não é uma definição\n");
    EXPECT_FALSE(sel.SetDefaultPrinter("Laser"));
}

// With no printer installed the choice says so instead of an empty list.
TEST(EscolhaImpressora, SemImpressorasDizQueNaoHa)
{
    teste::DefinicoesTeste definicoes;
    Prompt::RespostasGravadas respostas;
    // The installed list is empty, so the list is empty, Select is disabled and ShowPrinters asks
    // one question instead.
    teste::Impressoras nenhuma({});
    frmPrintDlg d;
    EXPECT_EQ(d.lstLista->count(), 0);
    EXPECT_FALSE(d.cmdSelecionar->isEnabled());
    EXPECT_FALSE(d.ShowPrinters());
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(respostas.pedidos()[0].texto.startsWith("Não existe nenhuma impressora instalada"));
}

} // namespace

namespace {
TEST(EscolhaImpressora, SeparaDriverEPorta)
{
    const struct {
        const char* valor;
        const char* driver;
        const char* porta;
    } casos[] = {
        {"winspool,Ne00:,15,45", "winspool", "Ne00:"},
        {"winspool,Ne00:", "winspool", ""}, // no second comma: no port
        {"sem virgula", "", ""},
    };
    // d and p start non-empty, so the empty cases prove that both outputs are overwritten. The
    // driver is the text before the first comma, and the port lies between the first and second
    // commas.
    for (const auto& c : casos) {
        QString d = "x", p = "y";
        CtrlPrinters::Separa_Driver_Porta(c.valor, d, p);
        EXPECT_EQ(d, QString(c.driver)) << c.valor;
        EXPECT_EQ(p, QString(c.porta)) << c.valor;
    }
}
} // namespace

namespace {
TEST(Progresso, FimDoDocumentoFechaAJanela)
{
    Prompt::RespostasGravadas respostas;
    cPrinter p;
    ASSERT_TRUE(teste::iniciar(p, "Doc"));
    // Wait creates the progress window. Finishing the document with Show must close it.
    EXPECT_TRUE(p.Wait());
    ASSERT_TRUE(WVSProcessando::instancia());
    OpcoesShow o;
    o.SoEmail = true;
    p.Show(o);
    EXPECT_FALSE(WVSProcessando::instancia());
}

TEST(Preview, TeclasDaJanela)
{
    Prompt::RespostasGravadas respostas;
    cPrinter p;
    ASSERT_TRUE(teste::iniciar(p, "Teclas", 0));
    p.L("x", 20, 10);
    p.VSPrinter()->EndDoc();
    WVSPrint* w = p.janelaPreview();
    w->show();
    const int zoom = w->cmbZoom->currentIndex();
    // Plain letters change nothing, and Escape hides the preview.
    QTest::keyClicks(w, "abc"); // letters change nothing
    EXPECT_EQ(w->cmbZoom->currentIndex(), zoom);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}
} // namespace
