/*
 * Serves pages of a large result by reading all keys once and then only the rows of the keys
 * around the page asked for. Read gets the total from Count, which runs the keys query on first
 * use, and answers from the block in memory; when the page is not wholly inside it, readBlock
 * replaces the block. When mCounted is set a key stands for as many records as the keys query
 * says, otherwise for one. A record's number therefore stays fixed even when rows vanish between
 * the two queries.
 */
#include "print/KeyedRecords.h"

#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowView.h"

#include <QHash>

#include <algorithm>

namespace print {

namespace {

// The most keys one statement names.
constexpr int kKeysPerStatement = 500;
// The least records read at a time: pages after the first come from the block.
constexpr int kBlockRecords = 1000;

}  // namespace

KeyedRecords::KeyedRecords(std::function<db::Connection*()> connection, QString keysSql, QVariantList keysParams,
                           QString rowsSql, QString keyField, bool counted, QString procedure)
    : mConnection(std::move(connection)), mKeysSql(std::move(keysSql)), mKeysParams(std::move(keysParams)),
      mRowsSql(std::move(rowsSql)), mKeyField(std::move(keyField)), mCounted(counted), mProcedure(std::move(procedure))
{
}

// Always returns false, so that a caller can log, keep the message and leave in one statement;
// conn may be null, which leaves the message empty.
bool KeyedRecords::failed(const QString& sql, const db::Connection* conn)
{
    WriteErrLog(QStringLiteral("mdlRpt"), mProcedure, sql, conn ? conn->LastErrorText() : QString());
    mFailure = conn ? conn->FailureMessageWithReason({}) : QString();
    return false;
}

bool KeyedRecords::readKeys()
{
    if (mKeysRead)
        return true;
    db::Connection* conn = mConnection();
    // An earlier pass that failed may have left some keys behind, since mKeysRead is set only
    // after a complete one.
    mKeys.clear();
    mEnds.clear();
    qint64 records = 0;
    const bool ok = conn && conn->ForEachRow(mKeysSql, mKeysParams, [&](const db::RowView& row) {
        mKeys.push_back(row.Value(0).toLongLong());
        // Running totals: keys with 2, 0 and 3 records give the ends 2, 2, 5.
        if (mCounted)
            mEnds.push_back(records += row.Value(1).toLongLong());
    });
    if (!ok)
        return failed(mKeysSql, conn);
    mKeys.shrink_to_fit();
    mEnds.shrink_to_fit();
    mKeysRead = true;
    return true;
}

int KeyedRecords::Count()
{
    if (!readKeys())
        return -1;
    return static_cast<int>(mCounted ? (mEnds.empty() ? 0 : mEnds.back()) : qint64(mKeys.size()));
}

int KeyedRecords::keyOf(int record) const
{
    if (!mCounted)
        return record;
    // The first end beyond the record marks its key: with ends 2, 2, 5 record 1 belongs to key 0
    // and record 2 to key 2, passing over the empty key 1.
    return static_cast<int>(std::upper_bound(mEnds.begin(), mEnds.end(), qint64(record)) - mEnds.begin());
}

// A key starts where the one before it ends. One past the last key is allowed and gives the total,
// which readBlock relies on.
int KeyedRecords::startOf(int key) const
{
    if (!mCounted)
        return key;
    return key == 0 ? 0 : static_cast<int>(mEnds[static_cast<size_t>(key) - 1]);
}

bool KeyedRecords::readBlock(int first, int count)
{
    db::Connection* conn = mConnection();
    if (!conn)
        return failed(mRowsSql, conn);
    const int total = Count();
    const int end = std::min(total, first + std::max(count, kBlockRecords));
    mBlock = report::DataSet();
    // Whole keys are fetched, so the block may start before the record asked for: with ends 2, 2,
    // 5 a read from record 3 starts the block at 2.
    mBlockFirst = startOf(keyOf(first));
    for (int key = keyOf(first); key < static_cast<int>(mKeys.size()) && startOf(key) < end;) {
        // A block of 1000 records with one record per key thus takes two statements.
        const int last = std::min(static_cast<int>(mKeys.size()), key + kKeysPerStatement);
        QVariantList keys;
        int to = key;
        for (; to < last && startOf(to) < end; ++to)
            keys << mKeys[static_cast<size_t>(to)];
        // Here the keys are first exchanged for the values the rows query is bound to; mKeys
        // itself stays as it is.
        if (!mBindSql.isEmpty()) {
            const QString bindSql = mBindSql.arg(db::sql::Marks(keys.size()));
            QVariantList bound;
            if (!conn->ForEachRow(bindSql, keys, [&](const db::RowView& row) { bound << row.Value(0); }))
                return failed(bindSql, conn);
            // Keys all gone since: a null matches nothing, leaving blank records.
            keys = bound.isEmpty() ? QVariantList{QVariant()} : bound;
        }
        const QString sql = mRowsSql.arg(db::sql::Marks(keys.size()));
        const auto rs = conn->OpenRecordset(sql, keys);
        if (!rs)
            return failed(sql, conn);
        if (mBlock.fields.isEmpty())
            mBlock.fields = rs->FieldNames();
        const int width = static_cast<int>(mBlock.fields.size());
        auto rowOf = [&] {
            QVector<QVariant> row(width);
            for (int i = 0; i < width; ++i)
                row[i] = rs->Value(i);
            return row;
        };
        if (mCounted) {
            // In the keys' order already; records gone since leave blank ones.
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                mBlock.rows.append(rowOf());
            mBlock.AppendBlank(startOf(to) - mBlockFirst - mBlock.RecordCount());
            // Rows added since the keys were read are cut off. Each batch must fill exactly the
            // records its keys stand for, or all later batches would be shifted.
            mBlock.rows.resize(startOf(to) - mBlockFirst);
        } else {
            const int keyAt = mBlock.FieldIndex(mKeyField);
            // The result may come in any order: positions are noted by key, then the rows are
            // picked in the order of mKeys, with a blank record for a key not found.
            QHash<qint64, int> at;
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                at.insert(rs->Value(keyAt).toLongLong(), rs->AbsolutePosition());
            for (int k = key; k < to; ++k) {
                const auto found = at.constFind(mKeys[static_cast<size_t>(k)]);
                if (found == at.constEnd()) {
                    mBlock.AppendBlank(1);
                    continue;
                }
                rs->SetAbsolutePosition(*found);
                mBlock.rows.append(rowOf());
            }
        }
        key = to;
    }
    return true;
}

bool KeyedRecords::Read(int first, int count, report::DataSet& out)
{
    out = report::DataSet();
    const int total = Count();
    if (total < 0)
        return false;
    // A page at the end is shortened: of 120 records, 50 from 100 on gives 20, and a start past
    // the end gives none. The count passed in must not be negative, as it is the clamp's upper
    // bound.
    count = std::clamp(total - first, 0, count);
    if (count > 0 && (first < mBlockFirst || first + count > mBlockFirst + mBlock.RecordCount()))
        if (!readBlock(first, count))
            return false;
    out.fields = mBlock.fields;
    out.rows = mBlock.rows.mid(first - mBlockFirst, count);
    return true;
}

}  // namespace print
