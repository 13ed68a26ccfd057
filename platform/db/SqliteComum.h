#pragma once
// What every SQLite handle of the embedded engine shares.
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace db::detalhe {
// Text comparisons as on the suite's server (case-insensitive, trailing
// blanks ignored) and the server functions that portable SQL may use.
void prepararLigacaoSqlite(sqlite3* db);
int ligarValorSqlite(sqlite3_stmt* st, int pos, const QVariant& v);
QStringList listarLoginsEmbutidos(const QString& pasta);
} // namespace db::detalhe
