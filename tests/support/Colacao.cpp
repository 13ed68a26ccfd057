/*
 * Opens an embedded database file read-only and lists the text columns whose declared collation
 * differs from db::Embutido::kColacao. The anonymous helpers run one query and return each row's
 * first two columns joined by a tab. The main function splits those rows back with section().
 */
#include "support/Colacao.h"

#include "platform/db/Db.h"

#include <sqlite3.h>

namespace teste {

namespace {
QString textoDe(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    // NULL column values come back as a null QString instead of a crash on a null pointer.
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
}

QStringList linhas(sqlite3* h, const QString& sql, const QString& valor = {}) {
    QStringList r;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray v = valor.toUtf8();
        // Only binds when a value was given, so the default null QString runs the statement with
        // no parameter.
        if (!valor.isNull()) sqlite3_bind_text(st, 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) r << textoDe(st, 0) + '\t' + textoDe(st, 1);
    }
    // Also reached when prepare failed; finalizing a null statement is a no-op in SQLite.
    sqlite3_finalize(st);
    return r;
}
} // namespace

QStringList textosForaDaColacao(const QString& ficheiro, const QStringList& pedidas) {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(ficheiro.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails, so it is closed here too.
        sqlite3_close(h);
        return {"não foi possível abrir " + ficheiro};
    }
    QStringList tabelas = pedidas;
    // An empty list means every table except SQLite's internal ones. The '!' escape makes the
    // underscore in 'sqlite_' literal instead of a wildcard.
    if (tabelas.isEmpty())
        for (const QString& l : linhas(h, "SELECT name, '' FROM sqlite_master WHERE type = 'table' "
                                          "AND name NOT LIKE 'sqlite!_%' ESCAPE '!'"))
            tabelas << l.section('\t', 0, 0);
    QStringList r;
    for (const QString& t : tabelas) {
        const QStringList colunas = linhas(h, "SELECT name, type FROM pragma_table_xinfo(?)", t);
        if (colunas.isEmpty()) r << t + " (tabela inexistente)";
        for (const QString& c : colunas) {
            const QString nome = c.section('\t', 0, 0), tipo = c.section('\t', 1).toLower();
            // Text is recognised by substring of the lower-cased declared type. For example,
            // "VARCHAR(40)" becomes "varchar(40)", which contains "char".
            if (!tipo.contains("char") && !tipo.contains("text") && !tipo.contains("clob")) continue;
            const char* colacao = nullptr;
            const QByteArray bt = t.toUtf8(), bc = nome.toUtf8();
            // When the metadata cannot be read, the collation is reported as "?".
            if (sqlite3_table_column_metadata(h, "main", bt.constData(), bc.constData(), nullptr, &colacao, nullptr,
                                              nullptr, nullptr) != SQLITE_OK)
                colacao = "?";
            if (QString::fromUtf8(colacao) != db::Embutido::kColacao)
                r << QString("%1.%2 (%3)").arg(t, nome, QString::fromUtf8(colacao));
        }
    }
    sqlite3_close(h);
    return r;
}

} // namespace teste
