// shop-post: applies a scenario of bill operations to a fresh account set and
// prints the resulting state as JSON.
//
//   shop-post [--pg host:port] [--check-totals] scenario.json
//
// Exit 0 when the scenario ran, 2 when it is invalid, 1 when the account set
// could not be made. --check-totals compares every party's totals with a
// full recount after each operation; a difference is told on standard error
// and the exit is 3.

#include "bills/PostScenario.h"
#include "data/TemplateDb.h"
#include "platform/db/Connection.h"
#include "platform/msgbox/MsgBox.h"

#include <cstdio>
#include <functional>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace {

int usage()
{
    std::fputs("usage: shop-post [--pg host:port] [--check-totals] scenario.json\n", stderr);
    return 2;
}

void say(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputs("\n", stderr);
}

// An empty file database at path.
bool openFile(db::Connection& c, const QString& path)
{
    QFile f(path);
    // WriteOnly creates the file or empties an existing one; it is closed again before the
    // connection opens the same path.
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.close();
    c.Server = path;
    return c.Open();
}

// User and password come from the environment, with postgres as the default user and an empty
// default password. The admin connection passes no database name, as the new database does not
// exist yet.
bool openServer(db::Connection& c, const QString& server, const QString& database)
{
    c.DBKind = 1;
    c.Server = server;
    c.Database = database;
    c.User = qEnvironmentVariable("SHOP_POST_PG_USER", QStringLiteral("postgres"));
    c.Password = qEnvironmentVariable("SHOP_POST_PG_PASSWORD");
    return c.Open();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    msgbox::SetScripted(true);
    QString server, path;
    bool checkTotals = false;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        // The option takes the next argument as its value and moves i past it, so in --pg
        // host:5432 a.json only a.json is left as the path. A second path ends in usage.
        if (args[i] == QStringLiteral("--pg") && i + 1 < args.size())
            server = args[++i];
        else if (args[i] == QStringLiteral("--check-totals"))
            checkTotals = true;
        else if (path.isEmpty())
            path = args[i];
        else
            return usage();
    }
    if (path.isEmpty())
        return usage();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("cannot read ") + path);
        return 2;
    }
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &perr);
    // Valid JSON with an array at the top is refused too, since the scenario must be an object.
    if (doc.isNull() || !doc.isObject()) {
        say(QStringLiteral("bad JSON: ") + perr.errorString());
        return 2;
    }

    // Declared before the connections, so it is destroyed after them and the files are removed
    // only once the connection objects are gone.
    QTemporaryDir dir;
    db::Connection sys, acc, admin;
    QString error;
    if (!openFile(sys, dir.filePath(QStringLiteral("qrcfg.sys"))) || !data::CreateTemplateDatabase(sys, data::TemplateKind::System, &error)) {
        say(QStringLiteral("cannot make the system database: ") + error);
        return 1;
    }
    QString dbName;
    if (server.isEmpty()) {
        if (!openFile(acc, dir.filePath(QStringLiteral("account.sys"))) || !data::CreateTemplateDatabase(acc, data::TemplateKind::Account, &error)) {
            say(QStringLiteral("cannot make the account set: ") + error);
            return 1;
        }
    } else {
        // Process id and clock keep runs side by side on one server from sharing a database:
        // process 4711 at millisecond 1700 gives shoppost_4711_1700.
        dbName = QStringLiteral("shoppost_%1_%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
        if (!openServer(admin, server, {}) || !data::CreateServerDatabase(admin, dbName, data::TemplateKind::Account, &error)
            || !openServer(acc, server, dbName)) {
            say(QStringLiteral("cannot make the account set on the server: ") + error + admin.LastErrorText());
            return 1;
        }
    }
    int differing = 0;
    // Each difference is printed with its operation's index and counted; the count only turns the
    // final exit code into 3.
    const auto check = [&](int index) {
        for (const QString& d : post::TotalsAgainstRecount(acc)) {
            say(QStringLiteral("op %1: ").arg(index) + d);
            ++differing;
        }
    };
    const post::Result r = post::Run(acc, sys, doc.object(), checkTotals ? std::function<void(int)>(check) : nullptr);
    // PostgreSQL will not drop a database that still has sessions, so the account connection
    // closes first and the admin connection drops it. This comes before the exit code test so that
    // it also happens after a failed scenario.
    acc.Close();
    if (!dbName.isEmpty())
        admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(dbName));
    // A failed scenario prints no state, and its own exit code wins over the 3 for differing
    // totals.
    if (r.exitCode != 0) {
        say(r.error);
        return r.exitCode;
    }
    std::fputs(QJsonDocument(r.state).toJson(QJsonDocument::Indented).constData(), stdout);
    return differing > 0 ? 3 : 0;
}
