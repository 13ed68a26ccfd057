#pragma once
// Whether a table or a column exists, and adding a column, so that a
// database can be adapted at run time. None of them shows a message; any
// failure answers false.
#include "platform/db/Db.h"

// True when the table (or view) has the column.
bool Existe_Coluna(db::Ligacao& Conn, const QString& strTabela, const QString& strColuna);
// True when the database has the table (or a view of that name).
bool Existe_Tabela(db::Ligacao& Conn, const QString& strTabela);
// Adds the column with its definition (type, size, NULL / NOT NULL, a
// default value), e.g. "varchar (1) NULL"; true when it was added.
bool Adiciona_Coluna(db::Ligacao& Conn, const QString& strTabela, const QString& strColuna,
                     const QString& strDefinicao);
