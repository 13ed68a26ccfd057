/*
 * Tests ModeloLista, a list model whose rows and cells are numbered from 1 and whose cell 0 holds
 * the row text, and the ChavesLista helpers that turn values, dates and numbers into text. The
 * helper comLinhas builds a model whose row texts are the original positions "0", "1" and so on,
 * and puts the sort keys in a chosen cell. After a sort, textos on cell 0 reads back the
 * permutation. The tests cover keyed columns, cells past the headers, stable case-insensitive
 * sorting, row attributes that move with their rows, selection, and key formatting.
 */
#include "support/BaseTeste.h"
#include "ui/listas/ChavesLista.h"
#include "ui/listas/ModeloLista.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
// Reads cell `celula` of every row, from 1 up to and including numLinhas.
QStringList textos(const ModeloLista& m, int celula) {
    QStringList r;
    for (int i = 1; i <= m.numLinhas(); ++i) r << m.texto(i, celula);
    return r;
}

// The key cell can lie past the two headers, as cell 4 does in the sort test, because cells beyond
// the columns are still stored.
std::unique_ptr<ModeloLista> comLinhas(const QStringList& chaves, int celula) {
    auto p = std::make_unique<ModeloLista>();
    ModeloLista& m = *p;
    m.adicionarColuna({}, "A");
    m.adicionarColuna({}, "B");
    for (qsizetype i = 0; i < chaves.size(); ++i) {
        const int l = m.adicionarLinha(QString::number(i));
        m.setTexto(l, celula, chaves[i]);
    }
    return p;
}
} // namespace

// Keys clash regardless of case, so "DATA_dt" is refused after "Data_Dt", while empty keys never
// clash. The refused calls add nothing, which leaves 3 columns, and colunaPorKey returns the
// 1-based column for a key in any case.
TEST(ModeloLista, ColunasRecusamChaveRepetidaEAlinhamentoInvalido) {
    ModeloLista m;
    EXPECT_EQ(m.adicionarColuna("Data_Dt", "Dt"), ModeloLista::Aceite);
    EXPECT_EQ(m.adicionarColuna("DATA_dt", "Dt"), ModeloLista::ChaveDuplicada);
    EXPECT_EQ(m.adicionarColuna({}, "Sem chave"), ModeloLista::Aceite);
    EXPECT_EQ(m.adicionarColuna({}, "Outra sem chave"), ModeloLista::Aceite);
    EXPECT_EQ(m.adicionarColuna("X", "X", 100, 3), ModeloLista::ValorInvalido);
    EXPECT_EQ(m.numColunas(), 3);
    EXPECT_EQ(m.colunaPorKey("data_DT"), 1);
}

// Writing cell 5 with one header raises numSubItems to 5, and the cells in between read as empty.
// Writing to the absent row 9 does not create it.
TEST(ModeloLista, CelulasParaAlemDasColunasFicamGuardadas) {
    ModeloLista m;
    m.adicionarColuna({}, "Código");
    const int l = m.adicionarLinha("A1");
    m.setTexto(l, 5, "chave escondida");
    EXPECT_EQ(m.numSubItems(l), 5);
    EXPECT_EQ(m.texto(l, 5), "chave escondida");
    EXPECT_EQ(m.texto(l, 3), "");
    EXPECT_EQ(m.columnCount(), 1);
    // Reading past the rows or cells never fails.
    EXPECT_EQ(m.texto(9, 0), "");
    EXPECT_EQ(m.texto(l, 99), "");
    m.setTexto(9, 0, "x");
    EXPECT_EQ(m.numLinhas(), 1);
}

// Order 0 is ascending and 1 is descending. In the descending trace for "x","a","X","x", the three
// equal keys keep their positions 0, 2, 3 and "a" (1) comes last. Hours compare by time, not by
// text: "7:05" < "7:30" < "10:05:30" < "23:59", whereas text order would put "10:05:30" first.
TEST(ModeloLista, OrdenacaoPorTextoEstavelEIgnoraMaiusculas) {
    struct Caso {
        const char* nome;
        QStringList chaves;
        int ordem;
        QStringList esperado; // row texts (original positions) after the sort
    } casos[] = {
        {"ascendente", {"b", "a", "c"}, 0, {"1", "0", "2"}},
        {"descendente", {"b", "a", "c"}, 1, {"2", "0", "1"}},
        {"iguais ficam pela ordem", {"x", "a", "X", "x"}, 0, {"1", "0", "2", "3"}},
        {"iguais ficam pela ordem ao descer", {"x", "a", "X", "x"}, 1, {"0", "2", "3", "1"}},
        {"vazios primeiro", {"b", "", "a"}, 0, {"1", "2", "0"}},
        {"acentos", {"Évora", "Braga", "Aveiro"}, 0, {"2", "1", "0"}},
        {"horas pela hora", {"23:59", "7:30", "10:05:30", "7:05"}, 0, {"3", "1", "2", "0"}},
        {"horas pela hora ao descer", {"7:30", "23:59", "0:00"}, 1, {"1", "0", "2"}},
    };
    for (const auto& c : casos) {
        auto p = comLinhas(c.chaves, 4);
        ModeloLista& m = *p; // key in a cell without a header
        m.setOrdenacao(4, c.ordem);
        EXPECT_EQ(textos(m, 0), c.esperado) << c.nome;
    }
}

// Row "c" starts at 1 and ends at 3; its tag, mark, colour, current state and selection all follow
// it.
TEST(ModeloLista, OrdenarLevaTagMarcaCorESelecao) {
    auto p = comLinhas({"c", "a", "b"}, 1);
    ModeloLista& m = *p;
    m.setTag(1, "id-c");
    m.setMarcada(1, true);
    m.setCor(1, 1, 0xFF);
    m.setAtual(1);
    m.setOrdenacao(1, 0);
    EXPECT_EQ(textos(m, 1), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(m.tag(3), "id-c");
    EXPECT_TRUE(m.marcada(3));
    EXPECT_EQ(m.cor(3, 1), 0xFF);
    EXPECT_EQ(m.atual(), 3);
    EXPECT_TRUE(m.selecionada(3));
}

// Inserting at position 2 returns 2 and pushes the old row 2, with its tag and mark, down to 3.
// The new row starts unmarked.
TEST(ModeloLista, InserirLinhaLevaOsAtributosDasOutras) {
    auto p = comLinhas({"a", "b"}, 1);
    ModeloLista& m = *p;
    m.setTag(2, "T2");
    m.setMarcada(2, true);
    const int nova = m.adicionarLinha("novo", 2);
    EXPECT_EQ(nova, 2);
    EXPECT_EQ(m.tag(3), "T2");
    EXPECT_TRUE(m.marcada(3));
    EXPECT_FALSE(m.marcada(2));
}

// In single selection, selecting row 3 also makes it current. Switching multi-select off leaves
// one row selected, and clearing the rows sets the current row to 0.
TEST(ModeloLista, SelecaoSimplesEMultipla) {
    auto p = comLinhas({"a", "b", "c"}, 1);
    ModeloLista& m = *p;
    EXPECT_EQ(m.atual(), 1); // the first row added becomes current
    m.setSelecionada(3, true);
    EXPECT_EQ(m.numSelecionadas(), 1);
    EXPECT_EQ(m.atual(), 3);
    m.setMultiSelect(true);
    m.setSelecionada(1, true);
    m.selecionarTodas();
    EXPECT_EQ(m.numSelecionadas(), 3);
    m.setMultiSelect(false);
    EXPECT_EQ(m.numSelecionadas(), 1);
    m.limparLinhas();
    EXPECT_EQ(m.atual(), 0);
    EXPECT_EQ(m.numSelecionadas(), 0);
}

// Keys are fixed-width, zero-padded text, so a plain case-insensitive comparison gives numeric
// order. With width 20, 1234.5 becomes 15 integer digits plus ".5000" at 4 decimals, and 13
// integer digits plus ".500000" at 6.
TEST(ChavesLista, ChavesDeValorOrdenamComoOsValores) {
    // Text order of the keys must be value order, negatives and large amounts included.
    const std::vector<double> valores = {-20000000.5, -1234.5, -10, -9.99, -0.0001, 0, 0.5, 9, 10, 999.5, 1234,
                                         9999999, 10000000, 123456789012.25};
    QStringList chaves;
    for (double v : valores) chaves << ChavesLista::valor(Moeda::fromDouble(v), 4, 20);
    for (qsizetype i = 1; i < chaves.size(); ++i)
        EXPECT_LT(chaves[i - 1].compare(chaves[i], Qt::CaseInsensitive), 0) << chaves[i - 1].toStdString() << " "
                                                                             << chaves[i].toStdString();
    EXPECT_EQ(ChavesLista::valor(Moeda::fromDouble(1234.5), 4, 20), "000000000001234.5000");
    EXPECT_EQ(ChavesLista::valor(Moeda::fromDouble(1234.5), 6, 20), "0000000001234.500000");
}

// Every form becomes year-month-day, a "dd-mm-yyyy" string is reordered, and text that is not a
// date comes back unchanged.
TEST(ChavesLista, DatasComoAnoMesDia) {
    EXPECT_EQ(ChavesLista::data(QDate(2014, 9, 17)), "2014-09-17");
    EXPECT_EQ(ChavesLista::data(QString("17-09-2014")), "2014-09-17");
    EXPECT_EQ(ChavesLista::data(QDateTime(QDate(2014, 9, 17), QTime(8, 5))), "2014-09-17 08:05:00");
    EXPECT_EQ(ChavesLista::data(QString("abc")), "abc");
}

// Halves round away from zero (2.5 gives "3", -1.125 gives "-1.13"), and a negative value that
// rounds to zero keeps its sign ("-0.00"). A request for 7 decimals gives 4 here, and the
// separator "SSM" gives no grouping.
TEST(ChavesLista, TextoDeNumeroDaLista) {
    struct Caso {
        double valor;
        int decimais;
        const char* milhares;
        const char* esperado;
    } casos[] = {
        {1234567.891, 2, ",", "1,234,567.89"}, {-5, 2, ",", "-5.00"},    {123456, 0, ",", "123,456"},
        {2.5, 0, ",", "3"},                    {1.999, 2, ",", "2.00"},  {1234.5, 4, "SSM", "1234.5000"},
        {0, 0, ",", "0"},                      {0.004, 2, ",", "0.00"},  {-0.004, 2, ",", "-0.00"},
        {1.23456, 7, ",", "1.2346"},           {1.125, 2, ",", "1.13"},  {-1.125, 2, ",", "-1.13"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ChavesLista::Formata_Numero_Lista(Moeda::fromDouble(c.valor), c.decimais, c.milhares, "."), c.esperado)
            << c.valor;
}
