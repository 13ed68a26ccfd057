/* A loadable SQLite extension with the program's collation "CI_AS", so that
 * the standard sqlite3 tool reads, checks and rebuilds the program's files:
 *     sqlite3 Empresa.db '.load /path/libwtcolacao' 'PRAGMA integrity_check'  */
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "platform/db/ColacaoCiAs.h"

int sqlite3_wtcolacao_init(sqlite3* db, char** erro, const sqlite3_api_routines* api) {
    (void)erro;
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_collation(db, "CI_AS", SQLITE_UTF8, 0, wt_comparar_ci_as);
}

int sqlite3_extension_init(sqlite3* db, char** erro, const sqlite3_api_routines* api) {
    return sqlite3_wtcolacao_init(db, erro, api);
}
