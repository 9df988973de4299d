// The front desk's analyses on a fixed set of rooms, stays, lines and
// payments, against figures recomputed from those rows, on both back ends.
#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "reports/analyses/Analyses.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace hotel_analyses_test {

// One seeded bill. Dates are text in the form yyyy-MM-dd hh:mm:ss, so they compare as strings. An
// open stay has an empty endDate, and total is the sum of the bill's lines wherever kLines holds
// lines for it.
struct Stay {
    const char *bill, *room, *source, *type, *state, *billDate, *endDate;
    double total;
};
// One charge on a bill. origin is the list price of one unit while sump is what the whole line
// costs, so the discount is amount * origin - sump: for S1's room 1 * 320 - 300 = 20.
struct XF {
    const char *bill, *name;
    int isRoom;
    double amount, origin, sump;
    const char* date;
};
// One payment, with the sum before and after discount. P1 has 340 before and 320 paid, so 20 was
// given away.
struct Pay {
    const char *bill, *mode, *state, *date;
    double before, paid;
};

// Rooms: four 标准间, two 大床房. The report day is 2026-03-10.
const Stay kStays[] = {
    {"S1", "101", "散客", "标准间", "已经离店", "2026-03-08 14:00:00", "2026-03-10 09:00:00", 320},
    {"S2", "102", "VIP", "标准间", "已经离店", "2026-03-10 08:00:00", "2026-03-10 23:59:59", 80},
    {"S3", "201", "散客", "大床房", "已经离店", "2026-03-03 12:00:00", "2026-03-05 12:00:00", 450},
    {"S4", "103", "散客", "标准间", "已经离店", "2026-03-09 12:00:00", "2026-03-11 00:00:00", 999},
    {"S5", "202", "散客", "大床房", "已经离店", "2026-02-27 12:00:00", "2026-02-28 23:59:59", 888},
    {"S6", "104", "散客", "标准间", "正在消费", "2026-03-08 12:00:00", "", 115},
    {"S7", "301", "团队", "套房", "已经离店", "2026-03-09 12:00:00", "2026-03-10 12:00:00", 600},
};
// The bill must exist in kStays, because the tests look up each line's stay and use it directly.
// S4's line is dated on the report day though its stay ends at the next midnight, which tells
// selection by check-out apart from selection by line date.
const XF kLines[] = {
    {"S1", "主房间费", 1, 1, 320, 300, "2026-03-08 14:00:00"}, {"S1", "茶水", 0, 2, 10, 20, "2026-03-10 07:00:00"},
    {"S2", "钟点房", 1, 1, 100, 80, "2026-03-10 08:00:00"},    {"S3", "主房间费", 1, 1, 400, 400, "2026-03-03 12:00:00"},
    {"S3", "加床费", 0, 1, 50, 50, "2026-03-04 12:00:00"},      {"S4", "主房间费", 1, 1, 999, 999, "2026-03-10 12:00:00"},
    {"S6", "主房间费", 1, 1, 100, 100, "2026-03-08 12:00:00"}, {"S6", "茶水", 0, 3, 5, 15, "2026-03-10 23:59:59"},
    {"S7", "主房间费", 1, 1, 600, 600, "2026-03-09 12:00:00"},
};
// P2 falls on the last second of the day and P5 on the next midnight, so they pin both sides of
// the range's end. P4 lies inside the day and can be kept out only by its state.
const Pay kPays[] = {
    {"P1", "现金", "已结账", "2026-03-10 09:00:00", 340, 320}, {"P2", "储值卡扣除", "已结账", "2026-03-10 23:59:59", 100, 80},
    {"P3", "现金", "已结账", "2026-03-10 12:00:00", 600, 600}, {"P4", "退单", "退单", "2026-03-10 13:00:00", 50, 50},
    {"P5", "现金", "已结账", "2026-03-11 00:00:00", 999, 999},
};

const QString kDayFrom = QStringLiteral("2026-03-10 00:00:00");
// The end is inclusive, so the last second belongs to the day and 2026-03-11 00:00:00 does not.
const QString kDayTo = QStringLiteral("2026-03-10 23:59:59");

// The literals hold Chinese text in UTF-8; converting them here lets them be compared with the
// QString values read from the database.
QString u(const char* s) { return QString::fromUtf8(s); }

// Range test on date text, closed at both ends. String order equals time order only while both
// sides use the same full format: a bare day as the upper bound would shut out every time on that
// day, since the longer text sorts after it.
bool in(const char* date, const QString& from, const QString& to)
{
    const QString d = u(date);
    // The empty check keeps out a stay with no check-out, such as S6, whatever the bounds are.
    return !d.isEmpty() && d >= from && d <= to;
}

const Stay* stayOf(const char* bill)
{
    for (const Stay& s : kStays)
        if (u(s.bill) == u(bill))
            return &s;
    // Reached only for a bill without a stay. Callers dereference the result without a check, so a
    // new line in kLines needs its stay in kStays.
    return nullptr;
}

// Gives each test a new database seeded with the rows above, and helpers that recompute the
// expected figures from those same arrays. Changing an array therefore moves the computed
// expectations, but not the numbers written out in the tests.
class HotelDay : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        ASSERT_TRUE(folder.Enter());
        msgbox::SetScripted(true);
        QString error;
        ASSERT_TRUE(testenv::MakeFromTemplate(fresh, GetParam(), data::TemplateKind::Account, &error)) << error.toStdString();
        // The IDs 1 and 2 are what the rooms' ObjID refers to below. 套房, the type of S7, is left
        // out on purpose of this table, so one stay has a type that no room carries.
        exec("INSERT INTO Hotel_Group (ID, Name) VALUES (1, '标准间'), (2, '大床房')");
        int id = 0;
        // The braced list is evaluated left to right, so id is already raised when it is compared
        // with 3: room 103 gets state 4 and the others 0.
        for (const char* code : {"101", "102", "103", "104"})
            exec("INSERT INTO Hotel (ID, Code, ObjID, State) VALUES (?, ?, 1, ?)", {++id, u(code), id == 3 ? 4 : 0});
        // id runs on from the first loop, so these rooms get 5 and 6 and the keys stay distinct.
        for (const char* code : {"201", "202"})
            exec("INSERT INTO Hotel (ID, Code, ObjID, State) VALUES (?, ?, 2, 0)", {++id, u(code)});
        // The six rooms end up with four in state 0, one in state 4 (103) and one in state 1
        // (104); the counters checked in the business report rest on this mix.
        exec("UPDATE Hotel SET State = 1 WHERE Code = '104'");
        id = 0;
        // Every stay gets two guests and the area 香港, whatever its source.
        for (const Stay& s : kStays)
            exec("INSERT INTO Hotel_BKKD (ID, BillCode, Code, CusSource, GroupName, RZState, BillDate, EndDate, "
                 "TotalPrice, IsHotel, CusType, CusCount, Sex, CusArea) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, '散客', 2, '男', '香港')",
                 {++id, u(s.bill), u(s.room), u(s.source), u(s.type), u(s.state), u(s.billDate), u(s.endDate), s.total});
        id = 0;
        for (const XF& l : kLines)
            exec("INSERT INTO Hotel_XFMX (ID, BillCode, CLCode, CLName, IsRoom, Amount, OriginPrice, SumP, XFDate) "
                 "VALUES (?, ?, 'X', ?, ?, ?, ?, ?, ?)",
                 {++id, u(l.bill), u(l.name), l.isRoom, l.amount, l.origin, l.sump, u(l.date)});
        id = 0;
        for (const Pay& p : kPays)
            exec("INSERT INTO Hotel_SFB (ID, BillCode, SKMode, JSState, BillDate, TotalSumHK, TotalPrice) VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {++id, u(p.bill), u(p.mode), u(p.state), u(p.date), p.before, p.paid});
    }

    void exec(const char* sql, const QVariantList& params = {})
    {
        // A failed assertion returns from this helper only. The test is marked as failed with the
        // SQL and the database's message, but the calling code runs on.
        ASSERT_TRUE(acc().Execute(u(sql), params)) << sql << " " << acc().LastErrorText().toStdString();
    }
    // Valid only after SetUp has filled fresh.
    db::Connection& acc() { return fresh->conn(); }

    // Runs one analysis, picked by gridType, on the test's own connection. The default range is
    // the report day, and condition carries an SQL fragment with its bound values.
    reports::AnalysisResult run(int gridType, const QString& from = kDayFrom, const QString& to = kDayTo,
                                const reports::SqlPart& condition = {})
    {
        reports::AnalysisInput input;
        input.gridType = gridType;
        input.start = from;
        input.end = to;
        input.condition = condition;
        // A fixed date later than all seeded rows keeps the result independent of the day on which
        // the test runs.
        input.today = QDate(2026, 5, 1);
        return reports::RunAnalysis(acc(), input);
    }

    // Rows of a record set keyed by the text of a column.
    static std::map<QString, std::map<QString, QVariant>> rows(db::Recordset& rs, const QString& key)
    {
        // Rows with the same key share one entry, and the later row's values replace the earlier
        // ones. Looking up a missing key with [] adds an empty entry whose numbers read as 0.
        std::map<QString, std::map<QString, QVariant>> out;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            for (const char* c : {"Name", "MonFJS", "MonSJSR", "MonPerPrice", "MonKFL", "DayFJS", "DaySJSR", "DayPerPrice",
                                  "DayKFL", "SumCount", "SumJZ", "SumYHMoney", "SumPrice", "KFAmount", "SumAmount",
                                  "BillCode", "MemoF"})
                if (rs.FieldIndex(u(c)) >= 0)
                    out[rs.Text(key)][u(c)] = rs.Value(u(c));
        return out;
    }

    // Departures of stays passing `keep` with a check-out in [from, to]: count and sum.
    static std::pair<double, double> departed(const std::function<bool(const Stay&)>& keep, const QString& from,
                                              const QString& to)
    {
        // For all stays from 2026-03-01 to the end of the report day this gives 4 and 1450 (S1,
        // S2, S3, S7); for the day alone 3 and 1000. S4 leaves a second too late, S5 left in
        // February and S6 is still open.
        double n = 0, sum = 0;
        for (const Stay& s : kStays)
            if (u(s.state) == u("已经离店") && in(s.endDate, from, to) && keep(s)) {
                ++n;
                sum += s.total;
            }
        return {n, sum};
    }

    // Members are destroyed in reverse order, so the database in fresh goes before the folder
    // does.
    testenv::ProgramFolder folder;
    std::unique_ptr<testdb::Fresh> fresh;
};

TEST_P(HotelDay, BusinessReportBySourceAndTypeEqualsTheStays)
{
    auto r = run(2146);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // The month figures run from the first of the month to the end of the range, not over the day
    // alone.
    const QString monthFrom = QStringLiteral("2026-03-01 00:00:00");
    // The month's occupancy divides by the rooms times the start's day of the month.
    const int rooms = 6, monthDays = 10;
    auto bySource = rows(*r.rs, QStringLiteral("Name"));
    for (const char* source : {"散客", "VIP", "团队"}) {
        SCOPED_TRACE(source);
        // For 散客 this selects S1 and S3 in the month: 2 departures, 770 in all, 385 on average and
        // 2 * 100 / 60 = 3.33 percent occupancy. On the day only S1 is left: 320 and 16.67
        // percent.
        const auto keep = [&](const Stay& s) { return u(s.source) == u(source); };
        const auto [mn, ms] = departed(keep, monthFrom, kDayTo);
        const auto [dn, ds] = departed(keep, kDayFrom, kDayTo);
        auto& row = bySource[u(source)];
        EXPECT_DOUBLE_EQ(row["MonFJS"].toDouble(), mn);
        EXPECT_DOUBLE_EQ(row["MonSJSR"].toDouble(), ms);
        // Each source in the loop has at least one departure in the month, so mn is not 0 here.
        EXPECT_DOUBLE_EQ(row["MonPerPrice"].toDouble(), ms / mn);
        EXPECT_NEAR(row["MonKFL"].toDouble(), mn * 100 / (rooms * monthDays), 1e-9);
        EXPECT_DOUBLE_EQ(row["DayFJS"].toDouble(), dn);
        EXPECT_DOUBLE_EQ(row["DaySJSR"].toDouble(), ds);
        EXPECT_NEAR(row["DayKFL"].toDouble(), dn * 100 / rooms, 1e-9);
    }
    const auto all = [](const Stay&) { return true; };
    // Three sources and the total. The size is taken before the first lookup of 合计, as that lookup
    // would itself add the entry if the row were absent.
    EXPECT_EQ(bySource.size(), 4u);
    EXPECT_DOUBLE_EQ(bySource[u("合计")]["MonSJSR"].toDouble(), departed(all, monthFrom, kDayTo).second);
    EXPECT_DOUBLE_EQ(bySource[u("合计")]["DayFJS"].toDouble(), departed(all, kDayFrom, kDayTo).first);
    EXPECT_DOUBLE_EQ(bySource[u("合计")]["DayPerPrice"].toDouble(), (320.0 + 80 + 600) / 3);

    // The same run also leaves its figures by room type in this table. It has to be read on the
    // connection that ran the analysis, since the work tables belong to the session.
    auto types = acc().OpenRecordset(QStringLiteral("SELECT * FROM tmp_Anly_Hotel_FJLX"));
    ASSERT_TRUE(types);
    auto byType = rows(*types, QStringLiteral("Name"));
    // Four 标准间 with two departures on the day; 大床房 none on the day keeps its
    // plain name; 套房 is no room type of the rooms and counts as one room.
    EXPECT_DOUBLE_EQ(byType[u("标准间(4)")]["DayKFL"].toDouble(), 50);
    // S1 and S2 are also the type's only departures in the month, so this is 200 / 40 = 5.
    EXPECT_DOUBLE_EQ(byType[u("标准间(4)")]["MonKFL"].toDouble(), 2 * 100.0 / (4 * monthDays));
    // With no departure the field is null rather than 0. A missing row would read as null too, so
    // the month's 450 from S3 on the next line proves that the row is there.
    EXPECT_TRUE(byType[u("大床房")]["DayFJS"].isNull());
    EXPECT_DOUBLE_EQ(byType[u("大床房")]["MonSJSR"].toDouble(), 450);
    EXPECT_DOUBLE_EQ(byType[u("套房(1)")]["DayKFL"].toDouble(), 100);
    // Taken from S2's line at its charged price of 80, not the list price of 100.
    EXPECT_DOUBLE_EQ(byType[u("钟点房")]["DaySJSR"].toDouble(), 80);
    EXPECT_DOUBLE_EQ(byType[u("加床费")]["MonSJSR"].toDouble(), 50);  // in the month, not on the day
    EXPECT_TRUE(byType[u("加床费")]["DayFJS"].isNull());
    EXPECT_DOUBLE_EQ(byType[u("合计")]["MonFJS"].toDouble(), departed(all, monthFrom, kDayTo).first);

    // Counters for the print template.
    EXPECT_DOUBLE_EQ(r.parms.value(QStringLiteral("ksf")).toDouble(), 4);
    EXPECT_DOUBLE_EQ(r.parms.value(QStringLiteral("kzf")).toDouble(), 4);
    EXPECT_DOUBLE_EQ(r.parms.value(QStringLiteral("dxf")).toDouble(), 1);
    EXPECT_DOUBLE_EQ(r.parms.value(QStringLiteral("zfjs")).toDouble(), rooms);
    EXPECT_DOUBLE_EQ(r.parms.value(QStringLiteral("zzd")).toDouble(), 1);
    EXPECT_DOUBLE_EQ(r.parms.value(QStringLiteral("ldzs")).toDouble(), 3);
    EXPECT_DOUBLE_EQ(r.parms.value(QStringLiteral("twobk")).toDouble(), 2);  // S2: two guests, billed on the day
    EXPECT_DOUBLE_EQ(r.parms.value(QStringLiteral("dqxg")).toDouble(), 2);
    // Tests for absence, because value() on a missing key would also convert to 0.
    EXPECT_FALSE(r.parms.contains(QStringLiteral("dqgn")));

    // The shared work tables stay untouched: each session has its own copy.
    EXPECT_EQ(acc().Scalar(QStringLiteral("SELECT COUNT(*) FROM Anly_Hotel_BKLY")).toInt(), 0);
}

TEST_P(HotelDay, BusinessReportPeriodsDivisorsAndConditions)
{
    // The day range's occupancy divides by the rooms alone, whatever its
    // length; the month's by the rooms times the start's day of the month.
    const struct {
        const char* from;
        double dayRooms, monthRooms;
    } divisors[] = {{"2026-03-01 00:00:00", 4, 4}, {"2026-03-06 00:00:00", 3, 4}};
    for (const auto& d : divisors) {
        SCOPED_TRACE(d.from);
        // This is the month's divisor: 4 * 100 / (6 * 1) = 66.67 for the first start, and 4 * 100
        // / (6 * 6) = 11.11 for the second.
        const int startDay = QDate::fromString(u(d.from).left(10), Qt::ISODate).day();
        auto r = run(2146, u(d.from), kDayTo);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        // auto copies the row; a reference would dangle once the temporary map is gone.
        auto total = rows(*r.rs, QStringLiteral("Name"))[u("合计")];
        EXPECT_DOUBLE_EQ(total["DayFJS"].toDouble(), d.dayRooms);
        EXPECT_DOUBLE_EQ(total["MonFJS"].toDouble(), d.monthRooms);
        EXPECT_NEAR(total["DayKFL"].toDouble(), d.dayRooms * 100 / 6, 1e-9);
        EXPECT_NEAR(total["MonKFL"].toDouble(), d.monthRooms * 100 / (6 * startDay), 1e-9);
    }
    // 03-01 to 03-10: four rooms sold of six, 66.7 on the day and in the month.
    auto r = run(2146, QStringLiteral("2026-03-01 00:00:00"), kDayTo);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_NEAR(rows(*r.rs, QStringLiteral("Name"))[u("合计")]["DayKFL"].toDouble(), 66.667, 1e-3);

    // A bare end day takes in the whole day; the next midnight is outside.
    r = run(2146, QStringLiteral("2026-03-10"), QStringLiteral("2026-03-10"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(rows(*r.rs, QStringLiteral("Name"))[u("合计")]["DaySJSR"].toDouble(), 320 + 80 + 600);

    // A condition's value keeps its case.
    r = run(2146, kDayFrom, kDayTo, {QStringLiteral(" AND CusSource = ?"), {QStringLiteral("VIP")}});
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // The VIP row from S2 and the total.
    EXPECT_EQ(r.rs->RecordCount(), 2);
    r = run(2146, kDayFrom, kDayTo, {QStringLiteral(" AND CusSource = ?"), {QStringLiteral("vip")}});
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.rs->RecordCount(), 1);  // only the total
}

TEST_P(HotelDay, RevenueByItemAndPayKindEqualsTheLinesAndPayments)
{
    auto r = run(2147);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    auto kinds = rows(*r.rs, QStringLiteral("Name"));
    double count = 0, paid = 0, before = 0;
    std::map<QString, std::pair<double, double>> expected;
    for (const Pay& p : kPays)
        if (u(p.state) != u("退单") && in(p.date, kDayFrom, kDayTo)) {
            expected[u(p.mode)].first += p.paid;
            expected[u(p.mode)].second += p.before;
            ++count;
            paid += p.paid;
            before += p.before;
        }
    // The extra row is the total. Comparing sizes first matters, since the lookups below would add
    // any missing kind to the map.
    EXPECT_EQ(kinds.size(), expected.size() + 1);
    for (const auto& [mode, sums] : expected) {
        EXPECT_DOUBLE_EQ(kinds[mode]["SumPrice"].toDouble(), sums.first) << mode.toStdString();
        EXPECT_DOUBLE_EQ(kinds[mode]["SumYHMoney"].toDouble(), sums.second - sums.first);
    }
    EXPECT_DOUBLE_EQ(kinds[u("合计")]["SumCount"].toDouble(), count);
    EXPECT_DOUBLE_EQ(kinds[u("合计")]["SumPrice"].toDouble(), paid);
    EXPECT_DOUBLE_EQ(kinds[u("合计")]["SumJZ"].toDouble(), before);

    // The second result of the same run, by item, read on the same connection.
    auto itemRs = acc().OpenRecordset(QStringLiteral("SELECT * FROM tmp_Anly_Hotel_PHB_I"));
    ASSERT_TRUE(itemRs);
    auto items = rows(*itemRs, QStringLiteral("Name"));
    std::map<QString, double> due, atList;
    for (const XF& l : kLines) {
        const Stay* s = stayOf(l.bill);
        // A line counts by its stay's check-out, not its own date: S1's room line of 03-08 is in,
        // S4's line of 03-10 is out. That leaves 主房间费 900, 茶水 20 and 钟点房 80.
        if (u(s->state) == u("已经离店") && in(s->endDate, kDayFrom, kDayTo)) {
            due[u(l.name)] += l.sump;
            atList[u(l.name)] += l.amount * l.origin;
        }
    }
    // Unlike the pay kinds, the items have no total row, so the sizes match exactly.
    EXPECT_EQ(items.size(), due.size());
    for (const auto& [name, sum] : due) {
        EXPECT_DOUBLE_EQ(items[name]["SumPrice"].toDouble(), sum) << name.toStdString();
        // 主房间费 is listed at 320 + 600 = 920 against 900 charged, so its discount is 20; 茶水 has
        // none.
        EXPECT_DOUBLE_EQ(items[name]["SumYHMoney"].toDouble(), atList[name] - sum) << name.toStdString();
    }
}

TEST_P(HotelDay, RoomIncomeCountsEachStayInTheRangeOfItsCheckOut)
{
    auto r = run(2156);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    std::map<QString, double> got;
    // Keyed by bill and kind together, because one bill can appear under both a room kind and
    // goods. Rows sharing a key are added up.
    for (r.rs->MoveFirst(); !r.rs->Eof(); r.rs->MoveNext())
        got[r.rs->Text("BillCode") + r.rs->Text("MemoF")] += r.rs->Number("SumPrice");
    std::map<QString, double> expected;
    for (const XF& l : kLines) {
        // Room lines follow the stay: a check-out in the range, or a stay still open that began by
        // its end. Goods follow their own date whatever the stay's state, so S6 yields 续住房 100 and
        // 商品消费 15.
        const Stay* s = stayOf(l.bill);
        if (l.isRoom == 1 && u(s->state) == u("已经离店") && in(s->endDate, kDayFrom, kDayTo))
            expected[u(l.bill) + u("新开房")] += l.sump;
        else if (l.isRoom == 1 && u(s->state) == u("正在消费") && u(s->billDate) <= kDayTo)
            expected[u(l.bill) + u("续住房")] += l.sump;
        else if (l.isRoom == 0 && in(l.date, kDayFrom, kDayTo))
            expected[u(l.bill) + u("商品消费")] += l.sump;
    }
    // Comparing whole maps also catches rows that should not be there. The sums are whole numbers,
    // so exact equality of doubles holds.
    EXPECT_EQ(got, expected);
    // S1 arrived before the range and left in it; S4 left at the next midnight.
    EXPECT_EQ(got.count(u("S1新开房")), 1u);
    EXPECT_EQ(got.count(u("S4新开房")), 0u);
}

TEST_P(HotelDay, YearComparisonByMonthAndWithoutRooms)
{
    // Clears the seeded lines so that only those below count, which also frees the IDs from 1 on.
    exec("DELETE FROM Hotel_XFMX");
    // 2026: three room-fee lines in March (one at the last second), one in April
    // at midnight; 2025: one in March. Goods add to all revenue only.
    const struct {
        const char* date;
        int isRoom;
        double amount, sump;
    } lines[] = {{"2026-03-01 00:00:00", 1, 1, 200}, {"2026-03-15 10:00:00", 1, 2, 360}, {"2026-03-31 23:59:59", 1, 1, 180},
                 {"2026-04-01 00:00:00", 1, 1, 190}, {"2026-03-15 10:00:00", 0, 3, 30},  {"2025-03-02 10:00:00", 1, 1, 150}};
    int id = 0;
    for (const auto& l : lines)
        exec("INSERT INTO Hotel_XFMX (ID, BillCode, CLName, IsRoom, Amount, SumP, XFDate) VALUES (?, 'S1', 'x', ?, ?, ?, ?)",
             {++id, l.isRoom, l.amount, l.sump, u(l.date)});
    auto r = run(2150);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.rs->RecordCount(), 12);
    std::map<int, std::map<QString, double>> m;
    for (; !r.rs->Eof(); r.rs->MoveNext())
        for (const char* c : {"SumFJS", "SumKFL", "SumFJFY", "PerPrice", "SumPrice", "SumFJSPre", "SumKFLPre", "SumPricePre"})
            m[r.rs->Int("MonthEx")][u(c)] = r.rs->Number(u(c));
    // Counts the room lines, not their amounts, which add up to 4. The line at midnight on 04-01
    // belongs to April.
    EXPECT_DOUBLE_EQ(m[3][u("SumFJS")], 3);
    // Here occupancy is a fraction of the rooms times the days in the month, about 0.016, and not
    // a percentage as in the business report.
    EXPECT_NEAR(m[3][u("SumKFL")], 3.0 / (6 * 31), 1e-9);
    EXPECT_DOUBLE_EQ(m[3][u("SumFJFY")], 740);
    // The average divides by the summed amount, 1 + 2 + 1, rather than by the three lines.
    EXPECT_DOUBLE_EQ(m[3][u("PerPrice")], 740.0 / 4);
    // The 740 for rooms plus 30 for goods.
    EXPECT_DOUBLE_EQ(m[3][u("SumPrice")], 770);
    EXPECT_DOUBLE_EQ(m[3][u("SumFJSPre")], 1);
    EXPECT_DOUBLE_EQ(m[3][u("SumPricePre")], 150);
    EXPECT_DOUBLE_EQ(m[4][u("SumFJS")], 1);
    EXPECT_DOUBLE_EQ(m[2][u("SumFJS")], 0);
    // A month without room lines must give 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(m[2][u("PerPrice")], 0);

    // Without rooms the occupancy is 0 and the run still ends with its rows.
    exec("DELETE FROM Hotel");
    r = run(2150);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.rs->RecordCount(), 12);
    for (r.rs->MoveFirst(); !r.rs->Eof(); r.rs->MoveNext())
        EXPECT_DOUBLE_EQ(r.rs->Number("SumKFL"), 0);
}

// Runs each test of the fixture once for every back end the list returns, with the back end's name
// in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, HotelDay, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace hotel_analyses_test
