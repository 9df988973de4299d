#include "platform/db/Aside.h"

#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

namespace db {

namespace {

struct Worker {
    std::mutex lock;
    std::thread thread;
    std::atomic<bool> busy = false;
    int started = 0;
    Connection::StatementHook hook;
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

void runOn(const Settings& s, const Connection::StatementHook& hook, const std::function<void(Connection&)>& work)
{
    Connection::SetStatementHook(hook);
    Connection conn;
    conn.DBKind = s.kind;
    conn.Server = s.server;
    conn.Database = s.database;
    conn.User = s.user;
    conn.Password = s.password;
    conn.Shared = s.shared;
    // Work no one waits for gives way to a writer that waits.
    if (conn.Open()) {
        conn.SetGivesWay(true);
        work(conn);
    }
}

}  // namespace

bool RunAside(const Connection& like, std::function<void(Connection&)> work)
{
    Worker& w = worker();
    std::lock_guard guard(w.lock);
    if (w.busy)
        return false;
    if (w.thread.joinable())
        w.thread.join();
    // Routines added later run first: before the connections still open are closed.
    static std::once_flag waitAtEnd;
    std::call_once(waitAtEnd, [] { qAddPostRoutine([] { WaitAside(); }); });
    w.busy = true;
    ++w.started;
    w.thread = std::thread([s = Settings{like.DBKind, like.Server, like.Database, like.User, like.Password, like.Shared},
                            hook = w.hook, work = std::move(work), &w] {
        runOn(s, hook, work);
        w.busy = false;
    });
    return true;
}

void SetAsideStatementHook(Connection::StatementHook hook)
{
    Worker& w = worker();
    std::lock_guard guard(w.lock);
    w.hook = std::move(hook);
}

int WaitAside()
{
    Worker& w = worker();
    std::thread done;
    int started = 0;
    {
        std::lock_guard guard(w.lock);
        done = std::exchange(w.thread, {});
        started = std::exchange(w.started, 0);
    }
    if (done.joinable())
        done.join();
    return started;
}

}  // namespace db
