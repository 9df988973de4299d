// Asset states, maintenance marks and plan dates and states.
#include "editions/EquipPlans.h"
#include "foundation/TreeKey.h"
#include "tests/editions/EditionsEnv.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace equip_plans_test {

using namespace mdlRpt;

// Runs the plan routines and compares what they leave behind with worked values. The two plain
// tests need no database: they cover the day thresholds of date plans and the reminder captions.
// The others share a fixture with one stored asset; they insert plans, services or running records
// by SQL, call a routine and read the columns back. Steps within a test build on rows left by
// earlier steps, so their order matters. DatePlanState, checked first against fixed numbers, later
// supplies an expected state that depends on today's date.
TEST(EquipPlanStates, DatePlansByDaysAhead)
{
    // Each pair is days ahead and expected state. The pairs sit on both sides of the boundaries:
    // -1 gives 2, 0 gives 3, 1 gives 4, 2 to 30 give 5, and 31 gives 6.
    const int cases[][2] = {{-5, 2}, {-1, 2}, {0, 3}, {1, 4}, {2, 5}, {30, 5}, {31, 6}, {400, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(DatePlanState(c[0]), c[1]) << c[0];
}

// A node of a catalogue tree, known by its key, shows its reminder count after its caption.
TEST(EquipPlanStates, ReminderCountsFollowTheCaptionsOfTheirNodes)
{
    QTreeWidget tree;
    auto* counted = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("会员生日提醒")});
    auto* other = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("库存预警")});
    SetTreeKey(counted, QStringLiteral("9401K"));
    SetTreeKey(other, QStringLiteral("9407K"));
    // Only the first node's key gets a count, so the second node shows that a key without a count
    // leaves its caption alone.
    RemindCounts().insert(QStringLiteral("9401K"), 3);
    MarkRemindCounts(&tree);
    // The counts live outside the tree and would otherwise still be there for later tests. The
    // captions are already marked, so clearing here does not affect the checks below.
    RemindCounts().clear();
    EXPECT_EQ(counted->text(0), QStringLiteral("会员生日提醒[3]"));
    EXPECT_EQ(other->text(0), QStringLiteral("库存预警"));
}

class EquipPlans : public editionstest::EditionsDb {
protected:
    void SetUp() override
    {
        editionstest::EditionsDb::SetUp();
        // A skip in the base SetUp returns from that function only. Without this check the insert
        // below would run with no account set open.
        if (IsSkipped())
            return;
        Run({QStringLiteral("Insert Into EquipMent (ID, Code, Name, UseState) Values (1, 'E1', '验光仪', '完好')")});
    }
    QString State() { return Text(QStringLiteral("Select UseState From EquipMent Where ID=1")); }
    // The id is the plan's own ID in Equip_WXJH, not the asset's ObjID.
    int PlanState(int id) { return static_cast<int>(Num(QStringLiteral("Select JHState From Equip_WXJH Where ID=?"), {id})); }
};

TEST_P(EquipPlans, RepairsMoveTheStateButNeverReviveAScrappedAsset)
{
    // The word passed in is not always the word stored: 在修 becomes 正在维修或检验, while 完好 is stored as
    // it is.
    UpdateEquipMentState(QStringLiteral("在修"), 1);
    EXPECT_EQ(State(), QStringLiteral("正在维修或检验"));
    UpdateEquipMentState(QStringLiteral("完好"), 1);
    EXPECT_EQ(State(), QStringLiteral("完好"));
    // The scrapped state is set by SQL, so the calls after it test the guard alone. Neither a new
    // inspection nor an empty state may replace it.
    Run({QStringLiteral("Update EquipMent Set UseState='已报废' Where ID=1")});
    UpdateEquipMentState(QStringLiteral("在检"), 1);
    EXPECT_EQ(State(), QStringLiteral("已报废"));
    UpdateEquipMentState(QString(), 1);
    EXPECT_EQ(State(), QStringLiteral("已报废"));
}

TEST_P(EquipPlans, AMaintenanceMarksTheRunningRecordsOfItsDay)
{
    // Both running records start unmarked and carry a time of day, while the calls pass a plain
    // date, so records must be matched by day. The stored service has level 二保, unlike the 一保
    // passed in mode 0, which shows where each mode takes its level from.
    Run({QStringLiteral("Insert Into Equip_YX (ID, ObjID, DateL, BY1, BY2) Values (1, 1, '2024-03-04 08:00:00', '', '')"),
         QStringLiteral("Insert Into Equip_YX (ID, ObjID, DateL, BY1, BY2) Values (2, 1, '2024-03-05 08:00:00', '', '')"),
         QStringLiteral("Insert Into Equip_WX (ID, ObjID, BillCode, WXDate, BYType) Values (1, 1, 'WX1', '2024-03-05 10:00:00', '二保')")});
    QString code = QStringLiteral("WX1"), level = QStringLiteral("一保");
    MarkEquipRunMaint(0, 1, code, level, QStringLiteral("2024-03-04"));
    EXPECT_EQ(Text(QStringLiteral("Select BY1 From Equip_YX Where ID=1")), QStringLiteral("WX1"));
    // Saved again for another day: the mark moves.
    MarkEquipRunMaint(0, 1, code, level, QStringLiteral("2024-03-05"));
    // Record 1 must lose WX1 when record 2 gains it; otherwise one service would be marked on two
    // days.
    EXPECT_EQ(Text(QStringLiteral("Select BY1 From Equip_YX Where ID=1")), QString());
    EXPECT_EQ(Text(QStringLiteral("Select BY1 From Equip_YX Where ID=2")), QStringLiteral("WX1"));
    // Mode 1 finds the day's maintenance and its level.
    QString found, foundLevel;
    // Both strings go in empty and come back filled from the Equip_WX row of 5 March. The same
    // call also writes the mark, in BY2 because the level found is 二保.
    MarkEquipRunMaint(1, 1, found, foundLevel, QStringLiteral("2024-03-05"));
    EXPECT_EQ(found, QStringLiteral("WX1"));
    EXPECT_EQ(foundLevel, QStringLiteral("二保"));
    EXPECT_EQ(Text(QStringLiteral("Select BY2 From Equip_YX Where ID=2")), QStringLiteral("WX1"));
}

TEST_P(EquipPlans, ServicesMoveDatePlansOnAndRecomputeStates)
{
    const QString today = Day(QDate::currentDate());
    // Plan 1 is monthly with no dates yet, plan 2 is monthly in state 0, and plan 3 has JHType 1
    // and is measured in running hours, with a limit of 100.
    Run({QStringLiteral("Insert Into Equip_WXJH (ID, ObjID, JHType, JHState, Period, PeriodUnit) Values (1, 1, 0, 6, 1, '月')"),
         QStringLiteral("Insert Into Equip_WXJH (ID, ObjID, JHType, JHState, Period, PeriodUnit, DateL, DateN) "
                        "Values (2, 1, 0, 0, 1, '月', '2024-01-01', '2024-02-01')"),
         QStringLiteral("Insert Into Equip_WXJH (ID, ObjID, JHType, JHState, Period, PeriodUnit, DateL, DateN) "
                        "Values (3, 1, 1, 1, 100, '小时', '2024-01-01', '2024-02-01')")});
    UpdatJHAllByID(QStringLiteral("Equip_WXJH"), QStringLiteral("2024-01-31"), 1);
    // One month after 31 January has no 31st to land on, so the date falls back to the last day of
    // February, the 29th in 2024.
    EXPECT_EQ(Text(QStringLiteral("Select DateN From Equip_WXJH Where ID=1")), QStringLiteral("2024-02-29"));
    EXPECT_EQ(PlanState(1), 2);  // long past
    UpdatJHAllByID(QStringLiteral("Equip_WXJH"), today, 1);
    // A month ahead is 28 to 31 days, which straddles the limit between states 5 and 6. The
    // expected state is therefore computed from today instead of being written as a number.
    EXPECT_EQ(PlanState(1), DatePlanState(QDate::currentDate().daysTo(QDate::currentDate().addMonths(1))));
    // A plan in state 0 keeps everything.
    UpdatJHAllByID(QStringLiteral("Equip_WXJH"), today, 2);
    EXPECT_EQ(Text(QStringLiteral("Select DateN From Equip_WXJH Where ID=2")), QStringLiteral("2024-02-01"));
    EXPECT_EQ(PlanState(2), 0);
    // Running hours: 100 is still in plan, 100.5 is over.
    Run({QStringLiteral("Insert Into Equip_YX (ID, ObjID, DateN, Period) Values (1, 1, '2024-01-02', 100)")});
    // Recomputes the state alone. The hours equal the period exactly, and the limit is inclusive.
    UndateJHState(QStringLiteral("Equip_WXJH"), 3);
    EXPECT_EQ(PlanState(3), 1);
    Run({QStringLiteral("Insert Into Equip_YX (ID, ObjID, DateN, Period) Values (2, 1, '2024-01-03', 0.5)")});
    UpdatJHAllByID(QStringLiteral("Equip_WXJH"), today, 3);
    EXPECT_EQ(PlanState(3), 7);
    // Although the call passed today as the service date, an hours plan keeps its next date; only
    // its state has moved, from 1 to 7.
    EXPECT_EQ(Text(QStringLiteral("Select DateN From Equip_WXJH Where ID=3")), QStringLiteral("2024-02-01"));
    // A service after the running records starts the count again.
    Run({QStringLiteral("Insert Into Equip_WX (ID, ObjID, WXDate) Values (1, 1, '2024-01-04')")});
    // The service of 4 January is later than the records of 2 and 3 January, so their 100.5 hours
    // no longer count.
    EXPECT_DOUBLE_EQ(GetEquipYXHours(QStringLiteral("Equip_WXJH"), 1), 0);
}

TEST_P(EquipPlans, InspectionDatesAndTheLastIssue)
{
    // The issue is stored in two rows: the header holds date and kind, and the detail row ties it
    // to the asset through PID.
    Run({QStringLiteral("Insert Into Equip_JYJH (ID, ObjID, JHType, JHState, Period, PeriodUnit, DateL, DateN) "
                        "Values (1, 1, 0, 5, 6, '月', '2024-01-10', '2024-07-10')"),
         QStringLiteral("Insert Into Equip_IOM (ID, BillCode, BillDate, ZCIOType) Values (1, 'IO1', '2024-03-01 09:00:00', '借出')"),
         QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID) Values (1, 1, 1)")});
    UpdateEquipMentJYDate(1, 1);
    // Period 6 and unit 月 are joined into one text on the asset, and the plan's next date is
    // copied beside it.
    EXPECT_EQ(Text(QStringLiteral("Select JYPeriod From EquipMent Where ID=1")), QStringLiteral("6月"));
    EXPECT_EQ(Text(QStringLiteral("Select JYDateN From EquipMent Where ID=1")), QStringLiteral("2024-07-10"));
    // The limit is a plain day but includes an issue at 09:00 on that day, and the stored time
    // comes back with it. One day earlier finds nothing and gives an empty text.
    EXPECT_EQ(GetEquipLastOutDate(1, QStringLiteral("2024-03-01")), QStringLiteral("2024-03-01 09:00:00"));
    EXPECT_EQ(GetEquipLastOutDate(1, QStringLiteral("2024-02-29")), QString());
}

// Runs the TEST_P cases once per database backend, so the SQL behind the routines has to give the
// same results on each.
INSTANTIATE_TEST_SUITE_P(Backends, EquipPlans, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace equip_plans_test
