/*
 * Tests of the EDiv amount helpers. Extenso writes an amount in Portuguese words, with currency
 * names chosen by a code. ExtensoValido reports whether such wording exists, and Arredonda and
 * ArredondaDez round amounts. The expected texts keep the function's exact spacing, such as the
 * leading blank of " Zero Euros" and the double blank in "Mil  Euros".
 */
#include "FormatoSessao.h"
#include "core/EDivExtenso.h"
#include "platform/Prompt.h"

using FormatoExtenso = FormatoSessao;

// The amount is rounded to two decimals before spelling and its sign is dropped. "EUR" names euros
// and cêntimos, while an empty code or "PTE" names escudos and centavos. Any other code gives the
// numbers with no unit names.
TEST_F(FormatoExtenso, Extenso) {
    const struct {
        const char *valor, *cambio, *esperado;
    } casos[] = {
        {"0", "EUR", " Zero Euros"},
        {"0.01", "EUR", "Um Cêntimo"},
        {"0.5", "EUR", "Cinquenta Cêntimos"},
        {"0.25", "EUR", "Vinte e Cinco Cêntimos"},
        {"0.1", "EUR", "Dez Cêntimos"},
        {"1", "EUR", "Um Euro"},
        {"1.5", "EUR", "Um Euro e Cinquenta Cêntimos"},
        {"2", "EUR", "Dois Euros"},
        {"16", "EUR", "Dezasseis Euros"},
        {"21", "EUR", "Vinte e Um Euros"},
        {"100", "EUR", "Cem Euros"},
        {"101", "EUR", "Cento e Um Euros"},
        {"115", "EUR", "Cento e Quinze Euros"},
        {"253", "EUR", "Duzentos e Cinquenta e Tres Euros"},
        {"1000", "EUR", "Mil  Euros"},
        {"1001", "EUR", "Mil Um Euros"},
        {"1100", "EUR", "Mil e Cem Euros"},
        {"2000", "EUR", "Dois Mil  Euros"},
        {"101000", "EUR", "Cento e Um Mil  Euros"},
        {"1000000", "EUR", "Um Milhão De Euros"},
        {"2000000", "EUR", "Dois Milhões De Euros"},
        {"1000100", "EUR", "Um Milhão e Cem Euros"},
        {"1001001", "EUR", "Um Milhão Mil Um Euros"},
        {"1001000.01", "EUR", "Um Milhão Mil  Euros e Um Cêntimo"},
        {"21000000", "EUR", "Vinte e Um Milhões De Euros"},
        {"1234.56", "EUR", "Mil Duzentos e Trinta e Quatro Euros e Cinquenta e Seis Cêntimos"},
        {"999999999.99", "EUR",
         "Novecentos e Noventa e Nove Milhões Novecentos e Noventa e Nove Mil Novecentos e Noventa e Nove "
         "Euros e Noventa e Nove Cêntimos"},
        {"-21", "EUR", "Vinte e Um Euros"},
        {"1.005", "EUR", "Um Euro e Um Cêntimo"}, // two decimals, halves away from zero
        {"1.5", "", "Um Escudo e Cinquenta Centavos"},
        {"1.5", "PTE", "Um Escudo e Cinquenta Centavos"},
        {"1.5", "USD", "Um e Cinquenta"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(EDiv::Extenso(QVariant::fromValue(M(c.valor)), c.cambio), QString::fromUtf8(c.esperado));
    }
}

TEST_F(FormatoExtenso, ExtensoDeOutrosValores) {
    EXPECT_EQ(EDiv::Extenso(21.0, "EUR"), "Vinte e Um Euros");
    EXPECT_EQ(EDiv::Extenso(3, "EUR"), "Tres Euros");
    EXPECT_EQ(EDiv::Extenso(QString("1.5"), "EUR"), "Um Euro e Cinquenta Cêntimos");
    // Out of the layout, or not a number: nothing, and the user is told; an empty value is silent.
    for (const QVariant& v : {QVariant::fromValue(M("1000000000")), QVariant::fromValue(M("999999999.995")),
                              QVariant(QString("abc"))}) {
        SCOPED_TRACE(v.toString().toStdString());
        // Each value gets its own recorder, and the single prompt is read from it. 999999999.995
        // fails because rounding to two decimals carries it to 1000000000, one past the largest
        // amount that is spelled here.
        Prompt::RespostasGravadas respostas;
        EXPECT_EQ(EDiv::Extenso(v, "EUR"), "");
        ASSERT_EQ(respostas.pedidos().size(), 1u);
        EXPECT_TRUE(respostas.pedidos()[0].texto.contains("extenso")) << respostas.pedidos()[0].texto.toStdString();
        EXPECT_FALSE(EDiv::ExtensoValido(v, "EUR").has_value());
    }
    {
        Prompt::RespostasGravadas respostas;
        EXPECT_EQ(EDiv::Extenso(QVariant(), "EUR"), "");
        EXPECT_TRUE(respostas.pedidos().empty());
    }
    // The euro code wins over the default currency; an empty code matches both when the euro's is empty.
    strCambioDef = "EUR";
    EXPECT_EQ(EDiv::Extenso(2, "EUR"), "Dois Euros");
    strCambioEuro.clear();
    EXPECT_EQ(EDiv::Extenso(2, ""), "Dois Euros");
}

// comp is taken by reference and is not checked for valid casas. With casas 5, outside 0 to 4, the
// result is an empty value, comp is set to 12 and one prompt is raised. Halves go away from zero,
// so -0.5 gives -1.
TEST_F(FormatoExtenso, Arredonda) {
    const struct {
        const char* valor;
        int16_t casas;
        const char* esperado;
    } casos[] = {
        {"2.345", 2, "2.35"},
        {"-2.345", 2, "-2.35"},
        {"0.5", 0, "1"},
        {"-0.5", 0, "-1"},
        {"1.2344", 3, "1.234"},
        {"1.2345", 4, "1.2345"},
        {"12345678901", 0, "12345678901"},
    };
    for (const auto& c : casos) {
        int16_t comp = 3;
        EXPECT_EQ(EDiv::Arredonda(M(c.valor), c.casas, comp), M(c.esperado)) << c.valor;
    }
    EXPECT_TRUE(respostas.pedidos().empty());

    int16_t comp = 0;
    EXPECT_EQ(EDiv::Arredonda(M("2.5"), 5, comp), Moeda());
    EXPECT_EQ(comp, 12);
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].texto, "O Número de casas Decimais tem que ser  entre (0 e 4)");
}

// upDown 0 rounds to the nearest ten with halves going up, so -15 gives -10, and -1 rounds down,
// so 9 gives 0. With 1 the value moves to a ten above even from a multiple of ten: 190 and 191
// both give 200, 200 gives 210 and -15 gives -20.
TEST_F(FormatoExtenso, ArredondaDez) {
    const struct {
        const char* valor;
        int16_t upDown;
        const char* esperado;
    } casos[] = {
        {"199.6", 0, "200"}, {"194", 0, "190"}, {"-15", 0, "-10"}, {"9", -1, "0"}, {"190", 1, "200"},
        {"191", 1, "200"},   {"200", 1, "210"}, {"195", 1, "200"}, {"5", 1, "10"}, {"-15", 1, "-20"},
    };
    for (const auto& c : casos) {
        const QVariant r = EDiv::ArredondaDez(M(c.valor), c.upDown);
        EXPECT_EQ(r.value<Moeda>(), M(c.esperado)) << c.valor << " " << c.upDown;
    }
    EXPECT_TRUE(respostas.pedidos().empty());
}
