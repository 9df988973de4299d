#pragma once
// Writing .xlsx workbooks: each sheet's rows of text, the header rows bold on
// a grey fill, number columns as numbers in their number format, column
// widths, one row height and the page margins. Control characters are written
// as "_xHHHH_" escapes, so texts come back exactly as they were.

#include "platform/sheet/SheetTable.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace sheet {

// How a cell shows its text: horizontal alignment (0 general, 1 left,
// 2 centre, 3 right, 4 justify), centred vertically, wrapped.
struct CellLook {
    int horizontal = 0;
    bool vcenter = false;
    bool wrap = false;
    bool operator==(const CellLook&) const = default;
};

// A block of cells, rows and columns from 1.
struct Block {
    int row1 = 1, col1 = 1, row2 = 1, col2 = 1;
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
    // Cells shown other than plainly, by (row, column) from 1.
    QHash<QPair<int, int>, CellLook> looks;
    QList<Block> merges;
    // Defined names of this sheet: name and reference ("$B$5", "$B:$B").
    QList<QPair<QString, QString>> names;
    // Manual page breaks above these rows and left of these columns (from 1).
    QList<int> rowBreaks;
    QList<int> colBreaks;
};

bool WriteXlsx(const QString& path, const QList<SheetOut>& sheets, QString& error);

}  // namespace sheet
