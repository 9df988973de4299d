#pragma once
// The ready-made periods of the report window's query menu: from the first
// moment of the range to one second before the first moment after it.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace reports {

// Start and end of the range named by a menu key (any case); false for an
// unknown key. `dayStart` is the start of the business day; weeks begin on Monday.
bool QuickRange(const QString& key, const QDate& today, const QTime& dayStart, QDateTime& start, QDateTime& end);

}  // namespace reports
