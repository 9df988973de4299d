#include "exchange/clsExcel.h"

#include "platform/sheet/SheetRead.h"
#include "platform/sheet/XlsxWrite.h"

#include <QFileInfo>

namespace {

constexpr double kTwipsPerPixel = 15.0;
constexpr double kDefaultWidth = 8.43;   // characters
constexpr double kDefaultHeight = 15.0;  // points
constexpr double kPointsPerChar = 7.0 * 0.75;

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

int clsExcel::GetColumnByKey(int SheetNumber, const QString& Key) const
{
    if (!sheetAt(SheetNumber))
        return 0;
    QString letters;
    for (QChar c : Key) {
        if (!c.isLetter())
            break;
        letters += c;
    }
    return sheet::ColumnNumber(letters);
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

void clsExcel::WriteToCellByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber, int Row)
{
    if (Sheet* s = sheetAt(SheetNumber))
        setCell(*s, Row, ColumnNumber, pValue.toString());
}

void clsExcel::SetColumnWidthByColumn(int SheetNumber, int ColumnStartNumber, int ColumnEndNumber, double ColumnWidth)
{
    Sheet* s = sheetAt(SheetNumber);
    if (!s)
        return;
    for (int c = std::max(1, ColumnStartNumber); c <= std::min(ColumnEndNumber, sheet::kMaxCols); ++c)
        s->widths.insert(c, ColumnWidth / kTwipsPerPixel);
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

void clsExcel::SetCellColorEx(int, int, int, int, int, int) {}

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
        double* m[6] = {&mHeaderMargin, &mFooterMargin, &mTopMargin, &mBottomMargin, &mLeftMargin, &mRightMargin};
        for (int i = 0; i < 6; ++i)
            *m[i] = s->margins[i];
    }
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
