// The layout's data queries: their texts as the suite's server gets them,
// the caller's condition cut before ORDER and renamed for lines B, and the
// queries run on the embedded engine.
#include "BaseDocumentos.h"
#include "documents/ConsultasLayout.h"

using namespace documentos;

namespace {

// SQL Server dialect for the texts test: the expected texts show it adds WITH (NOLOCK) after the
// main table, which the lines B query and the embedded engine's query below do not have.
const db::Dialecto kServidor(db::Sabor::SqlServer);

// One row of the texts table: a name streamed on failure, whether to build the lines B query
// instead of the main one, the layout, its elements, the caller's condition already split into
// where and order, the extra columns of a grouped layout, and the exact text expected.
struct CasoSQL {
    const char* nome;
    bool linhasB;
    LayoutConsulta layout;
    std::vector<ElementoConsulta> elementos;
    QString where, order, colunas;
    QString esperado;
};

TEST(ConsultasLayout, TextosDasConsultas)
{
    // Each element is an expression, the id that becomes its alias (5 gives ID5) and a flag; in
    // the grouped case the flagged Sum element is left out of the expected group by list.
    const std::vector<ElementoConsulta> doisElementos{{"MovCliente.Numero", 5, false}, {"Clientes.Nome", 9, false}};
    LayoutConsulta simples;
    simples.maintable = "MovCliente";
    simples.ligacoes = "INNER JOIN Clientes ON Clientes.Codigo=MovCliente.Codigo";
    // The other layouts are copies of the simple one that change one or two fields, so each case
    // differs from the main one only in what it tests.
    LayoutConsulta agrupado = simples;
    agrupado.agrupado = true;
    LayoutConsulta linhasB = simples;
    linhasB.maintable2 = "MovProduto";
    linhasB.ligacoes2 = "";
    linhasB.ordem2 = " ORDER BY MovProduto.Codigo";
    // With the main table cleared, the caller's condition reaches the lines B query without its
    // table renamed, as the fifth case expects.
    LayoutConsulta semTabela = linhasB;
    semTabela.maintable.clear();
    // The trailing space is what cortarOrder leaves before ORDER, as the next test shows.
    const QString where = "MOVCLIENTE.TIPO='FT' AND MOVCLIENTE.NUMERO=7 ";
    const QString order = "ORDER BY MOVCLIENTE.TIPO";
    // In the grouped case the extra columns open the list after DISTINCT and again the group by,
    // and the caller's condition becomes HAVING. In the lines B cases MovCliente in the condition
    // is renamed MovProduto, the caller's order is dropped for the layout's ordem2, and a blank
    // condition gives no WHERE. No elements gives an empty text.
    const std::vector<CasoSQL> casos{
        {"principal", false, simples, doisElementos, where, order, "",
         "SELECT MovCliente.Numero AS ID5 ,Clientes.Nome AS ID9  FROM MovCliente WITH (NOLOCK)  INNER JOIN Clientes "
         "ON Clientes.Codigo=MovCliente.Codigo WHERE MOVCLIENTE.TIPO='FT' AND MOVCLIENTE.NUMERO=7 ORDER BY "
         "MOVCLIENTE.TIPO"},
        {"agrupado", false, agrupado, {{"Sum(MovProduto.Total)", 5, true}, {"Clientes.Nome", 9, false}}, where,
         order, "MovCliente.Tipo,MovCliente.Numero",
         "SELECT DISTINCT MovCliente.Tipo,MovCliente.Numero,Sum(MovProduto.Total) AS ID5 ,Clientes.Nome AS ID9  FROM "
         "MovCliente WITH (NOLOCK)  INNER JOIN Clientes ON Clientes.Codigo=MovCliente.Codigo  group by "
         "MovCliente.Tipo,MovCliente.Numero,Clientes.Nome  HAVING MOVCLIENTE.TIPO='FT' AND MOVCLIENTE.NUMERO=7 "
         "ORDER BY MOVCLIENTE.TIPO"},
        {"linhas B", true, linhasB, {{"MovProduto.Codigo", 3, false}}, where, order, "",
         "SELECT MovProduto.Codigo AS ID3  FROM MovProduto  WHERE MovProduto.TIPO='FT' AND MovProduto.NUMERO=7  "
         "ORDER BY MovProduto.Codigo"},
        {"linhas B sem condição", true, linhasB, {{"MovProduto.Codigo", 3, false}}, "  ", "", "",
         "SELECT MovProduto.Codigo AS ID3  FROM MovProduto  ORDER BY MovProduto.Codigo"},
        {"linhas B sem tabela principal", true, semTabela, {{"MovProduto.Codigo", 3, false}}, where, "", "",
         "SELECT MovProduto.Codigo AS ID3  FROM MovProduto  WHERE MOVCLIENTE.TIPO='FT' AND MOVCLIENTE.NUMERO=7  "
         "ORDER BY MovProduto.Codigo"},
        {"sem elementos", false, simples, {}, where, order, "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(montaSQL(c.linhasB, c.layout, c.elementos, c.where, c.order, c.colunas, kServidor), c.esperado)
            << c.nome;
}

// cortarOrder cuts at ORDER only as a whole word outside quotes: NUMORDER and 'ORDER' stay in the
// condition, and the part before the cut keeps its trailing space.
TEST(ConsultasLayout, CorteDoOrderEmPalavrasInteirasForaDeAspas)
{
    struct Caso {
        QString condicao, where, order;
    } casos[] = {
        {"MOVCLIENTE.TIPO='FT' AND MOVCLIENTE.NUMERO=7 ORDER BY MOVCLIENTE.TIPO",
         "MOVCLIENTE.TIPO='FT' AND MOVCLIENTE.NUMERO=7 ", "ORDER BY MOVCLIENTE.TIPO"},
        {"MOVCLIENTE.NUMORDER=3", "MOVCLIENTE.NUMORDER=3", ""},
        {"MOVCLIENTE.OBS='ORDER' ORDER BY X", "MOVCLIENTE.OBS='ORDER' ", "ORDER BY X"},
        {"MOVCLIENTE.TIPO='FT'", "MOVCLIENTE.TIPO='FT'", ""},
    };
    for (const auto& c : casos) {
        const auto r = cortarOrder(c.condicao);
        EXPECT_EQ(r.where, c.where) << c.condicao.toStdString();
        EXPECT_EQ(r.order, c.order) << c.condicao.toStdString();
    }
    // Only whole table names before a dot are renamed, in any case: the quoted 'MOVCLIENTE' and
    // the longer MOVCLIENTEGUIAS are kept, while lower-case movcliente is renamed.
    EXPECT_EQ(trocarTabela("MOVCLIENTE.TIPO='MOVCLIENTE' AND MOVCLIENTEGUIAS.X=1 AND movcliente.Y=2", "MovCliente",
                           "MovProduto"),
              "MovProduto.TIPO='MOVCLIENTE' AND MOVCLIENTEGUIAS.X=1 AND MovProduto.Y=2");
}

class ConsultasBase : public teste::BaseDocumentos {};

// The queries of a layout read from the company database run as they are
// built: disabled elements and other sections give no column; the elements
// come by section, row, column.
TEST_F(ConsultasBase, ConsultasDaBaseCorrem)
{
    // dado returns the element's id, which the queries use as the alias ID<id>; a and b are kept
    // to build the expected text and to read the rows.
    layout("L1", {{"MainTable2", "MovProduto"}, {"Ordem2", " order by MovProduto.Codigo"}});
    const int a = dado("L1", 1, "MovProduto.Codigo", 10, 5);
    const int b = dado("L1", 0, "MovCliente.Numero", 50, 5);
    dado("L1", 0, "MovCliente.Tipo", 10, 5, {{"enabled", 0}});
    dado("L1", 0, "MovCliente.Valor", 10, 5, {{"enabled", QVariant()}});
    // Section 3 is used only by the lines B query, whose text must carry c's alias.
    const int c = dado("L1", 3, "MovProduto.Codigo", 10, 5);
    texto("L1", 0, "Fixo", 1, 1);
    documento(7, 3);
    impressora.strCodigoLayout = "L1";
    // The expected main text shows this condition upper-cased and the caller's ORDER clause kept
    // as given.
    impressora.strWhere = "MovCliente.Tipo='FT' and MovCliente.Numero='7' ";
    impressora.strOrder = "ORDER BY MOVPRODUTO.CODIGO";
    // join the lines in the layout
    sql("update PDocumentos set ligacoes='INNER JOIN MovProduto ON MovProduto.Tipo=MovCliente.Tipo AND "
        "MovProduto.Numero=MovCliente.Numero'");
    // The expected text has no WITH (NOLOCK), unlike the SQL Server texts above, and b comes
    // before a because its section comes first.
    const QString principal = impressora.Monta_SQL_Principal();
    EXPECT_EQ(principal, QStringLiteral("SELECT MovCliente.Numero AS ID%1 ,MovProduto.Codigo AS ID%2  FROM MovCliente  "
                                        "INNER JOIN MovProduto ON MovProduto.Tipo=MovCliente.Tipo AND "
                                        "MovProduto.Numero=MovCliente.Numero WHERE MOVCLIENTE.TIPO='FT' AND "
                                        "MOVCLIENTE.NUMERO='7' ORDER BY MOVPRODUTO.CODIGO")
                             .arg(b)
                             .arg(a));
    auto rs = lig().abrirRs(principal);
    // Stops here when the query does not open, so the loop never reads a set that is not open.
    ASSERT_TRUE(rs.aberto()) << lig().lastError().mensagem.toStdString();
    QStringList codigos;
    // Rows are read by the alias built from a, so the codes prove that this column carries
    // MovProduto.Codigo.
    for (; !rs.eof(); rs.moveNext()) codigos << rs.texto(QStringLiteral("ID%1").arg(a));
    EXPECT_EQ(codigos, QStringList({"P001", "P002", "P003"}));
    // Only c's column is checked in the lines B text; the query must then open and return at least
    // one row.
    const QString b2 = impressora.Monta_SQL_LinhasB();
    EXPECT_TRUE(b2.contains(QStringLiteral("MovProduto.Codigo AS ID%1").arg(c)));
    auto rsb = lig().abrirRs(b2);
    EXPECT_TRUE(rsb.aberto() && !rsb.eof()) << b2.toStdString();
    // a layout with data elements only in lines B has no main query
    layout("L2");
    dado("L2", 3, "MovProduto.Codigo", 10, 5);
    impressora.strCodigoLayout = "L2";
    EXPECT_EQ(impressora.Monta_SQL_Principal(), QString());
}

} // namespace

namespace {
// The run's queries through the ODBC layer (the SQLite ODBC driver on the
// same server folder, which has none of the server's functions that the
// numbering uses: a document without number keeps no history).
TEST_F(ConsultasBase, ImpressaoPelaCamadaOdbc)
{
    layout("L1", {{"ligacoes", "INNER JOIN MovProduto ON MovProduto.Tipo=MovCliente.Tipo AND "
                               "MovProduto.Numero=MovCliente.Numero"}});
    dado("L1", 0, "MovCliente.Numero", 60, 20);
    dado("L1", 1, "MovProduto.Codigo", 10, 0);
    documento(7, 3);
    // The ODBC driver is pointed at the test server's folder, and the connection asks for server
    // SRVODBC through it.
    db::setDriverOdbc("SQLite3", "Pasta=" + srv.servidor());
    db::ParamLigacao p = srv.params();
    p.servidor = "SRVODBC";
    db::Ligacao odbc;
    ASSERT_TRUE(odbc.abrir(p)) << odbc.lastError().mensagem.toStdString();
    // Checks that the run really goes through the ODBC layer and not through the embedded engine.
    ASSERT_EQ(odbc.motor(), db::Motor::Odbc);
    // imprimir runs on the global company connection, so it is switched to the ODBC one here.
    ConnEmpresa = odbc;
    // The number argument is empty, so per the comment above no print history is written.
    const auto ps = imprimir("L1", "MovCliente.Tipo='FT' and MovCliente.Numero='7' order by MovProduto.Codigo",
                             "MovCliente", "FT", "", "2014");
    // The driver is set back right after the run, before any check.
    db::setDriverOdbc("FreeTDS");
    // Any prompt raised during the run counts as a failure, and its text is shown.
    for (const auto& r : respostas.pedidos()) ADD_FAILURE() << r.texto.toStdString();
    EXPECT_TRUE(teste::procurar(ps, "P003"));
    EXPECT_TRUE(teste::procurar(ps, "7"));
}
} // namespace
