#pragma once
// The rows of the operation log in a time range, and who may remove them. No windows here.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace logview {

struct Query {
    QString sql;
    QVariantList params;
};

// At most `count` rows (none for 0 or less) after `start` and up to `end`
// inclusive, newest first; the times are bound, never written into the text.
Query RangeQuery(const QDateTime& start, const QDateTime& end, int count);
// The row count typed in the window: the text read as a number, rounded; 0 when it is none.
int RowCount(const QString& text);
// The refusals of the administrator-only commands.
QString DeleteRefusal(const QString& userName);
QString ExportRefusal(const QString& userName);

}  // namespace logview
