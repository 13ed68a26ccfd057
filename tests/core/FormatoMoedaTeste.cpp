/*
 * Tests of free functions that parse a text into an amount, round amounts by mode, lay an amount
 * out in a 30-character field and turn a typed hour into four digits.
 */
#include "FormatoSessao.h"
#include "core/TextoMoeda.h"

using FormatoMoeda = FormatoSessao;

// Thousands separators are removed and the decimal one is read. Exponents are accepted, so "1.5e3"
// gives 1500. A text that is not a number, or is beyond the range, gives 0.
TEST_F(FormatoMoeda, TextoParaMoeda) {
    const struct {
        const char *texto, *mil, *dec, *esperado;
    } casos[] = {
        {"1,234.56", ",", ".", "1234.56"},
        {"  12.5  ", ",", ".", "12.5"},
        {"12.5€", ",", ".", "12.5"},
        {"abc", ",", ".", "0"},
        {"", ",", ".", "0"},
        {"-1,000.5", ",", ".", "-1000.5"},
        {"1.234,56", ".", ",", "1234.56"}, // the other way round
        {"0.00005", ",", ".", "0"},        // a tie goes to the even ten-thousandth
        {"0.00015", ",", ".", "0.0002"},
        {"1.5e3", ",", ".", "1500"},
        {"99999999999999999999", ",", ".", "0"}, // beyond the amount range
        {"12.5", ",,", ".", "12.5"},             // a separator of two characters never matches
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(Texto_Para_Moeda(QString::fromUtf8(c.texto), c.mil, c.dec), M(c.esperado));
    }
}

// Traced from the cases, mode 1 rounds to nearest with halves going up, so -2.5 gives -2. Modes 0
// and 2 round down and mode 3 rounds up, so -1.051 gives -1.06 and -1.05 respectively. Mode 4
// leaves the value as it is.
TEST_F(FormatoMoeda, ArredondaMoeda) {
    const struct {
        const char* valor;
        int decimais, modo;
        const char* esperado;
    } casos[] = {
        {"2.345", 2, 1, "2.35"},   {"2.344", 2, 1, "2.34"}, {"2.5", 0, 1, "3"},
        {"-2.5", 0, 1, "-2"},      {"-1.25", 1, 1, "-1.2"}, {"3.5", 0, 1, "4"},
        {"1.051", 2, 3, "1.06"},   {"1.001", 2, 3, "1.01"}, {"1.991", 2, 3, "2"},
        {"1.059", 2, 2, "1.05"},   {"1.059", 2, 0, "1.05"}, {"-1.051", 2, 2, "-1.06"},
        {"-1.051", 2, 3, "-1.05"}, {"-1.5", 0, 2, "-2"},    {"-1.5", 0, 3, "-1"},
        {"1.2", 3, 1, "1.2"},      {"1.2", 3, 2, "1.2"},    {"1.2", 3, 3, "1.2"},
        {"7", 2, 1, "7"},          {"7", 2, 3, "7"},        {"1.2345", 2, 4, "1.2345"},
        {"1.0049", 2, 1, "1"},     {"1.0051", 0, 3, "2"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " " + std::to_string(c.decimais) + " " + std::to_string(c.modo));
        EXPECT_EQ(Arredonda_Moeda(M(c.valor), c.decimais, c.modo), M(c.esperado));
    }
}

TEST_F(FormatoMoeda, FormataValor) {
    const struct {
        const char* valor;
        int16_t alinhamento, decimais;
        const char *dec, *mil, *esperado;
    } casos[] = {
        {"1234.56", 1, 2, ",", ".", "1.234,56"},
        {"1234.56", 2, 2, ",", ".", "1.234,56"},
        {"1234.56", 1, 0, ",", ".", "1.235,"},
        {"-0.5", 1, 2, ",", ".", "-0,50"},
        {"1234567.5", 1, 1, ".", ",", "1,234,567.5"},
        {"1234.5", 1, 2, "", "", "1 234 50"}, // empty separators give blanks
        {"1234.5", 1, 2, ".x", ",y", "1,234.50"},
    };
    // Only the first character of each separator is used, and zero decimals still print the
    // decimal separator. The text is padded to 30 characters, on the right for alignment 1 and on
    // the left otherwise.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        const QString t = Formata_Valor(M(c.valor), c.alinhamento, c.decimais, c.dec, c.mil);
        ASSERT_EQ(t.size(), 30);
        const QString texto = QString::fromUtf8(c.esperado);
        EXPECT_EQ(t, c.alinhamento == 1 ? texto.leftJustified(30) : texto.rightJustified(30));
    }
    // Alignment 3 yields 30 NUL characters.
    EXPECT_EQ(Formata_Valor(M("1"), 3, 2, ".", ","), QString(30, QChar(0)));
    // A text longer than the field keeps its first 30 characters.
    EXPECT_EQ(Formata_Valor(M("1"), 2, 40, ".", ","), "1." + QString(28, u'0'));
}

// Hour and minutes are trimmed and padded to two digits each, and seconds are dropped. A longer
// hour is kept whole, and a text with no colon gives an invalid variant.
TEST_F(FormatoMoeda, NormalizaHora) {
    const struct {
        const char *hora, *esperado;
    } casos[] = {
        {"7:30", "0730"}, {"9:5", "0905"}, {"12:5:00", "1205"}, {" 8 : 15 ", "0815"}, {"123:4", "12304"}};
    for (const auto& c : casos)
        EXPECT_EQ(Normaliza_Hora(c.hora), QVariant(QString(c.esperado))) << c.hora;
    EXPECT_FALSE(Normaliza_Hora("730").isValid());
    EXPECT_FALSE(Normaliza_Hora("").isValid());
}
