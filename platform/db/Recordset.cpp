/*
 * Holds the rows of a query in memory, with a current position and at most one pending edit, and
 * writes edits back to the table named in the query. SetValue and AddNew change the row in memory
 * first; Update then sends the marked columns as an INSERT or UPDATE, or puts an added row aside
 * for FlushAdds. A failed Update leaves the edit pending, so it can be tried again or undone with
 * CancelUpdate. Changed and deleted rows are found by the values they had when read, not by those
 * now in memory.
 */
#include "platform/db/Recordset.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/RowView.h"
#include "platform/text/NumberRead.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <utility>

namespace db {

namespace {

// Takes the first plain name after FROM: "select a from orders o join items" gives orders. Without
// a match the table name is empty.
QString tableOf(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

Recordset::Recordset(Connection* conn, QString sql) : mConn(conn), mSql(std::move(sql)) {}

const QString& Recordset::table() const
{
    if (!mTableKnown) {
        mTable = tableOf(mSql);
        mTableKnown = true;
    }
    return mTable;
}

const QHash<QString, int>& Recordset::index() const
{
    if (!mIndexKnown) {
        // A name that stands twice (a computed column before "table.*")
        // means its first column.
        mIndex.clear();
        // Walks backwards because insert replaces an earlier entry: for the columns id, name, id
        // the key id is first set to 2 and ends as 0.
        for (int i = static_cast<int>(mFields.size()) - 1; i >= 0; --i)
            mIndex.insert(mFields.at(i).toLower(), i);
        mIndexKnown = true;
    }
    return mIndex;
}

void Recordset::setData(QStringList fields, const std::vector<std::vector<QVariant>>& rows)
{
    RowStore store(static_cast<int>(fields.size()));
    for (const std::vector<QVariant>& row : rows)
        store.setRow(store.appendRow(), row);
    setData(std::move(fields), std::move(store));
}

void Recordset::setData(QStringList fields, RowStore rows)
{
    mFields = std::move(fields);
    mRows = std::move(rows);
    // Everything worked out from the old columns is dropped: a learnt index or quoted name would
    // otherwise point to the wrong column. The table name stays, since it depends only on the
    // query's text.
    mQuoted.clear();
    mIndex.clear();
    mIndexKnown = false;
    mAsked.clear();
    mAskedAt.clear();
    mNextAsked = 0;
    mPos = 0;
}

// Empties the column in memory only. No column is marked as changed, so this alone does not make
// Update write anything.
void Recordset::ClearField(int index)
{
    if (index < 0 || index >= FieldCount())
        return;
    for (int r = 0; r < RecordCount(); ++r)
        mRows.set(r, index, QVariant());
}

int Recordset::column(const QString& name) const
{
    // An ASCII name is folded on the stack: most are.
    constexpr qsizetype kShort = 64;
    if (name.size() <= kShort) {
        char16_t lower[kShort];
        const QChar* from = name.constData();
        bool ascii = true;
        for (qsizetype i = 0; i < name.size() && ascii; ++i) {
            const char16_t c = from[i].unicode();
            ascii = c < 0x80;
            lower[i] = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
        }
        // The key only borrows the buffer on the stack, which is enough for a lookup that does not
        // keep it.
        if (ascii)
            return index().value(QString::fromRawData(reinterpret_cast<const QChar*>(lower), name.size()), -1);
    }
    return index().value(name.toLower(), -1);
}

// Although const, this moves the remembered place and may add to the learnt names, so even plain
// reads of one record set must not run on two threads at once.
int Recordset::FieldIndex(const QString& name) const
{
    // Callers ask for the same names in the same order row after row: the
    // name after the one asked last (the first after the last) is tried
    // first. A column is learnt as first spelt; a name that is not a column
    // is looked up each time.
    if (!mAsked.empty()) {
        // After a row that asked for a, b and c, the place is 3, past the end; it goes back to 0,
        // and the next row's a is found with one comparison.
        if (mNextAsked >= mAsked.size())
            mNextAsked = 0;
        const auto& [next, index] = mAsked[mNextAsked];
        // The comparison minds case. Another spelling of a learnt column goes through the lookup
        // below, which finds its place in the order again.
        if (next == name) {
            ++mNextAsked;
            return index;
        }
    }
    const int i = column(name);
    if (i < 0)
        return i;
    if (mAskedAt.empty())
        mAskedAt.assign(static_cast<size_t>(FieldCount()), -1);
    // Holds the column's place in mAsked, or -1 if it was not asked for yet. This keeps mAsked to
    // one entry per column, however the name is spelt.
    int& at = mAskedAt[static_cast<size_t>(i)];
    if (at < 0) {
        at = static_cast<int>(mAsked.size());
        mAsked.emplace_back(name, i);
    }
    mNextAsked = static_cast<size_t>(at) + 1;
    return i;
}

QVariant Recordset::Value(int index) const
{
    return atCell(index) ? mRows.value(mPos, index) : QVariant();
}

QVariant Recordset::Value(const QString& name) const
{
    return Value(FieldIndex(name));
}

QString Recordset::Text(int index) const
{
    return atCell(index) ? mRows.text(mPos, index) : QString();
}

QString Recordset::Text(const QString& name) const
{
    return Text(FieldIndex(name));
}

bool Recordset::PlainNumber(int index, double& value, int& length) const
{
    return atCell(index) && mRows.plainNumber(mPos, index, value, length);
}

double Recordset::Number(const QString& name) const
{
    const int index = FieldIndex(name);
    // A null counts as 0. After that the cheapest way comes first: the number as stored, then the
    // number at the start of the text, and a QVariant only for what is left.
    if (!atCell(index) || mRows.isNull(mPos, index))
        return 0.0;
    double number = 0.0;
    if (mRows.number(mPos, index, number))
        return number;
    QStringView text;
    if (mRows.textView(mPos, index, text))
        return numread::Leading(text).value;
    const QVariant v = mRows.value(mPos, index);
    switch (v.typeId()) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toDouble();
    default:
        return numread::Leading(v.toString()).value;
    }
}

int Recordset::Int(const QString& name) const
{
    // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::llround(Number(name)));
}

void Recordset::AddNew()
{
    // A pending change is written first, as moving to the new row does.
    if (mEdit != Edit::None)
        Update();
    // After a successful Update there is nothing left to undo. A change that could not be written
    // is taken back here, so the new row starts without it.
    CancelUpdate();
    mPos = mRows.appendRow();
    mEdit = Edit::Adding;
    mEditPos = mPos;
    // No column is marked yet. Only those set from now on are named in the INSERT, and the
    // database fills in the others.
    mDirty.assign(static_cast<size_t>(FieldCount()), false);
}

bool Recordset::SetValue(const QString& name, const QVariant& value)
{
    return SetValue(FieldIndex(name), value);
}

bool Recordset::SetValue(int i, const QVariant& value)
{
    if (i < 0 || i >= FieldCount() || mPos < 0 || mPos >= RecordCount())
        return false;
    // The position has moved off the edited row, so that edit is written first. If this fails, the
    // new value is not set and the old edit stays pending.
    if (mEdit != Edit::None && mEditPos != mPos && !Update())
        return false;
    if (mEdit == Edit::None) {
        mEdit = Edit::Changing;
        mEditPos = mPos;
        // Copied before the first change only. Update and Delete need these values to find the row
        // in the database, and CancelUpdate to put it back.
        mOriginal = mRows.row(mPos);
        mDirty.assign(static_cast<size_t>(FieldCount()), false);
    }
    mRows.set(mPos, i, toStored(value));
    mDirty[i] = true;
    return true;
}

// Builds the WHERE that finds the row: with the key id at 7 it is "id = ?" and the value 7. The
// row passed in must hold the values the database has, not edited ones.
bool Recordset::keyCondition(const std::vector<QVariant>& row, QString& where, QVariantList& params) const
{
    QList<int> cols;
    for (const QString& k : mConn->PrimaryKey(table())) {
        const int i = FieldIndex(k);
        if (i < 0) {
            // Part of a key could match several rows, so one missing column drops the key
            // altogether and every column is compared instead.
            cols.clear();
            break;
        }
        cols << i;
    }
    if (cols.isEmpty())
        for (int i = 0; i < FieldCount(); ++i)
            cols << i;
    QStringList parts;
    for (int i : cols) {
        if (row[i].isNull()) {
            // A comparison with = NULL is never true in SQL, so a null needs its own form, and it
            // adds no parameter.
            parts << sql::QuoteName(*mConn, mFields.at(i)) + QStringLiteral(" IS NULL");
        } else {
            parts << sql::QuoteName(*mConn, mFields.at(i)) + QStringLiteral(" = ?");
            params << row[i];
        }
    }
    where = parts.join(QStringLiteral(" AND "));
    return !parts.isEmpty();
}

bool Recordset::Update()
{
    if (mEdit == Edit::None)
        return true;
    if (!mConn || !sql::IsIdentifier(table()))
        return false;
    std::vector<int> columns;
    QVariantList values;
    values.reserve(FieldCount());
    for (int i = 0; i < FieldCount(); ++i) {
        if (!mDirty[i])
            continue;
        columns.push_back(i);
        values << mRows.value(mEditPos, i);
    }
    // An edit in which no column was set ends here without a statement.
    if (columns.empty()) {
        mEdit = Edit::None;
        return true;
    }
    // The values are copied out of the row now, so later changes in memory do not reach the held
    // INSERT. Success here means only that the row was put aside; errors of the database appear in
    // FlushAdds.
    if (mEdit == Edit::Adding && mHoldAdds) {
        mHeld.push_back({std::move(columns), std::move(values)});
        mEdit = Edit::None;
        return true;
    }
    const QStringList names = quotedNames(columns);
    bool ok;
    if (mEdit == Edit::Adding) {
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table(), names.join(QLatin1Char(',')), sql::Marks(names.size()));
        if (mIsolateAdds)
            ok = mConn->ExecuteIsolated(insert, values);
        else
            ok = mReturnAdded ? insertReturning(insert, values) : mConn->Execute(insert, values);
    } else {
        QString where;
        QVariantList keys;
        // If the key itself was changed from 7 to 9, the condition must still look for 7.
        keyCondition(mOriginal, where, keys);
        QStringList sets;
        for (const QString& n : names)
            sets << n + QStringLiteral(" = ?");
        // The values of SET come before those of WHERE, in the order of the question marks in the
        // text.
        ok = mConn->Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table(), sets.join(QLatin1Char(',')), where),
                            values + keys);
        // A row that is gone or was changed meanwhile is not written: say so.
        if (ok && mConn->RowsAffected() == 0) {
            mConn->fail(table(), QStringLiteral("the row to update was not found"));
            ok = false;
        }
    }
    if (ok)
        mEdit = Edit::None;
    return ok;
}

// Inserts the row and copies what the database stored back into it, so that defaults and generated
// keys can be read at once.
bool Recordset::insertReturning(const QString& insert, const QVariantList& values)
{
    const auto stored = mConn->OpenRecordset(insert + QStringLiteral(" RETURNING *"), values);
    if (!stored)
        return false;
    if (stored->RecordCount() != 1) {
        mConn->fail(table(), QStringLiteral("the added row was not returned"));
        return false;
    }
    // The table's own columns come back in their order.
    const bool sameColumns = stored->mFields == mFields;
    // When the columns differ, they are matched by name, and a returned column that this record
    // set lacks is skipped.
    for (int i = 0; i < stored->FieldCount(); ++i)
        if (const int at = sameColumns ? i : column(stored->FieldName(i)); at >= 0)
            mRows.set(mEditPos, at, stored->mRows.value(0, i));
    return true;
}

const QString& Recordset::quotedName(int index)
{
    // Names are quoted when first needed, and an empty entry means not yet. setData empties the
    // list, so the sizes differ again for a new set of columns.
    if (mQuoted.size() != mFields.size())
        mQuoted = QStringList(mFields.size());
    QString& quoted = mQuoted[index];
    if (quoted.isEmpty())
        quoted = sql::QuoteName(*mConn, mFields.at(index));
    return quoted;
}

QStringList Recordset::quotedNames(const std::vector<int>& columns)
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(columns.size()));
    for (int i : columns)
        names << quotedName(i);
    return names;
}

bool Recordset::FlushAdds()
{
    // This must come before holding is switched off: while it is on, the pending row joins the
    // held ones and keeps its place after them.
    if (mEdit == Edit::Adding && !Update())
        return false;
    mHoldAdds = false;
    std::vector<HeldRow> held;
    // The list is emptied before anything is sent, so a later FlushAdds starts afresh even when
    // this one fails.
    held.swap(mHeld);
    // A statement takes at most this many values: the server's limit is
    // 65 535; the file's driver finds each value's place by walking all the
    // places before it, so many values in one statement cost their square.
    const qsizetype maxValues = mConn->isServer() ? 30000 : 999;
    for (size_t first = 0; first < held.size();) {
        const std::vector<int>& columns = held[first].columns;
        const auto width = static_cast<qsizetype>(columns.size());
        const QStringList names = quotedNames(columns);
        const QString marks = QLatin1Char('(') + sql::Marks(width) + QLatin1Char(')');
        QStringList rows;
        QVariantList values;
        size_t next = first + 1;
        // Only neighbours with the same columns share a statement, so the rows go in the order
        // they were added. With 4 columns and a limit of 999, one statement takes 249 rows, or 996
        // values. A single row goes out even if it is wider than the limit.
        while (next < held.size() && held[next].columns == columns
               && static_cast<qsizetype>(next - first + 1) * width <= maxValues)
            ++next;
        values.reserve(static_cast<qsizetype>(next - first) * width);
        for (size_t r = first; r < next; ++r) {
            rows << marks;
            values += held[r].values;
        }
        if (!mConn->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                .arg(table(), names.join(QLatin1Char(',')), rows.join(QLatin1Char(','))),
                            values))
            return false;
        first = next;
    }
    return true;
}

void Recordset::CancelUpdate()
{
    const bool atRow = mEditPos >= 0 && mEditPos < RecordCount();
    if (mEdit == Edit::Adding && atRow) {
        mRows.eraseRow(mEditPos);
        // If the position was on the dropped row, it goes past the last one: with the new row at
        // 3, three rows remain and it stands at 3. A position further on moves back by one with
        // its row.
        if (mPos >= mEditPos)
            mPos = mPos == mEditPos ? RecordCount() : mPos - 1;
    } else if (mEdit == Edit::Changing && atRow) {
        mRows.setRow(mEditPos, mOriginal);
    }
    mEdit = Edit::None;
}

bool Recordset::Delete()
{
    if (mPos < 0 || mPos >= RecordCount() || !mConn || !sql::IsIdentifier(table()))
        return false;
    // This row was never sent to the database, so dropping it from memory is enough.
    if (mEdit == Edit::Adding && mEditPos == mPos) {
        CancelUpdate();
        return true;
    }
    if (mEdit != Edit::None && mEditPos != mPos && !Update())
        return false;
    // Only a key tells one row from its copies: without one, a delete could take them all.
    const QStringList key = mConn->PrimaryKey(table());
    if (key.isEmpty() || std::any_of(key.begin(), key.end(), [this](const QString& k) { return FieldIndex(k) < 0; })) {
        mConn->fail(table(), QStringLiteral("a row of a table without a key in the record set cannot be deleted"));
        return false;
    }
    // The database still has the values from before the pending change, so the condition is built
    // from those.
    const std::vector<QVariant> row = mEdit == Edit::Changing ? mOriginal : mRows.row(mPos);
    QString where;
    QVariantList keys;
    keyCondition(row, where, keys);
    if (!mConn->Execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table(), where), keys))
        return false;
    if (mConn->RowsAffected() != 1) {
        mConn->fail(table(), QStringLiteral("the row to delete was not found"));
        return false;
    }
    // A change pending on the deleted row has nothing left to be written to.
    mEdit = Edit::None;
    mRows.eraseRow(mPos);
    // The next MoveNext lands on the row after the deleted one.
    --mPos;
    return true;
}

}  // namespace db
