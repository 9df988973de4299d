// The one writer of the operation log: when it writes, what a row carries by
// the account set's version and the action, and that a row it cannot write
// never stops the action unless the failure ended the action's transaction.
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "startup/OperationLog.h"
#include "tests/support/TemplateSets.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <memory>
#include <QDate>
#include <QStringList>
#include <QString>
#include <QVariant>

namespace {

class OperationLog : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = testenv::MakeTemplate(GetParam(), data::TemplateKind::Account);
        who.UserName = QStringLiteral("Wu");
        who.ComputerName = QStringLiteral("PC1");
        who.ComputerIP = QStringLiteral("10.0.0.5");
        who.WinUserName = QStringLiteral("wu");
    }
    db::Connection& c() { return fresh->conn(); }
    int rows() { return c().Scalar(QStringLiteral("SELECT count(*) FROM Sys_Log")).toInt(); }

    std::unique_ptr<testdb::Fresh> fresh;
    startup::LogContext who;
};

TEST_P(OperationLog, WritesWhenForcedOrSwitchedOnWithTheFieldsOfTheVersion)
{
    struct Case {
        int autoLog, force, dbVer;
        const char* action;
        bool written;
        int flagL, flagO;
    } const cases[] = {
        {0, 0, 13, "增加操作", false, 0, 0},
        {0, 1, 13, "删除KH3丙", true, 0, 1},
        {1, 0, 13, "增加操作", true, 0, 1},
        {1, 0, 13, "Login", true, 1, 0},
        {1, 0, 13, "登陆", true, 1, 0},
        {1, 0, 13, "login", true, 0, 1},
        {1, 0, 13, "LoginOut", true, 0, 0},
        {1, 0, 13, "退出", true, 0, 0},
        {1, 0, 12, "增加操作", true, 0, 0},
        {1, 0, 0, "增加操作", true, 0, 0},
    };
    const QDate today = QDate::currentDate();
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.action) + " DBVer " + std::to_string(k.dbVer));
        ASSERT_TRUE(c().Execute(QStringLiteral("DELETE FROM Sys_Log")));
        who.AutoLog = k.autoLog;
        who.DBVer = k.dbVer;
        EXPECT_TRUE(startup::AddLogInfoEx(c(), who, QStringLiteral("XS001"), QStringLiteral("销售出库单"),
                                          QString::fromUtf8(k.action), k.force));
        ASSERT_EQ(rows(), k.written ? 1 : 0);
        if (!k.written)
            continue;
        const auto rs = c().OpenRecordset(QStringLiteral("SELECT * FROM Sys_Log"));
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->Text(QStringLiteral("BillCode")), QStringLiteral("XS001"));
        EXPECT_EQ(rs->Text(QStringLiteral("Operation")), QStringLiteral("销售出库单"));
        EXPECT_EQ(rs->Text(QStringLiteral("Action")), QString::fromUtf8(k.action));
        EXPECT_EQ(rs->Text(QStringLiteral("LoginUserName")), QStringLiteral("Wu"));
        EXPECT_EQ(rs->Text(QStringLiteral("ComputerName")), QStringLiteral("PC1"));
        EXPECT_EQ(rs->Text(QStringLiteral("ComputerIP")), QStringLiteral("10.0.0.5"));
        EXPECT_EQ(rs->Text(QStringLiteral("ComputerUser")), QStringLiteral("wu"));
        // Below version 13 the table's defaults stay.
        const bool dated = k.dbVer > 12;
        EXPECT_EQ(rs->Int(QStringLiteral("TJYear")), dated ? today.year() : 0);
        EXPECT_EQ(rs->Int(QStringLiteral("TJMonth")), dated ? today.month() : 0);
        EXPECT_EQ(rs->Int(QStringLiteral("FlagL")), k.flagL);
        EXPECT_EQ(rs->Int(QStringLiteral("FlagO")), k.flagO);
    }
}

// A row that cannot be written stays out of the action's transaction and
// the action goes on; a failure that ended the transaction stops it.
TEST_P(OperationLog, AFailedRowStopsTheActionOnlyWhenItEndedTheTransaction)
{
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE done (n INTEGER)")));
    ASSERT_TRUE(c().Execute(QStringLiteral("ALTER TABLE Sys_Log RENAME TO Sys_Log_away")));
    {
        db::Transaction tx(c());
        ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO done VALUES (1)")));
        EXPECT_TRUE(startup::AddLogInfoEx(c(), who, QStringLiteral("XS001"), {}, QStringLiteral("增加操作"), 0));
        EXPECT_TRUE(c().Execute(QStringLiteral("INSERT INTO done VALUES (2)")));
        EXPECT_TRUE(tx.Commit()) << c().LastErrorText().toStdString();
    }
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT count(*) FROM done")).toInt(), 2);
    ASSERT_TRUE(c().Execute(QStringLiteral("ALTER TABLE Sys_Log_away RENAME TO Sys_Log")));

    if (GetParam() == db::Kind::Server)
        return;
    // A full disk rolls the file's whole transaction back while the row goes in.
    ASSERT_TRUE(c().Execute(QStringLiteral(
        "CREATE TRIGGER full_disk BEFORE INSERT ON Sys_Log BEGIN SELECT RAISE(ROLLBACK, 'database or disk is full'); END")));
    {
        db::Transaction tx(c());
        ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO done VALUES (3)")));
        EXPECT_FALSE(startup::AddLogInfoEx(c(), who, QStringLiteral("XS001"), {}, QStringLiteral("增加操作"), 0));
        EXPECT_FALSE(c().Execute(QStringLiteral("INSERT INTO done VALUES (4)")));
        EXPECT_FALSE(tx.Commit());
    }
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT count(*) FROM done")).toInt(), 2);
}

// Rows written inside a transaction: on the server they go with its commit,
// in one text; a row refused there is left out, told in the error log, and
// the others and the transaction are kept. A level rolled back takes its
// rows with it, a released one hands them on.
TEST_P(OperationLog, ARowRefusedInATransactionIsLeftOutAndTheRestKept)
{
    const bool server = GetParam() == db::Kind::Server;
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE done (n INTEGER)")));
    ASSERT_TRUE(c().Execute(
        server ? QStringLiteral("ALTER TABLE Sys_Log ADD CONSTRAINT refused CHECK (BillCode <> 'BAD')")
               : QStringLiteral("CREATE TRIGGER refused BEFORE INSERT ON Sys_Log WHEN NEW.BillCode = 'BAD' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    testenv::ProgramFolder program;
    ASSERT_TRUE(program.Enter());
    const auto log = [this](const char* code) {
        return startup::AddLogInfoEx(c(), who, QString::fromLatin1(code), {}, QStringLiteral("增加操作"), 1);
    };
    QStringList sent;
    db::Connection::SetStatementHook([&sent](const QString& sql) { sent << sql; });
    {
        db::Transaction tx(c());
        ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO done VALUES (1)")));
        EXPECT_TRUE(log("XS1"));
        EXPECT_TRUE(log("BAD"));
        ASSERT_TRUE(c().BeginTrans());
        EXPECT_TRUE(log("GONE"));
        ASSERT_TRUE(c().RollbackTrans());
        ASSERT_TRUE(c().BeginTrans());
        EXPECT_TRUE(log("XS2"));
        ASSERT_TRUE(c().CommitTrans());
        EXPECT_TRUE(log("BAD"));
        EXPECT_TRUE(log("XS3"));
        ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO done VALUES (2)")));
        EXPECT_TRUE(tx.Commit()) << c().LastErrorText().toStdString();
    }
    db::Connection::SetStatementHook({});
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT count(*) FROM done")).toInt(), 2);
    QStringList kept;
    const auto rs = c().OpenRecordset(QStringLiteral("SELECT BillCode FROM Sys_Log ORDER BY ID"));
    ASSERT_TRUE(rs);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        kept << rs->Text(0);
    EXPECT_EQ(kept, (QStringList{QStringLiteral("XS1"), QStringLiteral("XS2"), QStringLiteral("XS3")}));
    const QString told = testenv::ErrorLogLines().join(QLatin1Char('\n'));
    EXPECT_EQ(told.count(QStringLiteral("AddLogInfoEx")), 2) << told.toStdString();
    if (!server)
        return;
    // No row went before the commit: the first commit text carries them all,
    // and after each refused one another carries the rest.
    QStringList commits;
    for (const QString& sql : std::as_const(sent)) {
        if (testdb::IsCommit(sql))
            commits << sql;
        else
            EXPECT_FALSE(sql.contains(QStringLiteral("Sys_Log"))) << sql.toStdString();
    }
    ASSERT_EQ(commits.size(), 3) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(commits[0].count(QStringLiteral("'BAD'")), 2);
    EXPECT_EQ(commits[1].count(QStringLiteral("'BAD'")), 1);
    EXPECT_EQ(commits[2].count(QStringLiteral("'BAD'")), 0);
    for (const QString& again : {commits[1], commits[2]})
        EXPECT_TRUE(again.startsWith(QStringLiteral("ROLLBACK TO SAVEPOINT")) && again.contains(QStringLiteral("'XS3'")));
}

// A transaction rolled back, or one a failure ended, keeps none of its rows.
TEST_P(OperationLog, ATransactionNotKeptKeepsNoneOfItsRows)
{
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE done (n INTEGER PRIMARY KEY)")));
    {
        db::Transaction tx(c());
        EXPECT_TRUE(startup::AddLogInfoEx(c(), who, QStringLiteral("XS1"), {}, QStringLiteral("增加操作"), 1));
        ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO done VALUES (1)")));
        tx.Rollback();
    }
    EXPECT_EQ(rows(), 0);
    // On the server a statement's failure ends the transaction.
    if (GetParam() != db::Kind::Server)
        return;
    {
        db::Transaction tx(c());
        EXPECT_TRUE(startup::AddLogInfoEx(c(), who, QStringLiteral("XS2"), {}, QStringLiteral("增加操作"), 1));
        ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO done VALUES (1)")));
        EXPECT_FALSE(c().Execute(QStringLiteral("INSERT INTO done VALUES (1)")));
        EXPECT_FALSE(tx.Commit());
    }
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT count(*) FROM done")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, OperationLog, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
