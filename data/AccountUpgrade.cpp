#include "data/AccountUpgrade.h"

#include "data/TemplateDb.h"
#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <iterator>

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
// Receivables and payables lists read their bills in the partners' order.
constexpr const char* kAddedIndexes[] = {"ix_JXC_IOCK_Partner"};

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

}  // namespace

bool IsUpgradeColumn(const QString& table, const QString& column)
{
    for (const AddedColumn& a : kAdded)
        if (table.compare(QLatin1String(a.table), Qt::CaseInsensitive) == 0
            && column.compare(QLatin1String(a.column), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool UpgradeAccountSet(db::Connection& conn)
{
    QStringList steps;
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
    bool stale = false;
    for (const ChangedView& c : kChangedViews) {
        const QString stored = storedView(conn, QLatin1String(c.view));
        stale = stale || !stored.contains(QLatin1String(c.mark), Qt::CaseInsensitive);
    }
    if (stale) {
        QStringList creates;
        for (const ChangedView& c : kChangedViews) {
            const QString create = shippedStatement(QLatin1String(c.view));
            if (create.isEmpty()) {
                WriteErrLog(QStringLiteral("AccountUpgrade"), QStringLiteral("UpgradeAccountSet"), QLatin1String(c.view),
                            QStringLiteral("no such view in the template"));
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
    if (steps.isEmpty())
        return true;
    if (!conn.BeginTrans()) {
        WriteErrLog(QStringLiteral("AccountUpgrade"), QStringLiteral("UpgradeAccountSet"), {}, conn.LastErrorText());
        return false;
    }
    for (const QString& sql : steps) {
        if (!conn.Execute(sql)) {
            WriteErrLog(QStringLiteral("AccountUpgrade"), QStringLiteral("UpgradeAccountSet"), sql, conn.LastErrorText());
            conn.RollbackTrans();
            return false;
        }
    }
    return conn.CommitTrans();
}

}  // namespace data
