/*
 * Checks the product price lookups of Kilmo: the sale price for a client or supplier, the client's
 * surcharge, the price for a job (obra) and the salesman for a line. The fixture makes user 01 the
 * session user. That user's UtilConfGeral row chooses the price-list mode (Precario), the list
 * number (PVP) and the salesman source (VendDef); tests rewrite that row or ConfigObras before
 * each case. P1 has lists 10.1234/20/30/40, last purchase 7.5555, last cost 50 and VAT 23 %.
 * Clients C2, C4 and C0 carry list numbers 2, 4 and none.
 */
#include "PrecosBase.h"

#include "pricing/KilmoPrecoProduto.h"

namespace {

class PrecoProduto : public PrecosTeste {
protected:
    PrecoProduto()
        : PrecosTeste({"ParamGeral", "Clientes", "Produtos", "UtilConfGeral", "ConfigObras", "Obras", "TabTipoObra",
                       "MovOrcamentoProdutos", "TabIVA"}) {
        // The lookups read the UtilConfGeral row of this session user; the destructor clears it
        // again because it is global state.
        strSessaoUtilizador = "01";
        executar("INSERT INTO UtilConfGeral (Utilizador, Precario, PVP, VendDef, VendedorUtil) "
                 "VALUES ('01', 'C', 3, 'P', '09');"
                 "INSERT INTO Produtos (Codigo, PrecoVenda1, PrecoVenda2, PrecoVenda3, PrecoVenda4, UltPrecoCompra, "
                 "UltPrecoCusto, PrecoMedioCusto, VendedorHabitual, IvaTabVenda, IvaTaxaVenda) "
                 "VALUES ('P1', 10.1234, 20, 30, 40, 7.5555, 50, 45, NULL, 'I23', 23);"
                 "INSERT INTO Produtos (Codigo, PrecoVenda1, VendedorHabitual) VALUES ('P2', 1, '03');"
                 "INSERT INTO Clientes (Codigo, PrecoStock, TaxaAgravamento, Vendedor) VALUES ('C2', 2, 10, '07');"
                 "INSERT INTO Clientes (Codigo, PrecoStock, TaxaAgravamento) VALUES ('C4', 4, -5);"
                 "INSERT INTO Clientes (Codigo, PrecoStock, TaxaAgravamento) VALUES ('C0', NULL, NULL);"
                 "INSERT INTO TabIVA (Codigo, Taxa, Incluido) VALUES ('I23', 23, 1);"
                 "INSERT INTO ConfigObras (Precario, Percentagem, PrecoDescontoOrcamento) "
                 "VALUES ('UltPrecoCusto', 20, 0);"
                 "INSERT INTO TabTipoObra (Codigo, Precario) VALUES ('ST', 'PrecoStock');"
                 "INSERT INTO TabTipoObra (Codigo, Precario) VALUES ('VZ', ' ');"
                 "INSERT INTO Obras (NumObra, Cliente, TipoObra, NumeroDocOrcamento, AnoDocOrcamento) "
                 "VALUES ('O1', 'C4', 'ST', '5', '2014');"
                 "INSERT INTO Obras (NumObra, Cliente, TipoObra, NumeroDocOrcamento, AnoDocOrcamento) "
                 "VALUES ('O2', 'C0', 'VZ', '5', '2014');"
                 "INSERT INTO MovOrcamentoProdutos (NumeroDoc, AnoDoc, Produto, Preco) VALUES ('5', '2014', 'P1', 80);");
    }
    ~PrecoProduto() override { strSessaoUtilizador.clear(); }
    void config(const QString& sql) { executar(sql); }
};

} // namespace

TEST_F(PrecoProduto, PrecoParaEntidade) {
    struct Caso {
        const char *precario, *pvp, *cliFor, *entidade;
        Moeda esperado;
        int16_t lista; // 99: left as it was
    } casos[] = {
        {"P", "3", "C", "C2", M("30"), 3},
        {"C", "3", "C", "C2", M("20"), 2},
        {"C", "3", "C", " ", M("10.1234"), 1}, // not rounded: no surcharge here
        {"C", "3", "C", "C0", M("0"), 99},     // no list: the caller's number stays
        {"p", "3", "C", "C2", M("0"), 0},
        {"", "3", "C", "C2", M("0"), 0},
        {"P", "9", "C", "C2", M("0"), 9}, // a list the table lacks
        {"P", NULL, "C", "C2", M("0"), 0},
        {"P", "3", "F", "C2", M("7.5555"), 99},
        {"P", "3", "c", "C2", M("0"), 99},
        {"P", "3", "X", "C2", M("0"), 99},
    };
    // Traced cases: mode P uses the user's list 3 (PrecoVenda3 = 30), and mode C uses the client's
    // list (C2 has 2, so 20). A blank entity falls to list 1. C0 has no list, so the result is 0
    // and lista keeps 99. Lowercase or empty modes give 0 and lista 0. List 9 is reported although
    // P1 has no such price. A supplier gets UltPrecoCompra 7.5555.
    for (const Caso& c : casos) {
        // PVP is bound as NULL when the case has none.
        ASSERT_TRUE(srv.lig().executar("UPDATE UtilConfGeral SET Precario=?, PVP=?",
                                       {QString(c.precario), c.pvp ? QVariant(c.pvp) : QVariant()}));
        // Each case gets a fresh default connection; the check below shows that the call leaves it
        // open.
        db::Ligacao lig;
        int16_t lista = 99;
        EXPECT_EQ(Kilmo::GET_PrecosProdutos_cur(c.cliFor, c.entidade, "P1", lista, lig), c.esperado)
            << c.precario << " " << c.cliFor << " " << c.entidade;
        EXPECT_EQ(lista, c.lista) << c.precario << " " << c.cliFor << " " << c.entidade;
        EXPECT_TRUE(lig.aberta());
    }
}

// The client's TaxaAgravamento is applied as a percentage and the result is rounded to 2 decimals:
// 100 + 10 % = 110, and 100 - 5 % = 95. With no rate or no client, only rounding happens, so
// 10.125 goes up to 10.13. Negative prices round away from zero: -10.01 x 0.95 = -9.5095 gives
// -9.51.
TEST_F(PrecoProduto, TaxaAgravamento) {
    struct Caso {
        const char* cliente;
        Moeda preco, esperado;
    } casos[] = {
        {"C2", M("100"), M("110")}, {"C4", M("100"), M("95")},  {"C0", M("10.1234"), M("10.12")},
        {"XX", M("10.125"), M("10.13")}, {"C4", M("-10.01"), M("-9.51")}, // -9.5095
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Kilmo::TaxaAgravamento_cur(c.cliente, c.preco), c.esperado) << c.cliente;
    // A price this large gives no value.
    EXPECT_EQ(Kilmo::TaxaAgravamento_cur("C2", M("900000000000000")), std::nullopt);
}

// O1 is of type ST, whose price list is the client's PrecoStock: C4's list 4 gives 40, and C4's -5
// % makes it 38. O2's type has a blank list, so ConfigObras's UltPrecoCusto 50 is used, plus its
// 20 % only when percentagem is true. With PrecoDescontoOrcamento 1, the budget line's 80 plus
// P1's 23 % VAT gives 98.4. An unknown job gives 0 and leaves precario as it was.
TEST_F(PrecoProduto, PrecoDeObra) {
    struct Caso {
        const char* obra;
        bool percentagem;
        const char* orcamento;
        Moeda esperado;
        const char* precario;
    } casos[] = {
        {"O1", true, "0", M("38"), "PrecoVenda4"}, // 40 less the client's 5 %
        {"O2", true, "0", M("60"), "UltPrecoCusto"},
        {"O2", false, "0", M("50"), "UltPrecoCusto"},
        {"O1", true, "1", M("98.4"), "PrecoVenda4"}, // the budget's 80 with its VAT
        {"OX", true, "1", M("0"), "antes"},
    };
    for (const Caso& c : casos) {
        config(QString("UPDATE ConfigObras SET PrecoDescontoOrcamento=%1").arg(c.orcamento));
        db::Ligacao lig;
        QString precario = "antes";
        EXPECT_EQ(Kilmo::GET_PrecosProdutos_OBRAS_cur(c.obra, "P1", c.percentagem, precario, lig), c.esperado)
            << c.obra << " " << c.percentagem << " " << c.orcamento;
        EXPECT_EQ(precario, c.precario);
    }
}

// VendDef P takes the product's usual salesman and falls back to the client's. C takes the
// client's, U takes the user's VendedorUtil 09, and any other letter takes the client's. No client
// gives an empty string.
TEST_F(PrecoProduto, VendedorDaLinha) {
    struct Caso {
        const char *origem, *cliente, *produto, *esperado;
    } casos[] = {
        {"P", "C2", "P1", "07"}, // no usual salesman: the client's
        {"P", "C2", "P2", "03"}, {"C", "C2", "P2", "07"}, {"U", "C2", "P2", "09"},
        {"X", "C2", "P2", "07"}, {"P", "", "P1", ""},
    };
    for (const Caso& c : casos) {
        config(QString("UPDATE UtilConfGeral SET VendDef='%1'").arg(c.origem));
        db::Ligacao lig;
        EXPECT_EQ(Kilmo::GET_Vendedor_str(c.cliente, c.produto, lig), c.esperado) << c.origem << " " << c.produto;
    }
}
