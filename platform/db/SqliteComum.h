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
// Binds v to the placeholder at pos. `semCopia`: the engine keeps a pointer
// to a text's bytes (TextoUtf8) or a blob instead of copying them; the value
// must then stay in place until the statement's bindings are cleared.
int ligarValorSqlite(sqlite3_stmt* st, int pos, const QVariant& v, bool semCopia = false);
QStringList listarLoginsEmbutidos(const QString& pasta);

// What marks the embedded engine's files: the application id of company
// databases and of the server's login catalogue, and the user version from
// which every text of a company file uses the collation CI_AS and its
// indexes were rebuilt in that order and checked (2 left the log tables on
// NOCASE and could leave indexes in another program's order).
inline constexpr int kIdEmpresa = 0x57544D4E;   // "WTMN"
inline constexpr int kIdCatalogo = 0x5754434C;  // "WTCL"
inline constexpr int kVersaoColacao = 3;
// The WAL's size once a checkpoint has emptied it.
inline constexpr qint64 kLimiteWal = 8 * 1024 * 1024;
} // namespace db::detalhe
