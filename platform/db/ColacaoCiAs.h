#ifndef WT_COLACAO_CI_AS_H
#define WT_COLACAO_CI_AS_H
/* The collation "CI_AS": texts compared as on the suite's server
 * (case-insensitive, accented capitals included, accents kept apart,
 * trailing blanks ignored). Plain C, shared by the program and by the
 * loadable extension that gives the same collation to the sqlite3 tool. */
#ifdef __cplusplus
extern "C" {
#endif

/* A SQLite collation callback over two UTF-8 texts. */
int wt_comparar_ci_as(void* nada, int n1, const void* v1, int n2, const void* v2);

#ifdef __cplusplus
}
#endif
#endif
