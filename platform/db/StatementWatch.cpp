#include "platform/db/StatementWatch.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <set>
#include <thread>

#include <pthread.h>
#include <unistd.h>

#include <libpq-fe.h>

namespace db {

using Clock = std::chrono::steady_clock;

struct StatementWatch::Entry {
    PGcancel* cancel = nullptr;
    bool running = false;
    Clock::time_point deadline;

    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry()
    {
        if (cancel)
            PQfreeCancel(cancel);
    }
};

namespace {

// The watching thread and the statements it watches; never destroyed, so
// that no statement outlives it at exit. A process made by fork() has no
// thread of its own and must not inherit the lock held: it makes its own
// thread when it first needs one.
struct Watcher {
    std::mutex lock;
    std::condition_variable changed;
    std::set<std::shared_ptr<StatementWatch::Entry>> running;
    pid_t owner = 0;  // the process whose thread watches

    Watcher()
    {
        pthread_atfork([] { watcher().lock.lock(); }, [] { watcher().lock.unlock(); },
                       [] {
                           Watcher& w = watcher();
                           // The parent's statements and its thread are not here.
                           w.running.clear();
                           new (&w.changed) std::condition_variable;
                           w.lock.unlock();
                       });
    }

    // Under the lock.
    void ensureThread()
    {
        if (owner == getpid())
            return;
        owner = getpid();
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        std::unique_lock guard(lock);
        for (;;) {
            auto next = Clock::time_point::max();
            for (auto it = running.begin(); it != running.end();) {
                const auto& e = *it;
                if (e->deadline <= Clock::now()) {
                    char error[256];
                    PQcancel(e->cancel, error, sizeof error);
                    e->running = false;
                    it = running.erase(it);
                    continue;
                }
                next = std::min(next, e->deadline);
                ++it;
            }
            if (next == Clock::time_point::max())
                changed.wait(guard);
            else
                changed.wait_until(guard, next);
        }
    }

    static Watcher& watcher();
};

Watcher& Watcher::watcher()
{
    static auto* w = new Watcher;
    return *w;
}

Watcher& watcher()
{
    return Watcher::watcher();
}

}  // namespace

StatementWatch::StatementWatch(void* pgconn)
    : mEntry(std::make_shared<Entry>())
{
    mEntry->cancel = pgconn ? PQgetCancel(static_cast<PGconn*>(pgconn)) : nullptr;
}

StatementWatch::~StatementWatch()
{
    Done();
}

void StatementWatch::Cancel()
{
    if (!mEntry->cancel)
        return;
    // Sent from a thread of its own: reaching the server may take a while.
    std::thread([entry = mEntry] {
        char error[256];
        PQcancel(entry->cancel, error, sizeof error);
    }).detach();
}

void StatementWatch::Start(int limitMs)
{
    if (!mEntry->cancel || limitMs <= 0)
        return;
    Watcher& w = watcher();
    std::lock_guard guard(w.lock);
    w.ensureThread();
    mEntry->deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    mEntry->running = true;
    w.running.insert(mEntry);
    w.changed.notify_one();
}

void StatementWatch::Done()
{
    if (!mEntry->cancel)
        return;
    Watcher& w = watcher();
    std::lock_guard guard(w.lock);
    mEntry->running = false;
    w.running.erase(mEntry);
}

}  // namespace db
