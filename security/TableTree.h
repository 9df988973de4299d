#pragma once
// A plain tree of a table whose rows name their parent (ID, ParentID, Name,
// OrderNo): users and user groups, the report catalogue, the function
// catalogue, the groups of a record table. Nodes are keyed by ID + "K" and
// know their level (1 at the top); loaded whole and shown expanded.

#include <QString>

namespace db {
class Connection;
}
class QTreeWidget;
class QTreeWidgetItem;

struct TableTreeOptions {
    // Comma-separated ids that the top level is limited to; empty for every top row.
    QString topIds;
    bool checkable = false;
    // Levels shown (0: all).
    int maxDepth = 0;
};

// Replaces the tree's nodes by the table's rows; false when the table cannot
// be read (logged) or its name is no plain identifier.
bool LoadTableTree(QTreeWidget* tree, db::Connection& c, const QString& table, const TableTreeOptions& options = {});
// A new node keyed by id, last among its siblings (at the top without parent).
QTreeWidgetItem* AddTableTreeNode(QTreeWidget* tree, QTreeWidgetItem* parent, int id, const QString& text,
                                  bool checkable = false);
// The node's level: 1 at the top.
int TreeNodeLevel(const QTreeWidgetItem* item);
// The node keyed by that id, or nullptr.
QTreeWidgetItem* FindTreeNode(QTreeWidget* tree, int id);
