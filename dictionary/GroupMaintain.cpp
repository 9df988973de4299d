/*
 * Group changes are carried out here on two sides at once: the group table named by the tree's
 * Tag, and the nodes shown for it. An operation first settles what needs no writing, such as
 * rights, selection, table name and the user's answers, and then opens a transaction. A failed
 * save is rolled back before its message box opens. Adding and attaching both end in
 * showChildNode, which places the node before the order is written, because WriteChildOrder
 * numbers the children it finds in the tree. Node tags hold the level, 0 for the root and 1 below
 * it, and several refusals rest on them.
 */
#include "dictionary/GroupMaintain.h"

#include "dictionary/GroupIndex.h"
#include "dictionary/GroupTree.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "shell/WindowClasses.h"
#include "startup/dlgInputDB.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QTreeWidgetItem>

#include <optional>

namespace dict {

namespace {

const QString kMaintainModule = QStringLiteral("mdlIndex");

// The lambdas capture nothing, so ResetPrompts can build a fresh set at any time. They look up the
// main window when they run, not when the set is built.
GroupPrompts defaultPrompts()
{
    GroupPrompts p;
    p.codeAndName = [](const QString& caption, QString& code, QString& name) {
        dlgInputDB dlg(shell::MainWindow());
        dlg.CheckAccountSetCode = false;  // group codes are free text
        dlg.Init(caption, code, name);
        dlg.exec();
        // Closing with any other Modal value counts as a cancel, and the dialog's entries are not
        // copied out.
        if (dlg.Modal != 1)
            return false;
        code = dlg.mstrCode;
        name = dlg.mstrName;
        return true;
    };
    p.text = [](const QString& prompt, const QString& preset) {
        bool ok = false;
        const QString text =
            QInputDialog::getText(shell::MainWindow(), msgbox::AppTitle(), prompt, QLineEdit::Normal, preset, &ok);
        // A cancel and a confirmed empty text both arrive as an empty string, so renameGroup
        // treats them alike.
        return ok ? text : QString();
    };
    return p;
}

// A table name cannot be bound as a statement parameter and is joined into the SQL text, so the
// tree's Tag has to pass as an identifier first. A refusal is logged under the calling operation's
// name, and the caller gives up.
bool tableNamed(const GroupTree& tree, const QString& proc)
{
    if (db::sql::IsIdentifier(tree.Tag()))
        return true;
    WriteErrLog(kMaintainModule, proc, QString(), QStringLiteral("no group table named by the tree: ") + tree.Tag());
    return false;
}

// The owner of a node's siblings: its parent, or the tree's root for the top level.
QTreeWidgetItem* ownerOf(GroupTree& tree, QTreeWidgetItem* node)
{
    return node->parent() ? node->parent() : tree.invisibleRootItem();
}

// Rolls the transaction back before anyone is told: on a server the
// session is unusable until then.
void saveFailed(const QString& proc, const db::Connection& conn)
{
    WriteErrLog(kMaintainModule, proc, QString(), conn.LastErrorText());
    msgbox::Warn(conn.FailureMessageWithReason(QStringLiteral("保存失败")));
}

// A message box waits for the user, so without the rollback first the transaction would stay open
// all that time. Also used after a failed Commit.
void saveFailed(const QString& proc, db::Connection& conn, db::Transaction& tx)
{
    tx.Rollback();
    saveFailed(proc, conn);
}

// Shared by IndexAdd and IndexAddEx, which differ in the name they log under. It finds the parent,
// presets the dialog from the parent's row, refuses an empty or used name, and leaves row and node
// to AddGroupNode. Kind 1 adds below the selected node, other values beside it.
void addGroup(GroupTree& tree, db::Connection& conn, int kind, const QString& proc)
{
    if (IsInvalidOperMsg(kGroupRightCommand, 2))
        return;
    if (!tableNamed(tree, proc))
        return;
    // A tree without nodes offers no parent, so the root is made and the call ends; adding a group
    // below it takes another call.
    if (tree.Count() == 0) {
        IndexAddRoot(tree, conn);
        return;
    }
    const QString table = tree.Tag();
    QTreeWidgetItem* selected = tree.SelectedNode();
    QTreeWidgetItem* parent = nullptr;
    if (kind == 1) {
        // With nothing selected, the group goes under the node that NodeAt counts as the first.
        parent = selected ? selected : tree.NodeAt(1);
    } else {
        if (!selected) {
            WriteErrLog(kMaintainModule, proc, QString(), QStringLiteral("no group is selected"));
            return;
        }
        // A sibling shares the selected node's parent. A top-level node has none, so a second root
        // is refused here.
        parent = selected->parent();
        if (!parent) {
            msgbox::Warn(QStringLiteral("该节点为根节点，不能增加同级节点！"));
            return;
        }
    }
    // The parent's RelKey is not kept in its node and has to come from the table. If the row is
    // gone, the call ends without a message.
    auto row = conn.OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID = ?"),
                                  {GroupTree::NodeId(parent)});
    if (!row) {
        WriteErrLog(kMaintainModule, proc, QString(), conn.LastErrorText());
        return;
    }
    if (row->Eof())
        return;
    const QString relKey = row->Text(QStringLiteral("RelKey"));
    QString code = row->Text(QStringLiteral("Code"));
    QString name;
    if (!Prompts().codeAndName(QStringLiteral("分组维护"), code, name))
        return;
    // Trimming comes before the tests, so that a name of blanks counts as empty and one with a
    // trailing blank is still found as a duplicate.
    code = code.trimmed();
    name = name.trimmed();
    if (name.isEmpty()) {
        msgbox::Warn(QStringLiteral("分组名称不能为空！"));
        return;
    }
    // The search covers the whole table, so a name used under another parent is refused too, as is
    // that of a hidden group, which has a row but no node. Uniqueness matters because renameGroup
    // finds member records by GroupName alone.
    auto same = conn.OpenRecordset(QStringLiteral("Select ID From ") + table + QStringLiteral(" Where Name = ?"), {name});
    if (!same) {
        WriteErrLog(kMaintainModule, proc, QString(), conn.LastErrorText());
        return;
    }
    if (!same->Eof()) {
        msgbox::Warn(QStringLiteral("分组[") + name + QStringLiteral("]已经存在，请重新输入！"));
        return;
    }
    // The level under the parent is read first, so that the new group joins its siblings.
    if (GroupTree::IsUnloaded(parent))
        parent->setExpanded(true);

    // The name is passed twice, for the row and as the node's text, so the new node shows no code
    // part.
    if (QTreeWidgetItem* node = AddGroupNode(tree, conn, parent, code, name, relKey, name, proc))
        tree.SetSelectedNode(node);
}

// Splits the node's text into code part and name, asks for the new name, and updates the row and
// the member records in one transaction. The text changes after the commit, so a failure needs no
// repair of the tree.
void renameGroup(GroupTree& tree, db::Connection& conn, const QString& memberTable, QChar separator,
                 const QString& proc)
{
    if (IsInvalidOperMsg(kGroupRightCommand, 3))
        return;
    QTreeWidgetItem* node = tree.SelectedNode();
    if (!node) {
        WriteErrLog(kMaintainModule, proc, QString(), QStringLiteral("no group is selected"));
        return;
    }
    if (!tableNamed(tree, proc))
        return;
    if (!memberTable.isEmpty() && !db::sql::IsIdentifier(memberTable)) {
        WriteErrLog(kMaintainModule, proc, QString(), QStringLiteral("not a table: ") + memberTable);
        return;
    }
    // A missing or non-numeric tag reads as 0, so a node without a tag is treated as the root too.
    if (GroupTree::NodeTagNumber(node) == 0)
        return;  // the root keeps its name
    const QString text = node->text(0);
    // The first separator counts: with "|", the text "01|A|B" gives cut 2, code part "01|" and
    // name "A|B". Without a separator cut is -1 and the whole text is the name.
    const int cut = text.indexOf(separator);
    const QString codePart = cut >= 0 ? text.left(cut + 1) : QString();
    const QString oldName = cut >= 0 ? text.mid(cut + 1) : text;
    const QString newName =
        Prompts().text(QStringLiteral("请输入目录 [") + oldName + QStringLiteral("] 的新名称："), oldName);
    if (newName.isEmpty())
        return;
    db::Transaction tx(conn);
    bool ok = conn.Execute(QStringLiteral("Update ") + tree.Tag() + QStringLiteral(" Set Name = ? Where ID = ?"),
                           {newName, GroupTree::NodeId(node)});
    // Member records are tied to the group by its name, so they would lose their group if just the
    // group row changed. They are matched by the old name as the node shows it.
    if (ok && !memberTable.isEmpty())
        ok = conn.Execute(QStringLiteral("Update ") + memberTable + QStringLiteral(" Set GroupName = ? Where GroupName = ?"),
                          {newName, oldName});
    if (!ok || !tx.Commit()) {
        saveFailed(proc, conn, tx);
        return;
    }
    node->setText(0, codePart + newName);
}

// Within the transaction: the node of the stored row `id` as the last child
// of `parent`, and the siblings' order; commits. The node, or nullptr after a
// failure (rolled back, the tree as it was, the user told).
QTreeWidgetItem* showChildNode(GroupTree& tree, db::Connection& conn, db::Transaction& tx, QTreeWidgetItem* parent,
                               qint64 id, const QString& nodeText, const QString& proc)
{
    const QString key = GroupTree::GroupKey(id);
    // AddNode refuses a key the tree already has, so a row given to AttachGroupNode must have lost
    // its old node before. The node goes in before the commit because WriteChildOrder has to
    // number it along with its siblings.
    QTreeWidgetItem* node = tree.AddNode(parent, key, nodeText, 1, 2);
    if (!node) {
        tx.Rollback();
        WriteErrLog(kMaintainModule, proc, QString(), QStringLiteral("the key is in the tree already: ") + key);
        return nullptr;
    }
    // One level below the parent: a group under the root (0) gets 1, a group under that one 2.
    GroupTree::SetNodeTag(node, GroupTree::NodeTagNumber(parent) + 1);
    if (!WriteChildOrder(tree, parent, conn) || !tx.Commit()) {
        // The node was shown before the commit, so it has to be taken out by hand; the rollback
        // reaches the table alone.
        tree.RemoveNode(node);
        saveFailed(proc, conn, tx);
        return nullptr;
    }
    return node;
}

}  // namespace

// InsertGroupRow works inside the transaction opened here and showChildNode ends it, so row, node
// and sibling order stand or fall together. A Tag that is no identifier is caught by
// InsertGroupRow and ends as a failed save.
QTreeWidgetItem* AddGroupNode(GroupTree& tree, db::Connection& conn, QTreeWidgetItem* parent, const QString& code,
                              const QString& name, const QString& relKey, const QString& nodeText, const QString& proc)
{
    db::Transaction tx(conn);
    const std::optional<qint64> newId = InsertGroupRow(conn, tree.Tag(), GroupTree::NodeId(parent), code, name, relKey);
    if (!newId) {
        saveFailed(proc, conn, tx);
        return nullptr;
    }
    return showChildNode(tree, conn, tx, parent, *newId, nodeText, proc);
}

// The row exists already, and just its links change. Without a parentRelKey the stored RelKey
// stays as it is.
QTreeWidgetItem* AttachGroupNode(GroupTree& tree, db::Connection& conn, QTreeWidgetItem* parent, qint64 id,
                                 const std::optional<QString>& parentRelKey, const QString& nodeText, const QString& proc)
{
    if (!tableNamed(tree, proc))
        return nullptr;
    db::Transaction tx(conn);
    QString sql = QStringLiteral("Update ") + tree.Tag() + QStringLiteral(" Set ParentID = ?");
    QVariantList params{GroupTree::NodeId(parent)};
    if (parentRelKey) {
        sql += QStringLiteral(", RelKey = ?");
        // The path ends with the group's own ID: parent RelKey "1,5" and id 12 give "1,5,12".
        // Values are appended in the order of the question marks, so the ID for the Where clause
        // comes last.
        params << *parentRelKey + QLatin1Char(',') + QString::number(id);
    }
    params << id;
    if (!conn.Execute(sql + QStringLiteral(" Where ID = ?"), params)) {
        saveFailed(proc, conn, tx);
        return nullptr;
    }
    return showChildNode(tree, conn, tx, parent, id, nodeText, proc);
}

std::optional<qint64> InsertGroupRow(db::Connection& conn, const QString& table, qint64 parentId, const QString& code,
                                     const QString& name, const std::optional<QString>& parentRelKey)
{
    if (!db::sql::IsIdentifier(table))
        return std::nullopt;
    // Without a new ID rs stays null, so one test covers a failed ID and a failed open. The
    // condition 1 = 0 matches no row, which gives an empty recordset with the table's columns for
    // AddNew.
    const std::optional<int> newId = GetNewID(conn, table);
    auto rs = newId ? conn.OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1 = 0"))
                    : nullptr;
    if (!rs)
        return std::nullopt;
    rs->AddNew();
    rs->SetValue(QStringLiteral("ID"), *newId);
    rs->SetValue(QStringLiteral("ParentID"), parentId);
    rs->SetValue(QStringLiteral("Code"), code);
    rs->SetValue(QStringLiteral("Name"), name);
    // Without a parentRelKey, as for the root, the column is not set at all.
    if (parentRelKey)
        rs->SetValue(QStringLiteral("RelKey"), *parentRelKey + QLatin1Char(',') + QString::number(*newId));
    if (!rs->Update())
        return std::nullopt;
    return *newId;
}

// The first failure ends the loop and leaves the earlier numbers written, so the caller has to
// roll back. All children are rewritten, which also closes gaps: orders 0, 3, 7 become 0, 1, 2.
bool WriteChildOrder(GroupTree& tree, QTreeWidgetItem* owner, db::Connection& conn)
{
    if (!owner)
        owner = tree.invisibleRootItem();
    const QString sql = QStringLiteral("Update ") + tree.Tag() + QStringLiteral(" Set OrderNo = ? Where ID = ?");
    int number = 0;
    for (int i = 0; i < owner->childCount(); ++i) {
        if (!conn.Execute(sql, {number++, GroupTree::NodeId(owner->child(i))}))
            return false;
    }
    return true;
}

// Built at the first call and handed out by reference, so assigning to a member replaces that
// prompt for later operations.
GroupPrompts& Prompts()
{
    static GroupPrompts prompts = defaultPrompts();
    return prompts;
}

void ResetPrompts()
{
    Prompts() = defaultPrompts();
}

void IndexAdd(GroupTree& tree, db::Connection& conn, int kind)
{
    addGroup(tree, conn, kind, QStringLiteral("IndexAdd"));
}

void IndexAddEx(GroupTree& tree, db::Connection& conn, int kind)
{
    addGroup(tree, conn, kind, QStringLiteral("IndexAddEx"));
}

// The row gets ParentID 0 and no RelKey, as it has no parent. No sibling order is written, so the
// node can wait until after the commit, and a failed save leaves no node to take back.
void IndexAddRoot(GroupTree& tree, db::Connection& conn)
{
    if (!tableNamed(tree, QStringLiteral("IndexAddRoot")))
        return;
    const QString table = tree.Tag();
    db::Transaction tx(conn);
    const std::optional<qint64> newId = InsertGroupRow(conn, table, 0, QString(), QStringLiteral("所有"), std::nullopt);
    // The 0 just fills the failed case, which returns before id is used.
    const qint64 id = newId.value_or(0);
    if (!newId || !tx.Commit()) {
        saveFailed(QStringLiteral("IndexAddRoot"), conn, tx);
        return;
    }
    QTreeWidgetItem* node = tree.AddNode(nullptr, GroupTree::GroupKey(id), QStringLiteral("所有"), 1, 2);
    if (!node)
        return;
    GroupTree::SetNodeTag(node, 0);
    tree.SetSelectedNode(node);
}

void IndexHide(GroupTree& tree, db::Connection& conn, const QString&, int flag)
{
    if (IsInvalidOperMsg(kGroupRightCommand, 3))
        return;
    QTreeWidgetItem* node = tree.SelectedNode();
    if (!node)
        return;
    if (!tableNamed(tree, QStringLiteral("IndexHide")))
        return;
    const qint64 level = GroupTree::NodeTagNumber(node);
    if (level == 1) {
        msgbox::Warn(QStringLiteral("根目录不能隐藏！"));
        return;
    }
    // HasChildNodes also counts a node whose subgroups are not loaded yet, so a collapsed group is
    // refused as well.
    if (level == 0 || GroupTree::HasChildNodes(node)) {
        msgbox::Warn(QStringLiteral("不能隐藏此目录,请先删隐藏该目录的子目录!\r\n\r\n"));
        return;
    }
    if (msgbox::Show(QStringLiteral("确实要隐藏分组：\r\n\r\n") + node->text(0)
                         + QStringLiteral("吗？隐藏后该分组所属的信息将会转移到所有分组下！"),
                     msgbox::Buttons::OkCancel, msgbox::Icon::Question)
        != msgbox::Answer::Ok)
        return;
    StoreHiddenGroups(tree, conn, {{node, flag}});
}

bool StoreHiddenGroups(GroupTree& tree, db::Connection& conn, const QList<QPair<QTreeWidgetItem*, int>>& flags)
{
    const QString proc = QStringLiteral("IndexHide");
    if (!tableNamed(tree, proc))
        return false;
    db::Transaction tx(conn);
    // Starting from IsActive makes the call fail when the transaction did not begin, even for an
    // empty list.
    bool ok = tx.IsActive();
    for (const auto& [node, flag] : flags) {
        if (!ok)
            break;
        ok = conn.Execute(QStringLiteral("Update ") + tree.Tag() + QStringLiteral(" Set IsHide = ? Where ID = ?"),
                          {flag, GroupTree::NodeId(node)});
    }
    if (!ok || !tx.Commit()) {
        saveFailed(proc, conn, tx);
        return false;
    }
    for (const auto& [node, flag] : flags)
        if (flag == 1 && tree.Node(GroupTree::Key(node)) == node)
            tree.RemoveNode(node);
    return true;
}

void IndexReName(GroupTree& tree, db::Connection& conn, const QString& memberTable)
{
    renameGroup(tree, conn, memberTable, QLatin1Char('|'), QStringLiteral("IndexReName"));
}

void IndexReNameEx(GroupTree& tree, db::Connection& conn, const QString& memberTable)
{
    renameGroup(tree, conn, memberTable, QLatin1Char('.'), QStringLiteral("IndexReNameEx"));
}

// The node is moved in the tree first, because the order numbers are taken from there, and is
// moved back if they cannot be stored.
void IndexMove(GroupTree& tree, db::Connection& conn, int direction)
{
    if (IsInvalidOper(kGroupRightCommand, 3)) {
        msgbox::Warn(GroupMoveRefusal(gUserName));
        return;
    }
    QTreeWidgetItem* node = tree.SelectedNode();
    if (!node) {
        WriteErrLog(kMaintainModule, QStringLiteral("IndexMove"), QString(), QStringLiteral("no group is selected"));
        return;
    }
    // "0K" is the key GroupKey makes for ID 0.
    if (GroupTree::Key(node) == QStringLiteral("0K"))
        return;
    if (!tableNamed(tree, QStringLiteral("IndexMove")))
        return;
    QTreeWidgetItem* owner = ownerOf(tree, node);
    const int from = owner->indexOfChild(node);
    // Direction 0 and negative values both mean up.
    const int to = direction >= 1 ? from + 1 : from - 1;
    if (to < 0 || to >= owner->childCount()) {
        WriteErrLog(kMaintainModule, QStringLiteral("IndexMove"), QString(), QStringLiteral("the group has no neighbour there"));
        return;
    }
    // The target index applies to the list without the node: in A, B, C, D, moving B down (from 1
    // to 2) first leaves A, C, D, and inserting at 2 gives A, C, B, D.
    owner->insertChild(to, owner->takeChild(from));
    db::Transaction tx(conn);
    if (!WriteChildOrder(tree, owner, conn) || !tx.Commit()) {
        // The tree is put back between rollback and message, hence the saveFailed that takes no
        // transaction.
        tx.Rollback();
        QTreeWidgetItem* back = owner->takeChild(to);
        owner->insertChild(from, back);
        tree.SetSelectedNode(back);
        saveFailed(QStringLiteral("IndexMove"), conn);
        return;
    }
    // Taking the node out of the tree cost it the selection, so it is selected again.
    tree.SetSelectedNode(node);
}

// For callers without an open transaction; code that has one calls WriteChildOrder directly, as
// showChildNode does. A failed write is logged and reported through the result, without a message
// box.
bool IndexUpdateOrderNo(GroupTree& tree, QTreeWidgetItem* node, db::Connection& conn)
{
    if (!node || node->childCount() == 0)
        return true;  // no node, or no group under it: nothing to number
    if (!tableNamed(tree, QStringLiteral("IndexUpdateOrderNo")))
        return false;
    db::Transaction tx(conn);
    if (!WriteChildOrder(tree, node, conn) || !tx.Commit()) {
        WriteErrLog(kMaintainModule, QStringLiteral("IndexUpdateOrderNo"), QString(), conn.LastErrorText());
        return false;
    }
    return true;
}

}  // namespace dict
