/*
 * Tests the Kilmo list helpers against a ListView model. The helpers turn a slash-separated column
 * spec into columns, read and write cells by field name with hidden companion sort columns, load
 * rows from SQL queries and spreadsheets, build filters from checked rows and handle row moves,
 * widths and colours. Prompt::RespostasGravadas captures every message box so tests can assert on
 * prompts instead of blocking. Several tests set globals that later code reads (ConnEmpresa,
 * lngCasaDec, lngCasaDecQuant, blnGridLine, intSentidoOrdem), and some reset them afterwards. Row
 * numbers are 1-based; the model's cell text takes 0-based column indices while coluna() takes
 * 1-based ones.
 */
#include "core/ParametrosEmpresa.h"
#include "core/Sessao.h"
#include "platform/Prompt.h"
#include "support/BaseTeste.h"
#include "ui/listas/KilmoListas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>
#include <gtest/gtest.h>

namespace {
// Snapshot of one model column, so expected and actual columns can be compared field by field.
struct Coluna {
    QString texto, key, tag;
    double largura;
    int alinhamento;
};

// Walks coluna() from 1 to numColunas inclusive, because column metadata is indexed from 1.
std::vector<Coluna> colunas(const ListView& lv) {
    std::vector<Coluna> r;
    for (int c = 1; c <= lv.modelo().numColunas(); ++c) {
        const ColunaLista& k = lv.modelo().coluna(c);
        r.push_back({k.texto, k.key, k.tag, k.largura, k.alinhamento});
    }
    return r;
}

// Cell text uses 0-based columns, unlike coluna(), so this loop starts at 0.
QStringList linha(const ListView& lv, int l) {
    QStringList r;
    for (int c = 0; c < lv.modelo().numColunas(); ++c) r << lv.modelo().texto(l, c);
    return r;
}

// Resolves a test data file: first from WT_SOURCE_DIR, then beside this source file via __FILE__,
// and last relative to the test executable.
QString dados(const QString& nome) {
    const QString raiz = qEnvironmentVariable("WT_SOURCE_DIR");
    if (!raiz.isEmpty()) return QDir(raiz).filePath("tests/ui/dados/" + nome);
    const QString aoLado = QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath("dados/" + nome);
    if (QFileInfo::exists(aoLado)) return aoLado;
    // The test program lives in <build>/tests, next to the source tree.
    return QDir(QCoreApplication::applicationDirPath()).filePath("../../tests/ui/dados/" + nome);
}
} // namespace

// Each case is one spec string and the columns it must produce, with no prompt allowed. The cases
// show these rules. A trailing "/" adds no column, while an empty spec still gives one empty
// column. Spaces inside the width are dropped (" 1 2.5x" gives 12.5). Alignment "D" or " D" means
// 1 and "c" means 2, while "Dir" and "D " mean 0. A fourth field builds the key as field "_"
// caption. Only "Data" and "Valor" add a hidden zero-width companion with key ending
// "_Especial_Order". The fifth field becomes the tag, and fields beyond it are ignored.
TEST(Cria_lvwLISTA, ListasDeColunas) {
    struct Caso {
        QString listaColunas;
        std::vector<Coluna> esperado;
    } casos[] = {
        {"Código,1200/Descrição,7000", {{"Código", "", "", 1200, 0}, {"Descrição", "", "", 7000, 0}}},
        {"", {{"", "", "", 0, 0}}},
        {"//", {{"", "", "", 0, 0}, {"", "", "", 0, 0}}},
        {"Código/", {{"Código", "", "", 0, 0}}},
        {"A,1/Total,900,Dir/Total2,900, D/Total3,900,D /T4, 1 2.5x,c",
         {{"A", "", "", 1, 0}, {"Total", "", "", 900, 0}, {"Total2", "", "", 900, 1}, {"Total3", "", "", 900, 0},
          {"T4", "", "", 12.5, 2}}},
        {" Nome da Listagem,3500/", {{" Nome da Listagem", "", "", 3500, 0}}},
        {"Código,1200/Dt Inicial,1000,C,Data/",
         {{"Código", "", "", 1200, 0}, {"Dt Inicial", "Data_Dt Inicial", "", 1000, 2},
          {"DATA_Dt Inicial", "DATA_Dt Inicial_Especial_Order", "", 0, 0}}},
        {"Total,900,D,Valor ,total/", {{"Total", "Valor _Total", "total", 900, 1}}},
        {"Taxa,1000,D,Valor,taxa,extra,more/",
         {{"Taxa", "Valor_Taxa", "taxa", 1000, 1}, {"VALOR_Taxa", "VALOR_Taxa_Especial_Order", "taxa", 0, 0}}},
        {"Utilizador,3300,,,Login/Código,0,,,codigo/", {{"Utilizador", "", "Login", 3300, 0}, {"Código", "", "codigo", 0, 0}}},
        {"X,10,Tipo,Outro/", {{"X", "Outro_X", "", 10, 0}}},
    };
    // Created before the loop so any prompt raised by any case is seen by the final check.
    Prompt::RespostasGravadas respostas;
    for (const auto& c : casos) {
        ListView lv;
        Kilmo::Cria_lvwLISTA(lv, c.listaColunas);
        const auto r = colunas(lv);
        // ASSERT stops this case before indexing past the shorter vector.
        ASSERT_EQ(r.size(), c.esperado.size()) << c.listaColunas.toStdString();
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].texto, c.esperado[i].texto) << c.listaColunas.toStdString() << " #" << i;
            EXPECT_EQ(r[i].key, c.esperado[i].key) << c.listaColunas.toStdString() << " #" << i;
            EXPECT_EQ(r[i].tag, c.esperado[i].tag) << c.listaColunas.toStdString() << " #" << i;
            EXPECT_DOUBLE_EQ(r[i].largura, c.esperado[i].largura) << c.listaColunas.toStdString() << " #" << i;
            EXPECT_EQ(r[i].alinhamento, c.esperado[i].alinhamento) << c.listaColunas.toStdString() << " #" << i;
        }
    }
    EXPECT_TRUE(respostas.pedidos().empty());
}

// A duplicate key prompts and stops building, leaving only the columns made before it.
TEST(Cria_lvwLISTA, ChaveRepetidaParaComMensagem) {
    Prompt::RespostasGravadas respostas;
    ListView lv;
    Kilmo::Cria_lvwLISTA(lv, "Dt,900,,Data/Dt,900,,Data/");
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].texto, "Duplicação de Campos\nCampo: Dt");
    EXPECT_EQ(lv.modelo().numColunas(), 1); // no companion either
    // An alignment field of "7" also prompts, and the rebuild ends with no columns at all.
    // Cria_lvwLISTA therefore starts from an empty model rather than appending.
    Kilmo::Cria_lvwLISTA(lv, "A,100,7/");
    EXPECT_EQ(respostas.pedidos().size(), 2u);
    EXPECT_EQ(lv.modelo().numColunas(), 0);
}

// Field names are matched against column tags without regard to case ("DATA" finds tag "data").
TEST(KilmoListas, CelulasPorCampoComCompanheiras) {
    Prompt::RespostasGravadas respostas;
    ListView lv;
    Kilmo::Cria_lvwLISTA(lv, "Código,800,,,codigo/Data,1000,C,Data,data/Total,900,D,Valor,total/");
    // Row 0 is accepted on an empty list and returns an empty string without prompting.
    EXPECT_EQ(Kilmo::lvw_GetValue(lv, 0, "codigo"), ""); // empty list: nothing, no message
    const int l = Kilmo::lvw_AddLinha(lv);
    EXPECT_EQ(l, 1);
    Kilmo::lvw_PutValue(lv, l, "DATA", "17-09-2014");
    Kilmo::lvw_PutValue(lv, l, "total", "1,234.5");
    // The two trailing cells are companions. The date is stored as yyyy-mm-dd, and the amount is
    // stored with its commas removed, zero-padded to 13 integer digits and 6 decimals, so the cell
    // text sorts in numeric order.
    EXPECT_EQ(linha(lv, 1), (QStringList{"", "17-09-2014", "1,234.5", "2014-09-17", "0000000001234.500000"}));
    // Rows -1 and 0 both address the current row, which lvw_AddLinha left on row 1. The unparsable
    // date "abc" leaves the companion at its earlier value.
    Kilmo::lvw_PutValue(lv, -1, "data", "abc");
    EXPECT_EQ(lv.modelo().texto(1, 3), "2014-09-17");
    EXPECT_EQ(Kilmo::lvw_GetValue(lv, 0, "Data"), "abc");
    EXPECT_EQ(Kilmo::lvw_GetValue(lv, 1, "nada"), "");
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].texto, "Campo não encontrado na Grelha -> nada");

    // Companions rewritten for rows filled by other means, and sorting by them.
    const QStringList valores = {"999.5", "1234", "-5", "10,000,000"};
    // setTexto bypasses lvw_PutValue, so these rows get no companion values until
    // Carrega_Lista_CamposESPCIAL rebuilds them.
    for (const QString& v : valores) {
        const int n = Kilmo::lvw_AddLinha(lv);
        lv.modelo().setTexto(n, 2, v);
        lv.modelo().setTexto(n, 1, "01-02-2014");
    }
    Kilmo::Carrega_Lista_CamposESPCIAL(lv, 0);
    EXPECT_EQ(lv.modelo().texto(lv.modelo().numLinhas(), 3), "2014-02-01");
    // Each OrdenaLista call flips intSentidoOrdem. Setting it to 1 makes this call ascending, so
    // the next one is descending.
    Kilmo::intSentidoOrdem() = 1; // the next sort is ascending
    Kilmo::OrdenaLista(lv, 3);
    EXPECT_EQ(lv.modelo().coluna(3).texto, "Total (Asc.)");
    QStringList ordem;
    for (int i = 1; i <= lv.modelo().numLinhas(); ++i) ordem << lv.modelo().texto(i, 2);
    // Sorting by the padded companion puts "1,234.5" after "1234" and "10,000,000" last, which
    // plain text sorting would not do.
    EXPECT_EQ(ordem, (QStringList{"-5", "999.5", "1234", "1,234.5", "10,000,000"}));
    Kilmo::OrdenaLista(lv, 1);
    EXPECT_EQ(lv.modelo().coluna(3).texto, "Total");
    EXPECT_EQ(lv.modelo().coluna(1).texto, "Código (Des.)");
    // Column 99 does not exist, so no rows move and the header marks are cleared. The direction
    // still flips from 1 back to 0.
    Kilmo::OrdenaLista(lv, 99); // a column it does not have: only the marks go
    EXPECT_EQ(lv.modelo().coluna(1).texto, "Código");
    EXPECT_EQ(Kilmo::intSentidoOrdem(), 0); // the direction still alternated
}

// ServidorTeste gives a database connection. The test points the global ConnEmpresa at it and sets
// the display decimals to 2, so "23" shows as "23.00".
TEST(KilmoListas, CarregaDeUmaConsulta) {
    teste::ServidorTeste srv{QStringList{"ParamGeral"}};
    db::Ligacao& lig = srv.lig();
    ASSERT_TRUE(lig.executar("CREATE TABLE Taxas (Codigo VARCHAR(5), Descricao VARCHAR(100), Taxa NUMERIC(19,4), "
                             "Inicio VARCHAR(10), NumRegisto INTEGER)"));
    ASSERT_TRUE(lig.executar("INSERT INTO Taxas VALUES ('N', 'Normal', 23, '2014-01-01', 1), "
                             "('R', NULL, 0.5, NULL, 2), (NULL, 'Sem código', 10000000, '2013-12-31', 3)"));
    ConnEmpresa = lig;
    lngCasaDec = 2;
    Prompt::RespostasGravadas respostas;
    ListView lv;
    Kilmo::Cria_lvwLISTA(lv, "Código,800,,,Codigo/Descrição,3000,,,Descricao/Taxa,900,D,Valor,Taxa/Início,1000,C,Data,Inicio/");
    db::Ligacao vazia;
    // Record fields fill columns by matching the column tags. NULL values become empty cells.
    // Dates are shown as dd-mm-yyyy, with the ISO form kept in the companion. This Valor companion
    // uses 15 integer digits and 4 decimals, unlike the 13 and 6 in the test above.
    Kilmo::CarregaLVW_GERAL(lv, "SELECT * FROM Taxas ORDER BY NumRegisto", "", true, vazia);
    EXPECT_TRUE(vazia.aberta()); // the caller's variable now holds the main connection
    ASSERT_EQ(lv.modelo().numLinhas(), 3);
    EXPECT_EQ(linha(lv, 1), (QStringList{"N", "Normal", "23.00", "01-01-2014", "000000000000023.0000", "2014-01-01"}));
    EXPECT_EQ(linha(lv, 2), (QStringList{"R", "", "0.50", "", "000000000000000.5000", ""}));
    EXPECT_EQ(linha(lv, 3).first(), "");
    // With the fourth argument true, the third loaded row comes back checked.
    EXPECT_TRUE(lv.modelo().marcada(3));
    // Append mode keeps the rows; mode "A" writes every record into the current row.
    Kilmo::CarregaLVW_GERAL(lv, "SELECT * FROM Taxas WHERE NumRegisto = 1", "+", false, vazia);
    EXPECT_EQ(lv.modelo().numLinhas(), 4);
    lv.modelo().setAtual(2);
    // Mode "A" writes each record into the current row in turn, so row 2 ends with the last
    // record's values ("Sem código") and the row count stays the same.
    Kilmo::CarregaLVW_GERAL(lv, "SELECT * FROM Taxas ORDER BY NumRegisto", "A", false, vazia);
    EXPECT_EQ(lv.modelo().texto(2, 1), "Sem código");
    EXPECT_EQ(lv.modelo().numLinhas(), 4);
    EXPECT_TRUE(respostas.pedidos().empty());
    // A failing query is reported through a prompt whose title names the loader.
    Kilmo::CarregaLVW_GERAL(lv, "SELECT * FROM Nada", "", false, vazia);
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].titulo, "Class -> Carrega LVW");
    Kilmo::CarregaLVW_GERAL(lv, "   ", "", false, vazia); // a blank statement does nothing
    EXPECT_EQ(respostas.pedidos().size(), 1u);

    // A column list from the fields of a query.
    EXPECT_EQ(Kilmo::Cria_ListaParaLVW("   "), "");
    // Captions come from Campos_Equivalencias_str. The widths are those expected for a VARCHAR(5),
    // a VARCHAR(100) and an INTEGER column.
    const QString colunas = Kilmo::Cria_ListaParaLVW("SELECT Codigo, Descricao, NumRegisto FROM Taxas");
    EXPECT_EQ(colunas, "Código,1000,,,Codigo/Descrição,11000,,,Descricao/Nº Registo,0,,,NumRegisto/");
    // Clears the global connection so later tests do not reach a closed server.
    ConnEmpresa = db::Ligacao();
}

TEST(KilmoListas, ImportaFolhasDeCalculo) {
    // The same expectations must hold for both the xlsx and the legacy xls copy of the sheet.
    for (const QString nome : {"folha.xlsx", "folha.xls"}) {
        SCOPED_TRACE(nome.toStdString());
        Prompt::RespostasGravadas respostas;
        ListView lv;
        QString pasta = QFileInfo(dados(nome)).absolutePath();
        int32_t ultima = 0;
        // The folder is passed by reference and gains a trailing "/". ultima is an output and ends
        // at 10.
        Kilmo::ImportExcel(pasta, nome, lv, 4, ultima, 4);
        EXPECT_TRUE(respostas.pedidos().empty());
        EXPECT_TRUE(pasta.endsWith('/'));
        EXPECT_EQ(ultima, 10);
        // A zero-width "Linha" column comes first, then one "Coluna n" per requested sheet column:
        // 4 plus 1 gives 5.
        ASSERT_EQ(lv.modelo().numColunas(), 5);
        EXPECT_EQ(lv.modelo().coluna(1).texto, "Linha");
        EXPECT_EQ(lv.modelo().coluna(1).largura, 0);
        EXPECT_EQ(lv.modelo().coluna(5).texto, "Coluna 4");
        ASSERT_EQ(lv.modelo().numLinhas(), 3);
        // Column 0 holds the zero-padded sheet line number. Numbers come through as plain text
        // ("1234.5"), and spaces around text are kept (" abc ").
        EXPECT_EQ(linha(lv, 1), (QStringList{"00001", "", "A1", "Maçã reineta", "1234.5"}));
        EXPECT_EQ(lv.modelo().texto(1, 4), "1234.5");
        EXPECT_EQ(linha(lv, 2), (QStringList{"00002", "", "B7", " abc ", "-7"}));
        EXPECT_EQ(linha(lv, 3), (QStringList{"00003", "", "", "Último", ""}));
        EXPECT_EQ(lv.modelo().atual(), 1);
        // Column 5 holds the date; a narrower rectangle leaves it out.
        Kilmo::ImportExcel(pasta, nome, lv, 4, ultima, 5);
        EXPECT_EQ(lv.modelo().texto(1, 5), "17-09-2014");
        ultima = 0;
        // With 0 sheet columns only the "Linha" column is created and no rows are read.
        Kilmo::ImportExcel(pasta, nome, lv, 1, ultima, 0);
        EXPECT_EQ(lv.modelo().numColunas(), 1);
        EXPECT_EQ(lv.modelo().numLinhas(), 0);
    }
    Prompt::RespostasGravadas respostas;
    ListView lv;
    QString pasta = QDir::tempPath();
    int32_t ultima = 0;
    // A missing file raises exactly one prompt, titled for the Excel import.
    Kilmo::ImportExcel(pasta, "nao-existe.xlsx", lv, 1, ultima, 2);
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].titulo, "Abrir Ficheiro de Excel -> ImportaExcel");
    QString vazia;
    // An empty folder returns without any prompt.
    Kilmo::ImportExcel(vazia, "folha.xls", lv, 1, ultima, 2);
    EXPECT_EQ(respostas.pedidos().size(), 1u);
}

// The fourth code contains quotes and SQL, to check how values are quoted inside the generated
// filter.
TEST(KilmoListas, FiltroDasLinhasMarcadas) {
    ListView lv;
    Kilmo::Cria_lvwLISTA(lv, "Código,800/Nome,900/");
    for (const char* c : {"001", "002", "003", "x'); DROP TABLE t; --"}) {
        const int l = lv.modelo().adicionarLinha(c);
        lv.modelo().setTexto(l, 1, QString("N") + c);
    }
    // With no checked rows the filter is an empty string, so callers can append it
    // unconditionally.
    EXPECT_EQ(Kilmo::lvw_Gerar_SQL_str(lv, "Codigo", "", false, 0), "");
    lv.modelo().setMarcada(1, true);
    EXPECT_EQ(Kilmo::lvw_Gerar_SQL_str(lv, "Codigo", "", false, 0), " And (Codigo='001') ");
    lv.modelo().setMarcada(3, true);
    // Only check marks count: a selected row that is not checked adds nothing.
    lv.modelo().setSelecionada(2, true); // selected, not checked: ignored
    // The second argument wraps each value on both sides, and the field name is used as given,
    // prefix included.
    EXPECT_EQ(Kilmo::lvw_Gerar_SQL_str(lv, "t.Codigo", "%", false, 0), " And (t.Codigo='%001%' or t.Codigo='%003%') ");
    lv.modelo().setMarcada(4, true);
    EXPECT_EQ(Kilmo::lvw_Gerar_SQL_str(lv, "Codigo", "", false, 0),
              " And (Codigo='001' or Codigo='003' or Codigo='x''); DROP TABLE t; --') ");
    // With the fourth argument true the result is the checked values joined by "/" from the column
    // given last (0-based), with no trailing separator.
    EXPECT_EQ(Kilmo::lvw_Gerar_SQL_str(lv, "", "", true, 1), "N001/N003/Nx'); DROP TABLE t; --");
    lv.modelo().setTexto(1, 0, "  ");
    // A blank cell in a checked row is left out of the joined list.
    EXPECT_EQ(Kilmo::lvw_Gerar_SQL_str(lv, "", "", true, 0), "003/x'); DROP TABLE t; --");
}

TEST(KilmoListas, UtilidadesDeLinhas) {
    ListView lv;
    lv.setObjectName("lvwTabela");
    Kilmo::Cria_lvwLISTA(lv, "Nº,500/Conteúdo,900/Qty,900/");
    const QStringList conteudos = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        const int l = lv.modelo().adicionarLinha(QString::number(i + 1));
        lv.modelo().setTexto(l, 1, conteudos[i]);
        lv.modelo().setTexto(l, 2, QString::number(i + 3));
    }
    lv.modelo().setTag(3, "t3");
    lv.modelo().setAtual(3);
    // Moving the current row up swaps every cell except column 0, and swaps the tag too. The
    // current row follows the moved contents to row 2.
    Kilmo::lvw_PassaRegisto_Cima_Baixo(&lv, true, false);
    EXPECT_EQ(linha(lv, 2), (QStringList{"2", "C", "5"}));
    EXPECT_EQ(linha(lv, 3), (QStringList{"3", "B", "4"}));
    EXPECT_EQ(lv.modelo().tag(2), "t3"); // the tag moves with the contents
    EXPECT_EQ(lv.modelo().atual(), 2);
    lv.modelo().setAtual(1);
    // Row 1 cannot move higher, so nothing changes.
    Kilmo::lvw_PassaRegisto_Cima_Baixo(&lv, true, false);
    EXPECT_EQ(linha(lv, 1), (QStringList{"1", "A", "3"}));
    // Returns the largest number in the column plus one. After the swap, column 2 reads 3, 5, 4,
    // so the result is 6 and not the last value plus one. A column with no values gives 1.
    EXPECT_EQ(Kilmo::Proxima_Ordem_EDI_int(lv, 2), 6);
    EXPECT_EQ(Kilmo::Proxima_Ordem_EDI_int(lv, 7), 1);

    // Check marks through the menu.
    auto anterior = Kilmo::instalarMenuInverte([](ListView&, bool) { return 1; });
    lv.modelo().setMarcada(1, true);
    // Choice 1 inverts every mark: row 1 was checked, so rows 2 and 3 end checked, giving 2.
    EXPECT_TRUE(Kilmo::lvw_LISTA_Inverte_Check(lv, true));
    EXPECT_EQ(Kilmo::Conta_LVW_Registos_Checked(lv), 2);
    Kilmo::instalarMenuInverte([](ListView&, bool) { return 0; });
    // Choice 0 returns false and leaves the marks as they were.
    EXPECT_FALSE(Kilmo::lvw_LISTA_Inverte_Check(lv, false));
    EXPECT_EQ(Kilmo::Conta_LVW_Registos_Checked(lv), 2);
    Kilmo::instalarMenuInverte(anterior);

    // Widths saved per user and read back.
    teste::DefinicoesTeste definicoes;
    Kilmo::lvw_Lista_GetSettings(lv, "frmTeste"); // nothing stored: unchanged
    EXPECT_EQ(lv.modelo().coluna(2).largura, 900);
    lv.modelo().setLarguraColuna(2, 0);
    Kilmo::lvw_Lista_SaveSettings(lv, "frmTeste");
    // Rebuilding the columns resets widths to the spec. Reading the settings back then restores
    // the saved zero width for column 2 only.
    Kilmo::Cria_lvwLISTA(lv, "Nº,500/Conteúdo,900/Qty,900/");
    Kilmo::lvw_Lista_GetSettings(lv, "frmTeste");
    EXPECT_EQ(lv.modelo().coluna(2).largura, 0);
    EXPECT_EQ(lv.modelo().coluna(3).largura, 900);

    // Copying, merging equal rows, page jumps and colour.
    ListView outra;
    outra.setCheckboxes(true);
    for (const auto& [t, q] : std::vector<std::pair<QString, QString>>{{"X", "2.50"}, {"Y", "1"}, {"X", "3"}}) {
        const int l = outra.modelo().adicionarLinha(t);
        outra.modelo().setTexto(l, 1, q);
    }
    ListView destino;
    // A null source copies nothing and leaves the destination without columns.
    Kilmo::lvw_Copiar_para_Outro(nullptr, destino, true);
    EXPECT_EQ(destino.modelo().numColunas(), 0);
    ListView fonte;
    Kilmo::Cria_lvwLISTA(fonte, "T,900/Q,900/");
    lngCasaDecQuant = 2;
    // lngCasaDecQuant sets the decimals used for the merged totals below. outra keeps its three
    // rows after this copy.
    Kilmo::lvw_Copiar_para_Outro(&fonte, outra, false);
    outra.modelo().setOrdenacao(0, 0);
    // Rows with equal text in column 0 are merged and their column-1 values summed: X has 2.50 +
    // 3, shown as "5.50". The unmerged Y keeps its original text "1".
    Kilmo::lvw_AcumularColuna(outra, 1);
    ASSERT_EQ(outra.modelo().numLinhas(), 2);
    EXPECT_EQ(outra.modelo().texto(1, 0), "X");
    EXPECT_EQ(outra.modelo().texto(1, 1), "5.50");
    EXPECT_EQ(outra.modelo().texto(2, 1), "1");

    ListView longa;
    Kilmo::Cria_lvwLISTA(longa, "N,500/");
    for (int i = 1; i <= 20; ++i) longa.modelo().adicionarLinha(QString::number(i));
    struct Caso {
        int de;
        const char* sinal;
        int para;
    } casos[] = {{5, "-", 1}, {5, "+", 13}, {15, "+", 20}, {15, "?", 15}};
    for (const auto& c : casos) {
        longa.modelo().setAtual(c.de);
        Kilmo::lvw_SaltaPagina(longa, 3, c.sinal);
        EXPECT_EQ(longa.modelo().atual(), c.para) << c.de << c.sinal;
    }
    // The row is given as text. Row "2" gets the colour and bold font, and a row that does not
    // exist is skipped.
    Kilmo::lvw_Lista_Cor_Registo(longa, 0xFF, "2", true);
    EXPECT_EQ(longa.modelo().cor(2, 0), 0xFF);
    EXPECT_TRUE(longa.modelo().negrito(2, 0));
    Kilmo::lvw_Lista_Cor_Registo(longa, 0xFF, "99", true); // no such row: nothing
}

// The lookup ignores case and appends a trailing digit as a separate word ("MARGEM7" gives "Margem
// 7"). Names not in the table, including ones with a leading space or an empty name, come back
// unchanged, and the captions must match character for character.
TEST(Campos_Equivalencias_str, Dicionario) {
    struct Caso {
        const char* nome;
        const char* legenda;
    } casos[] = {
        {"codpostal", "Código Postal"}, {"CodPost", "Código Postal"},    {"tabtipomov", "Tipos de Movimento"},
        {"TabIVA", "Tab. IVA"},         {"TAXIVA1", "Tx.IVA 1"},         {"AfectaCaixa", "Afectação"},
        {"AfectaCli", "Afect. Cli."},   {"Vendedor2", "Vendedor"},       {"VendedorHabitual", "Vendedor Prod."},
        {"AFECT", "AFECT"},             {"Vende", "Vende"},              {" CODIGO", " CODIGO"},
        {"Código", "Código"},           {"nome", "nome"},                {"Armazem", "Arm."},
        {"Armazens", "Armazéns"},       {"", ""},                        {"ARMAZEM_UPCOMPRA", "U.P.Custo Arm."},
        {"LimiteMaximo", "Liminte Máximo"}, {"PontosClienteProduto", "Pontos  Cliente-Produto"},
        {"MARGEM7", "Margem 7"},        {"descontocompra4", "Desc.Compra 4 (%)"}, {"NumRegisto", "Nº Registo"},
    };
    for (const auto& c : casos) EXPECT_EQ(Kilmo::Campos_Equivalencias_str(c.nome), QString(c.legenda)) << c.nome;
}

TEST(KilmoListas, ListaVistaNoEcra) {
    // The list as a user sees it: header marks, amounts to the right, grid lines, bold and colour.
    blnGridLine = true;
    ListView lv;
    Kilmo::Cria_lvwLISTA(lv, "Código,900,,,codigo/Descrição,2600,,,descricao/Total,1300,D,Valor,total/Data,1200,C,Data,data/");
    lv.setCheckboxes(true);
    const char* linhas[][4] = {{"A001", "Maçã reineta", "1,234.50", "17-09-2014"},
                               {"A002", "Pêra rocha", "-12.00", "01-02-2014"},
                               {"A003", "Laranja do Algarve", "10,000,000.00", "31-12-2013"}};
    for (const auto& l : linhas) {
        const int n = Kilmo::lvw_AddLinha(lv);
        for (int c = 0; c < 4; ++c) Kilmo::lvw_PutValue(lv, n, QStringList{"codigo", "descricao", "total", "data"}[c], l[c]);
    }
    lv.modelo().setMarcada(2, true);
    Kilmo::lvw_Lista_Cor_Registo(lv, 0x0000C0, "3", true);
    Kilmo::intSentidoOrdem() = 1;
    // Sorting ascending by the Data column uses the ISO companion, so 31-12-2013 (A003) comes
    // first.
    Kilmo::OrdenaLista(lv, 4);
    EXPECT_EQ(lv.modelo().texto(1, 0), "A003");
    lv.resize(560, 160);
    lv.show();
    QCoreApplication::processEvents();
    // Saves a screenshot to the temp folder for a visual check. No pixels are asserted.
    lv.grab().save(QDir::temp().filePath("lista-kilmo.png"));
    blnGridLine = false;
}

// Model column 2 is header section 1, because the header counts from 0.
TEST(KilmoListas, ColunasNaoMaisEstreitasQueALegendaQuandoPedido) {
    ListView lv;
    Kilmo::Cria_lvwLISTA(lv, "Escondida,0/Af.Fornecedores,300,C/Descrição,6000/");
    QHeaderView* h = lv.header();
    const int estreita = h->sectionSize(1);
    EXPECT_LT(estreita, h->fontMetrics().horizontalAdvance("Af.Fornecedores"));
    // When asked, a visible section is widened to at least its caption width. The model keeps the
    // 300 that was asked for, and the zero-width column stays hidden.
    lv.setLarguraMinimaLegenda(true);
    EXPECT_GE(h->sectionSize(1), h->fontMetrics().horizontalAdvance("Af.Fornecedores"));
    EXPECT_TRUE(h->isSectionHidden(0));              // a hidden column stays hidden
    EXPECT_EQ(lv.modelo().coluna(2).largura, 300);   // the width asked is kept
    const int larga = h->sectionSize(2);
    EXPECT_GT(larga, h->fontMetrics().horizontalAdvance(QString::fromUtf8("Descrição")) + 12);
    // The width available for columns equals the visible sections plus both frame edges and one
    // scrollbar, since the hidden section adds nothing.
    EXPECT_EQ(lv.larguraParaColunas() - h->sectionSize(1) - larga, 2 * lv.frameWidth() +
              lv.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &lv));
    // Turning the option off restores the earlier section sizes exactly.
    lv.setLarguraMinimaLegenda(false);
    EXPECT_EQ(h->sectionSize(1), estreita);
    EXPECT_EQ(h->sectionSize(2), larga);
}
