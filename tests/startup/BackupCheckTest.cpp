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
    struct Case {
        const char* what;
        QStringList change;
        startup::BackupFault fault;
        QString named;
    };
    const QString cascade = server() ? QStringLiteral(" CASCADE") : QString();
    std::vector<Case> cases = {
        {"the template's own", {}, startup::BackupFault::None, {}},
        {"a table missing", {QStringLiteral("DROP TABLE Pub_CJGroup") + cascade}, startup::BackupFault::Foreign,
         QStringLiteral("pub_cjgroup")},
        {"a view of its own", {QStringLiteral("CREATE VIEW own_view AS SELECT Code FROM Pub_CJB")}, startup::BackupFault::Code,
         QStringLiteral("视图 own_view")},
    };
    if (server())
        cases.push_back({"a view of its own in a schema of its own",
                         {QStringLiteral("CREATE SCHEMA aside"), QStringLiteral("CREATE VIEW aside.far_view AS SELECT 1 AS x")},
                         startup::BackupFault::Code, QStringLiteral("视图 far_view")});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto set = testenv::MakeTemplate(GetParam(), data::TemplateKind::Account);
        ASSERT_TRUE(set);
        db::Connection& c = set->conn();
        for (const QString& sql : k.change)
            ASSERT_TRUE(c.Execute(sql)) << sql.toStdString() << ": " << c.LastErrorText().toStdString();
        QString detail;
        EXPECT_EQ(startup::CheckAccountSetDb(c, detail), k.fault) << detail.toStdString();
        EXPECT_TRUE(detail.contains(k.named, Qt::CaseInsensitive)) << detail.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, BackupCheckTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
