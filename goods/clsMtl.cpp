/*
 * Keeps the quantity, units and prices of one goods line in step and moves the line between memory
 * and a database row. CalcSumAmount builds the quantity from auxiliary units and CalcFJAmount
 * splits it into them, both with the factors parsed from the unit text. List price, discount and
 * deal price are linked: setting one can rewrite another, so the order of the setters matters,
 * above all in Clone and Serial. Serial goes through the record set's columns and takes the
 * conversion of each from one rule table.
 */
#include "goods/clsMtl.h"

#include "foundation/ErrorLog.h"
#include "foundation/NumberText.h"
#include "goods/RecordMapping.h"

#include <QStringList>
#include <QVariant>

#include <cmath>
#include <optional>
#include <vector>

using mapping::Conv;

namespace {

// Columns whose value is computed or goes through a setter.
enum Tag { kAmount = 1, kCJPrice, kOriginPrice, kAgio, kFZUnit, kPrice, kSumCess, kSumP, kSumPEx, kSumJF,
           kRelBillDate, kXFDate };

// One table serves both directions: the first conversion is for loading, the second for saving.
// Conv::None on loading marks values that are only written, because they are computed from other
// members. Two columns may share a member, as code and clcode do with Code. A column that needs a
// setter or a formula gets Conv::Special and a tag, and the tag needs its case in Serial.
const mapping::Rules<clsMtl>& rules()
{
    using M = clsMtl;
    static const mapping::Rules<clsMtl> r{
        {"orderno", &M::OrderNo, Conv::Whole, Conv::Whole},
        {"id", &M::ID, Conv::Whole, Conv::Whole},
        {"objid", &M::ObjID, Conv::Whole, Conv::Whole},
        {"rowlevel", &M::RowLevel, Conv::Whole, Conv::Whole},
        {"parentid", &M::ParentID, Conv::Whole, Conv::Whole},
        {"iotype", &M::IOType, Conv::Whole, Conv::Whole},
        {"code", &M::Code, Conv::Text, Conv::Text},
        {"parentcode", &M::ParentCode, Conv::Text, Conv::Text},
        {"mtltype", &M::MtlType, Conv::Whole, Conv::Whole},
        {"barcode", &M::BarCode, Conv::Text, Conv::Text},
        {"color", &M::Color, Conv::Text, Conv::Text},
        {"sizeex", &M::SizeEx, Conv::Text, Conv::Text},
        {"pinpai", &M::PinPai, Conv::Text, Conv::Text},
        {"pihao", &M::PiHao, Conv::Text, Conv::Text},
        {"fcode", &M::FCode, Conv::Text, Conv::Text},
        {"snpre", &M::SNPre, Conv::Text, Conv::Text},
        {"snlen", &M::SNLen, Conv::Text, Conv::Text},
        {"poscode", &M::PosCode, Conv::Text, Conv::Text},
        {"moneytype", &M::MoneyType, Conv::Text, Conv::Text},
        {"sname", &M::sName, Conv::Text, Conv::Text},
        {"name", &M::Name, Conv::Text, Conv::Text},
        {"groupid", &M::GroupID, Conv::Whole, Conv::Whole},
        {"groupname", &M::GroupName, Conv::Text, Conv::Text},
        {"clcode", &M::Code, Conv::Text, Conv::Text},
        {"clname", &M::Name, Conv::Text, Conv::Text},
        {"billcode", &M::BillCode, Conv::Text, Conv::Text},
        {"relbillcode", &M::RelBillCode, Conv::Text, Conv::Text},
        {"relbilldate", &M::RelBillDate, Conv::Date, Conv::Special, kRelBillDate},
        {"relordertype", &M::RelOrderType, Conv::Whole, Conv::Whole},
        {"productarea", &M::ProductArea, Conv::Text, Conv::Text},
        {"provide", &M::Provide, Conv::Text, Conv::Text},
        {"xhtype", &M::XHType, Conv::Text, Conv::Text},
        {"unit", &M::Unit, Conv::Text, Conv::Text},
        {"codeex", &M::CodeEx, Conv::Text, Conv::Text},
        {"amount", {}, Conv::Special, Conv::Special, kAmount},
        {"amountexec", &M::AmountExec, Conv::Number, Conv::Number},
        {"pdamount", &M::PDAmount, Conv::Number, Conv::Number},
        {"upamount", &M::UpAmount, Conv::Number, Conv::Number},
        {"downamount", &M::DownAmount, Conv::Number, Conv::Number},
        {"cjprice", {}, Conv::Special, Conv::Special, kCJPrice},
        {"originprice", {}, Conv::Special, Conv::Special, kOriginPrice},
        {"buyprice", &M::BuyPrice, Conv::Number, Conv::Number},
        {"costprice", &M::CostPrice, Conv::Number, Conv::Number},
        {"saleprice", &M::SalePrice, Conv::Number, Conv::Number},
        {"price", {}, Conv::None, Conv::Special, kPrice},
        {"price1", &M::Price1, Conv::Number, Conv::Number},
        {"price2", &M::Price2, Conv::Number, Conv::Number},
        {"agio", {}, Conv::Special, Conv::Special, kAgio},
        {"cess", &M::Cess, Conv::Number, Conv::Number},
        {"sumcess", {}, Conv::None, Conv::Special, kSumCess},
        {"defaultck", &M::DefaultCK, Conv::Text, Conv::Text},
        {"agioflag", &M::AgioFlag, Conv::Whole, Conv::Whole},
        {"tdflag", &M::TDFlag, Conv::Whole, Conv::Whole},
        {"billman", &M::BillMan, Conv::Text, Conv::Text},
        {"empman", &M::EmpMan, Conv::Text, Conv::Text},
        {"isroom", &M::IsRoom, Conv::Whole, Conv::Whole},
        {"ratetype", &M::RateType, Conv::Whole, Conv::Whole},
        {"remark", &M::Remark, Conv::Text, Conv::Text},
        {"memos", &M::Memos, Conv::Text, Conv::Text},
        {"sump", {}, Conv::None, Conv::Special, kSumP},
        {"sumpex", {}, Conv::None, Conv::Special, kSumPEx},
        {"usedate", &M::UseDate, Conv::Whole, Conv::Whole},
        {"xfdate", &M::XFDate, Conv::Date, Conv::Special, kXFDate},
        {"ckname", &M::CKName, Conv::Text, Conv::Text},
        {"jf", &M::JF, Conv::Number, Conv::Number},
        {"sumjf", {}, Conv::None, Conv::Special, kSumJF},
        {"cusval1", &M::CusVal1, Conv::Number, Conv::Number},
        {"cusval2", &M::CusVal2, Conv::Number, Conv::Number},
        {"cusval3", &M::CusVal3, Conv::Number, Conv::Number},
        {"custext1", &M::CusText1, Conv::Text, Conv::Text},
        {"custext2", &M::CusText2, Conv::Text, Conv::Text},
        {"custext3", &M::CusText3, Conv::Text, Conv::Text},
        {"custext4", &M::CusText4, Conv::Text, Conv::Text},
        {"custext5", &M::CusText5, Conv::Text, Conv::Text},
        {"xqdate", &M::XQDate, Conv::Date, Conv::Date},
        {"sjjhdate", &M::SJJHDate, Conv::Date, Conv::Date},
        {"stopjs", &M::StopJS, Conv::Whole, Conv::Whole},
        {"hourjf", &M::HourJF, Conv::Whole, Conv::Whole},
        {"colorid", &M::ColorID, Conv::Whole, Conv::Whole},
        {"sizegroupid", &M::SizeGroupID, Conv::Whole, Conv::Whole},
        {"colorgroupid", &M::ColorGroupID, Conv::Whole, Conv::Whole},
        {"js", &M::JS, Conv::Number, Conv::Number},
        {"fzunit", &M::mstrFZUnit, Conv::Special, Conv::Text, kFZUnit},
        {"printflag", &M::PrintFlag, Conv::Whole, Conv::Whole},
        {"editflag", &M::EditFlag, Conv::Whole, Conv::Whole},
    };
    return r;
}

// The lead text is the same for every failure; the cause itself is in the description that follows
// it.
void logColumn(const QString& column, const QString& description)
{
    WriteErrLog(QStringLiteral("clsMtl."), QStringLiteral("Serial"), QStringLiteral("sFiled=") + column,
                QStringLiteral("可能是数据库字段长度不够") + description);
}

// The remainder of whole-number division, with the sign of the dividend.
int remainder(int dividend, int divisor)
{
    // The 64-bit dividend keeps the smallest 32-bit number divided by -1 from overflowing. -7 by 3
    // gives -1.
    return static_cast<int>(static_cast<long long>(dividend) % divisor);
}

}  // namespace

clsMtl::clsMtl() : XFDate(mapping::TodayText()) {}

void clsMtl::SetFZUnit(const QString& text)
{
    if (text.isEmpty())
        return;
    mstrFZUnit = text;
    CalcUnitXS();
}

// Item 0 is skipped, so "X=12=50" gives the factors 12 and 50. A text with fewer items leaves the
// factor it does not name at its former value.
void clsMtl::CalcUnitXS()
{
    const QStringList items = mstrFZUnit.split(QLatin1Char('='));
    if (items.size() > 1)
        mdUXS1 = LeadingNumber(items.at(1));
    if (items.size() > 2)
        mdUXS2 = LeadingNumber(items.at(2));
}

// The quantity is rebuilt at once from the other parts as they stand, so it is an intermediate
// value until the last of the three parts is set.
void clsMtl::SetUBAmount(double value)
{
    mdUBAmount = value;
    CalcSumAmount();
}

void clsMtl::SetUAmount1(double value)
{
    mdUAmount1 = value;
    CalcSumAmount();
}

void clsMtl::SetUAmount2(double value)
{
    mdUAmount2 = value;
    CalcSumAmount();
}

// Brings the price of a whole auxiliary unit down to the base unit: 120 at a factor of 12 sets a
// deal price of 10. Without a factor there is nothing to convert by, and the prices stay.
void clsMtl::SetUPrice1(double value)
{
    if (mdUXS1 != 0)
        SetCJPrice(value / mdUXS1);
}

void clsMtl::SetUPrice2(double value)
{
    if (mdUXS2 != 0)
        SetCJPrice(value / mdUXS2);
}

// With factors 12 and 50, 2 first units, 2 second units and 1 base unit give 12 * 2 + 1 + 50 * 2 =
// 125. A part whose factor is 0 adds nothing.
void clsMtl::CalcSumAmount()
{
    SetAmount(mdUXS1 * mdUAmount1 + mdUBAmount + mdUXS2 * mdUAmount2);
}

// The reverse of CalcSumAmount, needed after SetAmount, which leaves the parts alone. With factors
// 12 and 50, a quantity of 125 gives 2 second units and a rest of 25, then 2 first units and 1 in
// the base unit. Results stay in local variables until both steps have succeeded, so a failure
// changes nothing.
bool clsMtl::CalcFJAmount()
{
    // Whole second units first, whole first units of the rest, the remainder
    // in the base unit; the parts always add up to the quantity again. A
    // fraction of the quantity goes to the second unit when it has a factor,
    // else it stays in the base unit.
    double u2 = mdUAmount2;
    double u1 = mdUAmount1;
    double rest = Amount();
    if (mdUXS2 != 0) {
        const auto whole = RoundToInt32(Amount());
        const auto factor = RoundToInt32(mdUXS2);
        if (!whole || !factor || *factor == 0)
            return false;
        rest = remainder(*whole, *factor);
        // The rounded numbers only serve to find the rest; dividing by the stored factor makes the
        // part multiply back to what was taken off. For 100.4 at a factor of 50 the rest is 0 and
        // the part 2.008.
        u2 = (Amount() - rest) / mdUXS2;
    }
    double base = rest;
    if (mdUXS1 != 0) {
        // Whole part of the rest, toward zero (1e-9 absorbs binary noise).
        const auto whole = RoundToInt32(std::trunc(RoundHalfEven(rest, 9)));
        const auto factor = RoundToInt32(mdUXS1);
        if (!whole || !factor || *factor == 0)
            return false;
        const int wholeBase = remainder(*whole, *factor);
        u1 = (*whole - wholeBase) / mdUXS1;
        // The fraction cut off for the division comes back here: without a second factor, 30.5 at
        // a first factor of 12 gives 2 units and 6 + 0.5 in the base unit.
        base = wholeBase + (rest - *whole);
    }
    mdUAmount2 = u2;
    mdUAmount1 = u1;
    mdUBAmount = base;
    return true;
}

bool clsMtl::ChangeUnit(const QString& unit, double factor)
{
    // Written as a negation so that a factor that is not a number is refused too.
    if (!(factor > 0))
        return false;
    Unit = unit.trimmed();
    // With a factor of 12, a quantity of 2 at 120 becomes 24 at 10, and the line total stays 240.
    // SetOriginPrice applies the discount again to get the deal price. The auxiliary parts and
    // their factors are not converted.
    SetAmount(Amount() * factor);
    SetOriginPrice(OriginPrice() / factor);
    CostPrice /= factor;
    return true;
}

// Not a mere read: the 1 that replaces a JS of 0 stays in the line, and a later save writes it. A
// quantity of 10 with a JS of 4 gives 2.5.
double clsMtl::PerJS()
{
    if (MtlType == 7)
        return 0;
    if (JS == 0)
        JS = 1;
    return Amount() / JS;
}

// Works on CurCkSumAmount and the limits held in the line, so the stock check must have set them
// first. Stock equal to a limit gives no warning. With an upper limit of 100 and a stock of 130
// the text names the excess of 30, while the lower warning names the new stock itself. Without a
// warning KCFlag keeps its former value.
QString clsMtl::GetWarnMsg(const QString& ckName)
{
    const QString head = QStringLiteral("商品[") + Code + QStringLiteral("]在仓库 [") + ckName;
    if (UpAmount != 0 && CurCkSumAmount > UpAmount) {
        KCFlag = 1;
        return head + QStringLiteral("]中上限是") + GeneralNumberText(UpAmount) + QStringLiteral("新库存将超过")
             + GeneralNumberText(CurCkSumAmount - UpAmount);
    }
    if (DownAmount != 0 && CurCkSumAmount < DownAmount) {
        KCFlag = -1;
        return head + QStringLiteral("]中下限是") + GeneralNumberText(DownAmount) + QStringLiteral("新库存量")
             + GeneralNumberText(CurCkSumAmount);
    }
    return {};
}

void clsMtl::SetCJPrice(double value)
{
    mCJPrice = value;
    if (value == 0)
        mOriginPrice = 0;
    if (mOriginPrice != 0)
        mAgio = value / mOriginPrice;
    else
        mOriginPrice = value / ratio();
}

// The discount is kept and the deal price follows: 200 at 0.8 gives 160. This replaces a deal
// price set earlier, so one that must stand has to be set afterwards.
void clsMtl::SetOriginPrice(double value)
{
    mOriginPrice = value;
    mCJPrice = value * ratio();
}

// A discount of 0 is stored as 0 but calculates as 1, so the deal price then equals the list
// price.
void clsMtl::SetAgio(double value)
{
    mAgio = value;
    mCJPrice = mOriginPrice * ratio();
}

bool clsMtl::SetPrice(double value)
{
    // A line that already has a deal price counts as success and keeps it.
    if (CJPrice() != 0)
        return true;
    return UpdatePrice(value);
}

bool clsMtl::UpdatePrice(double value)
{
    // With a tax rate of 13, a price of 113 gives a deal price of 100. A rate of -100 makes this
    // factor 0, which cannot be divided by.
    const double factor = 1 + Cess / 100;
    if (factor == 0)
        return false;
    SetCJPrice(value / factor);
    return true;
}

void clsMtl::UpdateSumP(double total)
{
    // A total of 200 at a price with tax of 20 gives a quantity of 10. The auxiliary parts keep
    // their values until CalcFJAmount runs.
    if (Price() != 0)
        SetAmount(total / Price());
}

// Copies member by member, partly through setters that change other members, so the order of the
// statements counts. Members not assigned here, such as CKName, IOType and the parent fields,
// start in the copy as the constructor leaves them; a new member is copied only once it is added
// here.
std::unique_ptr<clsMtl> clsMtl::Clone() const
{
    auto c = std::make_unique<clsMtl>();
    c->ID = ID;
    c->StopJS = StopJS;
    c->CustomerID = CustomerID;
    c->OrderNo = OrderNo;
    c->BillCode = BillCode;
    c->RelBillCode = RelBillCode;
    c->Code = Code;
    c->EditFlag = EditFlag;
    c->MoneyType = MoneyType;
    c->IsRoom = IsRoom;
    c->RateType = RateType;
    c->CodeEx = CodeEx;
    c->BarCode = BarCode;
    c->Color = Color;
    c->SizeEx = SizeEx;
    c->PinPai = PinPai;
    c->PiHao = PiHao;
    c->SNLen = SNLen;
    c->SNPre = SNPre;
    c->PosCode = PosCode;
    c->FCode = FCode;
    // The factors must be in place before the parts, because each part setter multiplies by them.
    c->SetFZUnit(FZUnit());
    // All three parts, so that the copy's parts still add up to its quantity.
    c->SetUBAmount(UBAmount());
    c->SetUAmount1(UAmount1());
    c->SetUAmount2(UAmount2());
    c->SetUPrice1(UPrice1());
    c->Name = Name;
    c->GroupName = GroupName;
    c->ProductArea = ProductArea;
    c->Provide = Provide;
    c->Unit = Unit;
    c->XHType = XHType;
    c->MtlType = MtlType;
    // Must follow the parts, whose setters overwrite the quantity: a line with a quantity of 5
    // that was never split has parts of 0 and would otherwise be copied with 0.
    c->SetAmount(Amount());
    c->UpAmount = UpAmount;
    c->DownAmount = DownAmount;
    c->BuyPrice = BuyPrice;
    c->SalePrice = SalePrice;
    c->CostPrice = CostPrice;
    c->SetAgio(Agio());
    c->Cess = Cess;
    c->Price1 = Price1;
    c->Price2 = Price2;
    c->DefaultCK = DefaultCK;
    c->SetOriginPrice(OriginPrice());
    // Comes last because SetAgio and SetOriginPrice both recompute the deal price. With the list
    // price in place, this call derives the discount from the two prices.
    c->SetCJPrice(CJPrice());
    c->UseDate = UseDate;
    c->BillMan = BillMan;
    c->EmpMan = EmpMan;
    c->AgioFlag = AgioFlag;
    c->TDFlag = TDFlag;
    c->Remark = Remark;
    c->CusText1 = CusText1;
    c->CusText2 = CusText2;
    c->CusText3 = CusText3;
    c->CusText4 = CusText4;
    c->CusText5 = CusText5;
    c->CusVal1 = CusVal1;
    c->CusVal2 = CusVal2;
    c->CusVal3 = CusVal3;
    c->HourJF = HourJF;
    c->ColorID = ColorID;
    c->SizeGroupID = SizeGroupID;
    c->ColorGroupID = ColorGroupID;
    c->JS = JS;
    c->Memos = Memos;
    c->XFDate = XFDate;
    c->XQDate = XQDate;
    c->SJJHDate = SJJHDate;
    return c;
}

bool clsMtl::Serial(bool bLoad, db::Recordset& rs)
{
    const auto& map = rules();
    const bool hasRow = mapping::HasCurrentRow(rs);
    bool allDone = true;
    const auto fail = [&](const QString& column, const QString& description) {
        logColumn(column, description);
        allDone = false;
    };
    // The rules are matched by column position once, before the loop. A column without a rule has
    // a null entry and is passed over without counting as a failure.
    const auto columnRules = map.ForColumns(rs.FieldNames());
    // The linked prices are set in the column order, each setter redoing the
    // others; a stored deal price that the later ones changed is set again
    // at the end, so that it stands whatever the order.
    std::optional<double> deal;
    for (int i = 0, n = rs.FieldCount(); i < n; ++i) {
        const mapping::Rule<clsMtl>* r = columnRules[static_cast<size_t>(i)];
        if (!r || (bLoad ? r->load : r->save) == Conv::None)
            continue;
        const QString column = rs.FieldName(i);
        // Without a current row each column that has a rule is logged and makes the result false.
        if (!hasRow) {
            fail(column, QStringLiteral("没有当前记录"));
            continue;
        }
        if (bLoad) {
            const QString text = mapping::ColumnText(rs.Value(i));
            if (r->load != Conv::Special) {
                if (!mapping::Rules<clsMtl>::Load(*this, *r, text))
                    fail(column, QStringLiteral("数值超出范围"));
                continue;
            }
            bool ok = true;
            const double number = LeadingNumber(text, &ok);
            // The unit text is no number, so failing to read one from it is not an error.
            if (r->tag != kFZUnit && !ok) {
                fail(column, QStringLiteral("数值超出范围"));
                continue;
            }
            switch (r->tag) {
            case kAmount: SetAmount(number); break;
            case kCJPrice:
                SetCJPrice(number);
                // Take a stored deal price of 80, then a list price of 100 and a discount of 0.85:
                // the later setters move the deal price to 100 and then 85. Setting 80 again after
                // the loop keeps the list price and turns the discount into 0.8.
                deal = number;
                break;
            case kOriginPrice: SetOriginPrice(number); break;
            case kAgio: SetAgio(number); break;
            case kFZUnit: SetFZUnit(text); break;
            }
            continue;
        }

        // Stays empty when a text cannot be turned into a date; the column is then reported below
        // instead of written.
        std::optional<QVariant> value;
        if (r->save != Conv::Special) {
            value = mapping::Rules<clsMtl>::Save(*this, *r);
        } else {
            switch (r->tag) {
            case kAmount: value = Amount(); break;
            case kCJPrice: value = CJPrice(); break;
            case kOriginPrice: value = OriginPrice(); break;
            case kAgio: value = Agio(); break;
            case kPrice: value = Price(); break;
            case kSumCess: value = SumCess(); break;
            case kSumP: value = SumP(); break;
            case kSumPEx: value = SumPEx(); break;
            case kSumJF: value = SumJF(); break;
            case kRelBillDate:
                // No referenced bill, no date; a text that is no date reads as today.
                value = mapping::DateValue(RelBillDate);
                if (!value)
                    value = mapping::DateValue(mapping::TodayText());
                break;
            case kXFDate:
                // The replacement goes into the line itself, so memory and row hold the same date
                // after the save.
                if (!mapping::IsDateText(XFDate))
                    XFDate = mapping::TodayText();
                value = mapping::DateValue(XFDate);
                break;
            }
        }
        if (!value)
            fail(column, QStringLiteral("不是有效的日期"));
        else if (!rs.SetValue(i, *value))
            fail(column, QStringLiteral("字段不能写入"));
    }
    // A deal price of 0 beside a list price is one nobody wrote: the list
    // price and discount make it, as the column order gave.
    if (deal && *deal != 0 && *deal != CJPrice())
        SetCJPrice(*deal);
    // On a save, false can mean a row that is filled only in part, since the other columns are
    // still written.
    return allDone;
}

QString clsMtl::GetCellText() const
{
    // The price shown is SalePrice, which the setters of the linked prices leave alone.
    return Code + QStringLiteral("\r\n") + Name + QStringLiteral("\r\n") + QStringLiteral("价格:")
         + GeneralNumberText(SalePrice);
}
