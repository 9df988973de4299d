#pragma once
// A PostgreSQL server of a test's own, on loopback, that asks for passwords
// and that the test may stop and start again. Removed when the object goes.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testdb {

class OwnPgServer {
public:
    // Makes the cluster with superuser "postgres" and the given password;
    // `initdbOptions` are given to initdb after the program's own (another
    // default collation, say). With SHOP_TEST_CACHE set, a copy of one made
    // once there for the same password and options.
    explicit OwnPgServer(const QString& superPassword, const QStringList& initdbOptions = {});
    ~OwnPgServer();
    OwnPgServer(const OwnPgServer&) = delete;
    OwnPgServer& operator=(const OwnPgServer&) = delete;

    // Whether the cluster was made (the server programs are installed).
    bool Made() const { return mMade; }
    // Starts on the port chosen at the first start; true when it answers.
    bool Start();
    // Stops at once, ending every session.
    bool Stop();
    // The server's pg_hba.conf refuses `user` from loopback (as a server
    // whose administrator has not let the machine in); true once in force.
    bool RejectLogin(const QString& user);
    // "127.0.0.1:port".
    QString Server() const;
    // What went wrong, for a test's failure text.
    QString Log() const { return mLog; }

private:
    bool run(const QString& program, const QStringList& args);
    bool initdb(const QString& data, const QString& superPassword, const QStringList& initdbOptions);
    QString cachedCluster(const QString& superPassword, const QStringList& initdbOptions);
    bool copyCluster(const QString& from, const QString& to);

    QTemporaryDir mDir;
    QString mBin;
    int mPort = 0;
    bool mMade = false;
    bool mRunning = false;
    QString mLog;
};

}  // namespace testdb

// Skips the test when the server programs are missing (fails instead when
// SHOP_TEST_REQUIRE_PG is set).
#define SKIP_UNLESS_OWN_SERVER(server)                                           \
    do {                                                                         \
        if (!(server).Made()) {                                                  \
            if (qEnvironmentVariableIsSet("SHOP_TEST_REQUIRE_PG"))               \
                FAIL() << "cannot make a PostgreSQL cluster: "                   \
                       << (server).Log().toStdString();                          \
            GTEST_SKIP() << "no PostgreSQL server programs";                     \
        }                                                                        \
    } while (0)
