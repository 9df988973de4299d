/*
 * Runs startup::CheckAccountSetDb on copies of the account template that were altered on purpose,
 * and compares the fault it returns and the detail text it fills in. A table of cases holds the
 * statements to run, the fault expected and the names the detail must contain. Each case gets a
 * fresh copy, so one change cannot influence the next, and the check uses the same connection that
 * made the change. Cases that need schemas, functions, rules or policies are added for the server
 * only.
 */
#include "startup/BackupCheck.h"

#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>

namespace {

class BackupCheckTest : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override { SKIP_UNLESS_BACKEND(GetParam()); }
    bool server() const { return GetParam() == db::Kind::Server; }
};

// A copy of the template passes; a table of the template missing, or a view
// of its own in any schema, turns the set away and is named.
TEST_P(BackupCheckTest, MissingTablesAndViewsOfItsOwnAreNamed)
{
    // The statements in change run in order. With named empty, the detail text is not checked.
    struct Case {
        const char* what;
        QStringList change;
        startup::BackupFault fault;
        QStringList named;
    };
    // PostgreSQL refuses to drop a table that other objects depend on unless told to cascade;
    // SQLite has no such clause.
    const QString cascade = server() ? QStringLiteral(" CASCADE") : QString();
    // A vector, so that the server's cases can be appended. A PostgreSQL trigger needs its
    // function made first; on a file a plain SELECT 1 takes that place.
    std::vector<Case> cases = {
        {"the template's own", {}, startup::BackupFault::None, {}},
        {"a table missing", {QStringLiteral("DROP TABLE Pub_CJGroup") + cascade}, startup::BackupFault::Foreign,
         {QStringLiteral("pub_cjgroup")}},
        {"a view of its own", {QStringLiteral("CREATE VIEW own_view AS SELECT Code FROM Pub_CJB")}, startup::BackupFault::Code,
         {QStringLiteral("视图 own_view")}},
        {"a trigger of its own",
         {server() ? QStringLiteral("CREATE FUNCTION own_tf() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RETURN NEW; END'")
                   : QStringLiteral("SELECT 1"),
          server() ? QStringLiteral("CREATE TRIGGER own_trigger BEFORE INSERT ON Pub_CJB FOR EACH ROW EXECUTE FUNCTION own_tf()")
                   : QStringLiteral("CREATE TRIGGER own_trigger AFTER INSERT ON Pub_CJB BEGIN SELECT 1; END")},
         startup::BackupFault::Code, {QStringLiteral("触发器 own_trigger")}},
    };
    if (server())
        cases.push_back({"a view of its own in a schema of its own",
                         {QStringLiteral("CREATE SCHEMA aside"), QStringLiteral("CREATE VIEW aside.far_view AS SELECT 1 AS x")},
                         startup::BackupFault::Code, {QStringLiteral("视图 far_view")}});
    // Each kind of code the server runs, named as what it is.
    if (server())
        cases.push_back({"a function, a rule and a row security policy of its own",
                         {QStringLiteral("CREATE FUNCTION own_fn() RETURNS integer LANGUAGE sql AS 'SELECT 1'"),
                          QStringLiteral("CREATE RULE own_rule AS ON INSERT TO Pub_CJGroup DO INSTEAD NOTHING"),
                          QStringLiteral("CREATE POLICY own_policy ON Pub_CJB USING (true)")},
                         startup::BackupFault::Code,
                         {QStringLiteral("函数 own_fn"), QStringLiteral("规则 own_rule"), QStringLiteral("行安全策略 own_policy")}});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto set = testenv::MakeTemplate(GetParam(), data::TemplateKind::Account);
        ASSERT_TRUE(set);
        db::Connection& c = set->conn();
        for (const QString& sql : k.change)
            ASSERT_TRUE(c.Execute(sql)) << sql.toStdString() << ": " << c.LastErrorText().toStdString();
        QString detail;
        EXPECT_EQ(startup::CheckAccountSetDb(c, detail), k.fault) << detail.toStdString();
        // Letter case is ignored because PostgreSQL folds unquoted names to lower case, while
        // SQLite keeps Pub_CJGroup as written.
        for (const QString& named : k.named)
            EXPECT_TRUE(detail.contains(named, Qt::CaseInsensitive)) << detail.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, BackupCheckTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
