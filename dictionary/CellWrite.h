#pragma once
// Writing one edited grid cell into its record at once, as the category and
// type windows do: the column is named by the grid's column key and the value
// is bound, read by the column's data type.

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

namespace db {
class Connection;
}

namespace dict {

// The edited text as the column stores it: a number for numeric columns
// (nothing when the text is no number; an empty text is 0), 0 or 1 for tick
// boxes, the text itself otherwise.
std::optional<QVariant> StoredCellValue(int dataType, const QString& text);

// "Update table Set column = value Where ID = id" (and, with a type id,
// "And ObjID = typeId"), plus further columns set alongside. False when a
// name is no identifier (`error` says so) or the write fails (`error` is
// left empty: the connection keeps why).
struct CellUpdate {
    QString table;
    QString column;
    QVariant value;
    qint64 id = 0;
    std::optional<qint64> typeId;
    QList<std::pair<QString, QVariant>> alsoSet;
};
bool WriteCell(db::Connection& conn, const CellUpdate& update, QString* error = nullptr);

// The message shown when a typed text is no number.
QString NotANumberMessage(const QString& caption);
// The message shown when a write failed.
QString WriteFailedMessage(const QString& error);
// The same for a failed WriteCell: its own reason, or the database's refusal
// in a person's words; and the text its error log line keeps.
QString WriteFailedMessage(const db::Connection& conn, const QString& error);
QString WriteFailedLogText(const db::Connection& conn, const QString& error);

}  // namespace dict
