#include "platform/db/DriverThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sched.h>
#include <unistd.h>

namespace db {

namespace {

using Clock = std::chrono::steady_clock;

// How long each side looks for the other's word before it sleeps: a call
// that ends within it, and the next call of a run of statements, pass
// without waking a sleeping thread. Only where the process may run on
// more than one core.
std::chrono::microseconds spinTime()
{
    static const std::chrono::microseconds time = [] {
        cpu_set_t cpus;
        const bool several = sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 1;
        return std::chrono::microseconds(several ? 100 : 0);
    }();
    return time;
}

// Whether `ready` came true within the spin time.
template <typename Ready>
bool spinFor(const Ready& ready)
{
    const auto until = Clock::now() + spinTime();
    for (int i = 0;; ++i) {
        if (ready())
            return true;
        if ((i & 7) == 7 && Clock::now() >= until)
            return false;
        // A thread it waits for may share its core.
        sched_yield();
    }
}

}  // namespace

struct DriverThread::State {
    std::mutex lock;
    std::condition_variable changed;
    // The call to run, until it has run.
    std::atomic<const std::function<void()>*> work{nullptr};
    bool stop = false;
    bool driverAsleep = false;  // under the lock: the driver sleeps on `changed`
    bool callerAsleep = false;  // ... the caller does
    pid_t owner = getpid();
    std::thread thread;

    State()
        : thread([this] { loop(); })
    {
    }

    bool ran() const { return work.load(std::memory_order_acquire) == nullptr; }

    void loop()
    {
        for (;;) {
            if (!spinFor([this] { return !ran(); })) {
                std::unique_lock guard(lock);
                driverAsleep = true;
                changed.wait(guard, [this] { return !ran() || stop; });
                driverAsleep = false;
                if (ran())
                    return;
            }
            (*work.load(std::memory_order_acquire))();
            std::lock_guard guard(lock);
            work.store(nullptr, std::memory_order_release);
            if (callerAsleep)
                changed.notify_all();
        }
    }

    void start(const std::function<void()>& call)
    {
        std::lock_guard guard(lock);
        work.store(&call, std::memory_order_release);
        if (driverAsleep)
            changed.notify_all();
    }

    // Sleeps until the call has run or the time has passed; whether it ran.
    template <typename Duration>
    bool sleepUntilRan(std::unique_lock<std::mutex>& guard, const Duration& time)
    {
        callerAsleep = true;
        const bool done = changed.wait_for(guard, time, [this] { return ran(); });
        callerAsleep = false;
        return done;
    }

    void sleepUntilRan(std::unique_lock<std::mutex>& guard)
    {
        callerAsleep = true;
        changed.wait(guard, [this] { return ran(); });
        callerAsleep = false;
    }
};

namespace {

// How long a call may take before the wait hook is called.
constexpr std::chrono::milliseconds kMoment{150};

DriverThread::WaitHook& waitHook()
{
    thread_local DriverThread::WaitHook hook;
    return hook;
}

thread_local int tWaits = 0;  // the wait hooks running on this thread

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

bool DriverThread::Waiting()
{
    return tWaits > 0;
}

void DriverThread::SetWaitHook(WaitHook hook)
{
    waitHook() = std::move(hook);
}

void DriverThread::Run(const std::function<void()>& work, const std::function<void()>& cancel)
{
    if (!mState || mState->owner != getpid())
        mState = new State;
    State& s = *mState;
    const auto started = Clock::now();
    s.start(work);
    if (spinFor([&s] { return s.ran(); }))
        return;
    std::unique_lock guard(s.lock);
    const auto moment = kMoment - (Clock::now() - started);
    if (s.sleepUntilRan(guard, moment))
        return;
    if (!waitHook()) {
        s.sleepUntilRan(guard);
        return;
    }
    guard.unlock();
    const auto done = [&s](int ms) {
        std::unique_lock wait(s.lock);
        return s.sleepUntilRan(wait, std::chrono::milliseconds(ms));
    };
    ++tWaits;
    // The hook is copied: what it serves may set another.
    const WaitHook hook = waitHook();
    hook(done, cancel);
    --tWaits;
    // Whatever the hook did, the call has ended before the caller goes on.
    guard.lock();
    s.sleepUntilRan(guard);
}

}  // namespace db
