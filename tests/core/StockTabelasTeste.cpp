/*
 * Checks the catalogue helpers Existe_Tabela, Existe_Coluna and Adiciona_Coluna against a test
 * server seeded with Produtos, a view over it and a table whose name differs from a probed one
 * only where an SQL LIKE wildcard would match. The fixture builds those objects in its
 * constructor, so each test starts from them. A default-constructed Ligacao serves as the closed
 * connection that must make every helper answer false.
 */
#include "core/TabelasColunas.h"
#include "support/BaseTeste.h"

#include <gtest/gtest.h>

namespace {

class StockTabelas : public ::testing::Test {
protected:
    StockTabelas() : m_servidor({"Produtos"}) {
        // EXPECT rather than ASSERT, since a constructor cannot return early from a fatal gtest
        // failure.
        EXPECT_TRUE(lig().executarScript("CREATE VIEW vProdutos AS SELECT Codigo FROM Produtos"));
        EXPECT_TRUE(lig().executarScript("CREATE TABLE TmnXEquivalencias (Codigo varchar(15))"));
    }
    db::Ligacao& lig() { return m_servidor.lig(); }
    teste::ServidorTeste m_servidor;
};

TEST_F(StockTabelas, ExisteTabelaEColuna) {
    db::Ligacao fechada;
    EXPECT_TRUE(Existe_Tabela(lig(), "Produtos"));
    EXPECT_TRUE(Existe_Tabela(lig(), "produtos"));
    EXPECT_TRUE(Existe_Tabela(lig(), "vProdutos"));          // views count as tables
    // TmnXEquivalencias exists, and '_' would match its 'X' if the name were used as a LIKE
    // pattern.
    EXPECT_FALSE(Existe_Tabela(lig(), "Tmn_Equivalencias")); // names are names, not patterns
    EXPECT_FALSE(Existe_Tabela(lig(), "Produtos%"));
    EXPECT_FALSE(Existe_Tabela(fechada, "Produtos"));

    EXPECT_TRUE(Existe_Coluna(lig(), "Produtos", "descricao"));
    EXPECT_TRUE(Existe_Coluna(lig(), "vProdutos", "Codigo"));
    EXPECT_FALSE(Existe_Coluna(lig(), "Produtos", "Nada"));
    EXPECT_FALSE(Existe_Coluna(lig(), "Nada", "Codigo"));
    EXPECT_FALSE(Existe_Coluna(fechada, "Produtos", "Codigo"));
}

TEST_F(StockTabelas, AdicionaColuna) {
    EXPECT_TRUE(Adiciona_Coluna(lig(), "Produtos", "Movimento", "varchar (1) NULL"));
    EXPECT_TRUE(Existe_Coluna(lig(), "Produtos", "Movimento"));
    EXPECT_TRUE(Adiciona_Coluna(lig(), "produtos", "Campo1", " varchar (50) NULL"));
    EXPECT_TRUE(Adiciona_Coluna(lig(), "Produtos", "Quant", "int NOT NULL DEFAULT 0"));
    // Column count taken after the three accepted additions. The refused calls below must leave it
    // unchanged and the table in place.
    const qsizetype colunas = lig().colunas("Produtos").size();

    // Texts added compare as the rest of the database: without regard to case.
    ASSERT_TRUE(lig().executar("INSERT INTO Produtos (Codigo, Movimento) VALUES ('P1', 'S')"));
    EXPECT_EQ(lig().escalar("SELECT COUNT(*) FROM Produtos WHERE Movimento = 's'")->toInt(), 1);

    db::Ligacao fechada;
    // One refusal per row: a column that exists, a definition carrying a second statement or a
    // subquery, a column name with a space, and a missing table.
    const struct {
        const char *tabela, *coluna, *definicao;
    } recusadas[] = {
        {"Produtos", "Movimento", "varchar (1) NULL"}, // exists already
        {"Produtos", "X", "int; DROP TABLE Produtos"}, // anything but a definition
        {"Produtos", "X", "int DEFAULT (SELECT 1)"},   {"Produtos", "a b", "int"}, {"Nada", "X", "int"},
    };
    for (const auto& r : recusadas)
        EXPECT_FALSE(Adiciona_Coluna(lig(), r.tabela, r.coluna, r.definicao)) << r.definicao;
    EXPECT_FALSE(Adiciona_Coluna(fechada, "Produtos", "X", "int"));
    // Proves that no refused definition added a column part-way, not even the one followed by a
    // DROP.
    EXPECT_EQ(lig().colunas("Produtos").size(), colunas);
    EXPECT_TRUE(Existe_Tabela(lig(), "Produtos"));
}

} // namespace
