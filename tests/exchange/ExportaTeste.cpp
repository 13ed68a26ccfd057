// The export-one-document window: its acceptance rules, the modal export, the
// export at once with a copied list, and its setting.
#include "BaseTroca.h"
#include "JanelasTroca.h"
#include "exchange/frmTarvoComNet_Exporta.h"
#include "support/Capturar.h"
#include "ui/listas/ListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace teste;

namespace {

class Exporta : public JanelasTroca {};

// The cases show that types 1006 and 0002 need an exchange identifier for entities of kinds C, F
// and D, while 5001 does not. Type 5020 looks its entity up by identifier rather than by code.
TEST_F(Exporta, RegrasDeAceitacao) {
    const struct {
        const char* tipo;
        const char* entidade;
        const char* tipoDoc;
        const char* cliFor;
        bool aceite;
    } casos[] = {
        {"1006", "C1", "", "C", true},
        {"1006", "C2", "", "C", false},   // client without an exchange identifier
        {"1006", "F1", "", "F", true},
        {"1006", "F2", "", "F", false},
        {"1006", "D1", "", "D", true},
        {"1006", "D2", "", "D", false},
        {"1006", "C2", "", "X", true},    // no entity rule for another kind
        {"1003", "C1", "", "C", false},   // the user may not send the type
        {"0002", "C1", "FAC", "C", true},
        {"0002", "C1", "NC", "C", false}, // credit note: not a debit of the client
        {"0002", "C2", "FAC", "C", false},
        {"0002", "C1", "GT", "C", false}, // the client refuses the document type
        {"5001", "C1", "NC", "C", false},
        {"5001", "C2", "FAC", "C", true}, // no identifier rule for 5001
        {"5020", "CLI1", "", "C", true},  // looked up by exchange identifier
        {"5020", "CLI3", "", "C", false}, // order states not asked for
        {"5020", "C1", "", "C", false},
        {"0001", "F1", "", "F", true},
        {"0001", "F2", "", "F", false},
        {"0004", "F2", "", "F", false},
        {"5003", "ZZ", "", "", true},     // rules 1, 2 and 7 alone
        {"9000", "", "", "", true},
        {"9000", "C1", "GT", "C", false},
        {"A100", "C1", "", "", true},     // sorts after 9000: no user rule
    };
    for (const auto& c : casos)
        EXPECT_EQ(AceitaExporta(c.tipo, c.entidade, c.tipoDoc, c.cliFor), c.aceite)
            << c.tipo << " " << c.entidade << " " << c.tipoDoc << " " << c.cliFor;

    // Without the company's own code only 9000 may go.
    ASSERT_TRUE(srv.lig().executar("UPDATE TarvoComNet_Config SET Codigo=NULL"));
    // With the company code cleared, 1006 is refused, and so is 5003, which otherwise passes on
    // rules 1, 2 and 7. Type 9000 still goes. With no settings row at all, 1006 is refused too.
    EXPECT_FALSE(AceitaExporta("1006", "C1", "", "C"));
    EXPECT_FALSE(AceitaExporta("5003", "ZZ", "", ""));
    EXPECT_TRUE(AceitaExporta("9000", "", "", ""));
    ASSERT_TRUE(srv.lig().executar("DELETE FROM TarvoComNet_Config"));
    EXPECT_FALSE(AceitaExporta("1006", "C1", "", "C"));
}

// An empty date gives the year of the clock fixed at 17-09-2014. Both day-first and year-first
// dates are read, while an impossible date such as 31-02 or free text gives no year.
TEST_F(Exporta, AnoDoDocumento) {
    const struct {
        const char* data;
        const char* ano;
    } casos[] = {{"", "2014"}, {"17-09-2013", "2013"}, {"2012-01-31", "2012"}, {"31-02-2013", ""}, {"amanhã", ""}};
    for (const auto& c : casos) EXPECT_EQ(AnoDoDocumento(QString::fromUtf8(c.data)), c.ano) << c.data;
}

// C2 has no exchange identifier, so the document is refused and no window opens: there is no queue
// row and no report.
TEST_F(Exporta, RecusaSilenciosaSemJanela) {
    nenhumaJanelaModal();
    frmTarvoComNet_Exporta::instancia()->Exporta_Documento("1006", "C2", "", "", "17-09-2014", "x", "C", false,
                                                           nullptr, {}, {}, {}, {}, {}, true);
    EXPECT_EQ(frmTarvoComNet_Exporta::aberta(), nullptr);
    EXPECT_TRUE(fila().empty());
    EXPECT_TRUE(respostas.pedidos().empty());
}

TEST_F(Exporta, ExportacaoModalComClique) {
    const QString anexo = ficheiro("nota.txt", "conteúdo do anexo");
    bool viu = false;
    // The action runs while Exporta_Documento is blocked in the window's modal loop, so the queue
    // is checked before that call returns.
    esperarModal([&](QDialog* d) {
        auto* f = qobject_cast<frmTarvoComNet_Exporta*>(d);
        ASSERT_NE(f, nullptr);
        viu = true;
        EXPECT_EQ(f->windowTitle(), "Exportação de Ficheiros (TarvoComNet)");
        EXPECT_EQ(f->cmbTipo->currentText(), "1006 - Envio de Ficheiro");
        EXPECT_EQ(f->lblData->text(), "17-09-2014");
        EXPECT_EQ(f->tabPagina->tabText(1), "Conteúdo do Ficheiro");
        EXPECT_FALSE(f->chkFechaJanela->isChecked());
        QTest::mouseClick(f->cmdExportar, Qt::LeftButton);
        // One click files the message at once, while the window is still open.
        ASSERT_EQ(fila().size(), 1u);
        // The window stays with the export done and the focus on "&Fechar".
        EXPECT_TRUE(f->isVisible());
        EXPECT_FALSE(f->cmdExportar->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(f->cmdFechar->hasFocus(), 10000);
        EXPECT_TRUE(f->lblCabecalho->text().startsWith("Abrindo Configurações ...\r\n"));
        EXPECT_TRUE(f->lblCabecalho->text().endsWith("Processo concluido.\r\n"));
        // The replace turns the message's CRLF line ends into the LF the text box returns, so the
        // shown text equals the queued one.
        EXPECT_EQ(f->rtfFicheiro->toPlainText(), decifrado(fila()[0]).replace("\r\n", "\n"));
        capturar(f, "frmTarvoComNet_Exporta");
        QTest::mouseClick(f->cmdFechar, Qt::LeftButton);
    });
    frmTarvoComNet_Exporta::instancia()->Exporta_Documento("1006", "C1", "", "", "17-09-2014", "Olá", "C", false,
                                                           nullptr, anexo, "nota.txt", {}, {}, {}, true);
    EXPECT_TRUE(viu);
    // The window may go away only after the call returns, so its absence is polled.
    QTRY_VERIFY_WITH_TIMEOUT(frmTarvoComNet_Exporta::aberta() == nullptr, 10000);
    const auto q = fila();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].value("Tipo").toString(), "1006");
    EXPECT_EQ(q[0].value("Receptor").toString(), "CLI1");
    EXPECT_EQ(q[0].value("NomeFicheiro1").toString(), "nota.txt");
    EXPECT_EQ(q[0].value("Anexo1").toByteArray(), QString("conteúdo do anexo").toUtf8());
    // The free text is padded with spaces to 200 characters: "Olá" has 3 characters, plus 197
    // spaces.
    EXPECT_TRUE(decifrado(q[0]).endsWith("Olá" + QString(197, ' ')));
}

// The attachment path does not exist yet, so the first export fails even with close-after-export
// checked.
TEST_F(Exporta, ExportacaoFalhadaDeixaTentarDeNovo) {
    const QString anexo = pasta.filePath("ainda-nao-existe.txt");
    esperarModal([&](QDialog* d) {
        auto* f = qobject_cast<frmTarvoComNet_Exporta*>(d);
        ASSERT_NE(f, nullptr);
        f->chkFechaJanela->setChecked(true);
        QTest::mouseClick(f->cmdExportar, Qt::LeftButton);
        EXPECT_TRUE(fila().empty());
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(f->cmdExportar->isEnabled());
        EXPECT_TRUE(f->lblCabecalho->text().contains("ainda-nao-existe.txt")) << f->lblCabecalho->text().toStdString();
        // The failure is shown in the window's own header, which names the missing file in red,
        // and the export button stays enabled for another try.
        EXPECT_TRUE(f->lblCabecalho->styleSheet().contains("red"));
        // The file appears; the second try files it and closes the window.
        ficheiro("ainda-nao-existe.txt", "agora sim");
        QTest::mouseClick(f->cmdExportar, Qt::LeftButton);
    });
    frmTarvoComNet_Exporta::instancia()->Exporta_Documento("1006", "C1", "", "", "", "", "C", false, nullptr, anexo,
                                                           "nota.txt", {}, {}, {}, true);
    QTRY_VERIFY_WITH_TIMEOUT(frmTarvoComNet_Exporta::aberta() == nullptr, 10000);
    ASSERT_EQ(fila().size(), 1u);
    EXPECT_EQ(fila()[0].value("Anexo1").toByteArray(), QByteArray("agora sim"));
}

// The window reports nothing of its own: the generator's one window names
// the cause of a refused queue row.
TEST_F(Exporta, FilaRecusadaNumaSoJanelaComACausa) {
    recusarFila();
    // The generator singleton is set to show its errors, so the single report below comes from it.
    TarvoComNet::instancia().setMostrarErros(true);
    frmTarvoComNet_Exporta::instancia()->Exporta_Documento("1006", "C1", "", "", "", "texto", "C", false,
                                                           nullptr, {}, {}, {}, {}, {}, false);
    QTRY_VERIFY_WITH_TIMEOUT(frmTarvoComNet_Exporta::aberta() == nullptr, 10000);
    EXPECT_TRUE(fila().empty());
    // Exactly one report holds both the generator's message and the trigger's cause.
    EXPECT_TRUE(umaJanelaCom(respostas, {"A mensagem do tipo 1006 não foi guardada", kFilaRecusada}));
}

// The checkbox is saved on close: "1" after the automatic close and "0" after clearing it and
// closing by hand. The instance outlives its window and keeps the box checked, so the test deletes
// it at the end.
TEST_F(Exporta, FechaJanelaFicaGuardadoEFechaAposExportar) {
    esperarModal([&](QDialog* d) {
        auto* f = qobject_cast<frmTarvoComNet_Exporta*>(d);
        ASSERT_NE(f, nullptr);
        f->chkFechaJanela->setChecked(true);
        QTest::mouseClick(f->cmdExportar, Qt::LeftButton);
    });
    frmTarvoComNet_Exporta::instancia()->Exporta_Documento("1006", "F1", "", "", "", "", "F", false, nullptr, {}, {},
                                                           {}, {}, {}, true);
    EXPECT_EQ(fila().size(), 1u);
    QTRY_VERIFY_WITH_TIMEOUT(frmTarvoComNet_Exporta::aberta() == nullptr, 10000);
    EXPECT_EQ(Definicoes::GetSetting(QCoreApplication::applicationName(), "frmTarvoComNet_Exporta", "FechaJanela"), "1");
    frmTarvoComNet_Exporta* f = frmTarvoComNet_Exporta::instancia();
    EXPECT_TRUE(f->chkFechaJanela->isChecked());
    f->chkFechaJanela->setChecked(false);
    f->cmdFechar_Click();
    EXPECT_EQ(Definicoes::GetSetting(QCoreApplication::applicationName(), "frmTarvoComNet_Exporta", "FechaJanela"), "0");
    delete f;
}

TEST_F(Exporta, ExportacaoImediataLevaAsLinhasDaLista) {
    // A three-column list whose second row has an empty code; the export takes its rows from the
    // list passed in.
    ListView lista;
    ModeloLista& m = lista.modelo();
    for (const char* c : {"Código", "Descrição", "Quantidade"}) m.adicionarColuna({}, QString::fromUtf8(c));
    const QList<QStringList> linhas = {{"A1", "Primeira ç", "12.5"}, {"", "sem código", "1"}, {"A3", "Terceira", "0"}};
    for (const QStringList& l : linhas) {
        const int i = m.adicionarLinha(l[0]);
        for (int s = 1; s < l.size(); ++s) m.setTexto(i, s, l[s]);
    }
    nenhumaJanelaModal();
    // No modal window is awaited here; the window closes by itself once the export is done.
    frmTarvoComNet_Exporta::instancia()->Exporta_Documento("0006", "C1", "", "N1", "17-09-2014", "", "C", false, &lista,
                                                           {}, {}, {}, {}, {}, false);
    QTRY_VERIFY_WITH_TIMEOUT(frmTarvoComNet_Exporta::aberta() == nullptr, 10000);
    ASSERT_EQ(fila().size(), 1u);
    // The same message built straight from the same rows.
    registo.linhas = linhas;
    // The same rows, given to the display record, feed a direct generation with the same type,
    // number and entity. Both queued texts decipher alike, and the accented text stays intact.
    ASSERT_TRUE(gerar("0006", "N1", {}, "C1", "C"));
    const auto q = fila();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(decifrado(q[0]), decifrado(q[1]));
    EXPECT_TRUE(decifrado(q[0]).contains("Primeira ç"));
}

TEST_F(Exporta, TipoForaDaListaNaoExporta) {
    nenhumaJanelaModal();
    // Type 5003 is not among the window's types, so nothing is queued and the window still closes.
    frmTarvoComNet_Exporta::instancia()->Exporta_Documento("5003", "C1", "", "", "", "texto", "C", false, nullptr, {},
                                                           {}, {}, {}, {}, false);
    QTRY_VERIFY_WITH_TIMEOUT(frmTarvoComNet_Exporta::aberta() == nullptr, 10000);
    EXPECT_TRUE(fila().empty());
}

} // namespace
