#pragma once
// Deposits of a guest bill and the member recount after a front-desk payment.

#include <QString>

class clsHotel;

namespace mdlHotel {

// Writes the deposit (or, negative, the refund) of the working room as one
// deposit row of the guest bill, adds the room's extra days to the stay bill
// and sets the stay bill's deposit total, which the room takes too. One
// transaction; false (logged, nothing written) on failure.
bool HotelAddYJ(clsHotel& hotel, const QString& guestBill);

// Recounts the totals of the member with the card code after a change of
// "mem_pay", "jxc_iock" or "hotel_sfb" (any case); other tables and unknown
// codes change nothing.
bool UpdateMemberTotalsEx(const QString& table, const QString& memberCode);

}  // namespace mdlHotel
