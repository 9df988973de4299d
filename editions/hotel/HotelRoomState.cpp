/*
 * Builds the texts that show a room and its guest bill to the clerk, from a short board cell to
 * the full detail sheet. GetCellText draws on GetStrState, while GetDetailText first picks a set
 * of labels by kind and state and then calls on GetYYTime and GetChildCodeList for the open room.
 * Building a text can change the room: an empty BeginDate is filled in, OriginPrice is worked out
 * again and FJCount takes the number of joined rooms. Only the list of joined rooms goes to the
 * database, through the shared connection gDbAdo.
 */
#include "editions/hotel/HotelRoomState.h"

#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "goods/RecordMapping.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

namespace mdlHotel {

namespace {

const QChar kCR(13);

QString cr(int n) { return QString(n, kCR); }


using Item = std::pair<QString, QString>;  // label with value, separator

// The separator follows its item, the last one too, so a finished text ends with one or two
// carriage returns.
QString join(const std::vector<Item>& items)
{
    QString text;
    for (const auto& [item, sep] : items)
        text += item + sep;
    return text;
}

}  // namespace

// The position in the list is the state number, so the names must stay in the order of HotelState.
// The range check keeps a number outside 0 to 6 from reading past the list.
QString GetStrState(const clsHotel& room)
{
    static const QStringList names{QStringLiteral("可供"), QStringLiteral("开单"), QStringLiteral("预订"),
                                   QStringLiteral("清洁"), QStringLiteral("维修"), QStringLiteral("保留"),
                                   QStringLiteral("停用")};
    return room.State >= 0 && room.State < names.size() ? names.at(room.State) : QString();
}

// Works on whole minutes and splits them by kind of text. 1565 minutes leave 5 after the hours and
// give 26 hours, which the hotel kind shows as 1 day and 2 hours and the others as 26 hours.
QString GetYYTime(clsHotel& room, int lType, const QDateTime& now)
{
    // The start is stored in the room itself, so later calls measure from this moment on.
    if (room.BeginDate.isEmpty())
        room.BeginDate = mapping::DateText(now);
    const auto parsed = mapping::ParseDate(room.BeginDate);
    if (!parsed)
        return {};
    const QDateTime begin = *parsed;
    // Minute boundaries crossed, as a date difference in minutes counts them.
    const auto minuteOf = [](const QDateTime& t) {
        const qint64 s = t.toSecsSinceEpoch();
        // Integer division rounds toward zero, so times before 1970 need one minute less to round
        // down: -30 seconds gives 0 and then -1. Without it the minutes on both sides of zero
        // would count as one.
        return s / 60 - (s % 60 < 0 ? 1 : 0);
    };
    const qint64 span = minuteOf(now) - minuteOf(begin);
    // Also catches a start that lies after now, where the span is negative.
    if (span < 1)
        return {};
    const qint64 minutes = span % 60;
    const qint64 hours = (span - minutes) / 60;
    if (lType == kTextHotel)
        return QString::number(hours / 24) + QStringLiteral("天") + QString::number(hours % 24) + QStringLiteral("小时") +
               QString::number(minutes) + QStringLiteral("分");
    return QString::number(hours) + QStringLiteral("小时") + QString::number(minutes) + QStringLiteral("分");
}

// The state and type lines are added together even when one of them is empty, so with lShowState 1
// the type always stands on the third line, provided the texts hold no breaks of their own. The
// main room, guest and remark lines drop out when empty.
QString GetCellText(const clsHotel& room, int lShowState)
{
    QString text = room.Code;
    if (lShowState == 1)
        text += kCR + GetStrState(room) + kCR + room.GroupName;
    if (!room.ParentCode.isEmpty())
        text += kCR + QStringLiteral("主:") + room.ParentCode;
    if (!room.Customer.isEmpty())
        text += kCR + room.Customer;
    if (!room.Remark.isEmpty())
        text += kCR + room.Remark;
    if (lShowState == 1 && room.State == kRoomOpen)
        text += kCR + (room.HourJF != 0 ? QStringLiteral("钟点房") : QStringLiteral("全天房"));
    return text;
}

// Kind is asked before state: the restaurant forms return from their own block, and every other
// kind falls through to the room forms. In each block open and booked have a form of their own,
// and the remaining states share the short last one. The labels are narrow literals read as UTF-8,
// so the compiler must store them as UTF-8.
QString GetDetailText(clsHotel& room, int lType, const QDateTime& now)
{
    const QString two = cr(2), one = cr(1);
    const auto item = [](const char* label, const QString& value) { return QString::fromUtf8(label) + value; };
    if (lType == kTextRestaurant) {
        if (room.State == kRoomOpen)
            return join({{item("餐桌编号:", room.Code), two},
                         {item("最低消费:", GeneralNumberText(room.MinConsume)), two},
                         {item("所在区域:", room.Address), two},
                         {item("进店时间:", room.BeginDate), two},
                         {item("已用时间:", GetYYTime(room, lType, now)), two},
                         {item("应收金额:", GeneralNumberText(room.TotalPrice)), two}});
        if (room.State == kRoomBooked)
            return join({{item("餐桌编号:", room.Code), two},
                         {item("预定宾客:", room.Customer), two},
                         {item("宾客电话:", room.Tel), two},
                         {item("预抵时间:", room.BeginDate), two},
                         {item("保留时间:", room.RemainTimes), two},
                         {item("最低消费:", GeneralNumberText(room.MinConsume)), two},
                         {item("所在区域:", room.Address), two}});
        return join({{item("餐桌编号:", room.Code), two},
                     {item("最低消费:", GeneralNumberText(room.MinConsume)), two},
                     {item("所在区域:", room.Address), two}});
    }
    if (room.State == kRoomOpen) {
        // GetOriginPrice picks the hour or day price afresh and stores it in the room, so the list
        // price shown follows HourJF and not the OriginPrice held before.
        std::vector<Item> items{{item("房间编号:", room.Code), two},
                                {item("宾客姓名:", room.Customer), one},
                                {item("标准单价:", GeneralNumberText(room.GetOriginPrice())), one},
                                {item("折后单价:", GeneralNumberText(room.Price)), two},
                                {item("房间电话:", room.RoomTel), one},
                                {item("所在区域:", room.Address), two},
                                {item("进店时间:", room.BeginDate), one},
                                {item("已用时间:", GetYYTime(room, lType, now)), two},
                                {item("已交押金:", GeneralNumberText(room.YJMoney)), one},
                                {item("应收金额:", GeneralNumberText(room.TotalPrice)), two},
                                {item(room.CanHourJF != 0 ? "钟点计费:" : "全天房:", GeneralNumberText(room.TotalPrice)), two}};
        // Must come before the test of FJCount, because GetChildCodeList sets that count. When the
        // list can't be read, the test uses the count the room already had.
        items.push_back({item("子房间号:", GetChildCodeList(room)), one});
        if (room.FJCount > 1)
            items.push_back({item("子房间数:", QString::number(room.FJCount)), two});
        return join(items);
    }
    if (room.State == kRoomBooked)
        return join({{item("房间编号:", room.Code), two},
                     {item("预定宾客:", room.Customer), two},
                     {item("宾客电话:", room.Tel), two},
                     {item("房间电话:", room.RoomTel), two},
                     {item("所在区域:", room.Address), two},
                     {item("预抵时间:", room.BeginDate), two},
                     {item("预离时间:", room.EndDate), two},
                     {item("保留时间:", room.RemainTimes), two}});
    return join({{item("房间编号:", room.Code), two},
                 {item("标准单价:", GeneralNumberText(room.GetOriginPrice())), two},
                 {item("房间电话:", room.RoomTel), two},
                 {item("所在区域:", room.Address), two}});
}

QString GetChildCodeList(clsHotel& room)
{
    if (!gDbAdo)
        return {};
    // The view name is joined into the text because SQL takes no parameter for a table name; the
    // room's ID is bound as one.
    const QString view = room.IsHotel == 1 ? QStringLiteral("v_Hotel") : QStringLiteral("v_YL_SP");
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select Code From ") + view +
                                        QStringLiteral(" Where ParentID=? Order By ObjID, OrderNo, Code"),
                                    {room.ID});
    if (!rs)
        return {};
    QString text;
    int count = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        text += rs->Text(QStringLiteral("Code")) + QLatin1Char(',');
        // The break comes after the comma of each sixth code, so seven codes give six on the first
        // line and one on the second.
        if (++count % 6 == 0)
            text += kCR;
    }
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    // Set only after a successful read, so a room with no joined rooms gets 0 while a failed read
    // leaves the old count.
    room.FJCount = count;
    return text;
}

}  // namespace mdlHotel
