// A head field placed, moved, widened and made required in the layout
// designer shows so in the bill window of the sales issue.
#include "dictionary/dlgDBStyle.h"
#include "platform/grid/Grid.h"
#include "tests/bills/window/BillWindowEnv.h"
#include "tests/support/Placeholders.h"
#include "shell/WindowProtocol.h"
#include "shell/frmPlaceholder.h"

#include "tests/support/GridInput.h"
#include "tests/support/ReadyEvents.h"

#include <QComboBox>
#include <QRect>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QPushButton>
#include <utility>

namespace {

// Checks that changes to a bill's head layout reach the window built from it. Each test first
// writes the layout into a private system database, through the designer dialog or straight into
// OrderField, and only then opens the bill, so that the window is laid out from the changed
// records. SetUp puts that database behind gDbSys, which the designer, the window and the SQL here
// share. The tests then read fields back by their Code or click head buttons found by object name.
class DesignedHead : public billwin::BillWindow {
protected:
    void SetUp() override
    {
        BillWindow::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // tested here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A system database of this test's own: the shared one stays as shipped.
        sys = std::make_unique<testdb::Fresh>(db::Kind::File);
        QString error;
        // Filled before gDbSys is switched, so a failed copy ends SetUp with the base's gDbSys
        // still in place.
        ASSERT_TRUE(testenv::CreateFromTemplate(sys->conn(), data::TemplateKind::System, &error)) << error.toStdString();
        gDbSys = sys->openAnother();
        testenv::GrantAdministrator();
    }
    void TearDown() override
    {
        // The base is taken down first, while the database behind gDbSys still exists.
        BillWindow::TearDown();
        sys.reset();
    }
    std::unique_ptr<testdb::Fresh> sys;
};

TEST_P(DesignedHead, AHeadFieldAddedMovedWidenedAndRequiredShowsInTheBillWindow)
{
    auto* w = new dlgDBStyle;
    ASSERT_TRUE(w->Init(41, 2, QStringLiteral("OrderDftRpt")));
    w->show();
    grid::Grid& cells = *w->Cells();
    cells.Select(1, 2);
    w->WinCmdMsg(5);
    const QString field = QStringLiteral("@单据名称");
    testgrid::Choose(cells, 1, 6, field);
    testgrid::Choose(cells, 1, 2, field);
    cells.Select(1, 6);
    w->WinCmdMsg(3);
    cells.Select(1, 2);
    emit cells.AfterRowColChange(1, 6, 1, 2);
    grid::Grid& props = *w->Properties();
    for (const auto& [name, value] : {std::pair{"ColCount", "2"}, std::pair{"NotNull", "1"}}) {
        // Names are looked up in column 0 and the value goes into column 1 of the row found; a
        // result of 0 or less stops the test before anything is written.
        const int row = props.FindRow(QString::fromUtf8(name), -1, 0);
        ASSERT_GT(row, 0) << name;
        testgrid::Choose(props, row, 1, QString::fromUtf8(value));
    }
    w->ToolbarClick(QStringLiteral("OK"));
    delete w;
    // Read after the dialog is gone, so the count rests on what OK stored: one record at row 1,
    // column 2.
    ASSERT_EQ(gDbSys->Scalar(QStringLiteral("SELECT COUNT(*) FROM OrderField WHERE ObjID = 41 AND Row = 1 AND Col = 2")).toInt(), 1);

    dlgOrder& bill = Open(41, 0);
    forms::ControlItem* added = bill.Field(QStringLiteral("ordercaption"));
    forms::ControlItem* code = bill.Field(QStringLiteral("code"));
    ASSERT_NE(added, nullptr);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(added->NotNull, 1);
    const QRect a = added->mCtrl->geometry();
    const QRect c = code->mCtrl->geometry();
    // Same left edge as the number field, but higher up and wider: the cell chosen and ColCount 2
    // both took effect.
    EXPECT_EQ(a.x(), c.x());
    EXPECT_LT(a.y(), c.y());
    EXPECT_GT(a.width(), c.width());
}

// A contract picked for a head field fills the contract's head fields too.
TEST_P(DesignedHead, APickedContractFillsItsHeadFields)
{
    // Both fields share row 9, and only projname gets a button. The column notnull is quoted
    // because NOTNULL is an operator in SQLite.
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral(
        "INSERT INTO OrderField (ID, ObjID, OrderType, Name, GridType, Row, Col, Title, Field, Code, Style, RowCount, ColCount, "
        "HasButton, IsMultiLine, CmbStyle, IsLocked, \"notnull\", DataFormat, DataType) VALUES "
        "(5891, 58, 58, '工程', 9158, 9, 2, '工程', '@工程', 'projname', 0, 1, 1, 1, 0, 0, 0, 0, 0, 0), "
        "(5892, 58, 58, '项目经理', 9158, 9, 4, '项目经理', '@项目经理', 'prjmanager', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0)")));
    // With two contracts, picking the second shows that the code decides which row is read.
    Exec(QStringLiteral("Insert Into HTB (ID, Code, Name, prjmanager) Values (1, 'HT001', '一号工程', '王工'), "
                        "(2, 'HT002', '二号工程', '李工')"));
    dlgOrder& bill = Open(58, 0);
    auto* button = bill.findChild<QPushButton*>(QStringLiteral("cmdframeLineprojname"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    testenv::CloseShownPlaceholder();
    billwin::Messages();
    // Only the code and name are passed in, so 李工 must come from the HT002 row of HTB.
    EXPECT_TRUE(shell::CallIfPresent(&bill, "SetControlText", {QStringLiteral("HT002"), QStringLiteral("二号工程"), 2}));
    EXPECT_EQ(Get(bill, QStringLiteral("projname")), QStringLiteral("二号工程"));
    EXPECT_EQ(Get(bill, QStringLiteral("prjmanager")), QStringLiteral("李工"));
    EXPECT_EQ(bill.Order()->HTCode, QStringLiteral("HT002"));
}

// A warehouse field given a "..." button asks for the category right before
// its list opens, whether or not its list was opened before.
TEST_P(DesignedHead, AWarehouseFieldsButtonAsksForTheCategoryRight)
{
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("UPDATE OrderField SET HasButton = 1 WHERE ObjID = 41 AND Code = 'outck'")));
    dlgOrder& bill = Open(41, 1084);
    auto* button = bill.findChild<QPushButton*>(QStringLiteral("cmdframeLineoutck"));
    ASSERT_NE(button, nullptr);
    // Category windows that open are counted and closed.
    int opened = 0;
    QTimer closer;
    // The lambda holds opened by reference; opened is declared before closer and so outlives it.
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible()
                && (top->objectName() == QLatin1String("dlgTypeSet") || qobject_cast<frmPlaceholder*>(top))) {
                ++opened;
                top->close();
            }
    });
    closer.start(5);
    testenv::DenyAlso(kCategoryFunction, 1);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(billwin::Messages(), QStringList{NoRightMessage(gUserName)});
    // Lets an opening that was merely queued happen before the checks below.
    testenv::RunReadyEvents();
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible()
                     && (top->objectName() == QLatin1String("dlgTypeSet") || qobject_cast<frmPlaceholder*>(top)))
            << top->objectName().toStdString();
    // The scan above misses a window the timer has already closed; this count catches it.
    EXPECT_EQ(opened, 0);
    // Drops the denial, so the same button in the same window now gets through.
    gDicPerm.clear();
    testenv::GrantAdministrator();
    QTest::mouseClick(button, Qt::LeftButton);
    // Keeps the event loop turning so that the timer can find, count and close the window.
    QTRY_COMPARE(opened, 1);
    billwin::Messages();
}

INSTANTIATE_TEST_SUITE_P(Backends, DesignedHead, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
