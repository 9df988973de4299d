// The process ended by exit() from inside the event loop, as the windowing
// system ends it when the display goes away: it ends with the status it was
// given, not a crash, the error log says so, and the save that was open is
// not kept.
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/Transaction.h"
#include "startup/ExitGuard.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ExitGuard : public ::testing::TestWithParam<db::Kind> {};

TEST_P(ExitGuard, AnExitInTheMiddleOfASaveEndsCleanlyAndKeepsNothingOfIt)
{
    SKIP_UNLESS_BACKEND(GetParam());
    testdb::Fresh set(GetParam());
    ASSERT_TRUE(set.Made()) << set.MadeError().toStdString();
    {
        auto setup = set.openAnother();
        ASSERT_TRUE(setup->Execute(QStringLiteral("Create Table Saved (Id int)")));
    }
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("Log")));
    const QString programBefore = gProgramPath;
    gProgramPath = program.path();

    const pid_t child = testdb::ForkAlone();
    if (child == 0) {
        // The open set, with a save under way.
        gDbAdo = set.openAnother();
        auto* save = new db::Transaction(*gDbAdo);
        if (!save->IsActive() || !gDbAdo->Execute(QStringLiteral("Insert Into Saved (Id) Values (1)")))
            _exit(7);
        startup::InstallExitGuard();
        std::exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const QStringList log = testenv::ErrorLogLines();
    gProgramPath = programBefore;

    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    ASSERT_EQ(log.size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.first().contains(QStringLiteral("mdlMainExit"))) << log.first().toStdString();
    EXPECT_TRUE(log.first().contains(QStringLiteral("程序被窗口系统结束"))) << log.first().toStdString();
    auto after = set.openAnother();
    EXPECT_EQ(after->Scalar(QStringLiteral("Select count(*) From Saved")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, ExitGuard, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
