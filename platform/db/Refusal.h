#pragma once
// What a database refused, read from the driver's error code (a file's
// extended result code, a server's SQLSTATE), and how a person is told it.

#include <QString>

namespace db {

enum class Refusal {
    None,        // no failure of the driver's, or the program's own words
    Taken,       // a unique key already taken
    Required,    // a required value missing
    TooLong,     // a text longer than its column takes
    OutOfRange,  // a value outside its column's range or not of its kind
    Related,     // a related row missing, or still in use by another
    Check,       // a value its column's rule refuses
    ReadOnly,    // no right to write, or a database that is read only
    DiskFull,    // no room left for the data
    Other        // any other failure of the driver's
};

// The kind of a failure by its code: `server` for a SQLSTATE, otherwise a
// file database's (extended) result code as a number text.
Refusal RefusalOf(const QString& code, bool server);
// A person's words for a kind, without the driver's text; empty for None.
QString RefusalWords(Refusal kind);

}  // namespace db
