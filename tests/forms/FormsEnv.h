#pragma once
// What the form tests share: a host window with three remark boxes and a
// container frame, an in-memory record set of layout rows, and an account
// set with the system database made from the shipped templates.

#include "data/TemplateDb.h"
#include "forms/ControlItems.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Units.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "startup/Edition.h"
#include "tests/support/TemplateSets.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QIODevice>
#include <QPlainTextEdit>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QWidget>
#include <vector>

namespace formstest {

// A window as the hosts of input forms are: three remark boxes and a frame.
struct HostWindow {
    HostWindow()
    {
        window.setObjectName(QStringLiteral("frmHost"));
        window.resize(900, 600);
        frame = new QFrame(&window);
        frame->setObjectName(QStringLiteral("frameLine"));
        frame->setGeometry(0, 0, 900, 600);
        for (int i = 0; i < 3; ++i) {
            auto* box = new QPlainTextEdit(&window);
            box->setObjectName(forms::RemarkBoxName(i));
            remarks.push_back(box);
        }
    }
    // A new set on this window, as every host makes one.
    std::unique_ptr<forms::ControlItems> NewSet(bool withFrame = true)
    {
        auto set = std::make_unique<forms::ControlItems>();
        set->SetForm(&window, withFrame ? frame : nullptr);
        set->SetRemarkTextBox(&window, 3);
        return set;
    }
    QWidget window;
    QFrame* frame;
    std::vector<QPlainTextEdit*> remarks;
};

// The place of a control in twips, as it was made.
inline QRect TwipsOf(const QWidget* w)
{
    return w ? w->property(forms::kTwipsRect).toRect() : QRect();
}

// The columns of layout rows as InitControls reads them, in the order the
// tests give their values.
inline const QStringList kLayoutColumns = {
    QStringLiteral("lblWidth"),      QStringLiteral("ColWidth"),       QStringLiteral("RowHeight"),
    QStringLiteral("SpaceColWidth"), QStringLiteral("SpaceRowHeight"), QStringLiteral("Code"),
    QStringLiteral("Title"),         QStringLiteral("Style"),          QStringLiteral("Row"),
    QStringLiteral("Col"),           QStringLiteral("RowCount"),       QStringLiteral("ColCount"),
    QStringLiteral("HasButton"),     QStringLiteral("DataType"),       QStringLiteral("DataFormat"),
    QStringLiteral("IsLocked"),      QStringLiteral("NotNull")};

// An in-memory record set with these columns and rows.
inline std::unique_ptr<db::Recordset> Rows(const QStringList& fields, const std::vector<std::vector<QVariant>>& rows)
{
    auto rs = std::make_unique<db::Recordset>(nullptr, QString());
    rs->setData(fields, rows);
    return rs;
}

inline QStringList LogLines()
{
    return testenv::ErrorLogLines();
}

// A throwaway program folder for the error log.
class LogDir {
public:
    LogDir()
    {
        gProgramPath = dir.path();
        QDir(dir.path()).mkpath(QStringLiteral("Log"));
    }
    ~LogDir() { gProgramPath.clear(); }
    QTemporaryDir dir;
};

using testenv::MakeTemplate;

// An account set and the system database of the shipped templates, open as
// gDbAdo and gDbSys, with the administrator logged in.
class AccountSet : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        log = std::make_unique<LogDir>();
        account = changesTheAccount() ? MakeTemplate(GetParam(), data::TemplateKind::Account)
                                      : testenv::ShareTemplate(GetParam(), data::TemplateKind::Account);
        system = changesTheSystem() ? MakeTemplate(GetParam(), data::TemplateKind::System)
                                    : testenv::ShareTemplate(GetParam(), data::TemplateKind::System);
        gDbAdo = account->openAnother();
        gDbSys = system->openAnother();
        gUserID = 1;
        gUserName = QStringLiteral("admin");
        gSoftID = 60;
        gStrGridListIndex = QStringLiteral("60");
        gColGridDisp.clear();
        gDicPerm.clear();
        msgbox::TakeShown();
    }
    void TearDown() override
    {
        gColGridDisp.clear();
        gDicPerm.clear();
        gDbAdo.reset();
        gDbSys.reset();
        log.reset();
    }

    // Whether the test writes into the system database: else it reads one
    // the tests of the process share, which it cannot change.
    virtual bool changesTheSystem() const { return false; }
    // Whether it writes into the account set: most do; one that only reads
    // it says so and shares it the same way.
    virtual bool changesTheAccount() const { return true; }

    db::Connection& acc() { return *gDbAdo; }
    db::Connection& sys() { return *gDbSys; }
    void Exec(db::Connection& c, const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(c.Execute(sql, params)) << sql.toStdString() << ": " << c.LastErrorText().toStdString();
    }

    std::unique_ptr<LogDir> log;
    std::unique_ptr<testdb::Fresh> account;
    std::unique_ptr<testdb::Fresh> system;
};

}  // namespace formstest
