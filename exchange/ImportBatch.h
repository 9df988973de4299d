#pragma once
// Writing prepared import rows, a batch at a time: one transaction per batch,
// the ids of its new rows from one look-up of the table's largest id, several
// new rows to a statement. A statement that the database refuses is written
// again row by row, each row alone; a row that a unique index refuses is tried
// with "_B", "_C", ... after its code and name. Nothing here asks the person
// anything, so a batch holds its transaction (and, on the server, the table's
// id lock) only while it writes.

#include <functional>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db {
class Connection;
}

namespace exchange {

// One row's values by field.
struct RowValues {
    QStringList fields;
    QVariantList values;
    void set(const QString& field, const QVariant& value);
    int indexOf(const QString& field) const { return fields.indexOf(field); }
};

struct PreparedRow {
    RowValues values;
    int line = 0;             // place among the chosen rows, from 1 (for the error log)
    int recordId = 0;         // the record written over; 0 for a new record
    int newId = 0;            // the id a new record was given
    bool codeFromId = false;  // a new child row without a code takes one made from its id
};

class ImportBatch {
public:
    // `assignId` writes a new row's id into its values.
    using AssignId = std::function<void(PreparedRow&, int id)>;
    ImportBatch(db::Connection& conn, const QString& table, const QString& procName, AssignId assignId);

    void Reserve(int rows) { mRows.reserve(rows); }
    void Add(PreparedRow row) { mRows << std::move(row); }
    int Pending() const { return static_cast<int>(mRows.size()); }

    // Writes the rows added since the last call in one transaction. False
    // after a failure that ends the import (logged; Error() says what, in a
    // person's words when the connection broke): the rows that transaction
    // wrote before the failure are kept when it still commits, and none of
    // them when the commit itself fails (unless its answer was lost).
    bool Write();

    int Stored() const { return mStored; }            // rows committed
    int Refused() const { return static_cast<int>(mRefusedLines.size()); }  // rows refused with every suffix letter
    const QList<int>& RefusedLines() const { return mRefusedLines; }
    const QList<int>& NewIds() const { return mNewIds; }  // committed new records
    QString Error() const { return mError; }
    // Rows of the last transaction whose commit lost its answer: they may
    // have been stored.
    int Uncertain() const { return static_cast<int>(mUncertainLines.size()); }
    // Their places among the chosen rows, in order.
    const QList<int>& UncertainLines() const { return mUncertainLines; }

private:
    enum class Saved { Yes, Refused, Failed };
    // Rows of one shape (all new, or all written over, with the same fields).
    bool writeGroup(const QList<PreparedRow*>& group, QList<int>& ids, QList<int>& lines);
    bool writeMany(const QList<PreparedRow*>& group);
    bool writeOne(const RowValues& v, int recordId);
    Saved saveAlone(PreparedRow& row);
    void fail(const QString& error, int line);

    db::Connection& mConn;
    QString mTable;
    QString mProcName;
    AssignId mAssignId;
    QList<PreparedRow> mRows;
    int mStored = 0;
    QList<int> mUncertainLines;
    QList<int> mRefusedLines;
    QList<int> mNewIds;
    QString mError;
};

}  // namespace exchange
