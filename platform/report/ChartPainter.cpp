/*
 * Draws one chart into a box of the page: a bold title when there is one, then a pie with its
 * legend or axes with bars or a line, or a short notice when there are no values. DrawChart clips
 * to the box, takes the title's height off it and hands what is left to drawPie or drawAxes. Both
 * put out their texts through one Writer, which shrinks a text to its box and tells the text log,
 * when given, what was drawn. Lengths are multiples of the unit or of font heights, so the layout
 * follows the device's resolution.
 */
#include "platform/report/ChartPainter.h"

#include "platform/report/PdfTextLayer.h"
#include "platform/report/PrintFont.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

const QColor kPalette[] = {QColor(0x41, 0x72, 0xC4), QColor(0xED, 0x7D, 0x31), QColor(0xA5, 0xA5, 0xA5),
                           QColor(0xFF, 0xC0, 0x00), QColor(0x5B, 0x9B, 0xD5), QColor(0x70, 0xAD, 0x47),
                           QColor(0x26, 0x44, 0x78), QColor(0x9E, 0x48, 0x0E), QColor(0x63, 0x63, 0x63),
                           QColor(0x99, 0x73, 0x00)};

// The ten colours repeat: item 10 has the colour of item 0. Indexes count from 0.
QColor colorOf(int i) { return kPalette[i % (sizeof kPalette / sizeof kPalette[0])]; }

QString number(double v)
{
    QString s = QString::number(v, 'f', 2);
    // The test for a point keeps the zeros of a whole number: "100.00" is cut to "100." and then
    // "100", where the loop ends; 12.50 gives "12.5".
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s;
}

// Borrows the painter and the log for one chart, so both must outlive it. On a device of 300 dpi a
// unit of 3.125 gives a font scale of 3.125 * 96 / 300 = 1, and half that unit gives 0.5.
class Writer {
public:
    // Fonts take the device's own resolution; unit (device pixels per sheet
    // pixel) counts it too, so the fonts scale by what is left: the page's scale.
    Writer(QPainter& p, const QString& face, double unit, TextLog* log)
        : mP(p), mFace(face), mScale(unit * 96.0 / std::max(1, p.device()->logicalDpiY())), mLog(log)
    {
    }
    // Text in the box, made smaller until it fits (down to half the size).
    void Text(const QRectF& box, int flags, const QString& text, double points, bool bold = false)
    {
        if (text.isEmpty() || box.width() <= 0 || box.height() <= 0)
            return;
        QFont font = PrintFont(mFace, points * mScale, bold);
        QFont device(font, mP.device());
        // Six steps of 0.88 leave about 0.46 of the size, so 9 points end near 4.2. After the last
        // step the text is drawn without being measured again.
        for (int i = 0; i < 6; ++i) {
            const QRectF need = QFontMetricsF(device).boundingRect(box, flags, text);
            if (need.width() <= box.width() + 0.5 && need.height() <= box.height() + 0.5)
                break;
            font.setPointSizeF(font.pointSizeF() * 0.88);
            // The device font is a separate copy, so it must be made anew after each change of
            // size, or the next round would measure the old size.
            device = QFont(font, mP.device());
        }
        mP.setFont(device);
        mP.setPen(Qt::black);
        mP.drawText(box, flags, text);
        if (mLog)
            mLog->Add(device, text);
    }
    // The height before any shrinking, in regular weight; the layouts derive their line and label
    // heights from it.
    double Height(double points) const
    {
        return QFontMetricsF(QFont(PrintFont(mFace, points * mScale), mP.device())).height();
    }

private:
    QPainter& mP;
    QString mFace;
    double mScale;
    TextLog* mLog;
};

// Goes clockwise from twelve o'clock in the order of the values. A value of zero or less gets no
// slice but keeps its number, colour and legend line, with a share of 0.00%.
void drawPie(QPainter& p, Writer& w, const QRectF& plot, const ChartData& c, double unit)
{
    double total = 0;
    for (double v : c.values)
        total += std::max(0.0, v);
    // The legend at the right of the pie, or below it in a narrow box.
    const int n = static_cast<int>(c.values.size());
    const bool below = plot.width() < plot.height() * 1.3;
    // Many values make the lines lower instead of letting the legend outgrow its room: below the
    // pie, with a plot 200 high and 10 values, a line is at most 100 / 10 = 10 high.
    const double line = std::min(w.Height(9) * 1.3, (below ? plot.height() / 2 : plot.height()) / std::max(1, n));
    const QRectF legend = below ? QRectF(plot.left(), plot.bottom() - line * n, plot.width(), line * n)
                                : QRectF(plot.right() - plot.width() * 0.45, plot.top(), plot.width() * 0.45, plot.height());
    const QRectF room = below ? QRectF(plot.left(), plot.top(), plot.width(), plot.height() - legend.height() - 2 * unit)
                              : QRectF(plot.left(), plot.top(), plot.width() - legend.width(), plot.height());
    // Leaves two units free on each side. When nothing remains for the pie, the legend is left out
    // too.
    const double side = std::min(room.width(), room.height()) - 4 * unit;
    if (side <= 0)
        return;
    const QRectF pie(room.center().x() - side / 2, room.center().y() - side / 2, side, side);
    // QPainter counts angles in sixteenths of a degree, anticlockwise from three o'clock, so 90 *
    // 16 is twelve o'clock and a negative span runs clockwise.
    double start = 90 * 16;
    for (int i = 0; i < n; ++i) {
        if (c.values[i] <= 0 || total <= 0)
            continue;
        const double span = -c.values[i] / total * 360 * 16;
        p.setBrush(colorOf(i));
        p.setPen(QPen(Qt::white, unit));
        // The start is kept unrounded between slices, so rounding errors do not add up to a gap at
        // the end of the circle.
        p.drawPie(pie, qRound(start), qRound(span));
        start += span;
    }
    // A colour box and "n. label[value] share" a line.
    double y = below ? legend.top() : legend.center().y() - line * n / 2;
    for (int i = 0; i < n; ++i, y += line) {
        p.setBrush(colorOf(i));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(legend.left(), y + line * 0.25, line * 0.5, line * 0.5));
        const double share = total > 0 ? std::max(0.0, c.values[i]) * 100 / total : 0;
        const QString shown = c.valueTexts.value(i);
        // The label, value and share go in with a single arg call, so a label that itself holds
        // "%3" is not taken for a place to fill. The value 3 of a total of 4, labelled "A", gives
        // "1. A[3] 75.00%".
        const QString text = QStringLiteral("%1. %2[%3] %4%").arg(i + 1).arg(
            c.labels.value(i), shown.isEmpty() ? number(c.values[i]) : shown, QString::number(share, 'f', 2));
        w.Text(QRectF(legend.left() + line * 0.7, y, legend.width() - line * 0.7, line), Qt::AlignLeft | Qt::AlignVCenter,
               text, 9);
    }
}

// The range starts from 0 at both ends, so the zero line lies within the plot even when the values
// are all positive or all negative.
void drawAxes(QPainter& p, Writer& w, const QRectF& plot, const ChartData& c, double unit)
{
    double lo = 0, hi = 0;
    for (double v : c.values) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // With nothing but zeros the range would be empty and yOf would divide by zero.
    if (hi == lo)
        hi = lo + 1;
    const double labelH = w.Height(8) * 1.4;
    const double valueW = w.Height(8) * 4;
    const QRectF area(plot.left() + valueW, plot.top() + labelH, plot.width() - valueW - 2 * unit,
                      plot.height() - 2 * labelH);
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // With values from -50 to 150 in an area 200 high, zero lies 50 above the bottom.
    auto yOf = [&](double v) { return area.bottom() - (v - lo) / (hi - lo) * area.height(); };
    p.setPen(QPen(Qt::black, unit * 0.75));
    p.drawLine(QLineF(area.left(), area.top(), area.left(), area.bottom()));
    p.drawLine(QLineF(area.left(), yOf(0), area.right(), yOf(0)));
    w.Text(QRectF(plot.left(), yOf(hi) - labelH / 2, valueW - 2 * unit, labelH), Qt::AlignRight | Qt::AlignVCenter,
           number(hi), 8);
    if (lo < 0)
        w.Text(QRectF(plot.left(), yOf(lo) - labelH / 2, valueW - 2 * unit, labelH), Qt::AlignRight | Qt::AlignVCenter,
               number(lo), 8);
    w.Text(QRectF(plot.left(), yOf(0) - labelH / 2, valueW - 2 * unit, labelH), Qt::AlignRight | Qt::AlignVCenter,
           QStringLiteral("0"), 8);
    const int n = static_cast<int>(c.values.size());
    if (n == 0)
        return;
    const double slot = area.width() / n;
    QPolygonF points;
    for (int i = 0; i < n; ++i) {
        const double x = area.left() + slot * i;
        const double y = yOf(c.values[i]);
        if (c.type == 1) {
            p.setBrush(colorOf(0));
            p.setPen(Qt::NoPen);
            // The bar takes the middle 70% of its slot. Ordering the two heights lets a negative
            // value hang down from the zero line.
            p.drawRect(QRectF(QPointF(x + slot * 0.15, std::min(y, yOf(0))), QPointF(x + slot * 0.85, std::max(y, yOf(0)))));
        } else {
            points << QPointF(x + slot / 2, y);
        }
        w.Text(QRectF(x, area.bottom() + unit, slot, labelH), Qt::AlignHCenter | Qt::AlignTop, c.labels.value(i), 8);
        w.Text(QRectF(x, y - labelH - unit, slot, labelH), Qt::AlignHCenter | Qt::AlignBottom, number(c.values[i]), 8);
    }
    // Drawn after the loop, so the line joins the points in one stroke; a single value shows as a
    // dot alone.
    if (c.type == 2 && !points.isEmpty()) {
        p.setPen(QPen(colorOf(0), 2 * unit));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(points);
        p.setBrush(colorOf(0));
        for (const QPointF& pt : points)
            p.drawEllipse(pt, 2 * unit, 2 * unit);
    }
}

}  // namespace

void DrawChart(QPainter& painter, const QRectF& box, const ChartData& chart, double unit, const QString& face,
               TextLog* log)
{
    if (box.width() <= 0 || box.height() <= 0)
        return;
    // Clip, pens, brushes and fonts change below; the restore at the end gives the caller its
    // painter back as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Text that is still too large after shrinking is cut at the box instead of running over its
    // neighbours.
    painter.setClipRect(box);
    Writer w(painter, face, unit, log);
    const double titleH = chart.title.isEmpty() ? 0 : w.Height(11) * 1.5;
    w.Text(QRectF(box.left(), box.top(), box.width(), titleH), Qt::AlignCenter, chart.title, 11, true);
    const QRectF plot = box.adjusted(4 * unit, titleH + 2 * unit, -4 * unit, -4 * unit);
    if (chart.values.isEmpty())
        w.Text(plot, Qt::AlignCenter, QStringLiteral("没有数据"), 9);
    else if (chart.type == 0)
        drawPie(painter, w, plot, chart, unit);
    else
        drawAxes(painter, w, plot, chart, unit);
    painter.restore();
}

}  // namespace report
