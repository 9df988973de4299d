#include "data/AccountUpgrade.h"

#include "data/TemplateDb.h"
#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>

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
};

// Views whose shipped definition grew: an account set whose view does not
// name the mark yet gets the shipped one.
struct ChangedView {
    const char* view;
    const char* mark;
};

// Goods consumed at the front desk leave stock.
constexpr ChangedView kChangedViews[] = {
    {"v_cjkc", "Hotel_XFMX"},
};

// The stored text of a view, empty when there is none.
QString storedView(db::Connection& conn, const QString& view)
{
    const QString sql = conn.isServer()
                            ? QStringLiteral("Select definition From pg_views Where lower(viewname)=lower(?)")
                            : QStringLiteral("Select sql From sqlite_master Where type='view' And lower(name)=lower(?)");
    return conn.Scalar(sql, {view}).toString();
}

// The shipped statement that creates the view.
QString viewStatement(const QString& view)
{
    const QString head = QStringLiteral("CREATE VIEW ") + view + QLatin1Char(' ');
    for (const QString& st : TemplateSchemaStatements(TemplateKind::Account))
        if (st.trimmed().startsWith(head, Qt::CaseInsensitive))
            return st;
    return {};
}

}  // namespace

bool UpgradeAccountSet(db::Connection& conn)
{
    QStringList steps;
    for (const AddedColumn& a : kAdded) {
        const QString table = QLatin1String(a.table);
        const QStringList cols = conn.TableColumns(table);
        if (cols.isEmpty() || cols.contains(QLatin1String(a.column), Qt::CaseInsensitive))
            continue;
        if (a.view) {
            const QString create = viewStatement(QLatin1String(a.view));
            if (create.isEmpty())
                continue;
            steps << QStringLiteral("DROP VIEW IF EXISTS ") + QLatin1String(a.view);
            steps << QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, QLatin1String(a.column), QLatin1String(a.type));
            steps << create;
        } else {
            steps << QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, QLatin1String(a.column), QLatin1String(a.type));
        }
    }
    for (const ChangedView& c : kChangedViews) {
        const QString view = QLatin1String(c.view);
        const QString stored = storedView(conn, view);
        if (stored.isEmpty() || stored.contains(QLatin1String(c.mark), Qt::CaseInsensitive))
            continue;
        const QString create = viewStatement(view);
        if (create.isEmpty())
            continue;
        steps << QStringLiteral("DROP VIEW IF EXISTS ") + view;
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
