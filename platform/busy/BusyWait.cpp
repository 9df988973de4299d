#include "platform/busy/BusyWait.h"

#include "platform/busy/ServerWaitBar.h"
#include "platform/db/CoarseClock.h"
#include "platform/db/DriverThread.h"
#include "platform/db/FileWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace busy {

namespace {

int gBarAfterMs = 2000;
// How often the windows are served while the wait goes on.
constexpr int kServeMs = 15;

}  // namespace

// Named: the state of a WorkWait holds a ServedWait.
namespace detail {

// Holds back, while a statement waits, what could run a statement on the
// waiting connection or take away what the waiting work belongs to: every
// timer of the program's thread (a timer held fires at its next turn after
// the wait), the deletion of an object asked for meanwhile (done once the
// wait is over), and the closing of a window shown before the wait began
// (refused, as by a window that does not let itself be closed). The
// person's input meanwhile goes to the bar alone; any other is dropped, not
// kept for after the wait (a second click on 保存 would save again).
class WaitHold : public QObject {
public:
    WaitHold()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                mShown.insert(w);
        qApp->installEventFilter(this);
    }
    ~WaitHold() override
    {
        qApp->removeEventFilter(this);
        for (const QPointer<QObject>& o : std::as_const(mDeletions))
            if (o)
                o->deleteLater();
    }

    void SetBar(QWidget* bar) { mBar = bar; }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Timer:
            return true;
        case QEvent::DeferredDelete:
            mDeletions.emplace_back(receiver);
            return true;
        case QEvent::Close:
            if (!mShown.contains(receiver))
                return false;
            event->ignore();
            return true;
        default:
            return isInput(event->type()) && !ofBar(receiver);
        }
    }

    static bool isInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
            return true;
        default:
            return false;
        }
    }

    bool ofBar(QObject* receiver) const
    {
        if (!mBar)
            return false;
        if (auto* w = qobject_cast<QWidget*>(receiver))
            return w->window() == mBar;
        if (auto* window = qobject_cast<QWindow*>(receiver))
            return window == mBar->windowHandle();
        return false;
    }

private:
    QSet<const QObject*> mShown;
    std::vector<QPointer<QObject>> mDeletions;
    QPointer<QWidget> mBar;
};

// One turn of a wait on the program's thread: the busy pointer while it
// lasts, and past its delay the bar with 取消; input goes to the bar alone
// (WaitHold drops the rest).
class ServedWait {
public:
    ServedWait(std::function<void()> cancel, QString text = {}, int barAfterMs = -1)
        : mCancel(std::move(cancel)), mText(std::move(text)), mBarAfterMs(barAfterMs < 0 ? gBarAfterMs : barAfterMs)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~ServedWait()
    {
        delete mBar.data();
        QApplication::restoreOverrideCursor();
    }
    ServedWait(const ServedWait&) = delete;
    ServedWait& operator=(const ServedWait&) = delete;

    void Serve(qint64 waitedMs)
    {
        if (!mShown && waitedMs >= mBarAfterMs) {
            mShown = true;
            // Over the modal window that waits (itself modal, as the chooser), else the active one.
            QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
            mBar = new ServerWaitBar(mCancel, owner);
            if (!mText.isEmpty())
                mBar->SetText(mText);
            if (!mCancellable)
                mBar->EndCancel();
            mHold.SetBar(mBar);
            mBar->show();
        }
        if (mBar && mTotal > 0)
            mBar->StepOf(mDone, mTotal, mStep.elapsed());
        else if (mBar)
            mBar->Step(waitedMs);
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    }

    void SetSteps(int done, int total)
    {
        if (done != mDone || total != mTotal)
            mStep.start();
        mDone = done;
        mTotal = total;
    }

    void SetText(const QString& text)
    {
        mText = text;
        if (mBar)
            mBar->SetText(text);
    }

    // 取消 goes; the bar says `text`.
    void EndCancel(const QString& text)
    {
        mCancellable = false;
        if (mBar)
            mBar->EndCancel();
        SetText(text);
    }

private:
    std::function<void()> mCancel;
    QString mText;
    const int mBarAfterMs;
    int mDone = 0, mTotal = 0;
    QElapsedTimer mStep;  // since the step shown began
    bool mCancellable = true;
    WaitHold mHold;
    // Held weakly: the window it belongs to takes it along if it goes first.
    QPointer<ServerWaitBar> mBar;
    bool mShown = false;
};

}  // namespace detail

namespace {

// The work waited for on this thread, and its wait.
thread_local WorkWait* tWork = nullptr;
thread_local WorkWait::State* tWorkState = nullptr;

void waitServingWindows(const std::function<bool(int)>& done, const std::function<void()>& cancel);

}  // namespace

struct WorkWait::State {
    State(const QString& text, int barAfterMs) : wait([this] { cancel(); }, text, barAfterMs) { since.start(); }

    void cancel()
    {
        if (!stoppable || stopped)
            return;
        stopped = true;
        if (statement)
            statement();
    }

    void serve()
    {
        wait.Serve(since.elapsed());
        served = db::CoarseMs();
    }

    // A statement of the work that keeps it waiting; `cancel` ends it.
    void serveStatement(const std::function<bool(int)>& done, const std::function<void()>& cancel)
    {
        statement = cancel;
        while (!done(kServeMs))
            serve();
        statement = nullptr;
    }

    detail::ServedWait wait;
    QElapsedTimer since;
    // When the windows were last served (coarse clock: Step is called every
    // few steps of a statement); -1: the next Step serves them.
    qint64 served = -1;
    std::function<void()> statement;
    bool stoppable = true;
    bool stopped = false;
};

WorkWait::WorkWait(const QString& text, int barAfterMs)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || tWork)
        return;
    d = std::make_unique<State>(text, barAfterMs);
    tWork = this;
    tWorkState = d.get();
}

WorkWait::~WorkWait()
{
    if (!d)
        return;
    tWork = nullptr;
    tWorkState = nullptr;
}

bool WorkWait::Step()
{
    if (!d)
        return true;
    if (d->served < 0 || db::CoarseMs() - d->served >= kServeMs)
        d->serve();
    return !d->stopped;
}

void WorkWait::SetText(const QString& text)
{
    if (!d)
        return;
    d->wait.SetText(text);
    // A new step is shown (and its 取消 heard) at the next Step, however short.
    d->served = -1;
}

void WorkWait::SetSteps(int done, int total)
{
    if (!d)
        return;
    d->wait.SetSteps(done, total);
    d->served = -1;
}

void WorkWait::Unstoppable(const QString& text)
{
    if (!d)
        return;
    d->stoppable = false;
    d->wait.EndCancel(text);
    // Seen before the work goes on.
    d->serve();
}

bool WorkWait::Stopped() const
{
    return d && d->stopped;
}

WorkWait* WorkWait::Current()
{
    return tWork;
}

namespace {

void waitServingWindows(const std::function<bool(int)>& done, const std::function<void()>& cancel)
{
    if (tWorkState) {
        tWorkState->serveStatement(done, cancel);
        return;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        while (!done(1000)) {
        }
        return;
    }
    detail::ServedWait wait(cancel);
    QElapsedTimer waited;
    waited.start();
    while (!done(kServeMs))
        wait.Serve(waited.elapsed());
}

// A file statement that runs on the program's thread, past a moment: the
// windows served as while the server is waited for, the bar with 取消 past
// its delay.
class FileStatementWait : public db::FileWait {
public:
    explicit FileStatementWait(const QString& text)
        : mWait([this] { mCancelled = true; }, text.isEmpty() ? QStringLiteral("正在查询，请稍候……") : text)
    {
    }
    bool Step(qint64 ranMs) override
    {
        mWait.Serve(ranMs);
        return !mCancelled;
    }

private:
    bool mCancelled = false;
    detail::ServedWait mWait;
};

// A file statement of the work waited for: it serves the work's bar, whose
// 取消 ends it.
class WorkFileWait : public db::FileWait {
public:
    bool Step(qint64) override { return !tWork || tWork->Step(); }
};

std::unique_ptr<db::FileWait> waitForFileStatement(const QString& text)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    if (tWorkState)
        return std::make_unique<WorkFileWait>();
    return std::make_unique<FileStatementWait>(text);
}

}  // namespace

void InstallBusyWait()
{
    db::DriverThread::SetWaitHook(waitServingWindows);
    db::SetFileWaitHook(waitForFileStatement);
}

void RemoveBusyWait()
{
    db::DriverThread::SetWaitHook({});
    db::SetFileWaitHook({});
}

int SetBarAfterMs(int ms)
{
    return std::exchange(gBarAfterMs, ms);
}

}  // namespace busy
