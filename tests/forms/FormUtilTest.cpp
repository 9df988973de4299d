// Most-recent combo lists, emptying inputs, cut, copy and paste, and
// remembered pane sizes.
#include "forms/FormUtil.h"
#include "platform/grid/Grid.h"
#include "shell/IconListView.h"
#include "tests/forms/FormsEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QIcon>
#include <QLineEdit>
#include <QSize>
#include <QSplitter>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTime>

#include <memory>

using namespace forms;

namespace {

// Exercises the form helpers on live widgets: emptying a window's inputs, the edit commands on
// text boxes, combos and grids, the pointer and drag mode of an icon list, and pane sizes kept in
// the system database. The plain tests make a call and then compare text, clipboard, cursor or
// mode. The Panes tests run per database backend: the fixture opens a database made for that test
// as gDbSys and shows a splitter of two panes, and sizes then go out through RegSaveElasticPos and
// come back through RegLoadSaveElasticPos, matched by name.
TEST(FormUtil, ClearFormInputsEmptiesTextAndResetsDates)
{
    QWidget window;
    auto* text = new QLineEdit(QStringLiteral("abc"), &window);
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->addItem(QStringLiteral("现金"));
    auto* check = new QCheckBox(&window);
    check->setChecked(true);
    auto* date = new QDateTimeEdit(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), &window);
    ClearFormInputs(&window);
    EXPECT_EQ(text->text(), QString());
    // A combo keeps its text even when editable, and a check box keeps its tick; text boxes and
    // dates are what gets reset.
    EXPECT_EQ(combo->currentText(), QStringLiteral("现金"));
    EXPECT_TRUE(check->isChecked());
    // A date goes to the present moment, not to blank. Five seconds of slack cover the time
    // between the call and this check.
    EXPECT_LE(std::abs(date->dateTime().secsTo(QDateTime::currentDateTime())), 5);
}

TEST(FormUtil, CutCopyPasteOnTextBoxes)
{
    QLineEdit locked(QStringLiteral("hello"));
    locked.setReadOnly(true);
    locked.setSelection(0, 4);
    // The clipboard is shared by the whole process, so a known text goes in first; finding it
    // again proves that a refused cut wrote nothing.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    EditCut(&locked);
    EXPECT_EQ(locked.text(), QStringLiteral("hello"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    // Copying changes no text, so a read-only box allows it: four characters from position 0 give
    // "hell".
    EditCopy(&locked);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hell"));

    QLineEdit open(QStringLiteral("hello"));
    // Start 1 and length 3 select "ell", so the cut leaves "h" and "o".
    open.setSelection(1, 3);
    EditCut(&open);
    EXPECT_EQ(open.text(), QStringLiteral("ho"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ell"));
    // The paste replaces the selected "h" with the "ell" cut above, and "o" follows: "ello".
    open.setSelection(0, 1);
    EditPaste(&open);
    EXPECT_EQ(open.text(), QStringLiteral("ello"));

    // Other controls are passed over.
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("x"));
    QApplication::clipboard()->setText(QStringLiteral("y"));
    EditPaste(&combo);
    EditCut(&combo);
    EXPECT_EQ(combo.currentText(), QStringLiteral("x"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("y"));
}

TEST(FormUtil, CutCopyPasteOnGrids)
{
    grid::Grid g;
    g.SetCols(2);
    g.SetRows(1);
    // The single row is a fixed one, so the grid has no data cell to copy. The copy still writes
    // the clipboard, and "old" gives way to an empty text.
    g.SetFixedRows(1);
    QApplication::clipboard()->setText(QStringLiteral("old"));
    EditCopy(&g);
    EXPECT_EQ(QApplication::clipboard()->text(), QString());

    g.SetRows(2);
    g.SetTextMatrix(1, 1, QStringLiteral("A100"));
    g.SetRow(1);
    g.SetCol(1);
    // On a grid a cut without an open editor acts as a copy, and the paste below changes neither
    // the cell nor the clipboard.
    EditCut(&g);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A100"));
    // Without an open cell editor the cell itself keeps its text.
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("A100"));
    QApplication::clipboard()->setText(QStringLiteral("B200"));
    EditPaste(&g);
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("A100"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("B200"));
}

TEST(FormUtil, HomePageListPointerAndDragMode)
{
    IconListView list;
    list.resize(400, 300);
    list.AddItem(QStringLiteral("1245"), QStringLiteral("商品"), QIcon());
    // The item's place is asked of the list, so the test does not depend on icon or font sizes.
    const QPoint onItem = list.ItemRect(0).center();
    ListViewHoverPointer(&list, 0, 0, onItem.x(), onItem.y());
    EXPECT_EQ(list.viewport()->cursor().shape(), Qt::PointingHandCursor);
    // This point is near the bottom right corner of the 400 by 300 list, far from its one item.
    // The pointer has to go back to the arrow, not stay a hand.
    ListViewHoverPointer(&list, 0, 0, 390, 290);
    EXPECT_EQ(list.viewport()->cursor().shape(), Qt::ArrowCursor);
    SetNavDragMode(&list, true);
    EXPECT_TRUE(list.DragMode());
    SetNavDragMode(&list, false);
    EXPECT_FALSE(list.DragMode());
}

class Panes : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        // The skip comes before anything is opened, so a backend that cannot run here costs
        // nothing.
        SKIP_UNLESS_BACKEND(GetParam());
        system = formstest::MakeTemplate(GetParam(), data::TemplateKind::System);
        gDbSys = system->openAnother();
        splitter.addWidget(new QWidget);
        splitter.addWidget(new QWidget);
        splitter.resize(600, 400);
        splitter.show();
        // A splitter lays its panes out once it is shown; sizes set or read before that would not
        // be the real ones.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter));
        splitter.setSizes({300, 300});
    }
    // Closes the connection before the fixture's members are destroyed, so it does not outlive the
    // database it was opened from. This also runs after a skip, when there may be nothing to
    // close.
    void TearDown() override { gDbSys.reset(); }
    int widthTwips(int index) { return grid::PixelsToTwips(splitter.sizes()[index]); }

    // Declared first and so destroyed last: the log folder is there while the database and the
    // splitter go away.
    formstest::LogDir log;
    std::unique_ptr<testdb::Fresh> system;
    QSplitter splitter{Qt::Horizontal};
};

TEST_P(Panes, AFirstRestoreKeepsTheDesignedSize)
{
    // Read back instead of taken as 300, since a splitter fits the sizes it is given to the room
    // it has.
    const int designed = splitter.sizes()[0];
    int state = 0;
    // The database is new, so no row has this name yet. The pane is left alone and the state comes
    // back as 1.
    RegLoadSaveElasticPos(QStringLiteral("frmTestelcMain"), &splitter, kPaneColWidth, 0, state);
    EXPECT_EQ(state, 1);
    EXPECT_NEAR(splitter.sizes()[0], designed, 1);
}

TEST_P(Panes, StoredSizeAndStateComeBack)
{
    splitter.setSizes({200, 400});
    RegSaveElasticPos(QStringLiteral("frmTestelcMain"), &splitter, kPaneColWidth, 0, 1);
    // Moves the pane away from 200, so the check below can pass only through the stored row.
    splitter.setSizes({350, 250});
    int state = 0;
    RegLoadSaveElasticPos(QStringLiteral("frmTestelcMain"), &splitter, kPaneColWidth, 0, state);
    EXPECT_EQ(state, 1);
    EXPECT_NEAR(splitter.sizes()[0], 200, 1);
}

// A pane comes back as its share of the container whatever the size it is
// saved and restored at, and keeps that share when the container is then
// resized (a window maximised or restored), stretch factors or not; a row
// and a column pane stored in one row keep their own lengths.
TEST_P(Panes, APaneKeepsItsShareWhateverTheSizeItIsSavedAndRestoredAt)
{
    QSplitter rows(Qt::Vertical);
    rows.addWidget(new QWidget);
    rows.addWidget(new QWidget);
    rows.setStretchFactor(0, 3);
    rows.setStretchFactor(1, 2);
    rows.resize(300, 900);
    rows.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rows));
    // Pane 0 keeps stretch 0, so by Qt's own rule pane 1 would take up the change of width. A pane
    // of 100 in 400 would stay at 100 in 900, a share of 0.11 where 0.25 is wanted.
    splitter.setStretchFactor(1, 1);
    splitter.resize(1200, 400);
    // Lets the resize reach the layout before sizes are set on it.
    QApplication::processEvents();
    // 300 of 1200 is the share 0.25, and 600 of 900 in the line below is 2/3.
    splitter.setSizes({300, 900});
    rows.setSizes({600, 300});
    RegSaveElasticPos(QStringLiteral("frmTestelcMain"), &splitter, kPaneColWidth, 0, 1);
    // Same name as the save above, but a height: it must leave the width stored before it
    // untouched.
    RegSaveElasticPos(QStringLiteral("frmTestelcMain"), &rows, kPaneRowHeight, 1, 1);
    // Divides by the sum of the panes, not by the splitter's width, so the handle does not count.
    const auto share = [](const QSplitter& s) { return double(s.sizes()[0]) / (s.sizes()[0] + s.sizes()[1]); };
    // One container is narrower than the 1200 saved at and one wider, so lengths restored as they
    // were stored would miss the share.
    for (const QSize& size : {QSize(400, 300), QSize(1600, 1000)}) {
        splitter.resize(size);
        rows.resize(size);
        QApplication::processEvents();
        int state = 0;
        RegLoadSaveElasticPos(QStringLiteral("frmTestelcMain"), &splitter, kPaneColWidth, 0, state);
        RegLoadSaveElasticPos(QStringLiteral("frmTestelcMain"), &rows, kPaneRowHeight, 1, state);
        QApplication::processEvents();
        EXPECT_NEAR(share(splitter), 0.25, 0.01) << size.width();
        EXPECT_NEAR(share(rows), 2.0 / 3, 0.01) << size.width();
        // Resized afterwards, three times over.
        for (const QSize& next : {QSize(900, 700), QSize(500, 350), QSize(1700, 1100)}) {
            splitter.resize(next);
            rows.resize(next);
            QApplication::processEvents();
            EXPECT_NEAR(share(splitter), 0.25, 0.01) << next.width();
            EXPECT_NEAR(share(rows), 2.0 / 3, 0.01) << next.width();
        }
    }
}

TEST_P(Panes, ASmallPaneStoresOnlyItsStateAndCollapses)
{
    splitter.setSizes({1, 599});  // 15 twips
    RegSaveElasticPos(QStringLiteral("frmTestelcLeft"), &splitter, kPaneColWidth, 0, 0);
    auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From RegPostion Where Name=?"),
                                    {QStringLiteral("frmTestelcLeft")});
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    // The row is there but its width is 0: a pane this small leaves no size to come back to.
    EXPECT_EQ(rs->Int(QStringLiteral("Width")), 0);
    splitter.setSizes({300, 300});
    // Starts at 1, so the 0 expected below must come from the stored row.
    int state = 1;
    RegLoadSaveElasticPos(QStringLiteral("frmTestelcLeft"), &splitter, kPaneColWidth, 0, state);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(splitter.sizes()[0], 0);
}

TEST_P(Panes, AMissingPaneIsLogged)
{
    // The splitter has panes 0 and 1, so index 5 names none. Each call logs one line carrying its
    // own name, in call order.
    int state = 7;
    RegLoadSaveElasticPos(QStringLiteral("frmTestelcMain"), &splitter, kPaneColWidth, 5, state);
    RegSaveElasticPos(QStringLiteral("frmTestelcMain"), &splitter, kPaneRowHeight, 5, 1);
    const QStringList lines = formstest::LogLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("RegLoadSaveElasticPos")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("RegSaveElasticPos")));
}

// Runs each Panes test once for every backend listed, with the backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, Panes, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
