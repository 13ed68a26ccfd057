/*
 * Tests three calculations from core/Calculos against a company database built by BaseStock: a
 * client's balance (Saldo_Cliente), currency conversion (Converte_Moeda) and product-code
 * resolution (Resolve_Codigo_Produto). Each fixture inserts its rows and sets the session globals
 * that the calculation reads, and its destructor clears those globals. The tests are tables of
 * cases run in a loop, with SCOPED_TRACE or a streamed code to name the failing case.
 */
#include "StockBase.h"

#include "core/Calculos.h"

namespace {

// Moeda values built from doubles, so expected amounts compare exactly with the calculation's
// results.
Moeda m(double v) {
    return Moeda::fromDouble(v);
}

class StockSaldoCliente : public teste::BaseStock {
protected:
    // The calculation year is 2024, so the 2023 row of 100 never counts.
    StockSaldoCliente() {
        strAnoCalculo = "2024";
        const struct {
            const char *codigo, *data, *ano, *afecta;
            double total;
        } linhas[] = {
            {"C1", "2023-05-01", "2023", "D+", 100}, {"C1", "2024-01-10", "2024", "D+", 50},
            {"C1", "2024-02-01", "2024", "C+", 20},  {"C1", "2024-03-01", "2024", "C-", 5},
            {"C1", "2024-03-05", "2024", "D-", 2},   {"C2", "2024-01-15", "2024", "D+", 30},
        };
        for (const auto& l : linhas)
            inserir("movcliente", {{"codigo", l.codigo},
                                   {"data", l.data},
                                   {"ano", l.ano},
                                   {"afecta", l.afecta},
                                   {"TotalDoc", l.total}});
    }
    ~StockSaldoCliente() override { strAnoCalculo.clear(); }
};

// For every client from 2024 on, debit is D+ plus C- (50 + 30 + 5 = 85) and credit is C+ plus D-
// (20 + 2 = 22). The returned balance is 85 - 22 = 63.
TEST_F(StockSaldoCliente, DebitosMenosCreditosDesdeOAnoDeCalculo) {
    const struct {
        QString cliente, data;
        double debitoAntes, creditoAntes;
        double debito, credito;
        bool movimentos;
    } casos[] = {
        {"", "", 0, 0, 85, 22, true},             // every client from the calculation year on
        {"C1", "2024-02-01", 0, 0, 50, 20, true}, // up to the date limit, that day included
        {"  ", "", 0, 0, 85, 22, true},           // a blank code is no client filter
        {"C9", "", 0, 0, 0, 0, false},            // no movements: the totals stay as given
        {"C9", "", 7, 3, 7, 3, true},
        {"C1' OR '1'='1", "", 0, 0, 0, 0, false}, // codes are values, never statement text
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cliente.toStdString());
        // Each case starts the flag opposite to its expected value, so each case shows that
        // Saldo_Cliente sets the flag rather than leaving it.
        bool movimentos = !c.movimentos;
        Moeda debito = m(c.debitoAntes), credito = m(c.creditoAntes);
        // A copy of the main connection passed in, as a caller would do.
        db::Ligacao conn = lig();
        QString coluna = "TotalDoc";
        EXPECT_EQ(Saldo_Cliente(c.cliente, c.data, movimentos, debito, credito, conn, coluna),
                  m(c.debito - c.credito));
        EXPECT_EQ(debito, m(c.debito));
        EXPECT_EQ(credito, m(c.credito));
        EXPECT_EQ(movimentos, c.movimentos);
    }
}

// A closed connection comes back as the main connection, and a blank column name comes back as
// "TotalDoc"; C2's single D+ of 30 gives 30.
TEST_F(StockSaldoCliente, ValoresPorOmissaoNasVariaveisDoChamador) {
    bool movimentos = false;
    Moeda debito, credito;
    db::Ligacao conn;
    QString coluna = " ";
    EXPECT_EQ(Saldo_Cliente("C2", "", movimentos, debito, credito, conn, coluna), m(30));
    EXPECT_EQ(coluna, "TotalDoc");
    EXPECT_EQ(conn.impl(), ConnEmpresa.impl());

    // A column that the table lacks is never put into the statement: the totals stay.
    coluna = "TotalDoc) AS Deb FROM movcliente --";
    debito = credito = m(1);
    EXPECT_EQ(Saldo_Cliente("C2", "", movimentos, debito, credito, conn, coluna), Moeda());
    EXPECT_EQ(debito, m(1));
}

class StockConverteMoeda : public teste::BaseStock {
protected:
    StockConverteMoeda() {
        // Rates are EUR 2, USD 4, GBP 3 and ZER 0; PTE is the default currency and EUR the euro.
        strCambioDef = "PTE";
        strCambioEuro = "EUR";
        for (auto [codigo, valor] : {std::pair{"EUR", 2.0}, {"USD", 4.0}, {"GBP", 3.0}, {"ZER", 0.0}})
            inserir("cambios", {{"codigo", codigo}, {"valor", valor}});
        inserir("ParamGeral", {{"FormulaCalcCambioB", 0}});
    }
    ~StockConverteMoeda() override { strCambioDef.clear(), strCambioEuro.clear(); }
};

// The non-euro cases fit value × rate ÷ euro rate for "-" with formula 0: USD gives 100 × 4 ÷ 2 =
// 200, and formula 1 gives 100 × 2 ÷ 4 = 50. GBP gives 10 × 2 ÷ 3 ≈ 6.6667. An unknown code counts
// as rate 1 (100 ÷ 2 = 50). A zero rate gives 0 in both directions, and a direction other than "-"
// or "+" gives 0.
TEST_F(StockConverteMoeda, FormulasPorSentidoMoedaEFormula) {
    const struct {
        double valor;
        QString moeda, sentido;
        int formula;
        double esperado;
    } casos[] = {
        {100, "pte", "-", 0, 100}, // the default currency, whatever the case
        {100, "EUR", "-", 0, 50},
        {100, "EUR", "-", 1, 200},
        {100, "eur", "-", 0, 50},
        {100, "EUR", "+", 0, 200},
        {100, "EUR", "+", 1, 50},
        {100, "eur", "+", 0, 100}, // "+" takes only the exact euro code as the euro: both rates
        {100, "USD", "-", 0, 200},
        {100, "USD", "-", 1, 50},
        {100, "USD", "+", 0, 50},
        {100, "USD", "+", 1, 200},
        {100, "XYZ", "-", 0, 50}, // no rate: 1
        {10, "GBP", "-", 1, 6.6667},
        {100, "USD", "*", 0, 0},
        {100, "ZER", "-", 0, 0},
        {100, "ZER", "+", 1, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.moeda + c.sentido + QString::number(c.formula)).toStdString());
        // The formula is read from ParamGeral at each call, so changing the row switches the
        // formula between cases.
        ASSERT_TRUE(lig().executar("UPDATE ParamGeral SET FormulaCalcCambioB = ?", {c.formula}));
        QString moeda = c.moeda;
        EXPECT_EQ(Converte_Moeda(m(c.valor), moeda, c.sentido), m(c.esperado));
        // A currency that is not blank comes back unchanged.
        EXPECT_EQ(moeda, c.moeda);
    }
}

// A blank currency is replaced by the default PTE, and 12.5 in the default currency is not
// converted.
TEST_F(StockConverteMoeda, MoedaEmBrancoPassaAMoedaPorOmissao) {
    QString moeda = "";
    EXPECT_EQ(Converte_Moeda(m(12.5), moeda, "-"), m(12.5));
    EXPECT_EQ(moeda, "PTE");
}

class StockResolveCodigo : public teste::BaseStock {
protected:
    // Barcode 5602 points at PX, which is not in Produtos; P2 carries supplier F1's reference
    // REF2.
    StockResolveCodigo() {
        for (const char* p : {"P1", "P2"})
            inserir("Produtos", {{"Codigo", p}, {"Descricao", p}});
        inserir("ProdutosCodigosBarras", {{"CodigoBarras", "5601"}, {"ProdutoBase", "P1"}});
        inserir("ProdutosCodigosBarras", {{"CodigoBarras", "5602"}, {"ProdutoBase", "PX"}});
        inserir("ProdutosOutrosDados", {{"Produto", "P2"}, {"Fornecedor", "F1"}, {"RefProduto", "REF2"}});
    }
};

// With the flag set, only supplier F1's reference resolves, with barcodes as a fallback. Without
// it, the database's code conversion resolves references, barcodes (even to a missing product) and
// case ("p1" → "P1"). An unknown code comes back as given.
TEST_F(StockResolveCodigo, ReferenciaDoFornecedorProcedimentoOuCodigoDeBarras) {
    const struct {
        QString codigo, fornecedor;
        bool usaReferencia;
        QString esperado;
    } casos[] = {
        {"REF2", "F1", true, "P2"},
        {"REFX", "F1", true, ""},    // an unmatched supplier reference leaves nothing
        {"5601", "F1", true, "P1"},  // ... unless the typed code is a barcode
        {"REF2", "F1", false, "P2"}, // without the flag the database's code conversion decides
        {"5601", "", false, "P1"},
        {"p1", "", false, "P1"},
        {"5602", "", false, "PX"}, // a barcode whose product is not in the table
        {"ZZZ", "", false, "ZZZ"}, // unknown: what the conversion left
        {"X' OR '1'='1", "", false, "X' OR '1'='1"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Resolve_Codigo_Produto(c.codigo, c.fornecedor, c.usaReferencia), c.esperado)
            << c.codigo.toStdString();
}

TEST_F(StockResolveCodigo, ConversaoQueFalhaDeixaOCodigoEscrito) {
    // The fixture's destructor registers the built-in procedures again, so this failing
    // replacement lasts only for this test.
    db::registarProcedimento("ConverteCodigoProduto", [](db::Ligacao&, QList<db::ParamProc>&, db::Recordset*,
                                                         db::Erro&) { return false; });
    EXPECT_EQ(Resolve_Codigo_Produto("REF2", "", false), "REF2");
    // The barcode still resolves while the conversion fails, so barcodes are looked up apart from
    // the procedure.
    EXPECT_EQ(Resolve_Codigo_Produto("5601", "", false), "P1");
}

} // namespace
