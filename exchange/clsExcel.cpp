/*
 * Keeps a workbook in memory as a list of sheets that callers read and change by sheet, row and
 * column number, counted from 1. OpenExcelBook fills the list, the other methods work on it, and
 * CloseExcel writes it out as a whole when told to save. Sheets are reached through sheetAt, which
 * gives null while no book is open, so calls made before a successful open or after closing change
 * nothing in a sheet. Columns given by letters or by a key are turned into a number first. Cell
 * edges and shapes are measured in points.
 */
#include "exchange/clsExcel.h"

#include "platform/report/Sheet.h"
#include "platform/sheet/SheetRead.h"
#include "platform/sheet/XlsxWrite.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Callers give and get widths and heights as 15 times the stored figure: 1500 is kept as 100 and
// read back as 1500.
constexpr double kTwipsPerPixel = 15.0;
constexpr double kDefaultWidth = sheet::kDefaultColumnWidth;
constexpr double kDefaultHeight = sheet::kDefaultRowHeight;
// A pixel is 1/96 inch and a point 1/72 inch, so 96 pixels make 72 points.
constexpr double kPointsPerPixel = 0.75;
constexpr double kMmPerInch = 25.4;
constexpr double kLineWeight = 1.2;
constexpr double kLightLineWeight = 0.75;
const QString kNamePrefix = QStringLiteral("NAME");

// Whether a cell's name carries the prefix that cell names are given.
bool hasNamePrefix(const QString& name)
{
    // Only the name is put in upper case, so the prefix itself must stay in upper case and four
    // characters long; GetCellNameByColumn cuts off the same four.
    return name.left(4).toUpper() == kNamePrefix;
}

// Alignment codes of the classic members: 1 left (a single cell: justified), 4 centred, any other right.
sheet::CellStyle alignedStyle(int alignment, bool singleCell, bool wrap)
{
    sheet::CellStyle style;
    // Alignment 1 becomes 4 for a single cell and 1 for a block, 4 becomes 2, and a code such as 0
    // or 7 becomes 3.
    style.hAlign = alignment == 1 ? (singleCell ? 4 : 1) : alignment == 4 ? 2 : 3;
    style.vCenter = true;
    style.wrap = wrap;
    return style;
}

// A name the spreadsheet programs take: a letter or "_" first, then letters, digits, "_" and ".".
bool validName(const QString& name)
{
    // The empty test comes first because at(0) must not be called on an empty string. Letters of
    // any script count, so a Chinese name passes, while "1A" fails on its first character.
    if (name.isEmpty() || name.size() > 255 || !(name.at(0).isLetter() || name.at(0) == QLatin1Char('_')))
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.')))
            return false;
    return true;
}

}  // namespace

// Reads the whole book at once; the file is not needed again until CloseExcel writes to the same
// path. mOpen is set only on the two ways that succeed, so after a failure sheetAt gives null for
// any number and mError is left to tell the reason.
bool clsExcel::OpenExcelBook(const QString& sFileName, bool)
{
    mSheets.clear();
    mError.clear();
    mPath = sFileName;
    mOpen = false;
    // A file that does not exist is not an error: the book opens without sheets, and CloseExcel
    // creates the file at this path when it saves.
    if (!QFileInfo::exists(sFileName)) {
        mOpen = true;
        return true;
    }
    QStringList names;
    if (!sheet::ListSheets(sFileName, names, mError))
        return false;
    for (int i = 0; i < names.size(); ++i) {
        Sheet s;
        s.name = names.at(i);
        sheet::SheetPage page;
        // One sheet that cannot be read drops those read before it, so a book is never left half
        // loaded. The index counts from 0 here, while the public methods count sheets from 1.
        if (!sheet::ReadSheet(sFileName, i, s.rows, mError, &page)) {
            mSheets.clear();
            return false;
        }
        if (page.hasMargins)
            std::copy(page.margins, page.margins + 6, s.margins);
        // Name, texts, margins and hidden rows are what is taken over from the file; widths,
        // heights, styles, merges, names and shapes start as a new Sheet has them.
        s.hiddenRows = page.hiddenRows;
        mSheets << s;
    }
    mOpen = true;
    return true;
}

// The result is dropped here. After a failed open the reading methods give empty values and the
// writing ones do nothing.
void clsExcel::OpenExcel(const QString& FileName, bool IsVisible)
{
    OpenExcelBook(FileName, IsVisible);
}

void clsExcel::RunMarco(const QString&) {}

// Turns each sheet into the writer's form and writes them in list order. True also when nothing
// was to be saved. The sheets are dropped in every case, even when the writing fails, so the
// caller cannot try again without opening and filling the book anew.
bool clsExcel::CloseExcel(bool bSaveBooks)
{
    bool ok = true;
    if (mOpen && bSaveBooks) {
        QList<sheet::SheetOut> out;
        for (const Sheet& s : mSheets) {
            sheet::SheetOut o;
            o.name = s.name;
            o.rows = s.rows;
            for (auto it = s.widths.begin(); it != s.widths.end(); ++it) {
                // The map is keyed by column number, the writer's list goes by place. With only
                // column 3 set to 10 the list becomes 0, 0, 10, where 0 stands for a width not
                // set.
                while (o.widths.size() < it.key())
                    o.widths << 0;
                o.widths[it.key() - 1] = it.value();
            }
            // Shapes were placed by the default width of the columns not set,
            // so those are written at it rather than sized to their contents.
            if (!s.shapes.isEmpty()) {
                // The list must reach the last column in use, be it one with a set width or the
                // end of the longest row. With a width on column 3 and a longest row of 5 cells it
                // grows to 5 places, and 1, 2, 4 and 5 get the default.
                qsizetype cols = o.widths.size();
                for (const QStringList& row : s.rows)
                    cols = std::max(cols, row.size());
                o.widths.resize(cols);
                for (double& w : o.widths)
                    if (w <= 0)
                        w = kDefaultWidth;
            }
            o.shapes = s.shapes;
            o.rowHeights = s.heights;
            o.hiddenRows = s.hiddenRows;
            for (int i = 0; i < 6; ++i)
                o.margins[i] = s.margins[i];
            o.styles = s.styles;
            o.merges = s.merges;
            o.rowBreaks = s.rowBreaks;
            o.colBreaks = s.colBreaks;
            o.names = s.names;
            out << o;
        }
        // A workbook file must hold at least one sheet, so a book without any is written with an
        // empty one.
        if (out.isEmpty())
            out << sheet::SheetOut{};
        ok = sheet::WriteXlsx(mPath, out, mError);
    }
    mOpen = false;
    mSheets.clear();
    return ok;
}

clsExcel::Sheet* clsExcel::sheetAt(int sNum)
{
    // The pointer leads into mSheets and must not be kept across AddSheet, DeleteSheet, CopySheet
    // or CloseExcel, which change the list.
    return mOpen && sNum >= 1 && sNum <= mSheets.size() ? &mSheets[sNum - 1] : nullptr;
}

const clsExcel::Sheet* clsExcel::sheetAt(int sNum) const
{
    return mOpen && sNum >= 1 && sNum <= mSheets.size() ? &mSheets.at(sNum - 1) : nullptr;
}

// The one place where cell text is stored: a position off the sheet is ignored and a text that is
// too long is cut. Rows are only as long as needed, so writing row 3, column 2 of an empty sheet
// adds two empty rows and then a row of an empty text and the new one.
void clsExcel::setCell(Sheet& s, int row, int col, const QString& text)
{
    if (row < 1 || col < 1 || row > sheet::kMaxRows || col > sheet::kMaxCols)
        return;
    while (s.rows.size() < row)
        s.rows << QStringList();
    // Taken only after the rows have been added, since adding to the list can move its items and
    // leave an earlier reference dangling.
    QStringList& r = s.rows[row - 1];
    while (r.size() < col)
        r << QString();
    r[col - 1] = text.left(sheet::kMaxCellChars);
}

QString clsExcel::SheetName(int sNum) const
{
    const Sheet* s = sheetAt(sNum);
    return s ? s->name : QString();
}

void clsExcel::AddSheet(const QString& sName)
{
    if (!mOpen)
        return;
    Sheet s;
    s.name = sName;
    // The new sheet becomes number 1 and the number of each sheet already there goes up by one, so
    // numbers kept from before must be adjusted.
    mSheets.prepend(s);
}

bool clsExcel::DeleteSheet(int sNum)
{
    if (sheetAt(sNum))
        mSheets.removeAt(sNum - 1);
    return false;
}

// Adds copies of another file's sheets after the present ones, whose numbers therefore stay. If
// the file cannot be read, this book is unchanged; a file that does not exist opens as an empty
// book and adds nothing.
void clsExcel::CopySheet(const QString& sFileName, bool bReName)
{
    if (!mOpen)
        return;
    clsExcel other;
    if (!other.OpenExcelBook(sFileName))
        return;
    const QString base = QFileInfo(sFileName).completeBaseName();
    for (int i = 1; i <= other.SheetCount(); ++i) {
        Sheet s = *other.sheetAt(i);
        // With bReName the sheets of "Plan.xlsx" are called "Plan", "Plan2", "Plan3"; the first
        // goes without a number.
        if (bReName)
            s.name = i == 1 ? base : base + QString::number(i);
        mSheets << s;
    }
    // Closed without saving, so the file the sheets came from is not written back.
    other.CloseExcel(false);
}

QVariant clsExcel::GetCellByColumn(int SheetNumber, int Row, int Col) const
{
    const Sheet* s = sheetAt(SheetNumber);
    if (!s || Row < 1 || Col < 1 || Row > s->rows.size())
        return {};
    // Rows differ in length, and value() gives an empty text past the end of one. A blank cell and
    // a cell never written thus read alike, as an invalid QVariant.
    const QString text = s->rows.at(Row - 1).value(Col - 1);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant clsExcel::GetCell(int SheetNumber, int Row, const QString& ColKey) const
{
    return GetCellByColumn(SheetNumber, Row, sheet::ColumnNumber(ColKey));
}

// Finds the column a key stands for; 0 means none, and the ByKey methods test for it. Names are
// tried before addresses, so a name that looks like an address wins. A name must be given as it is
// stored: a cell named through WriteCellName is found with its prefix.
int clsExcel::GetColumnByKey(int SheetNumber, const QString& Key) const
{
    const Sheet* s = sheetAt(SheetNumber);
    if (!s)
        return 0;
    if (const sheet::CellBlock* block = named(*s, Key.trimmed()))
        return block->col1;
    // Takes one cell address, with or without "$": "C7" and "$C$7" both give 3 and the row is
    // ignored. Letters alone, such as "C", do not match and give 0.
    static const QRegularExpression address(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?[1-9][0-9]*$"));
    const QRegularExpressionMatch m = address.match(Key.trimmed());
    if (!m.hasMatch())
        return 0;
    const int col = sheet::ColumnNumber(m.captured(1));
    // Three letters can name a column beyond the last one of a sheet; that counts as not found.
    return col <= sheet::kMaxCols ? col : 0;
}

QVariant clsExcel::GetCellByKey(int SheetNumber, const QString& Key, int Row) const
{
    const int col = GetColumnByKey(SheetNumber, Key);
    return col > 0 ? GetCellByColumn(SheetNumber, Row, col) : QVariant();
}

// A single cell gives its bare value, a larger block a list of rows, each a list of cell values:
// rows 1 to 2 and columns 1 to 3 give two lists of three. Callers have to expect both forms.
// Places beyond the filled part come back as invalid values, so the block keeps its full shape.
QVariant clsExcel::blockValue(const Sheet& s, int rowStart, int colStart, int rowEnd, int colEnd) const
{
    // The order of the tests matters: once the bounds are known to be in order, the differences
    // fit an int, and the product is formed in 64 bits so that a huge block cannot overflow past
    // the limit.
    if (rowStart < 1 || colStart < 1 || rowEnd < rowStart || colEnd < colStart
        || static_cast<qint64>(rowEnd - rowStart + 1) * (colEnd - colStart + 1) > sheet::kMaxCells)
        return {};
    const auto cell = [&s](int r, int c) {
        const QString text = s.rows.value(r - 1).value(c - 1);
        return text.isEmpty() ? QVariant() : QVariant(text);
    };
    if (rowStart == rowEnd && colStart == colEnd)
        return cell(rowStart, colStart);
    QVariantList rows;
    for (int r = rowStart; r <= rowEnd; ++r) {
        QVariantList row;
        for (int c = colStart; c <= colEnd; ++c)
            row << cell(r, c);
        // The row is wrapped in a QVariant because appending one list to another adds its items
        // one by one, which would run all rows together.
        rows << QVariant(row);
    }
    return rows;
}

QVariant clsExcel::GetCellValue(int SheetNumber, int RowStart, int ColumnStart, int ColumnEnd, int RowEnd) const
{
    const Sheet* s = sheetAt(SheetNumber);
    // The public parameters have ColumnEnd before RowEnd, while blockValue takes the row first;
    // the two must be swapped here.
    return s ? blockValue(*s, RowStart, ColumnStart, RowEnd, ColumnEnd) : QVariant();
}

QVariant clsExcel::FindCell(const QString&) const
{
    return {};
}

void clsExcel::SetCell(int SheetNumber, const QString& Row, int Column, const QVariant& vData)
{
    // The row comes as text. One that is not a number turns into 0, which setCell ignores.
    if (Sheet* s = sheetAt(SheetNumber))
        setCell(*s, Row.trimmed().toInt(), Column, vData.toString());
}

void clsExcel::SetCellText(int SheetNumber, int RowStart, int ColumnStart, int RowEnd, int ColumnEnd,
                           const QVariant& vData)
{
    Sheet* s = sheetAt(SheetNumber);
    // The size is tested before the loops, so an oversized block is refused as a whole. Single
    // places off the sheet are left to setCell, which skips them.
    if (!s || RowEnd < RowStart || ColumnEnd < ColumnStart
        || static_cast<qint64>(RowEnd - RowStart + 1) * (ColumnEnd - ColumnStart + 1) > sheet::kMaxCells)
        return;
    for (int r = RowStart; r <= RowEnd; ++r)
        for (int c = ColumnStart; c <= ColumnEnd; ++c)
            setCell(*s, r, c, vData.toString());
}

void clsExcel::WriteToCell(const QVariant& pValue, int SheetNumber, const QString& Column, int Row, int Alignment,
                           bool IsWordWrap)
{
    WriteToCellByColumn(pValue, SheetNumber, sheet::ColumnNumber(Column), Row, Alignment, IsWordWrap);
}

void clsExcel::WriteToCellByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber, int Row, int Alignment,
                                   bool IsWordWrap)
{
    Sheet* s = sheetAt(SheetNumber);
    if (!s || Row < 1 || ColumnNumber < 1 || Row > sheet::kMaxRows || ColumnNumber > sheet::kMaxCols)
        return;
    setCell(*s, Row, ColumnNumber, pValue.toString());
    // Comes after the text, so the cell already exists and setStyle has only the style to record.
    setStyle(SheetNumber, Row, ColumnNumber, Row, ColumnNumber, alignedStyle(Alignment, true, IsWordWrap));
}

void clsExcel::WriteToCellByKey(const QVariant& pValue, int SheetNumber, const QString& Key, int Row, int Alignment,
                                bool IsWordWrap)
{
    const int col = GetColumnByKey(SheetNumber, Key);
    if (col > 0)
        WriteToCellByColumn(pValue, SheetNumber, col, Row, Alignment, IsWordWrap);
}

// --- Names ------------------------------------------------------------------------------

const sheet::CellBlock* clsExcel::named(const Sheet& s, const QString& name) const
{
    // Case is ignored, as spreadsheet programs do for names. The pointer leads into the sheet's
    // own list and holds only until a name is added or removed.
    for (const auto& [n, block] : s.names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return &block;
    return nullptr;
}

void clsExcel::setName(int SheetNumber, const QString& name, const sheet::CellBlock& block)
{
    Sheet* s = sheetAt(SheetNumber);
    // Row 0 is let through on purpose: it marks a name for a whole column, as WriteToHead sets it,
    // where a cell's name has its real row.
    if (!s || !validName(name) || block.col1 < 1 || block.col1 > sheet::kMaxCols || block.row1 < 0
        || block.row1 > sheet::kMaxRows)
        return;
    // A block has one name: naming it again renames it; a name names one block.
    for (qsizetype i = s->names.size() - 1; i >= 0; --i) {
        // Goes from the end so that removing an entry does not shift those still to be looked at.
        // If B2 is "Qty" and D2 is now named "QTY", the entry of B2 goes, and so does any name D2
        // had.
        const auto& [n, b] = s->names.at(i);
        if (n.compare(name, Qt::CaseInsensitive) == 0 || (b.row1 == block.row1 && b.col1 == block.col1))
            s->names.removeAt(i);
    }
    s->names.append({name, block});
}

void clsExcel::WriteCellName(const QVariant& pValue, int SheetNumber, const QString& Column, int Row)
{
    WriteCellNameByColumn(pValue, SheetNumber, sheet::ColumnNumber(Column), Row);
}

void clsExcel::WriteCellNameByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber, int Row)
{
    // Row 0 must not get through here, since setName would store it as a column's name. The prefix
    // also makes values usable that could not be names alone: 12 is stored as "NAME12".
    if (Row >= 1)
        setName(SheetNumber, kNamePrefix + pValue.toString(), {Row, ColumnNumber, Row, ColumnNumber});
}

void clsExcel::WriteCellNameByKey(const QVariant& pValue, int SheetNumber, const QString& Key, int Row)
{
    const int col = GetColumnByKey(SheetNumber, Key);
    if (col > 0)
        WriteCellNameByColumn(pValue, SheetNumber, col, Row);
}

QVariant clsExcel::GetCellName(int SheetNumber, const QString& Column, int Row) const
{
    return GetCellNameByColumn(SheetNumber, sheet::ColumnNumber(Column), Row);
}

QVariant clsExcel::GetCellNameByColumn(int SheetNumber, int ColumnNumber, int Row) const
{
    const Sheet* s = sheetAt(SheetNumber);
    if (!s)
        return {};
    // Only a name for exactly this one cell counts. The prefix is taken off again, so "NAME12"
    // comes back as "12"; a name without it is returned as it stands.
    for (const auto& [name, block] : s->names)
        if (block.row1 == Row && block.col1 == ColumnNumber && block.row2 == Row && block.col2 == ColumnNumber)
            return hasNamePrefix(name) ? name.mid(4) : name;
    return {};
}

QVariant clsExcel::GetCellByName(int SheetNumber, const QString& Name) const
{
    const Sheet* s = sheetAt(SheetNumber);
    if (!s)
        return {};
    // Callers may give the name with or without the prefix, in any case: "12", "NAME12" and
    // "name12" all find the same cell.
    const QString name = hasNamePrefix(Name) ? Name : kNamePrefix + Name;
    const sheet::CellBlock* block = named(*s, name);
    if (!block)
        return {};
    // A column's name has no real row, and blockValue refuses row 0, so its cells are fetched by
    // column.
    if (block->row1 == 0)
        return GetHeadByColumn(SheetNumber, block->col1);
    return blockValue(*s, block->row1, block->col1, block->row2, block->col2);
}

void clsExcel::WriteToHead(const QVariant& pValue, int SheetNumber, const QString& Column)
{
    const int col = sheet::ColumnNumber(Column);
    // No cell is written: the value becomes the name of the column and must itself pass validName,
    // as no prefix is added. Nothing happens when it does not pass.
    setName(SheetNumber, pValue.toString(), {0, col, 0, col});
}

void clsExcel::WriteToHeadByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber)
{
    WriteToHead(pValue, SheetNumber, sheet::ColumnLetters(ColumnNumber + 1));
}

QVariant clsExcel::GetHead(int SheetNumber, const QString& Column) const
{
    return GetHeadByColumn(SheetNumber, sheet::ColumnNumber(Column));
}

// At least two rows are asked for, because blockValue would give a bare value for a single one.
// The result is thus a list of rows even for a sheet with one row or none.
QVariant clsExcel::GetHeadByColumn(int SheetNumber, int ColumnNumber) const
{
    const Sheet* s = sheetAt(SheetNumber);
    if (!s || ColumnNumber < 1 || ColumnNumber > sheet::kMaxCols)
        return {};
    // The filled part of the column: every row up to the sheet's last.
    return blockValue(*s, 1, ColumnNumber, std::max<int>(2, s->rows.size()), ColumnNumber);
}

// --- Widths, heights, formats -----------------------------------------------------------

void clsExcel::SetColumnWidth(int SheetNumber, const QString& ColumnStart, const QString& ColumnEnd, double ColumnWidth)
{
    SetColumnWidthByColumn(SheetNumber, sheet::ColumnNumber(ColumnStart), sheet::ColumnNumber(ColumnEnd), ColumnWidth);
}

void clsExcel::SetColumnWidthByKey(int SheetNumber, const QString& ColumnStartKey, const QString& ColumnEndKey,
                                   double ColumnWidth)
{
    const int start = GetColumnByKey(SheetNumber, ColumnStartKey);
    const int end = GetColumnByKey(SheetNumber, ColumnEndKey);
    // Both keys must be found; with only one of them no width is changed.
    if (start > 0 && end > 0)
        SetColumnWidthByColumn(SheetNumber, start, end, ColumnWidth);
}

double clsExcel::GetColumnWidth(int SheetNumber, const QString& Column) const
{
    return GetColumnWidthByColumn(SheetNumber, sheet::ColumnNumber(Column));
}

double clsExcel::GetColumnWidthByKey(int SheetNumber, const QString& ColumnKey) const
{
    const int col = GetColumnByKey(SheetNumber, ColumnKey);
    return col > 0 ? GetColumnWidthByColumn(SheetNumber, col) : 0;
}

bool clsExcel::IsRowHidden(int SheetNumber, int lRow) const
{
    const Sheet* s = sheetAt(SheetNumber);
    return s && s->hiddenRows.contains(lRow);
}

void clsExcel::MergeCells(int SheetNumber, int ColumnStart, int RowStart, int ColumnEnd, int RowEnd)
{
    Sheet* s = sheetAt(SheetNumber);
    // A block that reaches off the sheet is refused rather than clipped, and so is a single cell,
    // which has nothing to merge.
    if (!s || RowStart < 1 || ColumnStart < 1 || RowEnd < RowStart || ColumnEnd < ColumnStart
        || RowEnd > sheet::kMaxRows || ColumnEnd > sheet::kMaxCols
        || (RowStart == RowEnd && ColumnStart == ColumnEnd))
        return;
    // A block that overlaps merged ones takes their place.
    const sheet::CellBlock block{RowStart, ColumnStart, RowEnd, ColumnEnd};
    for (qsizetype i = s->merges.size() - 1; i >= 0; --i) {
        const sheet::CellBlock& m = s->merges.at(i);
        // Two blocks overlap when both their rows and their columns do. A1:B2 and a new B2:C3
        // share B2, so the old one goes; A1:B2 and C1:D2 share rows but no column, so both stay.
        // Spreadsheet programs do not accept overlapping merged blocks in a file.
        if (m.row1 <= block.row2 && block.row1 <= m.row2 && m.col1 <= block.col2 && block.col1 <= m.col2)
            s->merges.removeAt(i);
    }
    s->merges << block;
}

void clsExcel::MergeCellsEx(int SheetNumber, const QString& ColumnStart, int RowStart, const QString& ColumnEnd,
                            int RowEnd)
{
    MergeCells(SheetNumber, sheet::ColumnNumber(ColumnStart), RowStart, sheet::ColumnNumber(ColumnEnd), RowEnd);
}

// Gives each cell of the block the same style, or does nothing at all when the block leaves the
// sheet or is too large.
void clsExcel::setStyle(int SheetNumber, int rowStart, int colStart, int rowEnd, int colEnd,
                        const sheet::CellStyle& style)
{
    Sheet* s = sheetAt(SheetNumber);
    if (!s || rowStart < 1 || colStart < 1 || rowEnd < rowStart || colEnd < colStart || rowEnd > sheet::kMaxRows
        || colEnd > sheet::kMaxCols || static_cast<qint64>(rowEnd - rowStart + 1) * (colEnd - colStart + 1) > sheet::kMaxCells)
        return;
    for (int r = rowStart; r <= rowEnd; ++r)
        for (int c = colStart; c <= colEnd; ++c) {
            // The new style replaces the cell's earlier one whole; alignment and wrapping are not
            // combined with what was there.
            s->styles.insert({r, c}, style);
            // A formatted cell is written even when it holds nothing.
            if (s->rows.value(r - 1).size() < c)
                setCell(*s, r, c, s->rows.value(r - 1).value(c - 1));
        }
}

void clsExcel::SetCellState(int SheetNumber, int RowStart, const QString& ColKeyStart, int RowEnd,
                            const QString& ColKeyEnd, int Alignment, bool IsWordWrap)
{
    SetCellStateEx(SheetNumber, RowStart, sheet::ColumnNumber(ColKeyStart), RowEnd, sheet::ColumnNumber(ColKeyEnd),
                   Alignment, IsWordWrap);
}

void clsExcel::SetCellStateEx(int SheetNumber, int RowStart, int ColStart, int RowEnd, int ColEnd, int Alignment,
                              bool IsWordWrap)
{
    setStyle(SheetNumber, RowStart, ColStart, RowEnd, ColEnd, alignedStyle(Alignment, false, IsWordWrap));
}

void clsExcel::SetCellColor(int, int, const QString&, int, const QString&, int) {}

void clsExcel::SetPageBreakByRow(int SheetNumber, int Row)
{
    Sheet* s = sheetAt(SheetNumber);
    // Each row is kept once, so asking again for the same break changes nothing, and row 1 is
    // refused.
    if (s && Row > 1 && Row <= sheet::kMaxRows && !s->rowBreaks.contains(Row))
        s->rowBreaks << Row;
}

void clsExcel::SetPageBreakByCol(int SheetNumber, int Col)
{
    Sheet* s = sheetAt(SheetNumber);
    if (s && Col > 1 && Col <= sheet::kMaxCols && !s->colBreaks.contains(Col))
        s->colBreaks << Col;
}

void clsExcel::SetColumnWidthByColumn(int SheetNumber, int ColumnStartNumber, int ColumnEndNumber, double ColumnWidth)
{
    Sheet* s = sheetAt(SheetNumber);
    if (!s)
        return;
    // Columns off the sheet are clipped, unlike the blocks of setStyle: -1 to 3 sets columns 1 to
    // 3. With the end before the start no column is set.
    for (int c = std::max(1, ColumnStartNumber); c <= std::min(ColumnEndNumber, sheet::kMaxCols); ++c)
        s->widths.insert(c, ColumnWidth / kTwipsPerPixel);
}

double clsExcel::GetColumnWidthByColumn(int SheetNumber, int ColumnNumber) const
{
    const Sheet* s = sheetAt(SheetNumber);
    if (!s || ColumnNumber < 1)
        return 0;
    // A column without a set width reports the default one, not 0; 0 stands for a sheet or column
    // that does not exist.
    return s->widths.value(ColumnNumber, kDefaultWidth) * kTwipsPerPixel;
}

void clsExcel::SetRowHeight(int SheetNumber, int RowStart, int RowEnd, double RowHeight)
{
    Sheet* s = sheetAt(SheetNumber);
    if (!s)
        return;
    for (int r = std::max(1, RowStart); r <= std::min(RowEnd, sheet::kMaxRows); ++r)
        s->heights.insert(r, RowHeight / kTwipsPerPixel);
}

double clsExcel::GetRowHeight(int SheetNumber, int Row) const
{
    const Sheet* s = sheetAt(SheetNumber);
    if (!s || Row < 1)
        return 0;
    return s->heights.value(Row, kDefaultHeight) * kTwipsPerPixel;
}

void clsExcel::SetCellColorEx(int, int, int, int, int, int) {}

double clsExcel::columnPoints(const Sheet& s, int column) const
{
    // Falls back on the same default that CloseExcel writes for sheets with shapes. The two must
    // agree, or shapes placed by these figures would not meet their cells in the file.
    return sheet::ColumnPixels(s.widths.value(column, kDefaultWidth)) * kPointsPerPixel;
}

double clsExcel::rowPoints(const Sheet& s, int row) const
{
    // A hidden row takes no space, so whatever is placed below it moves up by its height.
    return s.hiddenRows.contains(row) ? 0 : sheet::RowPixels(s.heights.value(row, kDefaultHeight)) * kPointsPerPixel;
}

double clsExcel::GetCellLeftByColumn(int SheetNumber, int ColumnNum, int) const
{
    const Sheet* s = sheetAt(SheetNumber);
    double left = 0;
    // The left edge is the sum of the columns before it, so column 1 starts at 0. The sheet is
    // tested in the loop condition, which makes a missing sheet give 0.
    for (int c = 1; s && c < ColumnNum; ++c)
        left += columnPoints(*s, c);
    return left;
}

double clsExcel::GetCellTopByColumn(int SheetNumber, int, int Row) const
{
    const Sheet* s = sheetAt(SheetNumber);
    double top = 0;
    // Adds up each row above, so a call takes longer the further down the row lies.
    for (int r = 1; s && r < Row; ++r)
        top += rowPoints(*s, r);
    return top;
}

double clsExcel::GetCellRightByColumn(int SheetNumber, int ColumnNum, int Row) const
{
    const Sheet* s = sheetAt(SheetNumber);
    // The left edge plus the column's own width, which is also where the next column starts.
    return GetCellLeftByColumn(SheetNumber, ColumnNum, Row) + (s ? columnPoints(*s, ColumnNum) : 0);
}

double clsExcel::GetCellBottomByColumn(int SheetNumber, int ColumnNum, int Row) const
{
    const Sheet* s = sheetAt(SheetNumber);
    return GetCellTopByColumn(SheetNumber, ColumnNum, Row) + (s ? rowPoints(*s, Row) : 0);
}

double clsExcel::GetCellLeft(int SheetNumber, const QString& Column, int Row) const
{
    return GetCellLeftByColumn(SheetNumber, sheet::ColumnNumber(Column), Row);
}

double clsExcel::GetCellTop(int SheetNumber, const QString& Column, int Row) const
{
    return GetCellTopByColumn(SheetNumber, sheet::ColumnNumber(Column), Row);
}

double clsExcel::GetCellRight(int SheetNumber, const QString& Column, int Row) const
{
    return GetCellRightByColumn(SheetNumber, sheet::ColumnNumber(Column), Row);
}

double clsExcel::GetCellBottom(int SheetNumber, const QString& Column, int Row) const
{
    return GetCellBottomByColumn(SheetNumber, sheet::ColumnNumber(Column), Row);
}

// Shared by the four ByKey methods, which differ only in the edge they ask for. A key that is not
// found gives 0, the same figure as the left edge of column 1 or the top of row 1.
double clsExcel::geometryByKey(double (clsExcel::*byColumn)(int, int, int) const, int SheetNumber,
                               const QString& Key, int Row) const
{
    const int col = GetColumnByKey(SheetNumber, Key);
    return col > 0 ? (this->*byColumn)(SheetNumber, col, Row) : 0;
}

double clsExcel::GetCellLeftByKey(int SheetNumber, const QString& Key, int Row) const
{
    return geometryByKey(&clsExcel::GetCellLeftByColumn, SheetNumber, Key, Row);
}

double clsExcel::GetCellTopByKey(int SheetNumber, const QString& Key, int Row) const
{
    return geometryByKey(&clsExcel::GetCellTopByColumn, SheetNumber, Key, Row);
}

double clsExcel::GetCellRightByKey(int SheetNumber, const QString& Key, int Row) const
{
    return geometryByKey(&clsExcel::GetCellRightByColumn, SheetNumber, Key, Row);
}

double clsExcel::GetCellBottomByKey(int SheetNumber, const QString& Key, int Row) const
{
    return geometryByKey(&clsExcel::GetCellBottomByColumn, SheetNumber, Key, Row);
}

// --- Shapes -----------------------------------------------------------------------------

std::optional<sheet::Shape> clsExcel::draw(int SheetNumber, const sheet::Shape& shape, bool behind)
{
    // The caller gets a copy of the shape, so changing it afterwards does not alter the one on the
    // sheet. An empty result means that there is no such sheet.
    Sheet* s = sheetAt(SheetNumber);
    if (!s)
        return std::nullopt;
    if (behind)
        s->shapes.prepend(shape);
    else
        s->shapes << shape;
    return shape;
}

std::optional<sheet::Shape> clsExcel::addBox(int SheetNumber, sheet::Shape::Kind kind, double weight, double BeginX,
                                             double BeginY, double EndX, double EndY)
{
    sheet::Shape shape;
    shape.kind = kind;
    shape.left = std::min(BeginX, EndX);
    shape.top = std::min(BeginY, EndY);
    shape.width = std::abs(EndX - BeginX);
    shape.height = std::abs(EndY - BeginY);
    // The box has no negative sizes, so the direction of drawing is kept in the flips. From (100,
    // 20) to (40, 60) gives left 40, top 20, width 60 and height 40 with flipH set; without it the
    // line would slope the other way.
    shape.flipH = EndX < BeginX;
    shape.flipV = EndY < BeginY;
    shape.lineWeight = weight;
    return draw(SheetNumber, shape);
}

std::optional<sheet::Shape> clsExcel::AddLine(int SheetNumber, double BeginX, double BeginY, double EndX, double EndY)
{
    return addBox(SheetNumber, sheet::Shape::Kind::Line, kLineWeight, BeginX, BeginY, EndX, EndY);
}

std::optional<sheet::Shape> clsExcel::AddLightLine(int SheetNumber, double BeginX, double BeginY, double EndX,
                                                   double EndY)
{
    return addBox(SheetNumber, sheet::Shape::Kind::Line, kLightLineWeight, BeginX, BeginY, EndX, EndY);
}

std::optional<sheet::Shape> clsExcel::AddRectangle(int SheetNumber, double BeginX, double BeginY, double EndX,
                                                   double EndY)
{
    return addBox(SheetNumber, sheet::Shape::Kind::Rectangle, kLineWeight, BeginX, BeginY, EndX, EndY);
}

std::optional<sheet::Shape> clsExcel::AddEllipse(int SheetNumber, double BeginX, double BeginY, double EndX,
                                                 double EndY)
{
    return addBox(SheetNumber, sheet::Shape::Kind::Ellipse, kLineWeight, BeginX, BeginY, EndX, EndY);
}

// Draws half of the ellipse that fits the rectangle. The start and end points only choose which
// half; the arc is not cut to them.
std::optional<sheet::Shape> clsExcel::AddArc(int SheetNumber, double nLeftRect, double nTopRect, double nRightRect,
                                             double nBottomRect, double nXStartArc, double nYStartArc,
                                             double nXEndArc, double nYEndArc)
{
    sheet::Shape arc;
    arc.kind = sheet::Shape::Kind::Arc;
    arc.lineWeight = kLineWeight;
    // The frame starts one point left of the rectangle's middle and has half its size: 10 to 50
    // across and 20 to 60 down give left 29, width 20 and height 20.
    arc.left = (nLeftRect + nRightRect - 2) / 2;
    arc.width = std::abs(nRightRect - nLeftRect) / 2;
    arc.height = std::abs(nBottomRect - nTopRect) / 2;
    // Ends further apart across than down mean an upper or lower half; otherwise, also when both
    // distances are equal, it is a right or left one. From (50, 40) to (10, 40) gives the upper
    // half, and the same points in reverse set flipV for the lower.
    if (std::abs(nYStartArc - nYEndArc) < std::abs(nXStartArc - nXEndArc)) {
        // The upper half, or the lower one when the arc runs from left to right.
        arc.top = nTopRect;
        arc.startAngle = 180;
        arc.endAngle = 0;
        arc.flipV = nXStartArc < nXEndArc;
    } else {
        // The right half, or the left one when the arc runs downwards.
        arc.top = nTopRect - 1;
        arc.startAngle = -90;
        arc.endAngle = 90;
        // From (30, 20) to (30, 60) the arc runs downwards. The frame is then mirrored and moved
        // left by its own width, from 29 to 9 in a rectangle from 10 to 50, to lie on the other
        // side of the middle.
        if (nYStartArc < nYEndArc) {
            arc.flipH = true;
            arc.left -= arc.width;
        }
    }
    return draw(SheetNumber, arc);
}

std::optional<sheet::Shape> clsExcel::AddText(int SheetNumber, double BeginX, double BeginY, const QString& strText)
{
    sheet::Shape note;
    note.kind = sheet::Shape::Kind::TextBox;
    note.left = BeginX;
    note.top = BeginY;
    note.text = strText;
    note.fontSize = 9;
    note.textColor = 0x0000FF;
    note.filled = true;
    note.fillColor = 0xFFFFFF;
    note.fillTransparency = 0.5;
    note.lineWeight = 0;
    // Sized to the text, as a box that fits itself to its text grows: wide
    // characters a full size across, others about half, inside margins of
    // 7.2 points across and 3.6 down.
    const QStringList lines = QString(strText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    double widest = 0;
    // The widest line decides the width. Two Chinese characters, a space and a digit at size 9
    // take 9 + 9 + 4.95 + 4.95 = 27.9 points, so with the margins the box is 42.3 wide.
    for (const QString& line : lines) {
        double width = 0;
        for (QChar c : line)
            width += note.fontSize * (c.unicode() > 0x2E80 ? 1.0 : 0.55);
        widest = std::max(widest, width);
    }
    note.width = std::max(25.5, widest + 14.4);
    // One line gives 9 * 1.2 + 7.2 = 18 points, two give 28.8. An empty text still counts as one
    // line.
    note.height = std::max(10.5, lines.size() * note.fontSize * 1.2 + 7.2);
    // Put first in the sheet's list, ahead of the shapes drawn earlier.
    return draw(SheetNumber, note, true);
}

void clsExcel::SetPageSetupMargin(int SheetNumber)
{
    if (Sheet* s = sheetAt(SheetNumber)) {
        // The order header, footer, top, bottom, left, right is that of the sheet's margins and of
        // those read from a file. It must stay the same here and in both methods that read margins
        // back, or they would land on the wrong sides.
        const double m[6] = {mHeaderMargin, mFooterMargin, mTopMargin, mBottomMargin, mLeftMargin, mRightMargin};
        std::copy(m, m + 6, s->margins);
    }
}

void clsExcel::SetPageSetupMarginEx()
{
    // Reaches only the sheets present now; one added later needs its own call.
    for (int i = 1; i <= SheetCount(); ++i)
        SetPageSetupMargin(i);
}

void clsExcel::ReadPageSetupMarin(int SheetNumber)
{
    if (const Sheet* s = sheetAt(SheetNumber)) {
        // Fills the members that SetPageSetupMargin writes from, so reading sheet 1 and then
        // setting sheet 2 carries the margins over.
        double* m[6] = {&mHeaderMargin, &mFooterMargin, &mTopMargin, &mBottomMargin, &mLeftMargin, &mRightMargin};
        for (int i = 0; i < 6; ++i)
            *m[i] = s->margins[i];
    }
}

void clsExcel::ReadPageSetupMarinByExcel(const clsExcel& cExcel)
{
    // Takes the other object's members, not the margins of its sheets, so that object must have
    // read or set them beforehand.
    mHeaderMargin = cExcel.mHeaderMargin;
    mFooterMargin = cExcel.mFooterMargin;
    mTopMargin = cExcel.mTopMargin;
    mBottomMargin = cExcel.mBottomMargin;
    mLeftMargin = cExcel.mLeftMargin;
    mRightMargin = cExcel.mRightMargin;
}

void clsExcel::ReadPageSetupMarinByExcelRpt(const report::PageSetup& ExcelRpt)
{
    // Millimetres become inches: 50.8 gives 2. Header and footer margins are not touched and keep
    // their earlier values.
    mTopMargin = ExcelRpt.marginTop / kMmPerInch;
    mBottomMargin = ExcelRpt.marginBottom / kMmPerInch;
    mLeftMargin = ExcelRpt.marginLeft / kMmPerInch;
    mRightMargin = ExcelRpt.marginRight / kMmPerInch;
}

// Looks at the file's first sheet only and leaves the book open in this object alone. The margins
// reach a sheet only through a later SetPageSetupMargin.
bool clsExcel::ReadPageSetupMarinByFileName(const QString& sFileName)
{
    sheet::Rows rows;
    sheet::SheetPage page;
    if (!sheet::ReadSheet(sFileName, 0, rows, mError, &page))
        return false;
    // A file that states no margins still counts as read: the members keep what they held and the
    // result is true.
    if (page.hasMargins) {
        double* m[6] = {&mHeaderMargin, &mFooterMargin, &mTopMargin, &mBottomMargin, &mLeftMargin, &mRightMargin};
        for (int i = 0; i < 6; ++i)
            *m[i] = page.margins[i];
    }
    return true;
}
