#pragma once
// Front-desk services around a guest bill: finding rooms, the bill's totals
// from its consumption lines, the minimum-consumption top-up line, storing
// the consumption lines and the technicians' rotation queue.

#include "editions/hotel/clsHotel.h"
#include "shell/FrontDeskCommands.h"

#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

class clsMtl;
namespace db {
class Connection;
}
namespace grid {
class Grid;
}

namespace mdlHotel {

// The front-desk steps of the bill window, by their command ids.
using FrontDeskStep = shell::FrontDeskStep;

// The step that follows a saved one: opening leads to consumption, consumption
// to check-out; None for every other step.
FrontDeskStep NextStep(FrontDeskStep done);

// Consumption-line kinds.
enum LineKind { kLineTechnician = 1, kLineRoom = 2, kLineRoomFee = 6 };

// The pay state of a stay put on account.
inline const QString kOnAccount = QStringLiteral("挂账");

inline const QString kMinConsumeName = QStringLiteral("最低消费补差价");

// The room whose field equals the value, from a table, or from a query
// (a text holding "select") to which the condition is joined with " And ".
std::optional<clsHotel> GetHotelByCode(const QString& value, const QString& tableOrQuery,
                                       const QString& field = QStringLiteral("Code"));

// A room with a guest bill open on it takes the stay of that bill from its
// stay bill (clsHotel::TakeStay); a room without one is left as it is. False
// (logged) when the stay bill cannot be read.
bool LoadStay(clsHotel& room);

// One grid row per room the query gives, at the foot of the grid: the room
// priced by its list price and discount, the row carrying the room. False
// (logged) when the query failed.
bool LoadHotelInfo(grid::Grid& grid, db::Connection& conn, const QString& sql, const QVariantList& params = {});

// Totals the consumption lines of one guest bill into its stay bill and, when
// given, into the room. False (logged) when a statement failed.
bool CalcHotel(const QString& billCode, clsHotel* room);

// The deposits, amounts due and amounts before discount of the room and the
// rooms joined with it (open rooms only) into the room; with `recompute` each
// stay bill's totals are first recomputed from its lines.
bool CalcHotels(clsHotel& room, bool recompute);

// Writes (or rewrites) the line that tops the bill up to the room's minimum
// consumption, or removes it.
bool AddMinConsumeLine(const clsHotel& room);
bool DelMinConsumeLine(const clsHotel& room);

// A technician picked "轮单" goes to the back of the rotation queue; the
// queue stays a sequence without gaps. Other ways of choosing change nothing.
void SetTechBusy(const QString& techCode, const QString& lineName, int place, const QString& way);
void SetTechFree(const QString& techCode);

// Rewrites the guest bill's consumption lines from the lines given in grid
// order (the first gets `firstOrderNo`), in one transaction: occupies the
// free rooms taken, moves new rotation technicians back, counts again the
// stock of the goods consumed before and now, then the bill's totals. False (logged, nothing written) on failure.
bool SaveXFMX(const std::vector<clsMtl*>& lines, const clsHotel& room, int firstOrderNo);

// One more consumption line at the foot of a guest bill, with the room or
// technician it takes (see SaveXFMX), inside the caller's transaction; the
// stock of its goods is the caller's to count (ConsumedStock). False (logged)
// on failure.
bool AddXFMXLine(clsMtl& line, const QString& billCode);

// Stops (1) or restarts (0) the timing of a stored line of a room, a room fee
// or a technician (who is then free). False when the line has another kind or
// the statement failed.
bool SetLineTiming(clsMtl& line, int value);

}  // namespace mdlHotel
