// The records window: loading the records, the query panel and the trees.

#include "records/window/dlgCustomer.h"
#include "records/window/dlgCustomerShared.h"

#include "records/ObjectReCode.h"

#include "dictionary/GroupIndex.h"
#include "dictionary/GroupMaintain.h"
#include "dictionary/GroupTree.h"
#include "dictionary/TreeIcons.h"
#include "dictionary/dlgTypeSet.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/FormUtil.h"
#include "forms/InitControls.h"
#include "forms/ParentTotals.h"
#include "forms/Pickers.h"
#include "forms/SerialAdoRs.h"
#include "foundation/DateUtil.h"
#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "foundation/SettingsStore.h"
#include "foundation/StringUtil.h"
#include "foundation/ShellUtil.h"
#include "foundation/ToolbarIcons.h"
#include "grids/GridBatchEdit.h"
#include "grids/GridColors.h"
#include "grids/GridComboLists.h"
#include "grids/GridLoad.h"
#include "grids/GridMarks.h"
#include "grids/GridRowOps.h"
#include "grids/GridRowOrder.h"
#include "grids/GridServices.h"
#include "grids/GridSetup.h"
#include "grids/GridSums.h"
#include "grids/GridTree.h"
#include "grids/dlgGridSet.h"
#include "lists/CmbList.h"
#include "lists/ComboFill.h"
#include "lists/SecretFields.h"
#include "security/WarehouseScope.h"
#include "lists/dlgInput.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridWithSum.h"
#include "platform/msgbox/MsgBox.h"
#include "records/mdlDoc.h"
#include "foundation/FileUtil.h"
#include "records/StoredFiles.h"
#include "records/RecordPictures.h"
#include "records/window/PropRows.h"
#include "records/window/RecordOps.h"
#include "records/window/dlgPropSet.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "security/dlgPerm.h"
#include "security/dlgSysLog.h"
#include "shell/Dispatcher.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "shell/frmPlaceholder.h"
#include "startup/DeploySettings.h"
#include "startup/MachineSettings.h"
#include "startup/Services.h"
#include "startup/SystemDb.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QSignalBlocker>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QDrag>
#include <QEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QHash>
#include <QKeySequence>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <utility>

using namespace customerwin;

// --- Loading records ------------------------------------------------------------

QString dlgCustomer::alias() const
{
    // Derives the column prefix from the same window fields that LoadRecords uses. Conditions
    // built outside the load must take their prefix from here, or their columns would not match
    // the query they are put into.
    return records::LoadAlias(loadSpec(0));
}

records::LoadSpec dlgCustomer::loadSpec(int limit) const
{
    // Gathers the window's configuration into one value and changes nothing in the window. The
    // extra filter for data rights is left unset; LoadRecords adds it, so a spec taken straight
    // from here carries no such restriction.
    records::LoadSpec s;
    s.table = mstrTableName;
    s.groupTable = mstrTableGroup;
    s.view = mstrViewName;
    s.parentKey = mstrParentKey;
    s.tgField = mstrTGField;
    s.nodeIndexs = mstrNodeIndexs;
    // The preset condition's text and its bound values travel together; replacing one without the
    // other would break the match between the ? marks and the values.
    s.presetCond = {mstrSqlCont, mSqlContParams};
    // Any nonzero setting counts as a tree here, whereas LoadRecords fills the grid as a tree only
    // when the setting is exactly 1.
    s.showTree = mlngShowTree != 0;
    s.limit = limit;
    s.gridType = mlngGridType;
    return s;
}

// Reloads the main grid: clear the old details, add the data rights to the spec, build the query,
// limit it by warehouse, then fill the grid and show the first row. Returns false if there is no
// connection or no query could be made.
bool dlgCustomer::LoadRecords(const records::SqlCond& condition, int rowLimit)
{
    if (!gDbAdo)
        return false;
    // Override cursors are stacked, so this one must be undone once on the way out. The early
    // return sits above it, and a new return added below would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grids::ProgressGuard progress(QStringLiteral("正在加载数据"));
    ClearRecordView();
    // Cutting a grid back to its fixed rows empties it but keeps the headings.
    grdProp->SetRows(grdProp->FixedRows());
    grdPropPic->SetRows(grdPropPic->FixedRows());
    lstProp->clear();
    // -1 marks that no record is current, so the old id isn't carried over while the grid is
    // empty.
    mlngCurID = -1;
    grdPage->SetRows(grdPage->FixedRows());
    records::LoadSpec spec = loadSpec(rowLimit);
    // Needed before the filters, since their column names must carry the prefix of the query they
    // join.
    const QString a = records::LoadAlias(spec);
    // Data rights: the records of the allowed groups, or only the user's own.
    if (mlngGridType == 6082) {
        // This grid type is restricted by person, not by group. The returned condition only
        // signals that the restriction applies; the filter itself is built here on billman, with
        // the user name bound as a value.
        const OnlySeeMeFilter f = GetOnlySeeMeFilter(mlngGridType, rightId());
        if (!f.condition.isEmpty())
            spec.extraFilter = {records::Column(QStringLiteral("billman"), a) + QStringLiteral(" = ?"), {f.userName}};
    } else {
        static const QStringList views{QStringLiteral("v_pub_customer"), QStringLiteral("v_equipment"), QStringLiteral("v_member"),
                                       QStringLiteral("v_htb"), QStringLiteral("v_rs_employee"), QStringLiteral("v_pub_cjb")};
        // Group rights are applied to the views in this list, compared in lower case. A window on
        // another view gets no group filter from this step, so a new view with grouped records
        // must be added to the list.
        if (views.contains(mstrViewName.toLower())) {
            const QString filter = GetDataPermFilter(mstrTableGroup, records::Column(QStringLiteral("GroupID"), a), 0);
            if (!filter.isEmpty())
                spec.extraFilter = {filter, {}};
        }
    }
    bool ok = false;
    std::optional<records::SqlCond> q = records::BuildLoadSql(spec, condition);
    // The table name is joined into the SQL text below, where it can't be bound, so it must pass
    // as an identifier first. Otherwise the records load as a flat list.
    const bool tree = mlngShowTree == 1 && db::sql::IsIdentifier(mstrTableName);
    // Without a tree this holds an empty string, which still counts as present, so the test below
    // depends on the main query alone. With a tree it is empty of any value if the warehouse limit
    // can't be applied.
    const std::optional<QString> all = tree ? readable(QStringLiteral("Select * From ") + mstrTableName) : QString();
    if (q) {
        const std::optional<QString> text = readable(q->text);
        // Both texts must have been limited successfully. If either failed the query is dropped,
        // so the load ends in the error branch with an empty grid rather than showing unrestricted
        // figures.
        if (text && all)
            q->text = *text;
        else
            q.reset();
    }
    // Painting is switched off during the fill and on again after both branches; a grid left off
    // would stay unpainted.
    grdPage->SetRedraw(false);
    if (q) {
        // Keeps the query as it is run, with the warehouse limit already in its text and its
        // values beside it.
        mLastLoad = *q;
        // The tree load takes two texts: the filtered query and the whole table, together with the
        // ParentID and ID columns that link the rows.
        if (tree)
            LoadGridIndexEx(*grdPage, conn(), q->text, *all, QStringLiteral("ParentID"), QStringLiteral("ID"), false, q->params);
        else
            LoadGridBySQL(*grdPage, conn(), q->text, true, 0, false, q->params);
        // The totals are worked out from the grid, so they have to follow the fill.
        if (mlngShowSum == 1)
            UpdateSumGrid(*grdPage, *grdSum);
        ok = true;
    } else {
        WriteErrLog(this, QStringLiteral("LoadRecords"), mstrTableName,
                    QStringLiteral("a configured name is no identifier, or the warehouse right could not be applied"));
    }
    grdPage->SetRedraw(true);
    // An empty result has no row below the headings to select, so the details stay cleared.
    if (grdPage->Rows() > grdPage->FixedRows()) {
        grdPage->SetRow(grdPage->FixedRows());
        grdPage->ShowCell(grdPage->FixedRows(), 1);
        // The first row may have been current before: its details are shown all the same.
        onRowChange(-1, grdPage->Row());
    }
    GridSetColor(*grdPage, mlngGridType);
    QApplication::restoreOverrideCursor();
    return ok;
}

std::optional<QString> dlgCustomer::readable(const QString& sql)
{
    // A party's totals sum every warehouse's bills: nothing to a user held to some.
    if (WholeShopColumns(mstrTableName).isEmpty())
        return sql;
    // Tables with whole-shop columns have their SQL rewritten to the warehouses the user may see.
    // An empty result means the limit could not be applied, and LoadRecords then loads nothing.
    WarehouseScope scope(conn(), PermittedWarehouseIds());
    return scope.Apply(sql);
}

// --- Query panel ---------------------------------------------------------------

void dlgCustomer::cmbFieldClick()
{
    // With no selection, or an entry without both key and type, the panel keeps its present state,
    // including the field key stored by the last complete change.
    if (cmbField->currentIndex() < 0)
        return;
    const QVariantList data = cmbField->currentData().toList();
    if (data.size() < 2)
        return;
    const QString key = data.at(0).toString();
    const int type = data.at(1).toInt();
    {
        // Signals are held back so that emptying and refilling the list doesn't trigger its
        // handlers halfway. The block ends with the braces.
        const QSignalBlocker block(cmbValue);
        cmbValue->clear();
        cmbValue->addItem(QStringLiteral("所有"));
    }
    // The toolbar creates this widget for the action. The cast gives null if it isn't a tool
    // button, and the date menu is then skipped.
    auto* find = qobject_cast<QToolButton*>(tbrTop[2]->widgetForAction(toolAction(tbrTop[2], QStringLiteral("Find"))));
    // Type 7 is queried by a date range: the date frame replaces both value boxes and the query
    // type becomes 0. Other types use one value box and query type 1, which GetSqlCont passes on.
    if (type == 7) {
        frameDate->show();
        txtValue->hide();
        cmbValue->hide();
        mlngQueryType = 0;
        if (find)
            LoadDateRangeMenu(find, 0);
    } else {
        LoadCmbList(cmbValue, key, false, mlngGridType);
        frameDate->hide();
        mlngQueryType = 1;
        if (find)
            LoadDateRangeMenu(find, 1);
        // A field laid out as a list is queried by its list.
        bool list = key.compare(QStringLiteral("ProjName"), Qt::CaseInsensitive) == 0;
        if (gDbSys) {
            // The key and grid type look up the field's layout; the first row by Row and Col
            // decides, and a nonzero Style means a list. ProjName is a list whatever is found
            // here, and without the system database it is the only one.
            if (auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From DBTblField Where ObjID = ? And Code = ? Order By Row, Col"),
                                                {mlngGridType, key});
                rs && rs->RecordCount() > 0)
                list = list || rs->Int(QStringLiteral("Style")) != 0;
        }
        // Exactly one of the two boxes is shown. GetSqlCont relies on this, since it judges by
        // visibility which one holds the value.
        txtValue->setVisible(!list);
        cmbValue->setVisible(list);
        // Text typed for the previous field would otherwise be searched for in the new one.
        if (!list)
            txtValue->clear();
    }
    // Stored on the combo box as the field in force; GetSqlCont reads it from here and not from
    // the current entry.
    cmbField->setProperty("fieldKey", key);
}

// Copies the state of the panel into a plain structure and leaves the SQL to QueryPanelCondition.
// No value means there is no usable condition; the Find button turns that into a warning.
std::optional<records::SqlCond> dlgCustomer::GetSqlCont()
{
    records::QueryPanel p;
    p.queryType = mlngQueryType;
    p.field = cmbField->property("fieldKey").toString();
    // isVisibleTo asks whether the box would show if the window did, so the answer also holds
    // while the window itself is hidden.
    p.textBox = !cmbValue->isVisibleTo(this);
    p.text = p.textBox ? txtValue->text() : cmbValue->currentText();
    p.listAll = !p.textBox && cmbValue->currentText() == QStringLiteral("所有");
    if (!p.textBox) {
        // Text that matches no entry gives -1, and the first entry gives 0. Both leave itemData
        // unset, so the condition has just the text to work with.
        const int i = cmbValue->findText(cmbValue->currentText());
        if (i > 0)
            p.itemData = ComboItemValue(cmbValue, i);
    }
    // The column type is taken from the grid when the field is shown there; otherwise the
    // structure's default stands.
    if (const int c = grdPage->ColIndex(p.field); c > 0)
        p.columnType = grdPage->ColDataType(c);
    // The range covers whole days. With the same day in both pickers it runs from 00:00:00 to
    // 23:59:59 of that day, so records with a time of day are still found.
    p.start = dtpStart->date().startOfDay().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    p.end = dtpEnd->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    p.onlySelGroup = mlngShowSelGroup == 1;
    p.parentKey = mstrParentKey;
    p.nodeIndexs = mstrNodeIndexs;
    return records::QueryPanelCondition(p, alias(), conn().isServer());
}

void dlgCustomer::ProcAdvSearch()
{
    // Tested before creating the window, so that an absent dialog is answered with the placeholder
    // instead of silence.
    if (!shell::HasWindowClass(QStringLiteral("dlgAdvSql"))) {
        openPlaceholder(QStringLiteral("dlgAdvSql"));
        return;
    }
    QWidget* dlg = shell::NewWindow(QStringLiteral("dlgAdvSql"), shell::MainWindow());
    if (!dlg)
        return;
    if (shell::CallInit(dlg, "Init", {mlngGridType, mstrTableName, mstrTableGroup})) {
        // Has to precede the modal run, because the dialog composes its condition while open and
        // its columns need the prefix of the load query.
        shell::CallIfPresent(dlg, "SetFieldAlias", {alias()});
        // If the dialog is destroyed while it runs, the guard turns null and the method leaves
        // without touching the dialog or unloading it a second time.
        QPointer<QWidget> guard(dlg);
        forms::RunModalWindow(dlg);
        if (!guard)
            return;
        if (shell::WindowResult(dlg) == shell::kResultOk) {
            // The dialog's condition is program text built from its own
            // controls (" and ..." pieces); the values come bound beside it.
            const QString cond = dlg->property("mstrSqlCont").toString();
            // The pieces begin with " and ", so they need something in front: " and Code = ?"
            // becomes "1=1 and Code = ?". An accepted dialog without conditions loads the records
            // with the default arguments.
            if (!cond.trimmed().isEmpty())
                LoadRecords({QStringLiteral("1=1") + cond, dlg->property("mSqlParams").toList()});
            else
                LoadRecords();
        }
    }
    shell::UnloadWindow(dlg);
}

void dlgCustomer::FindDupRecords(const QString& field)
{
    // No condition is returned for a field that doesn't pass as a name. That is logged and the
    // method returns before the load, so the grid keeps its records.
    const auto cond = records::DupCondition(field, mstrTableName, alias());
    if (!cond) {
        WriteErrLog(this, QStringLiteral("ProcAdvSearch"), field, QStringLiteral("not a field name"));
        return;
    }
    LoadRecords(*cond);
}

// --- Trees -----------------------------------------------------------------------

void dlgCustomer::treeGroupNodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // Clicking the current group again does nothing, which spares a reload. Code that needs a
    // reload of the same group must first change mCurGroupIndex, as DropOnGroup does.
    const int id = static_cast<int>(dict::GroupTree::NodeId(node));
    if (id == mCurGroupIndex)
        return;
    mCurGroupIndex = id;
    // Climbs to the top of the tree to have the root's caption for the comparison below.
    QTreeWidgetItem* root = node;
    while (root->parent())
        root = root->parent();
    // The root is recognised by its caption and gives an empty list, meaning no limit to certain
    // groups; other nodes give the ids from GetNodeChildIndexS. This must be set before
    // LoadRecords, which reads it through loadSpec.
    mstrNodeIndexs = node->text(0) == root->text(0) ? QString() : dict::GetNodeChildIndexS(node);
    UpdateDisp(id);
    LoadRecords();
}

void dlgCustomer::treeGroupButton(const QString& key)
{
    const QString k = key.toLower();
    // The last argument of IndexAdd separates a group on the same level (0) from a child group
    // (1).
    if (k == QStringLiteral("groupadd"))
        dict::IndexAdd(*treeGroup, conn(), 0);
    else if (k == QStringLiteral("groupaddchild"))
        dict::IndexAdd(*treeGroup, conn(), 1);
    else if (k == QStringLiteral("groupedit"))
        dict::IndexReName(*treeGroup, conn());
}

void dlgCustomer::DropOnGroup(QTreeWidgetItem* target)
{
    // Takes a drop only when the drag began in this window's record grid. Drags from elsewhere
    // move nothing, but the highlight is still removed and the selected group reloaded.
    if (target && dict::gDragSource == grdPage) {
        const qint64 groupId = dict::GroupTree::NodeId(target);
        bool unread = false;
        // The flag tells a failed read of the rights apart from a list that was read, so that a
        // failure can be refused below.
        const QString allowed = GetPermIdList(GetDataPermRole(mstrTableGroup), 0, &unread);
        // The column the kind groups its records by.
        const QString field = mstrParentKey.isEmpty() ? QStringLiteral("GroupID") : mstrParentKey;
        // Rights that cannot be read allow no group.
        if (unread || !PermListTakes(allowed, groupId)) {
            msgbox::Warn(QStringLiteral("您没有该分组的权限，不能移动到该分组！"), this);
        } else {
            // The allowed list goes along with the selected ids, so the move itself also knows the
            // user's groups and not just the target checked above.
            const auto moved = records::MoveRecordsToGroup(conn(), mstrTableName, field, selectedIds(*grdPage), groupId, allowed);
            if (!moved)
                msgbox::Warn(QStringLiteral("移动记录失败！"), this);
        }
        // The target becomes the selected group whether the move was made, failed or was refused,
        // so the reload below shows that group.
        treeGroup->SetSelectedNode(target);
    }
    treeGroup->SetDropHighlight(nullptr);
    // Makes the same-group test in treeGroupNodeClick fail, so the grid is reloaded even when the
    // target was already the current group.
    mCurGroupIndex = -2;
    treeGroupNodeClick(treeGroup->SelectedNode());
}

void dlgCustomer::LoadNavigate()
{
    if (mstrNavIndex.isEmpty())
        return;
    // The ids are joined into the SQL text below, so the stored string must first pass as a plain
    // id list. An empty or rejected list leaves the navigator untouched.
    const auto ids = records::IdList(mstrNavIndex);
    if (!ids || ids->isEmpty())
        return;
    auto rs = conn().OpenRecordset(QStringLiteral("Select * From Pub_TypeList Where ID In (") + *ids
                                   + QStringLiteral(") Order By ParentID, OrderNo"));
    if (!rs)
        return;
    // Cleared only after the query has succeeded; on a failure the old nodes stay.
    treeNavigate->ClearNodes();
    for (; !rs->Eof(); rs->MoveNext()) {
        // A category's key is its id followed by K, so id 7 becomes "7K". treeNavigateNodeClick
        // uses this last letter to tell categories from the items below them.
        QTreeWidgetItem* typeNode = treeNavigate->AddNode(nullptr, rs->Text(QStringLiteral("ID")) + QLatin1Char('K'),
                                                          rs->Text(QStringLiteral("Name")), 1);
        if (!typeNode)
            continue;
        const QString tbl = rs->Text(QStringLiteral("tblName"));
        // A category without a table of its own takes its items from Pub_TypeDetail, matched by
        // the category's id.
        if (tbl.isEmpty()) {
            dict::LoadIndexChild(*treeNavigate, conn(),
                                 QStringLiteral("Select * From Pub_TypeDetail Where ObjID = ")
                                     + QString::number(rs->Int(QStringLiteral("ID"))) + QStringLiteral(" Order By OrderNo"),
                                 QStringLiteral("ObjID"), typeNode, false, QStringLiteral("Name"));
        } else if (tbl == QStringLiteral("HTB Where SBIOType<>1")) {
            // This stored value carries its own Where clause and would fail the identifier test,
            // so it is matched literally. As a Where is already there, the data right filter is
            // added with And.
            QString sql = QStringLiteral("Select * From HTB Where SBIOType<>1");
            const QString filter = GetDataPermFilter(QStringLiteral("HTB"), QStringLiteral("GroupID"), 82);
            if (!filter.isEmpty())
                sql += QStringLiteral(" And ") + filter;
            dict::LoadIndexChild(*treeNavigate, conn(), sql, QStringLiteral("ObjID"), typeNode, false, QStringLiteral("Name"));
        } else if (tbl == QStringLiteral("Equip_TypeX")) {
            // Needs its own branch ahead of the general one, which would accept the name but load
            // the rows without this condition.
            dict::LoadIndexChild(*treeNavigate, conn(), QStringLiteral("Select * From Equip_TypeX Where Data<>1"),
                                 QStringLiteral("ObjID"), typeNode, false, QStringLiteral("Name"));
        } else if (db::sql::IsIdentifier(tbl) && (conn().TableExists(tbl) || conn().ViewExists(tbl))) {
            // A list table named by a category row: only a table of the account set.
            dict::LoadIndexChild(*treeNavigate, conn(), QStringLiteral("Select * From ") + tbl, QStringLiteral("ObjID"),
                                 typeNode, false, QStringLiteral("Name"));
        }
        // The category's code is kept on its node because a click on an item reads it from the
        // parent to build the condition.
        dict::GroupTree::SetNodeTag(typeNode, rs->Text(QStringLiteral("Code")));
    }
    dict::ExpandNode(*treeNavigate);
}

void dlgCustomer::treeNavigateNodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const QString key = dict::GroupTree::Key(node);
    records::SqlCond cond;
    // An item key ends in C and is filtered by the parent's code and its own caption. A category
    // key ends in K and means all records. Other keys leave the condition empty.
    if (key.endsWith(QLatin1Char('C')) && node->parent()) {
        cond = records::NavItemCondition(mstrTableName, dict::GroupTree::NodeTag(node->parent()).toString(), node->text(0),
                                         alias(), conn().isServer());
    } else if (key.endsWith(QLatin1Char('K'))) {
        cond = {QStringLiteral("1=1"), {}};
    }
    // When mlngSqlUnion is 1 the choice is narrowed to the selected group as well. With no group
    // ids there is nothing to add, and a group condition that can't be built leaves the first one
    // unchanged.
    if (!cond.isEmpty() && mlngSqlUnion == 1 && !mstrNodeIndexs.isEmpty()) {
        if (const auto g = records::GroupCondition(mstrParentKey, mstrNodeIndexs, alias()))
            cond = records::JoinAnd({cond, *g});
    }
    LoadRecords(cond);
}

void dlgCustomer::SetNavigate()
{
    dlgTypeSet dlg(this);
    // The choice is read after the dialog closes: it must outlive its closing.
    dlg.setAttribute(Qt::WA_DeleteOnClose, false);
    if (!dlg.Init(QStringLiteral("1K"), gDbAdo.get(), QStringLiteral("Pub_TypeDetail"), true))
        return;
    // Passes in the present choice, so the dialog starts from it.
    dlg.SetParm(true, mstrNavIndex);
    dlg.exec();
    if (dlg.ModalResult != 1)
        return;
    // Checked before it is stored: LoadNavigate later puts this list into SQL text. A rejected
    // list changes neither the window nor the database.
    const auto list = records::IdList(dlg.mstrNavIndex);
    if (!list)
        return;
    mstrNavIndex = *list;
    // The choice is saved per grid type when gSysVer is above 1, otherwise per SoftID, in which
    // case windows with the same SoftID share it.
    if (gSysVer > 1)
        gDbSys->Execute(QStringLiteral("Update DBTblList Set StrNavIndex = ? Where GridType = ?"), {mstrNavIndex, mlngGridType});
    else
        gDbSys->Execute(QStringLiteral("Update SoftParm Set StrNavIndex = ? Where SoftID = ?"), {mstrNavIndex, mSoftID});
    LoadNavigate();
}

void dlgCustomer::GroupdSetGridType(int flag)
{
    // The caption and present grid type of the group are read before the dialog opens, since
    // SetGroupType needs them to show the starting state.
    QTreeWidgetItem* selected = treeGroup->SelectedNode();
    const QString groupName = selected ? selected->text(0) : QString();
    const int current = GetGridTypeByID(mstrTableGroup, mCurGroupIndex);
    if (!IsAdministrator()) {
        msgbox::Warn(rightRefusalText(QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！")), this);
        return;
    }
    QPointer<QWidget> designer = shell::NewWindow(QStringLiteral("dlgDBStyle"), shell::MainWindow());
    if (!designer) {
        openPlaceholder(QStringLiteral("dlgDBStyle"));
        return;
    }
    // Both calls must succeed before the dialog is run, and the second isn't tried if the first
    // fails. Either failure goes straight to the unload.
    if (shell::CallInit(designer, "InitEx", {mlngGridType, mSoftID, QStringLiteral("DBTblDftRpt")})
        && shell::CallInit(designer, "SetGroupType", {mlngGridTypeBase, current, groupName})) {
        forms::RunModalWindow(designer);
        // A group table that is no name was told by GetGridTypeByID.
        if (designer && shell::WindowResult(designer) == shell::kResultOk && db::sql::IsIdentifier(mstrTableGroup)) {
            QVariant chosen;
            shell::CallMethod(designer, "GetSelObj", {}, &chosen);
            // A table name can't be bound, so it is inserted as text after the identifier test
            // above. The grid type is the first ? and must stay first in params.
            QString sql = QStringLiteral("UPDATE %1 SET GridType = ?").arg(mstrTableGroup);
            QVariantList params{chosen.toInt()};
            // Any flag other than 1 changes just the current group. Flag 1 changes the groups
            // listed in mstrNodeIndexs, and when that list is empty, as it is at the root, the
            // update has no Where and covers the whole table.
            if (flag != 1) {
                sql += QStringLiteral(" WHERE ID = ?");
                params << mCurGroupIndex;
            } else if (!mstrNodeIndexs.isEmpty()) {
                QStringList marks;
                // One mark is written for each id, keeping marks and values in step: "4,7,9" gives
                // IN (?,?,?) with the grid type, 4, 7 and 9 bound in that order.
                for (const QString& id : mstrNodeIndexs.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    marks << QStringLiteral("?");
                    params << id.trimmed().toLongLong();
                }
                sql += QStringLiteral(" WHERE ID IN (%1)").arg(marks.join(QLatin1Char(',')));
            }
            // The reason is logged and also shown to the user; the dialog has already closed by
            // then, so its choice has to be made again.
            if (!conn().Execute(sql, params)) {
                WriteErrLog(this, QStringLiteral("GroupdSetGridType"), mstrTableGroup, conn().LastErrorText());
                msgbox::Warn(conn().FailureMessageWithReason(QStringLiteral("保存失败")), this);
            }
        }
    }
    // Reached from each outcome once the window exists; it is null if the dialog was destroyed
    // during its run.
    if (designer)
        shell::UnloadWindow(designer);
}
