#pragma once
// Goods test fixtures: grids keyed like the goods grids, and an account set
// made from the shipped template on each back end, open as gDbAdo, with the
// error log in a throwaway program folder.

#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

namespace goodstest {

// A grid with the row-number column 0, one header row and the keyed columns.
inline std::unique_ptr<grid::Grid> KeyedGrid(const QStringList& keys, int dataRows = 1, int fixedRows = 1)
{
    auto g = std::make_unique<grid::Grid>();
    g->SetCols(keys.size() + 1);
    g->SetFixedRows(fixedRows);
    g->SetRows(fixedRows + dataRows);
    for (int i = 0; i < keys.size(); ++i)
        g->SetColKey(i + 1, keys.at(i));
    return g;
}

inline QString Cell(const grid::Grid& g, int row, const QString& key)
{
    return g.TextMatrix(row, g.ColIndex(key));
}

inline void SetCell(grid::Grid& g, int row, const QString& key, const QString& text)
{
    g.SetTextMatrix(row, g.ColIndex(key), text);
}

// Lines of the error log so far.
inline QStringList LogLines()
{
    return testenv::ErrorLogLines();
}

// A throwaway program folder with its Log/ folder.
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid());
        gProgramPath = programDir.path();
        QDir(programDir.path()).mkpath(QStringLiteral("Log"));
        msgbox::TakeShown();
    }
    void TearDown() override { gProgramPath.clear(); }
    QTemporaryDir programDir;
};

class AccountSet : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        ASSERT_TRUE(programDir.isValid());
        gProgramPath = programDir.path();
        QDir(programDir.path()).mkpath(QStringLiteral("Log"));
        QString error;
        ASSERT_TRUE(testenv::MakeFromTemplate(account, GetParam(), data::TemplateKind::Account, &error))
            << error.toStdString();
        gDbAdo = account->openAnother();
        gUserID = 1;
        gUserName = QStringLiteral("admin");
        gDicPerm.clear();
        msgbox::TakeShown();
    }
    void TearDown() override
    {
        gDbAdo.reset();
        gDicPerm.clear();
        gProgramPath.clear();
    }

    db::Connection& acc() { return *gDbAdo; }
    void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(acc().Execute(sql, params)) << sql.toStdString() << ": " << acc().LastErrorText().toStdString();
    }
    // A goods row of Pub_CJB.
    void AddGoods(int id, const QString& code, const QString& name, double cost = 0, double sale = 0,
                  const QString& barCode = {}, int groupId = 0)
    {
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice, BarCode, GroupID, Unit)"
                            " Values (?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, code, name, cost, sale, barCode, groupId, QStringLiteral("个")});
    }
    // Denies one operation of a command to the logged-in user.
    void Deny(int command, int position)
    {
        testenv::DenyAlso(command, position);
    }

    QTemporaryDir programDir;
    std::unique_ptr<testdb::Fresh> account;
};

}  // namespace goodstest
