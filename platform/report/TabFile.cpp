/*
 * Saves a sheet as JSON and loads it again, and imports the cell texts of an .xls workbook through
 * FreeXL. Writing leaves out values that equal their defaults, and reading puts the same defaults
 * back, so the two sides must change together. Both readers check sizes before allocating, fill a
 * local sheet and move it to the caller's at the very end, so a failed load leaves that sheet as
 * it was. Failures come back as false, with a message if the caller passed a string for it.
 */
#include "platform/report/TabFile.h"

#include "platform/report/Sheet.h"
#include "platform/report/TemplatePictures.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <initializer_list>

#include <freexl.h>

namespace report {

namespace {

// Written into each template and demanded when one is read; with another value here, templates
// already saved would be refused.
const QString kFormat = QStringLiteral("shop-report-template");

// Writes the position and whatever differs from a default cell: a bold "x" at (2,3) becomes r 2, c
// 3, text "x", bold true. Colours, diagonals and shrinking are added to the same object by
// writeCellLook.
QJsonObject cellJson(const Cell& cell, int r, int c)
{
    // The defaults to compare with come from Cell itself, but FromTabBytes repeats the alignment
    // defaults as 1 and 2. Changing them in Cell means changing them there too, or omitted
    // alignments load differently.
    static const Cell blank;
    QJsonObject o{{QStringLiteral("r"), r}, {QStringLiteral("c"), c}};
    if (!cell.text.isEmpty())
        o[QStringLiteral("text")] = cell.text;
    if (cell.userValue != 0)
        o[QStringLiteral("uv")] = cell.userValue;
    if (!cell.userString.isEmpty())
        o[QStringLiteral("us")] = cell.userString;
    if (!cell.fontName.isEmpty())
        o[QStringLiteral("font")] = cell.fontName;
    if (cell.fontSize > 0)
        o[QStringLiteral("size")] = cell.fontSize;
    if (cell.bold)
        o[QStringLiteral("bold")] = true;
    if (cell.italic)
        o[QStringLiteral("italic")] = true;
    if (cell.underline)
        o[QStringLiteral("underline")] = true;
    if (cell.wrap)
        o[QStringLiteral("wrap")] = true;
    if (cell.hAlign != blank.hAlign)
        o[QStringLiteral("h")] = cell.hAlign;
    if (cell.vAlign != blank.vAlign)
        o[QStringLiteral("v")] = cell.vAlign;
    // The sides are stored by position, in the order of the Side enum, so one line is enough to
    // write all four.
    if (cell.border != blank.border)
        o[QStringLiteral("border")] = QJsonArray{cell.border[0], cell.border[1], cell.border[2], cell.border[3]};
    if (!cell.format.isEmpty())
        o[QStringLiteral("format")] = cell.format;
    return o;
}

bool isBlank(const Cell& cell) { return cell.IsBlank(); }

// ---- colours, diagonal lines and shrinking text of a cell

QString colorText(const QColor& c) { return c.isValid() ? c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb) : QString(); }

// Missing, empty or unreadable text gives an invalid colour, which a cell takes as "use the
// default".
QColor colorOf(const QJsonValue& v)
{
    const QColor c(v.toString());
    return v.toString().isEmpty() || !c.isValid() ? QColor() : c;
}

void writeCellLook(const Cell& cell, QJsonObject& o)
{
    // An opaque colour is stored as "#ff0000", one with alpha 128 as "#80ff0000", so transparency
    // survives saving.
    if (cell.textColor.isValid())
        o[QStringLiteral("color")] = colorText(cell.textColor);
    if (cell.backColor.isValid())
        o[QStringLiteral("fill")] = colorText(cell.backColor);
    // One coloured side writes all four, with empty texts for the others to keep the positions: a
    // red top line alone gives "", "#ff0000", "", "".
    if (std::any_of(cell.borderColor.begin(), cell.borderColor.end(), [](const QColor& c) { return c.isValid(); }))
        o[QStringLiteral("borderColor")] = QJsonArray{colorText(cell.borderColor[0]), colorText(cell.borderColor[1]),
                                                      colorText(cell.borderColor[2]), colorText(cell.borderColor[3])};
    if (cell.slash > 0)
        o[QStringLiteral("slash")] = cell.slash;
    if (cell.shrink)
        o[QStringLiteral("shrink")] = true;
}

void readCellLook(const QJsonObject& o, Cell& cell)
{
    cell.textColor = colorOf(o.value(QStringLiteral("color")));
    cell.backColor = colorOf(o.value(QStringLiteral("fill")));
    const QJsonArray b = o.value(QStringLiteral("borderColor")).toArray();
    // A shorter array colours the sides it covers and leaves the rest at the default; extra
    // entries are ignored.
    for (int i = 0; i < 4 && i < b.size(); ++i)
        cell.borderColor[i] = colorOf(b[i]);
    const int slash = o.value(QStringLiteral("slash")).toInt();
    // An unknown value means no diagonal rather than the nearest known one: 7 becomes 0.
    cell.slash = slash >= 0 && slash <= 3 ? slash : 0;
    cell.shrink = o.value(QStringLiteral("shrink")).toBool();
}

// ---- paper, scale and printer of the page; pictures and charts

void writePageExtras(const PageSetup& p, QJsonObject& page)
{
    // Left out unless both sides are set, since the reader accepts the pair only when both are
    // positive.
    if (p.paperWidth > 0 && p.paperHeight > 0)
        page[QStringLiteral("paperSize")] = QJsonArray{p.paperWidth, p.paperHeight};
    if (p.scale > 0)
        page[QStringLiteral("scale")] = p.scale;
    if (!p.printer.isEmpty())
        page[QStringLiteral("printer")] = p.printer;
    if (p.copies > 1)
        page[QStringLiteral("copies")] = p.copies;
}

void readPageExtras(const QJsonObject& page, PageSetup& p)
{
    const QJsonArray size = page.value(QStringLiteral("paperSize")).toArray();
    // One bad side drops the whole pair, so a page never gets a width from the template without a
    // height. Each side is capped at 5000 mm.
    if (size.size() == 2 && size[0].toDouble() > 0 && size[1].toDouble() > 0) {
        p.paperWidth = std::min(size[0].toDouble(), 5000.0);
        p.paperHeight = std::min(size[1].toDouble(), 5000.0);
    }
    // A missing scale reads as 0, which means fitting the page's width; 900 is brought down to
    // 400.
    p.scale = std::clamp(page.value(QStringLiteral("scale")).toInt(), 0, 400);
    p.printer = page.value(QStringLiteral("printer")).toString();
    // The default of 1 matters because writePageExtras leaves a single copy out.
    p.copies = std::clamp(page.value(QStringLiteral("copies")).toInt(1), 1, 99);
}

// The order is top row, left column, bottom row, right column; readObjects takes the four numbers
// back by position.
QJsonArray rangeJson(const Range& r) { return QJsonArray{r.r1, r.c1, r.r2, r.c2}; }

void writeObjects(const Sheet& sheet, QJsonObject& root)
{
    QJsonArray pictures, charts;
    // The picture's bytes go in as Base64 text because JSON has no binary type. That makes them
    // about a third larger in the file, which counts towards the template's size limit on loading.
    for (const Picture& p : sheet.pictures)
        pictures.append(QJsonObject{{QStringLiteral("r"), p.row},
                                    {QStringLiteral("c"), p.col},
                                    {QStringLiteral("w"), p.width},
                                    {QStringLiteral("h"), p.height},
                                    {QStringLiteral("inCell"), p.inCell},
                                    {QStringLiteral("data"), QString::fromLatin1(p.data.toBase64())}});
    for (const Chart& c : sheet.charts)
        charts.append(QJsonObject{{QStringLiteral("range"), rangeJson(c.anchor)},
                                  {QStringLiteral("type"), c.type},
                                  {QStringLiteral("title"), c.title},
                                  {QStringLiteral("label"), c.labelColumn},
                                  {QStringLiteral("value"), c.valueColumn}});
    if (!pictures.isEmpty())
        root[QStringLiteral("pictures")] = pictures;
    if (!charts.isEmpty())
        root[QStringLiteral("charts")] = charts;
}

// Whether the texts of the object's keys keep within a cell's text.
bool textsAllowed(const QJsonObject& o, std::initializer_list<const char*> keys)
{
    return std::all_of(keys.begin(), keys.end(), [&](const char* key) {
        return o.value(QLatin1String(key)).toString().size() <= kMaxCellText;
    });
}

// Pictures and charts; false (error set) when there are more or larger ones
// than a template may hold.
bool readObjects(const QJsonObject& root, Sheet& s, QString* error)
{
    const QJsonArray pictures = root.value(QStringLiteral("pictures")).toArray();
    const QJsonArray charts = root.value(QStringLiteral("charts")).toArray();
    // The reason is placed in the middle of a fixed sentence, so callers pass a fragment and not a
    // full message.
    auto refuse = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("报表模板中的") + why + QStringLiteral("，无法打开");
        return false;
    };
    // Counts the entries as listed, including those that would be dropped further down, and stops
    // before decoding any picture.
    if (charts.size() > kMaxTemplateCharts)
        return refuse(QStringLiteral("图表过多（最多%1个）").arg(kMaxTemplateCharts));
    // Collected so that PicturesAllowed can judge the pictures together after the loop.
    QList<QByteArray> bytes;
    for (const QJsonValue& v : pictures) {
        const QJsonObject o = v.toObject();
        Picture p;
        p.row = o.value(QStringLiteral("r")).toInt();
        p.col = o.value(QStringLiteral("c")).toInt();
        // A width or height of 0 is kept: the design view then fits the picture to its cell
        // instead of drawing it at a given size.
        p.width = std::clamp(o.value(QStringLiteral("w")).toInt(), 0, 10000);
        p.height = std::clamp(o.value(QStringLiteral("h")).toInt(), 0, 10000);
        p.inCell = o.value(QStringLiteral("inCell")).toBool();
        p.data = QByteArray::fromBase64(o.value(QStringLiteral("data")).toString().toLatin1());
        // A picture off the sheet or without data is dropped and the load goes on. The sheet must
        // have its final rows and columns by now, or Valid would reject good positions.
        if (s.Valid(p.row, p.col) && !p.data.isEmpty()) {
            s.pictures.append(p);
            bytes.append(p.data);
        }
    }
    QString why;
    // By now the sheet already holds the pictures. Refusing this late does no harm, because
    // FromTabBytes passes its local sheet and discards it.
    if (!PicturesAllowed(bytes, &why))
        return refuse(why);
    for (const QJsonValue& v : charts) {
        const QJsonObject o = v.toObject();
        if (!textsAllowed(o, {"title", "label", "value"}))
            return refuse(QStringLiteral("图表标题过长"));
        const QJsonArray a = o.value(QStringLiteral("range")).toArray();
        Chart c;
        // Without exactly four numbers the anchor stays all zeros; cells count from 1, so the
        // check below then drops the chart.
        if (a.size() == 4)
            c.anchor = {a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()};
        c.type = std::clamp(o.value(QStringLiteral("type")).toInt(), 0, 2);
        c.title = o.value(QStringLiteral("title")).toString();
        c.labelColumn = o.value(QStringLiteral("label")).toString();
        c.valueColumn = o.value(QStringLiteral("value")).toString();
        // Both corners must lie on the sheet and be in order: rows 5 to 3 drop the chart, they are
        // not swapped.
        if (s.Valid(c.anchor.r1, c.anchor.c1) && s.Valid(c.anchor.r2, c.anchor.c2) && c.anchor.r1 <= c.anchor.r2
            && c.anchor.c1 <= c.anchor.c2)
            s.charts.append(c);
    }
    return true;
}

// An unknown style becomes no line, not the nearest style: 9 gives -1, not 6.
int clampStyle(int v) { return v < -1 || v > 6 ? -1 : v; }

// Returns false so that a caller can report and leave in one statement; the error pointer may be
// null.
bool refuse(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

QString tooLargeText() { return QStringLiteral("报表模板过大，无法打开"); }

// Rows and columns a template may declare.
bool sizeAllowed(qint64 rows, qint64 cols)
{
    // The 64-bit parameters keep the product from overflowing: 65536 x 65536 is 4294967296, too
    // large for an int. The separate limits come first, so the product is formed only from values
    // within them.
    return rows >= 0 && cols >= 0 && rows <= kMaxTemplateRows && cols <= kMaxTemplateCols
           && rows * cols <= kMaxTemplateCells;
}

}  // namespace

// Builds the whole document in memory. A new field of the sheet has to be added both here or in
// the helpers and in FromTabBytes, or it is lost when a template is saved and opened again.
QByteArray ToTabBytes(const Sheet& sheet)
{
    QJsonArray widths, heights, merges, cells;
    for (int c = 1; c <= sheet.Cols(); ++c)
        widths.append(sheet.ColWidth(c));
    for (int r = 1; r <= sheet.Rows(); ++r)
        heights.append(sheet.RowHeight(r));
    for (const Range& m : sheet.Merges())
        merges.append(QJsonArray{m.r1, m.c1, m.r2, m.c2});
    // Blank cells are skipped to keep the file small, and the reader gets them from the new sheet.
    // Whatever IsBlank ignores is therefore not saved, so it has to know each field of Cell that
    // matters.
    for (int r = 1; r <= sheet.Rows(); ++r)
        for (int c = 1; c <= sheet.Cols(); ++c)
            if (!isBlank(sheet.At(r, c))) {
                QJsonObject o = cellJson(sheet.At(r, c), r, c);
                writeCellLook(sheet.At(r, c), o);
                cells.append(o);
            }
    const PageSetup& p = sheet.page;
    QJsonObject page{{QStringLiteral("paper"), p.paper},
                     {QStringLiteral("landscape"), p.landscape},
                     {QStringLiteral("margins"), QJsonArray{p.marginLeft, p.marginTop, p.marginRight, p.marginBottom}}};
    writePageExtras(p, page);
    // The reader checks the format but doesn't look at the version.
    QJsonObject root{
        {QStringLiteral("format"), kFormat},
        {QStringLiteral("version"), 1},
        {QStringLiteral("rows"), sheet.Rows()},
        {QStringLiteral("cols"), sheet.Cols()},
        {QStringLiteral("colWidths"), widths},
        {QStringLiteral("rowHeights"), heights},
        {QStringLiteral("font"), QJsonObject{{QStringLiteral("name"), sheet.fontName}, {QStringLiteral("size"), sheet.fontSize}}},
        {QStringLiteral("page"), page},
        {QStringLiteral("layout"),
         QJsonObject{{QStringLiteral("headerRows"), sheet.headerRows},
                     {QStringLiteral("detailRowsPerPage"), sheet.detailRowsPerPage},
                     {QStringLiteral("footerRows"), sheet.footerRows},
                     {QStringLiteral("preFooterRows"), sheet.preFooterRows},
                     {QStringLiteral("templateOption"), sheet.templateOption}}},
        {QStringLiteral("merges"), merges},
        {QStringLiteral("cells"), cells},
    };
    writeObjects(sheet, root);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool FromTabBytes(const QByteArray& bytes, Sheet& sheet, QString* error)
{
    // Checked before parsing, because the parsed document takes memory of its own on top of the
    // bytes.
    if (bytes.size() > kMaxTemplateBytes)
        return refuse(error, tooLargeText());
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    const QJsonObject root = doc.object();
    // Two cases with different messages: text that isn't JSON gives the parser's error, while
    // valid JSON of another kind is reported as no template. An array such as [] lands in the
    // second case, since object() is then empty.
    if (doc.isNull() || root.value(QStringLiteral("format")).toString() != kFormat) {
        if (error)
            *error = doc.isNull() ? pe.errorString() : QStringLiteral("不是报表模板文件");
        return false;
    }
    // A missing number reads as 0, so a template without rows or columns loads as an empty sheet.
    const int rows = root.value(QStringLiteral("rows")).toInt();
    const int cols = root.value(QStringLiteral("cols")).toInt();
    if (rows < 0 || cols < 0)
        return refuse(error, QStringLiteral("报表行列数无效"));
    const QJsonArray merges = root.value(QStringLiteral("merges")).toArray();
    const QJsonArray cells = root.value(QStringLiteral("cells")).toArray();
    // Must come before the sheet is built, as a few bytes of JSON can declare a huge number of
    // cells. The lists are limited too, since entries may repeat a position and so outnumber the
    // cells.
    if (!sizeAllowed(rows, cols) || merges.size() > kMaxTemplateMerges || cells.size() > kMaxTemplateCells)
        return refuse(error, tooLargeText());
    Sheet s(rows, cols);
    const QJsonArray widths = root.value(QStringLiteral("colWidths")).toArray();
    // The list may be shorter than the sheet; columns beyond its end keep the width the new sheet
    // gave them. An entry that isn't a whole number takes the default width.
    for (int c = 1; c <= cols && c <= widths.size(); ++c)
        s.SetColWidth(c, widths[c - 1].toInt(kDefaultColWidth));
    const QJsonArray heights = root.value(QStringLiteral("rowHeights")).toArray();
    for (int r = 1; r <= rows && r <= heights.size(); ++r)
        s.SetRowHeight(r, heights[r - 1].toInt(kDefaultRowHeight));
    const QJsonObject font = root.value(QStringLiteral("font")).toObject();
    // The new sheet's own font and size serve as defaults for a template that doesn't name them.
    s.fontName = font.value(QStringLiteral("name")).toString(s.fontName);
    s.fontSize = font.value(QStringLiteral("size")).toDouble(s.fontSize);
    const QJsonObject page = root.value(QStringLiteral("page")).toObject();
    s.page.paper = page.value(QStringLiteral("paper")).toString(s.page.paper);
    s.page.landscape = page.value(QStringLiteral("landscape")).toBool();
    const QJsonArray m = page.value(QStringLiteral("margins")).toArray();
    // Taken only as a full set of four; otherwise the defaults of PageSetup stay.
    if (m.size() == 4) {
        s.page.marginLeft = m[0].toDouble();
        s.page.marginTop = m[1].toDouble();
        s.page.marginRight = m[2].toDouble();
        s.page.marginBottom = m[3].toDouble();
    }
    readPageExtras(page, s.page);
    const QJsonObject layout = root.value(QStringLiteral("layout")).toObject();
    s.headerRows = layout.value(QStringLiteral("headerRows")).toInt();
    s.detailRowsPerPage = layout.value(QStringLiteral("detailRowsPerPage")).toInt();
    s.footerRows = layout.value(QStringLiteral("footerRows")).toInt();
    s.preFooterRows = layout.value(QStringLiteral("preFooterRows")).toInt();
    s.templateOption = layout.value(QStringLiteral("templateOption")).toBool();
    for (const QJsonValue& v : merges) {
        const QJsonArray a = v.toArray();
        // Merge drops merges that a new range overlaps, so of two overlapping entries the later
        // one stays.
        if (a.size() == 4)
            s.Merge({a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()});
    }
    for (const QJsonValue& v : cells) {
        const QJsonObject o = v.toObject();
        const int r = o.value(QStringLiteral("r")).toInt(), c = o.value(QStringLiteral("c")).toInt();
        // Cells outside the declared size are skipped without an error, and so are entries lacking
        // a position, which reads as 0.
        if (!s.Valid(r, c))
            continue;
        // The text is assigned to the cell directly and not through SetText, so nothing would cut
        // it; the template is refused instead.
        if (!textsAllowed(o, {"text", "us", "font", "format"}))
            return refuse(error, tooLargeText());
        Cell& cell = s.At(r, c);
        cell.text = o.value(QStringLiteral("text")).toString();
        cell.userValue = o.value(QStringLiteral("uv")).toDouble();
        cell.userString = o.value(QStringLiteral("us")).toString();
        cell.fontName = o.value(QStringLiteral("font")).toString();
        cell.fontSize = o.value(QStringLiteral("size")).toDouble();
        cell.bold = o.value(QStringLiteral("bold")).toBool();
        cell.italic = o.value(QStringLiteral("italic")).toBool();
        cell.underline = o.value(QStringLiteral("underline")).toBool();
        cell.wrap = o.value(QStringLiteral("wrap")).toBool();
        // These defaults stand for what cellJson leaves out: left across, centre down.
        cell.hAlign = o.value(QStringLiteral("h")).toInt(1);
        cell.vAlign = o.value(QStringLiteral("v")).toInt(2);
        const QJsonArray b = o.value(QStringLiteral("border")).toArray();
        // A border list of another length is ignored and the cell keeps its lines, none in a new
        // sheet.
        if (b.size() == 4)
            for (int i = 0; i < 4; ++i)
                cell.border[i] = clampStyle(b[i].toInt(-1));
        cell.format = o.value(QStringLiteral("format")).toString();
        readCellLook(o, cell);
    }
    // Comes after the sheet has its size, which the position checks rely on. The message is
    // already set when this fails.
    if (!readObjects(root, s, error))
        return false;
    // The one place where the caller's sheet changes; each return false above leaves it untouched.
    sheet = std::move(s);
    return true;
}

bool ReadTabFile(const QString& path, Sheet& sheet, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // Asked before readAll, so that an oversized file is not pulled into memory. FromTabBytes
    // applies the same limit to bytes that don't come from a file.
    if (f.size() > kMaxTemplateBytes)
        return refuse(error, tooLargeText());
    return FromTabBytes(f.readAll(), sheet, error);
}

bool WriteTabFile(const QString& path, const Sheet& sheet, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save
    // leaves the previous template intact.
    QSaveFile f(path);
    // The order matters: commit is reached only when opening and writing succeeded, and without it
    // the temporary file is discarded.
    if (!f.open(QIODevice::WriteOnly) || f.write(ToTabBytes(sheet)) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

// Takes the cell values of the first worksheet as text. Fonts, lines, merges and column widths are
// not imported; the new sheet's defaults apply.
bool ReadXlsFile(const QString& path, Sheet& sheet, QString* error)
{
    const void* handle = nullptr;
    const QByteArray name = QFile::encodeName(path);
    // Each early exit after this point goes through here, so that an open workbook is closed; the
    // null check covers a failed open.
    auto fail = [&](const QString& why) {
        if (handle)
            freexl_close(handle);
        if (error)
            *error = why;
        return false;
    };
    if (freexl_open(name.constData(), &handle) != FREEXL_OK)
        return fail(QStringLiteral("无法读取电子表格文件"));
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        return fail(QStringLiteral("电子表格文件没有工作表"));
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK)
        return fail(QStringLiteral("无法读取工作表"));
    // FreeXL reports the size before any cell is fetched, so an oversized worksheet is refused
    // before the sheet is built.
    if (!sizeAllowed(rows, cols))
        return fail(tooLargeText());
    Sheet s(static_cast<int>(rows), cols);
    for (int r = 0; r < s.Rows(); ++r)
        for (int c = 0; c < s.Cols(); ++c) {
            FreeXL_CellValue v;
            // A cell that can't be read stays empty and the import goes on.
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                continue;
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT:
                text = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                // Fifteen significant digits hide the rounding noise of binary fractions:
                // 0.30000000000000004 becomes "0.3".
                text = QString::number(v.value.double_value, 'g', 15);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // Dates and times arrive from FreeXL as text already. fromUtf8 copies the
                // characters, so the sheet doesn't depend on the workbook once it is closed.
                text = QString::fromUtf8(v.value.text_value);
                break;
            default:
                break;
            }
            // FreeXL counts from 0 and the sheet from 1. Overlong text is cut by SetText here,
            // whereas a template holding such text is refused.
            s.SetText(r + 1, c + 1, text);
        }
    // The successful path doesn't pass through fail, so it has to close the workbook itself.
    freexl_close(handle);
    sheet = std::move(s);
    return true;
}

}  // namespace report
