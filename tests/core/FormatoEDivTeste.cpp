/*
 * Table-driven tests cover the EDiv text helpers: padding with Zerar, fixed-width number fields
 * with FDNum and XX_Segura_FDNum, amount text for SQL, date reformatting, month and day names,
 * splitting text into arrays, null replacement and array sorting. Most tests loop over a const
 * case table and wrap each case in SCOPED_TRACE, so a failure names its input. Several helpers
 * take arguments by reference and write normalised values back. The tests therefore copy each case
 * into locals before the call and check those locals afterwards. Prompts raised by a helper are
 * read from the fixture's respostas recorder.
 */
#include "FormatoSessao.h"
#include "core/EDivFormato.h"

#include <QLocale>

using FormatoEDiv = FormatoSessao;

// Zerar trims blanks, then pads to nchar with the first character of caracter on the chosen side.
// An empty caracter is written back as "0". A text longer than nchar is kept whole and nchar is
// raised to its length, so "123456" with 4 gives 6.
TEST_F(FormatoEDiv, Zerar) {
    const struct {
        const char* texto;
        int16_t nchar;
        const char* caracter;
        bool esquerda;
        const char* esperado;
        int16_t ncharDepois;
        const char* caracterDepois;
    } casos[] = {
        {" 12 ", 5, "", true, "00012", 5, "0"},
        {"123456", 4, "0", true, "123456", 6, "0"},
        {"AB", 5, " ", false, "AB   ", 5, " "},
        {"7", 3, "XY", true, "XX7", 3, "XY"},
        {"", 3, "", true, "000", 3, "0"},
        {"A\tB", 4, "", true, "0A\tB", 4, "0"}, // only blanks are trimmed
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        int16_t n = c.nchar;
        QString car = c.caracter;
        EXPECT_EQ(EDiv::Zerar(c.texto, n, car, c.esquerda), c.esperado);
        EXPECT_EQ(n, c.ncharDepois);
        EXPECT_EQ(car, c.caracterDepois);
    }
}

// Traced from the expected texts, comp sets the field width: 1 gives 8 characters, 2 gives 14 and
// 3 gives 18. Align 1 pads on the right and 2 on the left. When a number does not fit, decimals
// give way first, so "12345.5" at comp 1 keeps one decimal to fit 8 characters. A negative numDec
// counts as zero, so "1.5" rounds to "2.".
TEST_F(FormatoEDiv, FDNum) {
    const struct {
        const char* numero;
        int32_t numDec;
        int16_t align, comp;
        const char *mil, *dec, *esperado;
    } casos[] = {
        {"1234567.891", 2, 1, 3, "", "", "1234567.89        "},
        {"1234.5", 2, 2, 1, ".", ",", "1.234,50"},
        {"12345.5", 2, 2, 1, ".", ",", "12.345,5"},
        {"5", 0, 1, 1, "", "", "5.      "},
        {"-1234.5", 2, 2, 2, ".", ",", "     -1.234,50"},
        {"0.125", 2, 1, 1, "", "", "0.13    "}, // halves away from zero
        {"-0.125", 2, 2, 1, "", "", "   -0.13"},
        {"7", 2, 0, 0, "", "", "7.00              "},   // 0 means left and 18
        {"1.5", 9, 1, 3, "", "", "1.500000          "}, // at most six decimals
        {"1.5", -2, 1, 1, "", "", "2.      "},
        // Digits are never lost: decimals give way first, then the field widens.
        {"1234567.891", 2, 1, 1, "", "", "1234568."},
        {"-99999.99", 2, 2, 1, "", "", "-100000."},
        {"123456789", 2, 2, 1, "", "", "123456789."},
        {"123456789", 0, 1, 1, ",", "", "123,456,789."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.numero) + " comp " + std::to_string(c.comp));
        int32_t dec = c.numDec;
        int16_t align = c.align, comp = c.comp;
        QString mil = c.mil, sdec = c.dec;
        EXPECT_EQ(EDiv::FDNum(M(c.numero), dec, align, comp, mil, sdec), c.esperado);
    }
}

// Out-of-range arguments are normalised and written back: 9 decimals become 6, align 0 becomes 1,
// comp 0 becomes 3 and a blank thousands separator becomes empty.
TEST_F(FormatoEDiv, FDNumEscreveOsArgumentosDeVolta) {
    int32_t dec = 9;
    int16_t align = 0, comp = 0;
    QString mil = " ", sdec = " ";
    EDiv::FDNum(M("1"), dec, align, comp, mil, sdec);
    EXPECT_EQ(dec, 6);
    EXPECT_EQ(align, 1);
    EXPECT_EQ(comp, 3);
    EXPECT_EQ(mil, "");
    EXPECT_EQ(sdec, "."); // a blank separator counts as none

    // With no decimal separator passed, FDNum takes strSepDecimal and writes it back into sdec.
    strSepDecimal = ",";
    sdec = "";
    dec = 1, align = 1, comp = 1;
    EXPECT_EQ(EDiv::FDNum(M("2.5"), dec, align, comp, mil, sdec), "2,5     ");
    EXPECT_EQ(sdec, ",");

    // An align of 3 yields NUL characters at the comp width, 14 here, and comp 4 yields an empty
    // text.
    align = 3, comp = 2;
    EXPECT_EQ(EDiv::FDNum(M("1"), dec, align, comp, mil, sdec), QString(14, QChar(0)));
    align = 1, comp = 4;
    EXPECT_EQ(EDiv::FDNum(M("1"), dec, align, comp, mil, sdec), "");
}

// Here align and comp are passed directly; 1 and 2 give a left-aligned field of 14 characters. Six
// decimals are cut to 4, and the empty separators are filled with "," and "$", all written back.
// Align 0 gives NULs rather than being raised to 1.
TEST_F(FormatoEDiv, XXSeguraFDNum) {
    int32_t dec = 6;
    QString mil, sdec;
    EXPECT_EQ(EDiv::XX_Segura_FDNum(M("1234.5"), dec, 1, 2, mil, sdec), "1,234$5000    ");
    EXPECT_EQ(dec, 4);
    EXPECT_EQ(mil, ",");
    EXPECT_EQ(sdec, "$");
    EXPECT_EQ(EDiv::XX_Segura_FDNum(M("1"), dec, 0, 1, mil, sdec), QString(8, QChar(0)));
    EXPECT_EQ(EDiv::XX_Segura_FDNum(M("1"), dec, 1, 0, mil, sdec), "");
}

// The default locale is saved first and restored at the end, so later tests run under the original
// one. EXPECT failures do not stop the test, so the restore still runs.
TEST_F(FormatoEDiv, NumerosNoLocaleC) {
    // The machine's locale never changes the texts.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    int32_t dec = 2;
    int16_t align = 1, comp = 3;
    QString mil, sdec;
    EXPECT_EQ(EDiv::FDNum(M("1234.5"), dec, align, comp, mil, sdec).trimmed(), "1234.50");
    EXPECT_EQ(EDiv::CurToSQL(M("-1234.5")), "-1234.5");
    EXPECT_EQ(EDiv::GData("2014-09-17"), "17-09-2014");
    QLocale::setDefault(anterior);
}

TEST_F(FormatoEDiv, CurToSQL) {
    const struct {
        const char *valor, *esperado;
    } casos[] = {{"-1234.5", "-1234.5"}, {"100", "100"}, {"0.0001", "0.0001"}, {"0", "0"}};
    for (const auto& c : casos)
        EXPECT_EQ(EDiv::CurToSQL(M(c.valor)), c.esperado);
}

// GData gives day-month-year and PData gives year-month-day, both with two-digit fields joined by
// "-". Slashes, one-digit parts, a two-digit year (14 becomes 2014) and a trailing time are
// accepted. A text that is not a date comes back unchanged.
TEST_F(FormatoEDiv, GDataPData) {
    const struct {
        const char *texto, *g, *p;
    } casos[] = {
        {"17-09-2014", "17-09-2014", "2014-09-17"},
        {"17/9/2014", "17-09-2014", "2014-09-17"},
        {"2014-09-17", "17-09-2014", "2014-09-17"},
        {"17-09-2014 10:30:00", "17-09-2014", "2014-09-17"},
        {"5-3-14", "05-03-2014", "2014-03-05"},
        {"31-02-2014", "31-02-2014", "31-02-2014"}, // not a date: as it is
        {"abc", "abc", "abc"},
        {"", "", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(EDiv::GData(c.texto), c.g) << c.texto;
        EXPECT_EQ(EDiv::PData(c.texto), c.p) << c.texto;
    }
}

// The result is minutes since midnight with seconds dropped: 10:30:59 gives 10*60+30 = 630.
TEST_F(FormatoEDiv, DataToMinutes) {
    EXPECT_EQ(EDiv::DataToMinutes(QDateTime(QDate(2014, 9, 17), QTime(10, 30, 59))), 630);
    EXPECT_EQ(EDiv::DataToMinutes(QTime(0, 5)), 5);
    EXPECT_EQ(EDiv::DataToMinutes(QString("17-09-2014 23:59:00")), 1439);
    EXPECT_EQ(EDiv::DataToMinutes(QVariant()), 0);
}

// Day 1 is Sunday. An out-of-range number makes Meses and Dias return the number followed by a
// fixed phrase, while MesesStr returns an empty text.
TEST_F(FormatoEDiv, NomesDeMesesEDias) {
    EXPECT_EQ(EDiv::Meses(2, false), "Fev");
    EXPECT_EQ(EDiv::Meses(3, true), "Março");
    EXPECT_EQ(EDiv::Meses(0, true), "0 - Não Defenido");
    EXPECT_EQ(EDiv::Meses(13, false), "13 - Não Defenido");
    EXPECT_EQ(EDiv::Dias(1, true), "Domingo");
    EXPECT_EQ(EDiv::Dias(7, true), "Sábado");
    EXPECT_EQ(EDiv::Dias(7, false), "Sáb");
    EXPECT_EQ(EDiv::Dias(8, false), "8 - Não Defenido");
    EXPECT_EQ(EDiv::MesesStr(12), "Dezembro");
    EXPECT_EQ(EDiv::MesesStr(13), "");
}

// StripString replaces the whole array, so the five stale entries never survive. The separator is
// trimmed of blanks and each piece is trimmed. Empty pieces are kept, including one after a
// trailing separator.
TEST_F(FormatoEDiv, StripString) {
    const struct {
        const char *texto, *sep;
        QStringList esperado;
    } casos[] = {
        {"a; b ;c", ";", {"a", "b", "c"}},
        {"a;;b", ";", {"a", "", "b"}},
        {"a;b;", ";", {"a", "b", ""}},
        {"  só um  ", ";", {"só um"}},
        {"a;b", " ; ", {"a", "b"}},
        {"x];y];z", "];", {"x", "y", "z"}},
        {"l1\r\nl2\r\n", "\r\n", {"l1", "l2", ""}}, // only blanks are trimmed from the separator
        {"a;b", "", {"a;b"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        QVariantList arr{1, 2, 3, 4, 5};
        EXPECT_TRUE(EDiv::StripString(QString::fromUtf8(c.texto), c.sep, arr));
        EXPECT_EQ(QVariant(arr).toStringList(), c.esperado);
    }
}

// FastStripString drops empty pieces but does not trim them. When nothing is left it returns
// false, and the array holds one empty text.
TEST_F(FormatoEDiv, FastStripString) {
    const struct {
        const char *texto, *sep;
        bool resultado;
        QStringList esperado;
    } casos[] = {
        {"a;;b", ";", true, {"a", "b"}},          {";a;", ";", true, {"a"}}, {"a; b", ";", true, {"a", " b"}},
        {"a<>b<>c", "<>", true, {"a", "b", "c"}}, {"   ", ";", false, {""}}, {"", ";", false, {""}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        QVariantList arr{9, 9};
        EXPECT_EQ(EDiv::FastStripString(c.texto, c.sep, arr), c.resultado);
        EXPECT_EQ(QVariant(arr).toStringList(), c.esperado);
    }
}

TEST_F(FormatoEDiv, StripVBCRLFString) {
    EXPECT_EQ(EDiv::StripVBCRLFString(" a\r\nb\n"), "a  b");
    EXPECT_EQ(EDiv::StripVBCRLFString("\r\n"), "");
}

TEST_F(FormatoEDiv, BoolToIntIntToBool) {
    EXPECT_EQ(EDiv::BoolToInt(true), 1);
    EXPECT_EQ(EDiv::BoolToInt(false), 0);
    EXPECT_TRUE(EDiv::IntToBool(1));
    EXPECT_FALSE(EDiv::IntToBool(0));
    // The prompt list is checked before the -1 call, so the single message below can only come
    // from that call.
    EXPECT_TRUE(respostas.pedidos().empty());
    EXPECT_FALSE(EDiv::IntToBool(-1));
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].tipo, Prompt::Tipo::Mensagem);
    EXPECT_EQ(respostas.pedidos()[0].texto, "Esta Função só deve ser utilizada com valores de 1 e 0");
}

// Only a null variant, or one holding nullptr, is replaced by the default; an empty text and zero
// are kept.
TEST_F(FormatoEDiv, IsNulo) {
    EXPECT_EQ(EDiv::IsNulo(QVariant(), 5), QVariant(5));
    EXPECT_EQ(EDiv::IsNulo(QString(""), 5), QVariant(QString("")));
    EXPECT_EQ(EDiv::IsNulo(0, 5), QVariant(0));
    EXPECT_EQ(EDiv::IsNulo(QVariant::fromValue(nullptr), 5), QVariant(5)); // GetFieldValue's Null
}

TEST_F(FormatoEDiv, SortArray) {
    const struct {
        QVariantList entrada;
        int ordem;
        QVariantList esperado;
    } casos[] = {
        {{3, 1, 2}, 1, {1, 2, 3}},
        {{3, 1, 2}, 0, {3, 2, 1}},
        {{"b", "B", "a"}, 1, {"B", "a", "b"}}, // by character codes
        {{"x", 10, 2.5}, 1, {2.5, 10, "x"}},
        {{2, QVariant(), 1}, 1, {2, QVariant(), 1}}, // Null never moves
        {{}, 1, {}},
    };
    // Each case is copied because SortArray sorts its argument in place and the table is const.
    // Order 1 sorts ascending and 0 descending. With mixed types, numbers come before text.
    for (auto c : casos) {
        EDiv::SortArray(c.entrada, c.ordem);
        EXPECT_EQ(c.entrada, c.esperado);
    }
}
