#pragma once
// Which room a guest bill belongs to and which rooms are billed together:
// joining rooms to a main room, releasing them, and the change of room.

#include "editions/hotel/clsHotel.h"

#include <QString>
#include <QStringList>

namespace mdlHotel {

inline const QString kChangeRoomQuestion =
    QStringLiteral("您已经选择了不同类型的房间，是否删除原房间的开房及消费信息？");

struct JoinSave {
    const clsHotel* main = nullptr;  // the main room
    QString roomTable = QStringLiteral("Hotel");
    QString roomWord = QStringLiteral("房间");
    QStringList rooms;               // the rooms listed to join
    QString message;                 // set when the join is refused
};

// Points every listed room but the main room at the main room; the main room,
// when listed, stands alone. Refused (with `message`, nothing written) when the
// main room is not in the room table. One transaction; false on failure.
bool JoinRooms(JoinSave& s);

// The listed rooms stand alone again. One transaction; false on failure.
bool ReleaseRooms(const QString& roomTable, const QStringList& rooms);

struct ChangeRoomSave {
    const clsHotel* handed = nullptr;  // the old room with the guest bill that moves
    clsHotel* hotel = nullptr;         // the new room, as read from the room list
    QString table = QStringLiteral("Hotel_BKKD");      // the stay bills
    QString lineTable = QStringLiteral("Hotel_XFMX");  // the consumption lines
    QString roomTable = QStringLiteral("Hotel");
    bool dropOldFees = false;          // the answer to kChangeRoomQuestion
};

// Whether the change of room asks kChangeRoomQuestion: the new room is of
// another type.
bool ChangeRoomAsks(const clsHotel& newRoom, const clsHotel& oldRoom);

// Moves the guest bill to the new room in one transaction: the room rows (the
// new room occupied with the old one's join, the old room free, the bill's
// timing stopped, rooms joined to the old room joined to the new one), then
// the stay bill and the room-fee lines. Of the same type the old fee lines
// become the new room's; of another type the stay starts again now with a new
// fee line at the new room's price, the old fee lines going only with
// `dropOldFees`. False (logged, nothing written) on failure.
bool ChangeRoom(ChangeRoomSave& s);

}  // namespace mdlHotel
