#pragma once
// The bill window's front-desk mode for rooms, tables and hand tags: one step
// on a room's guest bill, from the window's load to its OK command. The
// window holds a working copy of the room handed in and leaves the caller's
// room as it was.

#include "bills/window/FrontDeskMode.h"
#include "editions/hotel/HotelCheckout.h"
#include "editions/hotel/StayStamp.h"
#include "editions/hotel/clsHotel.h"
#include "editions/hotel/mdlHotel.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QLineEdit;
class QTimer;
class QWidget;
class dlgOrder;

namespace db {
class Connection;
}
namespace grid {
class Grid;
}

namespace mdlHotel {

class FrontDeskLeftPanel;
class FrontDeskPayPanel;

class FrontDeskWindow : public QObject, public bills::FrontDeskMode {
    Q_OBJECT

public:
    FrontDeskWindow(dlgOrder& window, std::shared_ptr<clsHotel> handed);
    ~FrontDeskWindow() override;

    void Load() override;
    bool Save() override;
    void AfterOK(bool printed) override;
    bool Enter(forms::ControlItem& item) override;
    void TakeGuest(db::Recordset& rs) override;
    void Click(forms::ControlItem& item) override;
    void TotalsChanged(double total, double totalBeforeDiscount) override;
    bool RoomCellEdited(int row, const QString& key, const QString& text, const QVariant& itemData) override;
    void RoomsTakeField(const QString& key, double value) override;
    double RoomAgio() const override { return mHotel.Agio; }
    void SetLineTiming(int value) override;
    FrontDeskPrint PrintData() override;
    bool SaveConsumption() override;

    FrontDeskStep Step() const;
    clsHotel& Room() { return mHotel; }
    const clsHotel& Handed() const { return *mHotelSrc; }
    const QString& RoomWord() const { return mRoomWord; }
    const QString& RoomTable() const { return mRoomTable; }
    // The check-out panel (pay kinds, on-account amount, signed amount).
    FrontDeskPayPanel* PayPanel() const { return mPay; }
    // The follow-up and print options of the step.
    QCheckBox* chkRelOper = nullptr;
    QCheckBox* chkPrintOrder = nullptr;
    // The head fields shown again from the working room.
    void ShowRoom();
    // Opening or booking: one more room as a row of the line grid (an
    // opening takes a free or booked room, a booking any room); false after
    // a message.
    bool AddRoom(const QString& code);
    // The rooms of the line grid, top to bottom (opening and booking).
    std::vector<clsHotel> Rooms() const;
    // The rooms selected in the line grid leave the guest bill; an opening
    // keeps the room it was opened for.
    void RemoveSelectedRooms();
    // The kind of lines: 1 goods and consumption, 2 money, 3 rooms.
    int PropType() const { return mPropType; }
    FrontDeskLeftPanel* LeftPanel() const { return mLeft; }

private:
    bool collect();
    bool saveStep();
    bool changeRoom();
    // Change of room: the new room's price (of another type: the room list's,
    // else the stay's) into the head, as the price the change charges.
    void showNewRoomPrice(const clsHotel& target);
    bool joinRooms();
    bool checkOutChecks();
    // The consumption lines of the line grid may be stored (with
    // `changedOnly`, those changed or added in this window): a line naming no
    // goods, or of quantity 0, is refused with a message naming it.
    bool validLines(bool changedOnly);
    bool writeRecords();
    // Check-out, joining and releasing rooms, the change of room.
    bool writeRoomRecords();
    // The consumption lines of the guest bills, in that order; the bills as
    // loaded are what the step writes over.
    void loadLines(const QStringList& billCodes);
    // Inside the step's transaction: why the step may not write over the
    // guest bills (they changed since they were loaded, or cannot be read);
    // empty when it may.
    QString changedSinceLoad(db::Connection& conn) const;
    // Opening and booking: the room of the step as the first row of the line grid.
    void loadRoomRows();
    // The line grid, or nullptr when the kind has none.
    grid::Grid* lineGrid() const;
    QString newBillCode(const QString& table, QString billDate = {});
    // A record of its own for the step: a new id and bill number in the kind's table.
    void newRecord();
    void setHead(const QString& field, const QString& text);
    // Adding consumption and the counter sale: the consumption's own buttons
    // on the lines' related-operations bar instead of the goods toolbar.
    void consumptionButtons(bool withPrint);
    void startStep();
    void endStep();
    void tick();

    dlgOrder& mWindow;
    std::shared_ptr<clsHotel> mHotelSrc;
    clsHotel mHotel;
    QString mRoomWord;
    QString mRoomTable;
    int mFlagF = 0;
    bool mDropOldFees = false;  // the change of room drops the old room's fee lines
    int mIsHotel = 0;
    int mPrintOrder = 0;
    double mStayPrice = 0;  // the price of the stay, as opened (change of room)
    double mShownPrice = 0;  // change of room: the price shown, the stay's and then the new room's
    int mBCard = 0;  // the door-card option ("结账时自动退房卡" at check-out)
    int mPropType = 1;
    FrontDeskPayPanel* mPay = nullptr;
    FrontDeskLeftPanel* mLeft = nullptr;
    QWidget* mOptions = nullptr;
    QTimer* mClock = nullptr;
    std::vector<CheckoutRoom> mCheckoutRooms;
    StayStamp mSeen;  // the guest bills as the lines were loaded (consumption, check-out)
};

// The room argument of dlgOrder::InitEx: the caller's room, which the window
// copies and leaves unchanged.
QVariant RoomArg(const std::shared_ptr<clsHotel>& room);
// The bill window takes rooms through this mode from now on.
void RegisterFrontDeskMode();
// One front-desk step on a room: a front-desk window open on the same guest
// bill closes first (one per guest bill); the bill kind follows the step and
// the room's kind; the window opens over `owner`. nullptr after a message,
// or when the open window stays open.
dlgOrder* OpenHotelOrder(const std::shared_ptr<clsHotel>& room, FrontDeskStep step, QWidget* owner = nullptr);

}  // namespace mdlHotel
