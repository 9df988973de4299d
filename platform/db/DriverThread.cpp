#include "platform/db/DriverThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace db {

struct DriverThread::State {
    std::mutex lock;
    std::condition_variable changed;
    const std::function<void()>* work = nullptr;  // the call to run, until it has run
    bool stop = false;
    pid_t owner = getpid();
    std::thread thread;

    State()
        : thread([this] { loop(); })
    {
    }

    void loop()
    {
        std::unique_lock guard(lock);
        for (;;) {
            changed.wait(guard, [this] { return work || stop; });
            if (!work)
                return;
            guard.unlock();
            (*work)();
            guard.lock();
            work = nullptr;
            changed.notify_all();
        }
    }
};

namespace {

std::atomic<int> gMomentMs{150};

DriverThread::WaitHook& waitHook()
{
    thread_local DriverThread::WaitHook hook;
    return hook;
}

}  // namespace

DriverThread::DriverThread() = default;

DriverThread::~DriverThread()
{
    // A forked child has no such thread: the parent's state is left as it is.
    if (!mState || mState->owner != getpid())
        return;
    {
        std::lock_guard guard(mState->lock);
        mState->stop = true;
    }
    mState->changed.notify_all();
    mState->thread.join();
    delete mState;
}

void DriverThread::SetWaitHook(WaitHook hook)
{
    waitHook() = std::move(hook);
}

int DriverThread::SetMomentMs(int ms)
{
    return gMomentMs.exchange(ms);
}

void DriverThread::Run(const std::function<void()>& work, const std::function<void()>& cancel)
{
    if (!mState || mState->owner != getpid())
        mState = new State;
    State& s = *mState;
    std::unique_lock guard(s.lock);
    s.work = &work;
    s.changed.notify_all();
    const auto ran = [&s] { return s.work == nullptr; };
    if (s.changed.wait_for(guard, std::chrono::milliseconds(gMomentMs.load()), ran))
        return;
    if (!waitHook()) {
        s.changed.wait(guard, ran);
        return;
    }
    guard.unlock();
    const auto done = [&s, &ran](int ms) {
        std::unique_lock wait(s.lock);
        return s.changed.wait_for(wait, std::chrono::milliseconds(ms), ran);
    };
    waitHook()(done, cancel);
    // Whatever the hook did, the call has ended before the caller goes on.
    guard.lock();
    s.changed.wait(guard, ran);
}

}  // namespace db
