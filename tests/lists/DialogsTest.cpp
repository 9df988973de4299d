// The input box in every mode, the code pop-up and the year and month box,
// driven as a person would.

#include "foundation/SettingsStore.h"
#include "lists/ComboFill.h"
#include "lists/dlgInput.h"
#include "lists/SecretFields.h"
#include "security/SecretFieldStore.h"
#include "lists/dlgInputDate.h"
#include "lists/popBillCode.h"
#include "platform/grid/Grid.h"
#include "platform/grid/Units.h"
#include "platform/msgbox/MsgBox.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "tests/lists/ListsEnv.h"
#include "tests/support/ComboTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLatin1Char>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include <initializer_list>
#include <string>
#include <utility>

namespace {

using listtest::AccountSet;

// Rows come back in list order, whatever order they were ticked in, so callers can compare with a
// fixed list. A partially checked row does not count.
QStringList checkedRows(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

// Each TEST_P here runs once per back end on a new account set. SetUp adds one employee and one
// vendor, which the pickers of modes 17 and 18 are later checked against.
class InputBox : public AccountSet {
protected:
    void SetUp() override
    {
        AccountSet::SetUp();
        // A skip in the base only leaves the base's own SetUp. Without this return the code below
        // would go on and use an account connection that was not opened.
        if (IsSkipped())
            return;
        OpenSystem();
        // Boxes remember their place and their chosen field in the settings, so leftovers from
        // another test would break checks such as "nothing remembered yet".
        ResetSettingsStore();
        Exec(QStringLiteral("INSERT INTO RS_Employee (ID, Code, Name) VALUES (1, 'E01', '王验光')"));
        Exec(QStringLiteral("INSERT INTO Pub_Vender (ID, Code, Name) VALUES (1, 'V001', '镜片厂')"));
    }
    void TearDown() override
    {
        // Both are globals that outlive the fixture. A choice left in them would tick rows in the
        // next test that opens mode 8.
        gSecretFieldList.clear();
        gDicSecretField.clear();
        AccountSet::TearDown();
    }

    // Fills the field box as the batch edit does and restores the last choice.
    static void fillFields(dlgInput& box)
    {
        // The entries must be in place before RegLoadCmbField runs, because it selects by
        // remembered position: with 2 stored, the third entry, GroupID, becomes current. Each
        // entry is a key, a bar and the caption shown.
        box.cmbField->clear();
        for (const char* f : {"Code|编号", "Remark|备注", "GroupID|分组"})
            box.cmbField->addItem(QString::fromUtf8(f));
        box.RegLoadCmbField();
    }
};

TEST_P(InputBox, EveryModeShowsItsCaptionPromptAndControls)
{
    // Mode 12 is handed this widget and reads its font, so a plain QWidget is enough. It is
    // declared ahead of the boxes and therefore outlives them.
    QWidget grid;
    QFont font = grid.font();
    font.setBold(true);
    font.setPointSize(12);
    grid.setFont(font);
    const QString same = QStringLiteral("请选择相应字段");
    const QString secret =
        QStringLiteral("管理员将不受此保密字段限制，一般操作员只能查看自己录入资料的详细信息，而不能查看他人录入资料的保密字段信息");
    // One bit for each control, so a mode's layout is a single sum: F | T is 5, meaning the field
    // box and text box show while the value box and list stay hidden.
    enum { F = 1, E = 2, T = 4, L = 8 };  // field box, value box, text box, list
    struct Case {
        int mode;
        QVariant message;
        QString caption;
        QString prompt;
        int shown;
    };
    // Where a message is given it may end up in the wording: mode 2 uses it as the prompt, mode 7
    // as both caption and prompt. Mode 6 works out the end of the shift as one second before the
    // start, so 02:00:00 gives 01:59:59 on the next day.
    const Case cases[] = {
        {0, {}, "输入框", "请输入相应的信息", E | T},
        {1, {}, "输入框", same, F | E | T},
        {2, "会员卡 001 张三", "请输入密码", "会员卡 001 张三", T},
        {3, "3001", "输入框", "请选择对应的字段信息进行批量修改", F | E},
        {4, {}, "请选择计费方法", "请选择计费方法", E},
        {5, "2", "请输入数量", "请选择消费数量", T},
        {6, "02:00:00", "设置当班时间段",
         "请输入班次时间段 类似 02:00:00 这样！当班时间会自动 从当天的 02:00:00 到 第二天的  01:59:59", T},
        {7, "请为商品[0101 金属架] 选定颜色", "请为商品[0101 金属架] 选定颜色", "请为商品[0101 金属架] 选定颜色", L},
        {8, {}, "设置保密字段", secret, L},
        {9, "3001", "输入框", "请选择要导出的字段,在下面输入每行的列数", F | T},
        {10, "Admin", "删除单据", "请选择用户，并在下面输入密码！需要有管理员权限才能删除单据！", F | T},
        {11, "Admin", "赠单消费", "请选择用户，并在下面输入密码！需要有管理员权限才能赠单！", F | T},
        {12, QVariant::fromValue<QObject*>(&grid), "输入框", "请选择字体", F | E},
        {13, "12.5", "输入框", "请输入数据", T},
        {14, {}, "隐藏下拉订单列表", "选择不想显示的订单形式", L},
        {15, "", "设置校验字段", "请设置需要校验的字段", L},
        {16, {}, "请输入评审意见", same, E},
        {17, {}, "请选择供应商", "请选择供应商", E},
        {18, {}, "请选择领料人", "请选择领料人", E},
        {19, "", "设置保密字段", secret, L},
        {20, "", "设置严管字段",
         "管理员将不受此严管字段限制，一般操作员只能在新增的时候录入严管字段的信息，无法修改严管字段信息", L},
        {21, {}, "输入框", same, F | E | T},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new box for each mode, so controls hidden by one mode cannot affect the check of the
        // next.
        dlgInput box;
        ASSERT_TRUE(box.Init(c.mode, c.message));
        // The result is already 2, the same as after Cancel, before any button is pressed. Only a
        // confirmed box reports 1.
        EXPECT_EQ(box.mRet, 2);
        EXPECT_EQ(box.windowTitle(), c.caption);
        EXPECT_EQ(box.lblInput->text(), c.prompt);
        // The box is never shown here, so isVisible would be false for every control. isHidden
        // reports only what was hidden explicitly, which is what the mode decides.
        EXPECT_EQ(!box.cmbField->isHidden(), bool(c.shown & F));
        EXPECT_EQ(!box.cmbEdit->isHidden(), bool(c.shown & E));
        EXPECT_EQ(!box.txtEdit->isHidden(), bool(c.shown & T));
        EXPECT_EQ(!box.lstBox->isHidden(), bool(c.shown & L));
    }
}

TEST_P(InputBox, ModesFillTheirControls)
{
    dlgInput password;
    password.Init(2, QStringLiteral("请输入密码"));
    QTest::keyClicks(password.txtEdit, QStringLiteral("abc"));
    // The echo mode masks only the display; text() still returns the typed characters.
    EXPECT_EQ(password.txtEdit->text(), QStringLiteral("abc"));
    EXPECT_EQ(password.txtEdit->echoMode(), QLineEdit::Password);

    dlgInput quantity;
    // A plain integer is accepted as well as text. The number arrives selected, so the first key
    // typed replaces it.
    quantity.Init(5, 3);
    EXPECT_EQ(quantity.txtEdit->text(), QStringLiteral("3"));
    EXPECT_EQ(quantity.txtEdit->selectedText(), QStringLiteral("3"));

    dlgInput deletion;
    deletion.Init(10, QStringLiteral("Admin"));
    EXPECT_EQ(testui::ComboTexts(*deletion.cmbField), QStringList{QStringLiteral("Admin")});
    EXPECT_EQ(deletion.cmbField->currentText(), QStringLiteral("Admin"));
    EXPECT_EQ(deletion.txtEdit->echoMode(), QLineEdit::Password);

    QWidget grid;
    QFont font = grid.font();
    font.setBold(true);
    font.setPointSize(12);
    grid.setFont(font);
    dlgInput fonts;
    // The widget travels as a QObject pointer inside the variant. Its bold font selects the second
    // style, index 1, and its point size becomes the text 12.
    fonts.Init(12, QVariant::fromValue<QObject*>(&grid));
    EXPECT_EQ(testui::ComboTexts(*fonts.cmbField), (QStringList{"常规", "粗体"}));
    EXPECT_EQ(fonts.cmbField->currentIndex(), 1);
    EXPECT_EQ(fonts.cmbEdit->currentText(), QStringLiteral("12"));
    dlgInput noGrid;
    // Text cannot be turned into a widget, so Init reports false instead of opening with an
    // unknown font.
    EXPECT_FALSE(noGrid.Init(12, QStringLiteral("not a grid")));

    dlgInput opinion;
    // The message is looked up among the standard opinions and preselected: 不同意 is the second of
    // three, so index 1.
    opinion.Init(16, QStringLiteral("不同意"));
    EXPECT_EQ(testui::ComboTexts(*opinion.cmbEdit), (QStringList{"同意", "不同意", "退回修改"}));
    EXPECT_EQ(opinion.cmbEdit->currentIndex(), 1);

    dlgInput vendor;
    vendor.Init(17);
    EXPECT_EQ(vendor.cmbEdit->currentText(), QStringLiteral("镜片厂"));
    // The value behind an entry is the record's ID, here the 1 inserted by SetUp, not its position
    // in the list.
    EXPECT_EQ(ComboItemValue(vendor.cmbEdit, vendor.cmbEdit->currentIndex()), 1);

    dlgInput taker;
    taker.Init(18);
    // The whole list is compared, so the account template must bring no employees of its own.
    EXPECT_EQ(testui::ComboTexts(*taker.cmbEdit), QStringList{QStringLiteral("王验光")});

    dlgInput kinds;
    kinds.Init(14);
    // Expected numbers are read from the system database rather than written down, so a changed
    // template does not break the test. The check for more than zero keeps it from passing with
    // nothing to tick.
    const int hiddenKinds = gDbSys->Scalar(QStringLiteral("SELECT count(*) FROM OrderList WHERE IsHide <> 0")).toInt();
    EXPECT_EQ(kinds.lstBox->count(), gDbSys->Scalar(QStringLiteral("SELECT count(*) FROM OrderList")).toInt());
    EXPECT_EQ(checkedRows(kinds.lstBox).size(), hiddenKinds);
    EXPECT_GT(hiddenKinds, 0);

    // A chosen key is ticked whole: Name is not in the choice of a longer key ending in it.
    for (const auto& [chosen, ticked] : std::initializer_list<std::pair<const char*, QStringList>>{
             {"Name|", {QStringLiteral("Name|名称")}},
             {"|SName||Code|", {QStringLiteral("Code|编号")}},
             {"|CorpName|", {}},
         }) {
        // Set before Init, since mode 8 takes its ticks from this global while filling the list.
        // The first case also shows that a key without a leading bar is still recognised.
        gSecretFieldList = QString::fromLatin1(chosen);
        dlgInput secret;
        secret.Init(8);
        EXPECT_EQ(checkedRows(secret.lstBox), ticked) << chosen;
    }

    dlgInput strict;
    // Mode 20 uses its message for the keys to tick, so the grid type is handed over by a separate
    // call before Init fills the list.
    strict.SetGridType(3);
    strict.Init(20, QStringLiteral("Code|LinkMan|"));
    EXPECT_EQ(strict.lstBox->item(0)->text(), QStringLiteral("Code|编号"));
    EXPECT_EQ(checkedRows(strict.lstBox), (QStringList{"Code|编号", "LinkMan|联系人"}));

    // Kept last because modes above, such as 14, need the system database. With the connection
    // gone, mode 15 makes Init return false.
    gDbSys.reset();
    dlgInput noSystem;
    EXPECT_FALSE(noSystem.Init(15));
}

TEST_P(InputBox, GridTypesComeFromTheLeadingWholeNumberOfTheMessage)
{
    // Only a number at the very start counts, so the digits inside the product text give 0.
    // Fractions are rounded, not cut: 3001.6 becomes 3002. Values outside the 32-bit range also
    // give 0.
    const std::pair<QVariant, int> cases[] = {
        {3001, 3001},
        {QStringLiteral("3001"), 3001},
        {QStringLiteral("3001.6"), 3002},
        {QStringLiteral("请为商品[0101 金属架] 选定颜色"), 0},
        {QStringLiteral("99999999999 件"), 0},  // no 32-bit whole number
        {QStringLiteral("-1e30"), 0},
    };
    for (const auto& [message, gridType] : cases) {
        SCOPED_TRACE(message.toString().toStdString());
        for (const int mode : {3, 7, 9}) {
            dlgInput box;
            // A message without a usable number is no error: Init still succeeds and the grid type
            // is simply 0.
            ASSERT_TRUE(box.Init(mode, message));
            EXPECT_EQ(box.GridType(), gridType) << "mode " << mode;
        }
    }
}

TEST_P(InputBox, BatchEditRemembersTheFieldPerGridType)
{
    {
        dlgInput box;
        // The third argument names the table being edited. It is what lets the GroupID field offer
        // that table's groups further down.
        box.Init(3, QStringLiteral("3001"), QStringLiteral("Mem_Group"));
        fillFields(box);
        box.show();
        EXPECT_EQ(box.cmbField->currentIndex(), 0);  // nothing remembered yet
        EXPECT_EQ(box.cmbEdit->count(), 0);           // no list for Code
        box.cmbField->setFocus();
        // Down on a closed combo box moves to the next entry, and that change refills the value
        // box. Two presses go from Code through Remark to GroupID, index 2.
        QTest::keyClick(box.cmbField, Qt::Key_Down);
        EXPECT_EQ(box.FieldKey(), QStringLiteral("Remark"));
        EXPECT_EQ(testui::ComboTexts(*box.cmbEdit), (QStringList{"加急", "顾客自带镜架", "复查"}));
        QTest::keyClick(box.cmbField, Qt::Key_Down);
        EXPECT_EQ(testui::ComboTexts(*box.cmbEdit), (QStringList{"所有", "门店会员", "团体会员"}));  // groups of the table
        QTest::mouseClick(box.cmdOK, Qt::LeftButton);
        EXPECT_EQ(box.mRet, 1);
        EXPECT_FALSE(box.isVisible());
        // The setting's name ends in the grid type, and what is stored is the position, not the
        // key. If the field list is reordered, the same stored number brings back a different
        // field.
        EXPECT_EQ(GetSettingValue(QStringLiteral("dlgInputcmbField3001")).toInt(), 2);
    }
    dlgInput again;
    again.Init(3, QStringLiteral("3001"));
    fillFields(again);
    EXPECT_EQ(again.FieldKey(), QStringLiteral("GroupID"));
    EXPECT_EQ(again.cmbEdit->count(), 0);  // no table named: typed freely

    dlgInput otherGrid;
    // Nothing is stored for 3002 yet, so the choice made for 3001 must not show and the first
    // field is selected.
    otherGrid.Init(9, QStringLiteral("3002"));
    fillFields(otherGrid);
    EXPECT_EQ(otherGrid.FieldKey(), QStringLiteral("Code"));

    // A remembered place past the list selects nothing, and OK then stores -1.
    SaveSettingValue(QStringLiteral("dlgInputcmbField3002"), 7);
    // The list has positions 0 to 2, so the stored 7 fits none of them.
    dlgInput shorter;
    shorter.Init(9, QStringLiteral("3002"));
    fillFields(shorter);
    EXPECT_EQ(shorter.cmbField->currentIndex(), -1);
    shorter.show();
    // Return in the text box confirms just as the OK button does.
    QTest::keyClick(shorter.txtEdit, Qt::Key_Return);
    EXPECT_EQ(shorter.mRet, 1);
    EXPECT_EQ(GetSettingValue(QStringLiteral("dlgInputcmbField3002")).toInt(), -1);
}

TEST_P(InputBox, OkCancelCloseAndTheListDoubleClick)
{
    dlgInput box;
    box.Init(13, QStringLiteral("x"));
    box.show();
    QTest::keyClick(&box, Qt::Key_Escape);  // Esc does not cancel
    EXPECT_TRUE(box.isVisible());
    QTest::mouseClick(box.cmdCancel, Qt::LeftButton);
    EXPECT_EQ(box.mRet, 2);
    EXPECT_FALSE(box.isVisible());

    // The same box is used again after Cancel: a second Init and show must work on a box that was
    // already closed.
    box.Init(13, QStringLiteral("x"));
    box.show();
    QTest::mouseClick(box.cmdOK, Qt::LeftButton);
    EXPECT_EQ(box.mRet, 1);
    // Shown again without Init, so mRet still holds 1 from OK. The 2 below can therefore only come
    // from closing the window.
    box.show();
    box.close();
    EXPECT_EQ(box.mRet, 2);

    dlgInput list;
    list.Init(7, QStringLiteral("请为商品[0101 金属架] 选定颜色"));
    for (const char* colour : {"黑", "金", "银"})
        list.lstBox->addItem(QString::fromUtf8(colour));
    list.show();
    // Item rectangles depend on the list being laid out, so the window must be on screen before
    // the click position is worked out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QListWidgetItem* gold = list.lstBox->item(1);
    const QPoint at = list.lstBox->visualItemRect(gold).center();
    // visualItemRect gives viewport coordinates, so the mouse events go to the viewport and not to
    // the list itself.
    QTest::mouseClick(list.lstBox->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.lstBox->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(list.mRet, 1);
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(list.lstBox->currentItem()->text(), QStringLiteral("金"));
}

TEST_P(InputBox, EachModeKeepsItsOwnPlace)
{
    // Each pass opens one box, moves and confirms it, lets it be destroyed, then expects a second
    // box of the same mode to appear where the first one stood.
    for (const int mode : {0, 2, 3, 7, 13, 14, 19}) {
        SCOPED_TRACE(mode);
        QPoint place;
        {
            dlgInput box;
            ASSERT_TRUE(box.Init(mode, mode == 7 ? QStringLiteral("选择") : QString()));
            box.show();
            // The offsets differ by mode, for instance 70, 45 for mode 3 and 170, 95 for mode 13.
            // A place shared between modes would then show up as a mismatch.
            box.move(40 + mode * 10, 30 + mode * 5);
            // Read back after the move rather than assumed, as a window frame can make the client
            // corner differ from the point passed to move.
            place = box.geometry().topLeft();
            QTest::mouseClick(box.cmdOK, Qt::LeftButton);
        }
        dlgInput box;
        box.Init(mode);
        EXPECT_EQ(box.geometry().topLeft(), place);
    }
    dlgInput list;
    list.Init(14);
    // The place saved for mode 14 in the loop must not disturb the height that Init gives the list
    // box, 9000 twips.
    EXPECT_EQ(list.height(), grid::TwipsToPixels(9000));
}

// Drives the next modal input box: ticks the rows whose key is given, then
// presses OK, or Cancel when ok is false.
void answerSecretBox(const QStringList& keys, bool ok)
{
    // Call this before SetSecretFields, which blocks while its box is open. The zero timer fires
    // inside that modal loop. Keys and ok are captured by value because this function has returned
    // by then.
    QTimer::singleShot(0, [keys, ok] {
        auto* box = qobject_cast<dlgInput*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (int i = 0; i < box->lstBox->count(); ++i) {
            QListWidgetItem* item = box->lstBox->item(i);
            // The key is the part before the first bar, so "Code|编号" is matched as Code. Rows not
            // named are unticked, which also removes ticks the box opened with.
            item->setCheckState(keys.contains(item->text().section(QLatin1Char('|'), 0, 0)) ? Qt::Checked
                                                                                           : Qt::Unchecked);
        }
        QTest::mouseClick(ok ? box->cmdOK : box->cmdCancel, Qt::LeftButton);
    });
}

TEST_P(InputBox, ConfidentialFieldsAreChosenByAnAdministratorOnly)
{
    // One choice for the account set, kept under the fixed owner id whoever chooses.
    gUserID = 5;
    // Reads the table anew on each call, so it shows what was really saved and not the copy in
    // memory. The owner id 2 differs from the acting user 5 on purpose.
    const auto stored = [this] {
        return acc().Scalar(QStringLiteral("Select FieldList From CRM_Perm Where UserID=2")).toString();
    };

    // The administrator holds both operator-management rights.
    for (const int msgId : {1272, 1249}) {
        clsPerm admin;
        admin.UserID = gUserID;
        admin.MsgID = msgId;
        // Nine letters A grant the right here; the nine X further down refuse it.
        admin.PermString = QStringLiteral("AAAAAAAAA");
        gDicPerm.insert(PermKey(gUserID, msgId), admin);
    }
    // Cancelling writes nothing.
    answerSecretBox({QStringLiteral("Code")}, false);
    SetSecretFields();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(gSecretFieldList.isEmpty());

    // Ticked keys in list order, each with its bar; the next box starts with them ticked.
    answerSecretBox({QStringLiteral("Name"), QStringLiteral("Code")}, true);
    SetSecretFields();
    // The keys were passed with Name first, yet the result follows the list. The double bar
    // appears because each key has a bar on both sides.
    EXPECT_EQ(gSecretFieldList, QStringLiteral("|Code||Name|"));
    EXPECT_EQ(stored(), QStringLiteral("|Code||Name|"));
    // Three copies must agree after a save: the global list, this dictionary entry and the table
    // row.
    EXPECT_EQ(gDicSecretField.value(QStringLiteral("2K")), QStringLiteral("|Code||Name|"));
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From CRM_Perm")).toInt(), 1);
    // It comes back when the rights of any user load at the next login.
    for (const int user : {5, 7}) {
        gUserID = user;
        // Emptied first, so the value checked can only have come from the database. User 7 never
        // made a choice and still gets the shared one.
        gSecretFieldList.clear();
        LoadSecretFields();
        EXPECT_EQ(gSecretFieldList, QStringLiteral("|Code||Name|")) << user;
    }
    // The rights above were entered for user 5 only, so the save attempt below needs this user
    // back.
    gUserID = 5;
    dlgInput again;
    again.Init(8);
    EXPECT_EQ(checkedRows(again.lstBox), (QStringList{QStringLiteral("Code|编号"), QStringLiteral("Name|名称")}));

    // A choice that cannot be stored is told.
    msgbox::TakeShown();
    // Renaming the table makes the save fail but keeps its row, so after renaming it back the
    // earlier choice can be checked as untouched.
    ASSERT_TRUE(acc().Execute(QStringLiteral("ALTER TABLE CRM_Perm RENAME TO CRM_PermGone")));
    answerSecretBox({QStringLiteral("Code")}, true);
    SetSecretFields();
    // TakeShown also empties the record of messages. The call made before the attempt is what
    // allows exactly one to be expected here.
    const auto told = msgbox::TakeShown();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].text.startsWith(QStringLiteral("保存失败："))) << told[0].text.toStdString();
    ASSERT_TRUE(acc().Execute(QStringLiteral("ALTER TABLE CRM_PermGone RENAME TO CRM_Perm")));
    EXPECT_EQ(stored(), QStringLiteral("|Code||Name|"));

    // A user without the administrator's right is refused and nothing changes.
    clsPerm denied;
    denied.UserID = gUserID;
    denied.MsgID = 1249;
    denied.PermString = QStringLiteral("XXXXXXXXX");
    // This replaces the granted entry under the same key, while 1272 stays granted. Lacking just
    // one of the two rights is enough to be refused.
    gDicPerm.insert(PermKey(gUserID, 1249), denied);
    msgbox::TakeShown();
    // No answer is queued this time: a refusal must return before any box opens, or the modal loop
    // would wait for input that never comes.
    SetSecretFields();
    // Cleared ahead of the assertions, since a failing ASSERT leaves the test at once and would
    // pass these rights on to later tests.
    gDicPerm.clear();
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("您没有权限执行此项操作")));
    EXPECT_EQ(stored(), QStringLiteral("|Code||Name|"));
    gUserID = 0;
}

// Runs every InputBox test for each listed back end and uses BackendName for the test name suffix.
// Back ends that are not available are skipped in SetUp.
INSTANTIATE_TEST_SUITE_P(Backends, InputBox, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

// ---- Code pop-up -------------------------------------------------------------

class CodePopup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Four rows with one fixed heading leave rows 1 to 3 to choose from, holding G1 to G3. The
        // current row starts at 1, so one Down leads to G2.
        pop.grdPage->SetCols(2);
        pop.grdPage->SetRows(4);
        pop.grdPage->SetFixedRows(1);
        pop.grdPage->SetFixedCols(0);
        for (int r = 1; r < 4; ++r)
            pop.grdPage->SetTextMatrix(r, 0, QStringLiteral("G%1").arg(r));
        pop.grdPage->SetRow(1);
        pop.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pop));
        pop.grdPage->setFocus();
    }
    QPoint cellCentre(int row)
    {
        // The cell rectangle is relative to the grid, while mouse events are sent to its viewport.
        // Subtracting the viewport's offset converts one into the other.
        return pop.grdPage->CellRectPixels(row, 0).translated(-pop.grdPage->viewport()->geometry().topLeft()).center();
    }

    // A new fixture is built for each test, so ModalResult and IsDblClick start from their
    // defaults every time.
    popBillCode pop;
};

TEST_F(CodePopup, IsAsLargeAsItsGrid)
{
    EXPECT_EQ(pop.size(), pop.grdPage->size());
    EXPECT_TRUE(pop.IsDblClick);
    EXPECT_TRUE(pop.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(CodePopup, KeysPickOrCancel)
{
    QTest::keyClick(pop.grdPage, Qt::Key_Down);
    QTest::keyClick(pop.grdPage, Qt::Key_Return);
    EXPECT_EQ(pop.ModalResult, 1);
    EXPECT_FALSE(pop.isVisible());
    // The pop-up hands back no value itself; the picked code is read from the grid's current row
    // after it has closed.
    EXPECT_EQ(pop.grdPage->TextMatrix(pop.grdPage->Row(), 0), QStringLiteral("G2"));

    pop.show();
    QTest::keyClick(pop.grdPage, Qt::Key_Escape);
    EXPECT_EQ(pop.ModalResult, 2);
    EXPECT_FALSE(pop.isVisible());

    // Preset to 1 so that the 2 expected below must have been written by closing the window.
    pop.ModalResult = 1;
    pop.show();
    pop.close();
    EXPECT_EQ(pop.ModalResult, 2);
    EXPECT_FALSE(pop.isVisible());
}

TEST_F(CodePopup, ASingleClickPicksOnlyWhenAllowed)
{
    QWidget* cells = pop.grdPage->viewport();
    QTest::mouseClick(cells, Qt::LeftButton, {}, cellCentre(3));
    EXPECT_TRUE(pop.isVisible());  // only moves the current row
    EXPECT_EQ(pop.grdPage->Row(), 3);

    // With double-click mode off, the left press alone picks and closes, before the button is
    // released. A right press must leave the pop-up open.
    pop.IsDblClick = false;
    QTest::mousePress(cells, Qt::RightButton, {}, cellCentre(2));
    EXPECT_TRUE(pop.isVisible());
    QTest::mousePress(cells, Qt::LeftButton, {}, cellCentre(2));
    EXPECT_EQ(pop.ModalResult, 1);
    EXPECT_FALSE(pop.isVisible());
    QTest::mouseRelease(cells, Qt::LeftButton, {}, cellCentre(2));

    pop.IsDblClick = true;
    // Put back to 2, because the single click left 1 there and the double click could not
    // otherwise be told apart from it.
    pop.ModalResult = 2;
    pop.show();
    QTest::mouseDClick(cells, Qt::LeftButton, {}, cellCentre(1));
    EXPECT_EQ(pop.ModalResult, 1);
    EXPECT_FALSE(pop.isVisible());
}

// ---- Year and month box ----------------------------------------------------------

class YearMonth : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A place saved by an earlier test would move the box, and an old message would upset the
        // count of exactly one.
        ResetSettingsStore();
        msgbox::TakeShown();
    }
    // The box offers today's year and month by default. Both are compared as plain numbers, so
    // July is 7 and not 07.
    const QString year = QString::number(QDate::currentDate().year());
    const QString month = QString::number(QDate::currentDate().month());
};

TEST_F(YearMonth, OkHandsBackTheLeadingNumbers)
{
    struct Case {
        const char* year;
        const char* month;
        int modal;
        const char* gotYear;
        const char* gotMonth;
        const char* message;
    };
    // Leading digits are kept and the rest dropped: "2026年" gives 2026 and " 13 " gives 13. Text
    // without a number, even only spaces, gives 0 and is accepted. Only truly empty text is
    // refused.
    const Case cases[] = {
        {"2026", "7", 1, "2026", "7", nullptr},
        {"2026年", " 13 ", 1, "2026", "13", nullptr},  // no range check
        {"abc", "1", 1, "0", "1", nullptr},
        {"   ", "1", 1, "0", "1", nullptr},
        {"", "1", 2, nullptr, nullptr, "年份不能为空!"},
        {"2026", "", 2, nullptr, nullptr, "月份不能为空!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.year) + "/" + c.month);
        dlgInputDate box;
        box.Init();
        box.show();
        EXPECT_EQ(box.txtYear->text(), year);
        EXPECT_EQ(box.cmbPeriod->currentText(), month);
        EXPECT_EQ(box.cmbPeriod->count(), 12);
        box.txtYear->setText(QString::fromUtf8(c.year));
        // The month box is editable, so values outside its twelve entries can be entered, such as
        // the 13 above.
        box.cmbPeriod->setEditText(QString::fromUtf8(c.month));
        QTest::mouseClick(box.cmdOK, Qt::LeftButton);
        EXPECT_EQ(box.Modal, c.modal);
        if (c.message) {
            const auto shown = msgbox::TakeShown();
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(shown[0].icon, msgbox::Icon::Exclamation);
            // After a refusal the box stays open for correction, and mlngYear still holds the
            // current year instead of the rejected input.
            EXPECT_TRUE(box.isVisible());
            EXPECT_EQ(box.mlngYear, year);
        } else {
            EXPECT_FALSE(box.isVisible());
            EXPECT_EQ(box.mlngYear, QString::fromUtf8(c.gotYear));
            EXPECT_EQ(box.mlngMonth, QString::fromUtf8(c.gotMonth));
        }
    }
}

TEST_F(YearMonth, CancelKeepsTheCurrentValuesAndThePlaceIsKept)
{
    {
        dlgInputDate box;
        // Set before Init, which must leave a given caption alone. The second box below, without
        // one, gets the default title.
        box.SetCaption(QStringLiteral("新建工资表"));
        box.Init();
        box.show();
        EXPECT_EQ(box.windowTitle(), QStringLiteral("新建工资表"));
        // The spin box drives the text box, so one step turns 2026 into 2027. Cancel must still
        // leave mlngYear at the current year, as the text is taken over only by OK.
        box.UpDownYear->stepUp();
        EXPECT_EQ(box.txtYear->text(), QString::number(year.toInt() + 1));
        box.move(70, 80);
        QTest::mouseClick(box.cmdCancel, Qt::LeftButton);
        EXPECT_EQ(box.Modal, 2);
        EXPECT_EQ(box.mlngYear, year);
        EXPECT_EQ(box.mlngMonth, month);
    }
    dlgInputDate box;
    box.Init();
    box.show();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("时间选择"));
    // The first box was cancelled, so the place is remembered whatever the result was.
    EXPECT_EQ(box.pos(), QPoint(70, 80));
    box.close();
    EXPECT_EQ(box.Modal, 2);
}

}  // namespace
