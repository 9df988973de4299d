// A list of any length: counted at once, read where it is shown, sorted by
// its statement.
#include "grids/GridLoad.h"
#include "tests/support/BusyWaitScope.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "tests/grids/GridDb.h"
#include "tests/grids/GridHelpers.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

using namespace testgrids;

namespace {

constexpr int kGoods = 1300;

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
    auto holder = fresh->openAnother();
    db::Transaction hold(*holder);
    ASSERT_TRUE(holder->Execute(QStringLiteral("LOCK TABLE Goods IN ACCESS EXCLUSIVE MODE")));
    const int last = g.Rows() - 1;
    bool shownWhileWaiting = false;
    QMetaObject::invokeMethod(qApp, [&] {
        shownWhileWaiting = sys().Waiting();
        g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
        // The current row too: it is read after, not kept empty as read.
        g.SetRow(last);
        g.viewport()->repaint();
        hold.Rollback();
    }, Qt::QueuedConnection);
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT count(*) FROM Goods")).toInt(), kGoods);
    EXPECT_TRUE(shownWhileWaiting);
    g.viewport()->repaint();
    EXPECT_EQ(g.TextMatrix(last, 1), QStringLiteral("G%1").arg(kGoods));
}

INSTANTIATE_TEST_SUITE_P(Backends, GridCounted, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
