/*
 * Works out the prices and payments of a room's guest bill and exchanges them with the window's
 * head fields. SerialControls copies a fixed set of values in either direction without
 * recalculating. Enter takes one typed value, updates what depends on it and returns the field
 * texts to show. TotalPrice is the stored amount on which the discount and payment figures are
 * based at each call.
 */
#include "bills/window/FrontDeskRoom.h"

#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "foundation/NumberText.h"

#include <algorithm>
#include <cmath>

namespace bills {

namespace {

QString roomNum(double v)
{
    return GeneralNumberText(v);
}

}  // namespace

// Derived, not stored: TotalSumHK 100 and TotalPrice 88 give 12. SetYHMoney goes the other way and
// moves TotalPrice, so 12 gives 88 again.
double FrontDeskRoom::YHMoney() const
{
    return std::abs(RoundHalfEven(TotalSumHK - TotalPrice, 2));
}

void FrontDeskRoom::SetYHMoney(double value)
{
    TotalPrice = TotalSumHK - value;
}

// Capped at the price: 60 and 50 paid against a TotalPrice of 100 count as 100.
double FrontDeskRoom::SSMoney() const
{
    return std::min(BKZFMoney + DJQMoney, TotalPrice);
}

double FrontDeskRoom::GetZLMoney() const
{
    return RoundHalfEven(BKZFMoney - SSMoney(), 2);
}

void FrontDeskRoom::SetHourJF(int value)
{
    HourJF = value;
    OriginPrice = HourJF == 1 ? PriceHour : PriceDay;
    // An Agio of 0 counts as not set, as it would make the price 0. With PriceDay 200, an Agio of
    // 0.8 gives 160.
    if (Agio == 0)
        Agio = 1;
    Price = Agio * OriginPrice;
}

// The type must match exactly, with no conversion tried; anything else gives null. The result
// shares ownership of the room with the argument.
std::shared_ptr<FrontDeskRoom> FrontDeskRoom::FromArg(const QVariant& arg)
{
    if (arg.metaType() != QMetaType::fromType<std::shared_ptr<FrontDeskRoom>>())
        return nullptr;
    return arg.value<std::shared_ptr<FrontDeskRoom>>();
}

// One table serves both directions, so a field added to it is both shown and read back. Fields the
// window lacks are skipped and the room keeps their values.
void FrontDeskRoom::SerialControls(bool toFields, forms::ControlItems& items)
{
    struct Text { const char* field; QString* value; };
    struct Number { const char* field; double* value; };
    const Text texts[] = {{"CustomerCode", &CustomerCode}, {"Customer", &Customer}, {"CusGrade", &CusGrade},
                          {"CusAddress", &CusAddress},     {"IDNumber", &IDNumber}, {"IDClass", &IDClass},
                          {"Tel", &Tel},                   {"Sex", &Sex}};
    const Number numbers[] = {{"Agio", &Agio},           {"OriginPrice", &OriginPrice}, {"Price", &Price},
                              {"PriceYJ", &PriceYJ},     {"TotalPrice", &TotalPrice},   {"YJMoney", &YJMoney},
                              {"BKZFMoney", &BKZFMoney}, {"DJQMoney", &DJQMoney}};
    for (const Text& t : texts)
        if (forms::ControlItem* it = items.GetItem(QLatin1String(t.field))) {
            if (toFields)
                it->SetText(*t.value);
            else
                *t.value = it->Text();
        }
    for (const Number& n : numbers)
        if (forms::ControlItem* it = items.GetItem(QLatin1String(n.field))) {
            if (toFields)
                it->SetText(roomNum(*n.value));
            else
                *n.value = LeadingNumber(it->Text());
        }
}

// Keys must come in lower case; an unknown one changes nothing and returns an empty list.
std::vector<std::pair<QString, QString>> FrontDeskRoom::Enter(const QString& key, double value)
{
    std::vector<std::pair<QString, QString>> out;
    auto paid = [&] {
        out.emplace_back(QStringLiteral("ZLMoney"), roomNum(GetZLMoney()));
        out.emplace_back(QStringLiteral("SSMoney"), roomNum(SSMoney()));
    };
    if (key == QLatin1String("agio")) {
        Agio = value;
        OriginPrice = HourJF == 1 ? PriceHour : PriceDay;
        Price = Agio * OriginPrice;
        out.emplace_back(QStringLiteral("Price"), roomNum(Price));
    } else if (key == QLatin1String("yhmoney")) {
        SetYHMoney(value);
        out.emplace_back(QStringLiteral("TotalPrice"), roomNum(TotalPrice));
        out.emplace_back(QStringLiteral("YHMoney"), roomNum(YHMoney()));
    } else if (key == QLatin1String("totalprice")) {
        TotalPrice = value;
        out.emplace_back(QStringLiteral("TotalPrice"), roomNum(TotalPrice));
    } else if (key == QLatin1String("yzdays") || key == QLatin1String("xzdays")) {
        // Days become a whole number first, a half going to the even neighbour in the default
        // rounding mode: 2.5 counts as 2. At PriceYJ 100, both amounts become 200.
        const int days = static_cast<int>(std::nearbyint(value));
        (key == QLatin1String("yzdays") ? YZDays : XZDays) = days;
        TotalPrice = PriceYJ * days;
        YJMoney = PriceYJ * days;
        out.emplace_back(QStringLiteral("TotalPrice"), roomNum(TotalPrice));
        out.emplace_back(QStringLiteral("YJMoney"), roomNum(YJMoney));
    } else if (key == QLatin1String("bkzfmoney")) {
        BKZFMoney = value;
        paid();
    } else if (key == QLatin1String("djqmoney")) {
        DJQMoney = value;
        paid();
    }
    return out;
}

}  // namespace bills
