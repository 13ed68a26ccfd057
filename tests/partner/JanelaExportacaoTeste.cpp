// The export window end to end: the demo company's day exported by the
// window's timer, unattended, and uploaded to a loopback FTP server; a run
// by hand and what the window shows of it.
#include "BaseParceiro.h"
#include "JanelaExportacao.h"
#include "ServidorFtp.h"
#include "partner/Parceiro.h"
#include "partner/frmTmn_Exportacao.h"

#include "platform/Definicoes.h"
#include "platform/Prompt.h"
#include "ui/dialogos/EDatas.h"
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <unistd.h>

using namespace teste;

namespace {

class JanelaExportacaoTeste : public BaseParceiro {
public:
    DefinicoesTeste definicoes;
    QTemporaryDir pasta;
    QStringList registos;
};

TEST_F(JanelaExportacaoTeste, ExportacaoAutomaticaDoDiaDeDemonstracaoComEnvio) {
    ServidorFtp ftp;
    ASSERT_GT(ftp.porta, 0);
    QString erro;
    ASSERT_TRUE(Tmn::DadosDemonstracao(lig(), pasta.path(), erro)) << erro.toStdString();
    Tmn::setRegistoErros([&](const QString& m) { registos << m; });

    const QDateTime hora(QDate::currentDate(), QTime(10, 30, 5));
    auto* w = static_cast<frmTmn_Exportacao*>(Tmn::CriarFormulario("frmTmn_Exportacao"));
    ASSERT_NE(w, nullptr);
    w->setRelogio([&] { return hora; });
    EXPECT_EQ(w->txtCodigoAgente->text(), "DEMO01");
    w->chkExportaAuto->setChecked(true);
    w->txtExportaHora->setText("10:30");
    w->chkEnviaFTP->setChecked(true);
    w->txtFTPServer->setText(ftp.host());
    w->txtFTPUser->setText("tmn");
    w->txtFTPPwd->setText("Chave#9");
    w->txtFTPPath->setText("/entrada");
    w->edatData->setConteudo("01-01-2000");

    w->tmrExporta_Timer(); // no question is asked: no responder is needed
    const QString carimbo = hora.toString("yyyyMMddHHmmss");
    EXPECT_EQ(w->txtFicheiro_M->text(), "XNET_DEMO01_M_" + carimbo);
    EXPECT_EQ(w->edatData->Conteudo(), QDate::currentDate().toString("dd-MM-yyyy"));
    for (const char* s : {"M", "V", "I"}) {
        const QString nome = QString("XNET_DEMO01_%1_%2.TXT").arg(s, carimbo);
        EXPECT_TRUE(QFile::exists(pasta.filePath(nome))) << nome.toStdString();
        EXPECT_EQ(lerTudo(ftp.raiz.path() + "/entrada/" + nome), lerTudo(pasta.filePath(nome)));
    }
    EXPECT_TRUE(w->fraExporta->isVisibleTo(w));
    EXPECT_TRUE(w->ultimoResultado().contains("Enviados por FTP")) << w->ultimoResultado().toStdString();
    ASSERT_EQ(registos.size(), 1);
    EXPECT_TRUE(registos[0].contains("Ficheiros gravados"));

    // The next tick in the same minute does nothing.
    w->tmrExporta_Timer();
    EXPECT_EQ(registos.size(), 1);
    // A failed upload is recorded as such.
    w->txtFTPPwd->setText("errada");
    w->setRelogio([&] { return hora.addDays(1); });
    w->txtExportaHora->setText("10:30");
    w->tmrExporta_Timer();
    ASSERT_EQ(registos.size(), 2);
    EXPECT_TRUE(registos[1].contains("O envio por FTP falhou")) << registos[1].toStdString();
    w->close(); // stores the settings and deletes itself
    Tmn::setRegistoErros(nullptr);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Tmn_Config WHERE Ficheiro_M LIKE 'XNET_DEMO01_M_%'"), 1);
}

TEST_F(JanelaExportacaoTeste, ExportacaoManualMostraOResultadoENomeiaSoOsFicheirosEscritos) {
    // The sale's type is flagged for the movement file only: no sales file,
    // and no stock file either.
    vendaDoDia("N");
    frmTmn_Exportacao w;
    prepararJanelaExportacao(w, pasta.path());
    const QString anteriorV = w.txtFicheiro_V->text(), anteriorI = w.txtFicheiro_I->text();
    w.show();
    QApplication::processEvents();
    const QSize tamanho = w.size();

    struct Caso {
        const char* data;
        QString resultado;
        bool escreveM;
    } casos[] = {
        {"10-03-2026", "Ficheiros gravados: " + pasta.path() + "/XNET_AG_M_20260311080000.TXT.", true},
        {"09-03-2026", "Não havia dados a exportar.", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.data);
        w.edatData->setConteudo(c.data);
        Prompt::RespostasGravadas respostas;
        respostas.responder(1); // "&Sim"
        w.txtFicheiro_M->setText("XNET_AG_M_anterior");
        w.cmdExportar_Click();
        // The outcome stays in the frame, as after a timed run.
        EXPECT_TRUE(w.fraExporta->isVisibleTo(&w));
        EXPECT_EQ(w.lblResultado->text(), c.resultado);
        EXPECT_EQ(w.txtFicheiro_M->text(), c.escreveM ? "XNET_AG_M_20260311080000" : "XNET_AG_M_anterior");
        EXPECT_EQ(w.txtFicheiro_V->text(), anteriorV) << "no sales file was written";
        EXPECT_EQ(w.txtFicheiro_I->text(), anteriorI) << "no stock file was written";
        EXPECT_GE(w.height(), std::max(w.minimumSizeHint().height(), w.heightForWidth(w.width())));
        // The user changes a value: the outcome goes, and the window is back at its size.
        QTest::keyClick(w.txtCodigoAgente, Qt::Key_End);
        QTest::keyClick(w.txtCodigoAgente, Qt::Key_Backspace);
        QTest::keyClicks(w.txtCodigoAgente, "G");
        EXPECT_FALSE(w.fraExporta->isVisibleTo(&w));
        EXPECT_EQ(w.size(), tamanho);
    }
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList({"XNET_AG_M_20260311080000.TXT"}));
}

TEST_F(JanelaExportacaoTeste, EnvioQueOServidorNaoAcabaNomeiaOFicheiroRemotoQueFicou) {
    // A server that neither renames nor deletes what it received.
    ServidorFtp ftp("recusa-fd");
    ASSERT_GT(ftp.porta, 0);
    vendaDoDia("N");
    frmTmn_Exportacao w;
    prepararJanelaExportacao(w, pasta.path());
    w.chkEnviaFTP->setChecked(true);
    w.txtFTPServer->setText(ftp.host());
    w.txtFTPUser->setText("tmn");
    w.txtFTPPwd->setText("Chave#9");
    w.txtFTPPath->setText("/entrada");
    Prompt::RespostasGravadas respostas;
    respostas.responder(1); // "&Sim": export; the error question then gets "&Não", go on
    w.cmdExportar_Click();
    const QString ficou = "\"/entrada/XNET_AG_M_20260311080000.TXT.part\" pode ter ficado incompleto";
    EXPECT_TRUE(w.lblResultado->text().contains("O envio por FTP falhou"))
        << w.lblResultado->text().toStdString();
    EXPECT_TRUE(w.lblResultado->text().contains(ficou)) << w.lblResultado->text().toStdString();
    ASSERT_FALSE(respostas.pedidos().empty());
    EXPECT_TRUE(respostas.pedidos().back().texto.contains(ficou))
        << respostas.pedidos().back().texto.toStdString();
    EXPECT_EQ(QDir(ftp.raiz.path() + "/entrada").entryList(QDir::Files),
              QStringList({"XNET_AG_M_20260311080000.TXT.part"}));
}

// Settings the window cannot keep: closing it says so in one window, naming
// the file and why, and the file stays as it was.
TEST_F(JanelaExportacaoTeste, DefinicoesQueNaoFicamGuardadasDizUmaVezPorque) {
    const QByteArray naoDefinicoes("[frmTmn_Exportacao]\nFTPServer=antigo\nisto não é uma definição\n");
    QTemporaryDir fora;
    const QString alvo = fora.filePath("alvo.ini");
    escrever(alvo, naoDefinicoes);
    const struct {
        const char* nome;
        std::function<void(const QString& ini)> preparar;
        const char* causa;
    } casos[] = {
        {"linhas que não são definições", [&](const QString& ini) { escrever(ini, naoDefinicoes); },
         "linhas que não são definições"},
        {"ligação a um ficheiro assim", [&](const QString& ini) { ASSERT_TRUE(QFile::link(alvo, ini)); },
         "linhas que não são definições"},
        {"pasta só de leitura",
         [](const QString& ini) {
             escrever(ini, "[frmTmn_Exportacao]\nFTPServer=antigo\n");
             ASSERT_TRUE(QFile::setPermissions(QFileInfo(ini).path(), QFile::ReadOwner | QFile::ExeOwner));
         },
         "não permite"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (std::string(c.nome) == "pasta só de leitura" && ::geteuid() == 0)
            continue; // root writes anywhere
        DefinicoesTeste d;
        const QString ini = Definicoes::ficheiro(QCoreApplication::applicationName());
        c.preparar(ini);
        const QByteArray antes = lerTudo(ini);
        {
            frmTmn_Exportacao w;
            prepararJanelaExportacao(w, pasta.path());
            w.chkEnviaFTP->setChecked(true);
            w.txtFTPServer->setText("ftp.exemplo.pt");
            Prompt::RespostasGravadas respostas;
            w.close();
            QFile::setPermissions(d.pasta(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            ASSERT_EQ(respostas.pedidos().size(), 1u);
            const Prompt::Pedido& p = respostas.pedidos()[0];
            EXPECT_EQ(p.tipo, Prompt::Tipo::Mensagem);
            EXPECT_EQ(p.titulo, w.windowTitle());
            EXPECT_TRUE(p.texto.contains(ini) && p.texto.contains(c.causa)) << p.texto.toStdString();
        }
        EXPECT_EQ(lerTudo(ini), antes) << "kept byte for byte";
        EXPECT_EQ(lerTudo(alvo), naoDefinicoes) << "the link's target is untouched";
        EXPECT_EQ(Tmn::LerDefinicoes().FTPServer, "antigo");
    }
}

} // namespace
