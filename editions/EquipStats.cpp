/*
 * Computes monthly asset statistics and carries them up into quarter and year rows. CalcEquipTJ
 * works out a figure from the movement, repair, use or running records, writes it to the month
 * row, rolls it up, and then renews the figures that depend on it. That order matters, because the
 * quarter and year sums are read back from the month rows. Helpers throw Failed, and the two
 * calculating entry points catch and log it, leaving their transaction uncommitted. CalcAllEquipTJ
 * gives a month row to assets that have none yet.
 */
#include "editions/EquipStats.h"

#include "editions/AccountDb.h"
#include "editions/EditionDates.h"
#include "foundation/DateUtil.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "foundation/PointerGuard.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "startup/ParmSet.h"
#include "startup/Services.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace mdlRpt {

namespace {

// Movement types are compared by exact text, so both constants must match what the movement
// records hold.
const QString kLent = QStringLiteral("借出");
const QString kReturned = QStringLiteral("还入");

// The statistics that are rolled up, spelled as the tables spell them.
const QStringList kRolled{QStringLiteral("WHDays"),   QStringLiteral("CKDays"),   QStringLiteral("SYDays"),
                          QStringLiteral("LYDays"),   QStringLiteral("XCGZDays"), QStringLiteral("XCWHDays"),
                          QStringLiteral("yzhours"),  QStringLiteral("xclydays")};


// The column of a statistic as the tables spell it; empty for a name that is no column.
QString columnOf(const QString& statName)
{
    // Callers place the returned name into SQL text, so a column name has to come from this list.
    for (const QString& c : kRolled)
        if (c.compare(statName, Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

int optionInt(const char* code, const char* def)
{
    // Text that is no number reads as 0, and decimals are rounded to the nearest whole number.
    return static_cast<int>(std::lround(GetParmValue(QString::fromLatin1(code), QString::fromLatin1(def)).toDouble()));
}

// Scheduled days and intact base of a month.
int scheduledDays(int year, int month)
{
    // With the option at 1 the calendar days of the month count, otherwise the fixed number of
    // days from the parameters.
    return optionInt("UseZRDaysLY", "0") == 1 ? GetMonthDays(year, month) : optionInt("ZDDays", "22");
}
int intactBase(int year, int month)
{
    return optionInt("UseZRDaysWH", "0") == 1 ? GetMonthDays(year, month) : optionInt("WHDays", "22");
}

// First and last day both belong to the month, while endText is the excluded upper bound for
// queries. For May 2024 the texts are 2024-05-01 and 2024-06-01.
struct Month {
    QDate first, last;
    QString firstText() const { return editions::DayText(first); }
    // Stored dates of the month are below this text, whatever their time of day.
    QString endText() const { return editions::DayText(last.addDays(1)); }
};

std::optional<Month> monthOf(int year, int month)
{
    const QDate first(year, month, 1);
    // QDate also refuses year 0, so missing numbers passed as 0 end here.
    if (month < 1 || month > 12 || !first.isValid())
        return std::nullopt;
    // Going to the next month and one day back finds the length by itself: February 2024 ends on
    // 2024-03-01 less a day, the 29th.
    return Month{first, first.addMonths(1).addDays(-1)};
}

QString firstDayText(int year, int month)
{
    // The zero padding gives the same form as the stored dates: 2024 and 5 become 2024-05-01.
    return QStringLiteral("%1-%2-01").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

double number(const QString& sql, const QVariantList& params)
{
    // A sum over no rows is null and reads as 0, and so does a failed query.
    return editions::Account().Scalar(sql, params).toDouble();
}

// Clips a stored period to the month; nothing when it does not read as dates.
std::optional<QPair<QDate, QDate>> clipped(const Month& m, const QString& begin, const QString& end)
{
    QDate b = editions::DayOf(begin), e = editions::DayOf(end);
    if (!b.isValid() || !e.isValid())
        return std::nullopt;
    // A period outside the month comes back with its end before its start. DaysBothCounted turns
    // that into 0 days, and useDays drops it.
    return QPair<QDate, QDate>{std::max(b, m.first), std::min(e, m.last)};
}

// faultDays is filled by intactDays alone; the other figures leave it at 0.
struct Computed {
    double value = 0;
    double faultDays = 0;
};

// Subtracts the repair days in the month from the base and notes how many of them fell to a lent
// asset. Upkeep of type 保养 is left out, while a repair without a type counts.
Computed intactDays(int id, int year, int month, const Month& m)
{
    Computed c;
    auto rs = editions::Account().OpenRecordset(
        QStringLiteral("Select WXDate, WXEndDate From Equip_WX Where ObjID=? And (WXType Is Null Or WXType<>'保养') "
                       "And WXEndDate>=? And WXDate<? And WXDate<>'' Order By WXDate"),
        {id, m.firstText(), m.endText()});
    double repair = 0;
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        const auto period = clipped(m, rs->Text(QStringLiteral("WXDate")), rs->Text(QStringLiteral("WXEndDate")));
        if (!period)
            continue;
        // Both ends count: a repair from 28 April to 3 May is clipped to 1 to 3 May and takes 3
        // days, leaving 19 of a base of 22.
        const int days = editions::DaysBothCounted(period->first, period->second);
        repair += days;
        // Whether the asset was lent is asked once, for the first day of the clipped repair, and
        // the answer holds for the whole period.
        if (GetSBIOState(id, editions::DayText(period->first)) == kLent)
            c.faultDays += days;
    }
    // More repair days than the base leave no intact day, never fewer.
    c.value = std::max(0.0, intactBase(year, month) - repair);
    return c;
}

// Walks through the month's movements in date order and adds the days between each lending and its
// return, both days counted.
double lentDays(int id, const Month& m)
{
    auto rs = editions::Account().OpenRecordset(QStringLiteral("Select BillDate, ZCIOType From v_Equip_IOD Where ObjID=? And BillDate>=? "
                                                 "And BillDate<? Order By BillDate"),
                                  {id, m.firstText(), m.endText()});
    // A lending that began before the month is counted from the first day.
    QDate open = m.first;
    // The added time asks for the state at the start of the month. A plain date would take in the
    // whole first day, including a movement made during it.
    QString state = GetSBIOState(id, m.firstText() + QStringLiteral(" 00:00:00"));
    double days = 0;
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        state = rs->Text(QStringLiteral("ZCIOType"));
        const QDate at = editions::DayOf(rs->Text(QStringLiteral("BillDate")));
        if (state == kLent)
            open = at;
        else if (state == kReturned)
            days += editions::DaysBothCounted(open, at);
    }
    // Still lent after the last movement, so the rest of the month counts. Lent since April, back
    // on 3 May and lent again on 20 May gives 3 + 12 = 15 days.
    if (state == kLent)
        days += editions::DaysBothCounted(open, m.last);
    return days;
}

// Days in use; overlapping periods count once.
double useDays(int id, const Month& m)
{
    auto rs = editions::Account().OpenRecordset(QStringLiteral("Select SYBeginDate, SYEndDate From v_Equip_SYD Where ObjID=? "
                                                 "And SYEndDate>=? And SYBeginDate<? And SYBeginDate<>'' Order By SYBeginDate"),
                                  {id, m.firstText(), m.endText()});
    QList<QPair<QDate, QDate>> periods;
    for (; rs && !rs->Eof(); rs->MoveNext())
        if (auto p = clipped(m, rs->Text(QStringLiteral("SYBeginDate")), rs->Text(QStringLiteral("SYEndDate")));
            p && p->first <= p->second)
            periods << *p;
    // Clipping can give several periods the same start, and the loop below relies on ascending
    // starts.
    std::sort(periods.begin(), periods.end());
    double days = 0;
    QDate coveredTo;  // last day already counted
    for (const auto& [b, e] : periods) {
        // Counting starts after the last covered day. Periods 1 to 10 and 5 to 12 give 10 + 2 = 12
        // days, and one lying wholly inside a covered stretch gives 0.
        const QDate from = coveredTo.isValid() && b <= coveredTo ? coveredTo.addDays(1) : b;
        days += editions::DaysBothCounted(from, e);
        if (!coveredTo.isValid() || e > coveredTo)
            coveredTo = e;
    }
    return days;
}

// Expects the name in lower case. The id of a running record matters just for ljyzhours.
Computed compute(const QString& name, int id, int year, int month, const Month& m, int yxId)
{
    if (name == QLatin1String("whdays"))
        return intactDays(id, year, month, m);
    if (name == QLatin1String("ckdays")) {
        double v = lentDays(id, m);
        // Without calendar days the result is capped at the scheduled days: 31 lent days become 22
        // with the default setting.
        if (optionInt("UseZRDaysLY", "0") == 0)
            v = std::min<double>(v, optionInt("ZDDays", "22"));
        return {v, 0};
    }
    if (name == QLatin1String("sydays"))
        return {useDays(id, m), 0};
    if (name == QLatin1String("yzhours"))
        return {number(QStringLiteral("Select Sum(Period) From Equip_YX Where ObjID=? And DateN>=? And DateN<?"),
                       {id, m.firstText(), m.endText()}),
                0};
    // A total over all months, leaving out the given running record so that its own hours are not
    // included.
    if (name == QLatin1String("ljyzhours"))
        return {number(QStringLiteral("Select Sum(Period) From Equip_YX Where ObjID=? And ID<>?"), {id, yxId}), 0};
    if (name == QLatin1String("xclydays"))
        return {number(QStringLiteral("Select Count(*) From Equip_YX Where ObjID=? And DateL>=? And DateL<?"),
                       {id, m.firstText(), m.endText()}),
                0};
    return {};
}

// Runs a statement; a failure throws the error text to the operation.
struct Failed {
    QString text;
};
// Throwing leaves the nested roll-up steps at once, so no later step runs on half-written figures
// and Commit is not reached.
void exec(const QString& sql, const QVariantList& params)
{
    if (!editions::Account().Execute(sql, params))
        throw Failed{editions::Account().LastErrorText()};
}

int newId(const QString& table)
{
    const auto id = GetNewID(editions::Account(), table);
    if (!id)
        throw Failed{QStringLiteral("no new id for ") + table};
    return *id;
}

// A new row starts with the full base as its intact days, and an existing row is not touched.
void ensureMonthRow(int id, int year, int month)
{
    if (editions::Account().Scalar(QStringLiteral("Select Count(*) From Equip_TJD Where ObjID=? And TJYear=? And TJMonth=?"), {id, year, month})
            .toInt() > 0)
        return;
    exec(QStringLiteral("Insert Into Equip_TJD (ID, TJYear, ObjID, ZDDays, WHDays, TJMonth, TJSeason, TJDate) "
                        "Values (?, ?, ?, ?, ?, ?, ?, ?)"),
         {newId(QStringLiteral("Equip_TJD")), year, id, scheduledDays(year, month), intactBase(year, month), month,
          MonthToSeason(month), firstDayText(year, month)});
}

double monthValueOf(const QString& column, int id, int year, int month)
{
    return number(QStringLiteral("Select %1 From Equip_TJD Where ObjID=? And TJYear=? And TJMonth=?").arg(column),
                  {id, year, month});
}

// Sums the month rows into the quarter row, then into the year row, creating either when it is
// absent. The month's own value must be in Equip_TJD already, otherwise the sums miss it.
void rollUp(int id, int year, int season, int month, double monthValue, const QString& column)
{
    auto sums = editions::Account().OpenRecordset(
        QStringLiteral("Select Sum(ZDDays) As Z, Sum(WHDays) As W, Sum(%1) As S From Equip_TJD Where ObjID=? And TJYear=? "
                       "And TJSeason=?")
            .arg(column),
        {id, year, season});
    if (!sums)
        throw Failed{editions::Account().LastErrorText()};
    sums->MoveFirst();
    const double zd = std::round(sums->Number(QStringLiteral("Z")));
    const double wh = std::round(sums->Number(QStringLiteral("W")));
    const double quarter = sums->Number(QStringLiteral("S"));
    // The new quarter row is dated on the quarter's first month, 3 * season - 2: season 2 gives
    // month 4.
    if (editions::Account().Scalar(QStringLiteral("Select Count(*) From Equip_TJS Where ObjID=? And TJYear=? And TJSeason=?"), {id, year, season})
            .toInt() == 0)
        exec(QStringLiteral("Insert Into Equip_TJS (ID, TJYear, ObjID, TJDate, ZDDays, WHDays, TJSeason) "
                            "Values (?, ?, ?, ?, ?, ?, ?)"),
             {newId(QStringLiteral("Equip_TJS")), year, id, firstDayText(year, 3 * season - 2), zd, wh, season});
    // Position of the month within its quarter, used as the column suffix: April gives 1, May 2
    // and June 3. In May, CKDays goes to CKDays2.
    const int place = month % 3 == 0 ? 3 : month % 3;
    // The quarter's intact days are its rounded sum, like its scheduled days.
    if (column == QLatin1String("WHDays"))
        exec(QStringLiteral("Update Equip_TJS Set WHDays%1=?, ZDDays=?, WHDays=? Where ObjID=? And TJYear=? And TJSeason=?")
                 .arg(place),
             {monthValue, zd, wh, id, year, season});
    else
        exec(QStringLiteral("Update Equip_TJS Set %1=?, %1%2=?, ZDDays=?, WHDays=? Where ObjID=? And TJYear=? And TJSeason=?")
                 .arg(column)
                 .arg(place),
             {quarter, monthValue, zd, wh, id, year, season});

    // The year total keeps its decimals, like the quarter's.
    const double yearTotal =
        number(QStringLiteral("Select Sum(%1) From Equip_TJD Where ObjID=? And TJYear=?").arg(column), {id, year});
    if (editions::Account().Scalar(QStringLiteral("Select Count(*) From Equip_TJY Where ObjID=? And TJYear=?"), {id, year}).toInt() == 0)
        exec(QStringLiteral("Insert Into Equip_TJY (ID, TJYear, ObjID) Values (?, ?, ?)"),
             {newId(QStringLiteral("Equip_TJY")), year, id});
    // In the year table the suffix is the quarter, so CKDays2 here holds the second quarter and
    // not a second month.
    exec(QStringLiteral("Update Equip_TJY Set %1=?, %1%2=? Where ObjID=? And TJYear=?").arg(column).arg(season),
         {yearTotal, quarter, id, year});
}

// Sets a derived figure of the month row by its formula and rolls it up.
void derive(int id, int year, int season, int month, const QString& column, const QString& formula)
{
    // The formula is an SQL expression over columns of the same month row, so those columns must
    // be up to date before this runs.
    exec(QStringLiteral("Update Equip_TJD Set %1=%2 Where ObjID=? And TJYear=? And TJMonth=?").arg(column, formula),
         {id, year, month});
    // The result was calculated by the database, so it is read back before it is passed on as the
    // month's value.
    rollUp(id, year, season, month, monthValueOf(column, id, year, month), column);
}

// Renews what depends on the figure just stored: intact days lead to XCGZDays and XCWHDays, use
// days to LYDays, and lent days to LYDays and XCWHDays. Other names change nothing.
void derived(int id, int year, int season, int month, const QString& name, double faultDays)
{
    const QString ly = QStringLiteral("LYDays"), xcwh = QStringLiteral("XCWHDays");
    const QString lyFormula = QStringLiteral("CKDays+SYDays"), xcwhFormula = QStringLiteral("CKDays-XCGZDays");
    if (name == QLatin1String("whdays")) {
        // Must come before XCWHDays, whose formula subtracts it: 15 lent days with 3 fault days
        // leave 12.
        exec(QStringLiteral("Update Equip_TJD Set XCGZDays=? Where ObjID=? And TJYear=? And TJMonth=?"),
             {faultDays, id, year, month});
        rollUp(id, year, season, month, faultDays, QStringLiteral("XCGZDays"));
        derive(id, year, season, month, xcwh, xcwhFormula);
    } else if (name == QLatin1String("sydays")) {
        derive(id, year, season, month, ly, lyFormula);
    } else if (name == QLatin1String("ckdays")) {
        derive(id, year, season, month, ly, lyFormula);
        derive(id, year, season, month, xcwh, xcwhFormula);
    }
}

}  // namespace

int MonthToSeason(int month)
{
    // Integer division groups the months by three: month 5 gives 4 / 3 + 1 = 2. A number outside 1
    // to 12 gives 0.
    return month >= 1 && month <= 12 ? (month - 1) / 3 + 1 : 0;
}

QString GetSBIOState(int equipId, const QString& date)
{
    const editions::UpTo upTo = editions::UpToDate(date);
    auto rs = editions::Account().OpenRecordset(
        QStringLiteral("Select ZCIOType From v_Equip_IOD Where ObjID=? And BillDate%1? Order By BillDate Desc").arg(upTo.op) +
            db::sql::Limit(1),
        {equipId, upTo.bound});
    if (!rs) {
        WriteErrLog(editions::kRptModule, QStringLiteral("GetSBIOState"), {}, editions::Account().LastErrorText());
        // The empty text equals neither movement type, so after a failed query the callers here
        // treat the asset as not lent.
        return {};
    }
    // An asset without any movement up to the date counts as returned.
    return rs->Eof() ? kReturned : rs->Text(0);
}

void CalcEquipTJSY(int equipId, int year, int season, int month, double monthValue, const QString& statName)
{
    const QString column = columnOf(statName);
    // A name that is no rolled-up column is ignored. No transaction is opened and Failed is not
    // caught here, so both are up to the caller.
    if (!column.isEmpty())
        rollUp(equipId, year, season, month, monthValue, column);
}

void CalcEquipTJDerived(int equipId, int year, int season, int month, double monthValue, const QString& statName,
                        double faultDays)
{
    // The branches compare lower-case names, hence the conversion. As with CalcEquipTJSY, a Failed
    // thrown below passes through to the caller.
    derived(equipId, year, season, month, statName.toLower(), faultDays);
}

double CalcEquipTJ(const QString& statName, int equipId, int year, int month, int yxId)
{
    const QString name = statName.toLower();
    const auto m = monthOf(year, month);
    if (!m)
        return 0;
    double result = 0;
    try {
        const Computed c = compute(name, equipId, year, month, *m, yxId);
        result = c.value;
        const QString column = columnOf(name);
        // The running total has no column of its own, so it is returned before a transaction is
        // opened or a row written.
        if (name == QLatin1String("ljyzhours") || column.isEmpty())
            return result;
        // The month row, its quarter and year move together.
        db::Transaction tx(editions::Account());
        const int season = MonthToSeason(month);
        // The row must exist first, because the update below would match nothing without it and
        // report no error.
        ensureMonthRow(equipId, year, month);
        exec(QStringLiteral("Update Equip_TJD Set %1=? Where ObjID=? And TJYear=? And TJMonth=?").arg(column),
             {result, equipId, year, month});
        rollUp(equipId, year, season, month, result, column);
        // Comes last, since its formulas read the value just written to the month row.
        derived(equipId, year, season, month, name, c.faultDays);
        if (!tx.Commit())
            throw Failed{editions::Account().LastErrorText()};
    } catch (const Failed& f) {
        // The computed value is still returned when storing it failed, and the log is where the
        // failure shows.
        WriteErrLog(editions::kRptModule, QStringLiteral("CalcEquipTJ"), {}, f.text);
    }
    return result;
}

void CalcAllEquipTJ(int year, int month, const QString& condition)
{
    Q_UNUSED(condition);
    if (!monthOf(year, month))
        return;
    const int season = MonthToSeason(month);
    // The left join leaves TJID null for an asset without a row in this month, which is how the
    // loop finds the ones to fill.
    auto list = editions::Account().OpenRecordset(
        QStringLiteral("Select E.ID, T.ID As TJID From EquipMent E Left Join Equip_TJD T On T.ObjID=E.ID And T.TJYear=? "
                       "And T.TJMonth=? Order By E.ID"),
        {year, month});
    if (!list) {
        WriteErrLog(editions::kRptModule, QStringLiteral("CalcAllEquipTJ"), {}, editions::Account().LastErrorText());
        return;
    }
    startup::SetProgressOn(QStringLiteral("开始计算完好天数"));
    PointerGuard wait(Qt::WaitCursor);
    const int n = list->RecordCount();
    try {
        // One transaction spans all assets, so a failure at one of them leaves the new rows of the
        // others uncommitted too.
        db::Transaction tx(editions::Account());
        for (int j = 0; !list->Eof(); list->MoveNext(), ++j) {
            const int id = list->Int(QStringLiteral("ID"));
            // Shows the share of assets already finished: at j = 50 of 200 it is 25. The test of n
            // avoids a division by zero.
            startup::SetProgressValue(n > 0 ? static_cast<int>(std::lround(j * 100.0 / n)) : 0);
            if (!list->IsNull(QStringLiteral("TJID")))
                continue;  // an existing month row keeps its figures
            ensureMonthRow(id, year, month);
            // The new month row already holds this base as its intact days, so the same number is
            // passed on to the quarter.
            rollUp(id, year, season, month, intactBase(year, month), QStringLiteral("WHDays"));
            // With 0 fault days this sets XCGZDays to 0 and XCWHDays from it, so a new row starts
            // with these figures as well.
            derived(id, year, season, month, QStringLiteral("whdays"), 0);
        }
        if (!tx.Commit())
            throw Failed{editions::Account().LastErrorText()};
    } catch (const Failed& f) {
        WriteErrLog(editions::kRptModule, QStringLiteral("CalcAllEquipTJ"), {}, f.text);
    }
    // Stands after the catch, so the progress display ends on success and on failure alike.
    startup::SetProgressOff();
}

}  // namespace mdlRpt
