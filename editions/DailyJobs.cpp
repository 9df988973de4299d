/*
 * Recalculates stored figures across whole tables: the scrapped state of assets, rent of lendings,
 * lease states of positions, and ages and working years of staff. A job's writes go through
 * inTransaction, whose body logs its own failure and returns false, so the commit is skipped. The
 * two asset jobs tell the user the outcome themselves. The lease and staff jobs return a bool
 * instead, which RunDailyCalc uses to decide whether the day is stored as done.
 */
#include "editions/DailyJobs.h"

#include "editions/AccountDb.h"
#include "editions/EditionDates.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/PointerGuard.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/ParmSet.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace mdlSystem {

namespace {


// Logs a failed statement of a job.
bool failed(const QString& proc, const QString& sql)
{
    // The result is a constant false, so a caller can log and give up in one return statement.
    WriteErrLog(errlog::kSystem, proc, sql, editions::Account().LastErrorText());
    return false;
}

// Runs the statements of one job in one transaction; false (logged) on the first failure.
template <typename Body>
bool inTransaction(const QString& proc, Body body)
{
    // A body that returns false leaves before Commit, so its earlier updates are not committed.
    db::Transaction tx(editions::Account());
    if (!body())
        return false;
    // Just the commit is logged here, because the body has already logged its own failing
    // statement.
    return tx.Commit() || failed(proc, QStringLiteral("commit"));
}

}  // namespace

// Takes the difference of the years and subtracts one while this year's anniversary is still
// ahead. From 2000-05-10, 2024-05-09 gives 24 - 1 = 23 and 2024-05-10 gives 24.
int YearsCompleted(const QDate& from, const QDate& today)
{
    // An employee without a readable date gets 0 years, so one bad row does not stop the staff
    // job.
    if (!from.isValid() || !today.isValid())
        return 0;
    int years = today.year() - from.year();
    // Born on 29 February: the anniversary of a common year is 28 February.
    QDate anniversary(today.year(), from.month(), from.day());
    if (!anniversary.isValid())
        anniversary = QDate(today.year(), 2, 28);
    if (today < anniversary)
        --years;
    return years;
}

void EquipAutoBF(QWidget* parent)
{
    const QString proc = QStringLiteral("EquipAutoBF");
    PointerGuard wait(Qt::WaitCursor);
    const QString sql = QStringLiteral("Select ID, Code, Name, BeginDate, UseYears From EquipMent "
                                       "Where (UseState Is Null Or UseState<>'已报废') And UseYears>0 Order By ID");
    auto rs = editions::Account().OpenRecordset(sql);
    if (!rs) {
        failed(proc, sql);
        return;
    }
    const QDate today = QDate::currentDate();
    QString list;
    int count = 0;
    // The list and the count grow inside the transaction, next to the update they report.
    const bool ok = inTransaction(proc, [&] {
        for (; !rs->Eof(); rs->MoveNext()) {
            const QDate begin = editions::DayOf(rs->Text(QStringLiteral("BeginDate")));
            if (!begin.isValid())
                continue;
            // A fraction of a day is cut off: 2.5 years give 912.5, so 912 days.
            const qint64 lifeDays = static_cast<qint64>(rs->Number(QStringLiteral("UseYears")) * 365);
            // The day the life ends still counts as service. With a begin date of 2023-01-01 and
            // one year, the end is 2024-01-01 and the asset is scrapped from 2024-01-02 on.
            if (!(today > begin.addDays(lifeDays)))
                continue;
            const QString update = QStringLiteral("Update EquipMent Set UseState='已报废' Where ID=?");
            if (!editions::Account().Execute(update, {rs->Int(QStringLiteral("ID"))}))
                return failed(proc, update);
            list += QStringLiteral("[") + rs->Text(QStringLiteral("Code")) + QStringLiteral("]") +
                    rs->Text(QStringLiteral("Name")) + QStringLiteral("\r");
            ++count;
        }
        return true;
    });
    // After a failure the list names assets whose change was not committed, so it must not be
    // shown.
    if (!ok)
        return;
    msgbox::Warn(count == 0 ? QStringLiteral("无有效的报废资产信息！")
                            : QStringLiteral("自动报废成功，共报废 %1个资产！\r").arg(count) + list,
                 parent);
}

void EquipAutoCalcRent(QWidget* parent)
{
    const QString proc = QStringLiteral("EquipAutoCalcRent");
    PointerGuard wait(Qt::WaitCursor);
    // A lending's rent runs until the asset's first return on or after it.
    const QString sql = QStringLiteral(
        "Select M.DayRent, P.ObjID, P.ID, P.JCDate, (Select Min(R.JCDate) From Equip_IO R Where R.ObjID=P.ObjID "
        "And R.ZCIOType='还入' And R.JCDate>=P.JCDate) As BackDate "
        "From v_EquipMent M Inner Join Equip_IO P On M.ID=P.ObjID Where P.ZCIOType='借出' Order By P.ID");
    auto rs = editions::Account().OpenRecordset(sql);
    if (!rs) {
        failed(proc, sql);
        return;
    }
    const QDate today = QDate::currentDate();
    int count = 0;
    const bool ok = inTransaction(proc, [&] {
        for (; !rs->Eof(); rs->MoveNext()) {
            const QDate lent = editions::DayOf(rs->Text(QStringLiteral("JCDate")));
            // A lending without a readable date is logged and skipped, and the other lendings are
            // still calculated.
            if (!lent.isValid()) {
                WriteErrLog(errlog::kSystem, proc, QStringLiteral("Equip_IO %1").arg(rs->Int(QStringLiteral("ID"))),
                            QStringLiteral("no lending date"));
                continue;
            }
            const QDate back = editions::DayOf(rs->Text(QStringLiteral("BackDate")));
            // The lending day itself is not charged: lent on 1 May and returned on 4 May gives 3
            // days. A missing return date, or one after today, makes today the end.
            const qint64 days = lent.daysTo(back.isValid() && back < today ? back : today);
            const QString update = QStringLiteral("Update Equip_IO Set SumRent=? Where ID=? And ObjID=?");
            if (!editions::Account().Execute(update, {days * rs->Number(QStringLiteral("DayRent")), rs->Int(QStringLiteral("ID")),
                                        rs->Int(QStringLiteral("ObjID"))}))
                return failed(proc, update);
            ++count;
        }
        return true;
    });
    if (!ok)
        return;
    msgbox::Warn(count == 0 ? QStringLiteral("无有效的资产借出信息！")
                            : QStringLiteral("自动计算日租金成功，共有 %1个资产！\r").arg(count),
                 parent);
}

void RunDailyCalc(const QString& tableName, bool forced, QWidget* parent)
{
    const QString table = tableName.toLower();
    QString code;
    // Stays null for a table without a daily job, and then no calculation runs and no day is
    // stored.
    bool (*job)() = nullptr;
    if (table == QLatin1String("rs_employee")) {
        code = QStringLiteral("RSAutoCalcAge");
        job = &RSAutoCalcAge;
    } else if (table == QLatin1String("ht_zwb")) {
        code = QStringLiteral("HT_ZWBCalc");
        job = &HTZWAutoCalc;
    }
    if (job) {
        const QString today = editions::DayText(QDate::currentDate());
        const QDate last = editions::DayOf(GetParmValue(code, today));
        // The day is stored only when the job went through, so a failed job runs again.
        if ((forced || last != QDate::currentDate()) && job())
            SetParmValue(code, today);
    }
    if (forced)
        msgbox::Info(QStringLiteral("重算成功，请重新加载！\r注意：系统会每天自动计算一次，所以不必每次点击这个自动重算按钮！"),
                     parent);
}

bool HTZWAutoCalc()
{
    const QString proc = QStringLiteral("HTZWAutoCalc");
    PointerGuard wait(Qt::WaitCursor);
    // Both bounds of the contract query use this one moment.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Clearing and marking share a transaction, so a failure between them does not commit
    // positions that were cleared but not marked again.
    return inTransaction(proc, [&] {
        // Clearing first is what releases a position whose contract has ended, since the loop
        // below visits just the contracts in force. Positions in other states are not reset.
        const QString clear = QStringLiteral("Update HT_ZWB Set ZLState='未租' Where ZLState='出租' Or ZLState='承租'");
        if (!editions::Account().Execute(clear))
            return failed(proc, clear);
        // Contracts in force: receipts let the position out, payments lease it in.
        const QString sql = QStringLiteral("Select ZLCode, HTSFType From v_htzlb Where BeginDate<? And EndDate>? "
                                           "Order By HTSFType");
        // The ascending order puts payments (-1) before receipts (1). A position with both kinds
        // in force is therefore written 承租 first and ends as 出租.
        auto rs = editions::Account().OpenRecordset(sql, {now, now});
        if (!rs)
            return failed(proc, sql);
        for (; !rs->Eof(); rs->MoveNext()) {
            const int kind = rs->Int(QStringLiteral("HTSFType"));
            if (kind != 1 && kind != -1)
                continue;
            const QString set = QStringLiteral("Update HT_ZWB Set ZLState=? Where Code=?");
            if (!editions::Account().Execute(set, {kind == 1 ? QStringLiteral("出租") : QStringLiteral("承租"), rs->Text(QStringLiteral("ZLCode"))}))
                return failed(proc, set);
        }
        return true;
    });
}

bool RSAutoCalcAge()
{
    const QString proc = QStringLiteral("RSAutoCalcAge");
    PointerGuard wait(Qt::WaitCursor);
    const QString sql = QStringLiteral("Select ID, RZDate, Birthday From RS_Employee");
    auto rs = editions::Account().OpenRecordset(sql);
    if (!rs)
        return failed(proc, sql);
    // Taken once, so all employees are measured against the same day even when the run passes
    // midnight.
    const QDate today = QDate::currentDate();
    return inTransaction(proc, [&] {
        const QString update = QStringLiteral("Update RS_Employee Set WorkYears=?, Age=? Where ID=?");
        for (; !rs->Eof(); rs->MoveNext())
            if (!editions::Account().Execute(update, {YearsCompleted(editions::DayOf(rs->Text(QStringLiteral("RZDate"))), today),
                                        YearsCompleted(editions::DayOf(rs->Text(QStringLiteral("Birthday"))), today),
                                        rs->Int(QStringLiteral("ID"))}))
                return failed(proc, update);
        return true;
    });
}

void ProcSendMsg()
{
}

}  // namespace mdlSystem
