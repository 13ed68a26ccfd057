// The export window end to end: the demo company's day exported by the
// window's timer, unattended, and uploaded to a loopback FTP server.
#include "BaseParceiro.h"
#include "ServidorFtp.h"
#include "partner/Parceiro.h"
#include "partner/frmTmn_Exportacao.h"

#include "ui/dialogos/EDatas.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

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

} // namespace
