// The child lines of the record entry window: cell rules, goods lines, the
// barcode routes and the movement confirmations, driven through the window.

#include "grids/GoodsLineHooks.h"
#include "grids/GridDatePicker.h"
#include "records/mdlDoc.h"
#include "shell/WindowClasses.h"

#include "platform/grid/CellFormat.h"
#include "tests/records/entry/EntryEnv.h"

#include <QCheckBox>
#include <QDialog>
#include <QShowEvent>
#include <QTimer>
#include <QDateTimeEdit>
#include <QMenu>
#include <QToolBar>

namespace {

using namespace entrytest;

// The pickers the 引用 button may open, standing in for the goods window and
// the related-record picker: each notes how it was prepared and closes.
class StandInLinePicker : public QDialog {
    Q_OBJECT
public:
    // The window is created by the registered factory, out of the test's reach, so the notes are
    // static and shared by all instances. A test clears them before it starts to collect.
    static inline QStringList calls;
    using QDialog::QDialog;
    Q_INVOKABLE void Init(int kind, QObject*, const QVariant&) { calls << QStringLiteral("goods%1").arg(kind); }
    Q_INVOKABLE void InitRel(const QString& table, const QString& dateField, int gridType, QObject*)
    {
        calls << QStringLiteral("InitRel(%1,%2,%3)").arg(table, dateField).arg(gridType);
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        // Closes from the event loop after the show has finished, so that a modal show ends by
        // itself; done(0) is the rejected result, as if nothing had been picked.
        QTimer::singleShot(0, this, [this] { done(0); });
    }
};

// The grid type of the child lines unless a test gives another. The related-record picker is
// expected to be opened with 9951, one more than this.
constexpr int kLines = 9950;

class EntryLines : public MemberEntry {
protected:
    void TearDown() override
    {
        // The hook is global and may hold a lambda that refers to locals of the finished test, so
        // it is cleared before the next test can call it.
        grids::goodsLineHooks().findGoods = nullptr;
        EntryDb::TearDown();
    }
    // The member layout gets child lines of that kind in `table`, shown by a
    // grid of the keyed columns (date columns marked with a leading '@',
    // check-box columns with a leading '?').
    void Lines(int kind, const QString& table, const QString& relField, const QStringList& keys, int gridType = kLines)
    {
        // Layout 3002 is the one editMember opens. The kind goes into PropType, and the relation
        // field names the column of the line table that holds the member's ID.
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update DBTblList Set TableSub=?, TableSubView='', GridTypeC=?, "
                                                   "RelField=?, PropType=? Where ID=3002"),
                                    {table, gridType, relField, kind}));
        int n = 0;
        for (QString key : keys) {
            // The marker is cut off before the key is stored: "@XFDate" becomes a column XFDate of
            // type Date, "?AgioFlag" a column AgioFlag of type Boolean, and an unmarked key keeps
            // type 0.
            int type = 0;
            if (key.startsWith(QLatin1Char('@')) || key.startsWith(QLatin1Char('?'))) {
                type = key.startsWith(QLatin1Char('@')) ? grid::DataType::Date : grid::DataType::Boolean;
                key = key.mid(1);
            }
            // The counter gives both the order and the ID of a column. With grid type 9950 the
            // first column gets ID 995001; past 99 columns the IDs would run into those of the
            // next grid type.
            ++n;
            ASSERT_TRUE(gDbSys->Execute(
                QStringLiteral("Insert Into GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, OrderNo) "
                               "Values (?, ?, ?, ?, ?, 900, ?, ?)"),
                {gridType * 100 + n, gridType, key, key, key, type, n}));
        }
        // SetUp has already loaded the grid definitions, so they are dropped and read again;
        // otherwise the columns just inserted would be missing from the loaded set.
        gColGridDisp.clear();
        InitGridDispFromDB();
    }
    // Types into a cell as a person would: select it, open its editor, type, leave.
    static bool TypeInCell(grid::Grid& g, int row, const QString& key, const QString& text)
    {
        g.Select(row, g.ColIndex(key));
        g.EditCell();
        // A cell that may not be edited opens no editor. Returning false tells the caller so and
        // leaves the cell as it was, which tests use to check for locked columns.
        if (!g.IsEditing())
            return false;
        g.SetEditText(text);
        g.FinishEditing();
        return true;
    }
    static void Scan(records::dlgInputEx& dlg, const QString& text)
    {
        // Sets the text in one go and ends it with Return, as a scanner does; the key press is
        // what starts the lookup.
        dlg.txtBarCode->setText(text);
        QTest::keyClick(dlg.txtBarCode, Qt::Key_Return);
    }
};

// Builds an item whose values can be told apart in a line: Goods("A", 5, 10) gives the name 商品A,
// barcode 69A, amount 5, cost price 10 and sale price 20.
grids::GoodsItem Goods(const QString& code, double amount = 0, double cost = 0)
{
    grids::GoodsItem g;
    g.Code = code;
    g.Name = QStringLiteral("商品") + code;
    g.BarCode = QStringLiteral("69") + code;
    g.Amount = amount;
    g.CostPrice = cost;
    g.SalePrice = cost * 2;
    return g;
}

// The child lines a layout row names come with the newer configuration only.
TEST_P(EntryLines, AnOlderConfigurationReadsNoChildLinesFromTheLayoutRow)
{
    Lines(1, QStringLiteral("SC_FYDetail"), QStringLiteral("ObjID"), {"CLCode", "Amount"});
    for (const int sysVer : {2, 0}) {
        SCOPED_TRACE(sysVer);
        // The level is set before the window is opened, and over the 2 that SetUp left.
        gSysVer = sysVer;
        // Starts at the opposite of the expected value, false for level 2 and true for level 0, so
        // the check fails if the action in the window never runs.
        bool lines = !sysVer;
        int cols = -1;
        WhenEntryShown([&](records::dlgInputEx& dlg) {
            lines = dlg.TabProp->isVisible();
            cols = dlg.grdPage->ColIndex(QStringLiteral("CLCode"));
            Press(dlg, QStringLiteral("Cancel"));
        });
        editMember();
        EXPECT_EQ(lines, sysVer >= 1);
        EXPECT_EQ(cols > 0, sysVer >= 1);
    }
}

// 引用 opens the goods window for the spare parts of a repair and the
// related-record picker of the layout for other lines, goods lines too.
TEST_P(EntryLines, TheSelButtonOpensThePickerOfTheLayout)
{
    for (const char* cls : {"frmGoods", "dlgRelOrder"})
        shell::RegisterWindowClass(QString::fromLatin1(cls), [](QWidget* o) { return new StandInLinePicker(o); });
    Lines(1, QStringLiteral("SC_FYDetail"), QStringLiteral("ObjID"), {"CLCode", "Amount"});
    // These two columns supply the first two arguments expected in the InitRel call, v_pub_cjb and
    // BillDate.
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update DBTblList Set TableRel='v_pub_cjb', DateCode='BillDate' Where ID=3002")));
    StandInLinePicker::calls.clear();
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        dlg.PropCommand(QStringLiteral("Sel"));
        Press(dlg, QStringLiteral("Cancel"));
    });
    editMember();
    // The repair layout: the same lines, picked from the goods window.
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update DBTblList Set ID=6003, GridType=6003 Where ID=3002")));
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update DBTblField Set ObjID=6003 Where ObjID=3002")));
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        dlg.PropCommand(QStringLiteral("Sel"));
        Press(dlg, QStringLiteral("Cancel"));
    });
    // Called directly because editMember is fixed to layout 3002, which no longer exists at this
    // point.
    records::ObjectAddEdit(3, 2, list.get(), 6003, QStringLiteral("Member"), QString(), nullptr,
                           QStringLiteral("Mem_Group"), 1704);
    EXPECT_EQ(StandInLinePicker::calls, (QStringList{"InitRel(v_pub_cjb,BillDate,9951)", "goods1"}));
}

// The child grid's column widths go back into its grid definition when the
// window goes.
TEST_P(EntryLines, TheChildGridsColumnWidthsAreKept)
{
    Lines(1, QStringLiteral("SC_FYDetail"), QStringLiteral("ObjID"), {"CLCode", "Amount"});
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        // The window is left through Cancel, so the new width has to be stored even though the
        // record itself is not saved.
        dlg.grdPage->SetColWidth(dlg.grdPage->ColIndex(QStringLiteral("Amount")), 2400);
        Press(dlg, QStringLiteral("Cancel"));
    });
    editMember();
    EXPECT_EQ(gDbSys->Scalar(QStringLiteral("Select Width From GridDisp Where GridType=? And Key='Amount'"), {kLines}).toInt(),
              2400);
}

TEST_P(EntryLines, TypedQuantityAndPriceGiveTheLineSum)
{
    Lines(1, QStringLiteral("SC_FYDetail"), QStringLiteral("ObjID"),
          {"CLCode", "Amount", "Price", "SumP", "ZSCode", "JYCost", "Remark"});
    struct Case {
        const char* key;
        const char* typed;
        const char* amount;
        const char* price;
        const char* sum;
    };
    // Each case starts from amount 4, price 2.5 and sum 0. Typing "12abc" keeps the leading 12 and
    // gives 12 * 2.5 = 30; a text with no leading number counts as 0. After a remark the sum stays
    // 0, although 4 * 2.5 would be 10, which shows that nothing was computed.
    const Case cases[] = {
        {"Amount", "12abc", "12", "2.5", "30"},
        {"Amount", "", "0", "2.5", "0"},
        {"Price", "3", "4", "3", "12"},
        {"Price", "x", "4", "0", "0"},
        {"Remark", "备注", "4", "2.5", "0"},  // other columns compute nothing
    };
    for (const Case& c : cases) {
        QStringList got;
        // The last two start as true, the value that must not come out, so that they also fail
        // when the action is not run.
        bool typed = false, certificate = true, cost = true;
        WhenEntryShown([&](records::dlgInputEx& dlg) {
            grid::Grid& g = *dlg.grdPage;
            dlg.PropCommand(QStringLiteral("Add"));
            const int row = g.Row();
            // These cells are written directly, without the editor. The sum is set to 0 last, so a
            // sum other than 0 later on comes from the typing.
            SetGridText(g, row, QStringLiteral("Amount"), QStringLiteral("4"));
            SetGridText(g, row, QStringLiteral("Price"), QStringLiteral("2.5"));
            SetGridText(g, row, QStringLiteral("SumP"), QStringLiteral("0"));
            typed = TypeInCell(g, row, QString::fromLatin1(c.key), QString::fromUtf8(c.typed));
            got = {GridText(g, row, QStringLiteral("Amount")), GridText(g, row, QStringLiteral("Price")),
                   GridText(g, row, QStringLiteral("SumP"))};
            // Certificate and cost wait for an inspection state that allows them.
            certificate = TypeInCell(g, row, QStringLiteral("ZSCode"), QStringLiteral("Z1"));
            cost = TypeInCell(g, row, QStringLiteral("JYCost"), QStringLiteral("9"));
            Press(dlg, QStringLiteral("Cancel"));
        });
        msgbox::ScriptAnswers({msgbox::Answer::No});  // closing a changed record: do not save
        editMember();
        EXPECT_TRUE(typed) << c.key;
        EXPECT_EQ(got, (QStringList{c.amount, c.price, c.sum})) << c.key << " " << c.typed;
        EXPECT_FALSE(certificate);
        EXPECT_FALSE(cost);
    }
    // Five edited records were closed with the answer No, so not one of their lines may have
    // reached the table.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From SC_FYDetail")), 0);
}

TEST_P(EntryLines, GoodsLinesComeOnceInPickOrderAndAreSaved)
{
    Lines(1, QStringLiteral("SC_FYDetail"), QStringLiteral("ObjID"),
          {"CLCode", "CLName", "BarCode", "Amount", "Price", "SumP"});
    QStringList order;
    QString amountOfNegative, price;
    bool emptyLineTwice = true;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        grid::Grid& g = *dlg.grdPage;
        // The catalogue's insert command: each at the current line's place.
        dlg.InsertMtl(Goods(QStringLiteral("A"), 0, 10));
        // B is put in at the place of the current line, which is A, so it ends up above it and the
        // order read below is B, A.
        dlg.InsertMtl(Goods(QStringLiteral("B"), -2, 10));
        // Must neither add a third line nor raise the amount: A came in with amount 0, is saved
        // with 1, and the 5 given here has no effect.
        dlg.InsertMtl(Goods(QStringLiteral("A"), 5, 10));  // already there
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            order << GridText(g, r, QStringLiteral("CLCode"));
        amountOfNegative = GridText(g, g.FixedRows(), QStringLiteral("Amount"));
        price = GridText(g, g.FixedRows() + 1, QStringLiteral("Price"));  // the cost price
        // The Add button's empty line comes once.
        dlg.PropCommand(QStringLiteral("Add"));
        const int rows = g.Rows();
        dlg.PropCommand(QStringLiteral("Add"));
        // The first Add has left an empty line, so the second must leave the row count unchanged.
        emptyLineTwice = g.Rows() != rows;
        g.SetRow(g.Row());
        // Answers the question that DelProp asks, and has to be set before the call.
        msgbox::ScriptAnswers({msgbox::Answer::Yes});
        dlg.DelProp();  // the empty line goes again
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(editMember(), 1);
    EXPECT_EQ(order, (QStringList{"B", "A"}));
    EXPECT_EQ(amountOfNegative, QStringLiteral("-2"));
    // A costs 10 and sells at 20, so a 10 here shows that the line takes the cost price.
    EXPECT_EQ(price, QStringLiteral("10"));
    EXPECT_FALSE(emptyLineTwice);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From SC_FYDetail Where ObjID=5")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("Select Amount From SC_FYDetail Where CLCode='A'")).toDouble(), 1.0);
    // The sum follows the sign of the amount: -2 * 10 = -20.
    EXPECT_EQ(Scalar(QStringLiteral("Select SumP From SC_FYDetail Where CLCode='B'")).toDouble(), -20.0);
}

// A record saved with 连续增加 keeps its lines: the next record, started from
// the same values, writes lines of its own.
TEST_P(EntryLines, TheNextRecordOfAContinuousAddGetsLinesOfItsOwn)
{
    // The ID column is part of this grid on purpose: if the ids of the first save stayed in the
    // rows, the second save would hit the first record's lines instead of adding its own.
    Lines(1, QStringLiteral("SC_FYDetail"), QStringLiteral("ObjID"), {"ID", "CLCode", "Amount", "Price", "SumP"});
    const QStringList names{QStringLiteral("连续甲"), QStringLiteral("连续乙")};
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        // With this box ticked, OK saves and keeps the window open for the next record, so the
        // loop can press it twice and Cancel has to end the window.
        dlg.chkAddType->setChecked(true);
        dlg.InsertMtl(Goods(QStringLiteral("A"), 1, 10));
        dlg.InsertMtl(Goods(QStringLiteral("B"), 2, 10));
        for (const QString& name : names) {
            Type(dlg, QStringLiteral("Name"), name);
            Press(dlg, QStringLiteral("OK"));
        }
        Press(dlg, QStringLiteral("Cancel"));
    });
    // Operation 2 adds a record where the default 3 edits HY5. The result is 2 here, while one
    // saved edit gives 1.
    EXPECT_EQ(editMember(2), 2);
    for (const QString& name : names)
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From SC_FYDetail Where ObjID=(Select ID From Member Where Name=?)"),
                        {name}),
                  2)
            << name.toStdString();
    // Two records with two lines each. The total also rules out lines that belong to neither
    // record.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From SC_FYDetail")), 4);
}

TEST_P(EntryLines, ScannedGoodsCountUpAndUnknownCodesAddNothing)
{
    Lines(1, QStringLiteral("SC_FYDetail"), QStringLiteral("ObjID"), {"CLCode", "BarCode", "Amount", "Price", "SumP"});
    QStringList asked;
    // Notes each question and knows two goods: A by its barcode 69A and B by its code. The code is
    // cut from the last character of the value, and the amount 7 is there to show that a scan does
    // not take it over.
    grids::goodsLineHooks().findGoods = [&](const QString& value, const QString& field) {
        asked << field + QLatin1Char('=') + value;
        if ((field == QLatin1String("BarCode") && value == QLatin1String("69A"))
            || (field == QLatin1String("Code") && value == QLatin1String("B")))
            return Goods(value.right(1), 7, 3);
        // An item with no values is the answer for goods that were not found.
        return grids::GoodsItem{};
    };
    QStringList amounts;
    QString left;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        grid::Grid& g = *dlg.grdPage;
        Scan(dlg, QStringLiteral("69A"));  // by barcode
        Scan(dlg, QStringLiteral("B"));    // by code
        Scan(dlg, QStringLiteral("69A"));  // a second piece
        Scan(dlg, QStringLiteral("nix"));  // nothing found: the box keeps it
        left = dlg.txtBarCode->text();
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            amounts << GridText(g, r, QStringLiteral("CLCode")) + QLatin1Char(':')
                           + GridText(g, r, QStringLiteral("Amount"));
        Press(dlg, QStringLiteral("Cancel"));
    });
    msgbox::ScriptAnswers({msgbox::Answer::No});
    editMember();
    // Scanned goods follow the current line in scan order.
    EXPECT_EQ(amounts, (QStringList{"A:2", "B:1"}));
    EXPECT_EQ(left, QStringLiteral("nix"));
    // The barcode is tried first and the code only when that finds nothing. The second scan of 69A
    // asks nothing at all, since the goods already have a line to count up.
    EXPECT_EQ(asked, (QStringList{"BarCode=69A", "BarCode=B", "Code=B", "BarCode=nix", "Code=nix"}));
}

TEST_P(EntryLines, EquipmentBarcodesAddAndCountLines)
{
    // For kind 6 a barcode names a piece of equipment, and the line refers to it by ObjID while
    // PID holds the member's ID.
    Lines(6, QStringLiteral("Equip_IOD"), QStringLiteral("PID"),
          {"ObjID", "BarCode", "Name", "Amount", "AmountEx", "AmountDiff"});
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, BarCode, Amount) Values (7, 'SB7', '验光仪', 'E7', 1), "
                        "(8, 'SB8', '磨边机', 'E8', 1)"));
    QStringList rows;
    QString left;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        grid::Grid& g = *dlg.grdPage;
        // The part after the comma is the counted number, here 5. The bare E7 scanned later sets
        // the count to 1; it does not add up to 6.
        Scan(dlg, QStringLiteral("E7,5"));
        dlg.txtBarCode->setText(QStringLiteral("E8\r\nE7"));  // two entries; E7 counted once
        QTest::keyClick(dlg.txtBarCode, Qt::Key_Return);
        Scan(dlg, QStringLiteral("E8,x"));  // not a number: logged, the box keeps it
        left = dlg.txtBarCode->text();
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            rows << QStringList{GridText(g, r, QStringLiteral("ObjID")), GridText(g, r, QStringLiteral("Name")),
                                GridText(g, r, QStringLiteral("Amount")), GridText(g, r, QStringLiteral("AmountEx")),
                                GridText(g, r, QStringLiteral("AmountDiff"))}
                        .join(QLatin1Char('|'));
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(editMember(), 1);
    // Amount is the asset's book amount, AmountEx the last count, AmountDiff their difference.
    EXPECT_EQ(rows, (QStringList{"7|验光仪|1|1|0", "8|磨边机|1|1|0"}));
    EXPECT_EQ(left, QStringLiteral("E8,x"));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Equip_IOD Where PID=5")), 2);
    // Book amount 1 and last count 1 give a difference of 0; had the count of 5 stayed, it would
    // not be 0.
    EXPECT_EQ(Scalar(QStringLiteral("Select AmountDiff From Equip_IOD Where ObjID=7")).toDouble(), 0.0);
}

// Rows of the related-record picker become new lines: the columns both grids
// have are copied, the line is new (ID 0) and remembers its source in RelID;
// an empty number cell is saved as Null.
TEST_P(EntryLines, RelatedRowsBecomeNewLinesThatRememberTheirSource)
{
    // The source grid below has JHType, which is missing here, and this grid has AmountEx, which
    // is missing there; only the shared columns can be copied.
    Lines(0, QStringLiteral("Equip_IOD"), QStringLiteral("PID"), {"ID", "ObjID", "RelID", "IOState", "Amount", "AmountEx"});
    // An earlier line whose id equals a source row's.
    Exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID, IOState, Amount) Values (42, 9, 3, '旧', 2)"));
    auto source = ListGrid({QStringLiteral("ID"), QStringLiteral("ObjID"), QStringLiteral("IOState"),
                            QStringLiteral("Amount"), QStringLiteral("JHType")},
                           3);
    const QStringList cells[] = {{"41", "7", "待检", "1", "2"}, {"42", "8", "在检", "", "2"}, {"43", "9", "x", "5", "2"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            source->SetTextMatrix(r + 1, c + 1, cells[r].at(c));
    // Two of the three rows are selected. Row 43 stays out and must not turn up among the lines.
    source->SetIsSelected(1, true);
    source->SetIsSelected(2, true);
    QStringList lines, shown;
    bool taken = false;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        taken = dlg.InsertRelOrderInfo(source.get());
        // Read right after the import, so that messages from the later OK cannot mix in.
        shown = Shown();
        grid::Grid& g = *dlg.grdPage;
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            lines << QStringList{GridText(g, r, QStringLiteral("ID")), GridText(g, r, QStringLiteral("ObjID")),
                                 GridText(g, r, QStringLiteral("RelID")), GridText(g, r, QStringLiteral("IOState")),
                                 GridText(g, r, QStringLiteral("Amount"))}
                         .join(QLatin1Char('|'));
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(editMember(), 1);
    EXPECT_TRUE(taken);
    EXPECT_EQ(shown, QStringList{QStringLiteral("成功导入2条记录!")});
    // In the reverse of the picker's order.
    EXPECT_EQ(lines, (QStringList{"0|8|42|在检|", "0|7|41|待检|1"}));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Equip_IOD Where PID=5")), 2);
    // The source id 42 must live on in RelID alone; the new line has to get an ID of its own.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Equip_IOD Where PID=5 And RelID=42 And ObjID=8 And ID<>42")), 1);
    // The amount cell of source row 42 was empty, so the stored value must be Null and not 0.
    EXPECT_TRUE(Scalar(QStringLiteral("Select Amount From Equip_IOD Where PID=5 And RelID=42")).isNull());
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select Amount From Equip_IOD Where PID=5 And RelID=41")).toDouble(), 1);
    // The line that shared the source's id is untouched.
    EXPECT_EQ(Scalar(QStringLiteral("Select IOState From Equip_IOD Where ID=42")).toString(), QStringLiteral("旧"));
    // Count returns the first value of the query as a number, so this reads the PID itself: the
    // older line must still belong to 9.
    EXPECT_EQ(Count(QStringLiteral("Select PID From Equip_IOD Where ID=42")), 9);

    // Nothing selected: nothing taken, nothing said.
    auto none = ListGrid({QStringLiteral("ID")}, 1);
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        taken = dlg.InsertRelOrderInfo(none.get());
        shown = Shown();
        Press(dlg, QStringLiteral("Cancel"));
    });
    editMember();
    EXPECT_FALSE(taken);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_P(EntryLines, AMovementWithoutEquipmentIsRefused)
{
    // The child grid has type 6028 instead of kLines, so its column definitions get IDs from
    // 602801 on.
    Lines(6, QStringLiteral("Equip_IOD"), QStringLiteral("PID"), {"ObjID", "BarCode", "Name", "Address"}, 6028);
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, BarCode) Values (7, 'SB7', '验光仪', 'E7')"));
    QStringList shown;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        // Changes the record first, so that the refused OK had something to save and the new name
        // can be checked at the end.
        Type(dlg, QStringLiteral("Name"), QStringLiteral("改名"));
        Press(dlg, QStringLiteral("OK"));
        // The refusal leaves the window open. The scan that follows adds the missing equipment,
        // and the second OK then saves the name and the line together.
        shown = Shown();
        Scan(dlg, QStringLiteral("E7"));
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(editMember(), 1);
    EXPECT_EQ(shown, QStringList{QStringLiteral("必须要选择相应的设备！")});
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Equip_IOD Where PID=5 And ObjID=7")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Member Where ID=5")).toString(), QStringLiteral("改名"));
}

TEST_P(EntryLines, DateCellsTakeThePickerAndEscPutsTheTextBack)
{
    Lines(1, QStringLiteral("SC_FYDetail"), QStringLiteral("ObjID"), {"CLCode", "@XFDate"});
    QDate opened;
    QString picked, afterEsc;
    QStringList menu;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        grid::Grid& g = *dlg.grdPage;
        dlg.PropCommand(QStringLiteral("Add"));
        const int row = g.Row();
        // A text that is no date: the picker then opens on yesterday, as checked below, and this
        // same text must come back after Esc.
        SetGridText(g, row, QStringLiteral("XFDate"), QStringLiteral("无"));
        g.Select(row, g.ColIndex(QStringLiteral("XFDate")));
        g.EditCell();
        auto* pick = g.findChild<QDateTimeEdit*>(QStringLiteral("dtPick"));
        // A failed assertion returns from the action only; WhenEntryShown then cancels the window
        // that was left open, so the test does not hang.
        ASSERT_NE(pick, nullptr);
        opened = pick->date();
        // The new date must show in the cell at once, before the editor is left, written as year,
        // month and day with dashes.
        pick->setDate(QDate(2026, 3, 1));
        picked = GridText(g, row, QStringLiteral("XFDate"));
        QTest::keyClick(pick, Qt::Key_Escape);
        afterEsc = GridText(g, row, QStringLiteral("XFDate"));
        // The caller owns the menu it gets, so the unique_ptr deletes it. It is only read here and
        // is not shown.
        std::unique_ptr<QMenu> popup(dlg.BuildPopupMenu(0));
        for (QAction* a : popup->actions())
            menu << a->text();
        Press(dlg, QStringLiteral("Cancel"));
    });
    msgbox::ScriptAnswers({msgbox::Answer::No});
    editMember();
    EXPECT_EQ(opened, QDate::currentDate().addDays(-1));
    EXPECT_EQ(picked, QStringLiteral("2026-03-01"));
    EXPECT_EQ(afterEsc, QStringLiteral("无"));
    EXPECT_EQ(menu, (QStringList{"插入", "删除", "显示隐藏列"}));
}

// A date cell is saved as the date it holds; a text that is no date, or an
// empty cell, is saved as no date.
TEST_P(EntryLines, ADateCellThatHoldsNoDateIsSavedAsNoDate)
{
    Lines(1, QStringLiteral("SC_FYDetail"), QStringLiteral("ObjID"), {"CLCode", "@XFDate", "Remark"});
    // B carries a time of day, which must survive the save. D has the form of a date but names
    // month 13, so it must be treated like plain text and stored as Null.
    const struct {
        const char* code;
        const char* date;
        const char* stored;  // nullptr: Null
    } cases[] = {{"A", "2026-03-01", "2026-03-01"}, {"B", "2026-03-01 10:30:00", "2026-03-01 10:30:00"},
                 {"C", "无", nullptr}, {"D", "2026-13-45", nullptr}, {"E", "", nullptr}};
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        grid::Grid& g = *dlg.grdPage;
        for (const auto& c : cases) {
            dlg.PropCommand(QStringLiteral("Add"));
            const int row = g.Row();
            SetGridText(g, row, QStringLiteral("CLCode"), QString::fromLatin1(c.code));
            SetGridText(g, row, QStringLiteral("XFDate"), QString::fromUtf8(c.date));
            // The remark marks the line as changed, as typing does.
            TypeInCell(g, row, QStringLiteral("Remark"), QStringLiteral("r"));
        }
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(editMember(), 1);
    for (const auto& c : cases) {
        // The line itself must be saved in every case; a text that is no date costs the line its
        // date and nothing else.
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From SC_FYDetail Where ObjID=5 And CLCode=?"), {QString::fromLatin1(c.code)}),
                  1)
            << c.code;
        const QVariant stored =
            Scalar(QStringLiteral("Select XFDate From SC_FYDetail Where ObjID=5 And CLCode=?"), {QString::fromLatin1(c.code)});
        if (c.stored)
            EXPECT_EQ(stored.toString(), QString::fromLatin1(c.stored)) << c.code;
        else
            EXPECT_TRUE(stored.isNull()) << c.code << " " << stored.toString().toStdString();
    }
}

// A ticked check box is stored as ticked in a number column (its text reads
// "True", whose leading number would be 0); an unticked one as not.
TEST_P(EntryLines, ATickedCheckBoxIsStoredTicked)
{
    Lines(1, QStringLiteral("SC_FYDetail"), QStringLiteral("ObjID"), {"CLCode", "?AgioFlag"});
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        grid::Grid& g = *dlg.grdPage;
        for (const char* code : {"T", "F"}) {
            dlg.PropCommand(QStringLiteral("Add"));
            const int row = g.Row();
            // Typing the code through the editor also marks the line as changed, so the F line is
            // saved although its check box is left alone.
            TypeInCell(g, row, QStringLiteral("CLCode"), QString::fromLatin1(code));
            if (QLatin1String(code) == QLatin1String("T")) {
                // Space ticks the current check box.
                g.Select(row, g.ColIndex(QStringLiteral("AgioFlag")));
                QTest::keyClick(&g, Qt::Key_Space);
            }
        }
        // Looks the line up by its code, since adding the second line may have moved the first to
        // another row.
        const int ticked = g.FindRow(QStringLiteral("T"), g.FixedRows(), g.ColIndex(QStringLiteral("CLCode")));
        EXPECT_TRUE(grid::IsCheckedText(GridText(g, ticked, QStringLiteral("AgioFlag"))))
            << GridText(g, ticked, QStringLiteral("AgioFlag")).toStdString();
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(editMember(), 1);
    // Reads the stored number: 1 for the ticked line, 0 for the other. The cell's text taken as a
    // number would give 0 for both.
    EXPECT_EQ(Scalar(QStringLiteral("Select AgioFlag From SC_FYDetail Where ObjID=5 And CLCode='T'")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select AgioFlag From SC_FYDetail Where ObjID=5 And CLCode='F'")).toInt(), 0);
}

// Each test runs once per back end. The parameter chooses the account set that holds members and
// lines; the system database with the layouts is a file database every time.
INSTANTIATE_TEST_SUITE_P(Backends, EntryLines, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace

#include "EntryLinesTest.moc"
