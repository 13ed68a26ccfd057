// The check of one movement line: codes, mandatory data and stock.
#include "BaseEmpresaDocumentos.h"
#include "core/ProcedimentosEmbutidos.h"
#include "rules/VerificacaoLinha.h"

namespace teste {
namespace {

// P and L control stock, and L also uses lots. R needs reference data. LT9 is a lot of P, so it is
// no lot of L.
class VerificacaoLinha : public BaseEmpresaDocumentos {
protected:
    VerificacaoLinha() {
        ProcedimentosEmbutidos::registar();
        EXPECT_TRUE(db::Esquema::criarTabelas(lig(), {"Armazens", "Localizacao", "TabLotes", "TabEstacao", "TabSexo",
                                                      "Referencias", "Modelos", "Cores", "Tamanhos", "Comprimentos",
                                                      "Clientes", "Fornece"}));
        inserir("Produtos", {{"Codigo", "P"}, {"Descricao", "Parafuso"}, {"CtrlExistencia", 1}});
        inserir("Produtos", {{"Codigo", "L"}, {"Descricao", "Leite"}, {"Lote", 1}, {"CtrlExistencia", 1}});
        inserir("Produtos", {{"Codigo", "R"}, {"Descricao", "Camisa"}, {"Referencia", 1}});
        inserir("Armazens", {{"Codigo", "A1"}});
        inserir("Localizacao", {{"Codigo", "L1"}});
        inserir("TabLotes", {{"Produto", "L"}, {"Codigo", "LT1"}});
        inserir("TabLotes", {{"Produto", "P"}, {"Codigo", "LT9"}});
        inserir("TabEstacao", {{"Codigo", "V13"}});
        inserir("Cores", {{"Codigo", "AZ"}});
        inserir("Fornece", {{"Codigo", "F1"}});
        inserir("Clientes", {{"Codigo", "C1"}});
    }
    // The line's fields, by name; the others empty.
    QString verificar(const QString& produto, QVariantMap c, bool stock = false) {
        const auto v = [&](const char* k, const char* d = "") { return c.value(k, d).toString(); };
        return Kilmo::VerificarRegistos_str(produto, v("armazem", "A1"), v("loc", "L1"), v("lote"), v("clifor"),
                                            v("terceiro"), v("estacao"), v("sexo"), v("referencia"), v("modelo"),
                                            v("cor"), v("tamanho"), v("comprimento"), v("fornece"), stock);
    }
    // A positive quantity is added as an E+ entry and a negative one as an S+ exit of its absolute
    // value.
    void stock(const QString& produto, double q, const QString& lote = "") {
        inserir("MovProduto", {{"Codigo", produto}, {"Armazem", "A1"}, {"Localizacao", "L1"}, {"Lote", lote},
                               {"AfectaStk", q >= 0 ? "E+" : "S+"}, {"QuantNormal", std::abs(q)}});
    }
};

// Only the first problem found is returned, so each case isolates one check.
TEST_F(VerificacaoLinha, CodigosEObrigatorios) {
    const struct {
        const char* produto;
        QVariantMap campos;
        const char* problema;
    } casos[] = {
        {"ZZ", {{"armazem", ""}}, "Produto Inexistente (Campo Vazio)ZZ"},
        {"P", {{"armazem", ""}}, "Armazem Inexistente - Produto P"},
        {"P", {{"loc", ""}}, "Localização Inexistente - Produto P"},
        {"P", {{"lote", "QUALQUER"}}, ""},
        {"L", {{"lote", "  "}}, "Não definiu o Lote do produto L"},
        {"L", {{"lote", "LT9"}}, "Lote Inexistente - Produto L"}, // another product's lot
        {"L", {{"lote", "LT1"}}, ""},
        {"R", {}, "Não definiu a Referência - produto R"},
        {"R", {{"cor", "AZ"}}, "Não definiu a Referência - produto R"},
        {"R", {{"estacao", "V13"}}, "Fornecedor (Ref.) Inexistente - Produto R"},
        {"R", {{"estacao", "V13"}, {"cor", "XX"}, {"fornece", "F1"}}, "Cor Inexistente - Produto R"},
        {"R", {{"estacao", "V99"}, {"cor", "XX"}, {"fornece", "F1"}}, "Estação Inexistente - Produto R"},
        {"R", {{"sexo", "H"}, {"fornece", "F1"}}, "Sexo Inexistente - Produto R"},
        {"R", {{"modelo", "M"}, {"fornece", "F1"}}, "Modelo Inexistente - Produto R"},
        {"R", {{"referencia", "X"}, {"fornece", "F1"}}, "Referência Inexistente - Produto R"},
        {"R", {{"tamanho", "XL"}, {"fornece", "F1"}}, "Tamanho Inexistente - Produto R"},
        {"R", {{"comprimento", "9"}, {"fornece", "F1"}}, "Comprimento Inexistente - Produto R"},
        {"R", {{"estacao", "V13"}, {"cor", "AZ"}, {"fornece", "F1"}}, ""},
        {"R", {{"fornece", "F1"}}, ""},
        {"P", {{"clifor", "c"}, {"terceiro", "C9"}}, "Cliente Inexistente C9"},
        {"P", {{"clifor", "F"}, {"terceiro", "F9"}}, "Fornecedor Inexistente F9"},
        {"P", {{"clifor", "F"}, {"terceiro", "F1"}}, ""},
        {"P", {{"clifor", "X"}, {"terceiro", "F9"}}, ""},
        {"P", {{"clifor", "C"}, {"terceiro", "  "}}, ""},
    };
    for (const auto& c : casos) EXPECT_EQ(verificar(c.produto, c.campos), QString(c.problema)) << c.problema;
    // A location with an empty code makes the empty location valid.
    inserir("Localizacao", {{"Codigo", ""}});
    EXPECT_EQ(verificar("P", {{"loc", ""}}), "");
    EXPECT_TRUE(respostas.pedidos().empty());
}

// With the stock flag, a location whose stock is exactly zero is refused; one unit in it is
// enough.
TEST_F(VerificacaoLinha, Existencias) {
    const QString local = "\r\rArmazém - A1\rLocalização - L1";
    EXPECT_EQ(verificar("P", {}, false), "");
    EXPECT_EQ(verificar("P", {}, true), "PRODUTO SEM EXISTÊNCIA (P)\rParafuso" + local);
    stock("P", 5);
    EXPECT_EQ(verificar("P", {}, true), "");
    stock("P", -5);
    EXPECT_EQ(verificar("P", {}, true), "PRODUTO SEM EXISTÊNCIA (P)\rParafuso" + local); // exactly 0

    inserir("TabLotes", {{"Produto", "L"}, {"Codigo", "LT2"}});
    // When neither the lot nor the location has stock, the message also names the lot.
    EXPECT_EQ(verificar("L", {{"lote", "LT1"}}, true), "PRODUTO SEM EXISTÊNCIA (L)\rLeite" + local + "\rLote - LT1");
    stock("L", 5, "LT1");
    stock("L", -5, "LT2");
    // The lot has stock, the location as a whole has none.
    EXPECT_EQ(verificar("L", {{"lote", "LT1"}}, true), "PRODUTO SEM EXISTÊNCIA (L)\rLeite" + local);
    stock("L", 1, "LT2");
    // LT2 back to 1 gives the location 5 - 5 + 1 = 1, so the check passes.
    EXPECT_EQ(verificar("L", {{"lote", "LT1"}}, true), "");

    // For a product with references, the message lists every reference field, empty ones included.
    EXPECT_EQ(verificar("R", {{"estacao", "V13"}, {"cor", "AZ"}, {"fornece", "F1"}}, true),
              "PRODUTO SEM EXISTÊNCIA (R)\rCamisa" + local +
                  "\rEstação - V13\rSexo - \rReferência - \rModelo - \rCor - AZ\rTamanho - \rComprimento - \rFornecedor - F1");
    EXPECT_TRUE(respostas.pedidos().empty());
}

} // namespace
} // namespace teste
