#pragma once
// The whole program (every subsystem registered) on an account set and a
// system database fresh from the templates, with the edition's parameters
// read as start-up reads them and the template's administrator logged in.
// Everything it sets is put back afterwards.

#include "app/ProgramSetup.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "grids/clsGridDisp.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/registry/Registry.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "startup/Edition.h"
#include "startup/Paths.h"
#include "tests/support/TemplateSets.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class ProgramOnTemplates : public ::testing::TestWithParam<db::Kind> {
protected:
    // A derived SetUp goes on only when this one neither skipped nor failed.
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        RegisterProgram();
        ASSERT_TRUE(program.Enter());
        // The program's own folders (work, pictures, backups) go under the
        // test's folder, never under the home of whoever runs it.
        startup::SetProgramDrive(program.path());
        registry::SetFile(settingsDir.filePath(QStringLiteral("registry.ini")));
        ResetSettingsStore();
        account = testenv::MakeTemplate(GetParam(), data::TemplateKind::Account);
        // The program keeps its system database in a file on either back end.
        system = testenv::MakeTemplate(db::Kind::File, data::TemplateKind::System);
        gDbAdo = account->openAnother();
        gDbSys = system->openAnother();
        gSoftID = 60;
        InitSoftInfo();
        // The administrator of the template; opening the set reads his rights.
        gUserID = 2;
        gUserName = QStringLiteral("Admin");
        // The edition's row of SoftParm, as start-up reads it: the rights tree among it.
        savedEdition = {gTableGroup, gStrIndex, gRoleStrIndex, gStrGridListIndex, gRptStrIndex, gDftDBMtlFile,
                        gTableColor, gDftCfgFile};
        savedColorObjID = gColorObjID;
        InitSoftParm();
        gDftPathOutput = program.path();
        gDicPerm.clear();
        gColGridDisp.clear();
        InitGridDispFromDB();
        msgbox::TakeShown();
        msgbox::ScriptAnswers({});
    }
    void TearDown() override
    {
        gDicPerm.clear();
        gUserStoreList.reset();
        gSecretFieldList.clear();
        gColGridDisp.clear();
        gTableGroup = savedEdition.value(0);
        gStrIndex = savedEdition.value(1);
        gRoleStrIndex = savedEdition.value(2);
        gStrGridListIndex = savedEdition.value(3);
        gRptStrIndex = savedEdition.value(4);
        gDftDBMtlFile = savedEdition.value(5);
        gTableColor = savedEdition.value(6);
        gDftCfgFile = savedEdition.value(7);
        gColorObjID = savedColorObjID;
        gDbAdo.reset();
        gDbSys.reset();
        gProgramPath.clear();
        gDftPathOutput.clear();
        gDftPathWork.clear();
        gUserID = 0;
        gUserName.clear();
        msgbox::ScriptAnswers({});
    }

    testenv::ProgramFolder program;
    QTemporaryDir settingsDir;
    std::unique_ptr<testdb::Fresh> account, system;

private:
    QStringList savedEdition;
    int savedColorObjID = 0;
};
