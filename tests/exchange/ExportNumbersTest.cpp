// What a grid's number columns become in the files it is exported to.
#include "exchange/ExportEngine.h"

#include "platform/grid/Grid.h"
#include "platform/grid/GridTypes.h"
#include "platform/sheet/SheetRead.h"
#include "platform/sheet/ZipRead.h"
#include "tests/platform/sheet/SheetFiles.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

namespace exportnumbers {

// A header row, then amounts of a thousand and more in a "#,##0.00" column
// beside a text column showing the same digits.
void fill(grid::Grid& g)
{
    g.SetCols(3);
    g.SetFixedCols(0);
    g.SetFixedRows(1);
    g.SetRows(4);
    g.SetColDataType(0, grid::DataType::Currency);
    g.SetColFormat(0, QStringLiteral("Standard"));
    g.SetColDataType(1, grid::DataType::Double);
    g.SetColFormat(1, QStringLiteral("0.00%"));
    g.SetColDataType(2, grid::DataType::String);
    const char* cells[4][3] = {{"金额", "比例", "备注"}, {"2175", "0.125", "2,175.00"}, {"-1234567.5", "1", "=1+2"}, {"12", "", "x"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            g.SetTextMatrix(r, c, QString::fromUtf8(cells[r][c]));
}

// A CSV file holds the numbers as the grid shows them without grouping
// commas; text that looks like a number stays text.
TEST(ExportNumbers, WorkbookHoldsNumbersInTheColumnsFormatAndCsvPlainNumbers)
{
    grid::Grid g;
    fill(g);
    const exchange::GridRows rows = exchange::TakeGridRows(g);
    QTemporaryDir dir;
    QString error;
    const QString book = dir.filePath(QStringLiteral("a.xlsx"));
    ASSERT_TRUE(exchange::WriteRowsFile(rows, book, exchange::kExportSheet, error)) << error.toStdString();
    sheet::Rows back;
    ASSERT_TRUE(sheet::ReadSheet(book, 0, back, error));
    EXPECT_EQ(back, (sheet::Rows{{QStringLiteral("金额"), QStringLiteral("比例"), QStringLiteral("备注")},
                                 {QStringLiteral("2175"), QStringLiteral("0.125"), QStringLiteral("2,175.00")},
                                 {QStringLiteral("-1234567.5"), QStringLiteral("1"), QStringLiteral("=1+2")},
                                 {QStringLiteral("12"), QString(), QStringLiteral("x")}}));
    const QByteArray xml = sheetfiles::PartOf(book, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(xml.contains("formatCode=\"#,##0.00\""));
    EXPECT_TRUE(xml.contains("formatCode=\"0.00%\""));

    const QString csv = dir.filePath(QStringLiteral("a.csv"));
    ASSERT_TRUE(exchange::WriteRowsFile(rows, csv, exchange::kExportCsv, error));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(),
              "\xEF\xBB\xBF"
                  + QStringLiteral("金额,比例,备注\r\n2175.00,12.50%,\"2,175.00\"\r\n-1234567.50,100.00%,'=1+2\r\n"
                                   "12.00,,x\r\n")
                        .toUtf8());
}

// The texts of a workbook's parts but the one stamped with the time it was written.
QMap<QString, QByteArray> partsOf(const QString& book)
{
    QMap<QString, QByteArray> parts;
    sheet::ZipRead zip;
    if (!zip.Open(book))
        return parts;
    for (const QString& name : zip.Names())
        if (name != QLatin1String("docProps/core.xml"))
            parts.insert(name, sheetfiles::PartOf(book, name));
    return parts;
}

// A workbook written a page at a time is the one written from all the rows at
// once: the same sheet, styles and widths (sized to the first rows' texts
// when not given), numbers staying numbers, over more than a page of rows.
TEST(ExportNumbers, AWorkbookWrittenPageByPageIsTheOneWrittenAtOnce)
{
    grid::Grid g;
    fill(g);
    g.SetRows(2600);
    for (int r = 4; r < g.Rows(); ++r) {
        g.SetTextMatrix(r, 0, QString::number(r * 10.5));
        g.SetTextMatrix(r, 2, QStringLiteral("行%1").arg(r));
    }
    // Past the rows a column's width is sized to.
    g.SetTextMatrix(2300, 2, QString(80, QLatin1Char('w')));
    QTemporaryDir dir;
    for (bool widths : {true, false}) {
        exchange::GridRows rows = exchange::TakeGridRows(g);
        if (!widths) {
            rows.widths.clear();
            rows.rowHeight = 0;
        }
        QString error;
        const QString atOnce = dir.filePath(QStringLiteral("once.xlsx"));
        const QString paged = dir.filePath(QStringLiteral("paged.xlsx"));
        ASSERT_TRUE(exchange::WriteRowsFile(rows, atOnce, exchange::kExportSheet, error)) << error.toStdString();
        int pages = 0;
        ASSERT_TRUE(exchange::WriteGridFile(g, {}, paged, exchange::kExportSheet, widths, error, [&](int, int) {
            ++pages;
            return true;
        })) << error.toStdString();
        EXPECT_EQ(pages, 3);
        const QMap<QString, QByteArray> expected = partsOf(atOnce);
        ASSERT_TRUE(expected.contains(QStringLiteral("xl/worksheets/sheet1.xml")));
        EXPECT_EQ(partsOf(paged), expected) << widths;
        EXPECT_FALSE(QFileInfo::exists(paged + QStringLiteral(".part")));
    }
}

// A disk that fills while the rows are written is told, and leaves no
// workbook: the rows it lost are not taken for a finished sheet.
TEST(ExportNumbers, AFullDiskLeavesNoWorkbook)
{
    exchange::GridRows rows;
    rows.rows.fill(QStringList{QString(200, QLatin1Char('x')), QStringLiteral("12.5")}, 6000);
    rows.numeric = {false, true};
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("full.xlsx"));
    QString error;
    {
        const testenv::FileSizeLimit full(512 * 1024);
        ASSERT_TRUE(full.IsSet());
        EXPECT_FALSE(exchange::WriteRowsFile(rows, book, exchange::kExportSheet, error));
    }
    EXPECT_TRUE(error.startsWith(QStringLiteral("文件"))) << error.toStdString();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Decimals a number does not need go with their point: a spreadsheet shows
// 4, not "4.", in a column of optional decimals; each number of the column
// gets the format it needs, written at once or a page at a time.
TEST(ExportNumbers, OptionalDecimalsAreLeftOutOfWholeNumbers)
{
    grid::Grid g;
    g.SetCols(2);
    g.SetFixedCols(0);
    g.SetFixedRows(1);
    g.SetRows(5);
    g.SetColDataType(0, grid::DataType::Double);
    g.SetColFormat(0, QStringLiteral("#,##0.##"));
    g.SetColDataType(1, grid::DataType::Double);
    g.SetColFormat(1, QStringLiteral("0.##%"));
    g.SetTextMatrix(0, 0, QStringLiteral("数量"));
    g.SetTextMatrix(0, 1, QStringLiteral("比例"));
    const QStringList quantities{QStringLiteral("4"), QStringLiteral("1234.5"), QStringLiteral("7"), QStringLiteral("-0.004")};
    const QStringList shares{QStringLiteral("0.125"), QStringLiteral("0.5"), QStringLiteral("0.0725"), QStringLiteral("2")};
    for (int r = 1; r < g.Rows(); ++r) {
        g.SetTextMatrix(r, 0, quantities.at(r - 1));
        g.SetTextMatrix(r, 1, shares.at(r - 1));
    }
    struct Cell {
        const char* ref;
        const char* value;
        const char* format;
    };
    const Cell expected[] = {{"A2", "4", "#,##0"},      {"A3", "1234.5", "#,##0.##"}, {"A4", "7", "#,##0"},
                             {"A5", "0", "#,##0"},     {"B2", "0.125", "0.##%"},     {"B3", "0.5", "0%"},
                             {"B4", "0.0725", "0.##%"}, {"B5", "2", "0%"}};
    QTemporaryDir dir;
    QString error;
    const QString book = dir.filePath(QStringLiteral("q.xlsx"));
    const QString paged = dir.filePath(QStringLiteral("paged.xlsx"));
    ASSERT_TRUE(exchange::WriteRowsFile(exchange::TakeGridRows(g), book, exchange::kExportSheet, error));
    ASSERT_TRUE(exchange::WriteGridFile(g, {}, paged, exchange::kExportSheet, true, error, {})) << error.toStdString();
    for (const QString& file : {book, paged})
        for (const Cell& c : expected) {
            const sheetfiles::CellNumber cell = sheetfiles::CellOf(file, QLatin1String(c.ref));
            EXPECT_EQ(cell.value, QLatin1String(c.value)) << c.ref;
            EXPECT_EQ(cell.format, QLatin1String(c.format)) << c.ref;
        }
}

// A number as the grid shows it reads as the nearest double of its plain
// text, as the C locale reads it; anything else is no number.
TEST(ExportNumbers, ShownNumbersReadAsTheirPlainText)
{
    struct Case {
        const char* shown;
        const char* plain;  // null: no number
        bool percent;
    };
    const Case cases[] = {
        {"0", "0", false},
        {"1,234.50", "1234.50", false},
        {"-12,345,678.125", "-12345678.125", false},
        {"+3", "3", false},
        {"0.1", "0.1", false},
        {"2.675", "2.675", false},
        {".5", ".5", false},
        {"5.", "5.", false},
        {"1e3", "1e3", false},
        {"-2.5E-7", "-2.5E-7", false},
        {"12.5%", "12.5", true},
        {"1,000%", "1000", true},
        {"123456789012345678901234567890", "123456789012345678901234567890", false},
        {"0.30000000000000004", "0.30000000000000004", false},
        {"", nullptr, false},
        {"-", nullptr, false},
        {".", nullptr, false},
        {"1,23", nullptr, false},
        {"1234,567", nullptr, false},
        {",123", nullptr, false},
        {"1.2.3", nullptr, false},
        {"1e", nullptr, false},
        {"1e+", nullptr, false},
        {"12 ", nullptr, false},
        {"¥12", nullptr, false},
        {"%", nullptr, false},
        {"1e999", nullptr, false},
        {"1e-999", nullptr, false},
        {"１２", nullptr, false},
    };
    for (const Case& c : cases) {
        const QString shown = QString::fromUtf8(c.shown);
        double value = -1;
        EXPECT_EQ(sheet::ShownNumber(shown, &value), c.plain != nullptr) << c.shown;
        if (!c.plain)
            continue;
        const double plain = QString::fromLatin1(c.plain).toDouble();
        EXPECT_EQ(value, c.percent ? plain / 100.0 : plain) << c.shown;
    }
    EXPECT_FALSE(sheet::ShownNumber(QString(65, QLatin1Char('1'))));
    EXPECT_TRUE(sheet::ShownNumber(QString(64, QLatin1Char('1'))));
}

}  // namespace exportnumbers
