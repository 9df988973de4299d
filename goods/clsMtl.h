#pragma once
// The goods line: one goods record or one bill line in memory, with its
// units, the three linked prices (list price, discount ratio, deal price
// before tax), the price with tax and the line totals.
//
// A line is shared by reference (grid row, caller, collections hold the same
// object), so it cannot be copied by accident: Clone makes an independent one.

#include <QString>
#include <memory>

namespace db {
class Recordset;
}

class clsMtl {
public:
    clsMtl();
    clsMtl(const clsMtl&) = delete;
    clsMtl& operator=(const clsMtl&) = delete;
    clsMtl(clsMtl&&) = default;
    clsMtl& operator=(clsMtl&&) = default;

    QString ParentCode;  // parent goods in a bill-of-materials tree
    int ParentID = 0;
    int ObjID = 0;
    QString BillCode;
    int ID = 0;       // goods record or line row
    int MtlType = 0;  // 0 goods, 1 labour service, 2 room, 3 dish, 7 fee
    int RowLevel = 0;
    int OrderNo = 0;
    QString Code;  // CLCode in line tables
    QString BarCode;
    QString Color;
    int ColorID = 0;
    QString SizeEx;
    QString PinPai;
    QString SNPre;
    QString SNLen;
    QString FCode;
    QString PosCode;
    QString sName;  // pinyin initials of the name
    QString Name;   // CLName in line tables
    int GroupID = 0;
    QString GroupName;
    QString XHType;
    QString MoneyType;
    QString CodeEx;
    QString Unit;  // the base unit, in which Amount counts
    double AmountExec = 0;
    double QMAmount = 0;  // book stock of a stocktaking line
    double PDAmount = 0;  // counted quantity of a stocktaking line
    double UpAmount = 0;  // stock limits; 0 = none
    double DownAmount = 0;
    double CurCkSumAmount = 0;  // stock after this line, set by the stock check
    double CurCkPHSumAmount = 0;
    double BuyPrice = 0;
    double CostPrice = 0;
    double SalePrice = 0;
    QString BillMan;
    QString EmpMan;
    double JF = 0;  // points per unit
    QString DefaultCK;
    QString Remark;
    QString Memos;
    int AgioFlag = 1;  // 1 = the bill's discount applies
    QString Provide;
    QString ProductArea;
    int UseDate = 0;
    double Cess = 0;  // tax rate in percent
    double mOriginPrice = 0;
    double mCJPrice = 0;
    double mAgio = 1;
    double Price1 = 0;
    double Price2 = 0;
    double PriceNew = 0;  // new price of a price-adjustment line
    QString RelBillCode;
    int RelOrderType = 0;
    QString RelBillDate;
    int CustomerID = 0;
    double UnAmountExec = 0;
    int KCFlag = 0;  // 1 above the upper stock limit, -1 below the lower
    int IOType = 0;  // +1 in, -1 out
    int IsRoom = 0;
    int RateType = 0;
    bool IsSaved = false;
    int TDFlag = 0;
    QString CKName;
    double CusVal1 = 0;
    double CusVal2 = 0;
    double CusVal3 = 0;
    QString CusText1;
    QString CusText2;
    QString CusText3;
    QString CusText4;
    QString CusText5;
    QString XFDate;  // today on creation
    QString XQDate;
    QString SJJHDate;
    double JS = 0;
    int PrintFlag = 0;
    int EditFlag = 0;  // -1 = line of a void bill
    QString mstrFZUnit;
    double mdUBAmount = 0;
    double mdUAmount1 = 0;
    double mdUXS1 = 0;  // base units per auxiliary unit 1
    double mdUAmount2 = 0;
    double mdUXS2 = 0;  // base units per auxiliary unit 2
    bool IsNeedCalcUnit = false;
    QString CKAmountInfo;
    QString CKPHAmountInfo;
    int StopJS = 0;
    int HourJF = 0;
    int SizeGroupID = 0;
    int ColorGroupID = 0;
    QString PiHao;  // batch number
    QString PiHaoList;

    // Quantity in the base unit; setting only stores.
    double Amount() const { return mdAmount; }
    void SetAmount(double value) { mdAmount = value; }

    // Auxiliary units "item0=factor1=factor2"; an empty text is ignored.
    QString FZUnit() const { return mstrFZUnit; }
    void SetFZUnit(const QString& text);
    void CalcUnitXS();

    // The split of the quantity; setting a part recomputes Amount from all parts.
    double UBAmount() const { return mdUBAmount; }
    void SetUBAmount(double value);
    double UAmount1() const { return mdUAmount1; }
    void SetUAmount1(double value);
    double UAmount2() const { return mdUAmount2; }
    void SetUAmount2(double value);
    double UPrice1() const { return CJPrice() * mdUXS1; }
    void SetUPrice1(double value);
    void SetUPrice2(double value);
    void CalcSumAmount();
    // Parts from the quantity; false (nothing changed) when a factor rounds to
    // 0 or the quantity or a factor is beyond 32-bit whole numbers.
    bool CalcFJAmount();

    // Puts the line into another unit, `factor` base units of the old unit
    // per unit of the new one being old factor / new factor: the quantity is
    // multiplied by it, the list price and the cost price divided by it (the
    // deal price follows the list price). False (nothing changed) for a
    // factor of 0 or below.
    bool ChangeUnit(const QString& unit, double factor);

    // Quantity per JS (a JS of 0 becomes 1); 0 for fee lines.
    double PerJS();

    // Stock-limit warning for the warehouse; sets KCFlag when a limit is crossed.
    QString GetWarnMsg(const QString& ckName);

    double CJPrice() const { return mCJPrice; }
    void SetCJPrice(double value);
    double OriginPrice() const { return mOriginPrice; }
    void SetOriginPrice(double value);
    double Agio() const { return mAgio; }
    void SetAgio(double value);
    // Price with tax.
    double Price() const { return (1 + Cess / 100) * CJPrice(); }
    // Sets the deal price from a price with tax only while the deal price is 0.
    // False (nothing changed) when the tax rate is -100.
    bool SetPrice(double value);
    // Sets the deal price from a price with tax; false as SetPrice.
    bool UpdatePrice(double value);

    double SumHK() const { return OriginPrice() * Amount(); }
    double SumP() const { return Amount() * Price(); }
    // Quantity from a line total, when the price with tax is not 0.
    void UpdateSumP(double total);
    double SumPEx() const { return SumP() + CusVal1 + CusVal2 + CusVal3; }
    double SumJF() const { return Amount() * JF; }
    double SumYH() const { return (OriginPrice() - CJPrice()) * Amount(); }
    double SumDiffPrice() const { return (PriceNew - Price()) * Amount(); }
    double SumCess() const { return Amount() * CJPrice() * Cess / 100; }
    double SumLR() const { return (Price() - CostPrice) * Amount(); }
    double SumLRRate() const { return CostPrice != 0 ? (Price() - CostPrice) * 100 / CostPrice : 0; }
    double SumCost() const { return Amount() * CostPrice; }

    std::unique_ptr<clsMtl> Clone() const;
    // Loads the line from (bLoad true) or writes it into (false) the record
    // set's current row, column by column by name. A failing column is logged
    // and passed over; false when any column failed. A stored deal price
    // other than 0 is the one loaded, whatever the column order.
    bool Serial(bool bLoad, db::Recordset& rs);
    // Code, name and sale price as one text.
    QString GetCellText() const;

private:
    // The discount ratio used in products and quotients: 0 counts as 1.
    double ratio() const { return mAgio == 0 ? 1 : mAgio; }

    double mdAmount = 0;
};
