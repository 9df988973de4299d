// The requisition issue of a repair record's spare parts.
#include "bills/RepairIssue.h"
#include "grids/GoodsItem.h"
#include "platform/grid/Grid.h"
#include "shell/WindowClasses.h"
#include "tests/bills/window/BillWindowEnv.h"

#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using billwin::BillWindow;
using billwin::Messages;

class RepairIssue : public BillWindow {
protected:
    void SetUp() override
    {
        BillWindow::SetUp();
        // The issue is read from the tables; its bill window stays closed.
        shell::UnregisterWindowClass(QStringLiteral("dlgOrder"));
    }
    // The repair's child grid: one goods line per (code, amount, edit flag).
    void Lines(grid::Grid& g, const std::vector<std::tuple<const char*, double, int>>& lines)
    {
        g.SetFixedRows(1);
        g.SetRows(1 + int(lines.size()));
        int row = 1;
        for (const auto& [code, amount, flag] : lines) {
            grids::GoodsItem item;
            item.Code = QString::fromLatin1(code);
            item.Amount = amount;
            item.EditFlag = flag;
            g.SetRowObject(row++, std::make_shared<grids::GoodsItem>(item));
        }
    }
};

TEST_P(RepairIssue, PartsPickedNowGoOutOnOneIssueOfThePartsWarehouse)
{
    grid::Grid g;
    // Lines loaded with the record went out before: nothing is built.
    Lines(g, {{"G1", 2, 1}});
    EXPECT_FALSE(bills::BuildRepairIssue(QStringLiteral("WX1"), g));
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK Where OldCode='WX1'")), QStringLiteral("0"));

    // The parts warehouse is the account set's.
    Lines(g, {{"G1", 2, 1}, {"G2", 3, 0}, {"NONE", 1, 0}});
    EXPECT_FALSE(bills::BuildRepairIssue(QStringLiteral("WX1"), g));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("仓库[配件仓库]不存在，请重新选择仓库！")});
    Exec(QStringLiteral("Insert Into JXC_CK (ID, Code, Name) Values (99, 'PJ', '配件仓库')"));
    // A user who may not add issues makes none.
    Deny(1090, 2);
    EXPECT_FALSE(bills::BuildRepairIssue(QStringLiteral("WX1"), g));
    EXPECT_EQ(Messages(), QStringList{NoRightMessage(gUserName)});
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK")), QStringLiteral("0"));
    gDicPerm.clear();

    // A part picked now: the issue takes every goods line, from the parts warehouse.
    ASSERT_TRUE(bills::BuildRepairIssue(QStringLiteral("WX1"), g));
    EXPECT_EQ(Value(QStringLiteral("Select OrderType From JXC_IOCK Where OldCode='WX1'")), QStringLiteral("51"));
    EXPECT_EQ(Value(QStringLiteral("Select OutCK From JXC_IOCK Where OldCode='WX1'")), QStringLiteral("配件仓库"));
    const QString issue = Value(QStringLiteral("Select Code From JXC_IOCK Where OldCode='WX1'"));
    EXPECT_EQ(Value(QStringLiteral("Select Sum(Amount) From JXC_IOCKCJB Where BillCode=?"), {issue}).toDouble(), 5);

    // Saved again, the repair's issue is replaced, not doubled.
    Lines(g, {{"G2", 1, 0}});
    ASSERT_TRUE(bills::BuildRepairIssue(QStringLiteral("WX1"), g));
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK Where OldCode='WX1'")), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("Select Sum(Amount) From JXC_IOCKCJB Where RelBillCode='WX1'")).toDouble(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, RepairIssue, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
