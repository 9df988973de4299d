#pragma once
// Changing the groups of a group tree (GroupIndex.h) in the tree and in its
// group table at once: adding, hiding, renaming and moving. Each change is
// one transaction; the tree changes only when the table did. Adding and
// changing need operations 2 and 3 of the group-management command 1281.

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

class QTreeWidgetItem;

namespace db {
class Connection;
}

namespace dict {

class GroupTree;

// The group-management command whose rights adding, renaming, hiding and moving need.
constexpr int kGroupRightCommand = 1281;

// What the group operations ask of the user. The defaults show the input
// dialogs; tests put their own answers in.
struct GroupPrompts {
    // Code and name of a new group: caption, preset code. False when cancelled.
    std::function<bool(const QString& caption, QString& code, QString& name)> codeAndName;
    // A text: prompt and preset. Empty when cancelled.
    std::function<QString(const QString& prompt, const QString& preset)> text;
};
GroupPrompts& Prompts();
// Puts the dialogs back.
void ResetPrompts();

// Asks for the code and name of a new group and adds it beside the selected
// node (kind 0) or as its last child (kind 1). An empty tree gets the root
// "所有" instead.
void IndexAdd(GroupTree& tree, db::Connection& conn, int kind);
void IndexAddEx(GroupTree& tree, db::Connection& conn, int kind);
// Adds the root group "所有" and its top-level node (tag 0).
void IndexAddRoot(GroupTree& tree, db::Connection& conn);
// Marks the selected group hidden (flag 1, its node leaves the tree) or shown
// again (flag 0). Top-level groups, the root and groups with subgroups are refused.
void IndexHide(GroupTree& tree, db::Connection& conn, const QString& tableName, int flag);
// Writes the hidden flag of each node given (1 hidden, 0 shown) into the
// tree's group table, in one transaction, then takes the nodes marked hidden
// out of the tree; false (logged and told) when the table could not be
// written, and the tree stays as it was. IndexHide stores through it, as the
// report window's hidden marks do.
bool StoreHiddenGroups(GroupTree& tree, db::Connection& conn, const QList<QPair<QTreeWidgetItem*, int>>& flags);
// Asks for a new name of the selected group; the node keeps the code part of
// its text (up to the first "|"). With a member table, its records' GroupName
// follows the new name.
void IndexReName(GroupTree& tree, db::Connection& conn, const QString& memberTable = {});
// As IndexReName for node texts whose code part ends with ".".
void IndexReNameEx(GroupTree& tree, db::Connection& conn, const QString& memberTable = {});
// Moves the selected group one place down (direction 1 or more) or up among
// its siblings and writes the siblings' order numbers.
void IndexMove(GroupTree& tree, db::Connection& conn, int direction);
// Writes OrderNo 0, 1, 2 ... of the node's group children in tree order;
// no node, or one without children, writes nothing. False when writing
// failed (nothing written).
bool IndexUpdateOrderNo(GroupTree& tree, QTreeWidgetItem* node, db::Connection& conn);

// Adds the group under `parent` (its row: the parent's RelKey), shown as
// `nodeText`, and writes its siblings' order, in one transaction. The new
// node, or nullptr after a failure: nothing is written, the tree is as it
// was, and the user is told once the transaction has been rolled back.
QTreeWidgetItem* AddGroupNode(GroupTree& tree, db::Connection& conn, QTreeWidgetItem* parent, const QString& code,
                              const QString& name, const QString& relKey, const QString& nodeText, const QString& proc);

// Puts the stored row `id` of the tree's table under `parent` (its ParentID;
// with the parent's RelKey, its own RelKey) and shows it as the parent's last
// child, with its siblings' order, in one transaction. The new node, or
// nullptr after a failure, as AddGroupNode.
QTreeWidgetItem* AttachGroupNode(GroupTree& tree, db::Connection& conn, QTreeWidgetItem* parent, qint64 id,
                                 const std::optional<QString>& parentRelKey, const QString& nodeText, const QString& proc);

// Within the caller's transaction: a new row of the group table (the next
// ID, its parent, code and name; with the parent's RelKey, its own RelKey).
// The new ID, or nothing when the row was not written.
std::optional<qint64> InsertGroupRow(db::Connection& conn, const QString& table, qint64 parentId, const QString& code,
                                     const QString& name, const std::optional<QString>& parentRelKey);
// Within the caller's transaction: OrderNo 0, 1, 2 ... of the group children
// of `owner` (nullptr: the top level) in tree order.
bool WriteChildOrder(GroupTree& tree, QTreeWidgetItem* owner, db::Connection& conn);

}  // namespace dict
