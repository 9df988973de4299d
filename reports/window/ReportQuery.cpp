#include "reports/window/ReportQuery.h"

#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "security/CostRight.h"
#include "security/DataPermission.h"

#include <QStringList>
#include <QTime>

namespace reports {

namespace sqltext = db::sqltext;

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

// Text without the ASCII blanks around it (any other character may be part
// of a name).
QString trimmedBlank(const QString& s)
{
    qsizetype from = 0, to = s.size();
    while (from < to && sqltext::blank(s.at(from)))
        ++from;
    while (to > from && sqltext::blank(s.at(to - 1)))
        --to;
    return s.mid(from, to - from);
}

// The stored statement as its database reads it: its tokens but blanks and
// comments, each with the depth of the brackets it stands in.
class StoredStatement {
public:
    StoredStatement(const QString& text, bool server) : mText(text), mServer(server)
    {
        if (const std::optional<QString> why = sqltext::unreadable(sqltext::ended(text, server), server)) {
            mRefusal = *why;
            return;
        }
        int depth = 0;
        for (int i = 0; i < text.size();) {
            const sqltext::Token t = sqltext::next(text, i, server);
            if (t.kind != sqltext::Kind::Blank && t.kind != sqltext::Kind::Comment) {
                const QChar c = text.at(i);
                if (c == QLatin1Char(')') && t.kind == sqltext::Kind::Symbol && --depth < 0)
                    break;
                mItems.append({i, t.end, depth, t.kind == sqltext::Kind::Word ? text.mid(i, t.end - i).toLower() : QString(),
                               t.kind == sqltext::Kind::Word || t.kind == sqltext::Kind::Name});
                if (c == QLatin1Char('(') && t.kind == sqltext::Kind::Symbol)
                    ++depth;
            }
            i = t.end;
        }
        if (depth != 0)
            mRefusal = QStringLiteral("括号不成对");
    }

    // Why the statement cannot take conditions as a whole; empty when it can.
    const QString& Refusal() const { return mRefusal; }
    int Count() const { return static_cast<int>(mItems.size()); }
    // Where the item starts in the text; the text's end past the last.
    int Begin(int item) const { return item < Count() ? mItems.at(item).begin : static_cast<int>(mText.size()); }
    int End(int item) const { return mItems.at(item).end; }
    const QString& Word(int item) const { return mItems.at(item).word; }
    // The first item from `from` before `to` outside brackets where one of
    // the clauses starts (each a key word, or two); `to` when none does.
    int Find(int from, int to, std::initializer_list<std::initializer_list<const char*>> clauses) const
    {
        for (int k = from; k < to; ++k) {
            if (mItems.at(k).depth != 0)
                continue;
            for (const auto& words : clauses)
                if (startsClause(k, to, words))
                    return k;
        }
        return to;
    }

private:
    struct Item {
        int begin;
        int end;
        int depth;
        QString word;  // a plain word in lower case; empty for any other token
        bool name;     // a plain or quoted name
    };

    bool startsClause(int k, int to, std::initializer_list<const char*> words) const
    {
        int at = k;
        for (const char* w : words) {
            if (at >= to || mItems.at(at).word != QLatin1String(w))
                return false;
            ++at;
        }
        // The file database reads WINDOW as a clause only as "WINDOW name AS".
        if (!mServer && mItems.at(k).word == QLatin1String("window"))
            return at + 1 < to && mItems.at(at).name && mItems.at(at + 1).word == QLatin1String("as");
        return true;
    }

    const QString& mText;
    bool mServer;
    QList<Item> mItems;
    QString mRefusal;
};

// One select of the statement (its items from `from` before `to`, its text
// from `begin` to `end`) with the conditions joined to its WHERE; its own
// condition is one term, so that an OR in it lets nothing escape them.
QString withConditions(const QString& stored, const StoredStatement& st, bool server, int from, int to, int begin,
                       int end, const QString& cond)
{
    const int tailItem = st.Find(from, to, {{"group", "by"}, {"having"}, {"window"}});
    const int tail = tailItem < to ? st.Begin(tailItem) : end;
    const int where = st.Find(from, tailItem, {{"where"}});
    const QString rest = trimmedBlank(stored.mid(tail, end - tail));
    QString sql;
    if (where >= tailItem) {
        sql = sqltext::ended(trimmedBlank(stored.mid(begin, tail - begin)), server) + QStringLiteral("\nWHERE 1=1 ") + cond;
    } else {
        const int own = st.End(where);
        sql = trimmedBlank(stored.mid(begin, own - begin)) + QStringLiteral(" (")
              + sqltext::ended(trimmedBlank(stored.mid(own, tail - own)), server) + QStringLiteral("\n)\n") + cond;
    }
    return rest.isEmpty() ? sql : sql + QLatin1Char('\n') + sqltext::ended(rest, server);
}

}  // namespace

std::optional<SqlPart> ComposeReportSql(const QString& stored, const SqlPart& conditions, bool server,
                                        const QString& userSort, QString* refusal)
{
    const StoredStatement st(stored, server);
    if (!st.Refusal().isEmpty()) {
        if (refusal)
            *refusal = QStringLiteral("报表语句的写法（%1）无法按查询条件和数据权限读取").arg(st.Refusal());
        return std::nullopt;
    }
    const int all = st.Count();
    // The sort and the row limit apply to the whole statement, all its selects.
    const int endItem = st.Find(0, all, {{"order", "by"}, {"limit"}});
    const int end = st.Begin(endItem);
    const int order = st.Find(0, all, {{"order", "by"}});
    QString rest = stored.mid(end);
    if (!userSort.trimmed().isEmpty()) {
        // The user's sort goes first; the stored one (which ends in a unique key)
        // orders what it leaves tied. Each part starts on a line of its own, so
        // that no comment of the stored text takes in what follows.
        rest = order < all && order == endItem
                   ? userSort.trimmed() + QStringLiteral(",\n") + sqltext::ended(trimmedBlank(stored.mid(st.End(order + 1))), server)
                   : userSort.trimmed() + QLatin1Char('\n') + rest;
    }
    const QString cond = conditions.sql.trimmed();
    SqlPart composed;
    if (cond.isEmpty()) {
        composed.sql = sqltext::ended(trimmedBlank(stored.left(end)), server);
    } else {
        // Every select of a compound statement takes the conditions.
        int from = 0, begin = 0;
        for (;;) {
            const int next = st.Find(from, endItem, {{"union"}, {"intersect"}, {"except"}});
            composed.sql += withConditions(stored, st, server, from, next, begin, st.Begin(next), cond);
            composed.params += conditions.params;
            if (next >= endItem)
                break;
            int after = next + 1;
            if (after < endItem && (st.Word(after) == QLatin1String("all") || st.Word(after) == QLatin1String("distinct")))
                ++after;
            begin = st.End(after - 1);
            composed.sql += QLatin1Char('\n') + trimmedBlank(stored.mid(st.Begin(next), begin - st.Begin(next))) + QLatin1Char('\n');
            from = after;
        }
    }
    rest = trimmedBlank(rest);
    if (!rest.isEmpty())
        composed.sql += QLatin1Char('\n') + rest;
    // What a caller puts after the statement is not read into its last comment.
    if (sqltext::endsInLineComment(composed.sql, server))
        composed.sql += QLatin1Char('\n');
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
