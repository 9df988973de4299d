#include "reports/window/ReportChart.h"

#include "platform/db/Recordset.h"
#include "platform/grid/CellFormat.h"
#include "platform/grid/GridTypes.h"

#include <QChart>
#include <QFont>
#include <QPieSeries>
#include <QPieSlice>

namespace reports {

bool LoadChart(QChart& chart, db::Recordset& rs, const QString& title, const QString& format)
{
    if (rs.RecordCount() == 0 || !rs.HasField(QStringLiteral("Name")) || !rs.HasField(QStringLiteral("SumCount")))
        return false;
    chart.removeAllSeries();
    auto* series = new QPieSeries(&chart);
    int n = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        ++n;
        const QString count = grid::FormatCellText(rs.Text(QStringLiteral("SumCount")), grid::DataType::Double, format);
        QPieSlice* slice = series->append(
            QStringLiteral("%1. %2[%3]").arg(n).arg(rs.Text(QStringLiteral("Name")), count),
            rs.Number(QStringLiteral("SumCount")));
        Q_UNUSED(slice);
    }
    double total = series->sum();
    for (QPieSlice* s : series->slices()) {
        s->setLabelVisible(true);
        s->setLabelFont(QFont(s->labelFont().family(), 10));
        const double share = total != 0 ? 100 * s->value() / total : 0;
        s->setLabel(s->label() + QStringLiteral(" ") + QString::number(share, 'f', 2) + QLatin1Char('%'));
    }
    chart.addSeries(series);
    chart.setTitle(title);
    chart.legend()->setVisible(true);
    chart.legend()->setAlignment(Qt::AlignRight);
    return true;
}

}  // namespace reports
