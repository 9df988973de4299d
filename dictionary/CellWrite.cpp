/*
 * Turns an edited cell's text into a value its column can store and writes it with one Update
 * statement. StoredCellValue converts the text by data type, and WriteCell takes the result inside
 * a CellUpdate. When a write is refused, its error text, empty or not, decides where the message
 * and the log line take their reason from.
 */
#include "dictionary/CellWrite.h"

#include "foundation/NumberText.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/grid/GridTypes.h"

#include <QVariantList>

namespace dict {

std::optional<QVariant> StoredCellValue(int dataType, const QString& text)
{
    if (dataType == grid::DataType::Boolean) {
        const QString t = text.trimmed().toLower();
        const auto number = StrictNumber(t);
        // Text that is neither "true" nor a number, such as "abc", is stored as 0 rather than
        // refused; "-1" gives 1.
        const bool on = t == QStringLiteral("true") || (number && *number != 0);
        return QVariant(on ? 1 : 0);
    }
    if (grid::IsNumericType(dataType)) {
        if (text.trimmed().isEmpty())
            return QVariant(0);
        const auto number = StrictNumber(text);
        if (!number)
            return std::nullopt;
        // The cast drops any fraction, so 12.7 is stored as 12.
        if (dataType == grid::DataType::Long || dataType == grid::DataType::Short)
            return QVariant(qint64(*number));
        return QVariant(*number);
    }
    return QVariant(text);
}

bool WriteCell(db::Connection& conn, const CellUpdate& u, QString* error)
{
    auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Names cannot be bound as parameters and are joined into the SQL text, so each must pass as
    // an identifier first.
    if (!db::sql::IsIdentifier(u.table))
        return refuse(QStringLiteral("无效的表名：") + u.table);
    QString set;
    QVariantList params;
    auto add = [&](const QString& column, const QVariant& value) {
        if (!db::sql::IsIdentifier(column))
            return false;
        if (!set.isEmpty())
            set += QStringLiteral(", ");
        // Each placeholder is added together with its value, keeping both in the same order:
        // columns A and B give "A = ?, B = ?", followed by the ID and then the optional ObjID.
        set += column + QStringLiteral(" = ?");
        params << value;
        return true;
    };
    if (!add(u.column, u.value))
        return refuse(QStringLiteral("无效的字段名：") + u.column);
    for (const auto& [column, value] : u.alsoSet)
        if (!add(column, value))
            return refuse(QStringLiteral("无效的字段名：") + column);
    QString sql = QStringLiteral("Update ") + u.table + QStringLiteral(" Set ") + set + QStringLiteral(" Where ID = ?");
    params << u.id;
    if (u.typeId) {
        sql += QStringLiteral(" And ObjID = ?");
        params << *u.typeId;
    }
    // The empty reason tells WriteFailedMessage and WriteFailedLogText to ask the connection
    // instead.
    if (!conn.Execute(sql, params))
        return refuse(QString());
    return true;
}

QString NotANumberMessage(const QString& caption)
{
    return QStringLiteral("[") + caption + QStringLiteral("]只能输入数字，修改没有保存！");
}

QString WriteFailedMessage(const QString& error)
{
    return QStringLiteral("修改没有保存：") + error;
}

QString WriteFailedMessage(const db::Connection& conn, const QString& error)
{
    return error.isEmpty() ? conn.FailureMessageWithReason(QStringLiteral("修改没有保存")) : WriteFailedMessage(error);
}

QString WriteFailedLogText(const db::Connection& conn, const QString& error)
{
    return error.isEmpty() ? conn.LastErrorText() : error;
}

}  // namespace dict
