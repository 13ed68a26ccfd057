// The send-a-file window: choosing the receiver and the file, sending through
// the export window, and a received message shown, opened and confirmed.
#include "JanelasTroca.h"
#include "exchange/RecepcaoTCN.h"
#include "exchange/frmComNetMandaFicheiros.h"
#include "exchange/frmTarvoComNet_Exporta.h"
#include "support/Capturar.h"
#include "ui/dialogos/WPesquisaNOVA.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace teste;

namespace {

// Opener that records each path it is asked to open and reports success without launching
// anything, so tests can check which file Visualizar would open, and that nothing was opened when
// a check refuses the file.
class AbridorGravado : public RecepcaoTCN::AbridorFicheiros {
public:
    bool abrir(const QString& caminho) override {
        caminhos << caminho;
        return true;
    }
    // Paths in call order. Tests compare the whole list, so a case that expects nothing must clear
    // it first.
    QStringList caminhos;
};

// Fixture for every test here. It installs the recording opener and, on teardown, restores the
// previous opener, returns the space probe to its default and deletes any window still open, so
// the next test's instancia() starts from a new window.
class MandaFicheiros : public JanelasTroca {
protected:
    // The opener that was installed before is kept so the destructor can put it back. The member
    // opener lives until after the destructor body, so it stays valid while it is installed.
    MandaFicheiros() { anterior = RecepcaoTCN::instalarAbridor(&abridor); }
    ~MandaFicheiros() override {
        RecepcaoTCN::instalarAbridor(anterior);
        // An empty probe sends the reception code back to the real disk's free space, even when a
        // test installed a probe and failed before resetting it.
        RecepcaoTCN::instalarSondaEspaco({});
        delete frmComNetMandaFicheiros::aberta();
    }

    // A message text as the builders start it: emitter, receiver, date, type.
    static QString cifra(const QString& emissor, const QString& receptor) {
        // Emitter and receiver are each padded to 10 characters, then come a fixed stamp, 20
        // blanks and the type description. The reception checks read emitter and receiver back
        // from this text: cifra("OUTRO", "EMP1") stored under a row whose Emissor is CLI1 gives a
        // text that disagrees with its row.
        return EDiv::Encrypt_Novo(emissor.leftJustified(10) + receptor.leftJustified(10) + "17-09-20141006" +
                                  QString(20, ' ') + "Envio de Ficheiro");
    }
    // Inserts an unprocessed row addressed to EMP1 and returns its record number. On failure it
    // records a test failure with the database message and returns 0, so later lookups of that
    // number find no row instead of stopping the test.
    qint64 receber(const QString& tipo, const QString& emissor, const QString& conteudo, const QString& nome,
                   const QVariant& anexo) {
        const auto n = tcn.inserirLinha("FicheirosRecebe", {{"Tipo", tipo},
                                                            {"Emissor", emissor},
                                                            {"Receptor", "EMP1"},
                                                            {"Conteudo", conteudo},
                                                            {"NomeFicheiro1", nome},
                                                            {"Anexo1", anexo},
                                                            {"Processada", "N"}});
        EXPECT_TRUE(n.has_value()) << tcn.lastError().mensagem.toStdString();
        return n.value_or(0);
    }
    // Reads back the three columns that a confirmed reception writes. Processada stays "N" until
    // the user answers &Sim.
    QVariantMap recebida(qint64 n) {
        db::Recordset rs = tcn.abrirRs(
            "SELECT Processada, Utilizador, DataSys FROM FicheirosRecebe WHERE NumRegisto=?", {n});
        return {{"Processada", rs.texto(0)}, {"Utilizador", rs.texto(1)}, {"DataSys", rs.valor(2)}};
    }
    // The questions asked, by text.
    QStringList perguntas() const {
        QStringList r;
        // Only questions are kept here; plain messages go to mensagens(), so a test can expect no
        // question while warnings were shown.
        for (const Prompt::Pedido& p : respostas.pedidos())
            if (p.tipo == Prompt::Tipo::Pergunta) r << p.texto;
        return r;
    }
    // Every plain message, one per line, so a test can look for a warning fragment with contains()
    // whatever other messages came before it.
    QString mensagens() const {
        QString r;
        for (const Prompt::Pedido& p : respostas.pedidos())
            if (p.tipo == Prompt::Tipo::Mensagem) r += p.texto + "\n";
        return r;
    }
    // Opens the message in view mode, runs `acao` in the window, then closes it.
    void ver(qint64 n, std::function<void(frmComNetMandaFicheiros*)> acao = {}) {
        // The handler must be armed before AbrirRegisto, because view mode shows the window
        // modally and blocks. The handler runs the action and then clicks Fechar, and only that
        // click lets AbrirRegisto return.
        esperarModal([acao](QDialog* d) {
            auto* f = qobject_cast<frmComNetMandaFicheiros*>(d);
            ASSERT_NE(f, nullptr);
            if (acao) acao(f);
            QTest::mouseClick(f->cmdFechar, Qt::LeftButton);
        });
        frmComNetMandaFicheiros::instancia()->AbrirRegisto(int32_t(n));
        // Waits up to ten seconds for the window to be destroyed, so the next ver() or instancia()
        // never finds the old window.
        QTRY_VERIFY_WITH_TIMEOUT(frmComNetMandaFicheiros::aberta() == nullptr, 10000);
    }

    AbridorGravado abridor;
    // Opener installed before this fixture, put back on teardown.
    RecepcaoTCN::AbridorFicheiros* anterior = nullptr;
};

TEST_F(MandaFicheiros, EscolhaDoDestinatarioEDoFicheiro) {
    frmComNetMandaFicheiros* f = frmComNetMandaFicheiros::instancia();
    // A new window opens in send mode: client option chosen, Visualizar hidden, and the label
    // still shows its caption.
    EXPECT_EQ(f->windowTitle(), "Envio/Recepção de ficheiros entre Clientes TCN");
    EXPECT_TRUE(f->optCliente->isChecked());
    EXPECT_TRUE(f->cmdVisualizar->isHidden());
    EXPECT_EQ(f->lblID_TarvoComNet->text(), "Código TCN");

    // Leaving the code field looks the code up for the chosen option and fills both the name and
    // the exchange code.
    f->txtCliente->setText("C1");
    f->txtCliente_LostFocus();
    EXPECT_EQ(f->lblCliente->text(), "Cliente Um");
    EXPECT_EQ(f->lblID_TarvoComNet->text(), "CLI1");
    // Changing the option clears the code and both labels, so a client code is never kept under
    // the supplier option.
    f->optFornecedor->click();
    EXPECT_EQ(f->txtCliente->text(), "");
    EXPECT_EQ(f->lblCliente->text(), "");
    EXPECT_EQ(f->lblID_TarvoComNet->text(), "");
    f->txtCliente->setText("F1");
    f->txtCliente_LostFocus();
    EXPECT_EQ(f->lblCliente->text(), "Fornecedor Um");
    EXPECT_EQ(f->lblID_TarvoComNet->text(), "FOR1");

    respostas.limpar();
    // A path to a missing file is rejected on focus loss. The field is cleared and exactly one
    // critical message is shown.
    f->txtCaminho->setText(pasta.filePath("nao-existe.txt"));
    f->txtCaminho_LostFocus();
    EXPECT_EQ(f->txtCaminho->text(), "");
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].texto, "Ficheiro Inexistente!");
    EXPECT_EQ(respostas.pedidos()[0].extra.value("icone").toString(), "critico");
    // An existing file is kept and adds no prompt, so the count stays at one.
    const QString existe = ficheiro("existe.txt", "x");
    f->txtCaminho->setText(existe);
    f->txtCaminho_LostFocus();
    EXPECT_EQ(f->txtCaminho->text(), existe);
    EXPECT_EQ(respostas.pedidos().size(), 1u);

    // dlgFiles is an assignable hook. This stub returns the initial path with a suffix, which
    // shows that the dialog is started from the path currently in the field.
    frmComNetMandaFicheiros::dlgFiles = [](QWidget*, const QString& inicial) {
        return inicial + ".escolhido";
    };
    f->cmdFicheiroTXT_Click();
    EXPECT_EQ(f->txtCaminho->text(), existe + ".escolhido");
    frmComNetMandaFicheiros::dlgFiles = [](QWidget*, const QString&) { return QString(); };
    f->cmdFicheiroTXT_Click();
    EXPECT_EQ(f->txtCaminho->text(), ""); // a cancelled dialog empties the path
}

TEST_F(MandaFicheiros, PesquisasDoDestinatarioEDaObservacao) {
    frmComNetMandaFicheiros* f = frmComNetMandaFicheiros::instancia();
    QStringList vistos;
    // Records column 0 of every row in the search list, then moves down one row and accepts, which
    // picks the second entry.
    esperarModal([&](QDialog* d) {
        auto* w = qobject_cast<WPesquisaNOVA*>(d);
        ASSERT_NE(w, nullptr);
        for (int i = 0; i < w->lvwTabela->model()->rowCount(); ++i)
            vistos << w->lvwTabela->model()->index(i, 0).data().toString();
        w->lvwTabela->setFocus();
        tecla(Qt::Key_Down);
        tecla(Qt::Key_Return);
    });
    f->cmdCliente_Click();
    // Down and Return chose the second of the two listed codes, C3, and leaving the search also
    // filled its name.
    EXPECT_EQ(vistos, (QStringList{"C1", "C3"}));
    EXPECT_EQ(f->txtCliente->text(), "C3");
    EXPECT_EQ(f->lblCliente->text(), "Cliente Três");

    // A stored observation text replaces the message's.
    ASSERT_TRUE(
        srv.lig().inserirLinha("HistoricoOBS", {{"Codigo", "01"}, {"Observa", "Entregar até sexta"}}));
    // The text set here must be replaced by the stored observation, not appended to.
    f->txtObservacao->setPlainText("antes");
    // Return without moving accepts the first row, which is the single stored observation.
    esperarModal([](QDialog* d) {
        auto* w = qobject_cast<WPesquisaNOVA*>(d);
        ASSERT_NE(w, nullptr);
        w->lvwTabela->setFocus();
        tecla(Qt::Key_Return);
    });
    f->cmdObserva_Click();
    EXPECT_EQ(f->txtObservacao->toPlainText(), "Entregar até sexta");
}

TEST_F(MandaFicheiros, EnvioPelaJanelaDeExportacaoEGuardaOCaminho) {
    const QString caminho = ficheiro("relatorio.pdf", "%PDF-1.4 conteúdo");
    frmComNetMandaFicheiros* f = frmComNetMandaFicheiros::instancia();
    // The code is set without a focus loss, yet the queued row below has receiver DEL1, so the
    // send resolves the delegate's exchange code itself.
    f->optDelegados->setChecked(true);
    f->txtCliente->setText("D1");
    f->txtObservacao->setPlainText("Segue o relatório");
    // An empty path sends nothing.
    nenhumaJanelaModal();
    f->cmdEnviar_Click();
    // Drops the no-modal watch armed above before the export window is expected.
    vigia.reset();
    f->txtCaminho->setText(caminho);
    capturar(f, "frmComNetMandaFicheiros");

    bool viu = false;
    esperarModal([&](QDialog* d) {
        auto* e = qobject_cast<frmTarvoComNet_Exporta*>(d);
        ASSERT_NE(e, nullptr);
        viu = true;
        EXPECT_EQ(e->cmbTipo->currentText(), "1006 - Envio de Ficheiro");
        EXPECT_EQ(e->lblData->text(), "17-09-2014");
        // A second send while this one runs does nothing.
        EXPECT_TRUE(f->aEnviar());
        f->cmdEnviar_Click();
        // The active modal widget is still the export window, so the second click stacked no new
        // window.
        EXPECT_EQ(QApplication::activeModalWidget(), d);
        // Exportar queues the message. Fechar ends the modal, and then the outer cmdEnviar_Click
        // returns.
        QTest::mouseClick(e->cmdExportar, Qt::LeftButton);
        QTest::mouseClick(e->cmdFechar, Qt::LeftButton);
    });
    f->cmdEnviar_Click();
    EXPECT_TRUE(viu);
    // The sending flag is cleared once the export window has closed.
    EXPECT_FALSE(f->aEnviar());
    const auto q = fila();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].value("Tipo").toString(), "1006");
    EXPECT_EQ(q[0].value("Receptor").toString(), "DEL1");
    EXPECT_EQ(q[0].value("NomeFicheiro1").toString(), "relatorio.pdf");
    // The attachment holds the file's raw bytes as written, here UTF-8.
    EXPECT_EQ(q[0].value("Anexo1").toByteArray(), QString("%PDF-1.4 conteúdo").toUtf8());
    // The observation ends the deciphered text, padded with blanks to 200 characters.
    EXPECT_TRUE(decifrado(q[0]).endsWith(QString("Segue o relatório").leftJustified(200)));

    // Closing in send mode asks nothing and keeps the path.
    respostas.limpar();
    f->cmdFechar_Click();
    EXPECT_TRUE(perguntas().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(frmComNetMandaFicheiros::aberta() == nullptr, 10000);
    // A new instance restores the path saved when the previous window closed.
    f = frmComNetMandaFicheiros::instancia();
    EXPECT_EQ(f->txtCaminho->text(), caminho);
    f->txtCaminho->clear(); // an empty path is not saved
    f->cmdFechar_Click();
    QTRY_VERIFY_WITH_TIMEOUT(frmComNetMandaFicheiros::aberta() == nullptr, 10000);
    // The close with an empty path left the saved path unchanged, so a third instance still shows
    // the first path.
    EXPECT_EQ(frmComNetMandaFicheiros::instancia()->txtCaminho->text(), caminho);
}

TEST_F(MandaFicheiros, ModoVerMostraQuemEnviou) {
    // Emitters CLI1, FOR1 and DEL1 resolve to a client, a supplier and a delegate. An unknown
    // emitter and a message of another type, 5019, leave the code and name empty. The exchange
    // code label always shows the row's emitter.
    const struct {
        const char* tipo;
        const char* emissor;
        const char* codigo;
        const char* nome;
    } casos[] = {{"1006", "CLI1", "C1", "Cliente Um"},
                 {"1006", "FOR1", "F1", "Fornecedor Um"},
                 {"1006", "DEL1", "D1", "Delegado Um"},
                 {"1006", "NINGUEM", "", ""},
                 {"5019", "CLI1", "", ""}};
    // The suite's import window, when loaded, waits while a message is shown.
    QWidget importa;
    // The widget is found by its object name. The test expects it disabled while the message is
    // open and enabled again once the window closes.
    importa.setObjectName("frmTarvoComNet_Importa");
    bool capturado = false;
    for (const auto& c : casos) {
        const qint64 n = receber(c.tipo, c.emissor, cifra(c.emissor, "EMP1"), "a.txt", QByteArray("a"));
        // Answers 2, &Não, to the confirmation asked on close, so each row stays unprocessed and
        // can be checked as "N".
        respostas.responder(2);
        ver(n, [&](frmComNetMandaFicheiros* f) {
            EXPECT_EQ(f->numRegisto(), n);
            EXPECT_EQ(f->txtCliente->text(), c.codigo) << c.emissor;
            EXPECT_EQ(f->lblCliente->text(), QString::fromUtf8(c.nome)) << c.emissor;
            EXPECT_EQ(f->lblID_TarvoComNet->text(), c.emissor);
            // View mode locks the recipient controls and hides the path frame and Enviar, showing
            // Visualizar instead.
            EXPECT_TRUE(f->optCliente->isChecked());
            EXPECT_FALSE(f->optFornecedor->isEnabled());
            EXPECT_FALSE(f->txtCliente->isEnabled());
            EXPECT_FALSE(f->cmdCliente->isEnabled());
            EXPECT_TRUE(f->fraCaminho->isHidden());
            EXPECT_TRUE(f->cmdEnviar->isHidden());
            EXPECT_TRUE(f->cmdVisualizar->isVisible());
            EXPECT_FALSE(importa.isEnabled());
            // Only the first case is captured.
            if (!capturado) capturar(f, "frmComNetMandaFicheiros_Ver");
            capturado = true;
        });
        EXPECT_EQ(recebida(n).value("Processada").toString(), "N");
        EXPECT_TRUE(importa.isEnabled());
    }
}

TEST_F(MandaFicheiros, ConfirmacaoDaRecepcao) {
    // Answers are 1-based button positions: 1 is &Sim and 2 is &Não. The default button is 2, so
    // Enter declines.
    for (const int resposta : {2, 1}) {
        const qint64 n = receber("1006", "CLI1", cifra("CLI1", "EMP1"), "a.txt", QByteArray("a"));
        respostas.limpar();
        respostas.responder(resposta);
        ver(n);
        // The only prompt is the confirmation asked on close, since nothing else was clicked.
        ASSERT_EQ(respostas.pedidos().size(), 1u);
        const Prompt::Pedido& p = respostas.pedidos()[0];
        EXPECT_EQ(p.texto, "Confirma a recepção do ficheiro?");
        EXPECT_EQ(p.botoes, QStringList({"&Sim", "&Não"}));
        EXPECT_EQ(p.botaoDefeito, 2);
        const QVariantMap r = recebida(n);
        // Declining leaves the row untouched. Confirming marks it "S" with the user and the
        // timestamp the suite's fixed time gives.
        if (resposta == 2) {
            EXPECT_EQ(r.value("Processada").toString(), "N");
        } else {
            EXPECT_EQ(r.value("Processada").toString(), "S");
            EXPECT_EQ(r.value("Utilizador").toString(), "U1");
            EXPECT_EQ(r.value("DataSys").toDateTime(), QDateTime(QDate(2014, 9, 17), QTime(8, 5, 9)));
        }
    }
}

TEST_F(MandaFicheiros, VisualizarGravaNaPastaPrivadaEAbre) {
    const qint64 n = receber("1006", "CLI1", cifra("CLI1", "EMP1"), "nota.txt", QByteArray("olá ç"));
    respostas.responder(2);
    // Visualizar writes the attachment into the private folder under its stored name and passes
    // that path to the opener.
    ver(n, [](frmComNetMandaFicheiros* f) { QTest::mouseClick(f->cmdVisualizar, Qt::LeftButton); });
    const QString privada = RecepcaoTCN::pastaPrivada();
    ASSERT_EQ(abridor.caminhos, QStringList{privada + "/nota.txt"});
    QFile f(abridor.caminhos[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are kept exactly, including the non-ASCII ones.
    EXPECT_EQ(f.readAll(), QByteArray("olá ç"));
    // In Qt's flags, 0x0070 holds the group's read, write and execute bits and 0x0007 the others'.
    const QFileDevice::Permissions p = QFileInfo(privada).permissions();
    EXPECT_TRUE(p.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    EXPECT_EQ(int(p & 0x0077), 0); // nothing for the group and the others
    // The private folder sits directly in the system temporary folder: its canonical parent is the
    // temporary path.
    EXPECT_EQ(QFileInfo(privada).canonicalPath(), QFileInfo(QDir::tempPath()).canonicalFilePath());

    // A link planted in the file's place is replaced, and its target kept.
    const QString fora = ficheiro("fora.txt", "original");
    // A symbolic link with the incoming file's name points outside the folder. Writing the
    // attachment must not follow it.
    ASSERT_TRUE(QFile::link(fora, privada + "/ligado.txt"));
    const qint64 m = receber("1006", "CLI1", cifra("CLI1", "EMP1"), "ligado.txt", QByteArray("novo"));
    respostas.responder(2);
    ver(m, [](frmComNetMandaFicheiros* f) { QTest::mouseClick(f->cmdVisualizar, Qt::LeftButton); });
    QFile g(fora);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), QByteArray("original"));
    EXPECT_FALSE(QFileInfo(privada + "/ligado.txt").isSymLink());
    // The second view still opened its file, so two paths were recorded.
    EXPECT_EQ(abridor.caminhos.size(), 2);
}

TEST_F(MandaFicheiros, VerificacoesDaRecepcao) {
    const struct {
        const char* caso;
        QString conteudo;
        const char* nome;
        QVariant anexo;
        qint64 livre; // -1: the disk's own
        const char* aviso;
        bool pergunta; // the close still asks for the confirmation
        bool gravado;
    } casos[] = {
        {"cifra", "00FF00FF", "c1.txt", "x", -1, "não se pode decifrar", false, false},
        {"emissor", cifra("OUTRO", "EMP1"), "c2.txt", "x", -1, "diz ser de \"OUTRO\" para \"EMP1\"", false,
         false},
        {"receptor", cifra("CLI1", "EMP9"), "c3.txt", "x", -1, "diz ser de \"CLI1\" para \"EMP9\"", false,
         false},
        {"barra", cifra("CLI1", "EMP1"), "../c4.txt", "x", -1, "barra de pastas", false, false},
        {"contrabarra", cifra("CLI1", "EMP1"), "a\\c5.txt", "x", -1, "barra de pastas", false, false},
        {"pontos", cifra("CLI1", "EMP1"), "..", "x", -1, "contém \"..\"", false, false},
        // A file the user never got is not confirmed.
        {"sem nome", cifra("CLI1", "EMP1"), "   ", "x", -1, "não dá nome", false, false},
        {"espaço", cifra("CLI1", "EMP1"), "grande.bin", "0123456789", 3, "só há", false, false},
        // A message without a file has none to get.
        {"sem anexo", cifra("CLI1", "EMP1"), "   ", QVariant(), -1, "não traz ficheiro anexo", true, false},
        {"script", cifra("CLI1", "EMP1"), "instalar.sh", "echo", -1, "não é aberto", true, true},
        {"atalho", cifra("CLI1", "EMP1"), "atalho.desktop", "[Desktop Entry]", -1, "não é aberto", true,
         true},
        {"binário", cifra("CLI1", "EMP1"), "leia-me", QByteArray::fromHex("7f454c460201"), -1, "não é aberto",
         true, true},
        {"programa", cifra("CLI1", "EMP1"), "notas.txt", "#!/bin/sh\nrm -rf ~", -1, "não é aberto", true,
         true},
    };
    for (const auto& c : casos) {
        // A negative livre keeps the default probe. Otherwise the probe reports that many free
        // bytes: 3 against the 10-byte attachment makes the space check refuse it.
        RecepcaoTCN::instalarSondaEspaco(c.livre < 0 ? RecepcaoTCN::SondaEspaco()
                                                     : [l = c.livre](const QString&) { return l; });
        const qint64 n = receber("1006", "CLI1", c.conteudo, c.nome, c.anexo);
        abridor.caminhos.clear();
        respostas.limpar();
        // Three queued answers cover every question a case can ask. Whatever is left over is
        // cleared at the next case.
        for (int i = 0; i < 3; ++i)
            respostas.responder(1); // whatever is asked: "&Sim"
        ver(n, [](frmComNetMandaFicheiros* f) { QTest::mouseClick(f->cmdVisualizar, Qt::LeftButton); });
        // No case reaches the opener. Refused files are never written, and the risky types are
        // written but not opened.
        EXPECT_TRUE(abridor.caminhos.isEmpty()) << c.caso;
        EXPECT_TRUE(mensagens().contains(QString::fromUtf8(c.aviso)))
            << c.caso << ": " << mensagens().toStdString();
        // Only a saved file, or a message with no attachment, leads to the confirmation on close.
        // It is answered &Sim, so Processada turns "S" for exactly those cases.
        EXPECT_EQ(perguntas().size(), c.pergunta ? 1 : 0) << c.caso;
        EXPECT_EQ(recebida(n).value("Processada").toString(), QString(c.pergunta ? "S" : "N")) << c.caso;
        const QString nome = QString::fromUtf8(c.nome);
        // Names with a slash or backslash, blank names and ".." are skipped, because joining them
        // to the folder would point elsewhere or at the folder itself.
        if (!nome.contains('/') && !nome.contains('\\') && !nome.trimmed().isEmpty() && nome != "..") {
            EXPECT_EQ(QFileInfo::exists(RecepcaoTCN::pastaPrivada() + "/" + nome), c.gravado) << c.caso;
        }
    }
}

TEST_F(MandaFicheiros, RecepcaoConfirmadaSoDepoisDeGravarOFicheiro) {
    const qint64 n = receber("1006", "CLI1", cifra("CLI1", "EMP1"), "grande.dat", QByteArray("0123456789"));
    for (int i = 0; i < 3; ++i)
        respostas.responder(1); // whatever is asked: "&Sim"
    // The first click, with a probe reporting 3 bytes free, refuses the 10-byte attachment. The
    // second, with the default probe, writes and opens it. The confirmation on close is asked
    // once, after the file was saved.
    ver(n, [](frmComNetMandaFicheiros* f) {
        RecepcaoTCN::instalarSondaEspaco([](const QString&) { return qint64(3); });
        QTest::mouseClick(f->cmdVisualizar, Qt::LeftButton); // no room: nothing written
        RecepcaoTCN::instalarSondaEspaco({});
        QTest::mouseClick(f->cmdVisualizar, Qt::LeftButton); // room again: written and opened
    });
    // The refusal tells the user that confirmation waits until a file has been saved.
    EXPECT_TRUE(mensagens().contains("Nenhum ficheiro foi gravado; enquanto não for, a recepção não pode ser "
                                     "confirmada"))
        << mensagens().toStdString();
    EXPECT_EQ(abridor.caminhos, QStringList{RecepcaoTCN::pastaPrivada() + "/grande.dat"});
    EXPECT_EQ(perguntas(), QStringList{"Confirma a recepção do ficheiro?"});
    // Because the second click saved the file, the &Sim answer on close marked the row processed.
    EXPECT_EQ(recebida(n).value("Processada").toString(), "S");
}

TEST_F(MandaFicheiros, VisualizarSemRegistoNaoAbreNada) {
    respostas.responder(2);
    // Record 999 has no row. The window still opens, Visualizar only reports the missing message,
    // and closing asks no confirmation.
    ver(999, [](frmComNetMandaFicheiros* f) { QTest::mouseClick(f->cmdVisualizar, Qt::LeftButton); });
    EXPECT_TRUE(abridor.caminhos.isEmpty());
    EXPECT_TRUE(mensagens().contains("A mensagem n.º 999 não existe na base de dados TarvoComNet."));
    EXPECT_TRUE(perguntas().isEmpty());
}

} // namespace
