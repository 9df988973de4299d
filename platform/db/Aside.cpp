/*
 * Runs database work in background threads, one work at a time through RunAside and any number of
 * reads through ReadRowsAside. Both copy the caller's connection settings and call runOn, which
 * takes a fitting idle connection or opens one, does the work and hands the connection to
 * keepIdle. Three shared states, the worker, the pool and the session list, each have a lock of
 * their own. WaitAside joins the threads first and empties the pool after that, because an ending
 * thread may still put its connection there.
 */
#include "platform/db/Aside.h"

#include "platform/db/Connection.h"

#include "platform/db/RowView.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace db {

namespace {

// The lock guards the fields except busy, which is atomic because the work's thread clears it
// without taking the lock.
struct Worker {
    std::mutex lock;
    std::thread thread;
    std::atomic<bool> busy = false;
    int started = 0;
    Connection::StatementHook hook;
    Connection::FailureHook failed;
    std::function<void()> waiting;
    // The reads started, each with whether it has ended.
    std::list<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> reads;
};

Worker& worker()
{
    // Never destroyed: the program may end without its statics going.
    static auto* w = new Worker;
    return *w;
}

struct Settings {
    int kind;
    QString server, database, user, password;
    bool shared;
};

bool operator==(const Settings& a, const Settings& b)
{
    // Every field counts, the login too: a connection opened for one user must not serve another,
    // and one that differs only in its database is not reused either.
    return a.kind == b.kind && a.server == b.server && a.database == b.database && a.user == b.user
           && a.password == b.password && a.shared == b.shared;
}

// Server connections that ended their work, each kept a while for the next
// work onto the same database as the same login: a connect costs the server
// a process of its own.
struct Idle {
    Settings settings;
    std::unique_ptr<Connection> conn;
    std::chrono::steady_clock::time_point since;
};

constexpr std::size_t kIdleMost = 4;
constexpr auto kIdleFor = std::chrono::minutes(2);

// Entries are appended as they come free, so the front one has been idle longest.
struct Pool {
    std::mutex lock;
    std::vector<Idle> idle;
};

Pool& pool()
{
    // Never destroyed, as the worker.
    static auto* p = new Pool;
    return *p;
}

// The server sessions of work aside: open ones, and closed ones for a
// while, since the server lists a session a moment after its close.
constexpr auto kClosedListedFor = std::chrono::seconds(10);

struct Sessions {
    std::mutex lock;
    // conn only tells entries apart and is not followed. pid is the session the connection opened
    // with, which may differ from its present one after a reconnect.
    struct Open {
        const Connection* conn;
        QString server;
        int pid;
    };
    struct Closed {
        QString server;
        int pid;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<Open> open;
    std::vector<Closed> closed;
};

Sessions& sessions()
{
    static auto* s = new Sessions;
    return *s;
}

void opened(const Connection& c)
{
    // A pid of 0 means there is no session to list.
    if (const int pid = c.ServerPid()) {
        Sessions& s = sessions();
        std::lock_guard guard(s.lock);
        s.open.push_back({&c, c.Server, pid});
    }
}

// Closes it; its session (the one it opened with, and the one it has now
// if it had to connect again) is still counted a while.
void close(Connection& c)
{
    // The pid is read before the close. Opened as 51 and now 60, the connection leaves both 60 and
    // 51 in the closed list; still 51, it leaves 51 once, as the check in the loop below skips the
    // equal pid. Its open entry stays until Close has returned, so the opening pid is listed
    // throughout.
    const int pid = c.ServerPid();
    c.Close();
    Sessions& s = sessions();
    std::lock_guard guard(s.lock);
    const auto now = std::chrono::steady_clock::now();
    if (pid)
        s.closed.push_back({c.Server, pid, now});
    std::erase_if(s.open, [&](const Sessions::Open& o) {
        if (o.conn != &c)
            return false;
        if (o.pid != pid)
            s.closed.push_back({o.server, o.pid, now});
        return true;
    });
}

// Closes them outside the pool's lock: a close may wait for the server.
void closeAll(std::vector<std::unique_ptr<Connection>>& conns)
{
    for (auto& c : conns)
        close(*c);
    conns.clear();
}

// An idle connection of these settings that still serves, or null. One the
// server ended meanwhile (a restore, another workstation) is dropped here.
std::unique_ptr<Connection> takeIdle(const Settings& s)
{
    if (s.kind != static_cast<int>(Kind::Server))
        return nullptr;
    // Each round removes what it looks at from the pool, so a connection that fails the reuse
    // check is closed and not met again. The loop ends with one that serves or with none left that
    // fits.
    for (;;) {
        std::unique_ptr<Connection> found;
        std::vector<std::unique_ptr<Connection>> gone;
        {
            Pool& p = pool();
            std::lock_guard guard(p.lock);
            const auto now = std::chrono::steady_clock::now();
            for (auto it = p.idle.begin(); it != p.idle.end();) {
                // Age is tested before the settings, so a matching connection idle for three
                // minutes is closed, not handed out.
                if (now - it->since > kIdleFor) {
                    gone.push_back(std::move(it->conn));
                    it = p.idle.erase(it);
                } else if (!found && it->settings == s) {
                    found = std::move(it->conn);
                    it = p.idle.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // The lock is released by now; the reuse check below runs outside it too, and other
        // threads can use the pool meanwhile.
        closeAll(gone);
        if (!found || found->ReadyForReuse())
            return found;
        close(*found);
    }
}

void keepIdle(const Settings& s, std::unique_ptr<Connection> conn)
{
    std::vector<std::unique_ptr<Connection>> gone;
    if (conn->isServer() && conn->IsOpen()) {
        Pool& p = pool();
        std::lock_guard guard(p.lock);
        p.idle.push_back({s, std::move(conn), std::chrono::steady_clock::now()});
        // A fifth connection pushes out the front one, the longest idle, leaving four.
        if (p.idle.size() > kIdleMost) {
            gone.push_back(std::move(p.idle.front().conn));
            p.idle.erase(p.idle.begin());
        }
    } else {
        // File connections and those that did not open or are no longer open are closed at once.
        gone.push_back(std::move(conn));
    }
    closeAll(gone);
}

void closeIdle()
{
    std::vector<std::unique_ptr<Connection>> gone;
    {
        Pool& p = pool();
        std::lock_guard guard(p.lock);
        for (Idle& i : p.idle)
            gone.push_back(std::move(i.conn));
        p.idle.clear();
    }
    closeAll(gone);
}

// Routines added later run first: before the connections still open are closed.
void waitAtEnd()
{
    static std::once_flag once;
    std::call_once(once, [] { qAddPostRoutine([] { WaitAside(); }); });
}

void runOn(const Settings& s, const Connection::StatementHook& hook, const std::function<void(Connection&)>& work,
           const Connection::FailureHook& failed = {})
{
    // Set on the thread that does the work, before a connection is taken or opened.
    Connection::SetStatementHook(hook);
    std::unique_ptr<Connection> conn = takeIdle(s);
    // conn owns the connection in either case, and c stays valid until conn is handed to keepIdle.
    Connection& c = conn ? *conn : *(conn = std::make_unique<Connection>());
    if (failed)
        Connection::SetFailureHook([&c, failed](const QString& sql, const QString& error) {
            if (!c.LastErrorWasGiveWay())
                failed(sql, error);
        });
    // A reused connection skips this block: it already gives way, and its session has stayed in
    // the open list while it was idle.
    if (!c.IsOpen()) {
        c.DBKind = s.kind;
        c.Server = s.server;
        c.Database = s.database;
        c.User = s.user;
        c.Password = s.password;
        c.Shared = s.shared;
        // Work no one waits for gives way to a writer that waits.
        if (c.Open()) {
            c.SetGivesWay(true);
            opened(c);
        }
    }
    // When the open failed the work is not called at all; a read then reports the error text it
    // was preset with.
    if (c.IsOpen())
        work(c);
    // The hook refers to c, so it must go before keepIdle, which may destroy the connection.
    Connection::SetFailureHook({});
    keepIdle(s, std::move(conn));
}

}  // namespace

bool RunAside(const Connection& like, std::function<void(Connection&)> work)
{
    Worker& w = worker();
    std::lock_guard guard(w.lock);
    if (w.busy)
        return false;
    // The earlier thread clears busy as its last step, so this join is short even though the lock
    // is held. A joinable std::thread must not be assigned over.
    if (w.thread.joinable())
        w.thread.join();
    waitAtEnd();
    // Set before the thread starts; set afterwards, it could overwrite the false of work that
    // ended quickly, and later work would be refused.
    w.busy = true;
    ++w.started;
    // The settings and hooks are copied here, so the thread does not touch `like`, and a hook
    // changed later does not reach work already running.
    w.thread = std::thread([s = Settings{like.DBKind, like.Server, like.Database, like.User, like.Password, like.Shared},
                            hook = w.hook, failed = w.failed, work = std::move(work), &w] {
        runOn(s, hook, work, failed);
        // Cleared after runOn has put the connection into the pool, so the next work can find it
        // there.
        w.busy = false;
    });
    return true;
}

void ReadRowsAside(const Connection& like, const QString& sql, const QVariantList& params, QPointer<QObject> receiver,
                   std::function<void(const RowView& row)> row, std::function<void(const QString& error)> done)
{
    Worker& w = worker();
    std::lock_guard guard(w.lock);
    waitAtEnd();
    // Reads that have ended are joined and dropped whenever a new one starts, which keeps the list
    // from growing; those still running are passed over.
    for (auto it = w.reads.begin(); it != w.reads.end();) {
        if (!*it->second) {
            ++it;
            continue;
        }
        it->first.join();
        it = w.reads.erase(it);
    }
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread read([s = Settings{like.DBKind, like.Server, like.Database, like.User, like.Password, like.Shared},
                      hook = w.hook, sql, params, receiver, row = std::move(row), done = std::move(done), ended] {
        // Stands unless the work below runs, that is, when no connection could be opened.
        QString error = QStringLiteral("no connection");
        runOn(s, hook, [&](Connection& conn) {
            if (conn.ForEachRow(sql, params, row))
                error.clear();
            else
                error = conn.LastErrorText();
        });
        // The receiver is looked at on the program's thread only.
        QMetaObject::invokeMethod(
            qApp, [receiver, done, error] {
                if (receiver)
                    done(error);
            },
            Qt::QueuedConnection);
        *ended = true;
    });
    w.reads.emplace_back(std::move(read), std::move(ended));
}

void ReadAside(const Connection& like, const QString& sql, const QVariantList& params, QPointer<QObject> receiver,
               std::function<void(const QVariantList& row, const QString& error)> done)
{
    // Written on the reading thread and read on the program's thread. The queued call is posted
    // after the last row, so no lock is needed. A query without rows gives an empty row with an
    // empty error, and only the error text tells that from a failure.
    auto first = std::make_shared<QVariantList>();
    auto seen = std::make_shared<bool>(false);
    ReadRowsAside(
        like, sql, params, std::move(receiver),
        [first, seen](const RowView& r) {
            // The row callback cannot stop the read, so later rows still arrive and are passed
            // over.
            if (!std::exchange(*seen, true))
                *first = r.Values();
        },
        [first, done = std::move(done)](const QString& error) { done(error.isEmpty() ? *first : QVariantList{}, error); });
}

void SetAsideFailureHook(Connection::FailureHook hook)
{
    Worker& w = worker();
    std::lock_guard guard(w.lock);
    w.failed = std::move(hook);
}

void SetAsideStatementHook(Connection::StatementHook hook)
{
    Worker& w = worker();
    std::lock_guard guard(w.lock);
    w.hook = std::move(hook);
}

void SetAsideWaitHook(std::function<void()> hook)
{
    Worker& w = worker();
    std::lock_guard guard(w.lock);
    w.waiting = std::move(hook);
}

int WaitAside()
{
    Worker& w = worker();
    std::thread done;
    std::list<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> reads;
    int started = 0;
    std::function<void()> waiting;
    {
        std::lock_guard guard(w.lock);
        // The threads are moved out under the lock but joined without it, so a long wait does not
        // block the other functions that need the lock.
        done = std::exchange(w.thread, {});
        reads = std::exchange(w.reads, {});
        started = std::exchange(w.started, 0);
        // Only unfinished RunAside work sets off the hook; reads still running do not.
        if (w.busy)
            waiting = w.waiting;
    }
    if (waiting)
        waiting();
    if (done.joinable())
        done.join();
    for (auto& [thread, ended] : reads)
        thread.join();
    closeIdle();
    return started;
}

std::vector<int> AsideSessionPids(const QString& server)
{
    Sessions& s = sessions();
    std::lock_guard guard(s.lock);
    const auto now = std::chrono::steady_clock::now();
    // Old entries are dropped only when someone asks: a session closed 9 seconds ago is still
    // returned, one closed 11 seconds ago is removed. Idle connections count as open.
    std::erase_if(s.closed, [now](const Sessions::Closed& c) { return now - c.at > kClosedListedFor; });
    std::vector<int> pids;
    for (const Sessions::Open& o : s.open)
        if (o.server == server)
            pids.push_back(o.pid);
    for (const Sessions::Closed& c : s.closed)
        if (c.server == server)
            pids.push_back(c.pid);
    return pids;
}

}  // namespace db
