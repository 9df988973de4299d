#pragma once
// The room, table or hand tag the front desk serves, with its guest bill, as
// the bill window's front-desk head shows it: the guest, prices, days and
// the amounts due, paid and returned.

#include <memory>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace forms {
class ControlItems;
}

namespace bills {

class FrontDeskRoom {
public:
    QString Code;
    QString BillCode;
    int IsHotel = 0;
    int FlagF = 0;
    QString CustomerCode;
    QString Customer;
    QString CusGrade;
    QString CusAddress;
    QString IDNumber;
    QString IDClass;
    QString Tel;
    QString Sex;
    double Agio = 0;
    double OriginPrice = 0;
    double Price = 0;
    double PriceHour = 0;
    double PriceDay = 0;
    double PriceYJ = 0;
    double TotalSumHK = 0;
    double TotalPrice = 0;
    double YJMoney = 0;
    double GZMoney = 0;
    double BKZFMoney = 0;
    double DJQMoney = 0;
    int HourJF = 0;
    int YZDays = 0;
    int XZDays = 0;

    // Discount amount: the gap between the amount before discount and the amount due.
    double YHMoney() const;
    void SetYHMoney(double value);
    // The amount received: paid by the guest and by voucher, at most the amount due.
    double SSMoney() const;
    // The change to return, to 2 places.
    double GetZLMoney() const;
    // Charged by the hour (1) or by the day: the price follows.
    void SetHourJF(int value);

    // false: the room takes the head fields of its field names; true: the
    // head fields show the room's values.
    void SerialControls(bool toFields, forms::ControlItems& items);

    // Enter in a front-desk head field: the room takes the value, and the
    // head fields to refresh come back (field name, text).
    std::vector<std::pair<QString, QString>> Enter(const QString& fieldKey, double value);

    static QVariant Arg(const std::shared_ptr<FrontDeskRoom>& room) { return QVariant::fromValue(room); }
    static std::shared_ptr<FrontDeskRoom> FromArg(const QVariant& arg);
};

}  // namespace bills
