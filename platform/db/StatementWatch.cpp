#include "platform/db/StatementWatch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <set>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <libpq-fe.h>

namespace db {

using Clock = std::chrono::steady_clock;

namespace {

std::atomic<int> gGiveUpMs{3000};
// How long a call answered whole waits for a cancel request sent for it.
constexpr auto kAnsweredWait = std::chrono::milliseconds(100);
std::atomic<StatementWatch::SendHook> gSendHook{nullptr};

}  // namespace

// Under the watcher's lock, but for the atomics.
struct StatementWatch::Entry {
    PGcancel* cancel = nullptr;
    int socket = -1;  // a descriptor of the connection's own socket
    // A limit is set or a cancel request went out: the call's end takes the lock.
    std::atomic<bool> armed = false;
    std::atomic<bool> ended = false;  // the call's work has ended
    bool watched = false;             // a limit is set ...
    Clock::time_point deadline;       // ... and passes then
    bool limitPassed = false;
    bool cancelled = false;
    int requests = 0;  // cancel requests out
    Clock::time_point giveUpAt = Clock::time_point::max();
    bool gaveUp = false;

    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry()
    {
        if (cancel)
            PQfreeCancel(cancel);
        if (socket >= 0)
            ::close(socket);
    }

    // Whether the call still waits for the server or for a request.
    bool held() const { return requests > 0 || !ended.load(); }
};

namespace {

// The watching thread and the calls it watches; never destroyed, so that no
// call outlives it at exit. A process made by fork() has no thread of its
// own and must not inherit the lock held: it makes its own thread when it
// first needs one.
struct Watcher {
    std::mutex lock;
    std::condition_variable changed;  // the watching thread's
    std::condition_variable settled;  // a request came back or a connection was given up
    std::set<std::shared_ptr<StatementWatch::Entry>> watched;
    pid_t owner = 0;  // the process whose thread watches
    // When the watching thread looks next (its own time as it waits): a
    // limit passing later needs no word to it.
    Clock::time_point wakeAt = Clock::time_point::max();

    Watcher()
    {
        pthread_atfork([] { watcher().lock.lock(); }, [] { watcher().lock.unlock(); },
                       [] {
                           Watcher& w = watcher();
                           // The parent's calls and its threads are not here.
                           w.watched.clear();
                           w.wakeAt = Clock::time_point::max();
                           new (&w.changed) std::condition_variable;
                           new (&w.settled) std::condition_variable;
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

    // Under the lock: sends a cancel request for the entry from a thread of
    // its own, and gives its connection up if the call has not ended in time.
    void send(const std::shared_ptr<StatementWatch::Entry>& e)
    {
        ensureThread();
        ++e->requests;
        e->giveUpAt = std::min(e->giveUpAt, Clock::now() + std::chrono::milliseconds(gGiveUpMs.load()));
        e->armed = true;
        watched.insert(e);
        changed.notify_one();
        std::thread([this, e] {
            if (const auto hook = gSendHook.load())
                hook();
            char error[256];
            PQcancel(e->cancel, error, sizeof error);
            std::lock_guard guard(lock);
            --e->requests;
            settled.notify_all();
        }).detach();
    }

    void run()
    {
        std::unique_lock guard(lock);
        for (;;) {
            const auto now = Clock::now();
            auto next = Clock::time_point::max();
            for (const auto& e : watched) {
                if (e->watched && !e->limitPassed) {
                    if (e->deadline <= now) {
                        e->limitPassed = true;
                        send(e);
                    } else {
                        next = std::min(next, e->deadline);
                    }
                }
                if (e->gaveUp || !e->held())
                    continue;
                if (e->giveUpAt <= now) {
                    // The server does not answer: the waiting call ends with
                    // its connection, which any later call finds lost.
                    ::shutdown(e->socket, SHUT_RDWR);
                    e->gaveUp = true;
                    settled.notify_all();
                } else {
                    next = std::min(next, e->giveUpAt);
                }
            }
            wakeAt = next;
            if (next == Clock::time_point::max())
                changed.wait(guard);
            else
                changed.wait_until(guard, next);
        }
    }

    // Under the lock: waits until the entry's requests have come back or its
    // connection was given up; for a call answered whole, a moment at most.
    void settle(std::unique_lock<std::mutex>& guard, StatementWatch::Entry& e, bool answered)
    {
        if (e.requests == 0 || e.gaveUp)
            return;
        // The watching thread looks again: the call may have ended.
        changed.notify_one();
        const auto back = [&e] { return e.requests == 0 || e.gaveUp; };
        if (!answered) {
            settled.wait(guard, back);
            return;
        }
        if (settled.wait_for(guard, kAnsweredWait, back))
            return;
        ::shutdown(e.socket, SHUT_RDWR);
        e.gaveUp = true;
        settled.notify_all();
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
    auto* conn = static_cast<PGconn*>(pgconn);
    if (!conn)
        return;
    mEntry->cancel = PQgetCancel(conn);
    // A descriptor of its own: the driver's may be closed meanwhile and its
    // number taken by another file.
    if (PQsocket(conn) >= 0)
        mEntry->socket = ::fcntl(PQsocket(conn), F_DUPFD_CLOEXEC, 0);
}

StatementWatch::~StatementWatch()
{
    Done();
}

int StatementWatch::SetGiveUpMs(int ms)
{
    return gGiveUpMs.exchange(ms);
}

void StatementWatch::SetSendHook(SendHook hook)
{
    gSendHook = hook;
}

void StatementWatch::Start(int limitMs)
{
    mEntry->ended = false;
    if (!mEntry->cancel || limitMs <= 0)
        return;
    Watcher& w = watcher();
    std::lock_guard guard(w.lock);
    w.ensureThread();
    mEntry->deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    mEntry->watched = true;
    mEntry->armed = true;
    w.watched.insert(mEntry);
    if (mEntry->deadline < w.wakeAt)
        w.changed.notify_one();
}

void StatementWatch::Cancel()
{
    if (!mEntry->cancel)
        return;
    Watcher& w = watcher();
    std::lock_guard guard(w.lock);
    if (mEntry->cancelled || mEntry->gaveUp)
        return;
    mEntry->cancelled = true;
    w.send(mEntry);
}

void StatementWatch::Ended(bool answered)
{
    mEntry->ended = true;
    if (!mEntry->armed)
        return;
    Watcher& w = watcher();
    std::unique_lock guard(w.lock);
    w.settle(guard, *mEntry, answered);
}

StatementWatch::Outcome StatementWatch::Done(bool answered)
{
    mEntry->ended = true;
    if (!mEntry->armed)
        return {};
    Watcher& w = watcher();
    std::unique_lock guard(w.lock);
    w.settle(guard, *mEntry, answered);
    Entry& e = *mEntry;
    const Outcome outcome{e.limitPassed, e.cancelled, e.gaveUp};
    e.watched = false;
    e.limitPassed = false;
    e.cancelled = false;
    e.giveUpAt = Clock::time_point::max();
    e.armed = false;
    w.watched.erase(mEntry);
    return outcome;
}

bool StatementWatch::GaveUp() const
{
    Watcher& w = watcher();
    std::lock_guard guard(w.lock);
    return mEntry->gaveUp;
}

}  // namespace db
