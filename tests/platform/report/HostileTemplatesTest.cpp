// Templates and formulas built to exhaust the machine: each is refused with a
// message (a formula shows "#ERR") within bounded memory and time.
#include "platform/report/FillEngine.h"
#include "platform/report/Renderer.h"
#include "platform/report/Sheet.h"
#include "platform/report/SheetView.h"
#include "platform/report/TabFile.h"
#include "platform/report/TemplatePictures.h"
#include "tests/support/ListTemplate.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/PictureHead.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

using namespace report;

namespace {

// Writes by hand a template that declares its size and merges but holds no cells, so a tiny file
// can claim a huge sheet: tab(100000, 1000) declares 100 million cells in under a hundred bytes.
QByteArray tab(int rows, int cols, const QByteArray& merges = "[]")
{
    return "{\"format\":\"shop-report-template\",\"rows\":" + QByteArray::number(rows) + ",\"cols\":"
           + QByteArray::number(cols) + ",\"merges\":" + merges + "}";
}

// `count` merged pairs of cells, row by row.
QByteArray pairs(int count, int cols)
{
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        // Each row takes cols / 2 pairs, so no two merges overlap. With 100 columns, i = 49 gives
        // row 1, columns 99 and 100, and i = 50 starts row 2 at column 1. cols must be at least 2,
        // as its half is a divisor.
        const int r = i / (cols / 2) + 1, c = i % (cols / 2) * 2 + 1;
        if (i)
            out += ',';
        out += '[' + QByteArray::number(r) + ',' + QByteArray::number(c) + ',' + QByteArray::number(r) + ','
               + QByteArray::number(c + 1) + ']';
    }
    return out + ']';
}

}  // namespace

TEST(HostileTemplates, TooManyCellsOrMergesAreRefused)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"100 000 x 1 000 cells", tab(100000, 1000)},
        {"20 000 x 1 000 cells", tab(20000, 1000)},
        {"250 000 merges", tab(1000, 1000, pairs(250000, 1000))},
    };
    for (const auto& c : cases) {
        Sheet s(2, 2);
        s.SetText(1, 1, QStringLiteral("kept"));
        QString error;
        // Starts as the opposite of the expected result, so the check below holds only if the
        // reader really answered false.
        bool ok = true;
        const testenv::Cost cost = testenv::Measure([&] { ok = FromTabBytes(c.bytes, s, &error); });
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(error, QStringLiteral("报表模板过大，无法打开")) << c.name;
        EXPECT_EQ(s.Text(1, 1), QStringLiteral("kept")) << c.name;
        // 128 MiB over 20 million cells is less than 7 bytes a cell, so a reader that built the
        // declared sheet before checking its size would go over.
        EXPECT_LT(cost.peakGrowth, 128 * testenv::kMiB) << c.name;
        EXPECT_LT(cost.ms, 60'000) << c.name;
    }
}

TEST(HostileTemplates, ManyMergesWithinTheLimitRead)
{
    Sheet s;
    QString error;
    // The limit itself still reads. The last of the 10 000 pairs, i = 9999, lands in row 9999 / 50
    // + 1 = 200 at column 49 * 2 + 1 = 99, and the lookup below finds it by its right-hand cell.
    ASSERT_TRUE(FromTabBytes(tab(200, 100, pairs(kMaxTemplateMerges, 100)), s, &error)) << error.toStdString();
    EXPECT_EQ(s.Merges().size(), kMaxTemplateMerges);
    EXPECT_EQ(s.MergeAt(200, 100), (Range{200, 99, 200, 100}));
}

TEST(HostileTemplates, WorkbookDeclaringAWholeSheetIsRefused)
{
    // One cell in a sheet whose dimensions say 65 536 rows by 256 columns.
    Sheet s;
    QString error;
    bool ok = true;
    const testenv::Cost cost = testenv::Measure(
        [&] { ok = ReadXlsFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../sheet/data/huge.xls"), s, &error); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, QStringLiteral("报表模板过大，无法打开"));
    // The workbook library itself keeps a slot per declared cell (256 MB at
    // most, which the format bounds); the template never gets its 4.7 GB.
    EXPECT_LT(cost.peakGrowth, 384 * testenv::kMiB);
}

TEST(HostileTemplates, FormulasNestedPastTheLimitAreErrors)
{
    const Report rep = FromSheet(Sheet(1, 1));
    // The first two formulas are well formed and would come to 1, so their #ERR comes from the
    // depth limit, not from their syntax. The last two show that modest nesting still computes: 30
    // brackets round 1+2 give 3, and 40 minus signs cancel in pairs and leave 5.
    const struct {
        const char* name;
        QString formula;
        const char* result;
    } cases[] = {
        {"brackets 10 000 deep", QStringLiteral("=") + QString(10000, u'(') + u'1' + QString(10000, u')'), "#ERR"},
        {"300 000 signs", QStringLiteral("=") + QString(300000, u'-') + u'1', "#ERR"},
        {"calls 10 000 deep", QStringLiteral("=") + QStringLiteral("Round(").repeated(10000) + u'1', "#ERR"},
        {"brackets 30 deep", QStringLiteral("=") + QString(30, u'(') + QStringLiteral("1+2") + QString(30, u')'), "3"},
        {"40 signs", QStringLiteral("=") + QString(40, u'-') + u'5', "5"},
    };
    for (const auto& c : cases) {
        QString result;
        const testenv::Cost cost = testenv::Measure([&] { result = EvaluateFormula(rep, 0, c.formula); });
        EXPECT_EQ(result, QString::fromLatin1(c.result)) << c.name;
        EXPECT_LT(cost.ms, 60'000) << c.name;
    }
}

TEST(HostileTemplates, ReferencesBeyondTheSheetAreErrors)
{
    // A sheet of 3 rows and 3 columns: 1 2 3 / 4 5 6 / formulas.
    Sheet s(3, 3);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c)
            s.SetText(r, c, QString::number((r - 1) * 3 + c));
    const Report rep = FromSheet(s);
    // A range that leaves the sheet fails whole instead of being clipped: A1:D2 is an error, not
    // the 21 its three real columns add up to. Row and column numbers too large for an int must
    // fail too, not wrap round to a real cell.
    const struct {
        const char* formula;
        const char* result;
    } cases[] = {
        {"=sum(A1:FXSHRXW2)", "#ERR"},   // more column letters than an int holds
        {"=sum(A1:ZZZZZZ2)", "#ERR"},    // 321 million columns
        {"=Sum(A1:D2)", "#ERR"},         // one column past the sheet
        {"=Sum(A1:A4)", "#ERR"},         // one row past the sheet
        {"=PageSum(A1:A99999999999)", "#ERR"},
        {"=A99999999999", "#ERR"},
        {"=ZZZ1", "#ERR"},
        {"=Sum(A1:C0)", "21"},           // row 0: to the last row
        {"=Sum(B1:B2)", "7"},
        {"=PageSum(A2:C2)", "15"},
        {"=C2&\"件\"", "6件"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EvaluateFormula(rep, 0, QString::fromUtf8(c.formula)), QString::fromUtf8(c.result)) << c.formula;
}

namespace {

Report listReport(int count, bool chart)
{
    const DataSet d = testenv::ListRecords(count);
    return Fill(testenv::ListTemplate(chart), nullptr, d);
}

}  // namespace

TEST(HostileTemplates, SumsReadEachRowOnceWhateverThePages)
{
    const int records = 3000;
    const Report rep = listReport(records, false);
    ASSERT_GT(rep.PageCount(), 50);
    // The counter is not reset, so the test takes the difference. Adding up the whole list anew on
    // over 50 pages would read more than 150 000 rows; the bound at the end allows about two
    // passes.
    const qint64 before = FormulaRowsRead();
    double pageTotals = 0;
    for (int page = 0; page < rep.PageCount(); ++page) {
        const QVector<int>& rows = rep.pages[page];
        // Record indexes count from 0 and the values from 1, so the page holds first + 1 to last +
        // 1: records 0 to 29 give (29 + 0 + 2) * 30 / 2 = 465. A negative first means a page
        // without records, whose total is 0.
        const auto [first, last] = rep.PageRecords(page);
        const double expected = first < 0 ? 0.0 : double(last + first + 2) * (last - first + 1) / 2;
        const double pageTotal = CellText(rep, page, rows[rows.size() - 1], 2).toDouble();
        EXPECT_EQ(pageTotal, expected) << page;
        pageTotals += pageTotal;
        // The whole total, on each page that shows it.
        EXPECT_EQ(EvaluateFormula(rep, page, QStringLiteral("=Sum(B2:B0)")), QString::number(records * (records + 1) / 2));
    }
    // A record left out, or printed on two pages, would shift this sum.
    EXPECT_EQ(pageTotals, double(records) * (records + 1) / 2);
    // The rows of each page once for its page total, and every row once for the whole total.
    EXPECT_LE(FormulaRowsRead() - before, 2 * rep.sheet.Rows() + rep.PageCount() * 4);
}

TEST(HostileTemplates, AChartInTheDetailBandIsDrawnOnce)
{
    const Report rep = listReport(500, true);
    // The detail row repeats for 500 records, but its chart must not repeat with it.
    ASSERT_EQ(rep.sheet.charts.size(), 1);
    EXPECT_EQ(rep.sheet.charts[0].anchor.r1, 2);  // with the first record
    const ChartData data = ChartDataOf(rep, rep.sheet.charts[0], 0);
    EXPECT_EQ(data.values.size(), 500);  // the records the chart does not cover, and the total
    EXPECT_EQ(data.labels.last(), QStringLiteral("合计"));
}

TEST(HostileTemplates, CellTextsAreHeldToACellsLength)
{
    Sheet s(2, 2);
    s.SetText(1, 1, QString(kMaxCellText, QLatin1Char('a')));
    Sheet read;
    QString error;
    EXPECT_TRUE(FromTabBytes(ToTabBytes(s), read, &error)) << error.toStdString();
    EXPECT_EQ(read.Text(1, 1).size(), kMaxCellText);

    // A template cell of a million characters is refused when read...
    s.At(1, 1).text = QString(1'000'000, QLatin1Char('a'));
    // One row, where the last read left two, so the row count below shows that the refused read
    // did not touch the sheet.
    read = Sheet(1, 1);
    // The text was put straight into the cell's field, past the cut that SetText makes, so the
    // file really holds a million characters.
    EXPECT_FALSE(FromTabBytes(ToTabBytes(s), read, &error));
    EXPECT_EQ(error, QStringLiteral("报表模板过大，无法打开"));
    EXPECT_EQ(read.Rows(), 1);
    s.At(1, 1).text.clear();
    s.At(1, 1).userString = QString(kMaxCellText + 1, QLatin1Char('a'));
    EXPECT_FALSE(FromTabBytes(ToTabBytes(s), read, &error));

    // ...cut when set, and printed at most a cell's length from a record.
    s.SetText(2, 2, QString(kMaxCellText + 10, QLatin1Char('b')));
    EXPECT_EQ(s.Text(2, 2).size(), kMaxCellText);
    // Here the long text comes from a record, not from the template, so filling goes through and
    // the text is cut instead of refused.
    Sheet list(1, 1);
    list.SetText(1, 1, QStringLiteral("[Remark]"));
    DataSet d;
    d.fields = {QStringLiteral("Remark")};
    d.rows.append({QString(1'000'000, QLatin1Char('c'))});
    const Report rep = Fill(list, nullptr, d);
    EXPECT_EQ(CellText(rep, 0, 1, 1).size(), kMaxCellText);
}

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A template holding the pictures, as its file holds them.
QByteArray withPictures(const QList<QByteArray>& pictures)
{
    Sheet s(40, 4);
    for (int i = 0; i < pictures.size(); ++i)
        s.pictures.append({1 + i, 1, 20, 20, false, pictures[i]});
    return ToTabBytes(s);
}

}  // namespace

TEST(HostileTemplates, TooManyOrTooLargePicturesAreRefused)
{
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::red);
    const QByteArray png = encoded(small, "PNG");
    // Three limits apply. 32 pictures pass and 33 do not; one picture may have 6000 * 6000 = 36
    // million pixels, but not 6001 * 6000; three of 25 million pixels pass singly but not as 75
    // million together. Data whose size cannot be told is read all the same.
    const struct {
        const char* name;
        QList<QByteArray> pictures;
        bool read;
    } cases[] = {
        {"32 pictures", QList<QByteArray>(kMaxTemplatePictures, png), true},
        {"33 pictures", QList<QByteArray>(kMaxTemplatePictures + 1, png), false},
        {"one of 6000 x 6000", {testenv::BmpHead(6000, 6000)}, true},
        {"one of 6001 x 6000", {testenv::BmpHead(6001, 6000)}, false},
        {"one the readers cannot size", {testenv::BmpHead(100000, 100000)}, true},
        {"three of 5000 x 5000", QList<QByteArray>(3, testenv::BmpHead(5000, 5000)), false},
        {"no picture at all", {QByteArray("\x89PNG-bytes")}, true},
    };
    for (const auto& c : cases) {
        Sheet s;
        QString error;
        const qint64 decodes = PictureDecodes();
        EXPECT_EQ(FromTabBytes(withPictures(c.pictures), s, &error), c.read) << c.name;
        EXPECT_EQ(error.startsWith(QStringLiteral("报表模板中的图片过")), !c.read) << c.name << error.toStdString();
        EXPECT_EQ(PictureDecodes(), decodes) << c.name;  // reading decodes nothing
    }
    // Kept, but never decoded nor drawn.
    EXPECT_TRUE(DecodedPicture(testenv::BmpHead(100000, 100000)).isNull());
    Sheet s;
    Sheet charts(40, 4);
    // The <= makes one chart more than the limit; at one row each they still fit the 40 rows.
    for (int i = 0; i <= kMaxTemplateCharts; ++i)
        charts.charts.append({{1 + i, 1, 1 + i, 2}, 1, QString(), QStringLiteral("A"), QStringLiteral("B")});
    QString error;
    EXPECT_FALSE(FromTabBytes(ToTabBytes(charts), s, &error));
    EXPECT_EQ(error, QStringLiteral("报表模板中的图表过多（最多32个），无法打开"));
}

TEST(HostileTemplates, PicturesAreDecodedOnceAndKeptSmall)
{
    // Large enough to be scaled down when decoded. Its sides stand at 4 to 1, and the kept copy
    // must keep that shape, while the small red picture keeps its own size.
    QImage wide(4096, 1024, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    Sheet s;
    ASSERT_TRUE(FromTabBytes(withPictures({encoded(wide, "PNG"), encoded(red, "PNG")}), s));
    const Report rep = FromSheet(s);
    SheetView view;
    view.resize(400, 300);
    view.SetSheet(&s);

    // Three rounds of a printed page and a screen view draw both pictures six times, yet the count
    // may rise by 2, one decode a picture: page and view share the result.
    const qint64 before = PictureDecodes();
    for (int i = 0; i < 3; ++i) {
        QImage page(794, 1123, QImage::Format_RGB32);
        QPainter painter(&page);
        RenderPage(painter, rep, 0, 96);
        painter.end();
        EXPECT_EQ(QColor(page.pixel(10, 10)), QColor(Qt::blue));  // drawn at 20 x 20 px
        EXPECT_EQ(QColor(page.pixel(10, 34)), QColor(Qt::red));
        QImage screen(view.size(), QImage::Format_RGB32);
        view.render(&screen);
    }
    EXPECT_EQ(PictureDecodes() - before, 2);
    EXPECT_EQ(DecodedPicture(s.pictures[0].data).size(), QSize(kPictureSide, kPictureSide / 4));
    EXPECT_EQ(DecodedPicture(s.pictures[1].data).size(), QSize(10, 10));
}
