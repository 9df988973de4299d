// The grid driven as a person would: clicks, typing, Enter, Esc, double
// clicks, cell buttons, tree buttons, and the events the windows receive.
#include "platform/grid/Grid.h"
#include "platform/grid/GridWithSum.h"

#include <functional>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QAbstractSlider>
#include <QWheelEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTest>
#include "tests/platform/grid/Print.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

// Grid columns count from 1, as 0 holds the row numbers. The view and its headers leave that
// column out, so a header section is the grid column less one.
enum Col { Code = 1, Amount, State, Used, Color };

// Shows a real grid of six data rows with one column for each kind of cell: text, number, list,
// check box and button. Its signals are written to a log that the tests compare as a whole, so the
// order of events is checked as well as their content.
class GridEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.SetRows(0);
        g.SetCols(6);
        g.SetRows(7);
        g.SetFixedRows(1);
        g.SetFixedCols(1);
        const char* keys[] = {"", "Code", "Amount", "State", "IsUse", "BackColor"};
        for (int c = 1; c < 6; ++c) {
            g.SetColKey(c, QString::fromLatin1(keys[c]));
            g.SetTextMatrix(0, c, QString::fromLatin1(keys[c]));
            g.SetColWidth(c, 1500);
        }
        g.SetColDataType(Amount, DataType::Double);
        // The cells store the value before the semicolon: "0" is shown as 可供.
        g.SetColComboList(State, QStringLiteral("#0;可供|#1;开单|#2;预订"));
        g.SetColDataType(Used, DataType::Boolean);
        g.SetColComboList(Color, QStringLiteral("..."));
        for (int r = 1; r < 7; ++r) {
            g.SetTextMatrix(r, 0, QString::number(r));
            g.SetTextMatrix(r, Code, QStringLiteral("A%1").arg(r));
            g.SetTextMatrix(r, Amount, QString::number(r * 10));
            g.SetTextMatrix(r, State, QStringLiteral("0"));
            // Odd rows hold "True" and even rows "0", so both forms of a check value are there to
            // be toggled.
            g.SetTextMatrix(r, Used, r % 2 ? QStringLiteral("True") : QStringLiteral("0"));
        }
        g.SetEditable(Edit::KeyboardMouse);
        g.resize(900, 300);
        g.show();
        // Clicks are aimed by cell rectangles, so the window must be laid out and on the screen
        // before a test starts.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        g.setFocus();
        // Connected after the calls above, so the signals they raise directly stay out of the log;
        // the tests expect it to begin with their own first step.
        Record();
        QCoreApplication::processEvents();
        // Taking the focus puts the current cell on the first data cell.
        EXPECT_EQ(g.Row(), 1);
        EXPECT_EQ(g.Col(), 1);
    }

    // Records the events, in order, as short texts.
    void Record()
    {
        // Old cell before the >, new cell after it.
        QObject::connect(&g, &Grid::AfterRowColChange, [this](int r0, int c0, int r1, int c1) {
            log << QStringLiteral("RowCol %1,%2>%3,%4").arg(r0).arg(c0).arg(r1).arg(c1);
        });
        // Slots run in the order they were connected, so this one comes before any handler a test
        // adds. It sets cancel from the flag, and a later handler may still change it.
        QObject::connect(&g, &Grid::BeforeEdit, [this](int r, int c, bool& cancel) {
            log << QStringLiteral("BeforeEdit %1,%2").arg(r).arg(c);
            cancel = refuseEdit;
        });
        QObject::connect(&g, &Grid::ValidateEdit, [this](int r, int c, bool& cancel) {
            // The text is logged before a test's own handler can rewrite it, so the log holds what
            // was typed and not what is stored.
            log << QStringLiteral("Validate %1,%2 %3").arg(r).arg(c).arg(g.EditText());
            cancel = refuseValue;
        });
        QObject::connect(&g, &Grid::AfterEdit, [this](int r, int c) { log << QStringLiteral("AfterEdit %1,%2").arg(r).arg(c); });
        // The key comes by reference and is logged first, so a key that a later handler sets to 0
        // still appears with its real code.
        QObject::connect(&g, &Grid::KeyDown, [this](int& key, int shift) {
            log << QStringLiteral("KeyDown %1 %2").arg(key).arg(shift);
        });
        QObject::connect(&g, &Grid::KeyPress, [this](int& ch) { log << QStringLiteral("KeyPress %1").arg(ch); });
        QObject::connect(&g, &Grid::KeyUp, [this](int& key, int) { log << QStringLiteral("KeyUp %1").arg(key); });
        // MouseRow and MouseCol are read inside the handler, so the log shows which cell the grid
        // takes to be under the pointer at that moment.
        QObject::connect(&g, &Grid::MouseDown, [this](int button, int shift, int, int) {
            log << QStringLiteral("MouseDown %1 %2 at %3,%4").arg(button).arg(shift).arg(g.MouseRow()).arg(g.MouseCol());
        });
        QObject::connect(&g, &Grid::DblClick, [this] { log << QStringLiteral("DblClick %1").arg(g.Row()); });
        QObject::connect(&g, &Grid::CellButtonClick, [this](int r, int c) {
            log << QStringLiteral("Button %1,%2").arg(r).arg(c);
        });
        QObject::connect(&g, &Grid::AfterCollapse, [this](int r, int state) {
            log << QStringLiteral("Collapse %1 %2").arg(r).arg(state);
        });
    }

    QPoint Center(int row, int col) { return CellIn(row, col).center(); }
    QRect CellIn(int row, int col)
    {
        // CellRectPixels counts from the grid's own corner, while mouse events go to the viewport,
        // which begins below and right of the headers; the shift turns one into the other.
        return g.CellRectPixels(row, col).translated(-g.viewport()->geometry().topLeft());
    }
    void Click(int row, int col, Qt::KeyboardModifiers mods = {}, QPoint at = {})
    {
        // A null point means the cell's centre. QPoint(0, 0) is null as well, so that one pixel
        // can't be asked for.
        QTest::mouseClick(g.viewport(), Qt::LeftButton, mods, at.isNull() ? Center(row, col) : at);
        QCoreApplication::processEvents();
    }
    void Key(QWidget* to, Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        QTest::keyClick(to, key, mods);
        QCoreApplication::processEvents();
    }
    // A key pressed in the cell editor: the editor closes on the press, so the
    // release goes to the grid, which has the focus again.
    void EditorKey(Qt::Key key)
    {
        QTest::keyPress(g.EditWindow(), key);
        QTest::keyRelease(&g, key);
        QCoreApplication::processEvents();
    }
    // Hands over the log and empties it, so each check sees just the events since the last Take;
    // calling it and dropping the result skips the events of a setup step.
    QStringList Take()
    {
        QStringList out = log;
        log.clear();
        return out;
    }

    Grid g;
    QStringList log;
    // The recorder reads both flags when the signal arrives, so a test can switch them between two
    // steps.
    bool refuseEdit = false;
    bool refuseValue = false;
};

TEST_F(GridEvents, ClickMovesTheCurrentCellAndReportsTheMouse)
{
    Click(3, Amount);
    // The current cell moves before MouseDown is raised, so a window's handler already finds the
    // clicked row as the current one.
    EXPECT_EQ(Take(), (QStringList{"RowCol 1,1>3,2", "MouseDown 1 0 at 3,2"}));
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.SelectedRows(), 1);
    Key(&g, Qt::Key_Down);
    // The move falls between the press and the release: a KeyDown handler still sees the old cell,
    // a KeyUp handler the new one.
    EXPECT_EQ(Take(), (QStringList{"KeyDown 40 0", "RowCol 3,2>4,2", "KeyUp 40"}));
    QTest::mouseClick(g.viewport(), Qt::RightButton, {}, Center(6, Code));
    EXPECT_EQ(Take(), (QStringList{"MouseDown 2 0 at 6,1"})) << "the right button leaves the current cell";
}

TEST_F(GridEvents, TypingAndEnterStoreTheEditThroughValidateEdit)
{
    Click(2, Code);
    Take();
    QTest::keyPress(&g, 'B');  // the first key opens the editor, which then has the focus
    ASSERT_TRUE(g.IsEditing());
    // Released in the editor, which is why the log has no KeyUp 66; the two digits typed there
    // leave no trace in it either.
    QTest::keyRelease(g.EditWindow(), 'B');
    QTest::keyClicks(g.EditWindow(), QStringLiteral("77"));
    EXPECT_EQ(g.EditText(), QStringLiteral("B77"));
    EditorKey(Qt::Key_Return);
    EXPECT_FALSE(g.IsEditing());
    EXPECT_EQ(g.TextMatrix(2, Code), QStringLiteral("B77"));
    // Enter shows up just as KeyUp 13: its press went to the editor, which stored the text through
    // Validate and AfterEdit and closed.
    EXPECT_EQ(Take(), (QStringList{"KeyDown 66 0", "KeyPress 66", "BeforeEdit 2,1", "Validate 2,1 B77",
                                   "AfterEdit 2,1", "KeyUp 13"}))
        << "the release of Enter reaches the grid once the editor has closed";
}

TEST_F(GridEvents, EscapeDropsTheEdit)
{
    Click(2, Code);
    Key(&g, Qt::Key_F2);
    ASSERT_TRUE(g.IsEditing());
    QTest::keyClicks(g.EditWindow(), QStringLiteral("zz"));
    // Drops the events of opening the editor, so what is left shows that Esc raises neither
    // Validate nor AfterEdit.
    Take();
    EditorKey(Qt::Key_Escape);
    EXPECT_FALSE(g.IsEditing());
    EXPECT_EQ(g.TextMatrix(2, Code), QStringLiteral("A2"));
    EXPECT_EQ(Take(), (QStringList{"KeyUp 27"}));
}

TEST_F(GridEvents, RefusedEditsLeaveTheCellAlone)
{
    refuseEdit = true;
    Click(2, Code);
    Click(2, Code);  // a click on the current cell starts editing
    EXPECT_FALSE(g.IsEditing());
    // The second click moves nothing, so it adds no RowCol; it asks BeforeEdit, and the refusal
    // keeps the editor shut.
    EXPECT_EQ(Take(), (QStringList{"RowCol 1,1>2,1", "MouseDown 1 0 at 2,1", "MouseDown 1 0 at 2,1", "BeforeEdit 2,1"}));

    refuseEdit = false;
    refuseValue = true;
    Click(2, Code);
    ASSERT_TRUE(g.IsEditing());
    g.SetEditText(QStringLiteral("X9"));
    // A refused value still closes the editor; the cell goes back to A2, and the user isn't held
    // in the cell.
    Key(g.EditWindow(), Qt::Key_Return);
    EXPECT_EQ(g.TextMatrix(2, Code), QStringLiteral("A2"));
    EXPECT_FALSE(g.IsEditing());
    EXPECT_TRUE(Take().contains(QStringLiteral("Validate 2,1 X9")));

    // A handler may rewrite the text it validates.
    refuseValue = false;
    // This handler runs after the recorder. The grid has to read the editor's text again once all
    // handlers are done, or "x9" would be stored in place of "X9".
    QObject::connect(&g, &Grid::ValidateEdit, &g, [this](int, int, bool&) { g.SetEditText(g.EditText().toUpper()); });
    // Cell 2,1 is still the current one after the refused edit, so EditCell opens that cell again.
    g.EditCell();
    g.SetEditText(QStringLiteral("x9"));
    g.FinishEditing();
    EXPECT_EQ(g.TextMatrix(2, Code), QStringLiteral("X9"));
}

// A text stored from code goes the way of a typed one: BeforeEdit may refuse
// it, ValidateEdit sees it (with the list entry it names) and may change or
// refuse it, AfterEdit follows; the current cell stays where it was.
TEST_F(GridEvents, ACommittedTextGoesTheWayOfATypedOne)
{
    QString data;
    QObject::connect(&g, &Grid::ValidateEdit, &g, [&](int, int, bool&) { data = g.ComboData(); });
    EXPECT_TRUE(g.CommitCell(3, Code, QStringLiteral("B3")));
    EXPECT_EQ(g.TextMatrix(3, Code), QStringLiteral("B3"));
    // The shown text is passed in, and the entry it names decides what is stored: 预订 gives "2".
    // The log carries the text, ComboData the value.
    EXPECT_TRUE(g.CommitCell(4, State, QStringLiteral("预订")));
    EXPECT_EQ(g.TextMatrix(4, State), QStringLiteral("2"));
    EXPECT_EQ(data, QStringLiteral("2"));
    EXPECT_EQ(Take(), (QStringList{"BeforeEdit 3,1", "Validate 3,1 B3", "AfterEdit 3,1", "BeforeEdit 4,3",
                                   "Validate 4,3 预订", "AfterEdit 4,3"}));
    EXPECT_EQ(g.Row(), 1);

    // Refusing at BeforeEdit ends the call before Validate. Refusing at Validate ends it before
    // AfterEdit, so the log below has three entries for the two calls.
    refuseEdit = true;
    EXPECT_FALSE(g.CommitCell(5, Code, QStringLiteral("X")));
    refuseEdit = false;
    refuseValue = true;
    EXPECT_FALSE(g.CommitCell(5, Code, QStringLiteral("X")));
    EXPECT_EQ(g.TextMatrix(5, Code), QStringLiteral("A5"));
    EXPECT_EQ(Take(), (QStringList{"BeforeEdit 5,1", "BeforeEdit 5,1", "Validate 5,1 X"}));
    refuseValue = false;
    // A header cell is turned down before any signal is raised, hence the empty log.
    EXPECT_FALSE(g.CommitCell(0, Code, QStringLiteral("X"))) << "a header cell takes nothing";
    EXPECT_TRUE(Take().isEmpty());
}

TEST_F(GridEvents, DoubleClickReachesTheWindow)
{
    // With editing off, the double click has the window's handler as its one effect.
    g.SetEditable(Edit::None);
    Click(4, Code);
    Take();
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, Center(4, Code));
    // The double click is reported alone, without a further MouseDown, so a window acts once on
    // it.
    EXPECT_EQ(Take(), (QStringList{"DblClick 4"}));
    EXPECT_FALSE(g.IsEditing());
}

TEST_F(GridEvents, ListCellsStoreTheChosenValue)
{
    Click(3, State);
    // The first click makes the cell current, the second opens its list.
    Click(3, State);
    auto* box = qobject_cast<QComboBox*>(g.EditWindow());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("可供"));
    // Moves from 可供, entry 0, to 开单, entry 1, whose value "1" is what the cell must hold after
    // Return.
    Key(box, Qt::Key_Down);
    Take();
    Key(box, Qt::Key_Return);
    // Validate must come first; the events that follow it are left open here.
    EXPECT_EQ(Take().first(), QStringLiteral("Validate 3,3 开单"));
    EXPECT_EQ(g.TextMatrix(3, State), QStringLiteral("1"));
    EXPECT_EQ(g.DisplayText(3, State), QStringLiteral("开单"));

    // The item data of the chosen entry is there while validating.
    QString data;
    QObject::connect(&g, &Grid::ValidateEdit, &g, [&](int, int, bool&) { data = g.ComboData(); });
    Key(&g, Qt::Key_F4);
    box = qobject_cast<QComboBox*>(g.EditWindow());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->view()->isVisible()) << "F4 drops the list down";
    // The open list starts on 开单, the second of three entries. The first Down reaches 预订, the last
    // one, and the second stays there.
    Key(box->view(), Qt::Key_Down);
    Key(box->view(), Qt::Key_Down);
    Key(box->view(), Qt::Key_Return);  // picked from the open list
    EXPECT_EQ(data, QStringLiteral("2"));
    EXPECT_EQ(g.TextMatrix(3, State), QStringLiteral("2"));
    EXPECT_FALSE(g.IsEditing());
}

// A list set for one edit serves that edit alone: the cell keeps the chosen
// text, ComboData gives its value, and the other cells of the column show
// their own texts before, during and after.
TEST_F(GridEvents, AnEditsOwnListServesThatEditAlone)
{
    // "2" is a value of the list given to row 3 below. If that list leaked to the whole column,
    // this cell would show 日期型 in place of 2.
    g.SetTextMatrix(2, Code, QStringLiteral("2"));
    // The list is set while BeforeEdit runs, so it has to be in place before the grid chooses
    // which editor to create.
    QObject::connect(&g, &Grid::BeforeEdit, &g, [this](int row, int col, bool&) {
        if (col == Code && row == 3)
            g.SetComboList(QStringLiteral("#1;左对齐|#2;日期型"));
    });
    QString data;
    QObject::connect(&g, &Grid::ValidateEdit, &g, [&](int, int, bool&) { data = g.ComboData(); });
    g.Select(3, Code);
    Key(&g, Qt::Key_F2);
    auto* box = qobject_cast<QComboBox*>(g.EditWindow());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(g.DisplayText(2, Code), QStringLiteral("2"));
    box->setCurrentIndex(1);
    Key(box, Qt::Key_Return);
    EXPECT_EQ(data, QStringLiteral("2"));
    // The text is stored and not its value: once the edit is over no list is left to turn "2" back
    // into 日期型. The value is there for the handler through ComboData.
    EXPECT_EQ(g.TextMatrix(3, Code), QStringLiteral("日期型"));
    EXPECT_EQ(g.DisplayText(2, Code), QStringLiteral("2"));
    EXPECT_TRUE(g.ColComboList(Code).isEmpty());
    // Another row of the column edits as plain text again.
    g.Select(4, Code);
    Key(&g, Qt::Key_F2);
    // A line edit here shows that the list set for row 3 went away with its edit.
    EXPECT_NE(qobject_cast<QLineEdit*>(g.EditWindow()), nullptr);
    EditorKey(Qt::Key_Escape);
}

// A window may keep the grid still: scrolling and dragging a column border
// ask first.
TEST_F(GridEvents, ScrollingAndColumnResizingCanBeRefused)
{
    // 200 rows in a window 200 pixels high give the scroll bar a range; without it there would be
    // nothing to refuse.
    g.SetRows(200);
    for (int r = 7; r < 200; ++r)
        g.SetTextMatrix(r, Code, QStringLiteral("A%1").arg(r));
    g.resize(500, 200);
    QCoreApplication::processEvents();
    bool still = true;
    int asked = 0;
    // Both handlers read "still" by reference, so setting it to false further down lets scrolling
    // and resizing through without connecting anew.
    QObject::connect(&g, &Grid::BeforeScroll, &g, [&](int, int, int, int, bool& cancel) {
        ++asked;
        cancel = still;
    });
    QObject::connect(&g, &Grid::BeforeUserResize, &g, [&](int row, int col, bool& cancel) {
        log << QStringLiteral("Resize %1,%2").arg(row).arg(col);
        cancel = still;
    });
    QScrollBar* bar = g.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const int top = bar->value();
    // An angle of -120 is one notch of the wheel towards the end of the list.
    QWheelEvent wheel(QPointF(50, 50), g.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(g.viewport(), &wheel);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // The wheel and the page step are two separate ways to scroll, and each must ask at least
    // once; one refused scroll may ask more than once.
    EXPECT_GE(asked, 2);
    EXPECT_EQ(bar->value(), top);

    // The border between Code and Amount, pressed and dragged.
    QHeaderView* header = g.horizontalHeader();
    // The last pixel of the section is where a drag resizes it. Code is grid column 1 and header
    // section 0, hence the -1.
    const int border = header->sectionViewportPosition(Code - 1) + header->sectionSize(Code - 1) - 1;
    const int width = g.ColWidth(Code);
    Take();
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(border, 5));
    QTest::mouseMove(header->viewport(), QPoint(border + 60, 5));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(border + 60, 5));
    // Row -1 says that a column is being resized. value(0) gives an empty string when nothing was
    // logged, so the check fails cleanly instead of reading past the list.
    EXPECT_EQ(Take().value(0), QStringLiteral("Resize -1,%1").arg(Code));
    EXPECT_EQ(g.ColWidth(Code), width);

    still = false;
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_GT(bar->value(), top);
    // The refused drag left the width alone, so the border is still at the same pixel and the same
    // drag can be made again.
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(border, 5));
    QTest::mouseMove(header->viewport(), QPoint(border + 60, 5));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(border + 60, 5));
    EXPECT_GT(g.ColWidth(Code), width);
}

TEST_F(GridEvents, CheckBoxesToggleOnClickAndSpace)
{
    const QRect cell = CellIn(1, Used);
    // One click both moves to the cell and toggles it, where a text cell needs a second click to
    // start editing. The change still goes through BeforeEdit, Validate and AfterEdit.
    Click(1, Used, {}, cell.center());
    EXPECT_EQ(g.TextMatrix(1, Used), QStringLiteral("False"));
    EXPECT_EQ(Take(), (QStringList{"RowCol 1,1>1,4", "MouseDown 1 0 at 1,4", "BeforeEdit 1,4",
                                   "Validate 1,4 False", "AfterEdit 1,4"}));
    // Toggles the cell the click made current, from False back to True.
    Key(&g, Qt::Key_Space);
    EXPECT_EQ(g.TextMatrix(1, Used), QStringLiteral("True"));
    refuseValue = true;
    // Row 2 holds "0" and would turn into "1"; the refusal at Validate keeps it.
    Click(2, Used);
    EXPECT_EQ(g.TextMatrix(2, Used), QStringLiteral("0")) << "a refused tick keeps the cell";
}

TEST_F(GridEvents, CellButtonRaisesCellButtonClick)
{
    Click(5, Color);
    Take();
    const QRect cell = CellIn(5, Color);
    // The button sits at the right end of the cell, so the click goes four pixels inside that
    // edge.
    Click(5, Color, {}, QPoint(cell.right() - 4, cell.center().y()));
    // BeforeEdit comes before the button, so a window can refuse the press. No value is stored by
    // the click itself, so neither Validate nor AfterEdit follows.
    EXPECT_EQ(Take(), (QStringList{"MouseDown 1 0 at 5,5", "BeforeEdit 5,5", "Button 5,5"}));
    EXPECT_FALSE(g.IsEditing());

    // A window may give the cell its button only when the edit starts.
    g.SetColComboList(Color, QString());
    QObject::connect(&g, &Grid::BeforeEdit, &g, [this](int, int c, bool&) {
        if (c == Color)
            g.SetColComboList(Color, QStringLiteral("..."));
    });
    g.EditCell();
    auto* line = qobject_cast<QLineEdit*>(g.EditWindow());
    ASSERT_NE(line, nullptr);
    // A button cell can't be typed into; the button is the line edit's single action, and
    // triggering it stands for a press.
    EXPECT_TRUE(line->isReadOnly());
    ASSERT_EQ(line->actions().size(), 1);
    Take();
    line->actions().first()->trigger();
    EXPECT_EQ(Take(), (QStringList{"Button 5,5"}));
    // Pressing the button ends the edit, so a handler that writes to the cell has no open editor
    // to compete with.
    EXPECT_FALSE(g.IsEditing());
}

TEST_F(GridEvents, TreeButtonsCollapseAndExpand)
{
    // Rows 1 and 4 are roots and the others their children, so node 4 owns rows 5 and 6.
    for (int r = 1; r < 7; ++r) {
        g.SetIsSubtotal(r, true);
        g.SetRowOutlineLevel(r, r == 1 || r == 4 ? 0 : 1);
    }
    // Puts the current row inside the node about to close, so that the grid has to move it out.
    g.SetRow(5);
    Take();
    const QRect cell = CellIn(4, Code);
    // Eight pixels from the cell's left edge is on the tree button of a level 0 node.
    Click(4, Code, {}, QPoint(cell.left() + 8, cell.center().y()));
    // On a tree button MouseDown comes first, unlike a plain click. The current row then leaves
    // the subtree before Collapse is reported, so a handler never finds it on a hidden row. State
    // 2 is closed, and the 0 further down is open.
    EXPECT_EQ(Take(), (QStringList{"MouseDown 1 0 at 4,1", "RowCol 5,1>4,1", "Collapse 4 2"}));
    EXPECT_EQ(g.IsCollapsed(4), Collapsed);
    EXPECT_TRUE(g.CellRectPixels(5, Code).isEmpty());
    EXPECT_EQ(g.Row(), 4) << "the current row left the closed node";
    Click(4, Code, {}, QPoint(cell.left() + 8, cell.center().y()));
    EXPECT_TRUE(Take().contains(QStringLiteral("Collapse 4 0")));
    EXPECT_FALSE(g.CellRectPixels(5, Code).isEmpty());
}

TEST_F(GridEvents, CtrlAndShiftClicksSelectRows)
{
    // The plain click starts the selection with row 4, and each Ctrl-click adds one row without
    // dropping the others.
    Click(4, Code);
    Click(2, Code, Qt::ControlModifier);
    Click(6, Code, Qt::ControlModifier);
    EXPECT_EQ(g.SelectedRows(), 3);
    EXPECT_EQ(g.SelectedRow(0), 2);
    EXPECT_EQ(g.SelectedRow(1), 4);
    EXPECT_EQ(g.SelectedRow(2), 6);
    Click(4, Code, Qt::ControlModifier);
    EXPECT_FALSE(g.IsSelected(4)) << "Ctrl-click takes a row out again";
    // A plain click drops the old selection and sets the start of the range; Shift then takes rows
    // 2 to 5, both ends included, which makes four.
    Click(2, Code);
    Click(5, Code, Qt::ShiftModifier);
    EXPECT_EQ(g.SelectedRows(), 4);
    EXPECT_EQ(g.SelectedRow(0), 2);
    EXPECT_EQ(g.SelectedRow(3), 5);
    // The row numbers are drawn by the vertical header, a widget with its own viewport, so the
    // row's middle is shifted from the grid's coordinates to the header's.
    QTest::mouseClick(g.verticalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, g.CellRectPixels(3, 0).center().y() - g.verticalHeader()->geometry().top()));
    EXPECT_EQ(g.SelectedRows(), 1);
    EXPECT_EQ(g.Row(), 3) << "a click on the row number picks the row";
}

TEST_F(GridEvents, KeyHandlersCanSwallowKeys)
{
    // Setting the key to 0 tells the grid to ignore it; 46 is Delete.
    QObject::connect(&g, &Grid::KeyDown, &g, [](int& key, int) {
        if (key == 46)
            key = 0;
    });
    QObject::connect(&g, &Grid::KeyPress, &g, [](int& ch) {
        if (ch == 'q')
            ch = 0;
    });
    Click(2, Code);
    Take();
    Key(&g, Qt::Key_Delete);
    QTest::keyClicks(&g, QStringLiteral("q"));
    EXPECT_FALSE(g.IsEditing());
    // Each swallowed key still gets its KeyUp, and no BeforeEdit appears, so no editor was opened.
    // For q KeyDown carries the key code 81 and KeyPress the character 113.
    EXPECT_EQ(Take(), (QStringList{"KeyDown 46 0", "KeyUp 46", "KeyDown 81 0", "KeyPress 113", "KeyUp 81"}));
    // What Backspace does in the windows: edit the cell with an empty text.
    g.EditCell();
    g.SetEditText(QString());
    Key(g.EditWindow(), Qt::Key_Return);
    EXPECT_EQ(g.TextMatrix(2, Code), QString());
}

// Handlers that change the rows in the middle of a key, a click or an edit:
// what follows works on the rows as they are now.
TEST_F(GridEvents, KeyHandlersThatDropRowsLeaveAValidCurrentRow)
{
    Click(5, Code);
    // The key isn't swallowed, so the grid goes on with the move after the handler. Four rows
    // leave 0 to 3: both row 5 and the row below it are gone, and the grid has to settle on a row
    // that exists.
    QObject::connect(&g, &Grid::KeyDown, &g, [this](int& key, int) {
        if (key == 40)
            g.SetRows(4);
    });
    Key(&g, Qt::Key_Down);
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_GE(g.Row(), g.FixedRows());
    EXPECT_LT(g.Row(), g.Rows());
}

TEST_F(GridEvents, AClickAfterTheRowsChangedActsOnWhatIsUnderThePointer)
{
    // Taken while row 6 is still there; by the time the click is carried out, the handler has cut
    // the rows and nothing is left under that point.
    const QPoint lastRow = Center(6, Code);
    QObject::connect(&g, &Grid::BeforeMouseDown, &g, [this](int, int, int, int, bool&) { g.SetRows(4); });
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ControlModifier, lastRow);
    QCoreApplication::processEvents();
    EXPECT_LT(g.Row(), g.Rows());
    // Ctrl would have added row 6 to the selection. One selected row that exists means the click
    // was matched against the new rows.
    EXPECT_EQ(g.SelectedRows(), 1);
    EXPECT_LT(g.SelectedRow(0), g.Rows());
}

TEST_F(GridEvents, ADoubleClickThatReloadsTheRowsOpensNoEditor)
{
    Click(3, Code);
    // Removing one row and adding one keeps the count at seven, so row 3 still exists but now
    // holds A4. Checking the index alone wouldn't notice that the clicked row has gone.
    QObject::connect(&g, &Grid::DblClick, &g, [this] {
        g.RemoveItem(3);
        g.AddItem(QStringLiteral("7\tA7"));
    });
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, Center(3, Code));
    QCoreApplication::processEvents();
    EXPECT_FALSE(g.IsEditing());
}

TEST_F(GridEvents, AnOpenEditKeepsToItsRowWhenRowsGo)
{
    struct Case {
        const char* name;
        int removed;     // the row removed while the cell is edited
        int editedRow;   // where the typed text lands (-1: nowhere)
    } cases[] = {
        {"a row above", 2, 2},
        {"a row below", 5, 3},
        {"the edited row", 3, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Dropping the data rows and making them again gives each case the same six rows, whatever
        // the one before removed.
        g.SetRows(1);
        g.SetRows(7);
        for (int r = 1; r < 7; ++r)
            g.SetTextMatrix(r, Code, QStringLiteral("A%1").arg(r));
        Click(3, Code);
        g.EditCell();
        ASSERT_TRUE(g.IsEditing());
        g.SetEditText(QStringLiteral("NEW"));
        // Taken with the editor open: row 3 still reads A3, since NEW isn't stored until the edit
        // is finished.
        const QStringList before = [this] {
            QStringList codes;
            for (int r = 1; r < g.Rows(); ++r)
                codes << g.TextMatrix(r, Code);
            return codes;
        }();
        // The open edit must follow its row. With row 2 removed the edited row moves from 3 to 2,
        // and the text lands beside A1. With row 3 removed the text has nowhere to go and is
        // dropped.
        g.RemoveItem(k.removed);
        g.FinishEditing();
        EXPECT_FALSE(g.IsEditing());
        QStringList expected = before;
        // Grid rows count from 1 and the list from 0, hence the -1 here and below.
        expected.removeAt(k.removed - 1);
        if (k.editedRow > 0)
            expected[k.editedRow - 1] = QStringLiteral("NEW");
        QStringList codes;
        for (int r = 1; r < g.Rows(); ++r)
            codes << g.TextMatrix(r, Code);
        EXPECT_EQ(codes, expected);
    }
}

TEST_F(GridEvents, AValidateHandlerThatRemovesTheRowDropsTheValue)
{
    Click(3, Code);
    // The row goes away between the check of the value and its storing. Row 3 is A4 by then and
    // must not receive NEW.
    QObject::connect(&g, &Grid::ValidateEdit, &g, [this](int row, int, bool&) { g.RemoveItem(row); });
    g.EditCell();
    g.SetEditText(QStringLiteral("NEW"));
    g.FinishEditing();
    EXPECT_FALSE(g.IsEditing());
    EXPECT_EQ(g.TextMatrix(3, Code), QStringLiteral("A4"));
}

TEST_F(GridEvents, DownFromTheLastLineReachesALineAddedAfterTheEdit)
{
    // Adds a line once the last one has been edited, the way an entry form grows.
    QObject::connect(&g, &Grid::AfterEdit, &g, [this](int row, int) {
        if (row == g.Rows() - 1)
            g.AddItem(QStringLiteral("7"));
    });
    Click(6, Code);
    g.EditCell();
    ASSERT_TRUE(g.IsEditing());
    g.SetEditText(QStringLiteral("A6x"));
    // Down stores the edit, AfterEdit adds row 7, and then the move is made. Were the last row
    // worked out before storing, the current row would stay on 6.
    EditorKey(Qt::Key_Down);
    EXPECT_EQ(g.Rows(), 8);
    EXPECT_EQ(g.TextMatrix(6, Code), QStringLiteral("A6x"));
    EXPECT_EQ(g.Row(), 7);
}

TEST_F(GridEvents, AnOpenEditIsStoredBeforeRowsAreReordered)
{
    // Sorting by amount downwards takes row 2, with 20, to row 5; the other case takes it to row
    // 6. Either way another record stands on row 2 afterwards.
    const std::function<void()> reorders[] = {
        [this] { g.Sort(Amount, false); },
        [this] { g.SetRowPosition(2, 6); },
    };
    for (const auto& reorder : reorders) {
        for (int r = 1; r < 7; ++r) {
            g.SetTextMatrix(r, Code, QStringLiteral("A%1").arg(r));
            g.SetTextMatrix(r, Amount, QString::number(r * 10));
        }
        Click(2, Code);
        g.EditCell();
        ASSERT_TRUE(g.IsEditing());
        g.SetEditText(QStringLiteral("ZZ"));
        reorder();
        // The edit was open when the rows changed places, so finishing it now must not write ZZ a
        // second time at the old position.
        g.FinishEditing();
        // The amount names the record wherever it went: exactly one "20" means that ZZ went to the
        // right row and to no other.
        QStringList edited;
        for (int r = 1; r < 7; ++r)
            if (g.TextMatrix(r, Code) == QStringLiteral("ZZ"))
                edited << g.TextMatrix(r, Amount);
        EXPECT_EQ(edited, QStringList{QStringLiteral("20")});
    }
}

TEST(GridWithSumStrip, TheStripFollowsTheGridsColumnsAndScrolling)
{
    GridWithSum panel;
    Grid* page = panel.Page();
    Grid* sum = panel.Sum();
    for (Grid* g : {page, sum}) {
        g->SetCols(12);
        for (int c = 1; c < 12; ++c)
            g->SetColWidth(c, 1500);
    }
    page->SetRows(200);
    page->SetColHidden(3, true);
    sum->SetTextMatrix(0, 1, QStringLiteral("合计："));
    panel.resize(500, 300);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QCoreApplication::processEvents();

    // Changed while the panel is on show, so the strip has to follow a live change and not merely
    // copy the widths once.
    page->SetColWidth(2, 3000);
    QCoreApplication::processEvents();
    // The view's columns leave out the row-number column, so view column 1 is grid column 2, and
    // view column 2 is the hidden grid column 3.
    EXPECT_EQ(sum->columnWidth(1), page->columnWidth(1));
    EXPECT_TRUE(sum->isColumnHidden(2));
    EXPECT_EQ(sum->verticalHeader()->width(), page->verticalHeader()->width());
    EXPECT_EQ(sum->viewport()->width(), page->viewport()->width()) << "the strip stops at the grid's scroll bar";

    page->horizontalHeader()->resizeSection(3, 200);  // the user drags column 4 wider
    QCoreApplication::processEvents();
    EXPECT_EQ(sum->columnWidth(3), 200);

    // Scrolls the strip and reads the page, so the link is checked from the sums back to the grid.
    sum->horizontalScrollBar()->setValue(150);
    EXPECT_EQ(page->horizontalScrollBar()->value(), 150);
    // Equal scroll values alone don't prove that the columns line up; the same left edge for
    // column 5 does, with a hidden and two resized columns before it.
    EXPECT_EQ(sum->CellRectPixels(0, 5).left(), page->CellRectPixels(1, 5).left());
    EXPECT_EQ(sum->TextMatrix(0, 1), QStringLiteral("合计："));
}

// A grid given its rows by a feed of `total` rows, `page` at a time; how often it was asked.
struct FedGrid {
    Grid g;
    int total = 0;
    // Counts each call of feed, the direct one in the constructor included.
    int asked = 0;

    explicit FedGrid(int rows) : total(rows)
    {
        g.SetCols(2);
        g.SetFixedCols(1);
        g.SetFixedRows(1);
        g.SetColKey(1, QStringLiteral("Code"));
        g.SetRows(1);
        g.resize(400, 300);
        // The first page is read directly, before the grid knows the feed; from then on the grid
        // itself asks for more.
        feed(50);
        // The feed captures this object, so a FedGrid has to stay where it was made for as long as
        // its grid may ask for rows.
        g.SetRowFeed([this](int wanted) { return feed(wanted); });
        g.show();
        QCoreApplication::processEvents();
    }
    // Appends up to the wanted number of rows and returns whether more are left; the grid stops
    // asking when it gets false.
    bool feed(int wanted)
    {
        ++asked;
        // Rows() counts the header, so first is the next free row and first - 1 the number of rows
        // already read. With 1000 in all and 50 read, a call for 50 adds min(50, 950) = 50; at the
        // end the count is 0.
        const int first = g.Rows();
        const int count = std::min(wanted, total - (first - 1));
        g.SetRows(first + count);
        // The codes run downwards: row 1 is B0999, row 20 is B0980 and row 1000 is B0000. The
        // smallest code comes last, so an ascending sort shows whether all rows were read.
        for (int r = first; r < first + count; ++r)
            g.SetTextMatrix(r, 1, QStringLiteral("B%1").arg(total - r, 4, 10, QLatin1Char('0')));
        return g.Rows() - 1 < total;
    }
    // The view scrolled to its last row, as a person drags the bar down.
    void scrollToEnd()
    {
        // The bar's range must take in the rows added last before its maximum is used; the second
        // call lets the grid react to having reached the end.
        QCoreApplication::processEvents();
        g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
    }
};

// A long list gives its rows as the view reaches its end; the rows read keep
// their place and the current row; work on every row reads the rest first.
TEST(GridFeed, RowsComeAsTheViewReachesTheEndAndEveryRowForWorkOnAll)
{
    FedGrid f(1000);
    EXPECT_EQ(f.g.Rows() - 1, 50);
    f.g.SetRow(20);
    // Rows read are added to the view, which keeps where it is.
    QSignalSpy resets(f.g.model(), &QAbstractItemModel::modelReset);
    f.scrollToEnd();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GT(f.g.Rows() - 1, 50);
    EXPECT_LT(f.g.Rows() - 1, 1000);
    EXPECT_EQ(f.g.Row(), 20);
    EXPECT_EQ(f.g.TextMatrix(20, 1), QStringLiteral("B0980"));
    // The limit of 100 rounds lets the test fail on the count below and not run forever if the
    // feed never ends.
    for (int i = 0; i < 100 && f.g.HasMoreRows(); ++i)
        f.scrollToEnd();
    EXPECT_EQ(f.g.Rows() - 1, 1000);
    EXPECT_FALSE(f.g.HasMoreRows());

    // Sorting sorts every row, not those read so far.
    FedGrid sorted(1000);
    sorted.g.Sort(1, true);
    EXPECT_EQ(sorted.g.Rows() - 1, 1000);
    // B0000 is the last row the feed gives, so it can stand on row 1 only if the sort read all
    // 1000 rows first.
    EXPECT_EQ(sorted.g.TextMatrix(1, 1), QStringLiteral("B0000"));

    // Selecting every row selects every row.
    FedGrid all(1000);
    all.g.setFocus();
    // Only 50 rows had to be there at the start, so Ctrl+A must read the rest before it selects.
    QTest::keyClick(&all.g, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(all.g.Rows() - 1, 1000);
    EXPECT_EQ(all.g.SelectedRows(), 1000);

    // Rows taken away end the feed: a new list is read anew.
    FedGrid cleared(1000);
    cleared.g.SetRows(1);
    // Counted after the rows were cleared, so the check below shows that FetchAll no longer asks
    // the feed at all; otherwise rows of the old list would come back into a grid emptied for a
    // new one.
    const int asked = cleared.asked;
    cleared.g.FetchAll();
    EXPECT_EQ(cleared.asked, asked);
    EXPECT_EQ(cleared.g.Rows(), 1);
}

}  // namespace
