// The grid's cells, columns, outline and selection, set and read in code.
#include "platform/grid/CellFormat.h"
#include "platform/grid/ComboList.h"
#include "platform/grid/Grid.h"
#include "platform/grid/Units.h"

#include "tests/platform/grid/Print.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>

using namespace grid;

namespace {

// A grid shaped as the configured grids are: one header row, the row-number
// column, and data columns keyed as given.
void Shape(Grid& g, const QStringList& keys, int dataRows)
{
    // The rows go to zero first, so the column count is set on an empty grid. The total counts the
    // header, so dataRows = 0 still leaves one row for SetFixedRows(1) to fix.
    g.SetRows(0);
    g.SetCols(keys.size() + 1);
    g.SetRows(1 + dataRows);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    // Column 0 holds the row numbers and gets no key, so key i lands in column i + 1; its header
    // caption is the key itself.
    for (int i = 0; i < keys.size(); ++i) {
        g.SetColKey(i + 1, keys.at(i));
        g.SetTextMatrix(0, i + 1, keys.at(i));
    }
}

// Rows of a tree: level and label per row; every row a node.
void Tree(Grid& g, const QList<std::pair<int, QString>>& rows)
{
    // The header takes row 0, so entry i of the list becomes grid row i + 1, with its label in
    // column 1.
    Shape(g, {QStringLiteral("Name")}, int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        g.SetTextMatrix(i + 1, 1, rows.at(i).second);
        // The subtotal flag makes the row a node; the level then gives its depth, 0 being a root.
        // NodesKnowTheirRelatives clears the flag again to get a plain row.
        g.SetIsSubtotal(i + 1, true);
        g.SetRowOutlineLevel(i + 1, rows.at(i).first);
    }
}

// Reads column 1 from the first data row down, so a whole row order can be compared as one joined
// string; a grid with headers alone gives an empty list.
QStringList Labels(const Grid& g)
{
    QStringList out;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        out << g.TextMatrix(r, 1);
    return out;
}

// Searches column 1 from the top (start -1), so a label must be unique among the rows for the
// result to name the row meant.
int RowOf(const Grid& g, const QString& label)
{
    return g.FindRow(label, -1, 1);
}

}  // namespace

TEST(GridColumns, KeysAreFoundIgnoringCaseAndFollowMovedColumns)
{
    Grid g;
    Shape(g, {"Code", "Name", "CostPrice", "code"}, 2);
    const struct {
        const char* key;
        int expected;
    } cases[] = {
        {"Code", 1}, {"CODE", 1}, {"name", 2}, {"costprice", 3}, {"SumCost", -1}, {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // "CODE" finds column 1 although column 4 is keyed "code". A missing key gives -1, and so
        // does the empty key, even though column 0 was given no key.
        EXPECT_EQ(g.ColIndex(QString::fromUtf8(c.key)), c.expected);
    }
    g.SetTextMatrix(1, 2, QStringLiteral("镜架"));
    g.SetCellBackColor(1, 2, Qt::red);
    g.SetColWidth(2, 1500);
    // Columns 1 to 4 go from Code, Name, CostPrice, code to Code, CostPrice, code, Name: the
    // columns between close the gap, and the key, text, colour and width travel with Name.
    g.SetColPosition(2, 4);  // Name to the end
    EXPECT_EQ(g.ColIndex(QStringLiteral("Name")), 4);
    EXPECT_EQ(g.ColIndex(QStringLiteral("COSTPRICE")), 2);
    EXPECT_EQ(g.ColIndex(QStringLiteral("code")), 1) << "the first of two equal keys wins";
    EXPECT_EQ(g.TextMatrix(1, 4), QStringLiteral("镜架"));
    EXPECT_EQ(g.CellBackColor(1, 4), QColor(Qt::red));
    // Column 2 is now CostPrice, which never had a colour, and an invalid QColor stands for none.
    // A colour left behind at the old index would show here.
    EXPECT_FALSE(g.CellBackColor(1, 2).isValid());
    EXPECT_EQ(g.ColWidth(4), 1500);
    // Three columns keep indexes 0 to 2, so Name at 4 is cut off and its key must go with it.
    g.SetCols(3);
    EXPECT_EQ(g.ColIndex(QStringLiteral("Name")), -1);
}

TEST(GridColumns, WidthsAndHeightsStayInTwips)
{
    // Fifteen twips make a pixel: 1500 / 15 = 100, and 20 * 15 = 300.
    EXPECT_EQ(TwipsToPixels(1500), 100);
    EXPECT_EQ(PixelsToTwips(20), 300);
    Grid g;
    Shape(g, {"A"}, 3);
    // 250, 1000 and 1237 are no whole number of pixels (1237 / 15 is about 82.5). They come back
    // unchanged only if the grid keeps the twips and not a width worked out again from pixels.
    for (int twips : {250, 1000, 1237, 0}) {
        g.SetColWidth(1, twips);
        EXPECT_EQ(g.ColWidth(1), twips);
    }
    // Two twips are 2/15 of a pixel. The height reads back as it was set, while the cell's
    // rectangle is empty.
    g.SetRowHeight(2, 2);
    EXPECT_EQ(g.RowHeight(2), 2);
    EXPECT_TRUE(g.CellRectPixels(2, 1).isEmpty()) << "a row lower than a pixel is not shown";
}

// A text that can't be read as its type is shown as it stands, so a bad value stays visible: "abc"
// under a number format, 2024-02-30, hour 24, year 0000 and full-width digits all pass through
// unchanged.
TEST(GridCells, FormatsAndTypesDecideTheShownText)
{
    // Ties are judged on the decimal text: 2.675 gives 2.68 although the nearest double lies just
    // below it, 1194.125 goes to the even .12 and 896.135 to the even .14. A value rounded to zero
    // loses its minus, and an empty negative section falls back to the first one with a minus, so
    // -0.25 gives -25.0%. In dates mm is the month after yyyy and the minutes after hh; nn is the
    // minutes too.
    const struct {
        int type;
        const char* format;
        const char* text;
        const char* shown;
    } cases[] = {
        {DataType::Double, "#,##0.00", "1234567.891", "1,234,567.89"},
        {DataType::Double, "#,##0.00", "-0.004", "0.00"},
        {DataType::Double, "0.00", "-12.5", "-12.50"},
        {DataType::Double, "0.##", "2.50", "2.5"},
        // An amount shows one way everywhere: a half goes to the even neighbour.
        {DataType::Double, "#,##0.00", "1194.125", "1,194.12"},
        {DataType::Double, "0.00", "896.135", "896.14"},
        {DataType::Double, "0.00", "2.675", "2.68"},
        {DataType::Long, "0", "2.5", "2"},
        {DataType::Long, "0", "7.6", "8"},
        {DataType::Double, "0.00%", "0.125", "12.50%"},
        {DataType::Double, "Standard", "1000", "1,000.00"},
        {DataType::Double, "#,##0.00", "abc", "abc"},
        // Sections for negative and zero amounts, each read apart.
        {DataType::Double, "#,##0.00;(#,##0.00);\"nil\"", "-1234.5", "(1,234.50)"},
        {DataType::Double, "#,##0.00;(#,##0.00);\"nil\"", "0", "nil"},
        {DataType::Double, "#,##0.00;(#,##0.00);\"nil\"", "1234.5", "1,234.50"},
        {DataType::Double, "0.0%;;\"-\"", "-0.25", "-25.0%"},
        {DataType::Double, "0.0%;;\"-\"", "0", "-"},
        {DataType::Double, "\"¥\"#,##0.00\" 元\"", "-1234567", "-¥1,234,567.00 元"},
        {DataType::Double, "#.##", "0.001", ""},
        {DataType::Currency, "Currency", "12 kg", "12 kg"},
        {DataType::Double, "#,##0.00", "", ""},
        {DataType::Double, "", "12.345", "12.345"},
        {DataType::Date, "yyyy-mm-dd", "2024-03-05 14:07:09", "2024-03-05"},
        {DataType::Date, "yyyy-MM-dd hh:mm", "2024-03-05 14:07:09", "2024-03-05 14:07"},
        {DataType::Date, "hh:nn:ss", "2024-03-05 14:07:09", "14:07:09"},
        {DataType::Date, "yyyy年m月d日", "2024-3-5", "2024年3月5日"},
        {DataType::Date, "Short Date", "2024/3/5", "2024-03-05"},
        {DataType::Date, "yyyy-mm-dd", "not a date", "not a date"},
        // The stored forms, and texts that only look like them.
        {DataType::Date, "yyyy-mm-dd hh:nn:ss", "2024-03-05", "2024-03-05 00:00:00"},
        {DataType::Date, "yyyy年m月d日 h时", " 2024-12-31 23:59:59 ", "2024年12月31日 23时"},
        {DataType::Date, "yyyy-mm-dd", "2024-02-30", "2024-02-30"},
        {DataType::Date, "yyyy-mm-dd", "2024-02-29 24:00:00", "2024-02-29 24:00:00"},
        {DataType::Date, "yyyy-mm-dd", "2024-13-01 10:00:00", "2024-13-01 10:00:00"},
        {DataType::Date, "yyyy-mm-dd", "0000-01-01", "0000-01-01"},
        {DataType::Date, "yyyy-mm-dd", "2024-1-5 10:00:00", "2024-01-05"},
        {DataType::Date, "yyyy-mm-dd", "2024-03-05 14:07:09.250", "2024-03-05"},
        {DataType::Date, "yyyy-mm-dd", "2024-03-05T14:07:09", "2024-03-05"},
        {DataType::Date, "yyyy-mm-dd", "２０２４-03-05", "２０２４-03-05"},
        {DataType::Date, "hh:nn", "14:07:09", "14:07"},
        {DataType::String, "", "text", "text"},
        {DataType::Boolean, "", "True", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " / " + c.text);
        EXPECT_EQ(FormatCellText(QString::fromUtf8(c.text), c.type, QString::fromUtf8(c.format)), QString::fromUtf8(c.shown));
    }
    // Leading blanks are skipped, an exponent is read (-3e2 is -300), and reading stops at the
    // first character that can't belong to the number. A text that starts with no number counts as
    // 0.
    EXPECT_DOUBLE_EQ(LeadingNumber(QStringLiteral("  12.5kg")), 12.5);
    EXPECT_DOUBLE_EQ(LeadingNumber(QStringLiteral("-3e2")), -300.0);
    EXPECT_DOUBLE_EQ(LeadingNumber(QStringLiteral("合计：")), 0.0);
}

TEST(GridCells, CheckBoxesReadEveryTruthForm)
{
    // Toggling answers in the form it finds: words turn into words, digits into digits. So "-1"
    // becomes "0", and a second toggle gives "1", not "-1". An empty or unknown text counts as
    // unchecked and becomes "True".
    const struct {
        const char* text;
        bool checked;
        const char* toggled;
    } cases[] = {
        {"True", true, "False"}, {"true", true, "False"}, {"False", false, "True"},
        {"1", true, "0"},        {"-1", true, "0"},        {"0", false, "1"},
        {"", false, "True"},     {"yes", false, "True"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsCheckedText(QString::fromUtf8(c.text)), c.checked);
        EXPECT_EQ(ToggledCheckText(QString::fromUtf8(c.text)), QString::fromUtf8(c.toggled));
    }
}

TEST(GridCells, ComboListsStoreValuesAndShowTexts)
{
    // Entries are parted by |, and "#1;离职" stores 1 and shows 离职. A leading | makes the list
    // editable, a trailing | adds no entry, and "..." alone is a button with no entries. A value
    // the list lacks shows as itself (9 stays 9), and a typed text it lacks is stored as typed.
    const struct {
        const char* list;
        bool editable;
        bool button;
        int entries;
        const char* stored;   // a cell value ...
        const char* shown;    // ... and what it shows
        const char* typed;    // a typed text ...
        const char* stores;   // ... and what it stores
    } cases[] = {
        {"男|女", false, false, 2, "女", "女", "男", "男"},
        {"#1;离职|#0;在职", false, false, 2, "0", "在职", "离职", "1"},
        {"|#0;可供|#1;开单", true, false, 2, "1", "开单", "别的", "别的"},
        {"#0;临时工|#1;正式员工|", false, false, 2, "9", "9", "正式员工", "1"},
        {"|男|女|      编辑...|", true, false, 3, "男", "男", "女", "女"},
        {"...", false, true, 0, "x", "x", "y", "y"},
        {"", false, false, 0, "x", "x", "y", "y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const ComboList list(QString::fromUtf8(c.list));
        EXPECT_EQ(list.IsEditable(), c.editable);
        EXPECT_EQ(list.IsButton(), c.button);
        EXPECT_EQ(list.Entries().size(), c.entries);
        EXPECT_EQ(list.DisplayText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown));
        EXPECT_EQ(list.StoredValue(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stores));
    }
    // The column's list changes what is shown, not what is stored: the cell keeps "1" while
    // DisplayText gives 离职, and the list reads back exactly as it was set.
    Grid g;
    Shape(g, {"zzstate"}, 1);
    g.SetColComboList(1, QStringLiteral("#1;离职|#0;在职"));
    g.SetTextMatrix(1, 1, QStringLiteral("1"));
    EXPECT_EQ(g.DisplayText(1, 1), QStringLiteral("离职"));
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("1"));
    EXPECT_EQ(g.ColComboList(1), QStringLiteral("#1;离职|#0;在职"));
}

TEST(GridOutline, NodesKnowTheirRelatives)
{
    Grid g;
    // 1 A, 2 A1, 3 A1a, 4 A2, 5 B, 6 B1
    Tree(g, {{0, "A"}, {1, "A1"}, {2, "A1a"}, {1, "A2"}, {0, "B"}, {1, "B1"}});
    // FirstChild and LastChild look one level down: the last child of A is A2, while A1a belongs
    // to A1. Siblings stop at the parent's end, so A2 has no next sibling although B follows it.
    const struct {
        const char* from;
        NodeRelation relation;
        const char* to;  // "" for none
    } cases[] = {
        {"A", NodeRelation::FirstChild, "A1"},     {"A", NodeRelation::LastChild, "A2"},
        {"A1", NodeRelation::NextSibling, "A2"},   {"A2", NodeRelation::PreviousSibling, "A1"},
        {"A1a", NodeRelation::Parent, "A1"},       {"A1a", NodeRelation::Root, "A"},
        {"A", NodeRelation::NextSibling, "B"},     {"B", NodeRelation::FirstSibling, "A"},
        {"A1", NodeRelation::LastSibling, "A2"},   {"A2", NodeRelation::NextSibling, ""},
        {"A1a", NodeRelation::FirstChild, ""},     {"B", NodeRelation::Parent, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        const GridNode node = g.GetNode(RowOf(g, QString::fromUtf8(c.from))).GetNode(c.relation);
        // A null node has no row to read, so it is turned into an empty string, which matches the
        // "" of the cases that expect no relative.
        EXPECT_EQ(node.IsNull() ? QString() : g.TextMatrix(node.Row(), 1), QString::fromUtf8(c.to));
    }
    // Direct children are counted, not the whole subtree: A has A1 and A2, which makes 2, though
    // three rows lie under it.
    EXPECT_EQ(g.GetNode(RowOf(g, "A")).Children(), 2);
    EXPECT_EQ(g.GetNode(RowOf(g, "A1a")).Children(), 0);
    EXPECT_TRUE(g.GetNode(0).IsNull()) << "header rows are no nodes";

    // Plain rows belong to the node above them.
    g.SetIsSubtotal(RowOf(g, "B1"), false);
    // B1 now has the same level as B, yet it still counts as B's child: for a plain row the node
    // above decides, not its own level.
    g.SetRowOutlineLevel(RowOf(g, "B1"), 0);
    EXPECT_EQ(g.GetNode(RowOf(g, "B")).Children(), 1);
}

TEST(GridOutline, AddedNodesTakeTheirPlaceAndLevel)
{
    // LastChild and NextSibling give the same order, since both places come after the whole
    // subtree of A; the level tells them apart, 1 for a child and 0 for a sibling.
    const struct {
        NodeRelation relation;
        const char* order;
        int level;
    } cases[] = {
        {NodeRelation::FirstChild, "A,new,A1,A1a,A2,B", 1},
        {NodeRelation::LastChild, "A,A1,A1a,A2,new,B", 1},
        {NodeRelation::NextSibling, "A,A1,A1a,A2,new,B", 0},
        {NodeRelation::PreviousSibling, "new,A,A1,A1a,A2,B", 0},
        {NodeRelation::LastSibling, "A,A1,A1a,A2,B,new", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        // Adding shifts the rows, so each case starts from a fresh tree.
        Grid g;
        Tree(g, {{0, "A"}, {1, "A1"}, {2, "A1a"}, {1, "A2"}, {0, "B"}});
        const GridNode added = g.GetNode(RowOf(g, "A")).AddNode(c.relation, QStringLiteral("new"));
        // The checks below ask the node for its row and level, which a null node doesn't have, so
        // the case stops here if nothing was added.
        ASSERT_FALSE(added.IsNull());
        EXPECT_EQ(Labels(g).join(','), QString::fromUtf8(c.order));
        EXPECT_EQ(added.Level(), c.level);
        // The added row must be a node itself, or the rows below it would be counted as belonging
        // to the node above.
        EXPECT_TRUE(g.IsSubtotal(added.Row()));
    }
}

TEST(GridOutline, NodesMoveWithTheirSubtree)
{
    // A move passes a whole sibling with its subtree: A going down passes B and B1 together and
    // lands on row 3. With no sibling on that side nothing moves: A1 is the sole child of A, so
    // Down leaves it in place.
    const struct {
        const char* node;
        NodeMove move;
        const char* order;
        const char* landsAfter;  // the row above the moved node afterwards
    } cases[] = {
        {"B", NodeMove::Up, "B,B1,A,A1,A1a,C", ""},
        {"A", NodeMove::Down, "B,B1,A,A1,A1a,C", "B1"},
        {"C", NodeMove::First, "C,A,A1,A1a,B,B1", ""},
        {"A", NodeMove::Last, "B,B1,C,A,A1,A1a", "C"},
        {"A", NodeMove::Up, "A,A1,A1a,B,B1,C", ""},
        {"C", NodeMove::Down, "A,A1,A1a,B,B1,C", "B1"},
        {"A1", NodeMove::Down, "A,A1,A1a,B,B1,C", "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " " + c.order);
        Grid g;
        Tree(g, {{0, "A"}, {1, "A1"}, {2, "A1a"}, {0, "B"}, {1, "B1"}, {0, "C"}});
        // A1a is selected on row 3 before the move. When B goes up, A1a ends on row 5, and the
        // selection must be found there and not on row 3.
        const int selected = RowOf(g, "A1a");
        g.SetIsSelected(selected, true);
        // Move returns the row where the node now stands; when nothing moved, that is the row it
        // already had.
        const int row = g.GetNode(RowOf(g, QString::fromUtf8(c.node))).Move(c.move);
        EXPECT_EQ(Labels(g).join(','), QString::fromUtf8(c.order));
        EXPECT_EQ(g.TextMatrix(row, 1), QString::fromUtf8(c.node));
        // Row 1 has just the header above it, so a node that lands first is compared with an empty
        // string.
        EXPECT_EQ(row > 1 ? g.TextMatrix(row - 1, 1) : QString(), QString::fromUtf8(c.landsAfter));
        EXPECT_EQ(g.TextMatrix(g.SelectedRow(0), 1), QStringLiteral("A1a")) << "row state moves with the row";
    }
}

TEST(GridOutline, CollapsedNodesHideTheirSubtree)
{
    Grid g;
    Tree(g, {{0, "A"}, {1, "A1"}, {2, "A1a"}, {1, "A2"}, {0, "B"}});
    g.resize(400, 300);
    // A row counts as shown when its cell has a rectangle with some area, so rows under a
    // collapsed node and hidden rows drop out the same way.
    const auto shown = [&] {
        QStringList out;
        for (int r = 1; r < g.Rows(); ++r)
            if (!g.CellRectPixels(r, 1).isEmpty())
                out << g.TextMatrix(r, 1);
        return out.join(',');
    };
    EXPECT_EQ(shown(), QStringLiteral("A,A1,A1a,A2,B"));
    // Closing A1 hides A1a alone; A2 is on the level of A1 and stays.
    g.SetIsCollapsed(RowOf(g, "A1"), Collapsed);
    EXPECT_EQ(shown(), QStringLiteral("A,A1,A2,B"));
    // Closing A hides everything down to the next node of its own level, which is B.
    g.SetIsCollapsed(RowOf(g, "A"), Collapsed);
    EXPECT_EQ(shown(), QStringLiteral("A,B"));
    g.SetIsCollapsed(RowOf(g, "A"), Expanded);
    EXPECT_EQ(shown(), QStringLiteral("A,A1,A2,B")) << "an inner node keeps its own state";
    // Hiding a row is apart from collapsing: B goes although no node above it is closed.
    g.SetRowHidden(RowOf(g, "B"), true);
    EXPECT_EQ(shown(), QStringLiteral("A,A1,A2"));
}

TEST(GridSelection, SelectedRowsComeInAscendingOrder)
{
    Grid g;
    Shape(g, {"Code"}, 8);
    // The rows are selected out of order on purpose; SelectedRow(i) must count through them by row
    // number, not by the time they were picked.
    for (int r : {7, 2, 4})
        g.SetIsSelected(r, true);
    EXPECT_EQ(g.SelectedRows(), 3);
    EXPECT_EQ(g.SelectedRow(0), 2);
    EXPECT_EQ(g.SelectedRow(1), 4);
    EXPECT_EQ(g.SelectedRow(2), 7);
    // An index past the last selected row gives -1, so a caller can loop until it gets a negative
    // row.
    EXPECT_EQ(g.SelectedRow(3), -1);
    // Row 4 is itself selected, so its removal takes one from the count, and the rows below it
    // move up by one.
    g.RemoveItem(4);
    EXPECT_EQ(g.SelectedRows(), 2);
    EXPECT_EQ(g.SelectedRow(1), 6) << "row 7 moved up to 6";
    g.SetRow(3);
    EXPECT_EQ(g.SelectedRows(), 1) << "a new current row is the new selection";
    // Selects rows 2 to 5, both ends included, hence four rows; RowSel gives the far end of the
    // range.
    g.Select(2, 1, 5);
    EXPECT_EQ(g.SelectedRows(), 4);
    EXPECT_EQ(g.RowSel(), 5);
    g.SetIsSelected(0, true);
    EXPECT_FALSE(g.IsSelected(0)) << "header rows are never selected";
}

TEST(GridRows, ItemsAreAddedRemovedAndFound)
{
    Grid g;
    Shape(g, {"Code", "Name"}, 0);
    // The tabs part the cells, beginning with column 0, so "1" is the row number and "A01" the
    // code. Without an index the row is appended; with 1 it goes in as row 1 and pushes the others
    // down.
    g.AddItem(QStringLiteral("1\tA01\t镜片"));
    g.AddItem(QStringLiteral("2\tB02\t镜架"));
    g.AddItem(QStringLiteral("\tC03\t眼镜布"), 1);
    EXPECT_EQ(Labels(g).join(','), QStringLiteral("C03,A01,B02"));
    // Attached to A01, now on row 2; the check at the end needs it to follow that row through a
    // move and a removal.
    g.SetRowData(2, 17);
    // Column -1 searches the row data in place of the cells, so "17" finds row 2. The search
    // doesn't wrap: C03 is on row 1, and starting at row 2 misses it. Without a full match "B" is
    // enough to find B02 on row 3.
    const struct {
        const char* text;
        int start;
        int col;
        bool caseSensitive;
        bool full;
        int found;
    } cases[] = {
        {"A01", -1, 1, true, true, 2},  {"a01", -1, 1, true, true, -1}, {"a01", -1, 1, false, true, 2},
        {"B", -1, 1, true, false, 3},   {"B", -1, 1, true, true, -1},   {"C03", 2, 1, true, true, -1},
        {"17", -1, -1, true, true, 2},  {"镜架", -1, 2, true, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(g.FindRow(QString::fromUtf8(c.text), c.start, c.col, c.caseSensitive, c.full), c.found);
    }
    // B02 goes from row 3 to row 1, which pushes A01 to row 3; removing row 1 brings A01 back to
    // row 2 with its 17.
    g.SetRowPosition(3, 1);
    EXPECT_EQ(Labels(g).join(','), QStringLiteral("B02,C03,A01"));
    g.RemoveItem(1);
    EXPECT_EQ(Labels(g).join(','), QStringLiteral("C03,A01"));
    EXPECT_EQ(g.RowData(2).toInt(), 17);
}

namespace {
struct Line {
    QString code;
};
}  // namespace

TEST(GridRows, RowDataHoldsNumbersOrSharedObjects)
{
    Grid g;
    Shape(g, {"Code"}, 3);
    auto line = std::make_shared<Line>(Line{QStringLiteral("A01")});
    // A weak pointer watches the object without keeping it alive. After line.reset() the grid
    // holds the sole strong reference, so the object's end shows that the row let go of it.
    std::weak_ptr<Line> watch = line;
    g.SetRowObject(1, line);
    line.reset();
    g.SetRowData(2, 5);
    EXPECT_TRUE(g.RowDataIsObject(1));
    EXPECT_FALSE(g.RowDataIsObject(2));
    EXPECT_FALSE(g.RowDataIsObject(3));
    ASSERT_TRUE(g.RowObject<Line>(1));
    EXPECT_EQ(g.RowObject<Line>(1)->code, QStringLiteral("A01"));
    // Asking a row that holds a number for an object gives null and not a misread pointer; the
    // other way round an object reads as the number 0.
    EXPECT_EQ(g.RowObject<Line>(2), nullptr);
    EXPECT_EQ(g.RowData(1).toInt(), 0) << "an object reads as no id";
    EXPECT_EQ(g.RowData(2).toInt(), 5);
    g.RemoveItem(1);
    EXPECT_TRUE(watch.expired()) << "the row released its object";
}

TEST(GridMerging, EqualHeaderCaptionsAndDataCellsMerge)
{
    Grid g;
    // Two header rows: 价格 over 进价 and 售价; 编码 and 名称 one caption each.
    Shape(g, {"Code", "Name", "InPrice", "OutPrice"}, 4);
    // Shape made one header and four data rows. The second header takes what was row 1, so six
    // rows in all keep four for data, numbered 2 to 5.
    g.SetFixedRows(2);
    g.SetRows(6);
    // The empty first entry stands for the row-number column, so a list index is a grid column.
    const QStringList top{"", "编码", "名称", "价格", "价格"};
    const QStringList bottom{"", "编码", "名称", "进价", "售价"};
    for (int c = 1; c <= 4; ++c) {
        g.SetTextMatrix(0, c, top.at(c));
        g.SetTextMatrix(1, c, bottom.at(c));
        // Columns and rows must each be allowed to merge; the mode set by SetMergeCells then
        // decides whether headers, data or nothing do.
        g.SetMergeCol(c, true);
    }
    g.SetMergeRow(0, true);
    g.SetMergeRow(1, true);
    g.SetMergeCells(Merge::FixedOnly);
    // Data: the code repeats in rows 2-3, the name in rows 2-4.
    const char* data[][2] = {{"A", "镜片"}, {"A", "镜片"}, {"B", "镜片"}, {"B", "镜架"}};
    for (int r = 0; r < 4; ++r) {
        g.SetTextMatrix(r + 2, 1, QString::fromUtf8(data[r][0]));
        g.SetTextMatrix(r + 2, 2, QString::fromUtf8(data[r][1]));
    }
    // Writes the merged block as "top,left-bottom,right"; a cell that merges with nothing reports
    // itself on both sides, as in "1,4-1,4".
    const auto range = [&](int row, int col) {
        int r1, c1, r2, c2;
        g.GetMergedRange(row, col, r1, c1, r2, c2);
        return QStringLiteral("%1,%2-%3,%4").arg(r1).arg(c1).arg(r2).arg(c2);
    };
    // The name 镜片 fills rows 2 to 4. Free merges all three, while RestrictColumns also wants the
    // column to the left to be equal: the code turns from A to B at row 4, so the block splits
    // into 2-3 and 4.
    const struct {
        int mode;
        int row;
        int col;
        const char* expected;
    } cases[] = {
        {Merge::FixedOnly, 0, 1, "0,1-1,1"},        // one tall caption
        {Merge::FixedOnly, 1, 2, "0,2-1,2"},
        {Merge::FixedOnly, 0, 4, "0,3-0,4"},        // 价格 over two columns
        {Merge::FixedOnly, 1, 4, "1,4-1,4"},
        {Merge::FixedOnly, 3, 2, "3,2-3,2"},        // data cells do not merge
        {Merge::Free, 3, 2, "2,2-4,2"},
        {Merge::Free, 3, 1, "2,1-3,1"},
        {Merge::RestrictColumns, 4, 2, "4,2-4,2"},  // the code to its left changes
        {Merge::RestrictColumns, 3, 2, "2,2-3,2"},
        {Merge::Never, 0, 4, "0,4-0,4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        g.SetMergeCells(c.mode);
        EXPECT_EQ(range(c.row, c.col), QString::fromUtf8(c.expected));
    }
    g.SetMergeCells(Merge::FixedOnly);
    g.SetColHidden(3, true);
    EXPECT_EQ(range(0, 4), QStringLiteral("0,4-0,4")) << "a hidden column merges with nothing";
}

TEST(GridRows, SortingPutsNumbersInNumberOrder)
{
    // In a number column blanks sort before the numbers and other texts after them, and descending
    // is the exact reverse. In a text column the numbers still come first and by value, 2 before
    // 10, with the blank after them.
    const struct {
        int type;
        bool ascending;
        const char* order;
    } cases[] = {
        {DataType::Double, true, ",2,10,100,x"},
        {DataType::Double, false, "x,100,10,2,"},
        {DataType::String, true, "2,10,100,,x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        Grid g;
        Shape(g, {"Amount"}, 0);
        // The leading tab leaves column 0 empty and puts the text in column 1, the one that is
        // sorted.
        for (const char* text : {"10", "x", "2", "", "100"})
            g.AddItem(QStringLiteral("\t") + QString::fromUtf8(text));
        g.SetColDataType(1, c.type);
        g.Sort(1, c.ascending);
        EXPECT_EQ(Labels(g).join(','), QString::fromUtf8(c.order));
    }
}
