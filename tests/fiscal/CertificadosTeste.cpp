// The certificate check at start, with certificates made here by OpenSSL.
#include "ServidorAT.h"
#include "core/Sessao.h"
#include "fiscal/CertificadosAT.h"
#include "fiscal/WSFacturasAT.h"
#include "platform/Prompt.h"
#include "support/BaseTeste.h"

#include <QDir>
#include <QProcess>

namespace {

// Runs openssl in `pasta`; true when it succeeded.
bool openssl(const QString& pasta, const QStringList& args) {
    // The run counts as a success only if it ends within 60 seconds, exits normally and returns
    // code 0. A process that fails to start, times out or crashes makes the suite's setup
    // assertions fail.
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.start("openssl", args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A self-signed certificate with that serial: <nome>.pem and <nome>.key.
bool certificado(const QString& pasta, const QString& nome, const QString& serie, int dias) {
    // "-nodes" leaves the private key unencrypted, so the later pkcs12 export needs no input
    // passphrase. The serial is passed as hex with an "0x" prefix, and `dias` sets how many days
    // the certificate stays valid from now.
    return openssl(pasta, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", nome + ".key", "-out",
                           nome + ".pem", "-days", QString::number(dias), "-subj", "/CN=" + nome, "-set_serial",
                           "0x" + serie});
}

// Each test gets its own temporary folder that stands in for the Windows folder, found through
// WinDir. Tests copy the generated certificate files into its System32 (or SysWOW64) subfolder.
// The internet probe is replaced by a lambda that counts its calls and answers with `internet`.
class CertificadosTeste : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The files are generated once per suite into a folder that outlives every test. Each test
        // only copies from it, so no test can spoil another's sources.
        fontes = new QTemporaryDir;
        const QString p = fontes->path();
        ASSERT_TRUE(certificado(p, "publica", "0FDECBC7326999119910", 365));
        // The public certificate is also written in DER form under the name ChavePublicaAT.cer,
        // which the tests copy into the system folders.
        ASSERT_TRUE(openssl(p, {"x509", "-in", "publica.pem", "-outform", "DER", "-out", "ChavePublicaAT.cer"}));
        // The client certificate is valid for 30 days. In FalhasDosCertificados, a clock moved 60
        // days ahead therefore finds it past its validity.
        ASSERT_TRUE(certificado(p, "cliente", "76D81F20888794977407", 30));
        // Both PKCS#12 files wrap the same client certificate and key and differ only in their
        // export password. Copying errada.pfx under the expected name can therefore fail only on
        // the password.
        for (const auto& [ficheiro, password] :
             {std::pair<QString, QString>{"TarvoWS_AT_2014.pfx", "qorvmeb&738?615!903@"}, {"errada.pfx", "outra"}})
            ASSERT_TRUE(openssl(p, {"pkcs12", "-export", "-in", "cliente.pem", "-inkey", "cliente.key", "-out", ficheiro,
                                    "-passout", "pass:" + password}));
    }
    // Deleting the QTemporaryDir removes the generated files with it. Resetting the pointer keeps
    // a later suite run from seeing a dangling pointer.
    static void TearDownTestSuite() {
        delete fontes;
        fontes = nullptr;
    }
    // The stores are emptied and the real clock restored before every test, because both are
    // static and earlier tests change them.
    void SetUp() override {
        WSFacturasAT::limparLojas();
        WSFacturasAT::definirRelogio({});
        WSFacturasAT::instalarSonda([this](int) {
            ++sondagens;
            return internet;
        });
        // The System32 folder must exist before copiar() writes into it, since QFile::copy creates
        // no folders.
        qputenv("WinDir", windows.path().toUtf8());
        QDir(windows.path()).mkpath("System32");
        ConnEmpresa = srv.ligar();
        // This row sets the company to send through the service. SoQuandoAEmpresaEnviaPeloServico
        // then rewrites the two columns for each case.
        ASSERT_TRUE(srv.lig().executar("INSERT INTO ParamGeral (ModoEnvioAT, Transp_ModoReporte) VALUES (1, 0)"));
    }
    // Undoes each global change made in SetUp, so later suites see no probe and no WinDir.
    void TearDown() override {
        WSFacturasAT::instalarSonda({});
        ConnEmpresa.fechar();
        qunsetenv("WinDir");
    }
    // QFile::copy refuses to overwrite an existing file. Callers that copy to the same name twice
    // must therefore remove the target first.
    void copiar(const QString& de, const QString& para = {}, const QString& sub = "System32") {
        ASSERT_TRUE(QFile::copy(fontes->path() + "/" + de,
                                windows.path() + "/" + sub + "/" + (para.isEmpty() ? de : para)));
    }
    // Titles of the recorded prompts, in the order they were asked.
    QStringList titulos() const {
        QStringList t;
        for (const auto& p : respostas.pedidos()) t.append(p.titulo);
        return t;
    }

    static inline QTemporaryDir* fontes = nullptr;
    teste::DefinicoesTeste definicoes;
    teste::ServidorHoras horas; // the check asks the time server while online
    QTemporaryDir windows;
    teste::ServidorTeste srv{{"ParamGeral"}};
    Prompt::RespostasGravadas respostas;
    bool internet = true;
    int sondagens = 0;
};

// Each case rewrites both columns. Whether the check ran is read from the probe count. Because no
// certificate file is copied, a run must also end in a message.
TEST_F(CertificadosTeste, SoQuandoAEmpresaEnviaPeloServico) {
    const struct {
        const char* modos;
        bool corre;
    } casos[] = {{"ModoEnvioAT = 0, Transp_ModoReporte = 1", false},
                 {"ModoEnvioAT = NULL, Transp_ModoReporte = 2", true},
                 {"ModoEnvioAT = 1, Transp_ModoReporte = NULL", true}};
    for (const auto& c : casos) {
        ASSERT_TRUE(srv.lig().executar(QString("UPDATE ParamGeral SET ") + c.modos));
        // Counters and prompts are reset per case, because the fixture resets them only once per
        // test.
        sondagens = 0;
        respostas.limpar();
        Updates::Verifica_Certificados_AT();
        EXPECT_EQ(sondagens > 0, c.corre) << c.modos;
        EXPECT_EQ(respostas.pedidos().empty(), !c.corre) << c.modos << ": the files are missing";
    }
}

// With both files present and the real clock, the check asks no question and calls the probe
// twice. Both certificates are then found: the public one by its serial in colon-separated
// lowercase form, the client one in plain hex.
TEST_F(CertificadosTeste, CertificadosValidos) {
    copiar("ChavePublicaAT.cer");
    copiar("TarvoWS_AT_2014.pfx");
    Updates::Verifica_Certificados_AT();
    EXPECT_TRUE(respostas.pedidos().empty());
    EXPECT_EQ(sondagens, 2);
    WSFacturasAT ws;
    EXPECT_TRUE(ws.CertificadoInstalado("0f:de:cb:c7:32:69:99:11:99:10", 4));
    EXPECT_TRUE(ws.CertificadoInstalado("76D81F20888794977407", 1));

    // Offline, the same valid files produce only the internet message and no certificate error.
    internet = false;
    Updates::Verifica_Certificados_AT();
    EXPECT_EQ(titulos(), QStringList({"Verificação de Ligação à Internet."}));
}

TEST_F(CertificadosTeste, FalhasDosCertificados) {
    const struct {
        const char* caso;
        const char* pfx; // copied as the client certificate, or nullptr
        int diasDepois;
        const char* naMensagem;
    } casos[] = {
        {"password errada", "errada.pfx", 0, "password"},
        {"expirado", "TarvoWS_AT_2014.pfx", 60, "\"TarvoWS_AT_2014.pfx\" só é válido de"},
        {"sem ficheiro", nullptr, 0, "não existe"},
    };
    // The public certificate stays in place for all cases; only the client file changes.
    copiar("ChavePublicaAT.cer");
    for (const auto& c : casos) {
        // Clears the stores so a certificate installed by the previous case does not carry over.
        WSFacturasAT::limparLojas();
        // The file is removed first because copiar() cannot overwrite. In the "sem ficheiro" case,
        // this also leaves no client file at all.
        QFile::remove(windows.path() + "/System32/TarvoWS_AT_2014.pfx");
        if (c.pfx) copiar(c.pfx, "TarvoWS_AT_2014.pfx");
        // Example: a diasDepois of 60 moves the clock past the 30 days given to the client
        // certificate.
        WSFacturasAT::definirRelogio(
            [d = c.diasDepois] { return QDateTime::currentDateTimeUtc().addDays(d); });
        respostas.limpar();
        // Offline, so the test can require exactly one prompt, the certificate error, with no
        // internet message after it.
        internet = false;
        Updates::Verifica_Certificados_AT();
        ASSERT_EQ(respostas.pedidos().size(), 1u) << c.caso << ": no internet message after a certificate error";
        const auto& p = respostas.pedidos().front();
        EXPECT_EQ(p.titulo, "Verificação de Certificados para Envio de Documentos à AT") << c.caso;
        EXPECT_TRUE(p.texto.startsWith("Foram detetados erros nos certificados:\r")) << c.caso;
        EXPECT_TRUE(p.texto.contains(QString::fromUtf8(c.naMensagem))) << c.caso << ": " << p.texto.toStdString();
    }
}

TEST_F(CertificadosTeste, PastaDosCertificados) {
    // With no public certificate in System32 or SysWOW64, the program folder passed in is returned
    // with a trailing slash.
    EXPECT_EQ(Updates::pastaCertificados("/prog"), "/prog/") << "no public key in the system folders";
    copiar("ChavePublicaAT.cer");
    EXPECT_EQ(Updates::pastaCertificados("/prog"), windows.path() + "/System32/");
    // Once both system folders hold the public certificate, SysWOW64 is chosen over System32.
    QDir(windows.path()).mkpath("SysWOW64");
    copiar("ChavePublicaAT.cer", {}, "SysWOW64");
    EXPECT_EQ(Updates::pastaCertificados("/prog"), windows.path() + "/SysWOW64/");
}

} // namespace
