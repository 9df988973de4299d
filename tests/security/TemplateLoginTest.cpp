// Login and rights on a freshly made account set of the edition's template.
#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "foundation/Globals.h"
#include "startup/Edition.h"
#include "security/LoginService.h"
#include "security/Permission.h"
#include "platform/db/Aside.h"
#include "startup/AccountConnection.h"
#include "tests/support/TestDb.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <memory>

// Checks log-in, rights and connecting on an account set made from the template. One test follows
// the log-in path: CheckLogin on a connection passed in, then the global connection and user that
// the rights are loaded for. The other connects through DBAdoConnect, with the target set in the
// gDB globals, and listens to the statements run aside. TearDown empties those globals so that a
// later test does not inherit the target.
class TemplateLogin : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        QString error;
        ASSERT_TRUE(testenv::MakeFromTemplate(fresh, GetParam(), data::TemplateKind::Account, &error))
            << error.toStdString();
    }
    void TearDown() override
    {
        gDbAdo.reset();
        gDicPerm.clear();
        gDBType = 0;
        gDBSource.clear();
        gDBName.clear();
        gDBUser.clear();
        gDBPwd.clear();
    }
    std::unique_ptr<testdb::Fresh> fresh;
};

TEST_P(TemplateLogin, AdminLogsInWithoutPasswordOnceAndIsAdministrator)
{
    const login::Result r = login::CheckLogin(fresh->conn(), QStringLiteral("Admin"), {});
    ASSERT_EQ(r.outcome, login::Outcome::Ok) << r.message.toStdString();
    EXPECT_TRUE(r.mustSetPassword);
    // An account without a password still refuses a wrong one; it does not accept whatever is
    // typed.
    EXPECT_EQ(login::CheckLogin(fresh->conn(), QStringLiteral("Admin"), QStringLiteral("x")).outcome,
              login::Outcome::WrongPassword);

    // Connection, user and role list are set before InitUserPerm, which takes none of them as an
    // argument.
    gDbAdo = fresh->openAnother();
    gUserID = r.userId;
    gRoleStrIndex = QStringLiteral("90001,90002,90003,90004,90005,90006,90007,90008");
    InitUserPerm(0);
    EXPECT_GT(gDicPerm.size(), 50);
    EXPECT_TRUE(IsAdministrator());
    EXPECT_TRUE(login::InsertLoginRow(*gDbAdo, r.userName));
    EXPECT_TRUE(login::IsValidLogin(r.userName));
}

// A set made from the template, or a filled set the tests share, holds the
// statistics the log-in keeps: connecting to it analyses nothing aside.
TEST_P(TemplateLogin, ConnectingToATestSetTakesNoStatisticsAside)
{
    if (!testenv::SharingSets(GetParam()))
        GTEST_SKIP() << "the sets are made from the template text without SHOP_TEST_CACHE";
    // More warehouses than the statistics are taken again for.
    const testenv::Fill warehouses = [](db::Connection& c, QString* error) {
        // The recursion counts i from 1 to 1500, so the IDs run from 1001 to 2500. On failure the
        // comma expression stores the error text and yields false.
        return c.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                                        "INSERT INTO JXC_CK (ID, Name) SELECT 1000 + i, 'W' || i FROM n"))
               || (*error = c.LastErrorText(), false);
    };
    std::unique_ptr<testdb::Fresh> shared;
    QString error;
    ASSERT_TRUE(testenv::ShareFromTemplate(shared, GetParam(), data::TemplateKind::Account, &error,
                                           QStringLiteral("warehouses1500"), warehouses))
        << error.toStdString();
    const struct {
        const char* set;
        testdb::Fresh* made;
    } cases[] = {{"copy of the template", fresh.get()}, {"shared filled set", shared.get()}};
    // Work still running aside from making the sets ends here, before the hook below starts to
    // listen.
    db::WaitAside();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        gDBType = static_cast<int>(GetParam());
        // A file set is reached by its name; a server set needs server, database, user and
        // password, read from a connection object that only carries them.
        if (GetParam() == db::Kind::File) {
            gDBSource = c.made->name();
            gDBName = QStringLiteral("test");
        } else {
            db::Connection settings;
            testdb::ServerSettings(settings, c.made->name());
            gDBSource = settings.Server;
            gDBName = settings.Database;
            gDBUser = settings.User;
            gDBPwd = settings.Password;
        }
        QStringList aside;
        db::SetAsideStatementHook([&aside](const QString& sql) { aside << sql; });
        ASSERT_TRUE(DBAdoConnect(gDbAdo));
        // The wait comes before the hook is removed, or a statement still running aside would be
        // missed. The hook must then go, because it writes to a list that ends with this pass of
        // the loop.
        db::WaitAside();
        db::SetAsideStatementHook({});
        // Other statements run aside are allowed; the test fails on those that begin with ANALYZE.
        EXPECT_EQ(aside.filter(QRegularExpression(QStringLiteral("^\\s*ANALYZE"), QRegularExpression::CaseInsensitiveOption)),
                  QStringList())
            << aside.join(QLatin1Char('\n')).toStdString();
        gDbAdo.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TemplateLogin, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
