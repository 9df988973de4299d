/*
 * Turns rows of text into .xlsx files through libxlsxwriter, either whole in WriteXlsx or row by
 * row in XlsxRowsWriter. Both use the same writeRow and format caches, and both write to a ".part"
 * file that placeFile moves to the target once the workbook has closed without error. WriteXlsx
 * fills each sheet with cells, merges and page breaks, then defines the names, closes the book and
 * adds the shapes to the closed file. XlsxRowsWriter opens its book in the constructor, takes rows
 * through Add and sets the column widths in Finish, which must come last because it gives the book
 * up.
 */
#include "platform/sheet/XlsxWrite.h"

#include "platform/sheet/XlsxText.h"

#include <xlsxwriter.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace sheet {

namespace {

// A sheet name as the spreadsheet programs accept it.
QString sheetName(const QString& name, int index)
{
    // Forbidden characters go before the cut to 31, so they use up none of the length: "a/b" gives
    // "ab". A name made only of them becomes "Sheet1" at index 0. Two sheets can still get the
    // same name here; the callers deal with a name the library refuses.
    QString s = name;
    for (QChar c : QStringLiteral("[]:*?/\\"))
        s.remove(c);
    s = s.left(31);
    return s.isEmpty() ? QStringLiteral("Sheet") + QString::number(index + 1) : s;
}

}  // namespace

// Named: XlsxRowsWriter::Book holds them.
namespace detail {

// The number formats of a workbook, made once each.
class NumberFormats {
public:
    explicit NumberFormats(lxw_workbook* book) : mBook(book) {}
    // Null for an empty code, which the library takes as no format. The formats belong to the
    // workbook and are freed with it, so no pointer from here may be used once the book is closed.
    lxw_format* Of(const QString& code)
    {
        if (code.isEmpty())
            return nullptr;
        // QHash::value gives a null pointer for a code not yet made, so one lookup both tests and
        // fetches.
        if (lxw_format* f = mMade.value(code))
            return f;
        lxw_format* f = workbook_add_format(mBook);
        format_set_num_format(f, code.toUtf8().constData());
        mMade.insert(code, f);
        return f;
    }

private:
    lxw_workbook* mBook;
    QHash<QString, lxw_format*> mMade;
};

// The number formats of a sheet's columns, worked out once a column: the
// column's pattern, and when its decimals are all optional, the pattern
// without them for the values that need none (as XlsxNumberFormat gives).
class ColumnFormats {
public:
    ColumnFormats(NumberFormats& numbers, const QStringList& patterns) : mNumbers(numbers), mPatterns(patterns) {}
    // The format for one value of a 0-based column. The pattern is parsed on the column's first
    // use; after that only the choice between the full and the bare format depends on the value.
    lxw_format* Of(int col, double value)
    {
        if (col >= static_cast<int>(mCols.size()))
            mCols.resize(col + 1);
        Column& c = mCols[col];
        if (!c.read)
            read(c, mPatterns.value(col));
        // Bare when the value, rounded to the decimals the pattern allows, is whole. With "0.##"
        // the scale is 100: 4 gives 400, remainder 0, so "0"; 4.5 gives 450, remainder 50, so
        // "0.##"; 4.004 rounds to 400 and is bare too. Percent values are scaled by 100 first, as
        // they are shown. XlsxNumberFormat applies the same rule, so the two must change together.
        const bool bare = c.scale != 0 && std::fmod(std::round(std::abs(c.percent ? value * 100 : value) * c.scale), c.scale) == 0;
        // Each made when first written, as the cells ask for them.
        lxw_format*& f = bare ? c.bare : c.full;
        // A column without a pattern keeps a null here and asks again for each value, which
        // NumberFormats answers at once.
        if (!f)
            f = mNumbers.Of(bare ? c.barePattern : c.pattern);
        return f;
    }

private:
    struct Column {
        bool read = false;
        QString pattern, barePattern;
        lxw_format* full = nullptr;
        lxw_format* bare = nullptr;
        double scale = 0;  // 0: the pattern whatever the value
        bool percent = false;
    };
    // Splits a pattern into what Of needs. Each early return leaves scale at 0, which makes Of use
    // the full pattern for every value.
    static void read(Column& c, const QString& pattern)
    {
        c.read = true;
        c.pattern = pattern;
        c.percent = pattern.endsWith(QLatin1Char('%'));
        const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return;
        // The text between the point and a closing "%": "0.##%" gives "##".
        const QString decimals = pattern.mid(dot + 1, pattern.size() - dot - 1 - (c.percent ? 1 : 0));
        // One "0" among the decimals, as in "0.0#", is a digit that shows for every value, so no
        // bare point can appear and no second pattern is needed.
        if (decimals.isEmpty() || decimals.count(QLatin1Char('#')) != decimals.size())
            return;
        c.scale = std::pow(10.0, static_cast<double>(decimals.size()));
        // "0.##%" becomes "0%", the percent sign put back after the cut at the point.
        c.barePattern = pattern.left(dot) + (c.percent ? QStringLiteral("%") : QString());
    }

    NumberFormats& mNumbers;
    QStringList mPatterns;
    std::vector<Column> mCols;
};

// The cell formats of a workbook, made once each.
class CellFormats {
public:
    explicit CellFormats(lxw_workbook* book) : mBook(book) {}
    // Null for the default style, so plain cells carry no format. Otherwise equal styles share one
    // format, found by a number packed from the style's fields.
    lxw_format* Of(const CellStyle& style)
    {
        if (style == CellStyle{})
            return nullptr;
        // Wrap takes the lowest bit, vertical centring the next, and the alignment the rest:
        // centred both ways and wrapped is 2 * 4 + 2 + 1 = 11. A new field in CellStyle needs room
        // in this key, or different styles would share a format.
        const int key = style.hAlign * 4 + (style.vCenter ? 2 : 0) + (style.wrap ? 1 : 0);
        if (lxw_format* f = mMade.value(key))
            return f;
        // In the order of CellStyle::hAlign, which is the index into it.
        static const uint8_t kAlign[] = {LXW_ALIGN_NONE, LXW_ALIGN_LEFT, LXW_ALIGN_CENTER, LXW_ALIGN_RIGHT,
                                         LXW_ALIGN_JUSTIFY};
        lxw_format* f = workbook_add_format(mBook);
        // Keeps the index within kAlign; an alignment outside 1 to 4 is left unset.
        if (style.hAlign > 0 && style.hAlign < 5)
            format_set_align(f, kAlign[style.hAlign]);
        if (style.vCenter)
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (style.wrap)
            format_set_text_wrap(f);
        mMade.insert(key, f);
        return f;
    }

private:
    lxw_workbook* mBook;
    QHash<int, lxw_format*> mMade;
};

// The formats a sheet's cells are written in.
struct SheetFormats {
    // Owned by the workbook. The column formats belong to one sheet, while the cell formats are
    // shared by the whole book and must outlive this struct.
    lxw_format* header;
    ColumnFormats numbers;
    CellFormats& cells;
};

}  // namespace detail

namespace {

// "='Sheet'!$B$5:$C$6", or "='Sheet'!$B:$B" for whole columns.
QString blockReference(const QString& sheet, const CellBlock& b)
{
    // A quote within a quoted sheet name is doubled, so a sheet called It's is written 'It''s'.
    QString ref = QStringLiteral("='") + QString(sheet).replace(QLatin1Char('\''), QStringLiteral("''")) + QStringLiteral("'!");
    const auto cell = [&b](int row, int col) {
        // Leaves the row out when the block stands for whole columns, giving "$B" rather than
        // "$B$0".
        return QLatin1Char('$') + ColumnLetters(col) + (b.row1 > 0 ? QLatin1Char('$') + QString::number(row) : QString());
    };
    ref += cell(b.row1, b.col1);
    // A single cell needs no second corner, but a whole column does even when it is only one:
    // "$B:$B".
    if (b.row1 == 0 || b.row2 != b.row1 || b.col2 != b.col1)
        ref += QLatin1Char(':') + cell(b.row2, b.col2);
    return ref;
}

// Where a workbook is written first, beside the target, so that a failed
// export leaves no half file.
QString partFile(const QString& path)
{
    const QString temp = path + QStringLiteral(".part");
    // A part file left by an earlier run goes first.
    QFile::remove(temp);
    return temp;
}

// A workbook written to `temp`; with `constantMemory` each row goes to a
// temporary file as the next one is begun.
lxw_workbook* openBook(const QString& temp, bool constantMemory)
{
    lxw_workbook_options options = {};
    // Rows sent out this way cannot be returned to, so callers must write them in ascending order.
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    options.use_zip64 = LXW_FALSE;
    const QByteArray tempName = QFile::encodeName(temp);
    return workbook_new_opt(tempName.constData(), &options);
}

// Header rows: bold on a grey fill, framed.
lxw_format* headerFormat(lxw_workbook* book)
{
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_bg_color(header, 0xE0E0E0);
    format_set_border(header, LXW_BORDER_THIN);
    return header;
}

// The written workbook put in the target's place.
bool placeFile(const QString& temp, const QString& path, QString& error)
{
    // QFile::rename does not overwrite, so the old target has to go before the new file can take
    // its name.
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        error = CannotWriteText(path);
        return false;
    }
    return true;
}

// Whether the rows a sheet has streamed to its temporary file all got there:
// the writer does not notice a full disk losing them.
bool rowsKept(lxw_worksheet* ws)
{
    // Null when the book was not opened for constant memory; there is then no stream to check and
    // the answer is true.
    FILE* rows = ws ? ws->optimize_tmpfile : nullptr;
    // Flushing forces out what is still buffered, so a write that fails only now is noticed as
    // well.
    return !rows || (std::fflush(rows) == 0 && !std::ferror(rows));
}

// Column widths sized to their contents look at this many rows.
constexpr int kWidthSample = 2000;

// How wide a text shows, in characters: wide characters count twice.
int textWidth(const QString& text)
{
    int len = 0;
    for (QChar ch : text)
        len += ch.unicode() > 0x2E80 ? 2 : 1;
    return len;
}

// The width of a column sized to its longest text.
double widthFor(int longest)
{
    // Two characters of room, kept within 6 and 60: a longest text of 10 gives 12, an empty column
    // 6, and one of 100 characters 60.
    return std::clamp(longest + 2, 6, 60);
}

// The height a 1-based row is given; 0: the default.
double heightOf(const SheetOut& out, int row)
{
    // A row's own entry wins even when it is 0, so a single row can go back to the default while
    // rowHeight sets the others.
    return out.rowHeights.value(row, out.rowHeight);
}

// The height and hiding of a 1-based row.
void setRow(lxw_worksheet* ws, const SheetOut& out, int row)
{
    const double height = heightOf(out, row);
    if (out.hiddenRows.contains(row)) {
        lxw_row_col_options hidden = {};
        hidden.hidden = LXW_TRUE;
        // The call that hides a row also takes a height, so the library's default is passed when
        // none was given.
        worksheet_set_row_opt(ws, static_cast<lxw_row_t>(row - 1), height > 0 ? height : LXW_DEF_ROW_HEIGHT, nullptr,
                              &hidden);
    } else if (height > 0) {
        worksheet_set_row(ws, static_cast<lxw_row_t>(row - 1), height, nullptr);
    }
}

// Zero-ended 0-based break positions before the given 1-based rows or columns.
template <typename T>
std::vector<T> breaksOf(const QList<int>& before, int limit)
{
    std::vector<T> out;
    // A break before row 5 becomes 4, the count of rows above it. Row 1 is dropped because it
    // would give 0, which ends the list early. {10, 5, 5, 1} comes out as {4, 9, 0}.
    for (int b : before)
        if (b > 1 && b <= limit)
            out.push_back(static_cast<T>(b - 1));
    // std::unique removes only neighbours that are equal, so the sort has to come first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    out.push_back(0);
    return out;
}

// Writes the 0-based row `r` of `row`'s texts, its first `cols` cells: header
// rows bold, numbers of the numeric columns as numbers.
lxw_error writeRow(lxw_worksheet* ws, const SheetOut& out, int r, const QStringList& row, int cols,
                   detail::SheetFormats& formats)
{
    const bool isHeader = r < out.headerRows;
    // Set before the cells, since a streamed row is gone once the next one begins.
    setRow(ws, out, r + 1);
    lxw_error written = LXW_NO_ERROR;
    // Stops at the first cell that fails, so the error returned is that cell's.
    for (int c = 0; c < row.size() && c < cols && written == LXW_NO_ERROR; ++c) {
        const QString& text = row.at(c);
        const auto rr = static_cast<lxw_row_t>(r);
        const auto cc = static_cast<lxw_col_t>(c);
        // Styles are kept by 1-based row and column. The empty test spares sheets without styles a
        // lookup for each cell.
        lxw_format* style = out.styles.isEmpty() ? nullptr : formats.cells.Of(out.styles.value({r + 1, c + 1}));
        double number = 0;
        // Text in a numeric column that does not read as a number falls through and is written as
        // text. A number takes its column's format, not the cell's style.
        if (!isHeader && c < out.numeric.size() && out.numeric.at(c) && ShownNumber(text.trimmed(), &number)) {
            written = worksheet_write_number(ws, rr, cc, number, formats.numbers.Of(c, number));
        } else if (!text.isEmpty() || isHeader) {
            const QByteArray utf8 = EscapeXlsxText(text).toUtf8();
            written = worksheet_write_string(ws, rr, cc, utf8.constData(), isHeader ? formats.header : style);
        } else if (style) {
            written = worksheet_write_blank(ws, rr, cc, style);
        }
    }
    return written;
}

lxw_error writeRow(lxw_worksheet* ws, const SheetOut& out, int r, int cols, detail::SheetFormats& formats)
{
    return writeRow(ws, out, r, out.rows.at(r), cols, formats);
}

}  // namespace

QString CannotWriteText(const QString& path)
{
    return QStringLiteral("文件") + path + QStringLiteral("无法写入！");
}

QString XlsxNumberFormat(const QString& pattern, double value)
{
    // The same test as ColumnFormats makes, for a single value: "0.#%" with 0.12 gives 12 * 10 =
    // 120, remainder 0 by 10, so "0%"; 0.123 gives 123, remainder 3, and keeps "0.#%".
    const bool percent = pattern.endsWith(QLatin1Char('%'));
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return pattern;
    const QString decimals = pattern.mid(dot + 1, pattern.size() - dot - 1 - (percent ? 1 : 0));
    if (decimals.isEmpty() || decimals.count(QLatin1Char('#')) != decimals.size())
        return pattern;
    const double scale = std::pow(10.0, static_cast<double>(decimals.size()));
    const double shown = std::round(std::abs(percent ? value * 100 : value) * scale);
    if (std::fmod(shown, scale) != 0)
        return pattern;
    return pattern.left(dot) + (percent ? QStringLiteral("%") : QString());
}

bool WriteXlsx(const QString& path, const QList<SheetOut>& sheets, QString& error)
{
    const QString temp = partFile(path);
    // Merged blocks are written after their cells, which a stream of rows cannot take.
    bool merges = false;
    for (const SheetOut& out : sheets)
        merges = merges || !out.merges.isEmpty();
    // One sheet with merges is enough to keep the whole book in memory, since the option belongs
    // to the workbook.
    lxw_workbook* book = openBook(temp, !merges);
    if (!book) {
        error = CannotWriteText(path);
        return false;
    }
    lxw_format* header = headerFormat(book);
    detail::NumberFormats numberFormats(book);
    detail::CellFormats cellFormats(book);
    QStringList sheetNames;
    QList<SheetLayout> layouts;
    // Carried across all sheets: after the first error no more cells are written, but the loop
    // runs on and the book is still closed below.
    lxw_error written = LXW_NO_ERROR;
    for (int s = 0; s < sheets.size(); ++s) {
        const SheetOut& out = sheets.at(s);
        lxw_worksheet* ws = workbook_add_worksheet(book, sheetName(out.name, s).toUtf8().constData());
        // The library refuses a name already in use or not valid; a null name makes it choose one
        // of its own.
        if (!ws)
            ws = workbook_add_worksheet(book, nullptr);
        // The name as the library took it, which the references of defined names must use.
        sheetNames << (ws && ws->name ? QString::fromUtf8(ws->name) : sheetName(out.name, s));
        if (out.margins[0] || out.margins[1] || out.margins[2] || out.margins[3] || out.margins[4] || out.margins[5]) {
            // The library takes left, right, top, bottom, while SheetOut::margins starts with
            // header, footer, top, bottom.
            worksheet_set_margins(ws, out.margins[4], out.margins[5], out.margins[2], out.margins[3]);
            lxw_header_footer_options hf = {};
            hf.margin = out.margins[0];
            worksheet_set_header_opt(ws, "", &hf);
            hf.margin = out.margins[1];
            worksheet_set_footer_opt(ws, "", &hf);
        }
        int cols = 0;
        for (const QStringList& row : out.rows)
            cols = std::max(cols, static_cast<int>(row.size()));
        cols = std::min(cols, kMaxCols);
        // Where the shapes are anchored: the columns and rows as written.
        SheetLayout layout;
        // Captures the element of `sheets`, not a copy. That holds because `sheets` outlives
        // `layouts`, which AddShapes uses after this loop. A hidden row counts as height 0.
        layout.rowHeight = [&out](int row) {
            if (out.hiddenRows.contains(row))
                return 0.0;
            const double height = heightOf(out, row);
            return height > 0 ? height : kDefaultRowHeight;
        };
        // Widths: given, or from the longest text (wide characters count twice).
        for (int c = 0; c < cols; ++c) {
            double width = c < out.widths.size() ? out.widths.at(c) : 0;
            if (width <= 0) {
                int longest = 0;
                const int sample = std::min(static_cast<int>(out.rows.size()), kWidthSample);
                for (int r = 0; r < sample; ++r)
                    longest = std::max(longest, textWidth(out.rows.at(r).value(c)));
                width = widthFor(longest);
            }
            worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, nullptr);
            layout.widths << width;
        }
        layouts << layout;
        if (out.headerRows > 0 && cols > 0)
            worksheet_freeze_panes(ws, static_cast<lxw_row_t>(out.headerRows), 0);
        // Made anew for each sheet, since the patterns go by column, while the number formats
        // beneath are shared by the book.
        detail::SheetFormats formats{header, detail::ColumnFormats(numberFormats, out.formats), cellFormats};
        for (int r = 0; r < out.rows.size() && r < kMaxRows && written == LXW_NO_ERROR; ++r)
            written = writeRow(ws, out, r, cols, formats);
        // The lost rows raised no error of their own, so one is set here to make the export fail.
        if (written == LXW_NO_ERROR && !rowsKept(ws))
            written = LXW_ERROR_CREATING_TMPFILE;
        // Rows past the last filled one keep their own heights and hiding.
        QList<int> beyond = out.rowHeights.keys() + out.hiddenRows;
        // The keys of a hash come in no order, and streamed rows must go upwards. A row with both
        // a height and hiding is listed twice and must be set once.
        std::sort(beyond.begin(), beyond.end());
        beyond.erase(std::unique(beyond.begin(), beyond.end()), beyond.end());
        // Rows up to the last filled one got their height in writeRow.
        for (int row : beyond)
            if (row > out.rows.size() && row <= kMaxRows)
                setRow(ws, out, row);
        for (const CellBlock& m : out.merges) {
            // Blocks outside the sheet are passed over, whole-column blocks with row 0 among them.
            if (written != LXW_NO_ERROR || m.row1 < 1 || m.col1 < 1 || m.row2 > kMaxRows || m.col2 > kMaxCols)
                continue;
            // Merging writes the first cell again, so its text and style are handed over once
            // more.
            const QByteArray first = EscapeXlsxText(out.rows.value(m.row1 - 1).value(m.col1 - 1)).toUtf8();
            written = worksheet_merge_range(ws, static_cast<lxw_row_t>(m.row1 - 1), static_cast<lxw_col_t>(m.col1 - 1),
                                            static_cast<lxw_row_t>(m.row2 - 1), static_cast<lxw_col_t>(m.col2 - 1),
                                            first.constData(), cellFormats.Of(out.styles.value({m.row1, m.col1})));
        }
        if (!out.rowBreaks.isEmpty()) {
            const std::vector<lxw_row_t> breaks = breaksOf<lxw_row_t>(out.rowBreaks, kMaxRows);
            // The list holds at least its closing zero, so only a size above 1 means a break.
            if (breaks.size() > 1)
                worksheet_set_h_pagebreaks(ws, const_cast<lxw_row_t*>(breaks.data()));
        }
        if (!out.colBreaks.isEmpty()) {
            const std::vector<lxw_col_t> breaks = breaksOf<lxw_col_t>(out.colBreaks, kMaxCols);
            if (breaks.size() > 1)
                worksheet_set_v_pagebreaks(ws, const_cast<lxw_col_t*>(breaks.data()));
        }
    }
    // Names wait until all sheets exist and their final names are known.
    for (int s = 0; s < sheets.size() && written == LXW_NO_ERROR; ++s)
        for (const auto& [name, block] : sheets.at(s).names) {
            const QByteArray n = name.toUtf8();
            const QByteArray ref = blockReference(sheetNames.value(s), block).toUtf8();
            workbook_define_name(book, n.constData(), ref.constData());
        }
    // Closing also frees the book and its formats, so it happens after a failed write too. The
    // earlier error is the one reported.
    const lxw_error closed = workbook_close(book);
    const lxw_error rc = written != LXW_NO_ERROR ? written : closed;
    if (rc != LXW_NO_ERROR) {
        QFile::remove(temp);
        error = CannotWriteText(path) + QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    QList<QList<Shape>> shapes;
    for (const SheetOut& out : sheets)
        shapes << out.shapes;
    // The shapes go into the closed part file before it is moved, so the target appears only when
    // complete.
    if (!AddShapes(temp, shapes, layouts, error)) {
        QFile::remove(temp);
        error = CannotWriteText(path);
        return false;
    }
    return placeFile(temp, path, error);
}

struct XlsxRowsWriter::Book {
    // Members are built in the order they are declared: `formats` refers to `numbers` and `cells`
    // and must stay below them.
    Book(lxw_workbook* b, const QStringList& patterns)
        : book(b), numbers(b), cells(b), formats{headerFormat(b), detail::ColumnFormats(numbers, patterns), cells}
    {
    }
    // Not freed by this struct: Finish closes it, or the writer's destructor frees it.
    lxw_workbook* book;
    lxw_worksheet* sheet = nullptr;
    detail::NumberFormats numbers;
    detail::CellFormats cells;
    detail::SheetFormats formats;
};

XlsxRowsWriter::XlsxRowsWriter(const QString& path, const SheetOut& head)
    : mPath(path), mTemp(partFile(path)), mHead(head)
{
    // The copy keeps only the settings. The rows to write first are taken from `head` itself at
    // the end of the constructor.
    mHead.rows.clear();
    if (lxw_workbook* book = openBook(mTemp, true)) {
        mBook = std::make_unique<Book>(book, head.formats);
        mBook->sheet = workbook_add_worksheet(book, sheetName(head.name, 0).toUtf8().constData());
        if (!mBook->sheet)
            mBook->sheet = workbook_add_worksheet(book, nullptr);
    }
    // Without a book or a sheet, Add refuses all rows and Finish reports the error.
    mOk = mBook && mBook->sheet;
    Add(head.rows);
}

XlsxRowsWriter::~XlsxRowsWriter()
{
    // A book still held here was never finished; it is freed without being written out.
    if (mBook)
        lxw_workbook_free(mBook->book);
    // After a successful Finish the part file has been renamed, and this finds nothing.
    QFile::remove(mTemp);
}

bool XlsxRowsWriter::Add(const Rows& rows)
{
    if (!mOk)
        return false;
    for (const QStringList& row : rows) {
        // Rows past the sheet's limit are dropped without an error, as in WriteXlsx.
        if (!mOk || mNext >= kMaxRows)
            break;
        const int cols = std::min(static_cast<int>(row.size()), kMaxCols);
        mCols = std::max(mCols, cols);
        // The same sample as WriteXlsx uses, so both give a column the same width. The list only
        // grows, so a short row keeps the widths of the columns it lacks.
        if (mNext < kWidthSample) {
            mLongest.resize(std::max(mLongest.size(), static_cast<qsizetype>(cols)));
            for (int c = 0; c < cols; ++c)
                mLongest[c] = std::max(mLongest.at(c), textWidth(row.at(c)));
        }
        mOk = writeRow(mBook->sheet, mHead, mNext++, row, cols, mBook->formats) == LXW_NO_ERROR;
    }
    // Once false, mOk stays false: a lost row cannot be made good by later ones.
    mOk = mOk && rowsKept(mBook->sheet);
    return mOk;
}

bool XlsxRowsWriter::Finish(QString& error)
{
    // Also the answer to a second call, since the first one gives the book up.
    if (!mBook) {
        error = CannotWriteText(mPath);
        return false;
    }
    // The widths wait until now because the longest texts are known only after rows have come.
    // Without a sheet mCols is still 0, and neither this loop nor the freeze below touches it.
    for (int c = 0; c < mCols; ++c) {
        const double given = mHead.widths.value(c);
        worksheet_set_column(mBook->sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             given > 0 ? given : widthFor(mLongest.value(c)), nullptr);
    }
    if (mHead.headerRows > 0 && mCols > 0)
        worksheet_freeze_panes(mBook->sheet, static_cast<lxw_row_t>(mHead.headerRows), 0);
    const lxw_error closed = workbook_close(mBook->book);
    // workbook_close has freed the workbook, so the destructor must not find it here.
    mBook.reset();
    if (!mOk || closed != LXW_NO_ERROR) {
        QFile::remove(mTemp);
        // A failed row left only mOk behind, so the library's reason is added only when closing
        // failed.
        error = CannotWriteText(mPath) + (closed != LXW_NO_ERROR ? QString::fromUtf8(lxw_strerror(closed)) : QString());
        return false;
    }
    return placeFile(mTemp, mPath, error);
}

}  // namespace sheet
