#pragma once
// Whole-table services: creation scripts, copies between connections, the
// duplication of one row, the XML rowset export, global temporary tables
// used as locks, and OR-conditions from value lists.
#include "platform/db/Db.h"

#include <QObject>
#include <QString>
#include <optional>

namespace Kilmo {

// One column as the catalogue describes it.
struct ColunaCatalogo {
    QString nome;
    QString tipo;     // type name as the catalogue gives it ("varchar", "numeric", "int", ...)
    int precisao = 0; // length for character types, precision for numeric ones
    int escala = 0;
    bool aceitaNulo = true;
};

// The identity key column of a suite table ("NumRegisto" for all but a few).
QString ColunaChave(const QString& strTabela);
bool EColunaChave(const QString& nomeColuna);

// Copies the rows of `strTabela` chosen by the SQL tail `strSQL` (a WHERE
// clause or empty) from connOrigem into the table of the same name on
// connDestino, leaving the identity column (only it) to the destination.
// `prgBarrita`, when given, is a progress bar (its "value" and "maximum"
// properties move). False on the first failure (rows copied before it stay,
// unless the commit itself fails: then none stays and no transaction is left
// open), with the error in the failing connection's lastError().
bool Transfere_Tabelas(const QString& strTabela, const QString& strSQL, db::Ligacao& connOrigem,
                       db::Ligacao& connDestino, QObject* prgBarrita = nullptr);

// Inserts a copy of row `lngNumRegisto` of `strTabela` (all columns but the
// destination's identity column and `strCampoExcepcao`) into `strTabelaDestino` (the same table when
// empty; the caller's text then receives its name) and answers the new key.
// ConnLiga defaults to the main connection. Nothing on failure.
std::optional<qint64> ReplicaRegistoNormal(const QString& strTabela, qint64 lngNumRegisto,
                                           const QString& strCampoExcepcao = {},
                                           QString* strTabelaDestino = nullptr, db::Ligacao* ConnLiga = nullptr);

// Saves the whole table (main connection) as strCaminhoDestino/<table>.xml in
// the rowset persistence format. False for an empty table (an older file of
// the same name is removed all the same) and on any failure.
bool XML_Exportar_Tabelas_bln(const QString& strNomeTabela, const QString& strCaminhoDestino);

// The CREATE TABLE script of a table, in the connection's own dialect; "" when
// the table has no columns there.
QString GetScripTABELA_str(db::Ligacao& connexas, const QString& strTabela);
// The CREATE INDEX lines (CR LF ended) of the table's indexes, but those on a
// key column alone; strListaIndexados receives ";" + name for each.
QString GetScripINDEXADOS_str(db::Ligacao& connexas, const QString& strTabela, QString* strListaIndexados = nullptr);

// The texts of the two scripts as the suite's SQL Server writes them.
QString ScriptTabelaSqlServer(const QString& tabela, const QList<ColunaCatalogo>& colunas);
QString ScriptIndiceSqlServer(const QString& tabela, const db::InfoIndice& indice);

// A global temporary table "##<name>", held as a lock between workstations:
// creating it while any connection holds it fails.
bool Cria_Tabela_Temporaria(db::Ligacao& Connectass, const QString& strTabela);
bool Elimina_Tabela_Temporaria(db::Ligacao& Connectass, const QString& strTabela);

// " and (campo='a' or campo='b') " from "a;b" and ";"; "" for a blank list.
// Values are quoted as literals.
QString Gerar_SQL(const QString& strLista, const QString& strSeparador, const QString& strCampo);

} // namespace Kilmo
