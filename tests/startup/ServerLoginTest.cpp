// The program's login on the server: a superuser named in the deployment
// settings is told once a run, and the program offers to work as a login
// that owns the account sets and has no other rights.

#include "tests/startup/StartupEnv.h"

#include "foundation/Globals.h"
#include "data/TemplateDb.h"
#include "foundation/IniFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "startup/BackupRestore.h"
#include "startup/DeploySettings.h"
#include "startup/ManagementDb.h"
#include "startup/ServerLogin.h"
#include "tests/support/InputAnswers.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace {

QString iniText(const StartupEnv& env)
{
    QFile f(env.bin() + QStringLiteral("/qrsys.ini"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEST(ServerLogin, ASuperuserIsToldOnceAndTheProgramWorksAsALoginOfTheAccountSets)
{
    SKIP_UNLESS_BACKEND(db::Kind::Server);
    db::Connection super;
    if (!testdb::SuperuserSettings(super, {}))
        GTEST_SKIP() << "the test server names no superuser";
    StartupEnv env(db::Kind::Server);
    env.WriteIni(QStringLiteral("[SysInfo]\nRunInfo=0\nShowDebug=0\n[DBSet]\nDBType=1\nDBSource=%1\nDBUser=%2\nDBPwd=%3\nDBProj=%4mng\n")
                     .arg(super.Server, super.User, EncodePwd(super.Password), StartupEnv::CodeStem()));
    const QString role = StartupEnv::CodeStem() + QStringLiteral("login");
    {
        // The chooser's connection: told, asked, the new login's name and password twice.
        msgbox::ScriptAnswers({msgbox::Answer::Yes});
        testenv::InputAnswers typed({role, QStringLiteral("pw 1"), QStringLiteral("pw 1")});
        env.InitWithManagement();
        EXPECT_TRUE(typed.AllAnswered());
        // The passwords show a "*" for each character, as every password box does.
        EXPECT_EQ(typed.Shown(), (QStringList{role, QStringLiteral("****"), QStringLiteral("****")}));
    }
    const QStringList shown = env.Messages();
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("数据库登录[") + super.User + QStringLiteral("]是超级用户")));
    EXPECT_EQ(shown[1], QStringLiteral("已经改用登录") + role
                            + QStringLiteral("连接帐套。其他工作站请在数据库连接设置中也使用这个登录和密码。"));
    // The login works now as the new one, which may create databases and nothing more.
    EXPECT_EQ(gDBUser, role);
    EXPECT_EQ(gDBPwd, QStringLiteral("pw 1"));
    EXPECT_TRUE(iniText(env).contains(QStringLiteral("DBUser=") + role));
    ASSERT_TRUE(gDbMng && gDbMng->IsOpen());
    EXPECT_EQ(gDbMng->Scalar(QStringLiteral("SELECT current_user")).toString(), role);
    EXPECT_FALSE(startup::LoginIsPrivileged(*gDbMng));
    EXPECT_TRUE(gDbMng->Scalar(QStringLiteral("SELECT rolcreatedb FROM pg_roles WHERE rolname = current_user")).toBool());
    EXPECT_EQ(gDbMng->Scalar(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()"))
                  .toString(),
              role);
    EXPECT_TRUE(gDbMng->Execute(QStringLiteral("INSERT INTO DBList (DBName, ChineseName) VALUES ('x', 'y')")))
        << gDbMng->LastErrorText().toStdString();

    // Once a run: the chooser opened again as the superuser asks nothing.
    gDBUser = super.User;
    gDBPwd = super.Password;
    ShowWzdFile(false);
    EXPECT_TRUE(env.Messages().isEmpty());

    // A login that is there is taken with its own password only; a superuser is not taken.
    QString error;
    EXPECT_FALSE(startup::MakeAccountSetLogin(*gDbMng, role, QStringLiteral("wrong"), {}, error));
    EXPECT_TRUE(startup::MakeAccountSetLogin(*gDbMng, role, QStringLiteral("pw 1"), {}, error)) << error.toStdString();
    EXPECT_FALSE(startup::MakeAccountSetLogin(*gDbMng, super.User, super.Password, {}, error));
    EXPECT_FALSE(startup::MakeAccountSetLogin(*gDbMng, QStringLiteral("x; DROP ROLE y"), QStringLiteral("p"), {}, error));

    // What the test made goes, as the superuser; what the new login was given
    // of the server's shared databases (the template of new sets) goes back.
    gDbMng->Close();
    auto admin = startup::OpenServerAdmin();
    admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1mng WITH (FORCE)").arg(StartupEnv::CodeStem()));
    db::Connection own;
    testdb::ServerSettings(own, {});
    for (const QString& database : {QString::fromLatin1(data::kServerAccountTemplateDb), QStringLiteral("postgres")}) {
        if (!admin->DatabaseExists(database))
            continue;
        auto in = startup::OpenServerAdmin(database);
        EXPECT_TRUE(in->Execute(QStringLiteral("REASSIGN OWNED BY %1 TO %2").arg(role, own.User)))
            << in->LastErrorText().toStdString();
    }
    EXPECT_TRUE(admin->Execute(QStringLiteral("DROP ROLE %1").arg(role))) << admin->LastErrorText().toStdString();
}

TEST(ServerLogin, ALoginThatMayMakeRolesOrReadEveryDatabaseIsPrivileged)
{
    SKIP_UNLESS_BACKEND(db::Kind::Server);
    db::Connection super;
    if (!testdb::SuperuserSettings(super, {}))
        GTEST_SKIP() << "the test server names no superuser";
    ASSERT_TRUE(super.Open()) << super.LastErrorText().toStdString();
    const QString role = StartupEnv::CodeStem() + QStringLiteral("wide");
    const QString password = QStringLiteral("pw wide");
    const auto openAs = [&] {
        auto c = std::make_unique<db::Connection>();
        c->DBKind = 1;
        c->Server = super.Server;
        c->Database = QStringLiteral("postgres");
        c->User = role;
        c->Password = password;
        c->Open();
        return c;
    };
    struct Case {
        const char* grant;
    };
    for (const Case c : {Case{"ALTER ROLE %1 CREATEROLE"}, Case{"GRANT pg_read_all_data TO %1"},
                         Case{"GRANT pg_write_all_data TO %1"}, Case{"GRANT pg_execute_server_program TO %1"}}) {
        SCOPED_TRACE(c.grant);
        ASSERT_TRUE(super.Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password)))
            << super.LastErrorText().toStdString();
        auto plain = openAs();
        ASSERT_TRUE(plain->IsOpen()) << plain->LastErrorText().toStdString();
        EXPECT_FALSE(startup::LoginIsPrivileged(*plain));
        plain->Close();
        ASSERT_TRUE(super.Execute(QString::fromLatin1(c.grant).arg(role))) << super.LastErrorText().toStdString();
        auto wide = openAs();
        ASSERT_TRUE(wide->IsOpen()) << wide->LastErrorText().toStdString();
        bool read = false;
        EXPECT_TRUE(startup::LoginIsPrivileged(*wide, &read));
        EXPECT_TRUE(read);
        wide->Close();
        // Such a login is not taken for the account sets.
        QString error;
        EXPECT_FALSE(startup::MakeAccountSetLogin(super, role, password, {}, error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(super.Execute(QStringLiteral("DROP ROLE %1").arg(role))) << super.LastErrorText().toStdString();
    }
}
