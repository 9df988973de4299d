// The workbook wrapper's members by key, name and column letter, its cell
// formats, merges, page breaks and names as written files carry them, and the
// page margins it carries between files, sheets and print templates.
#include "exchange/clsExcel.h"
#include "platform/report/Sheet.h"
#include "platform/sheet/XlsxWrite.h"
#include "tests/platform/sheet/SheetFiles.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

namespace {

// Exercises clsExcel on a small workbook of 9 rows and 4 columns in which each cell starts out
// holding its own address, so a value read back shows which cell it came from. Some tests stay in
// memory and compare the ways of reaching a cell: letter, column number, address key and defined
// name. Others close the book with saving, look into the XML parts of the written file and open it
// again. Saving has to come first there, since the parts are read from disk. Margins are held in
// the wrapper's own fields, which is how they pass from one file or template to another.
class Workbook : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("book.xlsx"));
        // The file does not exist yet; opening it still succeeds and gives a book without sheets,
        // so the sheet added next is number 1.
        ASSERT_TRUE(book.OpenExcelBook(path));
        book.AddSheet(QStringLiteral("数据"));
        // Row 3 and column 2 give 'A' + 2 - 1 = 'B' and so the text B3. SetCell takes the row as
        // text and the column as a number.
        for (int r = 1; r <= 9; ++r)
            for (int c = 1; c <= 4; ++c)
                book.SetCell(1, QString::number(r), c, QStringLiteral("%1%2").arg(QChar(u'A' + c - 1)).arg(r));
    }
    // An index past the end yields an empty list instead of failing, because value() returns an
    // invalid QVariant there.
    static QVariantList row(const QVariant& rows, int i) { return rows.toList().value(i).toList(); }

    // Declared before the book, so the book is destroyed first and the folder is removed after it.
    QTemporaryDir dir;
    QString path;
    clsExcel book;
};

TEST_F(Workbook, KeysAreCellAddressesOrNamesOfTheSheet)
{
    // A key needs letters followed by a row of at least 1; dollar signs and case do not matter. AA
    // is 26 + 1 = 27, and 0 means that the key names no column.
    struct Case {
        const char* key;
        int column;
    } cases[] = {{"B5", 2}, {"$C$7", 3}, {"aa12", 27}, {"B", 0}, {"5B", 0}, {"B0", 0}, {"nosuch", 0}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(book.GetColumnByKey(1, QString::fromLatin1(c.key)), c.column) << c.key;
    // The key supplies just the column; its own row 1 gives way to the row passed, 6.
    EXPECT_EQ(book.GetCellByKey(1, QStringLiteral("C1"), 6).toString(), QStringLiteral("C6"));

    // A named cell: its name comes back without the prefix, its key is its column.
    book.WriteCellName(QStringLiteral("合计"), 1, QStringLiteral("C"), 4);
    EXPECT_EQ(book.GetCellName(1, QStringLiteral("C"), 4).toString(), QStringLiteral("合计"));
    EXPECT_EQ(book.GetCellNameByColumn(1, 3, 4).toString(), QStringLiteral("合计"));
    EXPECT_TRUE(book.GetCellName(1, QStringLiteral("C"), 5).isNull());
    // C4 is the content of the named cell, which the fixture filled with its address.
    EXPECT_EQ(book.GetCellByName(1, QStringLiteral("合计")).toString(), QStringLiteral("C4"));
    // The prefix may be given or left out, and in any case.
    EXPECT_EQ(book.GetCellByName(1, QStringLiteral("name合计")).toString(), QStringLiteral("C4"));
    EXPECT_EQ(book.GetColumnByKey(1, QStringLiteral("NAME合计")), 3);
    book.WriteToCellByKey(QStringLiteral("x"), 1, QStringLiteral("NAME合计"), 9);
    EXPECT_EQ(book.GetCell(1, 9, QStringLiteral("C")).toString(), QStringLiteral("x"));
    // Naming the cell again renames it; a text that is no name names nothing.
    book.WriteCellNameByKey(QStringLiteral("总计"), 1, QStringLiteral("C1"), 4);
    // The key C1 with row 4 means cell C4. A cell carries one name, so the old one no longer finds
    // anything.
    EXPECT_EQ(book.GetCellName(1, QStringLiteral("C"), 4).toString(), QStringLiteral("总计"));
    EXPECT_TRUE(book.GetCellByName(1, QStringLiteral("合计")).isNull());
    book.WriteCellName(QStringLiteral("a b"), 1, QStringLiteral("D"), 2);
    EXPECT_TRUE(book.GetCellName(1, QStringLiteral("D"), 2).isNull());
    // Names of other sheets are not this sheet's.
    EXPECT_TRUE(book.GetCellByName(2, QStringLiteral("总计")).isNull());

    // Whole columns are named by the text itself; by number they count from 0.
    book.WriteToHead(QStringLiteral("Amount"), 1, QStringLiteral("D"));
    // Column 0 is A here, while GetColumnByKey answers with 1 for the same column.
    book.WriteToHeadByColumn(QStringLiteral("NAMEQty"), 1, 0);
    EXPECT_EQ(book.GetColumnByKey(1, QStringLiteral("amount")), 4);
    EXPECT_EQ(book.GetColumnByKey(1, QStringLiteral("NAMEQty")), 1);
    EXPECT_EQ(book.GetCellByKey(1, QStringLiteral("Amount"), 3).toString(), QStringLiteral("D3"));
    // A whole column comes back as a list of rows, each a list with one value, down to the last
    // used row, 9.
    const QVariant head = book.GetHead(1, QStringLiteral("B"));
    ASSERT_EQ(head.toList().size(), 9);
    EXPECT_EQ(row(head, 8).value(0).toString(), QStringLiteral("B9"));
    // The list counts from 0, so entry 1 is sheet row 2. The name was written with its prefix and
    // is found without it.
    EXPECT_EQ(row(book.GetCellByName(1, QStringLiteral("Qty")), 1).value(0).toString(), QStringLiteral("A2"));
}

TEST_F(Workbook, BlocksReadAsRowsOfValues)
{
    // The order is first row, first column, last column, last row. A block of one cell gives the
    // bare value, not a list of rows.
    EXPECT_EQ(book.GetCellValue(1, 2, 3, 3, 2).toString(), QStringLiteral("C2"));
    const QVariant block = book.GetCellValue(1, 2, 1, 3, 3);
    ASSERT_EQ(block.toList().size(), 2);
    EXPECT_EQ(row(block, 0), (QVariantList{"A2", "B2", "C2"}));
    EXPECT_EQ(row(block, 1), (QVariantList{"A3", "B3", "C3"}));
    // Empty cells are empty values; a reversed block gives nothing.
    EXPECT_TRUE(row(book.GetCellValue(1, 9, 4, 5, 9), 0).value(1).isNull());
    EXPECT_TRUE(book.GetCellValue(1, 3, 2, 1, 2).isNull());
    EXPECT_TRUE(book.FindCell(QStringLiteral("A1")).isNull());
}

TEST_F(Workbook, GeometryByLetterAndKeyFollowsTheColumnNumber)
{
    book.SetColumnWidth(1, QStringLiteral("B"), QStringLiteral("C"), 1500);
    book.SetRowHeight(1, 2, 2, 450);
    EXPECT_DOUBLE_EQ(book.GetColumnWidth(1, QStringLiteral("C")), 1500);
    EXPECT_DOUBLE_EQ(book.GetColumnWidthByKey(1, QStringLiteral("B7")), 1500);
    EXPECT_DOUBLE_EQ(book.GetColumnWidthByKey(1, QStringLiteral("nosuch")), 0);
    // If one end of the range cannot be resolved, the call leaves the other column alone too.
    book.SetColumnWidthByKey(1, QStringLiteral("D1"), QStringLiteral("nosuch"), 3000);
    EXPECT_NE(book.GetColumnWidth(1, QStringLiteral("D")), 3000);
    book.SetColumnWidthByKey(1, QStringLiteral("D1"), QStringLiteral("D1"), 3000);
    EXPECT_DOUBLE_EQ(book.GetColumnWidth(1, QStringLiteral("D")), 3000);

    // Gives column C a name, so that the table below can reach it by NAMEx as well as by the
    // address C9.
    book.WriteCellName(QStringLiteral("x"), 1, QStringLiteral("C"), 3);
    struct Case {
        double byLetter, byColumn, byKey;
    } cases[] = {
        {book.GetCellLeft(1, "C", 3), book.GetCellLeftByColumn(1, 3, 3), book.GetCellLeftByKey(1, "NAMEx", 3)},
        {book.GetCellTop(1, "C", 3), book.GetCellTopByColumn(1, 3, 3), book.GetCellTopByKey(1, "C9", 3)},
        {book.GetCellRight(1, "C", 3), book.GetCellRightByColumn(1, 3, 3), book.GetCellRightByKey(1, "C9", 3)},
        {book.GetCellBottom(1, "C", 3), book.GetCellBottomByColumn(1, 3, 3), book.GetCellBottomByKey(1, "C9", 3)},
    };
    // Letter, number and key must agree on each edge. C9 stands for column C alone, as the row
    // passed is 3.
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.byLetter, c.byColumn);
        EXPECT_DOUBLE_EQ(c.byKey, c.byColumn);
    }
    EXPECT_GT(book.GetCellRight(1, "C", 3), book.GetCellLeft(1, "C", 3));
    // The distance between the tops of rows 2 and 3 is the height of row 2, set above: 450 / 15 =
    // 30 points.
    EXPECT_DOUBLE_EQ(book.GetCellTop(1, "C", 3) - book.GetCellTop(1, "C", 2), 30);  // 450 twips
    EXPECT_DOUBLE_EQ(book.GetCellRightByKey(1, QStringLiteral("nosuch"), 3), 0);
}

// What the members set is in the written file: formats, merges, breaks,
// names, heights.
TEST_F(Workbook, FormatsMergesBreaksAndNamesAreWritten)
{
    book.WriteToCell(QStringLiteral("标题"), 1, QStringLiteral("A"), 1, 4, true);
    book.MergeCellsEx(1, QStringLiteral("A"), 1, QStringLiteral("C"), 1);
    book.SetCellState(1, 2, QStringLiteral("B"), 3, QStringLiteral("C"), 7);
    // The break lies above row 6. The file stores the row before it, hence the id 5 expected
    // below.
    book.SetPageBreakByRow(1, 6);
    book.SetPageBreakByCol(1, 3);
    book.WriteCellName(QStringLiteral("合计"), 1, QStringLiteral("C"), 4);
    book.WriteToHead(QStringLiteral("Amount"), 1, QStringLiteral("D"));
    book.SetRowHeight(1, 2, 2, 450);
    // Row 12 lies below the last filled row, 9, so it has to be written for its height alone.
    book.SetRowHeight(1, 12, 12, 600);
    book.SetCellColor(1, 1, QStringLiteral("A"), 2, QStringLiteral("B"));
    // Passing true saves; the parts read below do not exist on disk before this.
    ASSERT_TRUE(book.CloseExcel(true)) << book.LastError().toStdString();

    const QByteArray sheetXml = sheetfiles::PartOf(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QByteArray bookXml = sheetfiles::PartOf(path, QStringLiteral("xl/workbook.xml"));
    const QByteArray styles = sheetfiles::PartOf(path, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(sheetXml.contains("<mergeCell ref=\"A1:C1\"/>")) << sheetXml.constData();
    EXPECT_TRUE(sheetXml.contains("<brk id=\"5\"")) << sheetXml.constData();
    EXPECT_TRUE(sheetXml.contains("<colBreaks")) << sheetXml.constData();
    EXPECT_TRUE(sheetXml.contains("<row r=\"2\"") && sheetXml.contains("ht=\"30\"")) << sheetXml.constData();
    EXPECT_TRUE(sheetXml.contains("<row r=\"12\"")) << sheetXml.constData();
    // A cell's name is stored with the prefix and an absolute cell reference, a column's name as
    // given and with a reference to the whole column.
    EXPECT_TRUE(bookXml.contains(QStringLiteral("<definedName name=\"NAME合计\">'数据'!$C$4</definedName>").toUtf8()))
        << bookXml.constData();
    EXPECT_TRUE(bookXml.contains("<definedName name=\"Amount\">'数据'!$D:$D</definedName>")) << bookXml.constData();
    // Cells refer to their formats by index, so the alignments stand in the styles part and not in
    // the sheet.
    EXPECT_TRUE(styles.contains("horizontal=\"centerContinuous\"") || styles.contains("horizontal=\"center\""));
    EXPECT_TRUE(styles.contains("wrapText=\"1\""));
    EXPECT_TRUE(styles.contains("horizontal=\"right\""));

    // Read back, the cells are as written.
    clsExcel again;
    ASSERT_TRUE(again.OpenExcelBook(path));
    EXPECT_EQ(again.SheetName(1), QStringLiteral("数据"));
    EXPECT_EQ(again.GetCell(1, 1, QStringLiteral("A")).toString(), QStringLiteral("标题"));
    EXPECT_EQ(again.GetCell(1, 9, QStringLiteral("D")).toString(), QStringLiteral("D9"));
}

// Shapes are placed in the points the cell geometry gives, so a shape drawn
// from one cell's corner to another's is anchored on those cells' edges.
TEST_F(Workbook, ShapesAreDrawnInTheWrittenFileOverTheirCells)
{
    book.SetColumnWidth(1, QStringLiteral("B"), QStringLiteral("B"), 300);  // 20 characters, 145 pixels
    book.SetRowHeight(1, 3, 3, 450);                                        // 30 points
    // 300 / 15 = 20 characters, 20 * 7 + 5 = 145 pixels, and at 0.75 points a pixel 108.75. The
    // default column has 64 * 0.75 = 48.
    EXPECT_DOUBLE_EQ(book.GetCellRight(1, "B", 3) - book.GetCellLeft(1, "B", 3), 108.75);
    EXPECT_DOUBLE_EQ(book.GetCellLeft(1, "B", 3), 48);  // a column of the default width: 64 pixels
    // The box runs from the top-left of B3 to the bottom-right of C4: 48 to 204.75 across and 30
    // to 75 down, in points.
    const double left = book.GetCellLeft(1, "B", 3), top = book.GetCellTop(1, "B", 3);
    const double right = book.GetCellRight(1, "C", 4), bottom = book.GetCellBottom(1, "C", 4);
    ASSERT_TRUE(book.AddLine(1, left, top, right, bottom));
    // Drawn from right to left, so the shape must come back flipped horizontally; the rectangle
    // after it runs backwards both ways.
    ASSERT_TRUE(book.AddLightLine(1, right, top, left, bottom));
    ASSERT_TRUE(book.AddRectangle(1, right, bottom, left, top));
    ASSERT_TRUE(book.AddEllipse(1, left, top, right, bottom));
    // Arcs in the box 100,100 - 200,160: across from left to right, downwards, and
    // upwards with the ends as far apart across as down.
    ASSERT_TRUE(book.AddArc(1, 100, 100, 200, 160, 100, 130, 200, 130));
    // The first four numbers are the corners of the box, the next two the start of the arc and the
    // last two its end.
    ASSERT_TRUE(book.AddArc(1, 100, 100, 200, 160, 150, 100, 150, 160));
    ASSERT_TRUE(book.AddArc(1, 100, 100, 200, 160, 130, 130, 100, 100));
    // The angle brackets and the ampersand are XML markup, so they must be escaped in the file to
    // read back unchanged.
    ASSERT_TRUE(book.AddText(1, left, top, QStringLiteral("<合计> & 1")));
    // There is no sheet 2, so nothing is drawn and the count below stays at 8: four shapes, three
    // arcs and the note.
    EXPECT_FALSE(book.AddLine(2, 0, 0, 10, 10));
    ASSERT_TRUE(book.CloseExcel(true)) << book.LastError().toStdString();

    EXPECT_TRUE(sheetfiles::PartOf(path, QStringLiteral("xl/worksheets/sheet1.xml")).contains("<drawing "));
    EXPECT_TRUE(sheetfiles::PartOf(path, QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"))
                    .contains("Target=\"../drawings/drawing1.xml\""));
    EXPECT_TRUE(sheetfiles::PartOf(path, QStringLiteral("[Content_Types].xml"))
                    .contains("PartName=\"/xl/drawings/drawing1.xml\""));
    const QList<sheetfiles::DrawnShape> shapes =
        sheetfiles::DrawnShapes(sheetfiles::PartOf(path, QStringLiteral("xl/drawings/drawing1.xml")));
    ASSERT_EQ(shapes.size(), 8);

    // The note went behind everything drawn before it.
    const sheetfiles::DrawnShape& note = shapes.at(0);
    EXPECT_TRUE(note.textBox);
    EXPECT_EQ(note.text, QStringLiteral("<合计> & 1"));
    // Text size is in hundredths of a point, so 900 is 9 points.
    EXPECT_EQ(note.textSize, 900);
    EXPECT_EQ(note.textColor, QStringLiteral("0000FF"));
    EXPECT_TRUE(note.filled);
    EXPECT_EQ(note.fillColor, QStringLiteral("FFFFFF"));
    // Opacity is in thousandths of a percent, so 50000 is half transparent.
    EXPECT_EQ(note.fillAlpha, 50000);
    EXPECT_EQ(note.lineWidth, -1);
    // Positions are in EMU, 12700 to the point: 48 * 12700 = 609600, the left edge of column B.
    EXPECT_EQ(note.x, 609600);
    EXPECT_GE(note.cx, 25.5 * 12700);
    EXPECT_GE(note.cy, 10.5 * 12700);

    // Widths are in EMU as well: 15240 is 1.2 points and 9525, for the light line, 0.75. The rows
    // follow the order of the Add calls.
    const struct {
        const char* preset;
        qint64 lineWidth;
        bool flipH, flipV;
    } boxes[] = {{"line", 15240, false, false}, {"line", 9525, true, false}, {"rect", 15240, true, true},
                 {"ellipse", 15240, false, false}};
    for (int i = 0; i < 4; ++i) {
        // Entry 0 is the note, so the four shapes are entries 1 to 4 and the arcs 5 to 7.
        const sheetfiles::DrawnShape& s = shapes.at(i + 1);
        SCOPED_TRACE(boxes[i].preset);
        EXPECT_EQ(s.preset, QLatin1String(boxes[i].preset));
        EXPECT_EQ(s.lineWidth, boxes[i].lineWidth);
        EXPECT_EQ(s.flipH, boxes[i].flipH);
        EXPECT_EQ(s.flipV, boxes[i].flipV);
        EXPECT_FALSE(s.filled);
        // From the top-left corner of B3 to that of D5, whichever way it was drawn.
        EXPECT_EQ(QList<int>(s.from, s.from + 4), (QList<int>{1, 0, 2, 0}));
        // Column, offset, row, offset, with columns and rows counted from 0: B3 is 1 and 2, D5 is
        // 3 and 4. Zero offsets put the shape exactly on the cell edges.
        EXPECT_EQ(QList<int>(s.to, s.to + 4), (QList<int>{3, 0, 4, 0}));
        EXPECT_EQ(s.x, 48 * 12700);
        EXPECT_EQ(s.y, 30 * 12700);
        // The width is that of B and C, 108.75 + 48 = 156.75 points; the height is 30 for row 3
        // and 15 for row 4.
        EXPECT_EQ(s.cx, std::llround(156.75 * 12700));
        EXPECT_EQ(s.cy, 45 * 12700);
    }

    // Angles are in 60000ths of a degree: 10800000 is 180, 16200000 is 270 and 5400000 is 90. The
    // direction of each arc shows in the flips.
    const struct {
        double left, top;
        bool flipH, flipV;
        const char* adj1;
        const char* adj2;
    } arcs[] = {{149, 100, false, true, "val 10800000", "val 0"},
                {99, 99, true, false, "val 16200000", "val 5400000"},
                {149, 99, false, false, "val 16200000", "val 5400000"}};
    for (int i = 0; i < 3; ++i) {
        const sheetfiles::DrawnShape& s = shapes.at(i + 5);
        SCOPED_TRACE(i);
        EXPECT_EQ(s.preset, QStringLiteral("arc"));
        EXPECT_EQ(s.lineWidth, 15240);
        EXPECT_EQ(s.x, std::llround(arcs[i].left * 12700));
        EXPECT_EQ(s.y, std::llround(arcs[i].top * 12700));
        // Each arc is written at half the size of its box, 50 by 30 points for 100 by 60.
        EXPECT_EQ(s.cx, 50 * 12700);
        EXPECT_EQ(s.cy, 30 * 12700);
        EXPECT_EQ(s.flipH, arcs[i].flipH);
        EXPECT_EQ(s.flipV, arcs[i].flipV);
        EXPECT_EQ(s.adjustments, (QStringList{QStringLiteral("adj1 ") + QLatin1String(arcs[i].adj1),
                                              QStringLiteral("adj2 ") + QLatin1String(arcs[i].adj2)}));
    }

    // The cells are as written.
    clsExcel again;
    // The added drawing must not keep the file from being opened or disturb its cells.
    ASSERT_TRUE(again.OpenExcelBook(path)) << again.LastError().toStdString();
    EXPECT_EQ(again.GetCell(1, 9, QStringLiteral("D")).toString(), QStringLiteral("D9"));
}

TEST_F(Workbook, HiddenRowsAndMarginsComeFromTheFileAndStay)
{
    sheet::SheetOut out;
    out.rows = {{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}};
    // Hidden rows count from 1, so this hides the row holding b.
    out.hiddenRows = {2};
    // In the order header, footer, top, bottom, left, right, the same as in the array read back
    // further down.
    const double margins[6] = {0.2, 0.25, 1.0, 0.9, 0.5, 0.6};
    std::copy(margins, margins + 6, out.margins);
    const QString file = dir.filePath(QStringLiteral("hidden.xlsx"));
    QString error;
    ASSERT_TRUE(sheet::WriteXlsx(file, {out}, error)) << error.toStdString();

    clsExcel wb;
    ASSERT_TRUE(wb.OpenExcelBook(file));
    EXPECT_FALSE(wb.IsRowHidden(1, 1));
    EXPECT_TRUE(wb.IsRowHidden(1, 2));
    // A sheet that does not exist has no hidden rows.
    EXPECT_FALSE(wb.IsRowHidden(2, 2));
    wb.ReadPageSetupMarin(1);
    EXPECT_DOUBLE_EQ(wb.mTopMargin, 1.0);
    EXPECT_DOUBLE_EQ(wb.mRightMargin, 0.6);
    // Saves and reopens with the same object, so the hidden row must come from the rewritten file.
    ASSERT_TRUE(wb.CloseExcel(true));
    ASSERT_TRUE(wb.OpenExcelBook(file));
    EXPECT_TRUE(wb.IsRowHidden(1, 2));
    wb.CloseExcel(false);

    // The first sheet's margins of another file, the open workbook untouched.
    EXPECT_TRUE(book.ReadPageSetupMarinByFileName(file));
    // These are the fields of the fixture's own book, which took the margins from the other file
    // without opening it as its workbook.
    const double read[6] = {book.mHeaderMargin, book.mFooterMargin, book.mTopMargin,
                            book.mBottomMargin, book.mLeftMargin,   book.mRightMargin};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(read[i], margins[i]) << i;
    EXPECT_EQ(book.GetCell(1, 2, QStringLiteral("B")).toString(), QStringLiteral("B2"));
    // An unreadable file says so and changes nothing.
    EXPECT_FALSE(book.ReadPageSetupMarinByFileName(dir.filePath(QStringLiteral("none.xlsx"))));
    EXPECT_FALSE(book.LastError().isEmpty());
    // Still the top margin taken by the successful read before.
    EXPECT_DOUBLE_EQ(book.mTopMargin, 1.0);
}

TEST_F(Workbook, MarginsOfAPrintTemplateAreTakenInInches)
{
    // The template's page setup is given no header or footer margin here, so these two values must
    // survive the call.
    book.mHeaderMargin = 0.3;
    book.mFooterMargin = 0.35;
    report::PageSetup page;
    // Template margins are in millimetres, 25.4 to the inch: 12.7 becomes 0.5 and 50.8 becomes 2.
    page.marginLeft = 25.4;
    page.marginTop = 12.7;
    page.marginRight = 50.8;
    // Zero is a margin like any other and is carried over, not skipped as unset.
    page.marginBottom = 0;
    book.ReadPageSetupMarinByExcelRpt(page);
    EXPECT_DOUBLE_EQ(book.mLeftMargin, 1.0);
    EXPECT_DOUBLE_EQ(book.mTopMargin, 0.5);
    EXPECT_DOUBLE_EQ(book.mRightMargin, 2.0);
    EXPECT_DOUBLE_EQ(book.mBottomMargin, 0);
    EXPECT_DOUBLE_EQ(book.mHeaderMargin, 0.3);
    EXPECT_DOUBLE_EQ(book.mFooterMargin, 0.35);
}

TEST_F(Workbook, NothingIsDoneWithoutAnOpenSheet)
{
    // No workbook was opened, so the writes below must return quietly and the queries answer with
    // null, 0 or false.
    clsExcel closed;
    closed.WriteToCell(QStringLiteral("x"), 1, QStringLiteral("A"), 1);
    closed.MergeCells(1, 1, 1, 2, 2);
    closed.SetPageBreakByRow(1, 3);
    EXPECT_TRUE(closed.GetCellByKey(1, QStringLiteral("A1"), 1).isNull());
    EXPECT_EQ(closed.GetColumnByKey(1, QStringLiteral("A1")), 0);
    EXPECT_FALSE(closed.IsRowHidden(1, 1));
    // Visibility is remembered by the wrapper even with no workbook open.
    closed.SetVisible(true);
    EXPECT_TRUE(closed.Visible());
    closed.RunMarco(QStringLiteral("Auto_Open"));
    // The calls on the closed wrapper leave the fixture's separate book with its one sheet.
    EXPECT_EQ(book.SheetCount(), 1);
}

}  // namespace
