#pragma once
// A room, table or hand tag with its guest bill as display texts: the state's
// name, the time in use, a room-board cell, the detail text and the rooms
// joined to it. Lines are broken by a single carriage return.

#include "editions/hotel/clsHotel.h"

#include <QDateTime>
#include <QString>

namespace mdlHotel {

// Kinds of text: elapsed days for the hotel edition, the table forms for the
// restaurant edition, the room forms with hours and minutes for any other.
enum RoomTextKind { kTextHotel = 21, kTextRestaurant = 22 };

// "可供" … "停用" for states 0 to 6, empty for any other.
QString GetStrState(const clsHotel& room);
// Time since BeginDate (set to now when empty), e.g. "1天2小时5分" for the hotel
// kind and "26小时5分" for others; empty below one minute or for no date.
QString GetYYTime(clsHotel& room, int lType, const QDateTime& now = QDateTime::currentDateTime());
// A room-board cell; with lShowState 1 the state, the type and, when open, the rate.
QString GetCellText(const clsHotel& room, int lShowState);
// The detail text of the room by kind and state.
QString GetDetailText(clsHotel& room, int lType, const QDateTime& now = QDateTime::currentDateTime());
// The codes of the rooms joined to the room, six to a line, and their number in
// FJCount; empty (FJCount kept) when they cannot be read.
QString GetChildCodeList(clsHotel& room);

}  // namespace mdlHotel
