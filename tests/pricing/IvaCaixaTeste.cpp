/*
 * Checks the Kilmo cash-VAT helpers against seeded tables. They decide whether a party and a
 * movement type are in the regime, which prompts validate a pairing, and the due date from the
 * regime's period and months to settle. They also give the incidence and VAT still open on an
 * invoice, per VAT code or per base document. Prompts are answered from Prompt::RespostasGravadas,
 * which also records each box asked, so the tests check both the result and the boxes.
 */
#include "PrecosBase.h"

#include "pricing/KilmoIvaCaixa.h"

namespace {

// CI and FI are in the regime and CN is not. Type TI is in the regime and marked NA for suppliers;
// TN is outside it and touches both sides. The regime runs from 2013-01-01 to 2014-06-30 with one
// month to settle.
class IvaCaixa : public PrecosTeste {
protected:
    IvaCaixa() : PrecosTeste({"Clientes", "Fornece", "TabTipoMov", "ParamGeral_IvaCaixa"}) {
        executar("INSERT INTO Clientes (Codigo, IvaCaixa) VALUES ('CI', 1);"
                 "INSERT INTO Clientes (Codigo, IvaCaixa) VALUES ('CN', 0);"
                 "INSERT INTO Fornece (Codigo, IvaCaixa) VALUES ('FI', 1);"
                 "INSERT INTO TabTipoMov (Codigo, IvaCaixa, AfectaCli, AfectaFor) VALUES ('TI', 1, 'D+', 'NA');"
                 "INSERT INTO TabTipoMov (Codigo, IvaCaixa, AfectaCli, AfectaFor) VALUES ('TN', 0, 'D+', 'C+');"
                 "INSERT INTO ParamGeral_IvaCaixa (DataInicial, DataFinal, NumMesesLiquidacao) "
                 "VALUES ('2013-01-01', '2014-06-30', 1);");
    }
};

} // namespace

TEST_F(IvaCaixa, RegimeEIntervenientes) {
    db::Ligacao& lig = srv.lig();
    EXPECT_TRUE(Kilmo::IvaCaixa_EmRegimeIvaCaixa(lig, "C", "CI", "TI"));
    // Only an upper-case "C" selects the client table, so "c" finds no client in the regime.
    EXPECT_FALSE(Kilmo::IvaCaixa_EmRegimeIvaCaixa(lig, "c", "CI", "TI"));
    EXPECT_TRUE(Kilmo::IvaCaixa_EmRegimeIvaCaixa(lig, "F", "FI", "TI"));
    EXPECT_FALSE(Kilmo::IvaCaixa_EmRegimeIvaCaixa(lig, "F", "CI", "TI")); // suppliers read Fornece
    // An empty type or a blank entity passes with no box, as do matching pairs (CI with TI, CN
    // with TN). CN with TI is refused after one box. CI with TN warns and then asks again, and the
    // second answer decides: 1 goes on, 2 refuses.
    struct Caso {
        const char *cliFor, *terceiro, *tipo;
        int resposta;
        bool esperado;
        const char* mensagem; // the first box, or nullptr for none
        size_t pedidos;
    } casos[] = {
        {"C", "CI", "", 1, true, nullptr, 0},
        {"C", " ", "TI", 1, true, nullptr, 0},
        {"C", "CI", "TI", 1, true, nullptr, 0},
        {"C", "CN", "TN", 1, true, nullptr, 0},
        {"F", "XX", "TI", 1, true, nullptr, 0}, // the type does not concern suppliers
        {"C", "CN", "TI", 1, false, "Não pode Utilizar este Tipo de Movimento para esta Entidade.", 1},
        {"C", "CI", "TN", 1, true, "Note que este Tipo de Movimento não está no Regime de IVA de Caixa.", 2},
        {"C", "CI", "TN", 2, false, "Note que este Tipo de Movimento não está no Regime de IVA de Caixa.", 2},
    };
    for (const Caso& c : casos) {
        // Answers are used in order: the first closes the warning box, and the second is read only
        // when a follow-up box is asked.
        Prompt::RespostasGravadas respostas;
        respostas.responder(1);
        respostas.responder(c.resposta);
        EXPECT_EQ(Kilmo::IvaCaixa_ValidaIntervenientes(lig, c.cliFor, c.terceiro, c.tipo), c.esperado)
            << c.terceiro << " " << c.tipo;
        ASSERT_EQ(respostas.pedidos().size(), c.pedidos) << c.terceiro << " " << c.tipo;
        if (c.mensagem) {
            EXPECT_EQ(respostas.pedidos()[0].titulo, "CONTROLO DE REGIME DE IVA DE CAIXA");
            // The box text is the message followed by the type and the entity, each on its own
            // CRLF-separated line.
            EXPECT_EQ(respostas.pedidos()[0].texto,
                      QString(c.mensagem) + "\r\n\r\nTipo: " + c.tipo + "\r\nEntidade: " + c.terceiro);
        }
    }
}

// 2014-01-31 plus one month gives 2014-02-28, the end of the shorter month. A date after the
// period (2014-07-01) or before it (2012-12-31), or a type outside the regime, gives an empty
// string.
TEST_F(IvaCaixa, DataDeVencimento) {
    struct Caso {
        const char *tipo, *data, *esperado;
    } casos[] = {
        {"TI", "2014-01-31", "2014-02-28"}, {"TI", "2014-07-01", ""}, {"TN", "2014-01-31", ""},
        {"TI", "2012-12-31", ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(Kilmo::IvaCaixa_DataVenc(srv.lig(), c.tipo, c.data), QString(c.esperado)) << c.data;
    // With zero months to settle, no due date is given even inside the period.
    executar("UPDATE ParamGeral_IvaCaixa SET NumMesesLiquidacao=0");
    EXPECT_EQ(Kilmo::IvaCaixa_DataVenc(srv.lig(), "TI", "2014-01-31"), QString());
}

namespace {

// A client invoice FT 1/2014 (NOR: 100 less 10, VAT 20.70; RED: 50, VAT 3),
// a receipt RC 5/2014 that takes 30/6.90 of its NOR on side 0 (linked on
// 10-03-2014) and a credit note NC 2/2014 that takes 10/2.30 on side 1
// (linked on 20-01-2014); an older link of the invoice with another document.
class SaldoIvaCaixa : public PrecosTeste {
protected:
    SaldoIvaCaixa() : PrecosTeste({"MovCliente", "MovFornece", "AtribuiIvaCaixa", "Atribui"}) {
        executar("INSERT INTO MovCliente (Tipo, Numero, ano, TabIva1, Valor1, Desconto1, ValIva1, TabIva2, Valor2, "
                 "Desconto2, ValIva2) VALUES ('FT', '1', '2014', 'NOR', 100, 10, 20.70, 'RED', 50, 0, 3);"
                 "INSERT INTO MovCliente (Tipo, Numero, ano, TabIva1, TabIva2, TabIva3) "
                 "VALUES ('RC', '5', '2014', 'NOR', 'NOR', 'RED');"
                 "INSERT INTO MovCliente (Tipo, Numero, ano, TabIva1) VALUES ('RC', '6', '2014', 'ISE');"
                 "INSERT INTO AtribuiIvaCaixa (Tipo0, Num0, Ano0, Tipo1, Num1, Ano1, TabIva, Incidencia, Montante) "
                 "VALUES ('FT', '1', '2014', 'RC', '5', '2014', 'NOR', 30, 6.90);"
                 "INSERT INTO AtribuiIvaCaixa (Tipo0, Num0, Ano0, Tipo1, Num1, Ano1, TabIva, Incidencia, Montante) "
                 "VALUES ('NC', '2', '2014', 'FT', '1', '2014', 'NOR', 10, 2.30);"
                 "INSERT INTO AtribuiIvaCaixa (Tipo0, Num0, Ano0, Tipo1, Num1, Ano1, TabIva, Incidencia, Montante) "
                 "VALUES ('FT', '1', '2014', 'RC', '5', '2014', 'ISE', 5, 0);"
                 "INSERT INTO Atribui (Tipo0, Num0, Ano0, Data0, Tipo1, Num1, Ano1, Data1) "
                 "VALUES ('FT', '1', '2014', '2014-01-02', 'RC', '5', '2014', '2014-03-10');"
                 "INSERT INTO Atribui (Tipo0, Num0, Ano0, Data0, Tipo1, Num1, Ano1, Data1) "
                 "VALUES ('FT', '1', '2014', '2014-01-02', 'XX', '9', '2014', '2014-01-05');"
                 "INSERT INTO Atribui (Tipo0, Num0, Ano0, Data0, Tipo1, Num1, Ano1, Data1) "
                 "VALUES ('NC', '2', '2014', '2014-01-20', 'FT', '1', '2014', '2014-01-25');");
    }
};

} // namespace

// The open balance is the invoice's incidence net of discount for the code, minus every row
// attributed on that code on either side. NOR: 100 - 10 = 90 and 20.70, less 30/6.90 and 10/2.30,
// leaves 50/11.50. An empty or blank reference date counts every link; 2014-01-01 counts none.
TEST_F(SaldoIvaCaixa, PorCodigoDeIva) {
    struct Caso {
        const char *tabIva, *cliFor, *dataRef, *incidencia, *montante;
    } casos[] = {
        {"NOR", "C", "", "50", "11.5"},
        {"NOR", "C", " ", "50", "11.5"},
        // Only the credit note's link is dated by then; the older link with
        // another document does not make the receipt's row count.
        {"NOR", "C", "2014-02-01", "80", "18.4"},
        {"NOR", "C", "2014-03-31", "50", "11.5"},
        {"NOR", "C", "2014-01-01", "90", "20.7"},
        {"RED", "C", "", "50", "3"},
        {"ISE", "C", "", "-5", "0"},  // not carried, yet attributed
        {"NOR", "c", "", "-40", "-9.2"}, // any kind but "C" reads supplier documents
    };
    // For "c" the invoice is sought among supplier documents, where none is seeded: 0 - 30 - 10 =
    // -40 and 0 - 6.90 - 2.30 = -9.20. For ISE, 0 carried less 5 attributed gives -5.
    for (const Caso& c : casos) {
        // Both outputs start at 1 to show that the call overwrites them.
        Moeda incidencia = M("1"), montante = M("1");
        ASSERT_TRUE(Kilmo::IvaCaixa_SaldoDisponivelTabIva(c.tabIva, incidencia, montante, "FT", "1", "2014", c.cliFor,
                                                          srv.lig(), c.dataRef));
        EXPECT_EQ(incidencia, M(c.incidencia)) << c.tabIva << " " << c.dataRef;
        EXPECT_EQ(montante, M(c.montante)) << c.tabIva << " " << c.dataRef;
    }
}

// Sums the open balance over the VAT codes found in both the base document and the invoice. RC 5
// lists NOR twice and RED once: NOR 50/11.50 plus RED 50/3 gives 100/14.50. RC 6 shares no code
// and RC 7 does not exist; both succeed with zero.
TEST_F(SaldoIvaCaixa, PorDocumento) {
    struct Caso {
        const char *numeroBase, *incidencia, *montante;
    } casos[] = {
        {"5", "100", "14.5"}, // NOR twice in the base counts once
        {"6", "0", "0"},      // nothing in common
        {"7", "0", "0"},      // no such base document
    };
    for (const Caso& c : casos) {
        Moeda incidencia = M("1"), montante = M("1");
        ASSERT_TRUE(Kilmo::IvaCaixa_SaldoDisponivelDoc("RC", c.numeroBase, "2014", "FT", "1", "2014", "C", srv.lig(),
                                                       incidencia, montante));
        EXPECT_EQ(incidencia, M(c.incidencia)) << c.numeroBase;
        EXPECT_EQ(montante, M(c.montante)) << c.numeroBase;
    }
    // A failing statement fails the call.
    executar("DROP TABLE AtribuiIvaCaixa");
    // With AtribuiIvaCaixa dropped, the query fails and both balance calls return false.
    Moeda incidencia, montante;
    EXPECT_FALSE(Kilmo::IvaCaixa_SaldoDisponivelDoc("RC", "5", "2014", "FT", "1", "2014", "C", srv.lig(), incidencia,
                                                    montante));
    EXPECT_FALSE(Kilmo::IvaCaixa_SaldoDisponivelTabIva("NOR", incidencia, montante, "FT", "1", "2014", "C", srv.lig(),
                                                       ""));
}
