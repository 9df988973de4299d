// Test programs run with a QApplication (offscreen), message boxes scripted
// (an answer the box has no button for fails the test)
// and the per-user key tree in a throwaway file of each test's own, so that a
// setting one test saves never reaches the next when a program runs them all;
// work a test started aside ends with it.
#include "platform/db/Aside.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/msgbox/ShowHook.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace {

class FreshKeyTree : public ::testing::EmptyTestEventListener {
public:
    explicit FreshKeyTree(const QTemporaryDir& home) : mHome(home) {}
    void OnTestStart(const ::testing::TestInfo&) override
    {
        registry::SetFile(mHome.filePath(QStringLiteral("registry-%1.ini").arg(++mCount)));
    }

private:
    const QTemporaryDir& mHome;
    int mCount = 0;
};

// Every test starts with message boxes scripted, whatever the one before
// left (a box shown for real would wait for a click no one gives).
class ScriptedBoxes : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { msgbox::SetScripted(true); }
};

class AsideWorkEnds : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override { db::WaitAside(); }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's folder of the session's runtime files, where the system names
    // none, goes with the program instead of staying in the temporary folder.
    std::optional<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime.emplace();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    QApplication app(argc, argv);
    QTemporaryDir home;
    registry::SetFile(home.filePath(QStringLiteral("registry.ini")));
    msgbox::SetScripted(true);
    // A scripted answer no button of the box gives fails the test.
    msgbox::OnScriptMisfit([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshKeyTree(home));
    ::testing::UnitTest::GetInstance()->listeners().Append(new ScriptedBoxes);
    ::testing::UnitTest::GetInstance()->listeners().Append(new AsideWorkEnds);
    return RUN_ALL_TESTS();
}
