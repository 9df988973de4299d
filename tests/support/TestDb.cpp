/*
 * Gives each test its own database, either an SQLite file in a temporary folder or a database on
 * the PostgreSQL server that the environment names, and removes it when the Fresh object goes.
 * ServerSettings fills the fields for the server connections, and SuperuserSettings swaps in
 * another login on top of it. Databases are created and dropped through the connection from Admin,
 * which must be on a different database from the one dropped. The other functions end or await
 * sessions, take away write rights, read planner statistics and fork without pool threads. State
 * shared between calls is the kept Admin connection, the cached answer of ServerAvailable, the
 * name counter and a per-thread count of borrowed databases.
 */
#include "tests/support/TestDb.h"

#include "platform/db/Aside.h"
#include "platform/db/Dialect.h"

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

// Empty when the variable is unset, which ServerAvailable takes as there being no server, without
// trying to connect.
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

// The fields are filled even when the result is false; User is then empty, so the caller must look
// at the result before opening.
bool SuperuserSettings(db::Connection& c, const QString& database)
{
    ServerSettings(c, database);
    c.User = qEnvironmentVariable("SHOP_TEST_PG_SUPERUSER");
    c.Password = qEnvironmentVariable("SHOP_TEST_PG_SUPERUSER_PASSWORD");
    return !c.User.isEmpty();
}

// The static is set up once, and whichever thread gets there first becomes its owner for the rest
// of the process. Other threads never touch the kept connection; they open the one they pass in,
// which must outlive their use of the returned pointer.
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
    // A kept connection that is closed, or failed to open earlier, is tried again at each call of
    // the owner thread.
    if (QThread::currentThread() == kept->owner)
        return kept->conn.IsOpen() || kept->conn.Open() ? &kept->conn : nullptr;
    ServerSettings(own, {});
    return own.Open() ? &own : nullptr;
}

// Only sessions of admin's own login are ended, and admin's own session is left out by its pid.
// Call it outside a transaction: within one the server would keep showing the same activity, and
// the loop would run its full five seconds.
void EndSessions(db::Connection& admin, const QString& database)
{
    const QString sessions = QStringLiteral("FROM pg_stat_activity WHERE datname = ? AND usename = current_user "
                                            "AND pid <> pg_backend_pid()");
    // A failed query also reads as 0 here, so nothing is waited for in that case either.
    if (admin.Scalar(QStringLiteral("SELECT count(pg_terminate_backend(pid)) ") + sessions, {database}).toInt() == 0)
        return;
    QElapsedTimer waited;
    waited.start();
    while (!waited.hasExpired(5'000)
           && admin.Scalar(QStringLiteral("SELECT count(*) ") + sessions, {database}).toInt() > 0)
        QThread::msleep(1);
}

// Ends no session, unlike EndSessions, and does not leave out admin's own: with admin on this same
// database the count would never reach 0 and the wait would last the full five seconds. Background
// workers such as autovacuum are not counted.
void WaitSessionsGone(db::Connection& admin, const QString& database)
{
    QElapsedTimer waited;
    waited.start();
    while (!waited.hasExpired(5'000)
           && admin.Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = ? "
                                                 "AND backend_type = 'client backend'"), {database}).toInt() > 0)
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

// Works in three steps: check that there are two distinct logins, move ownership and rights in one
// DO block, then count what is still writable. The caller gets true only when that count was read
// and is 0.
bool ReadOnlyForLogin(const QString& database, QString* error)
{
    const auto failed = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    db::Connection probe;
    ServerSettings(probe, database);
    const QString login = probe.User;
    db::Connection super;
    if (!SuperuserSettings(super, database) || super.User == login)
        return failed(QStringLiteral("the test server names no superuser apart from the login"));
    // The login is put into the SQL as text, both inside quotes and bare after GRANT ... TO, since
    // a DO block takes no parameters. Only a plain identifier may get that far.
    if (!db::sql::IsIdentifier(login))
        return failed(QStringLiteral("the login %1 is no plain name").arg(login));
    if (!super.Open())
        return failed(super.LastErrorText());
    // Tables take their own sequences with them; the login's schema owner
    // role (pg_database_owner) would leave it creating tables.
    const QString user = QStringLiteral("(SELECT oid FROM pg_roles WHERE rolname = '%1')").arg(login);
    // Leaves out the system's schemas and, with the underscore escaped, every name starting with
    // pg_, which covers the schemas of temporary tables.
    const QString own = QStringLiteral("n.nspname NOT IN ('pg_catalog', 'information_schema') "
                                       "AND n.nspname NOT LIKE 'pg\\_%'");
    const QString take = QStringLiteral(
        "DO $$ DECLARE r record; BEGIN "
        "FOR r IN SELECT c.oid::regclass AS t FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE %1 AND c.relkind IN ('r', 'p', 'v', 'm', 'f') AND c.relowner = %2 LOOP "
        "EXECUTE format('ALTER TABLE %s OWNER TO CURRENT_USER', r.t); END LOOP; "
        "FOR r IN SELECT c.oid::regclass AS t FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE %1 AND c.relkind = 'S' AND c.relowner = %2 LOOP "
        "EXECUTE format('ALTER SEQUENCE %s OWNER TO CURRENT_USER', r.t); END LOOP; "
        "FOR r IN SELECT p.oid::regprocedure AS f FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
        "WHERE %1 AND p.proowner = %2 LOOP "
        "EXECUTE format('ALTER ROUTINE %s OWNER TO CURRENT_USER', r.f); END LOOP; "
        "FOR r IN SELECT t.oid::regtype AS t FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace "
        "WHERE %1 AND t.typtype IN ('d', 'e', 'r', 'm') AND t.typowner = %2 LOOP "
        "EXECUTE format('ALTER TYPE %s OWNER TO CURRENT_USER', r.t); END LOOP; "
        "FOR r IN SELECT n.nspname FROM pg_namespace n WHERE %1 LOOP "
        "EXECUTE format('ALTER SCHEMA %I OWNER TO CURRENT_USER', r.nspname); "
        "EXECUTE format('REVOKE CREATE ON SCHEMA %I FROM PUBLIC', r.nspname); "
        "EXECUTE format('GRANT USAGE ON SCHEMA %I TO %3', r.nspname); "
        "EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA %I TO %3', r.nspname); "
        "EXECUTE format('GRANT SELECT ON ALL SEQUENCES IN SCHEMA %I TO %3', r.nspname); END LOOP; END $$")
                             .arg(own, user, login);
    if (!super.Execute(take))
        return failed(super.LastErrorText());
    // Whatever stays the login's, or would run as its owner, could still be written.
    const QString left = QStringLiteral(
        "SELECT (SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE %1 AND c.relowner = %2) "
        "+ (SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE %1 "
        "AND (p.proowner = %2 OR p.prosecdef)) "
        "+ (SELECT count(*) FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace WHERE %1 AND t.typowner = %2) "
        "+ (SELECT count(*) FROM pg_namespace n WHERE %1 AND n.nspowner <> current_user::regrole)")
                             .arg(own, user);
    const QVariant count = super.Scalar(left);
    super.Close();
    // An invalid value means the count itself failed, which must not pass for 0.
    if (!count.isValid() || count.toInt() != 0)
        return failed(QStringLiteral("%1 objects of %2 stay writable").arg(count.toString(), database));
    return true;
}

int ForgetChanges(const QString& database)
{
    db::Connection super;
    if (!SuperuserSettings(super, database))
        return 0;
    if (!super.Open() || !super.Execute(QStringLiteral("SELECT pg_stat_reset()")))
        return -1;
    bool read = false;
    // toInt reports through `read` whether there was a number at all, so a failed query gives -1
    // and not the 0 that stands for no superuser.
    const int counted = super
                            .Scalar(QStringLiteral("SELECT count(*) FROM pg_class WHERE relkind = 'r' AND reltuples > 0 "
                                                   "AND relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())"))
                            .toInt(&read);
    return read ? counted : -1;
}

// The match is exact and case-sensitive: "COMMIT" and "INSERT ...; COMMIT" pass, "commit" and
// "COMMIT;" do not.
bool IsCommit(const QString& sql)
{
    return sql == QLatin1String("COMMIT") || sql.endsWith(QLatin1String("; COMMIT"));
}

// The server folds unquoted names to lower case, hence lower(?); SQLite compares without regard to
// case. SQLite creates sqlite_stat1 only at the first ANALYZE, so its presence is checked before
// it is queried.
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
    // PostgreSQL may hold -1 in reltuples for a table never analysed; GREATEST turns that into 0.
    if (c.isServer())
        return c.Scalar(QStringLiteral("SELECT GREATEST(reltuples, 0)::bigint FROM pg_class WHERE relname = lower(?) "
                                       "AND relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())"),
                        {table})
            .toLongLong();
    if (!c.TableExists(QStringLiteral("sqlite_stat1")))
        return 0;
    // The stat text starts with the row count, and the cast keeps only the leading number: "1000
    // 10 1" gives 1000. A table has a row for each analysed index, so the largest is taken, and
    // COALESCE gives 0 when there is none.
    return c.Scalar(QStringLiteral("SELECT COALESCE(max(CAST(stat AS INTEGER)), 0) FROM sqlite_stat1 WHERE tbl = ? COLLATE NOCASE"),
                    {table})
        .toLongLong();
}

// Reaches the tables there are at the time of the call, in the current schema only; one created
// later keeps autovacuum on.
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
    // -1 is not yet asked, 0 absent, 1 there. The first answer holds for the whole process, so a
    // server started later goes unnoticed.
    static int known = -1;
    if (known < 0) {
        db::Connection own;
        known = !serverAddress().isEmpty() && Admin(own) ? 1 : 0;
    }
    return known == 1;
}

std::vector<db::Kind> Backends() { return {db::Kind::File, db::Kind::Server}; }

// Test names in GoogleTest may hold only letters and digits, so these must stay single plain
// words.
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
        // Opening for writing creates an empty file, which SQLite accepts as an empty database.
        if (!f.open(QIODevice::WriteOnly))
            mMadeError = f.errorString();
        f.close();
        mConn->DBKind = 0;
        mConn->Server = mName;
        // A file database is opened at once; on the server the first call of conn() does it.
        conn();
        return;
    }
    // Process number and counter keep names apart between programs running together and between
    // objects in one, as in shoptest_4711_0, then shoptest_4711_1. All in lower case, the name is
    // the same unquoted in CREATE and quoted in DROP.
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
    // Any failure of the first CREATE leads to a drop and one more try. The error kept is that of
    // the last statement that failed.
    if (!admin->Execute(create) && (!DropDatabase(*admin, mName) || !admin->Execute(create)))
        mMadeError = admin->LastErrorText();
}

// Neither connects nor checks that the database exists: Made() is true here regardless, and a
// wrong name shows only when a connection is opened.
Fresh::Fresh(db::Kind kind, const QString& name, bool borrowed)
    : mKind(kind), mBorrowed(borrowed), mName(name), mConn(std::make_unique<db::Connection>())
{
    ServerSettings(*mConn, mName);
}

namespace {

// The shared databases borrowed on this thread: while there are any, a
// write refused there fails the test, also one the program only logs.
thread_local int borrowedHere = 0;

// The hook is set when the count goes from 0 to 1 and removed when it is back at 0. Going from 1
// to 2 or from 2 to 1 changes nothing, so nested borrowing keeps the one hook.
void watchRefusedWrites(int change)
{
    borrowedHere += change;
    if (borrowedHere == 0) {
        db::Connection::SetFailureHook({});
    } else if (change > 0 && borrowedHere == 1) {
        db::Connection::SetFailureHook([](const QString& sql, const QString& error) {
            if (error.contains(QStringLiteral("permission denied")) || error.contains(QStringLiteral("must be owner")))
                ADD_FAILURE() << "a write to a database the tests share: " << sql.toStdString() << ": "
                              << error.toStdString();
        });
    }
}

}  // namespace

// The count belongs to the thread, so the object must be destroyed on the thread that borrowed it.
// The private constructor is out of reach of make_unique, hence the plain new.
std::unique_ptr<Fresh> Fresh::Borrowed(const QString& name)
{
    watchRefusedWrites(1);
    return std::unique_ptr<Fresh>(new Fresh(db::Kind::Server, name, true));
}

db::Connection& Fresh::conn()
{
    // The flag is set before the attempt, so a failed Open is not repeated; the caller then gets a
    // connection that is not open.
    if (!std::exchange(mOpened, true))
        mConn->Open();
    return *mConn;
}

Fresh::~Fresh()
{
    // Closed first, so that this object's own session or file handle is gone before the database
    // is removed.
    mConn->Close();
    if (mBorrowed) {
        watchRefusedWrites(-1);
        return;
    }
    if (mKind == db::Kind::File) {
        QDir(mDir).removeRecursively();
    } else {
        db::Connection own;
        db::Connection* admin = Admin(own);
        if (admin)
            DropDatabase(*admin, mName);
    }
}

// Succeeds with n or more waiters, counting sessions of every login on the database, whatever lock
// they wait for.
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

// Returns what fork() does: 0 in the child, the child's process number in the parent, -1 on
// failure. If pool threads are still leaving after ten seconds, it forks all the same.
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

// Copies the settings, not the session, so it works before conn() was ever called. The result of
// Open is not passed on; the caller has to ask the connection.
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
