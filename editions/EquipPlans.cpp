/*
 * Keeps the use state, inspection dates, maintenance marks and plan states of assets in step with
 * their service records. After a service, UpdatJHAllByID moves a date plan's dates first and then
 * calls UndateJHState, which derives the state from the stored row. Date plans are judged by the
 * days left and hour plans by the running hours since the last service. Errors are written to the
 * log and not returned to the caller. The reminder counts are a separate part, one shared table
 * that is read when a tree is marked.
 */
#include "editions/EquipPlans.h"

#include "editions/AccountDb.h"
#include "editions/EditionDates.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/TreeKey.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <QVariant>

#include <cmath>
#include <optional>

namespace mdlRpt {

namespace {



// Callers with a further step test the result; for the others the log entry is the trace of a
// failure.
bool run(const QString& proc, const QString& sql, const QVariantList& params)
{
    if (editions::Account().Execute(sql, params))
        return true;
    WriteErrLog(editions::kRptModule, proc, {}, editions::Account().LastErrorText());
    return false;
}

// The two plan tables; anything else is refused before it reaches SQL.
std::optional<QString> planTableOf(const QString& table)
{
    // Returns the spelling from this list and not the caller's text, because a table name cannot
    // be bound as a parameter and is placed into the SQL.
    for (const char* t : {"Equip_WXJH", "Equip_JYJH"})
        if (table.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(t);
    return std::nullopt;
}

// Gives null when the query failed and an empty recordset when the plan does not exist, so callers
// test both. The update table is set so that the row can be written back.
std::unique_ptr<db::Recordset> planRow(const QString& table, int planId)
{
    auto rs = editions::Account().OpenRecordset(QStringLiteral("Select * From %1 Where ID=?").arg(table), {planId});
    if (rs)
        rs->SetUpdateTable(table);
    return rs;
}

// The next date of a service done at `done`, or nothing for an unknown unit.
std::optional<QString> advanced(const QString& done, int period, const QString& unit)
{
    // Valid just when the text carries a full time of day, which matters for the hour unit alone.
    const QDateTime at = QDateTime::fromString(done.trimmed().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDate day = editions::DayOf(done);
    if (!day.isValid())
        return std::nullopt;
    const QString u = unit.trimmed();
    if (u == QStringLiteral("年"))
        return editions::DayText(day.addYears(period));
    // QDate moves to the last day of a shorter month: 2024-01-31 plus one month gives 2024-02-29.
    if (u == QStringLiteral("月"))
        return editions::DayText(day.addMonths(period));
    if (u == QStringLiteral("日"))
        return editions::DayText(day.addDays(period));
    // The hour unit keeps the time in its result. A service dated 2024-05-01 without a time counts
    // from midnight, so 8 hours give 2024-05-01 08:00:00.
    if (u == QStringLiteral("小时"))
        return (at.isValid() ? at : QDateTime(day, QTime(0, 0))).addSecs(3600LL * period).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return std::nullopt;
}

}  // namespace

void UpdateEquipMentState(const QString& state, int equipId)
{
    // The allowed starting state is tested in the Where clause, so no row has to be read first. An
    // asset that is not 完好 keeps its state here.
    if (state == QStringLiteral("在修") || state == QStringLiteral("在检")) {
        run(QStringLiteral("UpdateEquipMentState"),
            QStringLiteral("Update EquipMent Set UseState='正在维修或检验' Where ID=? And UseState='完好'"), {equipId});
        return;
    }
    // A scrapped asset stays scrapped.
    run(QStringLiteral("UpdateEquipMentState"),
        QStringLiteral("Update EquipMent Set UseState='完好' Where ID=? And (UseState Is Null Or UseState<>'已报废')"),
        {equipId});
}

void MarkEquipRunMaint(int mode, int equipId, QString& billCode, QString& level, const QString& day)
{
    const QString proc = QStringLiteral("MarkEquipRunMaint");
    const QDate d = editions::DayOf(day);
    if (!d.isValid()) {
        WriteErrLog(editions::kRptModule, proc, day, QStringLiteral("no date"));
        return;
    }
    // The range runs from the day up to but not including the next one, which takes in stored
    // dates with a time of day.
    const QString from = editions::DayText(d), to = editions::DayText(d.addDays(1));
    // In any other mode the bill code and level passed in by the caller are used as they are.
    if (mode == 1) {
        auto rs = editions::Account().OpenRecordset(
            QStringLiteral("Select BillCode, BYType From Equip_WX Where ObjID=? And WXDate>=? And WXDate<? Order By ID"),
            {equipId, from, to});
        if (!rs) {
            WriteErrLog(editions::kRptModule, proc, {}, editions::Account().LastErrorText());
            return;
        }
        // Without a maintenance on that day the marks already set stay as they are.
        if (rs->Eof())
            return;
        // With several maintenances on the day, the one with the lowest ID supplies both values.
        billCode = rs->Text(QStringLiteral("BillCode"));
        level = rs->Text(QStringLiteral("BYType"));
    }
    // The bill code is first taken off all running records of the asset, in both columns.
    // Otherwise a bill whose day or level has changed would keep its old mark beside the new one.
    for (const char* col : {"BY1", "BY2"})
        if (!run(proc, QStringLiteral("Update Equip_YX Set %1='' Where ObjID=? And %1=?").arg(QLatin1String(col)),
                 {equipId, billCode}))
            return;
    // For a level other than these two the column stays empty, and the bill ends up with no mark
    // at all.
    const QString col = level == QStringLiteral("一保") ? QStringLiteral("BY1")
                        : level == QStringLiteral("二保") ? QStringLiteral("BY2")
                                                          : QString();
    if (!col.isEmpty())
        run(proc, QStringLiteral("Update Equip_YX Set %1=? Where ObjID=? And DateL>=? And DateL<?").arg(col),
            {billCode, equipId, from, to});
}

void UpdateEquipMentJYDate(int equipId, int planId)
{
    auto plan = editions::Account().OpenRecordset(QStringLiteral("Select DateL, DateN, Period, PeriodUnit From Equip_JYJH Where ID=?"), {planId});
    if (!plan) {
        WriteErrLog(editions::kRptModule, QStringLiteral("UpdateEquipMentJYDate"), {}, editions::Account().LastErrorText());
        return;
    }
    if (plan->Eof())
        return;
    // Period and unit are joined into one text, so 6 and 月 are stored as 6月.
    run(QStringLiteral("UpdateEquipMentJYDate"),
        QStringLiteral("Update EquipMent Set JYDateL=?, JYDateN=?, JYPeriod=? Where ID=?"),
        {plan->Text(QStringLiteral("DateL")), plan->Text(QStringLiteral("DateN")),
         plan->Text(QStringLiteral("Period")) + plan->Text(QStringLiteral("PeriodUnit")), equipId});
}

QString GetEquipLastOutDate(int equipId, const QString& date)
{
    // A date without a time becomes "before the next day", so an issue at 15:00 on that day is
    // still found.
    const editions::UpTo upTo = editions::UpToDate(date);
    auto rs = editions::Account().OpenRecordset(
        QStringLiteral("Select BillDate From v_Equip_IODOut Where ObjID=? And BillDate%1? Order By BillDate Desc").arg(upTo.op) +
            db::sql::Limit(1),
        {equipId, upTo.bound});
    return rs && !rs->Eof() ? rs->Text(0) : QString();
}

// The limits by example: 31 days ahead give 6, 30 and 2 give 5, 1 gives 4, today gives 3 and an
// overdue plan gives 2. States 1 and 7 belong to hour plans, and 0 marks a date plan that is not
// recomputed.
int DatePlanState(qint64 daysAhead)
{
    if (daysAhead > 30)
        return 6;
    if (daysAhead >= 2)
        return 5;
    if (daysAhead == 1)
        return 4;
    if (daysAhead == 0)
        return 3;
    return 2;
}

double GetEquipYXHours(const QString& planTable, int equipId)
{
    const bool maintenance = planTable.compare(QLatin1String("Equip_WXJH"), Qt::CaseInsensitive) == 0;
    const QString source = maintenance ? QStringLiteral("Equip_WX") : QStringLiteral("v_Equip_JYJLD");
    const QString column = maintenance ? QStringLiteral("WXDate") : QStringLiteral("JYDate");
    const QVariant last = editions::Account().Scalar(
        QStringLiteral("Select %2 From %1 Where ObjID=? Order By %2 Desc").arg(source, column) + db::sql::Limit(1), {equipId});
    // An asset that was never serviced counts all its running hours from this early date on.
    const QString since = last.toString().isEmpty() ? QStringLiteral("1900-01-01") : last.toString();
    return editions::Account().Scalar(QStringLiteral("Select Sum(Period) From Equip_YX Where ObjID=? And DateN>=?"), {equipId, since}).toDouble();
}

// Works on the row given by the caller, or reads the plan itself when none is given. A plan type
// other than 0 and 1 has its present state written back.
void UndateJHState(const QString& planTable, int planId, db::Recordset* rs)
{
    const QString proc = QStringLiteral("UndateJHState");
    const auto table = planTableOf(planTable);
    if (!table) {
        WriteErrLog(editions::kRptModule, proc, planTable, QStringLiteral("no plan table"));
        return;
    }
    std::unique_ptr<db::Recordset> own;
    // The caller's recordset must already stand on the plan's row, since its position is not
    // checked against planId.
    if (!rs) {
        own = planRow(*table, planId);
        if (!own || own->Eof()) {
            WriteErrLog(editions::kRptModule, proc, {}, own ? QStringLiteral("no plan %1").arg(planId) : editions::Account().LastErrorText());
            return;
        }
        rs = own.get();
    }
    int state = static_cast<int>(std::lround(rs->Number(QStringLiteral("JHState"))));
    const int type = static_cast<int>(std::lround(rs->Number(QStringLiteral("JHType"))));
    if (type == 0) {
        // State 0 is kept: such a date plan is left out of the recomputation.
        if (state == 0)
            return;
        const QDate next = editions::DayOf(rs->Text(QStringLiteral("DateN")));
        if (!next.isValid()) {
            WriteErrLog(editions::kRptModule, proc, {}, QStringLiteral("no next date"));
            return;
        }
        state = DatePlanState(QDate::currentDate().daysTo(next));
    } else if (type == 1) {
        const double hours = GetEquipYXHours(*table, rs->Int(QStringLiteral("ObjID")));
        // The limit itself is not yet due: with a period of 500, 500 hours give 1 and 500.5 give
        // 7.
        state = hours > rs->Number(QStringLiteral("Period")) ? 7 : 1;
    }
    rs->SetValue(QStringLiteral("JHState"), state);
    // A recordset without a connection or update table receives the state in memory alone.
    if (rs->connection() && !rs->UpdateTable().isEmpty())
        rs->Update();
    // The plan table is also written directly, so the state is stored whichever kind of recordset
    // was passed.
    run(proc, QStringLiteral("Update %1 Set JHState=? Where ID=?").arg(*table), {state, planId});
}

void UpdatJHAllByID(const QString& planTable, const QString& dateDone, int planId)
{
    const QString proc = QStringLiteral("UpdatJHAllByID");
    const auto table = planTableOf(planTable);
    if (!table) {
        WriteErrLog(editions::kRptModule, proc, planTable, QStringLiteral("no plan table"));
        return;
    }
    auto rs = planRow(*table, planId);
    if (!rs || rs->Eof()) {
        WriteErrLog(editions::kRptModule, proc, {}, rs ? QStringLiteral("no plan %1").arg(planId) : editions::Account().LastErrorText());
        return;
    }
    if (std::lround(rs->Number(QStringLiteral("JHState"))) == 0)
        return;
    // Worked out before the plan type is looked at, so an unreadable date or unknown unit also
    // stops an hour plan here.
    const auto next = advanced(dateDone, static_cast<int>(std::lround(rs->Number(QStringLiteral("Period")))),
                               rs->Text(QStringLiteral("PeriodUnit")));
    if (!next) {
        WriteErrLog(editions::kRptModule, proc, rs->Text(QStringLiteral("PeriodUnit")), QStringLiteral("no next date"));
        return;
    }
    // If the dates cannot be stored the state is left alone, because it would be derived from the
    // old next date.
    if (std::lround(rs->Number(QStringLiteral("JHType"))) == 0 &&
        !run(proc, QStringLiteral("Update %1 Set DateL=?, DateN=? Where ID=?").arg(*table),
             {editions::DayText(editions::DayOf(dateDone)), *next, planId}))
        return;
    // Passes no recordset on purpose: the one held here still has the old DateN, so the row must
    // be read again.
    UndateJHState(*table, planId, nullptr);
}

QHash<QString, int>& RemindCounts()
{
    // Created on the first call and shared by all callers through the reference, so whoever fills
    // it determines what MarkRemindCounts shows.
    static QHash<QString, int> counts;
    return counts;
}

void MarkRemindCounts(QTreeWidget* tree)
{
    if (!tree)
        return;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QString key = TreeKey(*it);
        // The presence of the key decides, so a count of 0 is shown too. The number is added to
        // the current caption, so the captions must be fresh before each run.
        if (RemindCounts().contains(key))
            (*it)->setText(0, (*it)->text(0) + QStringLiteral("[%1]").arg(RemindCounts().value(key)));
    }
}

}  // namespace mdlRpt
