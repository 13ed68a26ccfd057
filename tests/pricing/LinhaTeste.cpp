/*
 * Checks the Kilmo line arithmetic on Moeda values: cascading discounts, rounding by an entity's
 * decimal settings, VAT by code, a full line total, and turning a value discount into a
 * percentage. A result past the money range counts as 0 for a discount step and gives nullopt for
 * the total and the percentage.
 */
#include "PrecosBase.h"

#include "pricing/KilmoLinha.h"

namespace {

// C1 to C3 set only DecMerLin and ArreMerLin; C4 also sets the discount and VAT columns. N23 is 23
// % not included, I23 is 23 % included, and N10 is 10 % with Incluido NULL.
class Linha : public PrecosTeste {
protected:
    Linha() : PrecosTeste({"ParamGeral", "Clientes", "Fornece", "TabIVA"}) {
        executar("INSERT INTO Clientes (Codigo, DecMerLin, ArreMerLin) VALUES ('C1', 3, 2);"
                 "INSERT INTO Clientes (Codigo, DecMerLin, ArreMerLin) VALUES ('C2', 2, 2);"
                 "INSERT INTO Clientes (Codigo, DecMerLin, ArreMerLin) VALUES ('C3', 1, 3);"
                 "INSERT INTO Clientes (Codigo, DecMerLin, ArreMerLin, DecDescLin, ArreDescLin, DecIvaLin, "
                 "ArreIvaLin) VALUES ('C4', 2, 1, 2, 1, 2, 1);"
                 "INSERT INTO Fornece (Codigo, DecIvaLin, ArreIvaLin) VALUES ('F1', 2, 3);"
                 "INSERT INTO TabIVA (Codigo, Taxa, Incluido) VALUES ('N23', 23, 0);"
                 "INSERT INTO TabIVA (Codigo, Taxa, Incluido) VALUES ('I23', 23, 1);"
                 "INSERT INTO TabIVA (Codigo, Taxa, Incluido) VALUES ('N10', 10, NULL);");
    }
};

} // namespace

// Each percentage applies to what the earlier ones left: 100 less 10 % is 90, then 81, then 72.9,
// so the discount is 27.1. The base is rounded to 2 decimals in place, and the discount to the
// given decimals (10 × 33.3333 % = 3.33333 gives 3.3333). A first step of 100 % leaves nothing for
// the later steps.
TEST_F(Linha, DescontosEmCascata) {
    const Moeda grande = M("900000000000000");
    struct Caso {
        Moeda base, p1, p2, p3;
        int32_t casas;
        Moeda esperado, baseDepois;
    } casos[] = {
        {M("100"), M("10"), M("10"), M("10"), 4, M("27.1"), M("100")},
        {M("2.345"), M("0"), M("0"), M("0"), 4, M("0"), M("2.35")},
        {M("-2.345"), M("0"), M("0"), M("0"), 4, M("0"), M("-2.34")}, // halves toward plus infinity
        {M("100"), M("100"), M("50"), M("50"), 4, M("100"), M("100")},
        {M("0.05"), M("0.5"), M("0"), M("0"), 4, M("0.0002"), M("0.05")}, // 0.00025: half to even
        {M("0.15"), M("0.5"), M("0"), M("0"), 4, M("0.0008"), M("0.15")}, // 0.00075
        {M("1"), M("0.5"), M("0"), M("0"), 2, M("0.01"), M("1")},         // 0.005 at the kept decimal: up
        {M("-1"), M("0.5"), M("0"), M("0"), 2, M("0"), M("-1")},          // -0.005: toward plus infinity
        {M("10"), M("33.3333"), M("0"), M("0"), 4, M("3.3333"), M("10")},
        // A step beyond the money range counts as 0; the others still count.
        {grande, M("200"), M("10"), M("0"), 4, M("90000000000000"), grande},
    };
    // For the large base, 200 % overflows and counts as 0, so 10 % of the untouched
    // 900000000000000 gives 90000000000000.
    for (const Caso& c : casos) {
        Moeda base = c.base;
        EXPECT_EQ(Kilmo::Desconto_Calcular_cur(base, c.p1, c.p2, c.p3, c.casas), c.esperado)
            << c.base.toString().toStdString() << " " << c.p1.toString().toStdString();
        EXPECT_EQ(base, c.baseDepois);
    }
}

// Kind 4 reads the client's DecMerLin and ArreMerLin, and kind 6 the supplier's DecIvaLin and
// ArreIvaLin, so F1 takes 2.0512 up to 2.06. A non-negative decimal count overrides the entity: 0
// turns 12.5 into 13. Kinds 0 and 11, party kind "X" and a missing supplier all turn 12.7 into 12.
TEST_F(Linha, ArredondaPelaEntidade) {
    struct Caso {
        const char *cliFor, *entidade;
        Moeda valor;
        int32_t tipo, casas;
        Moeda esperado;
    } casos[] = {
        {"C", "C1", M("12.3456"), 4, -1, M("12.35")}, // asks 3, capped at the company's 2, to the nearest
        {"c", "C2", M("12.349"), 4, -1, M("12.34")},  // cut at 2
        {"C", "C2", M("-12.349"), 4, -1, M("-12.35")},
        {"C", "C3", M("12.31"), 4, -1, M("12.4")},
        {"C", "C1", M("12.5"), 4, 0, M("13")},
        {"C", "C1", M("12.3456"), 4, 5, M("12.345")},
        {"F", "F1", M("2.0512"), 6, -1, M("2.06")},
        {"F", "C1", M("12.7"), 4, -1, M("12")}, // no such supplier: whole units
        {"X", "C1", M("12.7"), 4, -1, M("12")},
        {"C", "C1", M("12.7"), 11, -1, M("12")},
        {"C", "C1", M("12.7"), 0, -1, M("12")},
        {"C", "C1", M("-12.7"), 1, -1, M("-13")}, // NULL settings: cut down to whole units
    };
    for (const Caso& c : casos) {
        db::Ligacao lig;
        int32_t casas = c.casas;
        EXPECT_EQ(Kilmo::Arredonda_Valores_cur(c.cliFor, c.entidade, c.valor, c.tipo, lig, casas), c.esperado)
            << c.cliFor << " " << c.entidade << " " << c.valor.toString().toStdString() << " kind " << c.tipo;
        EXPECT_EQ(casas, c.casas < 0 ? 2 : c.casas);
        // The call leaves the connection it was given open.
        EXPECT_TRUE(lig.aberta());
    }
}

// A not-included code adds VAT on top and keeps the base. An included code takes the VAT out of
// the base and lowers the base to the net, at 4 decimals: 123 splits into 100 and 23, and 10 into
// 8.1301 and 1.8699. NULL Incluido acts as not included, and an unknown code gives 0.
TEST_F(Linha, IvaPorCodigo) {
    struct Caso {
        const char* codigo;
        Moeda base, esperado, baseDepois;
    } casos[] = {
        {"N23", M("100"), M("23"), M("100")},
        {"I23", M("123"), M("23"), M("100")},
        {"I23", M("10"), M("1.8699"), M("8.1301")},
        {"N23", M("-10.01"), M("-2.3023"), M("-10.01")},
        {"N10", M("0.0005"), M("0"), M("0.0005")},      // 0.00005: half to even
        {"N10", M("0.0015"), M("0.0002"), M("0.0015")}, // 0.00015
        {"XX", M("100"), M("0"), M("100")},
    };
    for (const Caso& c : casos) {
        db::Ligacao lig;
        Moeda base = c.base;
        EXPECT_EQ(Kilmo::IVA_Calcular_IVA_cur(c.codigo, base, lig), c.esperado) << c.codigo;
        EXPECT_EQ(base, c.baseDepois) << c.codigo;
        EXPECT_TRUE(lig.aberta());
    }
}

// C4 rounds to 2 decimals: 2 × 50 = 100, less 10 % is 90, plus 23 % VAT of 20.70 gives 110.70.
// With no known code the total is the net 90, and a negative quantity mirrors the sign.
TEST_F(Linha, TotalDaLinha) {
    struct Caso {
        const char* entidade;
        Moeda qtd, preco, p1;
        const char* iva;
        std::optional<Moeda> esperado;
    } casos[] = {
        {"C4", M("2"), M("50"), M("10"), "N23", M("110.7")},
        {"C4", M("3"), M("0.335"), M("0"), "N23", M("1.24")}, // gross 1.005 to 1.01, VAT 0.2323 to 0.23
        {"C4", M("1"), M("123"), M("0"), "I23", M("123")},    // VAT included: the net is the total
        {"C4", M("2"), M("50"), M("10"), "XX", M("90")},
        {"C4", M("-2"), M("50"), M("10"), "N23", M("-110.7")},
        {"C4", M("1000000"), M("10000000000"), M("0"), "N23", std::nullopt}, // beyond the money range
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Kilmo::Linha_Calcular_cur("C", c.entidade, c.qtd, c.preco, c.p1, Moeda(), Moeda(), c.iva),
                  c.esperado)
            << c.qtd.toString().toStdString() << " x " << c.preco.toString().toStdString() << " " << c.iva;
}

// 1 off per unit over 2 units is 2 of a gross 20, so 10 %; 1 of 3 gives 33.3333 at 4 decimals. A
// zero quantity or price gives 0, and a product beyond the money range gives nullopt.
TEST_F(Linha, DescontoEmValorComoPercentagem) {
    struct Caso {
        Moeda unitario, qtd, preco, total;
        std::optional<Moeda> esperado;
    } casos[] = {
        {M("1"), M("2"), M("10"), M("20"), M("10")},
        {M("1"), M("2"), M("10"), M("18"), M("0")}, // the line already lacks that discount
        {M("1"), M("1"), M("3"), M("3"), M("33.3333")},
        {M("1"), M("0"), M("10"), M("20"), M("0")},
        {M("1"), M("2"), M("0"), M("20"), M("0")},
        {M("900000000000000"), M("10"), M("1"), M("1"), std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Kilmo::DescontoVALOR_to_PERC(c.unitario, c.qtd, c.preco, c.total), c.esperado)
            << c.unitario.toString().toStdString() << " " << c.total.toString().toStdString();
}
