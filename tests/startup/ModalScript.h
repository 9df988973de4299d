#pragma once
// Answers the modal dialogs that a window opens, as a person would: each
// step runs on the next modal dialog that appears and must close it.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <utility>

class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;

    ModalScript()
    {
        mTimer.setInterval(5);
        QObject::connect(&mTimer, &QTimer::timeout, [this] { poll(); });
        mTimer.start();
    }

    ModalScript& then(Step step)
    {
        mSteps.push_back(std::move(step));
        return *this;
    }

    int remaining() const { return static_cast<int>(mSteps.size()); }
    int handled() const { return mHandled; }

private:
    void poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == mLast || mSteps.empty())
            return;
        mLast = w;
        Step step = std::move(mSteps.front());
        mSteps.pop_front();
        ++mHandled;
        step(w);
    }

    QTimer mTimer;
    std::deque<Step> mSteps;
    QPointer<QWidget> mLast;
    int mHandled = 0;
};
