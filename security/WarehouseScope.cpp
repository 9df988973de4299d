#include "security/WarehouseScope.h"

#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Dialect.h"
#include "platform/db/Statements.h"

#include <QRegularExpression>
#include <QSet>
#include <QVariantList>

#include <utility>

const QStringList& WarehouseLineTables()
{
    static const QStringList t{QStringLiteral("JXC_IOCKCJB"), QStringLiteral("JXC_IOCKCJBEx"), QStringLiteral("JXC_OrderCJB"),
                               QStringLiteral("JXC_CKCJB"),   QStringLiteral("JXC_CKCJBPH"),   QStringLiteral("SC_FYDetail"),
                               QStringLiteral("SC_JGDetail"), QStringLiteral("SC_YSDetail"),   QStringLiteral("Hotel_XFMX")};
    return t;
}

const QStringList& WarehouseHeadTables()
{
    static const QStringList t{QStringLiteral("JXC_IOCK"),  QStringLiteral("JXC_Order"),   QStringLiteral("JXC_SFB"),
                               QStringLiteral("JXC_SQD"),   QStringLiteral("SC_FYD"),      QStringLiteral("SC_JGD"),
                               QStringLiteral("SC_JHD"),    QStringLiteral("SC_YSD"),      QStringLiteral("CW_Cert"),
                               QStringLiteral("Hotel"),     QStringLiteral("Hotel_BKKD"),  QStringLiteral("Hotel_Order"),
                               QStringLiteral("Hotel_SFB"), QStringLiteral("Hotel_YJGL"),  QStringLiteral("CY_Table"),
                               QStringLiteral("YL_SP")};
    return t;
}

namespace {

// Views read as views of views at most this deep.
constexpr int kViewDepth = 8;

QSet<QString> lowerSet(const QStringList& names)
{
    QSet<QString> s;
    for (const QString& n : names)
        s.insert(n.toLower());
    return s;
}

bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// The end of the text quoted by s[i] (a doubled quote stays inside).
int quotedEnd(const QString& s, int i, QChar close)
{
    for (int j = i + 1; j < s.size(); ++j) {
        if (s.at(j) != close)
            continue;
        if (close != QLatin1Char(']') && j + 1 < s.size() && s.at(j + 1) == close) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return static_cast<int>(s.size());
}

// The end of a comment starting at i, or i when none starts there.
int commentEnd(const QString& s, int i)
{
    if (s.mid(i, 2) == QLatin1String("--")) {
        const auto e = s.indexOf(QLatin1Char('\n'), i);
        return e < 0 ? static_cast<int>(s.size()) : static_cast<int>(e);
    }
    if (s.mid(i, 2) == QLatin1String("/*")) {
        const auto e = s.indexOf(QLatin1String("*/"), i + 2);
        return e < 0 ? static_cast<int>(s.size()) : static_cast<int>(e) + 2;
    }
    return i;
}

int skipBlank(const QString& s, int i)
{
    for (;;) {
        while (i < s.size() && s.at(i).isSpace())
            ++i;
        const int c = commentEnd(s, i);
        if (c == i)
            return i;
        i = c;
    }
}

// One part of a name as written ("JXC_IOCK", "\"jxc_iock\"", "[JXC_IOCK]") and
// its unquoted lower-case form; the end of the part, or i when none starts there.
int readPart(const QString& s, int i, QString& text, QString& name)
{
    if (i >= s.size())
        return i;
    const QChar c = s.at(i);
    int end = i;
    if (c == QLatin1Char('"') || c == QLatin1Char('[')) {
        end = quotedEnd(s, i, c == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char(']'));
        text = s.mid(i, end - i);
        name = text.mid(1, text.size() - 2).toLower();
        return end;
    }
    if (!identStart(c))
        return i;
    while (end < s.size() && identChar(s.at(end)))
        ++end;
    text = s.mid(i, end - i);
    name = text.toLower();
    return end;
}

// Words that end the FROM clause of their level, or start another clause.
const QSet<QString>& clauseWords()
{
    static const QSet<QString> w{QStringLiteral("select"), QStringLiteral("where"),     QStringLiteral("group"),
                                 QStringLiteral("having"), QStringLiteral("order"),     QStringLiteral("limit"),
                                 QStringLiteral("offset"), QStringLiteral("union"),     QStringLiteral("intersect"),
                                 QStringLiteral("except"), QStringLiteral("window"),    QStringLiteral("set"),
                                 QStringLiteral("values"), QStringLiteral("returning"), QStringLiteral("into"),
                                 QStringLiteral("fetch"),  QStringLiteral("for"),       QStringLiteral("update")};
    return w;
}

// Words that cannot be a table's alias.
const QSet<QString>& notAlias()
{
    static const QSet<QString> w = [] {
        QSet<QString> s = clauseWords();
        for (const char* k : {"from", "join", "inner", "left", "right", "full", "cross", "natural", "outer", "on", "using",
                              "and", "or", "not", "then", "when", "else", "end", "as", "lateral"})
            s.insert(QLatin1String(k));
        return s;
    }();
    return w;
}

}  // namespace

WarehouseScope::WarehouseScope(db::Connection& conn, std::optional<QList<int>> ids) : mConn(conn), mIds(std::move(ids))
{
}

std::optional<QString> WarehouseScope::Apply(const QString& sql)
{
    if (!Narrows())
        return sql;
    if (!makeConditions())
        return std::nullopt;
    return apply(sql, 0);
}

bool WarehouseScope::makeConditions()
{
    if (!mLineCondition.isEmpty())
        return true;
    if (mIds->isEmpty()) {
        // The right could not be read: no row of any warehouse, nor of none.
        mLineCondition = mHeadCondition = QStringLiteral("1=0");
        return true;
    }
    // The names stand in the text as literals, so that the server plans the
    // narrowed tables as it plans a plain condition.
    QVariantList ids;
    for (int id : *mIds)
        ids << id;
    auto rs = mConn.OpenRecordset(QStringLiteral("SELECT Name FROM JXC_CK WHERE ID IN (%1)").arg(db::sql::Marks(ids.size())), ids);
    if (!rs) {
        WriteErrLog(errlog::kSystem, QStringLiteral("WarehouseScope"), QStringLiteral("JXC_CK"), mConn.LastErrorText());
        return false;
    }
    QVariantList names;
    for (; !rs->Eof(); rs->MoveNext())
        if (!rs->Text(QStringLiteral("Name")).isEmpty())
            names << rs->Text(QStringLiteral("Name"));
    const QString list = names.isEmpty() ? QString() : db::Inlined(mConn, db::sql::Marks(names.size()), names);
    const auto in = [&list](const QString& column) {
        return list.isEmpty() ? QStringLiteral("1=0") : QStringLiteral("%1 IN (%2)").arg(column, list);
    };
    mLineCondition = QStringLiteral("(%1 OR COALESCE(CKName, '') = '')").arg(in(QStringLiteral("CKName")));
    mHeadCondition = QStringLiteral("(%1 OR %2 OR (COALESCE(InCK, '') = '' AND COALESCE(OutCK, '') = ''))")
                         .arg(in(QStringLiteral("InCK")), in(QStringLiteral("OutCK")));
    return true;
}

bool WarehouseScope::loadViews()
{
    if (mViewsLoaded)
        return true;
    const QString query = mConn.isServer()
        ? QStringLiteral("SELECT viewname AS Name, definition AS Body FROM pg_views WHERE schemaname = current_schema()")
        : QStringLiteral("SELECT name AS Name, sql AS Body FROM sqlite_master WHERE type = 'view'");
    auto rs = mConn.OpenRecordset(query);
    if (!rs) {
        WriteErrLog(errlog::kSystem, QStringLiteral("WarehouseScope"), query, mConn.LastErrorText());
        return false;
    }
    // The file database keeps the statement that made the view.
    static const QRegularExpression head(
        QStringLiteral("^\\s*create\\s+(?:temp\\w*\\s+)?view\\s+(?:if\\s+not\\s+exists\\s+)?\\S+\\s+as\\s"),
        QRegularExpression::CaseInsensitiveOption);
    for (; !rs->Eof(); rs->MoveNext()) {
        QString body = rs->Text(QStringLiteral("Body")).trimmed();
        if (!mConn.isServer()) {
            const QRegularExpressionMatch m = head.match(body);
            body = m.hasMatch() ? body.mid(m.capturedEnd()) : QString();
        }
        while (body.endsWith(QLatin1Char(';')))
            body.chop(1);
        mViewBodies.insert(rs->Text(QStringLiteral("Name")).toLower(), body);
    }
    mViewsLoaded = true;
    return true;
}

std::optional<QString> WarehouseScope::narrowedView(const QString& lowerName, int depth)
{
    if (const auto it = mNarrowed.constFind(lowerName); it != mNarrowed.constEnd())
        return *it;
    if (!loadViews())
        return std::nullopt;
    const auto body = mViewBodies.constFind(lowerName);
    if (body == mViewBodies.constEnd()) {
        mNarrowed.insert(lowerName, QString());
        return QString();
    }
    if (body->isEmpty() || depth >= kViewDepth) {
        WriteErrLog(errlog::kSystem, QStringLiteral("WarehouseScope"), lowerName, QStringLiteral("view definition not readable"));
        return std::nullopt;
    }
    const std::optional<QString> narrowed = apply(*body, depth + 1);
    if (!narrowed)
        return std::nullopt;
    // A view that reads no warehouse's rows stays as it is.
    const QString result = *narrowed == *body ? QString() : *narrowed;
    mNarrowed.insert(lowerName, result);
    return result;
}

std::optional<QString> WarehouseScope::apply(const QString& s, int depth)
{
    static const QSet<QString> lines = lowerSet(WarehouseLineTables());
    static const QSet<QString> heads = lowerSet(WarehouseHeadTables());
    QString out;
    out.reserve(s.size());
    // The clause each bracket level is in, and the token before the current one.
    QList<QString> clause{QString()};
    QString previous;
    // Whether the token after `previous` stands where a FROM clause names a table.
    const auto tablePlace = [&] {
        return previous == QLatin1String("from") || previous == QLatin1String("join")
               || ((previous == QLatin1String(",") || previous == QLatin1String("(")) && clause.last() == QLatin1String("from"));
    };
    const int n = static_cast<int>(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'')) {
            const int e = quotedEnd(s, i, c);
            out += s.mid(i, e - i);
            previous = QStringLiteral("'");
            i = e;
            continue;
        }
        if (const int e = commentEnd(s, i); e != i) {
            out += s.mid(i, e - i);
            i = e;
            continue;
        }
        if (c.isSpace()) {
            out += c;
            ++i;
            continue;
        }
        if (c.isDigit()) {
            int e = i;
            while (e < n && (identChar(s.at(e)) || s.at(e) == QLatin1Char('.')))
                ++e;
            out += s.mid(i, e - i);
            previous = QStringLiteral("0");
            i = e;
            continue;
        }
        QString text, name;
        int e = readPart(s, i, text, name);
        if (e == i) {
            // Punctuation: a bracket opened right after FROM, JOIN or a comma of
            // the FROM clause groups tables; another one holds an expression or a query.
            if (c == QLatin1Char('('))
                clause.append(tablePlace() ? QStringLiteral("from") : QString());
            else if (c == QLatin1Char(')') && clause.size() > 1)
                clause.removeLast();
            out += c;
            previous = QString(c);
            ++i;
            continue;
        }
        // A name with its qualifiers: "t", "main.t", "h.Code".
        QStringList parts{text};
        QString last = name;
        const bool quoted = text.startsWith(QLatin1Char('"')) || text.startsWith(QLatin1Char('['));
        while (e < n && s.at(e) == QLatin1Char('.')) {
            QString partText, partName;
            const int pe = readPart(s, e + 1, partText, partName);
            if (pe == e + 1)
                break;
            parts << partText;
            last = partName;
            e = pe;
        }
        const QString chain = s.mid(i, e - i);
        i = e;
        const int next = skipBlank(s, e);
        const bool relation = tablePlace() && parts.size() <= 2 && !(next < n && (s.at(next) == QLatin1Char('(') || s.at(next) == QLatin1Char('.')));
        if (parts.size() == 1 && !quoted) {
            // A key word moves the clause of its level.
            if (name == QLatin1String("from") || clauseWords().contains(name))
                clause.last() = name;
            previous = name;
        } else {
            previous = QStringLiteral("name");
        }
        QString source;
        if (relation) {
            if (lines.contains(last))
                source = QStringLiteral("(SELECT * FROM %1 WHERE %2)").arg(chain, mLineCondition);
            else if (heads.contains(last))
                source = QStringLiteral("(SELECT * FROM %1 WHERE %2)").arg(chain, mHeadCondition);
            else if (const std::optional<QString> view = narrowedView(last, depth); !view)
                return std::nullopt;
            else if (!view->isEmpty())
                source = QLatin1Char('(') + *view + QLatin1Char(')');
        }
        if (source.isEmpty()) {
            out += chain;
            continue;
        }
        out += source;
        // Without an alias the rows keep the table's name, for the columns it qualifies.
        QString aliasText, aliasName;
        const bool alias = readPart(s, next, aliasText, aliasName) != next
                           && (aliasText.startsWith(QLatin1Char('"')) || !notAlias().contains(aliasName) || aliasName == QLatin1String("as"));
        if (!alias)
            out += QLatin1Char(' ') + parts.last();
        previous = QStringLiteral("name");
    }
    return out;
}
