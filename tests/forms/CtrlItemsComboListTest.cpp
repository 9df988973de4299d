// Combo lists filled on focus and the staff-code look-up, on the shipped
// account-set template on both back ends.
#include "forms/CtrlItemsComboList.h"
#include "grids/clsGridDisp.h"
#include "lists/CmbList.h"
#include "lists/ComboFill.h"
#include "lists/popBillCode.h"
#include "platform/grid/Grid.h"
#include "tests/forms/FormsEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QLatin1Char>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QTimer>

#include <memory>
#include <utility>

using namespace forms;
using formstest::HostWindow;

namespace {

// The role of the staff-group data right of edition 60.
constexpr int kEmpGroupRole = 170060;
// The customer counterpart, stored as RoleID in Sys_Permission by the customer test.
constexpr int kCusGroupRole = 120060;

// Every test starts from 60 known staff rows and an empty control set, so the expected counts can
// be worked out from the loop in SetUp.
class ComboLists : public formstest::AccountSet {
protected:
    void SetUp() override
    {
        AccountSet::SetUp();
        // A skip raised in the base SetUp ends only that function, so it has to be checked here
        // before any SQL runs.
        if (IsSkipped())
            return;
        Exec(acc(), QStringLiteral("DELETE FROM RS_Employee"));
        // Row 7 becomes code E07, name 员工7, group 6. Even IDs go to group 5 and odd ones to group
        // 6, 30 each. The total of 60 is deliberately above the 50 entries a list holds.
        for (int i = 1; i <= 60; ++i)
            Exec(acc(), QStringLiteral("INSERT INTO RS_Employee (ID, Code, Name, GroupID) VALUES (?,?,?,?)"),
                 {i, QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(i),
                  i % 2 == 0 ? 5 : 6});
        set = host.NewSet();
    }
    void TearDown() override
    {
        // The controls go before the base class takes its environment down. After a skipped SetUp
        // the pointer is still null and reset does nothing.
        set.reset();
        AccountSet::TearDown();
    }
    // Without such a row the staff list is not narrowed: the first load in the staff test expects
    // 50 entries, more than either group has.
    void allowGroups(int role, const QString& ids)
    {
        Exec(acc(), QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (?,?,?)"),
             {gUserID, role, ids});
    }
    ControlItem* combo(const char* code)
    {
        set->AddCtrl(kCtrlComboBox, QString::fromLatin1(code), {}, 0, 0, 1500, 300);
        return set->GetItem(QString::fromLatin1(code));
    }

    // Declared before set, so it is destroyed after the controls it created.
    HostWindow host;
    std::unique_ptr<ControlItems> set;
};

// A test that writes into the system database, on a copy of its own.
class AreaComboLists : public ComboLists {
protected:
    bool changesTheSystem() const override { return true; }
};

TEST_P(ComboLists, StaffListHoldsFiftyOfTheGroupsTheUserMaySee)
{
    ControlItem* all = combo("empman");
    LoadCtrlItemsComboList(*set, *all, 0);
    EXPECT_EQ(all->cmbBox->count(), 50);
    EXPECT_TRUE(all->IsLoadList);

    allowGroups(kEmpGroupRole, QStringLiteral("5"));
    // A second control is needed because the first is already marked as loaded and would keep its
    // 50 entries.
    ControlItem* mine = combo("lrman");  // an alias of the salesperson field
    LoadCtrlItemsComboList(*set, *mine, 0);
    // Group 5 has 30 members, which is below the limit of 50, so this count shows the group filter
    // and not the cut-off.
    EXPECT_EQ(mine->cmbBox->count(), 30);
    for (int i = 0; i < mine->cmbBox->count(); ++i)
        EXPECT_EQ(ComboItemValue(mine->cmbBox, i) % 2, 0) << mine->cmbBox->itemText(i).toStdString();
}

TEST_P(ComboLists, ASecondFocusChangesNothingAndTheShownValueStays)
{
    ControlItem* item = combo("empman");
    item->SetText(QStringLiteral("员工7"));
    LoadCtrlItemsComboList(*set, *item, 0);
    EXPECT_EQ(item->Text(), QStringLiteral("员工7"));
    // Index 6 is the seventh row, so the list runs in ID or code order. Sorted by name as text,
    // 员工10 would come before 员工7.
    EXPECT_EQ(item->cmbBox->currentIndex(), 6);
    // With the table emptied, a second query would show up as a count of 0.
    Exec(acc(), QStringLiteral("DELETE FROM RS_Employee"));
    LoadCtrlItemsComboList(*set, *item, 0);
    EXPECT_EQ(item->cmbBox->count(), 50);
    EXPECT_EQ(item->Text(), QStringLiteral("员工7"));
}

TEST_P(ComboLists, CustomersFollowTheirGroupRight)
{
    // IDs 1001 to 1010 fall in group 3, the other 60 in group 4. Customers already in the template
    // are not deleted, so the expected 10 relies on it having none in group 3.
    for (int i = 1; i <= 70; ++i)
        Exec(acc(), QStringLiteral("INSERT INTO Pub_Customer (ID, Code, Name, GroupID) VALUES (?,?,?,?)"),
             {1000 + i, QStringLiteral("C%1").arg(i), QStringLiteral("客户%1").arg(i), i <= 10 ? 3 : 4});
    allowGroups(kCusGroupRole, QStringLiteral("3"));
    ControlItem* item = combo("customer");
    LoadCtrlItemsComboList(*set, *item, 0);
    EXPECT_EQ(item->cmbBox->count(), 10);
}

TEST_P(ComboLists, DiscountTypesFollowTheCardType)
{
    Exec(acc(), QStringLiteral("DELETE FROM Mem_YHType"));
    // Only the first element names std::tuple; the braces after it take their type from that one.
    for (const auto& [id, name, type] : {std::tuple{1, "九折", 1}, {2, "八折", 2}, {3, "积分", 3}})
        Exec(acc(), QStringLiteral("INSERT INTO Mem_YHType (ID, Name, YHType, OrderNo) VALUES (?,?,?,?)"),
             {id, QString::fromUtf8(name), type, id});
    ControlItem* card = combo("memcardtype");
    // The index is one less than the value: index 1 selects value 2.
    for (const auto& [text, value] : {std::pair{"计次卡", 1}, {"储值卡", 2}, {"积分卡", 3}})
        AddComboItem(card->cmbBox, QString::fromUtf8(text), value);
    set->AddCtrl(kCtrlTextBox, QStringLiteral("pwd"), {}, 0, 0, 1000, 300);
    ControlItem* discount = combo("yhtype");
    ControlItem* pwd = set->GetItem(QStringLiteral("pwd"));

    // No card type chosen: nothing happens.
    LoadCtrlItemsComboList(*set, *discount, 0);
    EXPECT_EQ(discount->cmbBox->count(), 0);
    EXPECT_TRUE(discount->cmbBox->isEnabled());

    // Value 2 offers the discounts of types 1 and 2, but not type 3.
    card->cmbBox->setCurrentIndex(1);
    LoadCtrlItemsComboList(*set, *discount, 0);
    EXPECT_EQ(discount->cmbBox->count(), 2);
    EXPECT_EQ(discount->cmbBox->itemText(1), QStringLiteral("八折"));
    LoadCtrlItemsComboList(*set, *discount, 0);  // refilled, not appended
    EXPECT_EQ(discount->cmbBox->count(), 2);

    // Value 3 leaves only the type 3 row. The two earlier entries must disappear, so this list is
    // rebuilt on each load, unlike the staff list.
    card->cmbBox->setCurrentIndex(2);
    LoadCtrlItemsComboList(*set, *discount, 0);
    ASSERT_EQ(discount->cmbBox->count(), 1);
    EXPECT_EQ(discount->cmbBox->itemText(0), QStringLiteral("积分"));

    // Value 1 allows no discount: the list is emptied, and both the combo and the pwd box are
    // disabled.
    card->cmbBox->setCurrentIndex(0);
    LoadCtrlItemsComboList(*set, *discount, 0);
    EXPECT_EQ(discount->cmbBox->count(), 0);
    EXPECT_FALSE(discount->cmbBox->isEnabled());
    EXPECT_FALSE(pwd->Enabled());
}

TEST_P(AreaComboLists, AreaListsComeFromTheSystemDatabase)
{
    Exec(sys(), QStringLiteral("DELETE FROM AreaGroup"));
    Exec(sys(), QStringLiteral("INSERT INTO AreaGroup (ID, ParentID, Name, OrderNo) VALUES (1, 0, '中国', 1)"));
    Exec(sys(), QStringLiteral("INSERT INTO AreaGroup (ID, ParentID, Name, OrderNo) VALUES (2, 1, '广东', 1)"));
    Exec(sys(), QStringLiteral("INSERT INTO AreaGroup (ID, ParentID, Name, OrderNo) VALUES (3, 1, '浙江', 2)"));
    ControlItem* country = combo("corpcountry");
    // Spelled in mixed case, and still has to be recognised.
    ControlItem* province = combo("CorpProvince");
    ControlItem* city = combo("corpcity");
    LoadCtrlItemsComboList(*set, *country, 0);
    LoadCtrlItemsComboList(*set, *province, 0);
    LoadCtrlItemsComboList(*set, *city, 0);
    EXPECT_EQ(country->cmbBox->count(), 1);
    EXPECT_EQ(province->cmbBox->count(), 2);
    // OrderNo 2 puts 浙江, ID 3, after 广东.
    EXPECT_EQ(ComboItemValue(province->cmbBox, 1), 3);
    // No row has parent 2 or 3, so there is nothing to list, and an empty result does not mark the
    // control as loaded.
    EXPECT_EQ(city->cmbBox->count(), 0);
    EXPECT_FALSE(city->IsLoadList);
}

TEST_P(ComboLists, OtherFieldsUseTheirDropDownDefinition)
{
    ControlItem* item = combo("skmode");
    LoadCtrlItemsComboList(*set, *item, 0);
    EXPECT_TRUE(item->IsLoadList);
    // Filling a plain combo directly gives the expected count without fixing the template's number
    // of entries here. The check for more than 0 keeps two empty lists from passing as equal.
    QComboBox reference;
    LoadCmbList(&reference, QStringLiteral("skmode"), true, 0);
    ASSERT_EQ(item->cmbBox->count(), reference.count());
    EXPECT_GT(reference.count(), 0) << "the template defines the payment modes";
    // Text boxes are not served.
    set->AddCtrl(kCtrlTextBox, QStringLiteral("nation"), {}, 0, 0, 1000, 300);
    LoadCtrlItemsComboList(*set, *set->GetItem(QStringLiteral("nation")), 0);
    EXPECT_FALSE(set->GetItem(QStringLiteral("nation"))->IsLoadList);
}

// The code pop-up while it is shown.
popBillCode* ShownCodeList()
{
    // Top-level widgets include hidden ones, hence the visibility test. The result is null when no
    // pop-up is showing.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* pop = qobject_cast<popBillCode*>(w); pop && pop->isVisible())
            return pop;
    return nullptr;
}

TEST_P(ComboLists, EnterOnAKnownStaffCodeLeavesTheFieldAsTyped)
{
    set->AddCtrl(kCtrlTextBox, QStringLiteral("empman"), {}, 0, 0, 1000, 300);
    set->AddCtrl(kCtrlTextBox, QStringLiteral("linkman"), {}, 0, 400, 1000, 300);
    ControlItem* item = set->GetItem(QStringLiteral("empman"));
    item->SetText(QStringLiteral("E07"));
    // 13 is the carriage return code, and E07 is one of the rows added in SetUp, so no pop-up is
    // needed.
    FindRecordByCode(*set, *item, 13);
    EXPECT_EQ(item->Text(), QStringLiteral("E07"));
    EXPECT_EQ(ShownCodeList(), nullptr);
    // Other keys and other fields do nothing here.
    set->GetItem(QStringLiteral("linkman"))->SetText(QStringLiteral("zzz"));
    FindRecordByCode(*set, *set->GetItem(QStringLiteral("linkman")), 13);
    FindRecordByCode(*set, *item, 'a');
    EXPECT_EQ(set->GetItem(QStringLiteral("linkman"))->Text(), QStringLiteral("zzz"));
}

TEST_P(ComboLists, EnterOnAnUnknownCodeOffersMatchingStaff)
{
    InitGridDispFromDB();
    host.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    set->AddCtrl(kCtrlTextBox, QStringLiteral("empman"), {}, 0, 0, 1000, 300);
    ControlItem* item = set->GetItem(QStringLiteral("empman"));
    item->SetText(QStringLiteral("员工1"));
    // Stays at -1 if the pop-up never appears, which differs from 0 for an empty one.
    int listed = -1;
    // The timer must be set before the look-up, because the pop-up is handled while
    // FindRecordByCode is still running. The callback picks the first data row below the fixed
    // ones and presses Return to accept it.
    QTimer::singleShot(50, [&] {
        if (popBillCode* pop = ShownCodeList()) {
            listed = pop->grdPage->Rows() - pop->grdPage->FixedRows();
            pop->grdPage->SetRow(pop->grdPage->FixedRows());
            QTest::keyClick(pop->grdPage, Qt::Key_Return);
        }
    });
    FindRecordByCode(*set, *item, 13);
    // 员工1 and 员工10 to 员工19 begin with the typed text. Which of them comes first is left open, so
    // only the start of the result is compared.
    EXPECT_GT(listed, 1);
    EXPECT_TRUE(item->Text().startsWith(QStringLiteral("员工1"))) << item->Text().toStdString();
}

// Each fixture class needs its own instantiation, as the derived one does not inherit it.
INSTANTIATE_TEST_SUITE_P(Backends, ComboLists, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, AreaComboLists, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
