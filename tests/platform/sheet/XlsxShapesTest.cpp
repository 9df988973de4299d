// Shapes added to a workbook the spreadsheet writer has written: beside the
// links, pictures, charts, notes and tables its sheets already have, the
// package stays whole and every part stays where the schema puts it.
#include "platform/sheet/SheetRead.h"
#include "platform/sheet/XlsxShapes.h"
#include "platform/sheet/XlsxWrite.h"
#include "platform/sheet/ZipRead.h"
#include "SheetFiles.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace xlsxshapestest {

// A picture of one pixel.
QByteArray pixel()
{
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==");
}

sheet::Shape shape(sheet::Shape::Kind kind, double left, double top)
{
    sheet::Shape s;
    s.kind = kind;
    s.left = left;
    s.top = top;
    s.width = 60;
    s.height = 20;
    s.text = QStringLiteral("备注");
    return s;
}

int count(const QByteArray& text, const char* what)
{
    return static_cast<int>(text.count(what));
}

TEST(XlsxShapes, ShapesJoinWhatTheSheetsAlreadyHold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    const QByteArray image = pixel();
    {
        lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
        ASSERT_NE(book, nullptr);
        // A link: relationships, no drawing.
        lxw_worksheet* links = workbook_add_worksheet(book, "links");
        worksheet_write_url(links, 0, 0, "http://example.com/", nullptr);
        // A picture and a chart: a drawing of their own.
        lxw_worksheet* pictures = workbook_add_worksheet(book, "pictures");
        for (int r = 0; r < 3; ++r)
            worksheet_write_number(pictures, static_cast<lxw_row_t>(r), 0, r + 1, nullptr);
        worksheet_insert_image_buffer(pictures, 1, 1, reinterpret_cast<const unsigned char*>(image.constData()),
                                      static_cast<size_t>(image.size()));
        lxw_chart* chart = workbook_add_chart(book, LXW_CHART_COLUMN);
        chart_add_series(chart, nullptr, "=pictures!$A$1:$A$3");
        worksheet_insert_chart(pictures, 5, 1, chart);
        // A note and a table: parts that come after a drawing in the sheet.
        lxw_worksheet* notes = workbook_add_worksheet(book, "notes");
        worksheet_write_string(notes, 0, 0, "a", nullptr);
        worksheet_write_string(notes, 0, 1, "b", nullptr);
        worksheet_write_comment(notes, 4, 4, "note");
        worksheet_add_table(notes, 0, 0, 2, 1, nullptr);
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    sheet::ZipRead before;
    ASSERT_TRUE(before.Open(path));
    const QStringList partsBefore = before.Names();

    using Kind = sheet::Shape::Kind;
    const QList<QList<sheet::Shape>> shapes{{shape(Kind::Line, 10, 10)},
                                            {shape(Kind::Rectangle, 10, 200), shape(Kind::Ellipse, 80, 200)},
                                            {shape(Kind::TextBox, 100, 100)}};
    QString error;
    ASSERT_TRUE(sheet::AddShapes(path, shapes, {}, error)) << error.toStdString();

    sheet::ZipRead zip;
    ASSERT_TRUE(zip.Open(path));
    // Every part is still there, the picture unchanged, and all XML is well formed.
    for (const QString& name : partsBefore)
        EXPECT_TRUE(zip.Contains(name)) << name.toStdString();
    for (const QString& name : zip.Names()) {
        const QByteArray bytes = sheetfiles::PartOf(path, name);
        ASSERT_FALSE(bytes.isEmpty()) << name.toStdString();
        if (name.endsWith(QLatin1String(".png"))) {
            EXPECT_EQ(bytes, image);
            continue;
        }
        if (!name.endsWith(QLatin1String(".xml")) && !name.endsWith(QLatin1String(".rels")) && !name.endsWith(QLatin1String(".vml")))
            continue;
        QXmlStreamReader r(bytes);
        while (!r.atEnd())
            r.readNext();
        EXPECT_FALSE(r.hasError()) << name.toStdString() << ": " << r.errorString().toStdString();
    }

    const QByteArray types = sheetfiles::PartOf(path, QStringLiteral("[Content_Types].xml"));
    for (int d = 1; d <= 3; ++d)
        EXPECT_EQ(count(types, QStringLiteral("PartName=\"/xl/drawings/drawing%1.xml\"").arg(d).toUtf8()), 1) << d;

    // The linked sheet: a new drawing beside its link, under an id of its own.
    const QByteArray links = sheetfiles::PartOf(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QByteArray linkRels = sheetfiles::PartOf(path, QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"));
    EXPECT_EQ(count(links, "<drawing "), 1);
    EXPECT_EQ(count(linkRels, "<Relationship "), 2);
    EXPECT_EQ(count(linkRels, "Id=\"rId2\""), 1);
    EXPECT_TRUE(linkRels.contains("Target=\"../drawings/drawing2.xml\"")) << linkRels.constData();
    EXPECT_EQ(sheetfiles::DrawnShapes(sheetfiles::PartOf(path, QStringLiteral("xl/drawings/drawing2.xml"))).size(), 1);

    // The sheet with a picture and a chart: one drawing, the shapes after them, no id twice.
    const QByteArray pictures = sheetfiles::PartOf(path, QStringLiteral("xl/worksheets/sheet2.xml"));
    EXPECT_EQ(count(pictures, "<drawing "), 1);
    const QByteArray drawing = sheetfiles::PartOf(path, QStringLiteral("xl/drawings/drawing1.xml"));
    EXPECT_EQ(count(drawing, "<xdr:pic>"), 1);
    EXPECT_EQ(count(drawing, "<xdr:graphicFrame"), 1);
    const QList<sheetfiles::DrawnShape> drawn = sheetfiles::DrawnShapes(drawing);
    ASSERT_EQ(drawn.size(), 4);
    EXPECT_EQ(drawn.at(2).preset, QStringLiteral("rect"));
    EXPECT_EQ(drawn.at(3).preset, QStringLiteral("ellipse"));
    QStringList ids;
    const QRegularExpression id(QStringLiteral("<xdr:cNvPr id=\"(\\d+)\""));
    for (auto it = id.globalMatch(QString::fromUtf8(drawing)); it.hasNext();)
        ids << it.next().captured(1);
    EXPECT_EQ(ids.size(), 4);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size()) << ids.join(QLatin1Char(' ')).toStdString();

    // The sheet with a note and a table: the drawing before both, as the schema orders them.
    const QByteArray notes = sheetfiles::PartOf(path, QStringLiteral("xl/worksheets/sheet3.xml"));
    const qsizetype at = notes.indexOf("<drawing ");
    ASSERT_GT(at, notes.indexOf("</sheetData>"));
    EXPECT_LT(at, notes.indexOf("<legacyDrawing "));
    EXPECT_LT(at, notes.indexOf("<tableParts"));
    const QList<sheetfiles::DrawnShape> note =
        sheetfiles::DrawnShapes(sheetfiles::PartOf(path, QStringLiteral("xl/drawings/drawing3.xml")));
    ASSERT_EQ(note.size(), 1);
    EXPECT_EQ(note.first().text, QStringLiteral("备注"));

    // The cells read as before.
    sheet::Rows rows;
    ASSERT_TRUE(sheet::ReadSheet(path, 1, rows, error)) << error.toStdString();
    EXPECT_EQ(rows.value(2).value(0), QStringLiteral("3"));
}

// Anchors follow the columns and rows as written: widths, heights, hidden rows.
TEST(XlsxShapes, AnchorsFollowTheSheetsColumnsAndRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xlsx"));
    sheet::SheetOut out;
    out.rows = {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}};
    out.widths = {20, 8.43, 8.43};      // 145 and 64 pixels
    out.rowHeights = {{2, 30}};         // 40 pixels
    out.hiddenRows = {3};
    sheet::Shape line;
    // 145 + 64 + 10 pixels across, 20 + 40 + 0 (hidden) + 5 down.
    line.left = 219 * 0.75;
    line.top = 65 * 0.75;
    line.width = 0;
    line.height = 0;
    out.shapes = {line};
    QString error;
    ASSERT_TRUE(sheet::WriteXlsx(path, {out}, error)) << error.toStdString();
    const QList<sheetfiles::DrawnShape> shapes =
        sheetfiles::DrawnShapes(sheetfiles::PartOf(path, QStringLiteral("xl/drawings/drawing1.xml")));
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(QList<int>(shapes.first().from, shapes.first().from + 4), (QList<int>{2, 10 * 9525, 3, 5 * 9525}));
    // A workbook without shapes has no drawing.
    out.shapes.clear();
    ASSERT_TRUE(sheet::WriteXlsx(path, {out}, error));
    EXPECT_TRUE(sheetfiles::PartOf(path, QStringLiteral("xl/drawings/drawing1.xml")).isEmpty());
    EXPECT_FALSE(sheetfiles::PartOf(path, QStringLiteral("xl/worksheets/sheet1.xml")).contains("<drawing"));
}

}  // namespace xlsxshapestest
