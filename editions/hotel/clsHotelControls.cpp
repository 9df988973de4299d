#include "editions/hotel/clsHotel.h"

#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "foundation/ErrorLog.h"
#include "foundation/NumberText.h"
#include "goods/RecordMapping.h"
#include "lists/CmbList.h"

#include <QComboBox>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QString>

#include <cmath>
#include <optional>

namespace {

// How a head field moves in each direction.
enum class Show { None, Text, Whole, Number, Money2, FirstEntry, NonEmpty };
enum class Take { None, Text, LenientWhole, Lenient, Strict, StrictWhole, Days };

struct ControlRule {
    const char* key;
    QString clsHotel::*text = nullptr;
    int clsHotel::*whole = nullptr;
    double clsHotel::*number = nullptr;
    Show show = Show::None;
    Take take = Take::None;
};

const std::vector<ControlRule>& controlRules()
{
    using H = clsHotel;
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

const ControlRule* controlRuleOf(const QString& key)
{
    for (const ControlRule& r : controlRules())
        if (key == QLatin1String(r.key))
            return &r;
    return nullptr;
}

bool notAField(const forms::ControlItem& item)
{
    return item.ControlType == forms::kCtrlLabel || item.ControlType == forms::kCtrlButton
        || item.ControlType == forms::kCtrlUpDown;
}

void firstEntryWhenEmpty(forms::ControlItem& item)
{
    if (item.Text().isEmpty() && item.cmbBox && item.cmbBox->count() > 0)
        item.cmbBox->setCurrentIndex(0);
}

QString plusDays(int days)
{
    return mapping::DateText(QDateTime::currentDateTime().addDays(days));
}

// The booked hours of a "remaintimes" field: hour boundaries crossed from
// the arrival to the hold-until time.
std::optional<QString> hoursText(const QString& begin, const QString& until)
{
    const auto b = mapping::ParseDate(begin);
    const auto u = mapping::ParseDate(until);
    if (!b || !u)
        return std::nullopt;
    const qint64 bh = b->toSecsSinceEpoch() / 3600;
    const qint64 uh = u->toSecsSinceEpoch() / 3600;
    return QString::number(uh - bh);
}

}  // namespace

bool clsHotel::SerialControls(bool bLoad, forms::ControlItems& items, QString* failedField)
{
    for (const auto& ptr : items) {
        forms::ControlItem& item = *ptr;
        if (notAField(item))
            continue;
        const QString key = item.FieldName.toLower();
        if (bLoad && item.ControlType == forms::kCtrlComboBox && !item.IsLoadList && item.cmbBox) {
            LoadCmbList(item.cmbBox, item.FieldName, true, 0);
            if (item.cmbBox->count() > 0) {
                item.cmbBox->setCurrentIndex(0);
                item.IsLoadList = true;
            }
        }
        auto fail = [&](const QString& why) {
            WriteErrLog(QStringLiteral("clsHotel"), QStringLiteral("SerialControls"), item.FieldName, why);
            if (failedField)
                *failedField = item.FieldName;
            return false;
        };
        if (key == QLatin1String("remaintimes")) {
            if (item.DateType == 2) {
                if (bLoad)
                    item.SetText(RemainTimes);
                else
                    RemainTimes = item.Text();
            } else if (item.DateType == 0) {
                if (bLoad) {
                    const auto hours = hoursText(BeginDate, RemainTimes);
                    if (!hours)
                        return fail(QStringLiteral("到达时间或保留时间不是日期"));
                    item.SetText(*hours);
                } else {
                    const auto hours = StrictNumber(item.Text());
                    const auto begin = mapping::ParseDate(BeginDate);
                    if (!hours || !begin)
                        return fail(QStringLiteral("保留小时数不是数字"));
                    RemainTimes = mapping::DateText(begin->addSecs(static_cast<qint64>(std::llround(*hours * 3600))));
                }
            }
            continue;
        }
        // Worked-out amounts are shown, never taken back.
        if (key == QLatin1String("ssmoney") || key == QLatin1String("yhmoney") || key == QLatin1String("zlmoney")) {
            if (bLoad)
                item.SetText(GeneralNumberText(key == QLatin1String("ssmoney")   ? SSMoney()
                                               : key == QLatin1String("yhmoney") ? YHMoney()
                                                                                 : ZLMoney));
            continue;
        }
        const ControlRule* r = controlRuleOf(key);
        if (!r)
            continue;
        if (bLoad) {
            switch (r->show) {
            case Show::None: break;
            case Show::Text: item.SetText(this->*(r->text)); break;
            case Show::FirstEntry:
                item.SetText(this->*(r->text));
                firstEntryWhenEmpty(item);
                break;
            case Show::NonEmpty:
                if (!(this->*(r->text)).isEmpty())
                    item.SetText(this->*(r->text));
                break;
            case Show::Whole: item.SetText(QString::number(this->*(r->whole))); break;
            case Show::Number: item.SetText(GeneralNumberText(this->*(r->number))); break;
            case Show::Money2: item.SetText(GeneralNumberText(RoundHalfEven(this->*(r->number), 2))); break;
            }
            continue;
        }
        const QString text = item.Text();
        switch (r->take) {
        case Take::None: break;
        case Take::Text: this->*(r->text) = text; break;
        case Take::Lenient: this->*(r->number) = LeadingNumber(text); break;
        case Take::LenientWhole:
        case Take::Days: {
            const auto v = RoundToInt32(LeadingNumber(text));
            if (!v)
                return fail(QStringLiteral("数字超出范围"));
            this->*(r->whole) = *v;
            if (r->take == Take::Days)
                YDLKDate = plusDays(*v);
            break;
        }
        case Take::Strict: {
            const auto v = StrictNumber(text);
            if (!v)
                return fail(QStringLiteral("不是有效的数字"));
            this->*(r->number) = *v;
            break;
        }
        case Take::StrictWhole: {
            const auto v = StrictNumber(text);
            const auto w = v ? RoundToInt32(*v) : std::nullopt;
            if (!w)
                return fail(QStringLiteral("不是有效的整数"));
            this->*(r->whole) = *w;
            break;
        }
        }
    }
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
