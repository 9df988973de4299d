#pragma once
// An account set (and a system database) of the back end under test, with
// the open account set pointing at it, for the data-exchange suites.

#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <memory>
#include <QString>
#include <QVariant>
#include <QVariantList>

class ExchangeDb : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        ASSERT_TRUE(program.Enter());
        QString error;
        ASSERT_TRUE(testenv::MakeFromTemplate(account, GetParam(), data::TemplateKind::Account, &error))
            << error.toStdString();
        // The program keeps its system database in a file on either back end.
        ASSERT_TRUE(testenv::MakeFromTemplate(system, db::Kind::File, data::TemplateKind::System, &error))
            << error.toStdString();
        gDbAdo = account->openAnother();
        gDbSys = system->openAnother();
        gUserID = 1;
        gUserName = QStringLiteral("admin");
        gDicPerm.clear();
        testenv::GrantAdministrator();
        msgbox::SetScripted(true);
        msgbox::TakeShown();
    }
    void TearDown() override
    {
        gDbAdo.reset();
        gDbSys.reset();
        gDicPerm.clear();
        gProgramPath.clear();
    }
    void exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(gDbAdo->Execute(sql, params)) << sql.toStdString() << ": " << gDbAdo->LastErrorText().toStdString();
    }
    QString scalar(const QString& sql, const QVariantList& params = {})
    {
        return gDbAdo->Scalar(sql, params).toString();
    }
    double number(const QString& sql, const QVariantList& params = {})
    {
        return gDbAdo->Scalar(sql, params).toDouble();
    }
    // Whether an entry of the error log holds the text.
    static bool logHas(const QString& text)
    {
        for (const QString& line : testenv::ErrorLogLines())
            if (line.contains(text, Qt::CaseInsensitive))
                return true;
        return false;
    }

    testenv::ProgramFolder program;
    std::unique_ptr<testdb::Fresh> account, system;
};
