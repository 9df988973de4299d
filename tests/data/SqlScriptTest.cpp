/*
 * Checks how SQL script text is cut into statements and how a list of scripts is run against a
 * database. The split cases need no database and compare the result with an expected list. The run
 * cases are repeated for each back end on a database made new for the test, so tables left by one
 * test can't disturb the next. They look at the returned error text and at the database itself,
 * since a refused run must also leave nothing behind.
 */
#include "data/SqlScript.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <string>

namespace {

struct SplitCase {
    const char* name;
    const char* text;
    QStringList expected;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, SplitsAtSemicolonsThatEndALine)
{
    EXPECT_EQ(data::SplitStatements(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// The closing semicolon and comments are dropped, while quoted text stays as written. In
// CommentsDropped the semicolon after SELECT 1 still ends its line although a comment follows. In
// SemicolonMidLine only the last semicolon ends a line, so both selects stay one statement. The
// case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    ::testing::Values(
        SplitCase{"TwoLines", "CREATE TABLE a (x INTEGER);\nCREATE TABLE b (y INTEGER);\n",
                  {"CREATE TABLE a (x INTEGER)", "CREATE TABLE b (y INTEGER)"}},
        SplitCase{"LastWithoutSemicolon", "SELECT 1;\nSELECT 2", {"SELECT 1", "SELECT 2"}},
        SplitCase{"SemicolonInsideText", "INSERT INTO t (s) VALUES ('a;\nb');\n",
                  {"INSERT INTO t (s) VALUES ('a;\nb')"}},
        SplitCase{"DoubledQuoteInText", "INSERT INTO t (s) VALUES ('it''s;');\nSELECT 2;",
                  {"INSERT INTO t (s) VALUES ('it''s;')", "SELECT 2"}},
        SplitCase{"SemicolonMidLine", "SELECT 1; SELECT 2;\n", {"SELECT 1; SELECT 2"}},
        SplitCase{"CommentsDropped", "-- heading; not a statement\nSELECT 1; -- trailing\n-- only\n",
                  {"SELECT 1"}},
        SplitCase{"DashesInsideText", "INSERT INTO t (s) VALUES ('--x');\n", {"INSERT INTO t (s) VALUES ('--x')"}},
        SplitCase{"QuotedName", "CREATE TABLE r (\"left\" INTEGER);\n", {"CREATE TABLE r (\"left\" INTEGER)"}},
        SplitCase{"Empty", "\n  \n-- nothing\n", {}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

class ScriptDbTest : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        ASSERT_TRUE(fresh->conn().IsOpen());
    }
    db::Connection& c() { return fresh->conn(); }
    std::unique_ptr<testdb::Fresh> fresh;
};

TEST_P(ScriptDbTest, AFailingStatementLeavesNothingOfAnyScript)
{
    // The first script would succeed alone; the second fails at its last statement, after its own
    // insert into a. The run must undo both a finished script and a half-done one.
    const QList<data::SqlScript> scripts = {
        {"first", "CREATE TABLE a (ID {IDENTITY}, Name VARCHAR(20));\nINSERT INTO a (Name) VALUES ('x');\n", true},
        {"second", "INSERT INTO a (Name) VALUES ('y');\nINSERT INTO nosuch (Name) VALUES ('z');\n", false},
    };
    QString error;
    EXPECT_FALSE(data::RunSqlScripts(c(), scripts, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("second: "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("nosuch")));
    // Table a came from the first script, so its absence shows that one transaction spans all
    // scripts and takes back table creation too.
    EXPECT_FALSE(c().TableExists(QStringLiteral("a")));
    EXPECT_EQ(c().TransactionDepth(), 0);
}

TEST_P(ScriptDbTest, MarkersBecomeTheBackEndsTypesAndDefaults)
{
    const QList<data::SqlScript> scripts = {
        {"schema",
         "CREATE TABLE logx (ID {IDENTITY}, Note VARCHAR(20), Stamp VARCHAR(20) DEFAULT {NOW}, Content {BLOB});\n", true},
        {"rows", "INSERT INTO logx (Note) VALUES ('a');\nINSERT INTO logx (Note) VALUES ('b');\n", false},
    };
    QString error;
    ASSERT_TRUE(data::RunSqlScripts(c(), scripts, &error)) << error.toStdString();
    auto rs = c().OpenRecordset(QStringLiteral("SELECT ID, Stamp FROM logx ORDER BY ID"));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 2);
    // The inserts gave no ID, so 1 and 2 come from what {IDENTITY} was turned into.
    EXPECT_EQ(rs->Int(QStringLiteral("ID")), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(rs->Text(QStringLiteral("Stamp")))
                    .hasMatch())
        << rs->Text(QStringLiteral("Stamp")).toStdString();
    rs->MoveNext();
    EXPECT_EQ(rs->Int(QStringLiteral("ID")), 2);
    // The length is passed because the first byte is zero: read as a C string, the array would be
    // empty.
    const QByteArray bytes("\x00\x01\xff", 3);
    ASSERT_TRUE(c().Execute(QStringLiteral("UPDATE logx SET Content = ? WHERE ID = 1"), {bytes}));
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT Content FROM logx WHERE ID = 1")).toByteArray(), bytes);
}

TEST_P(ScriptDbTest, AnUnknownMarkerIsRefused)
{
    QString error;
    EXPECT_FALSE(data::RunSqlScripts(c(), {{"schema", "CREATE TABLE b (ID {SERIAL});\n", true}}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("{SERIAL}"))) << error.toStdString();
    EXPECT_FALSE(c().TableExists(QStringLiteral("b")));
}

INSTANTIATE_TEST_SUITE_P(Backends, ScriptDbTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
