#pragma once
// The records one front-desk step writes: opening rooms on a guest bill,
// booking rooms, adding consumption, the expense bill's fee lines and the
// counter sale.

#include "editions/hotel/clsHotel.h"
#include "editions/hotel/mdlHotel.h"

#include <QString>

#include <optional>
#include <vector>

class clsFee;
class clsMtl;

namespace mdlHotel {

// A room row of the bill window's grid when rooms are opened or booked.
struct RoomRow {
    QString Code;
    std::optional<QString> Name = {};  // none when the grid has no name column
    double Agio = 1;
    double OriginPrice = 0;
    double Price = 0;
    bool HourJF = false;
    std::optional<int> RateType = {};  // none when the grid has no rate column
    QString GroupName = {};            // read by a booking
};

struct FrontDeskSave {
    FrontDeskStep step = FrontDeskStep::None;
    clsHotel* hotel = nullptr;         // the working room, filled from the head
    const clsHotel* handed = nullptr;  // the room the window was opened for
    QString table;                     // the bill kind's own table
    QString lineTable;                 // its line table
    QString roomTable;                 // the room table of the kind
    int isHotel = 0;
    std::vector<RoomRow> rooms;        // opening: the rooms, the handed room among them
    std::vector<clsMtl*> lines;        // consumption and counter sale: the lines
    std::vector<clsFee*> fees;         // expense bill: the fee lines
    int orderType = 0;                 // the bill kind's bill type
    int firstOrderNo = 1;
    QString preCode;                   // booking numbers: prefix, date format and date
    QString numberFormat;
    QString billDate;
};

// Writes the step's records in one transaction; steps without records write
// nothing. False (logged, nothing written) on failure.
bool SavePropEx(FrontDeskSave& s);

}  // namespace mdlHotel
