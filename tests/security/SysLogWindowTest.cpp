// The operation-log window on the account set's log table.
#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "security/SysLogQuery.h"
#include "security/dlgSysLog.h"
#include "startup/Edition.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

// Checks the operation-log window against six fixed log rows, once per backend. SetUp makes an
// account set, fills Sys_Log and opens a second connection to the set as gDbAdo. The tests then
// drive the window through range(), which ends with a refresh, and read the grid back through
// shown(). User and rights live in globals, so InitUserPerm has to run again after gUserID
// changes. Messages collect in msgbox until TakeShown() takes them out, which lets a test count
// what its own steps raised.
class SysLogWindow : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        QString error;
        ASSERT_TRUE(testenv::MakeFromTemplate(fresh, GetParam(), data::TemplateKind::Account, &error))
            << error.toStdString();
        // The times sit on and beside the bounds of the range test: 09:00:00 on 1 March is its
        // start and 18:00:00 on 5 March its end, with the last row one second later.
        const QVariantList rows[] = {
            {"2026-03-01 08:00:00", "登陆", "before"},  {"2026-03-01 09:00:00", "增加操作", "at start"},
            {"2026-03-02 10:00:00", "修改操作", "inside"}, {"2026-03-03 11:00:00", "删除操作", "inside later"},
            {"2026-03-05 18:00:00", "审核操作", "at end"}, {"2026-03-05 18:00:01", "登陆", "after"},
        };
        for (const auto& r : rows)
            ASSERT_TRUE(fresh->conn().Execute(
                QStringLiteral("INSERT INTO Sys_Log (OccurTime, Action, Operation, LoginUserName) VALUES (?, ?, ?, 'Admin')"),
                r));
        gDbAdo = fresh->openAnother();
        gRoleStrIndex = QStringLiteral("90001,90002,90003,90004,90005,90006,90007,90008");
        gUserID = 2;
        gUserName = QStringLiteral("Admin");
        InitUserPerm(0);
        msgbox::TakeShown();
    }
    // gtest runs this even when SetUp stopped early, so nothing here touches fresh, which may
    // still be null. gDbAdo is let go now because fresh is destroyed later, with the fixture.
    void TearDown() override
    {
        gDbAdo.reset();
        gDicPerm.clear();
        gUserID = 0;
    }
    void range(dlgSysLog& w, const char* start, const char* end, const QString& count)
    {
        w.dtpStart->setDateTime(QDateTime::fromString(QString::fromLatin1(start), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        w.dtpEnd->setDateTime(QDateTime::fromString(QString::fromLatin1(end), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        w.cmbRsCount->setCurrentText(count);
        w.RunCommand(QStringLiteral("Refresh"));
    }
    QStringList shown(dlgSysLog& w)
    {
        QStringList out;
        const int col = w.grdPage->ColIndex(QStringLiteral("Operation"));
        // Starting at FixedRows() keeps the heading out of the list, so an empty result means no
        // log rows.
        for (int r = w.grdPage->FixedRows(); r < w.grdPage->Rows(); ++r)
            out << w.grdPage->TextMatrix(r, col);
        return out;
    }
    int logRows() { return fresh->conn().Scalar(QStringLiteral("SELECT count(*) FROM Sys_Log")).toInt(); }
    std::unique_ptr<testdb::Fresh> fresh;
};

TEST_P(SysLogWindow, ListsTheRangeNewestFirstUpToTheCount)
{
    SaveSettingValue(QStringLiteral("SysLogRsCount"), 500);
    dlgSysLog w;
    // The window lives on the stack, so close() must not make Qt delete it.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.Init(110);
    w.show();
    EXPECT_EQ(w.cmbRsCount->currentText(), QStringLiteral("500"));
    EXPECT_EQ(w.dtpEnd->dateTime(), QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    EXPECT_EQ(w.dtpStart->date(), QDate::currentDate().addDays(-30));

    struct Case {
        const char* count;
        QStringList rows;
    } cases[] = {
        {"500", {"at end", "inside later", "inside"}},  // start exclusive, end inclusive
        {"2", {"at end", "inside later"}},
        {"1.6", {"at end", "inside later"}},
        {"abc", {}},  // not a number: no rows
    };
    // The count 1.6 gives two rows, so it is rounded and not cut down to 1.
    for (const Case& c : cases) {
        range(w, "2026-03-01 09:00:00", "2026-03-05 18:00:00", QString::fromLatin1(c.count));
        EXPECT_EQ(shown(w), c.rows) << c.count;
    }
    // A quote in the count or the range cannot reach the statement.
    range(w, "2026-03-01 09:00:00", "2026-03-05 18:00:00", QStringLiteral("1' OR '1'='1"));
    EXPECT_TRUE(shown(w).isEmpty());
    w.close();
    // The setting began at 500. It now reads as 0 because the last count entered was no number.
    EXPECT_EQ(GetSettingValue(QStringLiteral("SysLogRsCount")).toInt(), 0);
}

TEST_P(SysLogWindow, OnlyAnAdministratorDeletesOrExports)
{
    dlgSysLog w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    range(w, "2026-01-01 00:00:00", "2026-12-31 23:59:59", QStringLiteral("500"));
    ASSERT_EQ(shown(w).size(), 6);

    // lisi is no administrator: both ways refuse and nothing goes.
    ASSERT_TRUE(fresh->conn().Execute(QStringLiteral("INSERT INTO Sys_Users (ID, Name, ParentID) VALUES (4, 'lisi', 1)")));
    gUserID = 4;
    gUserName = QStringLiteral("lisi");
    InitUserPerm(0);
    // A row is selected first, so the refusals cannot stem from an empty selection.
    w.grdPage->Select(1, 1);
    w.RunCommand(QStringLiteral("Delete"));
    w.RunPopupCommand(1);
    w.RunCommand(QStringLiteral("Excel"));
    w.RunPopupCommand(2);
    const auto refusals = msgbox::TakeShown();
    // The messages follow the order of the calls: delete by command, delete by popup entry 1,
    // export by command, export by popup entry 2.
    ASSERT_EQ(refusals.size(), 4);
    EXPECT_EQ(refusals[0].text, logview::DeleteRefusal(QStringLiteral("lisi")));
    EXPECT_TRUE(refusals[0].text.contains(QStringLiteral("需要具备管理员权限才能删除日志")));
    EXPECT_EQ(refusals[1].text, refusals[0].text);
    EXPECT_TRUE(refusals[2].text.contains(QStringLiteral("才能导出日志")));
    EXPECT_EQ(refusals[3].text, refusals[2].text);
    EXPECT_EQ(logRows(), 6);

    // The administrator reaches the program's own delete and export.
    QStringList reached;
    SysLogGridHooks& hooks = sysLogGridHooks();
    // The hooks are shared state and the replacements capture the local list by reference, so the
    // saved copy must be back before the test ends. No fatal assertion may stand in between, since
    // it would return before the restore.
    const SysLogGridHooks saved = hooks;
    hooks.deleteRows = [&](grid::Grid&, db::Connection&, const QString& table) { reached << QStringLiteral("delete ") + table; };
    hooks.exportGrid = [&](QWidget*, grid::Grid&, const QString& caption) { reached << QStringLiteral("export ") + caption; };
    gUserID = 2;
    gUserName = QStringLiteral("Admin");
    InitUserPerm(0);
    w.RunPopupCommand(1);
    w.RunCommand(QStringLiteral("export"));
    hooks = saved;
    EXPECT_EQ(reached, (QStringList{QStringLiteral("delete Sys_Log"), QStringLiteral("export 系统日志")}));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    // Keys without an action do nothing.
    for (const char* key : {"PrintPreview", "Cancel", "Save"})
        w.RunCommand(QString::fromLatin1(key));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, SysLogWindow, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
