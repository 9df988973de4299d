#include "security/WarehouseScope.h"

#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Dialect.h"
#include "platform/db/Statements.h"
#include "security/DataPermission.h"

#include <QRegularExpression>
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

const QStringList& ReferencedBillTables()
{
    static const QStringList t{QStringLiteral("JXC_IOCK"), QStringLiteral("JXC_Order"), QStringLiteral("JXC_SQD")};
    return t;
}

QStringList WholeShopColumns(const QString& table)
{
    const QString t = table.toLower();
    if (t == QLatin1String("pub_customer") || t == QLatin1String("pub_vender"))
        return {QStringLiteral("TotalJE"), QStringLiteral("TotalYSFMoney"), QStringLiteral("TotalWSFMoney")};
    return {};
}

QStringList WithheldWholeShopColumns(const QString& table)
{
    return PermittedWarehouseIds() ? WholeShopColumns(table) : QStringList();
}

using namespace db::sqltext;

namespace {

// Views read as views of views at most this deep.
constexpr int kViewDepth = 8;

const QString kMoneyHead = QStringLiteral("jxc_sfb");
// The money lines' states and the money bills' shares, worked out once for a
// statement that reads them.
const QString kLines = QStringLiteral("wscope_lines");
const QString kShares = QStringLiteral("wscope_shares");
const QString kMoneyLines = QStringLiteral("jxc_sfdetail");
// The amounts of a money bill that go with the share of its lines that count.
const QStringList kMoneyAmounts{QStringLiteral("totalprice"), QStringLiteral("yusfk"),  QStringLiteral("realsfmoney"),
                                QStringLiteral("ysfmoney"),   QStringLiteral("ytmoney"), QStringLiteral("totaljf")};

QSet<QString> lowerSet(const QStringList& names)
{
    QSet<QString> s;
    for (const QString& n : names)
        s.insert(n.toLower());
    return s;
}

// A view's query without the blanks and semicolons around it.
QString selectOf(const QString& definition)
{
    QString body = definition.trimmed();
    while (body.endsWith(QLatin1Char(';')))
        body.chop(1);
    return body;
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

// Clause words that may also name a relation's alias where one stands (after
// a FROM item or its AS): on the server SET, VALUES and UPDATE, which start
// no clause there; on the file database WINDOW, OFFSET, FETCH and FOR (only
// WINDOW starts a clause there, as "WINDOW name AS (").
bool aliasWord(const QString& word, bool server, const QString& nextWord, const QString& afterNext)
{
    if (server)
        return word == QLatin1String("set") || word == QLatin1String("values") || word == QLatin1String("update");
    if (word == QLatin1String("window"))
        return nextWord.isEmpty() || afterNext != QLatin1String("as");
    return word == QLatin1String("offset") || word == QLatin1String("fetch") || word == QLatin1String("for");
}

// Whether a word starts a query where a FROM clause names a table: SELECT,
// and VALUES before its rows (otherwise it names a relation).
bool startsQuery(const QString& word, bool beforeBracket)
{
    return word == QLatin1String("select") || (word == QLatin1String("values") && beforeBracket);
}

// Words after which TABLE starts a query ("TABLE t" reads as "SELECT * FROM t").
const QSet<QString>& queryStarts()
{
    static const QSet<QString> w{QString(),          QStringLiteral("("),   QStringLiteral("union"),
                                 QStringLiteral("intersect"), QStringLiteral("except"), QStringLiteral("all"),
                                 QStringLiteral("distinct"),  QStringLiteral("as")};
    return w;
}

// Catalogue relations that hold values of the tables' rows.
bool holdsSamples(const QString& name)
{
    return name.startsWith(QLatin1String("pg_statistic")) || name.startsWith(QLatin1String("pg_stats"))
           || name.startsWith(QLatin1String("sqlite_stat"));
}

// The statement with `definitions` ("name AS (…), …") among the common table
// expressions of its query: before a statement a WITH may lead, or before
// its first SELECT or VALUES outside brackets (CREATE … AS SELECT), or
// first in a WITH there; nullopt when it has no such place.
std::optional<QString> withQuery(const QString& s, const QString& definitions, bool server)
{
    static const QSet<QString> leads{QStringLiteral("select"), QStringLiteral("values"), QStringLiteral("insert"),
                                     QStringLiteral("update"), QStringLiteral("delete"), QStringLiteral("replace")};
    const int n = static_cast<int>(s.size());
    int depth = 0;
    bool first = true;
    for (int i = 0; i < n;) {
        const Token t = db::sqltext::next(s, i, server);
        if (t.kind == Kind::Unclosed)
            return std::nullopt;
        if (t.kind == Kind::Blank || t.kind == Kind::Comment) {
            i = t.end;
            continue;
        }
        if (t.kind != Kind::Word) {
            if (s.at(i) == QLatin1Char('('))
                ++depth;
            else if (s.at(i) == QLatin1Char(')'))
                --depth;
            first = false;
            i = t.end;
            continue;
        }
        QString text, word;
        const int e = readPart(s, i, server, text, word);
        if (depth == 0 && word == QLatin1String("with")) {
            // First in the list, after RECURSIVE when it is there.
            int at = e;
            QString nextText, next;
            const int k = skipBlank(s, e, server);
            if (readPart(s, k, server, nextText, next) != k && next == QLatin1String("recursive"))
                at = k + static_cast<int>(nextText.size());
            return s.left(at) + QLatin1Char(' ') + definitions + QLatin1Char(',') + s.mid(at);
        }
        if (depth == 0 && (word == QLatin1String("select") || word == QLatin1String("values") || (first && leads.contains(word))))
            return s.left(i) + QStringLiteral("WITH ") + definitions + QLatin1Char(' ') + s.mid(i);
        first = false;
        i = e;
    }
    return std::nullopt;
}

}  // namespace

WarehouseScope::WarehouseScope(db::Connection& conn, std::optional<QList<int>> ids) : mConn(conn), mIds(std::move(ids))
{
}

void WarehouseScope::NarrowRows(const QHash<QString, QString>& conditions)
{
    mRowConditions.clear();
    for (auto it = conditions.constBegin(); it != conditions.constEnd(); ++it)
        mRowConditions.insert(it.key().toLower(), it.value());
    // Views read before are read anew.
    mNarrowed.clear();
}

std::nullopt_t WarehouseScope::refuse(const QString& what, const QString& sql)
{
    mRefusal = QStringLiteral("报表语句的写法（") + what + QStringLiteral("）无法按数据权限读取");
    WriteErrLog(errlog::kSystem, QStringLiteral("WarehouseScope"), sql, mRefusal);
    return std::nullopt;
}

bool WarehouseScope::makeConditions()
{
    if (mConditions)
        return true;
    // With rights that could not be read the list stays empty: no row of any
    // warehouse, nor of none.
    if (!mIds->isEmpty()) {
        // The names stand in the text as literals, so that the server plans the
        // narrowed tables as it plans a plain condition.
        QVariantList ids;
        for (int id : *mIds)
            ids << id;
        auto rs = mConn.OpenRecordset(QStringLiteral("SELECT Name FROM JXC_CK WHERE ID IN (%1)").arg(db::sql::Marks(ids.size())),
                                      ids);
        if (!rs) {
            WriteErrLog(errlog::kSystem, QStringLiteral("WarehouseScope"), QStringLiteral("JXC_CK"), mConn.LastErrorText());
            return false;
        }
        QVariantList names;
        for (; !rs->Eof(); rs->MoveNext())
            if (!rs->Text(QStringLiteral("Name")).isEmpty())
                names << rs->Text(QStringLiteral("Name"));
        mList = names.isEmpty() ? QString() : db::Inlined(mConn, db::sql::Marks(names.size()), names);
    }
    mConditions = true;
    return true;
}

namespace {

// The conditions of the narrowed rows, over the permitted names `list`.
struct Conditions {
    const QString& list;
    bool none;  // the rights could not be read

    QString in(const QString& column) const
    {
        return list.isEmpty() ? QStringLiteral("1=0") : QStringLiteral("%1 IN (%2)").arg(column, list);
    }
    QString line() const
    {
        return none ? QStringLiteral("1=0") : QStringLiteral("(%1 OR COALESCE(CKName, '') = '')").arg(in(QStringLiteral("CKName")));
    }
    QString permittedHead(const QString& alias) const
    {
        return QStringLiteral("(%1 OR %2)").arg(in(alias + QStringLiteral("InCK")), in(alias + QStringLiteral("OutCK")));
    }
    static QString named(const QString& alias)
    {
        return QStringLiteral("(COALESCE(%1InCK, '') <> '' OR COALESCE(%1OutCK, '') <> '')").arg(alias);
    }
    QString head() const
    {
        return none ? QStringLiteral("1=0")
                    : QStringLiteral("(%1 OR %2 OR (COALESCE(InCK, '') = '' AND COALESCE(OutCK, '') = ''))")
                          .arg(in(QStringLiteral("InCK")), in(QStringLiteral("OutCK")));
    }
    // Whether any of the bills the money line settles, joined as i_, o_
    // and q_ (JXC_IOCK, JXC_Order, JXC_SQD by code), names a permitted
    // warehouse (`permitted`) or any warehouse.
    QString settles(bool permitted) const
    {
        QStringList any;
        for (const QString& alias : kSettledAliases)
            any << (permitted ? permittedHead(alias + QLatin1Char('.')) : named(alias + QLatin1Char('.')));
        return QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    // The joins of the bills the money line `d` settles (codes are unique in each table).
    static QString settledJoins(const QString& d)
    {
        QStringList joins;
        for (int i = 0; i < ReferencedBillTables().size(); ++i)
            joins << QStringLiteral("LEFT JOIN %1 %2 ON %2.Code = %3.RelBillCode").arg(ReferencedBillTables().at(i), kSettledAliases.at(i), d);
        return joins.join(QLatin1Char(' '));
    }
    // 2 when the bill the money line settles names a permitted warehouse, 1
    // when it names another, 0 when it names none or is not there.
    QString settledState() const
    {
        return QStringLiteral("CASE WHEN %1 THEN 2 WHEN %2 THEN 1 ELSE 0 END").arg(settles(true), settles(false));
    }
    // The money lines with the state of the bills they settle (s_) and
    // their amounts (m_), and per money bill its lines by that state: how
    // many and how much in all (n_, t_), of those settling a permitted
    // warehouse's bill (n2_, c2_), and of those settling none that names one
    // (n0_, c0_), which count when the money bill itself names a permitted
    // warehouse. Worked out once for a statement, as the common table
    // expression kShares: the file database sums the lines in one pass in
    // their bills' order (ix_JXC_SFDetail_Share); the server, which plans
    // that pass worse, keeps the lines aside first as kLines.
    QString shares(bool server) const
    {
        const QString lines = QStringLiteral("SELECT d_.BillCode, COALESCE(d_.BCSFMoney, 0) AS m_, %1 AS s_ FROM JXC_SFDetail d_ %2")
                                  .arg(settledState(), settledJoins(QStringLiteral("d_")));
        const QString byBill = QStringLiteral("SELECT l_.BillCode, COUNT(*) AS n_, SUM(l_.m_) AS t_, "
                                              "SUM(CASE WHEN l_.s_ = 2 THEN 1 ELSE 0 END) AS n2_, "
                                              "SUM(CASE WHEN l_.s_ = 2 THEN l_.m_ ELSE 0 END) AS c2_, "
                                              "SUM(CASE WHEN l_.s_ = 0 THEN 1 ELSE 0 END) AS n0_, "
                                              "SUM(CASE WHEN l_.s_ = 0 THEN l_.m_ ELSE 0 END) AS c0_ FROM %1 l_ GROUP BY l_.BillCode");
        if (server)
            return QStringLiteral("%1 AS MATERIALIZED (%2), %3 AS (%4)").arg(kLines, lines, kShares, byBill.arg(kLines));
        return QStringLiteral("%1 AS (%2)").arg(kShares, byBill.arg(QLatin1Char('(') + lines + QLatin1Char(')')));
    }
    // Whether the money line `d` (with its settled bills joined) counts: the
    // bill it settles names a permitted warehouse, or, settling none that
    // names one, its own bill does.
    QString counted(const QString& d) const
    {
        return QStringLiteral("(%1 OR (NOT %2 AND %3.BillCode IN (SELECT m_.Code FROM JXC_SFB m_ WHERE %4)))")
            .arg(settles(true), settles(false), d, permittedHead(QStringLiteral("m_.")));
    }

    static inline const QStringList kSettledAliases{QStringLiteral("i_"), QStringLiteral("o_"), QStringLiteral("q_")};
};

}  // namespace

std::optional<QString> WarehouseScope::Apply(const QString& sql)
{
    mRefusal.clear();
    if (!Narrows())
        return sql;
    if (mIds && !makeConditions())
        return std::nullopt;
    const std::optional<QString> narrowed = apply(sql, 0);
    if (!narrowed || !mIds || !narrowed->contains(kShares))
        return narrowed;
    const Conditions c{mList, mIds->isEmpty()};
    const std::optional<QString> with = withQuery(*narrowed, c.shares(mConn.isServer()), mConn.isServer());
    if (!with)
        return refuse(QStringLiteral("语句开头"), sql);
    return with;
}

std::optional<QStringList> WarehouseScope::columnsOf(const QString& table)
{
    const QString key = table.toLower();
    if (const auto it = mColumns.constFind(key); it != mColumns.constEnd())
        return *it;
    const auto rs = mConn.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(table));
    if (!rs) {
        WriteErrLog(errlog::kSystem, QStringLiteral("WarehouseScope"), table, mConn.LastErrorText());
        return std::nullopt;
    }
    mColumns.insert(key, rs->FieldNames());
    return rs->FieldNames();
}

QString WarehouseScope::moneyLine(const QString& source) const
{
    const Conditions c{mList, mIds->isEmpty()};
    return QStringLiteral("(SELECT d_.* FROM %1 d_ %2 WHERE %3)")
        .arg(source, Conditions::settledJoins(QStringLiteral("d_")), c.none ? QStringLiteral("1=0") : c.counted(QStringLiteral("d_")));
}

std::optional<QString> WarehouseScope::moneyHead(const QString& source)
{
    const std::optional<QStringList> columns = columnsOf(QStringLiteral("JXC_SFB"));
    if (!columns)
        return std::nullopt;
    const Conditions c{mList, mIds->isEmpty()};
    const QString permitted = c.none ? QStringLiteral("1=0") : c.permittedHead(QStringLiteral("h_."));
    // A bill's amounts go with the share of its lines that count; a bill
    // without lines counts by its own warehouses.
    const QString own = QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(permitted);
    const QString lines = QStringLiteral("(COALESCE(s_.n2_, 0) + %1 * COALESCE(s_.n0_, 0))").arg(own);
    const QString money = QStringLiteral("(COALESCE(s_.c2_, 0) + %1 * COALESCE(s_.c0_, 0))").arg(own);
    QStringList select;
    for (const QString& col : *columns) {
        if (!kMoneyAmounts.contains(col.toLower())) {
            select << QStringLiteral("h_.") + col;
            continue;
        }
        select << QStringLiteral("CASE WHEN COALESCE(s_.n_, 0) = %2 THEN h_.%1 WHEN COALESCE(s_.t_, 0) = 0 "
                                 "THEN 0 ELSE 1.0 * h_.%1 * %3 / s_.t_ END AS %1")
                      .arg(col, lines, money);
    }
    return QStringLiteral("(SELECT %1 FROM %2 h_ LEFT JOIN %3 s_ ON s_.BillCode = h_.Code WHERE %4 > 0 "
                          "OR (s_.BillCode IS NULL AND %5))")
        .arg(select.join(QStringLiteral(", ")), source, kShares, lines, permitted);
}

std::optional<QString> WarehouseScope::party(const QString& name, const QString& source)
{
    const std::optional<QStringList> columns = columnsOf(name);
    if (!columns)
        return std::nullopt;
    const QStringList hidden = WholeShopColumns(name);
    QStringList select;
    for (const QString& col : *columns)
        select << (hidden.contains(col, Qt::CaseInsensitive) ? QStringLiteral("CAST(NULL AS NUMERIC) AS ") + col : col);
    return QStringLiteral("(SELECT %1 FROM %2)").arg(select.join(QStringLiteral(", ")), source);
}

std::optional<bool> WarehouseScope::refusedFunction(const QString& lowerName)
{
    if (runsSql(lowerName))
        return true;
    if (!mConn.isServer())
        return false;
    // Functions the account set defines may read any table. The catalogue is
    // read without a function of the server's own, which one of the set's
    // could stand in for.
    if (!mOwnFunctions) {
        const QString query = QStringLiteral(
            "SELECT DISTINCT p.proname AS Name FROM pg_catalog.pg_proc p "
            "JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
            "WHERE n.nspname NOT IN ('pg_catalog', 'information_schema')");
        auto rs = mConn.OpenRecordset(query);
        if (!rs) {
            WriteErrLog(errlog::kSystem, QStringLiteral("WarehouseScope"), query, mConn.LastErrorText());
            return std::nullopt;
        }
        QSet<QString> own;
        for (; !rs->Eof(); rs->MoveNext())
            own.insert(rs->Text(QStringLiteral("Name")).toLower());
        mOwnFunctions = own;
    }
    return mOwnFunctions->contains(lowerName);
}

bool WarehouseScope::loadViews()
{
    if (mViewsLoaded)
        return true;
    // Every schema's views, and the schemas an unqualified name is looked up in,
    // in order. The server's definitions are read as the statement meets them.
    const bool server = mConn.isServer();
    const QString query = server
        ? QStringLiteral("SELECT n.nspname AS SchemaName, c.relname AS Name, CAST(c.oid AS BIGINT) AS Oid, '' AS Body, "
                         "CASE WHEN c.relkind = 'm' THEN 1 ELSE 0 END AS Stored FROM pg_catalog.pg_class c "
                         "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                         "WHERE c.relkind IN ('v', 'm') AND n.nspname NOT IN ('pg_catalog', 'information_schema')")
        : QStringLiteral("SELECT 'main' AS SchemaName, name AS Name, 0 AS Oid, sql AS Body, 0 AS Stored FROM sqlite_master "
                         "WHERE type = 'view' UNION ALL SELECT 'temp', name, 0, sql, 0 FROM sqlite_temp_master WHERE type = 'view'");
    const QString path = server ? QStringLiteral("SELECT s AS Name FROM pg_catalog.unnest(pg_catalog.current_schemas(false)) "
                                                 "WITH ORDINALITY AS p(s, n) ORDER BY n")
                                : QString();
    auto rs = mConn.OpenRecordset(query);
    auto order = server ? mConn.OpenRecordset(path) : nullptr;
    if (!rs || (server && !order)) {
        WriteErrLog(errlog::kSystem, QStringLiteral("WarehouseScope"), rs ? path : query, mConn.LastErrorText());
        return false;
    }
    mSearchPath = server ? QStringList{} : QStringList{QStringLiteral("temp"), QStringLiteral("main")};
    for (; order && !order->Eof(); order->MoveNext())
        mSearchPath << order->Text(QStringLiteral("Name")).toLower();
    // The file database keeps the statement that made the view.
    static const QRegularExpression head(
        QStringLiteral("^\\s*create\\s+(?:temp\\w*\\s+)?view\\s+(?:if\\s+not\\s+exists\\s+)?\\S+\\s+as\\s"),
        QRegularExpression::CaseInsensitiveOption);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString key = rs->Text(QStringLiteral("SchemaName")).toLower() + QLatin1Char('.') + rs->Text(QStringLiteral("Name")).toLower();
        if (rs->Int(QStringLiteral("Stored")) == 1) {
            mStoredViews.insert(key);
            continue;
        }
        if (server) {
            mViewOids.insert(key, rs->Value(QStringLiteral("Oid")).toLongLong());
            continue;
        }
        const QString body = rs->Text(QStringLiteral("Body")).trimmed();
        const QRegularExpressionMatch m = head.match(body);
        mViewBodies.insert(key, selectOf(m.hasMatch() ? body.mid(m.capturedEnd()) : QString()));
    }
    mViewsLoaded = true;
    return true;
}

std::optional<QString> WarehouseScope::viewBody(const QString& key)
{
    if (const auto it = mViewBodies.constFind(key); it != mViewBodies.constEnd())
        return *it;
    const auto oid = mViewOids.constFind(key);
    if (oid == mViewOids.constEnd())
        return QString();
    const QString query = QStringLiteral("SELECT pg_catalog.pg_get_viewdef(CAST(? AS oid)) AS Body");
    auto rs = mConn.OpenRecordset(query, {*oid});
    if (!rs) {
        WriteErrLog(errlog::kSystem, QStringLiteral("WarehouseScope"), query, mConn.LastErrorText());
        return std::nullopt;
    }
    // A view dropped since it was listed has no definition.
    const QString body = rs->Eof() ? QString() : selectOf(rs->Text(QStringLiteral("Body")));
    mViewBodies.insert(key, body);
    return body;
}

std::optional<QString> WarehouseScope::viewKey(const QString& qualifier, const QString& name)
{
    if (!loadViews())
        return std::nullopt;
    const auto known = [&](const QString& key) {
        return mViewBodies.contains(key) || mViewOids.contains(key) || mStoredViews.contains(key);
    };
    if (!qualifier.isEmpty()) {
        // The file database holds no schema but its own (and the connection's temporary one).
        if (!mConn.isServer() && !mSearchPath.contains(qualifier))
            return refuse(qualifier + QLatin1Char('.') + name, name);
        const QString key = qualifier + QLatin1Char('.') + name;
        return known(key) ? key : QString();
    }
    for (const QString& schema : mSearchPath)
        if (const QString key = schema + QLatin1Char('.') + name; known(key))
            return key;
    return QString();
}

std::optional<QString> WarehouseScope::narrowedView(const QString& lowerName, int depth)
{
    if (const auto it = mNarrowed.constFind(lowerName); it != mNarrowed.constEnd())
        return *it;
    if (!loadViews())
        return std::nullopt;
    if (mStoredViews.contains(lowerName))
        return refuse(QStringLiteral("物化视图") + lowerName, lowerName);
    if (!mViewBodies.contains(lowerName) && !mViewOids.contains(lowerName)) {
        mNarrowed.insert(lowerName, QString());
        return QString();
    }
    const std::optional<QString> body = viewBody(lowerName);
    if (!body)
        return std::nullopt;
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

std::optional<QString> WarehouseScope::warehouseRows(const QString& name, const QString& source)
{
    static const QSet<QString> lines = lowerSet(WarehouseLineTables());
    static const QSet<QString> heads = lowerSet(WarehouseHeadTables());
    if (!mIds)
        return QString();
    const Conditions c{mList, mIds->isEmpty()};
    if (name == kMoneyHead)
        return moneyHead(source);
    if (name == kMoneyLines)
        return moneyLine(source);
    if (lines.contains(name))
        return QStringLiteral("(SELECT * FROM %1 WHERE %2)").arg(source, c.line());
    if (heads.contains(name))
        return QStringLiteral("(SELECT * FROM %1 WHERE %2)").arg(source, c.head());
    if (!WholeShopColumns(name).isEmpty())
        return party(name, source);
    return QString();
}

std::optional<QString> WarehouseScope::viewRows(const QString& qualifier, const QString& name, int depth)
{
    const std::optional<QString> key = viewKey(qualifier, name);
    if (!key || key->isEmpty())
        return key;
    const std::optional<QString> view = narrowedView(*key, depth);
    if (!view || view->isEmpty())
        return view;
    return QLatin1Char('(') + *view + QLatin1Char(')');
}

std::optional<QString> WarehouseScope::narrowedRelation(const QString& qualifier, const QString& name, const QString& chain,
                                                        const QString& only, int depth)
{
    if (holdsSamples(name) || name == kLines || name == kShares)
        return refuse(name, chain);
    const QString source = only + chain;
    std::optional<QString> rows = warehouseRows(name, source);
    if (rows && rows->isEmpty())
        rows = viewRows(qualifier, name, depth);
    const auto condition = mRowConditions.constFind(name);
    if (!rows || condition == mRowConditions.constEnd())
        return rows;
    // The table's own condition holds over what the warehouse right leaves of it.
    return QStringLiteral("(SELECT * FROM %1 WHERE %2)").arg(rows->isEmpty() ? source : *rows + QStringLiteral(" r_"), *condition);
}

std::optional<QString> WarehouseScope::apply(const QString& s, int depth)
{
    const bool server = mConn.isServer();
    if (const std::optional<QString> why = unreadable(s, server))
        return refuse(*why, s);
    QString out;
    out.reserve(s.size());
    // The clause each bracket level is in, whether the bracket is a FROM item
    // (an alias may follow it), and the token before the current one.
    QList<QString> clause{QString()};
    QList<bool> fromItem{false};
    QString previous;
    // Whether the next word stands where a FROM item's alias may: after the
    // item, or after its AS.
    bool aliasNext = false;
    // Whether the last word called a function where a FROM clause names a table.
    bool callAtTable = false;
    // Where an ONLY before a table's name stands in `out`; -1 when none does.
    int onlyAt = -1;
    // Whether the token after `previous` stands where a FROM clause names a table.
    const auto tablePlace = [&] {
        return previous == QLatin1String("from") || previous == QLatin1String("join") || previous == QLatin1String("lateral")
               || ((previous == QLatin1String(",") || previous == QLatin1String("(")) && clause.last() == QLatin1String("from"));
    };
    // Or where a name can only be a table's: after ONLY, or USING of a DELETE or MERGE.
    const auto namePlace = [&] {
        return tablePlace() || previous == QLatin1String("only") || previous == QLatin1String("using");
    };
    // The plain word (lower case) that starts at or after blanks from i; empty for none.
    const auto wordAt = [&](int i, int* end = nullptr) {
        QString text, name;
        const int k = skipBlank(s, i, server);
        const int e = k < s.size() && identStart(s.at(k)) ? readPart(s, k, server, text, name) : k;
        if (end)
            *end = e;
        return e == k ? QString() : name;
    };
    // Whether the clause word at i, standing where an alias may, names the alias.
    const auto isAlias = [&](const QString& word, int i) {
        int e = 0;
        const QString next = wordAt(i, &e);
        return aliasWord(word, server, next, next.isEmpty() ? QString() : wordAt(e));
    };
    const int n = static_cast<int>(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        const Token t = db::sqltext::next(s, i, server);
        if (t.kind == Kind::Text) {
            // The file database reads 'JXC_IOCK' after FROM as a table's name.
            if (namePlace())
                return refuse(QStringLiteral("'…'表名"), s);
            // There a text '…' before a dot is also the first part of a name.
            const int after = skipBlank(s, t.end, server);
            if (server || c != QLatin1Char('\'') || after >= n || s.at(after) != QLatin1Char('.')) {
                out += s.mid(i, t.end - i);
                previous = QStringLiteral("'");
                aliasNext = callAtTable = false;
                i = t.end;
                continue;
            }
        }
        if (t.kind == Kind::Comment || t.kind == Kind::Blank) {
            out += s.mid(i, t.end - i);
            i = t.end;
            continue;
        }
        if (t.kind == Kind::Number) {
            out += s.mid(i, t.end - i);
            previous = QStringLiteral("0");
            aliasNext = callAtTable = false;
            i = t.end;
            continue;
        }
        QString text, name;
        int e = readPart(s, i, server, text, name, !server);
        if (e == i) {
            // Punctuation: a bracket opened right after FROM, JOIN or a comma of
            // the FROM clause groups tables; another one holds an expression or a query.
            if (c == QLatin1Char('(')) {
                const bool grouping = tablePlace() || previous == QLatin1String("only");
                clause.append(grouping ? QStringLiteral("from") : QString());
                fromItem.append(grouping || callAtTable);
                aliasNext = false;
            } else if (c == QLatin1Char(')') && clause.size() > 1) {
                aliasNext = fromItem.takeLast();
                clause.removeLast();
            } else {
                aliasNext = false;
            }
            out += c;
            previous = QString(c);
            onlyAt = -1;
            callAtTable = false;
            ++i;
            continue;
        }
        // A name with its qualifiers, blanks and comments around the dots
        // included: "t", "main.t", "public . t", "h.Code".
        QString last = name, lastText = text, qualifier;
        int parts = 1;
        const bool quoted = !identStart(text.at(0));
        for (;;) {
            const int dot = skipBlank(s, e, server);
            if (dot >= n || s.at(dot) != QLatin1Char('.'))
                break;
            const int k = skipBlank(s, dot + 1, server);
            QString partText, partName;
            const int pe = readPart(s, k, server, partText, partName, !server);
            if (pe == k)
                break;
            qualifier = last;
            last = partName;
            lastText = partText;
            ++parts;
            e = pe;
        }
        const QString chain = s.mid(i, e - i);
        i = e;
        const int next = skipBlank(s, e, server);
        const bool call = next < n && s.at(next) == QLatin1Char('(');
        if (call) {
            const std::optional<bool> refused = refusedFunction(last);
            if (!refused)
                return std::nullopt;
            if (*refused)
                return refuse(last + QStringLiteral("()"), s);
        }
        const bool plainWord = parts == 1 && !quoted;
        const bool atTable = tablePlace();
        const bool atAlias = aliasNext && clause.last() == QLatin1String("from");
        callAtTable = call && atTable;
        if (plainWord && name == QLatin1String("table") && queryStarts().contains(previous)) {
            out += QStringLiteral("SELECT * FROM");
            clause.last() = previous = QStringLiteral("from");
            onlyAt = -1;
            aliasNext = false;
            continue;
        }
        if (plainWord && name == QLatin1String("only") && atTable) {
            onlyAt = static_cast<int>(out.size());
            out += chain;
            previous = name;
            aliasNext = false;
            continue;
        }
        const bool relation = namePlace() && !call && !(next < n && s.at(next) == QLatin1Char('.'));
        const bool only = onlyAt >= 0 && previous == QLatin1String("only");
        if (plainWord) {
            // A key word moves the clause of its level, unless it names a table
            // or an alias there.
            const bool clauseWord = name == QLatin1String("from") || clauseWords().contains(name);
            if (clauseWord && !(atTable && !startsQuery(name, call)) && !(atAlias && isAlias(name, e)))
                clause.last() = name;
            previous = name;
        } else {
            previous = QStringLiteral("name");
        }
        // After a FROM item may stand its alias, also after AS.
        aliasNext = (relation && atTable) || (atAlias && plainWord && name == QLatin1String("as"));
        std::optional<QString> source = QString();
        if (relation) {
            source = narrowedRelation(parts > 1 ? qualifier : QString(), last, chain, only ? QStringLiteral("ONLY ") : QString(),
                                      depth);
            if (!source)
                return std::nullopt;
        }
        if (source->isEmpty()) {
            out += chain;
            onlyAt = -1;
            continue;
        }
        // ONLY goes inside, with the table it names.
        if (only)
            out.truncate(onlyAt);
        onlyAt = -1;
        out += *source;
        // Without an alias the rows keep the table's name, for the columns it qualifies.
        QString aliasText, aliasName;
        const int aliasEnd = readPart(s, next, server, aliasText, aliasName);
        const bool alias = aliasEnd != next
                           && (aliasText.startsWith(QLatin1Char('"')) || !notAlias().contains(aliasName)
                               || aliasName == QLatin1String("as") || (clauseWords().contains(aliasName) && isAlias(aliasName, aliasEnd)));
        if (!alias)
            out += QLatin1Char(' ') + lastText;
        previous = QStringLiteral("name");
    }
    return out;
}
