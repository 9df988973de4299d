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

namespace billwin {
namespace {

class BillLayoutTest : public BillWindow {
protected:
    void TearDown() override
    {
        // The system database is shared by the suite: widths and panes go back.
        for (const auto& [gridType, key, width] : savedWidths)
            gDbSys->Execute(QStringLiteral("Update GridDisp Set Width=? Where GridType=? And Key=?"), {width, gridType, key});
        gDbSys->Execute(QStringLiteral("Delete From RegPostion Where Name Like 'dlgOrderelcGrid%'"));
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

INSTANTIATE_TEST_SUITE_P(Backends, BillLayoutTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
}  // namespace billwin
