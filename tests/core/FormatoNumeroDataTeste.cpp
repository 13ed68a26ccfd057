/*
 * Tests of the Kilmo helpers that turn typed numbers, dates and times into fixed texts. The
 * expectations take 17-09-2014 as the current day, which fills any missing part of a date.
 * Separators come from the strSepDecimal, strSepMilhares and strSepData settings. Helpers that
 * take their input by reference write back a normalised value, so cases also check the argument.
 */
#include "FormatoSessao.h"
#include "core/KilmoNumeroData.h"

using FormatoNumeroData = FormatoSessao;

// A null or non-numeric value is written back as 0, while a numeric text stays text. Above 10
// decimals none are shown, so 1234.5 with 11 gives "1235.". Grouping appears only after
// strSepMilhares is set below, and only when milhares is true.
TEST_F(FormatoNumeroData, FormataTextoValor) {
    const struct {
        QVariant valor;
        int32_t casas;
        bool milhares;
        const char* esperado;
        QVariant valorDepois;
    } casos[] = {
        {7, 3, false, "7.000", 7},
        {1234, 0, false, "1234", 1234},
        {QString("abc"), 2, false, "0.00", 0},
        {QVariant(), 2, false, "0.00", 0},
        {1234.5, 11, false, "1235.", 1234.5},
        {QString("12.345"), 2, false, "12.35", QString("12.345")},
        {-0.5, 0, false, "-1", -0.5},
        {1234567.5, 1, true, "1234567.5", 1234567.5},
        {QVariant::fromValue(M("0.0001")), 10, false, "0.0001000000", QVariant::fromValue(M("0.0001"))},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        QVariant v = c.valor;
        EXPECT_EQ(Kilmo::Formata_Texto_Valor(v, c.casas, c.milhares), c.esperado);
        EXPECT_EQ(v, c.valorDepois);
    }
    EXPECT_EQ(strSepDecimal, ".");
    strSepMilhares = ",";
    QVariant v = 1234567.5;
    EXPECT_EQ(Kilmo::Formata_Texto_Valor(v, 1, true), "1,234,567.5");
    EXPECT_EQ(Kilmo::Formata_Texto_Valor(v, 1, false), "1234567.5");
}

// Missing parts come from the current day: "5" becomes 05-09-2014, and "123" or "--" give today.
// An invalid date such as 31 February empties the box, calls the focus callback once and raises
// one critical prompt. The recorder is cleared per case, so each count covers only that call.
TEST_F(FormatoNumeroData, FormataTextoData) {
    const struct {
        const char *digitado, *esperado;
        bool invalida;
    } casos[] = {
        {"5", "05-09-2014", false},
        {"17", "17-09-2014", false},
        {"0503", "05-03-2014", false},
        {"050314", "05-03-2014", false},
        {"05032014", "05-03-2014", false},
        {"05/03/2014", "05-03-2014", false},
        {"05.03.2014", "05-03-2014", false},
        {"123", "17-09-2014", false},
        {"--", "17-09-2014", false},
        {"", "", false},
        {"310214", "", true},
        {"ab", "", true},
        {"3102", "", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        respostas.limpar();
        QString caixa = c.digitado;
        int foco = 0;
        EXPECT_EQ(Kilmo::Formata_Texto_Data(caixa, [&foco] { ++foco; }), c.esperado);
        EXPECT_EQ(caixa, c.invalida ? QString() : QString(c.digitado));
        EXPECT_EQ(foco, c.invalida ? 1 : 0);
        ASSERT_EQ(respostas.pedidos().size(), c.invalida ? 1u : 0u);
        if (c.invalida) {
            EXPECT_EQ(respostas.pedidos()[0].texto, "Data Inválida!");
            EXPECT_EQ(respostas.pedidos()[0].extra.value("icone"), "critico");
        }
    }
    EXPECT_EQ(strSepData, "-");
}

// Fewer than six decimals are padded to six and more are kept. A comma or blank already present
// marks where decimals start. Otherwise strSepDecimal is appended, so "7" becomes "7,000000" after
// the switch below.
TEST_F(FormatoNumeroData, AcertaDecimais) {
    const struct {
        const char *valor, *esperado;
    } casos[] = {
        {"1234", "1234.000000"},       {"12.5", "12.500000"}, {"0.125", "0.125000"},
        {"1234567", "1234567.000000"}, {"1,5", "1,500000"},   {"3.1234567", "3.1234567"},
        {"12 5", "12 500000"},         {"", ".000000"},
        // A leading sign stays a sign.
        {"-5", "-5.000000"},           {"+7", "+7.000000"},  {"-12.5", "-12.500000"},
    };
    for (const auto& c : casos) {
        QString v = c.valor;
        EXPECT_EQ(Kilmo::AcertaDecimais(v), c.esperado) << c.valor;
        EXPECT_EQ(v, c.esperado);
    }
    strSepDecimal = ",";
    QString v = "7";
    EXPECT_EQ(Kilmo::AcertaDecimais(v), "7,000000");
}

// At most six decimals are printed; 7 prints none but keeps the separator. Rounding is away from
// zero here: 0.005 gives 0.01 and -1234.5 at 0 decimals gives -1,235.
TEST_F(FormatoNumeroData, FormatValores) {
    const struct {
        double valor;
        int16_t casas;
        const char *dec, *grupo, *esperado;
    } casos[] = {
        {1234567.891, 2, ".", ",", "1,234,567.89"},
        {1234.5, 2, ",", ".", "1.234,50"},
        {0.005, 2, ".", ",", "0.01"},
        {-1234.5, 0, ".", ",", "-1,235."},
        {5, 7, ".", ",", "5."},
        {5, 6, ".", "", "5.000000"},
        {2.345, 2, ".", "", "2.35"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Kilmo::FormatValores_str(c.valor, c.casas, c.dec, c.grupo), c.esperado) << c.valor;
}

// Minutes of 60 or more in four digits carry into the hour and the text is rewritten, so "1060"
// becomes "11:00". Three digits, minutes over 59 after a colon, or any hour of 24 give "00:00". A
// longer text uses its first four digits.
TEST_F(FormatoNumeroData, FormataHora) {
    const struct {
        const char *digitado, *esperado, *digitadoDepois;
    } casos[] = {
        {"0930", "09:30", "0930"},
        {"9:30", "09:30", "9:30"},
        {"09:30", "09:30", "09:30"},
        {"1060", "11:00", "11:00"},
        {"930", "00:00", "930"},
        {"12:75", "00:00", "12:75"},
        {"", "00:00", ""},
        {"12:5", "12:05", "12:5"},
        {"123456", "12:34", "123456"},
        {"23:59", "23:59", "23:59"},
        {"0000", "00:00", "0000"},
        // Hour 24 is not a time of day.
        {"2360", "00:00", "24:00"},
        {"24:00", "00:00", "24:00"},
        {"2430", "00:00", "2430"},
        {"24:01", "00:00", "24:01"},
        {"ab60", "00:00", "ab60"},
    };
    for (const auto& c : casos) {
        QString t = c.digitado;
        EXPECT_EQ(Kilmo::FormataHora(t), c.esperado) << c.digitado;
        EXPECT_EQ(t, c.digitadoDepois);
    }
}

// No range check is made, so "24:00" gives 1440, and a part that is not a number counts as 0.
TEST_F(FormatoNumeroData, ConverteHoraMinutos) {
    const struct {
        const char* hora;
        int32_t esperado;
    } casos[] = {{"09:30", 570}, {"00:00", 0}, {"24:00", 1440}, {"23:59", 1439}, {"ab:15", 15}, {"", 0}};
    for (const auto& c : casos)
        EXPECT_EQ(Kilmo::ConverteHora_Minutos(c.hora), c.esperado) << c.hora;
}

// Empty fields take today's values. Month 0 or below steps back into 2013: 0 gives December and -1
// November, and "x" counts as 0. An impossible date gives today but leaves the fields as typed.
TEST_F(FormatoNumeroData, DataDefeito) {
    const struct {
        const char *dia, *mes, *ano, *esperado, *diaDepois, *mesDepois, *anoDepois;
    } casos[] = {
        {"", "", "", "17-09-2014", "17", "09", "2014"},
        {"15", "0", "2014", "15-12-2013", "15", "12", "2013"},
        {"15", "-1", "2014", "15-11-2013", "15", "11", "2013"},
        {"31", "02", "2014", "17-09-2014", "31", "02", "2014"},
        {"1", "3", " ", "01-03-2014", "1", "3", "2014"},
        {"5", "x", "2014", "05-12-2013", "5", "12", "2013"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.dia) + "/" + c.mes + "/" + c.ano);
        QString d = c.dia, m = c.mes, a = c.ano;
        EXPECT_EQ(Kilmo::Data_Defeito_edat(d, m, a), c.esperado);
        EXPECT_EQ(d, c.diaDepois);
        EXPECT_EQ(m, c.mesDepois);
        EXPECT_EQ(a, c.anoDepois);
    }
    EXPECT_EQ(strSepData, "-");
}

// The result is the last day of the month that lies meses after the base month. 0 gives the end of
// the base month, and leap years give 29 February.
TEST_F(FormatoNumeroData, DataAdicionaMes) {
    const struct {
        int16_t meses;
        const char *base, *esperado;
    } casos[] = {
        {1, "15-01-2014", "28-02-2014"},
        {12, "15-12-2014", "31-12-2015"},
        {0, "10-04-2014", "30-04-2014"},
        {1, "31-01-2016", "29-02-2016"},
        {2, "15-12-2014", "28-02-2015"},
        // Any number of months, either way, carries into the years.
        {24, "15-12-2014", "31-12-2016"},
        {25, "15-12-2014", "31-01-2017"},
        {-1, "15-01-2014", "31-12-2013"},
        {-14, "15-03-2014", "31-01-2013"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Kilmo::Data_AdicionaMes(c.meses, c.base), QVariant(QString(c.esperado)))
            << c.meses << " " << c.base;
    EXPECT_EQ(Kilmo::Data_AdicionaMes(1, ""), QVariant(QString()));
    EXPECT_FALSE(Kilmo::Data_AdicionaMes(1, "abc").isValid());
}

TEST_F(FormatoNumeroData, DiasSemana) {
    const struct {
        const char* data;
        const char *completo, *curto;
    } casos[] = {{"17-09-2014", "Quarta-feira", "QUA"},
                 {"15-09-2014", "Segunda-feira", "SEG"},
                 {"20-09-2014", "Sábado", "SAB"},
                 {"21-09-2014", "Domingo", "DOM"},
                 {"abc", "", ""}};
    for (const auto& c : casos) {
        EXPECT_EQ(Kilmo::Dias_Semana_str(c.data, true), c.completo) << c.data;
        EXPECT_EQ(Kilmo::Dias_Semana_str(c.data, false), c.curto) << c.data;
    }
}

TEST_F(FormatoNumeroData, GerarTextoPrintDatas) {
    EXPECT_EQ(Kilmo::Gerar_Texto_Print_Datas("01-01-2014", "31-01-2014"), " entre 01-01-2014 e 31-01-2014");
    EXPECT_EQ(Kilmo::Gerar_Texto_Print_Datas(" ", "31-01-2014"), " até 31-01-2014");
    EXPECT_EQ(Kilmo::Gerar_Texto_Print_Datas("01-01-2014", ""), " a partir de 01-01-2014");
    EXPECT_EQ(Kilmo::Gerar_Texto_Print_Datas("", "  "), "");
}

// The list holds code,text pairs ended by ";". A code given as a number or as its text finds the
// same pair, and an unknown code gives a null variant.
TEST_F(FormatoNumeroData, ConversorDiv) {
    const struct {
        QVariant codigo;
        const char* lista;
        QVariant esperado;
    } casos[] = {
        {1, "0,N;1,S;", QString("S")},
        {0, "0,N;1,S;", QString("N")},
        {2, "0,N;1,S;", QVariant()},
        {QString("1"), "0,N;1,S;", QString("S")},
        {QString("x"), "0,N;1,S;", QVariant()},
        {3, "0,N;1,S;", QVariant()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Kilmo::Conversor_Div(c.codigo, c.lista, false), c.esperado) << c.lista;
    EXPECT_EQ(Kilmo::Conversor_Div(1, "0,N;1,S;", true), QVariant(0));
}
