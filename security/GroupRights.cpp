/*
 * Moves a user's data right between its Sys_Permission row and the check boxes of a group tree, in
 * the "|4|17|" form that the data right functions parse. The role is roleBase plus the edition in
 * gSoftID, and the current item of the user tree names the user. Between loading and saving, the
 * check boxes are the only copy of the list, so LoadUserGroupPerm must run for a user before
 * SaveUserGroupPerm replaces that user's row.
 */
#include "security/GroupRights.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/TreeKey.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"

#include <functional>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

namespace {

// Every node in the order the tree holds them.
void forEachNode(QTreeWidget* tree, const std::function<void(QTreeWidgetItem*)>& f)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        f(*it);
}

}  // namespace

void LoadUserGroupPerm(QTreeWidget* userTree, QTreeWidget* groupTree, int roleBase)
{
    QTreeWidgetItem* user = userTree ? userTree->currentItem() : nullptr;
    // An item with children is taken for a group of users, which has no list of its own to show.
    if (!user || user->childCount() > 0 || !groupTree)
        return;
    // Clearing comes before the read so that the previous user's ticks do not remain when there is
    // no row or the query fails.
    forEachNode(groupTree, [](QTreeWidgetItem* n) { n->setCheckState(0, Qt::Unchecked); });
    if (!gDbAdo)
        return;
    auto rs = gDbAdo->OpenRecordset(
        QStringLiteral("SELECT PermString FROM Sys_Permission WHERE UserID = ? AND RoleID = ?"),
        {TreeKeyId(user), roleBase + gSoftID});
    if (!rs) {
        WriteErrLog(QStringLiteral("mdlIndex"), QStringLiteral("LoadUserGroupPerm"), {}, gDbAdo->LastErrorText());
        return;
    }
    if (rs->RecordCount() == 0)
        return;
    const QString list = rs->Text(QStringLiteral("PermString"));
    forEachNode(groupTree, [&](QTreeWidgetItem* n) {
        // The bars on both sides make the id match whole: "|4|" is not found in "|14|17|".
        const bool on = list.contains(QLatin1Char('|') + QString::number(TreeKeyId(n)) + QLatin1Char('|'));
        n->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    });
}

void SaveUserGroupPerm(QTreeWidget* userTree, QTreeWidget* groupTree, int roleBase)
{
    QTreeWidgetItem* user = userTree ? userTree->currentItem() : nullptr;
    if (!user) {
        msgbox::Warn(QStringLiteral("请选定要保存的用户！"));
        return;
    }
    // Rights are stored per user, so an item with children is turned away with a message.
    if (user->childCount() > 0) {
        msgbox::Warn(QStringLiteral("请选定要授权的用户"));
        return;
    }
    if (!gDbAdo || !groupTree)
        return;
    const int userId = TreeKeyId(user);
    const int role = roleBase + gSoftID;
    QString list;
    forEachNode(groupTree, [&](QTreeWidgetItem* n) {
        if (n->checkState(0) == Qt::Checked)
            list += QLatin1Char('|') + QString::number(TreeKeyId(n));
    });
    // Ticks on 4 and 17 give "|4|17|". The closing bar is needed for the last id to be found again
    // on loading; with nothing ticked the list is "|", which GetDataPermFilter reads as no
    // restriction.
    list += QLatin1Char('|');
    db::Transaction tx(*gDbAdo);
    // The old row is deleted first so that one row per user and role remains. The && chain stops
    // at the first failure, so the commit is reached only when both statements succeeded.
    const bool ok = gDbAdo->Execute(QStringLiteral("DELETE FROM Sys_Permission WHERE UserID = ? AND RoleID = ?"),
                                    {userId, role})
                 && gDbAdo->Execute(QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) "
                                                   "VALUES (?, ?, ?)"),
                                    {userId, role, list})
                 && tx.Commit();
    if (!ok) {
        WriteErrLog(QStringLiteral("mdlIndex"), QStringLiteral("SaveUserGroupPerm"), {}, gDbAdo->LastErrorText());
        return;
    }
    msgbox::Info(QStringLiteral("已经成功保存！"));
    InitUserRptPermEx(roleBase, userId);
}

void SelectTree(QTreeWidget* tree, const QString& mode)
{
    const QString m = mode.toLower();
    // Unknown modes are turned away here, so the last branch below can only mean "unsel". Only the
    // check boxes change; nothing is stored until SaveUserGroupPerm runs.
    if (!tree || (m != QLatin1String("selall") && m != QLatin1String("unselall") && m != QLatin1String("unsel")))
        return;
    forEachNode(tree, [&](QTreeWidgetItem* n) {
        if (m == QLatin1String("selall"))
            n->setCheckState(0, Qt::Checked);
        else if (m == QLatin1String("unselall"))
            n->setCheckState(0, Qt::Unchecked);
        else
            n->setCheckState(0, n->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}
