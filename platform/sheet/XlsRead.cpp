/*
 * Reads .xls workbooks through the FreeXL library into rows of text. Each call opens its own
 * XlsBook, which must pass check() before anything else is asked of it, then selects a sheet,
 * tests its size against the limits and copies the cells. The handle is closed when the XlsBook
 * goes out of scope, on refusals too.
 */
#include "platform/sheet/XlsRead.h"

#include <freexl.h>

#include <QFile>
#include <cmath>

namespace sheet {

namespace {

// An open workbook, closed when it goes.
class XlsBook {
public:
    explicit XlsBook(const QString& path)
    {
        // A constructor cannot return a failure, so a null handle stands for it until check()
        // reports it.
        if (freexl_open(QFile::encodeName(path).constData(), &mHandle) != FREEXL_OK)
            mHandle = nullptr;
    }
    ~XlsBook()
    {
        if (mHandle)
            freexl_close(mHandle);
    }
    XlsBook(const XlsBook&) = delete;
    XlsBook& operator=(const XlsBook&) = delete;
    const void* handle() const { return mHandle; }

    // False (error set) for an unreadable or password-protected workbook.
    bool check(QString& error) const
    {
        unsigned int password = FREEXL_UNKNOWN;
        if (!mHandle || freexl_get_info(mHandle, FREEXL_BIFF_PASSWORD, &password) != FREEXL_OK) {
            error = BadFileText();
            return false;
        }
        if (password == FREEXL_BIFF_OBFUSCATED) {
            error = QStringLiteral("工作簿有密码保护，无法读取！");
            return false;
        }
        return true;
    }
    int sheetCount() const
    {
        unsigned int count = 0;
        // Minus one keeps a failed query apart from a workbook with no sheets; in XlsReadSheet it
        // also makes every index out of range.
        return freexl_get_info(mHandle, FREEXL_BIFF_SHEET_COUNT, &count) == FREEXL_OK ? static_cast<int>(count) : -1;
    }

private:
    const void* mHandle = nullptr;
};

QString cellText(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE: {
        const double d = v.value.double_value;
        // Whole numbers below 1e15 are written out in full, so 1200000 does not turn into exponent
        // form. Others get 15 significant digits, which hides binary noise: 0.1 + 0.2 reads as
        // 0.3.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        // FreeXL hands dates and times over as text, so they need no conversion here.
        return v.value.text_value ? QString::fromUtf8(v.value.text_value).left(kMaxCellChars) : QString();
    default:
        return {};
    }
}

}  // namespace

bool XlsSheetNames(const QString& path, QStringList& names, QString& error)
{
    names.clear();
    XlsBook book(path);
    if (!book.check(error))
        return false;
    const int count = book.sheetCount();
    if (count < 0) {
        error = BadFileText();
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(book.handle(), static_cast<unsigned short>(i), &name) != FREEXL_OK) {
            error = BadFileText();
            return false;
        }
        // A sheet without a name still takes a place, so that positions in the list match the
        // index XlsReadSheet expects.
        names << (name ? QString::fromUtf8(name) : QString());
    }
    return true;
}

bool XlsReadSheet(const QString& path, int index, Rows& rows, QString& error)
{
    rows.clear();
    XlsBook book(path);
    if (!book.check(error))
        return false;
    unsigned int rowCount = 0;
    unsigned short colCount = 0;
    // The order matters: FreeXL reports dimensions and cells of the active worksheet, so the sheet
    // is selected first, and only after the index is known to fit.
    if (index < 0 || index >= book.sheetCount()
        || freexl_select_active_worksheet(book.handle(), static_cast<unsigned short>(index)) != FREEXL_OK
        || freexl_worksheet_dimensions(book.handle(), &rowCount, &colCount) != FREEXL_OK) {
        error = BadFileText();
        return false;
    }
    // Size is judged before any cell is read, with the product taken in 64 bits. 200000 rows of 10
    // columns make exactly 2000000 cells and pass; an eleventh column is refused.
    if (rowCount > static_cast<unsigned int>(kMaxRows) || colCount > kMaxCols
        || static_cast<qint64>(rowCount) * colCount > kMaxCells) {
        error = TooLargeText();
        return false;
    }
    for (unsigned int r = 0; r < rowCount; ++r) {
        QStringList row;
        for (unsigned short c = 0; c < colCount; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(book.handle(), r, c, &v) != FREEXL_OK) {
                rows.clear();
                error = BadFileText();
                return false;
            }
            row << cellText(v);
        }
        // Rows may therefore differ in length, and a blank row between filled ones stays as an
        // empty list to keep the later rows in place.
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
        rows << row;
    }
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return true;
}

}  // namespace sheet
