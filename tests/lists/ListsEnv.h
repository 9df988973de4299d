#pragma once
// An account set made from the shipped template on each back end, open as
// gDbAdo, and the error log in a throwaway program folder.

#include "data/TemplateDb.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "tests/support/TemplateSets.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <memory>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace listtest {

using testenv::MakeTemplate;

// Lines of the error log so far.
inline QStringList LogLines()
{
    return testenv::ErrorLogLines();
}

class AccountSet : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        ASSERT_TRUE(programDir.isValid());
        gProgramPath = programDir.path();
        QDir(programDir.path()).mkpath(QStringLiteral("Log"));
        account = MakeTemplate(GetParam(), data::TemplateKind::Account);
        gDbAdo = account->openAnother();
        gUserID = 1;
        gUserName = QStringLiteral("admin");
        msgbox::TakeShown();
    }
    void TearDown() override
    {
        gDbAdo.reset();
        gDbSys.reset();
        gProgramPath.clear();
    }

    // The system database the tests of the process share (read only), as gDbSys.
    void OpenSystem()
    {
        system = testenv::ShareTemplate(GetParam(), data::TemplateKind::System);
        gDbSys = system->openAnother();
    }

    db::Connection& acc() { return *gDbAdo; }
    void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(acc().Execute(sql, params)) << sql.toStdString() << ": " << acc().LastErrorText().toStdString();
    }

    QTemporaryDir programDir;
    std::unique_ptr<testdb::Fresh> account;
    std::unique_ptr<testdb::Fresh> system;
};

}  // namespace listtest
