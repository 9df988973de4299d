#pragma once
// Draws a chart of a template (pie, bar or line) with QPainter: the title
// above, the plot, and the legend of a pie at its right.

#include <QString>
#include <QStringList>
#include <QVector>

class QPainter;
class QRectF;

namespace report {

class TextLog;

struct ChartData {
    int type = 0;  // 0 pie, 1 bar, 2 line
    QString title;
    QStringList labels;
    QVector<double> values;
    // The values as their cells show them (the legend's figures); a missing
    // text shows the plain number.
    QStringList valueTexts;
};

// `unit` is the device size of one sheet pixel; `face` the font family.
void DrawChart(QPainter& painter, const QRectF& box, const ChartData& chart, double unit, const QString& face,
               TextLog* log = nullptr);

}  // namespace report
