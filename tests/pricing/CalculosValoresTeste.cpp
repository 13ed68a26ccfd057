/*
 * Checks the discount, VAT and rounding helpers of Calculos_Valores against entities stored in the
 * fixture's tables. Each client and supplier row gives decimal places and a rounding mode for each
 * kind of value, and TabIVA gives a rate by code. A rounding helper looks the entity up by type
 * and code. An unknown type or a NULL mode gives no result, and an unknown code gives 0.
 */
#include "PrecosBase.h"

#include "pricing/Calculos_Valores.h"

#include <functional>

namespace {

class CalculosValores : public PrecosTeste {
protected:
    CalculosValores() : PrecosTeste({"Clientes", "Fornece", "TabIVA"}) {
        executar("INSERT INTO Clientes (Codigo, DecMerLin, ArreMerLin, DecTotalGeral, ArreTotalGeral, DecIvaLin, "
                 "ArreIvaLin) VALUES ('C1', 2, 1, 0, 3, 3, NULL);"
                 "INSERT INTO Clientes (Codigo, DecMerLin, ArreMerLin) VALUES ('C2', 2, 2);"
                 "INSERT INTO Fornece (Codigo, DecMerGeral, ArreMerGeral, DecDescLin, ArreDescLin, DecDescGeral, "
                 "ArreDescGeral, DecIvaGeral, ArreIvaGeral) VALUES ('F1', 1, 3, 1, 1, 0, 1, 2, 2);"
                 "INSERT INTO TabIVA (Codigo, Taxa) VALUES ('R', 6);");
    }
    Calculos_Valores calc;
};

} // namespace

TEST_F(CalculosValores, DescontoEIva) {
    // Discounts cascade: 10 % of 100 is 10, 10 % of the remaining 90 is 9 and 10 % of 81 is 8.1,
    // so 27.1 in all.
    EXPECT_EQ(calc.Calcula_Valor_Desconto(M("100"), M("10"), M("10"), M("10")), M("27.1"));
    EXPECT_EQ(calc.Calcula_Valor_Desconto(M("2.345"), M("0"), M("0"), M("0")), M("0"));
    EXPECT_EQ(calc.Calcula_Valor_Desconto(M("2.345"), M("10"), M("0"), M("0")), M("0.2345")); // base not rounded
    EXPECT_EQ(calc.Calcula_Valor_Desconto(M("0.0005"), M("10"), M("0"), M("0")), M("0"));     // 0.00005: to even
    // 200 % of 9e14 is 1.8e15, beyond the largest Moeda, so the result is empty.
    EXPECT_EQ(calc.Calcula_Valor_Desconto(M("900000000000000"), M("200"), M("0"), M("0")), std::nullopt);
    struct Caso {
        const char* codigo;
        Moeda taxa, esperado, taxaDepois;
    } casos[] = {
        {" ", M("23"), M("23"), M("23")},
        {"R", M("23"), M("6"), M("6")},
        {"XX", M("23"), M("23"), M("23")},
        {"", M("-23"), M("-23"), M("-23")},
    };
    // The rate is passed by reference. A code found in TabIVA, such as R at 6, replaces it. A
    // blank, unknown or empty code keeps the rate given, even a negative one.
    for (const Caso& c : casos) {
        Moeda taxa = c.taxa;
        EXPECT_EQ(calc.Calcula_Valor_IVA(M("100"), c.codigo, taxa), c.esperado) << c.codigo;
        EXPECT_EQ(taxa, c.taxaDepois);
    }
}

// Per the fixture, C1 lines have 2 places in mode 1, so 12.345 gives 12.35, and C2 in mode 2 gives
// 12.34. Mode 3 takes 12.01 up to 13 at 0 places for C1 and to 12.1 at 1 place for F1. Mode 2 cuts
// F1's VAT total from 2.0599 to 2.05.
TEST_F(CalculosValores, ArredondamentosDaEntidade) {
    using Op = std::optional<Moeda> (Calculos_Valores::*)(const QString&, const QString&, const Moeda&) const;
    struct Caso {
        Op op;
        const char *cliFor, *terceiro;
        Moeda valor;
        std::optional<Moeda> esperado;
    } casos[] = {
        {&Calculos_Valores::Arredonda_Linha_Iliquido, "Cliente", "C1", M("12.345"), M("12.35")},
        {&Calculos_Valores::Arredonda_Linha_Iliquido, "c", "C2", M("12.345"), M("12.34")},
        {&Calculos_Valores::Arredonda_Total_GERAL, "C", "C1", M("12.01"), M("13")},
        {&Calculos_Valores::Arredonda_Total_Iliquido, "Fornecedor", "F1", M("12.01"), M("12.1")},
        {&Calculos_Valores::Arredonda_Linha_Desconto, "F", "F1", M("-1.25"), M("-1.2")}, // halves toward +inf
        {&Calculos_Valores::Arredonda_Total_Desconto, "F", "F1", M("2.5"), M("3")},
        {&Calculos_Valores::Arredonda_Total_IVA, "F", "F1", M("2.0599"), M("2.05")},
        {&Calculos_Valores::Arredonda_Linha_IVA, "C", "XX", M("2.0599"), M("0")},
        {&Calculos_Valores::Arredonda_Linha_IVA, "C", "C1", M("2.0599"), std::nullopt}, // NULL mode
        {&Calculos_Valores::Arredonda_Linha_Iliquido, "X", "C1", M("1"), std::nullopt},
        {&Calculos_Valores::Arredonda_Linha_Iliquido, "", "C1", M("1"), std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ((calc.*c.op)(c.cliFor, c.terceiro, c.valor), c.esperado)
            << c.cliFor << " " << c.terceiro << " " << c.valor.toString().toStdString();
}
