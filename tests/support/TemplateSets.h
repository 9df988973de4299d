#pragma once
// Databases made from the shipped template text, for fixtures that need an
// account set or a system database with its configuration rows. Header only;
// a test that includes it links the data library.

#include "data/AccountUpgrade.h"
#include "data/TemplateDb.h"
#include "platform/db/Aside.h"
#include "platform/db/Connection.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace testenv {

namespace detail {

// A short key of the kind's template text: a changed text never meets an old copy.
inline QString TemplateKey(data::TemplateKind kind)
{
    // Worked out once a process: the texts are the program's own.
    static QMutex lock;
    static QHash<int, QString> keys;
    const QMutexLocker locked(&lock);
    if (const auto it = keys.constFind(static_cast<int>(kind)); it != keys.constEnd())
        return *it;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const data::SqlScript& s : data::TemplateScripts(kind)) {
        hash.addData(s.name.toUtf8());
        hash.addData(s.schema ? QByteArrayView("\1") : QByteArrayView("\0", 1));
        hash.addData(s.text.toUtf8());
    }
    // The version the texts' marker stands for.
    hash.addData(QByteArray::number(data::kAccountDBVer));
    // Files kept before their statistics were taken are not met again.
    hash.addData("analysed");
    return *keys.insert(static_cast<int>(kind),
                        QStringLiteral("%1_%2").arg(static_cast<int>(kind)).arg(QString::fromLatin1(hash.result().toHex().left(12))));
}

inline bool Failed(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// File: the statistics the program's log-in keeps, taken once in the
// template, so that a log-in to a copy finds them and takes none aside.
inline bool AnalyseFile(const QString& path, QString* error)
{
    db::Connection conn;
    conn.DBKind = static_cast<int>(db::Kind::File);
    conn.Server = path;
    if (!conn.Open() || !db::RefreshStatistics(conn))
        return Failed(error, conn.LastErrorText());
    return true;
}

// The kind's file in `folder`, written by the first program that needs it;
// empty, with the reason, when it cannot be.
inline QString CachedFile(data::TemplateKind kind, const QString& folder, QString* error)
{
    const QString cached = QDir(folder).filePath(TemplateKey(kind) + QStringLiteral(".sys"));
    if (!QFile::exists(cached)) {
        // Made under a name of this process's own and moved in whole, since
        // test programs run side by side.
        QDir().mkpath(folder);
        const QString own = cached + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
        if (!data::WriteTemplateFile(own, kind, error) || !AnalyseFile(own, error)) {
            QFile::remove(own);
            return {};
        }
        if (std::rename(QFile::encodeName(own).constData(), QFile::encodeName(cached).constData()) != 0) {
            QFile::remove(own);
            Failed(error, QStringLiteral("cannot keep %1").arg(cached));
            return {};
        }
    }
    return cached;
}

// File: the database file replaced by a copy of the file `from`.
inline bool CopyFileFrom(db::Connection& conn, const QString& cached, QString* error)
{
    const QString path = conn.Server;
    conn.Close();
    QFile::remove(path);
    if (!QFile::copy(cached, path))
        return Failed(error, QStringLiteral("cannot copy %1").arg(cached));
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    return conn.Open() || Failed(error, conn.LastErrorText());
}

// File: the empty database file replaced by a copy of the kind's file in `folder`.
inline bool CopyFile(db::Connection& conn, data::TemplateKind kind, const QString& folder, QString* error)
{
    const QString cached = CachedFile(kind, folder, error);
    return !cached.isEmpty() && CopyFileFrom(conn, cached, error);
}

// Server: the kind's template database made under `name`, its tables left
// without statistics, as a new set has none: copied with a row count but no
// time they were analysed, they would be analysed at every log-in to a copy.
// One that autovacuum reached while it was being filled is made again.
inline bool MakeServerTemplate(db::Connection& admin, const QString& name, data::TemplateKind kind, QString* error)
{
    for (int attempt = 0;; ++attempt) {
        if (!data::CreateServerDatabase(admin, name, kind, error))
            return false;
        const int counted = testdb::ForgetChanges(name);
        // Copies wait for no session of the superuser's on the template.
        testdb::WaitSessionsGone(admin, name);
        if (counted == 0)
            return true;
        if (counted < 0)
            return Failed(error, QStringLiteral("the superuser cannot reach the template database %1").arg(name));
        if (attempt == 3)
            return Failed(error, QStringLiteral("the template database %1 keeps statistics of %2 tables").arg(name).arg(counted));
        if (!testdb::DropDatabase(admin, name))
            return Failed(error, admin.LastErrorText());
    }
}

// Server: the kind's template database on the test server, made by the
// first program that needs it; empty, with the reason, when it cannot be.
inline QString ServerTemplate(data::TemplateKind kind, QString* error)
{
    // One found or made stays for the server's life: it is not looked for again.
    static QMutex lock;
    static QSet<QString> known;
    const QString key = TemplateKey(kind);
    const QString source = QStringLiteral("shoptpl_") + key;
    const QString where = qEnvironmentVariable("SHOP_TEST_PG") + QLatin1Char('/') + source;
    {
        const QMutexLocker locked(&lock);
        if (known.contains(where))
            return source;
    }
    db::Connection own;
    db::Connection* kept = testdb::Admin(own);
    if (!kept) {
        Failed(error, QStringLiteral("the test server cannot be reached"));
        return {};
    }
    db::Connection& admin = *kept;
    const qint64 advisory = key.mid(key.indexOf(QLatin1Char('_')) + 1, 15).toLongLong(nullptr, 16);
    bool made = admin.Execute(QStringLiteral("SELECT pg_advisory_lock(?)"), {advisory});
    if (made && !admin.DatabaseExists(source))
        made = MakeServerTemplate(admin, source, kind, error);
    admin.Execute(QStringLiteral("SELECT pg_advisory_unlock(?)"), {advisory});
    if (!made) {
        if (!error || error->isEmpty())
            Failed(error, admin.LastErrorText());
        return {};
    }
    const QMutexLocker locked(&lock);
    known.insert(where);
    return source;
}

// Server: the empty database replaced by a clone of the kind's template database.
inline bool CloneDatabase(db::Connection& conn, data::TemplateKind kind, QString* error)
{
    const QString source = ServerTemplate(kind, error);
    if (source.isEmpty())
        return false;
    db::Connection own;
    db::Connection* admin = testdb::Admin(own);
    const QString name = conn.Database;
    conn.Close();
    if (!admin)
        return Failed(error, QStringLiteral("the test server cannot be reached"));
    if (!testdb::DropDatabase(*admin, name)
        || !admin->Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name, source)))
        return Failed(error, admin->LastErrorText());
    return conn.Open() || Failed(error, conn.LastErrorText());
}

}  // namespace detail

// The kind's template file, written once for every test program into the
// folder SHOP_TEST_CACHE names; empty when it names none or the file cannot be made.
inline QString CachedTemplateFile(data::TemplateKind kind, QString* error = nullptr)
{
    const QString folder = qEnvironmentVariable("SHOP_TEST_CACHE");
    return folder.isEmpty() ? QString() : detail::CachedFile(kind, folder, error);
}

// Fills an open, empty test database as data::CreateTemplateDatabase does.
// When SHOP_TEST_CACHE names a folder (CTest sets it to test-cache/ in the
// build folder), the kind's database is made once for every test program and
// copied: a file from that folder, a server database from a template database
// on the test server. No other connection may be open on the database.
inline bool CreateFromTemplate(db::Connection& conn, data::TemplateKind kind, QString* error = nullptr)
{
    const QString folder = qEnvironmentVariable("SHOP_TEST_CACHE");
    if (folder.isEmpty())
        return data::CreateTemplateDatabase(conn, kind, error);
    return conn.isServer() ? detail::CloneDatabase(conn, kind, error) : detail::CopyFile(conn, kind, folder, error);
}

// A database of the kind made from the template into `made`; false, with
// the reason, when it cannot be. A server one is made as a copy of the
// template database at once (its own connection opened at its first use).
inline bool MakeFromTemplate(std::unique_ptr<testdb::Fresh>& made, db::Kind kind, data::TemplateKind what,
                             QString* error = nullptr)
{
    if (kind == db::Kind::Server && !qEnvironmentVariableIsEmpty("SHOP_TEST_CACHE")) {
        const QString source = detail::ServerTemplate(what, error);
        made = std::make_unique<testdb::Fresh>(kind, source);
        return !source.isEmpty() && (made->Made() || detail::Failed(error, made->MadeError()));
    }
    made = std::make_unique<testdb::Fresh>(kind);
    return CreateFromTemplate(made->conn(), what, error);
}

// The same, a failure failing the test.
inline std::unique_ptr<testdb::Fresh> MakeTemplate(db::Kind kind, data::TemplateKind what)
{
    std::unique_ptr<testdb::Fresh> made;
    QString error;
    EXPECT_TRUE(MakeFromTemplate(made, kind, what, &error)) << error.toStdString();
    return made;
}

// Fills a database made from a template; false, with the reason, when it cannot.
using Fill = std::function<bool(db::Connection&, QString* error)>;

namespace detail {

// The databases a process made for its tests to share, by back end,
// template, filling and server.
struct SharedSets {
    QMutex lock;
    std::map<QString, std::unique_ptr<testdb::Fresh>> made;
};

// Never destroyed: emptied (each one dropped or deleted) before the
// application goes, by the process that made them, never a forked child.
inline SharedSets& Shared()
{
    static auto* sets = new SharedSets;
    return *sets;
}

// The process that made the shared databases: a forked child drops none.
inline qint64 SharedOwner()
{
    static const qint64 owner = QCoreApplication::applicationPid();
    return owner;
}

template <db::Kind K>
void DropShared()
{
    if (QCoreApplication::applicationPid() == SharedOwner())
        std::erase_if(Shared().made, [](const auto& m) { return m.second->kind() == K; });
}

// Once for each back end, after its first database is made: the test
// server's kept connection, made before, closes after the databases go.
inline void DropSharedAtEnd(db::Kind kind)
{
    static QMutex lock;
    static QSet<int> planned;
    const QMutexLocker locked(&lock);
    if (planned.contains(static_cast<int>(kind)))
        return;
    planned.insert(static_cast<int>(kind));
    SharedOwner();
    qAddPostRoutine(kind == db::Kind::File ? &DropShared<db::Kind::File> : &DropShared<db::Kind::Server>);
}

// The statistics of a filled set taken once, so that no test's log-in or
// report takes them again: on a file what the program's keeping records;
// on the server every table, since the changes of the filling are counted
// only a moment later, and the tests' login cannot analyse them then.
inline bool AnalyseFilled(db::Connection& conn, QString* error)
{
    if (!conn.isServer())
        return db::KeepStatistics(conn) || Failed(error, conn.LastErrorText());
    return (conn.Execute(QStringLiteral("SELECT pg_stat_force_next_flush()")) && db::RefreshStatistics(conn))
           || Failed(error, conn.LastErrorText());
}

// The process's database of the template filled by `fill` under `key`, made
// at the first call: on the server left for the login to read only, on a
// file for the tests to copy. One `toCopy` is left as filled, without
// statistics, for tests that write into copies of it.
inline testdb::Fresh* SharedSet(db::Kind kind, data::TemplateKind what, const QString& key, const Fill& fill,
                                QString* error, bool toCopy = false)
{
    SharedSets& sets = Shared();
    const QString name = QStringLiteral("%1/%2/%3/%4%5")
                             .arg(static_cast<int>(kind))
                             .arg(TemplateKey(what), key, qEnvironmentVariable("SHOP_TEST_PG"),
                                  toCopy ? QStringLiteral("/copied") : QString());
    const QMutexLocker locked(&sets.lock);
    if (auto it = sets.made.find(name); it != sets.made.end())
        return it->second.get();
    std::unique_ptr<testdb::Fresh> made;
    if (!MakeFromTemplate(made, kind, what, error) || (fill && !fill(made->conn(), error)))
        return nullptr;
    if (fill && !toCopy && !AnalyseFilled(made->conn(), error))
        return nullptr;
    // A copy is taken of the file or database alone: no work of the filling stays on it.
    if (toCopy)
        db::WaitAside();
    made->conn().Close();
    DropSharedAtEnd(kind);
    if (kind == db::Kind::Server && !toCopy && !testdb::ReadOnlyForLogin(made->name(), error))
        return nullptr;
    return sets.made.emplace(name, std::move(made)).first->second.get();
}

}  // namespace detail

// Whether the tests of a process may share databases: on a server that
// names a superuser to hold them, with the template databases kept.
inline bool SharingSets(db::Kind kind)
{
    if (qEnvironmentVariableIsEmpty("SHOP_TEST_CACHE"))
        return false;
    return kind == db::Kind::File || !qEnvironmentVariableIsEmpty("SHOP_TEST_PG_SUPERUSER");
}

// A database of the kind made from the template and filled by `fill` (its
// filling named by `key`), for a test that only reads it. On the server the
// tests of a process share one, which their login can only read (a write
// fails); on a file each test has a copy of the one the process filled.
// Without the kept templates or a server superuser each test makes and
// fills its own, as MakeFromTemplate does.
inline bool ShareFromTemplate(std::unique_ptr<testdb::Fresh>& made, db::Kind kind, data::TemplateKind what,
                              QString* error = nullptr, const QString& key = {}, const Fill& fill = {})
{
    if (!SharingSets(kind))
        return MakeFromTemplate(made, kind, what, error) && (!fill || fill(made->conn(), error));
    if (kind == db::Kind::File && !fill)
        return MakeFromTemplate(made, kind, what, error);
    testdb::Fresh* shared = detail::SharedSet(kind, what, key, fill, error);
    if (!shared)
        return false;
    if (kind == db::Kind::Server) {
        made = testdb::Fresh::Borrowed(shared->name());
        return true;
    }
    made = std::make_unique<testdb::Fresh>(kind);
    return detail::CopyFileFrom(made->conn(), shared->name(), error);
}

// A database of the kind made from the template and filled by `fill` (its
// filling named by `key`), for a test that writes into it: a copy of one the
// process filled once (a file copied, a server database made from it), left
// as filled. Without the kept templates each test makes and fills its own.
inline bool CopyFromTemplate(std::unique_ptr<testdb::Fresh>& made, db::Kind kind, data::TemplateKind what,
                             QString* error, const QString& key, const Fill& fill)
{
    if (qEnvironmentVariableIsEmpty("SHOP_TEST_CACHE"))
        return MakeFromTemplate(made, kind, what, error) && fill(made->conn(), error);
    testdb::Fresh* filled = detail::SharedSet(kind, what, key, fill, error, true);
    if (!filled)
        return false;
    if (kind == db::Kind::Server) {
        made = std::make_unique<testdb::Fresh>(kind, filled->name());
        return made->Made() || detail::Failed(error, made->MadeError());
    }
    made = std::make_unique<testdb::Fresh>(kind);
    return detail::CopyFileFrom(made->conn(), filled->name(), error);
}

// The same without filling, a failure failing the test.
inline std::unique_ptr<testdb::Fresh> ShareTemplate(db::Kind kind, data::TemplateKind what)
{
    std::unique_ptr<testdb::Fresh> made;
    QString error;
    EXPECT_TRUE(ShareFromTemplate(made, kind, what, &error)) << error.toStdString();
    return made;
}

}  // namespace testenv
