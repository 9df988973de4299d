#pragma once
// Payroll periods of a payroll set (GZ_GZZT) with one payroll line per member
// (GZ_GZDetail); the salary columns of the lines are not touched here.

#include <QString>

namespace db {
class Connection;
}

namespace payroll {

// Adds the period of that year and month to the set, with a line for every
// member who is still an employee, in one transaction. The new period's id, or
// 0 with `error` telling why (the month outside 1-12, the period already
// there, a failed statement).
int AddPeriod(db::Connection& conn, int setId, int year, int month, QString* error);

// Gives the period exactly one line per member of the set who is still an employee.
bool InitGZZTInfo(db::Connection& conn, int periodId, int setId);

// Members of the set who are employees, and lines of the period whose employee exists.
struct Counts {
    int members = 0;
    int lines = 0;
};
Counts CountLines(db::Connection& conn, int periodId, int setId);

// Removes the payroll lines that have no id (ID 0), before a period's lines are counted.
bool DropLinesWithoutId(db::Connection& conn);

// Adds a line for each member (still an employee) that the period lacks; false on failure.
bool AddMissingLines(db::Connection& conn, int periodId, int setId);

// Stores a period's number of days from typed text; false with `error` when it is no number.
bool SetQQDays(db::Connection& conn, int periodId, const QString& text, QString* error);

// "2024年3月".
QString PeriodName(int year, int month);

}  // namespace payroll
