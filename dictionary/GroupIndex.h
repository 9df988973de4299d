#pragma once
// Group trees: a GroupTree bound to a group table (rows nested through
// ParentID, ordered by OrderNo, named by the tree's Tag) on the connection
// passed with each call. A group's node has the key ID + "K"; a group whose
// subgroups are not read yet is marked unloaded (GroupTree::IsUnloaded), so
// that it shows an expand sign; the owner calls the loader again from
// NodeExpand. Records of another table shown under a group
// have the key parent key + ID + "C". Failures are written to the error log.

#include <QPointer>
#include <QString>
#include <QVariantList>

class QTreeWidgetItem;
class QWidget;

namespace db {
class Connection;
class Recordset;
}

namespace dict {

class GroupTree;

// --- Loading ---------------------------------------------------------------

// One level: with no parent node the top level (parentId not 0: that group
// alone), with a node its subgroups, read only while it is unloaded. Codes: node text Code + "|" + Name. idList: comma-separated
// group ids that the level is limited to (not with parentId). condition: SQL
// text of the calling code on the group table, with or without a leading
// "and". Node tags are levels: 1 at the top, parent + 1 below.
void LoadIndex(GroupTree& tree, db::Connection& conn, QTreeWidgetItem* ndParent = nullptr, qint64 parentId = 0,
               bool showCode = false, const QString& idList = {}, const QString& condition = {});
// The statement LoadIndex reads a level with (same arguments, the tree's
// table): the level's groups (ID, Name, Code or '') and, where a group has
// subgroups, its ID again. False, with the reason, for a table or id list
// LoadIndex refuses.
struct LevelQuery {
    QString sql;
    QVariantList params;
};
bool LevelStatement(db::Connection& conn, const QString& table, QTreeWidgetItem* ndParent, qint64 parentId,
                    bool showCode, const QString& idList, const QString& condition, LevelQuery& out, QString& error);
// As LoadIndex for navigation trees whose groups also hold records: every
// group starts unloaded; codes give Code immediately followed by Name; the
// tag is 0 at the top and the group's own ID below; the id list applies to
// the top level only.
void LoadIndexEx(GroupTree& tree, db::Connection& conn, QTreeWidgetItem* ndParent = nullptr, qint64 parentId = 0,
                 bool showCode = false, const QString& idList = {});
// The whole tree (or the node's whole subtree) at once, every node expanded;
// texts and tags as LoadIndexEx, codes and id list on the first level only.
void LoadIndexAll(GroupTree& tree, db::Connection& conn, QTreeWidgetItem* ndParent = nullptr, qint64 parentId = 0,
                  bool showCode = false, const QString& idList = {});
// Adds the records of a table whose linkField holds the node's group ID (or
// of a complete SELECT statement of the calling code) under the node, keys
// ending in "C", tag the record's Code. Text: Code + "|" + Name with codes,
// else the nameField's value; with an extraField, followed by "[" + value + "]".
void LoadIndexChild(GroupTree& tree, db::Connection& conn, const QString& rowSource, const QString& linkField,
                    QTreeWidgetItem* ndParent, bool showCode, const QString& nameField,
                    const QString& extraField = {});
// Whether the record set has a field of that name (any case); false for none.
bool IsExistRsField(const db::Recordset* rs, const QString& fieldName);

// --- All nodes at once ----------------------------------------------------

// Expands every node present at the call, by index, counting one more for
// each level still to read; nodes that the loads append into that count are
// expanded too.
void ExpandNode(GroupTree& tree);
void ExpandNodeAll(GroupTree& tree);
void ClearTreeNodes(GroupTree& tree);
void ColapseNode(GroupTree& tree);
// The IDs of the checked nodes in index order, joined by ",".
QString GetSelectNodeIndex(const GroupTree& tree);
// Checks the nodes whose ID is in the comma list; others keep their state.
void SetSelectNodeIndex(GroupTree& tree, const QString& idList);

// --- Dragging records onto groups -------------------------------------------

// The control the last drag of records started from (a record grid).
inline QPointer<QWidget> gDragSource;
// Decides whether the node at (x, y) may receive the dragged grid rows: sets
// effect (2 move, 0 none) and the tree's drop highlight.
void IndexDragOver(GroupTree& tree, double x, double y, int& effect);
// The IDs of the node's subtree as the tree holds it, each after its own
// descendants, the node last ("6,8,7,5"); "0" for no node.
QString GetNodeChildIndexS(const QTreeWidgetItem* node);

}  // namespace dict
