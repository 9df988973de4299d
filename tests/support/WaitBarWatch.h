#pragma once
// Looks for the busy bar of a server wait from the event queue that the wait
// serves: while the watch lives, each bar whose 取消 can still be pressed is
// handed to `atBar` again and again until it returns true (it has done with
// that bar, e.g. pressed 取消); the bars done with are counted. With `once`
// the looks end after the first.

#include "platform/busy/ServerWaitBar.h"

#include <QApplication>
#include <QMetaObject>
#include <QPushButton>

#include <functional>
#include <memory>
#include <utility>

namespace testenv {

class WaitBarWatch {
public:
    explicit WaitBarWatch(std::function<bool(busy::ServerWaitBar&)> atBar, bool once = false)
        : mState(std::make_shared<State>())
    {
        mState->atBar = std::move(atBar);
        mState->once = once;
        look(mState);
    }
    ~WaitBarWatch() { mState->on = false; }
    WaitBarWatch(const WaitBarWatch&) = delete;
    WaitBarWatch& operator=(const WaitBarWatch&) = delete;

    int Done() const { return mState->done; }

private:
    struct State {
        bool on = true;
        bool once = false;
        int done = 0;
        std::function<bool(busy::ServerWaitBar&)> atBar;
    };
    static void look(const std::shared_ptr<State>& s)
    {
        if (!s->on)
            return;
        auto* bar = qobject_cast<busy::ServerWaitBar*>(QApplication::activeModalWidget());
        if (bar && bar->CancelButton()->isEnabled() && s->atBar(*bar)) {
            ++s->done;
            if (s->once)
                return;
        }
        QMetaObject::invokeMethod(qApp, [s] { look(s); }, Qt::QueuedConnection);
    }

    std::shared_ptr<State> mState;
};

}  // namespace testenv
