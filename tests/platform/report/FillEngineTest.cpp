/*
 * Checks the report engine from template to printed page: small templates are filled from
 * in-memory records, and the filled rows, page breaks, formulas and formatted values are compared
 * with results worked out by hand. Most of the filling tests share one six-row bill template,
 * whose row numbers the expectations rely on, so moving a row there changes the expected positions
 * in several tests. Later tests save a template and read it back, then change bare sheets directly
 * to see that merges, pictures, charts and cell texts follow inserted and deleted rows, columns
 * and cells.
 */
#include "platform/report/FillEngine.h"
#include "platform/report/TabFile.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <QColor>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

using namespace report;

namespace {

// Row 1 annotations, row 2 a head field, row 3 the column captions, row 4 the
// detail band, row 5 the totals, row 6 the page number (footer).
Sheet billTemplate()
{
    Sheet s(6, 3);
    s.SetText(2, 1, QStringLiteral("单号：{Code}"));
    s.SetText(3, 1, QStringLiteral("名称"));
    // The square brackets make row 4 the band that is repeated for the detail records; the braces
    // in row 2 read the head record and repeat nothing.
    s.SetText(4, 1, QStringLiteral("[_Row]. [Name]"));
    s.SetText(4, 2, QStringLiteral("[Qty]"));
    s.SetText(4, 3, QStringLiteral("[Price]"));
    s.At(4, 3).format = QStringLiteral("0.00");
    s.SetText(5, 1, QStringLiteral("合计"));
    // Row 0 as the end of the range means the end of the filled band, so the sum grows with the
    // records: three give 1 + 2 + 3 = 6.
    s.SetText(5, 2, QStringLiteral("=Sum(B4:B0)"));
    s.SetText(6, 1, QStringLiteral("=\"第\"&Page()&\"页  共\"& MaxPage()&\"页\""));
    // This sums Qty over the records of the page being printed, not over the whole report. The
    // separator here is the full-width comma, which the formula reader has to accept like the
    // plain one used in the Formulas test.
    s.SetText(6, 2, QStringLiteral("=FieldPageCount(\"@Qty\"，0)"));
    // Counts rows from the bottom of the template, so row 6 closes each page while the totals in
    // row 5 stay outside the footer.
    s.footerRows = 1;
    s.Merge({4, 1, 4, 1});
    return s;
}

// Record i has Qty i and Price 2.5 * i, so the sums are easy to check: four records give Qty 10
// and Price 25.
DataSet lines(int count)
{
    DataSet d;
    d.fields = {QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Price")};
    for (int i = 1; i <= count; ++i)
        d.rows.append({QStringLiteral("货品%1").arg(i), double(i), 2.5 * i});
    return d;
}

// The field is named in lower case while the template asks for {Code}, so filling the head also
// depends on names matching without regard to case.
DataSet head()
{
    DataSet d;
    d.fields = {QStringLiteral("code")};
    d.rows.append({QStringLiteral("XSCK-001")});
    return d;
}

}  // namespace

TEST(FillEngine, RepeatsTheBandPerRecordAndFillsHeadFields)
{
    const DataSet m = head();
    const Report rep = Fill(billTemplate(), &m, lines(3));
    // The one band row is replaced by three, giving 8 rows: records in 4 to 6, totals in 7, footer
    // in 8.
    ASSERT_EQ(rep.sheet.Rows(), 6 - 1 + 3);
    EXPECT_EQ(rep.sheet.Text(2, 1), QStringLiteral("单号：XSCK-001"));
    EXPECT_EQ(rep.sheet.Text(4, 1), QStringLiteral("1. 货品1"));
    EXPECT_EQ(rep.sheet.Text(6, 1), QStringLiteral("3. 货品3"));
    // The second record's price, 2.5 * 2, shown with the band cell's own format 0.00.
    EXPECT_EQ(rep.sheet.Text(5, 3), QStringLiteral("5.00"));
    // Formula cells are read through CellText with a page index, because a result such as the page
    // number exists only for a given page.
    EXPECT_EQ(CellText(rep, 0, 7, 2), QStringLiteral("6"));
    EXPECT_EQ(CellText(rep, 0, 8, 1), QStringLiteral("第1页  共1页"));
}

TEST(FillEngine, PlainTemplateReadsHeadFieldsFromTheFirstRecord)
{
    Sheet s(2, 1);
    s.SetText(1, 1, QStringLiteral("{Name}"));
    s.SetText(2, 1, QStringLiteral("[Name]"));
    // With no head record, {Name} takes its value from the first detail record. Row 2 is the band,
    // so the second record lands in row 3.
    const Report rep = Fill(s, nullptr, lines(2));
    EXPECT_EQ(rep.sheet.Text(1, 1), QStringLiteral("货品1"));
    EXPECT_EQ(rep.sheet.Text(3, 1), QStringLiteral("货品2"));
}

TEST(FillEngine, NoRecordsLeavesHeadAndFoot)
{
    const DataSet m = head();
    const Report rep = Fill(billTemplate(), &m, lines(0));
    // The band row goes away altogether instead of staying blank, so the totals move up to row 4
    // and their sum over no records is 0.
    EXPECT_EQ(rep.sheet.Rows(), 5);
    EXPECT_EQ(rep.PageCount(), 1);
    EXPECT_EQ(CellText(rep, 0, 4, 2), QStringLiteral("0"));
}

TEST(FillEngine, PageBreaksByRowsPerPage)
{
    struct Case {
        int records, perPage, pages;
    };
    // Exactly 10 records at 10 a page must not open a second page; the eleventh does. A count of 0
    // still breaks pages: 40 records then take 2 pages and 200 take 6.
    const Case cases[] = {{0, 10, 1}, {9, 10, 1}, {10, 10, 1}, {11, 10, 2}, {40, 10, 4}, {40, 0, 2}, {200, 0, 6}};
    for (const Case& c : cases) {
        Sheet tpl = billTemplate();
        tpl.detailRowsPerPage = c.perPage;
        const DataSet m = head();
        const Report rep = Fill(tpl, &m, lines(c.records));
        EXPECT_EQ(rep.PageCount(), c.pages) << c.records << " records, " << c.perPage << " a page";
        int onPages = 0;
        for (int p = 0; p < rep.PageCount(); ++p) {
            // Both ends are inclusive, so first 0 and last 9 count as 10 records. A negative first
            // stands for a page without records and is left out of the sum.
            const auto [first, last] = rep.PageRecords(p);
            if (first >= 0)
                onPages += last - first + 1;
            // Head on every page, footer last.
            EXPECT_EQ(rep.pages[p].first(), 1);
            // Pages list report rows counted from 1, while templateRow is indexed from 0, hence
            // the - 1. The value found is the template row the report row came from, here the
            // footer's 6.
            EXPECT_EQ(rep.templateRow[rep.pages[p].last() - 1], 6);
        }
        // Equal totals show that the page breaks neither drop a record nor count one twice: 11
        // records must come out as 10 + 1.
        EXPECT_EQ(onPages, c.records);
    }
}

TEST(FillEngine, PageFormulasFollowThePage)
{
    Sheet tpl = billTemplate();
    // Five records at three a page split into records 1 to 3 and 4 to 5, so the two footers must
    // show different sums.
    tpl.detailRowsPerPage = 3;
    const DataSet m = head();
    const Report rep = Fill(tpl, &m, lines(5));
    ASSERT_EQ(rep.PageCount(), 2);
    const int footer0 = rep.pages[0].last(), footer1 = rep.pages[1].last();
    EXPECT_EQ(CellText(rep, 0, footer0, 1), QStringLiteral("第1页  共2页"));
    EXPECT_EQ(CellText(rep, 1, footer1, 1), QStringLiteral("第2页  共2页"));
    EXPECT_EQ(CellText(rep, 0, footer0, 2), QStringLiteral("6"));   // 1 + 2 + 3
    EXPECT_EQ(CellText(rep, 1, footer1, 2), QStringLiteral("9"));   // 4 + 5
    // The totals row prints once, on the last page.
    int totals = 0;
    for (int p = 0; p < 2; ++p)
        for (int r : rep.pages[p])
            totals += rep.templateRow[r - 1] == 5;
    // The totals row is recognised by its template row, 5, since its report row depends on the
    // number of records.
    EXPECT_EQ(totals, 1);
}

TEST(FillEngine, Formulas)
{
    const DataSet m = head();
    // Four records fit on one page, so FieldPageCount over the page gives the same 25 as the sum
    // over the whole band.
    const Report rep = Fill(billTemplate(), &m, lines(4));
    const struct {
        const char* formula;
        const char* result;
    } cases[] = {
        {"=1+2*3", "7"},
        {"=(1+2)*3", "9"},
        {"=\"a\"&\"b\"&3", "ab3"},
        {"=Sum(B4:B0)", "10"},
        {"=Sum(C4:C4)", "25"},
        {"=Round(10/3, 2)", "3.33"},
        {"=FieldPageCount(\"@Price\", 0)", "25"},
        {"=A2", "单号：XSCK-001"},
        {"=Nope(1)", "#ERR"},
        {"=1+", "#ERR"},
        {"=\"open", "#ERR"},
    };
    // C4:C4 names a single template row yet must yield 2.5 + 5 + 7.5 + 10 = 25: references are
    // written in template rows and cover what the band became. An unknown function, a missing
    // operand and an unclosed string each give #ERR as the result.
    for (const auto& c : cases)
        EXPECT_EQ(EvaluateFormula(rep, 0, QString::fromUtf8(c.formula)), QString::fromUtf8(c.result)) << c.formula;
}

TEST(FillEngine, FormatsValues)
{
    // Besides rounding, the cases fix the edges: -0.001 at two decimals loses its minus sign, a
    // percent format multiplies by 100 first, a null value stays blank, and text that is no number
    // or date passes through unchanged.
    const struct {
        QVariant value;
        const char* format;
        const char* text;
    } cases[] = {
        {QVariant(3.0), "", "3"},      {QVariant(2.125), "", "2.125"},   {QVariant(2.5), "0.00", "2.50"},
        {QVariant(2.0), "0.##", "2"},  {QVariant(2.5), "0.##", "2.5"},   {QVariant(QStringLiteral("2026-12-13 10:00:00")), "date", "2026-12-13"},
        {QVariant(), "0.00", ""},      {QVariant(QStringLiteral("abc")), "0.00", "abc"},
        // Decimals of "0" always show, those of "#" only when needed.
        {QVariant(176.4815), "0.00##", "176.4815"}, {QVariant(46.88), "0.00##", "46.88"}, {QVariant(2.0), "0.00##", "2.00"},
        {QVariant(1.0), "0.0#", "1.0"},  {QVariant(-0.001), "0.00", "0.00"},
        {QVariant(1234567.891), "#,##0.00", "1,234,567.89"}, {QVariant(-1234.5), "#,##0.00", "-1,234.50"},
        {QVariant(999.0), "#,##0", "999"}, {QVariant(0.1234), "0.00%", "12.34%"}, {QVariant(0.5), "0%", "50%"},
        {QVariant(QStringLiteral("2026-12-14 09:05:00")), "yyyy年M月d日", "2026年12月14日"},
        {QVariant(QStringLiteral("2026-12-14 09:05:00")), "HH:mm", "09:05"},
        {QVariant(QStringLiteral("2026-12-14")), "yyyy/MM/dd", "2026/12/14"},
        {QVariant(QStringLiteral("不是日期")), "yyyy-MM-dd", "不是日期"},
        {QVariant(12.5), "@", "12.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatValue(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.text)) << c.format;
}

// A band cell's references, for each record: the reference's own format
// before the cell's, "[_Row]" counted from the first record of the run and
// blank on a blank record, a field that is missing or named in other case,
// texts around and between references, and a head reference that a detail
// value holds. A cell of one reference to a number keeps the number.
TEST(FillEngine, BandReferencesReadEachRecord)
{
    DataSet d;
    d.fields = {QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Note")};
    // The note holds a head reference inside its value, so head fields must be replaced after the
    // detail value is put in, giving 见XSCK-001.
    d.rows.append({QStringLiteral("镜片"), 2.5, QStringLiteral("见{Code}")});
    d.rows.append({QStringLiteral("镜架"), 3.0, QString()});
    // A record of null values still takes up a row, but its row number and its numbers stay blank
    // while the fixed text around them remains.
    d.rows.append({QVariant(), QVariant(), QVariant()});
    const struct {
        const char* text;
        const char* format;
        const char* filled[3];
        // Tells whether the cell must also be kept as a number in rep.numbers; text around the
        // reference, as in [Qty]件, makes it plain text.
        bool number;
    } cases[] = {
        {"[Qty]", "0.00", {"2.50", "3.00", ""}, true},
        {"[Qty:0.0]", "0.00", {"2.5", "3.0", ""}, true},
        {"[qty]", "", {"2.5", "3", ""}, true},
        {"[_Row]", "", {"11", "12", ""}, false},
        {"第[_Row]行 [Name]×[Qty:0.0]件", "", {"第11行 镜片×2.5件", "第12行 镜架×3.0件", "第行 ×件"}, false},
        {"[Qty]件", "", {"2.5件", "3件", "件"}, false},
        {"[Missing]", "", {"", "", ""}, false},
        {"[Note]", "", {"见XSCK-001", "", ""}, false},
        {"[Name] {Code}", "", {"镜片 XSCK-001", "镜架 XSCK-001", " XSCK-001"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Sheet s(1, 1);
        s.SetText(1, 1, QString::fromUtf8(c.text));
        s.At(1, 1).format = QString::fromUtf8(c.format);
        // The last argument is the number of records before this run, so with 10 the first record
        // is numbered 11.
        const Report rep = FillRows(s, head(), d, 10);
        ASSERT_EQ(rep.sheet.Rows(), 3);
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(rep.sheet.Text(r, 1), QString::fromUtf8(c.filled[r - 1])) << r;
            // Only rows 1 and 2 can hold a number, because the third record is blank.
            EXPECT_EQ(rep.numbers.contains({r, 1}), c.number && r < 3) << r;
        }
    }
}

TEST(FillEngine, MergesOfTheBandRepeatPerRecord)
{
    Sheet s(2, 3);
    s.SetText(2, 1, QStringLiteral("[Name]"));
    s.Merge({2, 1, 2, 2});
    s.Merge({1, 1, 1, 3});
    const Report rep = Fill(s, nullptr, lines(3));
    // The band's merge is copied for each of three records and the head's merge stays single: 3 +
    // 1 = 4.
    EXPECT_EQ(rep.sheet.Merges().size(), 4);
    // Row 4 holds the third record. The parentheses around Range keep the macro from splitting its
    // arguments at the commas inside the braces.
    EXPECT_EQ(rep.sheet.MergeAt(4, 2), (Range{4, 1, 4, 2}));
}

TEST(TabFile, SaveAndReadKeepEverything)
{
    Sheet s = billTemplate();
    s.SetUserValue({1, 1, 1, 1}, 1);
    s.SetUserValue({1, 2, 1, 2}, 5);
    s.SetUserString(2, 2, QStringLiteral("l_corpname|c_name"));
    s.At(2, 1).bold = true;
    s.At(2, 1).fontName = QStringLiteral("黑体");
    s.At(2, 1).fontSize = 14;
    s.At(2, 1).hAlign = 2;
    // Style 1 and kind 1 draw only the outline of the range. That is why (3,1) is expected to have
    // a top line further down, while the inner cell (4,2) reads -1, no line.
    s.DrawBorder({3, 1, 5, 3}, 1, 1);
    s.Merge({2, 2, 2, 3});
    s.SetColWidth(2, 123);
    s.page.landscape = true;
    s.headerRows = 2;
    // What the designer's dialogs set.
    s.At(2, 1).textColor = QColor(200, 0, 0);
    s.At(2, 1).backColor = QColor(255, 255, 0, 128);
    s.At(3, 1).borderColor[Top] = QColor(0, 0, 255);
    s.At(3, 2).slash = 3;
    s.At(3, 3).shrink = true;
    s.At(4, 3).format = QStringLiteral("yyyy年M月d日");
    s.SetUserValue({5, 3, 5, 3}, 7.5);
    s.page.paper = QStringLiteral("Custom");
    s.page.paperWidth = 241;
    s.page.paperHeight = 140;
    s.page.marginLeft = 5;
    s.page.scale = 80;
    s.page.printer = QStringLiteral("票据打印机");
    s.page.copies = 2;
    // The first byte, 0x89, is not valid UTF-8 on its own, so the picture only survives if its
    // data is stored as binary and not as text.
    s.pictures.append({5, 1, 40, 20, true, QByteArray("\x89PNG-bytes")});
    s.charts.append({{1, 1, 2, 3}, 1, QStringLiteral("销量"), QStringLiteral("名称"), QStringLiteral("B")});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("模板.tab"));
    ASSERT_TRUE(WriteTabFile(path, s));
    Sheet back;
    ASSERT_TRUE(ReadTabFile(path, back));
    // Equal bytes cover whatever the writer stores, but a property it left out would be missing on
    // both sides. The single checks below catch that for the values they name.
    EXPECT_EQ(ToTabBytes(back), ToTabBytes(s));
    EXPECT_EQ(back.UserValue(1, 2), 5);
    EXPECT_EQ(back.UserString(2, 2), QStringLiteral("l_corpname|c_name"));
    EXPECT_EQ(back.At(3, 1).border[Top], 1);
    EXPECT_EQ(back.At(4, 2).border[Top], -1);
    EXPECT_EQ(back.At(2, 1).backColor, QColor(255, 255, 0, 128));
    EXPECT_EQ(back.At(3, 2).slash, 3);
    EXPECT_EQ(back.UserValue(5, 3), 7.5);
    EXPECT_EQ(back.page.paperWidth, 241);
    ASSERT_EQ(back.pictures.size(), 1);
    EXPECT_EQ(back.pictures[0].data, QByteArray("\x89PNG-bytes"));
    ASSERT_EQ(back.charts.size(), 1);
    EXPECT_EQ(back.charts[0].labelColumn, QStringLiteral("名称"));
    // The custom size comes back as entered, in millimetres, and is not turned although the page
    // is set to landscape.
    EXPECT_EQ(PaperSize(back.page).size(QPageSize::Millimeter), QSizeF(241, 140));
    // The page scale is stored in percent, so 80 becomes a factor of 0.8.
    EXPECT_DOUBLE_EQ(PageScale(back), 0.8);
}

TEST(TabFile, RefusesWhatIsNoTemplate)
{
    // The inputs fail at successive stages: nothing to parse, no JSON, a foreign format name, and
    // the right format name with an impossible row count.
    const char* inputs[] = {"", "not json", "{\"format\":\"other\"}", "{\"format\":\"shop-report-template\",\"rows\":-3}"};
    for (const char* in : inputs) {
        Sheet s(2, 2);
        s.SetText(1, 1, QStringLiteral("kept"));
        QString error;
        EXPECT_FALSE(FromTabBytes(QByteArray(in), s, &error)) << in;
        EXPECT_FALSE(error.isEmpty());
        // A refused input must leave the caller's sheet as it was, so the reader may not write
        // into it before the whole input has been accepted.
        EXPECT_EQ(s.Text(1, 1), QStringLiteral("kept"));
    }
    QString error;
    Sheet s;
    EXPECT_FALSE(ReadTabFile(QStringLiteral("/nonexistent/x.tab"), s, &error));
}

TEST(Sheet, BordersByKind)
{
    // kind -> expected (left, top, right, bottom) of the corner cell (1,1) and the inner cell (2,2) of a 3x3 range.
    const struct {
        // Style 0 is a real line and -1 means none. On a 3x3 range, kind 0 draws every side, 1 the
        // outline, 8 only the lines between cells, 9 the horizontal lines, 10 the vertical ones
        // and 6 the top edge.
        int kind;
        std::array<int, 4> corner, inner;
    } cases[] = {
        {0, {0, 0, 0, 0}, {0, 0, 0, 0}},      {1, {0, 0, -1, -1}, {-1, -1, -1, -1}},
        {8, {-1, -1, 0, 0}, {0, 0, 0, 0}},    {9, {-1, 0, -1, 0}, {-1, 0, -1, 0}},
        {10, {0, -1, 0, -1}, {0, -1, 0, -1}}, {6, {-1, 0, -1, -1}, {-1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        Sheet s(3, 3);
        s.DrawBorder({1, 1, 3, 3}, 0, c.kind);
        EXPECT_EQ(s.At(1, 1).border, c.corner) << c.kind;
        EXPECT_EQ(s.At(2, 2).border, c.inner) << c.kind;
    }
}

TEST(Sheet, RowsAndColumnsMoveMerges)
{
    Sheet s(4, 4);
    s.Merge({2, 2, 3, 3});
    s.InsertRow(1);
    EXPECT_EQ(s.Merges().first(), (Range{3, 2, 4, 3}));
    s.InsertCol(1);
    EXPECT_EQ(s.Merges().first(), (Range{3, 3, 4, 4}));
    s.DeleteRow(3);
    // The merge covered rows 3 and 4. Deleting its top row drops it whole instead of shrinking it
    // to the row that is left.
    EXPECT_TRUE(s.Merges().isEmpty());
    // 27 is 26 + 1, the first two-letter column. The way back ignores case and gives 0 for text
    // that is no column name, which tells captions from letters.
    EXPECT_EQ(ColumnLetters(27), QStringLiteral("AA"));
    EXPECT_EQ(ColumnNumber(QStringLiteral("aa")), 27);
    EXPECT_EQ(ColumnNumber(QStringLiteral("名称")), 0);
}

// The merge a cell is looked up in stays the one the list holds, through
// every kind of change a designer or a fill makes; merges never overlap.
TEST(Sheet, TheMergeOfACellFollowsEveryChange)
{
    Sheet s(10, 7);
    // The fixed seed makes a run of the same build repeat its steps, so the step number in a
    // failure message can be reached again.
    unsigned seed = 7;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a short period, so the higher ones are
        // used. The result lies in 0 to n - 1.
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    for (int step = 0; step < 600; ++step) {
        // Positions run one past the last row and column, and the range may reach two further: on
        // 10 rows, r goes up to 11 and the range down to 13, so changes at and beyond the edge are
        // tried too.
        const int r = 1 + next(s.Rows() + 1), c = 1 + next(s.Cols() + 1);
        const Range range{r, c, r + next(3), c + next(3)};
        // Merging takes three of the ten draws, so that the other changes keep finding merges to
        // move, split or drop.
        switch (next(10)) {
        case 0: case 1: case 2: s.Merge(range); break;
        case 3: s.Unmerge(range); break;
        case 4: s.InsertRow(r); break;
        // Deleting is skipped at three rows, as it is for columns, and resizing has the same
        // floor, so the sheet never shrinks to nothing.
        case 5: if (s.Rows() > 3) s.DeleteRow(r); break;
        case 6: s.InsertCol(c); break;
        case 7: if (s.Cols() > 3) s.DeleteCol(c); break;
        case 8: next(2) ? s.InsertCells(range, next(2)) : s.DeleteCells(range, next(2)); break;
        default: s.Resize(std::max(3, s.Rows() + next(5) - 2), std::max(3, s.Cols() + next(3) - 1)); break;
        }
        for (int row = 0; row <= s.Rows() + 1; ++row)
            for (int col = 0; col <= s.Cols() + 1; ++col) {
                // A cell in no merge is its own one-cell range. The loops start at 0 and end one
                // past the sheet, so positions just outside must answer this way as well.
                Range expected{row, col, row, col};
                int holding = 0;
                for (const Range& m : s.Merges())
                    if (m.Contains(row, col)) {
                        expected = m;
                        ++holding;
                    }
                ASSERT_LE(holding, 1) << "step " << step;
                ASSERT_EQ(s.MergeAt(row, col), expected) << "step " << step << " cell " << row << "," << col;
            }
    }
    // Without merges left at the end, the comparisons could have passed on plain cells alone.
    EXPECT_FALSE(s.Merges().isEmpty());
}

TEST(Sheet, PicturesAndChartsMoveWithRowsAndColumns)
{
    Sheet s(6, 6);
    s.pictures.append({3, 3, 10, 10, false, QByteArray("p")});
    s.charts.append({{2, 2, 4, 4}, 0, QString(), QStringLiteral("C"), QStringLiteral("商品名称")});
    s.InsertRow(1);
    s.InsertCol(2);
    EXPECT_EQ(s.pictures[0].row, 4);
    EXPECT_EQ(s.pictures[0].col, 4);
    // The chart's rows 2 to 4 became 3 to 5 by the inserted row, and its columns likewise by the
    // inserted column.
    EXPECT_EQ(s.charts[0].anchor, (Range{3, 3, 5, 5}));
    EXPECT_EQ(s.charts[0].labelColumn, QStringLiteral("D"));  // letters follow their column, captions stay
    EXPECT_EQ(s.charts[0].valueColumn, QStringLiteral("商品名称"));
    s.DeleteRow(4);
    // The picture sits in row 4 and goes with it, while the chart, which spans rows 3 to 5, only
    // loses a row.
    EXPECT_TRUE(s.pictures.isEmpty());
    EXPECT_EQ(s.charts[0].anchor, (Range{3, 3, 4, 5}));
    s.DeleteCol(4);
    // Column D itself was deleted, so the letter is cleared and does not pass to the column that
    // moves into its place.
    EXPECT_EQ(s.charts[0].labelColumn, QString());
    // The chart now spans rows 3 and 4. Cutting the sheet to three rows removes it, although its
    // first row remains.
    s.SetRows(3);
    EXPECT_TRUE(s.charts.isEmpty());
}

TEST(Sheet, InsertedAndDeletedCellsMoveTheOthers)
{
    // A 3x3 sheet of "rc" texts; the range is (2,2); the cell that ends up at (2,2), (3,2) and (2,3).
    const struct {
        // The flag along chooses the direction: true moves cells within the column, false within
        // the row.
        bool insert, along;
        const char *at22, *at32, *at23;
        // Inserting grows the sheet by one in the direction of the move so that no text falls off;
        // deleting keeps it 3x3 and leaves the last cell of the moved line blank.
        int rows, cols;
    } cases[] = {
        {true, true, "", "22", "23", 4, 3},    // down: column 2 moves down a row and the sheet grows
        {true, false, "", "32", "22", 3, 4},   // right
        {false, true, "32", "", "23", 3, 3},   // up
        {false, false, "23", "32", "", 3, 3},  // left
    };
    for (const auto& c : cases) {
        Sheet s(3, 3);
        for (int r = 1; r <= 3; ++r)
            for (int col = 1; col <= 3; ++col)
                s.SetText(r, col, QString::number(r * 10 + col));
        // The merge starts at the changed cell, so each of the four moves touches it.
        s.Merge({2, 2, 2, 3});
        if (c.insert)
            s.InsertCells({2, 2, 2, 2}, c.along);
        else
            s.DeleteCells({2, 2, 2, 2}, c.along);
        EXPECT_EQ(s.Text(2, 2), QString::fromUtf8(c.at22)) << c.insert << c.along;
        EXPECT_EQ(s.Text(3, 2), QString::fromUtf8(c.at32)) << c.insert << c.along;
        EXPECT_EQ(s.Text(2, 3), QString::fromUtf8(c.at23)) << c.insert << c.along;
        EXPECT_EQ(s.Rows(), c.rows);
        EXPECT_EQ(s.Cols(), c.cols);
        EXPECT_TRUE(s.Merges().isEmpty());  // a merge the moved cells touch is split
    }
}
