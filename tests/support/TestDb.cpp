#include "tests/support/TestDb.h"

#include "platform/db/Aside.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIODevice>
#include <QThread>
#include <QThreadPool>
#include <QTemporaryDir>
#include <QUuid>

#include <utility>

#include <unistd.h>

namespace testdb {

namespace {

QString serverAddress() { return qEnvironmentVariable("SHOP_TEST_PG"); }

}  // namespace

void ServerSettings(db::Connection& c, const QString& database)
{
    c.DBKind = 1;
    c.Server = serverAddress();
    c.Database = database;
    c.User = qEnvironmentVariable("SHOP_TEST_PG_USER", QStringLiteral("postgres"));
    c.Password = qEnvironmentVariable("SHOP_TEST_PG_PASSWORD");
}

bool SuperuserSettings(db::Connection& c, const QString& database)
{
    ServerSettings(c, database);
    c.User = qEnvironmentVariable("SHOP_TEST_PG_SUPERUSER");
    c.Password = qEnvironmentVariable("SHOP_TEST_PG_SUPERUSER_PASSWORD");
    return !c.User.isEmpty();
}

db::Connection* Admin(db::Connection& own)
{
    struct Kept {
        QThread* owner = QThread::currentThread();
        db::Connection conn;
    };
    // Closed before the application goes, never destroyed.
    static Kept* kept = [] {
        auto* k = new Kept;
        ServerSettings(k->conn, {});
        qAddPostRoutine([] { kept->conn.Close(); });
        return k;
    }();
    if (QThread::currentThread() == kept->owner)
        return kept->conn.IsOpen() || kept->conn.Open() ? &kept->conn : nullptr;
    ServerSettings(own, {});
    return own.Open() ? &own : nullptr;
}

void EndSessions(db::Connection& admin, const QString& database)
{
    const QString sessions = QStringLiteral("FROM pg_stat_activity WHERE datname = ? AND usename = current_user "
                                            "AND pid <> pg_backend_pid()");
    if (admin.Scalar(QStringLiteral("SELECT count(pg_terminate_backend(pid)) ") + sessions, {database}).toInt() == 0)
        return;
    QElapsedTimer waited;
    waited.start();
    while (!waited.hasExpired(5'000)
           && admin.Scalar(QStringLiteral("SELECT count(*) ") + sessions, {database}).toInt() > 0)
        QThread::msleep(1);
}

bool DropDatabase(db::Connection& admin, const QString& database)
{
    EndSessions(admin, database);
    const QString drop = QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(database);
    // FORCE may not end an autovacuum worker on the database; the plain
    // statement has it stop.
    return admin.Execute(drop + QStringLiteral(" WITH (FORCE)")) || admin.Execute(drop);
}

bool HasStatistics(db::Connection& c, const QString& table)
{
    if (c.isServer())
        return c.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stats WHERE schemaname = current_schema() "
                                       "AND tablename = lower(?)"),
                        {table})
                   .toInt()
               > 0;
    return c.TableExists(QStringLiteral("sqlite_stat1"))
           && c.Scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_stat1 WHERE tbl = ? COLLATE NOCASE"), {table}).toInt() > 0;
}

qint64 AnalysedRows(db::Connection& c, const QString& table)
{
    if (c.isServer())
        return c.Scalar(QStringLiteral("SELECT GREATEST(reltuples, 0)::bigint FROM pg_class WHERE relname = lower(?) "
                                       "AND relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())"),
                        {table})
            .toLongLong();
    if (!c.TableExists(QStringLiteral("sqlite_stat1")))
        return 0;
    return c.Scalar(QStringLiteral("SELECT COALESCE(max(CAST(stat AS INTEGER)), 0) FROM sqlite_stat1 WHERE tbl = ? COLLATE NOCASE"),
                    {table})
        .toLongLong();
}

bool AutovacuumOff(db::Connection& c)
{
    return !c.isServer()
           || c.Execute(QStringLiteral(
               "DO $$ DECLARE t regclass; BEGIN "
               "FOR t IN SELECT c.oid FROM pg_class c WHERE c.relkind = 'r' "
               "AND c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) LOOP "
               "EXECUTE format('ALTER TABLE %s SET (autovacuum_enabled = false)', t); END LOOP; END $$"));
}

bool ServerAvailable()
{
    static int known = -1;
    if (known < 0) {
        db::Connection own;
        known = !serverAddress().isEmpty() && Admin(own) ? 1 : 0;
    }
    return known == 1;
}

std::vector<db::Kind> Backends() { return {db::Kind::File, db::Kind::Server}; }

std::string BackendName(const ::testing::TestParamInfo<db::Kind>& info)
{
    return info.param == db::Kind::Server ? "Server" : "File";
}

Fresh::Fresh(db::Kind kind, const QString& serverTemplate) : mKind(kind), mConn(std::make_unique<db::Connection>())
{
    static QAtomicInt counter;
    if (kind == db::Kind::File) {
        mDir = QDir::tempPath() + QStringLiteral("/shoptest_") + QUuid::createUuid().toString(QUuid::Id128);
        QDir().mkpath(mDir);
        mName = mDir + QStringLiteral("/test.sys");
        QFile f(mName);
        if (!f.open(QIODevice::WriteOnly))
            mMadeError = f.errorString();
        f.close();
        mConn->DBKind = 0;
        mConn->Server = mName;
        conn();
        return;
    }
    mName = QStringLiteral("shoptest_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
    ServerSettings(*mConn, mName);
    db::Connection own;
    db::Connection* admin = Admin(own);
    if (!admin) {
        mMadeError = QStringLiteral("the test server cannot be reached");
        return;
    }
    // A file copy of the small template takes a tenth of the time of its
    // logged copy. The name is the process's own: one left by an earlier
    // process of the same number goes first.
    const QString from = serverTemplate.isEmpty() ? QString() : QStringLiteral(" TEMPLATE ") + serverTemplate;
    const QString create = QStringLiteral("CREATE DATABASE %1%2 STRATEGY FILE_COPY").arg(mName, from);
    if (!admin->Execute(create) && (!DropDatabase(*admin, mName) || !admin->Execute(create)))
        mMadeError = admin->LastErrorText();
}

db::Connection& Fresh::conn()
{
    if (!std::exchange(mOpened, true))
        mConn->Open();
    return *mConn;
}

Fresh::~Fresh()
{
    mConn->Close();
    if (mKind == db::Kind::File) {
        QDir(mDir).removeRecursively();
    } else {
        db::Connection own;
        db::Connection* admin = Admin(own);
        if (admin)
            DropDatabase(*admin, mName);
    }
}

bool WaitForLockWaiters(db::Connection& c, int n)
{
    QElapsedTimer waited;
    waited.start();
    while (!waited.hasExpired(30'000)) {
        // A transaction reads the server's activity once unless told to read it again.
        c.Execute(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
        if (c.Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                    "AND wait_event_type = 'Lock'"))
                .toInt()
            >= n)
            return true;
        QThread::msleep(2);
    }
    return false;
}

namespace {

// Whether a thread of a pool is still on its way out: the clean-up of its
// last moment takes locks of the libraries underneath, which a child forked
// meanwhile would find held for good.
bool poolThreadLeaving()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("Thread (pooled)"))
            return true;
    }
    return false;
}

}  // namespace

int ForkAlone()
{
    db::WaitAside();
    // Qt paints with the global pool's threads, which a child would wait for forever.
    QThreadPool::globalInstance()->waitForDone();
    QElapsedTimer leaving;
    leaving.start();
    while (poolThreadLeaving() && !leaving.hasExpired(10'000))
        QThread::yieldCurrentThread();
    return fork();
}

std::unique_ptr<db::Connection> Fresh::openAnother() const
{
    auto c = std::make_unique<db::Connection>();
    c->DBKind = mConn->DBKind;
    c->Server = mConn->Server;
    c->Database = mConn->Database;
    c->User = mConn->User;
    c->Password = mConn->Password;
    c->Shared = mConn->Shared;
    c->Open();
    return c;
}

}  // namespace testdb
