// A list of any length: counted at once, read where it is shown, sorted by
// its statement.
#include "grids/GridLoad.h"
#include "tests/support/BusyWaitScope.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "tests/grids/GridDb.h"
#include "tests/grids/GridHelpers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QWidget>
#include <QWindow>
#include "platform/msgbox/MsgBox.h"
#include <QHeaderView>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace testgrids;

namespace {

constexpr int kGoods = 1300;

// Holds a table locked from a thread of its own, so that the lock can be let
// go while this thread waits for the server (and runs no statement then).
class LockHolder {
public:
    LockHolder(const testdb::Fresh& db, const QString& table)
        : mThread([this, &db, table] {
              const auto c = db.openAnother();
              db::Transaction tx(*c);
              const bool locked = c->Execute(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(table));
              std::unique_lock guard(mLock);
              mLocked = locked ? 1 : -1;
              mChanged.notify_all();
              mChanged.wait(guard, [this] { return mReleased; });
          })
    {
        std::unique_lock guard(mLock);
        mChanged.wait(guard, [this] { return mLocked != 0; });
    }
    ~LockHolder()
    {
        Release();
        mThread.join();
    }
    bool Locked() const { return mLocked > 0; }
    void Release()
    {
        std::lock_guard guard(mLock);
        mReleased = true;
        mChanged.notify_all();
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    int mLocked = 0;
    bool mReleased = false;
    std::thread mThread;
};

class GridCounted : public GridDb {
protected:
    void SetUp() override
    {
        GridDb::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(sys().Execute(
            QStringLiteral("CREATE TABLE Goods (ID INTEGER PRIMARY KEY, Code VARCHAR(20), Name VARCHAR(50), Price NUMERIC(18,4))")));
        // Names run backwards to the keys, prices in a cycle of seven.
        ASSERT_TRUE(sys().Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                                 "INSERT INTO Goods SELECT i, 'G' || i, 'N' || (100000 - i), i % 7 FROM n")
                                      .arg(kGoods)));
        Shape(g, {"Code", "Name", "Price"});
        g.resize(600, 400);
        g.show();
    }
    void TearDown() override
    {
        db::Connection::SetStatementHook({});
        GridDb::TearDown();
    }
    PagedList list(const QString& orderBy = QString())
    {
        PagedList l{QStringLiteral("Goods"), QStringLiteral("ID"), QStringLiteral("Price < ?"), {9}, orderBy};
        l.counted = true;
        return l;
    }
    // Lets the program go idle until the list is counted.
    void idle()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !g.HasMoreRows(); }, 10000));
        g.viewport()->repaint();
    }
    int readRows() const
    {
        int n = 0;
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            n += g.IsRowRead(r) ? 1 : 0;
        return n;
    }
    // Counts the statements that read rows by their keys.
    void countKeyedReads()
    {
        keyed = 0;
        db::Connection::SetStatementHook([this](const QString& sql) {
            if (sql.contains(QStringLiteral(" In (")))
                ++keyed;
        });
    }
    grid::Grid g;
    int keyed = 0;
};

TEST_P(GridCounted, TheWholeListIsCountedAndOnlyTheRowsShownAreRead)
{
    ASSERT_TRUE(LoadGridPaged(g, sys(), list()));
    // The first page by the statement alone; the count follows when idle.
    EXPECT_EQ(g.Rows() - g.FixedRows(), 200);
    EXPECT_TRUE(g.HasMoreRows());
    idle();
    ASSERT_EQ(g.Rows() - g.FixedRows(), kGoods);
    EXPECT_FALSE(g.HasMoreRows());
    EXPECT_EQ(readRows(), 200);
    // One drag of the bar to its end shows the last rows, read by their keys.
    countKeyedReads();
    g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    g.viewport()->repaint();
    const int last = g.Rows() - 1;
    EXPECT_TRUE(g.IsRowRead(last));
    EXPECT_FALSE(g.IsRowRead(g.FixedRows() + kGoods / 2));
    // In whole pages of a hundred rows.
    EXPECT_LE(keyed, 2);
    EXPECT_LE(readRows(), 200 + 200);
    EXPECT_EQ(RowTexts(g, last).mid(0, 3), (QStringList{QString::number(last), QStringLiteral("G%1").arg(kGoods),
                                                        QStringLiteral("N%1").arg(100000 - kGoods)}));
    // A cell asked for reads its page; the row numbers count the grid's rows.
    EXPECT_EQ(g.TextMatrix(g.FixedRows() + 700, 1), QStringLiteral("G701"));
    EXPECT_EQ(g.TextMatrix(g.FixedRows() + 700, 0), QString::number(g.FixedRows() + 700));
}

TEST_P(GridCounted, SelectingEveryRowReadsNone)
{
    ASSERT_TRUE(LoadGridPaged(g, sys(), list()));
    countKeyedReads();
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(g.SelectedRows(), kGoods);
    EXPECT_EQ(keyed, 0);
    EXPECT_LE(readRows(), 200);
}

TEST_P(GridCounted, AHeaderSortsTheWholeListByItsStatement)
{
    ASSERT_TRUE(LoadGridPaged(g, sys(), list()));
    idle();
    g.SetExplorerBar(5);
    countKeyedReads();
    // Name: descending keys.
    const int name = g.ColIndex(QStringLiteral("Name"));
    g.horizontalHeader()->sectionClicked(name - g.FixedCols());
    idle();
    ASSERT_EQ(g.Rows() - g.FixedRows(), kGoods);
    EXPECT_EQ(keyed, 0);
    EXPECT_LE(readRows(), 200);
    EXPECT_EQ(g.TextMatrix(g.FixedRows(), 1), QStringLiteral("G%1").arg(kGoods));
    EXPECT_EQ(g.TextMatrix(g.Rows() - 1, 1), QStringLiteral("G1"));
    // Again: the other way; ties of the price are broken by the key.
    g.horizontalHeader()->sectionClicked(name - g.FixedCols());
    idle();
    EXPECT_EQ(g.TextMatrix(g.FixedRows(), 1), QStringLiteral("G1"));
    const int price = g.ColIndex(QStringLiteral("Price"));
    g.horizontalHeader()->sectionClicked(price - g.FixedCols());
    idle();
    EXPECT_EQ(g.TextMatrix(g.FixedRows(), 1), QStringLiteral("G7"));
    EXPECT_EQ(g.TextMatrix(g.FixedRows() + 1, 1), QStringLiteral("G14"));
    EXPECT_EQ(g.TextMatrix(g.Rows() - 1, 1), QStringLiteral("G1294"));
}

TEST_P(GridCounted, RowsAddedAndTakenAwayKeepTheirKeys)
{
    ASSERT_TRUE(LoadGridPaged(g, sys(), list()));
    idle();
    g.RemoveItem(g.FixedRows());
    g.AddItem(QStringLiteral("\tnew"), g.FixedRows() + 300);
    EXPECT_EQ(g.TextMatrix(g.FixedRows() + 298, 1), QStringLiteral("G300"));
    EXPECT_EQ(g.TextMatrix(g.FixedRows() + 299, 1), QStringLiteral("G301"));
    EXPECT_EQ(g.TextMatrix(g.FixedRows() + 300, 1), QStringLiteral("new"));
    EXPECT_EQ(g.TextMatrix(g.FixedRows() + 301, 1), QStringLiteral("G302"));
    EXPECT_EQ(g.Rows() - g.FixedRows(), kGoods);
}

// Rows shown while another statement of the connection waits for the
// server are read once it is done, not left empty.
TEST_P(GridCounted, RowsShownWhileTheServerKeepsAStatementWaitingAreReadAfter)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "a file's statements do not wait aside";
    ASSERT_TRUE(LoadGridPaged(g, sys(), list()));
    idle();
    const testenv::BusyWaitScope wait;
    LockHolder hold(*fresh, QStringLiteral("Goods"));
    ASSERT_TRUE(hold.Locked());
    const int last = g.Rows() - 1;
    bool shownWhileWaiting = false;
    QMetaObject::invokeMethod(qApp, [&] {
        shownWhileWaiting = sys().Waiting();
        g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
        // The current row too: it is read after, not kept empty as read.
        g.SetRow(last);
        g.viewport()->repaint();
        hold.Release();
    }, Qt::QueuedConnection);
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT count(*) FROM Goods")).toInt(), kGoods);
    EXPECT_TRUE(shownWhileWaiting);
    g.viewport()->repaint();
    EXPECT_EQ(g.TextMatrix(last, 1), QStringLiteral("G%1").arg(kGoods));
}

// The list's count, queued when its first page is read, meets a statement
// of the connection that waits for the server: it keeps its place and
// counts once the wait is over; the list reaches its last row and no box
// is shown. The same for a list read a page at a time.
TEST_P(GridCounted, AFeedThatMeetsAWaitGoesOnAfterIt)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "a file's statements do not wait aside";
    const testenv::BusyWaitScope wait;
    for (const bool counted : {true, false}) {
        SCOPED_TRACE(counted ? "counted" : "paged");
        PagedList l = list(QStringLiteral("Code"));
        l.counted = counted;
        l.where.clear();
        l.params.clear();
        g.SetRows(g.FixedRows());
        ASSERT_TRUE(LoadGridPaged(g, sys(), l));
        ASSERT_TRUE(g.HasMoreRows());
        LockHolder hold(*fresh, QStringLiteral("Goods"));
        ASSERT_TRUE(hold.Locked());
        bool fedWhileWaiting = false;
        // Queued after the list's own call: runs in the wait, once the feed has been asked.
        QMetaObject::invokeMethod(qApp, [&] {
            if (!counted)
                g.FetchMoreRows(500);
            // A counted list's keys may have come aside before the wait.
            fedWhileWaiting = sys().Waiting() && (counted || g.HasMoreRows());
            hold.Release();
        }, Qt::QueuedConnection);
        EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT count(*) FROM Goods")).toInt(), kGoods);
        EXPECT_TRUE(fedWhileWaiting);
        EXPECT_TRUE(msgbox::TakeShown().isEmpty());
        // Counted, or a page read, once the wait is over.
        if (counted)
            idle();
        else
            EXPECT_TRUE(QTest::qWaitFor([this] { return g.Rows() - g.FixedRows() > 200; }, 10000));
        g.FetchAll();
        EXPECT_EQ(g.Rows() - g.FixedRows(), kGoods);
        EXPECT_EQ(g.TextMatrix(g.Rows() - 1, 1), QStringLiteral("G999"));
        EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    }
}

// A count of more rows than the view takes at once: the grid holds every
// row as soon as the count comes, the view takes them a slice at a time. On
// the server a statement that waits meanwhile holds the slices back (the
// grid's rows do not change under it) and they go on after it; the bar then
// reaches the last row, read by its key.
TEST_P(GridCounted, ALongCountReachesTheLastRowInSlicesAcrossAWait)
{
    constexpr int kMany = 150'000;
    ASSERT_TRUE(sys().Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                             "INSERT INTO Goods SELECT i, 'G' || i, 'N' || (100000 - i), i % 7 FROM n")
                                  .arg(kGoods + 1)
                                  .arg(kMany)));
    const testenv::BusyWaitScope wait;
    ASSERT_TRUE(LoadGridPaged(g, sys(), list()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !g.HasMoreRows(); }, 60000));
    ASSERT_EQ(g.Rows() - g.FixedRows(), kMany);
    ASSERT_LT(g.model()->rowCount(), kMany) << "the view took every row at once";
    if (GetParam() == db::Kind::Server) {
        LockHolder hold(*fresh, QStringLiteral("Goods"));
        ASSERT_TRUE(hold.Locked());
        int before = -1, after = -1;
        QMetaObject::invokeMethod(qApp, [&] {
            before = g.model()->rowCount();
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            after = g.model()->rowCount();
            hold.Release();
        }, Qt::QueuedConnection);
        EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT count(*) FROM Goods")).toInt(), kMany);
        EXPECT_EQ(after, before);
        EXPECT_LT(after, kMany);
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return g.model()->rowCount() == kMany; }, 60000));
    countKeyedReads();
    g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
    g.viewport()->repaint();
    EXPECT_EQ(g.TextMatrix(g.Rows() - 1, 1), QStringLiteral("G%1").arg(kMany));
    EXPECT_LE(keyed, 2);
    EXPECT_LE(readRows(), 200 + 200);
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

// A click given while a statement waits for the server (a second 保存) is
// dropped, not run after the wait; a statement of another server connection
// meanwhile is refused rather than waited for with a bar of its own.
TEST_P(GridCounted, InputAndOtherStatementsDuringAWaitRunNothing)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "a file's statements do not wait aside";
    const testenv::BusyWaitScope wait(100);
    auto other = fresh->openAnother();
    LockHolder hold(*fresh, QStringLiteral("Goods"));
    ASSERT_TRUE(hold.Locked());
    QWidget window;
    auto* save = new QPushButton(QStringLiteral("保存"), &window);
    save->resize(80, 30);
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int saves = 0;
    QObject::connect(save, &QPushButton::clicked, [&] {
        ++saves;
        sys().Scalar(QStringLiteral("SELECT count(*) FROM Goods"));
    });
    bool otherRefused = false;
    QMetaObject::invokeMethod(qApp, [&] {
        // The person clicks again, as the window system hands it over.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(40, 15));
        otherRefused = !other->Scalar(QStringLiteral("SELECT 1")).isValid()
                    && other->LastErrorText() == db::Connection::StillWaitingText();
        hold.Release();
    }, Qt::QueuedConnection);
    QTest::mouseClick(save, Qt::LeftButton);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(otherRefused);
    EXPECT_TRUE(other->Scalar(QStringLiteral("SELECT 1")).isValid());
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, GridCounted, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
