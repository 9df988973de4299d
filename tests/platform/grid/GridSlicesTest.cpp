// A long list reaches the view a slice of rows at a time as the program
// turns: the window answers between slices, and the view ends with every
// row once, in order, as a view built at once shows them.
#include "platform/grid/Grid.h"
#include "platform/grid/GridStore.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QScrollBar>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace grid;

namespace {

// More rows than the view takes at once.
constexpr int kRows = 180'000;

// A window with a grid of a header row, the row-number column and three data
// columns; rows the grid asks for are read as "B<row>".
class GridSlices : public ::testing::Test {
protected:
    void SetUp() override
    {
        g = new Grid(&window);
        g->SetCols(4);
        g->SetFixedCols(1);
        g->SetRows(1);
        g->SetFixedRows(1);
        g->resize(600, 400);
        window.resize(600, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void readAsked()
    {
        g->SetRowSource({[this](int first, int last) {
                             ++reads;
                             for (int r = first; r <= last; ++r) {
                                 g->SetTextMatrix(r, 0, QString::number(r));
                                 g->SetTextMatrix(r, 1, QStringLiteral("B%1").arg(r));
                             }
                         },
                         {},
                         {}});
    }
    QAbstractItemModel& view() const { return *g->model(); }
    int shown() const { return view().rowCount(); }
    // The view in step with the grid first, then every row taken.
    bool waitAllShown(int rows) const
    {
        QCoreApplication::processEvents();
        return QTest::qWaitFor([&] { return shown() == rows; }, 60000);
    }
    int readRows() const
    {
        int n = 0;
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            n += g->IsRowRead(r) ? 1 : 0;
        return n;
    }

    QWidget window;
    Grid* g = nullptr;
    int reads = 0;
};

TEST_F(GridSlices, ACountedListReachesTheViewInSlicesWhileTheWindowAnswers)
{
    readAsked();
    // A first page read, then the count of the rest.
    g->SetRows(1 + 200);
    for (int r = 1; r <= 200; ++r)
        g->SetTextMatrix(r, 1, QStringLiteral("B%1").arg(r));
    ASSERT_TRUE(waitAllShown(200));
    // The window's own timer, and what the view was told of each time.
    int ticks = 0;
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, [&] { ++ticks; });
    beat.start();
    struct Told {
        int first, last, ticks;
    };
    std::vector<Told> told;
    QObject::connect(&view(), &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) { told.push_back({first, last, ticks}); });
    bool reset = false;
    QObject::connect(&view(), &QAbstractItemModel::modelReset, [&] { reset = true; });

    g->AppendUnreadRows(kRows - 200, 0, false);
    // The grid holds every row at once; the view takes them as the program turns.
    EXPECT_EQ(g->Rows() - g->FixedRows(), kRows);
    ASSERT_TRUE(waitAllShown(kRows));
    EXPECT_FALSE(reset);
    ASSERT_GT(told.size(), 1u);
    // Each slice follows the last, none lost or twice, and the window's
    // timer ran between two slices.
    int next = 200;
    int lastTicks = -1;
    for (const Told& t : told) {
        EXPECT_EQ(t.first, next);
        EXPECT_GE(t.last, t.first);
        EXPECT_GT(t.ticks, lastTicks);
        next = t.last + 1;
        lastTicks = t.ticks;
    }
    EXPECT_EQ(next, kRows);
    EXPECT_EQ(readRows(), 200);

    // One drag of the bar to its end shows the last row, read.
    const int readsBefore = reads;
    g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
    g->viewport()->repaint();
    const int last = g->Rows() - 1;
    EXPECT_TRUE(g->IsRowRead(last));
    EXPECT_EQ(g->TextMatrix(last, 1), QStringLiteral("B%1").arg(last));
    EXPECT_EQ(view().headerData(shown() - 1, Qt::Vertical).toString(), QString::number(last));
    EXPECT_LE(reads - readsBefore, 2);
}

// Rows the view has not taken yet are taken at once where they are needed:
// the current row set to the last, or shown; Ctrl+A selects every row, read
// or not, and reads none.
TEST_F(GridSlices, RowsNotInTheViewYetAreTakenWhereTheyAreNeeded)
{
    readAsked();
    g->AppendUnreadRows(kRows, 0, false);
    QCoreApplication::processEvents();
    ASSERT_LT(shown(), kRows) << "the view took every row at once";
    const int last = g->Rows() - 1;
    g->SetCol(1);
    g->SetRow(last);
    g->ShowCell(last, 1);
    ASSERT_TRUE(g->currentIndex().isValid());
    g->viewport()->repaint();
    EXPECT_EQ(g->TextMatrix(last, 1), QStringLiteral("B%1").arg(last));
    EXPECT_EQ(view().headerData(g->currentIndex().row(), Qt::Vertical).toString(), QString::number(last));

    g->SetRows(1);
    QCoreApplication::processEvents();
    g->AppendUnreadRows(kRows, 0, false);
    QCoreApplication::processEvents();
    ASSERT_LT(shown(), kRows);
    const int readsBefore = reads;
    g->setFocus();
    QTest::keyClick(g, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(g->SelectedRows(), kRows);
    EXPECT_EQ(reads, readsBefore);
    ASSERT_TRUE(waitAllShown(kRows));
    EXPECT_EQ(g->SelectedRows(), kRows);
}

// The view built a slice at a time shows the rows a view built at once
// shows: hidden rows, rows lower than a pixel and the rows of a collapsed
// node left out, whatever changed between slices.
TEST_F(GridSlices, TheViewShowsEveryRowOnceInOrder)
{
    struct Case {
        const char* name;
        std::function<void(Grid&)> shape;
        std::function<bool(int row)> shownRow;
    };
    // A node every 10 000 rows; the one at 40 000 is collapsed, and its rows
    // run past the first slice.
    const auto nodes = [](Grid& g) {
        for (int r = 1; r < g.Rows(); r += 10'000)
            g.SetIsSubtotal(r, true);
        g.SetIsCollapsed(40'001, Collapsed);
    };
    const Case cases[] = {
        {"plain", [](Grid&) {}, [](int) { return true; }},
        {"hidden", [](Grid& g) { for (int r = 7; r < g.Rows(); r += 7) g.SetRowHidden(r, true); },
         [](int r) { return r % 7 != 0; }},
        {"too low", [](Grid& g) { for (int r = 5; r < g.Rows(); r += 1000) g.SetRowHeight(r, 0); },
         [](int r) { return r % 1000 != 5; }},
        {"collapsed", nodes, [](int r) { return r <= 40'001 || r > 50'000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g->SetRows(1);
        QCoreApplication::processEvents();
        g->SetRows(1 + kRows);
        for (int r = 1; r <= kRows; ++r)
            g->SetTextMatrix(r, 0, QString::number(r));
        c.shape(*g);
        std::vector<int> expected;
        for (int r = 1; r <= kRows; ++r)
            if (c.shownRow(r))
                expected.push_back(r);
        QCoreApplication::processEvents();
        // A row taken away among those shown, and a row added at the end, between slices.
        g->RemoveItem(3);
        expected.erase(expected.begin() + 2);
        g->AddItem(QString::number(kRows + 1));
        expected.push_back(kRows + 1);
        ASSERT_TRUE(waitAllShown(int(expected.size())));
        bool same = true;
        for (int v = 0; v < shown() && same; ++v) {
            same = view().headerData(v, Qt::Vertical).toString() == QString::number(expected[size_t(v)]);
            EXPECT_TRUE(same) << "view row " << v << ": " << view().headerData(v, Qt::Vertical).toString().toStdString() << " for " << expected[size_t(v)];
        }
    }
}

// The walk over the rows in steps of any length finds the rows a walk at
// once finds: a collapsed node's rows left out across a step's edge, nested
// nodes, hidden rows, rows lower than a pixel, and rows not made yet.
TEST(GridStoreWalk, AWalkInStepsFindsTheRowsOfAWalkAtOnce)
{
    struct Row {
        int level;  // -1: no node
        bool collapsed, hidden, low;
    };
    const auto tooLow = [](const GridRow& row) { return row.height == 0; };
    const std::vector<std::pair<const char*, std::vector<Row>>> cases = {
        {"leaves", {{-1, false, false, false}, {-1, false, true, false}, {-1, false, false, true}, {-1, false, false, false}}},
        {"collapsed node",
         {{0, true, false, false}, {-1, false, false, false}, {-1, false, false, false}, {0, false, false, false},
          {-1, false, false, false}}},
        {"nested",
         {{0, false, false, false}, {1, true, false, false}, {2, false, false, false}, {-1, false, false, false},
          {1, false, false, false}, {-1, false, true, false}, {0, true, false, false}, {1, false, false, false},
          {-1, false, false, false}}},
        {"collapsed and hidden", {{0, true, true, false}, {-1, false, false, false}, {0, false, false, true}, {-1, false, false, false}}},
    };
    for (const auto& [name, rows] : cases) {
        for (const int tail : {0, 5}) {
            SCOPED_TRACE(std::string(name) + (tail ? " with rows not made yet" : ""));
            GridStore store;
            store.SetRows(1 + int(rows.size()));
            for (size_t i = 0; i < rows.size(); ++i) {
                GridRow& row = store.Row(1 + int(i));
                row.node = rows[i].level >= 0;
                row.level = qint16(qMax(0, rows[i].level));
                row.collapsed = rows[i].collapsed;
                row.hidden = rows[i].hidden;
                row.height = rows[i].low ? 0 : -1;
            }
            store.AppendUnreadRows(tail, 0, false);
            std::vector<int> atOnce;
            store.VisibleRows(atOnce, tooLow);
            for (const int step : {1, 2, 3, 50}) {
                std::vector<int> walked;
                GridStore::VisibleScan scan;
                while (scan.next < store.Rows())
                    store.MoreVisibleRows(walked, scan, (scan.next < 0 ? 1 : scan.next) + step, tooLow);
                EXPECT_EQ(walked, atOnce) << "steps of " << step;
            }
        }
    }
}

// Unread rows appended with their row data carry it when they are made, each
// run of rows its own.
TEST(GridStoreTail, UnreadRowsCarryTheRowDataOfTheirAppend)
{
    GridStore store;
    store.AppendUnreadRows(3, 0, false, 0);
    store.AppendUnreadRows(2, 0, false, 0);
    store.AppendUnreadRows(1, 0, false, 1);
    store.AppendUnreadRows(2, 0, false);
    store.AppendUnreadRows(2, 0, false, QVariant(0LL));
    ASSERT_EQ(store.Rows(), 11);
    const std::vector<QVariant> want{QVariant(), 0, 0, 0, 0, 0, 1, QVariant(), QVariant(), QVariant(0LL), QVariant(0LL)};
    for (int r = int(want.size()) - 1; r >= 1; --r) {
        const GridRow& row = store.Row(r);
        EXPECT_TRUE(row.unread) << r;
        EXPECT_EQ(row.data.metaType(), want[size_t(r)].metaType()) << r;
        EXPECT_EQ(row.data, want[size_t(r)]) << r;
    }
}

}  // namespace
