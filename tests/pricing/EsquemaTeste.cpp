/*
 * Inserts 1000 rows of 0.1 into one money column of each of seven pricing tables. It then sums
 * them with the SQL the dialect builds in somaMoeda, and compares both the sum and a single stored
 * value as Moeda.
 */
#include "PrecosBase.h"

#include "core/ValorMoeda.h"

// Amounts of the pricing tables read back and sum exactly.
TEST(EsquemaPrecos, SomaExactaDeMoeda) {
    teste::ServidorTeste srv({"TabDescontos", "TabMargensEntidade", "MovOrcamentoProdutos", "ImpostosMovProduto",
                              "ImpostosMovTerceiro", "AtribuiIvaCaixa", "MovFornece"});
    db::Ligacao& lig = srv.lig();
    const struct {
        const char *tabela, *coluna;
    } casos[] = {{"TabDescontos", "PrecoDigit"}, {"TabMargensEntidade", "Farm_Fee"}, {"MovOrcamentoProdutos", "Preco"},
                 {"ImpostosMovProduto", "Imposto"}, {"ImpostosMovTerceiro", "IncidIVA4"},
                 {"AtribuiIvaCaixa", "Montante"}, {"MovFornece", "ValIva4"}};
    for (const auto& c : casos) {
        // One transaction per table holds the thousand inserts, and a failed commit stops the
        // test.
        ASSERT_TRUE(lig.iniciarTransacao());
        const QString sql = QString("INSERT INTO %1 (%2) VALUES (?)").arg(c.tabela, c.coluna);
        for (int i = 0; i < 1000; ++i) ASSERT_TRUE(lig.executar(sql, {0.1})) << lig.lastError().mensagem.toStdString();
        ASSERT_TRUE(lig.confirmarTransacao());
        const auto soma =
            lig.escalar(QString("SELECT %1 FROM %2").arg(lig.dialecto().somaMoeda(c.coluna), c.tabela));
        ASSERT_TRUE(soma.has_value());
        EXPECT_EQ(valorMoeda(*soma), M("100")) << c.tabela;
        db::Recordset rs = lig.abrirRs(QString("SELECT %1 FROM %2").arg(c.coluna, c.tabela));
        EXPECT_EQ(valorMoeda(rs.valor(0)), M("0.1"));
    }
}
