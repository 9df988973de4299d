#pragma once
// A client-side record set: every row is fetched on opening, so RecordCount is
// exact at once. Rows of a single-table query can be added, changed and deleted.

#include "platform/db/RowStore.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace db {

class Connection;

class Recordset {
public:
    Recordset(Connection* conn, QString sql);

    int RecordCount() const { return mRows.rows(); }
    bool Eof() const { return mPos >= RecordCount(); }
    bool Bof() const { return mPos < 0 || RecordCount() == 0; }
    void MoveFirst() { mPos = 0; }
    void MoveNext() { if (mPos < RecordCount()) ++mPos; }
    void MovePrevious() { if (mPos >= 0) --mPos; }
    void MoveLast() { mPos = RecordCount() - 1; }
    int AbsolutePosition() const { return mPos; }
    void SetAbsolutePosition(int pos) { mPos = pos; }

    int FieldCount() const { return mFields.size(); }
    QString FieldName(int index) const { return mFields.value(index); }
    const QStringList& FieldNames() const { return mFields; }
    // Column index by name, ignoring case; -1 when missing.
    int FieldIndex(const QString& name) const;
    bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }

    // The current row's value; invalid QVariant for a missing field or no row.
    QVariant Value(const QString& name) const;
    QVariant Value(int index) const;
    // Text form; NULL and missing give "".
    QString Text(const QString& name) const;
    QString Text(int index) const;
    // Numeric value of the text form (leading number; "" reads 0).
    double Number(const QString& name) const;
    // A whole or double value whose text form reads back as the same number:
    // the number and the text form's length, without making the text; false
    // for any other value and a missing field (read Text).
    bool PlainNumber(int index, double& value, int& length) const;
    int Int(const QString& name) const;
    bool IsNull(const QString& name) const { return Value(name).isNull(); }

    // Writing. The table is the one after the first FROM unless set.
    void SetUpdateTable(const QString& table)
    {
        mTable = table;
        mTableKnown = true;
    }
    QString UpdateTable() const { return table(); }
    void AddNew();
    // False for a field the record set does not have. Changing a row while an
    // other row's change is pending first writes that change (as moving off
    // the row does); false when that write fails.
    bool SetValue(const QString& name, const QVariant& value);
    bool SetValue(int index, const QVariant& value);
    bool Update();
    void CancelUpdate();
    // While held, added rows are not written by Update but kept until
    // FlushAdds writes them, runs of rows with the same columns in one
    // statement each; false when a write failed.
    void HoldAdds() { mHoldAdds = true; }
    bool FlushAdds();
    // While set, each added row is inserted in a savepoint of its own
    // (Connection::ExecuteIsolated): a row the database refuses is rolled
    // back alone and the open transaction goes on.
    void IsolateAdds() { mIsolateAdds = true; }
    // While set, an added row is inserted with RETURNING and the row held
    // takes what the database stored (its defaults and its own forms of the
    // values), as a read of the row would give it. Not with held or isolated
    // adds.
    void ReturnAdded() { mReturnAdded = true; }
    // Deletes the current row by its key; false for a table whose key the
    // record set lacks, or when the row is no longer there.
    bool Delete();
    void Close() { mRows.clear(); mPos = 0; mEdit = Edit::None; }
    // Empties a column in every row held, writing nothing: a figure that the
    // reader of the record set may not see.
    void ClearField(int index);

    // The connection the record set came from.
    Connection* connection() const { return mConn; }
    // The column's type as the database declares it (invalid when unknown).
    QMetaType FieldType(int index) const { return mTypes.value(index); }

    // Filled by Connection::OpenRecordset.
    void setData(QStringList fields, RowStore rows);
    void setData(QStringList fields, const std::vector<std::vector<QVariant>>& rows);
    void setFieldTypes(QList<QMetaType> types) { mTypes = std::move(types); }

private:
    friend class Connection;
    // Whether the current row has the column.
    bool atCell(int index) const { return mPos >= 0 && mPos < RecordCount() && index >= 0 && index < FieldCount(); }
    // The column's name quoted for statements, made once per column.
    const QString& quotedName(int index);
    QStringList quotedNames(const std::vector<int>& columns);
    bool keyCondition(const std::vector<QVariant>& row, QString& where, QVariantList& params) const;
    // The insert of the row being added, run so that it returns the row.
    bool insertReturning(const QString& insert, const QVariantList& values);
    // The table and the columns by lower-case name, found when first asked.
    const QString& table() const;
    const QHash<QString, int>& index() const;
    // The column of a name by index(), whatever its case; -1 when missing.
    int column(const QString& name) const;

    Connection* mConn;
    QString mSql;
    mutable QString mTable;
    mutable bool mTableKnown = false;
    QStringList mFields;
    QStringList mQuoted;  // quotedName's, filled as asked
    QList<QMetaType> mTypes;
    mutable QHash<QString, int> mIndex;  // lower-case name -> column
    mutable bool mIndexKnown = false;
    // Names as callers spell them, in the order first asked, with their
    // column; each column's place there (or -1); the place after the name
    // asked last, which the next name asked usually is.
    mutable std::vector<std::pair<QString, int>> mAsked;
    mutable std::vector<int> mAskedAt;
    mutable size_t mNextAsked = 0;
    RowStore mRows;
    int mPos = 0;
    // Edit buffer: the row being added or the original of the row being changed.
    enum class Edit { None, Adding, Changing } mEdit = Edit::None;
    int mEditPos = -1;  // the row of the pending change
    std::vector<QVariant> mOriginal;
    std::vector<bool> mDirty;
    // Added rows held back: their columns (by place) and values.
    bool mHoldAdds = false;
    bool mIsolateAdds = false;
    bool mReturnAdded = false;
    struct HeldRow {
        std::vector<int> columns;
        QVariantList values;
    };
    std::vector<HeldRow> mHeld;
};

}  // namespace db
