#pragma once
// The collation of every text column of an embedded database file.
#include <QStringList>

namespace teste {
// The text columns (char, varchar, text, ...) of the file's tables that do
// not compare with the embedded engine's collation, as "Tabela.Coluna (COLACAO)";
// only the named tables when `tabelas` is not empty. An unreadable file or
// unknown table is answered as one entry that says so.
QStringList textosForaDaColacao(const QString& ficheiro, const QStringList& tabelas = {});
} // namespace teste
