/*
 * Carries a bill's head between a clsOrder and a database row, and makes copies of it for new
 * bills. Serial and ColumnText share one table of column rules, so a column's name and conversions
 * are stated once for both. The order type is handled apart: loading and cloning pass it through
 * SetOrderType, which also raises the flags that depend on it. Clone does not use the table but
 * copies member by member.
 */
#include "bills/clsOrder.h"

#include "foundation/ErrorLog.h"
#include "foundation/NumberText.h"
#include "goods/RecordMapping.h"

#include <QVariant>

#include <optional>

using mapping::Conv;

namespace {

// Marks the two columns that Serial handles itself, because a plain conversion is not enough for
// them.
enum OrderTag { kOrderType = 1, kBillDate };

// Each rule gives the column, the member, the conversion for loading, the one for saving and,
// where needed, a tag. Conv::None shuts one direction: `id` is loaded but not written, `objid` and
// `jstypeex` are written but not loaded. `agio` and `yhagio` both load into Agio, so in a record
// set with both, the later column holding a number decides; saving writes `agio` alone.
const mapping::Rules<clsOrder>& orderRules()
{
    using O = clsOrder;
    static const mapping::Rules<clsOrder> r{
        {"id", &O::ID, Conv::StrictWhole, Conv::None},
        {"code", &O::Code, Conv::Text, Conv::Text},
        {"oldcode", &O::OldCode, Conv::Text, Conv::Text},
        {"htcode", &O::HTCode, Conv::Text, Conv::Text},
        {"projname", &O::ProjName, Conv::Text, Conv::Text},
        {"relbillcode", &O::RelBillCode, Conv::Text, Conv::Text},
        {"checkcode", &O::CheckCode, Conv::Text, Conv::Text},
        {"moneytype", &O::MoneyType, Conv::Text, Conv::Text},
        {"indepartment", &O::InDepartMent, Conv::Text, Conv::Text},
        {"outdepartment", &O::OutDepartMent, Conv::Text, Conv::Text},
        {"inaccount", &O::InAccount, Conv::Text, Conv::Text},
        {"outaccount", &O::OutAccount, Conv::Text, Conv::Text},
        {"inck", &O::InCK, Conv::Text, Conv::Text},
        {"outck", &O::OutCK, Conv::Text, Conv::Text},
        {"branch", &O::Branch, Conv::Text, Conv::Text},
        {"customercode", &O::CustomerCode, Conv::Text, Conv::Text},
        {"vender", &O::Vender, Conv::Text, Conv::Text},
        {"customer", &O::Customer, Conv::Text, Conv::Text},
        {"linkman", &O::LinkMan, Conv::Text, Conv::Text},
        {"linkcall", &O::LinkCall, Conv::Text, Conv::Text},
        {"corpaddress", &O::CorpAddress, Conv::Text, Conv::Text},
        {"corpfax", &O::CorpFax, Conv::Text, Conv::Text},
        {"headship", &O::HeadShip, Conv::Text, Conv::Text},
        {"empcode", &O::EmpCode, Conv::Text, Conv::Text},
        {"empman", &O::EmpMan, Conv::Text, Conv::Text},
        {"bgman", &O::BGMan, Conv::Text, Conv::Text},
        {"ysman", &O::YSMan, Conv::Text, Conv::Text},
        {"billman", &O::BillMan, Conv::Text, Conv::Text},
        {"authman", &O::AuthMan, Conv::Text, Conv::Text},
        {"checkflag", &O::CheckFlag, Conv::Whole, Conv::Whole},
        {"flage", &O::FlagE, Conv::Whole, Conv::Whole},
        {"flagf", &O::FlagF, Conv::Whole, Conv::Whole},
        {"flagy", &O::FlagY, Conv::Whole, Conv::Whole},
        {"ddstate", &O::DDState, Conv::Text, Conv::Text},
        {"ordertype", {}, Conv::Special, Conv::Special, kOrderType},
        {"inouttype", &O::InOutType, Conv::Whole, Conv::Whole},
        {"invoicetype", &O::InvoiceType, Conv::Text, Conv::Text},
        {"changetype", &O::ChangeType, Conv::Text, Conv::Text},
        {"shtype", &O::SHType, Conv::Text, Conv::Text},
        {"jhaddress", &O::JHAddress, Conv::Text, Conv::Text},
        {"jhqx", &O::JHQX, Conv::StrictWhole, Conv::Whole},
        {"skmode", &O::SKMode, Conv::Text, Conv::Text},
        {"fkmode", &O::FKMode, Conv::Text, Conv::Text},
        {"sktype", &O::SKType, Conv::StrictWhole, Conv::Whole},
        {"fktype", &O::FKType, Conv::StrictWhole, Conv::Whole},
        {"tktype", &O::TKType, Conv::Whole, Conv::Whole},
        {"sktypet", &O::SKTypeT, Conv::Text, Conv::Text},
        {"fktypet", &O::FKTypeT, Conv::Text, Conv::Text},
        {"tktypet", &O::TKTypeT, Conv::Text, Conv::Text},
        {"agiotype", &O::AgioType, Conv::Text, Conv::Text},
        {"agio", &O::Agio, Conv::StrictNumber, Conv::Number},
        {"yhagio", &O::Agio, Conv::StrictNumber, Conv::None},
        {"cess", &O::Cess, Conv::StrictNumber, Conv::Number},
        {"totalprice", &O::TotalPrice, Conv::Number, Conv::Number},
        {"yusfk", &O::YUSFK, Conv::Number, Conv::Number},
        {"totaljf", &O::TotalJF, Conv::Number, Conv::Number},
        {"realsfmoney", &O::RealSFMoney, Conv::Number, Conv::Number},
        {"ysfmoney", &O::YSFMoney, Conv::Number, Conv::Number},
        {"ytmoney", &O::YTMoney, Conv::Number, Conv::Number},
        {"jstype", &O::JSType, Conv::Whole, Conv::Whole},
        {"sfktimelimit", &O::SFKTimeLimit, Conv::Whole, Conv::Whole},
        {"remark", &O::Remark, Conv::Text, Conv::Text},
        {"billdate", &O::BillDate, Conv::Date, Conv::Special, kBillDate},
        {"authdate", &O::AuthDate, Conv::Date, Conv::Date},
        {"jhdate", &O::JHDate, Conv::Date, Conv::Date},
        {"dhdate", &O::DHDate, Conv::Date, Conv::Date},
        {"zzcxtype", &O::ZZCXType, Conv::Whole, Conv::Whole},
        {"srtype", &O::SRType, Conv::Text, Conv::Text},
        {"zctype", &O::ZCType, Conv::Text, Conv::Text},
        {"custom1", &O::Custom1, Conv::Text, Conv::Text},
        {"custom2", &O::Custom2, Conv::Text, Conv::Text},
        {"custom3", &O::Custom3, Conv::Text, Conv::Text},
        {"custom4", &O::Custom4, Conv::Text, Conv::Text},
        {"custom5", &O::Custom5, Conv::Text, Conv::Text},
        {"ordercaption", &O::OrderCaption, Conv::Text, Conv::Text},
        {"objid", &O::ObjID, Conv::None, Conv::Whole},
        {"jstypeex", &O::JSTypeEx, Conv::None, Conv::Text},
    };
    return r;
}

// Writes the log entry and leaves the result to the caller, since Serial goes on after a bad
// column. An empty column name means the row as a whole failed.
void logColumn(const QString& column, const QString& description)
{
    WriteErrLog(QStringLiteral("clsOrder."), QStringLiteral("Serial"), QStringLiteral("sFiled=") + column,
                description);
}

}  // namespace

// The difference is rounded to two decimals: BKZFMoney 100 and SSMoney 87.5 give 12.5. It is
// negative when SSMoney is the larger.
double clsOrder::GetZLMoney() const
{
    return RoundHalfEven(BKZFMoney - SSMoney, 2);
}

// Raises flags but does not lower them: an object set to 4702 and then to 5101 has both HasSCD and
// HasCW true. Both ends of the range 4701 to 4704 count. Change the type through this method, or
// the flags will not follow it.
void clsOrder::SetOrderType(int value)
{
    mOrderType = value;
    if (value >= 4701 && value <= 4704)
        HasSCD = true;
    else if (value == 5101)
        HasCW = true;
}

// Unlike clsFee::Serial, this goes on after a column fails: the failure is logged, the remaining
// columns are still handled, and the result is false at the end. False can therefore mean a partly
// loaded object or a partly written row. Without a current row nothing is touched.
bool clsOrder::Serial(bool bLoad, db::Recordset& rs)
{
    if (!mapping::HasCurrentRow(rs)) {
        logColumn(QString(), QStringLiteral("没有当前记录"));
        return false;
    }
    const auto& map = orderRules();
    bool allDone = true;
    // One entry per column, in the same order as the fields, which lets the loop index both with
    // i.
    const auto columnRules = map.ForColumns(rs.FieldNames());
    for (int i = 0, n = rs.FieldCount(); i < n; ++i) {
        const QString column = rs.FieldName(i);
        const mapping::Rule<clsOrder>* r = columnRules[static_cast<size_t>(i)];
        // The direction decides which conversion counts, so `id` is passed over when saving and
        // `objid` when loading.
        if (!r || (bLoad ? r->load : r->save) == Conv::None)
            continue;
        if (bLoad) {
            const QString text = mapping::ColumnText(rs.Value(i));
            // A strict column that holds no number leaves its member as it was.
            if ((r->load == Conv::StrictNumber || r->load == Conv::StrictWhole) && !StrictNumber(text))
                continue;
            bool loaded;
            // The type goes through SetOrderType and not straight into the member, so a loaded
            // 4702 also sets HasSCD. It is refused when the text fails to parse or the number does
            // not fit 32 bits; the former type and its flags then stay.
            if (r->tag == kOrderType) {
                bool ok = true;
                const auto type = RoundToInt32(LeadingNumber(text, &ok));
                loaded = ok && type;
                if (loaded)
                    SetOrderType(*type);
            } else {
                loaded = mapping::Rules<clsOrder>::Load(*this, *r, text);
            }
            if (!loaded) {
                logColumn(column, QStringLiteral("数值超出范围"));
                // Only the result is marked; the loop goes on with the next column.
                allDone = false;
            }
            continue;
        }

        std::optional<QVariant> value;
        if (r->tag == kOrderType) {
            value = OrderType();
        } else if (r->tag == kBillDate) {
            // The current time is stored in the object as well as in the row, so after saving, the
            // caller sees the same date the row received.
            if (BillDate.isEmpty())
                BillDate = mapping::NowText();
            value = mapping::DateValue(BillDate);
        } else {
            value = mapping::Rules<clsOrder>::Save(*this, *r);
        }
        // A column that refuses the value keeps what the row holds.
        if (!value || !rs.SetValue(i, *value)) {
            logColumn(column, QStringLiteral("不是有效的日期"));
            allDone = false;
        }
    }
    return allDone;
}

// Gives the text that Serial would write for a column, taken from the object without a record set.
// Columns saved in another form give nullopt, as do unknown ones: `inck` returns InCK, while
// `agio`, a number, and `billdate`, a special case, return nothing. `jstypeex` does return its
// text, since the saving conversion decides and not the loading one.
std::optional<QString> clsOrder::ColumnText(const QString& column) const
{
    const mapping::Rule<clsOrder>* r = orderRules().Find(column);
    if (!r || r->save != Conv::Text)
        return std::nullopt;
    const std::optional<QVariant> value = mapping::Rules<clsOrder>::Save(*this, *r);
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

// Starts from a default object and copies the members listed, so a new member of the class is
// missing from copies until it is added here. RelBillCode, DDState, YSFMoney and YTMoney are among
// those not copied and keep the defaults of a new object. The caller owns the result, and later
// changes to either object do not reach the other.
std::unique_ptr<clsOrder> clsOrder::Clone() const
{
    auto c = std::make_unique<clsOrder>();
    // ID and Code stay empty: the copy becomes a new bill with its own number.
    c->ObjID = ObjID;
    c->HTCode = HTCode;
    c->ProjName = ProjName;
    c->InDepartMent = InDepartMent;
    c->OutDepartMent = OutDepartMent;
    c->CustomerCode = CustomerCode;
    c->Vender = Vender;
    c->Customer = Customer;
    c->LinkMan = LinkMan;
    c->LinkCall = LinkCall;
    c->DHDate = DHDate;
    c->JHDate = JHDate;
    c->JHAddress = JHAddress;
    c->BillMan = BillMan;
    c->BillDate = BillDate;
    c->AuthMan = AuthMan;
    c->AuthDate = AuthDate;
    c->TotalPrice = TotalPrice;
    c->YUSFK = YUSFK;
    c->RealSFMoney = RealSFMoney;
    c->EmpCode = EmpCode;
    c->EmpMan = EmpMan;
    c->CheckFlag = CheckFlag;
    c->OldCode = OldCode;
    c->CheckCode = CheckCode;
    c->MoneyType = MoneyType;
    c->BGMan = BGMan;
    c->YSMan = YSMan;
    c->FlagF = FlagF;
    c->Remark = Remark;
    // Going through the setter raises the flags for the type held now. A flag the source kept from
    // an earlier type is not passed on: a source set to 4702 and then 5101 hands over HasCW alone.
    c->SetOrderType(OrderType());
    c->OrderCaption = OrderCaption;
    c->SHType = SHType;
    c->JHQX = JHQX;
    c->InCK = InCK;
    c->OutCK = OutCK;
    c->SRType = SRType;
    c->ZCType = ZCType;
    c->InAccount = InAccount;
    c->OutAccount = OutAccount;
    c->FKMode = FKMode;
    c->SKMode = SKMode;
    c->FKType = FKType;
    c->SKType = SKType;
    c->TKType = TKType;
    c->JSType = JSType;
    c->JSTypeEx = JSTypeEx;
    c->SFKTimeLimit = SFKTimeLimit;
    c->AgioType = AgioType;
    c->Agio = Agio;
    c->Cess = Cess;
    c->ChangeType = ChangeType;
    c->InOutType = InOutType;
    c->InvoiceType = InvoiceType;
    c->ZZCXType = ZZCXType;
    c->TotalJF = TotalJF;
    // MemGrade and HasRelOrder have no column rule, so Serial neither loads nor saves them; a copy
    // gets them from these two lines.
    c->MemGrade = MemGrade;
    c->HasRelOrder = HasRelOrder;
    c->Custom1 = Custom1;
    c->Custom2 = Custom2;
    c->Custom3 = Custom3;
    c->Custom4 = Custom4;
    c->Custom5 = Custom5;
    c->FKTypeT = FKTypeT;
    c->SKTypeT = SKTypeT;
    c->TKTypeT = TKTypeT;
    return c;
}
