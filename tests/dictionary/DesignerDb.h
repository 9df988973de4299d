#pragma once
// The shipped system database on the back end under test, an administrator
// logged in and scripted message boxes: the designers' windows work on it.

#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "lists/TypeList.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <memory>
#include <QString>

namespace testdict {

class DesignerDb : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        QString error;
        ASSERT_TRUE(testenv::MakeFromTemplate(fresh, GetParam(), data::TemplateKind::System, &error)) << error.toStdString();
        gDbSys = fresh->openAnother();
        gColGridDisp.clear();
        gDicTypeList.Clear();
        gSoftID = 60;
        gUserID = 1;
        gUserName = QStringLiteral("张三");
        gDicPerm.clear();
        testenv::GrantAdministrator();
        msgbox::TakeShown();
        msgbox::ScriptAnswers({});
    }
    void TearDown() override
    {
        gDicPerm.clear();
        gColGridDisp.clear();
        msgbox::TakeShown();
        msgbox::ScriptAnswers({});
        gDbSys.reset();
    }

    db::Connection& sys() { return *gDbSys; }

    std::unique_ptr<testdb::Fresh> fresh;
};

}  // namespace testdict
