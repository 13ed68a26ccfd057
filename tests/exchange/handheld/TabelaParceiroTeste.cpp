// The order partner's product table: how a price, the client's discounts, a
// promotion and the VAT combine, the 135-character record, and the send end
// to end on an embedded company (one read-only SELECT, or nothing).
#include "../BaseTroca.h"
#include "exchange/handheld/TabelaParceiro.h"

namespace {

using namespace teste;

// Turns a double into a Moeda, so that the cases below can be written as plain numbers.
Moeda m(double v) { return Moeda::fromDouble(v); }

// Each case prices a product with precoParceiro, with the client's discounts fixed at 5, 10 and
// 100. It then checks the fields that registoParceiro writes: the fixed head, the net price, the
// gross price, the three discounts and the tail.
TEST(TabelaParceiro, PrecoDescontosPromocaoEIva) {
    struct Caso {
        const char* nome;
        double preco;
        PDA::PromocaoParceiro promo;
        const char* incluido;
        double taxa;
        bool farmacia;
        double taxaCompra;
        const char* liquido;
        const char* bruto;
        const char* descontos; // d1 d2 d3 as the record writes them
    };
    // A promotion whose flag is "N". Its price of 1 and its discounts of 50 must show nowhere, so
    // every case using it keeps the client's 5, 10 and 100.
    const PDA::PromocaoParceiro sem{"N", "T", m(1), m(50), m(50), m(50)};
    // Traced from the expectations. With VAT included, 12.30 at 23% gives a net of 12.30/1.23 =
    // 10.00 and a gross of 12.30. With VAT not included, 10 gives a gross of 12.30. For a pharmacy
    // the gross is the price 10.50 and the net is 10.50/1.05 at the purchase rate. Promotion "P"
    // takes the price 8 and keeps the client's discounts, "D" keeps the price and takes 1, 2 and
    // 3, and "T" takes both. The flag counts only when it begins with an upper-case S: "S2014"
    // counts and "s" does not. The promotion cases use VAT 0, so net and gross agree.
    const std::vector<Caso> casos{
        {"IVA incluído", 12.30, sem, "1", 23, false, 0, "10.00", "12.30", "  5.00 10.00100.00"},
        {"IVA não incluído", 10, sem, "0", 23, false, 0, "10.00", "12.30", "  5.00 10.00100.00"},
        {"farmácia", 10.5, sem, "0", 23, true, 5, "10.00", "10.50", "  5.00 10.00100.00"},
        {"promoção P", 10, {"S2014", "P", m(8), m(1), m(2), m(3)}, "0", 0, false, 0, "8.00", "8.00",
         "  5.00 10.00100.00"},
        {"promoção D", 10, {"S", "D", m(8), m(1), m(2), m(3)}, "0", 0, false, 0, "10.00", "10.00",
         "  1.00  2.00  3.00"},
        {"promoção T", 10, {"S", "T", m(8), m(1), m(2), m(3)}, "0", 0, false, 0, "8.00", "8.00",
         "  1.00  2.00  3.00"},
        {"bandeira sem S", 10, {"s", "T", m(8), m(1), m(2), m(3)}, "0", 0, false, 0, "10.00", "10.00",
         "  5.00 10.00100.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto p =
            PDA::precoParceiro(m(c.preco), m(5), m(10), m(100), c.promo, c.incluido, m(c.taxa), c.farmacia, m(c.taxaCompra));
        const QString r = PDA::registoParceiro("LOJA1", "P1", "Produto um", p, "2", "23").texto;
        // The widths add up to 135: a 5-character tag, the store padded to 10, the code to 15 and
        // the description to 50 (80 so far), then 15 each for the net and gross prices, 18 for the
        // discounts and the 7 characters of the tail.
        ASSERT_EQ(r.size(), 135) << r.toStdString();
        EXPECT_EQ(r.left(80), QStringLiteral("<Pro>") + QString("LOJA1").leftJustified(10) +
                                  QString("P1").leftJustified(15) + QString("Produto um").leftJustified(50));
        EXPECT_EQ(r.mid(80, 15), QString(c.liquido).rightJustified(15));
        EXPECT_EQ(r.mid(95, 15), QString(c.bruto).rightJustified(15));
        // Each discount is six characters, right-justified with two decimals, so 100.00 fills its
        // slot and runs straight into the 10.00 before it.
        EXPECT_EQ(r.mid(110, 18), QString(c.descontos));
        // The last two arguments of registoParceiro end the record, "2" and then "23"
        // right-justified in six characters.
        EXPECT_EQ(r.mid(128), QStringLiteral("2    23"));
    }
}

// The fixture points the session at the embedded server and creates the send-order table. It maps
// client C1 to the address LOJA1 and adds P2 before P1, so the order of the records must come from
// the query.
class Parceiro : public BaseTroca {
protected:
    Parceiro() : BaseTroca({"TabIva"}) {
        strSessaoEmpresa = srv.empresa();
        strSessaoServidor = srv.servidor();
        strSessaoLogin = srv.login();
        strSessaoPassword = srv.password();
        strSessaoTipoAutentica = "SQL";
        // The Chave column compares without regard to case. The stored key is "C1Produtos", while
        // enviar passes the table as "produtos".
        EXPECT_TRUE(l().executar("CREATE TABLE TarvoComNetTabelasEnviar_EncoTCN (NumRegisto INTEGER PRIMARY KEY "
                                 "AUTOINCREMENT, Chave varchar(100) COLLATE CI_AS, Activo varchar(3), SelectEnviar "
                                 "varchar(1000))"));
        EXPECT_TRUE(l().inserirLinha("Clientes", {{"Codigo", "C1"}, {"Descricao", "Loja"}, {"ID_TarvoComNet", "LOJA1"}}));
        for (const char* p : {"P2", "P1"})
            EXPECT_TRUE(l().inserirLinha("Produtos", {{"Codigo", p}, {"Descricao", QString("Produto ") + p}}));
    }
    // Clears the session values this fixture set, so that none of them outlive it.
    ~Parceiro() override {
        for (QString* s : {&strSessaoEmpresa, &strSessaoServidor, &strSessaoLogin, &strSessaoPassword,
                           &strSessaoTipoAutentica})
            s->clear();
    }
    db::Ligacao& l() { return srv.lig(); }
    // Leaves exactly one send order for C1Produtos, with the given Activo flag and query. Because
    // this is a void helper, a failed ASSERT ends only the helper and not the test.
    void ordem(const QString& activo, const QString& sql) {
        ASSERT_TRUE(l().executar("DELETE FROM TarvoComNetTabelasEnviar_EncoTCN"));
        ASSERT_TRUE(l().inserirLinha("TarvoComNetTabelasEnviar_EncoTCN",
                                     {{"Chave", "C1Produtos"}, {"Activo", activo}, {"SelectEnviar", sql}}));
    }
    // Runs the send for client C1. On failure, troca.ultimaFalha() holds the reason.
    bool enviar(QString tabela = "produtos") {
        QString c = "C1";
        return troca.Enviar_Tabela_Para_EncoTCN_bln(c, tabela);
    }
    // Holds the prompts that the sender would have shown, so that tests can read their texts.
    Prompt::RespostasGravadas respostas;
};

// Gives each product its VAT and pharmacy columns as constants. ORDER BY Codigo puts P1 before P2,
// although P2 was inserted first.
const char* kConsulta = "SELECT Codigo, Descricao, '9' AS IvaTabVenda, 23 AS IvaTaxaVenda, '0' AS Medic, 0 AS "
                        "Medic_RetiraIvaCompras, 6 AS IvaTaxaCompra FROM Produtos ORDER BY Codigo";

TEST_F(Parceiro, EnviaUmRegistoPorProdutoNumaMensagem) {
    ordem("sim", kConsulta);
    // On failure, the output adds the text of the first prompt, if there is one.
    ASSERT_TRUE(enviar()) << troca.ultimaFalha().toStdString()
                          << (respostas.pedidos().empty() ? "" : respostas.pedidos()[0].texto.toStdString());
    // Both products travel in a single queued message of type 5019, addressed to the client's
    // ID_TarvoComNet.
    const auto f = fila();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].value("Tipo").toString(), "5019");
    EXPECT_EQ(f[0].value("Receptor").toString(), "LOJA1");
    // The body ends with CR LF, so the split leaves an empty last element and the two product
    // records sit just before it.
    const QStringList linhas = decifrado(f[0]).split("\r\n");
    ASSERT_GE(linhas.size(), 3);
    const QString p1 = linhas[linhas.size() - 3], p2 = linhas[linhas.size() - 2];
    EXPECT_TRUE(p1.startsWith("<Pro>LOJA1     P1 ")) << p1.toStdString();
    EXPECT_TRUE(p2.startsWith("<Pro>LOJA1     P2 ")) << p2.toStdString();
    EXPECT_EQ(p1.size(), 135);
    EXPECT_TRUE(linhas.last().isEmpty());
}

// With errors shown, a refused queue produces exactly one window. It names the table and client,
// the message type and the cause, and nothing is queued.
TEST_F(Parceiro, FilaRecusadaNumaSoJanelaComACausa) {
    ordem("sim", kConsulta);
    recusarFila();
    troca.setMostrarErros(true);
    EXPECT_FALSE(enviar());
    EXPECT_TRUE(fila().empty());
    EXPECT_TRUE(umaJanelaCom(respostas, {"A tabela produtos do cliente C1",
                                         "A mensagem do tipo 5019 não foi guardada", kFilaRecusada}));
}

TEST_F(Parceiro, RecusasENadaAlemDeUmaLeitura) {
    // "S" does not count as active, so the send is refused.
    ordem("S", kConsulta);
    EXPECT_FALSE(enviar());
    ordem("Sim", kConsulta);
    // The only order is keyed to Produtos, so a request for Clientes finds no order.
    EXPECT_FALSE(enviar("Clientes"));
    // Each query here is refused before it runs: a write, a SELECT INTO, two statements with or
    // without a separator, and a trailing comment. "SIM" passes the flag check, which shows that
    // the flag is read without regard to case. Each refusal shows exactly one prompt.
    for (const char* sql : {"DELETE FROM Produtos", "SELECT * INTO Copia FROM Produtos",
                            "SELECT Codigo FROM Produtos; DELETE FROM Produtos",
                            "SELECT Codigo FROM Produtos DELETE FROM Produtos", "SELECT 1 -- comentário"}) {
        SCOPED_TRACE(sql);
        ordem("SIM", sql);
        respostas.limpar();
        EXPECT_FALSE(enviar());
        ASSERT_EQ(respostas.pedidos().size(), 1u);
        EXPECT_TRUE(respostas.pedidos()[0].texto.contains("não é uma única leitura"));
    }
    // Both products are still there, so none of the DELETE statements ran.
    EXPECT_EQ(l().escalar("SELECT COUNT(*) FROM Produtos")->toInt(), 2);
    EXPECT_TRUE(fila().empty());
}

} // namespace
