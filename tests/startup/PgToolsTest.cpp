#include "startup/PgTools.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Puts an executable script at `path` that prints `said`.
bool writeScript(const QString& path, const QByteArray& said)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("#!/bin/sh\necho " + said + "\n");
    f.close();
    return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// What a client program found on the path writes and says (its error
// channel) when asked to list a backup that is not there.
QString whatItSays(const QString& program)
{
    QByteArray out;
    QString error;
    startup::StreamPgTool(program, {QStringLiteral("--list"), QStringLiteral("/nonexistent/backup")},
                          [&out](const QByteArray& piece) {
                              out += piece;
                              return true;
                          },
                          error);
    return QString::fromUtf8(out) + error;
}

// Debian's version chooser on the path is passed over for the newest
// version's own program; any other program on the path is run as found.
TEST(PgTools, TheVersionChooserOnThePathIsPassedOverForTheNewestProgram)
{
    if (QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
        GTEST_SKIP() << "no server client programs installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("postgresql-common")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("chooser")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("own")));
    ASSERT_TRUE(writeScript(dir.filePath(QStringLiteral("postgresql-common/pg_wrapper")), "the-chooser"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("postgresql-common/pg_wrapper")),
                            dir.filePath(QStringLiteral("chooser/pg_restore"))));
    ASSERT_TRUE(writeScript(dir.filePath(QStringLiteral("own/pg_restore")), "an-own-program"));

    const QByteArray path = qgetenv("PATH");
    {
        testenv::ScopedEnv env("PATH", QFile::encodeName(dir.filePath(QStringLiteral("chooser"))) + ':' + path);
        const QString said = whatItSays(QStringLiteral("pg_restore"));
        EXPECT_TRUE(said.contains(QLatin1String("/nonexistent/backup"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("the-chooser"))) << said.toStdString();
    }
    {
        testenv::ScopedEnv env("PATH", QFile::encodeName(dir.filePath(QStringLiteral("own"))) + ':' + path);
        EXPECT_TRUE(whatItSays(QStringLiteral("pg_restore")).contains(QLatin1String("an-own-program")));
    }
}

}  // namespace
