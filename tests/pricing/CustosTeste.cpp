/*
 * Tests two cost routines on product P1, which has six movements in warehouses A1 and A2.
 * Custo_Armazem_UltimaEntrada_var returns one stored cost of the last entry into a warehouse up to
 * a date. ActualizaCustos_MovProduto writes the product's costs into one MovProduto row, plus the
 * warehouse's costs when ParamGeral.PMCArmazem is set; the fixture's linha reads that row back.
 */
#include "PrecosBase.h"

#include "pricing/PRECOS.h"

namespace {

class Custos : public PrecosTeste {
protected:
    // PMCArmazem starts at 0, and CustosDaLinha switches it on. P2's NULL UltPrecoCusto is what
    // makes the write for P2 fail.
    Custos() : PrecosTeste({"ParamGeral", "Produtos", "MovProduto"}) {
        executar("INSERT INTO ParamGeral (NomeEmpresa, PMCArmazem) VALUES ('Empresa', 0);"
                 "INSERT INTO Produtos (Codigo, UltPrecoCompra, UltPrecoCusto, PrecoMedioCusto) VALUES ('P1', 5, 6, 5.5);"
                 "INSERT INTO Produtos (Codigo, UltPrecoCompra, UltPrecoCusto, PrecoMedioCusto) VALUES ('P2', 5, NULL, 5);");
        // Columns are product, warehouse, stock effect, date, price and the three warehouse costs.
        // A "NULL" text goes into the SQL unquoted, so it stores NULL. The rows take NumRegisto 1
        // to 6 in this order, which the tests use.
        const char* linhas[][8] = {
            {"P1", "A1", "E+", "2014-03-01", "1", "1", "1", "1"},
            {"P1", "A1", "E+", "2014-03-05", "2", "2", "NULL", "2"},
            {"P1", "A1", "E+", "2014-03-05", "3", "3", "NULL", "3"}, // same day, later row
            {"P1", "A2", "E+", "2014-03-10", "9", "9", "9", "9"},
            {"P1", "A1", "S-", "2014-03-10", "8", "8", "8", "8"},
            {"P1", "A1", "S-", "2014-03-12", "7", "NULL", "NULL", "NULL"},
        };
        for (const auto& l : linhas)
            executar(QString("INSERT INTO MovProduto (Codigo, Armazem, AfectaStk, Data, Preco, Armazem_UPCompra, "
                             "Armazem_UPCusto, Armazem_PMCusto) VALUES ('%1', '%2', '%3', '%4', %5, %6, %7, %8)")
                         .arg(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]));
    }
    QVariantList linha(int numRegisto) {
        db::Recordset rs = srv.lig().abrirRs("SELECT UPCompra, UPCusto, PMCusto, Armazem_UPCompra, Armazem_UPCusto, "
                                             "Armazem_PMCusto FROM MovProduto WHERE NumRegisto=?",
                                             {numRegisto});
        QVariantList r;
        // NULL stays an invalid QVariant, so a column that was never written differs from a stored
        // 0.
        for (int i = 0; i < 6; ++i) r << (rs.nulo(i) ? QVariant() : QVariant(rs.valor(i).toDouble()));
        return r;
    }
};

} // namespace

TEST_F(Custos, UltimaEntradaDoArmazem) {
    struct Caso {
        const char *armazem, *data;
        bool upc, upcusto, pmc, preco;
        QString esperado;
    } casos[] = {
        {"A1", "", true, false, false, false, "3"},   {"A1", " ", false, true, false, false, "0"},
        {"A1", "2014-03-04", false, false, true, false, "1"}, {"A1", "2014-03-05", false, false, false, true, "3"},
        {"A1", "", false, false, false, false, "0"},  {"A1", "", true, false, true, false, "3"},
        {"A3", "", true, false, false, false, "0"},
    };
    for (const Caso& c : casos) {
        db::Ligacao lig;
        // One flag picks which cost to return; with no flag set the result is 0. A date keeps only
        // entries on or before it: 2014-03-04 sees only row 1, and 2014-03-05 takes the later of
        // that day's two rows, 3. Row 4 is in A2 and row 5 is an exit, so neither counts for A1.
        const QVariant v =
            PRECOS::Custo_Armazem_UltimaEntrada_var(lig, "P1", c.armazem, c.data, c.upc, c.upcusto, c.pmc, c.preco);
        EXPECT_EQ(v.toString(), c.esperado) << c.armazem << " " << c.data;
        // The connection was passed unopened and comes back open, left to the caller.
        EXPECT_TRUE(lig.aberta());
    }
}

TEST_F(Custos, CustosDaLinha) {
    db::Ligacao& lig = srv.lig();
    ASSERT_TRUE(Kilmo::ActualizaCustos_MovProduto(lig, "P1", "A1", 6));
    EXPECT_EQ(linha(6), (QVariantList{5.0, 6.0, 5.5, QVariant(), QVariant(), QVariant()}));
    executar("UPDATE ParamGeral SET PMCArmazem=1");
    // From here on, the warehouse columns are filled from A1's last entry before row 6, which is
    // row 3. Its values 3, NULL and 3 come out as 3, 0 and 3.
    ASSERT_TRUE(Kilmo::ActualizaCustos_MovProduto(lig, "P1", "A1", 6));
    EXPECT_EQ(linha(6), (QVariantList{5.0, 6.0, 5.5, 3.0, 0.0, 3.0}));
    ASSERT_TRUE(Kilmo::ActualizaCustos_MovProduto(lig, "P1", "A9", 5)); // no entry there: 0
    EXPECT_EQ(linha(5), (QVariantList{5.0, 6.0, 5.5, 0.0, 0.0, 0.0}));
    ASSERT_TRUE(Kilmo::ActualizaCustos_MovProduto(lig, "PX", "A1", 4)); // unknown product: nothing written
    EXPECT_EQ(linha(4), (QVariantList{QVariant(), QVariant(), QVariant(), 9.0, 9.0, 9.0}));
    EXPECT_FALSE(Kilmo::ActualizaCustos_MovProduto(lig, "P2", "A1", 4)); // a NULL cost: nothing written
    EXPECT_EQ(linha(4), (QVariantList{QVariant(), QVariant(), QVariant(), 9.0, 9.0, 9.0}));
}
