/*
 * Builds the hotel reports: business figures by guest source and room type, a ranking of items and
 * payment kinds, a room income list and a twelve-month comparison with the year before. Except for
 * the income list, which is one union query, each report takes its work tables from the run, fills
 * them with INSERT statements, reads one back and hands it to finish. Dates pass through periodOf
 * and within, which turn the user's range into SQL conditions with bound values. Since SqlPart
 * carries text and values together, parts must be joined in the order in which their placeholders
 * appear.
 */
#include "reports/analyses/HotelAnalyses.h"

#include "foundation/DateUtil.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "reports/analyses/AnalysisRun.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <map>
#include <vector>

namespace reports {

namespace {

// The RZState text of a stay that has checked out, bound as a value by the queries here.
// templateCounters writes the same text inside its SQL, so the two must be changed together.
const QString kDeparted = QStringLiteral("已经离店");

// Reads the first ten characters, so a stored day with a time parses as well. Any other text gives
// an invalid QDate, which callers must test before using it.
QDate dayOf(const QString& stored)
{
    return QDate::fromString(stored.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

// A period's bounds as stored texts: a day without a time begins at midnight
// and takes in the whole of its last day.
struct Period {
    QString from;
    QString to;
    QString toOp;  // "<=" or "<" (the day after a bare end day)
};

// Example: start 2024-03-05 and end 2024-03-07 give from "2024-03-05 00:00:00", to "2024-03-08"
// and "<". An end of "2024-03-07 12:00:00" is kept as it is with "<=". Text that does not parse as
// a day is passed on trimmed.
Period periodOf(const QString& start, const QString& end)
{
    Period p;
    p.from = start.trimmed();
    // Ten characters or fewer means there is no time part; a start with a time must keep it.
    if (p.from.size() <= 10 && dayOf(p.from).isValid())
        p.from = dayOf(p.from).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    const QString e = end.trimmed();
    if (e.size() <= 10 && dayOf(e).isValid()) {
        // The next day as an open bound takes in every time on the last day, which "<=" with the
        // bare day would leave out.
        p.to = dayOf(e).addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
        p.toOp = QStringLiteral("<");
    } else {
        p.to = e;
        p.toOp = QStringLiteral("<=");
    }
    return p;
}

// " AND column >= ? AND column <= ?" for the period.
SqlPart within(const QString& column, const Period& p)
{
    // The operator goes in as text because a placeholder can stand for a value only. The part
    // begins with AND, so it must follow a WHERE that already has a condition.
    return {QStringLiteral(" AND %1 >= ? AND %1 %2 ?").arg(column, p.toOp), {p.from, p.to}};
}

// The query fields speak of the stay bills: lines are kept by their stay.
SqlPart ofStays(const SqlPart& condition)
{
    // Without a condition no subquery is added, so the lines are not narrowed by stay at all.
    if (condition.isEmpty())
        return {};
    // The condition brings its own leading AND, and "1 = 1" gives it something to follow. Its
    // bound values travel with it between the two text parts.
    return SqlPart{QStringLiteral(" AND BillCode IN (SELECT BillCode FROM Hotel_BKKD WHERE 1 = 1"), {}} + condition +
           SqlPart{QStringLiteral(")"), {}};
}

// A whole of zero or less gives 0 instead of a division by zero, as for a hotel without rooms.
double ratio(double part, double whole)
{
    return whole > 0 ? part / whole : 0;
}

// The figures of one row of the business report.
struct Figures {
    QString name;
    // The label written when the row has day figures; in the room type pass it also shows the
    // number of rooms.
    QString dayName;
    double monCount = 0, monSum = 0;
    // When false, insertFigures leaves the day columns out of the INSERT, so they keep the table's
    // default instead of a written zero.
    bool hasDay = false;
    double dayCount = 0, daySum = 0;
};

// One group's result from soldBy: its number of rows and its summed amount.
struct Sold {
    double count = 0;
    double sum = 0;
};

// Counts and sums of a grouping of departed stays (or lines) over a period.
std::map<QString, Sold> soldBy(AnalysisRun& run, const QString& group, const QString& amount, const QString& from,
                               const SqlPart& where)
{
    // The grouping column, the amount and the source become SQL text, while `where` brings bound
    // values. The source must have an RZState column.
    std::map<QString, Sold> out;
    // NULL and empty names form one group. Grouped by the bare column they would come back as two
    // rows with the same name, and the second would replace the first in the map.
    const QString key = QStringLiteral("COALESCE(%1, '')").arg(group);
    auto rs = run.open(SqlPart{QStringLiteral("SELECT %1 AS Name, COUNT(*) AS N, %2 AS S FROM %3 WHERE RZState = ?")
                                   .arg(key, SumOf(amount), from),
                               {kDeparted}} +
                       where + SqlPart{QStringLiteral(" GROUP BY ") + key, {}});
    // The run already holds the failure or the cancelling, so an empty map is enough for the
    // caller.
    if (!rs)
        return out;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        out[rs->Text(QStringLiteral("Name"))] = {rs->Number(QStringLiteral("N")), rs->Number(QStringLiteral("S"))};
    return out;
}

// Month rows in the order of their names, each with its day figures when it
// has departures in the day range.
std::vector<Figures> salesRows(AnalysisRun& run, const QString& group, const QString& amount, const QString& from,
                               const SqlPart& month, const SqlPart& day)
{
    std::vector<Figures> rows;
    // The result follows the month's names, so a name found in the day range alone would be lost.
    // That cannot happen with AnlyHotel's ranges: both end alike and the month begins no later
    // than the day range.
    const auto dayRows = soldBy(run, group, amount, from, day);
    for (const auto& [name, m] : soldBy(run, group, amount, from, month)) {
        Figures f;
        f.name = f.dayName = name;
        f.monCount = m.count;
        f.monSum = m.sum;
        if (const auto d = dayRows.find(name); d != dayRows.end()) {
            f.hasDay = true;
            f.dayCount = d->second.count;
            f.daySum = d->second.sum;
        }
        rows.push_back(f);
    }
    return rows;
}

// The occupancy of the day range is the rooms sold over the rooms; that of
// the month over the rooms times the start's day of the month (the days of
// the month up to a report day).
void insertFigures(AnalysisRun& run, const QString& table, const Figures& f, int rooms, int startDay)
{
    // Example: 60 sold in the month with 20 rooms and start day 5 give 60 * 100 / (20 * 5) = 60
    // percent; 15 sold in the day range give 15 * 100 / 20 = 75 percent. The average price divides
    // by at least 1, so a total row with nothing sold gets 0.
    SqlPart ins{QStringLiteral("INSERT INTO %1 (Name, MonFJS, MonSJSR, MonPerPrice, MonKFL").arg(table),
                {f.hasDay ? f.dayName : f.name, f.monCount, f.monSum, ratio(f.monSum, std::max(1.0, f.monCount)),
                 ratio(f.monCount * 100, double(rooms) * startDay)}};
    QString values = QStringLiteral("?, ?, ?, ?, ?");
    // Column names, values and placeholders grow together here; a column added to one must be
    // added to the other two at the same place.
    if (f.hasDay) {
        ins.sql += QStringLiteral(", DayFJS, DaySJSR, DayPerPrice, DayKFL");
        ins.params << f.dayCount << f.daySum << ratio(f.daySum, std::max(1.0, f.dayCount))
                   << ratio(f.dayCount * 100, double(rooms));
        values += QStringLiteral(", ?, ?, ?, ?");
    }
    ins.sql += QStringLiteral(") VALUES (") + values + QLatin1Char(')');
    run.exec(ins);
}

double counter(db::Connection& c, const QString& sql, const QVariantList& params = {})
{
    // A SUM over no rows is NULL and is read as 0, so a count and a sum can be treated alike.
    const QVariant v = c.Scalar(sql, params);
    return v.isNull() ? 0 : v.toDouble();
}

// Collects the single figures that AnlyHotel hands over in the result's parms, keyed by short
// names. Those keys are the link to whatever reads parms, so renaming one here breaks that link.
QVariantMap templateCounters(db::Connection& c, const Period& day, int rooms)
{
    const QVariantList range{day.from, day.to};
    const QString in = QStringLiteral(">= ? AND %1 %2 ?");
    // For BillDate and a bare end day this gives "BillDate >= ? AND BillDate < ?". It uses two
    // values, from and to, which is why such queries are passed `range`.
    const auto between = [&](const QString& col) { return col + QLatin1Char(' ') + in.arg(col, day.toOp); };
    // Ends in AND, so a condition must be appended before it is valid SQL; the same holds for
    // `guests`.
    const QString stays = QStringLiteral("SELECT COUNT(*) FROM Hotel_BKKD WHERE IsHotel = 1 AND ");
    // Adds up CusCount, so these figures are people, while those built on `stays` are bills.
    const QString guests = QStringLiteral("SELECT SUM(CusCount) FROM Hotel_BKKD WHERE IsHotel = 1 AND ");
    QVariantMap m;
    // Room states are read as they stand when the report runs; the chosen period has no influence
    // on them.
    m[QStringLiteral("dxf")] = counter(c, QStringLiteral("SELECT COUNT(*) FROM Hotel WHERE State = 4"));
    m[QStringLiteral("ksf")] = counter(c, QStringLiteral("SELECT COUNT(*) FROM Hotel WHERE State = 0"));
    m[QStringLiteral("kzf")] = m.value(QStringLiteral("ksf"));
    m[QStringLiteral("zfjs")] = rooms;
    m[QStringLiteral("ttyd")] = counter(c, QStringLiteral("SELECT COUNT(*) FROM Hotel_Order WHERE CusType = '团体客户' AND ") +
                                               between(QStringLiteral("BillDate")), range);
    m[QStringLiteral("skyd")] = counter(c, QStringLiteral("SELECT COUNT(*) FROM Hotel_Order WHERE CusType = '散客' AND ") +
                                               between(QStringLiteral("BillDate")), range);
    // Takes the end bound alone. For a bare end day that is already the next day, so orders
    // beginning within the range are not counted.
    m[QStringLiteral("ydwd")] = counter(c, QStringLiteral("SELECT COUNT(*) FROM Hotel_Order WHERE BeginDate >= ?"), {day.to});
    m[QStringLiteral("qxyd")] =
        counter(c, QStringLiteral("SELECT COUNT(*) FROM Hotel_YDGL WHERE ") + between(QStringLiteral("BeginDate")), range);
    m[QStringLiteral("ydrz")] = counter(c, QStringLiteral("SELECT COUNT(*) FROM Hotel_YDGL WHERE OrderCaption = '预定入住' AND ") +
                                               between(QStringLiteral("BillDate")), range);
    m[QStringLiteral("skrz")] = counter(c, stays + QStringLiteral("CusType = '散客'"));
    m[QStringLiteral("lzrs")] = counter(c, stays + QStringLiteral("YDLKDate >= ?"), {day.to});
    m[QStringLiteral("zzd")] = counter(c, stays + QStringLiteral("RZState = '正在消费'"));
    m[QStringLiteral("yuqld")] =
        counter(c, stays + QStringLiteral("RZState = '正在消费' AND ") + between(QStringLiteral("YDLKDate")), range);
    // Departed stays whose YDLKDate lies at or beyond the end bound; the next figure takes stays
    // still open whose YDLKDate is not after the start.
    m[QStringLiteral("tqld")] = counter(c, stays + QStringLiteral("RZState = '已经离店' AND YDLKDate >= ?"), {day.to});
    m[QStringLiteral("yanqld")] = counter(c, stays + QStringLiteral("RZState = '正在消费' AND YDLKDate <= ?"), {day.from});
    m[QStringLiteral("ldzs")] =
        counter(c, stays + QStringLiteral("RZState = '已经离店' AND ") + between(QStringLiteral("EndDate")), range);
    // Begins with AND to follow a complete condition, and needs both values of `range`.
    const QString billed = QStringLiteral(" AND ") + between(QStringLiteral("BillDate"));
    m[QStringLiteral("nanbk")] = counter(c, guests + QStringLiteral("Sex = '男'") + billed, range);
    m[QStringLiteral("nvbk")] = counter(c, guests + QStringLiteral("Sex = '女'") + billed, range);
    m[QStringLiteral("onebk")] = counter(c, guests + QStringLiteral("CusCount = 1") + billed, range);
    m[QStringLiteral("twobk")] = counter(c, guests + QStringLiteral("CusCount = 2") + billed, range);
    m[QStringLiteral("threebk")] = counter(c, guests + QStringLiteral("CusCount = 3") + billed, range);
    // Links the stored area texts to their keys in parms. An area not listed here is skipped, and
    // a listed area without guests gets no key at all, unlike the counters above, which are set to
    // 0.
    static const std::map<QString, QString> regions{
        {QStringLiteral("国内"), QStringLiteral("dqgn")}, {QStringLiteral("香港"), QStringLiteral("dqxg")},
        {QStringLiteral("澳门"), QStringLiteral("dqam")}, {QStringLiteral("台湾"), QStringLiteral("dqtw")},
        {QStringLiteral("日本"), QStringLiteral("dqrb")}, {QStringLiteral("欧美"), QStringLiteral("dqom")},
        {QStringLiteral("其他"), QStringLiteral("dqtz")}};
    auto rs = c.OpenRecordset(QStringLiteral("SELECT CusArea, SUM(CusCount) AS N FROM Hotel_BKKD WHERE IsHotel = 1") + billed +
                                  QStringLiteral(" GROUP BY CusArea"),
                              range);
    if (rs)
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (const auto k = regions.find(rs->Text(QStringLiteral("CusArea"))); k != regions.end())
                m[k->second] = rs->Number(QStringLiteral("N"));
    return m;
}

}  // namespace

// Runs two passes, by guest source and then by room type, each into its own work table with a
// total row. The rows by source become the result's recordset; those by type stay in their work
// table. For 2024-03-05 to 2024-03-07 the month figures run from 2024-03-01 to the same end, and
// the start day is 5.
AnalysisResult AnlyHotel(AnalysisRun& run, const AnalysisInput& in)
{
    db::Connection& c = run.conn();
    std::map<QString, int> typeRooms;
    // NULL group names are read as empty, as soldBy does, so that the type names of both queries
    // match in roomsOfType.
    if (auto rs = run.open({QStringLiteral("SELECT COALESCE(GroupName, '') AS G, COUNT(*) AS N FROM v_Hotel "
                                           "GROUP BY COALESCE(GroupName, '')")}))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            typeRooms[rs->Text(QStringLiteral("G"))] = rs->Int(QStringLiteral("N"));
    const int rooms = static_cast<int>(counter(c, QStringLiteral("SELECT COUNT(*) FROM Hotel")));
    const Period day = periodOf(in.start, in.end);
    const QDate first = dayOf(day.from);
    // The month keeps the end of the chosen range and moves only the start back. With an
    // unreadable start both ranges stay equal and the start day counts as 1.
    Period month = day;
    if (first.isValid())
        month.from = QDate(first.year(), first.month(), 1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    const int startDay = first.isValid() ? first.day() : 1;
    const QString bySource = run.workTable(QStringLiteral("Anly_Hotel_BKLY"));
    const QString byType = run.workTable(QStringLiteral("Anly_Hotel_FJLX"));
    // A type with sales but no rooms in the list counts as one room, so that its occupancy still
    // has a divisor.
    const auto roomsOfType = [&](const QString& type) {
        const auto it = typeRooms.find(type);
        return it == typeRooms.end() || it->second == 0 ? 1 : it->second;
    };
    for (const bool typePass : {false, true}) {
        if (!run.step(QStringLiteral("正在统计..."), typePass ? 50 : 10))
            break;
        const QString table = typePass ? byType : bySource;
        const QString group = typePass ? QStringLiteral("GroupName") : QStringLiteral("CusSource");
        Figures total;
        total.name = total.dayName = QStringLiteral("合计");
        total.hasDay = true;
        for (Figures f : salesRows(run, group, QStringLiteral("TotalPrice"), QStringLiteral("Hotel_BKKD"),
                                   within(QStringLiteral("EndDate"), month) + in.condition,
                                   within(QStringLiteral("EndDate"), day) + in.condition)) {
            // Sources are measured against the whole hotel, so their percentages add up to the
            // total's. A room type is measured against its own rooms.
            const int n = typePass ? roomsOfType(f.name) : rooms;
            // A type with 12 rooms shows "(12)" after its name. f.name stays plain, and rows
            // without day figures are written under it.
            if (typePass && f.hasDay)
                f.dayName = f.name + QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
            insertFigures(run, table, f, n, startDay);
            total.monCount += f.monCount;
            total.monSum += f.monSum;
            total.dayCount += f.dayCount;
            total.daySum += f.daySum;
        }
        // Written after the loop, when the sums are complete, and against all rooms in both
        // passes. It is written even when no group had sales.
        insertFigures(run, table, total, rooms, startDay);
        if (!typePass)
            continue;
        // Hourly rooms and extra beds, from the lines, below the total and not in it.
        const SqlPart items = SqlPart{QStringLiteral(" AND CLName IN (?, ?)"), {QStringLiteral("钟点房"), QStringLiteral("加床费")}} +
                              ofStays(in.condition);
        // These rows count lines, not stays, so the user's condition reaches them through ofStays.
        // Their occupancy is measured against all rooms of the hotel.
        for (const Figures& f : salesRows(run, QStringLiteral("CLName"), QStringLiteral("SumP"), QStringLiteral("v_HotelXF"),
                                          within(QStringLiteral("EndDate"), month) + items,
                                          within(QStringLiteral("EndDate"), day) + items))
            insertFigures(run, table, f, rooms, startDay);
    }
    auto rs = run.open({QStringLiteral("SELECT * FROM ") + bySource});
    AnalysisResult r = run.finish(std::move(rs), GridLoad::Plain, false, false);
    // The counters cost many queries, so they are left out when the result already carries an
    // error.
    if (r.ok())
        r.parms = templateCounters(c, day, rooms);
    return r;
}

// Fills one table with items sold and one with payment kinds; the payment kinds are the result.
// The user's condition meets Hotel_BKKD in the first statement and Hotel_SFB in the second, so the
// columns it names must exist in both.
AnalysisResult AnlyHotelPHB(AnalysisRun& run, const AnalysisInput& in)
{
    const Period p = periodOf(in.start, in.end);
    const QString items = run.workTable(QStringLiteral("Anly_Hotel_PHB_I"));
    const QString kinds = run.workTable(QStringLiteral("Anly_Hotel_PHB_O"));
    const QString cols = QStringLiteral(" (Name, SumCount, SumJZ, SumPrice, SumYHMoney) ");
    // The last column is the list amount less the amount charged: 3 units at 100 charged at 270
    // give 300, 270 and 30. The select list must keep the order of `cols`.
    run.exec(SqlPart{QStringLiteral("INSERT INTO ") + items + cols +
                         QStringLiteral("SELECT COALESCE(CLName, ''), COUNT(*), %1, %2, %1 - %2 FROM v_HotelXF "
                                        "WHERE RZState = ?")
                             .arg(SumOf(QStringLiteral("Amount * OriginPrice")), SumOf(QStringLiteral("SumP"))),
                     {kDeparted}} +
             within(QStringLiteral("EndDate"), p) + ofStays(in.condition) +
             SqlPart{QStringLiteral(" GROUP BY COALESCE(CLName, '')"), {}});
    // COALESCE keeps bills whose JSState is NULL; a bare comparison with NULL is not true and
    // would drop them.
    run.exec(SqlPart{QStringLiteral("INSERT INTO ") + kinds + cols +
                         QStringLiteral("SELECT COALESCE(SKMode, ''), COUNT(*), %1, %2, %1 - %2 FROM Hotel_SFB "
                                        "WHERE COALESCE(JSState, '') <> ?")
                             .arg(SumOf(QStringLiteral("TotalSumHK")), SumOf(QStringLiteral("TotalPrice"))),
                     {QStringLiteral("退单")}} +
             within(QStringLiteral("BillDate"), p) + in.condition + SqlPart{QStringLiteral(" GROUP BY COALESCE(SKMode, '')"), {}});
    // Sums the table into itself, so it must run once and after the payment kinds are in. An
    // aggregate without GROUP BY yields one row even from an empty table, so the total then
    // appears with zeros.
    run.exec({QStringLiteral("INSERT INTO ") + kinds + cols +
              QStringLiteral("SELECT '合计', %1, %2, %3, %4 FROM ")
                  .arg(SumOf(QStringLiteral("SumCount")), SumOf(QStringLiteral("SumJZ")), SumOf(QStringLiteral("SumPrice")),
                       SumOf(QStringLiteral("SumYHMoney"))) +
                  kinds});
    auto rs = run.open({QStringLiteral("SELECT * FROM ") + kinds});
    return run.finish(std::move(rs), GridLoad::Plain, false, false);
}

// Joins three selects into one query: room fees of departed stays, room fees of stays still open,
// and other items by their own date. Each yields one row per room and bill, and the first two
// carry KFAmount 1.
AnalysisResult AnlyHotelRoomIncome(AnalysisRun& run, const AnalysisInput& in)
{
    const Period p = periodOf(in.start, in.end);
    // Holds each plain column of `head`; a column added there must be added here too, or the
    // grouping is no longer valid.
    const QString groups = QStringLiteral(" GROUP BY BillCode, BillDate, Code, Customer");
    // Shared by the three selects, because a union needs the same columns in the same order.
    const QString head = QStringLiteral("SELECT Code, BillCode, BillDate, Customer, ");
    // Departed stays count in the range of their check-out, so that a stay's
    // fees fall into exactly one of two adjacent ranges.
    SqlPart sql{head + QStringLiteral("'房费' AS CLName, 1 AS KFAmount, 0 AS SumAmount, %1 AS SumPrice, '新开房' AS MemoF "
                                      "FROM v_HotelXF WHERE IsRoom = 1 AND RZState = ?")
                           .arg(SumOf(QStringLiteral("SumP"))),
                {kDeparted}};
    // Must come before `groups` is appended, since it continues the WHERE of the first select.
    sql += within(QStringLiteral("EndDate"), p);
    // Open stays have no lower bound: one billed on 20 February and still open is listed for 5 to
    // 7 March. The operator is text from periodOf, and its value p.to is bound after the state.
    sql += SqlPart{groups + QStringLiteral(" UNION ALL ") + head +
                       QStringLiteral("'房费' AS CLName, 1 AS KFAmount, 0 AS SumAmount, %1 AS SumPrice, '续住房' AS MemoF "
                                      "FROM v_HotelXF WHERE IsRoom = 1 AND RZState = ? AND BillDate %2 ?")
                           .arg(SumOf(QStringLiteral("SumP")), p.toOp),
                   {QStringLiteral("正在消费"), p.to}};
    // Lines that are not room fees are picked by the day of the line, whatever the state of the
    // stay.
    sql += SqlPart{groups + QStringLiteral(" UNION ALL ") + head +
                       QStringLiteral("'商品消费' AS CLName, 0 AS KFAmount, %1 AS SumAmount, %2 AS SumPrice, '商品消费' AS MemoF "
                                      "FROM v_HotelXF WHERE IsRoom = 0")
                           .arg(SumOf(QStringLiteral("Amount")), SumOf(QStringLiteral("SumP"))),
                   {}};
    sql += within(QStringLiteral("XFDate"), p);
    // The ORDER BY applies to the whole union. KFAmount descending puts a bill's room fee (1)
    // above its other items (0).
    sql += SqlPart{groups + QStringLiteral(" ORDER BY Code, BillCode, KFAmount DESC"), {}};
    auto rs = run.open(sql);
    return run.finish(std::move(rs), GridLoad::Sums, in.subtotals, in.total);
}

// Writes one row per month of the year of in.today, with the same month of the year before beside
// it. Months still to come get a row too.
AnalysisResult AnlyHotelYear(AnalysisRun& run, const AnalysisInput& in)
{
    db::Connection& c = run.conn();
    const double rooms = counter(c, QStringLiteral("SELECT COUNT(*) FROM Hotel"));
    const QString table = run.workTable(QStringLiteral("Anly_Hotel_Year"));
    const int year = in.today.year();
    struct Month {
        // `fees`, `amount` and `lines` come from room lines alone; `all` takes in the other items
        // as well.
        double fees = 0, amount = 0, lines = 0, all = 0;
        int days = 0;
    };
    const auto monthOf = [&](int y, int m) {
        Month f;
        const QDate first(y, m, 1);
        f.days = GetMonthDays(y, m);
        // From the first of the month up to, but not including, the first of the next: December
        // 2024 gives 2024-12-01 and 2025-01-01, so a time on the last day still counts.
        const QVariantList range{first.toString(QStringLiteral("yyyy-MM-dd")),
                                 first.addMonths(1).toString(QStringLiteral("yyyy-MM-dd"))};
        if (auto rs = run.open({QStringLiteral("SELECT %1 AS B, %2 AS A, COUNT(*) AS C FROM v_HotelXF "
                                               "WHERE XFDate >= ? AND XFDate < ? AND IsRoom = 1")
                                    .arg(SumOf(QStringLiteral("SumP")), SumOf(QStringLiteral("Amount"))),
                                range})) {
            // No test for an empty result is needed: without GROUP BY the query returns one row,
            // with zeros when the month has no lines.
            rs->MoveFirst();
            f.fees = rs->Number(QStringLiteral("B"));
            f.amount = rs->Number(QStringLiteral("A"));
            f.lines = rs->Number(QStringLiteral("C"));
        }
        // The same range without the IsRoom condition, which is why it needs a query of its own.
        if (auto rs = run.open({QStringLiteral("SELECT %1 AS P FROM v_HotelXF WHERE XFDate >= ? AND XFDate < ?")
                                    .arg(SumOf(QStringLiteral("SumP"))),
                                range})) {
            rs->MoveFirst();
            f.all = rs->Number(QStringLiteral("P"));
        }
        return f;
    };
    // The step is asked before each month, so cancelling stops before the next one is read.
    // Progress runs from 8 to 96.
    for (int m = 1; m <= 12 && run.step(QStringLiteral("正在统计..."), m * 8); ++m) {
        const Month now = monthOf(year, m);
        const Month pre = monthOf(year - 1, m);
        // Divides by the summed Amount, not by the number of lines; without an amount it gives the
        // fees themselves.
        const auto perPrice = [](const Month& f) { return f.fees / (f.amount > 0 ? f.amount : 1); };
        // Occupancy is stored as a fraction here, not as a percentage as in insertFigures: 300
        // lines with 20 rooms over 30 days give 0.5. This year's five values come before those of
        // the year before, in the order of the column list.
        run.exec({QStringLiteral("INSERT INTO ") + table +
                      QStringLiteral(" (MonthEx, SumFJS, SumKFL, SumFJFY, PerPrice, SumPrice, SumFJSPre, SumKFLPre, "
                                     "SumFJFYPre, PerPricePre, SumPricePre) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {m, now.lines, ratio(now.lines, rooms * now.days), now.fees, perPrice(now), now.all, pre.lines,
                   ratio(pre.lines, rooms * pre.days), pre.fees, perPrice(pre), pre.all}});
    }
    auto rs = run.open({QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY MonthEx")});
    return run.finish(std::move(rs), GridLoad::Plain, false, false);
}

}  // namespace reports
