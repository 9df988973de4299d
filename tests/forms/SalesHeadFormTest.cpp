// A sales issue's head, built from the shipped layout rows: placement, lists
// filled on focus, a typed salesperson code, and the bill row round trip.
#include "forms/CtrlItemsComboList.h"
#include "forms/InitControls.h"
#include "forms/SerialAdoRs.h"
#include "tests/forms/FormsEnv.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLatin1Char>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QString>

#include <memory>

using namespace forms;
using formstest::HostWindow;
using formstest::TwipsOf;

namespace {

// Builds a bill head from the layout rows stored for order type 41 and checks the controls that
// come out. SetUp opens the account set, reads the layout and lets InitControls fill the control
// set; the tests then work through that set, or find widgets in the host window by name. Data
// reaches the controls and leaves them through SerialAdoRs, whose third argument gives the
// direction: true loads, false saves. The suite runs once per back end.
constexpr int kSalesIssue = 41;

class SalesHead : public formstest::AccountSet {
protected:
    void SetUp() override
    {
        AccountSet::SetUp();
        // A skip in the base SetUp returns from that function only, so this one must leave by
        // itself before it touches the account.
        if (IsSkipped())
            return;
        set = host.NewSet();
        auto rows = OpenBillHeadLayout(kSalesIssue);
        ASSERT_TRUE(rows);
        ASSERT_GT(rows->RecordCount(), 0);
        InitControls(*set, *rows);
    }
    void TearDown() override
    {
        // The control set goes first, before the base class tears down what it was built on.
        set.reset();
        AccountSet::TearDown();
    }
    QWidget* control(const QString& name) { return host.window.findChild<QWidget*>(QStringLiteral("frameLine") + name); }
    // Dereferences the look-up unchecked, so the field must be in the layout.
    ControlItem& item(const char* field) { return *set->GetItem(QString::fromLatin1(field)); }

    HostWindow host;
    std::unique_ptr<ControlItems> set;
};

TEST_P(SalesHead, FieldsStandWhereThePlacementRulesPutThem)
{
    // Building the form in SetUp must have logged nothing; any lines found become the failure
    // text.
    EXPECT_TRUE(formstest::LogLines().isEmpty()) << formstest::LogLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(set->RowHeight, 300);
    EXPECT_EQ(set->Rows, 5);
    // The layout's label width 1000, or more where a caption (收款期限(天)) needs it.
    const int lbl = TwipsOf(host.window.findChild<QWidget*>(QStringLiteral("lblframeLinecode"))).width();
    EXPECT_GE(lbl, 1000);
    // One column pair takes the label, 2000 for the input and 100 more: 3100 twips at a label
    // width of 1000.
    const int pitch = lbl + 2000 + 100;
    // Columns are counted in twos, so col 2 is the first pair and col 6 the third. With a label
    // width of 1000, col 2 starts at 0 + 120 + 1000 - 100 = 1020 and col 6 at 7220; a span of 1 is
    // 3100 - 1000 = 2100 wide, a span of 3 is 8300.
    const auto input = [&](int col, int top, int span, int height) {
        return QRect((col / 2 - 1) * pitch + 120 + lbl - 100, top, pitch * span - lbl, height);
    };
    // Tops step by 360 from 180 down to 1620, which makes the five rows. A height of 0 marks a
    // combo box, and customer gives up 350 of its width to the picker button.
    const struct {
        const char* code;
        QRect input;
        int kind;
    } cases[] = {
        {"code", input(2, 180, 1, 300), kCtrlTextBox},
        {"billdate", input(4, 180, 1, 300), kCtrlDatePicker},
        {"customer", input(6, 180, 1, 300).adjusted(0, 0, -350, 0), kCtrlTextBox},
        {"outck", input(2, 540, 1, 0), kCtrlComboBox},
        {"empman", input(4, 540, 1, 0), kCtrlComboBox},
        {"skmode", input(2, 900, 1, 0), kCtrlComboBox},
        {"remark", input(2, 1260, 3, 300), kCtrlTextBox},
        {"authman", input(6, 1620, 1, 300), kCtrlTextBox},
    };
    for (const auto& c : cases) {
        ControlItem* it = set->GetItem(QString::fromLatin1(c.code));
        ASSERT_NE(it, nullptr) << c.code;
        EXPECT_EQ(it->ControlType, c.kind) << c.code;
        QRect at = TwipsOf(it->mCtrl);
        if (c.input.height() == 0)
            at.setHeight(0);  // combo boxes keep their own height
        EXPECT_EQ(at, c.input) << c.code;
    }
    auto* picker = host.window.findChild<QPushButton*>(QStringLiteral("cmdframeLinecustomer"));
    ASSERT_NE(picker, nullptr);
    // The picker stands at the field's right end, within its width.
    EXPECT_EQ(TwipsOf(picker), QRect(input(6, 180, 1, 300).right() + 1 - 350, 180, 350, 300));
    EXPECT_EQ(item("customer").NotNull, 1);
    EXPECT_EQ(item("outck").NotNull, 1);
    EXPECT_FALSE(item("code").Enabled());
    EXPECT_FALSE(item("totalprice").Enabled());
}

TEST_P(SalesHead, ListsFillWhenTheyGetTheFocus)
{
    for (const char* field : {"outck", "empman", "skmode", "invoicetype"}) {
        ControlItem& it = item(field);
        // Building the form leaves these lists empty; the direct call below stands in for the
        // focus.
        EXPECT_EQ(it.cmbBox->count(), 0) << field;
        LoadCtrlItemsComboList(*set, it, 0);
        EXPECT_TRUE(it.IsLoadList) << field;
    }
    EXPECT_EQ(item("outck").cmbBox->findText(QStringLiteral("门店仓")) >= 0, true);
    EXPECT_EQ(item("invoicetype").cmbBox->count(), 3);
}

TEST_P(SalesHead, ATypedSalespersonCodeIsLookedUp)
{
    Exec(acc(), QStringLiteral("INSERT INTO RS_Employee (ID, Code, Name, GroupID) VALUES (901, 'S01', '王芳', 0)"));
    ControlItem& emp = item("empman");
    emp.SetText(QStringLiteral("S01"));
    FindRecordByCode(*set, emp, 13);
    EXPECT_EQ(emp.Text(), QStringLiteral("S01"));
}

TEST_P(SalesHead, TheBillHeadRoundTrips)
{
    Exec(acc(), QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, Customer, OutCK, EmpMan, "
                               "RelBillCode, SKMode, SFKTimeLimit, InvoiceType, Remark, TotalPrice, BillMan) "
                               "VALUES (1, 'XSCK20240305001', 41, '2024-03-05', '张先生', '门店仓', '王芳', 'XSDD01', "
                               "'现金', 30, '普通发票', '加急', 596, 'admin')"));
    auto rs = acc().OpenRecordset(QStringLiteral("Select * From JXC_IOCK Where ID=?"), {1});
    ASSERT_TRUE(SerialAdoRs(set.get(), rs.get(), true));
    EXPECT_EQ(item("code").Text(), QStringLiteral("XSCK20240305001"));
    EXPECT_EQ(item("billdate").Text(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(item("outck").Text(), QStringLiteral("门店仓"));
    EXPECT_EQ(item("sfktimelimit").Text(), QStringLiteral("30"));
    EXPECT_EQ(item("totalprice").Text(), QStringLiteral("596"));

    // The bill code is unique: the copy gets a code of its own.
    item("code").SetText(QStringLiteral("XSCK20240305002"));
    // No row has ID 2 yet, so this opens an empty record set for AddNew to extend.
    auto copy = acc().OpenRecordset(QStringLiteral("Select * From JXC_IOCK Where ID=?"), {2});
    copy->AddNew();
    copy->SetValue(QStringLiteral("ID"), 2);
    copy->SetValue(QStringLiteral("OrderType"), kSalesIssue);
    ASSERT_TRUE(SerialAdoRs(set.get(), copy.get(), false));
    ASSERT_TRUE(copy->Update()) << acc().LastErrorText().toStdString();
    // Both rows are read back from the table, so stored values are compared in the same text form.
    // Code is left out of the loop because it differs on purpose.
    auto a = acc().OpenRecordset(QStringLiteral("Select * From JXC_IOCK Where ID=1"));
    auto b = acc().OpenRecordset(QStringLiteral("Select * From JXC_IOCK Where ID=2"));
    EXPECT_EQ(b->Text(QStringLiteral("Code")), QStringLiteral("XSCK20240305002"));
    for (const char* field : {"BillDate", "Customer", "OutCK", "EmpMan", "RelBillCode", "SKMode",
                              "SFKTimeLimit", "InvoiceType", "Remark", "TotalPrice", "BillMan"})
        EXPECT_EQ(b->Text(QString::fromLatin1(field)), a->Text(QString::fromLatin1(field))) << field;
}

INSTANTIATE_TEST_SUITE_P(Backends, SalesHead, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
