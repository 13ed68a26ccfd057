/*
 * Checks the periodicity helpers against fixed tables. It covers the list of codes and labels, the
 * number of periods between two dd-mm-yyyy dates, and the days from a date to the next period. The
 * FormatoSessao fixture holds the separators and the clock fixed for every test.
 */
#include "FormatoSessao.h"
#include "core/KilmoPeriodicidade.h"

TEST(FormatoPeriodicidade, Lista) {
    // The list is one string of CODE:Label pairs, and every pair ends in a semicolon, the last one
    // included.
    EXPECT_EQ(Kilmo::Periodicidade_Lista(),
              "DIA:Diário;SEMANA:Semanal;QUINZE:Quinzenal;MES:Mensal;TRIMESTRE:Trimestral;"
              "QUADRIMESTRE:Quadrimestral;SEMESTRE:Semestral;ANO:Anual;");
}

TEST(FormatoPeriodicidade, PeriodosEntreDatas) {
    // Each row gives a code, a start and end date, and the expected count. Fractional counts go to
    // the even neighbour: 1.5 gives 2, 2.5 gives 2 and 0.5 gives 0. DIA counts both ends, so 01-01
    // to 31-01 gives 31 and the same day gives 1, yet the reverse gives -29. Codes match whatever
    // their case. An unknown code, or a blank or unreadable date, gives 0.
    const struct {
        const char *tipo, *inicial, *final_;
        int32_t esperado;
    } casos[] = {
        {"DIA", "01-01-2014", "31-01-2014", 31},
        {"DIA", "01-01-2014", "01-01-2014", 1},
        {"MES", "15-01-2014", "14-03-2014", 3},
        {"TRIMESTRE", "01-01-2014", "01-07-2014", 2},
        {"QUADRIMESTRE", "01-01-2014", "01-07-2014", 2}, // 6 / 4 = 1.5 goes to 2
        {"SEMESTRE", "01-01-2014", "01-10-2014", 2},     // 9 / 6 = 1.5 goes to 2
        {"SEMESTRE", "01-01-2014", "01-04-2014", 0},     // 3 / 6 = 0.5 goes to 0
        {"ANO", "31-12-2013", "01-01-2014", 1},
        {"QUINZE", "01-01-2014", "05-02-2014", 2}, // five Sundays, 2.5 goes to 2
        {"SEMANA", "01-01-2014", "04-01-2014", 0},
        {"SEMANA", "01-01-2014", "05-01-2014", 1},
        {"SEMANA", "05-01-2014", "05-01-2014", 0}, // the first date never counts
        {"SEMANA", "05-01-2014", "01-01-2014", -1},
        {"DIA", "31-01-2014", "01-01-2014", -29},
        {"semana", "01-01-2014", "05-01-2014", 1},
        {"Mes", "15-01-2014", "14-03-2014", 3},
        {"HORA", "01-01-2014", "05-01-2014", 0},
        {"DIA", " ", "05-01-2014", 0},
        {"DIA", "01-01-2014", "", 0},
        {"DIA", "01-01-2014", "abc", 0},
    };
    // Streaming the fields of the row shows which case failed.
    for (const auto& c : casos)
        EXPECT_EQ(Kilmo::Periodicidade_Dias(c.tipo, c.inicial, c.final_), c.esperado)
            << c.tipo << " " << c.inicial << " " << c.final_;
}

// MES from the 31st lands on the end of February, giving 28 in 2014 and 29 in 2016. ANO counts 366
// when it crosses a 29 February. A blank date gives a fixed count per code. An unknown code or an
// unreadable date gives 0.
TEST(FormatoPeriodicidade, DiasAteAProxima) {
    const struct {
        const char *tipo, *data;
        int32_t esperado;
    } casos[] = {
        {"MES", "31-01-2014", 28},
        {"MES", "31-01-2016", 29},
        {"ANO", "01-03-2015", 366},
        {"ANO", "29-02-2016", 365},
        {"QUINZE", "17-09-2014", 14},
        {"SEMANA", "17-09-2014", 7},
        {"DIA", "17-09-2014", 1},
        {"TRIMESTRE", "30-11-2014", 90},
        {"SEMESTRE", "31-08-2014", 181},
        {"QUADRIMESTRE", "01-01-2014", 120},
        {"DIA", "", 1},
        {"SEMANA", "", 7},
        {"QUINZE", "", 15},
        {"MES", " ", 30},
        {"TRIMESTRE", "", 90},
        {"QUADRIMESTRE", "", 120},
        {"SEMESTRE", "", 182},
        {"ANO", "", 364},
        {"HORA", "", 0},
        {"HORA", "17-09-2014", 0},
        {"MES", "abc", 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Kilmo::Periodicidade_Salta_Dias_por_Tipo_Peiodicidade(c.tipo, c.data), c.esperado)
            << c.tipo << " " << c.data;
}
