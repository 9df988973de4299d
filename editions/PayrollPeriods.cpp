/*
 * Creates payroll periods for a set and fills them with lines for the set's members, working on
 * the connection it is given. AddPeriod, InitGZZTInfo and AddMissingLines open a transaction and
 * share insertMissing, which neither begins nor commits one, so a new caller has to do both around
 * it. The helper failed logs the connection's error text and gives false, which lets a writer end
 * in one expression. AddPeriod reports failure through a zero id, the other writers through false.
 */
#include "editions/PayrollPeriods.h"

#include "foundation/ErrorLog.h"
#include "foundation/NewId.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/text/TypedNumber.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace payroll {

namespace {

const QString kModule = QStringLiteral("mdlPayroll");

// Reads the error text at the moment of the call, so it belongs directly after the statement that
// failed. The constant false lets callers write a success test followed by || failed(...).
bool failed(db::Connection& conn, const QString& proc, QString* error = nullptr)
{
    WriteErrLog(kModule, proc, {}, conn.LastErrorText());
    if (error)
        *error = conn.LastErrorText();
    return false;
}

// Inserts the lines of the members that the period lacks; the caller holds the transaction.
bool insertMissing(db::Connection& conn, int periodId, int setId, const QString& proc)
{
    // The inner join leaves out members whose employee row is gone, and Not Exists those who
    // already have a line. With members 4, 7 and 9 and a line for 7, the loop inserts 4 and then
    // 9.
    auto members = conn.OpenRecordset(
        QStringLiteral("Select Z.EmpID From GZ_ZTRYB Z Inner Join RS_Employee E On E.ID=Z.EmpID Where Z.ZTID=? "
                       "And Not Exists (Select 1 From GZ_GZDetail G Where G.ObjID=? And G.EmpID=Z.EmpID) Order By Z.EmpID"),
        {setId, periodId});
    if (!members)
        return failed(conn, proc);
    for (; !members->Eof(); members->MoveNext()) {
        // A missing id or a failed insert ends the loop at once; lines inserted before it are
        // undone only if the caller does not commit.
        const auto id = GetNewID(conn, QStringLiteral("GZ_GZDetail"));
        if (!id || !conn.Execute(QStringLiteral("Insert Into GZ_GZDetail (ID, ObjID, EmpID) Values (?, ?, ?)"),
                                 {*id, periodId, members->Value(0).toInt()}))
            return failed(conn, proc);
    }
    return true;
}

}  // namespace

QString PeriodName(int year, int month)
{
    return QStringLiteral("%1年%2月").arg(year).arg(month);
}

int AddPeriod(db::Connection& conn, int setId, int year, int month, QString* error)
{
    const QString proc = QStringLiteral("AddPeriod");
    // These bounds also keep the QDate built further down valid; daysInMonth gives 0 for an
    // invalid date.
    if (month < 1 || month > 12 || year < 1 || year > 9999) {
        if (error)
            *error = QStringLiteral("月份必须在1到12之间，请重新输入!");
        return 0;
    }
    db::Transaction tx(conn);
    const QVariant there = conn.Scalar(
        QStringLiteral("Select Count(*) From GZ_GZZT Where ZTID=? And GZYear=? And GZMonth=?"), {setId, year, month});
    // An invalid value means the count could not be read, which is kept apart from a count of 0.
    if (!there.isValid()) {
        failed(conn, proc, error);
        return 0;
    }
    if (there.toInt() > 0) {
        if (error)
            *error = QStringLiteral("帐套 已经存在,请重新输入!");
        return 0;
    }
    const auto id = GetNewID(conn, QStringLiteral("GZ_GZZT"));
    if (!id) {
        failed(conn, proc, error);
        return 0;
    }
    // Commit comes last in the chain, so a failed step before it skips it. For year 2024 and month
    // 2 the row gets the name 2024年2月 and 29 days, while GZDate holds today's date.
    if (!conn.Execute(QStringLiteral("Insert Into GZ_GZZT (ID, ZTID, Name, GZDate, GZYear, GZMonth, GZDays) "
                                     "Values (?, ?, ?, ?, ?, ?, ?)"),
                      {*id, setId, PeriodName(year, month), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                       year, month, QDate(year, month, 1).daysInMonth()}) ||
        !insertMissing(conn, *id, setId, proc) || !tx.Commit()) {
        failed(conn, proc, error);
        return 0;
    }
    return *id;
}

bool InitGZZTInfo(db::Connection& conn, int periodId, int setId)
{
    const QString proc = QStringLiteral("InitGZZTInfo");
    db::Transaction tx(conn);
    // Existing lines are replaced by new ones holding just ID, ObjID and EmpID, so figures already
    // in them are gone after the commit. AddMissingLines keeps them.
    if (!conn.Execute(QStringLiteral("Delete From GZ_GZDetail Where ObjID=?"), {periodId}) ||
        !insertMissing(conn, periodId, setId, proc))
        return false;
    return tx.Commit() || failed(conn, proc);
}

Counts CountLines(db::Connection& conn, int periodId, int setId)
{
    Counts c;
    // Both counts join RS_Employee as insertMissing does, so a member it could not add does not
    // make the period look short.
    c.members = conn.Scalar(QStringLiteral("Select Count(*) From RS_Employee E Inner Join GZ_ZTRYB Z On E.ID=Z.EmpID "
                                           "Where Z.ZTID=?"),
                            {setId})
                    .toInt();
    c.lines = conn.Scalar(QStringLiteral("Select Count(*) From RS_Employee E Inner Join GZ_GZDetail G On E.ID=G.EmpID "
                                         "Where G.ObjID=?"),
                          {periodId})
                  .toInt();
    return c;
}

bool DropLinesWithoutId(db::Connection& conn)
{
    return conn.Execute(QStringLiteral("Delete From GZ_GZDetail Where ID=0")) || failed(conn, QStringLiteral("ProcOpenFile"));
}

bool AddMissingLines(db::Connection& conn, int periodId, int setId)
{
    const QString proc = QStringLiteral("AddMissingLines");
    db::Transaction tx(conn);
    if (!insertMissing(conn, periodId, setId, proc))
        return false;
    return tx.Commit() || failed(conn, proc);
}

bool SetQQDays(db::Connection& conn, int periodId, const QString& text, QString* error)
{
    numread::TypedRule rule;
    rule.allowNegative = false;
    rule.limit = 366;
    const numread::Typed typed = numread::ReadTyped(text, rule);
    // Empty text has its own test, so a cleared entry leaves the stored days as they were.
    if (!typed.ok || typed.empty) {
        if (error)
            *error = QStringLiteral("天数必须是0到366之间的数字！");
        return false;
    }
    return conn.Execute(QStringLiteral("Update GZ_GZZT Set QQDays=? Where ID=?"), {typed.value, periodId}) ||
           failed(conn, QStringLiteral("SetQQDays"), error);
}

}  // namespace payroll
