// The operation log as the program opens it (系统日志, command 1293), with the
// configurable grids registered: the administrator deletes rows through the
// grids' deletion, which lists the rows and asks before anything goes.

#include "platform/grid/Grid.h"
#include "security/dlgSysLog.h"
#include "shell/Dispatcher.h"
#include "shell/WindowClasses.h"
#include "shell/frmMain.h"
#include "tests/app/ProgramOnTemplates.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTime>

#include <memory>

namespace {

// Puts three entries into the log, opens the log window by its command and deletes the first row
// twice: from the popup command answered No, then from the toolbar command answered Yes. After
// each answer the table is counted again, and after the Yes the grid and the error log are checked
// too. The log window has to go before the main window, and both before the base class closes the
// databases.
class OperationLog : public ProgramOnTemplates {
protected:
    void SetUp() override
    {
        ProgramOnTemplates::SetUp();
        // After a skip `account` is still null, so nothing below may run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Dated today, with a different text in each row, so that the question can be matched to
        // the row it names.
        for (const char* op : {"增加操作", "修改操作", "删除操作"})
            ASSERT_TRUE(account->conn().Execute(
                QStringLiteral("INSERT INTO Sys_Log (OccurTime, Action, Operation, LoginUserName) VALUES (?, ?, ?, 'Admin')"),
                {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00"),
                 QString::fromUtf8(op), QString::fromUtf8(op)}));
        InitUserPerm(0);
        main = std::make_unique<frmMain>();
        // Drops whatever start-up showed, so the test's first check sees only messages from
        // opening the log.
        msgbox::TakeShown();
    }
    void TearDown() override
    {
        // The QPointer is null if the window has already gone, which prevents a second delete.
        if (log)
            delete log.data();
        // Objects waiting in deleteLater() go now, while the main window and the databases still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        ProgramOnTemplates::TearDown();
    }
    // Counts over the fixture's own connection, not the program's gDbAdo, so it sees what is
    // really stored.
    int logRows() { return account->conn().Scalar(QStringLiteral("SELECT count(*) FROM Sys_Log")).toInt(); }
    // A file that was never written reads as empty, the same as no errors.
    QString errorLog() const
    {
        QFile f(QDir(program.path()).filePath(QStringLiteral("Log/ErrorOper.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    std::unique_ptr<frmMain> main;
    QPointer<dlgSysLog> log;
};

TEST_P(OperationLog, DeletingListsTheRowsAndAsksBeforeTheyGo)
{
    shell::WinCmdMsg(1293);
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    for (QWidget* w : shell::LoadedWindows())
        if (auto* found = qobject_cast<dlgSysLog*>(w))
            log = found;
    ASSERT_NE(log, nullptr);
    grid::Grid& g = *log->grdPage;
    ASSERT_EQ(g.Rows() - g.FixedRows(), 3);
    const int operation = g.ColIndex(QStringLiteral("Operation"));
    ASSERT_GT(operation, 0);
    g.Select(g.FixedRows(), 1);
    // Kept now, because the row is gone from the grid after the Yes.
    const QString first = g.TextMatrix(g.FixedRows(), operation);

    // No: the question names the row and nothing goes.
    msgbox::ScriptAnswers({msgbox::Answer::No});
    log->RunPopupCommand(1);
    auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("是否删除下列行？删除后数据将不可恢复："))) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains(first));
    EXPECT_EQ(logRows(), 3);

    // Yes: the row leaves the grid and the table, and nothing goes wrong on the way.
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    // The row selected above is still selected, as the No changed nothing; only this one goes, 3 -
    // 1 = 2.
    log->RunCommand(QStringLiteral("Delete"));
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
    EXPECT_EQ(logRows(), 2);
    EXPECT_EQ(g.Rows() - g.FixedRows(), 2);
    EXPECT_EQ(errorLog(), QString());
}

INSTANTIATE_TEST_SUITE_P(Backends, OperationLog, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
