#pragma once
// The pie chart of a report: one wedge per result row, its value the row's
// SumCount, labelled with its share of the whole ("0.00%"); the legend names
// each wedge "n. Name[SumCount]" with SumCount in the number format of the
// grid's column.

#include <QString>

class QChart;

namespace db {
class Recordset;
}

namespace reports {

// Fills the chart from the record set; false (chart untouched) without rows or
// without the Name and SumCount columns.
bool LoadChart(QChart& chart, db::Recordset& rs, const QString& title, const QString& format);

}  // namespace reports
