/*
 * Sorts the columns of a table into a few value classes and converts loose text to a value that
 * suits such a class. The catalogue of the server, or the table description of a file database,
 * yields a type name and a length for each column, which are reduced to one class and a character
 * limit. FieldKinds keeps just the class from that result. ConvertCell takes the class as its
 * input and leaves date texts to ReadDate, so a caller normally reads the kinds once and then
 * converts cell after cell.
 */
#include "records/ColumnKinds.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/FieldKinds.h"
#include "platform/db/Recordset.h"
#include "platform/text/NumberRead.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QRegularExpression>
#include <QTime>

#include <cmath>

namespace records {

namespace {

// The first match wins, and matching is by part of the type name, so "bigint" and "INTEGER" both
// come out as kInteger. The order of the tests is part of the result; a type that matches none of
// them is text.
int kindOfType(const QString& type, int length, const QString& name)
{
    const QString t = type.toLower();
    if (t.contains(QLatin1String("bool")))
        return kBool;
    if (t.contains(QLatin1String("int")) || t == QLatin1String("serial") || t == QLatin1String("bigserial"))
        return kInteger;
    if (t.contains(QLatin1String("numeric")) || t.contains(QLatin1String("decimal")) || t.contains(QLatin1String("real"))
        || t.contains(QLatin1String("double")) || t.contains(QLatin1String("float")) || t.contains(QLatin1String("money")))
        return kNumber;
    if (t.contains(QLatin1String("date")) || t.contains(QLatin1String("time")))
        return kDate;
    // Dates are kept as text of 20 characters in fields named after a date.
    if (length == 20 && name.endsWith(QLatin1String("date"), Qt::CaseInsensitive))
        return kDate;
    return kText;
}

// Decides whether a declared length is kept as a character limit; for other types the length is
// reported as 0.
bool isCharType(const QString& type)
{
    const QString t = type.toLower();
    return t.contains(QLatin1String("char")) || t.contains(QLatin1String("text"));
}

}  // namespace

QHash<QString, FieldInfo> FieldInfos(db::Connection& conn, const QString& table)
{
    // An empty result stands for a refused table name, a query that failed, or a table that was
    // not found; callers cannot tell these apart.
    QHash<QString, FieldInfo> out;
    if (!db::sql::IsIdentifier(table))
        return out;
    if (conn.isServer()) {
        // Read from the catalogue itself: the standard's views cost a new
        // session several times as much. The type is named as those views
        // name it (a domain by its base type, an array as such).
        const auto rs = conn.OpenRecordset(
            QStringLiteral("SELECT a.attname, CASE WHEN t.typelem <> 0 AND t.typlen = -1 THEN 'ARRAY' "
                           "ELSE format_type(information_schema._pg_truetypid(a.*, t.*), NULL) END, "
                           "information_schema._pg_char_max_length(information_schema._pg_truetypid(a.*, t.*), "
                           "information_schema._pg_truetypmod(a.*, t.*)) "
                           "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
                           "WHERE a.attrelid = (SELECT c.oid FROM pg_class c WHERE c.relname = ? "
                           "AND c.relnamespace = current_schema()::regnamespace) AND a.attnum > 0 AND NOT a.attisdropped"),
            {table.toLower()});
        // Names are stored in lower case, so lookups must use lower-case keys.
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            const int length = rs->Text(2).toInt();
            out.insert(rs->Text(0).toLower(),
                       {kindOfType(rs->Text(1), length, rs->Text(0)), isCharType(rs->Text(1)) ? length : 0});
        }
        return out;
    }
    const auto rs = conn.OpenRecordset(QStringLiteral("PRAGMA table_info(") + table + QStringLiteral(")"));
    // Finds a single number in brackets: "varchar(20)" gives 20, while "numeric(10,2)" does not
    // match and gives 0.
    static const QRegularExpression lengthOf(QStringLiteral("\\((\\d+)\\)"));
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        const QString type = rs->Text(QStringLiteral("type"));
        const auto m = lengthOf.match(type);
        const int length = m.hasMatch() ? m.captured(1).toInt() : 0;
        out.insert(rs->Text(QStringLiteral("name")).toLower(),
                   {kindOfType(type, length, rs->Text(QStringLiteral("name"))), isCharType(type) ? length : 0});
    }
    return out;
}

QHash<QString, int> FieldKinds(db::Connection& conn, const QString& table)
{
    QHash<QString, int> out;
    const QHash<QString, FieldInfo> info = FieldInfos(conn, table);
    for (auto it = info.cbegin(); it != info.cend(); ++it)
        out.insert(it.key(), it->kind);
    return out;
}

QString ReadDate(const QString& text)
{
    // Accepts "-", "/", "." or the Chinese date signs between the parts, with an optional time:
    // "2024年3月5日" becomes "2024-03-05" and "2024/3/5 7:05" becomes "2024-03-05 07:05:00".
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{4})[-/.年](\\d{1,2})[-/.月](\\d{1,2})日?(?:[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    // The pattern checks only digit counts, so a day such as 2024-02-30 is turned away here.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return {};
    if (m.captured(4).isEmpty())
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    // Missing seconds are captured as an empty text, which toInt reads as 0.
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!t.isValid())
        return {};
    return QDateTime(d, t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant ConvertCell(const QString& text, int kind, bool emptyNumberIsNull, bool todayForBadDate)
{
    switch (kind) {
    case kNumber:
    case kInteger: {
        if (text.trimmed().isEmpty())
            return emptyNumberIsNull ? QVariant(QMetaType::fromType<double>()) : QVariant(0.0);
        const numread::Read r = numread::Leading(text);
        // Text without a leading number, or with one out of range or not finite, becomes 0 rather
        // than Null; only blank text can give Null.
        const double v = r.found && r.inRange && std::isfinite(r.value) ? r.value : 0.0;
        // The range test comes before the cast so that the rounded value fits an int: 2.5 becomes
        // 3, and 3000000000 becomes 0.
        if (kind == kInteger)
            return std::fabs(v) < 2147483647.0 ? QVariant(static_cast<int>(std::lround(v))) : QVariant(0);
        return v;
    }
    case kDate: {
        const QString d = ReadDate(text);
        if (!d.isEmpty())
            return d;
        // Blank text also arrives here, since ReadDate returns empty for it.
        if (todayForBadDate)
            return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        return QVariant(QMetaType::fromType<QString>());
    }
    case kBool:
        return db::StrToBoolSafe(text) ? 1 : 0;
    default:
        return text;
    }
}

}  // namespace records
