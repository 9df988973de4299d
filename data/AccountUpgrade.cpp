#include "data/AccountUpgrade.h"

#include "data/SqlScript.h"
#include "data/TemplateDb.h"
#include "foundation/ErrorLog.h"
#include "foundation/KeyLocks.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <iterator>
#include <utility>

namespace data {

namespace {

struct AddedColumn {
    const char* table;
    const char* column;
    const char* type;
    const char* view;  // a view over the table that lists its columns, or nullptr
};

// Money and voucher lines are kept in the order they were entered.
constexpr AddedColumn kAdded[] = {
    {"JXC_SFDetail", "OrderNo", "INTEGER DEFAULT 0", nullptr},
    {"JXC_SQDetail", "OrderNo", "INTEGER DEFAULT 0", "v_JXC_SQDetail"},
    {"CW_CertDetail", "OrderNo", "INTEGER DEFAULT 0", nullptr},
    // The stock detail ledgers order a bill's lines by their ids.
    {"Anly_CJMX", "LineID", "INTEGER", nullptr},
};

// Views whose shipped definition grew: an account set whose view does not
// name the mark yet, or lacks the view, gets the shipped ones. A view comes
// after the views it reads, and when one is replaced all of them are, so
// that none is dropped under a view that reads it.
struct ChangedView {
    const char* view;
    const char* mark;
};

// Goods consumed at the front desk leave stock, in both stock views; the
// stock ledger names each line's id.
constexpr ChangedView kChangedViews[] = {
    {"v_cjXF", "Hotel_XFMX"},
    {"v_cjkc", "LineID"},
    {"v_cjIO", "v_cjXF"},
};

// Indexes added since: an account set that lacks one gets the shipped one.
// Receivables and payables lists read their bills in the partners' order; a
// held user's money reads its lines with the warehouses of what they settle.
constexpr const char* kAddedIndexes[] = {"ix_JXC_IOCK_Partner", "ix_JXC_IOCK_CodeCK", "ix_JXC_SFDetail_Share"};

bool hasIndex(db::Connection& conn, const QString& index)
{
    const QString sql =
        conn.isServer()
            ? QStringLiteral("Select Count(*) From pg_indexes Where schemaname=current_schema() And lower(indexname)=lower(?)")
            : QStringLiteral("Select Count(*) From sqlite_master Where type='index' And lower(name)=lower(?)");
    return conn.Scalar(sql, {index}).toInt() > 0;
}

// The stored text of a view, empty when there is none.
QString storedView(db::Connection& conn, const QString& view)
{
    const QString sql = conn.isServer()
                            ? QStringLiteral("Select definition From pg_views Where lower(viewname)=lower(?)")
                            : QStringLiteral("Select sql From sqlite_master Where type='view' And lower(name)=lower(?)");
    return conn.Scalar(sql, {view}).toString();
}

// The shipped statement that creates the view (`kind` "VIEW") or index ("INDEX").
QString shippedStatement(const QString& name, const QString& kind = QStringLiteral("VIEW"))
{
    const QString head = QStringLiteral("CREATE %1 ").arg(kind) + name + QLatin1Char(' ');
    for (const QString& st : TemplateSchemaStatements(TemplateKind::Account))
        if (st.trimmed().startsWith(head, Qt::CaseInsensitive))
            return st;
    return {};
}

void logFailure(const QString& context, const QString& text)
{
    WriteErrLog(QStringLiteral("AccountUpgrade"), QStringLiteral("UpgradeAccountSet"), context, text);
}

bool run(db::Connection& conn, const QString& sql)
{
    if (conn.Execute(sql))
        return true;
    logFailure(sql, conn.LastErrorText());
    return false;
}

// The statements that bring columns, views and indexes up to the shipped
// ones; `views` tells whether the stock views are made again. False when the
// template lacks one of them (logged).
bool schemaSteps(db::Connection& conn, QStringList& steps, bool& views)
{
    steps.clear();
    for (const AddedColumn& a : kAdded) {
        const QString table = QLatin1String(a.table);
        const QStringList cols = conn.TableColumns(table);
        if (cols.isEmpty() || cols.contains(QLatin1String(a.column), Qt::CaseInsensitive))
            continue;
        if (a.view) {
            const QString create = shippedStatement(QLatin1String(a.view));
            if (create.isEmpty())
                continue;
            steps << QStringLiteral("DROP VIEW IF EXISTS ") + QLatin1String(a.view);
            steps << QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, QLatin1String(a.column), QLatin1String(a.type));
            steps << create;
        } else {
            steps << QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, QLatin1String(a.column), QLatin1String(a.type));
        }
    }
    views = false;
    for (const ChangedView& c : kChangedViews) {
        const QString stored = storedView(conn, QLatin1String(c.view));
        views = views || !stored.contains(QLatin1String(c.mark), Qt::CaseInsensitive);
    }
    if (views) {
        QStringList creates;
        for (const ChangedView& c : kChangedViews) {
            const QString create = shippedStatement(QLatin1String(c.view));
            if (create.isEmpty()) {
                logFailure(QLatin1String(c.view), QStringLiteral("no such view in the template"));
                return false;
            }
            creates << create;
        }
        for (auto c = std::rbegin(kChangedViews); c != std::rend(kChangedViews); ++c)
            steps << QStringLiteral("DROP VIEW IF EXISTS ") + QLatin1String(c->view);
        steps << creates;
    }
    for (const char* index : kAddedIndexes) {
        const QString create = shippedStatement(QLatin1String(index), QStringLiteral("INDEX"));
        if (!create.isEmpty() && !hasIndex(conn, QLatin1String(index)))
            steps << create;
    }
    return true;
}

// The stored stock of every goods and warehouse that front-desk consumption
// touches, counted again from the ledger that now counts the consumption; a
// row is added where the ledger holds stock and none is stored. The goods'
// posting locks are taken first, as bills take them.
bool recountConsumedStock(db::Connection& conn)
{
    auto rs = conn.OpenRecordset(QStringLiteral("SELECT DISTINCT CLCode FROM v_cjXF"));
    if (!rs) {
        logFailure(QStringLiteral("v_cjXF"), conn.LastErrorText());
        return false;
    }
    QStringList goods;
    for (; !rs->Eof(); rs->MoveNext())
        goods << keylocks::Goods(rs->Text(0));
    rs.reset();
    if (!keylocks::Take(conn, goods)) {
        logFailure(QStringLiteral("keylocks"), conn.LastErrorText());
        return false;
    }
    const QString touched = QStringLiteral(
        "EXISTS (SELECT 1 FROM v_cjXF X WHERE TRIM(X.CKName) = %1.CKName AND X.CLCode = %1.CLCode)");
    return run(conn, QStringLiteral("UPDATE JXC_CKCJB SET GG = '1', Amount = COALESCE((SELECT SUM(K.Amount * K.IOType) "
                                    "FROM v_cjkc K WHERE K.CKName = JXC_CKCJB.CKName AND K.CLCode = JXC_CKCJB.CLCode), 0) "
                                    "WHERE ")
                             + touched.arg(QStringLiteral("JXC_CKCJB")))
        && run(conn, QStringLiteral("INSERT INTO JXC_CKCJB (CKName, CLCode, Amount, GG) "
                                    "SELECT K.CKName, K.CLCode, SUM(K.Amount * K.IOType), '1' FROM v_cjkc K "
                                    "WHERE K.CKName <> '' AND ")
                         + touched.arg(QStringLiteral("K"))
                         + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM JXC_CKCJB S WHERE S.CKName = K.CKName "
                                          "AND S.CLCode = K.CLCode) "
                                          "GROUP BY K.CKName, K.CLCode HAVING SUM(K.Amount * K.IOType) <> 0"));
}

// The shipped default right of every function, by its id; empty when the
// template's catalogue cannot be read (logged).
QHash<int, QString> shippedDefaults()
{
    static const QLatin1String head("INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES");
    static const QRegularExpression row(
        QStringLiteral("\\(\\s*(\\d+)\\s*,\\s*\\d+\\s*,\\s*'[^']*'\\s*,\\s*'[^']*'\\s*,\\s*'([^']*)'\\s*,\\s*\\d+\\s*\\)"));
    QHash<int, QString> defaults;
    for (const SqlScript& script : TemplateScripts(TemplateKind::Account)) {
        if (script.schema || !script.name.endsWith(QLatin1String("/Sys_Roles.sql")))
            continue;
        for (const QString& st : SplitStatements(script.text)) {
            if (!st.startsWith(head)) {
                logFailure(st.left(80), QStringLiteral("not a row of the function catalogue"));
                return {};
            }
            for (auto m = row.globalMatch(st); m.hasNext();) {
                const QRegularExpressionMatch r = m.next();
                defaults.insert(r.captured(1).toInt(), r.captured(2));
            }
        }
    }
    if (defaults.isEmpty())
        logFailure(QStringLiteral("Sys_Roles"), QStringLiteral("no function catalogue in the template"));
    return defaults;
}

// The function catalogue takes the shipped default rights. Where one differs
// from the set's, every user without a row of their own for the function
// first gets the set's default as their own, so that nobody loses a right.
bool takeShippedDefaults(db::Connection& conn)
{
    const QHash<int, QString> shipped = shippedDefaults();
    auto rs = shipped.isEmpty() ? nullptr : conn.OpenRecordset(QStringLiteral("SELECT ID, PermString FROM Sys_Roles"));
    if (!rs) {
        if (!shipped.isEmpty())
            logFailure(QStringLiteral("Sys_Roles"), conn.LastErrorText());
        return false;
    }
    QList<std::pair<int, QString>> changed;  // function, the set's default
    for (; !rs->Eof(); rs->MoveNext()) {
        const int id = rs->Int(QStringLiteral("ID"));
        const QString own = rs->Text(QStringLiteral("PermString"));
        if (shipped.contains(id) && shipped.value(id) != own)
            changed.append({id, own});
    }
    rs.reset();
    for (const auto& [id, own] : changed) {
        if (!conn.Execute(QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) "
                                         "SELECT U.ID, ?, ? FROM Sys_Users U WHERE COALESCE(U.IsGroup, 0) = 0 "
                                         "AND NOT EXISTS (SELECT 1 FROM Sys_Permission P "
                                         "WHERE P.UserID = U.ID AND P.RoleID = ?)"),
                          {id, own, id})
            || !conn.Execute(QStringLiteral("UPDATE Sys_Roles SET PermString = ? WHERE ID = ?"), {shipped.value(id), id})) {
            logFailure(QStringLiteral("Sys_Roles %1").arg(id), conn.LastErrorText());
            return false;
        }
    }
    return true;
}

bool raiseVersion(db::Connection& conn)
{
    return run(conn, QStringLiteral("UPDATE Sys_DBInfo SET DBVer = %1").arg(kAccountDBVer));
}

}  // namespace

int AccountSetVersion(db::Connection& conn)
{
    return conn.Scalar(QStringLiteral("Select max(DBVer) From Sys_DBInfo")).toInt();
}

bool IsUpgradeColumn(const QString& table, const QString& column)
{
    for (const AddedColumn& a : kAdded)
        if (table.compare(QLatin1String(a.table), Qt::CaseInsensitive) == 0
            && column.compare(QLatin1String(a.column), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool UpgradeAccountSet(db::Connection& conn, QString* error)
{
    // A database without a version is no account set: it is left as it is.
    if (AccountSetVersion(conn) <= 0)
        return true;
    const auto older = [&conn] { return AccountSetVersion(conn) < kAccountDBVer; };
    QStringList steps;
    bool views = false;
    if (!schemaSteps(conn, steps, views)) {
        if (error)
            *error = QStringLiteral("帐套模板不全");
        return false;
    }
    if (steps.isEmpty() && !older())
        return true;
    db::Transaction tx(conn);
    bool ok = tx.IsActive();
    if (!ok)
        logFailure({}, conn.LastErrorText());
    // Programs that open the set at once upgrade it one after the other: the
    // later one finds it done.
    ok = ok && (!conn.isServer() || run(conn, QStringLiteral("LOCK TABLE Sys_DBInfo IN EXCLUSIVE MODE")))
      && schemaSteps(conn, steps, views);
    const bool upgrade = ok && older();
    for (const QString& sql : steps)
        ok = ok && run(conn, sql);
    // The stored stock of an older set never counted the consumption.
    ok = ok && (!(views || upgrade) || recountConsumedStock(conn));
    ok = ok && (!upgrade || (takeShippedDefaults(conn) && raiseVersion(conn)));
    if (ok && !tx.Commit()) {
        logFailure(QStringLiteral("COMMIT"), conn.LastErrorText());
        ok = false;
    }
    if (!ok && error)
        *error = conn.LastErrorText();
    return ok;
}

}  // namespace data
