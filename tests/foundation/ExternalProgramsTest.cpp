/*
 * Checks how the helper programs are found, started and reported when they fail. The fixture
 * points the program path at a temporary folder and swaps the starter for one that records each
 * start, so most tests launch nothing. Small shell scripts stand in for the programs, and messages
 * are read back through msgbox::TakeShown, which also empties the list. The test of failing starts
 * puts the real starter back for a while to run its scripts.
 */
#include "foundation/ExternalPrograms.h"
#include "foundation/Globals.h"
#include "platform/msgbox/MsgBox.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <utility>
#include <vector>

namespace {

// One recorded start, with the arguments in the order the starter receives them.
struct Started {
    QString program;
    QStringList args;
    QString workDir;
};

class ExternalProgramsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldPath = gProgramPath;
        gProgramPath = dir.path();
        // The recorder captures this fixture, so TearDown must put the old starter back before the
        // fixture is destroyed. Returning true reports a successful start.
        oldStarter = SetProgramStarter([this](const QString& p, const QStringList& a, const QString& w) {
            started.push_back({p, a, w});
            return true;
        });
        // Drops messages left from before, which would otherwise be counted in this test.
        msgbox::TakeShown();
    }
    void TearDown() override
    {
        SetProgramStarter(oldStarter);
        gProgramPath = oldPath;
    }
    // Writes the file anew on each call, so a test can change a program's behaviour. A failed
    // assertion leaves only this helper and not the calling test.
    void makeProgram(const QString& path, bool executable = true, const QByteArray& text = "#!/bin/sh\n")
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
    }

    QTemporaryDir dir;
    QString oldPath;
    ProgramStarter oldStarter;
    std::vector<Started> started;
};

TEST_F(ExternalProgramsTest, ToolStartsWithTheArgumentOfTheCommand)
{
    makeProgram(ExternToolPath());
    // Menu command numbers with the argument each one passes to the tool. Null marks a command
    // that must start nothing, such as 1279, although its neighbours 1278 and 1280 are known.
    const std::pair<int, const char*> cases[] = {
        {1276, "4"}, {1277, "2"}, {1278, "3"}, {1280, "1"}, {1358, "5"}, {1274, "6"}, {1279, nullptr}, {0, nullptr},
    };
    for (const auto& [command, arg] : cases) {
        SCOPED_TRACE(command);
        // Each case counts only its own starts.
        started.clear();
        RunExternTool(command);
        if (!arg) {
            EXPECT_TRUE(started.empty());
            continue;
        }
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].program, dir.path() + QStringLiteral("/shop-tools"));
        EXPECT_EQ(started[0].args, QStringList{QString::fromLatin1(arg)});
        EXPECT_EQ(started[0].workDir, dir.path());
    }
    // The unknown commands are ignored without a message too.
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

TEST_F(ExternalProgramsTest, MissingProgramsAreReported)
{
    // The tool is absent altogether while the updater lacks only its execute permission; both give
    // the same message, in the order of the calls.
    makeProgram(UpdaterPath(), false);  // present but not a program
    RunExternTool(1276);
    RunUpdater();
    EXPECT_TRUE(started.empty());
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QStringLiteral("文件[") + dir.path() + QStringLiteral("/shop-tools]丢失，请重装或者修复后再运行！"));
    EXPECT_EQ(shown[0].icon, msgbox::Icon::Exclamation);
    EXPECT_EQ(shown[1].text, QStringLiteral("文件[") + dir.path() + QStringLiteral("/shop-update]丢失，请重装或者修复后再运行！"));
}

TEST_F(ExternalProgramsTest, UpdaterAndCalculator)
{
    makeProgram(UpdaterPath());
    RunUpdater();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, dir.path() + QStringLiteral("/shop-update"));
    EXPECT_EQ(started[0].args, QStringList{QStringLiteral("1")});

    // Without a desktop calculator the tool program's calculator opens.
    const QByteArray oldPathEnv = qgetenv("PATH");
    // With the search path cut down to the temporary folder, a calculator installed on the machine
    // can't be found and change the result.
    qputenv("PATH", dir.path().toLocal8Bit());
    makeProgram(ExternToolPath());
    RunCalculator();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].program, ExternToolPath());
    EXPECT_EQ(started[1].args, QStringList{QStringLiteral("6")});
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    // A calculator is now on the search path, so it is preferred to the tool and gets no
    // arguments.
    makeProgram(dir.filePath(QStringLiteral("xcalc")));
    RunCalculator();
    qputenv("PATH", oldPathEnv);
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[2].program, dir.filePath(QStringLiteral("xcalc")));
    EXPECT_TRUE(started[2].args.isEmpty());
}

// A program that is there but cannot start, or ends at once with an error, is
// said to the person, through the real starter and through a stand-in that
// fails; one that starts, ending well or running on, says nothing.
TEST_F(ExternalProgramsTest, AProgramThatCannotStartOrEndsAtOnceWithAnErrorSaysSo)
{
    // oldStarter is the one that was in place before SetUp, and it really launches the scripts;
    // the recorder it replaces is kept for the end.
    const ProgramStarter recording = SetProgramStarter(oldStarter);
    const QString told = QStringLiteral("程序[") + ExternToolPath() + QStringLiteral("]无法启动");
    // A missing interpreter stops the start itself, while exit code 127 and the SEGV signal come
    // from programs that did start and ended at once. Exit code 0 is no failure, and the script
    // that sleeps for a second counts as running.
    const struct {
        const char* text;
        bool fails;
    } cases[] = {
        {"#!/no/such/shell\n", true},
        {"#!/bin/sh\necho 'error while loading shared libraries' >&2\nexit 127\n", true},
        {"#!/bin/sh\nkill -SEGV $$\n", true},
        {"#!/bin/sh\nexit 0\n", false},
        {"#!/bin/sh\nsleep 1\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        makeProgram(ExternToolPath(), true, c.text);
        RunExternTool(1276);
        const auto shown = msgbox::TakeShown();
        if (!c.fails) {
            EXPECT_TRUE(shown.isEmpty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, told);
        EXPECT_EQ(shown[0].icon, msgbox::Icon::Exclamation);
    }

    // A starter that only returns false must lead to the same message, here for the updater.
    SetProgramStarter([](const QString&, const QStringList&, const QString&) { return false; });
    makeProgram(UpdaterPath());
    RunUpdater();
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("程序[") + UpdaterPath() + QStringLiteral("]无法启动"));
    SetProgramStarter(recording);
}

}  // namespace
