/*
 * Moves a hotel room's data between a clsHotel and the screen in both directions, for the head
 * fields of a form and for one row of a grid. Two rule tables tie a field key to a member of
 * clsHotel and to a way of showing it and of reading it back; ruleOf finds the rule, shownText and
 * takeText carry it out for both callers. SerialControls adds what the tables leave out: filling
 * combo lists, the "remaintimes" field and the remark boxes. A text that its rule rejects ends the
 * transfer at that field with a log entry.
 */
#include "editions/hotel/clsHotel.h"

#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "foundation/ErrorLog.h"
#include "foundation/NumberText.h"
#include "goods/RecordMapping.h"
#include "lists/CmbList.h"
#include "platform/grid/Grid.h"

#include <QComboBox>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QString>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Counts from the present moment, not from the room's arrival date: 3 entered on 10 May gives 13
// May.
QString plusDays(int days)
{
    return mapping::DateText(QDateTime::currentDateTime().addDays(days));
}

// How a field moves in each direction: into a head field or grid cell
// (Show), and back (Take).
enum class Show { None, Text, Whole, Number, Money2, FirstEntry, NonEmpty, AgioOne, SSMoney, YHMoney };
// The lenient kinds and Days read through LeadingNumber, the strict ones through StrictNumber,
// which can refuse a text. Days and the two Whole kinds must also fit a 32-bit integer. Days is
// the one kind that writes a second member, YDLKDate.
enum class Take { None, Text, LenientWhole, Lenient, Strict, StrictWhole, Days };

// One rule sets at most one of the three member pointers, and its show and take must be kinds that
// use that pointer, because shownText and takeText apply it without a null check. Text, FirstEntry
// and NonEmpty go with text; Whole, LenientWhole, StrictWhole and Days with whole; Number, Money2,
// AgioOne, Lenient and Strict with number.
struct ControlRule {
    // Has to be lower case: callers lower the field name first, and the comparison in ruleOf is
    // case sensitive.
    const char* key;
    QString clsHotel::*text = nullptr;
    int clsHotel::*whole = nullptr;
    double clsHotel::*number = nullptr;
    Show show = Show::None;
    Take take = Take::None;
};

// Rules for the head fields of a form. None in one direction makes a field one-way: billcode is
// shown but not read back, and id is read back but not shown.
const std::vector<ControlRule>& controlRules()
{
    using H = clsHotel;
    // Built at the first call and kept for the life of the program, so the pointers that ruleOf
    // hands out stay valid. Entries are positional: key, text, whole, number, show, take.
    static const std::vector<ControlRule> r{
        {"id", nullptr, &H::ID, nullptr, Show::None, Take::StrictWhole},
        {"parentcode", &H::ParentCode, nullptr, nullptr, Show::None, Take::Text},
        {"billcode", &H::BillCode, nullptr, nullptr, Show::Text, Take::None},
        {"code", &H::Code, nullptr, nullptr, Show::Text, Take::Text},
        {"name", &H::Name, nullptr, nullptr, Show::Text, Take::Text},
        {"groupname", &H::GroupName, nullptr, nullptr, Show::Text, Take::Text},
        {"state", nullptr, &H::State, nullptr, Show::Whole, Take::None},
        {"begindate", &H::BeginDate, nullptr, nullptr, Show::Text, Take::Text},
        {"enddate", &H::EndDate, nullptr, nullptr, Show::Text, Take::Text},
        {"ydlkdate", &H::YDLKDate, nullptr, nullptr, Show::Text, Take::Text},
        {"yzdays", nullptr, &H::YZDays, nullptr, Show::Whole, Take::Days},
        {"xzdays", nullptr, &H::XZDays, nullptr, Show::None, Take::Days},
        {"billdate", &H::BillDate, nullptr, nullptr, Show::Text, Take::None},
        {"billman", &H::BillMan, nullptr, nullptr, Show::Text, Take::None},
        {"empman", &H::EmpMan, nullptr, nullptr, Show::Text, Take::Text},
        {"remark", &H::Remark, nullptr, nullptr, Show::Text, Take::Text},
        {"priceday", nullptr, nullptr, &H::PriceDay, Show::Number, Take::None},
        {"pricehalf", nullptr, nullptr, &H::PriceHalf, Show::Number, Take::None},
        {"pricehour", nullptr, nullptr, &H::PriceHour, Show::Number, Take::None},
        {"price", nullptr, nullptr, &H::Price, Show::Number, Take::Lenient},
        {"agio", nullptr, nullptr, &H::Agio, Show::Number, Take::Lenient},
        {"hourjf", nullptr, &H::HourJF, nullptr, Show::Whole, Take::LenientWhole},
        {"canhourjf", nullptr, &H::CanHourJF, nullptr, Show::Whole, Take::LenientWhole},
        {"amountbed", nullptr, &H::AmountBed, nullptr, Show::Whole, Take::None},
        {"customercode", &H::CustomerCode, nullptr, nullptr, Show::Text, Take::Text},
        {"customer", &H::Customer, nullptr, nullptr, Show::Text, Take::Text},
        {"corpname", &H::CorpName, nullptr, nullptr, Show::Text, Take::Text},
        {"tel", &H::Tel, nullptr, nullptr, Show::Text, Take::Text},
        {"address", &H::Address, nullptr, nullptr, Show::Text, Take::Text},
        {"sex", &H::Sex, nullptr, nullptr, Show::FirstEntry, Take::Text},
        {"cusgrade", &H::CusGrade, nullptr, nullptr, Show::FirstEntry, Take::Text},
        {"custype", &H::CusType, nullptr, nullptr, Show::FirstEntry, Take::Text},
        {"cussource", &H::CusSource, nullptr, nullptr, Show::FirstEntry, Take::Text},
        {"cusarea", &H::CusArea, nullptr, nullptr, Show::FirstEntry, Take::Text},
        {"idclass", &H::IDClass, nullptr, nullptr, Show::FirstEntry, Take::Text},
        {"cusaddress", &H::CusAddress, nullptr, nullptr, Show::Text, Take::Text},
        {"cuscount", nullptr, &H::CusCount, nullptr, Show::Whole, Take::LenientWhole},
        {"idnumber", &H::IDNumber, nullptr, nullptr, Show::Text, Take::Text},
        {"skmoney", nullptr, nullptr, &H::SKMoney, Show::Number, Take::Strict},
        {"yjmoney", nullptr, nullptr, &H::YJMoney, Show::Number, Take::Lenient},
        {"totalprice", nullptr, nullptr, &H::TotalPrice, Show::Number, Take::Lenient},
        {"zlmoney", nullptr, nullptr, &H::ZLMoney, Show::Number, Take::None},
        {"yhmoney", nullptr, nullptr, nullptr, Show::YHMoney, Take::None},
        {"ssmoney", nullptr, nullptr, nullptr, Show::SSMoney, Take::None},
        {"djqmoney", nullptr, nullptr, &H::DJQMoney, Show::Number, Take::Strict},
        {"bkzfmoney", nullptr, nullptr, &H::BKZFMoney, Show::Number, Take::Lenient},
        {"qdmoney", nullptr, nullptr, &H::QDMoney, Show::Number, Take::Strict},
        {"skmode", &H::SKMode, nullptr, nullptr, Show::NonEmpty, Take::Text},
        {"fkmode", &H::FKMode, nullptr, nullptr, Show::Text, Take::Text},
        {"totalsumhk", nullptr, nullptr, &H::TotalSumHK, Show::Money2, Take::Strict},
        {"minconsume", nullptr, nullptr, &H::MinConsume, Show::Number, Take::Strict},
        {"maxmans", nullptr, nullptr, &H::MaxMans, Show::Number, Take::Strict},
        {"inck", &H::InCK, nullptr, nullptr, Show::Text, Take::Text},
        {"outck", &H::OutCK, nullptr, nullptr, Show::Text, Take::Text},
        {"inaccount", &H::InAccount, nullptr, nullptr, Show::Text, Take::Text},
        {"outaccount", &H::OutAccount, nullptr, nullptr, Show::Text, Take::Text},
        {"autocancel", nullptr, &H::AutoCancel, nullptr, Show::Whole, Take::StrictWhole},
        {"indepartment", &H::InDepartMent, nullptr, nullptr, Show::Text, Take::Text},
        {"outdepartment", &H::OutDepartMent, nullptr, nullptr, Show::Text, Take::Text},
        {"custom1", &H::Custom1, nullptr, nullptr, Show::Text, Take::Text},
        {"custom2", &H::Custom2, nullptr, nullptr, Show::Text, Take::Text},
        {"custom3", &H::Custom3, nullptr, nullptr, Show::Text, Take::Text},
        {"custom4", &H::Custom4, nullptr, nullptr, Show::Text, Take::Text},
        {"custom5", &H::Custom5, nullptr, nullptr, Show::Text, Take::Text},
    };
    return r;
}

// The room in a grid row: the row knows the rate and the settlement, reads
// numbers leniently and shows a discount of 0 as 1.
const std::vector<ControlRule>& rowRules()
{
    using H = clsHotel;
    // The same key can behave differently here than in a head field. The agio cell is not read
    // back, so the 1 displayed for 0 cannot reach the member; yzdays is a plain whole number and
    // leaves YDLKDate alone. ratetype and amountbed are the exceptions to lenient reading: a text
    // that StrictNumber refuses fails the row.
    static const std::vector<ControlRule> r{
        {"id", nullptr, &H::ID, nullptr, Show::None, Take::LenientWhole},
        {"parentid", nullptr, &H::ParentID, nullptr, Show::None, Take::LenientWhole},
        {"ordertype", nullptr, &H::OrderType, nullptr, Show::None, Take::LenientWhole},
        {"objid", nullptr, &H::ObjID, nullptr, Show::None, Take::LenientWhole},
        {"parentcode", &H::ParentCode, nullptr, nullptr, Show::None, Take::Text},
        {"billcode", &H::BillCode, nullptr, nullptr, Show::Text, Take::Text},
        {"code", &H::Code, nullptr, nullptr, Show::Text, Take::Text},
        {"name", &H::Name, nullptr, nullptr, Show::Text, Take::Text},
        {"groupname", &H::GroupName, nullptr, nullptr, Show::Text, Take::Text},
        {"ratetype", nullptr, &H::RateType, nullptr, Show::Whole, Take::StrictWhole},
        {"state", nullptr, &H::State, nullptr, Show::Whole, Take::LenientWhole},
        {"begindate", &H::BeginDate, nullptr, nullptr, Show::Text, Take::Text},
        {"enddate", &H::EndDate, nullptr, nullptr, Show::Text, Take::Text},
        {"ydlkdate", &H::YDLKDate, nullptr, nullptr, Show::Text, Take::Text},
        {"yzdays", nullptr, &H::YZDays, nullptr, Show::Whole, Take::LenientWhole},
        {"billdate", &H::BillDate, nullptr, nullptr, Show::Text, Take::Text},
        {"billman", &H::BillMan, nullptr, nullptr, Show::Text, Take::Text},
        {"remark", &H::Remark, nullptr, nullptr, Show::Text, Take::Text},
        {"flagf", nullptr, &H::FlagF, nullptr, Show::None, Take::LenientWhole},
        {"priceday", nullptr, nullptr, &H::PriceDay, Show::Number, Take::Lenient},
        {"pricehalf", nullptr, nullptr, &H::PriceHalf, Show::Number, Take::Lenient},
        {"pricehour", nullptr, nullptr, &H::PriceHour, Show::Number, Take::Lenient},
        {"originprice", nullptr, nullptr, &H::OriginPrice, Show::Number, Take::Lenient},
        {"price", nullptr, nullptr, &H::Price, Show::Number, Take::Lenient},
        {"agio", nullptr, nullptr, &H::Agio, Show::AgioOne, Take::None},
        {"hourjf", nullptr, &H::HourJF, nullptr, Show::Whole, Take::LenientWhole},
        {"canhourjf", nullptr, &H::CanHourJF, nullptr, Show::Whole, Take::LenientWhole},
        {"amountbed", nullptr, &H::AmountBed, nullptr, Show::Whole, Take::StrictWhole},
        {"invoiceflag", &H::InvoiceFlag, nullptr, nullptr, Show::None, Take::Text},
        {"customercode", &H::CustomerCode, nullptr, nullptr, Show::Text, Take::Text},
        {"customer", &H::Customer, nullptr, nullptr, Show::Text, Take::Text},
        {"corpname", &H::CorpName, nullptr, nullptr, Show::Text, Take::Text},
        {"tel", &H::Tel, nullptr, nullptr, Show::Text, Take::Text},
        {"address", &H::Address, nullptr, nullptr, Show::Text, Take::Text},
        {"sex", &H::Sex, nullptr, nullptr, Show::Text, Take::Text},
        {"cusgrade", &H::CusGrade, nullptr, nullptr, Show::Text, Take::Text},
        {"cussource", &H::CusSource, nullptr, nullptr, Show::Text, Take::Text},
        {"cusaddress", &H::CusAddress, nullptr, nullptr, Show::Text, Take::None},
        {"cuscount", nullptr, &H::CusCount, nullptr, Show::Whole, Take::None},
        {"ordercaption", &H::OrderCaption, nullptr, nullptr, Show::None, Take::Text},
        {"skmoney", nullptr, nullptr, &H::SKMoney, Show::Number, Take::Lenient},
        {"idclass", &H::IDClass, nullptr, nullptr, Show::Text, Take::Text},
        {"idnumber", &H::IDNumber, nullptr, nullptr, Show::Text, Take::Text},
        {"yjmoney", nullptr, nullptr, &H::YJMoney, Show::Number, Take::Lenient},
        {"totalprice", nullptr, nullptr, &H::TotalPrice, Show::Number, Take::Lenient},
        {"zlmoney", nullptr, nullptr, &H::ZLMoney, Show::Number, Take::None},
        {"yhmoney", nullptr, nullptr, nullptr, Show::YHMoney, Take::None},
        {"bkzfmoney", nullptr, nullptr, &H::BKZFMoney, Show::Number, Take::Lenient},
        {"ssmoney", nullptr, nullptr, nullptr, Show::SSMoney, Take::None},
        {"djqmoney", nullptr, nullptr, &H::DJQMoney, Show::Number, Take::Lenient},
        {"qdmoney", nullptr, nullptr, &H::QDMoney, Show::Number, Take::Lenient},
        {"jsstate", &H::JSState, nullptr, nullptr, Show::Text, Take::Text},
        {"rzstate", &H::RZState, nullptr, nullptr, Show::None, Take::Text},
        {"skmode", &H::SKMode, nullptr, nullptr, Show::NonEmpty, Take::Text},
        {"fkmode", &H::FKMode, nullptr, nullptr, Show::Text, Take::Text},
        {"totalsumhk", nullptr, nullptr, &H::TotalSumHK, Show::Money2, Take::Lenient},
        {"minconsume", nullptr, nullptr, &H::MinConsume, Show::Number, Take::Lenient},
        {"maxmans", nullptr, nullptr, &H::MaxMans, Show::Number, Take::Lenient},
    };
    return r;
}

// Null means the key does not belong to the room in this table; both callers then skip the field
// instead of failing. If a key stood twice in a table, the first entry would win.
const ControlRule* ruleOf(const std::vector<ControlRule>& rules, const QString& key)
{
    for (const ControlRule& r : rules)
        if (key == QLatin1String(r.key))
            return &r;
    return nullptr;
}

// The text a field shows; nothing when the rule shows nothing (or, for a
// pay kind, when there is none).
std::optional<QString> shownText(clsHotel& h, const ControlRule& r)
{
    // An empty result is not the same as an empty text: the callers write an empty text to the
    // screen, but leave the field or cell untouched when there is no result.
    switch (r.show) {
    case Show::None: return std::nullopt;
    case Show::Text:
    // FirstEntry gives the same text as Text. Choosing the first list entry happens afterwards in
    // SerialControls, which has the combo box at hand.
    case Show::FirstEntry: return h.*(r.text);
    case Show::NonEmpty:
        // Returning nothing lets a combo box keep the entry it already has, such as the first one
        // selected when its list was loaded; an empty text would be written over it.
        if ((h.*(r.text)).isEmpty())
            return std::nullopt;
        return h.*(r.text);
    case Show::Whole: return QString::number(h.*(r.whole));
    case Show::Number: return GeneralNumberText(h.*(r.number));
    // Rounds the displayed text only; the member keeps its full value until a text is read back
    // into it.
    case Show::Money2: return GeneralNumberText(RoundHalfEven(h.*(r.number), 2));
    // The member itself stays 0, so the copy of the room that SerialGridRow attaches to the row
    // still carries 0.
    case Show::AgioOne: return GeneralNumberText(h.*(r.number) == 0 ? 1 : h.*(r.number));
    // These two amounts come from methods of clsHotel and not from a member, which is why their
    // rules leave all three pointers null and take nothing back.
    case Show::SSMoney: return GeneralNumberText(h.SSMoney());
    case Show::YHMoney: return GeneralNumberText(h.YHMoney());
    }
    return std::nullopt;
}

// Takes a text back into the field; the reason when it holds no number that
// the rule accepts.
std::optional<QString> takeText(clsHotel& h, const ControlRule& r, const QString& text)
{
    // The cases that can fail check the number first and assign afterwards, so a rejected text
    // leaves the member as it was.
    switch (r.take) {
    case Take::None: break;
    case Take::Text: h.*(r.text) = text; break;
    // Has no failure path: whatever LeadingNumber makes of the text is stored.
    case Take::Lenient: h.*(r.number) = LeadingNumber(text); break;
    case Take::LenientWhole:
    case Take::Days: {
        // Reading is lenient but the range still counts: 3000000000 is refused, because an int
        // ends at 2147483647.
        const auto v = RoundToInt32(LeadingNumber(text));
        if (!v)
            return QStringLiteral("数字超出范围");
        h.*(r.whole) = *v;
        // The day count also sets YDLKDate. When a form has a ydlkdate field too, or both yzdays
        // and xzdays, the item that comes last in the form's order decides the date.
        if (r.take == Take::Days)
            h.YDLKDate = plusDays(*v);
        break;
    }
    case Take::Strict: {
        const auto v = StrictNumber(text);
        if (!v)
            return QStringLiteral("不是有效的数字");
        h.*(r.number) = *v;
        break;
    }
    case Take::StrictWhole: {
        const auto v = StrictNumber(text);
        // An unreadable text and a number beyond the integer range both end as an empty w, so one
        // message serves for both.
        const auto w = v ? RoundToInt32(*v) : std::nullopt;
        if (!w)
            return QStringLiteral("不是有效的整数");
        h.*(r.whole) = *w;
        break;
    }
    }
    return std::nullopt;
}

// These controls may carry a FieldName as well. Without this check a label named after a room
// field would be overwritten on load and its caption read back as input on save.
bool notAField(const forms::ControlItem& item)
{
    return item.ControlType == forms::kCtrlLabel || item.ControlType == forms::kCtrlButton
        || item.ControlType == forms::kCtrlUpDown;
}

// Only fills a gap: a text already shown stays, and so does an empty field whose list has no
// entries. The caller must have set the text before, since the decision rests on what the control
// shows now.
void firstEntryWhenEmpty(forms::ControlItem& item)
{
    if (item.Text().isEmpty() && item.cmbBox && item.cmbBox->count() > 0)
        item.cmbBox->setCurrentIndex(0);
}

// The booked hours of a "remaintimes" field: hour boundaries crossed from
// the arrival to the hold-until time.
std::optional<QString> hoursText(const QString& begin, const QString& until)
{
    // Both texts must parse as dates; otherwise the result is empty and SerialControls reports a
    // failure.
    const auto b = mapping::ParseDate(begin);
    const auto u = mapping::ParseDate(until);
    if (!b || !u)
        return std::nullopt;
    // Each time is cut down to whole hours since the epoch before subtracting, so the result
    // counts boundaries and not elapsed time. Arrival at second 7000 and hold until second 7300
    // give 7300/3600 - 7000/3600 = 2 - 1 = 1, although only five minutes lie between. An end
    // before the arrival gives a negative count.
    const qint64 bh = b->toSecsSinceEpoch() / 3600;
    const qint64 uh = u->toSecsSinceEpoch() / 3600;
    return QString::number(uh - bh);
}

}  // namespace

// With bLoad the room goes to the form, without it the form goes to the room. Items are handled in
// their given order, and this matters on save: "remaintimes" is worked out from BeginDate as it
// stands at that moment, so a begindate item has to come earlier for its new value to count.
// failedField may be null; when given, it is set only on failure.
bool clsHotel::SerialControls(bool bLoad, forms::ControlItems& items, QString* failedField)
{
    for (const auto& ptr : items) {
        forms::ControlItem& item = *ptr;
        if (notAField(item))
            continue;
        // Lower case serves for matching only; the list loader and the log get FieldName as
        // written.
        const QString key = item.FieldName.toLower();
        // The list has to be filled before the value is set further down. This happens ahead of
        // the rule lookup, so a combo box without a rule gets its list too. The first entry
        // becomes the default, which a shown text then replaces.
        if (bLoad && item.ControlType == forms::kCtrlComboBox && !item.IsLoadList && item.cmbBox) {
            LoadCmbList(item.cmbBox, item.FieldName, true, 0);
            if (item.cmbBox->count() > 0) {
                item.cmbBox->setCurrentIndex(0);
                // Set only when entries arrived, so a list that came back empty is loaded again
                // the next time.
                item.IsLoadList = true;
            }
        }
        // Returns false so that each failing branch can log, report the field and leave in one
        // statement.
        auto fail = [&](const QString& why) {
            WriteErrLog(QStringLiteral("clsHotel"), QStringLiteral("SerialControls"), item.FieldName, why);
            if (failedField)
                *failedField = item.FieldName;
            return false;
        };
        // Handled apart from the tables because its meaning depends on DateType: 2 passes
        // RemainTimes through as text, 0 shows and takes a number of hours after the arrival, and
        // other values leave the field alone in both directions.
        if (key == QLatin1String("remaintimes")) {
            if (item.DateType == 2) {
                if (bLoad)
                    item.SetText(RemainTimes);
                else
                    RemainTimes = item.Text();
            } else if (item.DateType == 0) {
                if (bLoad) {
                    // The one place where loading can fail: the hours need both BeginDate and
                    // RemainTimes to be dates.
                    const auto hours = hoursText(BeginDate, RemainTimes);
                    if (!hours)
                        return fail(QStringLiteral("到达时间或保留时间不是日期"));
                    item.SetText(*hours);
                } else {
                    // Fractions of an hour are allowed and rounded to the second: 1.5 becomes 5400
                    // seconds, so an arrival at 14:00 is held until 15:30. BeginDate must be a
                    // date here as well, or the save fails with the same message.
                    const auto hours = StrictNumber(item.Text());
                    const auto begin = mapping::ParseDate(BeginDate);
                    if (!hours || !begin)
                        return fail(QStringLiteral("保留小时数不是数字"));
                    RemainTimes = mapping::DateText(begin->addSecs(static_cast<qint64>(std::llround(*hours * 3600))));
                }
            }
            continue;
        }
        const ControlRule* r = ruleOf(controlRules(), key);
        if (!r)
            continue;
        if (bLoad) {
            if (const auto text = shownText(*this, *r)) {
                item.SetText(*text);
                // Comes after SetText because it looks at the text the control ends up with.
                if (r->show == Show::FirstEntry)
                    firstEntryWhenEmpty(item);
            }
            continue;
        }
        // Leaves at the first rejected text. Items before it have already been written to the
        // room, so after a failure the object holds a mix of new and old values.
        if (const auto why = takeText(*this, *r, item.Text()))
            return fail(*why);
    }
    // Remark boxes are kept apart from the other items and are recognised by their "Tag" property.
    // They come last, so on save their text replaces a remark taken from an ordinary item, and
    // with several such boxes the last one stays.
    for (int i = 0; i < items.RemarkCount(); ++i) {
        QPlainTextEdit* box = items.txtRemark(i);
        if (!box || box->property("Tag").toString().toLower() != QLatin1String("remark"))
            continue;
        if (bLoad)
            box->setPlainText(Remark);
        else
            Remark = box->toPlainText();
    }
    return true;
}

// Columns are matched by key, so their order on screen has no influence on which member they fill.
// Reading back stops at the first refused cell, with the columns before it already taken.
bool clsHotel::SerialGridRow(bool bLoad, grid::Grid& grid, int row)
{
    // Starts behind the fixed columns, which are neither written nor read.
    for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
        const ControlRule* r = ruleOf(rowRules(), grid.ColKey(c).toLower());
        if (!r)
            continue;
        if (bLoad) {
            if (const auto text = shownText(*this, *r))
                grid.SetTextMatrix(row, c, *text);
        } else if (const auto why = takeText(*this, *r, grid.TextMatrix(row, c))) {
            WriteErrLog(QStringLiteral("clsHotel"), QStringLiteral("SerialGridRow"), grid.ColKey(c), *why);
            return false;
        }
    }
    // The row gets its own copy of the room, including members that have no column. Later changes
    // to this object do not reach the copy, so the room must be complete before the row is loaded.
    if (bLoad)
        grid.SetRowObject(row, std::make_shared<clsHotel>(*this));
    return true;
}
