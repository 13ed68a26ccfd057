// Transport-document sending through our component to an HTTPS server on
// loopback.
#include "ServidorAT.h"
#include "core/EDivPassword.h"
#include "core/Sessao.h"
#include "fiscal/ComponenteAT.h"
#include "fiscal/frmEnviarDocSaft_WebService.h"
#include "platform/Definicoes.h"
#include "platform/Prompt.h"
#include "support/BaseTeste.h"

#include <QLabel>
#include <QPushButton>

namespace {

using Janela = frmEnviarDocSaft_WebService;
using Folhas = QList<QPair<QString, QString>>;

// The movement types cover each rule checked for guides: GT is reportable, GF is a third-party
// supplier guide from module FF, NR is not reported, AF is self-billing, GL has a lowercase
// classification and MX an unknown module. The GT document has an empty address, a postal code
// with a letter O, a lowercase country and version 000400000234. Its second line refers to guide
// GT GT/1.
const char* kDados[] = {
    "INSERT INTO TabTipoMov (Codigo, Descricao, Modulo, DocTranspEnviaAT, TipoMovClassifica, GuiaTransp, "
    "AutoFacturacao, DocContaTerc) VALUES ('GT', 'Guia de Transporte', 'FC', 1, 'GT', 0, 0, 0), "
    "('GF', 'Guia de Fornecedor', 'FF', 1, 'GR', 1, NULL, 1), ('NR', 'Não reportado', 'FC', 0, 'GT', 0, 0, "
    "0), "
    "('AF', 'Autofacturação', 'FC', 1, 'GT', 0, 1, 0), ('GL', 'Minúsculas', 'FC', 1, 'gr', 0, 0, 0), "
    "('MX', 'Outro módulo', 'XX', 1, 'GT', 0, 0, 0)",
    "INSERT INTO Clientes (Codigo, Descricao) VALUES ('C1', 'Cliente Um')",
    "INSERT INTO Fornece (Codigo, Descricao) VALUES ('F1', 'Fornecedor Um')",
    "INSERT INTO Armazens (Codigo, Carga_Morada, Carga_Localidade, Carga_CodPostal, Carga_Pais) VALUES "
    "('A1', 'Rua do Armazém', 'Braga', '4700-001', 'pt')",
    "INSERT INTO MovCliente (Tipo, Numero, Ano, Data, DataSys, Armazem, Codigo, Contribuinte, Descricao, "
    "Morada, "
    "Local, CodPostal, Pais, Matricula, VersaoApp) VALUES ('GT', '7', '2013', '2013-07-01', '2013-07-01 "
    "09:05:41', "
    "'A1', 'C1', '999999990', 'Cliente Um', '', 'Lisboa', '4O00-12', 'pt', '12-AB-34', '000400000234')",
    "INSERT INTO MovProduto (Codigo, Tipo, Numero, Ano, Descricao, QuantNormal, Unidade, Preco, GuiaRef) "
    "VALUES "
    "('P1', 'GT', 7, 2013, 'Parafuso', 10, 'UN', 0.5, NULL), ('P2', 'GT', 7, 2013, 'Porca', 2.5, 'KG', 3, "
    "'GT GT/1')",
};

class EnvioGuiasTeste : public ::testing::Test {
protected:
    // The company address ' ' and postal code '4000' are what the request test expects to see
    // filled out. The reporting start date equals the document date, so the date check passes, and
    // the 2-second timeout bounds the silent-server cases.
    void SetUp() override {
        ASSERT_TRUE(at.aCorrer());
        ASSERT_TRUE(horas.aCorrer());
        ConnEmpresa = srv.ligar();
        conn = srv.ligar();
        Janela::definirEsperaMs(0);
        for (const char* s : kDados)
            ASSERT_TRUE(srv.lig().executar(s)) << s;
        ASSERT_TRUE(srv.lig().executar(
            "INSERT INTO ParamGeral (NomeEmpresa, MoradaEmpresa, LocalidadeEmpresa, CodPostEmpresa, "
            "PaisEmpresa, "
            "ContribuinteEmpresa, Transp_ModoReporte, Transp_DesactivaEnvioTempoReal, Transp_WebPassword, "
            "Transp_WebSubUtilizador, Transp_WebTimeout, Transp_DataIniReporte, Transp_ActivaLog) VALUES "
            "('Empresa, Lda', ' ', 'Porto', '4000', 'PT', '500000000', 2, 0, ?, '2', 2, '2013-07-01', 1)",
            {EDiv::Encrypt_Novo("segredo")}));
    }
    // Some refusal cases install their own factories, so TearDown removes them along with the
    // hooks and restores the wait.
    void TearDown() override {
        ComponenteAT::instalarFabricas({}, {});
        Janela::instalarEnviadores({}, {});
        Janela::definirEsperaMs(1000);
        ConnEmpresa.fechar();
    }
    // With anulado true the guide is sent from its LOG_ copies, as DocumentoAnuladoDasCopias
    // shows.
    int16_t mandar(const QString& tipo = "GT", bool anulado = false, bool diferido = true) {
        return Janela::MandaDoc(conn, "C1", tipo, "7", "2013-07-01", codigo, descricao, false, diferido, true,
                                "C", anulado);
    }
    // Saft_Envio, Saft_RetornoAT_Cod, Saft_RetornoAT_Desc, ATDocCodeID of the document.
    QVariantList saft(const QString& tabela = "MovCliente") {
        // The default table is MovCliente; tests pass LOG_MovCliente or MovFornece to read the
        // outcome stored there. An empty list means the table has no row.
        auto rs = srv.lig().abrirRs(
            "SELECT Saft_Envio, Saft_RetornoAT_Cod, Saft_RetornoAT_Desc, ATDocCodeID FROM " + tabela);
        return rs.eof() ? QVariantList{} : QVariantList{rs.valor(0), rs.valor(1), rs.valor(2), rs.valor(3)};
    }
    // Counts the rows in DocTranspATRet, the log of AT replies.
    int registos() { return srv.lig().escalar("SELECT COUNT(*) FROM DocTranspATRet")->toInt(); }

    teste::DefinicoesTeste definicoes;
    teste::ServidorAT at;
    teste::ServidorHoras horas; // the resends ask the time server
    teste::ServidorTeste srv{{"ParamGeral", "TabTipoMov", "Armazens", "movcliente", "MovFornece",
                              "MovProduto", "HistoricoGuias", "log_movcliente", "LOG_MovProduto", "Clientes",
                              "Fornece", "TabPostal", "DadosTransporte", "DocTranspATRet", "Erros"}};
    db::Ligacao conn;
    int32_t codigo = 0;
    QString descricao;
    Prompt::RespostasGravadas prompts;
};

// Builds the four address leaves in the order the request carries them.
Folhas morada(const QString& m, const QString& l, const QString& cp, const QString& p) {
    return {{"Addressdetail", m}, {"City", l}, {"PostalCode", cp}, {"Country", p}};
}

TEST_F(EnvioGuiasTeste, OPedidoQueOServidorRecebe) {
    at.respostas({R"({"codigo": 0, "mensagem": "Registado", "codigoAT": "AT-123"})"});
    EXPECT_EQ(mandar(), 1);
    QByteArray corpo;
    Folhas f;
    ASSERT_TRUE(teste::umPedido(at, "/sgdtws/documentosTransporte", corpo, f));
    // The company's ' ' and '4000' go out as Desconhecido and 4000-000. The customer's empty
    // address, '4O00-12' and 'pt' go out as Desconhecido, 4000-120 and PT. The load address comes
    // from warehouse A1 with its country in capitals, and the unload address carries only the
    // customer's postal code and country.
    const Folhas esperadas = Folhas{{"TaxRegistrationNumber", "500000000"}, {"CompanyName", "Empresa, Lda"}} +
                             morada("Desconhecido", "Porto", "4000-000", "PT") +
                             Folhas{{"DocumentNumber", "GT GT/7"},  {"MovementStatus", "N"},
                                    {"MovementDate", "2013-07-01"}, {"MovementType", "GT"},
                                    {"CustomerTaxID", "999999990"}, {"CustomerName", "Cliente Um"}} +
                             morada("Desconhecido", "Lisboa", "4000-120", "PT") +
                             morada(QString::fromUtf8("Rua do Armazém"), "Braga", "4700-001", "PT") +
                             morada("", "", "4000-120", "PT") +
                             Folhas{{"MovementStartTime", "2013-07-01T09:05:00"},
                                    {"MovementEndTime", ""},
                                    {"VehicleID", "12-AB-34"},
                                    {"ProductDescription", "Parafuso"},
                                    {"Quantity", "10"},
                                    {"UnitOfMeasure", "UN"},
                                    {"UnitPrice", "0.5"},
                                    {"ProductDescription", "Porca"},
                                    {"Quantity", "2.5"},
                                    {"UnitOfMeasure", "KG"},
                                    {"UnitPrice", "3"},
                                    {"OriginatingON", "GT GT/1"}};
    // DataSys 09:05:41 goes out as 09:05:00 and the end time is empty. Quantities and prices lose
    // trailing zeros, and only P2, which has a GuiaRef, gets OriginatingON.
    EXPECT_EQ(f, esperadas);
    EXPECT_EQ(teste::elemento(corpo, "Username"), "500000000/2");
    EXPECT_EQ(teste::passwordDecifrada(corpo), "segredo");
    EXPECT_FALSE(corpo.contains("segredo")) << "the password never travels in plain";
    // The AT code AT-123 is stored as ATDocCodeID.
    EXPECT_EQ(saft(), QVariantList({1, 0, "Registado", "AT-123"}));
    const QString quando = srv.lig().escalar("SELECT Saft_DataEnvio FROM MovCliente")->toString();
    EXPECT_TRUE(QDateTime::fromString(quando, "yyyy-MM-dd HH:mm:ss").isValid()) << quando.toStdString();
    // An accepted guide also writes one DadosTransporte row.
    EXPECT_EQ(srv.lig().escalar("SELECT COUNT(*) FROM DadosTransporte")->toInt(), 1);
}

// A code 0 reply counts as success only with a non-blank codigoAT: " " gives result 0, Saft_Envio
// 0 and a null ATDocCodeID. Code -100 is also accepted and is stored as code 0 with an empty
// ATDocCodeID. Unlike invoices, code 33 keeps the server's message. An apostrophe is stored as an
// acute accent but reaches descricao unchanged. Silent or cut connections store only the first two
// columns and write no log row.
TEST_F(EnvioGuiasTeste, RespostasDoServico) {
    const struct {
        const char* caso;
        QStringList respostas;
        int16_t resultado;
        int pedidos;
        QVariantList guardado; // Saft_Envio, code, text, ATDocCodeID
        int32_t codigo;
        const char* descricao;
        int registos;
    } casos[] = {
        {"0 com código",
         {R"({"codigo": 0, "mensagem": "ok", "codigoAT": "AT-1"})"},
         1,
         1,
         {1, 0, "ok", "AT-1"},
         0,
         "ok",
         1},
        {"0 sem código",
         {R"({"codigo": 0, "mensagem": "ok", "codigoAT": " "})"},
         0,
         1,
         {0, 0, "ok", QVariant()},
         0,
         "ok",
         1},
        {"10 e depois 0",
         {R"({"codigo": 10, "mensagem": "tarde"})", R"({"codigo": 0, "codigoAT": "AT-2"})"},
         1,
         2,
         {1, 0, "", "AT-2"},
         0,
         "",
         2},
        {"9 duas vezes",
         {R"({"codigo": 9, "mensagem": "x"})", R"({"codigo": 9, "mensagem": "x"})", R"({"codigo": 0})"},
         0,
         2,
         {0, 9, "x", QVariant()},
         9,
         "x",
         2},
        {"-100", {R"({"codigo": -100, "mensagem": "aceite"})"}, 1, 1, {1, 0, "aceite", ""}, 0, "aceite", 1},
        {"33",
         {R"({"codigo": 33, "mensagem": "Invalid customertaxid"})"},
         0,
         1,
         {0, 33, "Invalid customertaxid", QVariant()},
         33,
         "Invalid customertaxid",
         1},
        {"apóstrofo",
         {R"({"codigo": 0, "mensagem": "it's ok", "codigoAT": "X'1"})"},
         1,
         1,
         {1, 0, QString::fromUtf8("it´s ok"), "X'1"},
         0,
         "it's ok",
         1},
        {"sem resposta", {R"({"accao": "calar"})"}, 0, 1, {0, -2147012894}, -2147012894, nullptr, 0},
        {"cortada a meio", {R"({"accao": "cortar"})"}, 0, 1, {0, -2147012866}, -2147012866, nullptr, 0},
    };
    for (const auto& c : casos) {
        // Clearing ATDocCodeID matters, because a filled one refuses the send, as the "já
        // comunicado" case shows.
        ASSERT_TRUE(srv.lig().executar("UPDATE MovCliente SET Saft_Envio = NULL, Saft_RetornoAT_Cod = NULL, "
                                       "Saft_RetornoAT_Desc = NULL, ATDocCodeID = NULL"));
        // The log is emptied so registos counts only this case's rows.
        ASSERT_TRUE(srv.lig().executar("DELETE FROM DocTranspATRet"));
        at.respostas(c.respostas);
        EXPECT_EQ(mandar(), c.resultado) << c.caso;
        EXPECT_EQ(at.pedidos().size(), c.pedidos) << c.caso;
        const QVariantList s = saft();
        // Values are compared as strings, and the length of guardado decides how many columns are
        // checked: only two in the no-reply cases.
        for (int i = 0; i < c.guardado.size(); ++i)
            EXPECT_EQ(s.value(i).toString(), c.guardado[i].toString()) << c.caso << " column " << i;
        // ATDocCodeID must be null when the case lists it as null or does not list it at all.
        EXPECT_EQ(s.value(3).isNull(),
                  c.guardado.size() > 3 && c.guardado[3].isNull() || c.guardado.size() <= 3)
            << c.caso;
        EXPECT_EQ(codigo, c.codigo) << c.caso;
        // A null descricao in the case means the message is not checked.
        if (c.descricao) EXPECT_EQ(descricao, QString::fromUtf8(c.descricao)) << c.caso;
        EXPECT_EQ(registos(), c.registos) << c.caso;
    }
    // This runs after the last case, which emptied the log before a cut connection, so an empty
    // table shows that case logged nothing.
    auto rs = srv.lig().abrirRs("SELECT Tipo, Numero, Ano FROM DocTranspATRet");
    EXPECT_TRUE(rs.eof()) << "no reply, no log row";
}

TEST_F(EnvioGuiasTeste, ApostrofoNoRegistoDaResposta) {
    at.respostas({R"({"codigo": 0, "mensagem": "it's ok", "codigoAT": "AT-9"})"});
    EXPECT_EQ(mandar(), 1);
    auto rs = srv.lig().abrirRs(
        "SELECT Tipo, Numero, Ano, ReturnCode, ReturnMessage, ReturnText FROM DocTranspATRet");
    ASSERT_FALSE(rs.eof());
    // The log row keys the document as GT, 7, 2013.
    EXPECT_EQ(rs.texto(0) + rs.texto(1) + "/" + rs.texto(2), "GT7/2013");
    EXPECT_EQ(rs.valor(3).toInt(), 0);
    EXPECT_EQ(rs.texto(4), QString::fromUtf8("it´s ok"));
    EXPECT_TRUE(rs.texto(5).contains(QString::fromUtf8("it´s ok"))) << rs.texto(5).toStdString();
    // ReturnText keeps no apostrophe at all, while the message inside it has the acute accent.
    EXPECT_FALSE(rs.texto(5).contains('\''));
}

// Each case prepares a refusal and, where it has one, undoes it after the check; the two deleting
// cases come last because they have no undo. The report is the generic heading, the reason and a
// CRLF, and codigo and descricao are 0 and empty. A lowercase company country is refused although
// the customer's 'pt' is accepted. A closed port and each missing component all give the same
// no-Internet text.
TEST_F(EnvioGuiasTeste, RecusasAntesDoEnvio) {
    const struct {
        const char* caso;
        const char* tipo;
        std::function<void()> preparar, desfazer;
        const char* texto;
    } casos[] = {
        {"modo", "GT", [&] { srv.lig().executar("UPDATE ParamGeral SET Transp_ModoReporte = 1"); },
         [&] { srv.lig().executar("UPDATE ParamGeral SET Transp_ModoReporte = NULL"); },
         "Modo de Envio não é por WEB"},
        {"desactivado", "GT",
         [&] { srv.lig().executar("UPDATE ParamGeral SET Transp_DesactivaEnvioTempoReal = 1"); },
         [&] { srv.lig().executar("UPDATE ParamGeral SET Transp_DesactivaEnvioTempoReal = 0"); },
         "Modo de Envio desactivado"},
        {"país da empresa", "GT", [&] { srv.lig().executar("UPDATE ParamGeral SET PaisEmpresa = 'pt'"); },
         [&] { srv.lig().executar("UPDATE ParamGeral SET PaisEmpresa = 'PT'"); },
         "Sem País Definido nos Parâmetros Gerais"},
        {"não reportado", "NR", {}, {}, "Tipo de Movimento não é para reportar à AT."},
        {"tipo inexistente", "ZZ", {}, {}, "Tipo de Movimento não é para reportar à AT."},
        {"autofacturação", "AF", {}, {}, "Tipo de Autofacturação. Não pode ser enviado."},
        {"classificação", "GL", {}, {}, "Tipo de Movimento sem enquadramento"},
        {"módulo", "MX", {}, {}, "Módulo desconhecido -> XX"},
        {"já comunicado", "GT", [&] { srv.lig().executar("UPDATE MovCliente SET ATDocCodeID = 'ABC'"); },
         [&] { srv.lig().executar("UPDATE MovCliente SET ATDocCodeID = NULL"); },
         "Documento já tem o campo (ATDocCodeID) preenchido"},
        {"versão", "GT", [&] { srv.lig().executar("UPDATE MovCliente SET VersaoApp = '000400000233'"); },
         [&] { srv.lig().executar("UPDATE MovCliente SET VersaoApp = NULL"); },
         "O Documento foi processado antes da versão 4.0.234"},
        {"data", "GT",
         [&] { srv.lig().executar("UPDATE ParamGeral SET Transp_DataIniReporte = '2013-07-02'"); },
         [&] { srv.lig().executar("UPDATE ParamGeral SET Transp_DataIniReporte = NULL"); },
         "Data inferior à data do Transporte"},
        {"linha sem unidade", "GT",
         [&] { srv.lig().executar("UPDATE MovProduto SET Unidade = NULL WHERE Codigo = 'P2'"); },
         [&] { srv.lig().executar("UPDATE MovProduto SET Unidade = 'KG'"); },
         "A linha 2 do documento não tem unidade: o documento não pode ser enviado."},
        {"porta fechada", "GT", [] { teste::ServidorAT::enderecos(teste::ServidorAT::portaFechada()); },
         [&] { teste::ServidorAT::enderecos(at.porta()); }, "Sem ligação à Internet!"},
        {"sem o componente das guias", "GT",
         [] { ComponenteAT::instalarFabricas({}, [] { return std::unique_ptr<WSGuiasAT>(); }); },
         [] { ComponenteAT::instalarFabricas({}, {}); }, "Sem ligação à Internet!"},
        {"sem o componente das facturas", "GT",
         [] { ComponenteAT::instalarFabricas([] { return std::unique_ptr<WSFacturasAT>(); }, {}); },
         [] { ComponenteAT::instalarFabricas({}, {}); }, "Sem ligação à Internet!"},
        {"sem linhas",
         "GT",
         [&] { srv.lig().executar("DELETE FROM MovProduto"); },
         {},
         "Documento não Encontrado"},
        {"sem ParamGeral", "GT", [&] { srv.lig().executar("DELETE FROM ParamGeral"); }, {}, "Sem ParamGeral"},
    };
    QStringList relatorios;
    // Only the guide hook is installed; the invoice hook stays empty.
    Janela::instalarEnviadores({}, [&](Janela& j) {
        j.enviarGuia();
        relatorios << j.lblRelatorio->text();
        j.findChild<QPushButton*>("cmdCancelar")->click();
    });
    for (const auto& c : casos) {
        if (c.preparar) c.preparar();
        relatorios.clear();
        // A non-deferred send shows the window, so the hook can read the report and cancel.
        EXPECT_EQ(mandar(c.tipo, false, false), 0) << c.caso;
        EXPECT_EQ(relatorios, QStringList{QString::fromUtf8("Não foi possível efectuar o Envio!\r\n\r\n") +
                                          QString::fromUtf8(c.texto) + "\r\n"})
            << c.caso;
        EXPECT_EQ(codigo, 0) << c.caso;
        EXPECT_EQ(descricao, "") << c.caso;
        if (c.desfazer) c.desfazer();
    }
    // Across all cases no request reached the server, nothing was stored and nothing was logged.
    EXPECT_TRUE(at.pedidos().isEmpty());
    EXPECT_TRUE(saft().value(0).isNull()) << "nothing stored";
    EXPECT_EQ(registos(), 0);
}

// A foreign load address is refused before any request. The document stores Saft_Envio 0, code
// -1000 and the message, and the send returns 0.
TEST_F(EnvioGuiasTeste, MoradaForaDePortugal) {
    ASSERT_TRUE(srv.lig().executar("UPDATE Armazens SET Carga_Pais = 'ES'"));
    at.respostas({R"({"codigo": 0, "codigoAT": "AT-1"})"});
    EXPECT_EQ(mandar(), 0);
    EXPECT_TRUE(at.pedidos().isEmpty());
    EXPECT_EQ(saft().mid(0, 3),
              QVariantList({0, -1000,
                            "As moradas a reportar à AT tem que ser nacionais. Este documento não será "
                            "reportado."}));
}

// A cancelled guide is built from its LOG_ copies: status A, the earlier ATDocCodeID and the line
// from LOG_MovProduto. The outcome is written to LOG_MovCliente, while MovCliente keeps a null
// Saft_Envio.
TEST_F(EnvioGuiasTeste, DocumentoAnuladoDasCopias) {
    for (const char* s : {
             "INSERT INTO LOG_MovCliente (Tipo, Numero, Ano, Data, Codigo, Contribuinte, Descricao, Morada, "
             "Local, "
             "CodPostal, Pais, ATDocCodeID) VALUES ('GT', '7', '2013', '2013-07-01', 'C1', '999999990', "
             "'Cliente Um', "
             "'Rua', 'Lisboa', '1000-001', 'PT', 'AT-ANTIGO')",
             "INSERT INTO LOG_MovProduto (Tipo, Numero, Ano, Descricao, QuantNormal, Unidade, Preco) VALUES "
             "('GT', '7', '2013', 'Anulada', 1, 'UN', 2)",
             "UPDATE MovCliente SET ATDocCodeID = 'AT-ANTIGO'",
         })
        ASSERT_TRUE(srv.lig().executar(s)) << s;
    at.respostas({R"({"codigo": 0, "mensagem": "anulado", "codigoAT": "AT-ANTIGO"})"});
    EXPECT_EQ(mandar("GT", true), 1);
    QByteArray corpo;
    Folhas f;
    ASSERT_TRUE(teste::umPedido(at, "/sgdtws/documentosTransporte", corpo, f));
    EXPECT_EQ(teste::elemento(corpo, "MovementStatus"), "A");
    EXPECT_EQ(teste::elemento(corpo, "ATDocCodeID"), "AT-ANTIGO");
    EXPECT_EQ(teste::elemento(corpo, "ProductDescription"), "Anulada");
    EXPECT_EQ(saft("LOG_MovCliente"), QVariantList({1, 0, "anulado", "AT-ANTIGO"}));
    EXPECT_TRUE(saft().value(0).isNull()) << "the live document is left alone";
}

// GF is a third-party supplier guide. The document comes from MovFornece, goes out with
// MovementStatus T and the supplier's number as SupplierTaxID, and takes its start time from
// DataSys 10:30:00. The first line described is the one in HistoricoGuias, not the MovProduto
// line.
TEST_F(EnvioGuiasTeste, FornecedorPorContaDeTerceirosComHistorico) {
    for (const char* s : {
             "INSERT INTO MovFornece (Tipo, Numero, Ano, Data, DataSys, Armazem, Codigo, Contribuinte, "
             "Descricao, "
             "Morada, Local, CodPostal, Pais) VALUES ('GF', '7', '2013', '2013-07-01', '2013-07-01 "
             "10:30:00', 'A1', "
             "'F1', '500100200', 'Fornecedor Um', 'Rua F', 'Aveiro', '3800-001', 'PT')",
             "INSERT INTO HistoricoGuias (Codigo, Tipo, Numero, Ano, Descricao, QuantNormal, Unidade, Preco) "
             "VALUES "
             "('P9', 'GF', '7', '2013', 'Do histórico', 4, 'CX', 1.25)",
             "INSERT INTO MovProduto (Codigo, Tipo, Numero, Ano, Descricao, QuantNormal, Unidade, Preco) "
             "VALUES "
             "('P8', 'GF', 7, 2013, 'Da linha', 1, 'UN', 1)",
         })
        ASSERT_TRUE(srv.lig().executar(s)) << s;
    at.respostas({R"({"codigo": 0, "codigoAT": "AT-F"})"});
    EXPECT_EQ(mandar("GF"), 1);
    QByteArray corpo;
    Folhas f;
    ASSERT_TRUE(teste::umPedido(at, "/sgdtws/documentosTransporte", corpo, f));
    EXPECT_EQ(teste::elemento(corpo, "MovementStatus"), "T");
    EXPECT_EQ(teste::elemento(corpo, "SupplierTaxID"), "500100200");
    EXPECT_EQ(teste::elemento(corpo, "ProductDescription"), QString::fromUtf8("Do histórico"));
    EXPECT_EQ(teste::elemento(corpo, "MovementStartTime"), "2013-07-01T10:30:00");
    // The outcome and ATDocCodeID land in MovFornece.
    EXPECT_EQ(saft("MovFornece"), QVariantList({1, 0, "", "AT-F"}));
}

// The trigger aborts any update that sets Saft_Envio to 1, so storing the acceptance fails. The
// send still returns 1, one prompt names the document, the AT code and the database error, and the
// reply log keeps the answer even with Transp_ActivaLog 0.
TEST_F(EnvioGuiasTeste, RespostaAceiteNuncaSePerde) {
    ASSERT_TRUE(srv.lig().executar("UPDATE ParamGeral SET Transp_ActivaLog = 0"));
    ASSERT_TRUE(
        srv.lig().executar("CREATE TRIGGER recusa BEFORE UPDATE ON movcliente WHEN NEW.Saft_Envio = 1 "
                           "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));
    at.respostas({R"({"codigo": 0, "mensagem": "ok", "codigoAT": "AT-77"})"});
    EXPECT_EQ(mandar(), 1);
    ASSERT_EQ(prompts.pedidos().size(), 1u);
    const QString texto = prompts.pedidos().front().texto;
    EXPECT_TRUE(texto.contains("GT 7/2013") && texto.contains("AT-77") && texto.contains("disco cheio"))
        << texto.toStdString();
    auto rs = srv.lig().abrirRs("SELECT ReturnCode, ReturnMessage, ReturnText FROM DocTranspATRet");
    ASSERT_FALSE(rs.eof()) << "the answer is kept in the reply log";
    EXPECT_TRUE(rs.texto(2).contains("AT-77"));
}

// The resend after a reply about the clock goes out with the time server's
// clock, though the guide and the clock are two objects of the component.
TEST_F(EnvioGuiasTeste, ReenvioComAHoraDoServidorDeHoras) {
    // With the time server one hour ahead, the resend after code 10 carries a time 3600 * 1000 ms
    // past the window of the first request. The acceptance is stored as Saft_Envio 1 with code 0.
    teste::ServidorHoras adiantado(teste::ServidorHoras::Modo::Responder, 3600);
    ASSERT_TRUE(adiantado.aCorrer());
    at.respostas({R"({"codigo": 10})", R"({"codigo": 0, "codigoAT": "AT-2"})"});
    const QDateTime antes = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(mandar(), 1);
    const QDateTime depois = QDateTime::currentDateTimeUtc();
    const auto pedidos = at.pedidos();
    ASSERT_EQ(pedidos.size(), 2);
    EXPECT_TRUE(teste::horaDoPedido(pedidos[0].corpo, antes, depois, 0));
    EXPECT_TRUE(teste::horaDoPedido(pedidos[1].corpo, antes, depois, 3600 * 1000));
    EXPECT_EQ(saft().mid(0, 2), QVariantList({1, 0}));
}

} // namespace
