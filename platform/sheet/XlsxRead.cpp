/*
 * Reads .xlsx packages as streamed XML, one part at a time. readBook joins the workbook's sheet
 * list with its relationships to find each sheet's part; XlsxReadSheet then loads the shared
 * strings and date styles before the sheet itself, because cells refer to both by index. One
 * Budget runs through the strings and the cells, so the limits hold for the reading as a whole.
 * Parser and package errors surface through partRead once a part's loop has ended.
 */
#include "platform/sheet/XlsxRead.h"

#include "platform/sheet/XlsxText.h"
#include "platform/sheet/ZipRead.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QTime>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace sheet {

namespace {

// The longest run of character data, or of one tag, that a part may hold: a
// cell of the longest text, every character escaped, fits several times over.
constexpr qint64 kMaxRunBytes = 1 << 20;

// One part of the package opened for reading; false (error set) when it is
// missing and required, or cannot be read. A missing optional part stays closed.
bool openPart(const ZipRead& zip, const QString& name, ZipPart& part, QString& error, bool required = true)
{
    // A missing optional part returns true with the error untouched, so callers that pass required
    // as false must ask isOpen() before reading.
    switch (part.Open(zip, name, kMaxPartBytes, kMaxRunBytes)) {
    case ZipRead::Status::Ok:
        return true;
    case ZipRead::Status::Missing:
        if (required)
            error = BadFileText();
        return !required;
    case ZipRead::Status::TooLarge:
        error = TooLargeText();
        return false;
    default:
        error = BadFileText();
        return false;
    }
}

// After reading a part as XML: false (error set) when the part went over a
// limit, was damaged or held no well-formed XML.
bool partRead(const QXmlStreamReader& r, const ZipPart& part, QString& error)
{
    // The size limit is tested first because XML cut short by it also fails to parse, and would
    // otherwise be reported as a damaged file.
    if (part.Status() == ZipRead::Status::TooLarge) {
        error = TooLargeText();
        return false;
    }
    if (r.hasError() || part.Status() != ZipRead::Status::Ok) {
        error = BadFileText();
        return false;
    }
    return true;
}

// Both lists grow together in readBook, so one sheet index serves for either.
struct Book {
    QStringList names;
    QStringList parts;  // the sheet part of each name
};

// Turns a relationship target into a package name, which has no leading slash:
// "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" both give "xl/worksheets/sheet1.xml".
QString partPath(const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

bool readBook(const ZipRead& zip, Book& book, QString& error)
{
    // Relationship id to target. It is filled first because the workbook part names its sheets'
    // parts only by these ids.
    QHash<QString, QString> targets;
    {
        ZipPart rels;
        if (!openPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), rels, error))
            return false;
        QXmlStreamReader r(&rels);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("Relationship") && targets.size() < kMaxCols)
                targets.insert(r.attributes().value(QLatin1String("Id")).toString(),
                               r.attributes().value(QLatin1String("Target")).toString());
        }
        if (!partRead(r, rels, error))
            return false;
    }
    ZipPart workbook;
    if (!openPart(zip, QStringLiteral("xl/workbook.xml"), workbook, error))
        return false;
    QXmlStreamReader w(&workbook);
    while (!w.atEnd()) {
        w.readNext();
        if (w.isStartElement() && w.name() == QLatin1String("sheet") && book.names.size() < kMaxCols) {
            QString id;
            // Matched by local name, so the id is found whatever prefix the file binds to the
            // relationships namespace; sheetId is a different local name and does not match.
            for (const QXmlStreamAttribute& a : w.attributes())
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
            // A sheet whose id has no relationship is left out of both lists, and the sheets after
            // it move up by one index.
            if (!targets.contains(id))
                continue;
            book.names << w.attributes().value(QLatin1String("name")).toString();
            book.parts << partPath(targets.value(id));
        }
    }
    return partRead(w, workbook, error);
}

// Whether a number format shows a date or time.
bool isDateFormat(int id, const QString& code)
{
    // Ids in these ranges count as dates without a look at the code, since built-in formats need
    // no entry in the styles part.
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    // Looks for a date letter outside quotes and brackets. "yyyy-mm-dd" matches at once, [Red]0
    // does not because the bracket with its d is skipped, and [h]:mm still matches by its m.
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char('[') ) {
            const int end = code.indexOf(QLatin1Char(']'), i);
            // An unclosed bracket ends the search, and the format counts as no date.
            if (end < 0)
                break;
            i = end;
        } else if (!quoted && QStringLiteral("ymdhsYMDHS").contains(c))
            return true;
    }
    return false;
}

// The style indexes whose number format is a date.
QSet<int> dateStyles(const ZipRead& zip)
{
    QSet<int> out;
    ZipPart styles;
    QString ignored;
    // Styles that are missing or cannot be opened do not refuse the sheet: the set stays empty and
    // dates come out as their serial numbers.
    if (!openPart(zip, QStringLiteral("xl/styles.xml"), styles, ignored, false) || !styles.isOpen())
        return out;
    QHash<int, QString> codes;
    QXmlStreamReader r(&styles);
    // Only xf elements inside cellXfs are counted. The styles part also holds xf elements under
    // cellStyleXfs, and counting those would shift the index that a cell's s attribute refers to.
    bool inXfs = false;
    int xf = 0;
    while (!r.atEnd() && xf < kMaxCols) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("numFmt") && codes.size() < kMaxCols)
                codes.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                             r.attributes().value(QLatin1String("formatCode")).toString());
            else if (r.name() == QLatin1String("cellXfs"))
                inXfs = true;
            else if (inXfs && r.name() == QLatin1String("xf")) {
                const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
                // The custom codes are known by now, because numFmts stands before cellXfs in a
                // styles part; an id without a code is judged by its number alone.
                if (isDateFormat(id, codes.value(id)))
                    out.insert(xf);
                // Every xf moves the index on, date or not, since cells count them all.
                ++xf;
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("cellXfs")) {
            inXfs = false;
        }
    }
    return out;
}

// What one sheet's reading may take: cells (the empty ones before a cell
// included, and the shared strings) and characters of text.
struct Budget {
    qint64 cells = 0;
    qint64 chars = 0;
    // Amounts are added even when the answer is false, so a refusal is final and the callers stop
    // reading.
    bool Take(qint64 cellCount, qint64 charCount)
    {
        cells += cellCount;
        chars += charCount;
        return cells <= kMaxCells && chars <= kMaxTextChars;
    }
};

// Appends a run of text to a cell's text; false past the longest cell.
bool appendText(QString& to, const QString& run)
{
    // Tested before joining, so the text never grows past the limit.
    if (to.size() + run.size() > kMaxCellChars)
        return false;
    to += run;
    return true;
}

bool sharedStrings(const ZipRead& zip, QStringList& out, Budget& budget, QString& error)
{
    out.clear();
    ZipPart part;
    if (!openPart(zip, QStringLiteral("xl/sharedStrings.xml"), part, error, false))
        return false;
    // A workbook without this part gives an empty list and no error; a cell that still points into
    // it is refused later by the index check in XlsxReadSheet.
    if (!part.isOpen())
        return true;
    QXmlStreamReader r(&part);
    QString current;
    bool inSi = false;
    // Above zero inside rPh, the phonetic guide to a string, whose t elements are not part of the
    // cell's text.
    int skipDepth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (r.name() == QLatin1String("rPh")) {
                ++skipDepth;
            } else if (inSi && !skipDepth && r.name() == QLatin1String("t")) {
                // Rich text splits one string into several t runs, which are joined here until the
                // si element ends.
                if (!appendText(current, r.readElementText())) {
                    error = TooLargeText();
                    return false;
                }
            }
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("rPh")) {
                --skipDepth;
            } else if (r.name() == QLatin1String("si")) {
                inSi = false;
                if (!budget.Take(1, current.size())) {
                    error = TooLargeText();
                    return false;
                }
                // Empty strings are appended too, since cells refer to strings by position.
                // Unescaping waits until the runs are joined.
                out << UnescapeXlsxText(current);
            }
        }
    }
    return partRead(r, part, error);
}

QString numberText(const QString& raw, bool isDate)
{
    bool ok = false;
    const double v = raw.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return raw;
    // The upper bound is the day after 9999-12-31; serials outside the range, negative ones
    // included, fall through to plain numbers.
    if (isDate && v >= 0 && v < 2958466) {
        // Serial days from 1899-12-30 (the 1900 leap-year slip included).
        const double days = std::floor(v);
        const QDate d = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
        // The fraction of a day rounded to whole seconds. 45292 gives 2024-01-01, 45292.5 gives
        // 2024-01-01 12:00:00, and 0.25, having no day part, gives 06:00:00.
        const int seconds = static_cast<int>(std::lround((v - days) * 86400.0));
        if (seconds == 0)
            return d.toString(QStringLiteral("yyyy-MM-dd"));
        if (days == 0)
            return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss"));
        return QDateTime(d, QTime(0, 0)).addSecs(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}

// The column index (0-based) of a cell reference such as "AB12"; -1 when none.
int refColumn(QStringView ref)
{
    // Counts as ColumnNumber does, less one: "AB12" goes 1, then 1 * 26 + 2 = 28, and returns 27.
    // More than three letters return -2, which the caller refuses, while -1 means the cell names
    // no column.
    int n = 0;
    int letters = 0;
    for (QChar c : ref) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            n = n * 26 + (c.unicode() - u'A' + 1);
            if (++letters > 3)
                return -2;
        } else {
            break;
        }
    }
    return letters ? n - 1 : -1;
}

// The package opened and its sheets listed.
bool openBook(const QString& path, ZipRead& zip, Book& book, QString& error)
{
    // The package is the caller's and stays open, since XlsxReadSheet goes on to read more parts
    // from it.
    if (!zip.Open(path)) {
        error = BadFileText();
        return false;
    }
    return readBook(zip, book, error);
}

}  // namespace

// Works on a package the caller has already opened; the list is replaced only on success.
bool XlsxSheetParts(const ZipRead& zip, QStringList& parts, QString& error)
{
    Book book;
    if (!readBook(zip, book, error))
        return false;
    parts = book.parts;
    return true;
}

bool XlsxSheetNames(const QString& path, QStringList& names, QString& error)
{
    names.clear();
    ZipRead zip;
    Book book;
    if (!openBook(path, zip, book, error))
        return false;
    names = book.names;
    return true;
}

bool XlsxReadSheet(const QString& path, int index, Rows& rows, QString& error, SheetPage* page)
{
    rows.clear();
    if (page)
        *page = SheetPage{};
    ZipRead zip;
    Book book;
    if (!openBook(path, zip, book, error))
        return false;
    if (index < 0 || index >= book.parts.size()) {
        error = BadFileText();
        return false;
    }
    // Shared by the string table and the cells, so a large table leaves less room for the sheet.
    Budget budget;
    QStringList strings;
    if (!sharedStrings(zip, strings, budget, error))
        return false;
    const QSet<int> dates = dateStyles(zip);
    ZipPart part;
    if (!openPart(zip, book.parts.at(index), part, error))
        return false;

    QXmlStreamReader r(&part);
    int rowIndex = -1;
    // Drops the rows gathered so far, so that a refusal does not hand over part of a sheet.
    auto fail = [&](const QString& why) {
        rows.clear();
        error = why;
        return false;
    };
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("row")) {
            bool numbered = false;
            const int n = r.attributes().value(QLatin1String("r")).toInt(&numbered);
            // A row without a number follows the one before it.
            rowIndex = numbered && n > 0 ? n - 1 : rowIndex + 1;
            // The list already reaches the previous row, so a repeated or backward row number
            // lands inside it and is refused.
            if (rowIndex < rows.size())
                return fail(BadFileText());
            if (rowIndex >= kMaxRows)
                return fail(TooLargeText());
            // Fills gaps with empty rows: after row 1, a row numbered 4 adds rows 2 and 3 as well
            // as its own.
            while (rows.size() <= rowIndex)
                rows << QStringList();
            const QStringView hidden = r.attributes().value(QLatin1String("hidden"));
            if (page && (hidden == QLatin1String("1") || hidden == QLatin1String("true")))
                page->hiddenRows << rowIndex + 1;
        } else if (r.name() == QLatin1String("pageMargins")) {
            if (page) {
                static const char* const kSides[6] = {"header", "footer", "top", "bottom", "left", "right"};
                // An attribute the file leaves out reads as 0.
                for (int i = 0; i < 6; ++i)
                    page->margins[i] = r.attributes().value(QLatin1String(kSides[i])).toDouble();
                page->hasMargins = true;
            }
        } else if (r.name() == QLatin1String("c")) {
            if (rows.isEmpty())
                return fail(BadFileText());
            // The reference stays valid through the cell, as no row is added before the next row
            // element.
            QStringList& cellsOfRow = rows.last();
            const QXmlStreamAttributes a = r.attributes();
            const QString type = a.value(QLatin1String("t")).toString();
            int col = refColumn(a.value(QLatin1String("r")));
            // A cell without a reference takes the next free column of its row.
            if (col == -1)
                col = cellsOfRow.size();
            if (col < -1)
                return fail(BadFileText());
            // The empty cells before this one are kept too, and count.
            if (col >= kMaxCols || !budget.Take(std::max<qint64>(col + 1 - cellsOfRow.size(), 0), 0))
                return fail(TooLargeText());
            const int style = a.value(QLatin1String("s")).toInt();
            QString value;
            // The cell's children: <v>, <f> (ignored) and <is><t>.
            while (!r.atEnd()) {
                r.readNext();
                if (r.isEndElement() && r.name() == QLatin1String("c"))
                    break;
                if (!r.isStartElement())
                    continue;
                if (r.name() == QLatin1String("v")) {
                    // Reading the text also consumes the closing tag of v, so the loop still meets
                    // the end of c. A v replaces the value, while t runs add to it.
                    value = r.readElementText();
                    if (value.size() > kMaxCellChars)
                        return fail(TooLargeText());
                } else if (r.name() == QLatin1String("t") && !appendText(value, r.readElementText())) {
                    return fail(TooLargeText());
                }
            }
            QString text;
            if (type == QLatin1String("s")) {
                bool okIndex = false;
                // The value is a position in the shared strings, not the text itself; anything
                // outside the list means a damaged file.
                const int i = value.toInt(&okIndex);
                if (!okIndex || i < 0 || i >= strings.size())
                    return fail(BadFileText());
                text = strings.at(i);
            } else if (type == QLatin1String("b")) {
                text = value.trimmed() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
            } else if (type == QLatin1String("e") || type == QLatin1String("str")
                       || type == QLatin1String("inlineStr")) {
                text = UnescapeXlsxText(value);
            } else {
                // The style matters only for plain numbers; the other types have said what they
                // are.
                text = value.isEmpty() ? QString() : numberText(value, dates.contains(style));
            }
            // Shared strings were charged when their table was read, so repeated use of one costs
            // no further characters.
            if (type != QLatin1String("s") && !budget.Take(0, text.size()))
                return fail(TooLargeText());
            // For cell E after a lone A this adds three empty cells before the value, the four
            // cells already charged above.
            while (cellsOfRow.size() < col)
                cellsOfRow << QString();
            // A column given twice in a row keeps the later value.
            if (col < cellsOfRow.size())
                cellsOfRow[col] = text;
            else
                cellsOfRow << text;
        }
    }
    // A parser error also ends the loop, so only this check tells a complete sheet from a broken
    // one.
    if (!partRead(r, part, error)) {
        rows.clear();
        return false;
    }
    // Trailing empty cells and rows carry nothing.
    for (QStringList& row : rows)
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
    // Blank rows between filled ones stay, so a row's number remains its index plus one. The
    // hidden rows are not trimmed along and may name rows past the end.
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return true;
}

}  // namespace sheet
