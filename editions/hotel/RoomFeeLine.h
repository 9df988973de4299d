#pragma once
// The room-fee line of a guest bill: a consumption line of the room's code
// that counts one room at the room's prices.

#include <QString>

class clsMtl;

namespace db {
class Connection;
}

namespace mdlHotel {

struct RoomFee {
    QString code;
    QString name;
    QString billCode;
    QString groupName;
    double agio = 1;  // 0 counts as no discount
    double originPrice = 0;
    double price = 0;
};

// Fills the line as a room fee with a new id of the line table; false when no id.
bool MakeRoomFeeLine(db::Connection& conn, const QString& lineTable, const RoomFee& fee, clsMtl& line);

}  // namespace mdlHotel
