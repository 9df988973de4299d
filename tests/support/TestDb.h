#pragma once
// Fresh, empty databases for tests: a temporary SQLite file, or a new
// database on the test PostgreSQL server named by SHOP_TEST_PG ("host:port").

#include "platform/db/Connection.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace testdb {

// Whether the test server is there.
bool ServerAvailable();
// The back ends to run a parameterised suite on.
std::vector<db::Kind> Backends();
std::string BackendName(const ::testing::TestParamInfo<db::Kind>& info);

// A new empty database of the kind; dropped or deleted when the object goes.
class Fresh {
public:
    // On the server, `serverTemplate` names a database to copy (else the
    // database is empty).
    explicit Fresh(db::Kind kind, const QString& serverTemplate = {});
    // Server: the database `name`, made and dropped by someone else (one the
    // tests of a process share), with a connection of this object's own.
    static std::unique_ptr<Fresh> Borrowed(const QString& name);
    ~Fresh();
    // A connection of its own, opened on the server at the first call: a
    // test that works only through openAnother (or the program's own
    // log-in) costs the server no session for it.
    db::Connection& conn();
    // Another connection to the same database.
    std::unique_ptr<db::Connection> openAnother() const;
    QString name() const { return mName; }
    db::Kind kind() const { return mKind; }
    // Whether the database was made; else why not.
    bool Made() const { return mMadeError.isEmpty(); }
    QString MadeError() const { return mMadeError; }

private:
    Fresh(db::Kind kind, const QString& name, bool borrowed);

    db::Kind mKind;
    bool mBorrowed = false;
    QString mName;
    QString mDir;
    QString mMadeError;
    bool mOpened = false;
    std::unique_ptr<db::Connection> mConn;
};

// Fills a connection's fields for the test server (database may be empty):
// the login the program works as, without superuser rights.
void ServerSettings(db::Connection& c, const QString& database);
// The same for the server's superuser (SHOP_TEST_PG_SUPERUSER), for a
// deployment that names one and for backups made elsewhere; false when the
// test server names none.
bool SuperuserSettings(db::Connection& c, const QString& database);
// A connection to the test server's maintenance database: one opened once
// and kept for the process by the thread that first asks, or on another
// thread `own`, opened; null when the server cannot be reached.
db::Connection* Admin(db::Connection& own);

// Server: ends the sessions of the login on the database and returns once
// they have left the server, so that a DROP, RENAME or copy of it that follows
// finds none (the server looks again for sessions only every tenth of a second).
void EndSessions(db::Connection& admin, const QString& database);
// Server: returns once no client of any login is on the database (or after
// five seconds).
void WaitSessionsGone(db::Connection& admin, const QString& database);
// Server: drops the database if it is there, its sessions ended first; false
// when it stays.
bool DropDatabase(db::Connection& admin, const QString& database);

// Server: leaves the test login only reading the database's tables: the
// superuser takes over the database's schema and every object in it, and
// the login keeps reading them (and its own temporary tables), so that any
// write to them fails. False, with the reason, when the test server names
// no superuser or an object stays the login's.
bool ReadOnlyForLogin(const QString& database, QString* error);

// Server: the counts of changes to the database's tables forgotten, so that
// autovacuum never takes their statistics (a copy of a database whose tables
// hold a row count without a time they were analysed takes them all again at
// its first log-in). The tables of the database's schema that hold a row
// count all the same, or -1 when the database cannot be reached; 0 when the
// test server names no superuser to forget them.
int ForgetChanges(const QString& database);

// Whether the query planner holds statistics of the table (one analysed
// while empty has none).
bool HasStatistics(db::Connection& c, const QString& table);
// Whether a statement sent is a transaction's commit: alone, or ending the
// text that carries the rows that go with it.
bool IsCommit(const QString& sql);
// The rows the table held when its planner statistics were taken, as they
// record it (0 when it has none).
qint64 AnalysedRows(db::Connection& c, const QString& table);
// Server: autovacuum off on every table of the connection's database, so that
// only the statistics the program takes are there; nothing on a file.
bool AutovacuumOff(db::Connection& c);

// While it lives, a statement on a file database waits `ms` only for another
// program's lock before it is told the file is busy.
class ShortFileWait {
public:
    explicit ShortFileWait(int ms) : mBefore(db::Connection::SetFileBusyWaitMs(ms)) {}
    ~ShortFileWait() { db::Connection::SetFileBusyWaitMs(mBefore); }
    ShortFileWait(const ShortFileWait&) = delete;
    ShortFileWait& operator=(const ShortFileWait&) = delete;

private:
    int mBefore;
};

// Server: waits until `n` sessions of the connection's database wait for a
// lock (another workstation blocked on what a test holds); false when they
// do not within half a minute.
bool WaitForLockWaiters(db::Connection& c, int n = 1);

// fork() once the work started aside has ended and the global thread pool
// has let its threads go: a thread that holds a lock (the heap's, the
// database library's) at the fork leaves it held for good in the child, and
// work handed to a pool thread that is not there is waited for forever.
int ForkAlone();

// Skips the current test when the back end is missing (fails instead when
// SHOP_TEST_REQUIRE_PG is set).
#define SKIP_UNLESS_BACKEND(kind)                                                   \
    do {                                                                           \
        if ((kind) == db::Kind::Server && !testdb::ServerAvailable()) {            \
            if (qEnvironmentVariableIsSet("SHOP_TEST_REQUIRE_PG"))                 \
                FAIL() << "the test PostgreSQL server is not reachable";           \
            GTEST_SKIP() << "no test PostgreSQL server (SHOP_TEST_PG unset)";      \
        }                                                                          \
    } while (0)

}  // namespace testdb
