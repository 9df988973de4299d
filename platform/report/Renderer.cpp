#include "platform/report/Renderer.h"

#include "platform/report/FillEngine.h"

#include <QFile>
#include <QFont>
#include <QHash>
#include <QLineF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>
#include <QRectF>

namespace report {

namespace {

QPen linePen(int style, double dpi)
{
    const double unit = dpi / 96.0;
    QPen pen(Qt::black);
    pen.setWidthF((style == 1 ? 1.5 : style == 2 ? 2.5 : 0.75) * unit);
    switch (style) {
    case 3:
        pen.setStyle(Qt::DotLine);
        break;
    case 4:
        pen.setStyle(Qt::DashLine);
        break;
    case 5:
        pen.setStyle(Qt::DashDotLine);
        break;
    case 6:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    default:
        break;
    }
    return pen;
}

}  // namespace

void ApplyPageLayout(const Report& rep, QPagedPaintDevice& device)
{
    device.setPageLayout(PageLayoutOf(rep.sheet));
}

void RenderPage(QPainter& painter, const Report& rep, int page, double dpi)
{
    if (page < 0 || page >= rep.PageCount())
        return;
    const Sheet& s = rep.sheet;
    const double scale = PageScale(s);
    const double k = dpi / 96.0 * scale;
    QHash<QString, QFont> fonts;  // one font per face, size and style
    const QVector<int>& rows = rep.pages[page];
    QHash<int, int> slot;  // filled row -> index on the page
    QVector<double> top(rows.size() + 1);
    for (int i = 0; i < rows.size(); ++i) {
        slot.insert(rows[i], i);
        top[i + 1] = top[i] + s.RowHeight(rows[i]) * k;
    }
    QVector<double> left(s.Cols() + 1);
    for (int c = 1; c <= s.Cols(); ++c)
        left[c] = left[c - 1] + s.ColWidth(c) * k;

    painter.save();
    for (int i = 0; i < rows.size(); ++i) {
        const int r = rows[i];
        for (int c = 1; c <= s.Cols(); ++c) {
            const Range m = s.MergeAt(r, c);
            if (m.c1 != c)
                continue;
            // A merge is drawn from its first row that the page shows, down
            // through the following rows the page shows in order.
            if (m.r1 != r && slot.contains(r - 1) && slot.value(r - 1) == i - 1 && r - 1 >= m.r1)
                continue;
            int lastSlot = i;
            while (lastSlot + 1 < rows.size() && rows[lastSlot + 1] == rows[lastSlot] + 1 && rows[lastSlot + 1] <= m.r2)
                ++lastSlot;
            const QRectF box(left[m.c1 - 1], top[i], left[m.c2] - left[m.c1 - 1], top[lastSlot + 1] - top[i]);
            if (box.width() <= 0 || box.height() <= 0)
                continue;
            const Cell& cell = s.At(r, c);
            const QString text = CellText(rep, page, r, c);
            if (!text.isEmpty()) {
                const QString face = cell.fontName.isEmpty() ? s.fontName : cell.fontName;
                const double size = (cell.fontSize > 0 ? cell.fontSize : s.fontSize) * scale;
                const QString key = face + QString::number(size) + QLatin1Char(cell.bold ? 'b' : '-')
                                    + QLatin1Char(cell.italic ? 'i' : '-') + QLatin1Char(cell.underline ? 'u' : '-');
                auto found = fonts.find(key);
                if (found == fonts.end()) {
                    QFont font(face);
                    font.setPointSizeF(size);
                    font.setBold(cell.bold);
                    font.setItalic(cell.italic);
                    font.setUnderline(cell.underline);
                    found = fonts.insert(key, QFont(font, painter.device()));
                }
                painter.setFont(*found);
                painter.setPen(Qt::black);
                int flags = cell.hAlign == 2 ? Qt::AlignHCenter : cell.hAlign == 3 ? Qt::AlignRight : Qt::AlignLeft;
                flags |= cell.vAlign == 1 ? Qt::AlignTop : cell.vAlign == 3 ? Qt::AlignBottom : Qt::AlignVCenter;
                if (cell.wrap)
                    flags |= Qt::TextWordWrap;
                const double pad = 2 * k;
                painter.drawText(box.adjusted(pad, 0, -pad, 0), flags, text);
            }
            const Cell& last = s.At(m.r2, m.c2);
            const int styles[4] = {cell.border[Left], cell.border[Top], last.border[Right], s.At(rows[lastSlot], c).border[Bottom]};
            const QLineF lines[4] = {{box.topLeft(), box.bottomLeft()}, {box.topLeft(), box.topRight()},
                                     {box.topRight(), box.bottomRight()}, {box.bottomLeft(), box.bottomRight()}};
            for (int side = Left; side <= Bottom; ++side)
                if (styles[side] >= 0) {
                    painter.setPen(linePen(styles[side], dpi));
                    painter.drawLine(lines[side]);
                }
        }
    }
    painter.restore();
}

bool RenderAll(const Report& rep, QPagedPaintDevice& device, double dpi)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int p = 0; p < std::max(1, rep.PageCount()); ++p) {
        if (p > 0)
            device.newPage();
        RenderPage(painter, rep, p, dpi);
    }
    return painter.end();
}

bool Print(const Report& rep, QPrinter& printer)
{
    ApplyPageLayout(rep, printer);
    return RenderAll(rep, printer, printer.resolution());
}

bool WritePdf(const Report& rep, const QString& path, QString* error)
{
    {
        QPdfWriter pdf(path);
        pdf.setResolution(300);
        pdf.setCreator(QStringLiteral("Quellar"));
        ApplyPageLayout(rep, pdf);
        if (RenderAll(rep, pdf, pdf.resolution()))
            return QFile::exists(path);
    }
    if (error)
        *error = QStringLiteral("无法写入文件");
    return false;
}

}  // namespace report
