#pragma once
// What the database test fixtures of several folders set up alike: a
// throwaway program folder for the error log, the logged-in user's rights,
// and the lines of the error log. Header only; a test that includes it links
// the foundation and security libraries.

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "security/Permission.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLatin1Char>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

namespace testenv {

// An environment variable set for the life of the object; the value found
// before (or its absence) comes back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : mName(name), mFound(qgetenv(name)), mWasSet(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (mWasSet)
            qputenv(mName, mFound);
        else
            qunsetenv(mName);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* mName;
    QByteArray mFound;
    bool mWasSet;
};

// A throwaway program folder with its "Log" folder; Enter makes it the program's.
struct ProgramFolder : QTemporaryDir {
    bool Enter()
    {
        if (!isValid())
            return false;
        gProgramPath = path();
        return QDir(gProgramPath).mkpath(QStringLiteral("Log"));
    }
};

// Gives the logged-in user one command with all operations but `position`
// (0: all of them).
inline void SetRight(int commandId, int deniedPosition)
{
    clsPerm perm;
    perm.UserID = gUserID;
    perm.MsgID = commandId;
    perm.PermString = QString(9, QLatin1Char('A'));
    if (deniedPosition > 0)
        perm.PermString[deniedPosition - 1] = QLatin1Char('0');
    gDicPerm.insert(PermKey(gUserID, commandId), perm);
}

// Denies the logged-in user one operation on a command (others allowed).
inline void DenyRight(int commandId, int position)
{
    SetRight(commandId, position);
}

// Denies the logged-in user one more operation on a command, keeping what
// was granted or denied on it before.
inline void DenyAlso(int commandId, int position)
{
    const QString key = PermKey(gUserID, commandId);
    clsPerm perm;
    perm.UserID = gUserID;
    perm.MsgID = commandId;
    perm.PermString = gDicPerm.contains(key) ? gDicPerm.value(key).PermString : QStringLiteral("AAAAAAA");
    perm.PermString[position - 1] = QLatin1Char('X');
    gDicPerm.insert(key, perm);
}

// Makes the logged-in user an administrator by the two operator-management entries.
inline void GrantAdministrator()
{
    for (int commandId : {1272, 1249})
        SetRight(commandId, 0);
}

// The entries of the error log (one per call, even when a database error
// text holds line breaks).
inline QStringList ErrorLogLines()
{
    QFile f(ErrLogPath());
    if (!f.open(QIODevice::ReadOnly))  // binary: the entries end with CR LF
        return {};
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

}  // namespace testenv
