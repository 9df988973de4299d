#pragma once
// A throwaway installation for start-up tests: a program folder with its
// Data/ databases and "qrsys.ini", and a home folder, all under a temporary
// folder; on the server kind, the test PostgreSQL server with a project
// database of its own. The program-wide state is reset when it goes.

#include "platform/db/Connection.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/Services.h"

#include <QStringList>
#include <QUrl>
#include <functional>
#include <ostream>
#include <QTemporaryDir>

class StartupEnv {
public:
    explicit StartupEnv(db::Kind kind);
    ~StartupEnv();

    bool server() const { return mKind == db::Kind::Server; }
    QString bin() const { return mDir.filePath(QStringLiteral("bin")); }
    QString data() const { return bin() + QStringLiteral("/Data"); }
    QString home() const { return mDir.filePath(QStringLiteral("home")); }
    QString path(const QString& name) const { return mDir.filePath(name); }

    // Writes "qrsys.ini" (replacing it).
    void WriteIni(const QString& text);
    // Settings, machine settings, system database and edition row, as start-up does.
    void Init();
    // Init, then OpenManagement.
    void InitWithManagement();
    // Connects the management database as the chooser needs it (made first on a server).
    void OpenManagement();

    // A new account set of the env's kind under the code, opened into gDbAdo
    // as the chooser opens one; its location (file path or server).
    QString MakeAccountSet(const QString& code);

    // Shown message texts since the last call.
    QStringList Messages();
    // Paths the program asked the desktop to open.
    QStringList opened;

    // A database file of a shipped template.
    static void MakeSystemFile(const QString& path);
    static void MakeAccountTemplate(const QString& path);
    static void MakeManagementFile(const QString& path);

    // A code prefix unique to this process, so parallel tests on one server do not meet.
    static QString CodeStem();
    // The login roles of restores on the server, but for those a test program
    // still running made ("shop_restore_<its pid>"): it sweeps them itself.
    static QStringList RestoreRoles(db::Connection& admin);

private:
    // Server: the set `code` made as a copy of the account template database
    // kept on the test server; false when the tests' login does not make it.
    bool copyServerSet(const QString& code);
    // Server: the account template database `source` with the start data a
    // new set gets without the edition's goods, kept on the test server;
    // empty when it cannot be made.
    static QString startedTemplate(db::Connection& admin, const QString& source);

    db::Kind mKind;
    std::function<bool(const QUrl&)> mOpener;
    QTemporaryDir mDir;
};

// Fails the test with the message list when a text was not shown.
#define EXPECT_SHOWN(messages, text) EXPECT_TRUE((messages).contains(text)) << (messages).join(QStringLiteral("\n|")).toStdString()

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
