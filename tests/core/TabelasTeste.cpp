/*
 * Tests the Kilmo table helpers: SQL filters built from separated lists, SQL Server DDL built from
 * catalogue columns, embedded-engine scripts that recreate a table, record replication, row
 * transfer between two databases, rowset XML export, and a global temporary table used as a lock
 * between connections. Most tests open a company through EmpresaTabelas and work on it through
 * ConnEmpresa. The transfer tests add a second test server, TST2, as the destination.
 */
#include "core/KilmoTabelas.h"
#include "core/Sessao.h"
#include "LigacaoTesteComum.h"
#include "support/BaseTeste.h"

#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QDir>

namespace {

// Opens the test company with only Clientes created; each test creates any other tables it needs
// on ConnEmpresa.
struct EmpresaTabelas : teste::EmpresaAberta {
    EmpresaTabelas() : EmpresaAberta({"Clientes"}) {}
};

TEST(Tabelas, GerarSql) {
    // Empty items between separators are dropped, so 'A;B;;C' gives three alternatives. A blank
    // list gives no clause at all, not an empty 'and ()'.
    EXPECT_EQ(Kilmo::Gerar_SQL("A;B;;C", ";", "Tipo"), " and (Tipo='A' or Tipo='B' or Tipo='C') ");
    EXPECT_EQ(Kilmo::Gerar_SQL("   ", ";", "Tipo"), "");
    EXPECT_EQ(Kilmo::Gerar_SQL("VD", ";", "Tipo"), " and (Tipo='VD') ");
    // A quote is part of the value, not the end of it.
    EXPECT_EQ(Kilmo::Gerar_SQL("O'Neil;x' or '1'='1", ";", "Nome"),
              " and (Nome='O''Neil' or Nome='x'' or ''1''=''1') ");
}

TEST(Tabelas, ScriptsSqlServer) {
    // Fields are name, type, length or precision, scale and whether nulls are accepted. NumRegisto
    // becomes the IDENTITY column and the key PRK_T, and a non-null column other than it gets no
    // null clause at all, as Qtd shows.
    const QList<Kilmo::ColunaCatalogo> cols = {
        {"NumRegisto", "numeric", 18, 0, false},
        {"Nome", "varchar", 20, 0, true},
        {"Qtd", "int", 10, 0, false},
        {"Valor", "numeric", 18, 4, true},
    };
    EXPECT_EQ(Kilmo::ScriptTabelaSqlServer("T", cols),
              "CREATE TABLE [T] ([NumRegisto] [numeric](18, 0) IDENTITY (1, 1) NOT NULL ,[Nome]  [varchar]  (20) NULL "
              ",[Qtd]  [int] ,[Valor]  [numeric]  (18,4) NULL  , CONSTRAINT [PRK_T] PRIMARY KEY  NONCLUSTERED "
              "([NumRegisto])  ON [PRIMARY]) ON [PRIMARY]");
    // Type mapping as asserted below: Record also comes out as the numeric(18, 0) identity,
    // nvarchar and ntext lose their n while nchar keeps it, and a length of 0 or 2147483647 on a
    // variable type is written as (max).
    QString s = Kilmo::ScriptTabelaSqlServer("T", {{"Record", "int", 10, 0, false},
                                                   {"A", "nvarchar", 30, 0, true},
                                                   {"B", "ntext", 0, 0, true},
                                                   {"C", "decimal", 12, 2, true},
                                                   {"D", "nchar", 3, 0, true},
                                                   {"E", "varchar", 2147483647, 0, true},
                                                   {"F", "varbinary", 0, 0, false}});
    EXPECT_TRUE(s.contains("([Record] [numeric](18, 0) IDENTITY"));
    EXPECT_TRUE(s.contains(",[A]  [varchar]  (30) NULL"));
    EXPECT_TRUE(s.contains(",[B]  [text] NULL"));
    EXPECT_TRUE(s.contains(",[C]  [decimal]  (12,2) NULL"));
    EXPECT_TRUE(s.contains(",[D]  [nchar]  (3) NULL"));
    EXPECT_TRUE(s.contains(",[E]  [varchar]  (max) NULL"));
    EXPECT_TRUE(s.contains(",[F]  [varbinary]  (max)  ,"));
    // An empty column list yields an empty script, not a CREATE TABLE with no columns.
    EXPECT_EQ(Kilmo::ScriptTabelaSqlServer("T", {}), "");
    // The index fields are name, column list and uniqueness. Columns after the first are joined
    // with ' ,' and no space inside the brackets.
    EXPECT_EQ(Kilmo::ScriptIndiceSqlServer("T", {"IX", {"Nome"}, true}),
              "Create  UNIQUE INDEX [IX] ON [dbo].[T] ( [Nome] )  ON [PRIMARY] ");
    EXPECT_EQ(Kilmo::ScriptIndiceSqlServer("T", {"IX2", {"A", "B"}, false}),
              "Create INDEX [IX2] ON [dbo].[T] ( [A] ,[B])  ON [PRIMARY] ");
}

// The embedded engine's script makes the same table again, indexes included.
TEST(Tabelas, ScriptsEmbutidosRecriamATabela) {
    EmpresaTabelas e;
    db::Ligacao& c = ConnEmpresa;
    // An autoincrement key, a case-insensitive varchar, a NOT NULL column, a numeric with scale 4,
    // one unique index and two plain ones. IXK covers only the key column.
    ASSERT_TRUE(c.executarScript("CREATE TABLE T (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Nome varchar(20) "
                                 "COLLATE CI_AS, Qtd int NOT NULL, Valor numeric(18,4));"
                                 "CREATE UNIQUE INDEX IX ON T (Nome); CREATE INDEX IXK ON T (NumRegisto);"
                                 "CREATE INDEX IX2 ON T (NumRegisto, Qtd);"));
    // Asked for 't', it finds T, so table lookup ignores case.
    QString tabela = Kilmo::GetScripTABELA_str(c, "t");
    QString lista;
    QString indices = Kilmo::GetScripINDEXADOS_str(c, "T", &lista);
    // Each name is preceded by ';'. IXK is missing here, and, since the rebuilt table has two
    // indexes, from the script too. An index on the key column alone is not scripted, while IX2,
    // which pairs the key with Qtd, is.
    EXPECT_EQ(lista, ";IX;IX2");
    EXPECT_TRUE(indices.endsWith("\r\n"));
    EXPECT_EQ(Kilmo::GetScripTABELA_str(c, "NaoExiste"), "");
    ASSERT_TRUE(c.executar("DROP TABLE T"));
    // Index lines end in CRLF. Turning those into ';' lets the table and its indexes run as one
    // script.
    ASSERT_TRUE(c.executarScript(tabela + ";" + indices.replace("\r\n", ";"))) << tabela.toStdString();
    auto cols = c.colunas("T");
    ASSERT_EQ(cols.size(), 4);
    EXPECT_TRUE(cols[0].identidade);
    EXPECT_EQ(cols[1].tipoDeclarado, "varchar(20)");
    EXPECT_FALSE(cols[2].aceitaNulo);
    EXPECT_EQ(cols[3].escala, 4);
    EXPECT_EQ(c.indices("T").size(), 2);
    EXPECT_TRUE(c.inserirLinha("T", {{"Nome", "a"}, {"Qtd", 1}}));
    // 'A ' collides with 'a' under the rebuilt unique index, so the scripted collation keeps
    // ignoring both case and trailing spaces.
    EXPECT_FALSE(c.inserirLinha("T", {{"Nome", "A "}, {"Qtd", 2}})); // unique, as the server compares
}

TEST(Tabelas, ReplicaRegisto) {
    EmpresaTabelas e;
    ASSERT_TRUE(ConnEmpresa.executarScript(
        "CREATE TABLE T (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, A varchar(5), B int, C varchar(5));"
        "CREATE TABLE T2 (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, A varchar(5), B int, C varchar(5));"));
    auto k = ConnEmpresa.inserirLinha("T", {{"A", "x"}, {"B", 7}, {"C", "z"}});
    ASSERT_TRUE(k);
    QString destino;
    auto novo = Kilmo::ReplicaRegistoNormal("T", *k, {}, &destino);
    ASSERT_TRUE(novo);
    // NumRegisto is left to autoincrement, so the copy takes the next key.
    EXPECT_EQ(*novo, *k + 1);
    // destino went in empty, which copies into the source table; the name actually used is written
    // back.
    EXPECT_EQ(destino, "T");
    auto linha = ConnEmpresa.abrirRs("SELECT A, B, C FROM T WHERE NumRegisto = ?", {*novo});
    EXPECT_EQ(linha.texto(0) + linha.texto(1) + linha.texto(2), "x7z");
    linha.fechar();
    QString t2 = "T2";
    // Naming T2 sends the copy to the other table. Column B, given here as 'b', is kept out of it,
    // so the match ignores case and B stays null.
    auto noutra = Kilmo::ReplicaRegistoNormal("T", *k, "b", &t2);
    ASSERT_TRUE(noutra);
    EXPECT_TRUE(ConnEmpresa.escalar("SELECT B FROM T2 WHERE NumRegisto = ?", {*noutra})->isNull());
    // A missing key or a missing table gives an empty optional, not a key.
    EXPECT_FALSE(Kilmo::ReplicaRegistoNormal("T", 999));
    EXPECT_FALSE(Kilmo::ReplicaRegistoNormal("NaoExiste", 1));
}

TEST(Tabelas, TransfereEntreBases) {
    EmpresaTabelas e;
    teste::ServidorTeste outro({"Clientes"}, "TST2");
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(ConnEmpresa.inserirLinha("Clientes", {{"Codigo", QString::number(i)}, {"Descricao", "D'" + QString::number(i)}}));
    QProgressBar barra;
    // Only codes 3, 4 and 5 pass the condition. The quote in "D'5" arrives intact, so values
    // travel as values, not as spliced SQL text.
    EXPECT_TRUE(Kilmo::Transfere_Tabelas("Clientes", "WHERE Codigo > '2'", ConnEmpresa, outro.lig(), &barra));
    EXPECT_EQ(outro.lig().escalar("SELECT COUNT(*) FROM Clientes")->toInt(), 3);
    EXPECT_EQ(outro.lig().escalar("SELECT Descricao FROM Clientes WHERE Codigo = '5'")->toString(), "D'5");
    EXPECT_EQ(barra.maximum(), 6);
    // The bar is left back at 0 after the copy, with the maximum the call set.
    EXPECT_EQ(barra.value(), 0);
    // A duplicate stops the copy and is reported through the destination.
    EXPECT_FALSE(Kilmo::Transfere_Tabelas("Clientes", "", ConnEmpresa, outro.lig()));
    // The failure is read from the destination connection's lastError, not from the source.
    EXPECT_EQ(outro.lig().lastError().tipo, db::TipoErro::ChaveDuplicada);
    EXPECT_EQ(outro.lig().escalar("SELECT COUNT(*) FROM Clientes")->toInt(), 5); // 1 and 2 went in before it
}

TEST(Tabelas, ExportacaoXml) {
    EmpresaTabelas e;
    QTemporaryDir pasta;
    QString f = pasta.path() + "/Clientes.xml";
    QFile velho(f);
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("antigo");
    velho.close();
    // With the table still empty the export fails and also removes the stale Clientes.xml left
    // there.
    EXPECT_FALSE(Kilmo::XML_Exportar_Tabelas_bln("Clientes", pasta.path()));
    EXPECT_FALSE(QFile::exists(f));
    ASSERT_TRUE(ConnEmpresa.inserirLinha("Clientes", {{"Codigo", "1"}, {"Descricao", "A & B <Lda>"}}));
    ASSERT_TRUE(ConnEmpresa.inserirLinha("Clientes", {{"Codigo", "2"}}));
    EXPECT_TRUE(Kilmo::XML_Exportar_Tabelas_bln("Clientes", pasta.path()));
    QFile x(f);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    QString texto = QString::fromUtf8(x.readAll());
    // The file uses the rowset schema: one s:AttributeType per column and one z:row per record,
    // with attribute values escaped.
    EXPECT_TRUE(texto.contains("xmlns:rs=\"urn:schemas-microsoft-com:rowset\""));
    EXPECT_TRUE(texto.contains("<s:AttributeType name=\"Codigo\""));
    EXPECT_TRUE(texto.contains("Descricao=\"A &amp; B &lt;Lda&gt;\""));
    EXPECT_EQ(texto.count("<z:row"), 2);
    EXPECT_FALSE(Kilmo::XML_Exportar_Tabelas_bln("NaoExiste", pasta.path()));
    // The table's name never leads the file out of the folder.
    QDir(pasta.path()).mkdir("sub");
    EXPECT_FALSE(Kilmo::XML_Exportar_Tabelas_bln("../Clientes", pasta.path() + "/sub"));
    // This is the file written by the successful export above; the refused call neither overwrote
    // nor removed it.
    EXPECT_TRUE(QFile::exists(f));
}

// Column names that XML does not take as attribute names travel under an
// alias that the schema maps back to them (rs:name).
TEST(Tabelas, ExportacaoXmlNomesComAlias) {
    EmpresaTabelas e;
    ASSERT_TRUE(ConnEmpresa.executarScript(
        "CREATE TABLE T (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, [Nome Curto] varchar(10), [2Via] int, "
        "c1 int);"
        "INSERT INTO T ([Nome Curto], [2Via], c1) VALUES ('a', 2, 3);"));
    QTemporaryDir pasta;
    ASSERT_TRUE(Kilmo::XML_Exportar_Tabelas_bln("T", pasta.path()));
    QFile x(pasta.path() + "/T.xml");
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    QXmlStreamReader r(&x);
    // Built from the schema part of the file, then used to turn each row attribute back into its
    // column name.
    QMap<QString, QString> nomes; // attribute name -> column
    QXmlStreamAttributes linha;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement) continue;
        if (r.qualifiedName() == u"s:AttributeType") {
            QString n = r.attributes().value("name").toString();
            QString rsNome = r.attributes().value("urn:schemas-microsoft-com:rowset", "name").toString();
            // An AttributeType without rs:name keeps its own name as the column name.
            nomes.insert(n, rsNome.isEmpty() ? n : rsNome);
        } else if (r.qualifiedName() == u"z:row") {
            // Only the last z:row is kept; the table holds a single row.
            linha = r.attributes();
        }
    }
    ASSERT_FALSE(r.hasError()) << r.errorString().toStdString();
    QMap<QString, QString> valores;
    for (const QXmlStreamAttribute& a : linha)
        valores.insert(nomes.value(a.name().toString()), a.value().toString());
    EXPECT_EQ(valores.value("Nome Curto"), "a");
    EXPECT_EQ(valores.value("2Via"), "2");
    EXPECT_EQ(valores.value("c1"), "3");
    // The key column is exported too, under its own name.
    EXPECT_EQ(valores.value("NumRegisto"), "1");
}

TEST(Tabelas, TemporariaGlobalComoTravao) {
    EmpresaTabelas e;
    db::Ligacao outra = e.srv.ligar();
    // The first connection to create the table holds it. A second create fails from either
    // connection, and only the holder can drop it; afterwards the other connection may take it.
    EXPECT_TRUE(Kilmo::Cria_Tabela_Temporaria(ConnEmpresa, "WQuorvant_LockTipoMovAltera2013"));
    EXPECT_FALSE(Kilmo::Cria_Tabela_Temporaria(outra, "WQuorvant_LockTipoMovAltera2013"));
    EXPECT_FALSE(Kilmo::Cria_Tabela_Temporaria(ConnEmpresa, "WQuorvant_LockTipoMovAltera2013"));
    EXPECT_FALSE(Kilmo::Elimina_Tabela_Temporaria(outra, "WQuorvant_LockTipoMovAltera2013"));
    EXPECT_TRUE(Kilmo::Elimina_Tabela_Temporaria(ConnEmpresa, "WQuorvant_LockTipoMovAltera2013"));
    EXPECT_TRUE(Kilmo::Cria_Tabela_Temporaria(outra, "WQuorvant_LockTipoMovAltera2013"));
    outra.fechar(); // closing the holder frees it
    EXPECT_TRUE(Kilmo::Cria_Tabela_Temporaria(ConnEmpresa, "WQuorvant_LockTipoMovAltera2013"));
    // A name with path characters is refused before any table is made.
    EXPECT_FALSE(Kilmo::Cria_Tabela_Temporaria(ConnEmpresa, "../x"));
}

} // namespace

// Only the identity column is left to the destination: a column named "ID"
// that is not the key is copied, by both copies.
TEST(Tabelas, CopiasDeixamSoAIdentidade) {
    EmpresaTabelas e;
    teste::ServidorTeste outro({}, "TST2");
    const char* ddl = "CREATE TABLE P (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, ID int, Record varchar(5), Nome varchar(5))";
    ASSERT_TRUE(ConnEmpresa.executar(ddl));
    ASSERT_TRUE(outro.lig().executar(ddl));
    auto k = ConnEmpresa.inserirLinha("P", {{"ID", 42}, {"Record", "r"}, {"Nome", "n"}});
    ASSERT_TRUE(k);
    // No destination given, so the copy goes back into P. ID, Record and Nome all keep their
    // values, since only NumRegisto is left out.
    auto copia = Kilmo::ReplicaRegistoNormal("P", *k);
    ASSERT_TRUE(copia);
    EXPECT_EQ(ConnEmpresa.escalar("SELECT ID || Record || Nome FROM P WHERE NumRegisto = ?", {*copia})->toString(), "42rn");
    ASSERT_TRUE(Kilmo::Transfere_Tabelas("P", "", ConnEmpresa, outro.lig()));
    // Both rows of P, the original and its replica, reach TST2 with ID and Record intact.
    EXPECT_EQ(outro.lig().escalar("SELECT COUNT(*) FROM P WHERE ID = 42 AND Record = 'r'")->toInt(), 2);
}

// A commit that fails (here a deferred foreign key) is no success: nothing
// stays and no transaction is left open.
TEST(Tabelas, TransferenciaComCommitFalhadoFalha) {
    EmpresaTabelas e;
    teste::ServidorTeste outro({"Clientes"}, "TST2");
    ASSERT_TRUE(ConnEmpresa.inserirLinha("Clientes", {{"Codigo", "1"}}));
    // Each insert into Clientes fires the trigger, which adds a Filho row pointing at a Pai that
    // does not exist. The deferred key lets the insert pass, so only the commit fails.
    ASSERT_TRUE(outro.lig().executarScript(
        "PRAGMA foreign_keys = ON; CREATE TABLE Pai (Codigo varchar(10) PRIMARY KEY);"
        "CREATE TABLE Filho (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Codigo varchar(10)"
        " REFERENCES Pai (Codigo) DEFERRABLE INITIALLY DEFERRED);"
        "CREATE TRIGGER filho AFTER INSERT ON Clientes BEGIN INSERT INTO Filho (Codigo) VALUES (NEW.Codigo); END;"));
    EXPECT_FALSE(Kilmo::Transfere_Tabelas("Clientes", "", ConnEmpresa, outro.lig()));
    EXPECT_FALSE(outro.lig().lastError().ok());
    // The failed commit must be rolled back, not left open on the destination.
    EXPECT_FALSE(outro.lig().emTransacao());
    EXPECT_EQ(outro.lig().escalar("SELECT COUNT(*) FROM Clientes")->toInt(), 0);
    EXPECT_TRUE(outro.lig().executar("INSERT INTO Pai (Codigo) VALUES ('x')")); // the connection is usable
}
