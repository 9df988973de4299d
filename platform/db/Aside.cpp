#include "platform/db/Aside.h"

#include "platform/db/Connection.h"

#include "platform/db/RowView.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>

#include <atomic>
#include <list>
#include <memory>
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

// Routines added later run first: before the connections still open are closed.
void waitAtEnd()
{
    static std::once_flag once;
    std::call_once(once, [] { qAddPostRoutine([] { WaitAside(); }); });
}

void runOn(const Settings& s, const Connection::StatementHook& hook, const std::function<void(Connection&)>& work,
           const Connection::FailureHook& failed = {})
{
    Connection::SetStatementHook(hook);
    {
        Connection conn;
        if (failed)
            Connection::SetFailureHook([&conn, failed](const QString& sql, const QString& error) {
                if (!conn.LastErrorWasGiveWay())
                    failed(sql, error);
            });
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
        conn.Close();
    }
    Connection::SetFailureHook({});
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
    waitAtEnd();
    w.busy = true;
    ++w.started;
    w.thread = std::thread([s = Settings{like.DBKind, like.Server, like.Database, like.User, like.Password, like.Shared},
                            hook = w.hook, failed = w.failed, work = std::move(work), &w] {
        runOn(s, hook, work, failed);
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
    auto first = std::make_shared<QVariantList>();
    auto seen = std::make_shared<bool>(false);
    ReadRowsAside(
        like, sql, params, std::move(receiver),
        [first, seen](const RowView& r) {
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
        done = std::exchange(w.thread, {});
        reads = std::exchange(w.reads, {});
        started = std::exchange(w.started, 0);
        if (w.busy)
            waiting = w.waiting;
    }
    if (waiting)
        waiting();
    if (done.joinable())
        done.join();
    for (auto& [thread, ended] : reads)
        thread.join();
    return started;
}

}  // namespace db
