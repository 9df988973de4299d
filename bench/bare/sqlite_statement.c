/* Runs one SQL statement on an SQLite file with nothing but the SQLite
 * library, in a process of its own, and prints each run's seconds and rows:
 * the baseline of benchmarks that time the program's path beside it.
 *   sqlite_statement FILE SQLFILE [RUNS] */
#include "BareStatement.h"

#include <stdio.h>
#include <stdlib.h>

static char* readAll(const char* path)
{
    FILE* f = fopen(path, "rb");
    char* text;
    long size;
    if (!f)
        return 0;
    fseek(f, 0, SEEK_END);
    size = ftell(f);
    fseek(f, 0, SEEK_SET);
    text = malloc((size_t)size + 1);
    if (text && fread(text, 1, (size_t)size, f) != (size_t)size) {
        free(text);
        text = 0;
    }
    if (text)
        text[size] = 0;
    fclose(f);
    return text;
}

int main(int argc, char** argv)
{
    sqlite3* db = 0;
    char* sql;
    int runs, i;
    if (argc < 3) {
        fprintf(stderr, "usage: %s FILE SQLFILE [RUNS]\n", argv[0]);
        return 2;
    }
    runs = argc > 3 ? atoi(argv[3]) : 1;
    sql = readAll(argv[2]);
    if (!sql || sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, 0) != SQLITE_OK) {
        fprintf(stderr, "cannot read %s or open %s\n", argv[2], argv[1]);
        return 1;
    }
    for (i = 0; i < runs; ++i) {
        long rows = 0;
        const double seconds = BareStatementSeconds(db, sql, &rows);
        if (seconds < 0) {
            fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            return 1;
        }
        printf("%.6f %ld\n", seconds, rows);
    }
    sqlite3_close(db);
    free(sql);
    return 0;
}
