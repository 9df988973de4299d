// The bill window remembers what a person sized: the line and detail grids'
// column widths (in their grid definitions) and the right pane's width (by
// bill kind), and shows them again at the next opening.

#include "bills/lines/OrderLines.h"
#include "grids/GridSetup.h"
#include "platform/grid/Grid.h"
#include "tests/bills/window/BillWindowEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QSplitter>
#include <QTest>

namespace billwin {
namespace {

class BillLayoutTest : public BillWindow {
protected:
    void TearDown() override
    {
        // The system database is shared by the suite: widths and panes go
        // back (a variant skipped for want of its server opened none).
        if (!gDbSys) {
            BillWindow::TearDown();
            return;
        }
        for (const auto& [gridType, key, width] : savedWidths)
            gDbSys->Execute(QStringLiteral("Update GridDisp Set Width=? Where GridType=? And Key=?"), {width, gridType, key});
        gDbSys->Execute(QStringLiteral("Delete From RegPostion Where Name Like 'dlgOrderelcGrid%' "
                                       "Or Name Like 'dlgOrderelcRight%'"));
        InitGridDispFromDB();
        BillWindow::TearDown();
    }
    void Remember(int gridType, const QString& key)
    {
        auto rs = gDbSys->OpenRecordset(QStringLiteral("Select Width From GridDisp Where GridType=? And Key=?"),
                                        {gridType, key});
        ASSERT_TRUE(rs && rs->RecordCount() > 0) << key.toStdString();
        savedWidths.push_back({gridType, key, static_cast<int>(rs->Number(QStringLiteral("Width")))});
    }
    static int Width(grid::Grid& g, const QString& key) { return g.ColWidth(g.ColIndex(key)); }
    // Closes the window as a person does, the bill unchanged.
    static void Close(dlgOrder& w)
    {
        msgbox::ScriptAnswers({msgbox::Answer::No});
        ASSERT_TRUE(w.close());
        QApplication::processEvents();
    }

    std::vector<std::tuple<int, QString, int>> savedWidths;
};

TEST_P(BillLayoutTest, ColumnWidthsAndTheRightPaneComeBackAtTheNextOpening)
{
    dlgOrder& w = Open(41, 1084);
    bills::OrderLines& lines = *w.Lines();
    Remember(9, QStringLiteral("CLCode"));  // the sales lines' grid type
    Remember(90, QStringLiteral("AntiCode"));
    const int code = Width(*lines.grdPage, QStringLiteral("CLCode")) + 900;
    lines.grdPage->SetColWidth(lines.grdPage->ColIndex(QStringLiteral("CLCode")), code);
    // Mixed input with anti-counterfeit codes shows the detail pane on the right.
    lines.chkShowFZInPut->click();
    lines.chkBarCodeMode->click();
    ASSERT_TRUE(lines.mDetailPane->isVisible());
    const int detail = Width(*lines.grdDetail, QStringLiteral("AntiCode")) + 600;
    lines.grdDetail->SetColWidth(lines.grdDetail->ColIndex(QStringLiteral("AntiCode")), detail);
    const int total = lines.mSplit->sizes().value(0) + lines.mSplit->sizes().value(1);
    lines.mSplit->setSizes({total - 260, 260});
    const int pane = lines.mSplit->sizes().value(1);
    Close(w);

    dlgOrder& again = Open(41, 1084);
    bills::OrderLines& back = *again.Lines();
    EXPECT_EQ(Width(*back.grdPage, QStringLiteral("CLCode")), code);
    EXPECT_EQ(Width(*back.grdDetail, QStringLiteral("AntiCode")), detail);
    ASSERT_TRUE(back.mDetailPane->isVisible());
    EXPECT_NEAR(back.mSplit->sizes().value(1), pane, 2);
    Close(again);
}

// Ticking mixed input the first time opens the right pane at a width it can
// be used at, also where an earlier run stored the pane at no width.
TEST_P(BillLayoutTest, TheRightPaneOpensWideEnoughToUse)
{
    for (const bool storedAtNoWidth : {false, true}) {
        SCOPED_TRACE(storedAtNoWidth ? "stored at no width" : "never stored");
        if (storedAtNoWidth) {
            ASSERT_TRUE(gDbSys->Execute(
                QStringLiteral("Insert Into RegPostion (Name, State, Width) Values ('dlgOrderelcGrid41', 1, 0)")));
        }
        dlgOrder& w = Open(41, 1084);
        bills::OrderLines& lines = *w.Lines();
        lines.chkShowFZInPut->click();
        ASSERT_FALSE(lines.mDetailPane->isVisible());
        lines.chkBarCodeMode->click();
        QApplication::processEvents();
        ASSERT_TRUE(lines.mDetailPane->isVisible());
        EXPECT_GE(lines.mSplit->sizes().value(1), 100);
        EXPECT_GE(lines.mDetailPane->width(), 100);
        EXPECT_GE(lines.grdPage->width(), lines.mDetailPane->width());
        lines.chkBarCodeMode->click();
        lines.chkShowFZInPut->click();
        Close(w);
        gDbSys->Execute(QStringLiteral("Delete From RegPostion Where Name = 'dlgOrderelcGrid41'"));
    }
}

// The divider between the head and the lines is dragged with the mouse; the
// head keeps that height at the next opening of the kind, and other kinds
// keep theirs.
TEST_P(BillLayoutTest, TheHeadKeepsTheHeightItWasDraggedTo)
{
    const auto divider = [](dlgOrder& w) { return w.findChild<QSplitter*>(QStringLiteral("elcRight")); };
    dlgOrder& w = Open(41, 1084);
    QSplitter* split = divider(w);
    ASSERT_NE(split, nullptr);
    const int head = split->sizes().value(0);
    // The head opens as high as its fields.
    ASSERT_GE(head, w.frameLine->geometry().bottom());
    QSplitterHandle* handle = split->handle(1);
    const QPoint from = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    QTest::mouseMove(handle, from + QPoint(0, 60));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(0, 60));
    const int dragged = split->sizes().value(0);
    EXPECT_NEAR(dragged, head + 60, 2);
    Close(w);
    auto row = gDbSys->OpenRecordset(QStringLiteral("Select State, Height From RegPostion Where Name = 'dlgOrderelcRight41'"));
    ASSERT_TRUE(row && row->RecordCount() == 1);
    EXPECT_EQ(row->Int(QStringLiteral("State")), 1);

    dlgOrder& again = Open(41, 1084);
    EXPECT_NEAR(divider(again)->sizes().value(0), dragged, 2);
    dlgOrder& other = Open(31, 1078);
    EXPECT_LT(divider(other)->sizes().value(0), dragged - 30);
    Close(other);
    Close(again);
}

INSTANTIATE_TEST_SUITE_P(Backends, BillLayoutTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
}  // namespace billwin
