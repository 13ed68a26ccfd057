// Invoice sending through a recording component.
#include "core/EDivPassword.h"
#include "core/Sessao.h"
#include "fiscal/ComponenteAT.h"
#include "fiscal/frmEnviarDocSaft_WebService.h"
#include "platform/Prompt.h"
#include "support/BaseTeste.h"

#include <QLabel>
#include <QPushButton>
#include <deque>

namespace {

using Janela = frmEnviarDocSaft_WebService;

// Records what the recording component saw during sends: the VAT lines added, the arguments of
// each send, how many clock synchronisations ran, and the queue of replies, one taken per send.
struct Registo {
    QList<QVariantList> linhas;
    QList<QVariantList> envios;
    int sincronizacoes = 0;
    // An empty optional stands for a send that got no reply.
    std::deque<std::optional<RespostaFacturaAT>> respostas;
};

// Component created through ComponenteAT's factory. It writes into a Registo held by reference, so
// the fixture's reg must outlive every instance.
struct FacturasGravadas : WSFacturasAT {
    explicit FacturasGravadas(Registo& r) : reg(r) {}
    void AdicionaLinhaIVA(const QVariantList& v) override { reg.linhas.append(v); }
    // Takes the front reply. When that reply is empty, a failure code and text are put into
    // *m_falha before the arguments are recorded and the empty reply is returned.
    std::optional<RespostaFacturaAT> EnviaFactura(const QVariantList& v) override {
        if (reg.respostas.front() == std::nullopt) *m_falha = FalhaAT{-2147012889, "sem resposta"};
        reg.envios.append(v);
        auto r = reg.respostas.front();
        reg.respostas.pop_front();
        return r;
    }
    // The count after the increment is at least 1, so every synchronisation reports success.
    bool SincronizaDataHora() override { return ++reg.sincronizacoes; }
    Registo& reg;
};

// Every test here sends through FacturasGravadas instead of the network. The data includes
// movement types FT, FR, a GR guide and an AF self-billing type, two VAT codes and warehouse A1.
class EnvioFacturasTeste : public ::testing::Test {
protected:
    void SetUp() override {
        ConnEmpresa = srv.ligar();
        conn = srv.ligar();
        Janela::definirEsperaMs(0);
        // The factory captures this, so each created component writes into reg; TearDown removes
        // the factory.
        ComponenteAT::instalarFabricas([this] { return std::make_unique<FacturasGravadas>(reg); }, {});
        for (const char* s : {
                 "INSERT INTO TabTipoMov (Codigo, Descricao, TipoMovClassifica, AutoFacturacao) VALUES "
                 "('FT', 'Factura', 'FT', 0), ('FR', 'Factura-Recibo', 'FR', 0), ('GR', 'Guia', 'GR', 0), "
                 "('AF', 'Autofactura', 'FT', 1)",
                 "INSERT INTO TabIva (Codigo, Saft_TaxType, Saft_TaxCountryRegion, Saft_TaxCode) VALUES "
                 "('N', 'IVA', 'PT', 'NOR'), ('I', 'IVA', 'PT', 'ISE')",
                 "INSERT INTO Armazens (Codigo, ClassificacaoIvaIsento) VALUES ('A1', 'PT-AC')",
             })
            ASSERT_TRUE(srv.lig().executar(s)) << s;
        // Sub-user '123/1' and password "segredo" appear verbatim in each send's arguments.
        ASSERT_TRUE(srv.lig().executar("INSERT INTO ParamGeral (DesactivaEnvioTempoReal, Saft_WebPassword, "
                                       "Saft_WebSubUtilizador, ContribuinteEmpresa, Saft_WebTimeOut) VALUES "
                                       "(0, ?, '123/1', '500000000', 20)",
                                       {EDiv::Encrypt_Novo("segredo")}));
    }
    void TearDown() override {
        ComponenteAT::instalarFabricas({}, {});
        Janela::instalarEnviadores({}, {});
        Janela::definirEsperaMs(1000);
        ConnEmpresa.fechar();
    }
    // Number 7 of that type; `grupos`: the VAT columns, " SELECT ", their values.
    void documento(const QString& tipo, const QString& grupos) {
        const QStringList g = grupos.split(" SELECT ");
        ASSERT_TRUE(srv.lig().executar("INSERT INTO MovCliente (Tipo, Numero, Ano, Data, Codigo, Contribuinte, Pais, "
                                       "Armazem, TotalDoc" + g[0] + " SELECT '" + tipo + "', '7', '2013', "
                                       "'2013-02-05', 'C1', '999999990', 'PT', 'A1', 246, " + g[1]));
    }
    // Sends the document FT/FR... number 7 in deferred mode (no waiting for the user).
    int16_t mandar(const QString& tipo = "FT", bool diferido = true) {
        return Janela::MandaDoc(conn, "C1", tipo, "7", "2013-02-05", codigo, descricao, false, diferido, false, "C",
                                false);
    }
    QVariantList saft() {
        auto rs = srv.lig().abrirRs("SELECT Saft_Envio, Saft_DataEnvio, Saft_RetornoAT_Cod, Saft_RetornoAT_Desc FROM "
                                    "MovCliente");
        // Returns an empty list when the document row is gone, so callers use value() or check the
        // size.
        return rs.eof() ? QVariantList{} : QVariantList{rs.valor(0), rs.valor(1), rs.valor(2), rs.valor(3)};
    }

    teste::ServidorTeste srv{{"ParamGeral", "TabTipoMov", "TabIva", "Armazens", "movcliente", "Clientes", "Erros"}};
    db::Ligacao conn;
    Registo reg;
    int32_t codigo = 0;
    QString descricao;
    Prompt::RespostasGravadas prompts;
};

// Three groups: 'N' nets 110 - 10 = 100 with 23 of VAT, the first 'I' group nets 5 - 5 = 0, and
// the second 'I' group is 50 exempt with reason 'x'. TotalDoc 246 comes from documento.
const char* kDoisGrupos = ", TabIva1, TaxIva1, Valor1, Desconto1, ValIva1, TabIva1MotivoIse, TabIva2, Valor2, "
                          "Desconto2, TabIva3, Valor3, TabIva3MotivoIse) SELECT 'N', 23, 110, 10, 23, NULL, 'I', 5, "
                          "5, 'I', 50, 'x'";

TEST_F(EnvioFacturasTeste, AceiteComOsValoresEmOrdem) {
    documento("FR", kDoisGrupos);
    reg.respostas = {RespostaFacturaAT{0, "Documento it's registado"}};
    EXPECT_EQ(mandar("FR"), 1);
    EXPECT_EQ(codigo, 0);
    ASSERT_EQ(reg.linhas.size(), 2) << "the group with a zero net is left out";
    // Group one is passed as net 100, VAT 23 and 23% with no reason, and the exempt group as net
    // 50 with reason M99. Each carries the tax type and region from TabIva, and the zero-net group
    // is not passed.
    EXPECT_EQ(reg.linhas[0], QVariantList({100.0, 0.0, 23.0, "IVA", "PT", 23.0, ""}));
    EXPECT_EQ(reg.linhas[1], QVariantList({50.0, 0.0, 0.0, "IVA", "PT", 0.0, "M99"}));
    ASSERT_EQ(reg.envios.size(), 1);
    // The arguments end with the two taxpayer numbers, TotalDoc 246 and the country. The type goes
    // out as "FT" followed by the movement type "FR".
    EXPECT_EQ(reg.envios[0], QVariantList({false, "76D81F20888794977407", "0FDECBC7326999119910", "123/1", "segredo",
                                           "N", "FT", "FR", "7", "2013-02-05", "500000000", "999999990", 246.0, "PT"}));
    const QVariantList s = saft();
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[0].toInt(), 1);
    // Saft_DataEnvio holds the send time in yyyy-MM-dd HH:mm:ss form.
    EXPECT_TRUE(QDateTime::fromString(s[1].toString(), "yyyy-MM-dd HH:mm:ss").isValid()) << s[1].toString().toStdString();
    EXPECT_EQ(s[2].toInt(), 0);
    EXPECT_EQ(s[3].toString(), QString::fromUtf8("Documento it´s registado"));
    // An accepted deferred send asks the user nothing.
    EXPECT_TRUE(prompts.pedidos().empty());
}

// With no VAT code column, the whole 246 becomes one exempt line. The region PT-AC comes from
// warehouse A1's ClassificacaoIvaIsento, and the reason ' M07' is passed with its leading space.
TEST_F(EnvioFacturasTeste, SemCodigosDeIva) {
    documento("FT", ", TabIva1MotivoIse) SELECT ' M07'");
    reg.respostas = {RespostaFacturaAT{0, ""}};
    EXPECT_EQ(mandar(), 1);
    ASSERT_EQ(reg.linhas.size(), 1);
    EXPECT_EQ(reg.linhas[0], QVariantList({246.0, 0.0, 0.0, "IVA", "PT-AC", 0.0, " M07"}));
}

// A clock code (10 or 9) leads to one synchronisation and one resend, even when the resend gets 9
// again, and the VAT lines are added only once. The last case, 33, leaves its Portuguese message
// in descricao for the check after the loop.
TEST_F(EnvioFacturasTeste, RepeticaoDepoisDosCodigosDoRelogio) {
    const struct {
        const char* caso;
        std::vector<int> codigos;
        int16_t resultado;
        int envios;
    } casos[] = {{"10 e depois 0", {10, 0}, 1, 2}, {"9 duas vezes", {9, 9}, 0, 2}, {"33", {33}, 0, 1}};
    documento("FT", kDoisGrupos);
    for (const auto& c : casos) {
        // Assignment keeps the same object, so the factory's reference to reg stays valid while
        // the counts restart for each case.
        reg = Registo{};
        for (int k : c.codigos) reg.respostas.push_back(RespostaFacturaAT{k, "customertaxid"});
        EXPECT_EQ(mandar(), c.resultado) << c.caso;
        EXPECT_EQ(reg.envios.size(), c.envios) << c.caso;
        EXPECT_EQ(reg.sincronizacoes, c.envios - 1) << c.caso;
        EXPECT_EQ(reg.linhas.size(), 2) << c.caso << ": lines are added once";
        EXPECT_EQ(saft().value(2).toInt(), c.codigos.back()) << c.caso;
        EXPECT_EQ(codigo, c.codigos.back()) << c.caso;
    }
    EXPECT_EQ(descricao, "Contribuinte do cliente inválido");
}

// Non-deferred sends show the window; the hook runs enviarFactura, saves the report and clicks
// cmdCancelar. Every refusal yields the same generic report with an empty code. Preparations are
// never undone, so later cases run with earlier changes in place, including the deleted document
// and parameters.
TEST_F(EnvioFacturasTeste, RecusasAntesDoEnvio) {
    const struct {
        const char* caso;
        const char* tipo;
        const char* preparar;
        const char* texto;
    } casos[] = {
        {"sem enquadramento", "GR", nullptr, "Tipo de Movimento sem enquadramento!"},
        {"tipo inexistente", "ZZ", nullptr, "Tipo de Movimento sem enquadramento!"},
        {"autofacturação", "AF", nullptr, "Tipo de Autofacturação. Não pode ser enviado."},
        {"desactivado", "FT", "UPDATE ParamGeral SET DesactivaEnvioTempoReal = 1", "Modo de Envio desactivado"},
        {"sem documento", "FT", "DELETE FROM MovCliente", "Documento não encontrado!"},
        {"sem ParamGeral", "FT", "DELETE FROM ParamGeral", "Sem ParamGeral!"},
    };
    documento("FT", kDoisGrupos);
    QStringList relatorios;
    Janela::instalarEnviadores(
        [&](Janela& j) {
            j.enviarFactura();
            relatorios << j.lblRelatorio->text();
            j.findChild<QPushButton*>("cmdCancelar")->click();
        },
        {});
    for (const auto& c : casos) {
        if (c.preparar) ASSERT_TRUE(srv.lig().executar(c.preparar));
        relatorios.clear();
        EXPECT_EQ(mandar(c.tipo, false), 0) << c.caso;
        EXPECT_EQ(relatorios, QStringList{QString::fromUtf8("Não foi possível efectuar o Envio!\r\n\r\nCódigo da "
                                                             "Mensagem: \r\n()")})
            << c.caso;
        EXPECT_TRUE(reg.envios.isEmpty()) << c.caso;
        EXPECT_EQ(codigo, 0) << c.caso;
    }
    // By the end the document row has been deleted, so either no row or a null Saft_Envio passes.
    EXPECT_TRUE(saft().isEmpty() || saft().value(0).isNull());
}

TEST_F(EnvioFacturasTeste, FalhaDoComponente) {
    documento("FT", kDoisGrupos);
    reg.respostas = {std::nullopt};
    // A send with no reply returns 0 and stores Saft_Envio 0 with the non-zero failure code that
    // MandaDoc also put in codigo.
    EXPECT_EQ(mandar(), 0);
    const QVariantList s = saft();
    EXPECT_EQ(s.value(0).toInt(), 0);
    EXPECT_EQ(s.value(2).toInt(), codigo);
    EXPECT_NE(codigo, 0);
}

// A component that cannot be created: the document keeps the failure, with
// the time of the attempt, as for a send that got no reply.
TEST_F(EnvioFacturasTeste, ComponenteQueNaoSeCria) {
    documento("FT", kDoisGrupos);
    // The factory returns an empty pointer, so nothing is sent and code 429 is both returned and
    // stored.
    ComponenteAT::instalarFabricas([] { return std::unique_ptr<WSFacturasAT>(); }, {});
    EXPECT_EQ(mandar(), 0);
    EXPECT_TRUE(reg.envios.isEmpty());
    EXPECT_EQ(codigo, 429);
    EXPECT_EQ(descricao,
              QString::fromUtf8("O componente de comunicação com a AT (classe WSFacturasAT) não pode ser "
                                "criado."));
    const QVariantList s = saft();
    ASSERT_EQ(s.size(), 4);
    EXPECT_FALSE(s[0].isNull());
    EXPECT_EQ(s[0].toInt(), 0);
    EXPECT_TRUE(QDateTime::fromString(s[1].toString(), "yyyy-MM-dd HH:mm:ss").isValid())
        << s[1].toString().toStdString();
    EXPECT_EQ(s[2].toInt(), 429);
    EXPECT_EQ(s[3].toString(), descricao);
}

} // namespace
