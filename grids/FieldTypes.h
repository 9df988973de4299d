#pragma once
// The kind of a table's columns as the database reports them.

#include <QSet>
#include <QString>

namespace db {
class Connection;
}

// Lower-case names of the table's numeric columns; empty when the table
// cannot be read.
QSet<QString> NumericColumns(db::Connection& conn, const QString& table);
