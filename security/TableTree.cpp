/*
 * Fills a tree widget from a table in two passes: the rows are first grouped by parent id, then
 * nodes are made from parent 0 downwards, so a child may be read before its parent. Each node
 * carries its key and level as item data, which the lookups read back.
 */
#include "security/TableTree.h"

#include "foundation/ErrorLog.h"
#include "foundation/TreeKey.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int kTreeLevelRole = Qt::UserRole + 101;

struct TreeRow {
    int id = 0;
    QString name;
};

void addTreeChildren(QTreeWidget* tree, QTreeWidgetItem* parent, int parentId, int depth,
                     const QHash<int, QList<TreeRow>>& children, const TableTreeOptions& o, QSet<int>& placed)
{
    if (o.maxDepth > 0 && depth > o.maxDepth)
        return;
    for (const TreeRow& r : children.value(parentId)) {
        // An id is placed once, which also ends the recursion when ids repeat: with rows 5 under
        // 0, 7 under 5 and 5 under 7, the second 5 is skipped.
        if (placed.contains(r.id))
            continue;
        placed.insert(r.id);
        QTreeWidgetItem* n = AddTableTreeNode(tree, parent, r.id, r.name, o.checkable);
        addTreeChildren(tree, n, r.id, depth + 1, children, o, placed);
    }
}

}  // namespace

bool LoadTableTree(QTreeWidget* tree, db::Connection& c, const QString& table, const TableTreeOptions& o)
{
    static const QRegularExpression idList(QStringLiteral("^\\s*-?\\d+(\\s*,\\s*-?\\d+)*\\s*$"));
    // Cleared before the checks, so a refused name or a failed query leaves an empty tree, not the
    // old rows.
    tree->clear();
    // A table name cannot be bound as a parameter and is joined into the text below, so it must
    // pass this check first.
    if (!db::sql::IsIdentifier(table)) {
        WriteErrLog(QStringLiteral("TableTree"), QStringLiteral("LoadTableTree"), table,
                    QStringLiteral("not a table name"));
        return false;
    }
    // A flat table (the warehouses) has no parent column: all its rows stand at the top.
    const QStringList columns = c.TableColumns(table);
    const auto has = [&columns](const char* name) { return columns.contains(QLatin1String(name), Qt::CaseInsensitive); };
    auto rs = c.OpenRecordset(QStringLiteral("SELECT ID, ") + (has("ParentID") ? QStringLiteral("ParentID") : QStringLiteral("0 AS ParentID"))
                              + QStringLiteral(", Name FROM ") + table
                              + (has("OrderNo") ? QStringLiteral(" ORDER BY OrderNo, ID") : QStringLiteral(" ORDER BY ID")));
    if (!rs) {
        WriteErrLog(QStringLiteral("TableTree"), QStringLiteral("LoadTableTree"), table, c.LastErrorText());
        return false;
    }
    QSet<int> top;
    const bool limited = !o.topIds.trimmed().isEmpty();
    if (limited) {
        // A malformed list such as "3,,7" shows no rows at all instead of lifting the limit.
        if (!idList.match(o.topIds).hasMatch())
            return true;
        for (const QString& s : o.topIds.split(QLatin1Char(',')))
            top.insert(s.trimmed().toInt());
    }
    QHash<int, QList<TreeRow>> children;
    for (; !rs->Eof(); rs->MoveNext()) {
        const int id = rs->Int(QStringLiteral("ID"));
        const int parent = rs->Int(QStringLiteral("ParentID"));
        // Id 0 stands for the top level, so a row with that id would mix its children with the top
        // rows. The limit drops top rows only; what lies under a dropped row is still collected,
        // but the walk from 0 never reaches it.
        if (id == 0 || (parent == 0 && limited && !top.contains(id)))
            continue;
        // Appending keeps the query's order among siblings.
        children[parent].append({id, rs->Text(QStringLiteral("Name"))});
    }
    QSet<int> placed;
    addTreeChildren(tree, nullptr, 0, 1, children, o, placed);
    tree->expandAll();
    return true;
}

QTreeWidgetItem* AddTableTreeNode(QTreeWidget* tree, QTreeWidgetItem* parent, int id, const QString& text,
                                  bool checkable)
{
    auto* n = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    SetTreeKey(n, QString::number(id) + QLatin1Char('K'));
    n->setText(0, text);
    // The level builds on the parent's stored one, so a parent must have been made here too.
    n->setData(0, kTreeLevelRole, parent ? TreeNodeLevel(parent) + 1 : 1);
    if (checkable)
        n->setCheckState(0, Qt::Unchecked);
    return n;
}

int TreeNodeLevel(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kTreeLevelRole).toInt() : 0;
}

QTreeWidgetItem* FindTreeNode(QTreeWidget* tree, int id)
{
    // Must be spelled as in AddTableTreeNode, since keys are compared as text.
    const QString key = QString::number(id) + QLatin1Char('K');
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (TreeKey(*it) == key)
            return *it;
    return nullptr;
}
