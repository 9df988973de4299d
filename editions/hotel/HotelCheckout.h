#pragma once
// The records of a check-out: the payment row, the refund of the deposit, the
// settling of an earlier on-account check-out, the rooms freed, the stay bills
// departed, the final values of lines changed at the desk and the member's totals.

#include "editions/hotel/StayStamp.h"
#include "editions/hotel/clsHotel.h"

#include <QString>

#include <vector>

class clsMtl;

namespace mdlHotel {

// A row of the check-out's list of rooms: the room and its guest bill.
struct CheckoutRoom {
    QString Code;
    QString BillCode;
};

struct CheckoutSave {
    clsHotel* hotel = nullptr;         // the check-out record, settled on the payment panel
    const clsHotel* handed = nullptr;  // the room the window was opened for, with its guest bill
    int flagF = 0;                     // the guest bill's flag at the opening; 3 = already checked out
    QString table = QStringLiteral("Hotel_SFB");       // the payment rows
    QString lineTable = QStringLiteral("Hotel_XFMX");  // the consumption lines
    QString roomTable = QStringLiteral("Hotel");
    bool hasPayKindField = true;       // the head shows a pay-kind field ("SKMode")
    std::vector<CheckoutRoom> rooms;   // the main room and the rooms joined to it
    std::vector<clsMtl*> lines;        // the consumption lines shown at the check-out
    const StayStamp* seen = nullptr;   // the guest bills as the window loaded them
    bool changed = false;              // refused: the guest bills changed since
};

// Writes the check-out in one transaction, the member's recount with it.
// False (logged, nothing written) on failure, and when the guest bills
// changed since they were seen (`changed`).
bool CheckOut(CheckoutSave& s);

}  // namespace mdlHotel
