#pragma once
// Jobs over whole tables of the account set that the records window starts:
// scrapping assets past their service life, the rent of lent assets, the
// lease state of rentable positions, and employees' ages and working years.
// The last two run by themselves once a day.

#include <QDate>
#include <QString>

class QWidget;

namespace mdlSystem {

// Scraps assets past their service life (a year counts 365 days) and tells the user.
void EquipAutoBF(QWidget* parent = nullptr);
// Recomputes the rent of every lending up to its return (or today) and tells the user.
void EquipAutoCalcRent(QWidget* parent = nullptr);
// Runs the daily job of the records table when it is due today or forced.
void RunDailyCalc(const QString& tableName, bool forced, QWidget* parent = nullptr);
// The two daily jobs; false when the job failed (logged).
bool HTZWAutoCalc();
bool RSAutoCalcAge();
// Sends nothing: the notice command has no messaging behind it.
void ProcSendMsg();

// Whole years from `from` to `today`, counting only anniversaries reached.
int YearsCompleted(const QDate& from, const QDate& today);

}  // namespace mdlSystem
