/*
 * Keeps top-level windows within the usable part of a screen. FitRectInto does the arithmetic on
 * plain rectangles; the window functions choose a screen by overlap, measure the window and apply
 * the result. PlaceOnScreenCentre and PlaceOverOwner give a window its first place, while the
 * application-wide event filter corrects windows after they are shown. That correction is deferred
 * through the event loop, so it needs a running loop to take effect.
 */
#include "foundation/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The frame the window manager added; until there is one, room for a title
// bar, the part that must stay on the screen for the window to be moved.
QMargins frameOf(const QWidget* w)
{
    if (const QWindow* handle = w->windowHandle()) {
        const QMargins m = handle->frameMargins();
        if (!m.isNull())
            return m;
    }
    if (w->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    // A font 20 pixels high gives a title bar of 30; a font under 14 still gets 24.
    const int title = std::max(24, QFontMetrics(w->font()).height() + 10);
    return {0, title, 0, 0};
}

bool fitsThisKind(const QWidget* w)
{
    // Sizes set on a maximised, full-screen or minimised window would disturb its state, so these
    // are refused along with windows that place themselves.
    if (!w || !w->isWindow())
        return false;
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop || type == Qt::SubWindow)
        return false;
    return !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

const QScreen* screenOf(const QRect& r)
{
    // The largest overlap wins, and the first screen listed wins a tie. A rectangle that touches
    // no screen has area 0 everywhere and falls back to the primary screen.
    const QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect common = s->geometry().intersected(r);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = s;
            bestArea = area;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}

class WindowFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            // After the window's own show handling, which places dialogs over
            // their owner, and once the window manager has framed it.
            if (w->isWindow())
                QTimer::singleShot(0, w, [guard = QPointer<QWidget>(w)] {
                    // The window may have been hidden or destroyed between the show event and this
                    // call.
                    if (guard && guard->isVisible())
                        FitIntoScreen(guard);
                });
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QRect FitRectInto(const QRect& r, const QMargins& frame, const QRect& area, const QSize& minimum)
{
    const QRect room = area.marginsRemoved(frame);
    QRect fitted = r;
    // The minimum is applied last, so it wins over the room available and the result can then
    // stick out to the right or below.
    fitted.setWidth(std::max(std::min(r.width(), room.width()), minimum.width()));
    fitted.setHeight(std::max(std::min(r.height(), room.height()), minimum.height()));
    // QRect::right() is left + width - 1, hence the + 1. For a room from 0 to 1919, a 400 wide
    // window at 1800 moves to 1520. The inner max keeps the upper bound from falling below the
    // lower one, which std::clamp requires; an oversized window thus starts at the room's left
    // edge.
    fitted.moveLeft(std::clamp(r.left(), room.left(), std::max(room.left(), room.right() + 1 - fitted.width())));
    fitted.moveTop(std::clamp(r.top(), room.top(), std::max(room.top(), room.bottom() + 1 - fitted.height())));
    return fitted;
}

QRect MovedOntoScreen(const QRect& r)
{
    const QScreen* screen = screenOf(r);
    // Passing its own size as the minimum stops FitRectInto from shrinking the rectangle.
    return screen ? FitRectInto(r, {}, screen->availableGeometry(), r.size()) : r;
}

void FitIntoScreen(QWidget* window)
{
    if (!fitsThisKind(window))
        return;
    const QRect r = window->geometry();
    const QScreen* screen = screenOf(r);
    if (!screen)
        return;
    const QRect fitted = FitRectInto(r, frameOf(window), screen->availableGeometry(), window->minimumSize());
    // Setting an unchanged geometry is skipped, so windows that already fit are not touched.
    if (fitted == r)
        return;
    // Client geometry, so that the window manager's frame lands inside too.
    window->setGeometry(fitted);
}

void PlaceOnScreenCentre(QWidget* window, double share)
{
    if (!window)
        return;
    const QScreen* screen = screenOf(window->geometry());
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // With the default share, a 1920 x 1040 area gives a window of 1632 x 884.
    const QSize size(qRound(area.width() * share), qRound(area.height() * share));
    window->setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
}

void PlaceOverOwner(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    // A window not resized in code takes its size hint when it is shown.
    const QSize size = window->testAttribute(Qt::WA_Resized) ? window->size()
                                                             : window->sizeHint().expandedTo(window->minimumSize());
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QRect over;
    if (owner && owner->isVisible()) {
        over = owner->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        over = screen->availableGeometry();
    } else {
        return;
    }
    QRect r(QPoint(), size);
    r.moveCenter(over.center());
    // The screen is chosen from the centred rectangle, so the window follows its owner to a second
    // screen. No frame is counted here; the fitting after the show event allows for it.
    window->move(MovedOntoScreen(r).topLeft());
}

QObject* KeepWindowsInsideScreen(QApplication& app)
{
    auto* fitter = new WindowFitter(&app);
    app.installEventFilter(fitter);
    return fitter;
}
