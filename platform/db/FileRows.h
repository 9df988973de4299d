#pragma once
// The rows of a statement on the file database read straight from the
// SQLite library into a row store: the values Qt's driver would give, of
// the same types, without making a QVariant of each.

#include <QSqlError>

class QSqlQuery;

namespace db {

class RowStore;

// Appends the rows of the executed query `q` to `rows` and finishes the
// query; the error that broke the read off, or none. A query of another
// driver is read through the query. With `maxBytes` not negative, a read
// whose texts and bytes come to more breaks off as a value too big does.
QSqlError ReadFileRows(QSqlQuery& q, RowStore& rows, qint64 maxBytes = -1);

}  // namespace db
