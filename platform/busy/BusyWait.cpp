#include "platform/busy/BusyWait.h"

#include "platform/busy/ServerWaitBar.h"
#include "platform/db/DriverThread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QScopeGuard>

#include <functional>
#include <utility>

namespace busy {

namespace {

int gBarAfterMs = 2000;
// How often the windows are served while the wait goes on.
constexpr int kServeMs = 15;

// Holds every timer of the program's thread back while a statement waits:
// a timer's work could run a statement on the waiting connection. A timer
// held fires at its next turn after the wait.
class TimerHold : public QObject {
public:
    TimerHold() { qApp->installEventFilter(this); }
    ~TimerHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Timer; }
};

void waitServingWindows(const std::function<bool(int)>& done, const std::function<void()>& cancel)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        while (!done(1000)) {
        }
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const TimerHold hold;
    QElapsedTimer waited;
    waited.start();
    // Held weakly: the window it belongs to takes it along if it goes first.
    QPointer<ServerWaitBar> bar;
    const auto removeBar = qScopeGuard([&bar] { delete bar.data(); });
    bool shown = false;
    while (!done(kServeMs)) {
        if (!shown && waited.elapsed() >= gBarAfterMs) {
            shown = true;
            bar = new ServerWaitBar(cancel, QApplication::activeWindow());
            bar->show();
        }
        if (bar)
            bar->Step(waited.elapsed());
        // Input goes to the bar alone once it shows (it is modal); before,
        // it waits for the end.
        QCoreApplication::processEvents(shown ? QEventLoop::ExcludeSocketNotifiers
                                            : QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    }
}

}  // namespace

void InstallBusyWait()
{
    db::DriverThread::SetWaitHook(waitServingWindows);
}

void RemoveBusyWait()
{
    db::DriverThread::SetWaitHook({});
}

int SetBarAfterMs(int ms)
{
    return std::exchange(gBarAfterMs, ms);
}

}  // namespace busy
