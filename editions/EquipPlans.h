#pragma once
// The derived fields of assets and of their maintenance and inspection plans,
// kept in step after the record entry window saves an equipment record.

#include <QHash>
#include <QString>

class QTreeWidget;

namespace db {
class Recordset;
}

namespace mdlRpt {

// "在修" or "在检": an intact asset goes under repair or inspection; any other
// state makes the asset intact again, unless it was scrapped.
void UpdateEquipMentState(const QString& state, int equipId);

// Mode 1 finds the maintenance of that day (and hands back its bill code and
// level); then the bill code moves to the running records of the day, on BY1
// for "一保" and BY2 for "二保".
void MarkEquipRunMaint(int mode, int equipId, QString& billCode, QString& level, const QString& day);

// Copies the inspection plan's dates and period into the asset.
void UpdateEquipMentJYDate(int equipId, int planId);

// The date of the asset's last issue on or before the date; empty when none.
QString GetEquipLastOutDate(int equipId, const QString& date);

// Recomputes the plan's state; `rs`, when given, stands on the plan's row and gets the state too.
void UndateJHState(const QString& planTable, int planId, db::Recordset* rs = nullptr);

// Running hours since the asset's last maintenance (Equip_WXJH) or inspection.
double GetEquipYXHours(const QString& planTable, int equipId);

// A service done on `dateDone` from the plan: a date plan's dates move on by
// its period; then its state is recomputed.
void UpdatJHAllByID(const QString& planTable, const QString& dateDone, int planId);

// Counts shown behind the report tree's nodes, by node key.
QHash<QString, int>& RemindCounts();
// Appends "[count]" to every node whose key (item data of column 0) has a count.
void MarkRemindCounts(QTreeWidget* tree);

// The plan state of a date plan whose next date lies `daysAhead` days from today.
int DatePlanState(qint64 daysAhead);

}  // namespace mdlRpt
