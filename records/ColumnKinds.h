#pragma once
// The class of a table's fields by their declared types (text, number, date,
// truth value), and a text converted for its field's class: what imports and
// copies between tables write.

#include <QHash>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

namespace records {

constexpr int kText = 0;
constexpr int kNumber = 1;
constexpr int kDate = 2;
constexpr int kBool = 3;
constexpr int kInteger = 4;

struct FieldInfo {
    int kind = kText;
    int length = 0;  // characters a text field takes; 0 without a limit
};

// The fields of a table by lower-case name (a file database holds the same
// limits as the server).
QHash<QString, FieldInfo> FieldInfos(db::Connection& conn, const QString& table);
// The class of each field: 0 text, 1 number, 2 date, 3 truth value, 4 whole number.
QHash<QString, int> FieldKinds(db::Connection& conn, const QString& table);
// A text converted for its field class; an invalid QVariant of the field's
// kind stands for Null.
QVariant ConvertCell(const QString& text, int kind, bool emptyNumberIsNull, bool todayForBadDate);
// The text as a stored date ("yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss"), empty when it is no date.
QString ReadDate(const QString& text);

}  // namespace records
