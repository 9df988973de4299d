// The records window: its toolbars and pop-up menus.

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

// --- Toolbars and menus ----------------------------------------------------------

void dlgCustomer::openDesigner(int layoutId)
{
    // Held in a QPointer because the modal loop below can end with the window already destroyed;
    // the pointer then reads null instead of dangling. A class the shell can't create is answered
    // with the placeholder under the same name.
    QPointer<QWidget> designer = shell::NewWindow(QStringLiteral("dlgDBStyle"), this);
    if (!designer) {
        openPlaceholder(QStringLiteral("dlgDBStyle"));
        return;
    }
    // The modal loop runs only if InitEx accepts the layout. When it refuses, control falls
    // through to the unload, so the unused window is still released.
    if (shell::CallInit(designer, "InitEx", {layoutId, mSoftID, QStringLiteral("DBTblDftRpt")}))
        forms::RunModalWindow(designer);
    // Null here means the window was destroyed while it ran, and there is nothing left to unload.
    if (designer)
        shell::UnloadWindow(designer);
}

// Answers a request for a routine or window that can't be run. The name passed in does two jobs:
// it goes to the placeholder unchanged and is the key for the caption shown to the user, so a new
// name needs an entry in this table to get its own caption.
void dlgCustomer::openPlaceholder(const QString& what)
{
    // The subsystem that does this is not in this build.
    static const QHash<QString, QString> captions{
        {QStringLiteral("ProcExport"), QStringLiteral("导出")},       {QStringLiteral("ProcExportToFile"), QStringLiteral("导出选定字段")},
        {QStringLiteral("ProcImport"), QStringLiteral("导入")},       {QStringLiteral("ProcImportProp"), QStringLiteral("导入")},
        {QStringLiteral("ShowReport"), QStringLiteral("报表")},       {QStringLiteral("dlgDBStyle"), QStringLiteral("设计")},
        {QStringLiteral("OpenRemindReport"), QStringLiteral("提醒显示")},
        {QStringLiteral("dlgAdvSql"), QStringLiteral("高级查询")},    {QStringLiteral("dlgOrder"), QStringLiteral("单据")},
        {QStringLiteral("ObjectReCode"), QStringLiteral("重新编码")}, {QStringLiteral("SetSecretFields"), QStringLiteral("设置保密字段")},
        {QStringLiteral("dlgPerm"), QStringLiteral("查看权限设置")}};
    // A name without an entry gets the general caption 功能; "dlgOrder", for instance, gets 单据.
    shell::ShowPlaceholder(0, what, this, true, captions.value(what, QStringLiteral("功能")));
}

// Runs a routine by name through the shell and falls back to the placeholder when the shell
// reports that it did not run it. Callers get no result, so anything that depends on the outcome
// can't be put after this call.
void dlgCustomer::runRoutine(const QString& routine, const QVariantList& args)
{
    if (!shell::RunRoutine(routine, args))
        openPlaceholder(routine);
}

// Returns true when the export must not go on, and by then the user has already been told, so a
// caller just stops. Pass true for toolbar when the call comes from a toolbar button; other
// callers get the one general refusal text.
bool dlgCustomer::ExportDenied(bool toolbar)
{
    // The toolbar tells the window's own export right in the standard words first.
    if (toolbar && IsInvalidOperMsg(rightId(), 7))
        return true;
    // One failed test of the three is enough to refuse: the window's own right, right 1272 with
    // operation 7, or right 1249 with operation 1. After a toolbar call the first test is a repeat
    // that has already passed.
    if (IsInvalidOper(rightId(), 7) || IsInvalidOper(1272, 7) || IsInvalidOper(1249, 1)) {
        msgbox::Warn(rightRefusalText(QStringLiteral("需要有操作员管理权限,才能导出数据！")), this);
        return true;
    }
    // Reached only when no test refused.
    return false;
}

// Dispatches a toolbar key to its action. Many branches forward a command number to WinCmdMsg, the
// same entry point the pop-up menus use, so a button and a menu item with the same number share
// one handler. A key that matches no branch does nothing.
void dlgCustomer::ToolbarClick(const QString& key)
{
    // Keys arrive in mixed case, such as "Find" from topButtonMenu, so the literals compared below
    // must be written in lower case or they never match.
    const QString k = key.toLower();
    if (k == QStringLiteral("add")) {
        // The first argument selects the operation: 2 for a new record, 8 for one copied from an
        // existing record, 3 for editing. No right is tested in these three branches, unlike the
        // delete branch.
        ObjectAddDelEx(2, 0);
    } else if (k == QStringLiteral("addlike") || k == QStringLiteral("addsame")) {
        ObjectAddDelEx(8, 0);
    } else if (k == QStringLiteral("edit")) {
        ObjectAddDelEx(3, 0);
    } else if (k == QStringLiteral("delete")) {
        // The right is tested here, before DeleteSelected is called; a refusal ends the click with
        // nothing deleted.
        if (!IsInvalidOperMsg(rightId(), 4))
            DeleteSelected();
    } else if (k == QStringLiteral("delnull")) {
        WinCmdMsg(1343);
    } else if (k == QStringLiteral("excel") || k == QStringLiteral("export")) {
        if (!ExportDenied(true))
            runRoutine(QStringLiteral("ProcExport"), {shell::ObjectArg(this), shell::ObjectArg(grdPage), mstrCaption});
    } else if (k == QStringLiteral("import")) {
        WinCmdMsg(1271);
    } else if (QStringList{QStringLiteral("first"), QStringLiteral("pre"), QStringLiteral("next"), QStringLiteral("last"),
                           QStringLiteral("top"), QStringLiteral("up"), QStringLiteral("down"), QStringLiteral("bottom")}
                   .contains(k)) {
        // Moving rows requires operation 3 on this window's right. The key goes on in lower case,
        // and the connection and table name go with it beside the grid.
        if (!IsInvalidOperMsg(rightId(), 3))
            GridGotoPos(*grdPage, k, conn(), mstrTableName);
    } else if (k == QStringLiteral("searchorder")) {
        WinCmdMsg(1348);
    } else if (k == QStringLiteral("recode")) {
        WinCmdMsg(1356);
    } else if (k == QStringLiteral("printpreview")) {
        WinCmdMsg(1361);
    } else if (k == QStringLiteral("design")) {
        // The designer is opened on this window's own grid type, and only for an administrator;
        // others get the standard refusal text.
        if (!IsAdministrator())
            msgbox::Warn(adminOnlyText(), this);
        else
            openDesigner(mlngGridType);
    } else if (k == QStringLiteral("find")) {
        // An empty result means the query panel gave no usable condition. The return below comes
        // before LoadRecords, which would clear the grid, so the records on screen stay.
        const auto cond = GetSqlCont();
        if (!cond) {
            msgbox::Warn(QStringLiteral("请从列表中选择查询条件！"), this);
            return;
        }
        LoadRecords(*cond);
    } else if (k == QStringLiteral("advsql")) {
        ProcAdvSearch();
    } else if (k == QStringLiteral("exit")) {
        close();
    } else if (k == QStringLiteral("findprojio")) {
        // Only notes the field name; no window is opened and nothing is loaded from this branch.
        mstrPickField = QStringLiteral("projname");
    }
}

// Handles the drop-down entries of the top toolbar. The advanced search has its own dialog and
// leaves at once; the other entries adjust the query and then run it.
void dlgCustomer::topButtonMenu(const QString& key)
{
    if (key.compare(QStringLiteral("advsql"), Qt::CaseInsensitive) == 0) {
        ProcAdvSearch();
        return;
    }
    // Must come before the Find click: the two date pickers are handed over here, and GetSqlCont
    // reads them when Find builds its condition.
    TbrButtonMenuClick(key, dtpStart, dtpEnd, GetSettingValue(QStringLiteral("DayTimeStart"), QStringLiteral("00:00:00")).toString());
    ToolbarClick(QStringLiteral("Find"));
}

// Builds the pop-up menu for one place in the window, chosen by iType. A new menu is made on each
// call, so captions, enabled states and optional items reflect the window as it is now. The menu
// is a child of the window, and the caller should release it after use, as ShowPopupMenu does, or
// menus pile up until the window closes.
QMenu* dlgCustomer::BuildPopupMenu(int iType)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("Popup"));
    // Adds one command. A null first argument means the top level, otherwise the given submenu.
    // The number is stored as the action's data and also captured for the signal, so choosing the
    // item calls WinCmdMsg with it. Captions are narrow literals and are therefore decoded as
    // UTF-8.
    auto item = [this, menu](QMenu* into, const char* caption, int id) {
        QAction* a = (into ? into : menu)->addAction(QString::fromUtf8(caption));
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { WinCmdMsg(id); });
        // Showing or hiding properties makes sense only where the window has them, so this command
        // is greyed out when mbShowProp is false, whichever menu it sits in.
        if (id == 1354)
            a->setEnabled(mbShowProp);
        return a;
    };
    auto sep = [menu] { menu->addSeparator(); };
    // Adds the submenu of duplicate checks. Code and name are offered each time; full adds mobile,
    // mail and company. The lambda captures by reference, so it must not outlive this call.
    auto checks = [&](bool full) {
        QMenu* sub = menu->addMenu(QStringLiteral("检查数据"));
        // The submenu's own action carries 1335 as data for lookup, but it isn't connected to
        // WinCmdMsg; only the items inside it send commands.
        sub->menuAction()->setData(1335);
        item(sub, "编码相同", 1336);
        item(sub, "名称相同", 1337);
        if (full) {
            item(sub, "手机相同", 1338);
            item(sub, "邮件相同", 1339);
            item(sub, "公司相同", 1340);
        }
    };
    switch (iType) {
    case 0:
        item(nullptr, "增加分组", 1282);
        item(nullptr, "增加子分组", 1283);
        item(nullptr, "删除分组", 1285);
        item(nullptr, "重命名分组", 1289);
        sep();
        item(nullptr, "分组上移", 1288);
        item(nullptr, "分组下移", 1287);
        sep();
        item(nullptr, "查看权限设置", 1281);
        break;
    case 1: {
        // The record menu is put together in two parts: a block that depends on this window's
        // mSoftID, then common items that follow for all values, including 0.
        const int s = mSoftID;
        if (s == 3) {
            item(nullptr, "会员卡挂失", 20031);
            item(nullptr, "取消挂失", 20032);
            item(nullptr, "会员卡换卡", 20033);
            sep();
            item(nullptr, "增加", 1332);
            item(nullptr, "复制增加", 1333);
            item(nullptr, "删除", 1342);
            item(nullptr, "自定义排列顺序", 1348);
            checks(true);
            item(nullptr, "提醒显示", 1351);
            sep();
            item(nullptr, "重新编码", 1356);
            sep();
            item(nullptr, "给选定用户发送Email", 1349);
            sep();
            item(nullptr, "显示隐藏列", 1350);
            item(nullptr, "显示隐藏属性", 1354);
        } else if (s == 2) {
            item(nullptr, "增加", 1332);
            item(nullptr, "复制增加", 1333);
            sep();
            item(nullptr, "删除", 1342);
            item(nullptr, "删除名称为空的记录", 1343);
            item(nullptr, "自定义排列顺序", 1348);
            item(nullptr, "提醒显示", 1351);
            item(nullptr, "重新编码", 1356);
            item(nullptr, "发送Email", 1349);
            sep();
            item(nullptr, "显示隐藏列", 1350);
            item(nullptr, "显示隐藏属性", 1354);
            item(nullptr, "设置保密字段", 1);
        } else if (s == 4 || s == 82) {
            item(nullptr, "增加", 1332);
            item(nullptr, "复制增加", 1333);
            // A child record needs a visible tree to belong to, so the command is left out when
            // mlngShowTree is 0.
            if (mlngShowTree != 0)
                item(nullptr, "增加子合同", 12);
            sep();
            item(nullptr, "删除", 1342);
            item(nullptr, "删除名称为空的记录", 1343);
            item(nullptr, "自定义排列顺序", 1348);
            sep();
            item(nullptr, "显示隐藏列", 1350);
            item(nullptr, "显示隐藏属性", 1354);
            sep();
            item(nullptr, "发送通知信息", 1901);
        } else if (s == 5 || s == 6 || s == 35 || s == 36 || s == 38 || s == 89) {
            // Only the caption differs: 5 shows 增加, the others in this group show 新增资产, and both
            // send command 1332.
            item(nullptr, s == 5 ? "增加" : "新增资产", 1332);
            item(nullptr, "复制增加", 1333);
            item(nullptr, "删除", 1342);
            item(nullptr, "自定义排列顺序", 1348);
            checks(false);
            item(nullptr, "重新编码", 1356);
            sep();
            item(nullptr, "显示隐藏列", 1350);
            item(nullptr, "显示隐藏属性", 1354);
            // Depreciation and automatic scrapping are left out for 5, the one member of this
            // group that isn't captioned as an asset.
            if (s != 5) {
                item(nullptr, "查看折旧信息", 1352);
                sep();
                item(nullptr, "自动报废", 1467);
            }
            // This tests the global gSoftID, while the block around it was chosen by the window's
            // mSoftID.
            if (gSoftID == 89) {
                sep();
                item(nullptr, "自动计算日租金", 1468);
            }
        } else if (s != 0) {
            // The fallback for other nonzero kinds. With 0 no block is added at all and the menu
            // starts with the common items below.
            item(nullptr, "增加", 1332);
            item(nullptr, "复制增加", 1333);
            if (mlngShowTree != 0)
                item(nullptr, "增加子节点", 12);
            sep();
            item(nullptr, "删除", 1342);
            item(nullptr, "删除名称为空的记录", 1343);
            item(nullptr, "自定义排列顺序", 1348);
            item(nullptr, "提醒显示", 1351);
            item(nullptr, "重新编码", 1356);
            item(nullptr, "发送Email", 1349);
            sep();
            item(nullptr, "显示隐藏列", 1350);
            item(nullptr, "显示隐藏属性", 1354);
        }
        // From here on the items are shared by all kinds of window.
        if (gSoftID != 38)
            item(nullptr, "生成拼音码", 3351);
        item(nullptr, "导出选定字段", 2);
        item(nullptr, "按照当前排序生产新序号", 3);
        sep();
        item(nullptr, "查找编码相同", 9);
        item(nullptr, "查找条形码相同", 11);
        item(nullptr, "查找名称相同", 10);
        // Lowered so that the configured table name matches in any letter case.
        const QString t = mstrTableName.toLower();
        if (t == QStringLiteral("rs_employee") || t == QStringLiteral("ht_zwb")) {
            sep();
            item(nullptr, "自动计算", 1515);
        }
        sep();
        // Negative numbers are ordinary command numbers here: they take the same path through
        // WinCmdMsg as the positive ones.
        item(nullptr, "批量修改", -2);
        if (IsAdministrator()) {
            // Whole tables from an exchange file: replacing the groups and records, or appending records.
            item(nullptr, "导入主表信息", -13);
            item(nullptr, "导入数据", -14);
        }
        // The attachment command needs a FilePath column in the grid at index 1 or above; a result
        // of 0 or less leaves it out.
        if (grdPage->ColIndex(QStringLiteral("FilePath")) >= 1) {
            sep();
            item(nullptr, "查看附件", 13);
        }
        break;
    }
    case 2: {
        item(nullptr, "增加", 1321);
        item(nullptr, "删除", 1322);
        item(nullptr, "查看", 1326);
        sep();
        item(nullptr, "导出", 1324);
        sep();
        item(nullptr, "显示隐藏列", 1329);
        // There may be no tab for the current property page. The type then counts as 0, which
        // matches none of the special cases below.
        const auto tab = tabAt(mcurPropPage);
        const int g = tab ? tab->GridType : 0;
        if (g == 6005) {
            item(nullptr, "拷贝属性到选定主表内容", 14);
        } else if (g == 6021 || g == 6025) {
            sep();
            item(nullptr, "执行此计划", 1044);
        }
        break;
    }
    case 5:
        item(nullptr, "选择插入", 1347);
        item(nullptr, "显示隐藏列", 1350);
        break;
    case 6:
        item(nullptr, "属性页显示设置", 1330);
        break;
    case 7:
        item(nullptr, "重命名文件", 1323);
        break;
    case 8:
        item(nullptr, "导航显示设置", 1320);
        break;
    case 9:
        item(nullptr, "显示隐藏列", -3);
        break;
    case 10:
        item(nullptr, "增加", 1321);
        item(nullptr, "删除", 1322);
        item(nullptr, "查看", 1326);
        sep();
        item(nullptr, "导出", 1324);
        sep();
        // The same entries as menu 2 except for this one, which sends 7 instead of 1329, so the
        // two column settings are handled apart.
        item(nullptr, "显示隐藏列", 7);
        break;
    // An unknown type gives an empty menu, not a null pointer, so callers need no null check.
    default:
        break;
    }
    return menu;
}

// Shows the menu at the mouse pointer and blocks until it closes.
void dlgCustomer::ShowPopupMenu(int iType)
{
    QMenu* menu = BuildPopupMenu(iType);
    // A chosen item's command runs from inside this call, through the action's triggered signal,
    // so the window's state may have changed by the time it returns.
    menu->exec(QCursor::pos());
    // Deletion is left to the event loop, so the menu isn't destroyed while events for it may
    // still be pending.
    menu->deleteLater();
}
