#pragma once
// Writing .xlsx workbooks: each sheet's rows of text, the header rows bold on
// a grey fill, number columns as numbers, column widths, one row height and
// the page margins.

#include "platform/sheet/SheetTable.h"

#include <QList>
#include <QString>

namespace sheet {

struct SheetOut {
    QString name = QStringLiteral("Sheet1");
    Rows rows;
    int headerRows = 0;
    // Per column: cells that read wholly as a number are written as numbers.
    QList<bool> numeric;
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
