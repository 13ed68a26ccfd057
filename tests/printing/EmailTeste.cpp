// The document sent by e-mail: signed with the company's certificate (read
// back with pdfsig), received by a real SMTP sink on loopback.
#include "support/BaseTeste.h"
#include "support/Ficheiros.h"
#include "DocumentoTeste.h"
#include "LerPdf.h"
#include "SessaoTeste.h"
#include "core/Sessao.h"
#include "platform/Definicoes.h"
#include "platform/Prompt.h"
#include "core/EDivPassword.h"
#include "printing/EnvioPDF.h"
#include "printing/TarvoComUtils.h"
#include "printing/FilaTCN.h"
#include "printing/cPrinter.h"
#include "printing/frmSendMail.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Debian's python3, which has the SMTP sink (a python3 earlier in PATH may not).
QString pythonSistema() { return QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3"); }

// An SMTP sink (aiosmtpd) on 127.0.0.1 that keeps every message in a maildir.
class SmtpTeste {
public:
    // `tls`: the sink's own TLS options (aiosmtpd's --tlscert/--tlskey for
    // STARTTLS, --smtpscert/--smtpskey for TLS from the start).
    explicit SmtpTeste(const QStringList& tls = {})
    {
        // Finds a free loopback port by binding a Python socket to port 0 and reading the number
        // it prints. That socket closes when the script exits, leaving the port for the sink.
        porta = teste::correr(pythonSistema(), {"-c", "import socket;s=socket.socket();s.bind(('127.0.0.1',0));"
                                                "print(s.getsockname()[1])"})
                    .trimmed()
                    .toInt();
        // Runs aiosmtpd without setuid (-n), listening on that port, with the Mailbox handler
        // storing each message in the maildir caixa under the temporary directory. The TLS options
        // sit between the listen and handler arguments.
        proc.start(pythonSistema(), QStringList{"-m", "aiosmtpd", "-n", "-l", QString("127.0.0.1:%1").arg(porta)} + tls
                                        + QStringList{"-c", "aiosmtpd.handlers.Mailbox", dir.filePath("caixa")});
        // Polls up to 100 times, 50 ms apart, until a TCP connection succeeds. If it never does,
        // the constructor still returns and the tests fail later when they send.
        for (int i = 0; i < 100; ++i) {
            if (teste::correr(pythonSistema(), {"-c", QString("import socket;socket.create_connection(('127.0.0.1',%1),1)"
                                                        ";print('ok')")
                                                    .arg(porta)})
                    .contains("ok"))
                break;
            QThread::msleep(50);
        }
    }
    ~SmtpTeste()
    {
        // Kills the sink and waits up to 5 s, so the process is gone before the temporary
        // directory is removed.
        proc.kill();
        proc.waitForFinished(5000);
    }
    // Every message received: its raw text.
    QStringList mensagens() const
    {
        QStringList out;
        // Only delivered messages appear in the maildir's new folder, so an empty list means
        // nothing was received.
        QDir d(dir.filePath("caixa/new"));
        for (const QString& f : d.entryList(QDir::Files)) out << QString::fromUtf8(teste::lerTudo(d.filePath(f)));
        return out;
    }
    // Saves the attachments of every message into `pasta`; returns their names.
    QStringList anexos(const QString& pasta) const
    {
        // The script walks every MIME part of each message in name order. It writes each part that
        // has a file name, decoded, into the second argument and prints the name. A name that
        // appears in two messages is printed twice, while the file keeps the last copy.
        const QString py = QString("import email,os,sys\n"
                                   "d=sys.argv[1]\n"
                                   "for f in sorted(os.listdir(d)):\n"
                                   "  m=email.message_from_binary_file(open(os.path.join(d,f),'rb'))\n"
                                   "  for p in m.walk():\n"
                                   "    n=p.get_filename()\n"
                                   "    if n:\n"
                                   "      open(os.path.join(sys.argv[2],n),'wb').write(p.get_payload(decode=True))\n"
                                   "      print(n)\n");
        return teste::correr(pythonSistema(), {"-c", py, dir.filePath("caixa/new"), pasta}).split('\n', Qt::SkipEmptyParts);
    }
    // Declared before proc, so the directory outlives the process during destruction.
    QTemporaryDir dir;
    QProcess proc;
    int porta = 0;
};

class Email : public ::testing::Test {
protected:
    // Opens a test session on a server with these three tables; ParamGeral stays empty until
    // parametros fills it.
    Email() : srv({"ParamGeral", "Clientes", "Fornece"})
    { teste::abrirSessao(srv); }
    // Resets the global company connection, so nothing opened by the session survives the test.
    ~Email() override { ConnEmpresa = db::Ligacao(); }

    // A self-signed certificate in a PKCS#12 file with the given password.
    QByteArray certificado(const QString& password)
    {
        // openssl writes an unencrypted RSA key and a 2-day self-signed certificate with CN
        // Empresa Teste, then packs both into a PKCS#12 file protected by the password. The file's
        // bytes are returned for the database.
        const QString k = tmp.filePath("k.pem"), c = tmp.filePath("c.pem"), p = tmp.filePath("c.p12");
        teste::correr("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", k, "-out", c, "-days",
                                  "2", "-subj", "/CN=Empresa Teste"});
        teste::correr("openssl", {"pkcs12", "-export", "-inkey", k, "-in", c, "-out", p, "-passout", "pass:" + password});
        return teste::lerTudo(p);
    }

    void parametros(bool assinar, const QString& passwordCert = "certpass", bool ssl = false)
    {
        // Writes one ParamGeral row: the sink's address and port, no login, a receipt asked for
        // but no receipt address, and the subject and body checked later. The certificate is
        // always exported with certpass, while the stored password is passwordCert passed through
        // GuardarSegredo, so any other passwordCert makes signing fail.
        ASSERT_TRUE(srv.lig().executar(
            "INSERT INTO ParamGeral (EMail_SMTPServer, EMail_SMTPLogin, EMail_SMTPPassword, EMail_SMTPFrom, "
            "EMail_SMTPPort, EMail_SMTPSSL, EMail_CertificaPDF, EMail_FicheiroCertificadoNome, "
            "EMail_FicheiroCertificado, EMail_CertificadoPassword, EMail_CertificadoRazao, "
            "EMail_CertificadoLocalidade, EMail_RecebeRecibo, EMail_Recibo, EMail_Assunto, EMail_CorpoMensagem) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            {"127.0.0.1", "", "", "empresa@exemplo.pt", smtp.porta, ssl ? 1 : 0, assinar ? 1 : 0, "empresa.p12",
             certificado("certpass"), impressao::GuardarSegredo(passwordCert), "Documento emitido", "Lisboa", 1, "",
             "Segue o documento", "Bom dia,\nem anexo."}));
    }

    bool enviar(cPrinter& p, const QString& nome)
    {
        // Starts a preview document, writes one line of text and shows it for e-mail. Show can
        // rewrite strNomeFicheiro, which is kept in nomeFinal.
        EXPECT_TRUE(teste::iniciar(p, nome));
        p.L("Fatura 2014/09 de teste", 30, 20);
        OpcoesShow o;
        o.strEmailDestino = "cliente@exemplo.pt";
        o.strNomeFicheiro = nome;
        const bool ok = p.Show(o);
        nomeFinal = o.strNomeFicheiro;
        return ok;
    }

    teste::ServidorTeste srv;
    teste::DefinicoesTeste definicoes;
    SmtpTeste smtp;
    QTemporaryDir tmp;
    Prompt::RespostasGravadas respostas;
    QString nomeFinal;
};

TEST_F(Email, PdfAssinadoEnviadoComOsTextosDaEmpresa)
{
    parametros(true);
    cPrinter p;
    // The accent is dropped, and the slash and dot become underscores, in the file name used for
    // the attachment.
    ASSERT_TRUE(enviar(p, "Equivalências 2014/09.a"));
    EXPECT_EQ(nomeFinal, QStringLiteral("Equivalencias 2014_09_a"));
    EXPECT_TRUE(respostas.pedidos().empty());
    const QStringList msgs = smtp.mensagens();
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_TRUE(msgs[0].contains("Subject: Segue o documento"));
    EXPECT_TRUE(msgs[0].contains("To: cliente@exemplo.pt"));
    EXPECT_FALSE(msgs[0].contains("Disposition-Notification-To")); // receipt asked, no address
    const QStringList anexos = smtp.anexos(tmp.path());
    ASSERT_EQ(anexos, QStringList{"Equivalencias 2014_09_a.pdf"});
    const QString pdf = tmp.filePath(anexos[0]);
    // pdfsig's report must show a valid signature with the certificate's common name, and the PDF
    // text must still hold the document's word.
    const QString sig = teste::correr("pdfsig", {pdf});
    EXPECT_TRUE(sig.contains("Signature is Valid")) << sig.toStdString();
    EXPECT_TRUE(sig.contains("Empresa Teste")) << sig.toStdString();
    EXPECT_TRUE(teste::procurar(teste::palavrasPdf(pdf), "Fatura"));
}

TEST_F(Email, AssinaturaFalhadaNaoEnviaOPdf)
{
    // The stored password does not open the certificate, so the document is not sent, and the
    // single message must not show the password.
    parametros(true, "Xyz#987");
    cPrinter p;
    EXPECT_FALSE(enviar(p, "Doc"));
    EXPECT_TRUE(smtp.mensagens().isEmpty());
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(respostas.pedidos()[0].texto.contains("não foi enviado"));
    EXPECT_FALSE(respostas.pedidos()[0].texto.contains("Xyz#987"));
}

TEST_F(Email, ContaDoProgramaDeCorreioSoQuandoCompleta)
{
    parametros(false);
    // The mail program's own account in the WQuorBus settings replaces the company's only when
    // server, login, sender and password are all present.
    Definicoes::SaveSetting("WQuorBus", "Config", "SMTPServer", "outro.servidor");
    Definicoes::SaveSetting("WQuorBus", "Config", "SMTPLogin", "u");
    Definicoes::SaveSetting("WQuorBus", "Config", "SMTPFrom", "outro@exemplo.pt");
    EXPECT_EQ(impressao::contaSmtp().servidor, QStringLiteral("127.0.0.1")); // three of four: the company's
    Definicoes::SaveSetting("WQuorBus", "Config", "SMTPPassword", "segredo");
    const auto c = impressao::contaSmtp();
    EXPECT_EQ(c.servidor, QStringLiteral("outro.servidor"));
    EXPECT_EQ(c.password, QStringLiteral("segredo"));
    // unsigned, sent through the sink with the company's account
    Definicoes::DeleteSetting("WQuorBus", "Config");
    cPrinter p;
    ASSERT_TRUE(enviar(p, "Lista"));
    ASSERT_EQ(smtp.mensagens().size(), 1);
    // The lambda saves the attachments before pdfsig reads the file it names.
    const QString sig = teste::correr("pdfsig", {[&] {
        smtp.anexos(tmp.path());
        return tmp.filePath("Lista.pdf");
    }()});
    EXPECT_FALSE(sig.contains("Signature is Valid"));
}

// SSL asked of a server that offers no STARTTLS: nothing is sent in clear,
// and the user is told why in the sending window's message.
TEST_F(Email, SslPedidoAServidorSemTlsNaoEnviaEDizPorque)
{
    // The sink here has no TLS options, so it offers no STARTTLS.
    parametros(false, "certpass", true);
    cPrinter p;
    EXPECT_FALSE(enviar(p, "Doc"));
    EXPECT_TRUE(smtp.mensagens().isEmpty());
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(respostas.pedidos()[0].texto.contains("O servidor SMTP 127.0.0.1 não aceita ligações seguras"))
        << respostas.pedidos()[0].texto.toStdString();
}

TEST_F(Email, SemServidorOuRemetenteAvisaENaoEnvia)
{
    // No ParamGeral row was written, so there is no server or sender.
    cPrinter p;
    EXPECT_FALSE(enviar(p, "Doc"));
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(respostas.pedidos()[0].texto.startsWith("Deve configurar o Servidor e email de Origem do SMTP"));
}

TEST(Segredos, EnvelopeELegado)
{
    // The stored form must differ from the plain text and read back to it; LerSegredo also reads
    // text made by EDiv::Encrypt.
    const QString g = impressao::GuardarSegredo("palavra");
    EXPECT_NE(g, QStringLiteral("palavra"));
    EXPECT_EQ(impressao::LerSegredo(g), QStringLiteral("palavra"));
    EXPECT_EQ(impressao::LerSegredo(EDiv::Encrypt("antiga")), QStringLiteral("antiga"));
}

} // namespace

namespace {

TEST_F(Email, FilaDeMensagensComAnexosEReciboNumaSoVez)
{
    parametros(false);
    QTemporaryDir anexos;
    teste::escrever(anexos.filePath("um.txt"), "primeiro anexo");
    teste::escrever(anexos.filePath("dois.txt"), "segundo anexo");
    frmSendMail::AppendReceipient("a@exemplo.pt", "", "", "Primeira", "Corpo 1");
    frmSendMail::AppendReceipient("b@exemplo.pt", "c@exemplo.pt", "", "Segunda é", "Corpo 2");
    ASSERT_TRUE(frmSendMail::SendMailVarious("127.0.0.1", "", "", "empresa@exemplo.pt",
                                             frmSendMail::listaAnexos(anexos.path(), "*.txt"), true,
                                             "recibos@exemplo.pt"));
    frmSendMail::descarregar();
    const QStringList msgs = smtp.mensagens();
    ASSERT_EQ(msgs.size(), 2);
    EXPECT_EQ(msgs.filter("Disposition-Notification-To: recibos@exemplo.pt").size(), 2);
    EXPECT_EQ(msgs.filter("Subject: =?UTF-8?B?").size(), 1); // the accented subject, encoded
    // Each of the two messages carries both files, so each name appears twice.
    QStringList nomes = smtp.anexos(tmp.path());
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{"dois.txt", "dois.txt", "um.txt", "um.txt"}));
    EXPECT_EQ(teste::lerTudo(tmp.filePath("um.txt")), QByteArray("primeiro anexo"));
}

TEST_F(Email, EnderecoComQuebraDeLinhaRecusado)
{
    parametros(false);
    // The address holds CR LF and a second RCPT command; the send is refused and nothing reaches
    // the sink.
    frmSendMail::AppendReceipient("a@exemplo.pt\r\nRCPT TO:<x@y.pt>", "", "", "S", "T");
    EXPECT_FALSE(frmSendMail::SendMailVarious("127.0.0.1", "", "", "empresa@exemplo.pt", "", false, ""));
    frmSendMail::descarregar();
    EXPECT_TRUE(smtp.mensagens().isEmpty());
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(respostas.pedidos()[0].texto.startsWith("Não foi possível enviar E-mail"));
}

TEST_F(Email, ComunicacaoNaoDeixaFicheirosNemEnviaCorreio)
{
    parametros(false);
    cPrinter p;
    ASSERT_TRUE(teste::iniciar(p, "TCN"));
    // Marks the document for the TCN queue with transaction V, entity C1 and document FT 1.
    p.ListagemToTCN("V", "C1", "FT", "1", "2024-01-01", "", "C", false, nullptr, "", false);
    // the queue gets the PDF, which is removed after it
    QString pdfFila;
    // Replaces the queue handler for this test and keeps the old one to restore afterwards. The
    // handler notes the PDF path only if the file exists when it is called, and it accepts only
    // transaction V for entity C1.
    auto anterior = impressao::instalarFilaTCN([&](const impressao::PedidoTCN& pd, QString&) {
        pdfFila = QFile::exists(pd.ficheiroPDF) ? pd.ficheiroPDF : QString();
        return pd.strTipoTransac == "V" && pd.strCodigoEntidade == "C1";
    });
    OpcoesShow o;
    o.strEmailDestino = "cliente@exemplo.pt";
    EXPECT_TRUE(p.Show(o));
    impressao::instalarFilaTCN(anterior);
    // The PDF existed while queued and is gone afterwards; no e-mail is sent and no export file is
    // left.
    EXPECT_FALSE(pdfFila.isEmpty());
    EXPECT_FALSE(QFile::exists(pdfFila));
    EXPECT_TRUE(smtp.mensagens().isEmpty());
    EXPECT_FALSE(QFile::exists(p.GetFilenameExportExcel()));
}

} // namespace

namespace {
// A self-signed certificate for the names given (subjectAltName), with its key.
struct Certificado {
    Certificado(const QTemporaryDir& dir, const QString& nome, const QString& nomes)
        : chave(dir.filePath(nome + ".key")), pem(dir.filePath(nome + ".pem"))
    {
        // openssl makes a 2-day self-signed certificate with an unencrypted key in the temporary
        // directory, its CN set to nome and its subjectAltName to nomes.
        teste::correr("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", chave, "-out", pem, "-days",
                                  "2", "-subj", "/CN=" + nome, "-addext", "subjectAltName=" + nomes});
    }
    QString chave, pem;
};

// SMTP over TLS against the sink: STARTTLS and TLS from the start with a
// certificate the client trusts; a certificate that does not verify (not
// trusted, or of another server) and a server without STARTTLS are refused,
// saying why, and nothing is delivered.
TEST(SmtpTls, StartTlsEImplicitoComCertificadoVerificado)
{
    QTemporaryDir tmp;
    const Certificado bom(tmp, "local", "IP:127.0.0.1,DNS:localhost");
    const Certificado outro(tmp, "outro", "DNS:outro.exemplo.pt");
    ASSERT_TRUE(QFile::exists(bom.pem) && QFile::exists(outro.pem));
    enum Modo { Plano, StartTls, Implicito };
    const struct {
        Modo servidor;
        const Certificado* certServidor;
        QString confianca; // the client's CA file ("" = the system's)
        const char* erro;  // the start of the refusal; nullptr: delivered
    } casos[] = {
        {StartTls, &bom, bom.pem, nullptr},
        {Implicito, &bom, bom.pem, nullptr},
        {StartTls, &bom, "", "O certificado do servidor SMTP 127.0.0.1 não foi reconhecido como válido"},
        {Implicito, &bom, "", "O certificado do servidor SMTP 127.0.0.1 não foi reconhecido como válido"},
        {StartTls, &outro, outro.pem, "O certificado do servidor SMTP 127.0.0.1 não foi reconhecido como válido"},
        {Plano, nullptr, bom.pem, "O servidor SMTP 127.0.0.1 não aceita ligações seguras (STARTTLS)"},
    };
    for (const auto& c : casos) {
        QStringList tls;
        // STARTTLS cases give aiosmtpd --tlscert/--tlskey, and implicit ones give
        // --smtpscert/--smtpskey; the plain case gives none.
        if (c.servidor == StartTls) tls = {"--tlscert", c.certServidor->pem, "--tlskey", c.certServidor->chave};
        if (c.servidor == Implicito) tls = {"--smtpscert", c.certServidor->pem, "--smtpskey", c.certServidor->chave};
        // A new sink for each case, so its mailbox starts empty.
        SmtpTeste smtp(tls);
        TarvoComUtils::CSendMail m;
        m.SMTPServer = "127.0.0.1";
        m.Port = smtp.porta;
        m.From = "empresa@exemplo.pt";
        m.CAInfo = c.confianca;
        // Only the implicit case starts TLS at connect. The others go through STARTTLS, which the
        // plain sink does not offer.
        m.TlsImplicito = c.servidor == Implicito;
        m.AddMessage("cliente@exemplo.pt", "", "", "Documento", "Segue em anexo.");
        const bool ok = m.Send(true, "");
        const std::string caso = tls.join(' ').toStdString() + " / " + c.confianca.toStdString();
        if (!c.erro) {
            EXPECT_TRUE(ok) << caso << ": " << m.LastError().toStdString();
            // Delivery to the maildir may lag the send, so the test waits up to 10 s for the
            // message.
            EXPECT_TRUE(QTest::qWaitFor([&] { return smtp.mensagens().size() == 1; }, 10000));
            EXPECT_TRUE(smtp.mensagens().value(0).contains("Subject: Documento")) << caso;
        } else {
            EXPECT_FALSE(ok) << caso;
            EXPECT_TRUE(m.LastError().startsWith(QString::fromUtf8(c.erro))) << caso << ": " << m.LastError().toStdString();
            EXPECT_TRUE(smtp.mensagens().isEmpty()) << caso;
        }
    }
}
} // namespace
