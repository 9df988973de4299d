// Scrapping, rents, lease states and ages, and the once-a-day rule.
#include "editions/DailyJobs.h"
#include "platform/msgbox/MsgBox.h"
#include "tests/editions/EditionsEnv.h"

#include <QDate>
#include <QString>

namespace daily_jobs_test {

using namespace mdlSystem;

// Checks the count of completed years on fixed dates, and the daily jobs on rows whose dates are
// set relative to the current day. The first needs no database; the jobs run once per backend. A
// job is judged by the columns it changes and, where it reports to the user, by the messages
// collected through msgbox::TakeShown. Running a job a second time shows whether it leaves
// finished work alone.
TEST(DailyJobYears, OnlyAnniversariesReachedCount)
{
    // The cases sit on both sides of the anniversary: June 14 gives 23 years, June 15 gives 24.
    // Someone born on February 29 completes a year on February 28 when the year has no 29th. A
    // null start date gives 0.
    struct Case {
        QDate from, today;
        int years;
    } const cases[] = {
        {{2000, 6, 15}, {2024, 6, 14}, 23}, {{2000, 6, 15}, {2024, 6, 15}, 24}, {{2000, 2, 29}, {2023, 2, 27}, 22},
        {{2000, 2, 29}, {2023, 2, 28}, 23}, {{2000, 2, 29}, {2024, 2, 29}, 24}, {{1990, 12, 31}, {2024, 1, 1}, 33},
        {{}, {2024, 1, 1}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YearsCompleted(c.from, c.today), c.years) << c.from.toString().toStdString();
}

class DailyJobs : public editionstest::EditionsDb {
protected:
    // Read once per test, so the seeded dates and the expected ones start from the same day. The
    // jobs are called without a date.
    QDate today = QDate::currentDate();
};

TEST_P(DailyJobs, AssetsPastTheirLifeAreScrappedOnce)
{
    // With a life of one year, 366 days of use are past the limit.
    Exec(acc(), QStringLiteral("Insert Into EquipMent (ID, Code, Name, BeginDate, UseYears, UseState) Values (1, 'E1', '旧', ?, 1, '完好')"),
         {Day(today.addDays(-366))});
    // Exactly 365 days are not yet past it, so E2 must stay 完好.
    Exec(acc(), QStringLiteral("Insert Into EquipMent (ID, Code, Name, BeginDate, UseYears, UseState) Values (2, 'E2', '到期', ?, 1, '完好')"),
         {Day(today.addDays(-365))});
    // Without a begin date no age can be worked out, and the asset is left alone.
    Exec(acc(), QStringLiteral("Insert Into EquipMent (ID, Code, Name, UseYears, UseState) Values (3, 'E3', '无日期', 1, '完好')"));
    EquipAutoBF();
    auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("自动报废成功，共报废 1个资产！\r[E1]旧\r"));
    EXPECT_EQ(Text(QStringLiteral("Select UseState From EquipMent Where ID=2")), QStringLiteral("完好"));
    // E1 is scrapped by now and must not be counted again. The single message found afterwards
    // also shows that TakeShown removed the earlier one.
    EquipAutoBF();
    shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("无有效的报废资产信息！"));
}

TEST_P(DailyJobs, RentRunsFromTheLendingToTheReturnOrToday)
{
    Run({QStringLiteral("Insert Into EquipMent (ID, Code, Name, DayRent) Values (1, 'E1', 'A', 2.5)"),
         QStringLiteral("Insert Into EquipMent (ID, Code, Name, DayRent) Values (2, 'E2', 'B', 3)")});
    // Never returned, so the rent runs until today: 10 days at 2.5 make 25.
    Exec(acc(), QStringLiteral("Insert Into Equip_IO (ID, ObjID, ZCIOType, JCDate) Values (1, 1, '借出', ?)"), {Day(today.addDays(-10))});
    Exec(acc(), QStringLiteral("Insert Into Equip_IO (ID, ObjID, ZCIOType, JCDate) Values (2, 2, '借出', ?)"), {Day(today.addDays(-10))});
    // This return closes the lending of row 2 after 4 days, and 4 times 3 makes 12.
    Exec(acc(), QStringLiteral("Insert Into Equip_IO (ID, ObjID, ZCIOType, JCDate) Values (3, 2, '还入', ?)"), {Day(today.addDays(-6))});
    // Lent again today, so 0 days are due. The older return must not be matched with this lending.
    Exec(acc(), QStringLiteral("Insert Into Equip_IO (ID, ObjID, ZCIOType, JCDate) Values (4, 2, '借出', ?)"), {Day(today)});
    EquipAutoCalcRent();
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumRent From Equip_IO Where ID=1")), 25);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumRent From Equip_IO Where ID=2")), 12);
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select SumRent From Equip_IO Where ID=4")), 0);
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    // The 3 counts lendings, rows 1, 2 and 4, although they belong to two assets.
    EXPECT_EQ(shown[0].text, QStringLiteral("自动计算日租金成功，共有 3个资产！\r"));
}

TEST_P(DailyJobs, LeaseStatesFollowTheContractsInForce)
{
    const QString past = Day(today.addDays(-30)), future = Day(today.addDays(30)), yesterday = Day(today.addDays(-1));
    // Each place starts in a state other than the expected one, so a job that does nothing fails
    // all three checks.
    Run({QStringLiteral("Insert Into HT_ZWB (ID, Code, ZLState) Values (1, 'P1', '未租')"),
         QStringLiteral("Insert Into HT_ZWB (ID, Code, ZLState) Values (2, 'P2', '出租')"),
         QStringLiteral("Insert Into HT_ZWB (ID, Code, ZLState) Values (3, 'P3', '未租')")});
    // Contracts refer to a place by its code in ZLCode. This one is in force with HTSFType 1,
    // which makes P1 出租.
    Exec(acc(), QStringLiteral("Insert Into HTB (ID, Code, ZLCode, BeginDate, EndDate, HTSFType) Values (1, 'H1', 'P1', ?, ?, 1)"), {past, future});
    // Ended yesterday, so it no longer counts and P2 falls back to 未租.
    Exec(acc(), QStringLiteral("Insert Into HTB (ID, Code, ZLCode, BeginDate, EndDate, HTSFType) Values (2, 'H2', 'P2', ?, ?, 1)"), {past, yesterday});
    // Also in force, but HTSFType -1 turns the result into 承租.
    Exec(acc(), QStringLiteral("Insert Into HTB (ID, Code, ZLCode, BeginDate, EndDate, HTSFType) Values (3, 'H3', 'P3', ?, ?, -1)"), {past, future});
    EXPECT_TRUE(HTZWAutoCalc());
    const QString q = QStringLiteral("Select ZLState From HT_ZWB Where Code=?");
    EXPECT_EQ(Text(q, {QStringLiteral("P1")}), QStringLiteral("出租"));
    EXPECT_EQ(Text(q, {QStringLiteral("P2")}), QStringLiteral("未租"));
    EXPECT_EQ(Text(q, {QStringLiteral("P3")}), QStringLiteral("承租"));
}

TEST_P(DailyJobs, AgesRunOnceADayAndAFailedRunIsTriedAgain)
{
    // The 30th birthday is tomorrow, so the age is still 29, while the fifth year of work is
    // completed today.
    Exec(acc(), QStringLiteral("Insert Into RS_Employee (ID, Code, Name, Birthday, RZDate) Values (1, 'Y1', '张', ?, ?)"),
         {Day(today.addYears(-30).addDays(1)), Day(today.addYears(-5))});
    // The parameter holds the day of the last good run; yesterday makes the job due.
    ASSERT_TRUE(SetParmValue(QStringLiteral("RSAutoCalcAge"), Day(today.addDays(-1))));
    RunDailyCalc(QStringLiteral("RS_Employee"), false);
    EXPECT_EQ(Num(QStringLiteral("Select Age From RS_Employee Where ID=1")), 29);
    EXPECT_EQ(Num(QStringLiteral("Select WorkYears From RS_Employee Where ID=1")), 5);
    EXPECT_EQ(GetParmValue(QStringLiteral("RSAutoCalcAge"), {}), Day(today));
    // Not again today.
    Run({QStringLiteral("Update RS_Employee Set Age=0")});
    RunDailyCalc(QStringLiteral("rs_employee"), false);
    EXPECT_EQ(Num(QStringLiteral("Select Age From RS_Employee Where ID=1")), 0);
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    // Forced: runs and tells.
    RunDailyCalc(QStringLiteral("RS_Employee"), true);
    EXPECT_EQ(Num(QStringLiteral("Select Age From RS_Employee Where ID=1")), 29);
    // The forced run leaves one message, whereas the runs before it were silent.
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
    // A job that fails keeps the last good day, so the next load tries again.
    ASSERT_TRUE(SetParmValue(QStringLiteral("RSAutoCalcAge"), Day(today.addDays(-1))));
    // Renaming the table makes the job's statements fail, while the call below still asks for the
    // job under the usual name.
    Run({QStringLiteral("Alter Table RS_Employee Rename To RS_Gone")});
    RunDailyCalc(QStringLiteral("RS_Employee"), false);
    // Had the failed run stored today, the job would count as done and not run again until
    // tomorrow.
    EXPECT_EQ(GetParmValue(QStringLiteral("RSAutoCalcAge"), {}), Day(today.addDays(-1)));
}

INSTANTIATE_TEST_SUITE_P(Backends, DailyJobs, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace daily_jobs_test
