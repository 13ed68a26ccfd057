// The services around the exchange's tables.
#include "BaseTroca.h"

#include <QComboBox>

using namespace teste;

namespace {

// Fixture for the services that work on the equivalence and client-type tables. l() is the
// connection of the test server srv. contar runs a query that yields one value and reads that
// value as a whole number.
class Servicos : public BaseTroca {
protected:
    Servicos() : BaseTroca({"TarvoComNetProdutosEquivalencias", "TarvoComNet_ConfigClienteTipos"}) {}
    db::Ligacao& l() { return srv.lig(); }
    long long contar(db::Ligacao& lig, const QString& sql) { return lig.escalar(sql)->toLongLong(); }
};

TEST_F(Servicos, ProdutoDoFicheiroParaOProdutoDaGestao) {
    // Adds one equivalence row for a client, a file code and a product. An ASSERT inside a lambda
    // only leaves the lambda, so a failed insert marks the test as failed but the later rows are
    // still tried.
    const auto eq = [&](const char* cliente, const char* ficheiro, const char* produto) {
        ASSERT_TRUE(l().inserirLinha("TarvoComNetProdutosEquivalencias",
                                     {{"Cliente", cliente}, {"ProdutoFicheiro", ficheiro}, {"Produto", produto}}));
    };
    // The row has an empty Produto, so the lookup for F-10 expects "" rather than a product code.
    eq("C1", "F-10", "");      // not usable: the second read decides
    eq("C1", "F-20", "P20");
    eq("C1", "F-20", "P21");   // the first row wins
    eq("C2", "O'Neil", "P30"); // a quote travels as a value
    eq("C9", "X", "P40");
    // Each case gives a client, a file code and the expected product. C1/F-20 matches the P20 and
    // P21 rows and must give P20. C1/P40 matches no C1 row, but P40 is the product of C9's row, so
    // it comes back as itself. C1/nada matches nothing and gives "".
    const struct {
        const char* cliente;
        const char* ficheiro;
        const char* esperado;
    } casos[] = {
        {"C1", "F-20", "P20"}, {"C1", "F-10", ""}, {"C2", "O'Neil", "P30"},
        {"C1", "P40", "P40"}, // an own code of another client's equivalence comes back unchanged
        {"C1", "nada", ""},
    };
    // Records every prompt raised while r exists. The empty list afterwards shows that no lookup
    // asked the user anything, including the lookups that found nothing.
    Prompt::RespostasGravadas r;
    for (const auto& c : casos)
        EXPECT_EQ(troca.ProdutoFicheiro_to_ProdutoGestao_str(c.cliente, c.ficheiro), c.esperado) << c.ficheiro;
    EXPECT_TRUE(r.pedidos().empty());
}

TEST_F(Servicos, ClienteRecusaTipos) {
    ASSERT_TRUE(l().inserirLinha("TarvoComNet_ConfigClienteTipos", {{"Cliente", "C1"}, {"TipoMov", "FT"}}));
    // The row C1/FT means C1 refuses FT, so only that pair answers false. Another type for C1, or
    // the same type for C2, answers true.
    EXPECT_FALSE(troca.VerCliente_Tipo_bln("C1", "FT"));
    EXPECT_TRUE(troca.VerCliente_Tipo_bln("C1", "NC"));
    EXPECT_TRUE(troca.VerCliente_Tipo_bln("C2", "FT"));
    // Replacing the company connection with a default-constructed one turns the C2/FT answer from
    // true to false.
    ConnEmpresa = db::Ligacao();
    EXPECT_FALSE(troca.VerCliente_Tipo_bln("C2", "FT"));
}

TEST_F(Servicos, EquivalenciaDeProdutoNovo) {
    troca.CriaProdutoEquivalencia("P1");
    // The configuration flag is not set yet, so the call adds no row.
    EXPECT_EQ(contar(l(), "SELECT COUNT(*) FROM TarvoComNetProdutosEquivalencias"), 0);
    ASSERT_TRUE(l().executar("UPDATE TarvoComNet_Config SET CriaEquivalenciaNovosProdutos=1"));
    ASSERT_TRUE(l().inserirLinha("TarvoComNetProdutosEquivalencias",
                                 {{"Cliente", "C1"}, {"ProdutoFicheiro", "X"}, {"Produto", "P2"}}));
    // P2 already has a row as its Produto, so no row is added for it. The two calls for P1 add
    // only one row, so the count is the preset row plus P1's.
    troca.CriaProdutoEquivalencia("P2");
    troca.CriaProdutoEquivalencia("P1");
    troca.CriaProdutoEquivalencia("P1");
    EXPECT_EQ(contar(l(), "SELECT COUNT(*) FROM TarvoComNetProdutosEquivalencias"), 2);
    // The new row has the product code on both sides and an empty client.
    EXPECT_EQ(contar(l(), "SELECT COUNT(*) FROM TarvoComNetProdutosEquivalencias WHERE Produto='P1' AND "
                          "ProdutoFicheiro='P1' AND Cliente=''"),
              1);
}

TEST_F(Servicos, EmpresaNaTabelaDeMembros) {
    // Two calls in a row must leave a single member row for EMP1 with the configured taxpayer
    // number.
    troca.Actualiza_ClienteTCN_DB();
    troca.Actualiza_ClienteTCN_DB();
    EXPECT_EQ(contar(tcn, "SELECT COUNT(*) FROM ClientesTCN WHERE Codigo='EMP1' AND Contribuinte='500100200'"), 1);
    ASSERT_TRUE(l().executar("UPDATE TarvoComNet_Config SET Contribuinte='999999990'"));
    // After the taxpayer number in the configuration changes, the same row is updated instead of a
    // second one being added.
    troca.Actualiza_ClienteTCN_DB();
    EXPECT_EQ(contar(tcn, "SELECT COUNT(*) FROM ClientesTCN"), 1);
    EXPECT_EQ(contar(tcn, "SELECT COUNT(*) FROM ClientesTCN WHERE Contribuinte='999999990'"), 1);
}

// The state of a received message; a state that cannot be told is reported and
// answers nothing, never the "" of a message that is not there.
TEST_F(Servicos, SituacaoDeUmaMensagemRecebida) {
    // The calls below treat the first row as n.º 1, with state "S", and the second row as n.º 2,
    // whose Processada is null.
    ASSERT_TRUE(tcn.inserirLinha("FicheirosRecebe", {{"Tipo", "1006"}, {"Processada", "S"}}));
    ASSERT_TRUE(tcn.inserirLinha("FicheirosRecebe", {{"Tipo", "1006"}}));
    Prompt::RespostasGravadas r;
    EXPECT_EQ(troca.VerSituacao_Ficheiro_str(1), std::optional<QString>("S"));
    // A number that matches no row gives an empty string, not nullopt, and raises no prompt.
    EXPECT_EQ(troca.VerSituacao_Ficheiro_str(-5), std::optional<QString>(""));
    EXPECT_TRUE(r.pedidos().empty());

    // Clears the recorded prompts. It then expects nullopt and exactly one prompt with the fixed
    // title whose text contains the given reason.
    const auto falha = [&](int32_t numero, const char* causa) {
        r.limpar();
        EXPECT_EQ(troca.VerSituacao_Ficheiro_str(numero), std::nullopt) << causa;
        ASSERT_EQ(r.pedidos().size(), 1u) << causa;
        EXPECT_EQ(r.pedidos()[0].titulo, "TarvoComNet -> Situação da Mensagem Recebida");
        EXPECT_TRUE(r.pedidos()[0].texto.contains(QString::fromUtf8(causa)))
            << r.pedidos()[0].texto.toStdString();
    };
    falha(2, "n.º 2 não tem situação: a coluna Processada da sua linha em FicheirosRecebe está vazia (Nulo)");
    // With the column renamed, the read itself fails. Message 1 then takes the unreadable-state
    // branch instead of returning "S".
    ASSERT_TRUE(tcn.executar("ALTER TABLE FicheirosRecebe RENAME COLUMN Processada TO Estado"));
    falha(1, "A situação da mensagem recebida n.º 1 não se pôde ler de FicheirosRecebe:");
}

TEST_F(Servicos, TiposDeTransaccaoNaCaixa) {
    ASSERT_TRUE(l().inserirLinha("TarvoComNet_TiposTransaccoes", {{"Codigo", "1001"}, {"DescricaoEnvia", "B"}}));
    ASSERT_TRUE(l().inserirLinha("TarvoComNet_TiposTransaccoes", {{"Codigo", "0002"}, {"DescricaoEnvia", "A"}}));
    QComboBox caixa;
    caixa.addItem("velho");
    // The old item "velho" is gone afterwards. Items come ordered by Codigo, so "0002" is listed
    // before "1001", each as "Codigo - DescricaoEnvia".
    troca.Tipos_Transaccoes_str(caixa);
    ASSERT_EQ(caixa.count(), 2);
    EXPECT_EQ(caixa.itemText(0), "0002 - A");
    EXPECT_EQ(caixa.itemText(1), "1001 - B");
    // With "NaoExiste" as the third argument, the box ends up with no items at all.
    troca.Tipos_Transaccoes_str(caixa, {}, "NaoExiste");
    EXPECT_EQ(caixa.count(), 0);
}

// The totals of a supplier document read back group by group.
TEST_F(Servicos, TotaisComQuatroGruposLidosDeVolta) {
    // Builds a fixed-width line: 10 characters of prefix, four totals of 20 characters each (80),
    // then four groups of 13+13+2+6+13 = 47 characters (188). That gives 10 + 80 + 188 = 278.
    QString texto = "TOTAIS$$$$";
    // Right-aligns v in w characters by putting w - v.size() blanks in front. Every value written
    // here fits its width.
    const auto d = [&](const QString& v, int w) { texto += QString(w - v.size(), u' ') + v; };
    for (const char* v : {"400", "0", "64.5", "1,464.5"}) d(v, 20);
    for (int g = 1; g <= 4; ++g) {
        d(QString::number(100 * g), 13);
        d(QString::number(g), 13);
        texto += QStringLiteral("T%1").arg(g);
        // g * 5.5 gives 5.5, 11, 16.5 and 22, each at most 4 characters, so they fit in 6.
        d(QString::number(g * 5.5), 6);
        d(QString::number(g * 10), 13);
    }
    ASSERT_EQ(texto.size(), 278);
    // Field 82 is the last of the four totals. Its text "1,464.5" must be read back as 1464.5,
    // with the comma ignored.
    EXPECT_EQ(troca.Campo_var(texto, 82).value<Moeda>(), Moeda::fromDouble(1464.5));
    for (int g = 1; g <= 4; ++g) {
        // The groups follow at field 83, five fields each. Group 4, for example, holds fields 98
        // to 102, and the T%1 text of each group is read back as text.
        const int f = 83 + (g - 1) * 5;
        EXPECT_EQ(troca.Campo_var(texto, f).value<Moeda>(), Moeda::fromDouble(100 * g)) << f;
        EXPECT_EQ(troca.Campo_var(texto, f + 1).value<Moeda>(), Moeda::fromDouble(g)) << f;
        EXPECT_EQ(troca.Campo_var(texto, f + 2).toString(), QStringLiteral("T%1").arg(g)) << f;
        EXPECT_EQ(troca.Campo_var(texto, f + 3).value<Moeda>(), Moeda::fromDouble(g * 5.5)) << f;
        EXPECT_EQ(troca.Campo_var(texto, f + 4).value<Moeda>(), Moeda::fromDouble(g * 10)) << f;
    }
}

} // namespace
