#pragma once
// The command ids of the front-desk steps. The bill window takes one with
// SetMsgID: it names the step and the right the window checks. They have a
// block of their own in the function catalogue, apart from the staff and
// contract commands numbered 1162-1180.

namespace shell {

enum class FrontDeskStep {
    None = 0,
    OpenRoom = 1962,
    Booking = 1963,
    AddConsumption = 1964,
    Deposit = 1965,
    CheckOut = 1966,
    JoinRooms = 1967,
    ReleaseRooms = 1968,
    ChangeRoom = 1971,
    ExpenseBill = 1973,
    CounterSale = 1980,
};

inline constexpr int StepId(FrontDeskStep step)
{
    return static_cast<int>(step);
}

}  // namespace shell
