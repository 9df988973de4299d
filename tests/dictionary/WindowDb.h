#pragma once
// The program's system database (SQLite) and an account set of the back end
// under test, both made from the shipped templates, with edition 60's
// category index, a logged-in user and scripted dialogs.

#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "dictionary/GroupMaintain.h"
#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "lists/TypeList.h"
#include "platform/grid/Grid.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "startup/Edition.h"
#include "tests/dictionary/DictDb.h"
#include "tests/grids/GridDrive.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <memory>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace testdict {

class WindowDb : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        ASSERT_TRUE(programDir.Enter());
        sysDb = std::make_unique<testdb::Fresh>(db::Kind::File);
        QString error;
        ASSERT_TRUE(testenv::CreateFromTemplate(sysDb->conn(), data::TemplateKind::System, &error)) << error.toStdString();
        gDbSys = sysDb->openAnother();
        ASSERT_TRUE(testenv::MakeFromTemplate(account, GetParam(), data::TemplateKind::Account, &error))
            << error.toStdString();
        gDbAdo = account->openAnother();
        gColGridDisp.clear();
        gDicTypeList.Clear();
        gSoftID = 60;
        gStrIndex = QStringLiteral("1,2,3,4,5");
        gUserID = 1;
        gUserName = QStringLiteral("张三");
        gDicPerm.clear();
        msgbox::TakeShown();
        msgbox::ScriptAnswers({});
        dict::ResetPrompts();
    }
    void TearDown() override
    {
        dict::ResetPrompts();
        gDicPerm.clear();
        gColGridDisp.clear();
        gDicTypeList.Clear();
        msgbox::TakeShown();
        msgbox::ScriptAnswers({});
        gDbAdo.reset();
        gDbSys.reset();
        gProgramPath.clear();
    }

    db::Connection& ado() { return *gDbAdo; }

    QStringList Column(db::Connection& c, const QString& sql, const QVariantList& params = {})
    {
        QStringList out;
        auto rs = c.OpenRecordset(sql, params);
        if (!rs)
            return {QStringLiteral("<failed>")};
        for (; !rs->Eof(); rs->MoveNext())
            out << rs->Text(0);
        return out;
    }

    // The texts of a grid column from the first data row on.
    static QStringList GridColumn(const grid::Grid& g, const QString& key) { return testgrids::GridColumn(g, key); }

    // Types a text into a cell as a person does.
    static void TypeInto(grid::Grid& g, int row, const QString& key, const QString& text)
    {
        g.SetRow(row);
        g.SetCol(g.ColIndex(key));
        g.EditCell();
        if (!g.IsEditing())
            return;
        g.SetEditText(text);
        g.FinishEditing();
    }

    testenv::ProgramFolder programDir;
    std::unique_ptr<testdb::Fresh> sysDb;
    std::unique_ptr<testdb::Fresh> account;
};

}  // namespace testdict
