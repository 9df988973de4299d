#pragma once
// Writing .xlsx workbooks: each sheet's rows of text, the header rows bold on
// a grey fill, number columns as numbers in their number format, column
// widths, one row height and the page margins. Control characters are written
// as "_xHHHH_" escapes, so texts come back exactly as they were.

#include "platform/sheet/SheetTable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace sheet {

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
    // Cells left blank (a format's fill) and merged blocks are not needed here.
};

bool WriteXlsx(const QString& path, const QList<SheetOut>& sheets, QString& error);

}  // namespace sheet
