// Auto-fill of a layout's cells on both back ends: where the fields go, which
// columns are placed and with which control, and the bill-field table.
#include "dictionary/LayoutAutoFill.h"
#include "platform/db/Recordset.h"
#include "tests/dictionary/SysDictDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace {

// Checks where automatic filling puts a layout's fields and what it then writes to the database.
// The first test calls the placement arithmetic alone. The others run the whole fill against a
// fresh system database, in which the fixture has stored two layouts, ten grid columns and two old
// cells. They read the result back with SQL, one string per cell, so that a single comparison
// covers position, caption, control and button.
TEST(LayoutAutoFill, FieldsFillARowAndWrapOnlyAtAnEvenColumnCount)
{
    struct Case {
        int cols;
        // Expected row and column of fields 0, 1, 2 and so on. Content columns are even because
        // the odd column before each holds the title.
        std::vector<std::pair<int, int>> places;
    } cases[] = {
        {4, {{1, 2}, {1, 4}, {2, 2}, {2, 4}, {3, 2}}},
        {6, {{1, 2}, {1, 4}, {1, 6}, {2, 2}, {2, 4}}},
        {2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {3, {{1, 2}, {1, 4}, {1, 6}, {1, 8}, {1, 10}}},
        {0, {{1, 2}, {1, 4}, {1, 6}, {1, 8}, {1, 10}}},
    };
    // With 4 columns a row holds two fields, at columns 2 and 4, so field 2 opens row 2 and field
    // 4 lands at (3, 2). With 3 or 0 columns nothing wraps, and field 4 stays in row 1 at column
    // 10.
    for (const Case& c : cases)
        for (int i = 0; i < static_cast<int>(c.places.size()); ++i) {
            const dict::CellPlace at = dict::AutoFillPlace(i, c.cols);
            EXPECT_EQ(std::make_pair(at.row, at.col), c.places[i]) << "cols " << c.cols << " field " << i;
        }
}

class LayoutAutoFillDb : public testdict::SysDictDb {
protected:
    void SetUp() override
    {
        SysDictDb::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only. Without this
        // check the lines below would use a database that was never made.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO DBTblList (ID, GridType, Cols) VALUES (3001, 3001, 4)")));
        ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO OrderList (ID, Cols) VALUES (41, 4)")));
        // Key, caption, hidden, data type, order.
        ASSERT_TRUE(sys().Execute(QStringLiteral(
            "INSERT INTO GridDisp (ID, GridType, Key, Caption, IsHidden, DataType, OrderNo) VALUES "
            "(1, 3001, 'ID', '序号', 0, 5, 1), (2, 3001, 'Code', '编号', 0, 8, 2), (3, 3001, 'Secret', '隐藏', 1, 8, 3), "
            "(4, 3001, 'BillDate', '日期', 0, 8, 4), (5, 3001, 'Dept', '部门', 0, 8, 5), (6, 3001, 'GroupID', '', 1, 5, 6), "
            "(7, 3001, 'Nameless', '', 0, 8, 7), (8, 3001, 'PayDate', '付款日', 0, 8, 8), (9, 3001, 'Due', '到期', 0, 7, 9), "
            "(10, 3001, 'ObjID', '所属', 0, 5, 10)")));
        // A cell placed by hand and a remark line, both replaced.
        ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO DBTblField (ID, ObjID, Row, Col, Code, Style) VALUES "
                                                 "(50, 3001, 1, 2, 'Old', 0), (51, 3001, 2, 2, 'rem_ark22', 8)")));
    }
    // Gives each cell as code@row,col title/field, style and button. Sorting by position keeps the
    // result independent of ids and insertion order.
    QStringList cells(const QString& table, qint64 objId)
    {
        QStringList out;
        auto rs = sys().OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE ObjID = ? ORDER BY Row, Col").arg(table), {objId});
        // A failed query gives an empty list, which then shows up as a mismatch in the caller's
        // comparison.
        for (; rs && !rs->Eof(); rs->MoveNext())
            out << QStringLiteral("%1@%2,%3 %4/%5 s%6 b%7")
                       .arg(rs->Text(QStringLiteral("Code")))
                       .arg(rs->Int(QStringLiteral("Row")))
                       .arg(rs->Int(QStringLiteral("Col")))
                       .arg(rs->Text(QStringLiteral("Title")), rs->Text(QStringLiteral("Field")))
                       .arg(rs->Int(QStringLiteral("Style")))
                       .arg(rs->Int(QStringLiteral("HasButton")));
        return out;
    }
};

// Tells the fill which fields have a drop-down list. It compares lower-case names, so Dept matches
// only if it is passed as dept.
const auto kDropDowns = [](const QString& field) { return field == QLatin1String("dept") || field == QLatin1String("paydate"); };

// Ten columns give six cells. ID, ObjID, the hidden Secret and the Nameless column without a
// caption get none, while GroupID is placed although it is hidden and has no caption.
TEST_P(LayoutAutoFillDb, PlacesTheVisibleColumnsAndGroupIdWithTheirControls)
{
    QString error;
    EXPECT_EQ(dict::AutoFillLayout(sys(), QStringLiteral("DBTblList"), QStringLiteral("DBTblField"), 3001, 3001, kDropDowns, &error), 6)
        << error.toStdString();
    // BillDate has the same data type as Code but gets style 2, as does Due with data type 7.
    // PayDate is in kDropDowns, and that wins: style 1 with a button.
    EXPECT_EQ(cells(QStringLiteral("DBTblField"), 3001),
              (QStringList{QStringLiteral("Code@1,2 编号/@编号 s0 b0"), QStringLiteral("BillDate@1,4 日期/@日期 s2 b0"),
                           QStringLiteral("Dept@2,2 部门/@部门 s1 b1"), QStringLiteral("GroupID@2,4 /@ s1 b0"),
                           QStringLiteral("PayDate@3,2 付款日/@付款日 s1 b1"), QStringLiteral("Due@3,4 到期/@到期 s2 b0")}));
    // The old cells 50 and 51 were the only ones in the table, so numbering starts again at 1 once
    // they are gone.
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT min(ID) FROM DBTblField WHERE ObjID = 3001")).toInt(), 1);
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT count(*) FROM DBTblField WHERE GridType <> 3001")).toInt(), 0);
    // A second run gives the same cells under new ids.
    const QStringList first = cells(QStringLiteral("DBTblField"), 3001);
    EXPECT_EQ(dict::AutoFillLayout(sys(), QStringLiteral("DBTblList"), QStringLiteral("DBTblField"), 3001, 3001, kDropDowns), 6);
    EXPECT_EQ(cells(QStringLiteral("DBTblField"), 3001), first);
}

// The columns come from grid type 3001, but the cells must carry 41, the layout's own number, in
// both OrderType and GridType. An empty drop-down callback is accepted.
TEST_P(LayoutAutoFillDb, BillFieldCellsCarryTheirBillKindAsHandPlacedOnesDo)
{
    EXPECT_EQ(dict::AutoFillLayout(sys(), QStringLiteral("OrderList"), QStringLiteral("OrderField"), 41, 3001, {}), 6);
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT count(*) FROM OrderField WHERE ObjID = 41 AND OrderType = 41 AND GridType = 41")).toInt(), 6);
}

// Failure is reported as -1, with a text in error. Layout 3999 has no row in DBTblList.
TEST_P(LayoutAutoFillDb, AMissingLayoutOrAFailedWriteChangesNothing)
{
    QString error;
    EXPECT_EQ(dict::AutoFillLayout(sys(), QStringLiteral("DBTblList"), QStringLiteral("DBTblField"), 3999, 3001, kDropDowns, &error), -1);
    EXPECT_FALSE(error.isEmpty());
    // The field table lacks a column the cells need: the old cells stay.
    ASSERT_TRUE(sys().Execute(QStringLiteral("CREATE TABLE ThinField (ID INTEGER NOT NULL PRIMARY KEY, ObjID INTEGER)")));
    ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO ThinField (ID, ObjID) VALUES (1, 3001)")));
    EXPECT_EQ(dict::AutoFillLayout(sys(), QStringLiteral("DBTblList"), QStringLiteral("ThinField"), 3001, 3001, kDropDowns, &error), -1);
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT count(*) FROM ThinField")).toInt(), 1);
    // Neither failed call has touched the two cells stored by the fixture.
    EXPECT_EQ(cells(QStringLiteral("DBTblField"), 3001).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, LayoutAutoFillDb, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
