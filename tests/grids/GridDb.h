/*
 * Gives grid tests a database of their own and puts the program's globals into a known state
 * around it. SetUp builds the tables and sets the globals, AddList and AddCols then store the grid
 * definitions a test needs, and TearDown lets go of the connections. Both ends call
 * ResetProgramState, so that cached definitions, rights and hooks do not pass from one test to the
 * next. A fixture built on this one runs this SetUp before its own steps and this TearDown after
 * them.
 */
#pragma once
// A system database with the grid-definition tables (no keys, so that tests
// can store the duplicates a damaged file may hold), made the program's
// gDbSys, with an empty grid cache, edition 60 and a logged-in user whose
// rights the tests set. The error log goes to a throwaway program folder.

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "lists/AttrGroup.h"
#include "grids/clsGridDisp.h"
#include "security/Permission.h"
#include "startup/ParmSet.h"
#include "startup/Edition.h"
#include "startup/Services.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <memory>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLatin1Char>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <utility>

namespace testgrids {

using testenv::GrantAdministrator;
inline void Deny(int commandId, int position)
{
    testenv::DenyRight(commandId, position);
}
inline QStringList LogLines()
{
    return testenv::ErrorLogLines();
}

// One GridDisp row: key, caption, width, data type, alignment, format,
// IsHidden (a null QVariant stores NULL), SqlNo, FlagC.
struct Col {
    // The default for hidden is the number 0, a stored "not hidden"; pass QVariant() to get NULL.
    // Texts are read as UTF-8, so Chinese captions can be plain literals.
    Col(const char* key, const char* caption, int width = 1000, int dataType = 8, int alignment = 1,
        const char* format = "", QVariant hidden = 0, int sqlNo = 0, int flagC = 0)
        : key(QString::fromUtf8(key)), caption(QString::fromUtf8(caption)), width(width), dataType(dataType),
          alignment(alignment), format(QString::fromUtf8(format)), hidden(std::move(hidden)), sqlNo(sqlNo), flagC(flagC)
    {
    }
    QString key;
    QString caption;
    int width;
    int dataType;
    int alignment;
    QString format;
    QVariant hidden;
    int sqlNo;
    int flagC;
};

// Caches and hooks the grid routines read, as after start-up without an
// account set.
inline void ResetProgramState()
{
    gColGridDisp.clear();
    gDicPerm.clear();
    GrantAdministrator();
    gDicParm.clear();
    gDicTypeList.Clear();
    gDicSizeGroup.Clear();
    startup::services() = {};
}

class GridDb : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        // A skip returns from this function only, so a derived SetUp goes on running and has to
        // ask IsSkipped() before it touches sys().
        SKIP_UNLESS_BACKEND(GetParam());
        ASSERT_TRUE(programDir.Enter());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        gDbSys = fresh->openAnother();
        ASSERT_TRUE(gDbSys && gDbSys->IsOpen());
        ASSERT_TRUE(sys().Execute(QStringLiteral(
            "CREATE TABLE GridList (GridType INTEGER NOT NULL, SoftID INTEGER DEFAULT 0, FixRows INTEGER DEFAULT 0, "
            "RowHeight INTEGER DEFAULT 0, WordWrap INTEGER DEFAULT 0, tblName VARCHAR(255), ChineseName VARCHAR(255))")));
        // IsHidden alone among the integer columns has neither a default nor NOT NULL: a row
        // inserted without it holds NULL, not 0.
        ASSERT_TRUE(sys().Execute(QStringLiteral(
            "CREATE TABLE GridDisp (ID INTEGER NOT NULL, GridType INTEGER DEFAULT 0, Key VARCHAR(255), "
            "Caption VARCHAR(255), Name VARCHAR(255), Width INTEGER DEFAULT 0, DataType INTEGER DEFAULT 0, "
            "Alignment INTEGER DEFAULT 0, Format VARCHAR(255), IsHidden INTEGER, OrderNo INTEGER DEFAULT 0, "
            "SqlNo INTEGER DEFAULT 0, SQLFlag INTEGER DEFAULT 0, EditType VARCHAR(255), DBNotExist INTEGER DEFAULT 0, "
            "FlagC INTEGER DEFAULT 0, IsSys INTEGER DEFAULT 0)")));
        gColGridDisp.clear();
        gSoftID = 60;
        // The same edition as gSoftID, as text; AddList's default softId of 60 matches both.
        gStrGridListIndex = QStringLiteral("60");
        gUserID = 1;
        ResetProgramState();
    }

    void TearDown() override
    {
        ResetProgramState();
        // Runs after a skipped SetUp too, when no connection was opened. The global would outlive
        // the fixture, so it is released before fresh is destroyed with the members.
        gDbSys.reset();
        gDbAdo.reset();
        gProgramPath.clear();
    }

    db::Connection& sys() { return *gDbSys; }

    void AddList(int gridType, int fixRows = 1, int rowHeight = 300, int wordWrap = 0, int softId = 60)
    {
        ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO GridList (GridType, SoftID, FixRows, RowHeight, WordWrap) "
                                                 "VALUES (?,?,?,?,?)"),
                                  {gridType, softId, fixRows, rowHeight, wordWrap}));
    }

    // mNextId supplies both ID and OrderNo and runs on across calls: two columns get 1 and 2, and
    // the next call starts at 3, whatever its grid type. A failed insert ends this helper, not the
    // calling test.
    void AddCols(int gridType, const QList<Col>& cols)
    {
        for (const Col& c : cols) {
            ++mNextId;
            ASSERT_TRUE(sys().Execute(
                QStringLiteral("INSERT INTO GridDisp (ID, GridType, Key, Caption, Width, DataType, Alignment, Format, "
                               "IsHidden, OrderNo, SqlNo, FlagC) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
                {mNextId, gridType, c.key, c.caption, c.width, c.dataType, c.alignment, c.format, c.hidden, mNextId,
                 c.sqlNo, c.flagC}))
                << sys().LastErrorText().toStdString();
        }
    }

    testenv::ProgramFolder programDir;
    std::unique_ptr<testdb::Fresh> fresh;
    int mNextId = 0;
};

}  // namespace testgrids
