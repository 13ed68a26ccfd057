// The texts of the authority's reply codes and the internet check.
#include "fiscal/ComponenteAT.h"
#include "fiscal/RespostasAT.h"
#include "platform/Definicoes.h"
#include "support/BaseTeste.h"

namespace {

// For codes 6, 9, 33 and -1 the expected text depends on words in the message, with a fallback per
// code: the message itself for 6 and 33, a fixed text for -1; a message holding both "quantity"
// and "taxid" expects the quantity text.
TEST(RespostasTeste, TextosDosCodigos) {
    teste::DefinicoesTeste definicoes;
    // The host name saved here is expected inside the texts for code 9 with "expired" and for code
    // 11.
    ASSERT_TRUE(Definicoes::SaveSetting("WQuorvant", "WebServiceAT", "ServidorHoras", "horas.exemplo.pt"));
    const struct {
        int codigo;
        const char* mensagem;
        const char* texto; // nullptr: the message itself
    } casos[] = {
        {0, "Documento registado", ""},
        {-100, "qualquer", ""},
        {3, "x", "NIF Inválido (Contribuinte da Empresa)"},
        {6, "Erro na BASE 64 do pedido", "Erro de codificação (Base64 - Contacte o fornecedor da aplicação)"},
        {6, "Senha NÃO indicada", "Senha não preenchida (subutilizador para envio de documentos)"},
        {6, "outra coisa", nullptr},
        {7, "x", "Cifra da Chave Pública Inválida (Certificado da AT - Contacte o fornecedor da aplicação)"},
        {8, "Cifra da Chave errada", "Cifra da chave pública inválida (chave pública da AT)"},
        {9, "bad Timestamp", "Formato da assinatura temporal inválida (contacte o fornecedor da aplicação)"},
        {9, "expired",
         "Validade da Credencial Expirada (Verifique a Data e Hora do seu computador - deve sincronizar a Data / Hora "
         "com o Observatório Astronómico de Lisboa (horas.exemplo.pt)"},
        {10, "O remetente não tem atividade",
         "O Remetente indicado (Empresa) não pode registar documentos de transporte."},
        {11, "x",
         "Chave simétrica inválida (Certificado da aplicação inválido ou Data / Hora inválida - deve sincronizar a "
         "Data / Hora com o Observatório Astronómico de Lisboa (horas.exemplo.pt)) "},
        {33, "SOAP fault: CustomerTaxID", "Contribuinte do cliente inválido"},
        {33, "expected Found <DocumentTotals>",
         "Dados do documento inválidos (Total do documento enunciado sem indicação de incidências de IVA, Valores "
         "Inconsistentes ou outros - Contacte o Fornecedor da aplicação)"},
        {33, "TaxExemptionReason", "Dados do documento inválidos (Motivo de Isenção não preenchido ou inexistente)"},
        {33, "soap", "Pedido SOAP Inválido (Contacte o fornecedor da aplicação)"},
        {33, "nada", nullptr},
        {99, "x",
         "Erro na validação da senha (Verifique os dados de acesso do Contribuinte e Subutilizador ao Portal das "
         "Finanças)"},
        {-1, "Line 2 TaxID", "Contribuinte (Cliente / Fornecedor) Inválido"},
        {-1, "line quantity taxid", "Quantidade da linha fora dos limites aceitáveis (negativa?)"},
        {-1, "x", "Parâmetros de chamada inválidos (Contacte o fornecedor da aplicação)"},
        {-2, "x",
         "O número do documento de transporte de referência (Guia Global?) não corresponde a nunhum documento de "
         "transporte já registado.\rVerifique os dados fornecidos."},
        {-150, "x", "Falha de comunicação com o portal das finanças (AT) - Processamento da Resposta."},
        {14, "msg 14", nullptr},
        {100, "msg 100", nullptr},
        {-20, "msg -20", nullptr},
    };
    // Rows with nullptr expect the message back unchanged; these are unmatched messages and codes
    // with no text of their own, such as 14, 100 and -20.
    for (const auto& c : casos) {
        const QString m = QString::fromUtf8(c.mensagem);
        EXPECT_EQ(Updates::Mensagem_Erro_AT_str(c.codigo, m, false), c.texto ? QString::fromUtf8(c.texto) : m)
            << c.codigo << " " << c.mensagem;
    }
    // With the last argument true, the message is expected back as it is, even for code 3, which
    // otherwise has a fixed text.
    EXPECT_EQ(Updates::Mensagem_Erro_AT_str(3, "a mensagem", true), "a mensagem");
}

// Its internet check returns the value given at construction, so the result is known without a
// network.
struct Facturas : WSFacturasAT {
    explicit Facturas(bool r) : resposta(r) {}
    bool LigacaoInternet() override { return resposta; }
    bool resposta;
};

TEST(RespostasTeste, LigacaoInternet) {
    for (const bool r : {true, false}) {
        // The factory is global, so each pass replaces the last one; the check is expected to pass
        // on the made object's answer.
        ComponenteAT::instalarFabricas([r] { return std::make_unique<Facturas>(r); }, {});
        EXPECT_EQ(Updates::Ligacao_Internet_AT_bln(), r);
    }
    // With a factory that makes no object, the check is expected to report no connection.
    ComponenteAT::instalarFabricas([] { return std::unique_ptr<WSFacturasAT>(); }, {});
    EXPECT_FALSE(Updates::Ligacao_Internet_AT_bln()) << "no component";
    // Empty factories, so later tests do not build this test's objects.
    ComponenteAT::instalarFabricas({}, {});
}

} // namespace
