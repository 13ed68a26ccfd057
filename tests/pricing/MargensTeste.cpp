/*
 * Checks the margin-tier functions of Kilmo against a company at 2 decimals: the WHERE fragment
 * that picks tier rows, the price with margins, the stored tier values and the PVF/PVA worked back
 * from a PVP. The fixture seeds client C1 (group G1, family FA) and products P1 (not reimbursed),
 * P2 (reimbursed) and P3 (VAT 6.125 %, only a PVP). It also seeds three tier rows of
 * TabMargensEntidade. Tests read through srv.lig() and may rewrite tier row 1 with definir first,
 * so each expectation depends on that row's columns at the moment of the call.
 */
#include "PrecosBase.h"

#include "pricing/KilmoMargens.h"

namespace {

class Margens : public PrecosTeste {
protected:
    // Tier rows: E1 covers family FA for base prices 0 to 100, with Port1041 6 and mode PVA; E2 is
    // family FB; E3 is FA from 100 to 10000. The base price decides the row a case gets: origem 10
    // lands in E1 and origem 1000 in E3.
    Margens() : PrecosTeste({"TabMargensEntidade", "Produtos", "Clientes", "Fornece"}) {
        executar("INSERT INTO Clientes (Codigo, Grupo, Familia) VALUES ('C1', 'G1', 'FA');"
                 "INSERT INTO Produtos (Codigo, Medic_AplicaMC, Medic_AplicaMCF, IvaTaxaCompra, PrecoVendaArm, "
                 "PrecoVendaArmPVP, PrecoVendaArmPVPMax, MedicComparticipado) VALUES ('P1', 1, 0, 6, 10, 13.78, 20, 0);"
                 "INSERT INTO Produtos (Codigo, Medic_AplicaMC, Medic_AplicaMCF, IvaTaxaCompra, PrecoVendaArm, "
                 "PrecoVendaArmPVP, PrecoVendaArmPVPMax, MedicComparticipado) VALUES ('P2', 1, 1, 6, 10, 13.78, 20, 1);"
                 "INSERT INTO Produtos (Codigo, Medic_AplicaMC, IvaTaxaCompra, PrecoVendaArmPVP, "
                 "MedicComparticipado) VALUES ('P3', 1, 6.125, 1379.6, 0);"
                 "INSERT INTO TabMargensEntidade (CliFor, Grupo, Familia, LimiteMinimo, LimiteMaximo, Arm_Perc, "
                 "Arm_Valor, Farm_Perc, Farm_Valor, Farm_Fee, Farm_INF, Port1041, Escalao, ModoPVF_PVPMaximoPort1041, "
                 "ModoPVF_AplicaPort1041Fee, Modo, ModoPVA_INFxPVPsIVA, ModoPVF_MetodoEnquadramento) VALUES "
                 "('C', 'G1', 'FA', 0, 100, 10, 0, 20, 0, 0, 0, 6, 'E1', 10, 0, 'PVA', 0, 'PVP');"
                 "INSERT INTO TabMargensEntidade (CliFor, Grupo, Familia, LimiteMinimo, LimiteMaximo, Arm_Perc, "
                 "Arm_Valor, Farm_Perc, Farm_Valor, Farm_Fee, Farm_INF, Port1041, Escalao) VALUES "
                 "('C', 'G1', 'FB', 0, 100, 50, 0, 50, 0, 0, 0, 0, 'E2'), "
                 "('C', 'G1', 'FA', 100, 10000, 10, 0, 20, 0, 0, 0, 0, 'E3');");
    }
    // Pastes the raw text into an UPDATE of the row with NumRegisto 1, which the tests treat as
    // the E1 row; the caller must pass valid SQL assignments.
    void definir(const QString& sets) { executar("UPDATE TabMargensEntidade SET " + sets + " WHERE NumRegisto=1"); }
};

} // namespace

TEST_F(Margens, CondicaoDoEscalao) {
    db::Ligacao& lig = srv.lig();
    // The fragment depends on the entity kind and on which columns the tier table fills. For
    // client C1 it filters by its family FA; for a supplier it filters by a fixed group value.
    EXPECT_EQ(Kilmo::MC_SQL_Patamar_str("C", "C1", lig), " and Familia='FA'");
    EXPECT_EQ(Kilmo::MC_SQL_Patamar_str("F", "F1", lig), " and Grupo='XXXXXXX'");
    definir("Terceiro='x'");
    EXPECT_EQ(Kilmo::MC_SQL_Patamar_str("C", "O'C", lig), " and Familia=''"); // no such client
    // With no family and a blank group on the row, the fragment switches to Terceiro, and the
    // single quote in O'C is doubled.
    definir("Familia=NULL, Grupo=' '");
    EXPECT_EQ(Kilmo::MC_SQL_Patamar_str("C", "O'C", lig), " and Terceiro='O''C'");
}

TEST_F(Margens, PrecoComMargens) {
    struct Caso {
        const char *cliFor, *produto;
        Moeda origem;
        bool comIva;
        std::optional<Moeda> preco;
        Moeda margem, base, pvp, port;
        const char* escalao;
    } casos[] = {
        {"C", "P1", M("10"), true, M("13.78"), M("3"), M("10"), M("13.78"), M("0"), "E1"},
        {"C", "P1", M("10"), false, M("13"), M("3"), M("10"), M("13.78"), M("0"), "E1"},
        {"C", "P2", M("10"), true, M("13.78"), M("3"), M("10"), M("13.78"), M("6"), "E1"},
        {"F", "P1", M("10"), true, M("0"), M("0"), M("0"), M("0"), M("0"), ""},  // not for suppliers
        {"C", "P1", M("0"), true, M("0"), M("0"), M("0"), M("0"), M("0"), ""},   // no base price
        {"F", "P2", M("10"), true, M("0"), M("0"), M("10"), M("0"), M("0"), ""}, // no supplier tiers
        // VAT 6.125 %: the price with VAT is divided by 1.06125 itself, not by 1.0612
        {"C", "P3", M("1000"), false, M("1299.98"), M("299.98"), M("1000"), M("1379.6"), M("0"), "E3"},
        {"C", "P3", M("1000"), true, M("1379.6"), M("299.98"), M("1000"), M("1379.6"), M("0"), "E3"},
    };
    // margem, base and Escalao start at sentinels (99, "?"), so each case shows that the call
    // overwrote them. The supplier and no-base-price rows expect zeros and an empty tier: outputs
    // are reset, not left alone. Traced for P1 without VAT: 13.78 / 1.06 = 13.00, less base 10
    // gives margin 3. Only P2, which is reimbursed, keeps Port1041 6.
    for (const Caso& c : casos) {
        Kilmo::ValoresMargem v;
        v.Escalao = "?";
        Moeda margem = M("99"), base = M("99"), pvp;
        EXPECT_EQ(Kilmo::MC_Preco_cur(c.cliFor, "C1", c.produto, Moeda(), c.origem, false, v, margem, base, pvp,
                                      c.comIva, srv.lig()),
                  c.preco)
            << c.cliFor << " " << c.produto;
        EXPECT_EQ(margem, c.margem);
        EXPECT_EQ(base, c.base);
        EXPECT_EQ(pvp, c.pvp);
        EXPECT_EQ(v.Port1041, c.port);
        EXPECT_EQ(v.Escalao, c.escalao);
    }
    // The caller's tier values, with the reduction cleared for a product not reimbursed.
    Kilmo::ValoresMargem v{Moeda(), M("10"), Moeda(), M("20"), Moeda(), Moeda(), M("6"), "X"};
    Moeda margem, base, pvp = M("13.78");
    // With the flag set, the caller's ValoresMargem is used as given: its tier name X survives and
    // the result is the preset pvp 13.78.
    EXPECT_EQ(Kilmo::MC_Preco_cur("C", "C1", "P1", Moeda(), M("10"), true, v, margem, base, pvp, true, srv.lig()),
              M("13.78"));
    EXPECT_EQ(v.Port1041, Moeda());
    EXPECT_EQ(v.Escalao, "X");
    // A failing statement gives no result.
    definir("Farm_INF=100");
    EXPECT_EQ(Kilmo::MC_Preco_cur("C", "C1", "P1", Moeda(), M("10"), false, v, margem, base, pvp, true, srv.lig()),
              std::nullopt);
}

// In PVF mode with a blank framing method, the call returns the origin price 10 unchanged, leaves
// the tier and margin untouched and records one message. MC_CalculaPVF in the same state gives 0.
TEST_F(Margens, MetodoEmFaltaEmModoPVF) {
    definir("Modo='PVF', ModoPVF_MetodoEnquadramento=' '");
    Prompt::RespostasGravadas respostas;
    Kilmo::ValoresMargem v;
    v.Escalao = "?";
    Moeda margem = M("1"), base = M("2"), pvp = M("3");
    EXPECT_EQ(Kilmo::MC_Preco_cur("C", "C1", "P1", Moeda(), M("10"), false, v, margem, base, pvp, true, srv.lig()),
              M("10"));
    EXPECT_EQ(v.Escalao, "?");
    EXPECT_EQ(margem, M("1"));
    EXPECT_EQ(unico(respostas).texto, "Não definiu o Preço para enquadramento nos Escalões!");
    EXPECT_EQ(Kilmo::MC_CalculaPVF("C", "C1", "P1", M("20"), M("13.78"), srv.lig()), M("0"));
}

// MC_Guarda fills ValoresMargem from tier E1 for a price of 50 and clears margem. In PVA mode,
// base and pvp come from P2's stored 10 and 13.78. In PVF mode, base is the price passed in. In an
// unknown mode, the tier name, base and pvp are all emptied.
TEST_F(Margens, GuardaValores) {
    Kilmo::ValoresMargem v;
    Moeda margem = M("9"), base, pvp;
    ASSERT_TRUE(Kilmo::MC_Guarda("C", "C1", "P2", M("50"), v, margem, base, pvp, srv.lig()));
    EXPECT_EQ(v.Arm_Perc, M("10"));
    EXPECT_EQ(v.Farm_Perc, M("20"));
    EXPECT_EQ(v.Port1041, M("6"));
    EXPECT_EQ(v.Escalao, "E1");
    EXPECT_EQ(margem, Moeda());
    EXPECT_EQ(base, M("10"));
    EXPECT_EQ(pvp, M("13.78"));
    definir("Modo='PVF'");
    ASSERT_TRUE(Kilmo::MC_Guarda("C", "C1", "P1", M("50"), v, margem, base, pvp, srv.lig()));
    EXPECT_EQ(v.Port1041, Moeda()); // not reimbursed
    EXPECT_EQ(base, M("50"));       // the price entered
    definir("Modo='X'");
    ASSERT_TRUE(Kilmo::MC_Guarda("C", "C1", "P1", M("50"), v, margem, base, pvp, srv.lig()));
    EXPECT_EQ(v.Escalao, "");
    EXPECT_EQ(base, Moeda());
    EXPECT_EQ(pvp, Moeda());
}

// Each row gives a PVP and the PVF and PVA expected back from it. The 20 passed alongside matches
// PrecoVendaArmPVPMax of P1 and P2. An unknown product gives 0 for both.
TEST_F(Margens, PrecosDeRetorno) {
    struct Caso {
        const char* produto;
        Moeda pvp;
        std::optional<Moeda> pvf, pva;
    } casos[] = {
        {"P1", M("13.78"), M("11"), M("10")},
        {"P2", M("19"), M("15.0072"), M("13.64")},   // reimbursed: works on 18.8
        {"P2", M("18.5"), M("14.7677"), M("13.43")}, // 7.5 % below the maximum: 18.5 stays
        {"P1", M("19"), M("15.1669"), M("13.79")},
        {"PX", M("19"), M("0"), M("0")},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Kilmo::MC_CalculaPVF("C", "C1", c.produto, M("20"), c.pvp, srv.lig()), c.pvf) << c.produto;
        EXPECT_EQ(Kilmo::MC_CalculaPVA("C", "C1", c.produto, M("20"), c.pvp, srv.lig()), c.pva) << c.produto;
    }
    // With the framing method switched to PVA and the lower limit cleared, P1 at PVP 13.78 still
    // gives PVA 10.
    definir("ModoPVF_MetodoEnquadramento='PVA', LimiteMinimo=NULL");
    EXPECT_EQ(Kilmo::MC_CalculaPVA("C", "C1", "P1", M("20"), M("13.78"), srv.lig()), M("10"));
}
