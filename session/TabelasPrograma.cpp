/*
 * Creates the program's two tables from a column list kept as name and type strings. `ddl` writes
 * one CREATE TABLE per table in the dialect of the connection: bracketed names and a clustered
 * primary key on SQL Server, and an autoincrement key with a collation on text columns on the
 * other engine. `criar` runs those statements for missing tables only, then adds the three flag
 * columns to Tmn_Equivalencias one by one, and records each failure as a line.
 */
#include "session/TabelasPrograma.h"

namespace TabelasPrograma {
namespace {
struct Coluna {
    const char* nome;
    const char* tipo;
};
struct Tabela {
    const char* nome;
    QList<Coluna> colunas;
};

const QList<Tabela> kTabelas = {
    {"Tmn_Equivalencias",
     {{"Tabela", "varchar(20)"}, {"Codigo", "varchar(15)"}, {"Equivalencia", "varchar(10)"},
      {"Utilizador", "varchar(2)"}, {"DataSys", "datetime"}}},
    {"Tmn_Config",
     {{"CodigoAgente", "varchar(50)"}, {"Ficheiro_M", "varchar(50)"}, {"Ficheiro_V", "varchar(50)"},
      {"Ficheiro_I", "varchar(50)"}, {"Extensao_M", "varchar(5)"}, {"Extensao_V", "varchar(5)"},
      {"Extensao_I", "varchar(5)"}, {"LocalizacaoExporta", "varchar(500)"}}},
};
const QList<Coluna> kFlags = {{"Movimento", "varchar(1)"}, {"Venda", "varchar(1)"}, {"Inventario", "varchar(1)"}};

// On SQL Server, {"Tabela", "varchar(20)"} becomes "[Tabela] [varchar] (20) NULL" and "datetime"
// becomes "[DataSys] [datetime] NULL". On the other engine it becomes "Tabela varchar(20) COLLATE
// " followed by db::Embutido::kColacao.
QString ddl(const db::Ligacao& lig, const Tabela& t) {
    const bool sqlServer = lig.dialecto().sabor() == db::Sabor::SqlServer;
    QStringList partes;
    if (sqlServer)
        partes.append("[NumRegisto] [numeric](18, 0) IDENTITY (1, 1) NOT NULL");
    else
        partes.append("NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT");
    for (const Coluna& c : t.colunas) {
        const QString tipo = QString(c.tipo);
        if (sqlServer) {
            const int p = tipo.indexOf('(');
            partes.append(QString("[%1] [%2]%3 NULL")
                              .arg(c.nome, p < 0 ? tipo : tipo.left(p), p < 0 ? QString() : " " + tipo.mid(p)));
        } else {
            partes.append(QString("%1 %2%3").arg(c.nome, tipo, tipo.startsWith("varchar") ? QString(" COLLATE ") + db::Embutido::kColacao : QString()));
        }
    }
    if (sqlServer)
        partes.append(QString("CONSTRAINT [PRK_%1] PRIMARY KEY  CLUSTERED([NumRegisto])  ON [PRIMARY]").arg(t.nome));
    return QString("CREATE TABLE %1 (%2)%3")
        .arg(sqlServer ? "[" + QString(t.nome) + "]" : QString(t.nome), partes.join(" ,"),
             sqlServer ? " ON [PRIMARY]" : "");
}
} // namespace

// A table whose CREATE fails is not retried, and its flag columns are skipped because it still
// does not exist. Lines already in `falhas` are kept: the result is true only when this call
// appended none.
bool criar(db::Ligacao& lig, QStringList& falhas) {
    const int antes = falhas.size();
    for (const Tabela& t : kTabelas)
        if (!lig.existeTabela(t.nome) && !lig.executar(ddl(lig, t)))
            falhas.append(QString("%1: %2").arg(t.nome, lig.lastError().mensagem));
    // The ALTER uses the plain type string, without brackets, on both engines.
    if (lig.existeTabela("Tmn_Equivalencias"))
        for (const Coluna& c : kFlags)
            if (!lig.existeColuna("Tmn_Equivalencias", c.nome) &&
                !lig.executar(QString(" ALTER TABLE Tmn_Equivalencias ADD %1 %2 NULL").arg(c.nome, c.tipo)))
                falhas.append(QString("Tmn_Equivalencias.%1: %2").arg(c.nome, lig.lastError().mensagem));
    return falhas.size() == antes;
}
} // namespace TabelasPrograma
