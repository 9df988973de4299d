#include "platform/report/CsvExport.h"

#include "platform/report/FillEngine.h"
#include "platform/sheet/CsvFile.h"
#include "platform/sheet/SheetTable.h"

#include <QStringList>

namespace report {

bool ExportCsv(const Report& rep, const QString& path, QString* error)
{
    const Sheet& s = rep.sheet;
    sheet::Rows rows;
    rows.reserve(s.Rows());
    for (int r = 1; r <= s.Rows(); ++r) {
        QStringList row;
        row.reserve(s.Cols());
        for (int c = 1; c <= s.Cols(); ++c) {
            const Range m = s.MergeAt(r, c);
            // Page numbers of an unpaged file are those of the first page;
            // formatted numbers go out plainly.
            const QString text = m.r1 == r && m.c1 == c ? CellText(rep, 0, r, c) : QString();
            row << (s.At(r, c).format.isEmpty() ? text : sheet::PlainNumberText(text));
        }
        rows << row;
    }
    QString why;
    if (sheet::WriteCsvFile(path, rows, why))
        return true;
    if (error)
        *error = why;
    return false;
}

}  // namespace report
