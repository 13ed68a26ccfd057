// Invoice sending through our component to an HTTPS server on loopback.
#include "ServidorAT.h"
#include "core/EDivPassword.h"
#include "core/Sessao.h"
#include "fiscal/ComponenteAT.h"
#include "fiscal/frmEnviarDocSaft_WebService.h"
#include "platform/Definicoes.h"
#include "platform/Prompt.h"
#include "session/Segredos.h"
#include "support/BaseTeste.h"

#include <QLabel>
#include <QTimer>

namespace {

using Janela = frmEnviarDocSaft_WebService;
using Folhas = QList<QPair<QString, QString>>;

// Fixture shared by every test here. It runs a loopback AT server, a time server and two
// connections to the test database, and holds one FR document, number 7 of 2013, with a taxed VAT
// group and an exempt one, so each test sends that single row through the HTTPS component.
class EnvioFacturasServicoTeste : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT_TRUE inside SetUp ends the test before any data is inserted when a loopback
        // server did not start.
        ASSERT_TRUE(at.aCorrer());
        ASSERT_TRUE(horas.aCorrer());
        // Both connections come from the same test server. ConnEmpresa is the shared company
        // connection that TearDown closes, while conn is the one handed to MandaDoc.
        ConnEmpresa = srv.ligar();
        conn = srv.ligar();
        // A zero wait keeps the window from pausing during sends; TearDown puts back 1000 so later
        // suites start from that value.
        Janela::definirEsperaMs(0);
        // The document's figures: group one nets 110 - 10 = 100 with 23 of VAT at 23%, and group
        // two is 50 exempt with reason 'x', so 100 + 23 + 50 = 173 = TotalDoc. The request test
        // expects these as NetTotal 150, TaxPayable 23 and GrossTotal 173.
        for (const char* s : {
                 "INSERT INTO TabTipoMov (Codigo, Descricao, TipoMovClassifica, AutoFacturacao) VALUES "
                 "('FR', 'Factura-Recibo', 'FR', 0)",
                 "INSERT INTO TabIva (Codigo, Saft_TaxType, Saft_TaxCountryRegion, Saft_TaxCode) VALUES "
                 "('N', 'IVA', 'PT', 'NOR'), ('I', 'IVA', 'PT', 'ISE')",
                 "INSERT INTO MovCliente (Tipo, Numero, Ano, Data, Codigo, Contribuinte, Pais, Armazem, "
                 "TotalDoc, "
                 "TabIva1, TaxIva1, Valor1, Desconto1, ValIva1, TabIva2, Valor2, TabIva2MotivoIse) VALUES "
                 "('FR', '7', '2013', '2013-02-05', 'C1', '999999990', 'PT', 'A1', 173, 'N', 23, 110, 10, "
                 "23, "
                 "'I', 50, 'x')",
             })
            ASSERT_TRUE(srv.lig().executar(s)) << s;
        // The password holds a quote, an ampersand and angle brackets, so the request test can
        // check that it comes through encryption and the XML body intact. The timeout of 2 is what
        // the silent-server case quotes as "2 segundos".
        ASSERT_TRUE(srv.lig().executar("INSERT INTO ParamGeral (DesactivaEnvioTempoReal, Saft_WebPassword, "
                                       "Saft_WebSubUtilizador, ContribuinteEmpresa, Saft_WebTimeOut) VALUES "
                                       "(0, ?, '1', '500000000', 2)",
                                       {EDiv::Encrypt_Novo("p'ass&<w>")}));
    }
    // The sender hooks are static, so they are cleared here to keep one test's hook out of the
    // next.
    void TearDown() override {
        Janela::instalarEnviadores({}, {});
        Janela::definirEsperaMs(1000);
        ConnEmpresa.fechar();
    }
    // Sends FR 7 of customer C1 dated 2013-02-05 in deferred mode. MandaDoc fills codigo and
    // descricao with the AT code and message, and returns 1 when the AT accepted the invoice and 0
    // in every refusal or failure these tests exercise.
    int16_t mandar() {
        return Janela::MandaDoc(conn, "C1", "FR", "7", "2013-02-05", codigo, descricao, false, true, false,
                                "C", false);
    }
    // The table holds only the one document, so the first row is that document: Saft_Envio, the AT
    // return code and the stored message.
    QVariantList saft() {
        auto rs =
            srv.lig().abrirRs("SELECT Saft_Envio, Saft_RetornoAT_Cod, Saft_RetornoAT_Desc FROM MovCliente");
        return {rs.valor(0), rs.valor(1), rs.valor(2)};
    }

    teste::DefinicoesTeste definicoes;
    teste::ServidorAT at;
    teste::ServidorHoras horas; // the resends ask the time server
    // Tables the test server provides for these sends; the document lives in movcliente.
    teste::ServidorTeste srv{
        {"ParamGeral", "TabTipoMov", "TabIva", "Armazens", "movcliente", "Clientes", "Erros"}};
    db::Ligacao conn;
    int32_t codigo = 0;
    QString descricao;
    Prompt::RespostasGravadas prompts;
};

// One accepted send: the single request's leaf elements are compared in order, then the
// credentials and the stored outcome.
TEST_F(EnvioFacturasServicoTeste, OPedidoQueOServidorRecebe) {
    // The reply message carries an apostrophe, which is stored turned into an acute accent.
    at.respostas({R"({"codigo": 0, "mensagem": "Documento it's registado"})"});
    EXPECT_EQ(mandar(), 1);
    QByteArray corpo;
    Folhas f;
    ASSERT_TRUE(teste::umPedido(at, "/fews/faturas", corpo, f));
    // The exempt group goes out with TaxPercentage 0 and TaxExemptionReason M99 for its stored
    // reason 'x'. The FR document goes out as InvoiceType FT with number "FT FR/7".
    EXPECT_EQ(f, Folhas({{"TaxRegistrationNumber", "500000000"},
                         {"InvoiceNo", "FT FR/7"},
                         {"InvoiceDate", "2013-02-05"},
                         {"InvoiceType", "FT"},
                         {"InvoiceStatus", "N"},
                         {"CustomerTaxID", "999999990"},
                         {"CreditAmount", "100"},
                         {"TaxType", "IVA"},
                         {"TaxCountryRegion", "PT"},
                         {"TaxPercentage", "23"},
                         {"CreditAmount", "50"},
                         {"TaxType", "IVA"},
                         {"TaxCountryRegion", "PT"},
                         {"TaxPercentage", "0"},
                         {"TaxExemptionReason", "M99"},
                         {"TaxPayable", "23"},
                         {"NetTotal", "150"},
                         {"GrossTotal", "173"}}));
    // The username joins ContribuinteEmpresa and Saft_WebSubUtilizador with a slash.
    EXPECT_EQ(teste::elemento(corpo, "Username"), "500000000/1");
    EXPECT_EQ(teste::passwordDecifrada(corpo), "p'ass&<w>");
    EXPECT_FALSE(corpo.contains("p'ass")) << "the password never travels in plain";
    // Saft_Envio 1 and code 0 mark the document as accepted.
    EXPECT_EQ(saft(), QVariantList({1, 0, QString::fromUtf8("Documento it´s registado")}));
}

// Each case queues replies on the server and then checks the return value, how many requests
// arrived, the final code, a fragment of the message and two stored columns. "9 duas vezes" queues
// a third reply that stays unused, so a clock code leads to at most one resend. Code 33 is not
// resent, and its message becomes a Portuguese text. A silent or cut connection gives a negative
// code and a message naming the 2-second timeout or the interruption.
TEST_F(EnvioFacturasServicoTeste, RespostasEFalhas) {
    const struct {
        const char* caso;
        QStringList respostas;
        int16_t resultado;
        int pedidos;
        int32_t codigo;
        const char* naDescricao;
    } casos[] = {
        {"10 e depois 0", {R"({"codigo": 10})", R"({"codigo": 0})"}, 1, 2, 0, ""},
        {"9 duas vezes",
         {R"({"codigo": 9})", R"({"codigo": 9})", R"({"codigo": 0})"},
         0,
         2,
         9,
         "Credencial Expirada"},
        {"33",
         {R"({"codigo": 33, "mensagem": "Invalid customertaxid"})"},
         0,
         1,
         33,
         "Contribuinte do cliente inválido"},
        {"sem resposta", {R"({"accao": "calar"})"}, 0, 1, -2147012894, "não respondeu dentro de 2 segundos"},
        {"cortada a meio", {R"({"accao": "cortar"})"}, 0, 1, -2147012866, "foi interrompida"},
    };
    // The same row is sent again in every case, and the stored columns are read after each send.
    for (const auto& c : casos) {
        at.respostas(c.respostas);
        EXPECT_EQ(mandar(), c.resultado) << c.caso;
        EXPECT_EQ(at.pedidos().size(), c.pedidos) << c.caso;
        EXPECT_EQ(codigo, c.codigo) << c.caso;
        EXPECT_TRUE(descricao.contains(QString::fromUtf8(c.naDescricao)))
            << c.caso << ": " << descricao.toStdString();
        const QVariantList s = saft();
        EXPECT_EQ(s[0].toInt(), c.resultado) << c.caso;
        EXPECT_EQ(s[1].toInt(), c.codigo) << c.caso;
    }
}

// In each case the send fails before any request reaches the server: a closed port, a CA file that
// does not confirm the server, an http address, and a client certificate opened with the wrong
// password. Settings persist between cases, so each preparation also puts back what the previous
// one changed.
TEST_F(EnvioFacturasServicoTeste, ServidorSemLigacaoOuSemConfianca) {
    const struct {
        const char* caso;
        std::function<void()> preparar;
        int32_t codigo;
        const char* naDescricao;
    } casos[] = {
        {"porta fechada", [] { teste::ServidorAT::enderecos(teste::ServidorAT::portaFechada()); },
         -2147012867, "não aceita ligações em 127.0.0.1:"},
        {"servidor não confirmado",
         [this] {
             // Points the addresses back at the live server after the closed-port case, so only
             // the CA file differs.
             teste::ServidorAT::enderecos(at.porta());
             Definicoes::SaveSetting("WQuorvant", "WebServiceAT", "FicheiroCA",
                                     teste::ServidorAT::pastaCertificados() + "/publica.pem");
         },
         -2147012721, "não foi confirmado"},
        {"endereço sem https",
         [this] {
             // The expected message is about the scheme, although the CA file from the previous
             // case is still the one that does not confirm the server.
             Definicoes::SaveSetting("WQuorvant", "WebServiceAT", "EnderecoFacturas",
                                     "http://127.0.0.1:" + QString::number(at.porta()) + "/fews/faturas");
         },
         -2147012867, "não é um endereço https válido"},
        {"password do certificado do cliente",
         [this] {
             // Resetting the addresses undoes the http address, and servidor.pem lets the server
             // be confirmed, so the only difference left is the stored client-certificate
             // password.
             teste::ServidorAT::enderecos(at.porta());
             Definicoes::SaveSetting("WQuorvant", "WebServiceAT", "FicheiroCA",
                                     teste::ServidorAT::pastaCertificados() + "/servidor.pem");
             Segredos::gravar("PasswordCertificadoAT", "outra-password");
         },
         -2147012721, "TarvoWS_AT_2014.pfx\" não pode ser aberto: a password não é a certa"},
    };
    for (const auto& c : casos) {
        c.preparar();
        at.respostas({R"({"codigo": 0})"});
        EXPECT_EQ(mandar(), 0) << c.caso;
        // An empty request list shows the send stopped before anything went out.
        EXPECT_TRUE(at.pedidos().isEmpty()) << c.caso;
        EXPECT_EQ(codigo, c.codigo) << c.caso;
        EXPECT_TRUE(descricao.contains(QString::fromUtf8(c.naDescricao)))
            << c.caso << ": " << descricao.toStdString();
        EXPECT_EQ(saft().value(1).toInt(), c.codigo) << c.caso;
        // The stored certificate password must not be echoed in the message.
        EXPECT_FALSE(descricao.contains("outra-password")) << c.caso;
    }
}

} // namespace

namespace {
// The server stays silent for the whole 2-second timeout while a 50 ms timer counts ticks. At
// least 10 ticks means the event loop kept running for 500 ms or more during the send.
TEST_F(EnvioFacturasServicoTeste, AJanelaContinuaVivaEnquantoEspera) {
    at.respostas({R"({"accao": "calar"})"});
    int batidas = 0;
    QTimer relogio;
    relogio.setInterval(50);
    QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
    relogio.start();
    EXPECT_EQ(mandar(), 0);
    EXPECT_GE(batidas, 10) << "the window's events run during the two seconds without an answer";
}
} // namespace

namespace {
// The one resend after a reply about the clock goes out with the time
// server's clock; when the server does not answer it goes out as before and
// the report says why.
TEST_F(EnvioFacturasServicoTeste, ReenvioComAHoraDoServidorDeHoras) {
    const struct {
        const char* caso;
        teste::ServidorHoras::Modo modo;
        QStringList respostas;
        int16_t resultado;
        qint64 segundoPedido; // seconds the resend's clock is ahead
        const char* noRelatorio;
    } casos[] = {
        {"servidor uma hora adiantado",
         teste::ServidorHoras::Modo::Responder,
         {R"({"codigo": 10})", R"({"codigo": 0})"},
         1,
         3600,
         ""},
        {"servidor sem resposta",
         teste::ServidorHoras::Modo::Calar,
         {R"({"codigo": 9})", R"({"codigo": 9})"},
         0,
         0,
         "O servidor de horas 127.0.0.1:"},
    };
    // Holds the report label's text, read by the invoice hook right after enviarFactura; the guide
    // hook stays empty.
    QString relatorio;
    Janela::instalarEnviadores(
        [&](Janela& j) {
            j.enviarFactura();
            relatorio = j.lblRelatorio->text();
        },
        {});
    for (const auto& c : casos) {
        // Each case runs its own time server with its clock 3600 seconds ahead, either answering
        // or silent.
        teste::ServidorHoras servidor(c.modo, 3600);
        ASSERT_TRUE(servidor.aCorrer()) << c.caso;
        at.respostas(c.respostas);
        // antes and depois bracket the send. horaDoPedido checks that a request's time falls
        // between them, shifted by the given milliseconds: 0 for the first request, and 3600 *
        // 1000 for the resend when the time server answered.
        const QDateTime antes = QDateTime::currentDateTimeUtc();
        EXPECT_EQ(mandar(), c.resultado) << c.caso;
        const QDateTime depois = QDateTime::currentDateTimeUtc();
        const auto pedidos = at.pedidos();
        // Both cases expect exactly two requests: one resend after code 10 or after the first code
        // 9.
        ASSERT_EQ(pedidos.size(), 2) << c.caso;
        EXPECT_TRUE(teste::horaDoPedido(pedidos[0].corpo, antes, depois, 0)) << c.caso;
        EXPECT_TRUE(teste::horaDoPedido(pedidos[1].corpo, antes, depois, c.segundoPedido * 1000)) << c.caso;
        EXPECT_TRUE(relatorio.contains(QString::fromUtf8(c.noRelatorio)))
            << c.caso << ": " << relatorio.toStdString();
        // The report names the time server only in the silent case, whose expected text is
        // non-empty; an empty expected text makes the right side false.
        EXPECT_EQ(relatorio.contains("servidor de horas"), *c.noRelatorio != 0) << c.caso;
    }
}
} // namespace
