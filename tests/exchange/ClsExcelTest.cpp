// The workbook that stands in for the spreadsheet program: cells by letter,
// number, key and name, heads, widths, blocks, breaks and margins, and what
// of them the saved workbook carries.
#include "exchange/clsExcel.h"

#include "platform/report/Sheet.h"
#include "platform/sheet/XlsxWrite.h"
#include "platform/sheet/ZipRead.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace {

// Any failure to open the archive or to read the part gives an empty string, so a caller's check
// that the text contains something fails instead of passing by accident.
QString partText(const QString& path, const QString& part)
{
    sheet::ZipRead zip;
    if (!zip.Open(path))
        return {};
    sheet::ZipPart p;
    QByteArray bytes;
    if (p.Open(zip, part, 1 << 24, 1 << 24) != sheet::ZipRead::Status::Ok || p.ReadAll(bytes) != sheet::ZipRead::Status::Ok)
        return {};
    return QString::fromUtf8(bytes);
}

class ClsExcelTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can rely on an open
    // workbook with a sheet to write to.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("book.xlsx"));
        ASSERT_TRUE(book.OpenExcelBook(path));
        book.AddSheet(QStringLiteral("明细"));
    }
    // Members are destroyed in reverse order, so the workbook goes before the folder that its file
    // lives in is deleted.
    QTemporaryDir dir;
    QString path;
    clsExcel book;
};

TEST_F(ClsExcelTest, CellsAreReachedByLetterNumberKeyAndName)
{
    book.WriteToCell(QStringLiteral("编号"), 1, QStringLiteral("B"), 2);
    // The column comes before the row here: 3, 2 is C2, the cell that the reads below expect.
    book.WriteToCellByColumn(12.5, 1, 3, 2, 4, true);
    EXPECT_EQ(book.GetCell(1, 2, QStringLiteral("B")).toString(), QStringLiteral("编号"));
    // Only the column is taken from the key: "C9" with row 2 reads C2, not C9.
    EXPECT_EQ(book.GetCellByKey(1, QStringLiteral("C9"), 2).toString(), QStringLiteral("12.5"));
    // A block comes back as a list of rows, each a list of texts, so B2 to C2 is one row of two. A
    // block of a single cell, as in the next check, is the bare value.
    EXPECT_EQ(book.GetCellValue(1, 2, 2, 3, 2).toList(), (QVariantList{QVariantList{QStringLiteral("编号"), QStringLiteral("12.5")}}));
    EXPECT_EQ(book.GetCellValue(1, 2, 3, 3, 2).toString(), QStringLiteral("12.5"));
    EXPECT_FALSE(book.GetCellValue(1, 2, 3, 0, 0).isValid());

    // A named cell: the name is kept with "NAME" in front and read back without it.
    book.WriteCellName(QStringLiteral("Total"), 1, QStringLiteral("C"), 2);
    EXPECT_EQ(book.GetCellName(1, QStringLiteral("C"), 2).toString(), QStringLiteral("Total"));
    EXPECT_EQ(book.GetCellByName(1, QStringLiteral("Total")).toString(), QStringLiteral("12.5"));
    // The lookup ignores case and accepts the name with or without its prefix, so "nametotal"
    // finds the cell named "Total".
    EXPECT_EQ(book.GetCellByName(1, QStringLiteral("nametotal")).toString(), QStringLiteral("12.5"));
    EXPECT_EQ(book.GetColumnByKey(1, QStringLiteral("NAMETotal")), 3);
    // A cell's name used as a key gives its column only; the row is the one passed. "Total" sits
    // on C2, so this writes C5.
    book.WriteToCellByKey(QStringLiteral("合计"), 1, QStringLiteral("NAMETotal"), 5);
    EXPECT_EQ(book.GetCellByColumn(1, 5, 3).toString(), QStringLiteral("合计"));
    EXPECT_TRUE(book.GetCellName(1, QStringLiteral("D"), 2).toString().isEmpty());
    EXPECT_FALSE(book.GetCellByKey(1, QStringLiteral("NoSuchName"), 2).isValid());

    // Heads name whole columns; by number the head counts from 0 (3 is D).
    book.WriteToHeadByColumn(QStringLiteral("Price"), 1, 3);
    book.SetCell(1, QStringLiteral("4"), 4, 8);
    // The head was written with number 3, counted from 0, but the column found is counted from 1,
    // so D is 4.
    EXPECT_EQ(book.GetColumnByKey(1, QStringLiteral("Price")), 4);
    // The list runs down the column from row 1, so index 3 is row 4, where the 8 was put.
    EXPECT_EQ(book.GetHeadByColumn(1, 3).toList().value(3).toString(), QStringLiteral("8"));
    // Column D itself is filled only down to row 4; the fifth entry matches row 5, which C5
    // brought into use.
    EXPECT_EQ(book.GetHead(1, QStringLiteral("D")).toList().size(), 5);
}

TEST_F(ClsExcelTest, WidthsAndGeometryByKey)
{
    book.WriteToHead(QStringLiteral("Qty"), 1, QStringLiteral("C"));
    book.SetColumnWidth(1, QStringLiteral("B"), QStringLiteral("C"), 1500);
    EXPECT_DOUBLE_EQ(book.GetColumnWidth(1, QStringLiteral("C")), 1500);
    // The two keys bound a range and may be of different kinds: the head "Qty" stands for C and
    // the address "D1" for D. B keeps its 1500, as the check on column 2 shows.
    book.SetColumnWidthByKey(1, QStringLiteral("Qty"), QStringLiteral("D1"), 3000);
    EXPECT_DOUBLE_EQ(book.GetColumnWidthByKey(1, QStringLiteral("Qty")), 3000);
    EXPECT_DOUBLE_EQ(book.GetColumnWidthByKey(1, QStringLiteral("Nothing")), 0);
    EXPECT_DOUBLE_EQ(book.GetColumnWidthByColumn(1, 2), 1500);
    EXPECT_DOUBLE_EQ(book.GetCellLeftByKey(1, QStringLiteral("Qty"), 1), book.GetCellLeft(1, QStringLiteral("C"), 1));
    EXPECT_DOUBLE_EQ(book.GetCellRightByKey(1, QStringLiteral("Qty"), 3), book.GetCellRightByColumn(1, 3, 3));
    EXPECT_DOUBLE_EQ(book.GetCellBottom(1, QStringLiteral("A"), 2), book.GetCellTop(1, QStringLiteral("A"), 3));
    // An unknown key gives 0 for a position, as it does for a width, not an error.
    EXPECT_DOUBLE_EQ(book.GetCellTopByKey(1, QStringLiteral("Nothing"), 3), 0);
    EXPECT_DOUBLE_EQ(book.GetCellBottomByKey(1, QStringLiteral("Nothing"), 3), 0);
}

// Names, merged blocks, alignments and page breaks reach the saved workbook;
// margins come back from it.
TEST_F(ClsExcelTest, TheSavedWorkbookCarriesBlocksNamesBreaksAndMargins)
{
    book.SetCellText(1, 1, 1, 3, 4, QStringLiteral("x"));
    book.MergeCellsEx(1, QStringLiteral("B"), 2, QStringLiteral("D"), 3);
    book.SetCellState(1, 1, QStringLiteral("A"), 1, QStringLiteral("A"), 4, true);
    book.WriteCellName(QStringLiteral("Top"), 1, QStringLiteral("A"), 1);
    book.SetPageBreakByRow(1, 3);
    book.SetPageBreakByCol(1, 2);
    book.mTopMargin = 0.9;
    book.mLeftMargin = 0.4;
    // The margin fields have to be set before this call, which passes them on to the sheet.
    book.SetPageSetupMarginEx();
    // The checks below read the file from disk, so the workbook has to be saved first.
    ASSERT_TRUE(book.CloseExcel(true)) << book.LastError().toStdString();

    const QString sheetXml = partText(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheetXml.contains(QStringLiteral("<mergeCell ref=\"B2:D3\"/>"))) << sheetXml.toStdString();
    EXPECT_TRUE(sheetXml.contains(QStringLiteral("<rowBreaks"))) << sheetXml.toStdString();
    EXPECT_TRUE(sheetXml.contains(QStringLiteral("<colBreaks"))) << sheetXml.toStdString();
    const QString workbookXml = partText(path, QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(workbookXml.contains(QStringLiteral("NAMETop"))) << workbookXml.toStdString();
    const QString styles = partText(path, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(styles.contains(QStringLiteral("horizontal=\"center\""))) << styles.toStdString();
    EXPECT_TRUE(styles.contains(QStringLiteral("wrapText=\"1\""))) << styles.toStdString();

    // A fresh object has no margins left over from the writing above, so the values it shows come
    // from the file.
    clsExcel reader;
    EXPECT_TRUE(reader.ReadPageSetupMarinByFileName(path));
    EXPECT_DOUBLE_EQ(reader.mTopMargin, 0.9);
    EXPECT_DOUBLE_EQ(reader.mLeftMargin, 0.4);
    EXPECT_FALSE(reader.ReadPageSetupMarinByFileName(dir.filePath(QStringLiteral("none.xlsx"))));
    // A failed read leaves the margins of the last successful one in place.
    EXPECT_DOUBLE_EQ(reader.mTopMargin, 0.9);
    EXPECT_FALSE(reader.IsRowHidden(1, 2));

    report::PageSetup page;
    // The page's margins are in millimetres and the workbook's in inches: 25.4 / 25.4 is 1.0 and
    // 12.7 / 25.4 is 0.5.
    page.marginTop = 25.4;
    page.marginLeft = 12.7;
    reader.ReadPageSetupMarinByExcelRpt(page);
    EXPECT_DOUBLE_EQ(reader.mTopMargin, 1.0);
    EXPECT_DOUBLE_EQ(reader.mLeftMargin, 0.5);
    EXPECT_DOUBLE_EQ(reader.mHeaderMargin, 0);
}

// A row and margins that another program put into the file are read from it.
TEST(ClsExcelFile, HiddenRowsAndMarginsAreReadFromTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.xlsx"));
    lxw_workbook* made = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(made, nullptr);
    for (lxw_row_t r = 0; r < 4; ++r)
        worksheet_write_string(ws, r, 0, "r", nullptr);
    lxw_row_col_options hidden = {};
    hidden.hidden = LXW_TRUE;
    // The library counts rows from 0, so its row 2 is row 3 for IsRowHidden.
    worksheet_set_row_opt(ws, 2, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
    // The library takes the margins in the order left, right, top, bottom, so 1.2 is the top one.
    worksheet_set_margins(ws, 0.3, 0.35, 1.2, 0.8);
    // Closing writes the file and frees the workbook with its sheets, so it must come before the
    // file is opened below, and neither pointer may be used afterwards.
    ASSERT_EQ(workbook_close(made), LXW_NO_ERROR);

    clsExcel read;
    ASSERT_TRUE(read.OpenExcelBook(path));
    EXPECT_TRUE(read.IsRowHidden(1, 3));
    EXPECT_FALSE(read.IsRowHidden(1, 2));
    // A sheet number beyond those in the workbook answers false.
    EXPECT_FALSE(read.IsRowHidden(9, 3));
    read.ReadPageSetupMarin(1);
    EXPECT_DOUBLE_EQ(read.mTopMargin, 1.2);
    EXPECT_DOUBLE_EQ(read.mLeftMargin, 0.3);
    EXPECT_DOUBLE_EQ(read.mRightMargin, 0.35);
}

}  // namespace
