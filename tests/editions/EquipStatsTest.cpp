// Month, quarter and year statistics of assets on worked cases.
#include "editions/EquipStats.h"
#include "tests/editions/EditionsEnv.h"

#include <QString>

namespace equip_stats_test {

using namespace mdlRpt;

// Checks the usage figures computed for an asset and the month, quarter and year rows that keep
// them. The fixture stores two assets; its helpers add repairs and movements to asset 1, while
// asset 2 stays without any. A test inserts its records first, then calls CalcEquipTJ, which
// returns the figure and also stores it, and reads the row back through Month or a query. Figures
// build up in the same rows across calls, so the calls must come before the reads. Expected values
// are small day counts that can be checked by hand.
class EquipStats : public editionstest::EditionsDb {
protected:
    void SetUp() override
    {
        editionstest::EditionsDb::SetUp();
        if (IsSkipped())
            return;
        Run({QStringLiteral("Insert Into EquipMent (ID, Code, Name) Values (1, 'E1', '验光仪')"),
             QStringLiteral("Insert Into EquipMent (ID, Code, Name) Values (2, 'E2', '磨边机')")});
    }
    // The type is read as UTF-8 because it holds Chinese text, which Latin-1 would garble; the
    // dates are plain ASCII.
    void Repair(int id, const char* from, const char* to, const char* type = "维修")
    {
        Exec(acc(), QStringLiteral("Insert Into Equip_WX (ID, ObjID, WXDate, WXEndDate, WXType) Values (?, 1, ?, ?, ?)"),
             {id, QString::fromLatin1(from), QString::fromLatin1(to), QString::fromUtf8(type)});
    }
    void Move(int id, const char* date, const char* kind)
    {
        // One id serves as header ID, detail ID and PID, so every movement has exactly one line
        // and a test must not use an id twice.
        Exec(acc(), QStringLiteral("Insert Into Equip_IOM (ID, BillCode, BillDate, ZCIOType) Values (?, ?, ?, ?)"),
             {id, QStringLiteral("IO%1").arg(id), QString::fromLatin1(date), QString::fromUtf8(kind)});
        Exec(acc(), QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID) Values (?, ?, 1)"), {id, id});
    }
    double Month(const char* col, int month)
    {
        // The column name is put into the text because SQL cannot bind a column as a parameter;
        // the month is bound. The year is fixed at 2024, so test data has to fall in that year.
        return Num(QStringLiteral("Select %1 From Equip_TJD Where ObjID=1 And TJYear=2024 And TJMonth=?").arg(QLatin1String(col)),
                   {month});
    }
};

TEST(EquipSeasons, MonthsMapToQuarters)
{
    // First and last months of the quarters, then values outside 1 to 12, which give 0 and not a
    // quarter.
    const int cases[][2] = {{1, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 3}, {9, 3}, {10, 4}, {12, 4}, {0, 0}, {13, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MonthToSeason(c[0]), c[1]) << c[0];
}

TEST_P(EquipStats, IntactDaysCountClippedRepairsAndNeverGoNegative)
{
    // The part in February is cut off, leaving 1, 2 and 3 March. The last day counts whole
    // although the repair ends at 18:00.
    Repair(1, "2024-02-25", "2024-03-03 18:00:00");  // 3 days of March
    Repair(2, "2024-03-10 08:00:00", "2024-03-10 17:00:00");  // 1 day
    Repair(3, "2024-03-12", "2024-03-20", "保养");  // routine maintenance counts nothing
    Repair(4, "2024-03-15", "");  // no end: not selected
    // The base of 22 less 3 and 1 repair days gives 18. Counting the 保养 of 12 to 20 March would
    // take off 9 more.
    EXPECT_DOUBLE_EQ(CalcEquipTJ(QStringLiteral("WHDays"), 1, 2024, 3), 18);
    EXPECT_DOUBLE_EQ(Month("WHDays", 3), 18);
    EXPECT_DOUBLE_EQ(Month("ZDDays", 3), 22);
    // Without repairs the month has the whole base.
    EXPECT_DOUBLE_EQ(CalcEquipTJ(QStringLiteral("whdays"), 1, 2024, 4), 22);
    // More repair days than the base leave 0, not a negative figure.
    Repair(5, "2024-05-01", "2024-05-31");
    // The repair covers all 31 days of May, so 22 - 31 would be -9 without the lower limit. The
    // lower-case name reaches the same figure as WHDays above.
    EXPECT_DOUBLE_EQ(CalcEquipTJ(QStringLiteral("whdays"), 1, 2024, 5), 0);
}

TEST_P(EquipStats, DaysLentOutFollowTheMovementsAndTheCeiling)
{
    Move(1, "2024-03-05 09:00:00", "借出");
    Move(2, "2024-03-20 10:00:00", "还入");
    // Both end days count and the time of day does not: 20 - 5 + 1 = 16.
    EXPECT_DOUBLE_EQ(CalcEquipTJ(QStringLiteral("ckdays"), 1, 2024, 3), 16);
    // Lent on the 28th of a 30-day month and not returned.
    Move(3, "2024-04-28", "借出");
    // With no return, the days run to the end of the month: 28, 29 and 30 April. This open loan is
    // also what makes the asset count as out in May.
    EXPECT_DOUBLE_EQ(CalcEquipTJ(QStringLiteral("ckdays"), 1, 2024, 4), 3);
    // Out all of May without a line: capped at the 22 scheduled days.
    EXPECT_DOUBLE_EQ(CalcEquipTJ(QStringLiteral("ckdays"), 1, 2024, 5), 22);
    // The stored figure is the capped one too, not the 31 calendar days.
    EXPECT_DOUBLE_EQ(Month("LYDays", 5), 22);
    // An asset never moved is in and counts nothing.
    EXPECT_EQ(GetSBIOState(2, QStringLiteral("2024-05-01")), QStringLiteral("还入"));
    EXPECT_DOUBLE_EQ(CalcEquipTJ(QStringLiteral("ckdays"), 2, 2024, 5), 0);
}

TEST_P(EquipStats, RepairsWhileLentOutAreOnSiteFaultDays)
{
    // Out from 1 to 21 March, 21 days with both ends, and the three repair days lie wholly inside
    // that time.
    Move(1, "2024-03-01", "借出");
    Move(2, "2024-03-21", "还入");
    Repair(1, "2024-03-10", "2024-03-12");
    CalcEquipTJ(QStringLiteral("ckdays"), 1, 2024, 3);  // 21 days
    CalcEquipTJ(QStringLiteral("whdays"), 1, 2024, 3);
    // The fault days are the overlap of repair and loan, 10 to 12 March. The rest of the loan is
    // 21 - 3 = 18 days, whereas taking the repair from the base of 22 would give 19.
    EXPECT_DOUBLE_EQ(Month("XCGZDays", 3), 3);
    EXPECT_DOUBLE_EQ(Month("XCWHDays", 3), 18);
    // March is the one month computed in quarter 1, so the quarter shows the same 18.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select XCWHDays From Equip_TJS Where ObjID=1 And TJYear=2024 And TJSeason=1")), 18);
}

TEST_P(EquipStats, OverlappingUsePeriodsCountOnce)
{
    Run({QStringLiteral("Insert Into Equip_SYD (ID, ObjID, SYBeginDate, SYEndDate) Values (1, 1, '2024-03-01', '2024-03-10')"),
         QStringLiteral("Insert Into Equip_SYD (ID, ObjID, SYBeginDate, SYEndDate) Values (2, 1, '2024-03-05', '2024-03-12')"),
         QStringLiteral("Insert Into Equip_SYD (ID, ObjID, SYBeginDate, SYEndDate) Values (3, 1, '2024-03-30', '2024-04-10')")});
    // The first two periods merge into 1 to 12 March, 12 days instead of 10 + 8. The third is cut
    // at the month's end and adds the 30th and 31st, which makes 14.
    EXPECT_DOUBLE_EQ(CalcEquipTJ(QStringLiteral("sydays"), 1, 2024, 3), 14);
    EXPECT_DOUBLE_EQ(Month("LYDays", 3), 14);
}

TEST_P(EquipStats, MonthQuarterAndYearRowsRollUpWithDecimals)
{
    // Quarter fractions are exact in binary, so the sums compare without rounding, and a column
    // that dropped decimals would show up at once.
    Run({QStringLiteral("Insert Into Equip_YX (ID, ObjID, DateN, DateL, Period) Values (1, 1, '2024-02-03', '2024-02-03', 4.25)"),
         QStringLiteral("Insert Into Equip_YX (ID, ObjID, DateN, DateL, Period) Values (2, 1, '2024-03-04', '2024-03-04', 6.25)"),
         QStringLiteral("Insert Into Equip_YX (ID, ObjID, DateN, DateL, Period) Values (3, 1, '2024-04-04', '2024-04-05', 2)")});
    EXPECT_DOUBLE_EQ(CalcEquipTJ(QStringLiteral("yzhours"), 1, 2024, 2), 4.25);
    EXPECT_DOUBLE_EQ(CalcEquipTJ(QStringLiteral("yzhours"), 1, 2024, 3), 6.25);
    EXPECT_DOUBLE_EQ(CalcEquipTJ(QStringLiteral("yzhours"), 1, 2024, 4), 2);
    const QString q = QStringLiteral("Select %1 From Equip_TJS Where ObjID=1 And TJYear=2024 And TJSeason=?");
    // The quarter holds the sum, 4.25 + 6.25 = 10.5, and the numbered columns hold its months by
    // position: yzhours2 is February here, while yzhours1 of quarter 2 is April.
    EXPECT_DOUBLE_EQ(Num(q.arg(QLatin1String("yzhours")), {1}), 10.5);
    EXPECT_DOUBLE_EQ(Num(q.arg(QLatin1String("yzhours2")), {1}), 4.25);
    EXPECT_DOUBLE_EQ(Num(q.arg(QLatin1String("yzhours3")), {1}), 6.25);
    EXPECT_DOUBLE_EQ(Num(q.arg(QLatin1String("yzhours1")), {2}), 2);
    // January was never computed and has no row, so the quarter's base is 2 x 22 = 44, not 66.
    EXPECT_DOUBLE_EQ(Num(q.arg(QLatin1String("ZDDays")), {1}), 44);
    // A quarter row is dated with the first day of its quarter.
    EXPECT_EQ(Text(QStringLiteral("Select TJDate From Equip_TJS Where ObjID=1 And TJSeason=2")), QStringLiteral("2024-04-01"));
    const QString y = QStringLiteral("Select %1 From Equip_TJY Where ObjID=1 And TJYear=2024");
    // In the year row the numbered columns stand for quarters: 10.5 + 2 = 12.5.
    EXPECT_DOUBLE_EQ(Num(y.arg(QLatin1String("yzhours"))), 12.5);
    EXPECT_DOUBLE_EQ(Num(y.arg(QLatin1String("yzhours1"))), 10.5);
    EXPECT_DOUBLE_EQ(Num(y.arg(QLatin1String("yzhours2"))), 2);
    EXPECT_DOUBLE_EQ(CalcEquipTJ(QStringLiteral("xclydays"), 1, 2024, 4), 1);
    // One row per asset and period, however often it is computed.
    CalcEquipTJ(QStringLiteral("yzhours"), 1, 2024, 3);
    // Three months, February to April, fall in two quarters of one year. Computing March again
    // must reuse its row; a second one would also double the hours in the rollups.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_TJD")), 3);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_TJS")), 2);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_TJY")), 1);
    // Cumulative hours outside a record touch no table.
    EXPECT_DOUBLE_EQ(CalcEquipTJ(QStringLiteral("ljyzhours"), 1, 2024, 3, 2), 6.25);
    // The 6.25 returned above is March's own hours, without February's 4.25, and the month table
    // still has its three rows.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_TJD")), 3);
}

TEST_P(EquipStats, PreparingAMonthAddsMissingRowsOnly)
{
    // Month 0 names no month, so no rows are prepared.
    CalcAllEquipTJ(2024, 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_TJD")), 0);
    Repair(1, "2024-03-01", "2024-03-02");
    // Creates asset 1's March row with 22 - 2 = 20 before the preparation runs, which then has
    // just asset 2's row to add.
    CalcEquipTJ(QStringLiteral("whdays"), 1, 2024, 3);
    CalcAllEquipTJ(2024, 3);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_TJD Where TJMonth=3")), 2);
    // A preparation that overwrote existing rows would put the base of 22 here.
    EXPECT_DOUBLE_EQ(Month("WHDays", 3), 20);  // kept
    // Asset 2 has no repairs, so its new row starts at the full base, and the preparation carries
    // it up to the year.
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select WHDays From Equip_TJY Where ObjID=2 And TJYear=2024")), 22);
}

// Repeats the database cases per backend; the quarter mapping is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Backends, EquipStats, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace equip_stats_test
