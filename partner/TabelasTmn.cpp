/*
 * Creates the partner tables on either database engine and adds the flag columns, trying every
 * step even after one fails. Criacao carries the connection, the optional failure list and the
 * overall result. tabela skips a table that exists; otherwise it uses the shipped schema on the
 * embedded engine or the SQL Server DDL below. flag adds a missing column with a type chosen by
 * engine.
 */
#include "partner/TabelasTmn.h"

namespace Tmn {

namespace {
// SQL Server's definitions; the embedded engine takes the shipped schema
// (the same columns, with the embedded engine's key and collation).
const char* const ddlEquivalencias =
    "CREATE TABLE [Tmn_Equivalencias] ([NumRegisto] [numeric](18, 0) IDENTITY (1, 1) NOT NULL ,"
    "[Tabela] [varchar] (20) NULL ,[Codigo] [varchar] (15) NULL ,[Equivalencia] [varchar] (10) NULL ,"
    "[Utilizador] [varchar] (2) NULL ,[DataSys] [datetime] NULL ,"
    "CONSTRAINT [PRK_Tmn_Equivalencias] PRIMARY KEY  CLUSTERED([NumRegisto])  ON [PRIMARY]) ON [PRIMARY]";
const char* const ddlConfig =
    "CREATE TABLE [Tmn_Config] ([NumRegisto] [numeric](18, 0) IDENTITY (1, 1) NOT NULL ,"
    "[CodigoAgente] [varchar] (50) NULL ,[Ficheiro_M] [varchar] (50) NULL ,[Ficheiro_V] [varchar] (50) NULL ,"
    "[Ficheiro_I] [varchar] (50) NULL ,[Extensao_M] [varchar] (5) NULL ,[Extensao_V] [varchar] (5) NULL ,"
    "[Extensao_I] [varchar] (5) NULL ,[LocalizacaoExporta] [varchar] (500) NULL ,"
    "CONSTRAINT [PRK_Tmn_Config] PRIMARY KEY  CLUSTERED([NumRegisto])  ON [PRIMARY]) ON [PRIMARY]";
// These columns are absent from ddlEquivalencias, so on the server they always come through ALTER
// TABLE.
const char* const kFlags[] = {"Movimento", "Venda", "Inventario"};

struct Criacao {
    db::Ligacao& lig;
    QStringList* falhas;
    bool ok = true;

    void falhou(const QString& oque) {
        ok = false;
        // The reason is read from the connection right after the failing statement, before a later
        // statement replaces it.
        if (falhas) falhas->append(oque + ": " + lig.lastError().mensagem);
    }
    void tabela(const QString& nome, const char* ddlServidor) {
        if (lig.existeTabela(nome)) return;
        const bool criada = lig.motor() == db::Motor::Embutido ? db::Esquema::criarTabelas(lig, {nome})
                                                               : lig.executar(QString::fromLatin1(ddlServidor));
        if (!criada) falhou(nome);
    }
    void flag(const char* coluna) {
        if (lig.existeColuna("Tmn_Equivalencias", coluna)) return;
        // The embedded engine gets its collation constant; the server gets a nullable column.
        const QString tipo = lig.motor() == db::Motor::Embutido
                                 ? QString(" varchar(1) COLLATE ") + db::Embutido::kColacao
                                 : QString(" varchar (1) NULL");
        if (!lig.executar(QString(" ALTER TABLE Tmn_Equivalencias ADD ") + coluna + tipo))
            falhou(QString("Tmn_Equivalencias.") + coluna);
    }
};
} // namespace

bool CriarTabelas(db::Ligacao& lig, QStringList* falhas) {
    // falhas may be null; failures are then only recorded in ok.
    Criacao c{lig, falhas};
    c.tabela("Tmn_Equivalencias", ddlEquivalencias);
    c.tabela("Tmn_Config", ddlConfig);
    // A table that could not be created has no columns to add.
    if (lig.existeTabela("Tmn_Equivalencias"))
        for (const char* f : kFlags) c.flag(f);
    return c.ok;
}

} // namespace Tmn
