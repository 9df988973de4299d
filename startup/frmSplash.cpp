/*
 * Renders the start-up picture once, in the constructor, into a pixmap that each paint event
 * merely copies to the window. Texts are not part of the picture: they are transparent child
 * labels laid over it. Window size and label positions are given in twips and converted to pixels,
 * while the painting routines work in fractions of the size they are handed and so fit other sizes
 * too.
 */
#include "startup/frmSplash.h"

#include "foundation/Globals.h"
#include "startup/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <QScreen>
#include <QString>

namespace {

QLabel* label(QWidget* parent, const QString& text, int left, int top, double points, bool bold)
{
    auto* l = new QLabel(text, parent);
    QFont f;
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"),
                   QStringLiteral("Noto Sans CJK SC")});
    f.setPointSizeF(points);
    f.setBold(bold);
    l->setFont(f);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // Sized only after the font and style are set, since both affect the text's extent. No layout
    // manages the label, so a longer text set later needs another adjustSize() or it is cut off.
    l->adjustSize();
    l->move(startup::TwipsToPx(left), startup::TwipsToPx(top));
    return l;
}

}  // namespace

// Leaves antialiasing, pen and brush changed on the painter; a caller that needs its own state
// must save it first.
void frmSplash::PaintBackground(QPainter& p, const QSize& size)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(QPointF(0, 0), QSizeF(size));
    QLinearGradient bg(0, 0, size.width(), size.height());
    bg.setColorAt(0.0, QColor(0x0b, 0x2e, 0x59));
    bg.setColorAt(0.55, QColor(0x12, 0x5a, 0x9c));
    bg.setColorAt(1.0, QColor(0x1f, 0x8f, 0xc8));
    p.fillRect(all, bg);

    // For a 400 x 200 picture the glow centres on (328, 40) with a radius of 220, fading from
    // alpha 70 to nothing.
    QRadialGradient glow(QPointF(size.width() * 0.82, size.height() * 0.2), std::max(size.width(), size.height()) * 0.55);
    glow.setColorAt(0.0, QColor(255, 255, 255, 70));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(all, glow);

    // Soft arcs across the picture.
    p.setPen(QPen(QColor(255, 255, 255, 28), 1.5));
    p.setBrush(Qt::NoBrush);
    // The shared centre lies beyond the bottom right corner, so only parts of the ellipses show.
    // Their horizontal radii grow from 0.45 to 0.90 of the width, the vertical ones from 0.55 to
    // 1.10 of the height.
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(size.width() * 1.05, size.height() * 1.25), size.width() * (0.45 + i * 0.09),
                      size.height() * (0.55 + i * 0.11));
}

// Each lens takes 40% of the box, leaving 20% for the bridge. The side arms reach outside the box
// by 14% of its width (0.35 of a lens) on either side, so the caller must leave that margin.
void frmSplash::PaintSpectacles(QPainter& p, const QRectF& box)
{
    const qreal lensW = box.width() * 0.4;
    const qreal lensH = box.height();
    const QRectF left(box.left(), box.top(), lensW, lensH);
    const QRectF right(box.right() - lensW, box.top(), lensW, lensH);
    p.setPen(QPen(QColor(255, 255, 255, 225), std::max<qreal>(2.0, box.width() / 50), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(left, lensH * 0.42, lensH * 0.42);
    p.drawRoundedRect(right, lensH * 0.42, lensH * 0.42);
    QPainterPath bridge;
    bridge.moveTo(left.right(), left.top() + lensH * 0.35);
    // The control point is not on the curve: the bridge peaks at 0.20 of the lens height, halfway
    // between its ends at 0.35 and the control point at 0.05.
    bridge.quadTo(box.center().x(), left.top() + lensH * 0.05, right.left(), right.top() + lensH * 0.35);
    p.drawPath(bridge);
    p.drawLine(QPointF(left.left(), left.top() + lensH * 0.3),
               QPointF(left.left() - lensW * 0.35, left.top() + lensH * 0.15));
    p.drawLine(QPointF(right.right(), right.top() + lensH * 0.3),
               QPointF(right.right() + lensW * 0.35, right.top() + lensH * 0.15));
}

QPixmap frmSplash::SplashPicture(const QSize& size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    // Must come first: a new pixmap's contents are undefined until this opaque fill, and the
    // spectacles rely on the antialiasing it turns on.
    PaintBackground(p, size);
    const qreal w = size.width() * 0.22;
    PaintSpectacles(p, QRectF(size.width() * 0.06, size.height() * 0.16, w, w * 0.42));
    // A thin band under the title area.
    p.fillRect(QRectF(0, size.height() * 0.74, size.width(), 1.2), QColor(255, 255, 255, 90));
    return pm;
}

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Closing deletes the object, so it must be created with new, and a pointer kept elsewhere
    // dangles after a double click.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(startup::TwipsToPx(7080), startup::TwipsToPx(4275));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // The picture sits 120 twips above the window's top edge.
    mPicture = SplashPicture(QSize(startup::TwipsToPx(7080), startup::TwipsToPx(4680)));

    lblSoftCorp = label(this, QStringLiteral("Quellar 软 件"), 2160, 960, 21.75, true);
    lblTilte = label(this, gAppTitle, 2400, 2520, 15.75, true);
    lblVersion = label(this, QStringLiteral("版本：%1.%2.%3").arg(gVerMajor).arg(gVerMinor).arg(gVerRevision), 4440,
                       1800, 9, false);
    lblStatus = label(this, QStringLiteral("系统正在初始化，请稍候..."), 2400, 3480, 9, false);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // Shifted up by 120 twips, the 4680 high picture still reaches 4560, past the window's 4275,
    // so no white strip shows at the bottom.
    p.drawPixmap(0, -startup::TwipsToPx(120), mPicture);
}

void frmSplash::mouseDoubleClickEvent(QMouseEvent*)
{
    close();
}
