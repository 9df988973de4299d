#pragma once
// What a statement run only to read may do on a file database: read (also
// recursively) and call the functions that reports use: those of text,
// numbers, dates, sums and windows. Anything else (a write, ATTACH, PRAGMA,
// a function of the library's extensions) is refused while the statement is
// prepared.

#include <QString>

struct sqlite3;

namespace db {

struct ReadOnlyRefusal {
    int action = 0;    // the refused action (sqlite3's authorizer codes); 0 for none
    QString function;  // the refused function's name
};

// An authorizer for sqlite3_set_authorizer; `refusal` is a ReadOnlyRefusal,
// which keeps the first action refused.
int ReadOnlyAuthorizer(void* refusal, int action, const char* arg1, const char* arg2, const char* database,
                       const char* trigger);
// Whether a statement run to read may call the function (any case).
bool ReadFunctionAllowed(const QString& name);
// What was refused, for the person.
QString ReadOnlyRefusalText(const ReadOnlyRefusal& refusal);

// The file database's printf() and format(), of the connection: a %c that
// repeats its character more than a million times makes a value too big
// (the library repeats it one at a time, past its bound of a value's
// length, where nothing can stop it); any other call is the library's own.
// False when they cannot be installed.
bool InstallBoundedPrintf(sqlite3* db);

}  // namespace db
