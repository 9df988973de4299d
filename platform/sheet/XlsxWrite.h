#pragma once
// Writing .xlsx workbooks: each sheet's rows of text, the header rows bold on
// a grey fill, number columns as numbers in their number format, column
// widths, one row height, the page margins and the shapes drawn on it.
// Control characters are written as "_xHHHH_" escapes, so texts come back
// exactly as they were.

#include "platform/sheet/SheetTable.h"
#include "platform/sheet/XlsxShapes.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace sheet {

// A block of cells, 1-based and inclusive; rows 0 to 0 stand for whole columns.
struct CellBlock {
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
};

// How a cell shows its text: horizontal alignment (0 general, 1 left,
// 2 centre, 3 right, 4 justify), vertically centred, wrapped.
struct CellStyle {
    int hAlign = 0;
    bool vCenter = false;
    bool wrap = false;
    bool operator==(const CellStyle&) const = default;
};

struct SheetOut {
    QString name = QStringLiteral("Sheet1");
    Rows rows;
    int headerRows = 0;
    // Per column: cells that read wholly as a number, as a grid shows it
    // ("2,175.00", "12.5%"), are written as numbers.
    QList<bool> numeric;
    // Per column: the number format of those numbers ("#,##0.00"); empty: general.
    QStringList formats;
    // Per column, in characters; 0 or missing: sized to the contents.
    QList<double> widths;
    // Points; 0: the program's default.
    double rowHeight = 0;
    // Header, footer, top, bottom, left, right, in inches; all 0: the default.
    double margins[6] = {0, 0, 0, 0, 0, 0};
    // Points per 1-based row, before rowHeight.
    QHash<int, double> rowHeights;
    // 1-based rows hidden.
    QList<int> hiddenRows;
    // Formats of cells by 1-based row and column.
    QHash<QPair<int, int>, CellStyle> styles;
    QList<CellBlock> merges;
    // Page breaks before these 1-based rows and columns.
    QList<int> rowBreaks;
    QList<int> colBreaks;
    // Names of the workbook that refer to blocks of this sheet.
    QList<QPair<QString, CellBlock>> names;
    // Shapes over the cells, the first at the back.
    QList<Shape> shapes;
};

bool WriteXlsx(const QString& path, const QList<SheetOut>& sheets, QString& error);

// What an export says of a file it could not write.
QString CannotWriteText(const QString& path);

// A one-sheet workbook written as its rows come, holding none of them: the
// file WriteXlsx writes from the same rows. The sheet's name, header rows,
// numeric columns, formats, widths and row height come from `head`, whose
// rows are written first; its other parts are not written. Columns without a
// width are sized to the first rows' texts. Not finished, nothing is left.
class XlsxRowsWriter {
public:
    XlsxRowsWriter(const QString& path, const SheetOut& head);
    ~XlsxRowsWriter();
    XlsxRowsWriter(const XlsxRowsWriter&) = delete;
    XlsxRowsWriter& operator=(const XlsxRowsWriter&) = delete;
    // False once a row could not be written.
    bool Add(const Rows& rows);
    // Closes the workbook and puts it in place; false with `error` when it failed.
    bool Finish(QString& error);

private:
    struct Book;
    QString mPath, mTemp;
    SheetOut mHead;
    std::unique_ptr<Book> mBook;
    bool mOk = false;
    int mNext = 0;
    int mCols = 0;
    QList<int> mLongest;
};

// The number format a workbook cell shows `value` in as the program shows it
// with `pattern` ("0.##", "#,##0.00", "0.0%"): decimals that are all optional
// ("#") go, point and all, when the value needs none of them, since the
// spreadsheet programs would show a bare point ("4.").
QString XlsxNumberFormat(const QString& pattern, double value);

}  // namespace sheet
