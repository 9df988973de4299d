/* One SQL statement run on an open SQLite database with the bare library,
 * every column of every row read: the work of the baselines that time the
 * program's statements beside the library alone. Plain C, so that the bare
 * program (sqlite_statement.c) and the benchmarks run the same code. */
#ifndef BENCH_BARE_STATEMENT_H
#define BENCH_BARE_STATEMENT_H

#include <sqlite3.h>
#include <time.h>

/* The statement's seconds, or -1 when it fails; its rows in *rows. */
static inline double BareStatementSeconds(sqlite3* db, const char* sql, long* rows)
{
    struct timespec start, end;
    sqlite3_stmt* stmt = 0;
    int rc;
    *rows = 0;
    clock_gettime(CLOCK_MONOTONIC, &start);
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, 0) != SQLITE_OK)
        return -1;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(stmt);
        int i;
        for (i = 0; i < columns; ++i) {
            /* As a driver reads them: numbers as such, texts in UTF-16. */
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                sqlite3_column_int64(stmt, i);
                break;
            case SQLITE_FLOAT:
                sqlite3_column_double(stmt, i);
                break;
            case SQLITE_TEXT:
                sqlite3_column_text16(stmt, i);
                sqlite3_column_bytes16(stmt, i);
                break;
            default:
                break;
            }
        }
        ++*rows;
    }
    sqlite3_finalize(stmt);
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (rc != SQLITE_DONE)
        return -1;
    return (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
}

#endif
