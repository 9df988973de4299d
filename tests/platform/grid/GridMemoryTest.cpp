// A long list's memory goes back to the system once its window is gone.
#include "platform/grid/Grid.h"

#include "tests/support/PeakMemory.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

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

}  // namespace
