// The records window: opening, loading its settings and closing.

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
#include "startup/Edition.h"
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

namespace customerwin {
// Text of a definition column: "" for Null or a missing column.
QString kindText(const db::Recordset& rs, const char* field)
{
    return rs.HasField(QString::fromLatin1(field)) ? rs.Text(QString::fromLatin1(field)) : QString();
}

// Leading digits of a definition column as a number; nothing for a missing column.
std::optional<int> kindNumber(const db::Recordset& rs, const char* field)
{
    if (!rs.HasField(QString::fromLatin1(field)))
        return std::nullopt;
    const QString t = rs.Text(QString::fromLatin1(field)).trimmed();
    // Only leading digits count: "12K" gives 12, while an empty text, "K" or "-5" gives 0. A
    // column that exists but is empty therefore yields 0, not nullopt.
    int end = 0;
    while (end < t.size() && t[end].isDigit())
        ++end;
    return t.left(end).toInt();
}

QAction* addToolKey(QToolBar* bar, const QString& key, const QString& caption, const QString& tip)
{
    QAction* a = bar->addAction(caption);
    // The key is kept as the object name, which is how toolAction finds the button whatever its
    // caption is.
    a->setObjectName(key);
    if (!tip.isEmpty())
        a->setToolTip(tip);
    return a;
}

QAction* toolAction(QToolBar* bar, const QString& key)
{
    for (QAction* a : bar->actions())
        if (a->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

void showToolKey(QToolBar* bar, const QString& key, bool visible)
{
    // A key the bar does not have is passed over, so callers can run through a fixed list of keys.
    if (QAction* a = toolAction(bar, key))
        a->setVisible(visible);
}

QString adminOnlyText()
{
    return QStringLiteral("您没有权限执行此项操作，请联系管理员为您开通此权限， 只有管理员才有此权限！在【文件】-【操作员管理】或【用户管理】可以设置权限管理！");
}

QString rightRefusalText(const QString& what)
{
    // The text in what follows the user name directly, so it has to bring any separator it needs.
    return QStringLiteral("用户") + gUserName + what + QStringLiteral("\n\n您也可以 单击 【文件】再选择【用户设置】或者【操作员管理】进行操作授权！");
}

}  // namespace customerwin

// Qt::Window makes this a window of its own even with an owner. Only the widgets are built here;
// data is loaded at the first show, after Init or InitEx has set the kind.
dlgCustomer::dlgCustomer(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(kCustomerForm);
    buildUi();
}

dlgCustomer::~dlgCustomer() = default;

db::Connection& dlgCustomer::conn() const
{
    // Dereferences the global connection without a test. FormLoad returns early when it is null,
    // before InitDisp gets here.
    return *gDbAdo;
}

// --- Opening -----------------------------------------------------------------

void dlgCustomer::Init(int lngSoftID, QObject* frmParent)
{
    // Init or InitEx has to run before the window is shown, because showEvent loads from the
    // members set here.
    mSoftID = lngSoftID;
    mfrmParent = frmParent;
    // A default for windows with a parent: kind 3 gets grid type 13. A GridType column in the row
    // read below replaces it.
    if (frmParent)
        mlngGridType = lngSoftID + 10;
    // For kind 0 or without the system database the remaining members keep their values, and
    // InitDBTbl is not run.
    if (mSoftID == 0 || !gDbSys)
        return;
    if (auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From SoftParm Where SoftID = ?"), {mSoftID});
        rs && rs->RecordCount() > 0) {
        // A column missing from the table leaves the member as it was, whereas one that is present
        // but empty clears it.
        if (rs->HasField(QStringLiteral("Caption")))
            mstrCaption = kindText(*rs, "Caption");
        if (rs->HasField(QStringLiteral("TableGroup")))
            mstrTableGroup = kindText(*rs, "TableGroup");
        if (rs->HasField(QStringLiteral("TableName")))
            mstrTableName = kindText(*rs, "TableName");
        if (rs->HasField(QStringLiteral("ViewName")))
            mstrViewName = kindText(*rs, "ViewName");
        if (rs->HasField(QStringLiteral("ParentKey")))
            mstrParentKey = kindText(*rs, "ParentKey");
        if (auto g = kindNumber(*rs, "GridType"))
            mlngGridType = *g;
        if (rs->HasField(QStringLiteral("StrNavIndex")))
            mstrNavIndex = kindText(*rs, "StrNavIndex");
    }
    mstrTabPropTable = QStringLiteral("TabPropInfo");
    mbShowNav = true;
    mbShowProp = true;
    // Text and values are cleared together so that placeholders and values stay matched. An
    // opener's own condition has to be set after this call, or it is lost here.
    mstrSqlCont.clear();
    mSqlContParams.clear();
    mlngHideToolBarTop = 0;
    // Runs last because it looks up its row by the grid type settled above.
    InitDBTbl();
}

void dlgCustomer::InitEx(int lngID, const QString& strTable, QObject* frmParent)
{
    // Same job as Init for a kind described by a row of a chosen table, found by ID. It ends with
    // the navigation pane off, so FormLoad starts the list without a selected group.
    mSoftID = lngID;
    mfrmParent = frmParent;
    if (frmParent)
        mlngGridType = lngID + 10;
    if (mSoftID == 0 || !gDbSys)
        return;
    const QString table = strTable.isEmpty() ? QStringLiteral("TypeList") : strTable;
    const bool dict = table == QStringLiteral("DBTblList");
    // The name goes into the SQL text itself, so anything but the two fixed tables has to be an
    // identifier. Otherwise no row is read and only the defaults apply.
    if (dict || table.compare(QStringLiteral("TypeList"), Qt::CaseInsensitive) == 0 || db::sql::IsIdentifier(table)) {
        if (auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID = ?"), {lngID});
            rs && rs->RecordCount() > 0) {
            if (rs->HasField(QStringLiteral("Name")))
                mstrCaption = kindText(*rs, "Name");
            if (rs->HasField(QStringLiteral("TableGroup")))
                mstrTableGroup = kindText(*rs, "TableGroup");
            if (!dict) {
                if (rs->HasField(QStringLiteral("ParentKey")))
                    mstrParentKey = kindText(*rs, "ParentKey");
                if (rs->HasField(QStringLiteral("TableName")))
                    mstrTableName = kindText(*rs, "TableName");
                if (rs->HasField(QStringLiteral("ViewName")))
                    mstrViewName = kindText(*rs, "ViewName");
            } else {
                // Caption takes the place of the Name read above, but only when it is not Null.
                if (rs->HasField(QStringLiteral("Caption")) && !rs->IsNull(QStringLiteral("Caption")))
                    mstrCaption = kindText(*rs, "Caption");
                // TGField fills two members: the group column of the records here and mstrTGField
                // below. The table and view columns also have other names in DBTblList.
                mstrParentKey = kindText(*rs, "TGField");
                mstrTableName = kindText(*rs, "tblName");
                mstrViewName = kindText(*rs, "TableView");
                mstrTGField = kindText(*rs, "TGField");
            }
            if (auto g = kindNumber(*rs, "GridType"))
                mlngGridType = *g;
            if (auto g = kindNumber(*rs, "GridTypeG"))
                mlngGridTypeG = *g;
        }
    }
    mstrTabPropTable = QStringLiteral("TabPropInfo");
    mbShowNav = false;
    mbShowProp = true;
    mstrSqlCont.clear();
    mSqlContParams.clear();
    mlngHideToolBarTop = 0;
    InitDBTbl();
}

void dlgCustomer::InitDBTbl()
{
    // Stored before the early return, so the base type is set even where the lookup is skipped.
    mlngGridTypeBase = mlngGridType;
    if (gSysVer <= 1 || !gDbSys)
        return;
    auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From DBTblList Where GridType = ?"), {mlngGridType});
    if (rs && rs->RecordCount() > 0) {
        // Replaces the value Init may have read from SoftParm, also with an empty text when this
        // row has none.
        mstrNavIndex = kindText(*rs, "StrNavIndex");
        // If this stays unset and mlngMsgID is 0, InitDisp puts in kRecordsMsgId.
        if (auto m = kindNumber(*rs, "MsgID"))
            mlngMsgID = *m;
    }
}

QString dlgCustomer::GetTablePropList() const
{
    // Field pages write the main table itself, and bills are no record's own
    // rows (only the bill window writes them): the grid and picture tabs give
    // the child tables, each once.
    QStringList names;
    for (const auto& p : mColProp) {
        const bool childRows = (p->ControlType == 5 && p->OrderType == 0) || p->ControlType == 6;
        // Names are compared without regard to case: with main table "Emp", child tabs on "Pay",
        // "pay" and "Emp" give just "Pay". The list is empty once mColProp has been cleared.
        if (childRows && !p->TableName.isEmpty() && p->TableName.compare(mstrTableName, Qt::CaseInsensitive) != 0
            && !names.contains(p->TableName, Qt::CaseInsensitive))
            names << p->TableName;
    }
    return names.join(QLatin1Char('|'));
}

void dlgCustomer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events also come when a window is shown again, for example after being hidden. The flag
    // limits loading to the first one, and closeEvent resets it so that a reopened window loads
    // afresh.
    if (mLoadedOnce)
        return;
    // Set before FormLoad, so a show event arriving during the load does not start a second one.
    mLoadedOnce = true;
    FormLoad();
}

void dlgCustomer::FormLoad()
{
    // Stays false until the last line of this method, and also when there is no database, so other
    // code can tell a load in progress from a finished one.
    mbLoaded = false;
    if (!gDbAdo)
        return;
    InitDisp();
    // The kind's daily job (ages of employees, lease states) runs at the first load of a day.
    shell::RunRoutine(QStringLiteral("RunDailyCalc"), {mstrTableName, false, QVariant::fromValue<QObject*>(this)});
    InitUserRptPermEx(GetDataPermRole(mstrTableGroup), gUserID);
    // A kind without groups has no group to start from: it starts as a window
    // without the left pane, unless the layout step has loaded every record.
    if (!mbShowNav || (mstrTableGroup.isEmpty() && mlngLoadAll != 1)) {
        // Has to be empty here, because BuildLoadSql turns a group list that is left over into a
        // condition whenever the caller gives none.
        mstrNodeIndexs.clear();
        if (!mstrSqlCont.isEmpty())
            LoadRecords();
        else
            LoadRecords({}, 15);
    }
    timTip->start();
    mbLoaded = true;
}

// The order matters: old content is cleared first, then settings, grids and tabs are prepared, and
// only then is a group selected, since that lists records at once. Pane sizes come last, after the
// window has its stored size.
void dlgCustomer::InitDisp()
{
    // A window object opened again for another kind starts with empty views.
    treeGroup->ClearNodes();
    treeNavigate->ClearNodes();
    mstrNodeIndexs.clear();
    mlngCurID = -1;
    mcurPropPage = -1;
    mcurProp.reset();
    mColProp.clear();
    {
        // Removing the current tab makes QTabBar emit currentChanged. Without the block a handler
        // would run while mColProp is already empty.
        const QSignalBlocker block(TabPropEx);
        while (TabPropEx->count() > 0)
            TabPropEx->removeTab(0);
    }
    // Keeps the heading rows and drops all others.
    grdProp->SetRows(grdProp->FixedRows());
    // With debugging on, edits of the edition's row show without a restart.
    if (gShowDebug == 1)
        if (const auto error = ReadSoftParm())
            msgbox::Warn(*error);
    setWindowTitle(mstrCaption);
    // These keys are the ones FormUnload writes, so a changed name has to be changed in both
    // places. Most switches are shared by all kinds; chkShowSelGroup has the kind's number in its
    // key and is remembered for each kind.
    mlngShowSum = GetSettingValue(kCustomerForm + QStringLiteral("chkShowSum"), 0).toInt();
    mlngShowPropSum = GetSettingValue(kCustomerForm + QStringLiteral("chkShowPropSum"), 0).toInt();
    mlngSqlUnion = GetSettingValue(kCustomerForm + QStringLiteral("chkSqlUnion"), 0).toInt();
    mlngShowTree = GetSettingValue(kCustomerForm + QStringLiteral("chkShowTree"), 0).toInt();
    mlngShowSelGroup = GetSettingValue(kCustomerForm + QString::number(mSoftID) + QStringLiteral("chkShowSelGroup"), 0).toInt();
    chkShowSum->setChecked(mlngShowSum == 1);
    gridBox->SetSumVisible(mlngShowSum == 1);
    chkShowPropSum->setChecked(mlngShowPropSum == 1);
    propBox->SetSumVisible(mlngShowPropSum == 1);
    chkSqlUnion->setChecked(mlngSqlUnion == 1);
    chkShowSelGroup->setChecked(mlngShowSelGroup == 1);
    grdPage->SetWordWrap(true);
    // Falls back to the general id when the definitions gave none. It has to be settled before the
    // two InitGrid calls that pass it on.
    if (mlngMsgID == 0)
        mlngMsgID = kRecordsMsgId;
    InitGrid(*grdPage, mlngGridType, true, mlngMsgID);
    InitGrid(*grdSum, mlngGridType, false, mlngMsgID);
    InitGridComboList(*grdPage, mlngGridType, false);
    grdPage->SetExplorerBar(5);
    // Tree display hangs the outline on the Code column. It goes with the showTree form of
    // BuildLoadSql, which restricts the statement to rows whose ParentID is 0.
    if (mlngShowTree == 1) {
        grdPage->SetOutlineCol(grdPage->ColIndex(QStringLiteral("Code")));
        grdPage->SetOutlineBar(4);
    }
    InitGrid(*grdPropPic, mlngGridTypePic, true, 0);
    for (QToolBar* bar : {tbrTop[0], tbrTop[1], tbrTop[2], tbrGroup, tbrPropEx, tbrTab, tbrProp})
        LoadToolbarLayout(bar);
    // Visibility is set after the toolbar layouts are loaded, so this choice has the last word.
    showToolKey(tbrTop[2], QStringLiteral("FindProjIO"), mlngGridType == 6020);

    // Query fields: the grid columns offered for queries.
    {
        // Clearing and filling a combo box changes its current index. Signals are held back until
        // the list is complete, and cmbFieldClick is then called once by hand.
        const QSignalBlocker block(cmbField);
        cmbField->clear();
        if (gDbSys) {
            if (auto rs = gDbSys->OpenRecordset(
                    QStringLiteral("Select * From GridDisp Where GridType = ? And SQLFlag = 1 Order By OrderNo"),
                    {mlngGridType})) {
                // Each entry carries a two-part list, the column key first and its data type
                // second. Code that reads the item data depends on this order.
                for (; !rs->Eof(); rs->MoveNext())
                    cmbField->addItem(rs->Text(QStringLiteral("Caption")),
                                      QVariantList{rs->Text(QStringLiteral("Key")), rs->Int(QStringLiteral("DataType"))});
            }
        }
        const int n = GetSettingValue(QStringLiteral("cmbField") + QString::number(mlngGridType), 0).toInt();
        // The columns may have changed since the index was saved: a saved 7 with five entries
        // becomes 0, and an empty list gives -1. A saved -1 stays, which leaves nothing selected.
        cmbField->setCurrentIndex(n < cmbField->count() ? n : (cmbField->count() > 0 ? 0 : -1));
    }
    cmbFieldClick();
    // The date range starts as the 365 days up to today, with both ends at midnight.
    dtpStart->setDateTime(QDate::currentDate().addDays(-365).startOfDay());
    dtpEnd->setDateTime(QDate::currentDate().startOfDay());

    // Comes before the group tree because choosing a group below already loads records.
    InitTabProp();

    if (mbShowNav) {
        treeGroup->SetTag(mstrTableGroup);
        treeGroup->ClearNodes();
        // Without a usable group table the tree stays empty, no node is found below, and only
        // mlngLoadAll can still load records.
        if (db::sql::IsIdentifier(mstrTableGroup)) {
            dict::LoadIndex(*treeGroup, conn(), nullptr, 0, false);
            dict::ExpandNode(*treeGroup);
        }
        mCurGroupIndex = GetSettingValue(kCustomerForm + QStringLiteral("CurGroupIndex") + QString::number(mlngGridType), 2).toInt();
        // The group highlighted lists its records, as a click on it does: the
        // remembered one, else the top of the tree.
        QTreeWidgetItem* node = treeGroup->Node(dict::GroupTree::GroupKey(mCurGroupIndex));
        if (!node)
            node = treeGroup->topLevelItem(0);
        if (node) {
            // Selecting the node is followed by a direct call of the click handler. The index is
            // set to -1 first, so no group counts as current when the handler starts.
            treeGroup->SetSelectedNode(node);
            mCurGroupIndex = -1;
            treeGroupNodeClick(node);
        } else if (mlngLoadAll == 1) {
            // FormLoad tests the same flag, so a kind without groups is not loaded a second time
            // there.
            LoadRecords();
        }
        LoadNavigate();
    }
    // The parent's name is part of the key, so one kind opened from different windows remembers a
    // position for each. FormUnload has to build the same key. The test for a widget is what
    // permits the static_cast.
    if (mfrmParent && mfrmParent->isWidgetType())
        LoadFormPosEx(this, QString::number(mlngGridType) + shell::WindowName(static_cast<QWidget*>(mfrmParent.data())));
    else
        LoadFormPosEx(this, QString::number(mlngGridType));
    toolRow->setVisible(mlngHideToolBarTop != 1);
    // In this state the editing buttons disappear and Audit appears. It is done after
    // LoadToolbarLayout, so a stored layout cannot bring them back.
    if (mlngAuthState == 1) {
        for (const char* k : {"Add", "AddLike", "Edit", "DelNull", "Delete", "Design", "Import", "Export", "impSep",
                              "PrintPreview"})
            showToolKey(tbrTop[1], QString::fromLatin1(k), false);
        showToolKey(tbrTop[0], QStringLiteral("ReCode"), false);
        showToolKey(tbrTop[1], QStringLiteral("Audit"), true);
        for (const char* k : {"Import", "Export", "Design"})
            showToolKey(tbrPropEx, QString::fromLatin1(k), false);
    }
    // Needs the window's final size, because the default pane sizes are worked out from its width
    // and height.
    ApplyPaneLayout();
}

void dlgCustomer::ApplyPaneLayout()
{
    // Unlike the window position, pane sizes are remembered by grid type alone, whatever window
    // opened this one.
    const QString base = kCustomerForm + QString::number(mlngGridType);
    int state = 1;
    elcPropEx->setVisible(mbShowProp);
    // The left pane holds both trees, so it shows when the kind has either groups or navigation
    // types.
    elcLeft->setVisible(mbShowNav && (!mstrTableGroup.isEmpty() || !mstrNavIndex.isEmpty()));
    treeGroup->setVisible(!mstrTableGroup.isEmpty());
    // A pane hidden for the previous kind comes back with a usable size,
    // unless its remembered size follows.
    if (elcLeft->isVisibleTo(this) && elcMain->sizes().value(0) < 40)
        elcMain->setSizes({220, qMax(400, width() - 220)});
    // isVisibleTo asks whether the tree would show once the window does, so it also works before
    // the window is on screen. A pane 600 high is split 360 to 240; at 250 the minimums 200 and
    // 120 apply, and the splitter fits them to the space it has.
    if (treeGroup->isVisibleTo(this) && elcLeft->sizes().value(0) < 40)
        elcLeft->setSizes({qMax(200, elcLeft->height() * 3 / 5), qMax(120, elcLeft->height() * 2 / 5)});
    // The window's height serves as the measure here: 700 gives 420 above and 280 below.
    if (mbShowProp && elcRight->sizes().value(1) < 40)
        elcRight->setSizes({qMax(200, height() * 3 / 5), qMax(150, height() * 2 / 5)});
    if (mbShowProp) {
        forms::RegLoadSaveElasticPos(base + QStringLiteral("elcRight"), elcRight, forms::kPaneRowHeight, 1, state);
        // The state after the call is kept, because FormUnload saves this pane with it.
        mlngElcState = state;
    }
    if (mbShowNav)
        forms::RegLoadSaveElasticPos(base + QStringLiteral("elcMain"), elcMain, forms::kPaneColWidth, 0, state);
    forms::RegLoadSaveElasticPos(base + QStringLiteral("elcLeft"), elcLeft, forms::kPaneRowHeight, 1, state);
}

void dlgCustomer::closeEvent(QCloseEvent* event)
{
    // Settings are saved only if a load was started, so closing a window that was never shown does
    // not overwrite them with blanks.
    if (mLoadedOnce)
        FormUnload();
    mLoadedOnce = false;
    event->accept();
}

void dlgCustomer::FormUnload()
{
    // Lives until the method returns and so spans every save below.
    SettingsBatch batch;
    const QString g = QString::number(mlngGridType);
    const QString base = kCustomerForm + g;
    SaveGridColWidth(grdPage, mlngGridType);
    if (mfrmParent && mfrmParent->isWidgetType())
        SaveFormPosEx(this, g + shell::WindowName(static_cast<QWidget*>(mfrmParent.data())));
    else
        SaveFormPosEx(this, g);
    // The items are cleared while their container still exists, and then the container itself is
    // released.
    if (mCtrlItems)
        mCtrlItems->Clear();
    mCtrlItems.reset();
    // Saved only when the pane was in use, so a window without navigation does not overwrite the
    // size remembered for one that has it.
    if (mbShowNav)
        forms::RegSaveElasticPos(base + QStringLiteral("elcMain"), elcMain, forms::kPaneColWidth, 0, 1);
    if (mbShowProp)
        forms::RegSaveElasticPos(base + QStringLiteral("elcRight"), elcRight, forms::kPaneRowHeight, 1, mlngElcState);
    // An empty tab bar reports -1, which is stored as 0. The indexes are taken before mColProp is
    // cleared.
    SaveSettingValue(QStringLiteral("CurTabPropM") + QString::number(mSoftID), qMax(0, TabPropM->currentIndex()));
    SaveSettingValue(QStringLiteral("CurTabPropEx") + QString::number(mSoftID), qMax(0, TabPropEx->currentIndex()));
    mColProp.clear();
    SaveSettingValue(QStringLiteral("cmbField") + g, cmbField->currentIndex());
    // InitDisp looks this group up in the tree at the next opening and takes the top node if it is
    // gone.
    SaveSettingValue(kCustomerForm + QStringLiteral("CurGroupIndex") + g, mCurGroupIndex);
    forms::RegSaveElasticPos(base + QStringLiteral("elcLeft"), elcLeft, forms::kPaneRowHeight, 1, 1);
    // Written as 1 or 0 because InitDisp treats exactly 1 as on.
    SaveSettingValue(kCustomerForm + QStringLiteral("chkShowSum"), chkShowSum->isChecked() ? 1 : 0);
    SaveSettingValue(kCustomerForm + QStringLiteral("chkShowPropSum"), chkShowPropSum->isChecked() ? 1 : 0);
    SaveSettingValue(kCustomerForm + QString::number(mSoftID) + QStringLiteral("chkShowSelGroup"), chkShowSelGroup->isChecked() ? 1 : 0);
    SaveSettingValue(kCustomerForm + QStringLiteral("chkSqlUnion"), chkSqlUnion->isChecked() ? 1 : 0);
}
