#include "lists/BillNumber.h"

#include "foundation/DateUtil.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/KeyLocks.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <functional>
#include <limits>
#include <optional>
#include <QDate>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>
#include <tuple>
#include <utility>

namespace {

// Candidates tried before a number is given up.
constexpr int kMaxAttempts = 10000;
enum class Period { Day, Month, Year, All };

struct Failure {
    QString text;
};

// A bill date as the numbering reads it: an optional leading non-date text,
// then year, month and day separated by "-", "/" or ".", or written as eight
// digits; a time after the date is ignored.
std::optional<QDate> parseDate(const QString& text)
{
    static const QRegularExpression separated(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:$|[ T])"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(?:$|[ T])"));
    for (const auto* re : {&separated, &compact}) {
        const auto m = re->match(text.trimmed());
        if (m.hasMatch()) {
            const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            if (d.isValid())
                return d;
        }
    }
    return std::nullopt;
}

// Cuts text in front of the date: up to the first digit among the first five
// characters, or the first five characters when none of them is a digit.
QString cutLeadingText(const QString& text)
{
    if (text.isEmpty() || text.at(0).isDigit())
        return text;
    for (int i = 0; i < 5 && i < text.size(); ++i)
        if (text.at(i).isDigit())
            return text.mid(i);
    return text.mid(5);
}

Period periodOf(const QString& f, bool ex)
{
    if (f.isEmpty() || f == QLatin1String("yyyymmdd") || f == QLatin1String("_yyyymmdd_"))
        return Period::Day;
    if (f == QLatin1String("yymmdd"))
        return ex ? Period::Day : Period::Month;
    if (f == QLatin1String("yyyy0000"))
        return Period::Year;
    if (!ex && (f == QLatin1String("yyyymm0000") || f == QLatin1String("yyyymm-0000")
                || f == QLatin1String("yyyymmdd-0000")))
        return Period::Month;
    return Period::All;
}

// Lower (inclusive) and upper (exclusive) bound of the period holding the date.
std::pair<QDate, QDate> boundsOf(Period p, const QDate& d)
{
    switch (p) {
    case Period::Day:
        return {d, d.addDays(1)};
    case Period::Month: {
        const QDate first(d.year(), d.month(), 1);
        return {first, first.addMonths(1)};
    }
    case Period::Year:
    case Period::All: {
        const QDate first(d.year(), 1, 1);
        return {first, first.addYears(1)};
    }
    }
    return {d, d};
}

// The candidate for running number n; nothing for a format that is custom here.
std::optional<QString> compose(const QString& f, bool ex, const QString& pre, const QDate& d, const QString& user,
                               qint64 n)
{
    const QString day = d.toString(QStringLiteral("yyyyMMdd"));
    if (f.isEmpty() || f == QLatin1String("yyyymmdd"))
        return pre + day + user + FormatRunningNumber(n, QStringLiteral("00"));
    if (f == QLatin1String("_yyyymmdd_"))
        return pre + QLatin1Char('_') + day + user + QLatin1Char('_') + FormatRunningNumber(n, QStringLiteral("00"));
    if (f == QLatin1String("yymmdd"))
        return pre + d.toString(QStringLiteral("yyMMdd")) + user + FormatRunningNumber(n, QStringLiteral("00"));
    if (f == QLatin1String("yyyy0000"))
        return pre + d.toString(QStringLiteral("yyyy")) + FormatRunningNumber(n, QStringLiteral("0000"));
    if (ex)
        return std::nullopt;
    if (f == QLatin1String("yyyymmdd-0000"))
        return pre + day + QLatin1Char('-') + FormatRunningNumber(n, QStringLiteral("0000"));
    if (f == QLatin1String("yyyymm0000"))
        return pre + d.toString(QStringLiteral("yyyyMM")) + FormatRunningNumber(n, QStringLiteral("0000"));
    if (f == QLatin1String("yyyymm-0000"))
        return pre + d.toString(QStringLiteral("yyyyMM")) + QLatin1Char('-') + FormatRunningNumber(n, QStringLiteral("0000"));
    return std::nullopt;
}

// Locks the numbering of the table until the caller's transaction ends (server only).
void lockNumbering(db::Connection& conn, const QString& table)
{
    if (conn.TransactionDepth() > 0 && !keylocks::Take(conn, {}, {keylocks::NumberSeries(table)}))
        throw Failure{conn.LastErrorText()};
}

// The first column of a one-row statement, `sql`; with columns to read
// beside it, they come back in `more`.
QVariant readWith(db::Connection& conn, const QString& sql, const QVariantList& params, const QStringList& columns = {},
                  const QVariantList& columnValues = {}, QVariantList* more = nullptr)
{
    const bool folded = !columns.isEmpty();
    const auto rs = folded ? conn.OpenRecordset(QStringLiteral("Select (") + sql + QStringLiteral("), ")
                                                    + columns.join(QStringLiteral(", ")),
                                                params + columnValues)
                           : conn.OpenRecordset(sql, params);
    if (!rs || rs->Eof())
        throw Failure{conn.LastErrorText()};
    if (more) {
        more->clear();
        for (int i = 1; i < rs->FieldCount(); ++i)
            more->append(rs->Value(i));
    }
    return rs->Value(0);
}

// On a file, the count of a period is kept from the numbering before, with
// the head table's row count, largest id and that row as they were then.
// While the table holds the rows it held then (as many as then, besides
// those added above that id, and that row as it was: ids are the largest
// plus one, so a row taken away shows in the count, and one put back under
// a reused id shows in that row), the period's count is the kept one plus
// the period's rows added above that id, which the id's own order finds at
// once; otherwise the period is counted again. The table's row count reads
// a page of its smallest index for hundreds of rows, the period's count
// every row of the period: the kept count is taken where the period holds
// a quarter of the table or more (a busy day of a young account set, a
// year), and a save so stays as quick however many bills the period
// holds. Only a change the program never makes goes unseen: rows written
// under ids below the largest for as many taken away, with the row of the
// largest id as it was, or a stored bill's type or date changed in place.
// A server counts every time.
struct KeptCount {
    qint64 count = 0;
    qint64 rows = -1;  // the table's rows, -1 when not read
    qint64 top = 0;    // the largest id, 0 when the table was empty
    QVariant code, type, date;  // of the row of that id
};

class PeriodCount {
public:
    PeriodCount(const db::Connection& conn, const QString& table, int orderType, const QString& from, const QString& to)
        : mTable(table)
    {
        if (conn.isServer())
            return;
        mKey = conn.Server + QChar(0x1f) + table + QChar(0x1f) + QString::number(orderType) + QChar(0x1f) + from
             + QChar(0x1f) + to;
        mPeriod = {orderType, from, to};
        const QMutexLocker locked(&guard());
        if (const auto it = kept().constFind(mKey); it != kept().constEnd())
            mKept = *it;
    }

    // The statement whose first column is the period's count, from the
    // plain count statement `sql` and its values.
    std::pair<QString, QVariantList> countSql(const QString& sql, const QVariantList& params) const
    {
        if (!useKept())
            return {sql, params};
        const KeptCount& k = *mKept;
        return {QStringLiteral("Select CASE WHEN (Select Count(*) From %1) = ? + (Select Count(*) From %1 Where ID > ?) "
                               "And (? = 0 Or Exists (Select 1 From %1 Where ID = ? And Code Is ? And OrderType Is ? "
                               "And BillDate Is ?)) "
                               "THEN ? + (Select Count(*) From %1 Not Indexed Where ID > ? And OrderType = ? "
                               "And BillDate >= ? And BillDate < ?) ELSE (%2) END")
                    .arg(mTable, sql),
                QVariantList{k.rows, k.top, k.top, k.top, k.code, k.type, k.date, k.count, k.top} + mPeriod + params};
    }

    // The table's state read with the count: its row count where the kept
    // count is (or is about to be) taken, its largest id and that row.
    QStringList stateColumns() const
    {
        if (mKey.isEmpty())
            return {};
        const QString top = QStringLiteral("(Select %2 From %1 Where ID = (Select Max(ID) From %1))");
        QStringList columns{QStringLiteral("(Select Max(ID) From %1)").arg(mTable), top.arg(mTable, QStringLiteral("Code")),
                            top.arg(mTable, QStringLiteral("OrderType")), top.arg(mTable, QStringLiteral("BillDate"))};
        if (readsRows())
            columns << QStringLiteral("(Select Count(*) From %1)").arg(mTable);
        return columns;
    }

    // Keeps the count read with the state columns' values.
    void keep(qint64 count, const QVariantList& state) const
    {
        if (mKey.isEmpty() || state.size() != (readsRows() ? 5 : 4))
            return;
        const QMutexLocker locked(&guard());
        kept().insert(mKey, {count, readsRows() ? state.at(4).toLongLong() : -1, state.at(0).toLongLong(), state.at(1),
                             state.at(2), state.at(3)});
    }

private:
    // The period holds a quarter of the table or more (its ids telling
    // the table's size until its rows are counted).
    bool large(qint64 of) const { return mKept && mKept->count * 4 >= of; }
    bool useKept() const { return mKept && mKept->rows >= 0 && large(mKept->rows); }
    bool readsRows() const { return useKept() || large(mKept ? mKept->top : 0); }

    static QMutex& guard()
    {
        static QMutex m;
        return m;
    }
    static QHash<QString, KeptCount>& kept()
    {
        static QHash<QString, KeptCount> counts;
        return counts;
    }

    QString mTable;
    QString mKey;  // empty on a server
    std::optional<KeptCount> mKept;
    QVariantList mPeriod;
};

qint64 countRows(db::Connection& conn, const QString& sql, const QVariantList& params, NumberReads* reads = nullptr,
                 const QStringList& stateColumns = {}, QVariantList* state = nullptr)
{
    QVariantList more;
    const QVariant n = readWith(conn, sql, params, stateColumns + (reads ? reads->withCount : QStringList()),
                                reads ? reads->withCountValues : QVariantList(), &more);
    if (state)
        *state = more.mid(0, stateColumns.size());
    if (reads)
        reads->counted = more.mid(stateColumns.size());
    return qRound64(n.toDouble());
}

// The first running number from count + 1 + firstAttempt on whose
// candidate no row holds.
QString firstFree(db::Connection& conn, const QString& table, const QString& codeField, qint64 count,
                  const std::function<QString(qint64)>& candidateOf, NumberReads* reads = nullptr,
                  int firstAttempt = 0)
{
    const QString sql =
        QStringLiteral("Select Count(*) From ") + table + QStringLiteral(" Where ") + codeField + QStringLiteral(" =?");
    QString previous = firstAttempt > 0 ? candidateOf(count + firstAttempt) : QString();
    for (int attempt = firstAttempt; attempt < kMaxAttempts; ++attempt) {
        const qint64 n = count + 1 + attempt;
        if (n > std::numeric_limits<qint32>::max())
            throw Failure{QStringLiteral("流水号溢出")};
        const QString candidate = candidateOf(n);
        if (attempt > 0 && candidate == previous)
            throw Failure{QStringLiteral("编号格式不含流水号: ") + candidate};
        QVariant held;
        if (attempt == 0 && reads && reads->withFirstCheck) {
            const auto [columns, values] = reads->withFirstCheck(QStringLiteral("?"), {candidate});
            held = readWith(conn, sql, {candidate}, columns, values, &reads->checked);
            if (held.toDouble() > 0)
                reads->checked.clear();
        } else {
            held = readWith(conn, sql, {candidate});
        }
        if (held.toDouble() == 0)
            return candidate;
        previous = candidate;
    }
    throw Failure{QStringLiteral("没有可用的编号")};
}

// A candidate as SQL makes it from the running number: `head` followed by
// the number written with at least `width` digits.
struct SqlCandidate {
    QString head;
    int width = 0;
};

// The running number's pattern of a format (see compose).
QString runningPattern(const QString& f, const QString& format)
{
    if (f.isEmpty() || f == QLatin1String("yyyymmdd") || f == QLatin1String("_yyyymmdd_") || f == QLatin1String("yymmdd"))
        return QStringLiteral("00");
    if (f == QLatin1String("yyyy0000") || f == QLatin1String("yyyymmdd-0000") || f == QLatin1String("yyyymm0000")
        || f == QLatin1String("yyyymm-0000"))
        return QStringLiteral("0000");
    return format;
}

// The SQL form of the candidates, where they are a fixed head and the
// running number padded with zeros.
std::optional<SqlCandidate> sqlCandidate(const QString& pattern, const std::function<QString(qint64)>& candidateOf)
{
    if (pattern.isEmpty() || pattern.size() > 9 || pattern.count(QLatin1Char('0')) != pattern.size())
        return std::nullopt;
    const QString first = candidateOf(1);
    const QString number = FormatRunningNumber(1, pattern);
    if (!first.endsWith(number))
        return std::nullopt;
    return SqlCandidate{first.chopped(number.size()), static_cast<int>(pattern.size())};
}

// The period's count, and whether a row holds the first candidate, in one
// statement that makes the candidate from the count; the reads' columns are
// read with them. The count is nothing when the candidate SQL made is not
// the program's own (the caller then counts and looks apart).
std::optional<qint64> countWithFirstCheck(db::Connection& conn, const QString& table, const QString& countSql,
                                          const QVariantList& countParams, const SqlCandidate& made,
                                          const std::function<QString(qint64)>& candidateOf, NumberReads& reads,
                                          bool& held, const QStringList& stateColumns, QVariantList& state)
{
    const QString digits = QStringLiteral("CAST(c.n + 1 AS VARCHAR(20))");
    const QString code = QStringLiteral("CAST(? AS VARCHAR(200)) || CASE WHEN length(%1) < %2 THEN substr('%3', 1, %2 - length(%1)) || %1 "
                                        "ELSE %1 END")
                             .arg(digits)
                             .arg(made.width)
                             .arg(QString(made.width, QLatin1Char('0')));
    const auto [checkColumns, checkValues] = reads.withFirstCheck(QStringLiteral("k.code"), {});
    QStringList columns{QStringLiteral("k.n"), QStringLiteral("k.code"),
                        QStringLiteral("(Select Count(*) From ") + table + QStringLiteral(" Where Code=k.code)")};
    columns << stateColumns << reads.withCount << checkColumns;
    // Each subquery's one row kept apart (its limit), so that the count is
    // made once, not again wherever the candidate is named.
    const auto rs = conn.OpenRecordset(QStringLiteral("Select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" From (Select c.n, ")
                                           + code + QStringLiteral(" AS code From (Select (") + countSql
                                           + QStringLiteral(") AS n") + db::sql::Limit(1) + QStringLiteral(") c")
                                           + db::sql::Limit(1) + QStringLiteral(") k"),
                                       reads.withCountValues + checkValues + QVariantList{made.head} + countParams);
    if (!rs || rs->Eof())
        throw Failure{conn.LastErrorText()};
    const qint64 count = qRound64(rs->Value(0).toDouble());
    if (count + 1 > std::numeric_limits<qint32>::max())
        throw Failure{QStringLiteral("流水号溢出")};
    if (rs->Value(1).toString() != candidateOf(count + 1))
        return std::nullopt;
    held = rs->Value(2).toDouble() > 0;
    reads.counted.clear();
    reads.checked.clear();
    state.clear();
    const int first = 3 + static_cast<int>(stateColumns.size());
    for (int i = 3; i < first; ++i)
        state.append(rs->Value(i));
    const int counted = static_cast<int>(reads.withCount.size());
    for (int i = first; i < rs->FieldCount(); ++i)
        (i < first + counted ? reads.counted : reads.checked).append(rs->Value(i));
    if (held)
        reads.checked.clear();
    return count;
}

QString userPart(int userId)
{
    return FormatRunningNumber(userId, QStringLiteral("00"));
}

QString dateText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

QString GetOrderTable(int orderType)
{
    if (orderType < 10)
        return QStringLiteral("JXC_Order");
    if (orderType >= 21 && orderType <= 59)
        return QStringLiteral("JXC_IOCK");
    switch (orderType) {
    case 101:
        return QStringLiteral("JXC_SQD");
    case 4701:
        return QStringLiteral("SC_JHD");
    case 4702:
        return QStringLiteral("SC_JGD");
    case 4703:
        return QStringLiteral("SC_FYD");
    case 4704:
        return QStringLiteral("SC_YSD");
    case 5101:
        return QStringLiteral("CW_Cert");
    default:
        return orderType > 60 ? QStringLiteral("JXC_SFB") : QString();
    }
}

QString GetOrderCode(int orderType, const QString& preCode, const QString& format, QString& billDate)
{
    if (!gDbAdo)
        return {};
    return GetOrderCodeOn(*gDbAdo, gUserID, orderType, preCode, format, billDate);
}

QString GetOrderCodeOn(db::Connection& conn, int userId, int orderType, const QString& preCode,
                       const QString& format, QString& billDate, NumberReads* reads)
{
    try {
        if (billDate.isEmpty())
            billDate = dateText(Today());
        const auto date = parseDate(cutLeadingText(billDate));
        if (!date)
            throw Failure{QStringLiteral("日期格式不正确: ") + billDate};
        billDate = dateText(*date);
        const QString table = GetOrderTable(orderType);
        if (table.isEmpty())
            throw Failure{QStringLiteral("单据类型没有表头表: %1").arg(orderType)};

        const QString f = format.toLower();
        const Period period = periodOf(f, false);
        lockNumbering(conn, table);
        QString countSql = QStringLiteral("Select Count(*) From ") + table;
        QVariantList countParams;
        // The whole table's count is quick as it is.
        std::optional<PeriodCount> kept;
        if (period != Period::All) {
            const auto [from, to] = boundsOf(period, *date);
            // The bounds as sub-selects: the server's planner weighs them alike
            // whatever their values, so that it keeps one plan of the statement
            // rather than planning it again on every save.
            countSql += QStringLiteral(" Where OrderType =(Select CAST(? AS INTEGER)) And BillDate>=(Select CAST(? AS "
                                       "VARCHAR(20))) And BillDate<(Select CAST(? AS VARCHAR(20)))");
            countParams = {orderType, dateText(from), dateText(to)};
            kept.emplace(conn, table, orderType, dateText(from), dateText(to));
            std::tie(countSql, countParams) = kept->countSql(countSql, countParams);
        }
        const QStringList stateColumns = kept ? kept->stateColumns() : QStringList();
        QVariantList state;
        const QString user = userPart(userId);
        const std::function<QString(qint64)> candidateOf = [&](qint64 n) {
            return compose(f, false, preCode, *date, user, n).value_or(user + FormatRunningNumber(n, format));
        };
        // The count and the look at its first candidate in one statement.
        if (const auto made = reads && reads->withFirstCheck ? sqlCandidate(runningPattern(f, format), candidateOf)
                                                             : std::nullopt) {
            bool held = false;
            if (const auto count = countWithFirstCheck(conn, table, countSql, countParams, *made, candidateOf, *reads, held,
                                                       stateColumns, state)) {
                if (kept)
                    kept->keep(*count, state);
                return held ? firstFree(conn, table, QStringLiteral("Code"), *count, candidateOf, nullptr, 1)
                            : candidateOf(*count + 1);
            }
        }
        const qint64 count = countRows(conn, countSql, countParams, reads, stateColumns, &state);
        if (kept)
            kept->keep(count, state);
        return firstFree(conn, table, QStringLiteral("Code"), count, candidateOf, reads);
    } catch (const Failure& e) {
        WriteErrLog(errlog::kSystem, QStringLiteral("GetOrderCode"), QString(), e.text);
        return {};
    }
}

QString OrderCodeSample(int userId, const QString& preCode, const QString& format)
{
    const QString user = userPart(userId);
    constexpr qint64 kBusy = 888;
    return compose(format.toLower(), false, preCode, QDate::currentDate(), user, kBusy)
        .value_or(user + FormatRunningNumber(kBusy, format));
}

QString GetOrderCodeEx(const QString& tableName, const QString& codeField, const QString& preCode,
                       const QString& format, QString& billDate, const QString& dateField)
{
    if (!gDbAdo)
        return {};
    return GetOrderCodeExOn(*gDbAdo, gUserID, tableName, codeField, preCode, format, billDate, dateField);
}

QString GetOrderCodeExOn(db::Connection& conn, int userId, const QString& tableName, const QString& codeField,
                         const QString& preCode, const QString& format, QString& billDate, const QString& dateField)
{
    try {
        for (const QString& name : {tableName, codeField})
            if (!db::sql::IsIdentifier(name))
                throw Failure{QStringLiteral("名称不合法: ") + name};
        if (billDate.isEmpty())
            billDate = dateText(Today());
        const QString f = format.toLower();
        const Period period = periodOf(f, true);
        std::optional<QDate> date = parseDate(billDate);
        if (period != Period::All) {
            if (!db::sql::IsIdentifier(dateField))
                throw Failure{QStringLiteral("名称不合法: ") + dateField};
            if (!date)
                throw Failure{QStringLiteral("日期格式不正确: ") + billDate};
            if (period == Period::Year) {
                date = QDate(date->year(), 1, 1);
                billDate = dateText(*date);
            }
        }
        lockNumbering(conn, tableName);
        qint64 count = 0;
        if (period == Period::All) {
            count = countRows(conn, QStringLiteral("Select Count(*) From ") + tableName + QLatin1Char(' '), {});
        } else {
            const auto [from, to] = boundsOf(period, *date);
            count = countRows(conn,
                              QStringLiteral("Select Count(*) From %1 Where %2>=? And %2<?").arg(tableName, dateField),
                              {dateText(from), dateText(to)});
        }
        const QString user = userPart(userId);
        const QDate d = date.value_or(QDate::currentDate());
        return firstFree(conn, tableName, codeField, count, [&](qint64 n) {
            return compose(f, true, preCode, d, user, n).value_or(preCode + FormatRunningNumber(n, format));
        });
    } catch (const Failure& e) {
        WriteErrLog(errlog::kSystem, QStringLiteral("GetOrderCodeEx"), QString(), e.text);
        return {};
    }
}

void UpdateOrderNumber(int orderType, int mode)
{
    if (!gDbAdo)
        return;
    const QString sql = mode == 1
        ? QStringLiteral("Update TP_OrderCode Set OrderNumber = OrderNumber+1 Where OrderNumber>0 And OrderType =?")
        : QStringLiteral("Update TP_OrderCode Set OrderNumber = OrderNumber-1 Where OrderNumber>0 And OrderType =?");
    if (!gDbAdo->Execute(sql, {orderType}))
        WriteErrLog(errlog::kSystem, QStringLiteral("UpdateOrderNumber"), QString(), gDbAdo->LastErrorText());
}

QString FormatRunningNumber(qint64 n, const QString& pattern)
{
    // Split the pattern into literal pieces and digit places.
    struct Piece {
        QString literal;
        QChar place;  // '0' or '#', or null for a literal
    };
    QList<Piece> pieces;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            pieces.append({QString(), c});
        } else if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            pieces.append({QString(pattern.at(++i)), QChar()});
        } else if (c == QLatin1Char('"')) {
            const int end = pattern.indexOf(QLatin1Char('"'), i + 1);
            const int stop = end < 0 ? pattern.size() : end;
            pieces.append({pattern.mid(i + 1, stop - i - 1), QChar()});
            i = stop;
        } else {
            pieces.append({QString(c), QChar()});
        }
    }
    QString digits = QString::number(n < 0 ? -n : n);
    if (digits == QLatin1String("0"))
        digits.clear();  // a "#" place shows no digit for zero
    int firstPlace = -1;
    for (int i = 0; i < pieces.size(); ++i)
        if (!pieces[i].place.isNull()) {
            firstPlace = i;
            break;
        }
    if (firstPlace < 0)
        return pattern.isEmpty() ? QString::number(n) : [&] {
            QString out;
            for (const Piece& p : pieces)
                out += p.literal;
            return out;
        }();
    // Fill the places from the right.
    QStringList filled(pieces.size());
    for (int i = pieces.size() - 1; i >= 0; --i) {
        const Piece& p = pieces[i];
        if (p.place.isNull()) {
            filled[i] = p.literal;
            continue;
        }
        if (i == firstPlace) {
            filled[i] = digits.isEmpty() ? (p.place == QLatin1Char('0') ? QStringLiteral("0") : QString()) : digits;
            digits.clear();
        } else if (!digits.isEmpty()) {
            filled[i] = digits.right(1);
            digits.chop(1);
        } else {
            filled[i] = p.place == QLatin1Char('0') ? QStringLiteral("0") : QString();
        }
    }
    QString out = filled.join(QString());
    if (n < 0)
        out.prepend(QLatin1Char('-'));
    return out;
}
