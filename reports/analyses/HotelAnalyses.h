#pragma once
// The front desk's analyses: the daily and monthly business report, revenue by
// consumption item and pay kind, room income and the year comparison. Each run
// works on the session's own copies of the work tables.

#include "reports/analyses/AnalysisInput.h"

namespace reports {

class AnalysisRun;

// Rooms sold, revenue, average price and occupancy of the day range and of the
// month to its end, by guest source (the result) and by room type, with the
// print template's counters in `parms` (2146).
AnalysisResult AnlyHotel(AnalysisRun& run, const AnalysisInput& in);
// Revenue of departed guests by consumption item and payments by pay kind with
// a total row; the pay kinds are the result (2147).
AnalysisResult AnlyHotelPHB(AnalysisRun& run, const AnalysisInput& in);
// Room fees per guest bill and room of departed guests and of guests still in,
// and goods consumed in the range (2156).
AnalysisResult AnlyHotelRoomIncome(AnalysisRun& run, const AnalysisInput& in);
// Each month of the year of `in.today` beside the same month a year before:
// room-fee lines, occupancy as a ratio, room revenue, average room price and
// all revenue (2150).
AnalysisResult AnlyHotelYear(AnalysisRun& run, const AnalysisInput& in);

}  // namespace reports
