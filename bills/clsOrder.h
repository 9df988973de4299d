#pragma once
// The head of one bill of any bill type: number, dates, parties, people,
// warehouses, accounts, receipt and payment types, totals and state flags.
// Which members a bill kind uses is decided by its layout, not by the class.
//
// A head is passed by reference and owned by whoever created it; Clone makes
// the starting head of a new bill.

#include <QString>
#include <memory>
#include <optional>

namespace db {
class Recordset;
}

class clsOrder {
public:
    clsOrder() = default;
    clsOrder(const clsOrder&) = delete;
    clsOrder& operator=(const clsOrder&) = delete;
    clsOrder(clsOrder&&) = default;
    clsOrder& operator=(clsOrder&&) = default;

    int ID = 0;     // head row; 0 while the bill is not stored
    int ObjID = 0;  // the record that owns the bill
    QString Code;   // bill number
    QString RelBillCode;
    QString InDepartMent;
    QString OutDepartMent;
    QString CustomerCode;
    QString Vender;
    QString Customer;
    QString LinkMan;
    QString LinkCall;
    QString CorpAddress;
    QString CorpFax;
    QString HeadShip;
    QString DHDate;  // arrival date
    QString JHDate;  // delivery date
    QString JHAddress;
    QString BillMan;
    QString BillDate;  // now when empty at the time of writing
    QString AuthMan;
    QString AuthDate;
    double TotalPrice = 0;
    double YUSFK = 0;        // advance received or paid
    double RealSFMoney = 0;  // amount actually to be received or paid
    int FlagE = 0;           // 0 valid, -1 void, above 0 executed
    double DJQMoney = 0;     // front-desk settlement amounts
    double SSMoney = 0;
    double QDMoney = 0;
    double SKMoney = 0;
    double mYHMoney = 0;
    double BKZFMoney = 0;
    QString JSTypeEx;  // caption of JSType
    double YSFMoney = 0;  // already received or paid
    double YTMoney = 0;   // returned
    QString EmpCode;
    QString EmpMan;
    QString BGMan;
    QString YSMan;
    int CheckFlag = 0;  // 1 audited
    QString OldCode;
    QString CheckCode;
    QString MoneyType;
    int FlagY = 0;
    int FlagF = 0;  // 1 when no line has an open quantity left
    QString DDState;
    QString Remark;
    QString OrderCaption;
    QString SHType;
    int JHQX = 0;
    QString InCK;  // warehouse names
    QString Branch;
    QString OutCK;
    QString SRType;
    QString ZCType;
    QString Custom1;
    QString Custom2;
    QString Custom3;
    QString Custom4;
    QString Custom5;
    QString Custom6;
    QString Custom7;
    QString Custom8;
    QString Custom9;
    QString Custom10;
    QString HTCode;
    QString ProjName;
    QString InAccount;
    QString OutAccount;
    QString FKMode;
    QString SKMode;
    int FKType = 0;
    int SKType = 0;
    int TKType = 0;  // 0 when no money is paid back
    QString FKTypeT;
    QString SKTypeT;
    QString TKTypeT;
    int JSType = 0;
    QString JSState;
    int SFKTimeLimit = 0;
    QString AgioType;
    double Agio = 0;  // 1 means none
    double Cess = 0;
    QString ChangeType;
    int InOutType = 0;  // 1 into stock, -1 out of stock
    QString InvoiceType;
    int ZZCXType = 0;  // 0 assembly, else dismantling
    double TotalJF = 0;
    QString MemGrade;
    bool HasRelOrder = false;
    int OperType = 0;     // 2 new, 3 modify, 4 delete, 9 void
    bool HasSCD = false;  // the bill type was once a production type (4701-4704)
    bool HasCW = false;   // the bill type was once the voucher type (5101)

    // Change amount: tendered minus to be collected, to 2 places, halves to even.
    double GetZLMoney() const;
    // Loads the head from (bLoad true) or writes it into (false) the record
    // set's current row, by column name. A column the row cannot take is left
    // as it was; false when any column was refused.
    bool Serial(bool bLoad, db::Recordset& rs);
    // What Serial writes into a text column of that name (any letter case);
    // nullopt for a column the head does not carry as text.
    std::optional<QString> ColumnText(const QString& column) const;
    // The starting head of a new bill: ID 0 and no number, so saving it can
    // never overwrite the source bill.
    std::unique_ptr<clsOrder> Clone() const;
    int OrderType() const { return mOrderType; }
    // Open amount.
    double WSFMoney() const { return TotalPrice - YSFMoney - YTMoney; }
    void SetOrderType(int value);

private:
    int mOrderType = 0;
};
