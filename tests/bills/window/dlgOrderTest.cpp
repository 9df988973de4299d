// The bill window driven as a person would: opening every bill kind of the
// shop from its command, filling the head, saving with lines, browsing,
// auditing, deleting, voiding, closing with unsaved changes, and rights.
#include "bills/BillOps.h"
#include "bills/FollowUpMenu.h"
#include "bills/window/OrderArg.h"
#include "bills/window/ReportRequisition.h"
#include "platform/grid/Grid.h"
#include "bills/lines/OrderLines.h"
#include "forms/ControlItem.h"
#include "bills/window/OrderPartyFill.h"
#include "bills/window/OrderPrintJob.h"
#include "foundation/Globals.h"
#include "goods/MtlArg.h"
#include "goods/MtlLookup.h"
#include "foundation/NumberText.h"
#include "lists/UnitMoney.h"
#include "lists/dlgInput.h"
#include "print/PrintData.h"
#include "print/frmPreview.h"
#include "foundation/CalendarDrop.h"
#include "foundation/SettingsStore.h"
#include "foundation/ToolbarIcons.h"
#include "shell/Dispatcher.h"
#include "shell/WindowProtocol.h"
#include "shell/WindowClasses.h"
#include "shell/frmPlaceholder.h"
#include "startup/MachineSettings.h"
#include "startup/ParmSet.h"
#include "tests/bills/window/BillWindowEnv.h"
#include "tests/support/Placeholders.h"
#include "tests/support/PdfPrinter.h"
#include "tests/support/ReadyEvents.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QMenu>
#include <QStringList>
#include <QCheckBox>
#include <QColor>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QDialog>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <QTableView>
#include <QTimer>
#include <QShowEvent>

using billwin::Messages;

namespace {

// Each TEST_P below runs once per entry of testdb::Backends(), through the instantiation near the
// end of the file. The fixture adds a single thing to its base: a stored sale that several tests
// start from, so that they need not repeat its filling.
class BillWindowTest : public billwin::BillWindow {
protected:
    // A stored sales issue of one line.
    dlgOrder& SavedSale()
    {
        // The customer and the issuing warehouse are set first because the save of a sales issue
        // refuses a bill that lacks either. One piece of G2 at 60 is enough to give the bill a
        // line.
        dlgOrder& w = Open(41, 1084);
        Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
        Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
        // An ASSERT returns from a void function and cannot stand in one that returns a reference,
        // so a refused save is recorded here and the caller goes on with an unsaved window.
        EXPECT_TRUE(Save(w, Goods(QStringLiteral("G2"), 1, 60)));
        // Takes the save's own message away. The callers compare the whole list of messages, and
        // one left over from here would make their comparisons fail.
        Messages();
        return w;
    }
};

// Prints are marked and taken from the shipped templates while it lives.
struct PrintSettings {
    // Both members are filled by their initialisers, which run before the constructor's body. They
    // therefore hold the values from before the body writes to the globals; assigning them after
    // those writes would keep the wrong ones.
    const int exec = gPrintExec;
    const QString rpt = gDftPathRpt;
    PrintSettings()
    {
        gPrintExec = 1;
        // The directory macro is joined to the path while compiling, so it has to expand to a
        // plain string literal.
        gDftPathRpt = QStringLiteral(SHOP_SOURCE_DIR "/data/report");
    }
    // Restores on every way out of the test, a failed ASSERT included. That works for a named
    // local object; an unnamed temporary would put the old values back before the test had printed
    // anything.
    ~PrintSettings()
    {
        gPrintExec = exec;
        gDftPathRpt = rpt;
    }
};

// Prints the bill at once into a PDF file.
void PrintDirectTo(dlgOrder& w, const QString& file)
{
    // The target file is set before the click and emptied after it, so a later print of the same
    // test does not land in this file. The direct-print box stays checked on the window
    // afterwards. Its object name is looked up exactly as written here, double i included.
    testprint::PrintToFile(file);
    w.findChild<QCheckBox*>(QStringLiteral("chkPriintDirect"))->setChecked(true);
    w.ClickButton(QStringLiteral("PrintPreview"));
    testprint::PrintToFile(QString());
}

// The new-bill commands of the shop and the kinds they open.
TEST_P(BillWindowTest, EveryNewBillCommandOpensTheWindowOnItsKind)
{
    // Each row holds the command, the kind it must open and the caption that kind shows. The
    // captions are UTF-8 text and are converted with fromUtf8 before they are compared.
    const struct {
        int command;
        int kind;
        const char* caption;
    } cases[] = {
        {1221, 1, "采购订单"},   {1083, 2, "销售订单"},   {1604, 3, "销售报价单"}, {1603, 5, "采购报价单"},
        {1078, 31, "采购入库单"}, {1080, 33, "采购退货单"}, {1079, 35, "估价入库单"}, {1081, 36, "现款采购单"},
        {1084, 41, "销售出库单"}, {1086, 42, "销售退货单"}, {1087, 43, "委托代销单"}, {1089, 44, "现款销售单"},
        {1088, 45, "代销结算单"}, {1090, 51, "领料单"},     {1047, 52, "退料单"},     {1091, 53, "生产入库单"},
        {1049, 54, "存货调价单"}, {1051, 55, "库存变更单"}, {1093, 56, "库存盘点单"}, {1094, 57, "库存调拨单"},
        {1092, 58, "组装拆卸单"}, {1063, 61, "费用开支单"}, {1064, 62, "银行存取款单"}, {1095, 63, "其他收入单"},
        {1268, 64, "其他支出单"}, {1082, 71, "采购付款单"}, {1085, 81, "销售收款单"},
    };
    for (const auto& c : cases) {
        // The window is reached through the dispatcher's table, not built directly, so a command
        // that has lost its row fails here too.
        const shell::DispatchRow* row = shell::FindDispatchRow(c.command);
        ASSERT_NE(row, nullptr) << c.command;
        // A row's run reports by its returned text; an empty one means that the command went
        // through.
        EXPECT_EQ(row->run(c.command), QString()) << c.command;
        auto* w = qobject_cast<dlgOrder*>(shell::GetActiveFormByName(QStringLiteral("dlgOrder")));
        ASSERT_NE(w, nullptr) << c.command;
        EXPECT_EQ(w->Kind().id, c.kind) << c.command;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption)) << c.command;
        // The window keeps the number of the command that opened it. The rights test further down
        // denies rights under that same number, so a window opened with another one would be
        // checked against other rights.
        EXPECT_EQ(w->GetMsgID(), c.command);
        ASSERT_NE(w->Head(), nullptr) << c.command;
        EXPECT_GT(w->Head()->Count(), 3) << c.command;
        EXPECT_FALSE(w->txtCode->text().isEmpty()) << c.command;  // a new bill with its proposed number
        EXPECT_FALSE(w->Changed()) << c.command;
        // The size columns are not offered.
        EXPECT_FALSE(w->findChild<QCheckBox*>(QStringLiteral("chkGCLInPutType"))->isVisible()) << c.command;
        // Unloaded before the next command runs, since the window is looked up by its class name:
        // one left behind could be found in place of the new one. The events processed after it
        // let the closing finish first.
        EXPECT_TRUE(shell::UnloadWindow(w)) << c.command;
        QApplication::processEvents();
    }
    // Checked once, after the loop, so a message shown while opening or closing one of the kinds
    // fails the test even though it is not tied to a command.
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
}

// A new bill that nobody touched closes without asking whether to save it,
// whatever its kind, also once what its showing set going has run.
TEST_P(BillWindowTest, AnUntouchedNewBillClosesWithoutAQuestion)
{
    for (const int command : {1221, 1083, 1078, 1084, 1090, 1049, 1055, 1093, 1094, 1092, 1063, 1062, 1082, 1085}) {
        const shell::DispatchRow* row = shell::FindDispatchRow(command);
        // A command without a dispatch row is passed over instead of failing, so a number in the
        // list that is not registered costs that one case and nothing else.
        if (!row)
            continue;
        ASSERT_EQ(row->run(command), QString()) << command;
        auto* w = qobject_cast<dlgOrder*>(shell::GetActiveFormByName(QStringLiteral("dlgOrder")));
        ASSERT_NE(w, nullptr) << command;
        // Part of what could mark a bill as changed runs only after the window is on screen. The
        // test waits for that and then runs the pending events; reading the flag earlier would
        // pass without having tested this work.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << command;
        testenv::RunReadyEvents();
        EXPECT_FALSE(w->Changed()) << command;
        // Drops what opening the window may have shown, so that the check after the close sees the
        // close's own messages alone.
        msgbox::TakeShown();
        EXPECT_TRUE(w->close()) << command;
        EXPECT_TRUE(Messages().isEmpty()) << command << " " << Messages().join(QLatin1Char('\n')).toStdString();
        QApplication::processEvents();
    }
    // An assembly bill whose head fields a person passes through, typing
    // nothing, is untouched still; one typed into is changed.
    for (const bool typed : {false, true}) {
        // The two rounds differ only in the text typed into Remark. The first proves that moving
        // through the fields changes nothing, the second that the same walk does count once there
        // is input.
        SCOPED_TRACE(typed ? "typed" : "passed through");
        const shell::DispatchRow* row = shell::FindDispatchRow(1092);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->run(1092), QString());
        auto* w = qobject_cast<dlgOrder*>(shell::GetActiveFormByName(QStringLiteral("dlgOrder")));
        ASSERT_NE(w, nullptr);
        // Focus moves between fields only in an active window. Without the wait, the setFocus
        // calls below might not run what the fields do on being entered and left.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        for (const char* field : {"CLCode", "Amount", "Price", "Remark"}) {
            forms::ControlItem* item = w->Field(QString::fromLatin1(field));
            ASSERT_NE(item, nullptr) << field;
            ASSERT_NE(item->txtBox, nullptr) << field;
            // Giving the focus to one field takes it from the one before, so each step also runs
            // the leaving of the previous field, where a value might be written back and mistaken
            // for a change.
            item->txtBox->setFocus();
            QApplication::processEvents();
            // Only the last of the four fields gets text. In the typed round the other three are
            // still merely passed through, so the change can come from Remark alone.
            if (typed && QByteArray(field) == "Remark")
                QTest::keyClicks(item->txtBox, QStringLiteral("note"));
        }
        // Remark is the last field of the walk; moving on into the line grid makes sure that it is
        // left as well before the flag is read.
        w->Lines()->grdPage->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(w->Changed(), typed);
        // The answer is scripted in both rounds, but only the typed one should use it. The count
        // of messages below tells whether the question came: none when passed through, one when
        // typed.
        msgbox::ScriptAnswers({msgbox::Answer::No});
        EXPECT_TRUE(w->close());
        const QStringList asked = Messages();
        EXPECT_EQ(asked.size(), typed ? 1 : 0) << asked.join(QLatin1Char('\n')).toStdString();
        QApplication::processEvents();
    }
}

// The reference button shows where the kind takes a bill over, not on a
// purchase order; the 审核 button keeps its menu only on a purchase request,
// whose review is its entry.
TEST_P(BillWindowTest, TheReferenceAndAuditButtonsFollowTheKind)
{
    const struct {
        int kind, command;
        const char* reference;  // the reference button's caption, empty when hidden
        bool auditMenu;
    } cases[] = {{1, 1221, "", false}, {41, 1084, "引用销售订单", false}, {9, 1611, "", true}};
    // For kind 41 the reference button must be visible and read 引用销售订单; for kinds 1 and 9 the
    // caption in the table is empty, which stands for a hidden button and skips the text check.
    for (const auto& c : cases) {
        dlgOrder& w = Open(c.kind, c.command);
        QApplication::processEvents();
        const QToolButton* rel = w.Lines()->btnRelOrder;
        const QString reference = QString::fromUtf8(c.reference);
        EXPECT_EQ(rel->isVisible(), !reference.isEmpty()) << c.kind;
        if (!reference.isEmpty()) {
            EXPECT_EQ(rel->text(), reference);
        }
        const QToolButton* audit = w.Button(QStringLiteral("Audit"));
        // The presence of a menu is compared with the table for each kind, so a menu that stays
        // behind on kind 1 or 41 fails as much as one missing on kind 9.
        EXPECT_EQ(audit->menu() != nullptr, c.auditMenu) << c.kind;
        if (c.auditMenu) {
            EXPECT_EQ(audit->menu()->actions().value(0)->text(), QStringLiteral("评审"));
        }
    }
}

// The toolbars show the shared picture of each button's key above its caption.
TEST_P(BillWindowTest, ToolbarButtonsShowTheirPictures)
{
    dlgOrder& w = Open(41, 1084);
    for (const char* key : {"Add", "Edit", "Delete", "First", "Last", "Excel", "Audit", "Oper", "Set", "Design", "Save",
                            "OK", "Exit", "SaveAdd", "PrintPreview"}) {
        QToolButton* b = w.Button(QString::fromLatin1(key));
        ASSERT_NE(b, nullptr) << key;
        // Equal cache keys mean that both icons are copies of the same one. A picture that merely
        // looks the same, loaded a second time, would have another key, so this also shows that
        // the window uses the shared icon.
        EXPECT_EQ(b->icon().cacheKey(), ToolbarIcon(QString::fromLatin1(key)).cacheKey()) << key;
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon) << key;
    }
    QToolBar* lines = w.Lines()->tbrProp;
    // In the line toolbar Add, Edit and Delete are actions, while Import and Excel are tool
    // buttons placed on it. They have to be searched for by different types, hence the two loops.
    for (const char* key : {"Add", "Edit", "Delete"}) {
        QAction* a = lines->findChild<QAction*>(QString::fromLatin1(key));
        ASSERT_NE(a, nullptr) << key;
        EXPECT_FALSE(a->icon().isNull()) << key;
    }
    for (const char* key : {"Import", "Excel"}) {
        auto* b = lines->findChild<QToolButton*>(QString::fromLatin1(key));
        ASSERT_NE(b, nullptr) << key;
        EXPECT_FALSE(b->icon().isNull()) << key;
        // A button put on the toolbar as a widget has its own style setting, so it is compared
        // with the toolbar's to keep it in line with the buttons the toolbar makes for its
        // actions.
        EXPECT_EQ(b->toolButtonStyle(), lines->toolButtonStyle()) << key;
    }
}

TEST_P(BillWindowTest, AnUnknownKindOrInputModeGivesAMessageAndNoWindow)
{
    // Init is called directly on a window that is not shown. A kind it does not know makes it
    // return false with one message that names the number, here 999.
    dlgOrder w;
    EXPECT_FALSE(w.Init(QVariant(), 999, 0, 0, QString()));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("单据类型[999]不存在！")});
    // The input mode is stored per kind, under a key that ends in the kind's number, so this
    // setting touches sales issues alone. The value 7 is refused with one message.
    SaveSettingValue(QStringLiteral("dlgOrderInputMode41"), 7);
    EXPECT_FALSE(w.Init(QVariant(), 41, 0, 0, QString()));
    EXPECT_EQ(Messages().size(), 1);
    // With the mode set to 1 the same object is initialised again and succeeds. A refused Init
    // must therefore leave the window in a state from which a later Init can start.
    SaveSettingValue(QStringLiteral("dlgOrderInputMode41"), 1);
    EXPECT_TRUE(w.Init(QVariant(), 41, 0, 0, QString()));
}

TEST_P(BillWindowTest, AReceiptAndAnIssueAreSavedWithNumbersStockAndMessages)
{
    // Three saves move the stock of G1 in 门店仓: the receipt brings 5, the issue takes 2 and leaves
    // 3, and the issue changed from 2 to 1 leaves 4.
    dlgOrder& in = Open(31, 1078);
    Set(in, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
    Set(in, QStringLiteral("inck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(in, Goods(QStringLiteral("G1"), 5, 50)));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("已经成功保存到数据库中!")});
    const QString receipt = in.txtCode->text();
    EXPECT_TRUE(receipt.startsWith(QStringLiteral("CGRK"))) << receipt.toStdString();
    // Only the vendor's name was put into the field; the save finds the code V01 for it. The
    // vendor's code is stored in CustomerCode, the same column that holds the customer's code on
    // the issue below.
    EXPECT_EQ(Value(QStringLiteral("Select CustomerCode From JXC_IOCK Where Code=?"), {receipt}), QStringLiteral("V01"));
    EXPECT_EQ(Value(QStringLiteral("Select InCK From JXC_IOCK Where Code=?"), {receipt}), QStringLiteral("门店仓"));
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode=?"), {receipt}), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(Stock(QStringLiteral("门店仓"), QStringLiteral("G1")), 5);
    EXPECT_FALSE(in.Changed());
    // An ID of 0 marks a bill that was never stored, so the window's own order must have taken
    // over the new ID once the save is through.
    EXPECT_NE(in.Order()->ID, 0);

    dlgOrder& out = Open(41, 1084);
    Set(out, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(out, QStringLiteral("outck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(out, Goods(QStringLiteral("G1"), 2, 100)));
    Messages();
    const QString issue = out.txtCode->text();
    EXPECT_TRUE(issue.startsWith(QStringLiteral("XSCK")));
    EXPECT_EQ(Value(QStringLiteral("Select CustomerCode From JXC_IOCK Where Code=?"), {issue}), QStringLiteral("C01"));
    // The total is 2 pieces at 100, which makes 200. None of it is paid, so the label below shows
    // the same 200 as still open.
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code=?"), {issue}).toDouble(), 200);
    EXPECT_DOUBLE_EQ(Stock(QStringLiteral("门店仓"), QStringLiteral("G1")), 3);
    EXPECT_EQ(out.lblSFK->text(), QStringLiteral("未收付款：200"));

    // Saving again is a modification of the stored bill.
    Set(out, QStringLiteral("remark"), QStringLiteral("加急"));
    // The stored line of 2 is replaced by one of 1. The stock first has to get the old 2 back and
    // then lose 1: 3 + 2 - 1 = 4. Taking the new quantity without returning the old one would
    // leave 2.
    ASSERT_TRUE(Save(out, Goods(QStringLiteral("G1"), 1, 100)));
    // The text differs from that of a first save, 已经成功保存到数据库中!, so it also tells that the window
    // took the second save for a modification. The unchanged number below confirms it.
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("保存或修改单据成功！")});
    EXPECT_EQ(out.txtCode->text(), issue);
    EXPECT_EQ(Value(QStringLiteral("Select Remark From JXC_IOCK Where Code=?"), {issue}), QStringLiteral("加急"));
    EXPECT_DOUBLE_EQ(Stock(QStringLiteral("门店仓"), QStringLiteral("G1")), 4);
}

// A new bill saved shows its head as stored, every column as a read of it
// gives it, without reading it again after the save has ended.
TEST_P(BillWindowTest, ASavedBillShowsItsStoredHeadWithoutReadingItAgain)
{
    dlgOrder& w = Open(41, 1084);
    Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    Set(w, QStringLiteral("remark"), QStringLiteral("加急"));
    // The hook writes into this local list, so it has to be taken off again before the list goes
    // away.
    QStringList sent;
    db::Connection::SetStatementHook([&sent](const QString& sql) { sent << sql; });
    // The result is kept and asserted only after the hook is removed. An ASSERT around the save
    // itself would leave the test on failure with the hook still pointing at a list that no longer
    // exists.
    const bool saved = Save(w, Goods(QStringLiteral("G1"), 2, 100));
    db::Connection::SetStatementHook({});
    ASSERT_TRUE(saved);
    Messages();
    ASSERT_FALSE(sent.isEmpty());
    qsizetype commit = -1;
    // Keeps the index of the last commit, not the first, since saving may commit more than once.
    // What was sent after that index is what the window did once the save had ended.
    for (qsizetype i = 0; i < sent.size(); ++i)
        if (testdb::IsCommit(sent[i]))
            commit = i;
    ASSERT_GE(commit, 0) << sent.join(QLatin1Char('\n')).toStdString();
    // What the window reads afterwards (its lines, the statistics' look) reads no head.
    static const QRegularExpression headRead(QStringLiteral("From JXC_IOCK\\s+Where"),
                                             QRegularExpression::CaseInsensitiveOption);
    // The pattern wants white space right after JXC_IOCK, so a read of the line table JXC_IOCKCJB
    // does not match and stays allowed; a read of a head by its key would match.
    for (const QString& sql : sent.mid(commit + 1))
        EXPECT_FALSE(headRead.match(sql).hasMatch()) << sql.toStdString();
    const QString code = w.txtCode->text();
    // A second, independent read of the same bill gives the values to compare with. The window's
    // order must equal it although the window itself read nothing.
    BillOps ops(*gDbAdo, EngineOptions{});
    clsOrder read;
    ASSERT_TRUE(ops.Load(read, 41, code, true));
    const clsOrder& shown = *w.Order();
    EXPECT_EQ(shown.ID, read.ID);
    EXPECT_EQ(shown.Agio, read.Agio);
    // The columns come from the database and not from a list in the test, so a column added to the
    // head table later is compared without a change here.
    for (const QString& column : gDbAdo->TableColumns(QStringLiteral("JXC_IOCK"))) {
        SCOPED_TRACE(column.toStdString());
        EXPECT_EQ(shown.ColumnText(column), read.ColumnText(column));
    }
    EXPECT_EQ(Get(w, QStringLiteral("remark")), QStringLiteral("加急"));
    EXPECT_FALSE(w.Changed());
}

// With labels scanned beside the lines, the anti-counterfeit codes are
// stored in the bill's own save, under the number the save gives it.
TEST_P(BillWindowTest, LabelCodesAreStoredWithTheNewBill)
{
    dlgOrder& in = Open(31, 1078);
    Set(in, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
    Set(in, QStringLiteral("inck"), QStringLiteral("门店仓"));
    bills::OrderLines& lines = *in.Lines();
    // Both switches are set on the line area directly, so the test does not depend on any stored
    // setting for the scanning of labels.
    lines.mBarCodeMode = 1;
    lines.mShowTMInput = 1;
    grid::Grid& d = *lines.grdDetail;
    // The grid counts its fixed header rows in Rows. One more than FixedRows therefore gives
    // exactly one row for data, and its index is FixedRows itself.
    d.SetRows(d.FixedRows() + 1);
    const int row = d.FixedRows();
    d.SetTextMatrix(row, d.ColIndex(QStringLiteral("CLCode")), QStringLiteral("G1"));
    d.SetTextMatrix(row, d.ColIndex(QStringLiteral("AntiCode")), QStringLiteral("A0001"));
    // The label's quantity of 5 agrees with the 5 pieces of the bill's line, so that labels and
    // line describe the same goods.
    d.SetTextMatrix(row, d.ColIndex(QStringLiteral("Amount")), QStringLiteral("5"));
    ASSERT_TRUE(Save(in, Goods(QStringLiteral("G1"), 5, 50)));
    const QString receipt = in.txtCode->text();
    ASSERT_FALSE(receipt.isEmpty());
    // The code is looked up under the number that the window shows after the save. A label stored
    // under another number, or not in this save, would not be found.
    EXPECT_EQ(Value(QStringLiteral("Select AntiCode From JXC_IOCKCJBAnti Where BillCode=?"), {receipt}),
              QStringLiteral("A0001"));
}

TEST_P(BillWindowTest, AFailedSaveKeepsTheInputAndTheChangedFlag)
{
    dlgOrder& w = Open(41, 1084);
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    Set(w, QStringLiteral("remark"), QStringLiteral("先别丢"));
    // The proposed number is remembered so that the test can tell a refused save from one that has
    // already taken or renewed a number.
    const QString proposed = w.txtCode->text();
    EXPECT_FALSE(Save(w, Goods(QStringLiteral("G1"), 1, 100)));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("请选择客户！")});
    EXPECT_TRUE(w.Changed());
    EXPECT_EQ(Get(w, QStringLiteral("remark")), QStringLiteral("先别丢"));
    EXPECT_EQ(w.txtCode->text(), proposed);
    // The test's database starts without stock bills, so a count over the whole table is enough to
    // show that no head was left behind by the refused save.
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK")), QStringLiteral("0"));

    // No lines: refused before the required fields.
    Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
    EXPECT_FALSE(Save(w, BillLines{}));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("单据没有数据，将无法保存！")});
    EXPECT_TRUE(w.Changed());
}

TEST_P(BillWindowTest, NavigationStepsThroughTheStoredBillsOfTheKind)
{
    // Three receipts of 1, 2 and 3 pieces are stored in turn. The first uses the new bill the
    // window opens with, so Add is clicked only from the second on.
    dlgOrder& w = Open(31, 1078);
    QStringList codes;
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            w.ClickButton(QStringLiteral("Add"));
        Set(w, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
        Set(w, QStringLiteral("inck"), QStringLiteral("门店仓"));
        ASSERT_TRUE(Save(w, Goods(QStringLiteral("G1"), 1 + i, 50)));
        codes << w.txtCode->text();
    }
    Messages();
    EXPECT_EQ(codes.size(), 3);
    // removeDuplicates returns how many entries it took out; 0 means that the three bills got
    // three different numbers. The steps below need that, since they recognise a bill by its
    // number.
    EXPECT_EQ(codes.removeDuplicates(), 0);
    w.ClickButton(QStringLiteral("First"));
    EXPECT_EQ(w.txtCode->text(), codes[0]);
    w.ClickButton(QStringLiteral("Pre"));
    // A step beyond the end gives a message and leaves the window on its bill, which is why the
    // number is read again after it.
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("已经是最前项了")});
    EXPECT_EQ(w.txtCode->text(), codes[0]);
    w.ClickButton(QStringLiteral("Next"));
    EXPECT_EQ(w.txtCode->text(), codes[1]);
    w.ClickButton(QStringLiteral("Last"));
    EXPECT_EQ(w.txtCode->text(), codes[2]);
    w.ClickButton(QStringLiteral("Next"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("已经是最后项了")});
    // A new, unsaved bill: Pre shows the last bill, Next does nothing.
    w.ClickButton(QStringLiteral("Add"));
    // On a bill that is not stored there is no following one, so Next stays silent. It must not
    // give the message about the last bill either, as the empty list below shows.
    w.ClickButton(QStringLiteral("Next"));
    EXPECT_TRUE(Messages().isEmpty());
    w.ClickButton(QStringLiteral("Pre"));
    EXPECT_EQ(w.txtCode->text(), codes[2]);
    EXPECT_EQ(Get(w, QStringLiteral("vender")), QStringLiteral("明光眼镜厂"));

    // Unsaved changes: the question comes first, naming the stored bill as the current one; No keeps
    // the database as it was.
    Set(w, QStringLiteral("remark"), QStringLiteral("改了"));
    msgbox::ScriptAnswers({msgbox::Answer::No});
    w.ClickButton(QStringLiteral("First"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("单据已经改变，是否保存当前单据?")});
    // Answering No lets the window go on without saving. The change was made on the third bill, so
    // it is that bill's row which must still lack the new remark.
    EXPECT_NE(Value(QStringLiteral("Select Remark From JXC_IOCK Where Code=?"), {codes[2]}), QStringLiteral("改了"));
    // A new bill changed and left is asked about as a new one.
    w.ClickButton(QStringLiteral("Add"));
    Set(w, QStringLiteral("remark"), QStringLiteral("新的"));
    msgbox::ScriptAnswers({msgbox::Answer::No});
    w.ClickButton(QStringLiteral("Pre"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("单据已经改变，是否保存新单据?")});
    EXPECT_NE(Value(QStringLiteral("Select Remark From JXC_IOCK Where Code=?"), {codes[2]}), QStringLiteral("改了"));
}

TEST_P(BillWindowTest, OwnBillsOnlyWhenTheAccountSetSaysSo)
{
    dlgOrder& w = Open(31, 1078);
    Set(w, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
    Set(w, QStringLiteral("inck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G1"), 1, 50)));
    Messages();
    // Handing all stored bills to another user makes the logged-in one the owner of none, so a
    // search limited to the own bills must come back empty.
    Exec(QStringLiteral("Update JXC_IOCK Set BillMan='other'"));
    const int was = gOnlySeeMe;
    gOnlySeeMe = 1;
    // Position 5 is the right that the audit button tests elsewhere in this file. It is taken away
    // together with setting the global, and with both in force the other user's bill is no longer
    // found.
    Deny(1078, 5);
    // The window still shows the bill it has just saved. Going to a new one first makes Last
    // search the database again.
    w.ClickButton(QStringLiteral("Add"));
    w.ClickButton(QStringLiteral("Last"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("数据库中不存在记录！")});
    gOnlySeeMe = was;
}

// The audit label is hidden by the opening of a quotation, a member's
// consumption, a points exchange or a spectacles order; showing a bill hides
// it again only on a member's consumption, and never brings back a label
// something else hid.
TEST_P(BillWindowTest, OnlyTheOpeningAndAMembersConsumptionHideTheAuditLabel)
{
    for (const int kind : {3, 46, 47, 48, 41}) {
        dlgOrder& w = Open(kind, 0);
        // isHidden tells whether the label itself was hidden, whatever the state of its parents.
        // For the first four kinds it must be hidden, for 41 it must not.
        EXPECT_EQ(w.lblFlag->isHidden(), kind != 41) << kind;
    }
    dlgOrder& w = Open(41, 1084);
    w.lblFlag->hide();
    Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G2"), 1, 60)));
    // The save shows the bill again and so writes the audit state into the label. The text is
    // therefore up to date while the label stays hidden, which proves that the showing ran and
    // left the visibility alone.
    EXPECT_EQ(w.lblFlag->text(), QStringLiteral("未审核"));
    EXPECT_TRUE(w.lblFlag->isHidden());
}

TEST_P(BillWindowTest, AuditDeleteAndVoid)
{
    dlgOrder& w = Open(41, 1084);
    Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G2"), 3, 60)));
    // Two bills are needed: the second is audited and deleted, and the first is where the window
    // has to end up after the deletion.
    const QString first = w.txtCode->text();
    w.ClickButton(QStringLiteral("Add"));
    Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G2"), 1, 60)));
    const QString second = w.txtCode->text();
    Messages();

    w.ClickButton(QStringLiteral("Audit"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("单据审核成功！")});
    EXPECT_EQ(Value(QStringLiteral("Select CheckFlag From JXC_IOCK Where Code=?"), {second}), QStringLiteral("1"));
    EXPECT_EQ(w.lblFlag->text(), QStringLiteral("已审核"));
    // The same button audits and takes the audit back. Its caption follows the state of the bill,
    // so the next click on it is the un-audit.
    EXPECT_EQ(w.Button(QStringLiteral("Audit"))->text(), QStringLiteral("反审"));
    EXPECT_EQ(w.txtAuthMan->text(), QStringLiteral("admin"));
    w.ClickButton(QStringLiteral("Audit"));
    EXPECT_EQ(Messages().size(), 1);

    // An audited bill is saved nowhere and deleted nowhere.
    w.ClickButton(QStringLiteral("Audit"));
    Messages();
    EXPECT_FALSE(Save(w, Goods(QStringLiteral("G2"), 1, 60)));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("单据已经审核过，不能修改!")});
    w.ClickButton(QStringLiteral("Delete"));
    // One message and no question: the refusal comes before the user is asked whether to delete.
    // No answer is scripted at this point for that reason.
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code=?"), {second}), QStringLiteral("1"));

    // Un-audit, decline the delete, then delete: the window moves on.
    w.ClickButton(QStringLiteral("Audit"));
    Messages();
    // The answer is scripted ahead of the click because the question is answered while the click
    // is still running.
    msgbox::ScriptAnswers({msgbox::Answer::No});
    w.ClickButton(QStringLiteral("Delete"));
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code=?"), {second}), QStringLiteral("1"));
    Messages();
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    w.ClickButton(QStringLiteral("Delete"));
    // The question names the bill by its number, so a person can tell which one is about to go.
    // The lines must disappear with the head, which is checked in both tables.
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("确实要删除单据【编号=") + second + QStringLiteral("】的单据吗？")});
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code=?"), {second}), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode=?"), {second}), QStringLiteral("0"));
    // The deleted bill was the last of its kind, so there is no following one to show and the
    // window falls back to the one before it.
    EXPECT_EQ(w.txtCode->text(), first);

    // Void: the bill stays, locked and marked.
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    w.ProcOrder(9, 1);
    Messages();
    // FlagE is -1 for a void bill; elsewhere in these tests 1 stands for executed or printed and 0
    // for neither.
    EXPECT_EQ(Value(QStringLiteral("Select FlagE From JXC_IOCK Where Code=?"), {first}), QStringLiteral("-1"));
    EXPECT_EQ(w.lblFlag->text(), QStringLiteral("作废"));
    EXPECT_FALSE(w.Field(QStringLiteral("remark"))->Enabled() && !w.Field(QStringLiteral("remark"))->txtBox->isReadOnly());
    // Voiding writes to the database at once, so the window must not go on to count the bill as
    // unsaved.
    EXPECT_FALSE(w.Changed());
}

// An audited bill's lines take no typing, not even in a cell that was being
// typed in when the bill was audited; un-auditing opens them again.
TEST_P(BillWindowTest, AnAuditedBillsLinesTakeNoTyping)
{
    dlgOrder& w = Open(41, 1084);
    Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G2"), 3, 60)));
    Messages();
    grid::Grid& g = *w.Lines()->grdPage;
    const int row = g.FixedRows();
    const int col = g.ColIndex(QStringLiteral("Amount"));
    ASSERT_GT(col, 0);
    // The quantity as stored is remembered, so that the test can tell whether the 99 typed below
    // got into the grid.
    const QString stored = g.TextMatrix(row, col);
    g.SetRow(row);
    g.SetCol(col);
    g.setFocus();
    g.EditCell();
    ASSERT_TRUE(g.IsEditing());
    // The text stands in the open cell editor and is not yet confirmed. Auditing must both close
    // the editor and drop this text; confirming it would put 99 into a bill that is already
    // audited.
    g.SetEditText(QStringLiteral("99"));

    w.ClickButton(QStringLiteral("Audit"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("单据审核成功！")});
    EXPECT_FALSE(g.IsEditing());
    EXPECT_EQ(g.TextMatrix(row, col), stored);
    g.SetRow(row);
    g.SetCol(col);
    // A digit pressed on a selected cell normally opens its editor with that digit, as the last
    // part of the test shows. On the audited bill the same key must do nothing.
    QTest::keyClick(&g, Qt::Key_7);
    EXPECT_FALSE(g.IsEditing());
    EXPECT_EQ(g.TextMatrix(row, col), stored);

    w.ClickButton(QStringLiteral("Audit"));
    Messages();
    g.SetRow(row);
    g.SetCol(col);
    QTest::keyClick(&g, Qt::Key_7);
    // The same cell and the same key as before. If the editor did not open here either, the
    // earlier refusal would prove nothing about the audit.
    EXPECT_TRUE(g.IsEditing());
    // Closes the editor that the key has opened, so the test does not end with a cell still being
    // edited.
    g.FinishEditing(true);
}

TEST_P(BillWindowTest, AfterTheLastBillIsDeletedTheWindowStaysUsable)
{
    dlgOrder& w = Open(41, 1084);
    Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G2"), 1, 60)));
    Messages();
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    w.ClickButton(QStringLiteral("Delete"));
    // The question about deleting comes first in the list, so the last entry is looked at: there
    // is no other bill left to move to.
    EXPECT_EQ(Messages().last(), QStringLiteral("已经是最后项了"));
    // With no bill left the window has no order at all. The steps after this one must cope with
    // the null pointer until Add provides a new one.
    EXPECT_EQ(w.Order(), nullptr);
    EXPECT_FALSE(w.Button(QStringLiteral("Delete"))->isEnabled());
    forms::ControlItem* c = w.Field(QStringLiteral("customer"));
    c->txtBox->setFocus();
    // Enter in the customer field would normally write the found party into the order. Here there
    // is none, so the key must pass without using it. It also gives no message, since the list
    // checked below holds just the one from the audit button.
    QTest::keyClick(c->txtBox, Qt::Key_Return);
    w.ClickButton(QStringLiteral("Audit"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("还未选择单据！请选择单据！或先保存当前单据！")});
    w.ClickButton(QStringLiteral("Add"));
    ASSERT_NE(w.Order(), nullptr);
    EXPECT_FALSE(w.txtCode->text().isEmpty());
}

TEST_P(BillWindowTest, ExecuteThroughItsCommandsAndTheOperButton)
{
    dlgOrder& w = Open(41, 1084);
    Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G2"), 1, 60)));
    const QString code = w.txtCode->text();
    Messages();
    w.ClickMenu(QStringLiteral("Exec"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("单据执行成功！")});
    // The label joins both states: the bill is not audited, and it is executed. Execution
    // therefore does not wait for the audit.
    EXPECT_EQ(w.lblFlag->text(), QStringLiteral("未审核[已执行]"));
    // The "操作" button, clicked beside its arrow, takes the execution back;
    // captioned "执行" it executes.
    QToolButton* oper = w.Button(QStringLiteral("Oper"));
    ASSERT_NE(oper, nullptr);
    EXPECT_EQ(oper->popupMode(), QToolButton::MenuButtonPopup);
    // The click goes 4 pixels from the left edge, at half the height. With MenuButtonPopup the
    // arrow is a separate part at the side of the button, and a click there would open the menu
    // instead of running the button.
    QTest::mouseClick(oper, Qt::LeftButton, {}, QPoint(4, oper->height() / 2));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("单据反执行成功！")});
    EXPECT_EQ(Value(QStringLiteral("Select FlagE From JXC_IOCK Where Code=?"), {code}), QStringLiteral("0"));
    oper->setText(QStringLiteral("执行"));
    // What the button does is decided by its caption at the moment of the click. With 执行 on it the
    // same button executes, whereas it took the execution back under 操作.
    w.ClickButton(QStringLiteral("Oper"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("单据执行成功！")});
    EXPECT_EQ(Value(QStringLiteral("Select FlagE From JXC_IOCK Where Code=?"), {code}), QStringLiteral("1"));
    oper->setText(QStringLiteral("操作"));
    w.ClickMenu(QStringLiteral("Exec"));
    // A second execution is refused and FlagE remains 1. The un-execution that follows then finds
    // something to take back and brings it to 0.
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("已经执行不能再执行！")});
    w.ClickMenu(QStringLiteral("UnExec"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("单据反执行成功！")});
    EXPECT_EQ(Value(QStringLiteral("Select FlagE From JXC_IOCK Where Code=?"), {code}), QStringLiteral("0"));
    w.ClickMenu(QStringLiteral("ExecF"));
    EXPECT_EQ(w.lblFlagF->text(), QStringLiteral("已被引用"));
}

// The finished flag of a bill: refused before the audit; after it written
// into the head row (a head table that keeps it), the drop-down following.
TEST_P(BillWindowTest, TheFinishedFlagWaitsForTheAudit)
{
    dlgOrder& w = Open(41, 1084);
    Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G2"), 1, 60)));
    const QString code = w.txtCode->text();
    // The column is added after the bill was saved, so the bill's row holds a null there, which
    // Value returns as the text <null>. That also lets the test tell a flag never written from one
    // written as 0.
    Exec(QStringLiteral("Alter Table JXC_IOCK Add FlagFinish INTEGER"));
    Messages();
    w.ProcFlagFinish(1);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("还未审核不能做完工处理！")});
    EXPECT_EQ(Value(QStringLiteral("Select FlagFinish From JXC_IOCK Where Code=?"), {code}), QStringLiteral("<null>"));
    w.ClickButton(QStringLiteral("Audit"));
    Messages();
    w.ProcFlagFinish(1);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(Value(QStringLiteral("Select FlagFinish From JXC_IOCK Where Code=?"), {code}), QStringLiteral("1"));
    // The flag can be taken back on the audited bill. It then is 0 and no longer null, because the
    // window has now written it.
    w.ProcFlagFinish(0);
    EXPECT_EQ(Value(QStringLiteral("Select FlagFinish From JXC_IOCK Where Code=?"), {code}), QStringLiteral("0"));
}

TEST_P(BillWindowTest, EditCopiesTheHeadAndARefusedEditKeepsTheEdits)
{
    dlgOrder& w = Open(41, 1084);
    Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    // Edit on a bill never stored writes nothing and says nothing.
    w.ClickButton(QStringLiteral("Edit"));
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_FALSE(w.Changed());
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G2"), 1, 60)));
    Messages();
    // Emptying the customer makes the bill one that Edit has to refuse. The stored row must keep
    // the old name while the window keeps the emptied field and its mark of being changed.
    Set(w, QStringLiteral("customer"), QString());
    w.ClickButton(QStringLiteral("Edit"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("请选择客户！")});
    EXPECT_TRUE(w.Changed());
    EXPECT_EQ(Value(QStringLiteral("Select Customer From JXC_IOCK")), QStringLiteral("张先生"));
}

// Edit runs its own guards, then rewrites the bill without the save's checks.
TEST_P(BillWindowTest, EditGuardsTheBillAndSkipsTheSaveChecks)
{
    dlgOrder& w = Open(41, 1084);
    Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G2"), 2, 60)));
    const QString code = w.txtCode->text();
    Messages();
    w.ClickButton(QStringLiteral("Audit"));
    Messages();
    Set(w, QStringLiteral("remark"), QStringLiteral("改"));
    w.ClickButton(QStringLiteral("Edit"));
    // The text ends in a carriage return, which belongs to the message and has to stand in the
    // comparison. The change made to the remark is still marked afterwards, so a refused Edit does
    // not lose it.
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("该单据已被审核，无法修改或删除，请先反审！\r")});
    EXPECT_TRUE(w.Changed());
    w.ClickButton(QStringLiteral("Audit"));
    Messages();

    w.ClickMenu(QStringLiteral("Exec"));
    Messages();
    // The audit has been taken back before this, so execution alone is what stops Edit now, with a
    // message of its own.
    w.ClickButton(QStringLiteral("Edit"));
    EXPECT_EQ(Messages(),
              QStringList{QStringLiteral("该单据已经执行，无法修改或删除，请先点击【操作】-【反执行】！\r")});
    w.ClickMenu(QStringLiteral("UnExec"));
    Messages();

    // No lines: the save refuses the bill, Edit rewrites it.
    w.Lines()->ClearLines();
    Set(w, QStringLiteral("remark"), QStringLiteral("改"));
    // An empty list of lines goes into the save, which refuses it. This sets the contrast with
    // Edit, which is clicked next on the same bill.
    EXPECT_FALSE(Save(w, {}));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("单据没有数据，将无法保存！")});
    w.ClickButton(QStringLiteral("Edit"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("保存或修改单据成功！")});
    EXPECT_FALSE(w.Changed());
    EXPECT_EQ(Value(QStringLiteral("Select Remark From JXC_IOCK Where Code=?"), {code}), QStringLiteral("改"));
    // The bill was stored with one line. After Edit there is none, so Edit replaces the stored
    // lines by those of the window, even when that leaves nothing.
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode=?"), {code}), QStringLiteral("0"));
}

TEST_P(BillWindowTest, ClosingAChangedBillAsksFirst)
{
    dlgOrder& w = Open(41, 1084);
    Set(w, QStringLiteral("remark"), QStringLiteral("x"));
    // Yes saves (here refused: no customer) and keeps the window open.
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    EXPECT_FALSE(w.close());
    // Yes tries the save, which adds its own message about the missing customer. The question is
    // therefore the first entry and not the only one.
    EXPECT_EQ(Messages().first(), QStringLiteral("单据已经改变，是否保存当前单据?"));
    EXPECT_TRUE(w.isVisible());
    // Cancel keeps the window without trying to save, and No below lets it go. Each answer is
    // scripted right before the close that uses it.
    msgbox::ScriptAnswers({msgbox::Answer::Cancel});
    EXPECT_FALSE(w.close());
    Messages();
    msgbox::ScriptAnswers({msgbox::Answer::No});
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    // An unchanged bill closes without a question.
    dlgOrder& v = Open(41, 1084);
    Messages();
    EXPECT_TRUE(v.close());
    EXPECT_TRUE(Messages().isEmpty());
}

// Every close counts the kind's number counter back by one, also after a
// save; a counter at 0 stays at 0, and other kinds' counters stay.
TEST_P(BillWindowTest, ClosingCountsTheKindsNumberCounterBack)
{
    // The counters start at 2 for kind 41, 5 for kind 31 and 0 for kind 42, so one run covers
    // counting down, a counter that must not move, and one already at its lower end.
    Exec(QStringLiteral("Insert Into TP_OrderCode (OrderType, OrderNumber) Values (41, 2), (31, 5), (42, 0)"));
    const auto counter = [this](int type) {
        return Value(QStringLiteral("Select OrderNumber From TP_OrderCode Where OrderType=?"), {type});
    };
    // Closing the saved sale brings the counter from 2 to 1. The two windows closed in the loop
    // bring it to 0 and then try again, where it has to stay at 0 and not turn negative.
    dlgOrder& saved = SavedSale();
    ASSERT_TRUE(saved.close());
    EXPECT_EQ(counter(41), QStringLiteral("1"));
    for (int i = 0; i < 2; ++i) {
        dlgOrder& w = Open(41, 1084);
        ASSERT_TRUE(w.close());
    }
    EXPECT_EQ(counter(41), QStringLiteral("0"));
    dlgOrder& returns = Open(42, 1086);
    ASSERT_TRUE(returns.close());
    EXPECT_EQ(counter(42), QStringLiteral("0"));
    EXPECT_EQ(counter(31), QStringLiteral("5"));
}

// Editions 19 and 20 keep their own line grids of the shared line grid
// types; every other edition, this one among them, keeps the kind's grid.
TEST_P(BillWindowTest, TheLineGridTypeFollowsTheEdition)
{
    const int edition = gSoftID;
    // The edition is a global that other tests read as well. The guard puts it back even when an
    // ASSERT leaves the loop early.
    const auto restore = qScopeGuard([edition] { gSoftID = edition; });
    // Where an edition has its own grid, the number is the edition times 1000 plus the kind's
    // number: kind 41 has grid 9, which gives 19009 for edition 19 and 20009 for edition 20. Kind
    // 56 under edition 19 and kind 61 under edition 20 keep the plain 28 and 8, so not every kind
    // has such a grid.
    const struct {
        int edition;
        int kind;
        int grid;
    } cases[] = {
        {19, 41, 19009}, {20, 41, 20009}, {19, 1, 19005}, {20, 31, 20006}, {19, 54, 19020}, {20, 58, 20019},
        {60, 41, 9},     {22, 41, 9},     {19, 56, 28},    {20, 61, 8},     {60, 58, 19},
    };
    for (const auto& c : cases) {
        gSoftID = c.edition;
        dlgOrder w;
        // A new window is made for each case because the grid type is settled while Init runs. The
        // edition therefore has to be set before it.
        ASSERT_TRUE(w.Init(QVariant(), c.kind, 0, 0, QString())) << c.edition << " " << c.kind;
        EXPECT_EQ(w.Kind().gridType, c.grid) << c.edition << " " << c.kind;
        EXPECT_EQ(w.State().gridType, c.grid) << c.edition << " " << c.kind;
    }
}

// A line whose new stock leaves the warehouse's limits is coloured once the
// bill is saved; the other lines stay plain.
TEST_P(BillWindowTest, ALineBeyondAStockLimitIsColoured)
{
    Exec(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount, UpAmount, DownAmount) Values "
                        "('门店仓', 'G1', 0, 5, 3)"));
    // Gives one entry per line: the goods code alone for a plain line, with " limit" when both
    // ends of the row have the warning colour, and with " part" when only one end has it. Looking
    // at both ends shows that the whole row was coloured, not just a cell.
    const auto colours = [](dlgOrder& w) {
        grid::Grid& g = *w.Lines()->grdPage;
        QStringList out;
        for (int r = g.FixedRows(); r < g.Rows(); ++r) {
            const QString code = g.TextMatrix(r, g.ColIndex(QStringLiteral("CLCode")));
            const bool first = g.CellBackColor(r, g.FixedCols()) == QColor(250, 139, 181);
            const bool last = g.CellBackColor(r, g.Cols() - 1) == QColor(250, 139, 181);
            out << code + (first && last ? QStringLiteral(" limit") : first || last ? QStringLiteral(" part") : QString());
        }
        return out;
    };
    // Above the upper limit of 5.
    dlgOrder& in = Open(31, 1078);
    Set(in, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
    Set(in, QStringLiteral("inck"), QStringLiteral("门店仓"));
    // G1 goes from 0 to 10 and passes its upper limit of 5. G2 has no limits stored and has to
    // stay plain in the same bill.
    BillLines received = Goods(QStringLiteral("G1"), 10, 50);
    AddLine(received, QStringLiteral("G2"), 3, 20);
    ASSERT_TRUE(Save(in, std::move(received)));
    EXPECT_EQ(colours(in), (QStringList{"G1 limit", "G2"}));
    // Below the lower limit of 3: 10 - 8 leaves 2.
    dlgOrder& out = Open(41, 1084);
    Set(out, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(out, QStringLiteral("outck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(out, Goods(QStringLiteral("G1"), 8, 100)));
    EXPECT_EQ(colours(out), QStringList{"G1 limit"});
    // Within the limits: plain.
    dlgOrder& again = Open(31, 1078);
    Set(again, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
    Set(again, QStringLiteral("inck"), QStringLiteral("门店仓"));
    // The stock of G1 stood at 2 after the issue. Two more make 4, which lies between 3 and 5.
    ASSERT_TRUE(Save(again, Goods(QStringLiteral("G1"), 2, 50)));
    EXPECT_EQ(colours(again), QStringList{"G1"});
}

// A change in the lines is a change of the bill: every guard that asks
// before an unsaved bill is left asks after a line edit too.
TEST_P(BillWindowTest, ALineChangeIsAChangeOfTheBillForEveryGuard)
{
    dlgOrder& w = Open(31, 1078);
    Set(w, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
    Set(w, QStringLiteral("inck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G1"), 5, 50)));
    grid::Grid& g = *w.Lines()->grdPage;
    const int remark = g.ColIndex(QStringLiteral("Remark"));
    ASSERT_GT(remark, 0);
    // The line's remark as stored is kept for the end of the test, where it shows that none of the
    // many declined questions led to a save.
    const QString saved = Value(QStringLiteral("Select Remark From JXC_IOCKCJB"));
    // Brings the window back to the stored bill with its one line. The click on First may ask
    // about changes left from the case before, and the scripted No throws them away. An ASSERT in
    // here leaves the lambda only, not the whole test.
    const auto firstBill = [&] {
        msgbox::ScriptAnswers({msgbox::Answer::No});
        w.ClickButton(QStringLiteral("First"));
        Messages();
        ASSERT_FALSE(w.Changed());
        ASSERT_EQ(g.Rows(), g.FixedRows() + 1);
    };
    // The 备注 cell typed and confirmed with Enter, as a person does.
    const auto editRemark = [&] {
        g.setFocus();
        g.Select(g.FixedRows(), remark);
        QTest::keyClick(&g, Qt::Key_X);
        ASSERT_TRUE(g.IsEditing());
        // While a cell is being edited its editor has the keyboard, so Enter is sent to the
        // editor's window and not to the grid.
        QTest::keyClick(g.EditWindow(), Qt::Key_Return);
        ASSERT_FALSE(g.IsEditing());
        ASSERT_EQ(g.TextMatrix(g.FixedRows(), remark), QStringLiteral("x"));
    };
    const QString saveFirst = QStringLiteral("单据已经改变，需先保存修改才能打印，是否保存当前单据?");
    // One row per way of leaving the bill. The close is answered with Cancel, since the window is
    // still needed for the rows after it; the others are answered with No.
    const struct {
        const char* guard;
        const char* button;
        msgbox::Answer answer;
        QString question;
    } guards[] = {
        {"close", "Exit", msgbox::Answer::Cancel, QStringLiteral("单据已经改变，是否保存当前单据?")},
        {"navigation", "Next", msgbox::Answer::No, QStringLiteral("单据已经改变，是否保存当前单据?")},
        {"new bill", "Add", msgbox::Answer::No, QStringLiteral("单据已经改变，是否保存当前单据?")},
        {"export", "Excel", msgbox::Answer::No, saveFirst},
    };
    for (const auto& c : guards) {
        SCOPED_TRACE(c.guard);
        firstBill();
        editRemark();
        EXPECT_TRUE(w.Changed());
        msgbox::ScriptAnswers({c.answer});
        QToolButton* button = w.Button(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        // Only the first message is compared. What a command shows after the question was answered
        // is not of interest here.
        EXPECT_EQ(Messages().value(0), c.question);
    }
    EXPECT_TRUE(w.isVisible());
    // Lines added from the line menu or picked count the same.
    const struct {
        const char* change;
        // A std::function can hold lambdas that capture different things, so adding from the menu,
        // picking goods and deleting a line can share one table and one loop.
        std::function<void()> run;
    } changes[] = {
        {"line menu 增加", [&] { w.Lines()->RunCommand(1060, QStringLiteral("增加")); }},
        {"goods picked", [&] { w.InsertMtl(goods::MtlArg(goods::GetMtlFromDBByCode(QStringLiteral("G2"), 1)), true); }},
        {"line deleted", [&] {
             g.Select(g.FixedRows(), remark);
             // Deleting a line asks for confirmation itself. The answer has to be there
             // beforehand, and the messages are taken afterwards, so that the question on closing
             // is again the first one the loop sees.
             msgbox::ScriptAnswers({msgbox::Answer::Yes});
             w.Lines()->RunCommand(1062, QStringLiteral("删除"));
             Messages();
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        firstBill();
        c.run();
        EXPECT_TRUE(w.Changed());
        msgbox::ScriptAnswers({msgbox::Answer::Cancel});
        // Cancel again, so the window survives each round and can be brought back to the stored
        // bill for the next one.
        QTest::mouseClick(w.Button(QStringLiteral("Exit")), Qt::LeftButton);
        EXPECT_EQ(Messages().value(0), QStringLiteral("单据已经改变，是否保存当前单据?"));
        EXPECT_TRUE(w.isVisible());
    }
    // Nothing was saved on the way.
    EXPECT_EQ(Value(QStringLiteral("Select Remark From JXC_IOCKCJB")), saved);
}

// A new bill not yet saved has nothing to print or export: each command says so.
TEST_P(BillWindowTest, PrintingOrExportingANewEmptyBillSaysItIsNotSaved)
{
    dlgOrder& w = Open(41, 1084);
    ASSERT_FALSE(w.Changed());
    Messages();
    // The three commands share one text. Since each comparison takes the messages, every command
    // has to show it anew and exactly once.
    const QStringList notSaved{QStringLiteral("还未选择单据！请选择单据！或先保存当前单据！")};
    QTest::mouseClick(w.Button(QStringLiteral("PrintPreview")), Qt::LeftButton);
    EXPECT_EQ(Messages(), notSaved) << "打印";
    w.ClickMenu(QStringLiteral("printdirect"));
    EXPECT_EQ(Messages(), notSaved) << "直接打印";
    QTest::mouseClick(w.Button(QStringLiteral("Excel")), Qt::LeftButton);
    EXPECT_EQ(Messages(), notSaved) << "导出";
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK")), QStringLiteral("0"));
}

TEST_P(BillWindowTest, EveryCommandTestsItsRightOnTheWindowsCommand)
{
    dlgOrder& w = Open(41, 1084);
    Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    // Position 2 on the window's command is the right to add. A bill not yet stored needs it for
    // its save, just as the Add button does in the table below.
    Deny(1084, 2);
    EXPECT_FALSE(Save(w, Goods(QStringLiteral("G2"), 1, 60)));
    EXPECT_EQ(Messages(), QStringList{NoRightMessage(gUserName)});
    gDicPerm.clear();
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G2"), 1, 60)));
    Messages();
    // The table ties each command to the position of its right: 2 add, 3 edit, 4 delete, 5 audit
    // and review, 6 execute, 7 export. The last member tells whether the command sits in a menu or
    // is a button.
    const struct {
        int position;
        const char* button;
        bool menu;
    } cases[] = {{5, "Audit", false}, {6, "Exec", true}, {6, "ExecF", true}, {5, "auth", true},
                 {4, "Delete", false}, {7, "Excel", false}, {2, "Add", false}, {3, "Edit", false}};
    for (const auto& c : cases) {
        // Cleared in each round so that only one right is missing at a time. Otherwise a denial
        // from an earlier row could be the one that stops the command.
        gDicPerm.clear();
        Deny(1084, c.position);
        if (c.menu)
            w.ClickMenu(QLatin1String(c.button));
        else
            w.ClickButton(QLatin1String(c.button));
        // A single message means that the right is tested before anything else: a denied delete,
        // for instance, must not first ask whether the bill should go.
        EXPECT_EQ(Messages(), QStringList{NoRightMessage(gUserName)}) << c.button;
    }
    gDicPerm.clear();
    // After all the refused commands the stored bill is still neither audited nor executed.
    EXPECT_EQ(Value(QStringLiteral("Select CheckFlag From JXC_IOCK")), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("Select FlagE From JXC_IOCK")), QStringLiteral("0"));
}

TEST_P(BillWindowTest, AWarehouseTypedOutsideTheUsersRightIsNotSaved)
{
    // The warehouses a user may use are stored as IDs between bars. The row limits the user to
    // warehouse 2, which leaves 门店仓 out.
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (?, 102060, '|2|')"), {gUserID});
    dlgOrder& w = Open(41, 1084);
    Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    EXPECT_FALSE(Save(w, Goods(QStringLiteral("G2"), 1, 60)));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("用户admin没有仓库[门店仓]的权限，请重新选择仓库！")});
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType = 41")), QStringLiteral("0"));
    EXPECT_TRUE(w.Changed());
}

TEST_P(BillWindowTest, TheSettingsButtonAsksForTheCategoryRight)
{
    dlgOrder& w = Open(41, 1084);
    // Counts the open category windows and closes them as it goes, so each call sees only what the
    // latest click opened. A placeholder counts as well, as it can stand where the real window is
    // not registered.
    const auto categoryWindows = [] {
        int n = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && (top->objectName() == QLatin1String("dlgTypeSet") || qobject_cast<frmPlaceholder*>(top))) {
                ++n;
                top->close();
            }
        return n;
    };
    QToolButton* set = w.Button(QStringLiteral("Set"));
    ASSERT_NE(set, nullptr);
    Deny(kCategoryFunction, 1);
    QTest::mouseClick(set, Qt::LeftButton);
    EXPECT_EQ(Messages(), QStringList{NoRightMessage(gUserName)});
    // The refusal has to come before anything is opened: one message and no window.
    EXPECT_EQ(categoryWindows(), 0);
    // The refused button stays usable: once the right is given it opens the window.
    EXPECT_TRUE(set->isEnabled());
    gDicPerm.clear();
    QTest::mouseClick(set, Qt::LeftButton);
    EXPECT_EQ(categoryWindows(), 1);
}

// Member bills have no audit: the status line shows neither the auditor nor
// the audit date, captions included; other bills show both.
TEST_P(BillWindowTest, MemberBillsShowNoAuditorInTheStatusLine)
{
    const struct {
        int kind;
        int command;
        bool shown;
    } cases[] = {{41, 1084, true}, {46, 0, false}, {47, 0, false}, {48, 0, false}};
    for (const auto& c : cases) {
        dlgOrder& w = Open(c.kind, c.command);
        // The list is given the type QWidget* explicitly, so that labels and other widgets can be
        // walked in one loop through their common base.
        for (QWidget* part : std::initializer_list<QWidget*>{w.lblAuthMan, w.txtAuthMan, w.lblAuthDate, w.txtAuthDate}) {
            ASSERT_NE(part, nullptr) << c.kind;
            // isVisibleTo asks whether the part would show if the window did, so the result does
            // not depend on the window really being on screen.
            EXPECT_EQ(part->isVisibleTo(&w), c.shown) << c.kind << " " << part->objectName().toStdString()
                                                      << " " << part->property("text").toString().toStdString();
        }
    }
    Messages();
}

// A new bill opened for a record (a member's tab) shows the record as its
// party and is saved as that record's bill.
TEST_P(BillWindowTest, ANewBillOfARecordOpensWithItsParty)
{
    // Built by hand because Init has to be given a head and the ID of a record, here 7, which the
    // plain Open calls do not pass.
    auto owned = std::make_unique<dlgOrder>();
    dlgOrder& w = *owned;
    const QVariantMap head{{QStringLiteral("CustomerCode"), QStringLiteral("M001")},
                           {QStringLiteral("Customer"), QStringLiteral("李会员")}};
    ASSERT_TRUE(w.Init(head, 46, 0, 7, QString()));
    w.show();
    QApplication::processEvents();
    // The window now belongs to the fixture's list. The reference w stays valid, since moving a
    // unique_ptr moves the pointer and not the window.
    windows.push_back(std::move(owned));
    EXPECT_EQ(Get(w, QStringLiteral("customercode")), QStringLiteral("M001"));
    EXPECT_EQ(Get(w, QStringLiteral("customer")), QStringLiteral("李会员"));
    // The -1 is there for a missing order, so a null pointer fails the check instead of being
    // read. An ID of 0 means that the bill is new and not yet stored.
    EXPECT_EQ(w.Order() ? w.Order()->ID : -1, 0);
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G1"), 1, 100)));
    Messages();
    const QString code = w.txtCode->text();
    EXPECT_EQ(Value(QStringLiteral("Select CustomerCode From JXC_IOCK Where Code=?"), {code}), QStringLiteral("M001"));
    EXPECT_EQ(Value(QStringLiteral("Select Customer From JXC_IOCK Where Code=?"), {code}), QStringLiteral("李会员"));
    // The record's ID reaches the stored head through the window alone; it does not stand in any
    // field that the user fills.
    EXPECT_EQ(Value(QStringLiteral("Select ObjID From JXC_IOCK Where Code=?"), {code}), QStringLiteral("7"));
}

TEST_P(BillWindowTest, TheDiscountFieldIsGuardedWhateverItsCase)
{
    dlgOrder& w = Open(46, 0);
    // The window was opened with command 0, so the right to change the discount is looked up under
    // 0.
    Deny(0, 3);
    forms::ControlItem* agio = w.Field(QStringLiteral("agio"));
    ASSERT_NE(agio, nullptr);
    ASSERT_NE(agio->txtBox, nullptr);
    agio->txtBox->clear();
    // The field is renamed from agio to Agio. The guard must still recognise it, so it may not
    // compare the names letter for letter.
    agio->FieldName = QStringLiteral("Agio");
    QTest::keyClicks(agio->txtBox, QStringLiteral("8"));
    // The key is refused before it reaches the box, which stays empty, and one message is shown.
    // With the denial cleared the same key goes in.
    EXPECT_EQ(agio->txtBox->text(), QString());
    EXPECT_EQ(Messages().size(), 1);
    gDicPerm.clear();
    QTest::keyClicks(agio->txtBox, QStringLiteral("8"));
    EXPECT_EQ(agio->txtBox->text(), QStringLiteral("8"));
}

// The bill's discount is a ratio from 0 to 1: a larger one is refused with
// a message on Enter, on leaving the field and on saving, and nothing takes it.
TEST_P(BillWindowTest, AHeadDiscountAboveOneIsRefused)
{
    dlgOrder& w = Open(46, 0);
    forms::ControlItem* agio = w.Field(QStringLiteral("agio"));
    ASSERT_NE(agio, nullptr);
    ASSERT_NE(agio->txtBox, nullptr);
    // The discount before the refused entry is kept, to show that the order did not take 200.2 or
    // some cut-down value in its place.
    const double before = w.Order()->Agio;
    const QString tooLarge = QStringLiteral("输入的数值太大，不能超过1！");
    agio->txtBox->setText(QStringLiteral("200.2"));
    QTest::keyClick(agio->txtBox, Qt::Key_Return);
    EXPECT_EQ(Messages(), QStringList{tooLarge});
    EXPECT_DOUBLE_EQ(w.Order()->Agio, before);
    // The text 200.2 still stands in the box, so the save has to check the field itself and cannot
    // rely on Enter having been pressed. Nothing reaches the table.
    EXPECT_FALSE(Save(w, Goods(QStringLiteral("G1"), 1, 100)));
    EXPECT_EQ(Messages().value(0), tooLarge);
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK")), QStringLiteral("0"));
    agio->txtBox->setText(QStringLiteral("-0.5"));
    QTest::keyClick(agio->txtBox, Qt::Key_Return);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("此处不能输入负数！")});
    // The same path with a value in range: 0.8 passes without a message and arrives in the order.
    // This shows that the two refusals above came from the values and not from the way of entering
    // them.
    agio->txtBox->setText(QStringLiteral("0.8"));
    QTest::keyClick(agio->txtBox, Qt::Key_Return);
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_DOUBLE_EQ(w.Order()->Agio, 0.8);
}

TEST_P(BillWindowTest, AMemberCardBringsTheDiscountAndAReopenedBillKeepsItsOwn)
{
    dlgOrder& w = Open(46, 0);
    forms::ControlItem* card = w.Field(QStringLiteral("customercode"));
    ASSERT_NE(card, nullptr);
    card->SetText(QStringLiteral("M001"));
    card->txtBox->setFocus();
    // Enter on the card number looks the member up, which fills in the name and the member's
    // discount of 0.9 and marks the bill as changed.
    QTest::keyClick(card->txtBox, Qt::Key_Return);
    EXPECT_EQ(Get(w, QStringLiteral("customer")), QStringLiteral("李会员"));
    EXPECT_EQ(Get(w, QStringLiteral("agio")), QStringLiteral("0.9"));
    EXPECT_TRUE(w.Changed());
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G1"), 1, 100)));
    Messages();
    const QString code = w.txtCode->text();
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select Agio From JXC_IOCK Where Code=?"), {code}).toDouble(), 0.9);
    EXPECT_EQ(Value(QStringLiteral("Select CustomerCode From JXC_IOCK Where Code=?"), {code}), QStringLiteral("M001"));
    // The member's discount changes; the stored bill keeps its own.
    Exec(QStringLiteral("Update Member Set YHAgio=0.8"));
    // Add leaves the stored bill and Last reads it again. Its discount must come from the stored
    // head, 0.9, and not from the member, who now has 0.8.
    w.ClickButton(QStringLiteral("Add"));
    w.ClickButton(QStringLiteral("Last"));
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(w.txtCode->text(), code);
    EXPECT_EQ(Get(w, QStringLiteral("agio")), QStringLiteral("0.9"));
    // An unknown card says so.
    w.ClickButton(QStringLiteral("Add"));
    // The direct call shows the result as well: false for a card that does not exist, together
    // with the message that names it.
    EXPECT_FALSE(w.UpdateByCustomerCode(QStringLiteral("NOPE")));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("编号NOPE不存在，请重新输入!")});
}

// A customer or vendor is found by one Enter on its name or its whole code;
// only a part of them opens the list to choose from.
TEST_P(BillWindowTest, OneEnterFindsThePartyByItsNameOrItsWholeCode)
{
    const struct {
        int kind;
        const char* field;
        const char* typed;
        const char* found;
        bool listed;
    } cases[] = {{41, "customer", "C01", "张先生", false},
                 {41, "customer", "张先生", "张先生", false},
                 {41, "customer", "张", "张先生", true},
                 {31, "vender", "V01", "明光眼镜厂", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        dlgOrder& w = Open(k.kind, 0);
        forms::ControlItem* field = w.Field(QString::fromLatin1(k.field));
        ASSERT_NE(field, nullptr);
        // Depending on the layout a party field is a combo box or a plain text box. The key has to
        // go to the one the field really has.
        QWidget* box = field->cmbBox ? static_cast<QWidget*>(field->cmbBox) : static_cast<QWidget*>(field->txtBox);
        ASSERT_NE(box, nullptr);
        QApplication::setActiveWindow(&w);
        field->SetText(QString::fromUtf8(k.typed));
        box->setFocus();
        // The list, if it comes, is modal and holds up the key press below until it is closed. The
        // timer is therefore set before the key, and it runs inside the list's own event loop,
        // where it picks the first row.
        bool listed = false;
        // A list that opens is taken with Enter on its first row.
        QTimer::singleShot(0, [&listed] {
            if (auto* list = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                listed = true;
                QTest::keyClick(list, Qt::Key_Return);
            }
        });
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(listed, k.listed);
        EXPECT_EQ(Get(w, QString::fromLatin1(k.field)), QString::fromUtf8(k.found));
        // After the party is found the focus has moved on, so a second Enter would not start the
        // search again.
        EXPECT_NE(QApplication::focusWidget(), box);
        // The filled field counts as a change. The mark is taken off so that closing the window
        // does not ask.
        w.SetChanged(false);
        w.close();
        Messages();
    }
}

// A member whose discount was never set (stored 0 or empty) takes no
// discount: the head shows 1, the lines keep their prices and the stored
// bill holds what the window showed. A ratio set on the member is kept.
TEST_P(BillWindowTest, AMemberWithoutADiscountTakesNone)
{
    struct Case {
        const char* name;
        QVariant stored;
        double agio;
    };
    const Case cases[] = {
        {"zero", 0, 1},
        {"empty", QVariant(), 1},
        {"set", 0.85, 0.85},
    };
    // The goods take a discount and are in stock.
    Exec(QStringLiteral("Update Pub_CJB Set AgioFlag=1 Where Code='G1'"));
    // Ten pieces are on stock so that a lack of goods cannot be the reason for a refused save in
    // any of the three cases.
    Exec(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount) Values ('门店仓', 'G1', 10)"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Exec(QStringLiteral("Update Member Set YHAgio=? Where Code='M001'"), {k.stored});
        dlgOrder& w = Open(46, 0);
        Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
        grid::Grid& g = *w.Lines()->grdPage;
        // The goods are entered before the card is read. The member's discount therefore has to
        // reprice a line that is already there, not just lines added later.
        const int row = TypeGoods(w, QStringLiteral("G1"));
        const auto cell = [&g, row](const char* key) {
            return g.TextMatrix(row, g.ColIndex(QString::fromLatin1(key))).toDouble();
        };
        const double before = cell("SumP");
        ASSERT_GT(before, 0);
        forms::ControlItem* card = w.Field(QStringLiteral("customercode"));
        ASSERT_NE(card, nullptr);
        card->SetText(QStringLiteral("M001"));
        card->txtBox->setFocus();
        QTest::keyClick(card->txtBox, Qt::Key_Return);
        EXPECT_EQ(Get(w, QStringLiteral("customer")), QStringLiteral("李会员"));
        EXPECT_DOUBLE_EQ(Get(w, QStringLiteral("agio")).toDouble(), k.agio);
        EXPECT_DOUBLE_EQ(w.Order()->Agio, k.agio);
        // With 0.85 the line's sum becomes 0.85 of what it was. For the stored 0 and the empty
        // value the ratio is 1 and the sum stays; taking the 0 at its word would make the goods
        // free.
        EXPECT_DOUBLE_EQ(cell("SumP"), before * k.agio);
        const double shown = Get(w, QStringLiteral("totalprice")).toDouble();
        EXPECT_DOUBLE_EQ(shown, before * k.agio);

        w.ClickButton(QStringLiteral("Save"));
        const QStringList told = Messages();
        ASSERT_NE(w.Order(), nullptr) << told.join(QLatin1Char('|')).toStdString();
        const QString code = w.Order()->Code;
        ASSERT_FALSE(code.isEmpty()) << told.join(QLatin1Char('|')).toStdString();
        // The head's ratio, the head's total and the sum of the stored lines must all agree with
        // what the window showed, so a discount applied in one of these places only would be
        // noticed.
        EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select Agio From JXC_IOCK Where Code=?"), {code}).toDouble(), k.agio);
        EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code=?"), {code}).toDouble(),
                         shown);
        EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select Sum(SumP) From JXC_IOCKCJB Where BillCode=?"), {code}).toDouble(),
                         shown);
        EXPECT_DOUBLE_EQ(Get(w, QStringLiteral("agio")).toDouble(), k.agio);
        // Saved: it closes without a question.
        w.close();
        EXPECT_EQ(Messages(), QStringList());
    }
}

TEST_P(BillWindowTest, AReopenedMemberBillKeepsItsMemberWhenSaved)
{
    // Opened for member 7 from the records window.
    auto forMember = std::make_unique<dlgOrder>();
    // The fourth argument is the ID of the record the bill belongs to. When the bill is opened
    // again below, this argument is 0, so the 7 can then come from the stored bill alone.
    ASSERT_TRUE(forMember->Init(QVariant(), 41, 0, 7, QString()));
    forMember->show();
    dlgOrder& w = *forMember;
    windows.push_back(std::move(forMember));
    Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G2"), 1, 60)));
    Messages();
    const QString code = w.txtCode->text();
    EXPECT_EQ(Value(QStringLiteral("Select ObjID From JXC_IOCK Where Code=?"), {code}), QStringLiteral("7"));

    // Reopened from the bill list and saved with another quantity.
    auto again = std::make_unique<dlgOrder>();
    ASSERT_TRUE(again->Init(code, 41, 0, 0, QString()));
    again->show();
    dlgOrder& r = *again;
    windows.push_back(std::move(again));
    ASSERT_TRUE(Save(r, Goods(QStringLiteral("G2"), 2, 60)));
    Messages();
    EXPECT_EQ(Value(QStringLiteral("Select ObjID From JXC_IOCK Where Code=?"), {code}), QStringLiteral("7"));
    // Two pieces at 60 make 120. The changed total proves that the second save wrote the head, and
    // the ObjID of 7 was still kept.
    EXPECT_EQ(Value(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code=?"), {code}).toDouble(), 120);
}

TEST_P(BillWindowTest, AVendorTypedByCodeIsSavedWithItsCodeAndName)
{
    dlgOrder& w = Open(31, 1078);
    forms::ControlItem* v = w.Field(QStringLiteral("vender"));
    ASSERT_NE(v, nullptr);
    v->SetText(QStringLiteral("V01"));
    v->txtBox->setFocus();
    QTest::keyClick(v->txtBox, Qt::Key_Return);
    EXPECT_EQ(v->Text(), QStringLiteral("明光眼镜厂"));
    // Get returns this text when the head has no such field. The vendor's details are filled in
    // for the fields that exist, and the lack of a contact field must not stop that.
    EXPECT_EQ(Get(w, QStringLiteral("linkman")), QStringLiteral("<no field>"));
    Set(w, QStringLiteral("inck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G1"), 1, 50)));
    EXPECT_EQ(Value(QStringLiteral("Select Vender From JXC_IOCK")), QStringLiteral("明光眼镜厂"));
    // The field shows the name after Enter, so the code that was typed first has to be carried to
    // the save by the order.
    EXPECT_EQ(Value(QStringLiteral("Select CustomerCode From JXC_IOCK")), QStringLiteral("V01"));
}

TEST_P(BillWindowTest, ACustomerTypedByItsExactNameIsFoundWithinTheUsersRights)
{
    dlgOrder& w = Open(41, 1084);
    forms::ControlItem* c = w.Field(QStringLiteral("customer"));
    ASSERT_NE(c, nullptr);
    c->SetText(QStringLiteral("张先生"));
    c->txtBox->setFocus();
    QTest::keyClick(c->txtBox, Qt::Key_Return);
    // The name alone was typed; the code in the order shows that the customer was really looked up
    // and not just taken over as text.
    EXPECT_EQ(w.Order()->CustomerCode, QStringLiteral("C01"));
    EXPECT_EQ(w.Order()->Customer, QStringLiteral("张先生"));
    EXPECT_TRUE(w.Changed());
    // A typed text that would change the statement is only a value.
    w.Order()->CustomerCode.clear();
    c->SetText(QStringLiteral("x' Or '1'='1"));
    auto rs = bills::OrderPartyFill(*gDbAdo, *w.Order(), w.Head()).FindExact(true, c->Text());
    ASSERT_TRUE(rs);
    // Taken as a plain value, the text with its quotes and its Or is merely a name nobody has, so
    // no row is found. Joined into the statement, its condition would hold for the rows of the
    // table.
    EXPECT_EQ(rs->RecordCount(), 0);
}

TEST_P(BillWindowTest, ThePrintDataOfABillAndThePrintedMark)
{
    dlgOrder& w = Open(41, 1084);
    Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G2"), 2, 60)));
    Messages();
    // The job is built on the window's own order and is given the names of the head and line
    // tables, which differ between kinds: the purchase order in this file is stored in JXC_Order.
    bills::OrderPrintJob job(*gDbAdo, *w.Order(), QStringLiteral("JXC_IOCK"), QStringLiteral("JXC_IOCKCJB"));
    ASSERT_TRUE(job.Prepare(true, false));
    ASSERT_NE(job.Head(), nullptr);
    EXPECT_EQ(job.Head()->RecordCount(), 1);
    // The job hands out the statement and its parameters for the lines and not a finished result.
    // Running them here shows that they fit together and give the bill's one line.
    auto lines = gDbAdo->OpenRecordset(job.Lines().sql, job.Lines().params);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->RecordCount(), 1);
    // Of the template's stored path only the last part after the backslashes is kept. The folder
    // of the bill group is put before it and the ending .xls becomes .tab.
    EXPECT_EQ(print::TemplatePath(QStringLiteral("/rpt"), QStringLiteral("销售"), QStringLiteral("a\\b\\销售出库单.xls")),
              QStringLiteral("/rpt/销售/销售出库单.tab"));
    const int execWas = gPrintExec, onceWas = gPrintOne;
    gPrintExec = 1;
    gPrintOne = 1;
    // The bill has not been printed yet, so the print-once rule does not stop it. The rule takes
    // hold only after MarkPrinted has set the flag.
    EXPECT_FALSE(job.RefusedByPrintOnce());
    ASSERT_TRUE(job.MarkPrinted());
    EXPECT_EQ(Value(QStringLiteral("Select FlagE From JXC_IOCK")), QStringLiteral("1"));
    // A printed bill prints again only for an administrator.
    Deny(1249, 1);
    EXPECT_TRUE(job.RefusedByPrintOnce());
    gDicPerm.clear();
    EXPECT_FALSE(job.RefusedByPrintOnce());
    // A head voided since the window read it is not revived by the mark.
    gDbAdo->Execute(QStringLiteral("Update JXC_IOCK Set FlagE=-1"));
    // The window's copy is set to 0 while the row holds -1. The mark must therefore test the
    // stored flag in its own update; trusting the copy would turn a void bill into a printed one.
    w.Order()->FlagE = 0;
    ASSERT_TRUE(job.MarkPrinted());
    EXPECT_EQ(Value(QStringLiteral("Select FlagE From JXC_IOCK")), QStringLiteral("-1"));
    EXPECT_EQ(w.Order()->FlagE, 0);
    // The two globals are put back by hand at the end, so a line added above that leaves the test
    // early would have to restore them too.
    gPrintExec = execWas;
    gPrintOne = onceWas;
}

TEST_P(BillWindowTest, APickedPartyReachesTheFieldAndTheBill)
{
    dlgOrder& w = Open(31, 1078);
    // The records window is not there yet: its placeholder says so.
    w.Field(QStringLiteral("vender"))->SetText(QString());
    // The picker button's name is made of a fixed beginning and the field's key in lower case,
    // here vender.
    auto* button = w.findChild<QPushButton*>(QStringLiteral("cmdframeLinevender"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(testenv::CloseShownPlaceholder());
    // A picker hands its choice back by calling this method by name, with the code, the name and a
    // number. CallIfPresent returns true when the window has such a method.
    EXPECT_TRUE(shell::CallIfPresent(&w, "SetControlText", {QStringLiteral("V01"), QStringLiteral("明光眼镜厂"), 1}));
    EXPECT_EQ(Get(w, QStringLiteral("vender")), QStringLiteral("明光眼镜厂"));
    EXPECT_EQ(w.Order()->Vender, QStringLiteral("明光眼镜厂"));
    EXPECT_EQ(w.Order()->CustomerCode, QStringLiteral("V01"));
    // Line callbacks go to the line area, which passes over what it lacks.
    EXPECT_TRUE(shell::HasMethod(&w, "InsertMtl"));
    EXPECT_TRUE(shell::HasMethod(&w, "InsertMtlByRelOrder"));
    EXPECT_TRUE(shell::HasMethod(&w, "LoadOrderToGridByRow"));
}

// Stands in for the goods window as a picker: remembers how it was shown.
class GoodsPickerStandIn : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The opener calls these two by name, so they must be invokable and take matching arguments.
    // They do nothing, as the test only cares how the window is shown.
    Q_INVOKABLE void Init(int, QObject*, const QVariant&) {}
    Q_INVOKABLE void SetEditTextBox() {}
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        // The modality is read at the moment of showing, when the opener has already decided it.
        // Reading it later could miss a change.
        shownModal << (windowModality() != Qt::NonModal);
        // A picker the test leaves open goes after a while, so that a modal one cannot hang the test.
        QTimer::singleShot(closeAtOnce ? 0 : 3000, this, &QWidget::close);
    }
    // The picker is created inside the window's code and the test never gets a pointer to that
    // object, so what it records is kept in static members shared by all pickers.
    static inline QList<bool> shownModal;
    static inline bool closeAtOnce = false;
};

// The goods picker of a head field is modal when the bill window is; else it
// stays open for further picks.
TEST_P(BillWindowTest, TheHeadsGoodsPickerFollowsTheWindowsModality)
{
    shell::RegisterWindowClass(QStringLiteral("frmGoods"), [](QWidget* owner) { return new GoodsPickerStandIn(owner); });
    // Static members outlive a single test, and this one runs once per backend. Without the clear
    // the second run would find the entries of the first.
    GoodsPickerStandIn::shownModal.clear();
    for (const int modal : {0, 1}) {
        SCOPED_TRACE(modal);
        auto w = std::make_unique<dlgOrder>();
        // The third argument opens the bill window modal or not. Kind 58 is used because its head
        // has a goods field with a picker button.
        ASSERT_TRUE(w->Init(QVariant(), 58, modal, 0, QString()));
        w->show();
        QApplication::processEvents();
        auto* button = w->findChild<QPushButton*>(QStringLiteral("cmdframeLineclcode"));
        ASSERT_NE(button, nullptr);
        // A modal picker holds up the click until it is closed, so it has to close itself at once.
        // The other one gets the long delay, so that the test can find it still open after the
        // click.
        GoodsPickerStandIn::closeAtOnce = modal == 1;
        QTest::mouseClick(button, Qt::LeftButton);
        // A picker left open is still there after the click.
        int open = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<GoodsPickerStandIn*>(top) && top->isVisible())
                ++open;
        EXPECT_EQ(open, modal == 1 ? 0 : 1);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<GoodsPickerStandIn*>(top))
                top->close();
        // Opening a picker may leave the bill marked as changed. The scripted No answers the
        // question that closing would then ask.
        msgbox::ScriptAnswers({msgbox::Answer::No});
        w->close();
    }
    EXPECT_EQ(GoodsPickerStandIn::shownModal, (QList<bool>{false, true}));
}

// Stands in for the records window as a party picker: picks the given
// record, or is closed without a pick.
class PartyPickerStandIn : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The owner is kept in a guarded pointer, which turns to null should the bill window go away
    // before the delayed pick is made.
    Q_INVOKABLE void Init(int, QObject* owner) { mOwner = owner; }
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        // The pick is put off until the event loop runs again. By then the opener has finished
        // showing the picker, as it would have with a person choosing.
        QTimer::singleShot(0, this, [this] {
            // With an empty name nothing is handed back and the picker just closes, which plays
            // the person who leaves without choosing.
            if (!pickedName.isEmpty() && mOwner)
                shell::CallIfPresent(mOwner, "SetControlText", {QStringLiteral("P01"), pickedName, 1});
            close();
        });
    }
    static inline QString pickedName;

private:
    QPointer<QObject> mOwner;
};

// A party picker opened from the head's button marks the bill changed,
// whether a party is picked or the picker is closed without one.
TEST_P(BillWindowTest, AHeadPickerMarksTheBillChangedPickedOrNot)
{
    shell::RegisterWindowClass(QStringLiteral("dlgCustomer"), [](QWidget* owner) { return new PartyPickerStandIn(owner); });
    // The picked name is static, so it is cleared on every way out and cannot be picked by a later
    // test.
    const auto forget = qScopeGuard([] { PartyPickerStandIn::pickedName.clear(); });
    // Each party kind appears twice, with an empty name for a closed picker and with a real one.
    // The empty text also serves as the value expected in the field afterwards.
    struct Case {
        int kind;
        const char* field;
        const char* picked;
    } cases[] = {
        {31, "vender", ""}, {31, "vender", "明光眼镜厂"}, {41, "customer", ""}, {41, "customer", "张先生"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.picked);
        dlgOrder& w = Open(c.kind);
        ASSERT_FALSE(w.Changed());
        PartyPickerStandIn::pickedName = QString::fromUtf8(c.picked);
        auto* button = w.findChild<QPushButton*>(QStringLiteral("cmdframeLine") + QLatin1String(c.field));
        ASSERT_NE(button, nullptr);
        // As a person would: in the party's box first, then on its button.
        forms::ControlItem* party = w.Field(QLatin1String(c.field));
        ASSERT_NE(party, nullptr);
        if (party->txtBox)
            party->txtBox->setFocus();
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(Get(w, QLatin1String(c.field)), QString::fromUtf8(c.picked));
        EXPECT_TRUE(w.Changed());
        Messages();
        msgbox::ScriptAnswers({msgbox::Answer::No});
        EXPECT_TRUE(w.close());
        // Exactly one message, the question on closing: the mark set by the picker has the same
        // effect as a typed change.
        EXPECT_EQ(Messages().size(), 1);
    }
}

TEST_P(BillWindowTest, OptionalDatesStayEmptyAndCanBeCleared)
{
    dlgOrder& w = Open(1, 1221);
    Set(w, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G1"), 2, 50)));
    Messages();
    const QString code = w.txtCode->text();
    EXPECT_EQ(Value(QStringLiteral("Select DHDate From JXC_Order Where Code=?"), {code}), QStringLiteral("<null>"));
    forms::ControlItem* dh = w.Field(QStringLiteral("dhdate"));
    ASSERT_NE(dh, nullptr);
    dh->dtp->setDate(QDate(2026, 3, 5));
    // The changed mark is set by hand, so the test of the stored date does not depend on whether
    // setting the field from code marks the bill.
    w.SetChanged(true);
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G1"), 2, 50)));
    // Only the beginning is compared, so a time that a backend may return after the date does not
    // matter.
    EXPECT_TRUE(Value(QStringLiteral("Select DHDate From JXC_Order Where Code=?"), {code}).startsWith(QStringLiteral("2026-03-05")));
    dh->dtp->setFocus();
    // Delete empties the date field. The save must then write a null again and not the last date
    // shown, which was 2026-03-05.
    QTest::keyClick(dh->dtp, Qt::Key_Delete);
    w.SetChanged(true);
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G1"), 2, 50)));
    EXPECT_EQ(Value(QStringLiteral("Select DHDate From JXC_Order Where Code=?"), {code}), QStringLiteral("<null>"));
}

// A head date field makes its calendar when it is first dropped, not as the
// window opens; a day clicked there, the shown one too, is a change of the bill.
TEST_P(BillWindowTest, AHeadDateFieldsCalendarIsMadeWhenDroppedAndTakesAClickedDay)
{
    dlgOrder& w = Open(1, 1221);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    forms::ControlItem* dh = w.Field(QStringLiteral("dhdate"));
    ASSERT_TRUE(dh && dh->dtp && dh->dtp->isVisible());
    // Every calendar below the window is looked for, so one made early by any of its date fields
    // would fail the test.
    EXPECT_TRUE(w.findChildren<QCalendarWidget*>().isEmpty());

    dh->dtp->setDate(QDate(2026, 3, 15));
    w.SetChanged(false);
    DropCalendar(dh->dtp);
    auto* calendar = dh->dtp->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(calendar->isVisible());
    // Still a single calendar after the drop: only the field that was opened has made one.
    EXPECT_EQ(w.findChildren<QCalendarWidget*>().size(), 1);
    auto* days = calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    // The 15th is shown once, in its own month.
    QModelIndex fifteenth;
    for (int r = 0; r < days->model()->rowCount(); ++r)
        for (int c = 0; c < days->model()->columnCount(); ++c)
            if (days->model()->index(r, c).data().toString() == QLatin1String("15"))
                fifteenth = days->model()->index(r, c);
    ASSERT_TRUE(fifteenth.isValid());
    // The mouse event goes to the table's viewport, since visualRect gives the cell's place in the
    // viewport's coordinates.
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(fifteenth).center());
    EXPECT_EQ(dh->dtp->date(), QDate(2026, 3, 15));
    // The day clicked is the one already shown, so the date itself does not change and a signal
    // about a changed date would not come. The mark has to follow from the click.
    EXPECT_TRUE(w.Changed());
    EXPECT_FALSE(calendar->window()->isVisible());
}

TEST_P(BillWindowTest, AnImpossibleTypedBillDateIsRefusedAndTheDateKept)
{
    dlgOrder& w = Open(1, 1221);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The head's own date field where the layout has one, else the window's.
    forms::ControlItem* field = w.Field(QStringLiteral("billdate"));
    QDateTimeEdit* date = field && field->dtp && field->dtp->isVisible() ? field->dtp : w.dtpDate;
    ASSERT_TRUE(date->isVisible());
    const QDate before = date->date();
    Messages();
    // Focus that arrives by Tab selects the first section of the date, so the eight digits typed
    // next run through year, month and day from the start.
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, QStringLiteral("20240230"));
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1);
    // 2024 is a leap year, but its February still ends on the 29th. The message quotes the date as
    // it was typed, which shows that the 30 was not silently cut to a nearby day.
    EXPECT_TRUE(shown[0].contains(QStringLiteral("2024-02-30"))) << shown[0].toStdString();
    EXPECT_EQ(date->date(), before);
    // The window's own date is checked as well, because the head's field and the window's date can
    // be two separate widgets.
    EXPECT_EQ(w.dtpDate->date(), before);
}

TEST_P(BillWindowTest, PrintingSavesFirstOnlyWhenAskedAndMarksNothingUntilPrinted)
{
    const PrintSettings settings;
    dlgOrder& w = SavedSale();
    // The print key offers to save a changed bill; declined, nothing prints.
    Set(w, QStringLiteral("remark"), QStringLiteral("改"));
    msgbox::ScriptAnswers({msgbox::Answer::No});
    // The print key asks before it saves, unlike the print button, which saves a changed bill
    // without a question; the button has a test of its own further down.
    QTest::keyClick(&w, Qt::Key_F10);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("单据已经改变，需先保存修改才能打印，是否保存当前单据?")});
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmPreview*>(top) && top->isVisible());
    EXPECT_NE(Value(QStringLiteral("Select Remark From JXC_IOCK")), QStringLiteral("改"));
    // The remark was changed and not saved. Taking the mark off keeps the button below from saving
    // it first, so what is previewed is the bill as it was stored.
    w.SetChanged(false);
    // Previewed from the kind's template, with the bill's head and lines; not printed, not marked.
    w.ClickButton(QStringLiteral("PrintPreview"));
    auto* preview = qobject_cast<frmPreview*>(shell::GetActiveFormByName(QStringLiteral("frmPreview")));
    ASSERT_NE(preview, nullptr);
    // The preview fills itself after it has opened, so the test keeps trying for a while. Reading
    // the report straight away could find it empty.
    QTRY_VERIFY(preview->Loaded());
    const report::Report& rep = preview->Filled();
    EXPECT_EQ(rep.detail.RecordCount(), 1);
    bool headShown = false;
    // The place of the bill number depends on the template, so all cells are searched. The sheet
    // counts its rows and columns from 1.
    for (int r = 1; r <= rep.sheet.Rows(); ++r)
        for (int c = 1; c <= rep.sheet.Cols(); ++c)
            headShown = headShown || rep.sheet.Text(r, c).contains(w.Order()->Code);
    EXPECT_TRUE(headShown);
    preview->close();
    EXPECT_EQ(Value(QStringLiteral("Select FlagE From JXC_IOCK")), QStringLiteral("0"));
    // Printed at once: marked.
    QTemporaryDir dir;
    PrintDirectTo(w, dir.filePath(QStringLiteral("bill.pdf")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("bill.pdf"))));
    // The preview above left the flag at 0; the real print sets it to 1. Marking already on
    // preview would make a bill count as printed that never came out on paper.
    EXPECT_EQ(Value(QStringLiteral("Select FlagE From JXC_IOCK")), QStringLiteral("1"));
}

// The grouped template (套打), printed from the bill window, names each line's
// bill as it does from the bill list: its number, date and party.
TEST_P(BillWindowTest, TheGroupedTemplateFromTheBillWindowNamesTheBillsDateAndParty)
{
    const PrintSettings settings;
    dlgOrder& w = SavedSale();
    // The first ten characters are the date in the form 2026-03-05, without any time that follows
    // it.
    const QString date = Value(QStringLiteral("Select BillDate From JXC_IOCK Where Code=?"), {w.Order()->Code}).left(10);
    ASSERT_FALSE(date.isEmpty());
    // Merging lines of equal codes uses another way of gathering the lines, and the bill's details
    // could get lost there. Both ways have to give them.
    for (const bool merged : {false, true}) {
        SCOPED_TRACE(merged ? "equal codes merged" : "line by line");
        w.chkMergeCode->setChecked(merged);
        // The template is chosen by its name in the list and not by position, so the test still
        // finds it when templates are added.
        const int at = w.cmbFile->findText(QStringLiteral("销售出库单(套打)"));
        ASSERT_GE(at, 0);
        w.cmbFile->setCurrentIndex(at);
        w.ClickButton(QStringLiteral("PrintPreview"));
        auto* preview = qobject_cast<frmPreview*>(shell::GetActiveFormByName(QStringLiteral("frmPreview")));
        ASSERT_NE(preview, nullptr);
        QTRY_VERIFY(preview->Loaded());
        const report::Report& rep = preview->Filled();
        ASSERT_EQ(rep.detail.RecordCount(), 1);
        QStringList texts;
        for (int r = 1; r <= rep.sheet.Rows(); ++r)
            for (int c = 1; c <= rep.sheet.Cols(); ++c)
                texts << rep.sheet.Text(r, c);
        // The comparison is with whole cells, not parts of them, so each of the three has to stand
        // in a cell of its own without anything added.
        for (const QString& wanted : {w.Order()->Code, date, QStringLiteral("张先生")})
            EXPECT_TRUE(texts.contains(wanted)) << wanted.toStdString() << " in " << texts.join(QLatin1Char('|')).toStdString();
        preview->close();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(Messages(), QStringList());
}

TEST_P(BillWindowTest, ABillWhoseLinesCannotBeReadDoesNotPrintWithoutThem)
{
    const PrintSettings settings;
    dlgOrder& w = SavedSale();
    // The print's lines join the goods view.
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Drop View v_PubCJB")));
    QTemporaryDir dir;
    PrintDirectTo(w, dir.filePath(QStringLiteral("bill.pdf")));
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1);
    // Told in the program's words; the database's own text is in the error log.
    EXPECT_EQ(shown[0], QStringLiteral("无法完成此操作：数据库没有完成这次操作！"));
    // Read right after the print, before any other statement of the test runs, as the next one
    // could replace the text of the last error.
    const QString driver = gDbAdo->LastErrorText();
    // No file and no printed mark: the print has to stop as a whole, not go on with an empty list
    // of goods.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("bill.pdf"))));
    EXPECT_EQ(Value(QStringLiteral("Select FlagE From JXC_IOCK")), QStringLiteral("0"));
    const QString log = testenv::ErrorLogLines().join(QLatin1Char('\n'));
    // The log must name the failing operation and hold the database's own text, so the cause can
    // be found although the user saw only a general message.
    EXPECT_TRUE(log.contains(QStringLiteral("ProcPrintPreview")));
    EXPECT_TRUE(driver.contains(QStringLiteral("v_PubCJB"), Qt::CaseInsensitive)) << driver.toStdString();
    EXPECT_TRUE(log.contains(driver)) << log.toStdString();
}

TEST_P(BillWindowTest, AStoredBillGivenToInitOpensAndAMissingOneStartsANewBillWithItsParty)
{
    dlgOrder& first = Open(41, 1084);
    Set(first, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(first, QStringLiteral("outck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(first, Goods(QStringLiteral("G2"), 1, 60)));
    Messages();
    const QString code = first.txtCode->text();
    auto given = std::make_unique<dlgOrder>();
    // Init takes the bill's number as its first argument here. Given an empty value, as in other
    // tests, it starts a new bill.
    ASSERT_TRUE(given->Init(code, 41, 0, 0, QString()));
    // View mode is switched on after Init has loaded the bill. It adds the suffix to the caption
    // and takes the save button away.
    given->SetSeeMode(1);
    given->show();
    EXPECT_EQ(given->txtCode->text(), code);
    EXPECT_EQ(given->windowTitle(), QStringLiteral("销售出库单[查看模式]"));
    EXPECT_FALSE(given->Button(QStringLiteral("Save"))->isVisibleTo(given.get()));
    EXPECT_FALSE(given->Field(QStringLiteral("remark"))->txtBox->isEnabled() && !given->Field(QStringLiteral("remark"))->txtBox->isReadOnly());
    windows.push_back(std::move(given));

    // An order object whose number is not in the database. Init cannot load it and starts a new
    // bill, which takes over the customer and the discount but gets a number of its own.
    auto gone = std::make_shared<clsOrder>();
    gone->Code = QStringLiteral("XSCK-GONE");
    gone->Customer = QStringLiteral("张先生");
    gone->Agio = 0.85;
    auto w = std::make_unique<dlgOrder>();
    ASSERT_TRUE(w->Init(bills::OrderArg(gone), 41, 0, 0, QString()));
    w->show();
    EXPECT_NE(w->txtCode->text(), QStringLiteral("XSCK-GONE"));
    EXPECT_EQ(w->Order()->Customer, QStringLiteral("张先生"));
    EXPECT_DOUBLE_EQ(w->Order()->Agio, 0.85);
    EXPECT_EQ(w->Field(QStringLiteral("customer"))->Text(), QStringLiteral("张先生"));
    windows.push_back(std::move(w));
}

// A purchase order names no warehouse: its receipt opens as a new bill with
// the order's vendor and open lines, stored only once its warehouse is given.
TEST_P(BillWindowTest, AReceiptIsMadeFromAPurchaseOrderWithItsLines)
{
    dlgOrder& order = Open(1, 1221);
    Set(order, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
    // Two lines, 4 of G1 and 10 of G2, so that the test notices a receipt that takes over only the
    // first.
    BillLines lines = Goods(QStringLiteral("G1"), 4, 50);
    AddLine(lines, QStringLiteral("G2"), 10, 20);
    ASSERT_TRUE(Save(order, std::move(lines)));
    const QString source = order.txtCode->text();
    Messages();
    order.ClickMenu(QStringLiteral("buildcgrkd"));
    dlgOrder* receipt = nullptr;
    // There are now two bill windows of the same class. The receipt is recognised by being another
    // one than the order and by its kind, 31.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<dlgOrder*>(top); w && w != &order && w->isVisible() && w->Kind().id == 31)
            receipt = w;
    ASSERT_NE(receipt, nullptr) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("入库仓库不能为空")});
    // Nothing is stored yet: no receipt, no stock, nothing of the order received.
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK")), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_CKCJB")), QStringLiteral("0"));
    EXPECT_EQ(Get(*receipt, QStringLiteral("vender")), QStringLiteral("明光眼镜厂"));
    grid::Grid& g = *receipt->Lines()->grdPage;
    // Rows counts the header rows too, so they are subtracted to get the number of goods lines.
    // Each of these carries the order's number, which links it to its source.
    ASSERT_EQ(g.Rows() - g.FixedRows(), 2);
    EXPECT_EQ(g.TextMatrix(g.FixedRows(), g.ColIndex(QStringLiteral("RelBillCode"))), source);

    Set(*receipt, QStringLiteral("inck"), QStringLiteral("门店仓"));
    receipt->ClickButton(QStringLiteral("Save"));
    const QString made = receipt->txtCode->text();
    EXPECT_TRUE(made.startsWith(QStringLiteral("CGRK"))) << Messages().join(QLatin1Char('|')).toStdString();
    // The link to the order is stored twice, in OldCode of the head and in RelBillCode of each
    // line. The warehouse given to the head has to reach both lines as well.
    EXPECT_EQ(Value(QStringLiteral("Select OldCode From JXC_IOCK Where Code=?"), {made}), source);
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode=? And RelBillCode=? And CKName=?"),
                    {made, source, QStringLiteral("门店仓")}),
              QStringLiteral("2"));
    EXPECT_EQ(Stock(QStringLiteral("门店仓"), QStringLiteral("G1")), 4);
    msgbox::ScriptAnswers({msgbox::Answer::No});
    receipt->close();
}

// A follow-up bill is one of a kind the user may add, into a warehouse the
// user may use: otherwise it is refused and nothing is written.
TEST_P(BillWindowTest, AFollowUpBillAsksTheRightsOfItsOwnKindAndWarehouse)
{
    dlgOrder& order = Open(1, 1221);
    Set(order, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
    ASSERT_TRUE(Save(order, Goods(QStringLiteral("G1"), 4, 50)));
    const QString source = order.txtCode->text();
    // The order kind may add; the receipt kind may not.
    Deny(1078, 2);
    // The order window was opened with command 1221, so a check under the window's own command
    // would let this through. The refusal shows that the receipt's command, 1078, is the one
    // asked.
    Messages();
    order.ClickMenu(QStringLiteral("buildcgrkd"));
    EXPECT_EQ(Messages(), QStringList{NoRightMessage(gUserName)});
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<dlgOrder*>(top)) {
            EXPECT_FALSE(w->isVisible() && w->Kind().id == 31);
        }
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK")), QStringLiteral("0"));

    // A return generated from a receipt of a warehouse the user may not use.
    gDicPerm.clear();
    dlgOrder& receipt = Open(31, 1078);
    Set(receipt, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
    Set(receipt, QStringLiteral("inck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(receipt, Goods(QStringLiteral("G1"), 4, 50)));
    // The user is then allowed only 配镜加工仓. The receipt was stored before that row was written, so
    // it could still be saved into 门店仓.
    const int other = Value(QStringLiteral("Select ID From JXC_CK Where Name='配镜加工仓'")).toInt();
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (?, 102060, ?)"),
         {gUserID, QStringLiteral("|%1|").arg(other)});
    Messages();
    receipt.ClickMenu(QStringLiteral("buildcgthd"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("用户admin没有仓库[门店仓]的权限，请重新选择仓库！")});
    // Kind 33 is the purchase return. None may be left behind, not even a head without lines.
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType=33")), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK Where OldCode=?"), {source}), QStringLiteral("0"));
}

// A window open across a change of user runs its operations as the user
// logged in now: its checks and its log are the new user's.
TEST_P(BillWindowTest, ItsOperationsRunAsTheUserLoggedInNow)
{
    dlgOrder& receipt = Open(31, 1078);
    Set(receipt, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
    Set(receipt, QStringLiteral("inck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(receipt, Goods(QStringLiteral("G1"), 4, 50)));
    const int other = Value(QStringLiteral("Select ID From JXC_CK Where Name='配镜加工仓'")).toInt();
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (7, 102060, ?)"),
         {QStringLiteral("|%1|").arg(other)});
    // Only the globals change, as at a change of user, while the window stays open. A window that
    // had kept the user from its opening would still let this through.
    gUserID = 7;
    gUserName = QStringLiteral("clerk");
    Messages();
    receipt.ClickMenu(QStringLiteral("buildcgthd"));
    // The name in the message is the new user's, and so are the warehouses checked: the limiting
    // row was written for user 7 alone.
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("用户clerk没有仓库[门店仓]的权限，请重新选择仓库！")});
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType=33")), QStringLiteral("0"));
    // The user is set back by hand, so the tests that follow run as admin again.
    gUserID = 1;
    gUserName = QStringLiteral("admin");
}

// A sales issue generated from a sales order keeps the order's salesman, in
// the stored bill and in the window it opens in.
TEST_P(BillWindowTest, AFollowUpSalesIssueKeepsTheOrdersSalesman)
{
    // The salesman has to exist as an employee before the order is filled, so that his name can be
    // stored with it.
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name) Values (902, 'E5', '王五')"));
    dlgOrder& order = Open(2, 1083);
    Set(order, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(order, QStringLiteral("empman"), QStringLiteral("王五"));
    ASSERT_TRUE(Save(order, Goods(QStringLiteral("G1"), 2, 50)));
    const QString source = order.txtCode->text();
    ASSERT_EQ(Value(QStringLiteral("Select EmpMan From JXC_Order Where Code=?"), {source}), QStringLiteral("王五"));
    // The order names no warehouse: the issue opens to be completed.
    Messages();
    order.ClickMenu(QStringLiteral("buildxsckd"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("出库仓库不能为空")});
    dlgOrder* issue = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<dlgOrder*>(top); w && w->isVisible() && w->Kind().id == 41)
            issue = w;
    // The message about the missing warehouse does not stop the issue: its window is open and
    // already holds the order's salesman and customer, ready to be completed.
    ASSERT_NE(issue, nullptr);
    EXPECT_EQ(Get(*issue, QStringLiteral("empman")), QStringLiteral("王五"));
    EXPECT_EQ(Get(*issue, QStringLiteral("customer")), QStringLiteral("张先生"));
    EXPECT_NE(issue->txtCode->text(), source);
    Set(*issue, QStringLiteral("outck"), QStringLiteral("门店仓"));
    issue->ClickButton(QStringLiteral("Save"));
    // There is one bill of kind 41, so its kind is enough to find it. Should the value be wrong,
    // the messages of the save are printed with the failure.
    EXPECT_EQ(Value(QStringLiteral("Select EmpMan From JXC_IOCK Where OrderType=41")), QStringLiteral("王五"))
        << Messages().join(QLatin1Char(' ')).toStdString();
    issue->close();
}

// The follow-up entries by bill type, and which the finished flag of a
// processing bill enables.
TEST(FollowUpMenu, EntriesByBillType)
{
    // Joins the keys in menu order, so one comparison covers which entries there are and the order
    // they come in. No entries give an empty text, as for kind 5.
    const auto keys = [](int type) {
        QStringList k;
        for (const bills::OperEntry& e : bills::OperMenuEntries(type).entries)
            k << e.key;
        return k.join(QLatin1Char(','));
    };
    EXPECT_EQ(keys(1), QStringLiteral("buildcgrkd"));
    EXPECT_EQ(keys(2), QStringLiteral("buildxsckd"));
    EXPECT_EQ(keys(31), QStringLiteral("buildcgthd"));
    EXPECT_EQ(keys(41), QStringLiteral("buildxsthd"));
    EXPECT_EQ(keys(53), QStringLiteral("SelYSD"));
    EXPECT_EQ(keys(5), QString());
    EXPECT_EQ(keys(4702), QStringLiteral("SelJHD,BuildLLD,BuildTLD,BuildYSD,FinishWork,UnFinishWork,CheckBom"));
    EXPECT_TRUE(bills::OperMenuEntries(4701).clearFirst);
    // The menu holds this key as buildcgthd, and here it is asked for in another spelling, so
    // upper and lower case must not matter. It leads to kind 33; a key that makes no follow-up
    // bill gives 0.
    EXPECT_EQ(bills::FollowUpTypeOf(QStringLiteral("BuildCGTHD")), 33);
    EXPECT_EQ(bills::FollowUpTypeOf(QStringLiteral("SelYSD")), 0);
    // The last argument is the finished flag. With 1, a finished processing bill no longer allows
    // a new BuildLLD but can be taken back; with 0 there is nothing to take back. Kind 31 does not
    // look at the flag.
    EXPECT_FALSE(bills::OperEntryEnabled(4702, QStringLiteral("BuildLLD"), 1));
    EXPECT_TRUE(bills::OperEntryEnabled(4702, QStringLiteral("UnFinishWork"), 1));
    EXPECT_FALSE(bills::OperEntryEnabled(4702, QStringLiteral("UnFinishWork"), 0));
    EXPECT_TRUE(bills::OperEntryEnabled(31, QStringLiteral("buildcgthd"), 1));
}

// The window offers a kind's follow-ups beside execute; the production
// entries, which have no window here, are not offered.
TEST_P(BillWindowTest, TheOperationsDropDownOffersTheKindsFollowUps)
{
    // Entries without an object name, such as separators, are left out. A window without the
    // button or without a menu gives an empty list.
    const auto entries = [](dlgOrder& w) {
        QStringList k;
        auto* oper = w.findChild<QToolButton*>(QStringLiteral("Oper"));
        if (oper && oper->menu())
            for (QAction* a : oper->menu()->actions())
                if (!a->objectName().isEmpty())
                    k << a->objectName();
        return k;
    };
    dlgOrder& receipt = Open(31, 1078);
    EXPECT_TRUE(entries(receipt).contains(QStringLiteral("buildcgthd")));
    EXPECT_TRUE(entries(receipt).contains(QStringLiteral("Exec")));
    dlgOrder& production = Open(53, 1091);
    EXPECT_FALSE(entries(production).contains(QStringLiteral("SelYSD")));
    EXPECT_FALSE(entries(production).contains(QStringLiteral("buildcgthd")));
    EXPECT_TRUE(entries(production).contains(QStringLiteral("Exec")));
    // Even when the key is sent directly, as if the entry were there, nothing opens. Leaving the
    // entry out of the menu is therefore not the only thing that holds it back.
    production.ClickMenu(QStringLiteral("SelYSD"));
    EXPECT_FALSE(testenv::CloseShownPlaceholder());
}

// A report's goods open as a new requisition with the report's quantity and
// average price; nothing is stored until the user saves it.
TEST_P(BillWindowTest, AReportOpensANewRequisitionWithItsGoods)
{
    // A small report is built by hand: four columns, one header row and one row of data. Column 0
    // gets no key, so the three named columns start at 1, which is why the loop adds 1.
    grid::Grid report;
    report.SetCols(4);
    report.SetFixedRows(1);
    report.SetRows(2);
    const char* keys[] = {"Code", "SumAmount", "AvgPrice"};
    const char* cells[] = {"G1", "3", "11.7"};
    for (int c = 0; c < 3; ++c) {
        report.SetColKey(c + 1, QLatin1String(keys[c]));
        report.SetTextMatrix(1, c + 1, QLatin1String(cells[c]));
    }
    // Returns the new window, or null when none could be made; in that case the messages printed
    // with the failure tell the reason.
    auto* w = qobject_cast<dlgOrder*>(bills::BuildOrderFromReport({}, report));
    ASSERT_NE(w, nullptr) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w->Kind().id, 2451);
    ASSERT_NE(w->Order(), nullptr);
    EXPECT_EQ(w->Order()->Remark, QStringLiteral("由货品领用产生"));
    auto* lines = w->findChild<grid::Grid*>(QStringLiteral("grdPage"));
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->Rows() - lines->FixedRows(), 1);
    const int row = lines->FixedRows();
    EXPECT_EQ(lines->TextMatrix(row, lines->ColIndex(QStringLiteral("CLCode"))), QStringLiteral("G1"));
    EXPECT_EQ(lines->TextMatrix(row, lines->ColIndex(QStringLiteral("Amount"))).toDouble(), 3);
    // The line takes over the average price of the report, 11.7, and not a price of its own from
    // the goods record.
    EXPECT_EQ(lines->TextMatrix(row, lines->ColIndex(QStringLiteral("Price"))).toDouble(), 11.7);
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK")), QStringLiteral("0"));
    msgbox::ScriptAnswers({msgbox::Answer::No});
    w->close();
}

// Runs the whole suite on each backend and names the runs after it. The tests that come after this
// line belong to it too, since the combinations are put together only when the program starts its
// tests.
INSTANTIATE_TEST_SUITE_P(Backends, BillWindowTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

// A review opinion added while the bill's lines are being edited (a
// purchase requisition, whose detail grid shows the reviews): the edit stays
// on screen and still counts as unsaved, and the review grid shows the new one.
TEST_P(BillWindowTest, AReviewLeavesTheLinesBeingEdited)
{
    // The opinion box answered as a person would: an opinion typed, OK.
    QTimer answer;
    // The opinion box is modal and keeps the review command waiting until it is answered. A timer
    // that repeats can answer it from within, whenever it appears; when no such box is open it
    // does nothing.
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<dlgInput*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            box->cmbEdit->setCurrentText(QStringLiteral("同意采购"));
            box->cmdOK->click();
        }
    });
    answer.start(5);
    dlgOrder& w = Open(9, 1611);
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G2"), 1, 60)));
    Messages();
    const QString code = w.Order()->Code;
    grid::Grid& g = *w.Lines()->grdPage;
    const int remark = g.ColIndex(QStringLiteral("Remark"));
    ASSERT_GT(remark, 0);
    g.setFocus();
    g.Select(g.FixedRows(), remark);
    QTest::keyClick(&g, Qt::Key_X);
    ASSERT_TRUE(g.IsEditing());
    QTest::keyClick(g.EditWindow(), Qt::Key_Return);
    // The line's change has been confirmed in the grid but not saved. This is the state that the
    // review must leave alone.
    ASSERT_TRUE(w.Changed());

    // The reference toolbar's 评审 button.
    QAction* review = w.Lines()->widget()->findChild<QAction*>(QStringLiteral("auth"));
    ASSERT_NE(review, nullptr);
    ASSERT_TRUE(review->isVisible());
    review->trigger();
    EXPECT_EQ(Value(QStringLiteral("Select AuthCont From JXC_OrderAuth Where BillCode=?"), {code}), QStringLiteral("同意采购"));
    EXPECT_EQ(Value(QStringLiteral("Select AuthMan From JXC_OrderAuth Where BillCode=?"), {code}), QStringLiteral("admin"));
    // The review is written to the database at once, which calls for a refresh. Reading the whole
    // bill again would bring back the stored line and lose the typed x.
    EXPECT_EQ(g.TextMatrix(g.FixedRows(), remark), QStringLiteral("x"));
    EXPECT_TRUE(w.Changed());
    grid::Grid& reviews = *w.Lines()->grdDetail;
    // Just one row: the new review is shown, and not twice, although the goods lines were not read
    // again.
    ASSERT_EQ(reviews.Rows(), reviews.FixedRows() + 1);
    EXPECT_EQ(reviews.TextMatrix(reviews.FixedRows(), reviews.ColIndex(QStringLiteral("AuthCont"))), QStringLiteral("同意采购"));
    EXPECT_TRUE(Messages().isEmpty());
}

// with them; goods entered later take it too.
TEST_P(BillWindowTest, TheHeadsCurrencyGoesOntoTheLines)
{
    const QString before = gDftMoneyType;
    // Choosing a currency in the head also changes this global default, as checked below, so it is
    // put back for the other tests.
    const auto restore = qScopeGuard([&] { gDftMoneyType = before; });
    Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo) Values (9901, 613, '02', '美元', 2)"));
    dlgOrder& w = Open(1, 1221);
    Set(w, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
    // G1 goes in before the currency is chosen and G2 after it. The first has to be changed on the
    // line, while the second has to take the currency as it comes in.
    w.InsertMtl(goods::MtlArg(goods::GetMtlFromDBByCode(QStringLiteral("G1"), 1)), true);
    forms::ControlItem* currency = w.Field(QStringLiteral("MoneyType"));
    ASSERT_NE(currency, nullptr);
    ASSERT_NE(currency->cmbBox, nullptr);
    // The list is loaded after the new currency was inserted, so that 美元 can be found in it.
    forms::LoadCtrlItemsComboList(*w.Head(), *currency, 0);
    const int dollar = currency->cmbBox->findText(QStringLiteral("美元"));
    ASSERT_GE(dollar, 0);
    currency->cmbBox->setCurrentIndex(dollar);
    // Setting the index from code does not send activated, which Qt keeps for a choice made by the
    // user. The test sends it itself, or the window would not hear of the choice.
    emit currency->cmbBox->activated(dollar);
    EXPECT_EQ(gDftMoneyType, QStringLiteral("美元"));
    w.InsertMtl(goods::MtlArg(goods::GetMtlFromDBByCode(QStringLiteral("G2"), 1)), true);
    // Each line's quantity typed as a person does.
    grid::Grid& g = *w.Lines()->grdPage;
    g.setFocus();
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        g.Select(r, g.ColIndex(QStringLiteral("Amount")));
        QTest::keyClick(&g, Qt::Key_2);
        // The digit opens the editor and is its first character, so Enter confirms a quantity of 2
        // on each line. Without a quantity the save could be refused.
        ASSERT_TRUE(g.IsEditing());
        QTest::keyClick(g.EditWindow(), Qt::Key_Return);
    }
    w.ClickButton(QStringLiteral("Save"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("已经成功保存到数据库中!")});
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_OrderCJB")), QStringLiteral("2"));
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_OrderCJB Where MoneyType='美元'")), QStringLiteral("2"));
}

// An assembly's goods picked in the head is the goods its quantity scales:
// the components follow the picked goods, not the one typed before it.
TEST_P(BillWindowTest, AnAssemblysPickedGoodsIsTheOneItsQuantityScales)
{
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, Unit) Values "
                        "(11, 'P1', '成品甲', 0, '副'), (12, 'P2', '成品乙', 0, '副'), "
                        "(13, 'C1', '部件甲', 5, '个'), (14, 'C2', '部件乙', 7, '个')"));
    // One P1 needs 2 of C1, and one P2 needs 3 of C2. The two share no component, so the code in
    // the line tells which of them was broken down.
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount, OrderNo) Values "
                        "(1, 'P1', 'C1', 2, 1), (2, 'P2', 'C2', 3, 1)"));
    dlgOrder& w = Open(58, 1092);
    forms::ControlItem* code = w.Field(QStringLiteral("clcode"));
    forms::ControlItem* amount = w.Field(QStringLiteral("amount"));
    ASSERT_TRUE(code && code->txtBox && amount && amount->txtBox);
    code->txtBox->setText(QStringLiteral("P1"));
    QTest::keyClick(code->txtBox, Qt::Key_Return);
    grid::Grid& g = *w.Lines()->grdPage;
    // Typing P1 and pressing Enter fills the lines with its only component. This is the old state
    // that the pick below has to replace.
    ASSERT_EQ(g.Rows(), g.FixedRows() + 1);
    EXPECT_EQ(g.TextMatrix(g.FixedRows(), g.ColIndex(QStringLiteral("CLCode"))), QStringLiteral("C1"));
    // The goods window hands the picked goods back.
    w.SetMtl(goods::MtlArg(goods::GetMtlFromDBByCode(QStringLiteral("P2"), 1)));
    EXPECT_EQ(code->Text(), QStringLiteral("P2"));
    amount->txtBox->setText(QStringLiteral("2"));
    QTest::keyClick(amount->txtBox, Qt::Key_Return);
    ASSERT_EQ(g.Rows(), g.FixedRows() + 1);
    EXPECT_EQ(g.TextMatrix(g.FixedRows(), g.ColIndex(QStringLiteral("CLCode"))), QStringLiteral("C2"));
    // Two of P2 at 3 of C2 each make 6. Had the quantity still scaled P1, the line would show C1
    // with 4. The cell's text is read through LeadingNumber, which takes the number at its start.
    EXPECT_EQ(LeadingNumber(g.TextMatrix(g.FixedRows(), g.ColIndex(QStringLiteral("Amount")))), 6);
    EXPECT_EQ(w.AssembledGoods()->Code, QStringLiteral("P2"));
    Messages();
}

// The print button saves a changed bill before printing, without asking;
// the export button asks first.
TEST_P(BillWindowTest, ThePrintButtonSavesAChangedBillWithoutAsking)
{
    const PrintSettings settings;
    dlgOrder& w = SavedSale();
    Set(w, QStringLiteral("remark"), QStringLiteral("改"));
    QTest::mouseClick(w.Button(QStringLiteral("PrintPreview")), Qt::LeftButton);
    const QStringList shown = Messages();
    // The list may hold more than this one message, so it is searched for the success of the save
    // and for the absence of the question.
    EXPECT_TRUE(shown.contains(QStringLiteral("保存或修改单据成功！"))) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("单据已经改变，需先保存修改才能打印，是否保存当前单据?")));
    EXPECT_EQ(Value(QStringLiteral("Select Remark From JXC_IOCK")), QStringLiteral("改"));
    EXPECT_FALSE(w.Changed());
    auto* preview = qobject_cast<frmPreview*>(shell::GetActiveFormByName(QStringLiteral("frmPreview")));
    ASSERT_NE(preview, nullptr);
    // The preview is closed before the window is used again for the export.
    preview->close();
    // Export asks; declined, nothing is saved.
    Set(w, QStringLiteral("remark"), QStringLiteral("再改"));
    msgbox::ScriptAnswers({msgbox::Answer::No});
    QTest::mouseClick(w.Button(QStringLiteral("Excel")), Qt::LeftButton);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("单据已经改变，需先保存修改才能打印，是否保存当前单据?")});
    // The declined export leaves the remark of the earlier save in place; the later text stays in
    // the window only.
    EXPECT_EQ(Value(QStringLiteral("Select Remark From JXC_IOCK")), QStringLiteral("改"));
}

// A save refused for a line without a quantity names the lowest such line
// and makes it the current row.
TEST_P(BillWindowTest, ALineWithoutQuantityIsNamedAndBecomesTheCurrentRow)
{
    // The setting is a global, so it is kept and put back by the guard on every way out, and then
    // set to 1 for this test.
    const int tip = gAutoCKTip;
    const auto restore = qScopeGuard([tip] { gAutoCKTip = tip; });
    gAutoCKTip = 1;
    dlgOrder& w = Open(41, 1084);
    Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    w.InsertMtl(goods::MtlArg(goods::GetMtlFromDBByCode(QStringLiteral("G1"), 2)), true);
    w.InsertMtl(goods::MtlArg(goods::GetMtlFromDBByCode(QStringLiteral("G2"), 2)), true);
    grid::Grid& g = *w.Lines()->grdPage;
    ASSERT_EQ(g.Rows(), g.FixedRows() + 2);
    // The current row is put on the first line, so that the move to the second one can be seen.
    g.SetRow(g.FixedRows());
    w.ClickButton(QStringLiteral("Save"));
    // Neither line has a quantity. The message names G2, the lower one in the grid, and the
    // current row moves there too, so message and selection point to the same line.
    EXPECT_EQ(Messages(), QStringList{ZeroAmountMessage(QStringLiteral("G2"))});
    EXPECT_EQ(g.Row(), g.FixedRows() + 1);
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK")), QStringLiteral("0"));
}

// 增加 on a new bill not saved yet does nothing and asks nothing: what was
// typed stays.
TEST_P(BillWindowTest, AddOnANewUnsavedBillKeepsItAsTyped)
{
    dlgOrder& w = Open(41, 1084);
    const QString code = w.txtCode->text();
    Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(w, QStringLiteral("remark"), QStringLiteral("待定"));
    ASSERT_TRUE(w.Changed());
    // On a stored bill this button starts a new one. Here the bill shown is itself new, so another
    // would only throw away what was typed; the number, the remark and the changed mark all stay.
    w.ClickButton(QStringLiteral("Add"));
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(w.txtCode->text(), code);
    EXPECT_EQ(Get(w, QStringLiteral("remark")), QStringLiteral("待定"));
    EXPECT_TRUE(w.Changed());
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK")), QStringLiteral("0"));
}

}  // namespace

#include "dlgOrderTest.moc"
