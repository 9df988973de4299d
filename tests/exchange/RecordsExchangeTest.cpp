// The records windows' exchange file, driven through the windows themselves:
// 导出 → 导出到 数据交换文件, then 导入数据 (appending) and 导入主表信息
// (replacing) from the file written.

#include "exchange/dlgExport.h"
#include "exchange/mdlIO.h"
#include "ExchangeFixture.h"

#include "foundation/FileUtil.h"
#include "foundation/SettingsStore.h"
#include "foundation/ShellUtil.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "records/RecordsWindows.h"
#include "records/window/dlgCustomer.h"
#include "startup/DeploySettings.h"
#include "startup/SystemDb.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrl>

#include <memory>
#include <tuple>

namespace recordsexchangetest {

// Drives four records windows through export, appending import and replacing import, and checks
// the written file and the account set with SQL after each step. The Kind table says which tables
// a window covers and whether its codes are unique, and the one test loops over it with shared
// expectations. The fixture seeds the kinds alike, records 5 and 6 with three child rows where
// there is a child table, so the same counts hold throughout. Dialogs, file choices and message
// boxes are answered by hooks and scripts that must be in place before the button or menu entry is
// triggered.
struct Kind {
    int softId;
    const char* caption;
    const char* table;
    const char* groupTable;
    const char* childTable;  // the kind's own child rows; empty: none
    bool uniqueCode;         // the account set holds each code once
};

// An absent child table is an empty string rather than null, because SetUp reads its first
// character. The last value decides the appending import: with true the A5 still in the set is
// refused, with false it is stored a second time.
const Kind kKinds[] = {
    {2, "客户资料", "Pub_Customer", "Pub_CusGroup", "CRM_RelInfo", true},
    {1, "供应商资料", "Pub_Vender", "Pub_VenGroup", "", true},
    {3, "会员资料", "Member", "Mem_Group", "Mem_Pay", true},
    {7, "员工资料", "RS_Employee", "RS_EmpGroup", "", false},
};

class RecordsExchange : public ExchangeDb {
protected:
    void SetUp() override
    {
        ExchangeDb::SetUp();
        // A skip or failed ASSERT in the base SetUp returns from that function alone, so the
        // outcome is asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        gSysVer = 2;
        InitGridDispFromDB();
        records::RegisterRecordsWindows();
        exchange::RegisterExchangeRoutines();
        // The account-set template lies in the program folder's Data/.
        gRunInfo = 0;
        QString error;
        ASSERT_TRUE(QDir(gProgramPath).mkpath(QStringLiteral("Data")));
        ASSERT_TRUE(data::WriteTemplateFile(QDir(gProgramPath).filePath(QStringLiteral("Data/qrtmp.sys")),
                                            data::TemplateKind::Account, &error));
        gDftPathOutput = out.path();
        SetUrlOpener([](const QUrl&) { return true; });
        // A5 has id 5 and child rows 1 and 2, A6 has id 6 and child row 3. Deleting A6 later
        // therefore takes one child row with it and leaves two.
        for (const Kind& k : kKinds) {
            const QString table = QString::fromLatin1(k.table);
            exec(QStringLiteral("Insert Into ") + table + QStringLiteral(" (ID, Code, Name, GroupID) Values (5, 'A5', '甲', 2), "
                                                                         "(6, 'A6', '乙', 3)"));
            if (*k.childTable)
                exec(QStringLiteral("Insert Into ") + QString::fromLatin1(k.childTable)
                     + QStringLiteral(" (ID, ObjID) Values (1, 5), (2, 5), (3, 6)"));
        }
        // Bills of a member, and one of another kind: bills are no record's rows.
        exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, ObjID, CustomerCode) Values "
                            "(1, 'PJ1', 48, 5, 'A5'), (2, 'XS1', 2, 0, 'A5')"));
    }
    void TearDown() override
    {
        // The windows go before the base fixture is torn down. A QPointer whose window is already
        // gone holds null, and deleting null does nothing.
        for (const QPointer<dlgCustomer>& w : windows)
            delete w.data();
        SetUrlOpener({});
        SetFileDialogHook({});
        // The runner set by exportFrom captures this fixture, so it must not stay installed after
        // the fixture is gone.
        exchange::SetDialogRunner({});
        std::tie(gSysVer, gRunInfo, gDftPathOutput) = previous;
        ExchangeDb::TearDown();
    }
    dlgCustomer* open(const Kind& k)
    {
        auto* w = new dlgCustomer;
        windows << w;
        w->Init(k.softId, nullptr);
        w->show();
        return w;
    }
    // The toolbar's 导出, answered in the wizard with the database kind.
    void exportFrom(dlgCustomer& w, const QString& name)
    {
        // The runner is only stored here; it fills in the wizard later, when the trigger below
        // opens it.
        exchange::SetDialogRunner([this, name](QDialog& d) {
            // The cast is unchecked, so no dialog other than the export wizard may open while this
            // runner is installed.
            auto& wizard = static_cast<dlgExport&>(d);
            wizard.lstType->setCurrentRow(1);
            wizard.txtFileName->setText(name);
            wizard.cmbFilePath->addItem(out.path());
            // The count is read after the folder was added, so the last entry is the temporary
            // folder however many paths the wizard offered before.
            wizard.cmbFilePath->setCurrentIndex(wizard.cmbFilePath->count() - 1);
            wizard.cmdOk->click();
        });
        msgbox::ScriptAnswers({msgbox::Answer::No});  // not the folder
        QAction* button = w.tbrTop[1]->findChild<QAction*>(QStringLiteral("Export"));
        // A failed ASSERT leaves just this helper and the caller goes on; the test then stops at
        // its own check that the file exists.
        ASSERT_NE(button, nullptr);
        button->trigger();
    }
    // An entry of the window's menu, with the file chosen.
    void importFrom(dlgCustomer& w, const QString& entry, const QString& file)
    {
        SetFileDialogHook([file](const FileDialogRequest&) { return QStringList{file}; });
        // The menu is owned here, so the entry has to be triggered before the function ends and
        // the menu is destroyed.
        std::unique_ptr<QMenu> menu(w.BuildPopupMenu(1));
        ASSERT_NE(menu, nullptr);
        QAction* found = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == entry)
                found = a;
        ASSERT_NE(found, nullptr) << entry.toStdString();
        found->trigger();
    }
    // Hands over the message texts gathered since the last call. The exact comparisons in the test
    // rely on earlier messages being gone by then.
    QStringList shown()
    {
        QStringList texts;
        for (const auto& s : msgbox::TakeShown())
            texts << s.text;
        return texts;
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }

    QTemporaryDir out;
    QList<QPointer<dlgCustomer>> windows;
    // Initialised when the fixture is constructed, before SetUp changes the three globals, so
    // TearDown can put back what was there.
    const std::tuple<int, int, QString> previous{gSysVer, gRunInfo, gDftPathOutput};
};

TEST_P(RecordsExchange, EveryRecordsWindowWritesItsExchangeFileAndReadsItBack)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.caption);
        const QString table = QString::fromLatin1(k.table);
        const QString child = QString::fromLatin1(k.childTable);
        dlgCustomer* w = open(k);
        // Discards whatever opening the window has shown, so that the next call returns the
        // export's messages alone.
        shown();
        exportFrom(*w, QString::fromUtf8(k.caption));
        EXPECT_EQ(shown(), QStringList{QStringLiteral("已成功导出,是否打开相应的目录? 单击是打开相应的文件夹目录！")});
        const QString file = out.filePath(QString::fromUtf8(k.caption) + QStringLiteral(".db"));
        ASSERT_TRUE(QFileInfo::exists(file));
        {
            // Lives in its own block so that the connection is destroyed before the imports below
            // read the same file.
            db::Connection copy;
            copy.Server = file;
            ASSERT_TRUE(copy.Open());
            EXPECT_EQ(copy.Scalar(QStringLiteral("Select Count(*) From ") + table).toInt(), 2);
            // Compared with the set rather than with a fixed number, since SetUp adds no groups of
            // its own.
            EXPECT_EQ(copy.Scalar(QStringLiteral("Select Count(*) From ") + QString::fromLatin1(k.groupTable)).toInt(),
                      count(QStringLiteral("Select Count(*) From ") + QString::fromLatin1(k.groupTable)));
            if (!child.isEmpty()) {
                EXPECT_EQ(copy.Scalar(QStringLiteral("Select Count(*) From ") + child).toInt(), 3);
            }
            EXPECT_EQ(copy.Scalar(QStringLiteral("Select Count(*) From JXC_IOCK")).toInt(), 0);
        }

        // 导入数据 into the same set: the record deleted meanwhile comes back
        // after the set's own ids with its child rows; where codes are
        // unique, the record still there is passed over and named.
        exec(QStringLiteral("Delete From ") + table + QStringLiteral(" Where Code = 'A6'"));
        if (!child.isEmpty())
            exec(QStringLiteral("Delete From ") + child + QStringLiteral(" Where ObjID = 6"));
        importFrom(*w, QStringLiteral("导入数据"), file);
        // One record comes in, A6. Where there is a child table, the 2 refused detail rows are
        // those of A5, whose record was refused.
        const QString named = QStringLiteral("成功导入1条记录!\r\n以下编码 A5 已经存在，未能导入")
                              + (child.isEmpty() ? QString() : QStringLiteral("\r\n另有2条明细记录未能导入"))
                              + QStringLiteral("，详见错误日志。");
        EXPECT_EQ(shown(), k.uniqueCode ? QStringList{named} : QStringList{});
        // With unique codes A5 stays and A6 is added, giving 2. Otherwise both records of the file
        // join the remaining A5, giving 3.
        EXPECT_EQ(count(QStringLiteral("Select Count(*) From ") + table), k.uniqueCode ? 2 : 3);
        EXPECT_EQ(count(QStringLiteral("Select Count(*) From ") + table + QStringLiteral(" Where Code = 'A5'")),
                  k.uniqueCode ? 1 : 2);
        const int moved = count(QStringLiteral("Select ID From ") + table + QStringLiteral(" Where Code = 'A6'"));
        // The id is a new one, beyond even the deleted 6, so the old id is not used again.
        EXPECT_GT(moved, 6);
        if (!child.isEmpty()) {
            EXPECT_EQ(count(QStringLiteral("Select Count(*) From ") + child), 3);
            // The imported child row had ObjID 6 in the file and must now point at the record's
            // new id.
            EXPECT_EQ(count(QStringLiteral("Select Count(*) From ") + child + QStringLiteral(" Where ObjID = ")
                            + QString::number(moved)),
                      1);
        }

        // 导入主表信息: the groups and records are the file's again.
        msgbox::ScriptAnswers({msgbox::Answer::Ok});
        importFrom(*w, QStringLiteral("导入主表信息"), file);
        EXPECT_EQ(shown().filter(QStringLiteral("导入失败")), QStringList{});
        EXPECT_EQ(count(QStringLiteral("Select Count(*) From ") + table), 2);
        // Replacing keeps the ids of the file, unlike appending, so A5 is record 5 again and its
        // child rows still find it.
        EXPECT_EQ(count(QStringLiteral("Select ID From ") + table + QStringLiteral(" Where Code = 'A5'")), 5);
        if (!child.isEmpty()) {
            EXPECT_EQ(count(QStringLiteral("Select Count(*) From ") + child + QStringLiteral(" Where ObjID = 5")), 2);
        }
    }
    // The member's bills stay as they were.
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From JXC_IOCK")), 2);
}

// Runs the whole test once for each entry of testdb::Backends(), named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, RecordsExchange, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace recordsexchangetest
