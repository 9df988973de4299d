#include "reports/window/ReportQuery.h"

#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "security/CostRight.h"
#include "security/DataPermission.h"

#include <QStringList>
#include <QTime>

namespace reports {

namespace {

const QString kStored = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// A picker's value: midnight stands for the start of the business day.
QString pickerText(const QDateTime& t, const QString& dayStart)
{
    if (t.time() == QTime(0, 0))
        return dayText(t.date()) + QLatin1Char(' ') + dayStart;
    return t.toString(kStored);
}

SqlPart between(const QString& column, const QString& from, const QString& to)
{
    return {QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(column), {from, to}};
}

// The end of the quoted text, comment or bracketed name that starts at i
// (a doubled quote stays inside; an unclosed one runs to the end), or i when
// none starts there. `open` tells whether a block comment was left open.
int skipped(const QString& s, int i, bool* open = nullptr)
{
    const int n = static_cast<int>(s.size());
    if (s.mid(i, 2) == QLatin1String("--")) {
        const int e = static_cast<int>(s.indexOf(QLatin1Char('\n'), i));
        return e < 0 ? n : e;
    }
    if (s.mid(i, 2) == QLatin1String("/*")) {
        const int e = static_cast<int>(s.indexOf(QLatin1String("*/"), i + 2));
        if (e < 0 && open)
            *open = true;
        return e < 0 ? n : e + 2;
    }
    const QChar c = i < n ? s.at(i) : QChar();
    if (c != QLatin1Char('\'') && c != QLatin1Char('"') && c != QLatin1Char('['))
        return i;
    const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
    for (int j = i + 1; j < n; ++j) {
        if (s.at(j) != close)
            continue;
        if (close != QLatin1Char(']') && j + 1 < n && s.at(j + 1) == close) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return n;
}

bool wordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Top-level position of a key word (outside brackets, quotes and comments), or -1.
int topLevel(const QString& lower, const QString& word, int from = 0)
{
    int depth = 0;
    for (int i = from; i < lower.size();) {
        if (const int e = skipped(lower, i); e != i) {
            i = e;
            continue;
        }
        const QChar c = lower.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && lower.mid(i, word.size()) == word && (i == 0 || !wordChar(lower.at(i - 1))) &&
                 (i + word.size() >= lower.size() || !wordChar(lower.at(i + word.size()))))
            return i;
        ++i;
    }
    return -1;
}

// The first top-level position of any of the words, or the text's end.
int firstOf(const QString& lower, std::initializer_list<const char*> words)
{
    int at = static_cast<int>(lower.size());
    for (const char* w : words)
        if (const int p = topLevel(lower, QLatin1String(w)); p >= 0)
            at = std::min(at, p);
    return at;
}

// Whether every bracket of the text (outside quotes and comments) is closed
// within it, none before it opens.
bool balanced(const QString& text)
{
    int depth = 0;
    for (int i = 0; i < text.size();) {
        if (const int e = skipped(text, i); e != i) {
            i = e;
            continue;
        }
        if (text.at(i) == QLatin1Char('('))
            ++depth;
        else if (text.at(i) == QLatin1Char(')') && --depth < 0)
            return false;
        ++i;
    }
    return depth == 0;
}

// The text ended so that what follows on a new line is read: a block comment
// left open is closed (a line comment ends with the line).
QString ended(const QString& text)
{
    bool open = false;
    for (int i = 0; i < text.size();) {
        const int e = skipped(text, i, &open);
        i = e == i ? i + 1 : e;
    }
    return open ? text + QStringLiteral("*/") : text;
}

}  // namespace

void FrameBounds(const PeriodRule& rule, const FrameValues& f, QString& start, QString& end)
{
    const auto yearText = [&](int month) { return QDate(f.year, month, 1); };
    switch (rule.conType) {
    case 0:
    case 2:
    case 4:
        start = pickerText(f.start, rule.dayStart);
        end = pickerText(f.end, rule.dayStart);
        return;
    case 1: {
        QDate s, e;
        if (f.period >= 1 && f.period <= 12) {
            s = yearText(f.period);
            e = s.addMonths(1).addDays(-1);
        } else if (f.period >= 101 && f.period <= 104) {
            s = yearText(3 * f.period - 302);
            e = s.addMonths(3).addDays(-1);
        } else if (f.period == 202 || f.period == 203) {
            s = yearText(f.period == 202 ? 1 : 7);
            e = s.addMonths(6).addDays(-1);
        } else {
            // The whole year, also when no period is chosen.
            s = yearText(1);
            e = QDate(f.year, 12, 31);
        }
        start = dayText(s) + QStringLiteral(" 00:00:00");
        end = dayText(e) + QStringLiteral(" 23:59:59");
        return;
    }
    case 3:
        start = dayText(QDate(f.monthFrom.year(), f.monthFrom.month(), 1)) + QStringLiteral(" 00:00:00");
        end = dayText(QDate(f.monthTo.year(), f.monthTo.month(), 1).addMonths(1).addDays(-1)) + QStringLiteral(" 23:59:59");
        return;
    case 5:
        start = dayText(yearText(1)) + QStringLiteral(" 00:00:00");
        end = dayText(QDate(f.year, 12, 31)) + QStringLiteral(" 23:59:59");
        return;
    case 6: {
        const int q = f.period >= 1 && f.period <= 4 ? f.period : (rule.today.month() - 1) / 3 + 1;
        const QDate s = yearText(3 * q - 2);
        start = dayText(s) + QStringLiteral(" 00:00:00");
        end = dayText(s.addMonths(3).addDays(-1)) + QStringLiteral(" 23:59:59");
        return;
    }
    default:
        start = end = QString();
    }
}

SqlPart AnniversaryCondition(const QString& column, const QDate& today, int days)
{
    QStringList marks;
    SqlPart p;
    for (int k = 0; k <= days; ++k) {
        const QDate d = today.addDays(k);
        p.params << d.toString(QStringLiteral("MM-dd"));
        marks << QStringLiteral("?");
        // Born on 29 February: remembered on 28 February of other years.
        if (d.month() == 2 && d.day() == 28 && !QDate::isLeapYear(d.year())) {
            p.params << QStringLiteral("02-29");
            marks << QStringLiteral("?");
        }
    }
    p.sql = QStringLiteral(" AND substr(%1, 6, 5) IN (%2)").arg(column, marks.join(QLatin1Char(',')));
    return p;
}

SqlPart PeriodCondition(const PeriodRule& rule, const FrameValues& frame)
{
    const QString f = rule.dateCode.trimmed();
    if (rule.conType < 0 || rule.conType > 6 || !db::sql::IsIdentifier(f.section(QLatin1Char('.'), -1)) ||
        (f.contains(QLatin1Char('.')) && !db::sql::IsIdentifier(f.section(QLatin1Char('.'), 0, 0))))
        return {};
    const int tip = rule.tipDays == 0 ? 30 : rule.tipDays;
    const QString lower = f.toLower();
    if (lower == QLatin1String("birthday") || lower == QLatin1String("comday"))
        return AnniversaryCondition(f, rule.today, tip);
    QString start, end;
    FrameBounds(rule, frame, start, end);
    switch (rule.conType) {
    case 0:
    case 2:
    case 4: {
        const QDateTime e = QDateTime::fromString(end, kStored);
        if (lower == QLatin1String("enddate"))
            return {QStringLiteral(" AND %1 <= ?").arg(f), {e.addDays(tip).toString(kStored)}};
        return between(f, start, rule.isTip ? e.addDays(tip).toString(kStored) : end);
    }
    case 3:
        return {QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(f),
                {frame.monthFrom.year() * 100 + frame.monthFrom.month(), frame.monthTo.year() * 100 + frame.monthTo.month()}};
    case 5:
        if (lower.endsWith(QLatin1String("year")))
            return {QStringLiteral(" AND %1 = ?").arg(f), {frame.year}};
        return between(f, start, end);
    default:
        // A year frame: a year column compares with the year, a date column
        // with the chosen period. Without a chosen period there is none.
        if (rule.conType == 1 && frame.period == 0)
            return {};
        if (lower.endsWith(QLatin1String("year")))
            return {QStringLiteral(" AND %1 = ?").arg(f), {frame.year}};
        return between(f, start, end);
    }
}

SqlPart DateCondition(const PeriodRule& rule, const FrameValues& frame, const SqlPart& fields)
{
    if (rule.conType == 1 && frame.period == 0)
        return {};
    return PeriodCondition(rule, frame) + fields;
}

SqlPart BarcodeRangeCondition(const QString& barcode)
{
    return {QStringLiteral(" AND CusText1 <= ? AND CusText2 >= ?"), {barcode, barcode}};
}

SqlPart FieldCondition(const QString& column, const QString& value, bool like)
{
    if (value.isEmpty() || value == QStringLiteral("所有") || !db::sql::IsIdentifier(column))
        return {};
    if (value.contains(QLatin1Char(';'))) {
        // Alternatives, each found anywhere in the column; an empty one finds
        // every value that is there.
        SqlPart any;
        QStringList tests;
        for (const QString& part : value.split(QLatin1Char(';'))) {
            tests << QStringLiteral("%1 LIKE %2").arg(column, db::sql::LikeEscaped());
            any.params << db::sql::ContainsPattern(part);
        }
        if (!tests.isEmpty())
            any.sql = QStringLiteral(" AND (%1)").arg(tests.join(QStringLiteral(" OR ")));
        return any;
    }
    if (like)
        return ContainsCondition(column, value);
    return {QStringLiteral(" AND %1 = ?").arg(column), {value}};
}

SqlPart ContainsCondition(const QString& column, const QString& value)
{
    if (!db::sql::IsIdentifier(column))
        return {};
    return {QStringLiteral(" AND %1 LIKE %2").arg(column, db::sql::LikeEscaped()), {db::sql::ContainsPattern(value)}};
}

namespace {

// One select of the statement with the conditions joined to its WHERE; its
// own condition is one term, so that an OR in it lets nothing escape them.
QString withConditions(const QString& select, const QString& cond)
{
    const QString lower = select.toLower();
    const int tail = firstOf(lower, {"group by", "having", "window"});
    const int where = topLevel(lower.left(tail), QStringLiteral("where"));
    const QString rest = select.mid(tail).trimmed();
    QString sql;
    if (where < 0) {
        sql = ended(select.left(tail).trimmed()) + QStringLiteral("\nWHERE 1=1 ") + cond;
    } else {
        const QString own = select.mid(where + 5, tail - where - 5).trimmed();
        // A condition whose brackets do not pair stays as it is and fails as it would.
        sql = balanced(own) ? select.left(where + 5) + QStringLiteral(" (") + ended(own) + QStringLiteral("\n)\n") + cond
                            : ended(select.left(tail).trimmed()) + QStringLiteral("\n") + cond;
    }
    return rest.isEmpty() ? sql : sql + QLatin1Char('\n') + ended(rest);
}

}  // namespace

SqlPart ComposeReportSql(const QString& stored, const SqlPart& conditions, const QString& userSort)
{
    const QString lower = stored.toLower();
    // The sort and the row limit apply to the whole statement, all its selects.
    const int end = firstOf(lower, {"order by", "limit"});
    const int order = topLevel(lower, QStringLiteral("order by"));
    QString rest = stored.mid(end);
    if (!userSort.trimmed().isEmpty()) {
        // The user's sort goes first; the stored one (which ends in a unique key)
        // orders what it leaves tied. Each part starts on a line of its own, so
        // that no comment of the stored text takes in what follows.
        rest = order == end ? userSort.trimmed() + QStringLiteral(",\n") + ended(stored.mid(order + 8).trimmed())
                            : userSort.trimmed() + QLatin1Char('\n') + rest;
    }
    const QString cond = conditions.sql.trimmed();
    SqlPart composed;
    if (cond.isEmpty()) {
        composed.sql = ended(stored.left(end).trimmed());
    } else {
        // Every select of a compound statement takes the conditions.
        const QString body = lower.left(end);
        int from = 0;
        while (from <= body.size()) {
            int next = firstOf(body.mid(from), {"union", "intersect", "except"});
            next = next < body.size() - from ? from + next : static_cast<int>(body.size());
            composed.sql += withConditions(stored.mid(from, next - from).trimmed(), cond);
            composed.params += conditions.params;
            if (next >= body.size())
                break;
            int after = next + (body.mid(next, 5) == QLatin1String("union") ? 5 : body.mid(next, 6) == QLatin1String("except") ? 6 : 9);
            int word = after;
            while (word < body.size() && body.at(word).isSpace())
                ++word;
            if (body.mid(word, 3) == QLatin1String("all") && (word + 3 >= body.size() || !wordChar(body.at(word + 3))))
                after = word + 3;
            composed.sql += QLatin1Char('\n') + stored.mid(next, after - next).trimmed() + QLatin1Char('\n');
            from = after;
        }
    }
    rest = rest.trimmed();
    if (!rest.isEmpty())
        composed.sql += QLatin1Char('\n') + rest;
    return composed;
}

void WithholdCost(db::Recordset& rs, int gridType)
{
    if (MaySeeCost())
        return;
    for (int c = 0; c < rs.FieldCount(); ++c)
        if (IsCostColumn(gridType, rs.FieldName(c)))
            rs.ClearField(c);
}

namespace {

const QStringList& groupKeyedTables()
{
    static const QStringList t{QStringLiteral("pub_customer"), QStringLiteral("equipment"),   QStringLiteral("member"),
                               QStringLiteral("htb"),          QStringLiteral("rs_employee"), QStringLiteral("pub_cjb")};
    return t;
}

}  // namespace

QString GetGroupRestriction(const QString& table)
{
    if (!groupKeyedTables().contains(table.toLower()))
        return {};
    return GetDataPermFilter(table, QStringLiteral("GroupID"));
}

QHash<QString, QString> GroupRestrictions()
{
    QHash<QString, QString> rights;
    for (const QString& t : groupKeyedTables())
        if (const QString r = GetGroupRestriction(t); !r.isEmpty())
            rights.insert(t, r);
    return rights;
}

}  // namespace reports
