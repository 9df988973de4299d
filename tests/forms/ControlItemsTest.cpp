// Run-time input controls: kinds, names, look-up, reading and writing by
// kind, locking, clearing, scrolling and the events they pass on.
#include "forms/ControlItems.h"
#include "forms/UpDown.h"
#include "platform/msgbox/MsgBox.h"
#include "tests/forms/FormsEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace forms;
using formstest::HostWindow;
using formstest::TwipsOf;

namespace {

// One row of the table below: the kind AddCtrl is asked for, then what the made widget and its
// item must report.
struct MadeCase {
    int kind;
    const char* name;        // expected control name
    const char* className;   // expected widget class
    // Equals kind in each row, so the item has to keep the requested kind unchanged.
    int controlType;
};

TEST(ControlItems, AddCtrlMakesEachKindNamedAfterFrameAndCode)
{
    // Input fields are named frame name plus code; labels, buttons and up-downs put lbl, cmd or
    // upd in front. That lets a label, a field and a button for one code stand on the same window
    // without a name clash.
    const MadeCase cases[] = {
        {kCtrlLabel, "lblframeLineCorpCity", "QLabel", kCtrlLabel},
        {kCtrlTextBox, "frameLineCorpCity", "QLineEdit", kCtrlTextBox},
        {kCtrlComboBox, "frameLineCorpCity", "QComboBox", kCtrlComboBox},
        {kCtrlDatePicker, "frameLineCorpCity", "QDateTimeEdit", kCtrlDatePicker},
        {kCtrlCheckBox, "frameLineCorpCity", "QCheckBox", kCtrlCheckBox},
        {kCtrlButton, "cmdframeLineCorpCity", "QPushButton", kCtrlButton},
        {kCtrlUpDown, "updframeLineCorpCity", "forms::UpDown", kCtrlUpDown},
    };
    for (const MadeCase& c : cases) {
        // A fresh window per row, because the text, combo, date and check rows all expect the name
        // frameLineCorpCity and the count check starts from an empty set.
        HostWindow host;
        auto set = host.NewSet();
        QWidget* w = set->AddCtrl(c.kind, QStringLiteral("CorpCity"), QStringLiteral("城市"), 100, 200, 1500, 300);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->objectName(), QString::fromLatin1(c.name));
        // Qt's meta object reports the class name with its namespace, hence forms::UpDown in the
        // table.
        EXPECT_STREQ(w->metaObject()->className(), c.className);
        EXPECT_EQ(w->parentWidget(), host.frame);
        // The position must read back in twips exactly as passed in, not as a value rounded to
        // pixels.
        EXPECT_EQ(TwipsOf(w).topLeft(), QPoint(100, 200));
        // Labels have their own look-up. The code is given in lower case here although the control
        // was added as CorpCity.
        ControlItem* item = c.kind == kCtrlLabel ? set->GetLableItem(QStringLiteral("corpcity"))
                                                 : set->GetItem(QStringLiteral("corpcity"));
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->ControlType, c.controlType);
        EXPECT_EQ(item->FieldName, QStringLiteral("CorpCity"));
        // Labels are kept out of Count, so a set holding just a label still reports 0.
        EXPECT_EQ(set->Count(), c.kind == kCtrlLabel ? 0 : 1);
    }
}

TEST(ControlItems, PictureAndUnknownKindsMakeNothing)
{
    HostWindow host;
    auto set = host.NewSet();
    EXPECT_EQ(set->AddCtrl(kCtrlPicture, QStringLiteral("photo"), {}, 0, 0, 100, 100), nullptr);
    EXPECT_EQ(set->AddCtrl(9, QStringLiteral("photo"), {}, 0, 0, 100, 100), nullptr);
    EXPECT_EQ(set->Count(), 0);
    // A picture wrapped by hand is known as one.
    PictureBox picture(&host.window);
    picture.setObjectName(QStringLiteral("picPhoto"));
    // Add is given no kind, so the item has to find out kCtrlPicture from the widget itself.
    ControlItem* item = set->Add(&picture, {}, QStringLiteral("photo"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ControlType, kCtrlPicture);
    EXPECT_EQ(item->picBox, &picture);
}

TEST(ControlItems, LookUpIgnoresCaseButKeysDoNot)
{
    HostWindow host;
    auto set = host.NewSet();
    set->AddCtrl(kCtrlTextBox, QStringLiteral("CorpCity"), {}, 0, 0, 1000, 300);
    // GetItem searches by field name and ignores case. IsExist and Item search by key, which is
    // the control's full name with the frame in front, in its exact case.
    EXPECT_NE(set->GetItem(QStringLiteral("corpcity")), nullptr);
    EXPECT_TRUE(set->IsExist(QStringLiteral("frameLineCorpCity")));
    EXPECT_FALSE(set->IsExist(QStringLiteral("framelinecorpcity")));
    // Positions count from 1: with one control in the set, Item(1) is that control and Item(2) is
    // past the end and gives nullptr.
    EXPECT_EQ(set->Item(1), set->Item(QStringLiteral("frameLineCorpCity")));
    EXPECT_EQ(set->Item(2), nullptr);
    EXPECT_EQ(set->Item(QStringLiteral("nothing")), nullptr);
}

TEST(ControlItems, FieldWithButtonFindsTheFieldFirst)
{
    HostWindow host;
    auto set = host.NewSet();
    // Both controls carry the field name vender but have different keys, frameLinevender and
    // cmdframeLinevender, so both fit into the set. Code that looks up the field by its name has
    // to get the text box, not the button beside it.
    set->AddCtrl(kCtrlTextBox, QStringLiteral("vender"), {}, 0, 0, 1000, 300);
    set->AddCtrl(kCtrlButton, QStringLiteral("vender"), QStringLiteral("..."), 1000, 0, 350, 300);
    EXPECT_EQ(set->Count(), 2);
    ControlItem* item = set->GetItem(QStringLiteral("VENDER"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ControlType, kCtrlTextBox);
    // GetItemCtrl returns the widget of the item that GetItem finds.
    EXPECT_EQ(set->GetItemCtrl(QStringLiteral("vender")), item->txtBox);
}

TEST(ControlItems, NameTakenOnTheWindowMakesNoControl)
{
    HostWindow host;
    auto set = host.NewSet(false);
    // Declared after the host, so it is destroyed first and leaves the window's child list.
    // Otherwise the window would delete a widget that lives on the stack.
    QLineEdit existing(&host.window);
    existing.setObjectName(QStringLiteral("REMARK"));
    // The clash is between REMARK and a control for the code remark. So the name check ignores
    // case, and the control's name in this set is the bare code without the frame's name.
    EXPECT_EQ(set->AddCtrl(kCtrlTextBox, QStringLiteral("remark"), {}, 0, 0, 1000, 300), nullptr);
    EXPECT_EQ(set->Count(), 0);
    // The refusal concerns that one name; the same set goes on making controls with free names.
    EXPECT_NE(set->AddCtrl(kCtrlTextBox, QStringLiteral("linkman"), {}, 0, 0, 1000, 300), nullptr);
}

TEST(ControlItems, MultiLineFieldsTakeTheRemarkBoxesInTurn)
{
    HostWindow host;
    // A new Qt widget starts hidden, so the boxes are shown first. Only then do the checks after
    // NewSet prove that setting up the set hides them.
    for (QPlainTextEdit* box : host.remarks)
        box->show();
    auto set = host.NewSet();
    for (QPlainTextEdit* box : host.remarks)
        EXPECT_TRUE(box->isHidden());
    const char* codes[] = {"remark", "memo", "note"};
    for (int i = 0; i < 3; ++i) {
        // The last argument, 1, asks for a multi-line field. Nothing is created for it: the
        // window's next unused remark box is returned, moved into the frame and shown again.
        QWidget* w = set->AddCtrl(kCtrlTextBox, QString::fromLatin1(codes[i]), {}, 0, 300 * i, 2000, 600, 1);
        EXPECT_EQ(w, host.remarks[i]);
        // The window itself is not shown in this test, so isVisible would be false here; isHidden
        // looks at the box's own state.
        EXPECT_FALSE(w->isHidden());
        EXPECT_EQ(w->parentWidget(), host.frame);
        ControlItem* item = set->GetItem(QString::fromLatin1(codes[i]));
        ASSERT_NE(item, nullptr);
        // A remark box is keyed by the bare code, while a made control has the frame's name in
        // front of its key.
        EXPECT_EQ(item->Key, QString::fromLatin1(codes[i]));
        // The widget sits in txtBoxMul and txtBox stays null, so code that handles text fields has
        // to look at both pointers.
        EXPECT_EQ(item->txtBoxMul, host.remarks[i]);
        EXPECT_EQ(item->txtBox, nullptr);
    }
    EXPECT_EQ(set->RemarkCount(), 3);
    // Remark boxes count from 0, unlike Item: index 1 is the second box. An index past the end
    // gives nullptr.
    EXPECT_EQ(set->txtRemark(1), host.remarks[1]);
    EXPECT_EQ(set->txtRemark(11), nullptr);
}

// The window binds three remark boxes: a fourth multi-line field gets no
// control and no item, and so does every multi-line field after it.
TEST(ControlItems, AFourthMultiLineFieldGetsNoBox)
{
    HostWindow host;
    auto set = host.NewSet();
    // Uses up the three boxes with memo0, memo1 and memo2, so the next request finds none free.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(set->AddCtrl(kCtrlTextBox, QStringLiteral("memo%1").arg(i), {}, 0, 0, 2000, 600, 1), nullptr);
    // Two refusals in a row show that the first one does not change what the set answers to the
    // second. Neither leaves an item behind.
    for (const char* code : {"memo3", "memo4"}) {
        EXPECT_EQ(set->AddCtrl(kCtrlTextBox, QString::fromLatin1(code), {}, 0, 700, 2000, 600, 1), nullptr) << code;
        EXPECT_EQ(set->GetItem(QString::fromLatin1(code)), nullptr) << code;
    }
    EXPECT_EQ(set->Count(), 3);
    EXPECT_EQ(set->RemarkCount(), 3);
    EXPECT_EQ(set->txtRemark(3), nullptr);
    // Still the window's own three boxes: no spare edit was made on the side.
    EXPECT_EQ(host.window.findChildren<QPlainTextEdit*>().size(), 3);
    // Single-line fields still come.
    EXPECT_NE(set->AddCtrl(kCtrlTextBox, QStringLiteral("linkman"), {}, 0, 1400, 1000, 300), nullptr);
}

TEST(ControlItems, DatePickerFormatFollowsTheDataType)
{
    HostWindow host;
    auto set = host.NewSet();
    // The last argument is the data type: 1 gives a picker with a time part, 0 one with the date
    // alone. The 0 before it is the multi-line flag.
    auto* withTime = qobject_cast<QDateTimeEdit*>(
        set->AddCtrl(kCtrlDatePicker, QStringLiteral("billdate"), {}, 0, 0, 2000, 300, 0, 1));
    auto* dateOnly = qobject_cast<QDateTimeEdit*>(
        set->AddCtrl(kCtrlDatePicker, QStringLiteral("jhdate"), {}, 0, 0, 2000, 300, 0, 0));
    ASSERT_TRUE(withTime && dateOnly);
    EXPECT_EQ(withTime->displayFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The picker starts at the current time. Five seconds allow for the time that passes between
    // making it and reading it.
    EXPECT_LE(std::abs(withTime->dateTime().secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(dateOnly->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(dateOnly->date(), QDate::currentDate());
}

TEST(ControlItems, ADateThatDoesNotExistIsRefusedAsItIsTyped)
{
    HostWindow host;
    auto set = host.NewSet();
    auto* picker = qobject_cast<QDateTimeEdit*>(
        set->AddCtrl(kCtrlDatePicker, QStringLiteral("jhdate"), {}, 0, 0, 2000, 300, 0, 0));
    ASSERT_TRUE(picker);
    // Key events need a window that is active and has the focus, so the test waits for that before
    // it types.
    host.window.show();
    host.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    const QDate before = picker->date();
    // Takes away messages from earlier steps, so the one counted below comes from the typing.
    msgbox::TakeShown();
    picker->setFocus(Qt::TabFocusReason);
    // Focus by Tab starts at the first section, so the digits run through the format as year 2024,
    // month 02, day 30. February 2024 has 29 days, so one message comes up and the picker stays at
    // the date it had before.
    QTest::keyClicks(picker, QStringLiteral("20240230"));
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
    EXPECT_EQ(picker->date(), before);
}

TEST(ControlItems, TextWritesByKind)
{
    HostWindow host;
    auto set = host.NewSet();
    set->AddCtrl(kCtrlDatePicker, QStringLiteral("billdate"), {}, 0, 0, 2000, 300);
    set->AddCtrl(kCtrlCheckBox, QStringLiteral("isstop"), QStringLiteral("停用"), 0, 0, 2000, 300);
    ControlItem* date = set->GetItem(QStringLiteral("billdate"));
    ControlItem* check = set->GetItem(QStringLiteral("isstop"));

    EXPECT_TRUE(date->SetText(QStringLiteral("2024-03-05")));
    EXPECT_EQ(date->Text(), QStringLiteral("2024-03-05"));
    // Neither an empty text nor one that is no date changes the picker; it keeps 2024-03-05 from
    // the write above.
    date->SetText(QString());
    date->SetText(QStringLiteral("no date"));
    EXPECT_EQ(date->Text(), QStringLiteral("2024-03-05"));
    // Slashes and a one-digit month are accepted on writing. Reading gives dashes and two digits,
    // with the time added here because one was written; the plain date above read back without it.
    date->SetText(QStringLiteral("2024/3/6 08:30:00"));
    EXPECT_EQ(date->Text(), QStringLiteral("2024-03-06 08:30:00"));

    // Text is turned into a number and rounded, halves going to the even neighbour: 0.5 gives 0
    // and 1.5 gives 2. Empty or non-numeric text counts as 0. The row order matters for the last
    // entry: 3 is refused and the box keeps the 0 that abc left.
    const struct {
        const char* text;
        bool accepted;
        const char* read;
    } checks[] = {{"1", true, "1"}, {"", true, "0"}, {"2", true, "2"}, {"0.5", true, "0"},
                  {"1.5", true, "2"}, {"abc", true, "0"}, {"3", false, "0"}};
    for (const auto& c : checks) {
        EXPECT_EQ(check->SetText(QString::fromLatin1(c.text)), c.accepted) << c.text;
        EXPECT_EQ(check->Text(), QString::fromLatin1(c.read)) << c.text;
    }
}

TEST(ControlItems, HidingAndShowingATextBoxSetsItsBackColour)
{
    HostWindow host;
    auto set = host.NewSet();
    set->AddCtrl(kCtrlTextBox, QStringLiteral("code"), {}, 0, 0, 1000, 300);
    ControlItem* item = set->GetItem(QStringLiteral("code"));
    // The two colours come from the application's palette, so the test does not depend on the
    // desktop theme.
    const QColor window = QApplication::palette().color(QPalette::Base);
    const QColor face = QApplication::palette().color(QPalette::Button);
    item->SetEnabled(false);
    EXPECT_EQ(item->txtBox->palette().color(QPalette::Base), face);
    // Showing the box again sets the normal field colour even though it is still disabled. The
    // back colour alone therefore does not tell whether a text box takes input.
    item->SetVisible(false);
    item->SetVisible(true);
    EXPECT_EQ(item->txtBox->palette().color(QPalette::Base), window);
    EXPECT_FALSE(item->Enabled());
}

TEST(ControlItems, EnableAndLockLeaveButtonsAndUpDownsAsTheyAre)
{
    HostWindow host;
    auto set = host.NewSet();
    set->AddCtrl(kCtrlTextBox, QStringLiteral("qty"), {}, 0, 0, 1000, 300);
    set->AddCtrl(kCtrlUpDown, QStringLiteral("qty"), {}, 1000, 0, 350, 300);
    set->AddCtrl(kCtrlTextBox, QStringLiteral("vender"), {}, 0, 400, 1000, 300);
    set->AddCtrl(kCtrlButton, QStringLiteral("vender"), QStringLiteral("..."), 1000, 400, 350, 300);
    set->AddCtrl(kCtrlComboBox, QStringLiteral("empman"), {}, 0, 800, 1000, 300);
    // The button and the up-down are fetched from the window by widget name, since GetItem with
    // their code would give the text box that shares it.
    auto* button = host.window.findChild<QPushButton*>(QStringLiteral("cmdframeLinevender"));
    auto* upDown = host.window.findChild<UpDown*>(QStringLiteral("updframeLineqty"));
    auto* text = host.window.findChild<QLineEdit*>(QStringLiteral("frameLinevender"));
    auto* combo = host.window.findChild<QComboBox*>(QStringLiteral("frameLineempman"));
    ASSERT_TRUE(button && upDown && text && combo);

    // Disabling the whole set turns off the input fields but leaves buttons and up-downs as they
    // were.
    set->EnalbleAll(false);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(upDown->isEnabled());
    EXPECT_FALSE(text->isEnabled());
    // Enables the set again, so that the checks below see the effect of the lock alone.
    set->EnalbleAll(true);

    // Locking differs from disabling: buttons are switched off, up-downs are left alone, and text
    // boxes and combos stay enabled but become read-only.
    set->LockAll(true);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(upDown->isEnabled());
    EXPECT_TRUE(text->isEnabled());
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(combo->isEnabled());
    // Qt gives a line edit just for an editable combo, so this line also relies on run-time combos
    // being editable.
    EXPECT_TRUE(combo->lineEdit()->isReadOnly());
    set->LockAll(false);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(text->isReadOnly());
}

TEST(ControlItems, ClearKeepsTheWindowsRemarkBoxes)
{
    HostWindow host;
    auto set = host.NewSet();
    set->AddCtrl(kCtrlLabel, QStringLiteral("remark"), QStringLiteral("备注"), 0, 0, 1000, 300);
    set->AddCtrl(kCtrlTextBox, QStringLiteral("remark"), {}, 0, 0, 2000, 600, 1);
    set->AddCtrl(kCtrlTextBox, QStringLiteral("code"), {}, 0, 0, 1000, 300);
    // Gives the box a text whose survival can be checked after Clear.
    set->GetItem(QStringLiteral("remark"))->SetText(QStringLiteral("留言"));
    set->Clear();
    // Works through queued events before the window is searched for leftover controls.
    QApplication::processEvents();
    EXPECT_EQ(set->Count(), 0);
    EXPECT_EQ(set->GetLableItem(QStringLiteral("remark")), nullptr);
    EXPECT_EQ(host.window.findChild<QLineEdit*>(QStringLiteral("frameLinecode")), nullptr);
    EXPECT_EQ(host.window.findChild<QLabel*>(QStringLiteral("lblframeLineremark")), nullptr);
    // The remark box belongs to the window, so Clear drops its item but leaves the box visible
    // with its text. Controls the set made itself are gone from the window.
    EXPECT_FALSE(host.remarks[0]->isHidden());
    EXPECT_EQ(host.remarks[0]->toPlainText(), QStringLiteral("留言"));
    // Setting up another set on the same window is what hides the box again.
    auto next = host.NewSet();
    EXPECT_TRUE(host.remarks[0]->isHidden());
    // The set is usable again and its names are free.
    EXPECT_NE(set->AddCtrl(kCtrlTextBox, QStringLiteral("code"), {}, 0, 0, 1000, 300), nullptr);
}

TEST(ControlItems, RemoveKeepsTheControlRemoveCtrlDoesNot)
{
    HostWindow host;
    auto set = host.NewSet();
    set->AddCtrl(kCtrlTextBox, QStringLiteral("a"), {}, 0, 0, 1000, 300);
    set->AddCtrl(kCtrlTextBox, QStringLiteral("b"), {}, 0, 0, 1000, 300);
    // Takes the item out of the set but leaves the widget on the window. The item for b then moves
    // up to position 1.
    EXPECT_TRUE(set->Remove(QStringLiteral("frameLinea")));
    EXPECT_NE(host.window.findChild<QLineEdit*>(QStringLiteral("frameLinea")), nullptr);
    // Position 1 is now b, because a was removed above. RemoveCtrl takes away the item together
    // with its widget.
    EXPECT_TRUE(set->RemoveCtrl(1));
    QApplication::processEvents();
    EXPECT_EQ(host.window.findChild<QLineEdit*>(QStringLiteral("frameLineb")), nullptr);
    EXPECT_EQ(set->Count(), 0);
    // An unknown key gives false and changes nothing.
    EXPECT_FALSE(set->RemoveCtrl(QStringLiteral("nothing")));
}

TEST(ControlItems, MoveStepMovesFieldsButtonsAndLabelsByRows)
{
    HostWindow host;
    auto set = host.NewSet();
    // MoveStep counts in rows of this height: -2 rows of 300 twips move everything up by 600, so
    // the label goes from 1230 to 630 and the field and button from 1180 to 580.
    set->RowHeight = 300;
    QWidget* label = set->AddCtrl(kCtrlLabel, QStringLiteral("vender"), QStringLiteral("供应商"), 120, 1230, 1000, 300);
    QWidget* field = set->AddCtrl(kCtrlTextBox, QStringLiteral("vender"), {}, 1020, 1180, 2000, 300);
    QWidget* button = set->AddCtrl(kCtrlButton, QStringLiteral("vender"), QStringLiteral("..."), 3020, 1180, 350, 300);
    set->MoveStep(-2);
    EXPECT_EQ(TwipsOf(label).top(), 630);
    EXPECT_EQ(TwipsOf(field).top(), 580);
    EXPECT_EQ(TwipsOf(button).top(), 580);
    // The pixel position has to match the new twips position converted as a whole, so rounding
    // does not add up over repeated moves.
    EXPECT_EQ(field->y(), grid::TwipsToPixels(580));
}

TEST(ControlItems, UpDownGoesUpTo10000)
{
    HostWindow host;
    auto set = host.NewSet();
    auto* upDown = qobject_cast<UpDown*>(set->AddCtrl(kCtrlUpDown, QStringLiteral("qty"), {}, 0, 0, 350, 300));
    ASSERT_NE(upDown, nullptr);
    EXPECT_EQ(upDown->Max(), 10000);
    // A value above the maximum is cut to 10000 instead of being refused.
    upDown->SetValue(20000);
    EXPECT_EQ(upDown->Value(), 10000);
}

TEST(ControlItems, ClearTextEmptiesTextAndComboItemsOnly)
{
    HostWindow host;
    auto set = host.NewSet();
    set->AddCtrl(kCtrlTextBox, QStringLiteral("code"), {}, 0, 0, 1000, 300);
    set->AddCtrl(kCtrlComboBox, QStringLiteral("skmode"), {}, 0, 0, 1000, 300);
    set->AddCtrl(kCtrlCheckBox, QStringLiteral("isstop"), QStringLiteral("停用"), 0, 0, 1000, 300);
    set->GetItem(QStringLiteral("code"))->SetText(QStringLiteral("A1"));
    ControlItem* combo = set->GetItem(QStringLiteral("skmode"));
    combo->cmbBox->addItem(QStringLiteral("现金"));
    combo->cmbBox->setCurrentIndex(0);
    set->GetItem(QStringLiteral("isstop"))->SetText(QStringLiteral("1"));
    // Text boxes become empty and combos lose their choice, with the index at -1. The check box
    // keeps its 1, so a caller that wants a blank form has to reset check boxes itself.
    set->ClearText();
    EXPECT_EQ(set->GetItem(QStringLiteral("code"))->Text(), QString());
    EXPECT_EQ(combo->Text(), QString());
    EXPECT_EQ(combo->cmbBox->currentIndex(), -1);
    EXPECT_EQ(set->GetItem(QStringLiteral("isstop"))->Text(), QStringLiteral("1"));
}

// Events reach the set once per control event, with the item.
class ControlEvents : public ::testing::Test {
protected:
    // The button shares the code of the first text box and the up-down that of the second, so
    // their log lines carry those field names, such as Click:code. The window is shown because
    // focus and keys need it.
    void SetUp() override
    {
        set = host.NewSet();
        set->AddCtrl(kCtrlTextBox, QStringLiteral("code"), {}, 0, 0, 1500, 300);
        set->AddCtrl(kCtrlTextBox, QStringLiteral("name"), {}, 0, 400, 1500, 300);
        set->AddCtrl(kCtrlComboBox, QStringLiteral("empman"), {}, 0, 800, 1500, 300);
        set->AddCtrl(kCtrlCheckBox, QStringLiteral("isstop"), QStringLiteral("停用"), 0, 1200, 1500, 300);
        set->AddCtrl(kCtrlButton, QStringLiteral("code"), QStringLiteral("..."), 1500, 0, 350, 300);
        set->AddCtrl(kCtrlUpDown, QStringLiteral("name"), {}, 1500, 400, 350, 300);
        host.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
        // Comes last, so events raised while the controls are built and shown do not get into the
        // log.
        connect();
    }
    // The QObject:: prefix below is needed, because a plain connect would find this method itself.
    void connect()
    {
        // Makes a slot for one signal that writes the signal's name and the item's field name, for
        // example Change:code.
        auto log = [this](const char* name) {
            return [this, name](ControlItem* item) { events << QString::fromLatin1(name) + QLatin1Char(':') + item->FieldName; };
        };
        // The set is also the context object of the connections, so they end when it is destroyed.
        QObject::connect(set.get(), &ControlItems::Change, set.get(), log("Change"));
        QObject::connect(set.get(), &ControlItems::Click, set.get(), log("Click"));
        QObject::connect(set.get(), &ControlItems::GotFocus, set.get(), log("GotFocus"));
        QObject::connect(set.get(), &ControlItems::LostFocus, set.get(), log("LostFocus"));
        QObject::connect(set.get(), &ControlItems::UpClick, set.get(), log("UpClick"));
        QObject::connect(set.get(), &ControlItems::DownClick, set.get(), log("DownClick"));
        // The character code is passed by reference and what the host leaves in it is what gets
        // typed. It is logged before it is changed, so typing a is logged as 97 although A arrives
        // in the box.
        QObject::connect(set.get(), &ControlItems::KeyPress, set.get(), [this](ControlItem* item, int& ascii) {
            events << QStringLiteral("KeyPress:%1:%2").arg(item->FieldName).arg(ascii);
            if (ascii == 'x')
                ascii = 0;  // the host refuses the character
            if (ascii == 'a')
                ascii = 'A';
        });
        QObject::connect(set.get(), &ControlItems::KeyDown, set.get(), [this](ControlItem* item, int& code, int&) {
            events << QStringLiteral("KeyDown:%1:%2").arg(item->FieldName).arg(code);
        });
        // Leaving a field is refused by setting cancel. The flag is read when the event comes, so
        // a test can change its mind between two attempts.
        QObject::connect(set.get(), &ControlItems::Validate, set.get(), [this](ControlItem* item, bool& cancel) {
            events << QStringLiteral("Validate:") + item->FieldName;
            cancel = refuseLeaving;
        });
    }
    QLineEdit* text(const char* code) { return host.window.findChild<QLineEdit*>(QStringLiteral("frameLine") + QLatin1String(code)); }

    HostWindow host;
    // Declared after host and so destroyed before it, while the widgets its items point to still
    // exist.
    std::unique_ptr<ControlItems> set;
    QStringList events;
    bool refuseLeaving = false;
};

TEST_F(ControlEvents, TypingInATextBoxRaisesKeysAndChange)
{
    text("code")->setFocus();
    QApplication::processEvents();
    // Drops the lines that came from setting the focus, since the list below is compared as a
    // whole.
    events.clear();
    QTest::keyClick(text("code"), Qt::Key_B);
    // The order is part of the rule: KeyDown with the key code 66, then KeyPress with the
    // character 98, a small b, and Change once the text has altered.
    EXPECT_EQ(events, (QStringList{QStringLiteral("KeyDown:code:66"), QStringLiteral("KeyPress:code:98"),
                                   QStringLiteral("Change:code")}));
    EXPECT_EQ(text("code")->text(), QStringLiteral("b"));
}

TEST_F(ControlEvents, HostCanRefuseOrReplaceACharacter)
{
    text("code")->setFocus();
    QTest::keyClicks(text("code"), QStringLiteral("xa"));
    // The x was set to 0 by the handler and does not arrive; the a was replaced, so A is the whole
    // text.
    EXPECT_EQ(text("code")->text(), QStringLiteral("A"));
}

TEST_F(ControlEvents, ComboTypingRaisesKeyPressButNoChange)
{
    ControlItem* combo = set->GetItem(QStringLiteral("empman"));
    // Cleared before the focus is set, because this test wants to see the GotFocus line as well.
    events.clear();
    combo->cmbBox->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(combo->cmbBox, QStringLiteral("z"));
    EXPECT_TRUE(events.contains(QStringLiteral("GotFocus:empman")));
    EXPECT_TRUE(events.contains(QStringLiteral("KeyPress:empman:122")));
    EXPECT_EQ(events.filter(QStringLiteral("Change")).size(), 0);
    // An editable combo hands its keys on to an inner line edit, so the count makes sure that one
    // keystroke is reported once.
    EXPECT_EQ(events.filter(QStringLiteral("KeyPress")).size(), 1);
}

TEST_F(ControlEvents, CheckBoxAndButtonClicksRaiseClickOnly)
{
    events.clear();
    QCheckBox* box = set->GetItem(QStringLiteral("isstop"))->chkBox;
    // Clicks near the left edge, on the tick box. The area of a QCheckBox that takes clicks can be
    // narrower than the widget, so the middle could miss it.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QTest::mouseClick(host.window.findChild<QPushButton*>(QStringLiteral("cmdframeLinecode")), Qt::LeftButton);
    // Focus lines are filtered out, as the clicks may move the focus. Neither a tick nor a button
    // press may add a Change or key line.
    EXPECT_EQ(events.filter(QRegularExpression(QStringLiteral("^(Click|Change|Key)"))), (QStringList{QStringLiteral("Click:isstop"), QStringLiteral("Click:code")}));
}

TEST_F(ControlEvents, UpDownArrowsRaiseTheirEvents)
{
    auto* upDown = host.window.findChild<UpDown*>(QStringLiteral("updframeLinename"));
    events.clear();
    QTest::mouseClick(upDown->UpButton(), Qt::LeftButton);
    QTest::mouseClick(upDown->DownButton(), Qt::LeftButton);
    // For each arrow the value changes first and the arrow's own event follows, so a handler for
    // UpClick or DownClick already sees the new value.
    EXPECT_EQ(events, (QStringList{QStringLiteral("Change:name"), QStringLiteral("UpClick:name"),
                                   QStringLiteral("Change:name"), QStringLiteral("DownClick:name")}));
}

TEST_F(ControlEvents, ValidateCanKeepTheFocus)
{
    text("code")->setFocus();
    QApplication::processEvents();
    events.clear();
    // Set after the focus is in the field, so the refusal applies to the attempt to leave below.
    refuseLeaving = true;
    text("name")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // A second round handles events that were queued during the first, such as the focus being
    // handed back.
    QApplication::processEvents();
    // A refused attempt leaves no trace but the Validate line: no LostFocus, and no focus event
    // for either field when the focus returns.
    EXPECT_EQ(events, QStringList{QStringLiteral("Validate:code")});
    EXPECT_TRUE(text("code")->hasFocus());

    refuseLeaving = false;
    events.clear();
    text("name")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Validate comes before LostFocus. The list is exact, so a text box that gains the focus adds
    // no GotFocus line, while the combo test above expects one for a combo.
    EXPECT_EQ(events, (QStringList{QStringLiteral("Validate:code"), QStringLiteral("LostFocus:code")}));
}

TEST_F(ControlEvents, RemovedItemsPassNothingOn)
{
    // Remove keeps the widget, so its text can still be set below, but its signals must no longer
    // reach the set.
    set->Remove(QStringLiteral("frameLinecode"));
    events.clear();
    text("code")->setText(QStringLiteral("z"));
    EXPECT_TRUE(events.isEmpty());
}

}  // namespace
