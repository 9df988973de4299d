#include "exchange/clsExcel.h"

#include "platform/report/Sheet.h"
#include "platform/sheet/SheetRead.h"
#include "platform/sheet/XlsxWrite.h"

#include <QFileInfo>

#include <algorithm>
#include <QVariantList>

namespace {

constexpr double kTwipsPerPixel = 15.0;
constexpr double kDefaultWidth = 8.43;   // characters
constexpr double kDefaultHeight = 15.0;  // points
constexpr double kPointsPerChar = 7.0 * 0.75;
constexpr double kMmPerInch = 25.4;

// The column of leading letters ("B" of "B5"), 0 for none.
int lettersColumn(const QString& text)
{
    QString letters;
    for (QChar c : text) {
        if (!c.isLetter() || c.unicode() > 127)
            break;
        letters += c;
    }
    return sheet::ColumnNumber(letters);
}

// The row after the letters ("5" of "B5"), 0 for none.
int addressRow(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isLetter() && text.at(i).unicode() < 128)
        ++i;
    bool ok = false;
    const int row = text.mid(i).toInt(&ok);
    return ok && row > 0 ? row : 0;
}

QString cellName(const QVariant& value)
{
    return QStringLiteral("NAME") + value.toString();
}

// The alignment of a single cell (1 justify) and of a block (1 left).
int horizontalOf(int alignment, bool block)
{
    if (alignment == 1)
        return block ? 1 : 4;
    return alignment == 4 ? 2 : 3;
}

}  // namespace

bool clsExcel::OpenExcelBook(const QString& sFileName, bool)
{
    mSheets.clear();
    mError.clear();
    mPath = sFileName;
    mOpen = false;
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
        s.fileIndex = i;
        if (!sheet::ReadSheet(sFileName, i, s.rows, mError)) {
            mSheets.clear();
            return false;
        }
        mSheets << s;
    }
    mOpen = true;
    return true;
}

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
                while (o.widths.size() < it.key())
                    o.widths << 0;
                o.widths[it.key() - 1] = it.value();
            }
            if (!s.heights.isEmpty())
                o.rowHeight = s.heights.begin().value();
            for (int i = 0; i < 6; ++i)
                o.margins[i] = s.margins[i];
            o.looks = s.looks;
            o.merges = s.merges;
            for (auto it = s.names.begin(); it != s.names.end(); ++it) {
                const QString letters = sheet::ColumnLetters(it.value().second);
                const QString ref = it.value().first == 0
                                        ? QStringLiteral("$%1:$%1").arg(letters)
                                        : QStringLiteral("$%1$%2").arg(letters).arg(it.value().first);
                o.names << qMakePair(s.nameSpelling.value(it.key()), ref);
            }
            o.rowBreaks = s.rowBreaks;
            o.colBreaks = s.colBreaks;
            out << o;
        }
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
    return mOpen && sNum >= 1 && sNum <= mSheets.size() ? &mSheets[sNum - 1] : nullptr;
}

const clsExcel::Sheet* clsExcel::sheetAt(int sNum) const
{
    return mOpen && sNum >= 1 && sNum <= mSheets.size() ? &mSheets.at(sNum - 1) : nullptr;
}

void clsExcel::setCell(Sheet& s, int row, int col, const QString& text)
{
    if (row < 1 || col < 1 || row > sheet::kMaxRows || col > sheet::kMaxCols)
        return;
    while (s.rows.size() < row)
        s.rows << QStringList();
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
    mSheets.prepend(s);
}

bool clsExcel::DeleteSheet(int sNum)
{
    if (sheetAt(sNum))
        mSheets.removeAt(sNum - 1);
    return false;
}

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
        s.fileIndex = -1;
        s.layout = other.layoutOf(*other.sheetAt(i)) ? std::optional(*other.layoutOf(*other.sheetAt(i))) : std::nullopt;
        if (bReName)
            s.name = i == 1 ? base : base + QString::number(i);
        mSheets << s;
    }
    other.CloseExcel(false);
}

QVariant clsExcel::GetCellByColumn(int SheetNumber, int Row, int Col) const
{
    const Sheet* s = sheetAt(SheetNumber);
    if (!s || Row < 1 || Col < 1 || Row > s->rows.size())
        return {};
    const QString text = s->rows.at(Row - 1).value(Col - 1);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant clsExcel::GetCell(int SheetNumber, int Row, const QString& ColKey) const
{
    return GetCellByColumn(SheetNumber, Row, sheet::ColumnNumber(ColKey));
}

std::optional<QPair<int, int>> clsExcel::keyCell(int SheetNumber, const QString& Key) const
{
    const Sheet* s = sheetAt(SheetNumber);
    if (!s)
        return std::nullopt;
    const QString key = Key.trimmed();
    const auto named = s->names.constFind(key.toUpper());
    if (named != s->names.constEnd())
        return qMakePair(named.value().second, named.value().first);
    const int col = lettersColumn(key);
    if (col <= 0)
        return std::nullopt;
    return qMakePair(col, addressRow(key));
}

int clsExcel::GetColumnByKey(int SheetNumber, const QString& Key) const
{
    const auto cell = keyCell(SheetNumber, Key);
    return cell ? cell->first : 0;
}

QVariant clsExcel::GetCellByKey(int SheetNumber, const QString& Key, int Row) const
{
    const int col = GetColumnByKey(SheetNumber, Key);
    return col > 0 ? GetCellByColumn(SheetNumber, Row, col) : QVariant();
}

QVariant clsExcel::GetCellValue(int SheetNumber, int RowStart, int ColumnStart, int ColumnEnd, int RowEnd) const
{
    if (!sheetAt(SheetNumber) || RowStart < 1 || ColumnStart < 1 || RowEnd < RowStart || ColumnEnd < ColumnStart
        || static_cast<qint64>(RowEnd - RowStart + 1) * (ColumnEnd - ColumnStart + 1) > sheet::kMaxCells)
        return {};
    if (RowStart == RowEnd && ColumnStart == ColumnEnd)
        return GetCellByColumn(SheetNumber, RowStart, ColumnStart);
    QVariantList rows;
    for (int r = RowStart; r <= RowEnd; ++r) {
        QVariantList cells;
        for (int c = ColumnStart; c <= ColumnEnd; ++c)
            cells << GetCellByColumn(SheetNumber, r, c);
        rows << QVariant(cells);
    }
    return rows;
}

void clsExcel::SetCell(int SheetNumber, const QString& Row, int Column, const QVariant& vData)
{
    if (Sheet* s = sheetAt(SheetNumber))
        setCell(*s, Row.trimmed().toInt(), Column, vData.toString());
}

void clsExcel::SetCellText(int SheetNumber, int RowStart, int ColumnStart, int RowEnd, int ColumnEnd,
                           const QVariant& vData)
{
    Sheet* s = sheetAt(SheetNumber);
    if (!s || RowEnd < RowStart || ColumnEnd < ColumnStart
        || static_cast<qint64>(RowEnd - RowStart + 1) * (ColumnEnd - ColumnStart + 1) > sheet::kMaxCells)
        return;
    for (int r = RowStart; r <= RowEnd; ++r)
        for (int c = ColumnStart; c <= ColumnEnd; ++c)
            setCell(*s, r, c, vData.toString());
}

void clsExcel::setLook(int SheetNumber, int RowStart, int ColStart, int RowEnd, int ColEnd, int horizontal, bool wrap)
{
    Sheet* s = sheetAt(SheetNumber);
    if (!s || RowStart < 1 || ColStart < 1 || RowEnd < RowStart || ColEnd < ColStart || RowEnd > sheet::kMaxRows
        || ColEnd > sheet::kMaxCols || static_cast<qint64>(RowEnd - RowStart + 1) * (ColEnd - ColStart + 1) > sheet::kMaxCells)
        return;
    for (int r = RowStart; r <= RowEnd; ++r)
        for (int c = ColStart; c <= ColEnd; ++c)
            s->looks.insert(qMakePair(r, c), sheet::CellLook{horizontal, true, wrap});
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
    if (!s || ColumnNumber < 1 || Row < 1)
        return;
    setCell(*s, Row, ColumnNumber, pValue.toString());
    setLook(SheetNumber, Row, ColumnNumber, Row, ColumnNumber, horizontalOf(Alignment, false), IsWordWrap);
}

void clsExcel::WriteToCellByKey(const QVariant& pValue, int SheetNumber, const QString& Key, int Row, int Alignment,
                                bool IsWordWrap)
{
    if (const int col = GetColumnByKey(SheetNumber, Key); col > 0)
        WriteToCellByColumn(pValue, SheetNumber, col, Row, Alignment, IsWordWrap);
}

void clsExcel::nameCell(int SheetNumber, const QString& name, int row, int col)
{
    Sheet* s = sheetAt(SheetNumber);
    if (!s || name.trimmed().isEmpty() || col < 1 || col > sheet::kMaxCols || row < 0 || row > sheet::kMaxRows)
        return;
    const QString key = name.trimmed().toUpper();
    s->names.insert(key, qMakePair(row, col));
    s->nameSpelling.insert(key, name.trimmed());
}

void clsExcel::WriteCellName(const QVariant& pValue, int SheetNumber, const QString& Column, int Row)
{
    if (Row >= 1)
        nameCell(SheetNumber, cellName(pValue), Row, sheet::ColumnNumber(Column));
}

void clsExcel::WriteCellNameByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber, int Row)
{
    if (Row >= 1)
        nameCell(SheetNumber, cellName(pValue), Row, ColumnNumber);
}

void clsExcel::WriteCellNameByKey(const QVariant& pValue, int SheetNumber, const QString& Key, int Row)
{
    if (const int col = GetColumnByKey(SheetNumber, Key); col > 0 && Row >= 1)
        nameCell(SheetNumber, cellName(pValue), Row, col);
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
    for (auto it = s->names.begin(); it != s->names.end(); ++it)
        if (it.value() == qMakePair(Row, ColumnNumber)) {
            const QString name = s->nameSpelling.value(it.key());
            return name.left(4).toUpper() == QLatin1String("NAME") ? name.mid(4) : name;
        }
    return QString();
}

QVariant clsExcel::GetCellByName(int SheetNumber, const QString& Name) const
{
    const QString name = Name.left(4).toUpper() == QLatin1String("NAME") ? Name : QStringLiteral("NAME") + Name;
    const Sheet* s = sheetAt(SheetNumber);
    if (!s)
        return {};
    const auto cell = s->names.constFind(name.trimmed().toUpper());
    if (cell == s->names.constEnd())
        return {};
    return cell.value().first == 0 ? GetHeadByColumn(SheetNumber, cell.value().second - 1)
                                   : GetCellByColumn(SheetNumber, cell.value().first, cell.value().second);
}

void clsExcel::WriteToHead(const QVariant& pValue, int SheetNumber, const QString& Column)
{
    nameCell(SheetNumber, pValue.toString(), 0, sheet::ColumnNumber(Column));
}

void clsExcel::WriteToHeadByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber)
{
    nameCell(SheetNumber, pValue.toString(), 0, ColumnNumber + 1);
}

QVariant clsExcel::GetHead(int SheetNumber, const QString& Column) const
{
    const Sheet* s = sheetAt(SheetNumber);
    const int col = sheet::ColumnNumber(Column);
    if (!s || col < 1)
        return {};
    QVariantList cells;
    for (int r = 1; r <= s->rows.size(); ++r)
        cells << GetCellByColumn(SheetNumber, r, col);
    return cells;
}

QVariant clsExcel::GetHeadByColumn(int SheetNumber, int ColumnNumber) const
{
    return GetHead(SheetNumber, sheet::ColumnLetters(ColumnNumber + 1));
}

void clsExcel::SetColumnWidthByColumn(int SheetNumber, int ColumnStartNumber, int ColumnEndNumber, double ColumnWidth)
{
    Sheet* s = sheetAt(SheetNumber);
    if (!s)
        return;
    for (int c = std::max(1, ColumnStartNumber); c <= std::min(ColumnEndNumber, sheet::kMaxCols); ++c)
        s->widths.insert(c, ColumnWidth / kTwipsPerPixel);
}

void clsExcel::SetColumnWidth(int SheetNumber, const QString& ColumnStart, const QString& ColumnEnd, double ColumnWidth)
{
    SetColumnWidthByColumn(SheetNumber, sheet::ColumnNumber(ColumnStart), sheet::ColumnNumber(ColumnEnd), ColumnWidth);
}

void clsExcel::SetColumnWidthByKey(int SheetNumber, const QString& ColumnStartKey, const QString& ColumnEndKey,
                                   double ColumnWidth)
{
    const int start = GetColumnByKey(SheetNumber, ColumnStartKey);
    const int end = GetColumnByKey(SheetNumber, ColumnEndKey);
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

double clsExcel::GetColumnWidthByColumn(int SheetNumber, int ColumnNumber) const
{
    const Sheet* s = sheetAt(SheetNumber);
    if (!s || ColumnNumber < 1)
        return 0;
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

const sheet::SheetLayout* clsExcel::layoutOf(const Sheet& s) const
{
    if (!s.layout) {
        sheet::SheetLayout layout;
        QString error;
        // Only an .xlsx file says which rows it hides and where its margins lie.
        if (s.fileIndex >= 0 && sheet::DetectFormat(mPath) == sheet::Format::Xlsx)
            sheet::XlsxSheetLayout(mPath, s.fileIndex, layout, error);
        s.layout = layout;
    }
    return &*s.layout;
}

bool clsExcel::IsRowHidden(int SheetNumber, int lRow) const
{
    const Sheet* s = sheetAt(SheetNumber);
    return s && layoutOf(*s)->hiddenRows.contains(lRow);
}

void clsExcel::MergeCells(int SheetNumber, int ColumnStart, int RowStart, int ColumnEnd, int RowEnd)
{
    Sheet* s = sheetAt(SheetNumber);
    if (!s || ColumnStart < 1 || RowStart < 1 || ColumnEnd < ColumnStart || RowEnd < RowStart
        || ColumnEnd > sheet::kMaxCols || RowEnd > sheet::kMaxRows)
        return;
    // A block that overlaps one merged before replaces it.
    s->merges.removeIf([&](const sheet::Block& b) {
        return b.row1 <= RowEnd && RowStart <= b.row2 && b.col1 <= ColumnEnd && ColumnStart <= b.col2;
    });
    s->merges << sheet::Block{RowStart, ColumnStart, RowEnd, ColumnEnd};
}

void clsExcel::MergeCellsEx(int SheetNumber, const QString& ColumnStart, int RowStart, const QString& ColumnEnd,
                            int RowEnd)
{
    MergeCells(SheetNumber, sheet::ColumnNumber(ColumnStart), RowStart, sheet::ColumnNumber(ColumnEnd), RowEnd);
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
    setLook(SheetNumber, RowStart, ColStart, RowEnd, ColEnd, horizontalOf(Alignment, true), IsWordWrap);
}

void clsExcel::SetCellColor(int, int, const QString&, int, const QString&, int) {}

void clsExcel::SetCellColorEx(int, int, int, int, int, int) {}

void clsExcel::SetPageBreakByRow(int SheetNumber, int Row)
{
    if (Sheet* s = sheetAt(SheetNumber); s && Row > 1 && Row <= sheet::kMaxRows && !s->rowBreaks.contains(Row))
        s->rowBreaks << Row;
}

void clsExcel::SetPageBreakByCol(int SheetNumber, int Col)
{
    if (Sheet* s = sheetAt(SheetNumber); s && Col > 1 && Col <= sheet::kMaxCols && !s->colBreaks.contains(Col))
        s->colBreaks << Col;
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

double clsExcel::GetCellLeftByKey(int SheetNumber, const QString& Key, int Row) const
{
    const int col = GetColumnByKey(SheetNumber, Key);
    return col > 0 ? GetCellLeftByColumn(SheetNumber, col, Row) : 0;
}

double clsExcel::GetCellTopByKey(int SheetNumber, const QString& Key, int Row) const
{
    const int col = GetColumnByKey(SheetNumber, Key);
    return col > 0 ? GetCellTopByColumn(SheetNumber, col, Row) : 0;
}

double clsExcel::GetCellRightByKey(int SheetNumber, const QString& Key, int Row) const
{
    const int col = GetColumnByKey(SheetNumber, Key);
    return col > 0 ? GetCellRightByColumn(SheetNumber, col, Row) : 0;
}

double clsExcel::GetCellBottomByKey(int SheetNumber, const QString& Key, int Row) const
{
    const int col = GetColumnByKey(SheetNumber, Key);
    return col > 0 ? GetCellBottomByColumn(SheetNumber, col, Row) : 0;
}

double clsExcel::GetCellLeftByColumn(int SheetNumber, int ColumnNum, int) const
{
    const Sheet* s = sheetAt(SheetNumber);
    double left = 0;
    for (int c = 1; s && c < ColumnNum; ++c)
        left += s->widths.value(c, kDefaultWidth) * kPointsPerChar;
    return left;
}

double clsExcel::GetCellTopByColumn(int SheetNumber, int, int Row) const
{
    const Sheet* s = sheetAt(SheetNumber);
    double top = 0;
    for (int r = 1; s && r < Row; ++r)
        top += s->heights.value(r, kDefaultHeight);
    return top;
}

double clsExcel::GetCellRightByColumn(int SheetNumber, int ColumnNum, int Row) const
{
    const Sheet* s = sheetAt(SheetNumber);
    return GetCellLeftByColumn(SheetNumber, ColumnNum, Row)
           + (s ? s->widths.value(ColumnNum, kDefaultWidth) * kPointsPerChar : 0);
}

double clsExcel::GetCellBottomByColumn(int SheetNumber, int ColumnNum, int Row) const
{
    const Sheet* s = sheetAt(SheetNumber);
    return GetCellTopByColumn(SheetNumber, ColumnNum, Row) + (s ? s->heights.value(Row, kDefaultHeight) : 0);
}

void clsExcel::SetPageSetupMargin(int SheetNumber)
{
    if (Sheet* s = sheetAt(SheetNumber)) {
        const double m[6] = {mHeaderMargin, mFooterMargin, mTopMargin, mBottomMargin, mLeftMargin, mRightMargin};
        std::copy(m, m + 6, s->margins);
    }
}

void clsExcel::SetPageSetupMarginEx()
{
    for (int i = 1; i <= SheetCount(); ++i)
        SetPageSetupMargin(i);
}

void clsExcel::ReadPageSetupMarin(int SheetNumber)
{
    if (const Sheet* s = sheetAt(SheetNumber)) {
        // Margins set in this run, else those of the file.
        const bool set = std::any_of(s->margins, s->margins + 6, [](double m) { return m != 0; });
        const double* from = set ? s->margins : layoutOf(*s)->margins;
        double* m[6] = {&mHeaderMargin, &mFooterMargin, &mTopMargin, &mBottomMargin, &mLeftMargin, &mRightMargin};
        for (int i = 0; i < 6; ++i)
            *m[i] = from[i];
    }
}

void clsExcel::ReadPageSetupMarinByExcelRpt(const report::PageSetup& page)
{
    // A print template keeps its margins in millimetres and has no header or footer margin.
    mHeaderMargin = 0;
    mFooterMargin = 0;
    mTopMargin = page.marginTop / kMmPerInch;
    mBottomMargin = page.marginBottom / kMmPerInch;
    mLeftMargin = page.marginLeft / kMmPerInch;
    mRightMargin = page.marginRight / kMmPerInch;
}

bool clsExcel::ReadPageSetupMarinByFileName(const QString& sFileName)
{
    clsExcel book;
    if (!QFileInfo::exists(sFileName) || !book.OpenExcelBook(sFileName) || book.SheetCount() < 1)
        return false;
    book.ReadPageSetupMarin(1);
    ReadPageSetupMarinByExcel(book);
    book.CloseExcel(false);
    return true;
}

void clsExcel::ReadPageSetupMarinByExcel(const clsExcel& cExcel)
{
    mHeaderMargin = cExcel.mHeaderMargin;
    mFooterMargin = cExcel.mFooterMargin;
    mTopMargin = cExcel.mTopMargin;
    mBottomMargin = cExcel.mBottomMargin;
    mLeftMargin = cExcel.mLeftMargin;
    mRightMargin = cExcel.mRightMargin;
}
