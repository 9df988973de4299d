#pragma once
// One room, table or hand tag of the front desk together with its current
// guest bill: the room's own data, the stay, the guest and the money.

#include <QString>

namespace db {
class Recordset;
}
namespace forms {
class ControlItems;
}
namespace grid {
class Grid;
}

// Room states, as the room-state texts name them.
enum HotelState { kRoomFree = 0, kRoomOpen = 1, kRoomBooked = 2, kRoomCleaning = 3, kRoomRepair = 4,
                  kRoomHeld = 5, kRoomOutOfUse = 6 };

class clsHotel {
public:
    int ID = 0;
    int OrderType = 0;
    int ObjID = 0;
    int OrderNo = 0;
    int ParentID = 0;
    QString ParentCode;
    QString BillCode;
    QString Code;
    QString Name;
    QString GroupName;
    int State = 0;
    QString RoomTel;
    QString GateKeyCode;
    QString Address;
    int ForeColor = 0;
    QString BackColor;
    QString BeginDate;
    QString EndDate;
    int YZDays = 1;
    int XZDays = 0;
    QString YDLKDate;
    QString BillMan;
    QString BillDate;
    QString RemainTimes;
    QString RZState;
    int AutoCancel = 0;
    QString OutDepartMent;
    QString InDepartMent;
    QString Remark;
    int FlagF = 0;
    double ZLMoney = 0;
    QString EmpMan;
    QString OrderCaption;
    double MinConsume = 0;
    double MaxMans = 0;
    double PriceDay = 0;
    double PriceHalf = 0;
    double PriceHour = 0;
    double PriceYJ = 0;
    double OriginPrice = 0;
    double Price = 0;
    int AmountBed = 0;
    int CanHourJF = 0;
    double TotalSumHK = 0;
    double TotalPrice = 0;
    QString InvoiceFlag;
    double YJMoney = 0;
    double DJQMoney = 0;
    double mSSMoney = 0;
    double QDMoney = 0;
    double SKMoney = 0;
    double mYHMoney = 0;
    double BKZFMoney = 0;
    QString JSState;
    int mbTYJ = 0;
    int HourJF = 0;
    QString SKMode;
    QString FKMode;
    QString Sex;
    QString CusSource;
    QString CusType;
    QString CusGrade;
    QString CusArea;
    QString Grade;
    QString CustomerCode;
    QString Customer;
    QString CorpName;
    int CusCount = 1;
    QString CusAddress;
    QString Tel;
    QString IDClass;
    QString IDNumber;
    QString IDCard;
    QString AgioType;
    double Agio = 1;
    double Cess = 0;
    QString ChangeType;
    int InOutType = 0;
    QString InvoiceType;
    int ZZCXType = 0;
    double TotalJF = 0;
    QString InCK;
    QString OutCK;
    QString InAccount;
    QString OutAccount;
    int RateType = 0;
    int IsHotel = 0;
    int FJCount = 0;
    bool IsKTV = false;
    QString Custom1;
    QString Custom2;
    QString Custom3;
    QString Custom4;
    QString Custom5;
    double GZMoney = 0;

    // The discount: |amount before discount - amount due|, to 2 places.
    double YHMoney() const;
    // Gives the bill that discount: the amount due becomes the amount before discount less it.
    void SetYHMoney(double dYHMoeny);
    // The amount actually received, by the settlement state; kept in mSSMoney too.
    double SSMoney();
    // The change to hand back: tendered less received, to 2 places.
    double GetZLMoney();
    // The time since arrival, as "d天hh:mm"; empty when the arrival is no date.
    QString HasXHSJ() const;
    // Room code followed by the time as yyMMddHHmmss; kept in BillCode.
    QString GenNewBillCode();
    // List price: the hour price when charged by the hour, else the day price.
    double GetOriginPrice();
    // List price and the price after discount (a discount of 0 counts as none).
    void UpdatePrice();
    // A copy with every field.
    clsHotel Clone() const { return *this; }
    // The stay of the room's guest bill, from its stay bill: the guest, the
    // days and dates, the price and discount agreed, the deposit paid, the
    // remarks. The room's own data, the bill's amounts (worked out from its
    // lines) and its settlement are left as they are.
    void TakeStay(const clsHotel& stay);
    // A KTV room in use whose booked hours are up but for the last 20 minutes.
    bool IsOverTime() const;

    // true: the record set's current row into the object; false: the object
    // into the row. Columns outside the room vocabulary are left alone; a
    // column that fails is skipped on its own.
    void Serial(bool bLoad, db::Recordset& rs);

    // true: the room into the head fields of the bill window; false: the head
    // fields back into the room. A field that cannot be read (a number field
    // holding no number) stops the pass: it is logged, its field code goes to
    // `failedField` and the result is false; what was done before stays.
    bool SerialControls(bool bLoad, forms::ControlItems& items, QString* failedField = nullptr);

    // true: the room into the cells of a grid row, which then carries (a
    // copy of) the room as its object; false: the cells back into the room.
    // Columns are matched by key in any case; a strict cell holding no number
    // ("ratetype", "amountbed") stops the reading, logged, with false.
    bool SerialGridRow(bool bLoad, grid::Grid& grid, int row);
};
