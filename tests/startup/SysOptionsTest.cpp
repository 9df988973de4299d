// The system options window on both back ends: page choice and its memory,
// the administrator test, and the bill, stock and operation pages.
#include "tests/startup/StartupEnv.h"

#include "foundation/Globals.h"
#include "foundation/IniFile.h"
#include "foundation/StringUtil.h"
#include "foundation/SettingsStore.h"
#include "startup/MachineSettings.h"
#include "startup/ParmSet.h"
#include "platform/grid/Grid.h"
#include "startup/dlgSysSet.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QPixmap>
#include <QTreeWidgetItemIterator>
#include <QVariant>

// Every test runs on a new installation with its own account set, once for each back end. The
// window is held apart from the env because it can delete itself, and it must be gone before the
// env closes the databases.
class SysOptions : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        // Checked before anything is built, so a skipped back end costs no installation and no
        // server database.
        SKIP_UNLESS_BACKEND(GetParam());
        env = std::make_unique<StartupEnv>(GetParam());
        env->Init();
        env->MakeAccountSet(StartupEnv::CodeStem() + QStringLiteral("o1"));
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        // Option values are loaded after the account set is open, and the machine settings after
        // that, so the globals describe this env and not the test before it.
        InitParmSet();
        LoadSysSetting();
    }
    void TearDown() override
    {
        // The window goes first, while the connections it was opened on still exist. When it has
        // already deleted itself, or the test was skipped, the pointer is null and the delete does
        // nothing.
        delete dlg.data();
        env.reset();
    }

    // An empty key leaves the choice of page to the stored SysKey. show() is called even when Init
    // has refused, so a refused window must stay alive until its deferred deletion. TearDown
    // deletes the last window opened here, so a test that opens another has to close or delete the
    // one before.
    dlgSysSet* open(const QString& key = {})
    {
        dlg = new dlgSysSet;
        dlg->Init(key);
        dlg->show();
        return dlg;
    }

    void clickNode(const QString& text)
    {
        for (QTreeWidgetItemIterator it(dlg->treeNavigate); *it; ++it)
            if ((*it)->text(0) == text) {
                // The rectangle is in viewport coordinates, hence the click on the viewport and
                // not on the tree. A node inside a closed branch has no rectangle and could not be
                // hit.
                const QRect r = dlg->treeNavigate->visualItemRect(*it);
                QTest::mouseClick(dlg->treeNavigate->viewport(), Qt::LeftButton, {}, r.center());
                return;
            }
        // A wrong node text is reported as a failure but does not stop the test, so the checks
        // that follow may fail as well.
        ADD_FAILURE() << "no node " << text.toStdString();
    }

    // The option as stored in the account set.
    QString stored(const QString& code)
    {
        // Reads the database directly and not the globals, so a check through it proves that the
        // value was written.
        return gDbAdo->Scalar(QStringLiteral("Select Value From Pub_ParmSet Where Code=?"), {code}).toString();
    }

    std::unique_ptr<StartupEnv> env;
    // A QPointer turns null when the window is destroyed, which lets the tests check that closing
    // frees it.
    QPointer<dlgSysSet> dlg;
};

TEST_P(SysOptions, PageChoiceAndItsMemory)
{
    struct Case {
        const char* node;
        int page;
    };
    // The key given to Init is stored at once, before any apply; the check on SysKey below relies
    // on it.
    open(QStringLiteral("01K"));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("系统选项"));
    EXPECT_EQ(dlg->CurrentPage(), 0);
    EXPECT_EQ(dlg->lblCaption->text(), QStringLiteral("进销存设置"));
    EXPECT_EQ(GetSettingValue(QStringLiteral("SysKey")).toString(), QStringLiteral("01K"));

    // Two clicks keep the page number of the click before them: the second stays at 3 and the
    // fourth at 6. The row ends on the operation page, so the apply below has to store 04K.
    for (const Case& c : {Case{"操作设置", 3}, Case{"常规选项", 3}, Case{"版本设置", 6}, Case{"高级选项", 6},
                          Case{"文件设置", 1}, Case{"颜色设置", 2}, Case{"操作设置", 3}}) {
        clickNode(QString::fromUtf8(c.node));
        EXPECT_EQ(dlg->CurrentPage(), c.page) << c.node;
    }
    EXPECT_EQ(dlg->lblCaption->text(), QStringLiteral("操作设置"));
    // Choosing without applying leaves the stored key; apply stores the current one.
    EXPECT_EQ(GetSettingValue(QStringLiteral("SysKey")).toString(), QStringLiteral("01K"));
    QTest::mouseClick(dlg->cmdApply, Qt::LeftButton);
    EXPECT_EQ(GetSettingValue(QStringLiteral("SysKey")).toString(), QStringLiteral("04K"));
    // Apply already sets the accepting result although the window stays open, so a later cancel
    // does not take back what was applied.
    EXPECT_EQ(dlg->ModalResult, 1);
    EXPECT_TRUE(dlg->isVisible());
    QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
    // Closing only schedules the deletion. No event loop runs in the test to carry it out, so the
    // pending deletions are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dlg.isNull());

    // The reopened window (as 1279 does: no key) shows the page of the last apply.
    open();
    EXPECT_EQ(dlg->CurrentPage(), 3);
    EXPECT_EQ(dlg->lblCaption->text(), QStringLiteral("操作设置"));
    // Init on an open window stores the key but keeps the page.
    dlg->Init(QStringLiteral("07K"));
    // The stored key and the visible page part here: 07K would be page 6, but the open window
    // stays at 3.
    EXPECT_EQ(dlg->CurrentPage(), 3);
    EXPECT_EQ(GetSettingValue(QStringLiteral("SysKey")).toString(), QStringLiteral("07K"));
    delete dlg.data();

    // A key that names no node in this edition: operation page, empty caption, written back.
    SaveSettingValue(QStringLiteral("SysKey"), QStringLiteral("08K"));
    // No node matches 08K, so there is nothing to take a caption from. OK must still keep the
    // unknown key and not replace it with that of the page shown.
    open();
    EXPECT_EQ(dlg->CurrentPage(), 3);
    EXPECT_TRUE(dlg->lblCaption->text().isEmpty());
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    EXPECT_EQ(GetSettingValue(QStringLiteral("SysKey")).toString(), QStringLiteral("08K"));
}

TEST_P(SysOptions, TreeNodesShowTheirPictures)
{
    open(QStringLiteral("01K"));
    const QTreeWidgetItem* general = dlg->treeNavigate->topLevelItem(0);
    const QTreeWidgetItem* page = general->child(0);
    const QImage first = general->icon(0).pixmap(16).toImage();
    ASSERT_FALSE(first.isNull());
    // Both top-level nodes carry the same picture, which serves below as the reference for the
    // pages.
    EXPECT_EQ(dlg->treeNavigate->topLevelItem(1)->icon(0).pixmap(16).toImage(), first);
    // A page shows the first picture, and the second while it is the chosen one.
    EXPECT_EQ(page->icon(0).pixmap(16, QIcon::Normal).toImage(), first);
    const QImage chosen = page->icon(0).pixmap(16, QIcon::Selected).toImage();
    EXPECT_FALSE(chosen.isNull());
    // Qt derives a tinted image for the selected state when an icon has none of its own, so
    // differing from the normal picture would prove little. Comparing with the group node in the
    // same state shows that the page has a second picture.
    EXPECT_NE(chosen, general->icon(0).pixmap(16, QIcon::Selected).toImage());
}

TEST_P(SysOptions, OnlyAdministratorsOpenIt)
{
    // Either of the two rights is enough to refuse: each round denies one and grants the other.
    for (int deniedId : {1249, 1272}) {
        // Here true means that the operation is not allowed, and it is returned for this one id
        // with operation 1 alone.
        startup::services().isInvalidOper = [deniedId](int id, int op) { return id == deniedId && op == 1; };
        env->Messages();
        open(QStringLiteral("01K"));
        EXPECT_FALSE(dlg->isVisible()) << deniedId;
        EXPECT_SHOWN(env->Messages(),
                     QStringLiteral("您没有权限执行此项操作，只有管理员才有此权限！在【文件】-【操作员管理】或【用户管理】可以设置权限管理！"));
        // The refused window was never visible but is still an object; it must delete itself, or
        // each refusal would leave one behind.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dlg.isNull());
    }
    startup::services().isInvalidOper = [](int, int) { return false; };
    open(QStringLiteral("01K"));
    EXPECT_TRUE(dlg->isVisible());
}

TEST_P(SysOptions, BillAndStockOptionsRoundTrip)
{
    // Pointers to members let the table be built before a window exists; each box is then looked
    // up in the window that is open.
    struct Box {
        QCheckBox* dlgSysSet::*box;
        const char* code;
    };
    const Box boxes[] = {{&dlgSysSet::chkNeedAudit, "NeedAudit"},       {&dlgSysSet::chkAllowSameMakeOrder, "AllowSameMakeOrder"},
                         {&dlgSysSet::chkOnlySeeMe, "OnlySeeMe"},       {&dlgSysSet::chkYYCheck, "YYCheck"},
                         {&dlgSysSet::chkDelState, "DelState"},         {&dlgSysSet::chkPrintOne, "PrintOne"},
                         {&dlgSysSet::chkAllowZeroKC, "AllowZeroKC"},   {&dlgSysSet::chkAllowFKCJZ, "AllowFKCJZ"},
                         {&dlgSysSet::chkTHAutoCalcDD, "THAutoCalcDD"}, {&dlgSysSet::chkAutoBuildLLD, "AutoBuildLLD"},
                         {&dlgSysSet::chkPrintExec, "PrintExec"}};
    // Alternate values, so that each box shows its own option.
    int n = 0;
    // Odd positions get 1 and even ones 0: NeedAudit is off, AllowSameMakeOrder on, and so on. A
    // box wired to its neighbour's option would show the wrong state.
    for (const Box& b : boxes)
        SetParmValue(QString::fromLatin1(b.code), QString::number(n++ % 2));
    SetParmValue(QStringLiteral("StrBarCodeMode"), QStringLiteral("FFWWWWNNNNNNC"));
    SetParmValue(QStringLiteral("Cess"), QStringLiteral("17"));

    open(QStringLiteral("01K"));
    n = 0;
    for (const Box& b : boxes)
        EXPECT_EQ((dlg->*b.box)->isChecked(), n++ % 2 == 1) << b.code;
    EXPECT_EQ(dlg->cmbBarCodeMode->currentText(), QStringLiteral("FFWWWWNNNNNNC"));
    // The blanks around the name must be gone when it is stored, as the check on DftCK shows.
    dlg->cmbCK->setEditText(QStringLiteral("  主仓 "));

    // Every box flipped by a click; letters into a decimal box are dropped.
    for (const Box& b : boxes)
        QTest::mouseClick(dlg->*b.box, Qt::LeftButton, {}, QPoint(5, (dlg->*b.box)->height() / 2));
    dlg->txtAmountDecimalLen->clear();
    // Typed key by key, because setText would go past the filter that drops the letters.
    QTest::keyClicks(dlg->txtAmountDecimalLen, QStringLiteral("a3x"));
    EXPECT_EQ(dlg->txtAmountDecimalLen->text(), QStringLiteral("3"));
    // A default tax typed with a decimal comma is refused, and the window stays open.
    dlg->txtCess->clear();
    QTest::keyClicks(dlg->txtCess, QStringLiteral("12,5"));
    // Clears older messages, so the count of one belongs to the refused tax.
    msgbox::TakeShown();
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
    EXPECT_TRUE(dlg->isVisible());
    // The old tax is still in the account set: the refusal comes before the value is written.
    EXPECT_EQ(stored(QStringLiteral("Cess")), QStringLiteral("17"));
    dlg->txtCess->clear();
    QTest::keyClicks(dlg->txtCess, QStringLiteral("13.5"));
    // The click lands near the left edge, on the button itself. The widget can be wider than its
    // label, and a click in the empty part would not count.
    QTest::mouseClick(dlg->optPriceCalc[2], Qt::LeftButton, {}, QPoint(5, dlg->optPriceCalc[2]->height() / 2));
    // The two stock-warning boxes follow each other; the first is written.
    const bool tip = dlg->chkAutoCKTip[0]->isChecked();
    QTest::mouseClick(dlg->chkAutoCKTip[0], Qt::LeftButton, {}, QPoint(5, dlg->chkAutoCKTip[0]->height() / 2));
    EXPECT_EQ(dlg->chkAutoCKTip[1]->isChecked(), !tip);
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);

    n = 0;
    for (const Box& b : boxes)
        EXPECT_EQ(stored(QString::fromLatin1(b.code)), n++ % 2 ? QStringLiteral("0") : QStringLiteral("1")) << b.code;
    EXPECT_EQ(stored(QStringLiteral("AmountLen")), QStringLiteral("3"));
    // Applying updates the running program as well as the database, so the new length counts
    // without a restart.
    EXPECT_EQ(gAmountLen, 3);
    EXPECT_EQ(stored(QStringLiteral("Cess")), QStringLiteral("13.5"));
    EXPECT_EQ(stored(QStringLiteral("GoodsPriceCalcType")), QStringLiteral("2"));
    EXPECT_EQ(stored(QStringLiteral("StrBarCodeMode")), QStringLiteral("FFWWWWNNNNNNC"));
    // The default store is a setting of the machine and goes to the settings store, unlike the
    // options above, which belong to the account set.
    EXPECT_EQ(GetSettingValue(QStringLiteral("DftCK")).toString(), QStringLiteral("主仓"));
    EXPECT_EQ(gAutoCKTip, tip ? 0 : 1);

    // Reopened, the window shows what was applied.
    open(QStringLiteral("01K"));
    EXPECT_EQ(dlg->txtCess->text(), QStringLiteral("13.5"));
    EXPECT_TRUE(dlg->optPriceCalc[2]->isChecked());
    EXPECT_EQ(dlg->txtAmountDecimalLen->text(), QStringLiteral("3"));
}

TEST_P(SysOptions, OperationSettingsRoundTrip)
{
    open(QStringLiteral("04K"));
    QTest::mouseClick(dlg->optEnter[3], Qt::LeftButton, {}, QPoint(5, dlg->optEnter[3]->height() / 2));
    dlg->chkShowRemind->setChecked(true);
    dlg->txtRemindMinutes->setText(QStringLiteral("25"));
    dlg->chkAllowAppend->setChecked(true);
    // An empty number box is no error; it is stored as 0.
    dlg->txtZDDays->clear();
    dlg->txtWHDays->setText(QStringLiteral("30天"));
    dlg->chkUseZRDaysWH->setChecked(true);
    // The tray option is not touched in this test, so the apply must leave it as found; 1 is what
    // an unset key counts as.
    const QString trayBefore = GetSettingValue(QStringLiteral("ShowSysIcon"), QStringLiteral("1")).toString();
    // A number box holding more than a number is named, and nothing is applied.
    msgbox::TakeShown();
    const QString daysBefore = stored(QStringLiteral("WHDays"));
    QTest::mouseClick(dlg->cmdApply, Qt::LeftButton);
    const auto told = msgbox::TakeShown();
    ASSERT_EQ(told.size(), 1);
    // The message starts with the label of the box at fault, so the user can find it among several
    // number boxes.
    EXPECT_TRUE(told[0].text.startsWith(QStringLiteral("天数："))) << told[0].text.toStdString();
    EXPECT_EQ(stored(QStringLiteral("WHDays")), daysBefore);
    // The Enter choice was valid, yet it is not stored either: all boxes are checked before the
    // first value is written, so a refusal leaves no half-applied page.
    EXPECT_NE(GetSettingValue(QStringLiteral("KeyEnter")).toString(), QStringLiteral("3"));
    // Full-width digits, as a Chinese input method may produce them, are accepted and stored as
    // the plain "30".
    dlg->txtWHDays->setText(QStringLiteral("３０"));
    QTest::mouseClick(dlg->cmdApply, Qt::LeftButton);
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());

    EXPECT_EQ(GetSettingValue(QStringLiteral("KeyEnter")).toString(), QStringLiteral("3"));
    EXPECT_EQ(gKeyEnter, 3);
    // The reminder settings carry the edition number in their key, so for edition 60 the name is
    // "ShowRemind60" and editions do not share them.
    EXPECT_EQ(GetSettingValue(QStringLiteral("ShowRemind") + QString::number(gSoftID)).toString(), QStringLiteral("1"));
    EXPECT_EQ(GetSettingValue(QStringLiteral("RemindMinutes") + QString::number(gSoftID)).toString(), QStringLiteral("25"));
    EXPECT_EQ(GetSettingValue(QStringLiteral("KeyDownAppend")).toString(), QStringLiteral("1"));
    EXPECT_EQ(GetSettingValue(QStringLiteral("ShowSysIcon")).toString(), trayBefore);
    EXPECT_EQ(stored(QStringLiteral("ZDDays")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("WHDays")), QStringLiteral("30"));
    EXPECT_EQ(stored(QStringLiteral("UseZRDaysWH")), QStringLiteral("1"));
    EXPECT_EQ(gZDDays, 0);
    delete dlg.data();

    open();
    EXPECT_TRUE(dlg->optEnter[3]->isChecked());
    EXPECT_TRUE(dlg->chkShowRemind->isChecked());
    EXPECT_EQ(dlg->txtRemindMinutes->text(), QStringLiteral("25"));
}

TEST_P(SysOptions, CancelWritesNothing)
{
    // Both old values are read before the window opens, as the account set and the settings store
    // have to be unchanged separately.
    const QString audit = stored(QStringLiteral("NeedAudit"));
    const QVariant enter = GetSettingValue(QStringLiteral("KeyEnter"));
    open(QStringLiteral("01K"));
    QTest::mouseClick(dlg->chkNeedAudit, Qt::LeftButton, {}, QPoint(5, dlg->chkNeedAudit->height() / 2));
    QTest::mouseClick(dlg->optEnter[2], Qt::LeftButton, {}, QPoint(5, dlg->optEnter[2]->height() / 2));
    QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
    EXPECT_EQ(stored(QStringLiteral("NeedAudit")), audit);
    EXPECT_EQ(GetSettingValue(QStringLiteral("KeyEnter")), enter);
}

TEST_P(SysOptions, VersionPageKeepsTheFileSettings)
{
    // The file says network mode while this run works on other values.
    const QString section = QStringLiteral("DBSet");
    // Written straight to the file, so the globals keep the values of this run and the two can be
    // told apart.
    gIniSys.WriteString(section, QStringLiteral("DBType"), QStringLiteral("1"));
    gIniSys.WriteString(section, QStringLiteral("DBSource"), QStringLiteral("10.0.0.9"));
    gIniSys.WriteString(section, QStringLiteral("DBUser"), QStringLiteral("shop"));
    gIniSys.WriteString(section, QStringLiteral("DBPwd"), EncodePwd(QStringLiteral("s3cret")));
    gIniSys.WriteString(section, QStringLiteral("DBProj"), QStringLiteral("shop_mgr"));
    gDBSource = QStringLiteral("127.0.0.1");

    open(QStringLiteral("07K"));
    EXPECT_EQ(dlg->CurrentPage(), 6);
    EXPECT_TRUE(dlg->optVersion[1]->isChecked());
    // isHidden tells whether the frame itself was hidden, whatever its parents do.
    EXPECT_FALSE(dlg->frameConnect->isHidden());
    EXPECT_EQ(dlg->txtServer->text(), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(dlg->txtPwd->text(), QStringLiteral("s3cret"));
    EXPECT_EQ(dlg->txtPwd->echoMode(), QLineEdit::Password);

    // An apply without edits leaves the file as it was.
    QTest::mouseClick(dlg->cmdApply, Qt::LeftButton);
    EXPECT_EQ(gIniSys.ReadStringEx(section, QStringLiteral("DBType"), {}).toString(), QStringLiteral("1"));
    EXPECT_EQ(gIniSys.ReadStringEx(section, QStringLiteral("DBSource"), {}).toString(), QStringLiteral("10.0.0.9"));
    // The apply also carries the file's address into the global that was set to another value
    // above.
    EXPECT_EQ(gDBSource, QStringLiteral("10.0.0.9"));

    // Single-user mode hides the frame and still writes the four values, trimmed.
    QTest::mouseClick(dlg->optVersion[0], Qt::LeftButton, {}, QPoint(5, dlg->optVersion[0]->height() / 2));
    EXPECT_TRUE(dlg->frameConnect->isHidden());
    // The blank at the end must be cut, so that the file holds "db1".
    dlg->txtServer->setText(QStringLiteral("db1 "));
    dlg->txtPwd->clear();
    dlg->txtSoftVerDB->setText(QStringLiteral("271"));
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    EXPECT_EQ(gIniSys.ReadStringEx(section, QStringLiteral("DBType"), {}).toString(), QStringLiteral("0"));
    EXPECT_EQ(gIniSys.ReadStringEx(section, QStringLiteral("DBSource"), {}).toString(), QStringLiteral("db1"));
    // An emptied password is still written in encoded form, so the expected text goes through
    // EncodePwd too.
    EXPECT_EQ(gIniSys.ReadStringEx(section, QStringLiteral("DBPwd"), {}).toString(), EncodePwd(QString()));
    EXPECT_EQ(stored(QStringLiteral("SoftVerDB")), QStringLiteral("271"));
    EXPECT_EQ(gSoftVerDB, 271);
}

TEST_P(SysOptions, TheVersionPageNamesTheBackEndsAndStoresThePasswordAsTyped)
{
    open(QStringLiteral("06K"));
    clickNode(QStringLiteral("版本设置"));
    EXPECT_EQ(dlg->optVersion[0]->text(), QStringLiteral("单机版(SQLite)"));
    EXPECT_EQ(dlg->optVersion[1]->text(), QStringLiteral("网络版(PostgreSQL)"));
    // Blanks can be part of a password, so unlike the server name it is not trimmed, neither in
    // the file nor in gDBPwd.
    dlg->txtPwd->setText(QStringLiteral(" pa ss "));
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    EXPECT_EQ(DecodePwd(gIniSys.ReadString(QStringLiteral("DBSet"), QStringLiteral("DBPwd"))), QStringLiteral(" pa ss "));
    EXPECT_EQ(gDBPwd, QStringLiteral(" pa ss "));
}

// Covers the tests further down as well, since the suite is put together when the program starts.
// Each back end's name becomes part of the test name.
INSTANTIATE_TEST_SUITE_P(Backends, SysOptions, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

// The colour page hands its grid to the colour keepers: a colour cell's
// button picks, apply writes, the reset button resets; a font size typed by
// hand is stored as typed, and cancel stores nothing.
TEST_P(SysOptions, ColourPageWiring)
{
    QStringList calls;
    auto& hooks = dlgSysSet::colourHooks;
    // The hooks are static and shared by all windows. The replacements refer to the local call
    // list, so the old ones must be back before this test returns.
    const auto saved = hooks;
    hooks.fill = [&](grid::Grid& g) {
        calls << QStringLiteral("fill");
        // Row 0 is the heading, which leaves row 1 as the one colour level to work on.
        g.SetRows(2);
        g.SetTextMatrix(1, 1, QStringLiteral("一级"));
    };
    hooks.pick = [&](grid::Grid&, int row, int col) {
        calls << QStringLiteral("pick %1,%2").arg(row).arg(col);
        // True reports that a colour was picked, and that is what sets IsChangeColor.
        return true;
    };
    hooks.save = [&](grid::Grid&) {
        calls << QStringLiteral("save");
        return true;
    };
    hooks.reset = [&](grid::Grid&) { calls << QStringLiteral("reset"); };

    open(QStringLiteral("03K"));
    EXPECT_EQ(dlg->CurrentPage(), 2);
    EXPECT_EQ(dlg->cmbFontSize->currentText(), QStringLiteral("14"));
    grid::Grid& g = *dlg->grdColor;
    g.SetRow(1);
    g.SetCol(g.ColIndex(QStringLiteral("ForeColor")));
    // F4 presses the button of the current cell, so the row and column have to be chosen first.
    QTest::keyClick(&g, Qt::Key_F4);
    EXPECT_TRUE(dlg->IsChangeColor);
    g.SetCol(g.ColIndex(QStringLiteral("Name1")));
    QTest::keyClick(&g, Qt::Key_F4);  // a name cell has no button
    QTest::mouseClick(dlg->cmdResetColor, Qt::LeftButton);
    dlg->cmbFontSize->setEditText(QStringLiteral("13.5"));
    QTest::mouseClick(dlg->cmdApply, Qt::LeftButton);
    // The whole sequence is compared, so an extra call would fail too. ForeColor is column 3 of
    // row 1, and the key press on the name cell has left no second pick.
    EXPECT_EQ(calls, (QStringList{"fill", "pick 1,3", "reset", "save"}));
    // Saving clears the change mark, so closing now has nothing left to write.
    EXPECT_FALSE(dlg->IsChangeColor);
    EXPECT_EQ(GetSettingValue(QStringLiteral("grdFontSize")).toString(), QStringLiteral("13.5"));

    dlg->cmbFontSize->setEditText(QStringLiteral("20"));
    QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
    EXPECT_EQ(GetSettingValue(QStringLiteral("grdFontSize")).toString(), QStringLiteral("13.5"));
    EXPECT_EQ(calls.count(QStringLiteral("save")), 1);
    // Put back while the call list still exists; TearDown deletes the window after that.
    hooks = saved;
}

// The printer page belongs to the front-desk editions: elsewhere no node
// reaches it and apply keeps its settings; in edition 22 the goods groups'
// printers are written too.
TEST_P(SysOptions, PrinterPageOnlyInTheFrontDeskEditions)
{
    auto& hooks = dlgSysSet::printerHooks;
    const auto saved = hooks;
    const int savedEdition = gSoftID;
    // Two made-up printers replace those of the machine, so the result does not depend on what is
    // installed where the test runs.
    hooks.loadCmbPrint = [](QComboBox* box) {
        box->clear();
        box->addItems({QStringLiteral("前台"), QStringLiteral("后厨")});
        box->setCurrentIndex(0);
    };
    hooks.cmbListString = [] { return QStringLiteral("前台|后厨||"); };
    hooks.defaultPrinter = [] { return QStringLiteral("前台"); };
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Delete From Pub_CJGroup")));
    // The order numbers run against the ids, so sorting by id would show. Group 1 has no printer
    // and group 2 has one, for the two cases checked in the grid.
    ASSERT_TRUE(gDbAdo->Execute(
        QStringLiteral("Insert Into Pub_CJGroup (ID, Code, Name, OrderNo, DftPrint) Values (1,'01','镜片',2,''),(2,'02','镜架',1,'后厨')")));
    // Neither of the two printers above has this name. It must survive both a window without the
    // printer page and one that shows it.
    SaveSettingValue(QStringLiteral("PrinterDftNamePre"), QStringLiteral("已拆除的打印机"));
    SaveSettingValue(QStringLiteral("PrintAfter"), 0);
    LoadSysSetting();

    open();
    bool hasNode = false;
    for (QTreeWidgetItemIterator it(dlg->treeNavigate); *it; ++it)
        hasNode = hasNode || (*it)->text(0) == QStringLiteral("打印设置");
    EXPECT_FALSE(hasNode) << "edition " << gSoftID;
    // One row is the heading alone: without its page the grid is not loaded, so OK has nothing to
    // write back for the groups.
    EXPECT_EQ(dlg->grdPrint->Rows(), 1) << "not filled";
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    EXPECT_EQ(GetSettingValue(QStringLiteral("PrinterDftNamePre")).toString(), QStringLiteral("已拆除的打印机"));
    delete dlg.data();

    // Set before the window is opened, because the tree and its pages are chosen for the edition
    // while the window is being set up.
    gSoftID = 22;
    open(QStringLiteral("08K"));
    EXPECT_EQ(dlg->CurrentPage(), 7);
    EXPECT_EQ(dlg->lblCaption->text(), QStringLiteral("打印设置"));
    // A printer no longer installed still shows by name.
    EXPECT_EQ(dlg->cmbPrint[0]->currentText(), QStringLiteral("已拆除的打印机"));
    grid::Grid& g = *dlg->grdPrint;
    // The heading and the two groups. It is an assertion because the cells read next would not
    // exist otherwise.
    ASSERT_EQ(g.Rows(), 3);
    const int name = g.ColIndex(QStringLiteral("Name")), printer = g.ColIndex(QStringLiteral("DftPrint"));
    EXPECT_EQ(g.TextMatrix(1, name), QStringLiteral("镜架")) << "in group order";
    EXPECT_EQ(g.TextMatrix(1, printer), QStringLiteral("后厨"));
    EXPECT_EQ(g.TextMatrix(2, printer), QStringLiteral("前台")) << "an empty printer shows the default";
    EXPECT_TRUE(dlg->framePrintGroups->isVisibleTo(dlg));
    QTest::mouseClick(dlg->chkPrintAfter, Qt::LeftButton);
    // Ticking the box hides the group printers. isVisibleTo asks about the frame relative to the
    // window.
    EXPECT_FALSE(dlg->framePrintGroups->isVisibleTo(dlg));
    dlg->cmbPrint[1]->setEditText(QStringLiteral("后厨"));
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    EXPECT_EQ(GetSettingValue(QStringLiteral("PrintAfter")).toString(), QStringLiteral("1"));
    EXPECT_EQ(GetSettingValue(QStringLiteral("PrinterDftNameAfter")).toString(), QStringLiteral("后厨"));
    // Nobody edited this group. Its default was only shown in place of the empty printer, and OK
    // stores what the grid shows, even with the frame hidden.
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select DftPrint From Pub_CJGroup Where ID=1")).toString(),
              QStringLiteral("前台"));

    // The destructor of StartupEnv does not reset gSoftID, so the edition has to be put back here
    // for the tests that follow.
    gSoftID = savedEdition;
    hooks = saved;
    SaveSettingValue(QStringLiteral("PrintAfter"), 0);
    LoadSysSetting();
}
