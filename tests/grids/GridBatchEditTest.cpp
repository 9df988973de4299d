// Batch edit: one value into one field of every selected row.
#include "grids/GridBatchEdit.h"

#include "foundation/Globals.h"
#include "grids/GoodsLineHooks.h"
#include "grids/GridSetup.h"
#include "lists/dlgInput.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "startup/ParmSet.h"
#include "tests/grids/GridDb.h"
#include "tests/grids/GridHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

using namespace testgrids;

namespace {

// Checks that a batch edit writes one value to the selected records and cells, and that a refusal
// leaves both alone. Each test starts from a table and a grid holding the same four rows, with
// rows 1, 3 and 4 selected and row 2 as the control. GridBatchEditApply changes table and grid,
// GridBatchEdit asks for the choice in a box first, and GridBatchEditMtlApply works on the grid
// alone. The message boxes are scripted and the connection is the global gDbAdo, so setup has to
// run before ado() is used.
class GridBatchEditTest : public GridDb {
protected:
    void SetUp() override
    {
        GridDb::SetUp();
        if (IsSkipped())
            return;
        msgbox::SetScripted(true);
        msgbox::TakeShown();
        // A further connection to the same fresh database; ado() dereferences it, so it must be
        // set before the first statement below.
        gDbAdo = fresh->openAnother();
        ASSERT_TRUE(ado().Execute(QStringLiteral(
            "CREATE TABLE Items (ID INTEGER, Code VARCHAR(20), Name VARCHAR(50), GroupID INTEGER, "
            "MemCardType VARCHAR(20), Amount NUMERIC(12,2), CostPrice NUMERIC(12,2))")));
        // Column 0 is the fixed one, so the keys count from 1: Name is column 3, MemCardType 5 and
        // Amount 6, the numbers the tests use.
        Shape(g, {"ID", "Code", "Name", "GroupID", "MemCardType", "Amount:5", "CostPrice:5"});
        g.SetTextMatrix(0, 3, QStringLiteral("名称"));
        for (int i = 1; i <= 4; ++i) {
            ASSERT_TRUE(ado().Execute(QStringLiteral("INSERT INTO Items (ID, Code, Name, GroupID, Amount) VALUES (?,?,?,0,1)"),
                                      {i, QStringLiteral("C%1").arg(i), QStringLiteral("N%1").arg(i)}));
            Fill(g, {{QString::number(i), QStringLiteral("C%1").arg(i), QStringLiteral("N%1").arg(i), "0", "", "1", ""}});
        }
        g.SetTag(QStringLiteral("12"));
        for (int r : {1, 3, 4})
            g.SetIsSelected(r, true);
        g.SetIsSelected(2, false);
    }
    void TearDown() override
    {
        msgbox::SetScripted(false);
        // The hooks are global; emptying them keeps one test's hooks from reaching the next.
        grids::goodsLineHooks() = {};
        GridDb::TearDown();
    }
    db::Connection& ado() { return *gDbAdo; }
    // Gives one text per record in ID order, so index 2 is ID 3, and a NULL reads as empty text.
    // The field name is put into the statement as it is, so it must be a column of Items.
    QStringList Stored(const char* field)
    {
        QStringList values;
        auto rs = ado().OpenRecordset(QStringLiteral("SELECT %1 FROM Items ORDER BY ID").arg(QString::fromLatin1(field)));
        for (; rs && !rs->Eof(); rs->MoveNext())
            values << rs->Text(0);
        return values;
    }
    grid::Grid g;
};

TEST_P(GridBatchEditTest, ValuesReachTheSelectedRecordsAsTheFieldStoresThem)
{
    // A choice is the field, its text, the position in the list (-1 for typed text) and the
    // entry's value. GroupID stores the value 7 while the cells show the text 镜架组; MemCardType
    // stores the text 金卡 although its entry has the value 3. Typed into the integer field, "12abc"
    // is stored as 12 and shown as typed.
    struct Case {
        BatchEditChoice choice;
        QStringList stored;  // rows 1..4
        QString shown;       // in the selected rows
    } cases[] = {
        {{"GroupID", "镜架组", 0, 7}, {"7", "0", "7", "7"}, "镜架组"},
        {{"groupid", "12abc", -1, {}}, {"12", "0", "12", "12"}, "12abc"},
        {{"Name", "O'Brien %_", -1, {}}, {"O'Brien %_", "N2", "O'Brien %_", "O'Brien %_"}, "O'Brien %_"},
        {{"MemCardType", "金卡", 2, 3}, {"金卡", "", "金卡", "金卡"}, "金卡"},
    };
    // The cases run on one table without a reset: the second GroupID case replaces the 7 left by
    // the first, and row 2 has to keep its 0 through both.
    for (const Case& c : cases) {
        EXPECT_TRUE(GridBatchEditApply(g, QStringLiteral("Items"), c.choice)) << c.choice.field.toStdString();
        const int col = g.ColIndex(c.choice.field);
        EXPECT_EQ(Stored(c.choice.field.toLatin1().constData()), c.stored);
        for (int r : {1, 3, 4})
            EXPECT_EQ(g.TextMatrix(r, col), c.shown);
    }
    // A numeric field takes the leading number, 12 from "12abc", while the cell keeps the typed
    // text; an empty text reads back as 0.
    EXPECT_TRUE(GridBatchEditApply(g, QStringLiteral("Items"), {"Amount", "12abc", -1, {}}));
    EXPECT_EQ(ado().Scalar(QStringLiteral("SELECT Amount FROM Items WHERE ID = 3")).toString().toDouble(), 12);
    EXPECT_EQ(g.TextMatrix(3, 6), QStringLiteral("12abc"));
    EXPECT_TRUE(GridBatchEditApply(g, QStringLiteral("Items"), {"Amount", "", -1, {}}));
    EXPECT_DOUBLE_EQ(ado().Scalar(QStringLiteral("SELECT Amount FROM Items WHERE ID = 3")).toDouble(), 0);
}

TEST_P(GridBatchEditTest, NothingIsWrittenForARefusedFieldOrRow)
{
    Deny(kCostRightCommand, kHiddenColumnsRight);
    // Gives the grid a column that the table lacks, so finding the key in the grid is not enough
    // for the edit to go through.
    g.SetColKey(5, QStringLiteral("Missing"));
    EXPECT_FALSE(GridBatchEditApply(g, QStringLiteral("Items"), {"CostPrice", "1", -1, {}}));
    EXPECT_FALSE(GridBatchEditApply(g, QStringLiteral("Items"), {"Missing", "x", -1, {}}));
    EXPECT_FALSE(GridBatchEditApply(g, QStringLiteral("Items; DROP TABLE Items"), {"Name", "x", -1, {}}));
    // Row 4 is selected and its ID is no longer a number. The whole edit is refused, so rows 1 and
    // 3 must stay unwritten too, although their IDs are good.
    g.SetTextMatrix(4, 1, QStringLiteral("four"));
    EXPECT_FALSE(GridBatchEditApply(g, QStringLiteral("Items"), {"Name", "x", -1, {}}));
    EXPECT_EQ(Stored("Name"), (QStringList{"N1", "N2", "N3", "N4"}));
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("N1"));
}

TEST_P(GridBatchEditTest, WithheldColumnsAreNotOffered)
{
    AddList(12);
    AddCols(12, {{"ID", "ID"}, {"Name", "名称"}, {"MemCardType", "卡类"}, {"CostPrice", "成本价"}});
    // Lists the columns of grid type 12 that depend on a right. While nothing is denied they are
    // still offered, as the first check shows.
    gDicParm.insert(QStringLiteral("fieldcrypt12"), QStringLiteral("MemCardType|Name|"));
    // Each entry is key, bar and caption, in column order; the ID column is defined above but is
    // not offered.
    const QStringList all{"Name|名称", "MemCardType|卡类", "CostPrice|成本价"};
    grid::Grid secret;
    InitGrid(secret, 12, true, 88);
    secret.SetColHidden(2, true);  // hidden columns are offered
    EXPECT_EQ(BatchEditFields(secret), all);

    Deny(kCostRightCommand, kHiddenColumnsRight);
    Deny(88, kHiddenColumnsRight);
    // Set up with command id 0, this grid loses only CostPrice, so the first two entries remain.
    // The grid with command id 88 loses the two listed columns as well and has nothing left to
    // offer.
    grid::Grid plain;
    InitGrid(plain, 12, true, 0);
    EXPECT_EQ(BatchEditFields(plain), all.mid(0, 2)) << "command id 0 withholds only the cost";
    InitGrid(secret, 12, true, 88);
    EXPECT_EQ(BatchEditFields(secret), QStringList{});
    Fill(secret, {{"1", "N1", "", ""}});
    secret.SetIsSelected(1, true);
    // The refusal must hold in the apply step too, not just in the list of fields, since a choice
    // can be handed over without the box.
    EXPECT_FALSE(GridBatchEditApply(secret, QStringLiteral("Items"), {"Name", "x", -1, {}}));
    EXPECT_EQ(Stored("Name").value(0), QStringLiteral("N1"));
}

TEST_P(GridBatchEditTest, ThePersonPicksFieldAndValueInTheBox)
{
    // Cancel runs first, while the table still holds N1 to N4; after the OK round those values
    // would be gone.
    for (const bool ok : {false, true}) {
        // GridBatchEdit does not return while its box is open, so the click is scheduled
        // beforehand and runs from the box's own event loop.
        QTimer::singleShot(50, [ok] {
            auto* box = qobject_cast<dlgInput*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            box->cmbField->setCurrentIndex(box->cmbField->findText(QStringLiteral("Name|名称")));
            box->cmbEdit->setEditText(QStringLiteral("新名"));
            QTest::mouseClick(ok ? box->cmdOK : box->cmdCancel, Qt::LeftButton);
        });
        GridBatchEdit(g, QStringLiteral("Items"));
        const QStringList want = ok ? QStringList{"新名", "N2", "新名", "新名"} : QStringList{"N1", "N2", "N3", "N4"};
        EXPECT_EQ(Stored("Name"), want);
    }
}

// Goods lines take the value row by row through the grid's edit events, as
// typed; a row the grid refuses keeps its value; the record id is not theirs
// to change; nothing reaches the table.
TEST_P(GridBatchEditTest, GoodsLinesTakeTheValueAsTyped)
{
    QList<int> validated;
    // Row 4 is refused before its edit begins, so it never reaches ValidateEdit and the list of
    // validated rows is 1 and 3.
    QObject::connect(&g, &grid::Grid::BeforeEdit, &g, [](int row, int, bool& cancel) { cancel = row == 4; });
    QObject::connect(&g, &grid::Grid::ValidateEdit, &g, [&](int row, int, bool&) {
        validated << row;
        // Changes the text during validation: 3 becomes 3.0, and finding 3.0 in the cell shows
        // that the edit text is taken after the handlers have run.
        g.SetEditText(g.EditText() + QStringLiteral(".0"));
    });
    EXPECT_TRUE(GridBatchEditMtlApply(g, {"Amount", "3", -1, {}}));
    EXPECT_EQ(validated, (QList<int>{1, 3}));
    EXPECT_EQ(g.TextMatrix(3, 6), QStringLiteral("3.0"));
    EXPECT_EQ(g.TextMatrix(2, 6), QStringLiteral("1"));
    EXPECT_EQ(g.TextMatrix(4, 6), QStringLiteral("1"));
    EXPECT_EQ(Stored("Amount").value(2).toDouble(), 1);
    EXPECT_FALSE(GridBatchEditMtlApply(g, {"ID", "7", -1, {}}));
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("1"));
    // The caller's test turns down Name alone; the edit must then return false and leave the cell
    // at N1.
    const FieldTest notName = [](const QString& f) { return f != QLatin1String("Name"); };
    EXPECT_FALSE(GridBatchEditMtlApply(g, {"Name", "x", -1, {}}, {}, notName));
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("N1"));
}

INSTANTIATE_TEST_SUITE_P(Backends, GridBatchEditTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
