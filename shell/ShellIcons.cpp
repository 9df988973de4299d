/*
 * Paints the program's icons and the banner at run time with QPainter, so no image files are read.
 * Two helpers do most of the work: one draws a coloured tile with a single character, the other
 * draws a line picture in a fixed 24-unit frame and scales it. A table of command ids drives both
 * the list of function keys and the icons found under those keys, which keeps the two in step.
 * Finished icons stay in function-local statics and are painted at the first request, so a
 * QGuiApplication must exist by then and calls belong on the GUI thread.
 */
#include "shell/ShellIcons.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRadialGradient>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace shell {

namespace {

// Tile colours by kind of function.
const QColor kPurchase(0x2f, 0x6f, 0xd0);
const QColor kSales(0x2e, 0x9e, 0x5b);
const QColor kStock(0xe0, 0x8a, 0x1e);
const QColor kBank(0x17, 0x9c, 0xa8);
const QColor kAnalysis(0xd6, 0x4b, 0x45);
const QColor kBase(0x5b, 0x5f, 0xc7);
const QColor kSystem(0x55, 0x65, 0x78);
const QColor kStaff(0x8e, 0x5b, 0xc7);

// The id is stored without the trailing "K" that the public keys carry. The glyph is UTF-8 text,
// so it has to pass through QString::fromUtf8 before it is drawn.
struct Tile {
    int id;
    const char* glyph;
    QColor colour;
};

// The function image list, in its order.
const Tile kTiles[] = {
    {1221, "订", kPurchase}, {1067, "银", kBank},     {1298, "类", kBank},     {1318, "序", kStaff},
    {1317, "班", kStaff},    {1319, "税", kStaff},    {1357, "区", kBase},     {1295, "仓", kBase},
    {1296, "动", kBase},     {1297, "款", kBank},     {1355, "代", kStaff},    {1315, "评", kStaff},
    {1314, "奖", kStaff},    {1313, "职", kStaff},    {1312, "档", kStaff},    {1311, "培", kStaff},
    {1310, "调", kStaff},    {1309, "表", kAnalysis}, {1078, "收", kPurchase}, {1082, "付", kPurchase},
    {1080, "退", kPurchase}, {1081, "购", kPurchase}, {1079, "估", kPurchase}, {1083, "订", kSales},
    {1084, "销", kSales},    {1085, "收", kSales},    {1086, "退", kSales},    {1089, "售", kSales},
    {1087, "代", kSales},    {1088, "结", kSales},    {1047, "退", kStock},    {1090, "领", kStock},
    {1091, "产", kStock},    {1049, "价", kStock},    {1092, "装", kStock},    {1094, "调", kStock},
    {1093, "盘", kStock},    {1095, "入", kBank},     {1063, "支", kBank},     {1064, "存", kBank},
    {1076, "查", kBank},     {1237, "购", kAnalysis}, {1239, "仓", kAnalysis}, {1240, "往", kAnalysis},
    {1238, "销", kAnalysis}, {1242, "客", kBase},     {1243, "供", kBase},     {1244, "员", kBase},
    {1245, "品", kBase},     {1246, "类", kBase},     {1247, "备", kSystem},   {1248, "恢", kSystem},
    {1249, "管", kSystem},   {1266, "设", kSystem},   {1292, "密", kSystem},   {1293, "志", kSystem},
    {1294, "司", kBase},     {1303, "套", kStaff},    {1304, "人", kStaff},    {1305, "表", kStaff},
    {1306, "件", kStaff},    {1307, "时", kStaff},    {1308, "月", kStaff},    {1051, "变", kStock},
};

// The families are tried in order, and each of the first three covers Chinese characters. The size
// is in pixels, not points, so the character keeps the same share of the tile whatever the
// screen's DPI.
QFont glyphFont(int pixelSize)
{
    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                   QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Sans Serif")});
    f.setPixelSize(pixelSize);
    f.setBold(true);
    return f;
}

// Every measure is a fraction of the size, so a tile looks alike at each resolution. At size 48
// the margin is 1.92, the square 44.16 wide and the corner radius 10.56.
QPixmap tilePixmap(const QString& glyph, const QColor& base, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The outline is centred on the edge of the square, so half its width falls outside. The
    // margin leaves room for that: at size 24 it is 0.96 against half a pen of 0.5, and at 96 it
    // is 3.84 against 1.
    const qreal m = size * 0.04;
    const QRectF r(m, m, size - 2 * m, size - 2 * m);
    const qreal radius = size * 0.22;

    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, base.lighter(128));
    fill.setColorAt(1, base.darker(112));
    // The outline never gets thinner than one pixel: size 24 would give 0.5 and is raised to 1,
    // while size 96 gives 2.
    p.setPen(QPen(base.darker(135), qMax(1.0, size / 48.0)));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);

    // A soft gloss over the upper half.
    QPainterPath gloss;
    // The bottom edge moves up by 52% of the square's height, so the gloss stops just above the
    // middle. At size 96 it runs from 8.64 to about 46.2, and the middle is 48.
    gloss.addRoundedRect(r.adjusted(size * 0.06, size * 0.05, -size * 0.06, -r.height() * 0.52), radius * 0.8,
                         radius * 0.8);
    QColor shine(255, 255, 255, 60);
    // Unlike drawPath, fillPath ignores the painter's pen, so the gloss gets no outline.
    p.fillPath(gloss, shine);

    p.setFont(glyphFont(int(size * 0.5)));
    p.setPen(QColor(0, 0, 0, 70));
    // The dark copy lies slightly lower, 2.4 pixels at size 96, and must be drawn before the white
    // one so that only its lower edge shows as a shadow.
    p.drawText(r.translated(0, size * 0.025), Qt::AlignCenter, glyph);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, glyph);
    return pm;
}

QIcon tileIcon(const QString& glyph, const QColor& base)
{
    QIcon icon;
    for (int size : {24, 32, 48, 64, 96}) {
        const QPixmap pm = tilePixmap(glyph, base, size);
        icon.addPixmap(pm, QIcon::Normal);
        // Without a pixmap of its own for the Selected mode, Qt would derive a tinted one for
        // selected list items; giving the same pixmap twice keeps the tile's colours unchanged.
        icon.addPixmap(pm, QIcon::Selected);
    }
    return icon;
}

// The first call paints the whole table, 64 tiles in five sizes each; later calls only return the
// hash. Its keys are built like those of FunctionImageKeys, for example "1221K", and the two must
// change together.
const QHash<QString, QIcon>& functionIcons()
{
    static const QHash<QString, QIcon> icons = [] {
        QHash<QString, QIcon> h;
        for (const Tile& t : kTiles)
            h.insert(QString::number(t.id) + QLatin1Char('K'), tileIcon(QString::fromUtf8(t.glyph), t.colour));
        return h;
    }();
    return icons;
}

// A small line picture on a transparent square, drawn by `draw` in a 24 x 24 frame.
template <class Draw>
QIcon lineIcon(Draw draw)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // After this the drawing code works in frame units at every size. A pen of 1.6 comes out
        // 3.2 pixels wide at size 48 and about 1.07 at size 16.
        p.scale(size / 24.0, size / 24.0);
        draw(p);
        icon.addPixmap(pm);
    }
    return icon;
}

const QColor kInk(0x35, 0x4a, 0x63);
const QColor kAccent(0x2f, 0x6f, 0xd0);

// The width is in units of the 24 x 24 frame, not in pixels. Round caps and joins let strokes that
// share an end point meet without a notch.
QPen inkPen(qreal width = 1.6)
{
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Leaves its own pen and brush set in the painter, so a caller that draws on afterwards must
// choose its pen again, as the copy and paste pictures do.
void drawSheet(QPainter& p, const QRectF& r, const QColor& fill)
{
    p.setPen(inkPen(1.3));
    p.setBrush(fill);
    p.drawRoundedRect(r, 1.5, 1.5);
}

QIcon cutIcon()
{
    return lineIcon([](QPainter& p) {
        p.setPen(inkPen(1.8));
        p.drawLine(QPointF(8, 3), QPointF(15.5, 15));
        p.drawLine(QPointF(16, 3), QPointF(8.5, 15));
        p.setBrush(QColor(0xd6, 0x4b, 0x45));
        p.setPen(QPen(QColor(0xa8, 0x2f, 0x2a), 1.6));
        // The centres are placed so that each blade ends on a ring: from (7, 18) to the blade end
        // (8.5, 15) is about 3.35, against a radius of 3.4. Moving either one alone opens a gap.
        p.drawEllipse(QPointF(7, 18), 3.4, 3.4);
        p.drawEllipse(QPointF(17, 18), 3.4, 3.4);
    });
}

QIcon copyIcon()
{
    return lineIcon([](QPainter& p) {
        // The tinted sheet comes first because the white one, drawn after it, has to cover its
        // lower right corner.
        drawSheet(p, QRectF(3.5, 3.5, 11, 14), QColor(0xe8, 0xee, 0xf6));
        drawSheet(p, QRectF(9.5, 7.5, 11, 14), Qt::white);
        p.setPen(QPen(kAccent, 1.2));
        for (qreal y : {11.5, 14.5, 17.5})
            p.drawLine(QPointF(12, y), QPointF(18, y));
    });
}

QIcon pasteIcon()
{
    return lineIcon([](QPainter& p) {
        p.setPen(inkPen(1.3));
        p.setBrush(QColor(0xc9, 0x95, 0x4c));
        p.drawRoundedRect(QRectF(3.5, 4.5, 14, 17), 2, 2);
        p.setBrush(QColor(0x9a, 0xa5, 0xb1));
        p.drawRoundedRect(QRectF(7, 2.5, 7, 4), 1, 1);
        drawSheet(p, QRectF(10.5, 9.5, 10, 12), Qt::white);
        p.setPen(QPen(kAccent, 1.2));
        for (qreal y : {13.0, 16.0, 19.0})
            p.drawLine(QPointF(12.5, y), QPointF(18.5, y));
    });
}

QIcon globeIcon()
{
    return lineIcon([](QPainter& p) {
        p.setPen(QPen(kAccent.darker(120), 1.5));
        p.setBrush(QColor(0xdc, 0xea, 0xfb));
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 4, 9);
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        p.drawLine(QPointF(12, 3), QPointF(12, 21));
        // Arc angles count in sixteenths of a degree, anticlockwise from three o'clock. From 200
        // over 140 degrees is the lower side of the ellipse, so this parallel sags; the next one,
        // from 20 to 160 degrees, bulges upwards.
        p.drawArc(QRectF(4.5, 4, 15, 6), 200 * 16, 140 * 16);
        p.drawArc(QRectF(4.5, 14, 15, 6), 20 * 16, 140 * 16);
    });
}

QIcon noticeIcon()
{
    return lineIcon([](QPainter& p) {
        p.setPen(inkPen(1.4));
        p.setBrush(QColor(0xff, 0xe0, 0x8a));
        QPainterPath horn;
        horn.moveTo(4, 10);
        horn.lineTo(9, 10);
        horn.lineTo(18, 4.5);
        horn.lineTo(18, 19.5);
        horn.lineTo(9, 14);
        horn.lineTo(4, 14);
        horn.closeSubpath();
        p.drawPath(horn);
        p.drawLine(QPointF(8, 14), QPointF(9.5, 20));
        p.setPen(QPen(kAccent, 1.4, Qt::SolidLine, Qt::RoundCap));
        // Starting at -60 degrees and spanning 120 gives a curve open to the left, centred on the
        // horn's mouth at height 12.
        p.drawArc(QRectF(17, 8, 5, 8), -60 * 16, 120 * 16);
    });
}

QIcon aboutIcon()
{
    return lineIcon([](QPainter& p) {
        // Without a pen the disc and the white dot and bar of the "i" keep exactly the sizes
        // given; an outline would widen them.
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 7.5), 1.6, 1.6);
        p.drawRoundedRect(QRectF(10.6, 10.5, 2.8, 8), 1, 1);
    });
}

QIcon navIcon()
{
    return lineIcon([](QPainter& p) {
        p.setPen(inkPen(1.4));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
        p.setBrush(QColor(0xc7, 0xdb, 0xf5));
        p.drawRect(QRectF(3, 4, 6.5, 16));
        p.setPen(QPen(kAccent, 1.3));
        for (qreal y : {8.5, 12.0, 15.5})
            p.drawLine(QPointF(4.8, y), QPointF(7.8, y));
    });
}

QIcon exitIcon()
{
    return lineIcon([](QPainter& p) {
        p.setPen(inkPen(1.5));
        p.setBrush(QColor(0xe8, 0xee, 0xf6));
        p.drawRect(QRectF(4, 3.5, 10, 17));
        p.setPen(QPen(QColor(0xd6, 0x4b, 0x45), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The arrow is drawn after the door so that its shaft crosses the door's right edge at 14.
        // All three strokes end at (21, 12), which forms the tip.
        p.drawLine(QPointF(10, 12), QPointF(21, 12));
        p.drawLine(QPointF(17.5, 8.5), QPointF(21, 12));
        p.drawLine(QPointF(17.5, 15.5), QPointF(21, 12));
    });
}

QIcon userIcon()
{
    return lineIcon([](QPainter& p) {
        p.setPen(inkPen(1.3));
        p.setBrush(QColor(0xc7, 0xdb, 0xf5));
        p.drawEllipse(QPointF(12, 8), 4, 4);
        QPainterPath body;
        body.moveTo(4, 21);
        // With both control points at height 13 the curve peaks at 15, three quarters of the way
        // from 21 to 13, which leaves the shoulders clear of the head that ends at 12.
        body.cubicTo(4, 13, 20, 13, 20, 21);
        body.closeSubpath();
        p.drawPath(body);
    });
}

QIcon calculatorIcon()
{
    return lineIcon([](QPainter& p) {
        p.setPen(inkPen(1.3));
        p.setBrush(QColor(0xe8, 0xee, 0xf6));
        p.drawRoundedRect(QRectF(5, 2.5, 14, 19), 2, 2);
        p.setBrush(QColor(0x9f, 0xd7, 0xb4));
        p.drawRect(QRectF(7.5, 5, 9, 4));
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(QRectF(7.5 + c * 3.3, 11 + r * 3.3, 2.2, 2.2));
    });
}

// One disk serves both commands; only the arrow differs. Backup gets an orange arrow pointing down
// into the disk, restore a green one pointing up out of it.
QIcon diskIcon(bool restore)
{
    return lineIcon([restore](QPainter& p) {
        p.setPen(inkPen(1.3));
        p.setBrush(QColor(0x9a, 0xb3, 0xd1));
        p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3.5, 10, 6));
        p.setBrush(QColor(0x35, 0x4a, 0x63));
        p.drawRect(QRectF(7, 13, 10, 7.5));
        p.setPen(QPen(restore ? QColor(0x2e, 0x9e, 0x5b) : QColor(0xe0, 0x8a, 0x1e), 1.6, Qt::SolidLine,
                      Qt::RoundCap));
        p.drawLine(QPointF(12, 14.5), QPointF(12, 19));
        if (restore) {
            p.drawLine(QPointF(10, 16.5), QPointF(12, 14.5));
            p.drawLine(QPointF(14, 16.5), QPointF(12, 14.5));
        } else {
            p.drawLine(QPointF(10, 17), QPointF(12, 19));
            p.drawLine(QPointF(14, 17), QPointF(12, 19));
        }
    });
}

}  // namespace

const QStringList& FunctionImageKeys()
{
    static const QStringList keys = [] {
        QStringList k;
        for (const Tile& t : kTiles)
            k << QString::number(t.id) + QLatin1Char('K');
        return k;
    }();
    return keys;
}

// The key must match in full: "1221K" finds a tile, while "1221" gives a null icon, because
// value() returns a default-made QIcon for a missing key.
QIcon FunctionIcon(const QString& key)
{
    return functionIcons().value(key);
}

QIcon FunctionIconAt(int position)
{
    // Positions count from 1 while the list counts from 0. Position 1 gives "1221K" and 64 gives
    // "1051K"; 0 and 65 return a null icon before at() could be reached with a bad index.
    if (position < 1 || position > FunctionImageKeys().size())
        return {};
    return FunctionIcon(FunctionImageKeys().at(position - 1));
}

QIcon PlainFunctionIcon(const QString& caption)
{
    // The cache is keyed by the character, not the caption, so captions that begin alike share one
    // icon. Trimming first keeps a leading blank from being taken as the character; an empty
    // caption yields a tile without one.
    static QHash<QString, QIcon> cache;
    const QString glyph = caption.trimmed().left(1);
    auto it = cache.find(glyph);
    if (it == cache.end())
        it = cache.insert(glyph, tileIcon(glyph, kSystem));
    return *it;
}

QIcon PageIcon(int page)
{
    struct PageTile {
        int page;
        const char* glyph;
        QColor colour;
    };
    // Page numbers are neither consecutive nor sorted (107 stands before 7), so a page is found by
    // comparing the field and not by its index.
    static const PageTile pages[] = {
        {1, "采", kPurchase}, {2, "销", kSales},   {3, "仓", kStock}, {4, "财", kAnalysis},
        {5, "银", kBank},     {6, "固", kSystem},  {107, "析", kAnalysis}, {7, "人", kStaff},
        {8, "薪", kStaff},    {108, "基", kBase},  {109, "系", kSystem},
    };
    static QHash<int, QIcon> cache;
    if (!cache.contains(page)) {
        QIcon icon;
        for (const PageTile& t : pages)
            if (t.page == page)
                icon = tileIcon(QString::fromUtf8(t.glyph), t.colour);
        // A page without an entry is stored too, as a null icon, so the table is searched once per
        // page number.
        cache.insert(page, icon);
    }
    return cache.value(page);
}

QIcon ReportIcon()
{
    static const QIcon icon = lineIcon([](QPainter& p) {
        drawSheet(p, QRectF(4.5, 2.5, 15, 19), Qt::white);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2f, 0x6f, 0xd0));
        // The three bars differ in height but share one baseline: 13 + 5.5, 9 + 9.5 and 11 + 7.5
        // all give 18.5. A change to a bar's top needs the matching change to its height.
        p.drawRect(QRectF(7.5, 13, 2.5, 5.5));
        p.setBrush(QColor(0x2e, 0x9e, 0x5b));
        p.drawRect(QRectF(11, 9, 2.5, 9.5));
        p.setBrush(QColor(0xe0, 0x8a, 0x1e));
        p.drawRect(QRectF(14.5, 11, 2.5, 7.5));
    });
    return icon;
}

// Ids 1247 and 1248 also have tiles in the function table; here they get the line pictures
// instead. Ids outside the switch are cached as null icons, so asking again costs only a lookup.
QIcon CommandIcon(int id)
{
    static QHash<int, QIcon> cache;
    auto it = cache.find(id);
    if (it != cache.end())
        return *it;
    QIcon icon;
    switch (id) {
    case 57635: icon = cutIcon(); break;
    case 57634: icon = copyIcon(); break;
    case 57637: icon = pasteIcon(); break;
    case 1232: icon = globeIcon(); break;
    case 1236: icon = noticeIcon(); break;
    case 57664: icon = aboutIcon(); break;
    case 1302: icon = navIcon(); break;
    case 57665: icon = exitIcon(); break;
    case 1269: icon = userIcon(); break;
    case 1274: icon = calculatorIcon(); break;
    case 1247: icon = diskIcon(false); break;
    case 1248: icon = diskIcon(true); break;
    default: break;
    }
    cache.insert(id, icon);
    return icon;
}

QIcon ApplicationIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 32, 48, 64, 128}) {
            QPixmap pm(size, size);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            // This picture uses a frame of 64 units, not the 24 of the line icons. It is mirrored
            // about x = 32: lenses at 20 and 44, outer arm ends at 6 and 58.
            p.scale(size / 64.0, size / 64.0);
            QLinearGradient g(0, 0, 0, 64);
            g.setColorAt(0, QColor(0x3b, 0x82, 0xe0));
            g.setColorAt(1, QColor(0x1d, 0x4f, 0x9c));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
            // A pair of spectacles.
            p.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(QColor(255, 255, 255, 50));
            p.drawEllipse(QPointF(20, 35), 10, 9);
            p.drawEllipse(QPointF(44, 35), 10, 9);
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(27, 28, 10, 8), 20 * 16, 140 * 16);
            p.drawLine(QPointF(10.5, 31), QPointF(6, 24));
            p.drawLine(QPointF(53.5, 31), QPointF(58, 24));
            i.addPixmap(pm);
        }
        return i;
    }();
    return icon;
}

QPixmap BannerPixmap(const QSize& size)
{
    // A width or height below 1 is raised to 1, because a painter cannot draw on a null pixmap: 0
    // x 80 becomes 1 x 80.
    QPixmap pm(size.expandedTo(QSize(1, 1)));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(pm.size()));
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(0x1b, 0x4a, 0x8f));
    g.setColorAt(0.55, QColor(0x2b, 0x6c, 0xc4));
    g.setColorAt(1, QColor(0x2a, 0x9d, 0xb0));
    p.fillRect(r, g);
    // Light rings on the right, like lenses catching the light.
    p.setPen(Qt::NoPen);
    const qreal h = r.height();
    for (int i = 0; i < 4; ++i) {
        // Each glow moves further left, shrinks and fades. For a height of 100 the centres lie 60,
        // 150, 240 and 330 from the right edge, at heights 20 and 45 in turn, with radii 90, 78,
        // 66 and 54 and alphas 34, 28, 22 and 16.
        QRadialGradient glow(QPointF(r.width() - h * (0.6 + i * 0.9), h * (0.2 + 0.25 * (i % 2))), h * (0.9 - i * 0.12));
        glow.setColorAt(0, QColor(255, 255, 255, 34 - i * 6));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(glow);
        // Filling the whole banner is harmless: beyond its radius the gradient keeps its last
        // colour, which is fully transparent.
        p.drawRect(r);
    }
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    // The bottom of a QRectF equals the height, one past the last pixel row, so the line is moved
    // up by 1 to land inside the pixmap.
    p.drawLine(r.bottomLeft() + QPointF(0, -1), r.bottomRight() + QPointF(0, -1));
    return pm;
}

}  // namespace shell
