// The roll-up of child records into their parents, on real account-set tables.
#include "forms/ControlItems.h"
#include "forms/FormsWindows.h"
#include "forms/ParentTotals.h"
#include "platform/db/Transaction.h"
#include "shell/WindowClasses.h"
#include "tests/forms/FormsEnv.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using namespace forms;

namespace parent_totals_test {

// Each TEST_P body runs against an account set: it writes child and parent rows with plain SQL,
// calls Roll for one child table, then reads the parent's columns back with SQL. Nothing here
// inspects how the roll-up works, so the expected values are the contract. Rows stay for the whole
// test body, so loops that reuse an ID have to delete their rows first.
class Rollups : public formstest::AccountSet {
protected:
    // Statements run in the order given, so deletes can be listed before the inserts that reuse
    // their IDs. The text goes in as it stands, without bound values, which is why a quote inside
    // a literal has to be doubled.
    void Run(std::initializer_list<const char*> statements)
    {
        for (const char* s : statements)
            Exec(acc(), QString::fromUtf8(s));
    }
    // Number and Text both convert this QVariant, so a Null column reads as 0 or as an empty
    // string. A check for 0 or QString() therefore proves a write only where the column was seeded
    // with something else first.
    QVariant Value(const char* sql) { return acc().Scalar(QString::fromUtf8(sql)); }
    double Number(const char* sql) { return Value(sql).toDouble(); }
    QString Text(const char* sql) { return Value(sql).toString(); }
    // The defaults describe a roll-up with no entry window behind it: no record ID and no
    // controls. Tests of tables that take their data from the window's fields pass a control set
    // as the last argument. The table name is passed on exactly as typed, so the mixed spellings
    // in the tests also check that case does not matter.
    bool Roll(const char* table, int parentId, int recordId = 0, const ControlItems* items = nullptr)
    {
        return UpdateParentTotals(items, QString::fromUtf8(table), parentId, recordId);
    }
};

// ---------------------------------------------------------------- members

struct MemberExpect {
    // The cases fill this by position, so the order has to stay that of TotalJE, TotalJF, TotalXF
    // and TotalXFCZK in MemberTotalsOf.
    double balance, points, spending, cardSpending;
};

MemberExpect MemberTotalsOf(db::Connection& c, int id)
{
    auto rs = c.OpenRecordset(QStringLiteral("Select TotalJE, TotalJF, TotalXF, TotalXFCZK From Member Where ID=?"), {id});
    // A missing member gives -999 in all four fields, a value no case expects, so a lost row
    // cannot pass for a member whose totals are zero.
    if (!rs || rs->RecordCount() == 0)
        return {-999, -999, -999, -999};
    rs->MoveFirst();
    return {rs->Number(QStringLiteral("TotalJE")), rs->Number(QStringLiteral("TotalJF")),
            rs->Number(QStringLiteral("TotalXF")), rs->Number(QStringLiteral("TotalXFCZK"))};
}

// Checks the four member totals against payments in Mem_Pay, sales in JXC_IOCK and front-desk
// bills in Hotel_SFB. Whichever of the three tables triggers the recount, all the sources count:
// the stored-value case is started by Mem_Pay and still takes the sale off the balance.
TEST_P(Rollups, MemberTotalsFollowPaymentsBillsAndFrontDesk)
{
    // The table field names the child table whose change is reported; the rows may lie in other
    // tables as well. Its spelling varies between cases, as in mem_pay, Mem_Pay and MEM_PAY.
    struct Case {
        const char* name;
        std::vector<const char*> rows;
        const char* table;
        MemberExpect expect;
    };
    // The balance is JFValue less what was paid by card: 500 - 120 = 380, while a cash sale leaves
    // 500. A row with FlagE -1 is skipped, so 500 - 30 = 470. InOutType -1 adds to spending and 1
    // takes off: 100 - 40 = 60. Points are 100 - 30 for type 47 + 5 for type 46 = 75. Front-desk
    // rows belong to a member by CustomerCode, not ObjID: 50 + 20 = 70 spent, of which 50 by card.
    // With a deposit, 600 + 300 = 900 is spent, but the card paid 100 + 0.
    const Case cases[] = {
        {"nothing", {}, "mem_pay", {0, 0, 0, 0}},
        {"stored-value sale",
         {"Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 7, 500, 0)",
          "Insert Into JXC_IOCK (ID, Code, ObjID, OrderType, TotalPrice, InOutType, SKMode) "
          "Values (1, 'S1', 7, 41, 120, -1, '储值卡扣除')"},
         "Mem_Pay",
         {380, 0, 120, 120}},
        {"cash sale",
         {"Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 7, 500, 0)",
          "Insert Into JXC_IOCK (ID, Code, ObjID, OrderType, TotalPrice, InOutType, SKMode) "
          "Values (1, 'S1', 7, 41, 120, -1, '现金')"},
         "JXC_IOCK",
         {500, 0, 120, 0}},
        {"a void sale is no spending",
         {"Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 7, 500, 0)",
          "Insert Into JXC_IOCK (ID, Code, ObjID, OrderType, TotalPrice, InOutType, SKMode, FlagE) "
          "Values (1, 'S1', 7, 41, 120, -1, '储值卡扣除', -1)",
          "Insert Into JXC_IOCK (ID, Code, ObjID, OrderType, TotalPrice, InOutType, SKMode) "
          "Values (2, 'S2', 7, 41, 30, -1, '储值卡扣除')"},
         "jxc_iock",
         {470, 0, 30, 30}},
        {"a return takes spending off",
         {"Insert Into JXC_IOCK (ID, Code, ObjID, OrderType, TotalPrice, InOutType) Values (1, 'S1', 7, 41, 100, -1)",
          "Insert Into JXC_IOCK (ID, Code, ObjID, OrderType, TotalPrice, InOutType) Values (2, 'T1', 7, 42, 40, 1)"},
         "JXC_IOCK",
         {0, 0, 60, 0}},
        {"points of types 46 and 47",
         {"Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 7, 0, 100)",
          "Insert Into JXC_IOCK (ID, Code, ObjID, OrderType, TotalJF) Values (1, 'J1', 7, 47, 30)",
          "Insert Into JXC_IOCK (ID, Code, ObjID, OrderType, TotalJF) Values (2, 'J2', 7, 46, 5)",
          "Insert Into JXC_IOCK (ID, Code, ObjID, OrderType, TotalJF) Values (3, 'J3', 7, 41, 1000)"},
         "MEM_PAY",
         {0, 75, 0, 0}},
        {"front desk by member code",
         {"Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 7, 200, 0)",
          "Insert Into Hotel_SFB (ID, ObjID, CustomerCode, TotalPrice, SSMoney, SKMode) "
          "Values (1, 99, 'M7', 50, 50, '储值卡扣除')",
          "Insert Into Hotel_SFB (ID, ObjID, CustomerCode, TotalPrice, SSMoney, SKMode) "
          "Values (2, 7, 'M8', 70, 70, '储值卡扣除')",
          "Insert Into Hotel_SFB (ID, ObjID, CustomerCode, TotalPrice, SSMoney, SKMode) "
          "Values (3, 7, 'M7', 20, 20, '现金')"},
         "hotel_sfb",
         {150, 0, 70, 50}},
        // A payment recounted (an import of payments) counts the front desk as
        // a check-out does: card payments there come off the balance.
        {"a payment counts the front desk's card payments",
         {"Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 7, 1000, 0)",
          "Insert Into JXC_IOCK (ID, Code, ObjID, OrderType, TotalPrice, InOutType, SKMode) "
          "Values (1, 'S1', 7, 41, 300, -1, '储值卡扣除')",
          "Insert Into Hotel_SFB (ID, ObjID, CustomerCode, TotalPrice, SSMoney, SKMode) "
          "Values (1, 99, 'M7', 200, 200, '储值卡扣除')"},
         "mem_pay",
         {500, 0, 500, 500}},
        // The card pays what a check-out leaves after the deposit, signed and
        // voucher amounts; a deposit above the bill takes nothing off the card.
        {"a front-desk card payment takes what the card paid",
         {"Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 7, 1000, 0)",
          "Insert Into Hotel_SFB (ID, ObjID, CustomerCode, TotalPrice, SSMoney, SKMode) "
          "Values (1, 99, 'M7', 600, 100, '储值卡扣除')",
          "Insert Into Hotel_SFB (ID, ObjID, CustomerCode, TotalPrice, SSMoney, SKMode) "
          "Values (2, 99, 'M7', 300, -200, '储值卡扣除')"},
         "hotel_sfb",
         {900, 0, 900, 100}},
        {"another member's rows do not count",
         {"Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 8, 500, 9)"},
         "mem_pay",
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The case name is attached to any failure below, since all the cases share the same check
        // lines.
        SCOPED_TRACE(c.name);
        // The cases reuse ID 1 and member 7, so every table they touch is emptied first. The
        // member starts with 11, 22, 33 and 44, so an expected 0 has to be written by the roll-up
        // and cannot be a leftover.
        Run({"Delete From Member", "Delete From Mem_Pay", "Delete From JXC_IOCK", "Delete From Hotel_SFB",
             "Insert Into Member (ID, Code, Name, TotalJE, TotalJF, TotalXF, TotalXFCZK) "
             "Values (7, 'M7', '张三', 11, 22, 33, 44)"});
        for (const char* row : c.rows)
            Exec(acc(), QString::fromUtf8(row));
        EXPECT_TRUE(Roll(c.table, 7));
        const MemberExpect got = MemberTotalsOf(acc(), 7);
        EXPECT_DOUBLE_EQ(got.balance, c.expect.balance);
        EXPECT_DOUBLE_EQ(got.points, c.expect.points);
        EXPECT_DOUBLE_EQ(got.spending, c.expect.spending);
        EXPECT_DOUBLE_EQ(got.cardSpending, c.expect.cardSpending);
    }
}

// The grade is the one whose threshold in Mem_Grade the points exceed, and its discount goes into
// YHAgio along with the name. The first grades used are those the account set already holds; the
// test inserts none until its last step.
TEST_P(Rollups, MemberGradeFollowsThePointsAndStaysBelowEveryThreshold)
{
    Run({"Insert Into Member (ID, Code, Name, MemGrade, YHAgio) Values (7, 'M7', '张三', '', 1)",
         "Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 7, 0, 6000)"});
    // 6000 points lift a member with no grade and a discount of 1 straight to the grade with
    // discount 0.9, without passing through the lower one.
    ASSERT_TRUE(Roll("mem_pay", 7));
    EXPECT_EQ(Text("Select MemGrade From Member Where ID=7"), QStringLiteral("金卡会员"));
    EXPECT_DOUBLE_EQ(Number("Select YHAgio From Member Where ID=7"), 0.9);

    // Points spent: down to the grade the points still reach.
    Run({"Insert Into JXC_IOCK (ID, Code, ObjID, OrderType, TotalJF) Values (1, 'J1', 7, 47, 4500)"});
    // 6000 - 4500 leaves 1500 points, so the grade goes down as well as up and the discount moves
    // with it to 0.95.
    ASSERT_TRUE(Roll("jxc_iock", 7));
    EXPECT_EQ(Text("Select MemGrade From Member Where ID=7"), QStringLiteral("银卡会员"));
    EXPECT_DOUBLE_EQ(Number("Select YHAgio From Member Where ID=7"), 0.95);

    // A threshold is not reached by equal points.
    Run({"Update JXC_IOCK Set TotalJF=1000 Where ID=1"});
    // 6000 - 1000 = 5000 is exactly the upper threshold. The comparison is strict, so the member
    // stays on the lower grade; a change to greater-or-equal would fail here.
    ASSERT_TRUE(Roll("jxc_iock", 7));
    EXPECT_DOUBLE_EQ(Number("Select TotalJF From Member Where ID=7"), 5000);
    EXPECT_EQ(Text("Select MemGrade From Member Where ID=7"), QStringLiteral("银卡会员"));

    // Points that exceed no threshold leave grade and discount as they are.
    Run({"Update JXC_IOCK Set TotalJF=7000 Where ID=1"});
    // 6000 - 7000 = -1000. The negative total is stored as it is, not cut off at zero, while the
    // grade and discount of the previous recount remain.
    ASSERT_TRUE(Roll("jxc_iock", 7));
    EXPECT_DOUBLE_EQ(Number("Select TotalJF From Member Where ID=7"), -1000);
    EXPECT_EQ(Text("Select MemGrade From Member Where ID=7"), QStringLiteral("银卡会员"));
    EXPECT_DOUBLE_EQ(Number("Select YHAgio From Member Where ID=7"), 0.95);

    // Grades changed since count at the next recount.
    Run({"Delete From Mem_Grade", "Insert Into Mem_Grade (ID, Name, Data, Agio) Values (1, '唯一等级', -2000, 0.5)"});
    // The points are still -1000, which exceeds the new threshold of -2000, so the new grade and
    // its 0.5 apply. Grades kept from an earlier recount would fail this.
    ASSERT_TRUE(Roll("jxc_iock", 7));
    EXPECT_EQ(Text("Select MemGrade From Member Where ID=7"), QStringLiteral("唯一等级"));
    EXPECT_DOUBLE_EQ(Number("Select YHAgio From Member Where ID=7"), 0.5);
}

// True means that nothing failed, not that something was written: an empty name, a table without a
// roll-up and a parent that does not exist all return true.
TEST_P(Rollups, UnknownTablesAndMissingParentsWriteNothing)
{
    Run({"Insert Into Member (ID, Code, Name, TotalJE, MemGrade) Values (7, 'M7', '张三', 11, '金卡会员')",
         "Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 7, 500, 0)"});
    EXPECT_TRUE(Roll("", 7));
    EXPECT_TRUE(Roll("Pub_Goods", 7));
    EXPECT_TRUE(Roll("mem_pay", 8));  // no such member
    // The payment of 500 is there to be counted, so any recount of member 7 would have replaced
    // the 11.
    EXPECT_DOUBLE_EQ(Number("Select TotalJE From Member Where ID=7"), 11);
    // Member is a parent here, not a child table, so it has no roll-up of its own. The second name
    // checks that this lookup ignores case too.
    EXPECT_FALSE(HasParentTotals(QStringLiteral("member")));
    EXPECT_TRUE(HasParentTotals(QStringLiteral("Ht_Fj_Gzzb")));
}

// The roll-up has to work while its caller holds an open transaction, and its writes share that
// transaction's fate. The first half rolls the caller back after a success; the second commits the
// caller after a roll-up that failed.
TEST_P(Rollups, RunsInsideTheCallersTransaction)
{
    Run({"Insert Into Member (ID, Code, Name, TotalJE) Values (7, 'M7', '张三', 11)",
         "Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 7, 500, 0)"});
    {
        db::Transaction tx(acc());
        ASSERT_TRUE(Roll("mem_pay", 7));
        // Read before the rollback, this shows that the 500 was really written; without it, the 11
        // below could also come from a roll-up that did nothing.
        EXPECT_DOUBLE_EQ(Number("Select TotalJE From Member Where ID=7"), 500);
        tx.Rollback();
    }
    EXPECT_DOUBLE_EQ(Number("Select TotalJE From Member Where ID=7"), 11);

    // A failing step leaves none of the roll-up's writes, and the caller's work goes on.
    Run({"Insert Into HTB (ID, Code, Name, TotalPrice, GCJSState) Values (1, 'H1', '工程', 900, '旧')",
         "Insert Into HT_SFB (ID, ObjID, SSMoney, SSDate, GCJSState) Values (1, 1, 100, '2024-01-01', '新')",
         "Drop Table HT_SFJH"});
    {
        // With HT_SFJH dropped, the roll-up of HT_SFB cannot finish. The caller's own update comes
        // first in the same transaction, so the later checks can tell undoing the roll-up's writes
        // from undoing everything.
        db::Transaction tx(acc());
        Exec(acc(), QStringLiteral("Update Member Set TotalJE=12 Where ID=7"));
        EXPECT_FALSE(Roll("ht_sfb", 1));
        // The commit has to succeed after the failed roll-up, so the failure must not leave the
        // caller's transaction unusable.
        EXPECT_TRUE(tx.Commit());
    }
    // The payment carries 新, so 旧 shows that no part of the roll-up stayed behind, while the 12
    // below shows that the caller's update survived.
    EXPECT_EQ(Text("Select GCJSState From HTB Where ID=1"), QStringLiteral("旧"));
    EXPECT_DOUBLE_EQ(Number("Select TotalJE From Member Where ID=7"), 12);
    // Besides returning false, a failed roll-up has to leave an entry in the log.
    EXPECT_FALSE(formstest::LogLines().isEmpty());
}

TEST_P(Rollups, TheShellRoutineReachesTheRollUp)
{
    // The routine is looked up by name, so the registration has to come before RunRoutine.
    RegisterFormsWindows();
    Run({"Insert Into Member (ID, Code, Name) Values (7, 'M7', '张三')",
         "Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 7, 80, 3)"});
    // Arguments are passed by position: a null object, the child table, parent 7, record 0 and an
    // empty value. The null has to be wrapped as a QObject pointer so that the QVariant has a
    // type.
    ASSERT_TRUE(shell::RunRoutine(QStringLiteral("UpdateParentTotals"),
                                  {QVariant::fromValue<QObject*>(nullptr), QStringLiteral("Mem_Pay"), 7, 0, QVariant()}));
    EXPECT_DOUBLE_EQ(Number("Select TotalJE From Member Where ID=7"), 80);
    EXPECT_DOUBLE_EQ(Number("Select TotalJF From Member Where ID=7"), 3);
}

// ---------------------------------------------------------------- contract money

TEST_P(Rollups, ContractBaseIsTheApprovedAmountFromOneTenth)
{
    // The amount is kept as text because it is spliced into the SQL, which lets Null be a case
    // like the numbers.
    const struct {
        const char* auth;
        double base;
    } cases[] = {{"0.05", 900}, {"0.1", 0.1}, {"700", 700}, {"Null", 900}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.auth);
        Run({"Delete From HTB", "Delete From HT_YJS"});
        Exec(acc(), QStringLiteral("Insert Into HTB (ID, Code, Name, TotalPrice, AuthMoney) Values (1, 'H1', '工程', 900, ")
                        + QString::fromLatin1(c.auth) + QStringLiteral(")"));
        // The settlement amount is 0, so the unsettled sum read below is the base itself with
        // nothing taken off.
        Run({"Insert Into HT_YJS (ID, ObjID, JSMoney, JSDate) Values (1, 1, 0, '2024-01-01')"});
        ASSERT_TRUE(Roll("HT_YJS", 1));
        EXPECT_DOUBLE_EQ(Number("Select SumWJSMoney From HTB Where ID=1"), c.base);
    }
}

TEST_P(Rollups, ContractOwnSumsAndSettlements)
{
    Run({"Insert Into HTB (ID, Code, Name, TotalPrice, GCJSQK) Values (1, 'H1', '工程', 900, '旧')",
         "Insert Into HT_YJS (ID, ObjID, JSMoney, JSDate, GCJSQK) Values (1, 1, 300, '2024-01-05', '部分结算')",
         "Insert Into HT_YJS (ID, ObjID, JSMoney, JSDate, GCJSQK) Values (2, 1, 200, '2024-03-01', '已结算')",
         "Insert Into HT_SFB (ID, ObjID, SSMoney, SSDate) Values (1, 1, 400, '2024-02-01')"});
    // For the contract's own table the ID goes in as the record, with parent 0; the child tables
    // pass it as the parent. Settled is 300 + 200 = 500, leaving 900 - 500 = 400; paid is 400,
    // leaving 900 - 400 = 500.
    ASSERT_TRUE(Roll("htb", 0, 1));
    EXPECT_DOUBLE_EQ(Number("Select SumJSMoney From HTB Where ID=1"), 500);
    EXPECT_DOUBLE_EQ(Number("Select SumWJSMoney From HTB Where ID=1"), 400);
    EXPECT_DOUBLE_EQ(Number("Select SumYSFMoney From HTB Where ID=1"), 400);
    EXPECT_DOUBLE_EQ(Number("Select SumWSFMoney From HTB Where ID=1"), 500);
    // The contract's own roll-up does not take this text from the settlements: the seeded 旧 ends
    // up blank although both settlements have one.
    EXPECT_EQ(Text("Select GCJSQK From HTB Where ID=1"), QString());

    // Reported from the settlements' side, the same rows do set the text, taken from the later
    // settlement, that of 2024-03-01.
    ASSERT_TRUE(Roll("HT_YJS", 1));
    EXPECT_EQ(Text("Select GCJSQK From HTB Where ID=1"), QStringLiteral("已结算"));

    // The last settlement deleted: nothing settled, the whole base outstanding.
    Run({"Delete From HT_YJS"});
    ASSERT_TRUE(Roll("ht_yjs", 1));
    EXPECT_DOUBLE_EQ(Number("Select SumJSMoney From HTB Where ID=1"), 0);
    EXPECT_DOUBLE_EQ(Number("Select SumWJSMoney From HTB Where ID=1"), 900);
    EXPECT_EQ(Text("Select GCJSQK From HTB Where ID=1"), QString());
}

// Payments reach the contract in two ways: as totals on HTB, and on each plan line in HT_SFJH
// whose SFKName they carry. AuthMoney is 800, so the amounts outstanding start from 800 and not
// from the price of 900.
TEST_P(Rollups, ContractPaymentsFillThePlanLines)
{
    Run({"Insert Into HTB (ID, Code, Name, TotalPrice, AuthMoney) Values (1, 'H1', '工程', 900, 800)",
         "Insert Into HT_SFJH (ID, ObjID, SFKName, YSMoney) Values (1, 1, '首期', 600)",
         "Insert Into HT_SFJH (ID, ObjID, SFKName, YSMoney) Values (2, 1, '尾款', 200)",
         "Insert Into HT_SFB (ID, ObjID, SSMoney, SSDate, GCJSState, KPMoney, SFKName) "
         "Values (1, 1, 300, '2024-01-01', '收款中', 300, '首期')",
         "Insert Into HT_SFB (ID, ObjID, SSMoney, SSDate, GCJSState, KPMoney, SFKName) "
         "Values (2, 1, 150, '2024-02-01', 'O''Brien''s 状态', 100, '首期')",
         "Insert Into HT_SFB (ID, ObjID, SSMoney, SSDate, KPMoney, SFKName) Values (3, 1, 50, '2023-12-01', 0, '无此计划')"});
    // The line 首期 gets 300 + 150 = 450, leaving 600 - 450 = 150. The line 尾款 has no payment, so it
    // gets 0 and keeps its full 200 due. Payment 3 names no existing line, yet its 50 counts for
    // the contract: 500 paid and 800 - 500 = 300 left.
    ASSERT_TRUE(Roll("HT_SFB", 1));
    EXPECT_DOUBLE_EQ(Number("Select YiShouMoney From HT_SFJH Where ID=1"), 450);
    EXPECT_DOUBLE_EQ(Number("Select WSFMoney From HT_SFJH Where ID=1"), 150);
    EXPECT_DOUBLE_EQ(Number("Select YiShouMoney From HT_SFJH Where ID=2"), 0);
    EXPECT_DOUBLE_EQ(Number("Select WSFMoney From HT_SFJH Where ID=2"), 200);
    EXPECT_DOUBLE_EQ(Number("Select SumKPMoney From HTB Where ID=1"), 400);
    EXPECT_DOUBLE_EQ(Number("Select SumYSFMoney From HTB Where ID=1"), 500);
    EXPECT_DOUBLE_EQ(Number("Select SumWSFMoney From HTB Where ID=1"), 300);
    // A text read back keeps its quotes.
    EXPECT_EQ(Text("Select GCJSState From HTB Where ID=1"), QStringLiteral("O'Brien's 状态"));
    // Both state texts come from the payment with the latest SSDate, ID 2; going by the highest ID
    // would pick payment 3, dated 2023. The quotes matter because the text is read from one table
    // and written to another.
    EXPECT_EQ(Text("Select GCJSQK From HTB Where ID=1"), QStringLiteral("O'Brien's 状态"));

    // The last payment deleted: zeros, the state stays.
    Run({"Delete From HT_SFB"});
    ASSERT_TRUE(Roll("HT_SFB", 1));
    EXPECT_DOUBLE_EQ(Number("Select YiShouMoney From HT_SFJH Where ID=1"), 0);
    EXPECT_DOUBLE_EQ(Number("Select WSFMoney From HT_SFJH Where ID=1"), 600);
    EXPECT_DOUBLE_EQ(Number("Select SumKPMoney From HTB Where ID=1"), 0);
    EXPECT_DOUBLE_EQ(Number("Select SumWSFMoney From HTB Where ID=1"), 800);
    EXPECT_EQ(Text("Select GCJSQK From HTB Where ID=1"), QString());
    EXPECT_EQ(Text("Select GCJSState From HTB Where ID=1"), QStringLiteral("O'Brien's 状态"));
}

// This roll-up runs the other way: the plan line's amount is written into the payments of that
// line. It reads name and amount from the entry window's fields, so without a control set there is
// nothing to copy.
TEST_P(Rollups, APlanLineSavedInTheEntryWindowSetsItsPaymentsAmountDue)
{
    Run({"Insert Into HT_SFB (ID, ObjID, SSMoney, SFKName, YSMoney) Values (1, 1, 10, '首期', 0)",
         "Insert Into HT_SFB (ID, ObjID, SSMoney, SFKName, YSMoney) Values (2, 1, 10, '尾款', 0)",
         "Insert Into HT_SFB (ID, ObjID, SSMoney, SFKName, YSMoney) Values (3, 2, 10, '首期', 0)"});
    ASSERT_TRUE(Roll("HT_SFJH", 1));  // from the records window: nothing
    EXPECT_DOUBLE_EQ(Number("Select Sum(YSMoney) From HT_SFB"), 0);

    // The window is declared before the control set, so the set is destroyed first.
    formstest::HostWindow host;
    auto set = host.NewSet();
    set->AddCtrl(kCtrlTextBox, QStringLiteral("SFKName"), {}, 0, 0, 1000, 300);
    set->AddCtrl(kCtrlTextBox, QStringLiteral("YSMoney"), {}, 0, 400, 1000, 300);
    // The controls were added in mixed case and are looked up here in lower case, so item names
    // have to match without regard to case.
    set->GetItem(QStringLiteral("sfkname"))->SetText(QStringLiteral("首期"));
    // The unit after the number must not spoil the amount: 600元 has to arrive as 600.
    set->GetItem(QStringLiteral("ysmoney"))->SetText(QStringLiteral("600元"));
    // A payment has to match both contract and line name. Payment 1 does; payment 2 has another
    // name and payment 3 belongs to contract 2, so both stay at 0.
    ASSERT_TRUE(Roll("ht_sfjh", 1, 0, set.get()));
    EXPECT_DOUBLE_EQ(Number("Select YSMoney From HT_SFB Where ID=1"), 600);
    EXPECT_DOUBLE_EQ(Number("Select YSMoney From HT_SFB Where ID=2"), 0);
    EXPECT_DOUBLE_EQ(Number("Select YSMoney From HT_SFB Where ID=3"), 0);
}

// ---------------------------------------------------------------- contract work

TEST_P(Rollups, ContractSupplyCostsAndDocuments)
{
    // SumCLCB starts at 77, so the 0 below has to be written. Both costs are Null, and in SQL the
    // Sum of nothing but Nulls is itself Null, which the roll-up has to turn into 0.
    Run({"Insert Into HTB (ID, Code, Name, TotalPrice, SumCLCB, CLGY) Values (1, 'H1', '工程', 900, 77, '旧')",
         "Insert Into HT_CLGY (ID, ObjID, CLDate, CLGY, SumP) Values (1, 1, '2024-01-01', '甲', Null)",
         "Insert Into HT_CLGY (ID, ObjID, CLDate, CLGY, SumP) Values (2, 1, '2024-02-01', '乙', Null)"});
    // Every cost empty: the sum is 0, not a failed update.
    ASSERT_TRUE(Roll("HT_CLGY", 1));
    // The text comes from the row with the later CLDate, although its cost is still empty.
    EXPECT_EQ(Text("Select CLGY From HTB Where ID=1"), QStringLiteral("乙"));
    EXPECT_DOUBLE_EQ(Number("Select SumCLCB From HTB Where ID=1"), 0);
    Run({"Update HT_CLGY Set SumP=120 Where ID=1", "Update HT_CLGY Set SumP=30.5 Where ID=2"});
    ASSERT_TRUE(Roll("HT_CLGY", 1));
    EXPECT_DOUBLE_EQ(Number("Select SumCLCB From HTB Where ID=1"), 150.5);
    Run({"Delete From HT_CLGY"});
    ASSERT_TRUE(Roll("HT_CLGY", 1));
    EXPECT_DOUBLE_EQ(Number("Select SumCLCB From HTB Where ID=1"), 0);
    EXPECT_EQ(Text("Select CLGY From HTB Where ID=1"), QStringLiteral("乙"));

    Run({"Insert Into HT_CBF (ID, ObjID, RGF, CLF, FBF) Values (1, 1, 60, 200, 50)",
         "Insert Into HT_CBF (ID, ObjID, RGF, CLF, FBF) Values (2, 1, 40, 0, 0)"});
    // The two rows give 60 + 40 = 100, 200 and 50, and LR is the price less all three: 900 - 100 -
    // 200 - 50 = 550. Once the costs are deleted it returns to 900.
    ASSERT_TRUE(Roll("ht_cbf", 1));
    EXPECT_DOUBLE_EQ(Number("Select SumRGF From HTB Where ID=1"), 100);
    EXPECT_DOUBLE_EQ(Number("Select SumCLF From HTB Where ID=1"), 200);
    EXPECT_DOUBLE_EQ(Number("Select SumFBF From HTB Where ID=1"), 50);
    EXPECT_DOUBLE_EQ(Number("Select LR From HTB Where ID=1"), 550);
    Run({"Delete From HT_CBF"});
    ASSERT_TRUE(Roll("ht_cbf", 1));
    EXPECT_DOUBLE_EQ(Number("Select SumRGF From HTB Where ID=1"), 0);
    EXPECT_DOUBLE_EQ(Number("Select LR From HTB Where ID=1"), 900);

    Run({"Insert Into HT_ZLZW (ID, ObjID, ZLCode) Values (1, 1, 'B2')",
         "Insert Into HT_ZLZW (ID, ObjID, ZLCode) Values (2, 1, 'A1')",
         "Insert Into HT_ZLZW (ID, ObjID, ZLCode) Values (3, 1, 'C3')",
         "Insert Into HT_ZLZW (ID, ObjID, ZLCode) Values (4, 2, 'X9')"});
    // The codes are joined in their own order, not by ID: B2, A1 and C3 become A1,B2,C3. X9
    // belongs to contract 2 and stays out.
    ASSERT_TRUE(Roll("HT_ZLZW", 1));
    EXPECT_EQ(Text("Select ZLList From HTB Where ID=1"), QStringLiteral("A1,B2,C3"));
    Run({"Delete From HT_ZLZW Where ID<>2"});
    // A single code comes without a comma at either end.
    ASSERT_TRUE(Roll("HT_ZLZW", 1));
    EXPECT_EQ(Text("Select ZLList From HTB Where ID=1"), QStringLiteral("A1"));
    Run({"Delete From HT_ZLZW"});
    ASSERT_TRUE(Roll("HT_ZLZW", 1));
    EXPECT_EQ(Text("Select ZLList From HTB Where ID=1"), QStringLiteral("A1"));
}

// Both report tables have the same columns and have to give the same result, so one body serves
// both. State and percentage come from the latest report, start date and memo from the earliest.
TEST_P(Rollups, ContractProgressTakesTheLatestAndTheEarliestReport)
{
    for (const char* table : {"HT_JDGL", "HT_FJ_GZZB"}) {
        SCOPED_TRACE(table);
        // WGDate starts at a date no report contains, so the checks can tell an untouched column
        // from one that was written.
        Run({"Delete From HTB",
             "Insert Into HTB (ID, Code, Name, WGDate) Values (1, 'H1', '工程', '2000-01-01')"});
        const QString t = QString::fromLatin1(table);
        Exec(acc(), QStringLiteral("Delete From ") + t);
        Exec(acc(), QStringLiteral("Insert Into ") + t
                        + QStringLiteral(" (ID, ObjID, SDate, EDate, GCState, PerExec, JDMemo) "
                                         "Values (1, 1, '2024-03-01', '2024-05-03', '施工中', 40, '开工')"));
        // The first report has an EDate of 2024-05-03, but at 40 percent and 施工中 it must not set
        // the contract's completion date.
        ASSERT_TRUE(Roll(table, 1));
        EXPECT_EQ(Text("Select GCState From HTB Where ID=1"), QStringLiteral("施工中"));
        EXPECT_EQ(Text("Select WGDate From HTB Where ID=1"), QStringLiteral("2000-01-01"));
        Exec(acc(), QStringLiteral("Insert Into ") + t
                        + QStringLiteral(" (ID, ObjID, SDate, EDate, GCState, PerExec, JDMemo) "
                                         "Values (2, 1, '2024-06-01', '2024-06-09', '竣工', 100, '收尾')"));
        // The second report, 竣工 at 100 percent, sets WGDate to its own EDate, 2024-06-09. KGDate
        // and the memo still come from the first report, so both rows are needed for one update.
        ASSERT_TRUE(Roll(table, 1));
        EXPECT_DOUBLE_EQ(Number("Select PerExec From HTB Where ID=1"), 100);
        EXPECT_EQ(Text("Select GCState From HTB Where ID=1"), QStringLiteral("竣工"));
        EXPECT_EQ(Text("Select WGDate From HTB Where ID=1"), QStringLiteral("2024-06-09"));
        EXPECT_EQ(Text("Select KGDate From HTB Where ID=1"), QStringLiteral("2024-03-01"));
        EXPECT_EQ(Text("Select JDMemo From HTB Where ID=1"), QStringLiteral("开工"));
    }
}

// The contract becomes 完工 once it has seven passed acceptance rows. The failed row and the one for
// contract 2 are there from the start; their IDs of 100 and 101 leave 1 to 7 free for the loop.
TEST_P(Rollups, ContractAcceptanceChangeAndArchive)
{
    Run({"Insert Into HTB (ID, Code, Name) Values (1, 'H1', '工程')",
         "Insert Into HT_XMJS (ID, ObjID, AuthResult) Values (100, 1, '不通过')",
         "Insert Into HT_XMJS (ID, ObjID, AuthResult) Values (101, 2, '通过')"});
    for (int i = 1; i <= 7; ++i) {
        Exec(acc(), QStringLiteral("Insert Into HT_XMJS (ID, ObjID, AuthResult) Values (?, 1, '通过')"), {i});
        // Rolling up after each insert checks the border: six passed rows leave WGState blank, the
        // seventh sets it. Counting the failed row as well would set it one step too early.
        ASSERT_TRUE(Roll("HT_XMJS", 1));
        EXPECT_EQ(Text("Select WGState From HTB Where ID=1"), i < 7 ? QString() : QStringLiteral("完工")) << i;
    }
    Run({"Delete From HT_XMJS Where ID=3"});
    // Back to six passed rows, so the state is withdrawn and does not stick once it was reached.
    ASSERT_TRUE(Roll("ht_xmjs", 1));
    EXPECT_EQ(Text("Select WGState From HTB Where ID=1"), QString());

    Run({"Insert Into HT_CBG (ID, ObjID, BGDate) Values (1, 1, '2024-02-01')",
         "Insert Into HT_CBG (ID, ObjID, BGDate) Values (2, 1, '2024-04-01')",
         "Insert Into HT_CBG (ID, ObjID, BGDate) Values (3, 1, Null)",
         "Insert Into HT_GD (ID, ObjID, GDDate, GDCode) Values (1, 1, '2024-05-01', 'GD-1')",
         "Insert Into HT_GD (ID, ObjID, GDDate, GDCode) Values (2, 1, '2024-07-01', 'GD-2')"});
    // The latest change date wins and the row with a Null date is passed over, leaving 2024-04-01.
    // For the archive, code and date both come from the later row.
    ASSERT_TRUE(Roll("HT_CBG", 1));
    ASSERT_TRUE(Roll("HT_GD", 1));
    EXPECT_EQ(Text("Select BGDate From HTB Where ID=1"), QStringLiteral("2024-04-01"));
    EXPECT_EQ(Text("Select GDCode From HTB Where ID=1"), QStringLiteral("GD-2"));
    EXPECT_EQ(Text("Select GDDate From HTB Where ID=1"), QStringLiteral("2024-07-01"));
    Run({"Delete From HT_CBG", "Delete From HT_GD"});
    // With no rows left, change date and archive code stay as they were instead of being blanked.
    ASSERT_TRUE(Roll("HT_CBG", 1));
    ASSERT_TRUE(Roll("HT_GD", 1));
    EXPECT_EQ(Text("Select BGDate From HTB Where ID=1"), QStringLiteral("2024-04-01"));
    EXPECT_EQ(Text("Select GDCode From HTB Where ID=1"), QStringLiteral("GD-2"));
}

// ---------------------------------------------------------------- seals and approvals

TEST_P(Rollups, SealUseLendsAndReturnsTheSeal)
{
    struct Case {
        const char* kind;
        const char* state;  // nullptr: the window has no JCState field
        const char* expectState;
        const char* expectProject;
    };
    // The second and third cases differ in why nothing happens: the request is still under
    // approval, or the window has no JCState field at all. A missing field has to count as not
    // finished and must not break the roll-up.
    const Case cases[] = {
        {"借出", "已完成", "借出", "二号楼"},
        {"借出", "审批中", "正常", "旧工程"},
        {"借出", nullptr, "正常", "旧工程"},
        {"归还", "已完成", "正常", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind + std::string(c.state ? c.state : "-"));
        // Seal 1 has a quote in its code, stored as YZ'1, so the lookup by code has to cope with
        // it. Seal 2 is lent out already and has to stay so in all four cases.
        Run({"Delete From HT_YZB",
             "Insert Into HT_YZB (ID, Code, YZState, ProjName, DepartMent, JCDate, LYMan) "
             "Values (1, 'YZ''1', '正常', '旧工程', '旧部门', '2023-01-01', '旧人')",
             "Insert Into HT_YZB (ID, Code, YZState, ProjName) Values (2, 'YZ2', '借出', '别处')"});
        formstest::HostWindow host;
        auto set = host.NewSet();
        // The project field is named in lower case, unlike the others.
        QStringList fields{"ZCIOType", "YZCode", "DepartMent", "JCDate", "LYMan", "projname"};
        if (c.state)
            fields << QStringLiteral("JCState");
        int top = 0;
        for (const QString& f : fields)
            set->AddCtrl(kCtrlTextBox, f, {}, 0, top += 400, 1000, 300);
        set->GetItem(QStringLiteral("ZCIOType"))->SetText(QString::fromUtf8(c.kind));
        set->GetItem(QStringLiteral("YZCode"))->SetText(QStringLiteral("YZ'1"));
        set->GetItem(QStringLiteral("DepartMent"))->SetText(QStringLiteral("工程部"));
        set->GetItem(QStringLiteral("JCDate"))->SetText(QStringLiteral("2024-03-01"));
        set->GetItem(QStringLiteral("LYMan"))->SetText(QStringLiteral("王五"));
        set->GetItem(QStringLiteral("projname"))->SetText(QStringLiteral("二号楼"));
        if (c.state)
            set->GetItem(QStringLiteral("JCState"))->SetText(QString::fromUtf8(c.state));
        // Parent 5 matches neither seal; the row to change is found by the code typed in the
        // window.
        ASSERT_TRUE(Roll("HT_FJ_YZSP", 5, 0, set.get()));
        EXPECT_EQ(Text("Select YZState From HT_YZB Where ID=1"), QString::fromUtf8(c.expectState));
        EXPECT_EQ(Text("Select ProjName From HT_YZB Where ID=1"), QString::fromUtf8(c.expectProject));
        EXPECT_EQ(Text("Select YZState From HT_YZB Where ID=2"), QStringLiteral("借出"));
    }
    // Lending fills department, date and borrower; a return keeps date and borrower.
    EXPECT_EQ(Text("Select LYMan From HT_YZB Where ID=1"), QStringLiteral("旧人"));
    // Each pass seeds the seal anew, so these reads see the last case, the return. The window held
    // 王五 and 工程部, yet the borrower is still the seeded 旧人 and the department is blank.
    EXPECT_EQ(Text("Select DepartMent From HT_YZB Where ID=1"), QString());
}

TEST_P(Rollups, ApprovalStepsAndReviewersReachContractsAndTransfers)
{
    // The transfer's AuthMan is expected to be the current user, which the roll-up takes from this
    // global, so it has to be set before the EQUIP_DBAUTH call.
    gUserName = QStringLiteral("李会计");
    Run({"Insert Into HTB (ID, Code, Name, AuthResult) Values (1, 'H1', '工程', '旧')",
         "Insert Into OA_AUTH (ID, ObjID, AuthDate, FlowState, FlowCurStep, AuthResult) "
         "Values (1, 1, '2024-01-02', '审批中', '部门', '同意')",
         "Insert Into OA_AUTH (ID, ObjID, AuthDate, FlowState, FlowCurStep, AuthResult) "
         "Values (2, 1, '2024-01-09', '已完成', '总经理', '通过')",
         "Insert Into HT_SCS (ID, ObjID, EmpMan1, EmpMan3) Values (1, 1, '张三', '李四')",
         "Insert Into Equip_DBM (ID, DBType, AuthMan) Values (4, 1, '旧')",
         "Insert Into EQUIP_DBAUTH (ID, ObjID, FlowCurNo, FlowState, FlowCurStep, AuthResult, AuthManList) "
         "Values (1, 4, 2, '已完成', '第二步', '通过', '甲|乙')",
         "Insert Into EQUIP_DBAUTH (ID, ObjID, FlowCurNo, FlowState, FlowCurStep, AuthResult, AuthManList) "
         "Values (2, 4, 1, '审批中', '第一步', '同意', '甲')"});
    // Result, flow state and step all come from the approval row with the later date, 2024-01-09.
    ASSERT_TRUE(Roll("oa_auth", 1));
    EXPECT_EQ(Text("Select AuthResult From HTB Where ID=1"), QStringLiteral("通过"));
    EXPECT_EQ(Text("Select FlowState From HTB Where ID=1"), QStringLiteral("已完成"));
    EXPECT_EQ(Text("Select FlowCurStep From HTB Where ID=1"), QStringLiteral("总经理"));
    // Reviewers left empty keep their place between the bars, so the position still tells who is
    // who: 张三 is first, 李四 third, and the blanks after them still show as bars.
    ASSERT_TRUE(Roll("HT_SCS", 1));
    EXPECT_EQ(Text("Select AuthManList From HTB Where ID=1"), QStringLiteral("张三||李四||||"));
    // Among a transfer's steps the highest FlowCurNo wins, not the highest ID: step 2 has ID 1 and
    // was inserted first.
    ASSERT_TRUE(Roll("EQUIP_DBAUTH", 4));
    EXPECT_EQ(Text("Select FlowCurNo From Equip_DBM Where ID=4").toInt(), 2);
    EXPECT_EQ(Text("Select FlowCurStep From Equip_DBM Where ID=4"), QStringLiteral("第二步"));
    EXPECT_EQ(Text("Select AuthManList From Equip_DBM Where ID=4"), QStringLiteral("甲|乙"));
    EXPECT_EQ(Text("Select AuthMan From Equip_DBM Where ID=4"), QStringLiteral("李会计"));
    // The check is on the start of the text, so a stored time after the date does not matter.
    EXPECT_TRUE(Text("Select AuthDate From Equip_DBM Where ID=4")
                    .startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));

    // All steps deleted: the contract keeps what it had.
    Run({"Delete From OA_AUTH"});
    ASSERT_TRUE(Roll("OA_AUTH", 1));
    EXPECT_EQ(Text("Select AuthResult From HTB Where ID=1"), QStringLiteral("通过"));
}

// ---------------------------------------------------------------- assets, staff, customers, vendors

TEST_P(Rollups, AssetsCarryTheirLatestMaintenanceLendingAndTransfer)
{
    Run({"Insert Into EquipMent (ID, Code, Name, UseState, UseDepartment, BGMan, Address, EditDate) "
         "Values (3, 'E3', '投影仪', '库存', '旧部门', '旧人', '旧址', '')",
         "Insert Into Equip_WX (ID, ObjID, WXDate) Values (1, 3, '2024-01-01')",
         "Insert Into Equip_WX (ID, ObjID, WXDate) Values (2, 3, '2024-03-01')",
         "Insert Into Equip_IO (ID, ObjID, ZCIOType, JCDate) Values (1, 3, '归还', '2024-01-01')",
         "Insert Into Equip_IO (ID, ObjID, ZCIOType, JCDate) Values (2, 3, '借出', '2024-02-01')",
         "Insert Into EQUIP_DBGL (ID, ObjID, DBDate, NewDepartment, NewAddress, NewEmpMan) "
         "Values (1, 3, '2024-01-01', '一部', '一楼', '甲')",
         "Insert Into EQUIP_DBGL (ID, ObjID, DBDate, NewDepartment, NewAddress, NewEmpMan) "
         "Values (2, 3, '2024-05-01', '二部', '二楼', '乙')"});
    // Every child table has two rows with different dates, and the later one has to win, as with
    // 借出 of 2024-02-01 over the return in January.
    ASSERT_TRUE(Roll("Equip_WX", 3));
    ASSERT_TRUE(Roll("EQUIP_IO", 3));
    ASSERT_TRUE(Roll("equip_dbgl", 3));
    EXPECT_EQ(Text("Select EditDate From EquipMent Where ID=3"), QStringLiteral("2024-03-01"));
    EXPECT_EQ(Text("Select UseState From EquipMent Where ID=3"), QStringLiteral("借出"));
    EXPECT_EQ(Text("Select UseDepartment From EquipMent Where ID=3"), QStringLiteral("二部"));
    EXPECT_EQ(Text("Select BGMan From EquipMent Where ID=3"), QStringLiteral("乙"));
    EXPECT_EQ(Text("Select Address From EquipMent Where ID=3"), QStringLiteral("二楼"));

    Run({"Insert Into Equip_IO (ID, ObjID, ZCIOType, JCDate) Values (3, 3, '归还', '2024-04-01')"});
    // A later return does not copy its own word 归还 into the asset; the state becomes 库存.
    ASSERT_TRUE(Roll("EQUIP_IO", 3));
    EXPECT_EQ(Text("Select UseState From EquipMent Where ID=3"), QStringLiteral("库存"));

    // The state is set to 借出 by hand because the return above left 库存; otherwise a roll-up that
    // wrongly put an asset without lending rows back in stock would go unnoticed.
    Run({"Delete From Equip_IO", "Delete From EQUIP_DBGL", "Update EquipMent Set UseState='借出' Where ID=3"});
    ASSERT_TRUE(Roll("EQUIP_IO", 3));
    // Without lending rows the state stays, but without transfers department, keeper and address
    // are blanked; they do not go back to the seeded values.
    ASSERT_TRUE(Roll("EQUIP_DBGL", 3));
    EXPECT_EQ(Text("Select UseState From EquipMent Where ID=3"), QStringLiteral("借出"));
    EXPECT_EQ(Text("Select UseDepartment From EquipMent Where ID=3"), QString());
    EXPECT_EQ(Text("Select BGMan From EquipMent Where ID=3"), QString());
    EXPECT_EQ(Text("Select Address From EquipMent Where ID=3"), QString());
}

TEST_P(Rollups, StaffCustomersAndVendorsCarryTheirLatestRows)
{
    const QDate today = QDate::currentDate();
    // Attendance is counted for the current month, so the dates have to move with the clock. The
    // first of the month exists in every month and is never later than today.
    const QString thisMonth = today.toString(QStringLiteral("yyyy-MM-")) + QStringLiteral("01");
    // addMonths falls back to the last valid day, so 31 March gives the end of February and the
    // date stays in the previous month.
    const QString lastMonth = today.addMonths(-1).toString(QStringLiteral("yyyy-MM-dd"));
    // HSTxDays starts at 9, so both the 2 and the later 0 have to be written. The older grade row
    // also fills Grade15, which the newer one leaves out, so mixing the two rows would change the
    // vendor's sum.
    Run({"Insert Into RS_Employee (ID, Code, Name, HSTxDays) Values (5, 'E5', '王五', 9)",
         "Insert Into RS_DDGL (ID, ObjID, ddDate, NewDepartment, NewHeadShip) Values (1, 5, '2024-01-01', '一部', '职员')",
         "Insert Into RS_DDGL (ID, ObjID, ddDate, NewDepartment, NewHeadShip) Values (2, 5, '2024-06-01', '二部', '主管')",
         "Insert Into Pub_Customer (ID, Code, Name, LastRelDate) Values (6, 'C6', '客户', '')",
         "Insert Into CRM_NOTE (ID, ObjID, RelDate) Values (1, 6, '2024-02-01')",
         "Insert Into CRM_NOTE (ID, ObjID, RelDate) Values (2, 6, '2024-03-05')",
         "Insert Into Pub_Vender (ID, Code, Name) Values (8, 'V8', '供应商')",
         "Insert Into VEN_GRADE (ID, ObjID, GradeDate, Grade1, Grade2, Grade10, Grade15) "
         "Values (1, 8, '2024-01-01', 1, 1, 1, 1)",
         "Insert Into VEN_GRADE (ID, ObjID, GradeDate, Grade0, Grade1, Grade5, Grade10) "
         "Values (2, 8, '2024-04-01', 2, 3, Null, 4.5)"});
    Exec(acc(), QStringLiteral("Insert Into RS_KQB (ID, ObjID, TXDate, JBDays, TXDays) Values (1, 5, ?, 3, 1)"), {thisMonth});
    Exec(acc(), QStringLiteral("Insert Into RS_KQB (ID, ObjID, TXDate, JBDays, TXDays) Values (2, 5, ?, 2, 2)"), {thisMonth});
    Exec(acc(), QStringLiteral("Insert Into RS_KQB (ID, ObjID, TXDate, JBDays, TXDays) Values (3, 5, ?, 9, 0)"), {lastMonth});
    ASSERT_TRUE(Roll("RS_DDGL", 5));
    // The days left are overtime less time off within this month: (3 - 1) + (2 - 2) = 2. The 9
    // days of last month do not count.
    ASSERT_TRUE(Roll("rs_kqb", 5));
    ASSERT_TRUE(Roll("CRM_NOTE", 6));
    ASSERT_TRUE(Roll("VEN_GRADE", 8));
    EXPECT_EQ(Text("Select NewDepartMent From RS_Employee Where ID=5"), QStringLiteral("二部"));
    EXPECT_EQ(Text("Select HeadShip From RS_Employee Where ID=5"), QStringLiteral("主管"));
    EXPECT_DOUBLE_EQ(Number("Select HSTxDays From RS_Employee Where ID=5"), 2);
    EXPECT_EQ(Text("Select LastRelDate From Pub_Customer Where ID=6"), QStringLiteral("2024-03-05"));
    // The newest grade row is summed from Grade0 on, with empty grades as zero: 2 + 3 + 0 + 4.5 =
    // 9.5.
    EXPECT_DOUBLE_EQ(Number("Select SumGrade From Pub_Vender Where ID=8"), 9.5);
    EXPECT_EQ(Text("Select LastGradeDate From Pub_Vender Where ID=8"), QStringLiteral("2024-04-01"));

    // Row 3, from last month, is kept on purpose of the check: the staff member still has
    // attendance rows, but none in this month, and so gets 0. Customer and vendor lose all their
    // rows and keep the last date and grade.
    Run({"Delete From RS_KQB Where ID<>3", "Delete From CRM_NOTE", "Delete From VEN_GRADE"});
    ASSERT_TRUE(Roll("RS_KQB", 5));
    ASSERT_TRUE(Roll("CRM_NOTE", 6));
    ASSERT_TRUE(Roll("VEN_GRADE", 8));
    EXPECT_DOUBLE_EQ(Number("Select HSTxDays From RS_Employee Where ID=5"), 0);
    EXPECT_EQ(Text("Select LastRelDate From Pub_Customer Where ID=6"), QStringLiteral("2024-03-05"));
    EXPECT_DOUBLE_EQ(Number("Select SumGrade From Pub_Vender Where ID=8"), 9.5);
}

// Without this line the TEST_P bodies would have no parameters to run with. Each test runs once
// per entry of Backends(), and BackendName supplies the suffix that tells the runs apart.
INSTANTIATE_TEST_SUITE_P(Backends, Rollups, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace parent_totals_test
