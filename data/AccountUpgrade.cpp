#include "data/AccountUpgrade.h"

#include "data/TemplateDb.h"
#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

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
