/*
 * Runs the picker launchers against two fake windows registered as dlgCustomer and frmGoods, so
 * the tests see which calls a launcher makes and in what order. A fake appends a short text to its
 * static list for the preparing calls it receives, and the tests compare that list. The lists and
 * the pointer to the goods window are static because the launcher creates the window itself. SetUp
 * empties the lists, and TearDown removes a goods window left open and puts the globals back.
 */
#include "forms/Pickers.h"
#include "lists/CmbList.h"

#include "foundation/Globals.h"
#include "shell/WindowClasses.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QShowEvent>
#include <QVariant>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace pickerlaunch {

// A records window that notes how it was prepared and closes when shown.
class FakeRecords : public QDialog {
    Q_OBJECT
public:
    static inline QStringList calls;
    using QDialog::QDialog;
    // Q_INVOKABLE lets these methods be called by name through the meta-object, which also needs
    // Q_OBJECT above and the moc include at the end of the file.
    Q_INVOKABLE void Init(int kind, QObject* parent) { calls << QStringLiteral("Init%1").arg(kind); (void)parent; }
    Q_INVOKABLE void InitEx(int id, const QString& table, QObject*) { calls << QStringLiteral("InitEx%1%2").arg(id).arg(table); }
    Q_INVOKABLE void SetHideToolBar(int v) { calls << QStringLiteral("Hide%1").arg(v); }
    Q_INVOKABLE void SetShowProp(bool v) { calls << QStringLiteral("Prop%1").arg(v); }
    Q_INVOKABLE void SetShowNav(bool v) { calls << QStringLiteral("Nav%1").arg(v); }
    Q_INVOKABLE void SetMulInsert(int v) { calls << QStringLiteral("Mul%1").arg(v); }

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        // The dialog ends from the event loop and not inside the show event: exec() shows the
        // dialog before it starts its loop, so an earlier done() would find no loop to end.
        QTimer::singleShot(0, this, [this] { done(0); });
    }
};

// A goods window that notes how it was prepared; closes itself when asked to.
class FakeGoods : public QWidget {
    Q_OBJECT
public:
    static inline QStringList calls;
    static inline bool closeWhenShown = false;
    // Becomes null when the widget is destroyed, so the tests can tell a released window from one
    // that is only closed.
    static inline QPointer<FakeGoods> last;
    explicit FakeGoods(QWidget* owner) : QWidget(owner, Qt::Window) { last = this; }
    Q_INVOKABLE void Init(int kind, QObject*, const QVariant&) { calls << QStringLiteral("Init%1").arg(kind); }
    Q_INVOKABLE void SetEditTextBox() { calls << QStringLiteral("EditTextBox"); }

protected:
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        calls << (isModal() ? QStringLiteral("modal") : QStringLiteral("modeless"));
        if (closeWhenShown)
            QTimer::singleShot(0, this, [this] { close(); });
    }
};

class PickerLaunch : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell::RegisterWindowClass(QStringLiteral("dlgCustomer"), [](QWidget* owner) { return new FakeRecords(owner); });
        shell::RegisterWindowClass(QStringLiteral("frmGoods"), [](QWidget* owner) { return new FakeGoods(owner); });
        FakeRecords::calls.clear();
        FakeGoods::calls.clear();
        gUseMember = 0;
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so this also fits the tests where the goods window
        // is already gone or was never made.
        delete FakeGoods::last.data();
        gSoftID = 60;
        gUseMember = 0;
    }
};

TEST_F(PickerLaunch, EachLauncherPreparesTheRecordsWindowItsWay)
{
    QWidget caller;
    forms::ShowVenderPicker(&caller, 0);
    EXPECT_EQ(FakeRecords::calls, (QStringList{"Init1", "Hide1", "Prop0", "Mul0"}));
    FakeRecords::calls.clear();
    forms::ShowEmployeePicker(&caller, 1);
    EXPECT_EQ(FakeRecords::calls, (QStringList{"Init7", "Prop0", "Mul1"}));  // toolbar stays
    FakeRecords::calls.clear();
    forms::ShowDBTblPicker(&caller);
    EXPECT_EQ(FakeRecords::calls, (QStringList{"InitEx4018DBTblList", "Nav1", "Hide1", "Prop0"}));
    FakeRecords::calls.clear();
    forms::ShowCustomerPicker(&caller, 0);
    EXPECT_EQ(FakeRecords::calls.first(), QStringLiteral("Init2"));
    // Edition 22 shows members from then on.
    gSoftID = 22;
    // Init2 turns into Init3 under edition 22 and must stay Init3 after gSoftID is 60 again, so
    // the three calls depend on their order.
    FakeRecords::calls.clear();
    forms::ShowCustomerPicker(&caller, 0);
    EXPECT_EQ(FakeRecords::calls.first(), QStringLiteral("Init3"));
    gSoftID = 60;
    FakeRecords::calls.clear();
    forms::ShowCustomerPicker(&caller, 0);
    EXPECT_EQ(FakeRecords::calls.first(), QStringLiteral("Init3"));
}

// Mode 1 waits for the goods window and releases it; mode 0 returns at once
// and leaves it open for further picks, released when the person closes it.
TEST_F(PickerLaunch, TheGoodsPickerIsModalOrLeftOpen)
{
    QWidget caller;
    FakeGoods::closeWhenShown = true;
    forms::ShowGoodsPicker(&caller, 1);
    EXPECT_EQ(FakeGoods::calls, (QStringList{"Init1", "EditTextBox", "modal"}));
    // A deferred delete is not carried out by simply returning from the launcher, so it is
    // delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(FakeGoods::last.isNull());

    FakeGoods::closeWhenShown = false;
    FakeGoods::calls.clear();
    forms::ShowGoodsPicker(&caller, 0);
    EXPECT_EQ(FakeGoods::calls, (QStringList{"Init1", "EditTextBox", "modeless"}));
    ASSERT_FALSE(FakeGoods::last.isNull());
    EXPECT_TRUE(FakeGoods::last->isVisible());
    FakeGoods::last->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(FakeGoods::last.isNull());
}

}  // namespace pickerlaunch

#include "PickerLaunchTest.moc"
