// The Enter key in a bill window's line grid, pressed as a person does.

#include "bills/lines/OrderLines.h"
#include "goods/MtlGrid.h"
#include "platform/grid/Grid.h"
#include "startup/MachineSettings.h"
#include "tests/bills/window/BillWindowEnv.h"
#include "tests/grids/GridDrive.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace billwin {
namespace {

class LineKeys : public BillWindow {
protected:
    void SetUp() override
    {
        BillWindow::SetUp();
        savedKeyEnter = gKeyEnter;
    }
    void TearDown() override
    {
        gKeyEnter = savedKeyEnter;
        msgbox::SetScripted(true);
        BillWindow::TearDown();
    }
    static grid::Grid& Lines(dlgOrder& w) { return *w.Lines()->grdPage; }
    static QString Key(grid::Grid& g) { return g.ColKey(g.Col()); }
    static int DataRows(grid::Grid& g) { return g.Rows() - g.FixedRows(); }
    // Types into the cell that has the editor open and presses Enter.
    static void TypeAndEnter(grid::Grid& g, const QString& text)
    {
        QWidget* editor = g.EditWindow();
        ASSERT_NE(editor, nullptr) << "no editor in " << Key(g).toStdString();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyPress(editor, Qt::Key_Return);
        QTest::keyRelease(&g, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    int savedKeyEnter = 0;
};

// A stock-take line takes the counted quantity: Enter goes from the goods code
// to 实盘数量 and from there to the next line's code, in both walks.
TEST_P(LineKeys, EnterOnAStockTakeGoesFromTheCodeToTheCount)
{
    for (const int mode : {0, 1}) {
        gKeyEnter = mode;
        dlgOrder& w = Open(56, 1093);
        Set(w, QStringLiteral("inck"), QStringLiteral("门店仓"));
        grid::Grid& g = Lines(w);
        const int row = TypeGoods(w, QStringLiteral("G1"));
        EXPECT_EQ(Key(g), QStringLiteral("PDAmount")) << mode;
        TypeAndEnter(g, QStringLiteral("4"));
        auto line = goods::RowMtl(g, row);
        ASSERT_TRUE(line) << mode;
        EXPECT_DOUBLE_EQ(line->PDAmount, 4) << mode;
        EXPECT_DOUBLE_EQ(line->Amount(), 4) << mode;  // no stock yet: four more than the book
        ASSERT_EQ(DataRows(g), 2) << mode;
        EXPECT_EQ(g.Row(), row + 1) << mode;
        EXPECT_EQ(Key(g), QStringLiteral("CLCode")) << mode;
        EXPECT_TRUE(g.IsEditing()) << mode;
        g.FinishEditing(false);
    }
}

// The Return that closes a message box raised from a cell is no Enter in the
// grid: a refused quantity on the last line adds no line after it.
TEST_P(LineKeys, TheReturnThatClosesAMessageBoxAddsNoLine)
{
    gKeyEnter = 0;
    dlgOrder& w = Open(31, 1078);
    Set(w, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
    Set(w, QStringLiteral("inck"), QStringLiteral("门店仓"));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    grid::Grid& g = Lines(w);
    const int row = TypeGoods(w, QStringLiteral("G1"));
    g.FinishEditing(false);
    ASSERT_EQ(DataRows(g), 1);
    testgrids::ClickCell(g, row, g.ColIndex(QStringLiteral("Amount")));
    QTest::keyClick(&g, Qt::Key_F2);
    QWidget* editor = g.EditWindow();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("abc"));

    // A real box, answered with the keyboard once it has the focus: the
    // release of the Return that raised it and the press of the Return that
    // closes it go to the box.
    msgbox::SetScripted(false);
    QString said;
    QTimer poll;
    poll.setInterval(10);
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (QApplication::activeWindow() != box && ++tries < 300)
            return;
        poll.stop();
        said = box->text();
        QWidget* to = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyRelease(to, Qt::Key_Return);
        QTest::keyPress(to, Qt::Key_Return);
        if (box->isVisible())
            box->done(QMessageBox::Ok);
    });
    poll.start();
    QTest::keyPress(editor, Qt::Key_Return);
    msgbox::SetScripted(true);
    EXPECT_EQ(said, QStringLiteral("请输入正确的数字！"));
    EXPECT_LT(tries, 300) << "the box never had the focus";

    // The release of the closing Return reaches the bill window, active again,
    // and there the grid when the focus is back on it.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    g.setFocus();
    QTest::keyRelease(&g, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(DataRows(g), 1);
    EXPECT_EQ(g.TextMatrix(row, g.ColIndex(QStringLiteral("Amount"))), QStringLiteral("1"));

    // Enter pressed in the grid itself still walks on.
    g.FinishEditing(false);
    testgrids::ClickCell(g, row, g.ColIndex(QStringLiteral("Amount")));
    QTest::keyClick(&g, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(DataRows(g), 2);
    EXPECT_EQ(Key(g), QStringLiteral("CLCode"));
}

INSTANTIATE_TEST_SUITE_P(Backends, LineKeys, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
}  // namespace billwin
