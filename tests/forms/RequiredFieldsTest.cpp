// Required fields, the next date of a periodic plan, the employee fill and
// key look-ups in trees and the home page's lists.
#include "forms/RequiredFields.h"
#include "foundation/TreeKey.h"
#include "shell/IconListView.h"
#include "tests/forms/FormsEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>

using namespace forms;
using formstest::HostWindow;

namespace {

// Exercises form helpers on control sets built by hand in a host window: the required-field check,
// the next date of a periodic plan, key look-ups and the employee fill. The form tests add
// controls by code, set their text, call the helper and read the result from the controls or from
// the recorded message boxes. Only the employee fill opens an account set, and it runs once per
// back end.
TEST(RequiredFields, TheFirstEmptyRequiredFieldIsNamedAndFocused)
{
    HostWindow host;
    auto set = host.NewSet();
    // The label carries the same code as its text box. The message takes the label's caption,
    // asterisk included, while GetItem returns the input and not the label.
    set->AddCtrl(kCtrlLabel, QStringLiteral("customer"), QStringLiteral("客户*"), 0, 0, 1000, 300);
    set->AddCtrl(kCtrlTextBox, QStringLiteral("customer"), {}, 1000, 0, 2000, 300, 0, 0, 1);
    set->AddCtrl(kCtrlLabel, QStringLiteral("outck"), QStringLiteral("出库仓库*"), 0, 400, 1000, 300);
    set->AddCtrl(kCtrlComboBox, QStringLiteral("outck"), {}, 1000, 400, 2000, 300, 0, 0, 1);
    set->AddCtrl(kCtrlDatePicker, QStringLiteral("billdate"), {}, 1000, 800, 2000, 300, 0, 0, 1);
    host.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    // Drops whatever was recorded while the form was set up, so that the count below covers the
    // check alone.
    msgbox::TakeShown();

    set->GetItem(QStringLiteral("customer"))->SetText(QStringLiteral("   "));
    EXPECT_FALSE(CheckNotNull(*set));
    auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("客户*不能为空"));
    EXPECT_EQ(shown[0].icon, msgbox::Icon::Exclamation);
    QApplication::processEvents();
    EXPECT_TRUE(set->GetItem(QStringLiteral("customer"))->txtBox->hasFocus());

    set->GetItem(QStringLiteral("customer"))->SetText(QStringLiteral("张先生"));
    // The check stops at the first gap: outck was empty in the first call too, but only customer
    // was reported.
    EXPECT_FALSE(CheckNotNull(*set));
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("出库仓库*不能为空"));

    // A typed text that is no entry of the list counts as filled; date pickers are never tested.
    set->GetItem(QStringLiteral("outck"))->SetText(QStringLiteral("门店仓"));
    EXPECT_TRUE(CheckNotNull(*set));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

TEST(RequiredFields, NextPeriodDate)
{
    // A month added to 31 January is cut back to the last day of February, 29 in 2024. 36 hours
    // from midnight end at 12:00 the next day, so that result carries a time. The number is read
    // from the start of the text: 3个月 with the unit 日 adds three days. A zero, negative or empty
    // period, an unknown unit and an unreadable date write nothing.
    const struct {
        const char* start;
        const char* period;
        const char* unit;
        const char* next;
    } cases[] = {
        {"2024-01-31", "1", "月", "2024-02-29"},
        {"2024-03-01", "36", "小时", "2024-03-02 12:00:00"},
        {"2023-02-28", "1", "年", "2024-02-28"},
        {"2024-03-01", "3个月", "日", "2024-03-04"},
        {"2024-03-01", "0", "月", "keep"},
        {"2024-03-01", "-2", "月", "keep"},
        {"2024-03-01", "", "月", "keep"},
        {"2024-03-01", "2", "周", "keep"},
        {"not a date", "2", "月", "keep"},
    };
    for (const auto& c : cases) {
        HostWindow host;
        auto set = host.NewSet();
        for (const char* code : {"DateL", "Period", "PeriodUnit", "DateN"})
            set->AddCtrl(kCtrlTextBox, QString::fromLatin1(code), {}, 0, 0, 1000, 300);
        set->GetItem(QStringLiteral("datel"))->SetText(QString::fromUtf8(c.start));
        set->GetItem(QStringLiteral("period"))->SetText(QString::fromUtf8(c.period));
        set->GetItem(QStringLiteral("periodunit"))->SetText(QString::fromUtf8(c.unit));
        // The marker tells a date that was not written from one that was emptied.
        set->GetItem(QStringLiteral("daten"))->SetText(QStringLiteral("keep"));
        GetNextPeriodDate(*set);
        EXPECT_EQ(set->GetItem(QStringLiteral("DateN"))->Text(), QString::fromUtf8(c.next)) << c.start << c.period;
    }
    HostWindow host;
    auto set = host.NewSet();
    set->AddCtrl(kCtrlTextBox, QStringLiteral("DateL"), {}, 0, 0, 1000, 300);
    GetNextPeriodDate(*set);  // no DateN: nothing happens
}

TEST(RequiredFields, KeysOfTreesAndLists)
{
    QTreeWidget tree;
    EXPECT_FALSE(IsTreeKeyExist(QStringLiteral("12K"), &tree));
    auto* node = new QTreeWidgetItem(&tree);
    SetTreeKey(node, QStringLiteral("12k"));
    // Hung below another node, so finding it needs a search beneath the top level.
    auto* child = new QTreeWidgetItem(node);
    SetTreeKey(child, QStringLiteral("15K"));
    // Tree keys keep their case: 12k does not answer to 12K.
    EXPECT_FALSE(IsTreeKeyExist(QStringLiteral("12K"), &tree));
    EXPECT_TRUE(IsTreeKeyExist(QStringLiteral("15K"), &tree));
    IconListView list;
    list.AddItem(QStringLiteral("1245"), QStringLiteral("商品"), QIcon());
    EXPECT_TRUE(IsListKeyExist(QStringLiteral("1245"), &list));
    // A key matches as a whole, not by its beginning.
    EXPECT_FALSE(IsListKeyExist(QStringLiteral("124"), &list));
}

class EmployeeFill : public formstest::AccountSet {};

TEST_P(EmployeeFill, NameAndDepartmentComeFromTheCode)
{
    // The doubled quote is SQL escaping and stores the code S01'x, which the look-up below passes
    // as it is.
    Exec(acc(), QStringLiteral("INSERT INTO RS_Employee (ID, Code, Name, NewDepartMent) "
                               "VALUES (901, 'S01''x', '王芳', '门店')"));
    HostWindow host;
    auto set = host.NewSet();
    set->AddCtrl(kCtrlTextBox, QStringLiteral("EmpMan"), {}, 0, 0, 1000, 300);
    set->AddCtrl(kCtrlTextBox, QStringLiteral("DepartMent"), {}, 0, 400, 1000, 300);
    EXPECT_FALSE(FillEmployeeDept(*set, QStringLiteral("nobody")));
    EXPECT_EQ(set->GetItem(QStringLiteral("empman"))->Text(), QString());
    EXPECT_TRUE(FillEmployeeDept(*set, QStringLiteral("S01'x")));
    EXPECT_EQ(set->GetItem(QStringLiteral("empman"))->Text(), QStringLiteral("王芳"));
    EXPECT_EQ(set->GetItem(QStringLiteral("department"))->Text(), QStringLiteral("门店"));
}

INSTANTIATE_TEST_SUITE_P(Backends, EmployeeFill, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
