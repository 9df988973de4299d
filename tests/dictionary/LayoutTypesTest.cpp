// Derived entry layouts on both back ends: their ids, what a new one copies,
// and what deleting one removes.
#include "dictionary/LayoutTypes.h"
#include "platform/db/Recordset.h"
#include "tests/dictionary/SysDictDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

// Checks how derived layouts get their ids, what creating one copies and what deleting one
// removes. The first test covers the id arithmetic alone. The others start from a base layout 3001
// that the fixture stores with its grid entry, two columns and one cell, then derive and delete
// layouts and count the rows left in each table. A derived layout uses its own id as grid type,
// which is what ties its copied columns to it.
TEST(LayoutTypes, DerivedIdsPadTheParentToFourDigitsAndCountOnWithTwo)
{
    struct Case {
        qint64 parent;
        int counter;
        qint64 id;
    } cases[] = {
        {3001, 1, 300101}, {3001, 12, 300112}, {3001, 100, 3001100}, {115, 1, 115001},
        {60, 1, 600001},   {7, 3, 700003},     {30011, 1, 0},        {0, 1, 0},
        {3001, 0, 0},
    };
    // The parent is filled with zeros on the right to four digits, then the counter follows with
    // at least two: 115 becomes 1150, and counter 1 gives 115001. A parent of five digits, a zero
    // parent or a zero counter gives 0, meaning no id.
    for (const Case& c : cases)
        EXPECT_EQ(dict::DerivedLayoutId(c.parent, c.counter), c.id) << c.parent << "/" << c.counter;
}

// Stores the base layout anew for each test. The helpers count rows and list a grid type's
// columns.
class LayoutTypesDb : public testdict::SysDictDb {
protected:
    void SetUp() override
    {
        SysDictDb::SetUp();
        // The base SetUp may have skipped or failed, and then there is no database to fill.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The customer layout 3001 with two grid columns, a cell and a print choice.
        ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO GridList (GridType, SoftID, tblName, ChineseName) "
                                                 "VALUES (3001, 60, 'Customer', '客户')")));
        ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO DBTblList (ID, ParentID, SoftID, GridType, tblName, Caption, "
                                                 "ColWidth, lblWidth) VALUES (3001, 0, 60, 3001, 'Customer', '客户资料', 2000, 1000)")));
        // The ids run against OrderNo: Code has id 7 and comes first, Name has id 5. The largest
        // id, 9, belongs to another grid type, so copies must be numbered from 10, not from 8.
        ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO GridDisp (ID, GridType, Key, Caption, OrderNo) VALUES "
                                                 "(7, 3001, 'Code', '编号', 1), (5, 3001, 'Name', '名称', 2), "
                                                 "(9, 12, 'Other', '其他', 1)")));
        ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO DBTblField (ID, ObjID, GridType, Row, Col, Code) "
                                                 "VALUES (1, 3001, 3001, 1, 2, 'Code')")));
    }
    int count(const QString& sql, const QVariantList& values = {}) { return sys().Scalar(sql, values).toInt(); }
    // Lists the columns as id:key, sorted by id, so that a copy's new numbers and its order show
    // together.
    QStringList columns(qint64 gridType)
    {
        QStringList out;
        auto rs = sys().OpenRecordset(QStringLiteral("SELECT ID, Key FROM GridDisp WHERE GridType = ? ORDER BY ID"), {gridType});
        for (; rs && !rs->Eof(); rs->MoveNext())
            out << rs->Text(0) + QLatin1Char(':') + rs->Text(1);
        return out;
    }
};

TEST_P(LayoutTypesDb, ADerivedLayoutCopiesTheBaseWithoutCellsAndTakesTheNextFreeId)
{
    QString error;
    EXPECT_EQ(dict::DeriveLayout(sys(), QStringLiteral("DBTblList"), 3001, &error), 300101) << error.toStdString();
    auto row = sys().OpenRecordset(QStringLiteral("SELECT * FROM DBTblList WHERE ID = 300101"));
    ASSERT_TRUE(row && row->RecordCount() == 1);
    EXPECT_EQ(row->Int(QStringLiteral("ParentID")), 3001);
    // The copy must not keep grid type 3001, or it would share the base's columns.
    EXPECT_EQ(row->Int(QStringLiteral("GridType")), 300101);
    EXPECT_EQ(row->Text(QStringLiteral("Caption")), QStringLiteral("客户资料"));
    EXPECT_EQ(row->Int(QStringLiteral("ColWidth")), 2000);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GridList WHERE GridType = 300101 AND ChineseName = '客户'")), 1);
    // The columns in their order, with ids after the table's largest.
    EXPECT_EQ(columns(300101), (QStringList{QStringLiteral("10:Name"), QStringLiteral("11:Code")}));
    // The base has one cell, and it is deliberately not copied.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM DBTblField WHERE ObjID = 300101")), 0);

    // 300102 deleted: two derived, counter 3 taken, 4 free.
    EXPECT_EQ(dict::DeriveLayout(sys(), QStringLiteral("DBTblList"), 3001), 300102);
    EXPECT_EQ(dict::DeriveLayout(sys(), QStringLiteral("DBTblList"), 3001), 300103);
    ASSERT_TRUE(dict::DeleteDerivedLayout(sys(), QStringLiteral("DBTblList"), QStringLiteral("DBTblField"), 300102));
    // Two derived layouts remain, so the search starts at counter 3. That is taken by 300103, and
    // the next one is used; the freed 300102 is not given out again.
    EXPECT_EQ(dict::DeriveLayout(sys(), QStringLiteral("DBTblList"), 3001), 300104);
}

TEST_P(LayoutTypesDb, AParentWithoutAnIdOrRowsWritesNothing)
{
    // Folds three row counts into one number, so one comparison shows a change in any table. The
    // fixture's rows give 1 * 1000 + 3 * 10 + 1 = 1031.
    const auto rows = [this] {
        return count(QStringLiteral("SELECT count(*) FROM DBTblList")) * 1000
             + count(QStringLiteral("SELECT count(*) FROM GridDisp")) * 10 + count(QStringLiteral("SELECT count(*) FROM GridList"));
    };
    const int before = rows();
    // 30011 has five digits, so no id can be formed from it. 4001 could have 400101 but has no
    // rows to copy.
    for (qint64 parent : {30011LL, 4001LL}) {
        QString error;
        EXPECT_EQ(dict::DeriveLayout(sys(), QStringLiteral("DBTblList"), parent, &error), 0) << parent;
        EXPECT_FALSE(error.isEmpty()) << parent;
        EXPECT_EQ(rows(), before) << parent;
    }
}

TEST_P(LayoutTypesDb, DeletingRemovesEverythingOfTheDerivedLayoutAndRefusesTheBase)
{
    const qint64 id = dict::DeriveLayout(sys(), QStringLiteral("DBTblList"), 3001);
    ASSERT_EQ(id, 300101);
    // Gives the derived layout a cell and a print template, and the base a template too, so that
    // each table has something to delete and something to keep.
    ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO DBTblField (ID, ObjID, GridType, Row, Col, Code) VALUES (2, ?, ?, 1, 2, 'Name')"), {id, id}));
    ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO DBTblDftRpt (ID, ObjID, OrderNo, FileName) VALUES (1, ?, 1, 'a'), (2, 3001, 1, 'b')"), {id}));

    QString error;
    // 3001 has ParentID 0, so it is a base layout and must be refused with an error text.
    EXPECT_FALSE(dict::DeleteDerivedLayout(sys(), QStringLiteral("DBTblList"), QStringLiteral("DBTblField"), 3001, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(dict::DeleteDerivedLayout(sys(), QStringLiteral("DBTblList"), QStringLiteral("DBTblField"), id, &error))
        << error.toStdString();
    for (const char* sql : {"SELECT count(*) FROM DBTblList WHERE ID = ?", "SELECT count(*) FROM DBTblField WHERE ObjID = ?",
                            "SELECT count(*) FROM DBTblDftRpt WHERE ObjID = ?", "SELECT count(*) FROM GridDisp WHERE GridType = ?",
                            "SELECT count(*) FROM GridList WHERE GridType = ?"})
        EXPECT_EQ(count(QLatin1String(sql), {id}), 0) << sql;
    // The base keeps all of its own.
    for (const char* sql : {"SELECT count(*) FROM DBTblList WHERE ID = ?", "SELECT count(*) FROM DBTblField WHERE ObjID = ?",
                            "SELECT count(*) FROM DBTblDftRpt WHERE ObjID = ?", "SELECT count(*) FROM GridList WHERE GridType = ?"})
        EXPECT_EQ(count(QLatin1String(sql), {3001}), 1) << sql;
    // The columns are checked apart from the loop because the base has two of them, not one.
    EXPECT_EQ(columns(3001).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, LayoutTypesDb, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
