/*
 * Detects whether guest bills were changed between the moment a window loaded them and the moment
 * it writes. Take flattens the stay heads and consumption lines into one text and keeps it with
 * the bill codes; Holds reads the same bills again and compares the two texts. Both go through
 * read, so any difference comes from the stored data and not from the way it was read. Holds
 * belongs inside the writing transaction, since its locks last no longer than that.
 */
#include "editions/hotel/StayStamp.h"

#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QVariant>
#include <QVariantList>

#include <optional>

namespace mdlHotel {

namespace {

bool failed(db::Connection& conn)
{
    WriteErrLog(QStringLiteral("mdlHotel"), QStringLiteral("StayStamp"), {}, conn.LastErrorText());
    return false;
}

// Every value of every row, in the order read.
bool appendRows(db::Connection& conn, const QString& sql, const QVariantList& params, QString& out)
{
    // Each value ends with a separator character and each row with a line feed, so that shifted
    // digits still differ: "1" and "23" don't read the same as "12" and "3".
    auto rs = conn.OpenRecordset(sql, params);
    if (!rs)
        return failed(conn);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        for (int i = 0; i < rs->FieldCount(); ++i)
            out += rs->Value(i).toString() + QLatin1Char('\x1f');
        out += QLatin1Char('\n');
    }
    return true;
}

// The stay heads and lines the clerk acts on; the printed mark and the
// timing of a line are the window's own to change.
std::optional<QString> read(db::Connection& conn, const QStringList& bills, bool lock)
{
    // Needs at least one bill, as an empty list would make the In clause invalid; both callers
    // return early without one.
    QString in;
    QVariantList params;
    for (const QString& b : bills) {
        in += in.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        params << b;
    }
    QString out;
    // A server holds the stay rows, in one sorted order, until the commit.
    const QString heads = QStringLiteral("Select BillCode, ID, Code, RZState, YJMoney From Hotel_BKKD Where BillCode In (") +
                          in + QStringLiteral(") Order By BillCode, ID") +
                          (lock && conn.isServer() ? QStringLiteral(" For Update") : QString());
    // The heads come first, so with lock set on a server their rows are held before the lines are
    // read.
    if (!appendRows(conn, heads, params, out) ||
        !appendRows(conn,
                    QStringLiteral("Select BillCode, ID, CLCode, Amount, Price, SumP, TDFlag From Hotel_XFMX "
                                   "Where BillCode In (") +
                        in + QStringLiteral(") Order By BillCode, ID"),
                    params, out))
        return std::nullopt;
    return out;
}

}  // namespace

bool StayStamp::Take(db::Connection& conn, const QStringList& billCodes)
{
    // Cleared before reading, so a failed Take can't leave an earlier stamp in force.
    mBills.clear();
    mSeen.clear();
    QStringList bills;
    for (const QString& b : billCodes)
        if (!b.isEmpty() && !bills.contains(b))
            bills << b;
    // Sorted so that the same bills give the same query whatever order the caller lists them in.
    bills.sort();
    if (bills.isEmpty())
        return true;
    const auto seen = read(conn, bills, false);
    if (!seen)
        return false;
    mBills = bills;
    mSeen = *seen;
    return true;
}

StayStamp::Seen StayStamp::Holds(db::Connection& conn) const
{
    if (mBills.isEmpty())
        return Seen::Same;
    const auto now = read(conn, mBills, true);
    if (!now)
        return Seen::Failed;
    return *now == mSeen ? Seen::Same : Seen::Changed;
}

}  // namespace mdlHotel
