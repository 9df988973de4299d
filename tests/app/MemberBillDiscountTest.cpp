// A bill opened from a member in the members window (a tab's 增加), as a
// person does it in the running program: the bill takes the member's
// discount, as typing the member's card into the bill gives it.

#include "bills/clsOrder.h"
#include "bills/lines/OrderLines.h"
#include "bills/window/dlgOrder.h"
#include "forms/ControlItem.h"
#include "platform/grid/Grid.h"
#include "records/window/dlgCustomer.h"
#include "records/window/dlgCustomerShared.h"
#include "shell/WindowClasses.h"
#include "tests/app/WholeProgram.h"
#include "tests/grids/GridDrive.h"
#include "tests/support/TabOf.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace {

class MemberBillDiscount : public WholeProgram {
protected:
    // Runs `inBill` on the bill window the tab's 增加 opens (it waits for it
    // to close), then closes it without saving.
    void addOnTab(dlgCustomer& w, const QString& tab, const std::function<void(dlgOrder&)>& inBill)
    {
        const int at = testui::TabOf(*w.TabPropEx, tab);
        ASSERT_GE(at, 0);
        w.TabPropEx->setCurrentIndex(at);
        QAction* add = customerwin::toolAction(w.tbrPropEx, QStringLiteral("Add"));
        ASSERT_NE(add, nullptr);
        bool ran = false;
        QTimer::singleShot(0, [&] {
            QPointer<dlgOrder> bill = qobject_cast<dlgOrder*>(QApplication::activeModalWidget());
            if (!bill)
                return;
            ran = true;
            inBill(*bill);
            msgbox::ScriptAnswers({msgbox::Answer::No});
            if (bill)
                bill->close();
        });
        add->trigger();
        EXPECT_TRUE(ran);
    }
};

// Two bottles at 45 for a member with 折扣 0.9 come to 81, on the member's
// spending tab and on the spectacle-order tab; a member whose discount was
// never set (empty or 0) pays the full 90.
TEST_P(MemberBillDiscount, ABillOpenedFromTheMemberTakesTheMembersDiscount)
{
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral(
        "Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice, Unit, AgioFlag) Values (901, 'HL1', '护理液', 20, 45, '瓶', 1)")));
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral(
        "Insert Into Member (ID, Code, Name, GroupID, UseFlag, MemGrade, YHAgio) Values "
        "(901, 'HY901', '王五', 2, '可用', '金卡会员', 0.9), (902, 'HY902', '赵六', 2, '可用', '', NULL), "
        "(903, 'HY903', '钱七', 2, '可用', '', 0)")));
    // The gold card's points: the member's recount after each bill keeps its grade.
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 901, 0, 6000)")));
    main->ExecuteCommand(1704);
    QPointer<dlgCustomer> w = qobject_cast<dlgCustomer*>(shell::GetActiveFormByName(QStringLiteral("dlgCustomer")));
    ASSERT_TRUE(w);
    grid::Grid& members = *w->grdPage;
    const struct {
        const char* code;
        const char* tab;
        double agio;
    } cases[] = {{"HY901", "消费记录", 0.9}, {"HY901", "配镜单", 0.9}, {"HY902", "消费记录", 1}, {"HY903", "消费记录", 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.code) + " " + k.tab);
        const int row = members.FindRow(QString::fromLatin1(k.code), members.FixedRows(),
                                        members.ColIndex(QStringLiteral("Code")));
        ASSERT_GE(row, members.FixedRows());
        members.SetRow(row);
        addOnTab(*w, QString::fromUtf8(k.tab), [&](dlgOrder& bill) {
            ASSERT_NE(bill.Order(), nullptr);
            EXPECT_EQ(bill.Order()->CustomerCode, QString::fromLatin1(k.code));
            forms::ControlItem* agio = bill.Field(QStringLiteral("agio"));
            ASSERT_NE(agio, nullptr);
            EXPECT_DOUBLE_EQ(agio->Text().toDouble(), k.agio);
            grid::Grid& g = *bill.Lines()->grdPage;
            bill.Lines()->ProcAddDelMtl(2);
            const int line = g.Row();
            testgrids::TypeInto(g, line, g.ColIndex(QStringLiteral("CLCode")), QStringLiteral("HL1"));
            testgrids::TypeInto(g, line, g.ColIndex(QStringLiteral("Amount")), QStringLiteral("2"));
            EXPECT_DOUBLE_EQ(g.TextMatrix(line, g.ColIndex(QStringLiteral("SumP"))).toDouble(), 90 * k.agio);
            EXPECT_DOUBLE_EQ(bill.Field(QStringLiteral("totalprice"))->Text().toDouble(), 90 * k.agio);
        });
        env->Messages();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, MemberBillDiscount, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
