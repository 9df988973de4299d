// A long list's memory: work over its selected rows holds a page of them,
// the memory goes back to the system once its window is gone, and a long
// list searched again lets its old rows go on a thread of their own.
#include "platform/grid/Grid.h"
#include "platform/grid/GridStore.h"

#include "tests/support/PeakMemory.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QScrollBar>
#include <QString>
#include <QThread>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

// Row data that counts where it goes: on the window's thread or another.
struct GoneWhere {
    static inline std::atomic_int onWindowThread = 0;
    static inline std::atomic_int elsewhere = 0;
    int n = 0;
    ~GoneWhere() { ++(QThread::currentThread() == qApp->thread() ? onWindowThread : elsewhere); }
};
Q_DECLARE_METATYPE(GoneWhere)

using namespace grid;

namespace {

// A window holding a counted list of `rows` rows, shown at its top and its end.
void OpenAndClose(int rows)
{
    auto window = std::make_unique<QWidget>();
    auto* g = new Grid(window.get());
    g->SetCols(4);
    g->SetFixedCols(1);
    g->SetRows(1);
    g->SetFixedRows(1);
    g->SetRowSource({[g](int first, int last) {
                         for (int r = first; r <= last; ++r)
                             for (int c = 1; c < 4; ++c)
                                 g->SetTextMatrix(r, c, QStringLiteral("B%1-%2").arg(r).arg(c));
                     },
                     {},
                     {}});
    g->AppendUnreadRows(rows, 0, false);
    g->resize(600, 400);
    window->show();
    QCoreApplication::processEvents();
    g->viewport()->repaint();
    g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
    g->viewport()->repaint();
    window.reset();
    // The event loop's next turn, as after a window that closed.
    QCoreApplication::processEvents();
}

TEST(GridMemory, AClosedLongListGivesItsMemoryBack)
{
    // What stays after any first window (fonts, the style) is no list's; and
    // a first long list leaves the allocator taking the next one's large
    // blocks from its heap, as a program that has worked a while does.
    OpenAndClose(1'000'000);
    const qint64 before = testenv::StatusBytes("RssAnon:");
    OpenAndClose(1'000'000);
    const qint64 after = testenv::StatusBytes("RssAnon:");
    EXPECT_LT(after - before, 3 * testenv::kMiB) << (after - before) / testenv::kMiB << " MB stayed";
}

// A list of 30 000 rows searched again (its rows cut to the header's): the
// old rows go on a thread of their own, or, once a cell held a picture (which
// belongs to the window's thread), on the window's thread before SetRows
// returns; the grid holds the header row alone either way.
TEST(GridMemory, ALongListSearchedAgainLetsItsRowsGoAside)
{
    constexpr int kRows = 30'000;
    for (const bool picture : {false, true}) {
        SCOPED_TRACE(picture ? "a cell held a picture" : "no picture");
        Grid g;
        g.SetCols(2);
        g.SetFixedCols(1);
        g.SetRows(1);
        g.SetFixedRows(1);
        g.AppendUnreadRows(kRows, 0, false);
        for (int r = 1; r <= kRows; ++r)
            g.SetRowData(r, QVariant::fromValue(GoneWhere{r}));
        if (picture) {
            QPixmap dot(4, 4);
            dot.fill(Qt::red);
            g.SetCellPicture(kRows / 2, 1, dot);
        }
        GoneWhere::onWindowThread = 0;
        GoneWhere::elsewhere = 0;
        g.SetRows(g.FixedRows());
        EXPECT_EQ(g.Rows(), 1);
        if (picture) {
            EXPECT_EQ(GoneWhere::onWindowThread, kRows);
        } else {
            WaitRowsFreed();
            EXPECT_EQ(GoneWhere::elsewhere, kRows);
            EXPECT_EQ(GoneWhere::onWindowThread, 0);
        }
    }
}

// The rows of a long list searched again give their memory back once they
// are gone, as a closed list's do.
TEST(GridMemory, ALongListSearchedAgainGivesItsMemoryBack)
{
    // A list of a million rows read as shown, shown at its top and its end,
    // then searched again: its rows cut to the header's.
    const auto searchAgain = [](Grid& g) {
        g.SetRowSource({[&g](int first, int last) {
                            for (int r = first; r <= last; ++r)
                                for (int c = 1; c < 4; ++c)
                                    g.SetTextMatrix(r, c, QStringLiteral("B%1-%2").arg(r).arg(c));
                        },
                        {},
                        {}});
        g.AppendUnreadRows(1'000'000, 0, false);
        QCoreApplication::processEvents();
        g.viewport()->repaint();
        g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
        g.viewport()->repaint();
        g.SetRows(g.FixedRows());
        WaitRowsFreed();
        QCoreApplication::processEvents();
    };
    Grid g;
    g.SetCols(4);
    g.SetFixedCols(1);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.resize(600, 400);
    g.show();
    // As in the test above: a first long list leaves what any list leaves.
    searchAgain(g);
    const qint64 before = testenv::StatusBytes("RssAnon:");
    searchAgain(g);
    const qint64 after = testenv::StatusBytes("RssAnon:");
    EXPECT_LT(after - before, 3 * testenv::kMiB) << (after - before) / testenv::kMiB << " MB stayed";
}

// The selected rows come a page at a time, each page read for the work and
// given back after it, the selection kept; a sparse selection reads no rows
// between its pages.
TEST(GridMemory, WorkOverTheSelectedRowsReadsAPageAtATime)
{
    Grid g;
    g.SetCols(2);
    g.SetFixedCols(1);
    g.SetRows(1);
    g.SetFixedRows(1);
    int read = 0;
    g.SetRowSource({[&](int first, int last) {
                        for (int r = first; r <= last; ++r)
                            g.SetTextMatrix(r, 1, QStringLiteral("B%1").arg(r));
                        read += last - first + 1;
                    },
                    {},
                    {}});
    g.AppendUnreadRows(10'000, 0, false);
    const auto readNow = [&g] {
        int n = 0;
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            n += g.IsRowRead(r) ? 1 : 0;
        return n;
    };
    struct Case {
        const char* name;
        std::vector<int> selected;
        std::vector<std::vector<int>> pages;
        int rowsRead;
    };
    std::vector<int> all;
    for (int r = 1; r <= 10'000; ++r)
        all.push_back(r);
    const std::vector<Case> cases{
        {"two far apart", {5, 9000}, {{5}, {9000}}, 2},
        {"a run across a page's end", {98, 99, 150, 198, 199}, {{98, 99, 150}, {198, 199}}, 53 + 2},
        {"every row", all, {}, 10'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int r : c.selected)
            g.SetIsSelected(r, true);
        read = 0;
        int most = 0;
        std::vector<std::vector<int>> pages;
        std::vector<int> texts;
        ASSERT_TRUE(g.ForSelectedPages([&](const std::vector<int>& rows) {
            most = std::max(most, readNow());
            pages.push_back(rows);
            for (int r : rows)
                EXPECT_EQ(g.TextMatrix(r, 1), QStringLiteral("B%1").arg(r));
            return true;
        }));
        if (!c.pages.empty()) {
            EXPECT_EQ(pages, c.pages);
        }
        EXPECT_LE(most, 100);
        EXPECT_EQ(read, c.rowsRead);
        EXPECT_EQ(readNow(), 0);
        EXPECT_EQ(g.SelectedRows(), int(c.selected.size()));
        if (&c != &cases.back())
            for (int r : c.selected)
                g.SetIsSelected(r, false);
    }
    // The work stops it.
    int taken = 0;
    EXPECT_FALSE(g.ForSelectedPages([&](const std::vector<int>&) { return ++taken < 3; }));
    EXPECT_EQ(taken, 3);
}

}  // namespace
