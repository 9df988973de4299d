// The payroll import settings: a set, one of its periods and its salary items,
// driven as a person does through the set list, the grid's menu and the toolbar.
#include "editions/dlgImpSet.h"
#include "foundation/SettingsStore.h"
#include "grids/GridRowOps.h"
#include "grids/clsGridDisp.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "tests/editions/EditionsEnv.h"
#include "tests/grids/GridDrive.h"

#include <memory>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QToolBar>

namespace {

// Ties the column definitions inserted below to the grid of the dialog, which is opened with the
// same number.
constexpr int kGridType = 98003;

// Holds one dialog at a time and works it through its toolbar, combo boxes and grid.
class PayrollImportSet : public editionstest::EditionsDb {
protected:
    // The set-up adds column definitions through sys(), besides the payroll rows it writes with
    // Run.
    bool changesTheSystem() const override { return true; }
    void SetUp() override
    {
        editionstest::EditionsDb::SetUp();
        // A failed assertion in the base set-up also ends only that function, so failures are
        // checked here along with skips.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Set 1 has two periods and one item of each kind; set 2 has none.
        Run({QStringLiteral("Delete From GZ_ZTB"), QStringLiteral("Delete From GZ_GZZT"),
             QStringLiteral("Delete From GZ_ZTDetail"),
             QStringLiteral("Insert Into GZ_ZTB (ID, Name, OrderNo) Values (1, '门店', 1), (2, '总部', 2)"),
             QStringLiteral("Insert Into GZ_GZZT (ID, ZTID, Name, GZYear, GZMonth) Values"
                            " (11, 1, '2026年1月', 2026, 1), (12, 1, '2026年2月', 2026, 2)"),
             QStringLiteral("Insert Into GZ_ZTDetail (ID, ObjID, Code, Name, TypeF, OrderNo) Values"
                            " (1, 1, 'JBGZ', '基本工资', 0, 1), (2, 1, 'YFGZ', '应发工资', 1, 2),"
                            " (3, 1, 'BZ', '备注', 2, 3), (4, 1, 'GS', '个人所得税', -1, 4),"
                            " (5, 1, 'JT', '交通补贴', 0, 5), (6, 2, 'JB', '加班费', 0, 1)")});
        ASSERT_TRUE(sys().Execute(
            QStringLiteral("Insert Into GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, OrderNo) Values"
                           " (9800301, ?, 'Code', '项目编码', 'Code', 1200, 8, 1),"
                           " (9800302, ?, 'Name', '项目名称', 'Name', 1600, 8, 2),"
                           " (9800303, ?, 'IsUse', '导入', 'IsUse', 700, 11, 3)"),
            {kGridType, kGridType, kGridType}));
        // The definitions are loaded into memory here, so this must come after the insert and
        // before a dialog is opened.
        InitGridDispFromDB();
        // The dialog remembers the last set chosen. Index 0 makes each test start on the first
        // set, whatever ran before.
        SaveSettingValue(QStringLiteral("dlgImpSetcmbZT"), 0);
        // Discards messages from earlier steps, so a test sees its own.
        msgbox::TakeShown();
    }
    void TearDown() override
    {
        // The dialog goes first, while the column definitions and the database it was opened on
        // still exist.
        dlg.reset();
        gColGridDisp.clear();
        msgbox::TakeShown();
        editionstest::EditionsDb::TearDown();
    }
    // The new dialog is built before the old one is destroyed. A reference from an earlier call is
    // dangling afterwards.
    dlgImpSet& Open()
    {
        dlg = std::make_unique<dlgImpSet>();
        dlg->Init(kGridType);
        dlg->show();
        return *dlg;
    }
    // Finds the button by object name. An unknown key does nothing, so the expectations after the
    // call have to show that it worked.
    void Press(const char* key)
    {
        for (QAction* a : dlg->tbrTop->actions())
            if (a->objectName() == QLatin1String(key))
                a->trigger();
    }
    QStringList Column(const QString& key)
    {
        QStringList out;
        const int col = dlg->grdPage->ColIndex(key);
        // Starts below the fixed header rows, so the list holds data rows in grid order.
        for (int r = dlg->grdPage->FixedRows(); r < dlg->grdPage->Rows(); ++r)
            out << dlg->grdPage->TextMatrix(r, col);
        return out;
    }
    QStringList Shown()
    {
        // Reading the messages also empties the list: a second call returns just what was shown in
        // between.
        QStringList texts;
        for (const auto& s : msgbox::TakeShown())
            texts << s.text;
        return texts;
    }
    void ChooseSet(int index)
    {
        dlg->cmbZT->setCurrentIndex(index);
        // Setting the index from code does not make Qt emit activated, so the signal is sent by
        // hand as a user's choice would.
        emit dlg->cmbZT->activated(index);
    }
    std::unique_ptr<dlgImpSet> dlg;
};

TEST_P(PayrollImportSet, ASetShowsItsPeriodsAndOnlyItsSalaryItems)
{
    dlgImpSet& d = Open();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("工资帐套导入设置"));
    ASSERT_EQ(d.cmbZT->currentText(), QStringLiteral("门店"));
    EXPECT_EQ(d.cmbGZZT->count(), 2);
    EXPECT_EQ(d.cmbGZZT->currentText(), QStringLiteral("2026年1月"));
    // Of the five items of set 1, the two with TypeF 0 appear. Those with 1, 2 and -1 are left
    // out, and so is item 6, which belongs to set 2.
    EXPECT_EQ(Column(QStringLiteral("Name")), (QStringList{"基本工资", "交通补贴"}));

    d.cmbGZZT->setCurrentIndex(1);
    Press("OK");
    EXPECT_EQ(d.mRet, 1);
    // The second entry of the period box is the row with ID 12, so the dialog hands back the
    // period's id and not its index.
    EXPECT_EQ(d.mlngGZZTID, 12);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(Shown().isEmpty());
}

// A set without periods leaves nothing to choose: OK is refused, and the
// dialog stays open on the period list.
TEST_P(PayrollImportSet, OkWithoutAPeriodIsRefused)
{
    dlgImpSet& d = Open();
    ChooseSet(1);
    EXPECT_EQ(d.cmbGZZT->count(), 0);
    EXPECT_EQ(Column(QStringLiteral("Name")), QStringList{"加班费"});
    Press("OK");
    EXPECT_EQ(Shown(), QStringList{"请选择要导入的工资帐套！"});
    // mRet stays 0 while nothing is decided. OK sets it to 1 and Cancel to 2.
    EXPECT_EQ(d.mRet, 0);
    EXPECT_TRUE(d.isVisible());

    Press("Cancel");
    EXPECT_EQ(d.mRet, 2);
    EXPECT_FALSE(d.isVisible());
    // The chosen set is remembered for the next opening.
    Open();
    // The choice is kept even though the dialog was cancelled. It is read through dlg because d
    // refers to the dialog just replaced.
    EXPECT_EQ(dlg->cmbZT->currentText(), QStringLiteral("总部"));
}

// The grid's menu ticks and clears every item; neither writes, nor does typing.
TEST_P(PayrollImportSet, TheMenuTicksAndClearsEveryItemInTheGridOnly)
{
    dlgImpSet& d = Open();
    // Code and name are joined into one text per item in a fixed order, so two readings can be
    // compared as lists.
    const QString items = QStringLiteral("Select Code || ':' || Name From GZ_ZTDetail Order By ID");
    QStringList before;
    for (auto rs = acc().OpenRecordset(items); rs && !rs->Eof(); rs->MoveNext())
        before << rs->Text(0);
    // The call returns with the menu still open and held in mPopup, which lets the test trigger
    // its entries.
    d.ShowPopupMenu(0);
    ASSERT_NE(d.mPopup, nullptr);
    QStringList captions;
    for (QAction* a : d.mPopup->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{"选择所有", "取消所有选择", "-", "显示隐藏列"}));
    // Looks up mPopup at each call, so it also works on the menu opened the second time.
    const auto trigger = [&d](const QString& caption) {
        for (QAction* a : d.mPopup->actions())
            if (a->text() == caption)
                a->trigger();
    };
    trigger(QStringLiteral("选择所有"));
    // Both visible rows are ticked, one entry for each salary item of the set.
    EXPECT_EQ(Column(QStringLiteral("IsUse")), (QStringList{kTrueText, kTrueText}));
    d.mPopup->close();
    d.ShowPopupMenu(0);
    trigger(QStringLiteral("取消所有选择"));
    EXPECT_EQ(Column(QStringLiteral("IsUse")), (QStringList{kFalseText, kFalseText}));
    d.mPopup->close();

    // A typed name stays in the grid.
    testgrids::TypeInto(*d.grdPage, d.grdPage->FixedRows(), d.grdPage->ColIndex(QStringLiteral("Name")),
                        QStringLiteral("岗位工资"));
    // value(0) gives an empty text if the grid has no rows, so the check fails instead of reading
    // past the end.
    EXPECT_EQ(Column(QStringLiteral("Name")).value(0), QStringLiteral("岗位工资"));
    QStringList after;
    for (auto rs = acc().OpenRecordset(items); rs && !rs->Eof(); rs->MoveNext())
        after << rs->Text(0);
    // Covers ticking, clearing and the typed name together: the stored items read the same as
    // before.
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Backends, PayrollImportSet, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
