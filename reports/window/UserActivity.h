#pragma once
// Every user present in a month's activity counts: a placeholder row of the
// operation log for each user without any row in that month.

namespace db {
class Connection;
}

namespace reports {

// Adds the placeholder rows for the month (1-12) of the year in one
// transaction (user groups are no users); the number added, 0 for a month outside 1-12, -1 when the log could
// not be read or written (logged, nothing added).
int InitUserOper(db::Connection& acc, int year, int month);

}  // namespace reports
