/*
 * Turns the general bill window into the front-desk window for one step on a room, from opening
 * and booking to check-out and counter sale. OpenHotelOrder creates the dlgOrder, and the
 * registered factory gives it a FrontDeskWindow. Load fills the window, Save lets saveStep check
 * and complete the room before the records are written, and AfterOK prints or opens the next step.
 * mHotelSrc stays as handed in, while mHotel is the working clone shared by the head fields and
 * the pay panel. Loaded stay lines are stamped, so that a save can refuse when they have changed
 * meanwhile.
 */
#include "editions/hotel/FrontDeskWindow.h"

#include "bills/BillLines.h"
#include "bills/BillPrintData.h"
#include "bills/lines/OrderLines.h"
#include "bills/window/dlgOrder.h"
#include "editions/hotel/ConsumedStock.h"
#include "editions/hotel/FrontDeskLeftPanel.h"
#include "editions/hotel/FrontDeskPayPanel.h"
#include "editions/hotel/FrontDeskRecords.h"
#include "editions/hotel/HotelCheckout.h"
#include "editions/hotel/HotelRoomMoves.h"
#include "editions/hotel/HotelRoomState.h"
#include "editions/hotel/HotelDeposits.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "foundation/NumberText.h"
#include "foundation/SettingsStore.h"
#include "goods/MtlGrid.h"
#include "goods/RecordMapping.h"
#include "goods/clsMtl.h"
#include "grids/GridCopyRows.h"
#include "grids/GridRowOrder.h"
#include "lists/BillNumber.h"
#include "lists/MemGrade.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "records/mdlDoc.h"
#include "shell/WindowClasses.h"
#include "startup/MachineSettings.h"
#include "startup/ParmSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QMetaType>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace mdlHotel {

namespace {

const QString kWindowSource = QStringLiteral("dlgOrder");
const QString kInStay = QStringLiteral("正在消费");

// Fractions of a day are rounded to whole seconds: 0.02 gives 1728 seconds, a little under 29
// minutes.
QString nowPlusDays(double days)
{
    return mapping::DateText(QDateTime::currentDateTime().addSecs(static_cast<qint64>(std::llround(days * 86400))));
}

int setting(const QString& key, int def)
{
    return static_cast<int>(LeadingNumber(GetSettingValue(key, def).toString()));
}

// A remembered option of the bill window, per bill kind.
QString optionKey(const char* name, int kindId)
{
    // For example, BCard with kind 7 gives dlgOrderBCard7. Reading and saving both build the key
    // here; a change of its form would lose the options already stored.
    return QStringLiteral("dlgOrder") + QLatin1String(name) + QString::number(kindId);
}

// The widget comes first in its window's tab order, the other tab stops
// following in their order; a tab stop within another (a part of a compound
// control) goes with it.
void firstInTabOrder(QWidget& window, QWidget& widget)
{
    QList<QWidget*> stops{&widget};
    // The focus chain is a ring, so the walk ends when it returns to the window. The stops are
    // collected first, because setTabOrder below rewrites the chain being walked.
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
        if (w == &widget || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        bool part = false;
        for (QWidget* p = w->parentWidget(); p && p != &window && !part; p = p->parentWidget())
            part = (p->focusPolicy() & Qt::TabFocus) != 0;
        if (!part)
            stops << w;
    }
    // Links the stops pairwise: with the widget W and the stops A and B, W is followed by A and A
    // by B.
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

// The check-out's follow-up option ("结帐后立刻打印账单") keeps the machine
// setting's own name; a value stored under the step's command id by an
// earlier build is taken over until the option is stored again.
const QString kRelOperCheckOut = QStringLiteral("chkRelOper1166");
const QString kRelOperCheckOutBefore = QStringLiteral("chkRelOper") + QString::number(shell::StepId(FrontDeskStep::CheckOut));

// An empty stored value counts as not stored. checkOutChecks writes the new key alone, so after
// one check-out the former key is no longer consulted.
int relOperCheckOut()
{
    const QVariant stored = GetSettingValue(kRelOperCheckOut);
    if (stored.isValid() && !stored.toString().isEmpty())
        return static_cast<int>(LeadingNumber(stored.toString()));
    return setting(kRelOperCheckOutBefore, 0);
}

}  // namespace

// The handed room must not be null, since it is cloned at once; the factory tests it. The
// initialiser of mHotel reads mHotelSrc, so mHotelSrc has to stay declared before it in the class.
FrontDeskWindow::FrontDeskWindow(dlgOrder& window, std::shared_ptr<clsHotel> handed)
    : QObject(&window), mWindow(window), mHotelSrc(std::move(handed)), mHotel(mHotelSrc->Clone())
{
    // Kept apart from mHotel because the working room changes later: a check-out sets FlagF anew,
    // and opening a room sets IsHotel to 1.
    mFlagF = mHotelSrc->FlagF;
    mIsHotel = mHotelSrc->IsHotel;
}

// The options are stored when the window goes, whether or not the step was saved. The keys need
// mWindow.Kind(), so the bill window's own data must still be alive here.
FrontDeskWindow::~FrontDeskWindow()
{
    SettingsBatch batch;
    SaveSettingValue(optionKey("chkPrintOrder", mWindow.Kind().id), mPrintOrder);
    SaveSettingValue(optionKey("BCard", mWindow.Kind().id), mBCard);
}

// Read from the window each time and not cached, so SetMsgID on the window changes the step this
// object works in.
FrontDeskStep FrontDeskWindow::Step() const
{
    return static_cast<FrontDeskStep>(mWindow.GetMsgID());
}

// A field the head does not have is passed over, so the steps can set fields without knowing the
// layout.
void FrontDeskWindow::setHead(const QString& field, const QString& text)
{
    if (forms::ControlItem* item = mWindow.Field(field))
        item->SetText(text);
}

// Writes the working room into the head, the opposite direction of collect(). Text typed but not
// yet collected is overwritten.
void FrontDeskWindow::ShowRoom()
{
    if (forms::ControlItems* head = mWindow.Head())
        mHotel.SerialControls(true, *head);
}

// Prefix and format come from the bill kind even when the number is for another table, as with the
// deposit's Hotel_YJGL.
QString FrontDeskWindow::newBillCode(const QString& table, QString billDate)
{
    const bills::OrderKind& k = mWindow.Kind();
    return GetOrderCodeEx(table, QStringLiteral("BillCode"), k.preCode, k.format, billDate, QStringLiteral("BillDate"));
}

// ---------------------------------------------------------------- loading

void FrontDeskWindow::newRecord()
{
    // Without a connection or a new id the room keeps the id it was cloned with; a bill number is
    // asked for either way.
    const QString& table = mWindow.Kind().tableName;
    if (gDbAdo)
        if (const auto id = GetNewID(*gDbAdo, table))
            mHotel.ID = *id;
    mHotel.BillCode = newBillCode(table);
}

// Set-up shared by the steps. It runs before the step's own case in Load, so the case can show
// again what is hidden here, and it creates the mOptions row that the cases use.
void FrontDeskWindow::startStep()
{
    // The room word and table follow the room kind (this edition: a hotel
    // room or a hand tag).
    const bool hotelRoom = mHotel.IsHotel == 1;
    mRoomWord = hotelRoom ? QStringLiteral("房间") : QStringLiteral("手牌");
    mRoomTable = hotelRoom ? QStringLiteral("Hotel") : QStringLiteral("YL_SP");
    mPropType = 1;
    mBCard = setting(optionKey("BCard", mWindow.Kind().id), 0);
    QFont f = mWindow.lblFlag->font();
    f.setPointSize(11);
    mWindow.lblFlag->setFont(f);
    mWindow.lblFlag->setText(mRoomWord + QStringLiteral("号：") + mHotel.Code);
    mWindow.dtpDate->setDate(QDate::currentDate());
    mWindow.dtpDate->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{mWindow.lblAuthMan, mWindow.lblAuthDate, mWindow.txtAuthMan,
                                                      mWindow.txtAuthDate})
        w->setVisible(false);
    // No line commands of a bill: adding consumption and the counter sale
    // bring their own.
    if (bills::OrderLines* l = mWindow.Lines()) {
        for (QWidget* w : std::initializer_list<QWidget*>{l->chkFZUnit, l->chkShowFZInPut, l->tbrProp, l->tbrRelOper})
            w->setVisible(false);
    }
    // The date label becomes a running clock.
    mClock = new QTimer(this);
    mClock->setInterval(1000);
    connect(mClock, &QTimer::timeout, this, [this] { tick(); });
    mClock->start();
    // Called once directly, as the timer would leave the old label text standing for the first
    // second.
    tick();

    mOptions = new QWidget(&mWindow);
    mOptions->setObjectName(QStringLiteral("frontDeskOptions"));
    auto* row = new QHBoxLayout(mOptions);
    row->setContentsMargins(0, 0, 0, 0);
    chkRelOper = new QCheckBox(QStringLiteral("开单后添加消费"), mOptions);
    chkRelOper->setObjectName(QStringLiteral("chkRelOper"));
    chkPrintOrder = new QCheckBox(QStringLiteral("确定后打印"), mOptions);
    chkPrintOrder->setObjectName(QStringLiteral("chkPrintOrder"));
    chkRelOper->setVisible(false);
    chkPrintOrder->setVisible(false);
    row->addWidget(chkRelOper);
    row->addWidget(chkPrintOrder);
    row->addStretch(1);
    // Connected before Load restores the stored ticks, so a restored tick reaches mlngRelOper or
    // mPrintOrder through the same path as a click.
    connect(chkRelOper, &QCheckBox::toggled, this, [this](bool on) { mWindow.mlngRelOper = on ? 1 : 0; });
    connect(chkPrintOrder, &QCheckBox::toggled, this, [this](bool on) { mPrintOrder = on ? 1 : 0; });
    mWindow.AddPanel(mOptions);
    mLeft = new FrontDeskLeftPanel(mWindow, *this);
    mWindow.AddLeftPanel(mLeft);
}

// Adding consumption passes true and gets the button that prints the new lines; the counter sale
// passes false. startStep has hidden the toolbar, so it is made visible here.
void FrontDeskWindow::consumptionButtons(bool withPrint)
{
    bills::OrderLines* l = mWindow.Lines();
    if (!l)
        return;
    l->AddRelOperButton(QStringLiteral("Add"), QStringLiteral("增加消费"));
    l->AddRelOperButton(QStringLiteral("AddLike"), QStringLiteral("消费退单"));
    l->AddRelOperButton(QStringLiteral("Delete"), withPrint ? QStringLiteral("删除消费") : QStringLiteral("删除"));
    if (withPrint)
        l->AddRelOperButton(QStringLiteral("PrintNew"), QStringLiteral("打印"), QStringLiteral("打印新增加的消费(Ctrl+P)"));
    l->SetRelOrderButtonVisible(false);
    l->tbrProp->setVisible(false);
    l->tbrRelOper->setVisible(true);
}

// The label turns into a clock only while the date picker is hidden; with the picker showing, its
// text is left alone.
void FrontDeskWindow::tick()
{
    if (auto* l = mWindow.findChild<QLabel*>(QStringLiteral("lblDate")); l && !mWindow.dtpDate->isVisible())
        l->setText(QStringLiteral("时间:\r") + mapping::NowText());
}

// Runs after the step's case in Load, because that is where the bill number and date shown here
// are settled.
void FrontDeskWindow::endStep()
{
    mWindow.txtCode->setText(mHotel.BillCode);
    mWindow.txtBillDate->setText(mHotel.BillDate);
    if (auto* l = mWindow.findChild<QLabel*>(QStringLiteral("lblBillDate")))
        l->setText(QStringLiteral("制单时间"));
    mHotel.BillMan = gUserName;
    mWindow.txtBillMan->setText(gUserName);
}

// Null when the window has no line area, so callers have to test the result.
grid::Grid* FrontDeskWindow::lineGrid() const
{
    bills::OrderLines* lines = mWindow.Lines();
    return lines ? lines->grdPage : nullptr;
}

void FrontDeskWindow::loadRoomRows()
{
    grid::Grid* g = lineGrid();
    const bills::OrderKind& k = mWindow.Kind();
    // A booking made on the booking table is read from there.
    const QString table = Step() == FrontDeskStep::Booking && mHotel.OrderType == 2 ? k.tableName : k.tableGroupEx;
    if (!g || !gDbAdo)
        return;
    // A table name cannot be a bound parameter and is joined into the query text, so anything but
    // a plain identifier is logged and no rows are loaded.
    if (!db::sql::IsIdentifier(table)) {
        WriteErrLog(kWindowSource, QStringLiteral("LoadOrderEx"), QStringLiteral("MSGID=%1").arg(mWindow.GetMsgID()),
                    table);
        return;
    }
    // Cuts the grid down to its fixed rows, so the handed room's row does not end up below older
    // ones.
    g->SetRows(g->FixedRows());
    LoadHotelInfo(*g, *gDbAdo, QStringLiteral("Select * From ") + table + QStringLiteral(" Where Code=?"), {mHotel.Code});
    RefreshRowNo(*g);
}

// Appends the stored lines of the given bills in the order of the list. A bill that cannot be read
// is logged and skipped, and the others still load.
void FrontDeskWindow::loadLines(const QStringList& billCodes)
{
    bills::OrderLines* lines = mWindow.Lines();
    if (!lines || !gDbAdo)
        return;
    for (const QString& billCode : billCodes) {
        auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From Hotel_XFMX Where BillCode=? Order By OrderNo"),
                                        {billCode});
        if (!rs) {
            WriteErrLog(kWindowSource, QStringLiteral("LoadOrderEx"),
                        QStringLiteral("MSGID=%1").arg(mWindow.GetMsgID()), gDbAdo->LastErrorText());
            continue;
        }
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            auto line = std::make_shared<clsMtl>();
            line->Serial(true, *rs);
            lines->AppendStoredLine(line);
        }
    }
    // Prices are worked out once, after the lines of all the bills are in the grid.
    lines->CalcOrderMtlPrice();
    // Notes the state of these bills; changedSinceLoad and the check-out compare it with the
    // database before they write.
    mSeen.Take(*gDbAdo, billCodes);
}

// An empty result means the stay is as it was loaded; otherwise it is the message for the clerk. A
// comparison that fails is logged and also refuses the save. writeRecords and SaveConsumption call
// this inside the transaction that goes on to write.
QString FrontDeskWindow::changedSinceLoad(db::Connection& conn) const
{
    switch (mSeen.Holds(conn)) {
    case StayStamp::Seen::Same: return {};
    case StayStamp::Seen::Changed: return kStayChanged;
    case StayStamp::Seen::Failed: break;
    }
    WriteErrLog(kWindowSource, QStringLiteral("changedSinceLoad"), {}, conn.LastErrorText());
    return conn.FailureMessageWithReason(QStringLiteral("保存失败"));
}

// The order is fixed: stay data first, then the shared controls, the left panel, the step's own
// case, and last the bill texts and amounts. The cases rely on mOptions and mLeft being there, and
// the closing part relies on the totals the cases set.
void FrontDeskWindow::Load()
{
    // A step on an open guest bill works on its stay: the guest, the days,
    // the price agreed.
    switch (Step()) {
    case FrontDeskStep::AddConsumption:
    case FrontDeskStep::Deposit:
    case FrontDeskStep::CheckOut:
    case FrontDeskStep::ChangeRoom:
    case FrontDeskStep::JoinRooms:
        // A room that already carries a settlement state is shown as it was handed in.
        if (mHotelSrc->JSState.isEmpty())
            LoadStay(mHotel);
        // mStayPrice is the agreed price. mShownPrice is the price last filled in by the program;
        // comparing the field with it is how a price typed by the clerk is recognised when
        // changing rooms.
        mStayPrice = mShownPrice = mHotel.Price;
        break;
    default: break;
    }
    mWindow.State().roomCode = mHotel.Code;
    mWindow.State().roomCaption = mHotel.OrderCaption;
    startStep();
    mLeft->Load();
    const QString now = mapping::NowText();
    switch (Step()) {
    case FrontDeskStep::OpenRoom:
        mPropType = 3;
        // For a booked room the deposit rate and day price are taken from the room table again,
        // before the deposit and list price below are worked out from them.
        if (mHotel.State == kRoomBooked)
            if (const auto listed = GetHotelByCode(mHotel.Code, mWindow.Kind().tableGroupEx)) {
                mHotel.PriceYJ = listed->PriceYJ;
                mHotel.PriceDay = listed->PriceDay;
            }
        mHotel.BillCode = newBillCode(mWindow.Kind().tableName);
        mHotel.BillDate = now;
        mHotel.EndDate = nowPlusDays(1);
        if (mHotel.IsHotel != 0) {
            mHotel.YZDays = 1;
            // One day at a deposit rate of 200 proposes a deposit of 200.
            mHotel.YJMoney = mHotel.YZDays * mHotel.PriceYJ;
        }
        // The list price follows the way the room is charged.
        mHotel.OriginPrice = mHotel.HourJF != 0 ? mHotel.PriceHour : mHotel.PriceDay;
        mHotel.Price = mHotel.OriginPrice;
        mHotel.Agio = 1;
        mHotel.CusCount = 1;
        ShowRoom();
        loadRoomRows();
        chkPrintOrder->setText(QStringLiteral("开单后立即打印单据"));
        chkPrintOrder->setVisible(true);
        chkPrintOrder->setChecked(setting(optionKey("chkPrintOrder", mWindow.Kind().id), 0) == 1);
        break;
    case FrontDeskStep::Booking:
        mPropType = 3;
        // A settled booking keeps its number and dates; bookRooms likewise draws no new number for
        // FlagF 3.
        if (mHotel.FlagF != 3) {
            mHotel.BillCode = newBillCode(mWindow.Kind().tableName);
            mHotel.BillDate = now;
            mHotel.BeginDate = nowPlusDays(1);
            mHotel.EndDate = nowPlusDays(2);
            mHotel.RemainTimes = nowPlusDays(0.02);
            mHotel.CusCount = 1;
        }
        ShowRoom();
        loadRoomRows();
        break;
    case FrontDeskStep::AddConsumption:
        // 结账 saves and goes on to the check-out.
        if (QToolButton* b = mWindow.Button(QStringLiteral("SaveAdd")))
            b->setVisible(false);
        if (QToolButton* b = mWindow.Button(QStringLiteral("JZ")))
            b->setVisible(true);
        consumptionButtons(true);
        if (bills::OrderLines* l = mWindow.Lines()) {
            l->chkShowCode->setVisible(true);
            l->chkShowFZInPut->setVisible(true);
        }
        // Brings the bill's totals up to date in mHotel before the head shows them.
        CalcHotel(mHotel.BillCode, &mHotel);
        ShowRoom();
        loadLines({mHotel.BillCode});
        break;
    case FrontDeskStep::Deposit:
        // The window now describes the new deposit alone, so the amounts of the stay are cleared.
        // BillCode becomes the deposit's own number; the stay's number remains in mHotelSrc, from
        // where Save hands it to HotelAddYJ.
        mHotel.YJMoney = 0;
        mHotel.XZDays = 0;
        mHotel.BillCode = newBillCode(QStringLiteral("Hotel_YJGL"));
        mHotel.TotalPrice = 0;
        ShowRoom();
        break;
    case FrontDeskStep::CheckOut: {
        chkRelOper->setText(QStringLiteral("结帐后立刻打印账单"));
        chkRelOper->setVisible(true);
        chkRelOper->setChecked(relOperCheckOut() == 1);
        // The panel works on mHotel itself, not on a copy, so a ticked box has changed the room
        // before the head is collected.
        mPay = new FrontDeskPayPanel(mHotel, mWindow.Head(), [this] { ShowRoom(); }, &mWindow);
        mWindow.AddPanel(mPay);
        mPay->chkBCard->setChecked(mBCard == 1);
        connect(mPay->chkBCard, &QCheckBox::toggled, this, [this](bool on) { mBCard = on ? 1 : 0; });
        QFont f = mWindow.lblFlag->font();
        f.setPointSize(9);
        mWindow.lblFlag->setFont(f);
        if (QToolButton* ok = mWindow.Button(QStringLiteral("OK")))
            ok->setText(QStringLiteral("结账"));
        // No state means an open bill with FlagF 0, 已结账 means a settled one with FlagF 3, and an
        // on-account bill keeps the flag it came with. mFlagF holds the result for the save.
        if (mHotel.JSState.isEmpty())
            mHotel.FlagF = 0;
        else if (mHotel.JSState == QStringLiteral("已结账"))
            mHotel.FlagF = 3;
        mFlagF = mHotel.FlagF;
        // The guest bills the check-out settles, listed on the left.
        mLeft->LoadCheckout(mFlagF == 3 || mHotelSrc->JSState == kOnAccount);
        mCheckoutRooms = mLeft->CheckoutRooms();
        // An open bill is recalculated over its rooms. One on account or already settled keeps its
        // stored totals and cannot be put on account again.
        if (mHotel.JSState != QStringLiteral("挂账") && mHotel.FlagF != 3) {
            CalcHotels(mHotel, true);
            mWindow.lblFlag->setText(QStringLiteral("消费金额：") + GeneralNumberText(mHotel.TotalSumHK));
        } else {
            mPay->chkFkType[1]->setEnabled(false);
            mWindow.lblFlag->setText(QStringLiteral("结账单号：") + mHotel.BillCode);
            // The settlement starts over from an empty state. From here on, FlagF or
            // mHotelSrc->JSState tells what the bill was.
            mHotel.JSState.clear();
        }
        {
            // Joined rooms share a bill, so each number is listed once: rooms 101 and 102 on one
            // bill and 201 on another load two bills, not three.
            QStringList bills;
            for (const CheckoutRoom& r : mCheckoutRooms)
                if (!bills.contains(r.BillCode))
                    bills << r.BillCode;
            loadLines(bills);
        }
        // A settled bill is saved again under its own number, and its total may be edited. Any
        // other settlement gets a new id and number; the numbers of the stays it settles remain in
        // mCheckoutRooms.
        if (mHotel.FlagF == 3) {
            if (forms::ControlItem* t = mWindow.Field(QStringLiteral("TotalPrice")))
                t->SetEnabled(true);
        } else {
            newRecord();
        }
        ShowRoom();
        break;
    }
    case FrontDeskStep::ChangeRoom: {
        QFont f = mWindow.lblFlag->font();
        f.setPointSize(9);
        mWindow.lblFlag->setFont(f);
        mWindow.lblFlag->setText(QStringLiteral("原") + mRoomWord + QStringLiteral("号：") + mHotel.Code +
                                 QStringLiteral("类型：") + mHotel.GroupName);
        // A change of hotel room: how the price follows.
        auto* tip = new QLabel(QStringLiteral("注意：调换同类型房间时，房价更改无效！\r\n"
                                              "类型不同时，不输入房价则目标房价同原房间相同！"),
                               mOptions);
        tip->setObjectName(QStringLiteral("lblTipMsg"));
        tip->setVisible(mWindow.Kind().orderType == 2110);
        // startStep gave mOptions a QHBoxLayout, which this cast depends on; index 0 puts the tip
        // in front of the hidden boxes.
        static_cast<QHBoxLayout*>(mOptions->layout())->insertWidget(0, tip);
        break;
    }
    case FrontDeskStep::JoinRooms:
        ShowRoom();
        break;
    case FrontDeskStep::ExpenseBill:
        mPropType = 2;
        newRecord();
        ShowRoom();
        break;
    case FrontDeskStep::CounterSale:
        if (QToolButton* ok = mWindow.Button(QStringLiteral("OK")))
            ok->setText(QStringLiteral("开始结账"));
        mWindow.lblFlag->clear();
        mHotel.BillCode = newBillCode(mWindow.Kind().tableName);
        mHotel.BillDate = now;
        mHotel.BeginDate = now;
        // A tenth of a day is 2 hours 24 minutes.
        mHotel.EndDate = nowPlusDays(0.1);
        consumptionButtons(false);
        ShowRoom();
        break;
    default: break;
    }
    endStep();
    // Opening and booking list rooms in the line grid, the expense bill fee lines.
    if (mPropType != 1)
        mWindow.State().lineKind = mPropType;
    // The amount tendered starts as the amount to be received; a deposit above
    // the amount due is change.
    if (mHotel.BKZFMoney == 0)
        mHotel.BKZFMoney = mHotel.SSMoney();
    if (forms::ControlItem* paid = mWindow.Field(QStringLiteral("BKZFMoney"))) {
        const double due = mHotel.SSMoney();
        // An amount due of -200 gives 0 tendered and 200 change.
        mHotel.BKZFMoney = due >= 0 ? due : 0;
        if (due < 0)
            mHotel.ZLMoney = std::fabs(due);
        paid->SetText(GeneralNumberText(mHotel.BKZFMoney));
        // A head field need not have a text box, hence the test before focus and selection are
        // set.
        if (paid->txtBox) {
            // The amount tendered is typed first.
            firstInTabOrder(mWindow, *paid->txtBox);
            paid->txtBox->selectAll();
        }
    }
    if (mWindow.Field(QStringLiteral("ZLMoney")))
        setHead(QStringLiteral("ZLMoney"), GeneralNumberText(mHotel.ZLMoney));
}

// Returns copies, so changing them does not touch the grid. Rows that hold no room object are left
// out.
std::vector<clsHotel> FrontDeskWindow::Rooms() const
{
    std::vector<clsHotel> rooms;
    if (const grid::Grid* g = lineGrid())
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (const auto room = g->RowObject<clsHotel>(r))
                rooms.push_back(*room);
    return rooms;
}

void FrontDeskWindow::RemoveSelectedRooms()
{
    grid::Grid* g = lineGrid();
    if (!g)
        return;
    if (Step() == FrontDeskStep::OpenRoom)
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (const auto room = g->RowObject<clsHotel>(r); room && room->Code == mHotelSrc->Code && g->IsSelected(r)) {
                // The guest bill is opened on this room; the others join it.
                g->SetIsSelected(r, false);
                msgbox::Warn(QStringLiteral("开单的") + mRoomWord + QStringLiteral("不能移除！"), &mWindow);
            }
    // Tested after the loop above, which may have taken the only selected row out of the
    // selection. What remains selected moves back to the left grid.
    if (g->SelectedRows() == 0)
        return;
    GridSelDstToSrc(*g, *mLeft->grdLeft);
    RefreshRowNo(*g);
    mWindow.SetChanged(true);
}

// True once the room stands in a new grid row. The room has to exist, not be listed yet and, for
// an opening, be free or booked; each of these refusals shows its message.
bool FrontDeskWindow::AddRoom(const QString& code)
{
    const FrontDeskStep step = Step();
    grid::Grid* g = lineGrid();
    if ((step != FrontDeskStep::OpenRoom && step != FrontDeskStep::Booking) || !g)
        return false;
    const QString typed = code.trimmed();
    auto room = GetHotelByCode(typed, mWindow.Kind().tableGroupEx);
    if (!room) {
        msgbox::Warn(mRoomWord + QStringLiteral("号") + typed + QStringLiteral(" 不存在，请重新输入！"), &mWindow);
        return false;
    }
    const int codeCol = g->ColIndex(QStringLiteral("Code"));
    // Searches for the code as the room table has it, not as typed. FindRow answers below the
    // fixed rows when there is no match.
    if (codeCol > 0 && g->FindRow(room->Code, g->FixedRows(), codeCol) >= g->FixedRows()) {
        msgbox::Warn(QStringLiteral("该") + mRoomWord + QStringLiteral("已经选择！"), &mWindow);
        return false;
    }
    // A booking takes any room (one not free keeps its state); an opening
    // takes a free or a booked room, never one in use or out of service.
    if (step == FrontDeskStep::OpenRoom && room->State != kRoomFree && room->State != kRoomBooked) {
        msgbox::Warn(mRoomWord + typed + QStringLiteral("不是可供状态，不能开单！"), &mWindow);
        return false;
    }
    // The price has to be worked out before the row is written from the room.
    room->UpdatePrice();
    room->SerialGridRow(true, *g, g->AppendRow());
    RefreshRowNo(*g);
    mWindow.SetChanged(true);
    return true;
}

// ---------------------------------------------------------------- rooms in the line grid

bool FrontDeskWindow::RoomCellEdited(int row, const QString& key, const QString& text, const QVariant& itemData)
{
    // The edit goes into the room object first and the whole row is then written from it, so
    // dependent cells follow. False is returned when the row holds no room.
    grid::Grid* g = lineGrid();
    const auto room = g ? g->RowObject<clsHotel>(row) : nullptr;
    if (!room)
        return false;
    const QString k = key.toLower();
    if (k == QLatin1String("agio")) {
        room->Agio = LeadingNumber(text);
        room->UpdatePrice();
    } else if (k == QLatin1String("hourjf")) {
        room->HourJF = LeadingNumber(text) == 1 ? 1 : 0;
        room->UpdatePrice();
    } else if (k == QLatin1String("originprice")) {
        // The list price typed stays; the price follows the discount.
        room->OriginPrice = LeadingNumber(text);
        // A discount of 0 would make the price 0, so it counts as none. With a discount of 0.8, a
        // typed list price of 300 gives a price of 240.
        if (room->Agio == 0)
            room->Agio = 1;
        room->Price = room->Agio * room->OriginPrice;
    } else if (k == QLatin1String("price")) {
        room->Price = LeadingNumber(text);
        // The discount is worked back from the price: 150 on a list price of 200 gives 0.75. A
        // list price of 0 leaves the discount alone, as it cannot be divided by.
        if (room->OriginPrice != 0)
            room->Agio = room->Price / room->OriginPrice;
    } else if (k == QLatin1String("ratetype")) {
        // The rate is carried by the item data, not by the cell text; a value that does not fit an
        // int becomes 0.
        room->RateType = RoundToInt32(LeadingNumber(itemData.toString())).value_or(0);
    }
    // Runs for an unhandled column too, so the row shows the room's own values again.
    room->SerialGridRow(true, *g, row);
    return true;
}

// Passes a head value down to the listed rooms. A discount goes through the room object so that
// its price follows, a tax rate goes into the cell alone, and other keys change nothing.
void FrontDeskWindow::RoomsTakeField(const QString& key, double value)
{
    grid::Grid* g = lineGrid();
    const int col = g ? g->ColIndex(key) : -1;
    if (col < 1)
        return;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        const auto room = g->RowObject<clsHotel>(r);
        if (!room)
            continue;
        if (key.compare(QLatin1String("Cess"), Qt::CaseInsensitive) == 0) {
            // A room has no tax rate of its own.
            g->SetTextMatrix(r, col, GeneralNumberText(value));
        } else if (key.compare(QLatin1String("Agio"), Qt::CaseInsensitive) == 0) {
            room->Agio = value;
            room->UpdatePrice();
            room->SerialGridRow(true, *g, r);
        }
    }
}

// Works on the current row and needs a stored line, since an unsaved one has no record to change
// yet. Value 1 stops the timing and other values restart it.
void FrontDeskWindow::SetLineTiming(int value)
{
    grid::Grid* g = lineGrid();
    const int row = g ? g->Row() : -1;
    if (!g || row < g->FixedRows() || row >= g->Rows())
        return;
    const auto line = goods::RowMtl(*g, row);
    if (!line)
        return;
    if (!line->IsSaved) {
        msgbox::Warn(QStringLiteral("还未保存，不能停止计费！"), &mWindow);
        return;
    }
    const QString ask = value == 1 ? QStringLiteral("停止计时后，将不再自动计算消费时间，确定要停止吗？")
                                   : QStringLiteral("重新计时后，30秒后将会计算消费时间，确定要重新计时吗？");
    if (msgbox::Show(ask, msgbox::Buttons::OkCancel, msgbox::Icon::None, &mWindow) != msgbox::Answer::Ok)
        return;
    // The qualifier is needed: inside this class the plain name would find this member function
    // instead of the namespace's.
    if (mdlHotel::SetLineTiming(*line, value))
        msgbox::Info(QStringLiteral("信息修改成功!"), &mWindow);
}

// ---------------------------------------------------------------- head events

bool FrontDeskWindow::Enter(forms::ControlItem& item)
{
    // True means the key has been dealt with. That includes a head that cannot be read, as the
    // clerk has already been told; false leaves the field to the caller.
    if (!collect())
        return true;
    const QString key = item.FieldName.toLower();
    const auto days = [&](int value) {
        // The deposit is the daily rate times the days: 100 for 3 days puts 300 into both the
        // total and the deposit.
        mHotel.TotalPrice = mHotel.PriceYJ * value;
        mHotel.YJMoney = mHotel.TotalPrice;
        setHead(QStringLiteral("TotalPrice"), GeneralNumberText(mHotel.TotalPrice));
        setHead(QStringLiteral("YJMoney"), GeneralNumberText(mHotel.YJMoney));
    };
    const auto paid = [&] {
        setHead(QStringLiteral("ZLMoney"), GeneralNumberText(mHotel.GetZLMoney()));
        setHead(QStringLiteral("SSMoney"), GeneralNumberText(mHotel.SSMoney()));
    };
    if (key == QLatin1String("agio")) {
        // The discount prices the room and every line.
        mHotel.Agio = LeadingNumber(item.Text());
        // The list price is chosen again by the way of charging, so repeated discounts do not pile
        // up: 0.9 on 200 gives 180, and a later 0.8 gives 160, not 144.
        mHotel.OriginPrice = mHotel.HourJF == 1 ? mHotel.PriceHour : mHotel.PriceDay;
        mHotel.Price = mHotel.Agio * mHotel.OriginPrice;
        setHead(QStringLiteral("Price"), GeneralNumberText(mHotel.Price));
        if (bills::OrderLines* lines = mWindow.Lines())
            lines->UpdateAllMtlByField(QStringLiteral("Agio"), mHotel.Agio);
    } else if (key == QLatin1String("yzdays")) {
        days(mHotel.YZDays);
    } else if (key == QLatin1String("xzdays")) {
        days(mHotel.XZDays);
    } else if (key == QLatin1String("bkzfmoney") || key == QLatin1String("djqmoney")) {
        paid();
    } else if (key == QLatin1String("yhmoney")) {
        mHotel.SetYHMoney(LeadingNumber(item.Text()));
        ShowRoom();
    } else if (key == QLatin1String("totalprice")) {
        ShowRoom();
    } else if (key == QLatin1String("code") && Step() == FrontDeskStep::ChangeRoom) {
        // A price the clerk typed stays.
        if (const auto target = GetHotelByCode(mHotel.Code, mWindow.Kind().tableGroupEx);
            target && (mHotel.Price == 0 || mHotel.Price == mShownPrice))
            showNewRoomPrice(*target);
    } else {
        return false;
    }
    return true;
}

// Takes over just the columns the record has, so sources with different columns can be used; a
// field without a column keeps its value.
void FrontDeskWindow::TakeGuest(db::Recordset& rs)
{
    const auto take = [&rs](const char* column, QString& field) {
        if (rs.HasField(QLatin1String(column)))
            field = rs.Text(QLatin1String(column));
    };
    take("Code", mHotel.CustomerCode);
    take("Name", mHotel.Customer);
    take("MemGrade", mHotel.CusGrade);
    take("HomeAddress", mHotel.CusAddress);
    take("IDNumber", mHotel.IDNumber);
    take("IDClass", mHotel.IDClass);
    take("Phone", mHotel.Tel);
    take("Sex", mHotel.Sex);
    const bool discount = rs.HasField(QStringLiteral("YHAgio"));
    if (discount)
        mHotel.Agio = MemberDiscount(rs.Text(QStringLiteral("YHAgio")));
    // The lines take the guest's discount, which shows the room again; a
    // grid without discounts shows the room at once.
    const grid::Grid* g = lineGrid();
    // A grid found here came from mWindow.Lines(), so Lines() cannot be null in this branch.
    if (discount && g && g->ColIndex(QStringLiteral("Agio")) > 0)
        mWindow.Lines()->UpdateAllMtlByField(QStringLiteral("Agio"), mHotel.Agio);
    else
        ShowRoom();
}

// Switching between hourly and daily charging prices the room anew. The price field is then
// locked, so the calculated price stands.
void FrontDeskWindow::Click(forms::ControlItem& item)
{
    if (item.FieldName.compare(QLatin1String("hourjf"), Qt::CaseInsensitive) != 0)
        return;
    mHotel.HourJF = item.Text().toInt();
    mHotel.UpdatePrice();
    if (forms::ControlItem* p = mWindow.Field(QStringLiteral("Price"))) {
        p->SetText(GeneralNumberText(mHotel.Price));
        p->SetEnabled(false);
    }
}

// Takes the grid's new totals. The amount tendered is set back to the amount due and the change is
// worked out last, from the values just set; an amount typed earlier is replaced.
void FrontDeskWindow::TotalsChanged(double total, double totalBeforeDiscount)
{
    mHotel.TotalPrice = total;
    mHotel.TotalSumHK = totalBeforeDiscount;
    mHotel.BKZFMoney = mHotel.SSMoney();
    mHotel.ZLMoney = mHotel.GetZLMoney();
    ShowRoom();
}

// ---------------------------------------------------------------- saving

bool FrontDeskWindow::collect()
{
    // Reads the head into mHotel. False comes after a message naming the field whose text is not a
    // number; without a head there is nothing to read and the step may go on.
    forms::ControlItems* head = mWindow.Head();
    if (!head)
        return true;
    QString field;
    if (mHotel.SerialControls(false, *head, &field))
        return true;
    // The field is named by its caption in the head.
    const QString frame = head->frameParent() ? head->frameParent()->objectName() : QString();
    // Labels are found by object name, built from lbl, the frame's name and the field. Without
    // such a label, or with an empty one, the message shows the field name.
    const auto* label = mWindow.findChild<QLabel*>(QStringLiteral("lbl") + frame + field);
    const QString caption = label && !label->text().isEmpty() ? label->text() : field;
    msgbox::Warn(QStringLiteral("[") + caption + QStringLiteral("]的内容不是有效的数字，请重新输入！"), &mWindow);
    return false;
}

bool FrontDeskWindow::validLines(bool changedOnly)
{
    // Goods lines are the subject here, so rooms and fee lines pass untested. With changedOnly, as
    // at check-out, lines already stored are skipped.
    const grid::Grid* g = lineGrid();
    if (!g || mWindow.State().lineKind != 1)
        return true;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        const auto line = goods::RowMtl(*g, r);
        if (!line || (changedOnly && line->IsSaved))
            continue;
        QString refusal;
        if (line->Code.trimmed().isEmpty())
            refusal = QStringLiteral("第%1行没有商品，请输入商品或者删除！").arg(r - g->FixedRows() + 1);
        else if (line->Amount() == 0)
            refusal = ZeroAmountMessage(line->Code);
        if (!refusal.isEmpty()) {
            msgbox::Warn(refusal, &mWindow);
            return false;
        }
    }
    // Consumption added to a hotel room's guest bill takes its goods from the
    // default warehouse: the lines not stored yet are tested there.
    const int type = mWindow.Kind().orderType;
    if (Step() != FrontDeskStep::AddConsumption || (type != 2103 && type != 2203 && type != 2403) || !gDbAdo)
        return true;
    // The check works on bare pointers, and this list keeps their lines alive until it is done.
    // The pointer is taken before the move, which empties the local one.
    std::vector<std::shared_ptr<clsMtl>> held;
    std::vector<clsMtl*> added;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (auto line = goods::RowMtl(*g, r); line && !line->IsSaved) {
            added.push_back(line.get());
            held.push_back(std::move(line));
        }
    QStringList limits;
    const bool allowed = ConsumptionStockAllows(*gDbAdo, gDftCK.trimmed(), added, gAllowZeroKC != 0, gAutoCKTip == 0,
                                                &mWindow, limits);
    // Runs whatever the answer was, so the grid gets the outcome of this check even when the list
    // is empty.
    if (bills::OrderLines* lines = mWindow.Lines())
        lines->MarkStockLimits(limits);
    return allowed;
}

// More than a test: it sets the end time, stores the print option and completes the payment kind
// on the way. It needs the head collected first, since it judges the amounts, the remark and the
// payment kind from mHotel.
bool FrontDeskWindow::checkOutChecks()
{
    mHotel.EndDate = mapping::NowText();
    mWindow.mlngRelOper = chkRelOper && chkRelOper->isChecked() ? 1 : 0;
    SaveSettingValue(kRelOperCheckOut, mWindow.mlngRelOper);
    if (mHotel.TotalPrice < mHotel.MinConsume &&
        msgbox::Show(QStringLiteral("当前消费小于最低消费[") + GeneralNumberText(mHotel.MinConsume) + QStringLiteral("]，是否确定结账？"),
                     msgbox::Buttons::YesNo, msgbox::Icon::Question, &mWindow) != msgbox::Answer::Yes)
        return false;
    // A free or cancelled bill needs a reason in the remark, and its state becomes the payment
    // kind. A plain settlement with no payment kind chosen counts as cash.
    const bool freeOrCancelled = mHotel.JSState == QStringLiteral("退单") || mHotel.JSState == QStringLiteral("免费");
    if (freeOrCancelled && mHotel.Remark.trimmed().isEmpty()) {
        msgbox::Warn(QStringLiteral("请在备注处输入免费或退单的原因!"), &mWindow);
        return false;
    }
    if (freeOrCancelled)
        mHotel.SKMode = mHotel.JSState;
    else if ((mHotel.JSState.isEmpty() || mHotel.JSState == QStringLiteral("已结账")) && mHotel.SKMode.isEmpty())
        mHotel.SKMode = QStringLiteral("现金");
    const double onAccount = mPay ? mPay->OnAccount() : 0;
    if (mHotel.JSState == QStringLiteral("挂账") && onAccount <= 0) {
        msgbox::Warn(QStringLiteral("挂账金额必须大于0，否则没必要挂账操作!"), &mWindow);
        return false;
    }
    // The on-account amount makes up for money not handed over: with 100 on account, a shortfall
    // of 80 passes and one of 120 is refused.
    if (onAccount + mHotel.GetZLMoney() < 0) {
        msgbox::Warn(QStringLiteral("付款金额不足!"), &mWindow);
        return false;
    }
    // The card check comes last because it may ask for a password.
    return !mPay || mPay->IsCanJZ();
}

bool FrontDeskWindow::joinRooms()
{
    if (msgbox::Show(QStringLiteral("合并账单后，主单将负责支付所有子单的消费款项！"), msgbox::Buttons::YesNo,
                     msgbox::Icon::Question, &mWindow) != msgbox::Answer::Yes)
        return false;
    if (!collect())
        return false;
    // Here the head's code names the main room. Left unchanged, the handed room itself is the main
    // one and needs no lookup.
    if (mHotel.Code == mHotelSrc->Code)
        return true;
    // The main room is one of the room table's, which the join writes (the
    // kind's own table names hotel rooms for hand tags too).
    const auto main = GetHotelByCode(mHotel.Code, mRoomTable);
    if (!main) {
        // The typed main room is unknown: the working room stays as it was.
        msgbox::Warn(mRoomWord + QStringLiteral("号") + mHotel.Code + QStringLiteral(" 不存在，请重新输入！"), &mWindow);
        mHotel.Code = mHotelSrc->Code;
        setHead(QStringLiteral("Code"), mHotel.Code);
        return false;
    }
    // From here the working room is the main room, which writeRoomRecords hands to JoinRooms.
    mHotel = *main;
    return true;
}

bool FrontDeskWindow::changeRoom()
{
    if (!collect())
        return false;
    // Kept aside because the target room replaces mHotel below, its price included.
    const double typedPrice = mHotel.Price;
    const QString word = mRoomWord;
    if (mHotel.Code == mHotelSrc->Code) {
        msgbox::Warn(QStringLiteral("新") + word + QStringLiteral("号跟原") + word + QStringLiteral("号相同！"), &mWindow);
        return false;
    }
    const auto target = GetHotelByCode(mHotel.Code, mWindow.Kind().tableGroupEx);
    // A listed room without a type is treated like an unknown one.
    if (!target || target->GroupName.isEmpty()) {
        msgbox::Warn(word + QStringLiteral("号") + mHotel.Code + QStringLiteral(" 不存在，请重新输入！"), &mWindow);
        return false;
    }
    // The working room now describes the target; the room being left is known from mHotelSrc
    // alone.
    mHotel = *target;
    if (mHotel.State != kRoomFree) {
        msgbox::Warn(QStringLiteral("新") + word + QStringLiteral("是非可供状态，请选择可供的") + word + QStringLiteral("！"),
                     &mWindow);
        return false;
    }
    // A room of another type is charged at the price typed, else at the
    // room list's, shown before the question; one of the same type keeps the
    // stay's fee lines.
    const bool otherType = ChangeRoomAsks(mHotel, *mHotelSrc);
    if (otherType) {
        // With 200 filled in by the program, 180 counts as typed and is charged; 200 or 0 does
        // not, and the target's day price applies.
        const bool typed = typedPrice != 0 && typedPrice != mShownPrice;
        showNewRoomPrice(mHotel);
        if (typed) {
            mHotel.Price = typedPrice;
            setHead(QStringLiteral("Price"), GeneralNumberText(typedPrice));
        }
    }
    if (msgbox::Show(QStringLiteral("确认要换") + word + QStringLiteral("吗？"), msgbox::Buttons::YesNo,
                     msgbox::Icon::Question, &mWindow) != msgbox::Answer::Yes)
        return false;
    // The second question is put for a room of another type only, and its answer goes to
    // ChangeRoom as mDropOldFees.
    mDropOldFees = otherType && msgbox::Show(kChangeRoomQuestion, msgbox::Buttons::YesNo, msgbox::Icon::Question,
                                             &mWindow) == msgbox::Answer::Yes;
    return true;
}

// Fills in the price that goes with the target: its day price for another type, the agreed price
// for the same type. mShownPrice is updated with it, so the filled-in price is not taken for a
// typed one later. The target may be mHotel itself.
void FrontDeskWindow::showNewRoomPrice(const clsHotel& target)
{
    const bool otherType = !target.GroupName.isEmpty() && ChangeRoomAsks(target, *mHotelSrc);
    mHotel.Price = otherType ? target.PriceDay : mStayPrice;
    mShownPrice = mHotel.Price;
    setHead(QStringLiteral("Price"), GeneralNumberText(mHotel.Price));
}

bool FrontDeskWindow::writeRoomRecords()
{
    const bills::OrderKind& k = mWindow.Kind();
    BillLines collected;
    if (bills::OrderLines* lines = mWindow.Lines(); lines && !lines->CollectLines(collected))
        return false;
    // When rooms are joined or released the lines stand for rooms, so these codes are room codes.
    QStringList codes;
    for (const auto& line : collected.goods)
        if (!line->Code.isEmpty())
            codes << line->Code;
    bool ok = false;
    switch (Step()) {
    case FrontDeskStep::CheckOut: {
        CheckoutSave c;
        c.hotel = &mHotel;
        c.handed = mHotelSrc.get();
        c.flagF = mFlagF;
        c.table = k.tableName;
        c.lineTable = k.tableProp;
        c.roomTable = mRoomTable;
        c.hasPayKindField = mWindow.Field(QStringLiteral("SKMode")) != nullptr;
        c.rooms = mCheckoutRooms;
        // The lines as they stand in the grid: each keeps the guest bill it
        // was stored on, which the write-back matches.
        std::vector<std::shared_ptr<clsMtl>> shown;
        if (bills::OrderLines* lines = mWindow.Lines())
            for (int r = lines->grdPage->FixedRows(); r < lines->grdPage->Rows(); ++r)
                if (auto line = goods::RowMtl(*lines->grdPage, r))
                    shown.push_back(std::move(line));
        // The bare pointers stay valid because shown holds the lines until CheckOut has returned.
        for (const auto& line : shown)
            c.lines.push_back(line.get());
        c.seen = &mSeen;
        ok = CheckOut(c);
        // Tested ahead of ok: a stay changed elsewhere gets its own message instead of the
        // database error text.
        if (c.changed) {
            msgbox::Warn(kStayChanged, &mWindow);
            return false;
        }
        break;
    }
    case FrontDeskStep::JoinRooms: {
        JoinSave j;
        j.main = &mHotel;
        j.roomTable = mRoomTable;
        j.roomWord = mRoomWord;
        j.rooms = codes;
        ok = JoinRooms(j);
        // JoinRooms may give its own reason; without one the general message below is used.
        if (!ok && !j.message.isEmpty()) {
            msgbox::Warn(j.message, &mWindow);
            return false;
        }
        break;
    }
    case FrontDeskStep::ReleaseRooms: ok = ReleaseRooms(mRoomTable, codes); break;
    case FrontDeskStep::ChangeRoom: {
        ChangeRoomSave m{mHotelSrc.get(), &mHotel, k.tableName, k.tableProp, mRoomTable, mDropOldFees};
        ok = ChangeRoom(m);
        break;
    }
    default: return true;
    }
    if (!ok)
        msgbox::Warn(gDbAdo->FailureMessageWithReason(QStringLiteral("保存失败")), &mWindow);
    return ok;
}

// Writes the records of the opening, booking, consumption, expense and counter-sale steps, handing
// the room-moving ones to writeRoomRecords. Everything that can fail without the database is
// gathered before the transaction begins. False stops Save, which then leaves the window marked as
// unsaved.
bool FrontDeskWindow::writeRecords()
{
    switch (Step()) {
    case FrontDeskStep::CheckOut:
    case FrontDeskStep::JoinRooms:
    case FrontDeskStep::ReleaseRooms:
    case FrontDeskStep::ChangeRoom: return writeRoomRecords();  // each writes in its own transaction
    default: break;
    }
    db::Connection& conn = *gDbAdo;
    const bills::OrderKind& k = mWindow.Kind();
    FrontDeskSave s;
    s.step = Step();
    s.hotel = &mHotel;
    s.handed = mHotelSrc.get();
    s.table = k.tableName;
    s.lineTable = k.tableProp;
    s.roomTable = mRoomTable;
    s.isHotel = mIsHotel;
    s.orderType = k.orderType;
    s.preCode = k.preCode;
    s.numberFormat = k.format;
    s.billDate = mWindow.dtpDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Owns the lines and fees whose bare pointers go into s, so it has to live until SavePropEx is
    // done.
    BillLines collected;
    switch (s.step) {
    case FrontDeskStep::OpenRoom:
    case FrontDeskStep::Booking: {
        // The rooms of the line grid, as their rows show them.
        grid::Grid* g = lineGrid();
        for (int r = g ? g->FixedRows() : 0; g && r < g->Rows(); ++r) {
            // The room object held by the row is preferred. A row without one is read back from
            // its cells, and one that cannot be read stops the save before anything is written.
            clsHotel room;
            if (const auto held = g->RowObject<clsHotel>(r))
                room = *held;
            else if (!room.SerialGridRow(false, *g, r)) {
                msgbox::Warn(QStringLiteral("第%1行的").arg(r - g->FixedRows() + 1) + mRoomWord +
                                 QStringLiteral("信息无法读取！"),
                             &mWindow);
                return false;
            }
            RoomRow row;
            row.Code = room.Code;
            row.Name = room.Name;
            // A discount of 0 is stored as 1, which means no discount.
            row.Agio = room.Agio == 0 ? 1 : room.Agio;
            row.OriginPrice = room.OriginPrice;
            row.Price = room.Price;
            row.HourJF = room.HourJF != 0;
            row.RateType = room.RateType;
            row.GroupName = room.GroupName;
            s.rooms.push_back(row);
        }
        break;
    }
    case FrontDeskStep::AddConsumption:
    case FrontDeskStep::ExpenseBill:
    case FrontDeskStep::CounterSale:
        if (bills::OrderLines* lines = mWindow.Lines(); lines && !lines->CollectLines(collected))
            return false;
        for (const auto& line : collected.goods)
            s.lines.push_back(line.get());
        for (const auto& fee : collected.fees)
            s.fees.push_back(fee.get());
        break;
    default: break;
    }
    db::Transaction tx(conn);
    if (!tx.IsActive())
        return false;
    // The comparison runs in the same transaction as the writing below. The transaction is rolled
    // back before the message box, which may stay open for long.
    if (s.step == FrontDeskStep::AddConsumption)
        if (const QString refusal = changedSinceLoad(conn); !refusal.isEmpty()) {
            tx.Rollback();
            msgbox::Warn(refusal, &mWindow);
            return false;
        }
    bool ok = true;
    if (s.step == FrontDeskStep::AddConsumption) {
        // The stay bill takes the room's columns but keeps its own id, its
        // deposit total (booked by the deposits alone) and its arrival.
        auto rs = conn.OpenRecordset(QStringLiteral("Select * From Hotel_BKKD Where BillCode=?"), {mHotel.BillCode});
        if (rs && rs->RecordCount() > 0) {
            rs->MoveFirst();
            const char* kept[] = {"ID", "YJMoney", "BeginDate", "BillDate"};
            // The kept columns are read before Serial fills the record from the room, then put
            // back over it. A bill with no row in Hotel_BKKD skips this and still counts as fine.
            std::vector<QVariant> values;
            for (const char* c : kept)
                values.push_back(rs->Value(QLatin1String(c)));
            mHotel.Serial(false, *rs);
            for (size_t i = 0; i < values.size(); ++i)
                rs->SetValue(QLatin1String(kept[i]), values[i]);
            ok = rs->Update();
        }
    } else if (s.step == FrontDeskStep::ExpenseBill) {
        // The condition matches no row; the empty recordset serves just to add a new one.
        auto rs = conn.OpenRecordset(QStringLiteral("Select * From Hotel_SFB Where 1=-1"));
        ok = rs != nullptr;
        if (ok) {
            rs->AddNew();
            mHotel.Serial(false, *rs);
            ok = rs->Update();
        }
    }
    // The step's own records.
    ok = ok && SavePropEx(s);
    if (!ok || !tx.Commit()) {
        // Rolled back before the clerk is told: nothing stays locked behind the message.
        const QString error = conn.LastErrorText();
        // Both texts are fetched ahead of the rollback, which is itself a database action and
        // could replace the last error.
        const QString told = conn.FailureMessageWithReason(QStringLiteral("保存失败"));
        tx.Rollback();
        WriteErrLog(kWindowSource, QStringLiteral("SaveOrderEx"), {}, error);
        msgbox::Warn(told, &mWindow);
        return false;
    }
    return true;
}

// Checks the step and completes mHotel without writing any business records. False means the clerk
// has declined or been told why, and Save ends there.
bool FrontDeskWindow::saveStep()
{
    switch (Step()) {
    case FrontDeskStep::OpenRoom:
        if (mIsHotel != 0)
            mHotel.IsHotel = 1;
        // Set before the head is collected, so a head field for the same value has the last word.
        mHotel.FlagF = 2;
        mHotel.RZState = kInStay;
        return collect();
    case FrontDeskStep::AddConsumption:
    case FrontDeskStep::CounterSale:
        if (!validLines(false))
            return false;
        // After the line check, these two steps go on like a booking, by reading the head.
        [[fallthrough]];
    case FrontDeskStep::Booking:
        if (!collect())
            return false;
        if (Step() == FrontDeskStep::CounterSale && mHotel.GetZLMoney() < 0) {
            msgbox::Warn(QStringLiteral("付款金额不足!"), &mWindow);
            return false;
        }
        return true;
    case FrontDeskStep::Deposit:
        if (!collect())
            return false;
        // A deposit entered through the total alone is taken from there: a total of 300 with no
        // deposit amount books 300.
        if (mHotel.YJMoney == 0)
            mHotel.YJMoney = mHotel.TotalPrice;
        return true;
    // The order matters: the lines are checked, then the head is read, and only then are the
    // amounts judged.
    case FrontDeskStep::CheckOut: return validLines(true) && collect() && checkOutChecks();
    case FrontDeskStep::JoinRooms: return joinRooms();
    case FrontDeskStep::ChangeRoom: return changeRoom();
    case FrontDeskStep::ExpenseBill:
        if (!collect())
            return false;
        mHotel.OrderCaption = QStringLiteral("费用开支");
        return true;
    default: return true;
    }
}

bool FrontDeskWindow::Save()
{
    // This is the one test of gDbAdo for the writing functions below, which use it without testing
    // again.
    if (!gDbAdo || !saveStep())
        return false;
    if (Step() == FrontDeskStep::Deposit) {
        if (!HotelAddYJ(mHotel, mHotelSrc->BillCode)) {
            msgbox::Warn(gDbAdo->FailureMessage(QStringLiteral("押金保存失败！")), &mWindow);
            return false;
        }
    } else if (!writeRecords()) {
        return false;
    }
    // Reached after a successful write alone, so a failed save still counts as unsaved work.
    mWindow.SetChanged(false);
    mWindow.State().saved = true;
    return true;
}

// Gathers what the printout needs from the working room, the handed room, the settled bills and
// the grid. It copies values and changes neither room.
FrontDeskPrint FrontDeskWindow::PrintData()
{
    FrontDeskPrint desk;
    desk.msgId = mWindow.GetMsgID();
    desk.saved = true;
    desk.room.Code = mHotel.Code;
    desk.room.BillCode = mHotel.BillCode;
    desk.room.BeginDate = mHotel.BeginDate;
    desk.room.FlagF = mHotel.FlagF;
    desk.room.GZMoney = mHotel.GZMoney;
    desk.room.ZLMoney = mHotel.GetZLMoney();
    desk.room.YHMoney = mHotel.YHMoney();
    desk.room.YJMoney = mHotel.YJMoney;
    desk.room.BKZFMoney = mHotel.BKZFMoney;
    desk.room.TotalSumHK = mHotel.TotalSumHK;
    desk.room.TotalPrice = mHotel.TotalPrice;
    desk.sourceBillCode = mHotelSrc->BillCode;
    // The rooms joined to the room, and the guest bills the check-out settles.
    clsHotel handed = mHotelSrc->Clone();
    desk.room.ChildCodeList = GetChildCodeList(handed);
    for (const CheckoutRoom& r : mCheckoutRooms)
        if (!desk.leftBillCodes.contains(r.BillCode))
            desk.leftBillCodes << r.BillCode;
    // The rooms of an opening or a booking, as the line grid lists them.
    if (const grid::Grid* g = lineGrid(); g && g->ColIndex(QStringLiteral("Code")) > 0)
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            desk.lineCodes << g->TextMatrix(r, g->ColIndex(QStringLiteral("Code")));
    // A check-out counts as saved only if its settlement row is found; other steps keep the true
    // set above.
    if (desk.msgId == static_cast<int>(FrontDeskStep::CheckOut) && gDbAdo)
        desk.saved = gDbAdo->Scalar(QStringLiteral("Select Count(*) From Hotel_SFB Where BillCode=?"),
                                    {mHotel.BillCode}).toInt() > 0;
    return desk;
}

bool FrontDeskWindow::SaveConsumption()
{
    // Stores the lines ahead of printing while the window stays open. The lines are checked first,
    // as in a normal save.
    if (!gDbAdo || !validLines(false))
        return false;
    BillLines collected;
    if (bills::OrderLines* lines = mWindow.Lines(); lines && !lines->CollectLines(collected))
        return false;
    std::vector<clsMtl*> lines;
    for (const auto& line : collected.goods)
        lines.push_back(line.get());
    const QString failed = QStringLiteral("消费明细保存失败，无法打印！");
    QString refusal;
    {
        // The stamp is taken again after the lines are written and before the commit. Without
        // that, the next save would take this one's lines for a change made elsewhere and refuse.
        // The block ends the transaction before the message below is shown.
        db::Transaction tx(*gDbAdo);
        refusal = tx.IsActive() ? changedSinceLoad(*gDbAdo) : failed;
        // The lines stored now are what a later save writes over.
        if (refusal.isEmpty() &&
            (!SaveXFMX(lines, mHotel, 1) || !mSeen.Take(*gDbAdo, {mHotel.BillCode}) || !tx.Commit()))
            refusal = failed;
    }
    if (!refusal.isEmpty()) {
        msgbox::Warn(refusal, &mWindow);
        return false;
    }
    // Stored lines keep their printed mark and are taken back by a return, not deleted.
    if (bills::OrderLines* grid = mWindow.Lines())
        for (int r = grid->grdPage->FixedRows(); r < grid->grdPage->Rows(); ++r)
            if (auto m = goods::RowMtl(*grid->grdPage, r))
                m->IsSaved = true;
    return true;
}

// Runs the follow-ups of a finished step. After opening a room or adding consumption, printing and
// going on to the next step are independent options; after a check-out the same mlngRelOper flag
// means printing. A bill already printed is not printed again.
void FrontDeskWindow::AfterOK(bool printed)
{
    const FrontDeskStep step = Step();
    auto print = [this, printed] {
        if (!printed)
            mWindow.ProcPrintPreview(0, mWindow.chkPriintDirect->isChecked(), false, 0);
    };
    if (step == FrontDeskStep::OpenRoom || step == FrontDeskStep::AddConsumption) {
        if (mPrintOrder == 1)
            print();
        if (mWindow.mlngRelOper == 1) {
            // The next window gets its own clone. IsHotel is put back to the value handed in,
            // because saveStep sets it to 1 in mHotel when a room is opened.
            auto next = std::make_shared<clsHotel>(mHotel.Clone());
            next->IsHotel = mIsHotel;
            next->State = kRoomOpen;
            OpenHotelOrder(next, NextStep(step), mWindow.parentWidget());
        }
    } else if (step == FrontDeskStep::CheckOut && mWindow.mlngRelOper == 1) {
        print();
    }
}

// ---------------------------------------------------------------- opening

QVariant RoomArg(const std::shared_ptr<clsHotel>& room)
{
    return QVariant::fromValue(room);
}

void RegisterFrontDeskMode()
{
    bills::SetFrontDeskFactory([](dlgOrder& window, const QVariant& arg) -> std::unique_ptr<bills::FrontDeskMode> {
        // The type has to match exactly what RoomArg wraps; an argument of another type, or a null
        // room, yields no front-desk mode.
        if (arg.metaType() != QMetaType::fromType<std::shared_ptr<clsHotel>>())
            return nullptr;
        auto room = arg.value<std::shared_ptr<clsHotel>>();
        if (!room)
            return nullptr;
        return std::make_unique<FrontDeskWindow>(window, std::move(room));
    });
}

namespace {

// One front-desk window per guest bill (a room without one: per room): the
// window open on it is closed first; false when it stays open.
bool unloadWindowOn(const clsHotel& room)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* w = qobject_cast<dlgOrder*>(top);
        const auto* open = w && w->isVisible() ? dynamic_cast<const FrontDeskWindow*>(w->FrontDesk()) : nullptr;
        if (!open)
            continue;
        const clsHotel& other = open->Handed();
        // A room without a bill matches only a window that has no bill either and the same room
        // code. Room 101 without a bill therefore does not close a window working on a bill of
        // 101.
        const bool same = room.BillCode.isEmpty() ? other.BillCode.isEmpty() && other.Code == room.Code
                                                  : other.BillCode == room.BillCode;
        // Nothing more is needed for a window on another bill or one that has closed.
        if (!same || shell::UnloadWindow(w))
            continue;
        // 是 saved the window and kept it open: saved, it goes now. A save
        // that failed, or 取消, keeps it open with what was typed.
        if (w->HasUnsavedWork() || !shell::UnloadWindow(w))
            return false;
    }
    return true;
}

}  // namespace

// Returns the shown window, or null when there is no room, no step, an earlier window that stays
// open, or a failed set-up. The earlier window is closed before the new one is built, so two do
// not work on one bill.
dlgOrder* OpenHotelOrder(const std::shared_ptr<clsHotel>& room, FrontDeskStep step, QWidget* owner)
{
    if (!room || !unloadWindowOn(*room) || step == FrontDeskStep::None)
        return nullptr;
    // The bill kind depends on the edition and the kind of room, so the window is set up with the
    // mapped id. The plain step id is set afterwards, and Step() reads that one.
    const int kind = records::MapEditionMsgID(static_cast<int>(step), room->IsHotel);
    auto* w = new dlgOrder(owner);
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (!w->InitEx(RoomArg(room), kind, 1, 0, QString())) {
        // A window never shown is never closed, so WA_DeleteOnClose would not free it.
        delete w;
        return nullptr;
    }
    w->SetMsgID(static_cast<int>(step));
    w->show();
    return w;
}

}  // namespace mdlHotel
