/*
 * Rebuilds a pie chart from a record set in two passes: the first adds the slices and collects
 * their legend names, the second, once the sum is known, labels each slice with its percentage.
 */
#include "reports/window/ReportChart.h"

#include "platform/db/Recordset.h"
#include "platform/grid/CellFormat.h"
#include "platform/grid/GridTypes.h"

#include <QChart>
#include <QFont>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QStringList>

namespace reports {

bool LoadChart(QChart& chart, db::Recordset& rs, const QString& title, const QString& format)
{
    if (rs.RecordCount() == 0 || !rs.HasField(QStringLiteral("Name")) || !rs.HasField(QStringLiteral("SumCount")))
        return false;
    chart.removeAllSeries();
    auto* series = new QPieSeries(&chart);
    QStringList names;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QString count = grid::FormatCellText(rs.Text(QStringLiteral("SumCount")), grid::DataType::Double, format);
        // Name and count go in through one arg() call, so a name that contains "%3" is not
        // expanded.
        names << QStringLiteral("%1. %2[%3]").arg(names.size() + 1).arg(rs.Text(QStringLiteral("Name")), count);
        series->append(names.last(), rs.Number(QStringLiteral("SumCount")));
    }
    // A wedge shows its share; the legend names it.
    const double total = series->sum();
    for (QPieSlice* s : series->slices()) {
        s->setLabelVisible(true);
        s->setLabelFont(QFont(s->labelFont().family(), 10));
        // Values 30 and 10 give "75.00%" and "25.00%"; a zero total gives 0 instead of a division
        // by zero.
        const double share = total != 0 ? 100 * s->value() / total : 0;
        s->setLabel(QString::number(share, 'f', 2) + QLatin1Char('%'));
    }
    chart.addSeries(series);
    // Markers exist only once the series is in the chart, and they start with the slice labels,
    // here the percentages, so the names are set last.
    const QList<QLegendMarker*> markers = chart.legend()->markers(series);
    for (int i = 0; i < markers.size() && i < names.size(); ++i)
        markers[i]->setLabel(names[i]);
    chart.setTitle(title);
    chart.legend()->setVisible(true);
    chart.legend()->setAlignment(Qt::AlignRight);
    return true;
}

}  // namespace reports
