/*
 * Paints filled sheets page by page through QPainter, to a printer or into PDF files. RenderPage
 * does the drawing: it lays out the page's grid, collects the visible cells, paints backgrounds,
 * texts and borders, and last the pictures and charts. RenderPages wraps it with the painter, the
 * page breaks and the progress callback; printing and the report PDFs both go through it. The PDF
 * functions share writePdf, which hands the painting code a TextLog; the log has to be filled
 * while drawing, since the finished file's character maps are corrected from it.
 */
#include "platform/report/Renderer.h"

#include "platform/report/ChartPainter.h"
#include "platform/report/FillEngine.h"
#include "platform/report/PagedReport.h"
#include "platform/report/PdfTextLayer.h"
#include "platform/report/PrintFont.h"
#include "platform/report/TemplatePictures.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>
#include <QRectF>

#include <algorithm>
#include <array>
#include <optional>

namespace report {

namespace {

QPen linePen(int style, const QColor& color, double dpi)
{
    // Widths are given at 96 dpi and scaled to the device: at 300 dpi the unit is 3.125, so style
    // 1 is 1.5 * 3.125 = 4.69 device units wide.
    const double unit = dpi / 96.0;
    QPen pen(color.isValid() ? color : QColor(Qt::black));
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

// The fonts of one page, one per face, size and style.
class Fonts {
public:
    // The painter and the sheet are held by reference, so both must outlive this object.
    Fonts(QPainter& painter, const Sheet& sheet, double scale) : mPainter(painter), mSheet(sheet), mScale(scale) {}
    QFont Of(const Cell& cell, double factor = 1)
    {
        const QString face = cell.fontName.isEmpty() ? mSheet.fontName : cell.fontName;
        const double size = (cell.fontSize > 0 ? cell.fontSize : mSheet.fontSize) * mScale * factor;
        // The size in the key already includes the page scale and the shrink factor, so each
        // shrinking step has an entry of its own.
        const QString key = face + QString::number(size) + QLatin1Char(cell.bold ? 'b' : '-')
                            + QLatin1Char(cell.italic ? 'i' : '-') + QLatin1Char(cell.underline ? 'u' : '-');
        auto found = mCache.find(key);
        // Tying the font to the painter's device makes its point size and metrics follow that
        // device's resolution rather than the screen's.
        if (found == mCache.end())
            found = mCache.insert(key, QFont(PrintFont(face, size, cell.bold, cell.italic, cell.underline),
                                             mPainter.device()));
        return *found;
    }

private:
    QPainter& mPainter;
    const Sheet& mSheet;
    double mScale;
    QHash<QString, QFont> mCache;
};

// A cell's text in its box: wrapped when the cell wraps, and drawn smaller
// (down to half its size) when it shrinks or wraps and does not fit.
void drawText(QPainter& painter, Fonts& fonts, const Cell& cell, const QRectF& box, const QString& text, TextLog* log)
{
    int flags = cell.hAlign == 2 ? Qt::AlignHCenter : cell.hAlign == 3 ? Qt::AlignRight : Qt::AlignLeft;
    flags |= cell.vAlign == 1 ? Qt::AlignTop : cell.vAlign == 3 ? Qt::AlignBottom : Qt::AlignVCenter;
    if (cell.wrap)
        flags |= Qt::TextWordWrap;
    QFont font = fonts.Of(cell);
    auto fits = [&] {
        const QRectF need = QFontMetricsF(font).boundingRect(box, flags, text);
        // Half a device unit of slack absorbs rounding. Height counts only for wrapped text; a
        // single line is judged by its width alone.
        return need.width() <= box.width() + 0.5 && (need.height() <= box.height() + 0.5 || !cell.wrap);
    };
    // Whether the text in the font it is drawn in fits; measured once.
    std::optional<bool> fit;
    // Tries the full size first, then 0.92, 0.84 and so on down to 0.52; the next factor, 0.44,
    // ends the loop. `fit` then holds the verdict on the font in use. For a cell that neither
    // wraps nor shrinks it stays empty, and the text is measured below only if the log asks for
    // overflows.
    if (cell.wrap || cell.shrink)
        for (double factor = 0.92; !(fit = fits()).value() && factor >= 0.5; factor -= 0.08) {
            font = fonts.Of(cell, factor);
            fit.reset();
        }
    painter.setFont(font);
    painter.setPen(cell.textColor.isValid() ? cell.textColor : QColor(Qt::black));
    painter.drawText(box, flags, text);
    if (log) {
        // The log gets the font as shrunk, the one the glyphs are really taken from.
        log->Add(font, text);
        if (log->WatchesOverflows() && !(fit ? *fit : fits()))
            log->AddOverflow(text);
    }
}

void drawSlash(QPainter& painter, const Cell& cell, const QRectF& box, double dpi)
{
    if (cell.slash <= 0)
        return;
    painter.setPen(linePen(0, cell.borderColor[Top], dpi));
    if (cell.slash == 1 || cell.slash == 3)
        painter.drawLine(QLineF(box.topLeft(), box.bottomRight()));
    // Style 3 shares the falling diagonal with style 1 and adds two lines from the same corner to
    // the middles of the right and bottom sides, which makes three compartments.
    if (cell.slash == 2)
        painter.drawLine(QLineF(box.bottomLeft(), box.topRight()));
    if (cell.slash == 3) {
        painter.drawLine(QLineF(box.topLeft(), QPointF(box.right(), box.center().y())));
        painter.drawLine(QLineF(box.topLeft(), QPointF(box.center().x(), box.bottom())));
    }
}

}  // namespace

void ApplyPageLayout(const Report& rep, QPagedPaintDevice& device)
{
    device.setPageLayout(PageLayoutOf(rep.sheet));
}

void RenderPage(QPainter& painter, const Report& rep, int page, double dpi, TextLog* log)
{
    if (page < 0 || page >= rep.PageCount())
        return;
    const Sheet& s = rep.sheet;
    const double scale = PageScale(s);
    // Device units per sheet pixel: at 300 dpi and scale 1, k is 3.125 and a row 20 pixels high
    // takes 62.5 units.
    const double k = dpi / 96.0 * scale;
    Fonts fonts(painter, s, scale);
    const QVector<int>& rows = rep.pages[page];
    QHash<int, int> slot;  // filled row -> index on the page
    // Edges rather than sizes: top[i] is the upper edge of slot i and top[i + 1] its lower one,
    // hence the extra entry. `left` is built the same way for the columns.
    QVector<double> top(rows.size() + 1);
    for (int i = 0; i < rows.size(); ++i) {
        slot.insert(rows[i], i);
        top[i + 1] = top[i] + s.RowHeight(rows[i]) * k;
    }
    QVector<double> left(s.Cols() + 1);
    for (int c = 1; c <= s.Cols(); ++c)
        left[c] = left[c - 1] + s.ColWidth(c) * k;

    // The box of a cell range starting in the page's slot i: down through the
    // following rows the page shows in order.
    auto boxOf = [&](const Range& m, int i) {
        // Stops at the first gap in the row numbers. With rows 1, 2, 7, 8 on the page, a merge
        // over rows 2 to 8 met in slot 1 ends there, because row 7 does not follow row 2.
        int lastSlot = i;
        while (lastSlot + 1 < rows.size() && rows[lastSlot + 1] == rows[lastSlot] + 1 && rows[lastSlot + 1] <= m.r2)
            ++lastSlot;
        // Columns count from 1 and edges from 0, so a range spans the edges c1 - 1 to c2.
        return std::make_pair(QRectF(left[m.c1 - 1], top[i], left[m.c2] - left[m.c1 - 1], top[lastSlot + 1] - top[i]),
                              lastSlot);
    };

    // The cells the page draws, in order.
    struct Drawn {
        int slot, lastSlot, c;
        Range m;
        QRectF box;
    };
    QVector<Drawn> drawn;
    for (int i = 0; i < rows.size(); ++i) {
        const int r = rows[i];
        for (int c = 1; c <= s.Cols(); ++c) {
            const Range m = s.MergeAt(r, c);
            // A merge is handled at its first column; its other columns are skipped here.
            if (m.c1 != c)
                continue;
            // A merge is drawn from its first row that the page shows.
            if (m.r1 != r && slot.contains(r - 1) && slot.value(r - 1) == i - 1 && r - 1 >= m.r1)
                continue;
            const auto [box, lastSlot] = boxOf(m, i);
            // Rows or columns of zero size are hidden, and nothing of their cells is drawn.
            if (box.width() > 0 && box.height() > 0)
                drawn.append({i, lastSlot, c, m, box});
        }
    }
    // A side by where it runs on the page's grid (column edge or slot edge,
    // and its span) and its pen: a side that a later cell strokes again with
    // the same opaque pen is left to that cell, which draws it over whatever
    // came between.
    struct Side {
        int style;
        QColor color;
        QLineF line;
        quint64 key;
    };
    const auto sidesOf = [&](const Drawn& d) {
        // A merge may begin on an earlier page, so its left and top sides come from the first row
        // shown here, not from its own first row. The right side comes from the merge's last
        // corner cell, the bottom side from the last row shown.
        const Cell& cell = s.At(rows[d.slot], d.c);
        const Cell& last = s.At(d.m.r2, d.m.c2);
        const Cell& bottom = s.At(rows[d.lastSlot], d.c);
        const QRectF& box = d.box;
        // Packs the side into 64 bits: direction on top, then 20 bits each for position, start and
        // end, so each of these must stay below 1048576. Neighbours give equal keys: the right
        // side of column 2 and the left side of column 3 both run at edge 2.
        const auto key = [](int side, int at, int from, int to) {
            return quint64(side) << 60 | quint64(at) << 40 | quint64(from) << 20 | quint64(to);
        };
        // Left and right sides are vertical (0), top and bottom horizontal (1).
        return std::array<Side, 4>{{
            {cell.border[Left], cell.borderColor[Left], {box.topLeft(), box.bottomLeft()},
             key(0, d.m.c1 - 1, d.slot, d.lastSlot + 1)},
            {cell.border[Top], cell.borderColor[Top], {box.topLeft(), box.topRight()},
             key(1, d.slot, d.m.c1 - 1, d.m.c2)},
            {last.border[Right], last.borderColor[Right], {box.topRight(), box.bottomRight()},
             key(0, d.m.c2, d.slot, d.lastSlot + 1)},
            {bottom.border[Bottom], bottom.borderColor[Bottom], {box.bottomLeft(), box.bottomRight()},
             key(1, d.lastSlot + 1, d.m.c1 - 1, d.m.c2)},
        }};
    };
    // An unset colour is drawn black, so it must compare equal to an explicit black.
    const auto penKey = [](const Side& side) {
        const QColor color = side.color.isValid() ? side.color : QColor(Qt::black);
        return std::make_pair(side.key, quint64(color.rgba()) << 32 | quint32(side.style));
    };
    QHash<std::pair<quint64, quint64>, int> lastStroke;  // side and pen -> the last cell stroking it
    // Inserting replaces the earlier entry, so the highest cell number remains. The paint loop
    // below has to walk the same list in the same order for these numbers to hold.
    for (int n = 0; n < drawn.size(); ++n)
        for (const Side& side : sidesOf(drawn[n]))
            if (side.style >= 0)
                lastStroke.insert(penKey(side), n);

    painter.save();
    for (int n = 0; n < drawn.size(); ++n) {
        const Drawn& d = drawn[n];
        const Cell& cell = s.At(rows[d.slot], d.c);
        if (cell.backColor.isValid())
            painter.fillRect(d.box, cell.backColor);
        drawSlash(painter, cell, d.box, dpi);
        const QString text = CellText(rep, page, rows[d.slot], d.c);
        if (!text.isEmpty()) {
            // The text keeps two sheet pixels free at the left and right; the height is used in
            // full.
            const double pad = 2 * k;
            drawText(painter, fonts, cell, d.box.adjusted(pad, 0, -pad, 0), text, log);
        }
        for (const Side& side : sidesOf(d)) {
            if (side.style < 0)
                continue;
            // A translucent line darkens with each stroke, so leaving one out would change its
            // look; those are all drawn.
            const bool opaque = !side.color.isValid() || side.color.alpha() == 255;
            if (opaque && lastStroke.value(penKey(side)) != n)
                continue;
            painter.setPen(linePen(side.style, side.color, dpi));
            painter.drawLine(side.line);
        }
    }
    // Pictures and charts over the cells, on the page of their first row.
    for (const Picture& p : s.pictures) {
        if (!slot.contains(p.row) || p.col > s.Cols())
            continue;
        const QImage image = DecodedPicture(p.data);
        if (image.isNull())
            continue;
        // A picture outside cells uses its one cell just to find the upper left corner; one in a
        // cell gets the whole merge as its frame.
        const Range m = p.inCell ? s.MergeAt(p.row, p.col) : Range{p.row, p.col, p.row, p.col};
        const QRectF cellBox = boxOf(m, slot.value(p.row)).first;
        QRectF target(cellBox.topLeft(), QSizeF(p.width * k, p.height * k));
        if (p.inCell || p.width <= 0 || p.height <= 0) {
            // Keeps the proportions and centres the result: an image of 200 x 100 in a box of 50 x
            // 50 becomes 50 x 25, placed 12.5 below the top.
            const QSizeF fitted = QSizeF(image.size()).scaled(cellBox.size(), Qt::KeepAspectRatio);
            target = QRectF(cellBox.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        }
        painter.drawImage(target, image);
    }
    // A chart is drawn where its first row is shown, and its box ends with the consecutive rows on
    // that page.
    for (const Chart& chart : s.charts)
        if (slot.contains(chart.anchor.r1))
            DrawChart(painter, boxOf(chart.anchor, slot.value(chart.anchor.r1)).first, ChartDataOf(rep, chart, page), k,
                      s.fontName, log);
    painter.restore();
}

bool RenderPages(PagedReport& rep, QPagedPaintDevice& device, double dpi, int first, int count, TextLog* log,
                 const std::function<bool(int done, int total)>& step)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int i = 0; i < count; ++i) {
        // The device already stands on its first page once painting has begun; a call before page
        // 0 would leave a blank sheet in front.
        if (i > 0)
            device.newPage();
        const auto [filled, page] = rep.Page(first + i);
        if (!filled) {
            painter.end();
            return false;
        }
        RenderPage(painter, *filled, page, dpi, log);
        // The callback is also asked after the last page, so a stop there still makes the whole
        // run fail.
        if (step && !step(i + 1, count)) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}

bool RenderAll(const Report& rep, QPagedPaintDevice& device, double dpi, TextLog* log)
{
    PagedReport pages(rep);
    // At least one page is requested, even from a report that counts none.
    return RenderPages(pages, device, dpi, 0, std::max(1, rep.PageCount()), log);
}

bool Print(const Report& rep, QPrinter& printer)
{
    // Layout and copies are set before RenderAll starts the painter, so that they hold from the
    // first page on.
    ApplyPageLayout(rep, printer);
    printer.setCopyCount(std::max(1, rep.sheet.page.copies));
    return RenderAll(rep, printer, printer.resolution());
}

namespace {

bool writePdf(const QString& path, const QPageLayout& layout, double dpi,
              const std::function<bool(QPdfWriter&, TextLog&)>& paint, QString* error)
{
    // What did not fit is not looked for in a file written.
    TextLog log(false);
    bool painted = false;
    {
        // The inner block ends the writer's life, and with it its hold on the file, before
        // FixTextLayer reads and rewrites that file.
        QPdfWriter pdf(path);
        pdf.setResolution(static_cast<int>(dpi));
        pdf.setCreator(QStringLiteral("Quellar"));
        pdf.setPageLayout(layout);
        painted = paint(pdf, log);
    }
    if (!painted || !QFile::exists(path)) {
        if (error)
            *error = QStringLiteral("无法写入文件");
        return false;
    }
    // A failed correction counts as a failed write, with the error text set by FixTextLayer.
    return FixTextLayer(path, log.Corrections(), error);
}

}  // namespace

bool WritePdf(const Report& rep, const QString& path, QString* error)
{
    PagedReport pages(rep);
    return WritePdf(pages, path, error);
}

bool WritePdf(PagedReport& rep, const QString& path, QString* error, const std::function<bool(int done, int total)>& step)
{
    bool stopped = false;
    bool unread = false;
    int drawn = 0;
    const int count = std::max(1, rep.PageCount());
    // Keeps how far the drawing came and whether the caller stopped it; RenderPages returns the
    // same false for a stop, a read failure and a painter failure.
    const auto heard = [&](int done, int total) {
        drawn = done;
        stopped = step && !step(done, total);
        return !stopped;
    };
    const bool written = writePdf(path, PageLayoutOf(rep.Layout()), 300,
                                  [&](QPdfWriter& pdf, TextLog& log) {
                                      // Records that cannot be read are told apart from a file
                                      // that cannot be written.
                                      if (!rep.Page(0).first) {
                                          unread = true;
                                          return false;
                                      }
                                      const bool all = RenderPages(rep, pdf, pdf.resolution(), 0, count, &log, heard);
                                      // Page 0 could be read, so a failure before anything was
                                      // drawn points to the painter. One after page 4 of 9,
                                      // without a stop, is put down to the records.
                                      unread = !all && !stopped && drawn > 0;
                                      return all;
                                  },
                                  error);
    if (written)
        return true;
    // Whatever the reason, no partial file stays behind, nor one whose text layer could not be
    // corrected.
    QFile::remove(path);
    // A stop goes first: writePdf has already set its own message, which must be cleared for the
    // caller to recognise the stop.
    if (error && stopped)
        error->clear();
    else if (error && unread)
        *error = QStringLiteral("读取数据失败");
    return false;
}

bool WritePdfPage(const QString& path, const QPageLayout& layout, double dpi,
                  const std::function<void(QPainter&, TextLog&)>& paint, QString* error)
{
    return writePdf(path, layout, dpi,
                    [&](QPdfWriter& pdf, TextLog& log) {
                        QPainter painter;
                        if (!painter.begin(&pdf))
                            return false;
                        paint(painter, log);
                        return painter.end();
                    },
                    error);
}

}  // namespace report
