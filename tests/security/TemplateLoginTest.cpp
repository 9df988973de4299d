// Login and rights on a freshly made account set of the edition's template.
#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "foundation/Globals.h"
#include "startup/Edition.h"
#include "security/LoginService.h"
#include "security/Permission.h"
#include "tests/support/TestDb.h"

#include <QString>

#include <gtest/gtest.h>
#include <memory>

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
    }
    std::unique_ptr<testdb::Fresh> fresh;
};

TEST_P(TemplateLogin, AdminLogsInWithoutPasswordOnceAndIsAdministrator)
{
    const login::Result r = login::CheckLogin(fresh->conn(), QStringLiteral("Admin"), {});
    ASSERT_EQ(r.outcome, login::Outcome::Ok) << r.message.toStdString();
    EXPECT_TRUE(r.mustSetPassword);
    EXPECT_EQ(login::CheckLogin(fresh->conn(), QStringLiteral("Admin"), QStringLiteral("x")).outcome,
              login::Outcome::WrongPassword);

    gDbAdo = fresh->openAnother();
    gUserID = r.userId;
    gRoleStrIndex = QStringLiteral("90001,90002,90003,90004,90005,90006,90007,90008");
    InitUserPerm(0);
    EXPECT_GT(gDicPerm.size(), 50);
    EXPECT_TRUE(IsAdministrator());
    EXPECT_TRUE(login::InsertLoginRow(*gDbAdo, r.userName));
    EXPECT_TRUE(login::IsValidLogin(r.userName));
}

INSTANTIATE_TEST_SUITE_P(Backends, TemplateLogin, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
