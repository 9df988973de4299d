#pragma once
// Month, quarter and year figures of each asset's availability and use
// (Equip_TJD, Equip_TJS, Equip_TJY), recomputed from the source records when a
// record that affects them is saved. All work on gDbAdo.

#include <QString>

namespace mdlRpt {

// Computes the named statistic ("whdays", "ckdays", "sydays", "yzhours",
// "xclydays"; any case) for the asset and month, stores it in the month row
// and rolls it up into the quarter and year rows with its derived figures.
// "ljyzhours" (running hours outside the record `yxId`) is only returned.
double CalcEquipTJ(const QString& statName, int equipId, int year, int month, int yxId = 0);

// Adds the month row of every asset that has none yet and rolls its intact
// days up. `condition` is accepted for the callers and not applied.
void CalcAllEquipTJ(int year, int month, const QString& condition = {});

// "借出" when the asset's latest issue or return line on or before the date is
// a lending, else that line's movement; "还入" when there is none.
QString GetSBIOState(int equipId, const QString& date);

// Quarter 1-4 of a month; 0 for a month outside 1-12.
int MonthToSeason(int month);

// Rolls one month value of statistic `statName` up into the quarter and year rows.
void CalcEquipTJSY(int equipId, int year, int season, int month, double monthValue, const QString& statName);

// Stores and rolls up what follows from the statistic just stored.
void CalcEquipTJDerived(int equipId, int year, int season, int month, double monthValue, const QString& statName,
                        double faultDays);

}  // namespace mdlRpt
