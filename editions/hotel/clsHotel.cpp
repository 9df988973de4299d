/*
 * Moves a room and its guest bill between the object and database rows, and works out the prices,
 * amounts and times derived from them. One table of rules ties column names to members and says
 * how each is read and written; Serial walks the columns of a record set and applies it in either
 * direction. Amounts such as those from SSMoney and YHMoney are computed from other fields at the
 * time of the call, so the fields they rest on must be set first. Several methods also store their
 * result in the object, and saving fills in empty dates there too.
 */
#include "editions/hotel/clsHotel.h"

#include "foundation/NumberText.h"
#include "goods/RecordMapping.h"
#include "platform/db/Recordset.h"

#include <QDateTime>
#include <QVariant>

#include <cmath>
#include <optional>

using mapping::Conv;

namespace {

// Columns with a rule of their own when written.
enum Tag { kBeginDate = 1, kEndDate, kYDLKDate, kBillDate, kRemainTimes, kSSMoney, kYHMoney };

// Each entry gives the column in lower case, the member, the conversion for loading, the one for
// saving and, for Special, the tag that Serial switches on. Conv::None closes a direction:
// gatekeycode, skmoney and bkzfmoney are loaded but not saved, xzdays is saved but not loaded. The
// entries without a member are never loaded. Fields such as IsKTV, mbTYJ and GZMoney have no
// entry, so Serial leaves them alone and they must be set elsewhere before IsOverTime or SSMoney
// relies on them.
const mapping::Rules<clsHotel>& rules()
{
    using H = clsHotel;
    static const mapping::Rules<clsHotel> r{
        {"id", &H::ID, Conv::Whole, Conv::Whole},
        {"ordertype", &H::OrderType, Conv::Whole, Conv::Whole},
        {"objid", &H::ObjID, Conv::Whole, Conv::Whole},
        {"parentid", &H::ParentID, Conv::Whole, Conv::Whole},
        {"parentcode", &H::ParentCode, Conv::Text, Conv::Text},
        {"billcode", &H::BillCode, Conv::Text, Conv::Text},
        {"code", &H::Code, Conv::Text, Conv::Text},
        {"name", &H::Name, Conv::Text, Conv::Text},
        {"groupname", &H::GroupName, Conv::Text, Conv::Text},
        {"state", &H::State, Conv::Whole, Conv::Whole},
        {"roomtel", &H::RoomTel, Conv::Text, Conv::Text},
        {"gatekeycode", &H::GateKeyCode, Conv::Text, Conv::None},
        {"address", &H::Address, Conv::Text, Conv::Text},
        {"begindate", &H::BeginDate, Conv::Text, Conv::Special, kBeginDate},
        {"enddate", &H::EndDate, Conv::Text, Conv::Special, kEndDate},
        {"yzdays", &H::YZDays, Conv::Whole, Conv::Whole},
        {"xzdays", &H::XZDays, Conv::None, Conv::Whole},
        {"ydlkdate", &H::YDLKDate, Conv::Text, Conv::Special, kYDLKDate},
        {"billman", &H::BillMan, Conv::Text, Conv::Text},
        {"billdate", &H::BillDate, Conv::Text, Conv::Special, kBillDate},
        {"remaintimes", &H::RemainTimes, Conv::Text, Conv::Special, kRemainTimes},
        {"rzstate", &H::RZState, Conv::Text, Conv::Text},
        {"autocancel", &H::AutoCancel, Conv::Whole, Conv::Whole},
        {"outdepartment", &H::OutDepartMent, Conv::Text, Conv::Text},
        {"indepartment", &H::InDepartMent, Conv::Text, Conv::Text},
        {"remark", &H::Remark, Conv::Text, Conv::Text},
        {"flagf", &H::FlagF, Conv::Whole, Conv::Whole},
        {"empman", &H::EmpMan, Conv::Text, Conv::Text},
        {"ordercaption", &H::OrderCaption, Conv::Text, Conv::Text},
        {"minconsume", &H::MinConsume, Conv::Number, Conv::Number},
        {"maxmans", &H::MaxMans, Conv::Number, Conv::Number},
        {"priceday", &H::PriceDay, Conv::Number, Conv::Number},
        {"pricehalf", &H::PriceHalf, Conv::Number, Conv::Number},
        {"pricehour", &H::PriceHour, Conv::Number, Conv::Number},
        {"priceyj", &H::PriceYJ, Conv::Number, Conv::Number},
        {"originprice", &H::OriginPrice, Conv::Number, Conv::Number},
        {"price", &H::Price, Conv::Number, Conv::Number},
        {"amountbed", &H::AmountBed, Conv::Whole, Conv::Whole},
        {"canhourjf", &H::CanHourJF, Conv::Whole, Conv::Whole},
        {"totalsumhk", &H::TotalSumHK, Conv::Number, Conv::Number},
        {"totalprice", &H::TotalPrice, Conv::Number, Conv::Number},
        {"invoiceflag", &H::InvoiceFlag, Conv::Text, Conv::Text},
        {"yjmoney", &H::YJMoney, Conv::Number, Conv::Number},
        {"djqmoney", &H::DJQMoney, Conv::Number, Conv::Number},
        {"ssmoney", {}, Conv::None, Conv::Special, kSSMoney},
        {"qdmoney", &H::QDMoney, Conv::Number, Conv::Number},
        {"skmoney", &H::SKMoney, Conv::Number, Conv::None},
        {"yhmoney", {}, Conv::None, Conv::Special, kYHMoney},
        {"bkzfmoney", &H::BKZFMoney, Conv::Number, Conv::None},
        {"zlmoney", {}, Conv::None, Conv::None},
        {"jsstate", &H::JSState, Conv::Text, Conv::Text},
        {"hourjf", &H::HourJF, Conv::Whole, Conv::Whole},
        {"skmode", &H::SKMode, Conv::Text, Conv::Text},
        {"fkmode", &H::FKMode, Conv::Text, Conv::Text},
        {"sex", &H::Sex, Conv::Text, Conv::Text},
        {"cussource", &H::CusSource, Conv::Text, Conv::Text},
        {"custype", &H::CusType, Conv::Text, Conv::Text},
        {"cusgrade", &H::CusGrade, Conv::Text, Conv::Text},
        {"customercode", &H::CustomerCode, Conv::Text, Conv::Text},
        {"customer", &H::Customer, Conv::Text, Conv::Text},
        {"corpname", &H::CorpName, Conv::Text, Conv::Text},
        {"cuscount", &H::CusCount, Conv::Whole, Conv::Whole},
        {"cusaddress", &H::CusAddress, Conv::Text, Conv::Text},
        {"tel", &H::Tel, Conv::Text, Conv::Text},
        {"idclass", &H::IDClass, Conv::Text, Conv::Text},
        {"idnumber", &H::IDNumber, Conv::Text, Conv::Text},
        {"agio", &H::Agio, Conv::Number, Conv::Number},
        {"cess", &H::Cess, Conv::Number, Conv::Number},
        {"inck", &H::InCK, Conv::Text, Conv::Text},
        {"outck", &H::OutCK, Conv::Text, Conv::Text},
        {"inaccount", &H::InAccount, Conv::Text, Conv::Text},
        {"outaccount", &H::OutAccount, Conv::Text, Conv::Text},
        {"ratetype", &H::RateType, Conv::Whole, Conv::Whole},
        {"ishotel", &H::IsHotel, Conv::Whole, Conv::Whole},
        {"custom1", &H::Custom1, Conv::Text, Conv::Text},
        {"custom2", &H::Custom2, Conv::Text, Conv::Text},
        {"custom3", &H::Custom3, Conv::Text, Conv::Text},
        {"custom4", &H::Custom4, Conv::Text, Conv::Text},
        {"custom5", &H::Custom5, Conv::Text, Conv::Text},
    };
    return r;
}

QString nowPlus(int days)
{
    return mapping::DateText(QDateTime::currentDateTime().addDays(days));
}

}  // namespace

// Copies field by field, so a new stay field has to be added here by hand or it keeps the room's
// old value. BillCode, BillMan, RemainTimes and State are not taken over.
void clsHotel::TakeStay(const clsHotel& stay)
{
    BeginDate = stay.BeginDate;
    EndDate = stay.EndDate;
    YZDays = stay.YZDays;
    XZDays = stay.XZDays;
    YDLKDate = stay.YDLKDate;
    BillDate = stay.BillDate;
    RZState = stay.RZState;
    FlagF = stay.FlagF;
    OrderCaption = stay.OrderCaption;
    EmpMan = stay.EmpMan;
    OutDepartMent = stay.OutDepartMent;
    InDepartMent = stay.InDepartMent;
    Remark = stay.Remark;
    OriginPrice = stay.OriginPrice;
    Price = stay.Price;
    Agio = stay.Agio;
    HourJF = stay.HourJF;
    RateType = stay.RateType;
    YJMoney = stay.YJMoney;
    InvoiceFlag = stay.InvoiceFlag;
    Sex = stay.Sex;
    CusSource = stay.CusSource;
    CusType = stay.CusType;
    CusGrade = stay.CusGrade;
    CustomerCode = stay.CustomerCode;
    Customer = stay.Customer;
    CorpName = stay.CorpName;
    CusCount = stay.CusCount;
    CusAddress = stay.CusAddress;
    Tel = stay.Tel;
    IDClass = stay.IDClass;
    IDNumber = stay.IDNumber;
    Custom1 = stay.Custom1;
    Custom2 = stay.Custom2;
    Custom3 = stay.Custom3;
    Custom4 = stay.Custom4;
    Custom5 = stay.Custom5;
}

// Worked out from the two totals and not from mYHMoney. The sign is lost: 100 before discount
// gives 20 both for 80 due and for 120 due.
double clsHotel::YHMoney() const
{
    return RoundHalfEven(std::fabs(TotalSumHK - TotalPrice), 2);
}

// TotalSumHK must be set before this call, because the amount due is derived from it once and
// doesn't follow later changes. With 100 before discount, a discount of 20 leaves 80 due.
void clsHotel::SetYHMoney(double dYHMoeny)
{
    mYHMoney = dYHMoeny;
    TotalPrice = TotalSumHK - dYHMoeny;
}

// Cancelled and free bills come to 0. Otherwise the deposit, QDMoney and DJQMoney are taken off
// the amount due: 500 less a deposit of 200 and a QDMoney of 50 gives 250. The result goes below
// zero when these exceed the amount due.
double clsHotel::SSMoney()
{
    double v = 0;
    // For a bill on account GZMoney comes off as well, and a GZMoney of 0 makes the result 0. With
    // mbTYJ at 1 the deposit is not deducted: 500 due, 200 deposit, 50 QDMoney and 100 GZMoney
    // give 350, and 150 otherwise.
    if (JSState == QStringLiteral("退单") || JSState == QStringLiteral("免费"))
        v = 0;
    else if (JSState == QStringLiteral("挂账"))
        v = GZMoney == 0 ? 0
            : mbTYJ == 1 ? TotalPrice - QDMoney - DJQMoney - GZMoney
                         : TotalPrice - YJMoney - QDMoney - DJQMoney - GZMoney;
    else
        v = SKMode == QStringLiteral("免费") ? 0 : TotalPrice - YJMoney - QDMoney - DJQMoney;
    // The field keeps the unrounded amount; only the returned value is rounded.
    mSSMoney = v;
    return RoundHalfEven(v, 2);
}

// Calls SSMoney and so refreshes mSSMoney too, but leaves the ZLMoney field alone. Negative when
// less was tendered than is to be received.
double clsHotel::GetZLMoney()
{
    return RoundHalfEven(BKZFMoney - SSMoney(), 2);
}

QString clsHotel::HasXHSJ() const
{
    const auto begin = mapping::ParseDate(BeginDate);
    if (!begin)
        return {};
    // Counts elapsed seconds and drops the rest of a minute, where IsOverTime counts minute
    // boundaries. An arrival still ahead counts as zero; 1565 minutes show as 1 day and 02:05.
    const qint64 secs = begin->secsTo(QDateTime::currentDateTime());
    const qint64 mins = (secs < 0 ? 0 : secs) / 60;
    return QStringLiteral("%1天%2:%3")
        .arg(mins / 1440)
        .arg(mins / 60 % 24, 2, 10, QLatin1Char('0'))
        .arg(mins % 60, 2, 10, QLatin1Char('0'));
}

QString clsHotel::GenNewBillCode()
{
    BillCode = Code + QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss"));
    return BillCode;
}

// Overwrites OriginPrice on every call, including a price agreed for the stay and brought in by
// TakeStay or Serial. PriceHalf plays no part in the choice.
double clsHotel::GetOriginPrice()
{
    OriginPrice = HourJF != 0 ? PriceHour : PriceDay;
    return OriginPrice;
}

// Agio is a factor, not a percentage off: a list price of 200 with 0.8 gives 160. The product is
// not rounded.
void clsHotel::UpdatePrice()
{
    const double list = GetOriginPrice();
    Price = list * (Agio == 0 ? 1 : Agio);
}

bool clsHotel::IsOverTime() const
{
    // YZDays holds hours in this test, and 0 means that no end was booked.
    if (!IsKTV || State != kRoomOpen || YZDays == 0)
        return false;
    const auto begin = mapping::ParseDate(BeginDate);
    if (!begin)
        return false;
    // Minute boundaries passed, not a rounded duration.
    const auto minuteOf = [](const QDateTime& t) { return t.toSecsSinceEpoch() / 60; };
    const qint64 elapsed = minuteOf(QDateTime::currentDateTime()) - minuteOf(*begin);
    // Two booked hours give 120 - 20 = 100, so the room counts from minute 101 on. The widening to
    // 64 bits comes before the multiplication, so a large YZDays can't overflow.
    return elapsed > static_cast<qint64>(YZDays) * 60 - 20;
}

// Saving is not a pure read of the object: it can fill BeginDate, YDLKDate and RemainTimes and
// refreshes mSSMoney. The object then agrees with the row it was written to.
void clsHotel::Serial(bool bLoad, db::Recordset& rs)
{
    // Without a current row nothing is loaded or saved, and the caller gets no sign of it.
    if (!mapping::HasCurrentRow(rs))
        return;
    const auto& map = rules();
    // The rules are looked up once for the whole record set, giving one entry per column in field
    // order, so index i serves both. A column without a rule has a null entry and is skipped.
    const auto columnRules = map.ForColumns(rs.FieldNames());
    for (int i = 0, n = rs.FieldCount(); i < n; ++i) {
        const QString column = rs.FieldName(i);
        const mapping::Rule<clsHotel>* r = columnRules[static_cast<size_t>(i)];
        if (!r)
            continue;
        if (bLoad) {
            if (r->load != Conv::None)
                mapping::Rules<clsHotel>::Load(*this, *r, mapping::ColumnText(rs.Value(i)));
            continue;
        }
        // Stays empty for a column that must not be written, and the row then keeps what it holds.
        std::optional<QVariant> value;
        // Tags count only for Special columns. They start at 1 so that 0 can stand for the
        // ordinary conversion.
        switch (r->save == Conv::Special ? r->tag : 0) {
        case 0:
            if (r->save != Conv::None)
                value = mapping::Rules<clsHotel>::Save(*this, *r);
            break;
        case kBeginDate:
            if (BeginDate.isEmpty())
                BeginDate = mapping::NowText();
            value = BeginDate;
            break;
        case kEndDate:
            // An empty end date is not written, so clearing EndDate in the object doesn't clear a
            // date already stored in the row. BillDate below follows the same rule.
            if (!EndDate.isEmpty())
                value = EndDate;
            break;
        case kYDLKDate:
            // The expected departure defaults to now plus the booked days, so YZDays must be set
            // before saving; 2 days give the same time of day two days on.
            if (YDLKDate.isEmpty())
                YDLKDate = nowPlus(YZDays);
            value = YDLKDate;
            break;
        case kBillDate:
            if (!BillDate.isEmpty())
                value = BillDate;
            break;
        case kRemainTimes:
            // Without a time of its own, a booking is held for one day from the moment of saving.
            if (RemainTimes.isEmpty())
                RemainTimes = nowPlus(1);
            value = RemainTimes;
            break;
        case kSSMoney: value = SSMoney(); break;
        case kYHMoney: value = YHMoney(); break;
        }
        if (value)
            rs.SetValue(i, *value);  // a refused column keeps its value
    }
}
