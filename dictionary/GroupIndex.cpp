#include "dictionary/GroupIndex.h"

#include "dictionary/GroupTree.h"
#include "foundation/ErrorLog.h"
#include "grids/GridSearchOrder.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowView.h"
#include "platform/grid/Grid.h"

#include <functional>
#include <memory>
#include <QHash>
#include <QPoint>
#include <QSet>
#include <QStringBuilder>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QVariant>
#include <QVariantList>

namespace dict {

namespace {

const QString kIndexModule = QStringLiteral("mdlIndex");

// The ids of a comma list as SQL text of whole numbers; false when an entry is no whole number.
bool idListSql(const QString& list, QString& out)
{
    QStringList ids;
    for (const QString& part : list.split(QLatin1Char(','))) {
        const QString t = part.trimmed();
        if (t.isEmpty())
            continue;
        bool ok = false;
        const qint64 id = t.toLongLong(&ok);
        if (!ok)
            return false;
        ids << QString::number(id);
    }
    if (ids.isEmpty())
        return false;
    out = ids.join(QLatin1Char(','));
    return true;
}

// " And " + condition, unless it begins with "and" itself; empty for blanks.
QString conditionSql(const QString& condition)
{
    const QString c = condition.trimmed();
    if (c.isEmpty())
        return {};
    if (c.left(3).toLower() == QStringLiteral("and"))
        return QLatin1Char(' ') + c;
    return QStringLiteral(" And ") + c;
}

QString nodeText(const db::Recordset& rs, bool showCode, const QString& separator)
{
    const QString name = rs.Text(QStringLiteral("Name"));
    if (showCode && rs.HasField(QStringLiteral("Code")))
        return rs.Text(QStringLiteral("Code")) + separator + name;
    return name;
}

// Marks the node's level as read; false when it was read already.
bool takeUnloaded(QTreeWidgetItem* node)
{
    if (!GroupTree::IsUnloaded(node))
        return false;
    GroupTree::SetUnloaded(node, false);
    return true;
}

// The where clause of a level: with a node its subgroups; without, the
// single group of parentId or the groups of ParentID 0, limited to the id list.
bool levelWhere(QTreeWidgetItem* ndParent, qint64 parentId, const QString& idList, bool listUnderNode,
                QString& where, QVariantList& params, QString& error)
{
    QString ids;
    const bool useList = !idList.trimmed().isEmpty() && (ndParent ? listUnderNode : parentId == 0);
    if (useList && !idListSql(idList, ids)) {
        error = QStringLiteral("the id list is not a list of numbers: ") + idList;
        return false;
    }
    if (ndParent) {
        where = QStringLiteral("ParentID = ?");
        params = {GroupTree::NodeId(ndParent)};
    } else if (parentId != 0) {
        where = QStringLiteral("ID = ?");
        params = {parentId};
    } else {
        where = QStringLiteral("ParentID = ?");
        params = {0};
    }
    if (useList)
        where += QStringLiteral(" And ID In (") + ids + QLatin1Char(')');
    return true;
}

bool tableOk(const QString& table, QString& error)
{
    if (db::sql::IsIdentifier(table))
        return true;
    error = QStringLiteral("no group table named by the tree: ") + table;
    return false;
}

// The rows of a level (all columns), as levelWhere chooses them; nothing when
// the tree names no table, the id list is no list or the query fails.
std::unique_ptr<db::Recordset> openLevel(const GroupTree& tree, db::Connection& conn, QTreeWidgetItem* ndParent,
                                         qint64 parentId, const QString& idList, QString& error)
{
    const QString table = tree.Tag();
    QString where;
    QVariantList params;
    if (!tableOk(table, error) || !levelWhere(ndParent, parentId, idList, false, where, params, error))
        return nullptr;
    auto rs = conn.OpenRecordset(
        QStringLiteral("Select * From ") + table + QStringLiteral(" Where ") + where + QStringLiteral(" Order By OrderNo, ID"),
        params);
    if (!rs)
        error = conn.LastErrorText();
    return rs;
}

// A node not yet in the tree whose key neither the tree nor `keys` holds
// (the key joins them); nullptr, with the reason, for a key met before.
QTreeWidgetItem* uniqueNode(GroupTree& tree, QSet<QString>& keys, const QString& key, const QString& text, int image,
                            int selectedImage, QString& error)
{
    if (tree.HasKey(key) || keys.contains(key)) {
        error = QStringLiteral("the key is in the tree already: ") + key;
        return nullptr;
    }
    keys.insert(key);
    return tree.MakeNode(key, text, image, selectedImage);
}

}  // namespace

bool IsExistRsField(const db::Recordset* rs, const QString& fieldName)
{
    return rs && rs->HasField(fieldName);
}

bool LevelStatement(db::Connection& conn, const QString& table, QTreeWidgetItem* ndParent, qint64 parentId,
                    bool showCode, const QString& idList, const QString& condition, LevelQuery& out, QString& error)
{
    if (!tableOk(table, error))
        return false;
    QString where;
    QVariantList params;
    if (!levelWhere(ndParent, parentId, idList, true, where, params, error))
        return false;
    where += conditionSql(condition);
    // Codes only where the table has them.
    if (showCode && !conn.TableColumns(table).contains(QStringLiteral("Code"), Qt::CaseInsensitive))
        showCode = false;
    // One query: the level's groups, each with whether it has subgroups (the
    // subgroups of the level's groups are read once, whatever the condition).
    out.sql = QStringLiteral("Select ") + table + QStringLiteral(".ID, ") + table + QStringLiteral(".Name, ")
              + (showCode ? table + QStringLiteral(".Code, ") : QStringLiteral("'', "))
              + QStringLiteral("Sub_.PID From ") + table + QStringLiteral(" Left Join (Select ParentID As PID From ")
              + table + QStringLiteral(" Where ParentID In (Select ID From ") + table + QStringLiteral(" Where ") + where
              + QStringLiteral(") Group By ParentID) Sub_ On Sub_.PID = ") + table + QStringLiteral(".ID Where ") + where
              + QStringLiteral(" Order By ") + table + QStringLiteral(".OrderNo, ") + table + QStringLiteral(".ID");
    out.params = params + params;
    return true;
}

void LoadIndex(GroupTree& tree, db::Connection& conn, QTreeWidgetItem* ndParent, qint64 parentId, bool showCode,
               const QString& idList, const QString& condition)
{
    const QString table = tree.Tag();
    LevelQuery q;
    QString error;
    auto fail = [&] {
        WriteErrLog(kIndexModule, QStringLiteral("LoadIndex"),
                    QStringLiteral("ndParent strTableName=") + table + QStringLiteral("strSql: ") + q.sql, error);
    };
    if (!tableOk(table, error))
        return fail();
    if (ndParent && !takeUnloaded(ndParent))
        return;
    if (!LevelStatement(conn, table, ndParent, parentId, showCode, idList, condition, q, error))
        return fail();
    const qint64 level = ndParent ? GroupTree::NodeTagNumber(ndParent) + 1 : 1;
    QList<QTreeWidgetItem*> nodes;
    // A group is shown once. A table keyed by ID cannot give one twice; any
    // other is checked row by row.
    const QStringList key = conn.PrimaryKey(table);
    const bool keyedById = key.size() == 1 && key.first().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
    QSet<qint64> ids;
    // Rows go straight into nodes: a level can hold thousands of groups.
    const bool read = conn.ForEachRow(q.sql, q.params, [&](const db::RowView& row) {
        const qint64 id = row.Value(0).toLongLong();
        if ((!keyedById && ids.contains(id)) || tree.HasGroupKey(id))
            return;
        if (!keyedById)
            ids.insert(id);
        // A group without a code (the root "所有") shows its name alone; the
        // statement gives no codes without showCode.
        // "code|name" made in one piece: a level can hold thousands of them.
        const QString code = row.Text(2);
        const QString text = code.isEmpty() ? row.Text(1) : QString(code % QLatin1Char('|') % row.Text(1));
        QTreeWidgetItem* node = tree.MakeGroupNode(id, text, 1, ndParent ? 2 : 0);
        GroupTree::SetNodeTag(node, level);
        if (!row.IsNull(3))
            GroupTree::SetUnloaded(node, true);
        nodes << node;
    });
    if (!read) {
        qDeleteAll(nodes);
        error = conn.LastErrorText();
        return fail();
    }
    tree.AddNodes(ndParent, nodes);
    if (ndParent)
        ndParent->setExpanded(true);
}

void LoadIndexEx(GroupTree& tree, db::Connection& conn, QTreeWidgetItem* ndParent, qint64 parentId, bool showCode,
                 const QString& idList)
{
    QString error;
    auto fail = [&] { WriteErrLog(kIndexModule, QStringLiteral("LoadIndexEx"), QStringLiteral("ndParent"), error); };
    if (ndParent && tableOk(tree.Tag(), error) && !takeUnloaded(ndParent))
        return;
    auto rs = openLevel(tree, conn, ndParent, parentId, idList, error);
    if (!rs)
        return fail();
    QList<QTreeWidgetItem*> nodes;
    QSet<QString> keys;
    for (; !rs->Eof(); rs->MoveNext()) {
        const qint64 id = rs->Value(QStringLiteral("ID")).toLongLong();
        const QString key = GroupTree::GroupKey(id);
        QTreeWidgetItem* node = uniqueNode(tree, keys, key, nodeText(*rs, showCode, QString()), 1, ndParent ? 2 : 0, error);
        if (!node) {
            fail();
            break;  // the nodes before it stay
        }
        GroupTree::SetNodeTag(node, ndParent ? QVariant(id) : QVariant(0));
        GroupTree::SetUnloaded(node, true);
        nodes << node;
    }
    tree.AddNodes(ndParent, nodes);
    if (ndParent)
        ndParent->setExpanded(true);
}

void LoadIndexAll(GroupTree& tree, db::Connection& conn, QTreeWidgetItem* ndParent, qint64 parentId, bool showCode,
                  const QString& idList)
{
    QString error;
    auto fail = [&] { WriteErrLog(kIndexModule, QStringLiteral("LoadIndexAll"), QStringLiteral("ndParent"), error); };
    // The first level as asked, then every row of the table once, so that the
    // subtrees are built without a query per group.
    auto first = openLevel(tree, conn, ndParent, parentId, idList, error);
    if (!first)
        return fail();
    auto all = conn.OpenRecordset(QStringLiteral("Select * From ") + tree.Tag() + QStringLiteral(" Order By OrderNo, ID"));
    if (!all) {
        error = conn.LastErrorText();
        return fail();
    }
    struct Row {
        qint64 id;
        QString text;
    };
    QHash<qint64, QList<Row>> children;
    for (; !all->Eof(); all->MoveNext())
        children[all->Value(QStringLiteral("ParentID")).toLongLong()].append(
            {all->Value(QStringLiteral("ID")).toLongLong(), all->Text(QStringLiteral("Name"))});

    QSet<QString> keys;
    QList<QTreeWidgetItem*> expandLater;
    // Builds a subtree under a free node; a key met twice ends that level.
    std::function<void(QTreeWidgetItem*, qint64)> build = [&](QTreeWidgetItem* node, qint64 id) {
        for (const Row& r : children.value(id)) {
            QTreeWidgetItem* child = uniqueNode(tree, keys, GroupTree::GroupKey(r.id), r.text, 1, 2, error);
            if (!child) {
                fail();
                return;
            }
            GroupTree::SetNodeTag(child, r.id);
            node->addChild(child);
            build(child, r.id);
            expandLater << child;
        }
    };
    QList<QTreeWidgetItem*> nodes;
    for (; !first->Eof(); first->MoveNext()) {
        const qint64 id = first->Value(QStringLiteral("ID")).toLongLong();
        QTreeWidgetItem* node = uniqueNode(tree, keys, GroupTree::GroupKey(id),
                                           nodeText(*first, showCode, QString()), 1, ndParent ? 2 : 0, error);
        if (!node) {
            fail();
            break;
        }
        GroupTree::SetNodeTag(node, ndParent ? QVariant(id) : QVariant(0));
        build(node, id);
        nodes << node;
        expandLater << node;
    }
    tree.AddNodes(ndParent, nodes);
    for (QTreeWidgetItem* node : expandLater)
        node->setExpanded(true);
    if (ndParent)
        ndParent->setExpanded(true);
}

void LoadIndexChild(GroupTree& tree, db::Connection& conn, const QString& rowSource, const QString& linkField,
                    QTreeWidgetItem* ndParent, bool showCode, const QString& nameField, const QString& extraField)
{
    if (!ndParent)
        return;
    QString error;
    auto fail = [&] { WriteErrLog(kIndexModule, QStringLiteral("LoadIndexChild"), QStringLiteral("ndParent"), error); };
    const QString lower = rowSource.toLower();
    QString sql;
    QVariantList params;
    if (lower.contains(QStringLiteral("from")) && lower.contains(QStringLiteral("select"))) {
        sql = rowSource;
    } else {
        if (!db::sql::IsIdentifier(rowSource) || !db::sql::IsIdentifier(linkField)) {
            error = QStringLiteral("not a table and field: ") + rowSource + QLatin1Char('.') + linkField;
            return fail();
        }
        sql = QStringLiteral("Select * From ") + rowSource + QStringLiteral(" Where ") + linkField + QStringLiteral(" = ?");
        params = {GroupTree::NodeId(ndParent)};
        if (lower == QStringLiteral("pub_cjb"))
            sql += GetSearchSqlString(4, true);
        else
            sql += QStringLiteral(" Order By OrderNo, ID");
    }
    auto rs = conn.OpenRecordset(sql, params);
    if (!rs) {
        error = conn.LastErrorText();
        return fail();
    }
    const QString parentKey = GroupTree::Key(ndParent);
    QList<QTreeWidgetItem*> nodes;
    QSet<QString> keys;
    for (; !rs->Eof(); rs->MoveNext()) {
        QString text = showCode ? rs->Text(QStringLiteral("Code")) + QLatin1Char('|') + rs->Text(QStringLiteral("Name"))
                                : rs->Text(nameField);
        if (!extraField.isEmpty())
            text += QLatin1Char('[') + rs->Text(extraField) + QLatin1Char(']');
        QTreeWidgetItem* node =
            uniqueNode(tree, keys, parentKey + rs->Text(QStringLiteral("ID")) + QLatin1Char('C'), text, 1, 2, error);
        if (!node) {
            fail();
            break;
        }
        GroupTree::SetNodeTag(node, rs->Text(QStringLiteral("Code")));
        nodes << node;
    }
    // A group's own level, when still to read, comes after its records.
    tree.AddNodes(ndParent, nodes);
}

// --- All nodes ----------------------------------------------------------------

namespace {

// Expands nodes by index, as many as the tree holds at the call plus one for
// each level still to read: opening a level also opens the first groups it
// appends, as far as that count reaches.
void expandAll(GroupTree& tree)
{
    int n = tree.Count();
    for (int i = 1; i <= tree.Count(); ++i)
        n += GroupTree::IsUnloaded(tree.NodeAt(i)) ? 1 : 0;
    for (int i = 1; i <= n; ++i) {
        if (tree.Count() < i)
            break;
        tree.NodeAt(i)->setExpanded(true);
    }
}

}  // namespace

void ExpandNode(GroupTree& tree)
{
    expandAll(tree);
}

void ExpandNodeAll(GroupTree& tree)
{
    expandAll(tree);
}

void ClearTreeNodes(GroupTree& tree)
{
    tree.ClearNodes();
}

void ColapseNode(GroupTree& tree)
{
    const int n = tree.Count();
    for (int i = 1; i <= n && i <= tree.Count(); ++i)
        tree.NodeAt(i)->setExpanded(false);
}

QString GetSelectNodeIndex(const GroupTree& tree)
{
    QStringList ids;
    for (int i = 1; i <= tree.Count(); ++i) {
        const QTreeWidgetItem* node = tree.NodeAt(i);
        if (GroupTree::Checked(node))
            ids << QString::number(GroupTree::NodeId(node));
    }
    return ids.join(QLatin1Char(','));
}

void SetSelectNodeIndex(GroupTree& tree, const QString& idList)
{
    const QString list = QLatin1Char(',') + idList + QLatin1Char(',');
    for (int i = 1; i <= tree.Count(); ++i) {
        QTreeWidgetItem* node = tree.NodeAt(i);
        if (list.contains(QLatin1Char(',') + QString::number(GroupTree::NodeId(node)) + QLatin1Char(',')))
            GroupTree::SetChecked(node, true);
    }
}

// --- Dragging -------------------------------------------------------------------

void IndexDragOver(GroupTree& tree, double x, double y, int& effect)
{
    QTreeWidgetItem* node = tree.itemAt(QPoint(int(x), int(y)));
    bool allowed = node != nullptr;
    if (node) {
        const QTreeWidgetItem* selected = tree.SelectedNode();
        if (selected && GroupTree::Key(selected) == GroupTree::Key(node))
            allowed = false;
        QWidget* source = gDragSource.data();
        if (!source)
            return;
        const auto* grid = qobject_cast<grid::Grid*>(source);
        if (!grid)
            allowed = false;
        else if (GroupTree::Key(node) == QStringLiteral("0K") || grid->Row() < grid->FixedRows())
            allowed = false;
    }
    effect = allowed ? 2 : 0;
    tree.SetDropHighlight(allowed ? node : nullptr);
}

QString GetNodeChildIndexS(const QTreeWidgetItem* node)
{
    if (!node)
        return QStringLiteral("0");
    const QString own = QString::number(GroupTree::NodeId(node));
    if (node->childCount() == 0)
        return own;
    QString out;
    for (int i = 0; i < node->childCount(); ++i)
        out += GetNodeChildIndexS(node->child(i)) + QLatin1Char(',');
    return out + own;
}

}  // namespace dict
