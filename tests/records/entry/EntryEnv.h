#pragma once
// Record entry fixtures: the shipped system database (SQLite) and an account
// set of the back end under test, a logged-in user, a list grid keyed like a
// records list, and a way to act on the entry window while it is shown modally.

#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "records/entry/dlgInputEx.h"
#include "records/mdlDoc.h"
#include "security/Permission.h"
#include "startup/MachineSettings.h"
#include "startup/ParmSet.h"
#include "startup/SystemDb.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace entrytest {

// A list grid: row-number column 0, one header row, the keyed columns.
inline std::unique_ptr<grid::Grid> ListGrid(const QStringList& keys, int dataRows = 0)
{
    auto g = std::make_unique<grid::Grid>();
    g->SetCols(keys.size() + 1);
    g->SetFixedRows(1);
    g->SetRows(1 + dataRows);
    for (int i = 0; i < keys.size(); ++i)
        g->SetColKey(i + 1, keys.at(i));
    return g;
}

inline QString GridText(const grid::Grid& g, int row, const QString& key)
{
    return g.TextMatrix(row, g.ColIndex(key));
}

inline void SetGridText(grid::Grid& g, int row, const QString& key, const QString& text)
{
    g.SetTextMatrix(row, g.ColIndex(key), text);
}

// Runs `act` on the entry window once it is shown modally (from the event loop
// of the modal show). `act` should end the window (OK or Cancel).
inline void WhenEntryShown(std::function<void(records::dlgInputEx&)> act)
{
    QTimer::singleShot(0, [act] {
        auto* dlg = qobject_cast<records::dlgInputEx*>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "no modal entry window";
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        act(*dlg);
        // A window the action left open is cancelled, so that the test goes on.
        if (dlg->isVisible())
            QTimer::singleShot(0, dlg, [dlg] {
                if (dlg->isVisible())
                    dlg->CancelClose();
            });
    });
}

inline forms::ControlItem* Field(records::dlgInputEx& dlg, const QString& name)
{
    return dlg.Items() ? dlg.Items()->GetItem(name) : nullptr;
}

// Types into a text field as a person would.
inline void Type(records::dlgInputEx& dlg, const QString& field, const QString& text)
{
    forms::ControlItem* item = Field(dlg, field);
    ASSERT_NE(item, nullptr) << field.toStdString();
    ASSERT_NE(item->txtBox, nullptr) << field.toStdString();
    item->txtBox->setFocus();
    item->txtBox->selectAll();
    QTest::keyClick(item->txtBox, Qt::Key_Delete);
    // Non-ASCII text arrives as an input method commits it.
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(item->txtBox, text);
    else
        item->txtBox->insert(text);
}

inline void Press(records::dlgInputEx& dlg, const QString& key)
{
    QAction* a = dlg.Button(key);
    ASSERT_NE(a, nullptr) << key.toStdString();
    a->trigger();
}

// A layout field: its code, its style (0 text, 1 drop-down, 2 date, 3 check
// box) and whether it has a "..." button.
struct F {
    const char* code;
    int style = 0;
    int button = 0;
};

// A layout of the table in the system database, one field a row; `rel` is
// the table its picked lines come from.
inline void InsertLayout(int id, const QString& table, const std::vector<F>& fields, const QString& rel = {})
{
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Delete From DBTblField Where ObjID=?"), {id}));
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Delete From DBTblList Where ID=?"), {id}));
    ASSERT_TRUE(gDbSys->Execute(
        QStringLiteral("Insert Into DBTblList (ID, ParentID, SoftID, GridType, tblName, Caption, Name, Rows, Cols, RowHeight, "
                       "ColWidth, lblWidth, SpaceColWidth, SpaceRowHeight, AutoCode, PreCode, Format, DateField, RptFileName, "
                       "ParentPath, NeedAuth, MsgID, TableView, TGField, PropType, TableGroup, GridTypeC, StrNavIndex) "
                       "Values (?, 0, 0, ?, ?, ?, ?, ?, 2, 300, 2000, 1000, 100, 60, 0, '', '000000', '', '', '', 0, 0, '', '', "
                       "0, '', 0, '')"),
        {id, id, table, table, table, int(fields.size())}));
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update DBTblList Set TableRel=? Where ID=?"), {rel, id}));
    int row = 0;
    for (const F& f : fields) {
        ++row;
        ASSERT_TRUE(gDbSys->Execute(
            QStringLiteral("Insert Into DBTblField (ID, ObjID, GridType, Row, Col, Title, Field, Code, Style, RowCount, ColCount, "
                           "HasButton, IsMultiLine, CmbStyle, IsLocked, \"notnull\", DataFormat, DataType) "
                           "Values (?, ?, ?, ?, 2, ?, ?, ?, ?, 1, 1, ?, 0, 0, 0, 0, 0, 0)"),
            {id * 100 + row, id, id, row, QString::fromLatin1(f.code), QString::fromLatin1(f.code),
             QString::fromLatin1(f.code), f.style, f.button}));
    }
}

class EntryDb : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        ASSERT_TRUE(programDir.isValid());
        gProgramPath = programDir.path();
        QDir(gProgramPath).mkpath(QStringLiteral("Log"));
        gDftPathPhoto = programDir.path() + QStringLiteral("/Image");
        sysDb = std::make_unique<testdb::Fresh>(db::Kind::File);
        QString error;
        ASSERT_TRUE(testenv::CreateFromTemplate(sysDb->conn(), data::TemplateKind::System, &error))
            << error.toStdString();
        gDbSys = sysDb->openAnother();
        gSysVer = 2;  // the configuration level of the shipped system database
        ASSERT_TRUE(testenv::MakeFromTemplate(account, GetParam(), data::TemplateKind::Account, &error))
            << error.toStdString();
        gDbAdo = account->openAnother();
        InitParmSet();
        gColGridDisp.clear();
        InitGridDispFromDB();
        gSoftID = 60;
        gUserID = 1;
        gUserName = QStringLiteral("张三");
        gAutoLog = 1;
        gDicPerm.clear();
        msgbox::TakeShown();
        msgbox::ScriptAnswers({});
    }
    void TearDown() override
    {
        gDicPerm.clear();
        gColGridDisp.clear();
        gDicParm.clear();
        gDbAdo.reset();
        gDbSys.reset();
        gSysVer = 0;
        gProgramPath.clear();
        gDftPathPhoto.clear();
        msgbox::ScriptAnswers({});
    }

    // A layout of the table with one field a row; `rel` is the table its
    // picked lines come from.
    void Layout(int id, const QString& table, const std::vector<F>& fields, const QString& rel = {})
    {
        InsertLayout(id, table, fields, rel);
    }
    db::Connection& acc() { return *gDbAdo; }
    void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(acc().Execute(sql, params)) << sql.toStdString() << ": " << acc().LastErrorText().toStdString();
    }
    QVariant Scalar(const QString& sql, const QVariantList& params = {}) { return acc().Scalar(sql, params); }
    int Count(const QString& sql, const QVariantList& params = {}) { return Scalar(sql, params).toInt(); }
    void AddCustomer(int id, const QString& code, const QString& name, const QString& billMan = {})
    {
        Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, GroupID, BillMan) Values (?, ?, ?, 2, ?)"),
             {id, code, name, billMan});
    }
    // Denies one operation of a command to the logged-in user.
    void Deny(int command, int position)
    {
        testenv::DenyAlso(command, position);
    }
    QStringList Shown()
    {
        QStringList texts;
        for (const auto& s : msgbox::TakeShown())
            texts << s.text;
        return texts;
    }

    QTemporaryDir programDir;
    std::unique_ptr<testdb::Fresh> sysDb;
    std::unique_ptr<testdb::Fresh> account;
};

// The member HY5 (ID 5), current in a list grid, edited through its entry layout.
class MemberEntry : public EntryDb {
protected:
    std::unique_ptr<grid::Grid> list = ListGrid({QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Name")}, 1);
    void SetUp() override
    {
        EntryDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, BillMan) Values (5, 'HY5', '刘一', 2, '张三')"));
        SetGridText(*list, 1, QStringLiteral("ID"), QStringLiteral("5"));
        list->SetRow(1);
    }
    int editMember(int operation = 3)
    {
        return records::ObjectAddEdit(operation, 2, list.get(), 3002, QStringLiteral("Member"), QString(), nullptr,
                                      QStringLiteral("Mem_Group"), 1704);
    }
};

}  // namespace entrytest
