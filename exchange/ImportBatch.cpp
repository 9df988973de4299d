/*
 * Stores prepared rows through one connection. Write opens the batch's transaction, numbers the
 * new rows, cuts the list into runs of one shape and hands each run to writeGroup, which tries it
 * whole inside an inner transaction and falls back to saveAlone when that fails. Lines and ids are
 * collected locally and join the running totals only after the outer commit, so those totals count
 * committed rows; refused and uncertain lines are kept in lists of their own.
 */
#include "exchange/ImportBatch.h"

#include "foundation/ErrorLog.h"
#include "foundation/NewId.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <algorithm>
#include <optional>

namespace exchange {

namespace {

// Bound values a statement may carry on every back end, and rows a statement.
constexpr int kMaxParams = 999;
constexpr int kMaxRows = 200;

QString insertHead(const QString& table, const QStringList& fields)
{
    return QStringLiteral("Insert Into ") + table + QStringLiteral(" (") + fields.join(QStringLiteral(", "))
           + QStringLiteral(") Values ");
}

QString marks(int count)
{
    QString s = QStringLiteral("(");
    for (int i = 0; i < count; ++i)
        s += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return s + QLatin1Char(')');
}

// Rows may share an insert only when their fields agree in name and order, because the head and
// the marks come from the first row and the values are bound by position. New rows and updates
// never mix, since they take different statements.
bool sameShape(const PreparedRow& a, const PreparedRow& b)
{
    return (a.recordId == 0) == (b.recordId == 0) && a.values.fields == b.values.fields;
}

// The values with the letter after the code and the name (texts only).
RowValues withSuffix(const RowValues& v, const QString& suffix)
{
    if (suffix.isEmpty())
        return v;
    RowValues out = v;
    for (int i = 0; i < out.fields.size(); ++i) {
        const QString& f = out.fields.at(i);
        // A code held as a number or a null stays as it is. The text "A11" with the suffix "B"
        // becomes "A11_B".
        if ((f.compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0
             || f.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            && out.values.at(i).typeId() == QMetaType::QString && !out.values.at(i).isNull())
            out.values[i] = out.values.at(i).toString() + QLatin1Char('_') + suffix;
    }
    return out;
}

}  // namespace

void RowValues::set(const QString& field, const QVariant& value)
{
    // The two lists must stay the same length, with each value at its field's index. The search is
    // case-sensitive, so callers pass the table's own spelling or the field would be listed twice.
    const int at = fields.indexOf(field);
    if (at >= 0) {
        values[at] = value;
    } else {
        fields << field;
        values << value;
    }
}

ImportBatch::ImportBatch(db::Connection& conn, const QString& table, const QString& procName, AssignId assignId)
    : mConn(conn), mTable(table), mProcName(procName), mAssignId(std::move(assignId))
{
}

void ImportBatch::fail(const QString& error, int line)
{
    // A lost or uncertain connection is told in the person's words; the
    // database's own text goes to the log.
    const QString words = mConn.LastFailureWords();
    mError = words.isEmpty() ? error : words;
    WriteErrLog(QStringLiteral("dlgImpData"), QStringLiteral(".") + mProcName,
                line > 0 ? QStringLiteral("第%1行").arg(line) : QString(), error);
}

bool ImportBatch::Write()
{
    // The pending list is emptied before anything can fail, so the next call never writes a failed
    // batch again.
    QList<PreparedRow> rows;
    rows.swap(mRows);
    if (rows.isEmpty())
        return true;
    db::Transaction tx(mConn);
    if (!tx.IsActive()) {
        fail(mConn.LastErrorText(), 0);
        return false;
    }
    if (std::any_of(rows.begin(), rows.end(), [](const PreparedRow& r) { return r.recordId == 0; })) {
        const std::optional<int> first = GetNewID(mConn, mTable);
        if (!first) {
            fail(mConn.LastErrorText(), 0);
            return false;
        }
        // Ids are handed out in sequence before the first insert: a look-up of 501 with three new
        // rows gives 501, 502 and 503. A row refused later leaves its number unused.
        int next = *first;
        for (PreparedRow& r : rows)
            if (r.recordId == 0) {
                r.newId = next++;
                mAssignId(r, r.newId);
            }
    }
    QList<int> ids;
    QList<int> lines;  // of the rows written
    bool ok = true;
    for (qsizetype at = 0; ok && at < rows.size();) {
        // Only inserts share a statement, so only they are bound by the parameter limit: 12 fields
        // give 999 / 12 = 83 rows, and 4 fields give 249, cut to 200. The inner max keeps a row
        // without fields from dividing by zero. For updates the number only limits how many rows
        // one inner transaction holds.
        const int perStatement =
            rows.at(at).recordId == 0 ? std::clamp(kMaxParams / std::max<int>(1, rows.at(at).values.fields.size()), 1, kMaxRows)
                                      : kMaxRows;
        QList<PreparedRow*> group{&rows[at]};
        for (++at; at < rows.size() && group.size() < perStatement && sameShape(*group.first(), rows.at(at)); ++at)
            group << &rows[at];
        ok = writeGroup(group, ids, lines);
    }
    if (!tx.Commit()) {
        if (mConn.LastErrorWasUncertain())
            mUncertainLines = lines;
        fail(mConn.LastErrorText(), 0);
        return false;
    }
    mStored += static_cast<int>(lines.size());
    mNewIds << ids;
    return ok;
}

bool ImportBatch::writeGroup(const QList<PreparedRow*>& group, QList<int>& ids, QList<int>& lines)
{
    auto take = [&](const PreparedRow& r) {
        lines << r.line;
        if (r.recordId == 0)
            ids << r.newId;
    };
    if (!mConn.BeginTrans()) {
        fail(mConn.LastErrorText(), group.first()->line);
        return false;
    }
    if (writeMany(group)) {
        if (!mConn.CommitTrans()) {
            fail(mConn.LastErrorText(), group.first()->line);
            return false;
        }
        for (const PreparedRow* r : group)
            take(*r);
        return true;
    }
    // Undoes what the run had written, such as two updates before a failing third, so that the
    // repeat does not meet its own rows. Earlier runs of the batch stay in the outer transaction.
    mConn.RollbackTrans();
    // Row by row: the refused one goes alone, or ends the import.
    for (PreparedRow* r : group) {
        switch (saveAlone(*r)) {
        case Saved::Yes:
            take(*r);
            break;
        case Saved::Refused:
            mRefusedLines << r->line;
            break;
        case Saved::Failed:
            return false;
        }
    }
    return true;
}

bool ImportBatch::writeMany(const QList<PreparedRow*>& group)
{
    if (group.size() == 1 || group.first()->recordId != 0) {
        for (const PreparedRow* r : group)
            if (!writeOne(r->values, r->recordId))
                return false;
        return true;
    }
    const RowValues& first = group.first()->values;
    QString sql = insertHead(mTable, first.fields);
    const QString one = marks(static_cast<int>(first.fields.size()));
    QVariantList params;
    params.reserve(group.size() * first.fields.size());
    for (int i = 0; i < group.size(); ++i) {
        sql += i == 0 ? one : QStringLiteral(", ") + one;
        params << group.at(i)->values.values;
    }
    return mConn.Execute(sql, params);
}

bool ImportBatch::writeOne(const RowValues& v, int recordId)
{
    if (recordId == 0)
        return mConn.Execute(insertHead(mTable, v.fields) + marks(static_cast<int>(v.fields.size())), v.values);
    if (v.fields.isEmpty())
        return true;
    QStringList sets;
    for (const QString& f : v.fields)
        sets << f + QStringLiteral(" = ?");
    QVariantList params = v.values;
    params << recordId;
    return mConn.Execute(QStringLiteral("Update ") + mTable + QStringLiteral(" Set ") + sets.join(QStringLiteral(", "))
                             + QStringLiteral(" Where ID = ?"),
                         params);
}

ImportBatch::Saved ImportBatch::saveAlone(PreparedRow& row)
{
    // Letter 0 tries the row as it is, 1 to 25 try "_B" to "_Z", 26 tries in all. Each suffix is
    // put on the unchanged row.values, so "X_B" is followed by "X_C" and not by "X_B_C".
    for (int letter = 0; letter <= 25; ++letter) {
        const QString suffix = letter == 0 ? QString() : QString(QChar(u'A' + letter));
        if (!mConn.BeginTrans()) {
            fail(mConn.LastErrorText(), row.line);
            return Saved::Failed;
        }
        const RowValues v = withSuffix(row.values, suffix);
        if (writeOne(v, row.recordId) && mConn.CommitTrans()) {
            row.values = v;
            return Saved::Yes;
        }
        // Both answers are read before the rollback, which is a database call of its own and could
        // replace the last error.
        const bool duplicate = mConn.LastErrorWasUniqueViolation();
        const QString error = mConn.LastErrorText();
        mConn.RollbackTrans();
        if (!duplicate) {
            fail(error, row.line);
            return Saved::Failed;
        }
    }
    WriteErrLog(QStringLiteral("dlgImpData"), QStringLiteral(".") + mProcName, QStringLiteral("第%1行").arg(row.line),
                QStringLiteral("编码或名称重复"));
    return Saved::Refused;
}

}  // namespace exchange
