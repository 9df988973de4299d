// The records window: the command dispatcher and the window class registration.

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

// --- Command dispatcher ---------------------------------------------------------

void dlgCustomer::ShowPane(bool)
{
    // Any state but 1 becomes 1, so the pane toggles between 1 (shown) and 0. The argument plays
    // no part in it.
    mlngElcState = mlngElcState == 1 ? 0 : 1;
    // The key holds the grid type, so the pane's state is kept per grid type: type 12 gives a key
    // ending in "12elcRight".
    const QString key = kCustomerForm + QString::number(mlngGridType) + QStringLiteral("elcRight");
    forms::RegSaveElasticPos(key, elcRight, forms::kPaneRowHeight, 1, mlngElcState);
    // The second call gets a local copy, so the member keeps the flipped value whatever that call
    // does with its argument.
    int state = mlngElcState;
    forms::RegLoadSaveElasticPos(key, elcRight, forms::kPaneRowHeight, 1, state);
    // The visibility follows the member, not the local copy. The header's default of 1 therefore
    // means a pane that is shown.
    elcPropEx->setVisible(mlngElcState == 1);
}

// The one entry for menu, toolbar and shell commands: the number picks a case, and both variants
// are ignored. Some cases ask for the right here, others leave it to the method they call
// (ObjectAddDelEx asks by itself), so look there before adding or dropping a check. Nothing is
// returned, so a caller cannot tell a refused command from a finished one.
void dlgCustomer::WinCmdMsg(int iMsgID, const QVariant&, const QVariant&)
{
    // Two rights must both hold: the one of the records window in general and, when the opener set
    // a number, that of this window's own. With mlngMsgID 0 the first check decides alone.
    // Re-coding uses it as well, with position 6, so it is not limited to deleting.
    const auto deleteRights = [this](int position) {
        if (IsInvalidOperMsg(kRecordsMsgId, position))
            return false;
        return !(mlngMsgID != 0 && IsInvalidOperMsg(mlngMsgID, position));
    };
    // The dialog deletes itself when it closes, so nothing may use the pointer after exec or show.
    // The modal form holds up the command until the user is done; the other returns at once.
    const auto gridSet = [this](grid::Grid* g, int gridType, int mode, bool modal) {
        auto* dlg = new dlgGridSet(this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->SetMsgID(rightId());
        dlg->Init(g, gridType, mode, nullptr);
        if (modal)
            dlg->exec();
        else
            dlg->show();
    };
    switch (iMsgID) {
    case 1332:
        ObjectAddDelEx(2, 0);
        break;
    // The same adding as 1332, but with the child flag set.
    case 12:
        ObjectAddDelEx(2, 1);
        break;
    case 1333:
        ObjectAddDelEx(8, 0);
        break;
    case 1344:
        ObjectAddDelEx(3, 0);
        break;
    case 1342:
        if (deleteRights(4))
            DeleteSelected();
        break;
    // The order of the conditions matters: the right is asked before anything is deleted, and the
    // sums and details are renewed only when the routine reports a deletion.
    case 1343:
        // The records shown whose name is empty go without a question.
        if (deleteRights(4) && records::ObjectDelNull(*grdPage, mstrTableName, QStringLiteral("Name"), &conn()))
            afterRowsDeleted();
        break;
    case 1356:
        if (deleteRights(6)) {
            // The list is loaded again whatever the routine did, so the grid shows the codes as
            // stored.
            records::ObjectReCode(*grdPage, mstrTableName);
            LoadRecords();
        }
        break;
    case -2:
    case 1271:
        // The default is stored in the member, not just used here. From then on rightId() returns
        // it instead of its own fallback, and deleteRights makes its second check too.
        if (mlngMsgID == 0)
            mlngMsgID = kRecordsMsgId;
        // This check is the one without a message of its own, because the text to show differs
        // between batch editing and importing and names the window's caption.
        if (IsInvalidOper(mlngMsgID, 6)) {
            msgbox::Warn(rightRefusalText(iMsgID == -2 ? QStringLiteral("需要有") + mstrCaption + QStringLiteral("操作【执行】权限,才能批量修改数据！")
                                                : QStringLiteral("需要有") + mstrCaption + QStringLiteral("操作【执行】权限,才能批量导入数据！")),
                         this);
            break;
        }
        // The import gets the selected group; no selection (-1) is passed as 0.
        if (iMsgID == -2)
            GridBatchEdit(*grdPage, mstrTableName, mstrTableGroup);
        else
            runRoutine(QStringLiteral("ProcImport"), {shell::ObjectArg(this), std::max(mCurGroupIndex, 0), mlngGridType,
                                                       mstrTableGroup, mstrTableName, shell::ObjectArg(grdPage), mstrCaption});
        break;
    case -13:
    case -14:
        // -13 and -14 run the same routine; only -13 names the group table in the first argument.
        // The list from GetTablePropList tells which child tables go with the main table.
        runRoutine(QStringLiteral("ProcImportTable"), {iMsgID == -13 ? mstrTableGroup : QString(), mstrTableName,
                                                        GetTablePropList(), mstrTableGroup});
        break;
    // Renumbers the whole grid, not the selection. The range includes both ends: with one fixed
    // row and 11 rows in all it runs from 1 to 10.
    case 3:
        if (!IsInvalidOperMsg(rightId(), 3))
            RefreshOrderNo(*grdPage, grdPage->FixedRows(), grdPage->Rows() - 1, true, &conn(), mstrTableName);
        break;
    case 3351: {
        if (IsInvalidOperMsg(rightId(), 3))
            break;
        // The pinyin initials of every record shown, in the table and the grid.
        struct Rows : PinyinGrid {
            // The adapter keeps a reference to the grid, not a copy, so what is written through it
            // lands in the visible grid.
            grid::Grid& g;
            explicit Rows(grid::Grid& grid) : g(grid) {}
            // The routine counts data rows from 0, the grid counts its fixed rows first. With one
            // fixed row, data row 0 is grid row 1, which is why the cell methods below add
            // FixedRows().
            int DataRowCount() const override { return g.Rows() - g.FixedRows(); }
            // A missing column and column 0 both count as absent.
            bool HasColumn(const QString& key) const override { return g.ColIndex(key) > 0; }
            QString CellText(int row, const QString& key) const override
            {
                return g.TextMatrix(row + g.FixedRows(), g.ColIndex(key));
            }
            void SetCellText(int row, const QString& key, const QString& text) override
            {
                // A text for a column the grid does not have is dropped.
                if (const int c = g.ColIndex(key); c > 0)
                    g.SetTextMatrix(row + g.FixedRows(), c, text);
            }
        } rows(*grdPage);
        BuildPinyinCodes(rows, mstrTableName, conn(), startup::MainWindowProgress());
        break;
    }
    // This and the next three commands call the shell directly, not through the member runRoutine,
    // which can put up a placeholder.
    case 1515:
        shell::RunRoutine(QStringLiteral("RunDailyCalc"), {mstrTableName, true, QVariant::fromValue<QObject*>(this)});
        break;
    case 1467:
        shell::RunRoutine(QStringLiteral("EquipAutoBF"), {QVariant::fromValue<QObject*>(this)});
        break;
    case 1468:
        shell::RunRoutine(QStringLiteral("EquipAutoCalcRent"), {QVariant::fromValue<QObject*>(this)});
        break;
    case 1901:
        shell::RunRoutine(QStringLiteral("ProcSendMsg"));
        break;
    case 1341:
        ProcEquipBF();
        break;
    case 1347:
        ProcSelectObj();
        break;
    case 1:
        if (!IsAdministrator())
            msgbox::Warn(adminOnlyText(), this);
        else
            SetSecretFields();
        break;
    case 20031:
    case 20032:
        // 20031 reports the card lost, 20032 makes it usable again.
        MemberCardState(iMsgID == 20031);
        break;
    case 20033:
        // Only kind 3 has this command; for another kind, or without a current row, it ends
        // without a message.
        if (!hasCurrentRow() || mSoftID != 3)
            break;
        if (IsInvalidOperMsg(rightId(), 3))
            break;
        // Edits the current record with grid type 3008 in place of the window's own, so the entry
        // window gets another layout on the same table. The record's text goes along as the
        // detail.
        records::ObjectAddEdit(3, qMax(0, mCurGroupIndex), grdPage, 3008, mstrTableName, GetDetailInfo(), nullptr, mstrTableGroup,
                               rightId(), nullptr, 0, 0);
        break;
    case 65532:
        // The two tests are independent: should both boxes be visible, the second one ends up with
        // the focus.
        if (txtValue->isVisible())
            txtValue->setFocus();
        if (cmbValue->isVisible())
            cmbValue->setFocus();
        break;
    case 1334:
        ProcAdvSearch();
        break;
    // The navigation tree is rebuilt before the records are read.
    case 1216:
        LoadNavigate();
        LoadRecords();
        break;
    case 1336:
        FindDupRecords(QStringLiteral("Code"));
        break;
    case 1337:
    case 0:
        FindDupRecords(QStringLiteral("Name"));
        break;
    case 1338:
        FindDupRecords(QStringLiteral("MobileTel"));
        break;
    case 1339:
        FindDupRecords(QStringLiteral("Email"));
        break;
    case 1340:
        FindDupRecords(QStringLiteral("CorpName"));
        break;
    case 9:
    case 10:
    case 11: {
        const QString field = iMsgID == 9 ? QStringLiteral("Code") : iMsgID == 11 ? QStringLiteral("BarCode") : QStringLiteral("Name");
        // The duplicates are searched in the view when the kind has one, else in the table, under
        // the alias that the loader's statement uses.
        const auto cond = records::DupCondition(field, mstrViewName.isEmpty() ? mstrTableName : mstrViewName, alias());
        // Without a condition, or when the grid has no such column, the list stays as it is.
        if (cond && grdPage->ColIndex(field) > 0)
            LoadRecords(*cond);
        break;
    }
    case 1351:
        runRoutine(QStringLiteral("OpenRemindReport"), {QStringLiteral("TipList"), mSoftID});
        break;
    case 1361:
        if (!IsInvalidOperMsg(rightId(), 7))
            runRoutine(QStringLiteral("ShowReport"), {-1, true});
        break;
    case 13:
        // Needs a current row and a FilePath column; if the file could not be opened,
        // TellNotOpened gets the result to report.
        if (hasCurrentRow() && grdPage->ColIndex(QStringLiteral("FilePath")) > 0)
            records::TellNotOpened(records::OpenGridFile(*grdPage, QString(), mstrTableName), this);
        break;
    case 1290:
        SendEmail(0);
        break;
    case 1349:
        SendEmail(1);
        break;
    case 1275:
        // The log window belongs to the main window, not to this one, so it stays open when the
        // records window is closed.
        if (auto* log = new dlgSysLog(shell::MainWindow())) {
            log->setAttribute(Qt::WA_DeleteOnClose);
            log->Init(110);
            log->show();
        }
        break;
    case 1320:
        SetNavigate();
        break;
    // Both numbers export the main grid. ExportDenied tells the user about a refusal itself, so
    // nothing more is shown here.
    case 1270:
    case 1360:
        if (!ExportDenied(false))
            runRoutine(QStringLiteral("ProcExport"), {shell::ObjectArg(this), shell::ObjectArg(grdPage), mstrCaption});
        break;
    case 2:
        if (!IsInvalidOperMsg(rightId(), 7))
            runRoutine(QStringLiteral("ProcExportToFile"), {shell::ObjectArg(this), shell::ObjectArg(grdPage), mstrCaption});
        break;
    case 1259:
    case 1324:
        // The property grid holds the record's own rows: exporting needs the tab's export right.
        // 1324 exports the grid the tab shows: its rows, or its pictures' grid.
        if (const auto tab = tabAt(mcurPropPage);
            tab && !IsInvalidOperMsg(GetPropGridType(tab->ID, tab->ControlType, tab->GridType), 7)) {
            // On a tab of ControlType 6, 1259 exports grdProp and 1324 exports grdPropPic; on a
            // tab of ControlType 5 both take grdProp.
            grid::Grid* shown = iMsgID == 1259 || tab->ControlType == 5 ? grdProp : grdPropPic;
            runRoutine(QStringLiteral("ProcExport"), {shell::ObjectArg(this), shell::ObjectArg(shown), tab->TabCaption});
        }
        break;
    case 1350:
        // The type is read from the grid itself here, while 1348 below passes the window's own
        // type and mode 1.
        gridSet(grdPage, GridTypeOf(*grdPage), 0, false);
        break;
    case 1348:
        gridSet(grdPage, mlngGridType, 1, false);
        break;
    case 1329:
        // The property grids' settings run modally, unlike those of the main grid.
        gridSet(grdProp, GridTypeOf(*grdProp), 0, true);
        break;
    case -3:
        gridSet(grdPropEx, GridTypeOf(*grdPropEx), 0, true);
        break;
    case 7:
        gridSet(grdPropPic, mlngGridTypePic, 0, false);
        break;
    case 1251:
        // Setting and clearing marks passes the connection and the table and needs right 3. Going
        // to a mark gets the grid alone, so no right is asked there.
        if (!IsInvalidOperMsg(rightId(), 3))
            GridClearMark(*grdPage, conn(), mstrTableName);
        break;
    case 1252:
        if (!IsInvalidOperMsg(rightId(), 3))
            GridMarkRow(*grdPage, conn(), mstrTableName);
        break;
    case 1253:
        GridGotoMark(*grdPage, 1);
        break;
    case 1254:
        GridGotoMark(*grdPage, 2);
        break;
    case 1354:
        // The pane is toggled only in a window that was opened with its property part.
        if (mbShowProp)
            ShowPane(true);
        break;
    case 1282:
        dict::IndexAdd(*treeGroup, conn(), 0);
        break;
    case 1283:
        dict::IndexAdd(*treeGroup, conn(), 1);
        break;
    case 1285:
        if (!IsAdministrator())
            msgbox::Warn(adminOnlyText(), this);
        break;
    case 1289:
        dict::IndexReName(*treeGroup, conn());
        break;
    case 1288:
        // Mind the crossing: the higher number 1288 passes 0, the lower 1287 passes 1.
        dict::IndexMove(*treeGroup, conn(), 0);
        break;
    case 1287:
        dict::IndexMove(*treeGroup, conn(), 1);
        break;
    case 1286:
        dict::ExpandNode(*treeGroup);
        break;
    case 1284:
        dict::ColapseNode(*treeGroup);
        break;
    case 1281:
        // Which groups a user sees is set by administrators alone, for the window's whole group
        // table.
        if (!IsAdministrator())
            msgbox::Warn(rightRefusalText(QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！")), this);
        else
            dlgPerm::OpenGroupVisibility(mstrTableGroup, this);
        break;
    case 1903:
    case 1904:
        GroupdSetGridType(iMsgID == 1903 ? 0 : 1);
        break;
    case 1321:
        // The three tab commands pass 2, 4 and 3 in that order, so the operation does not rise
        // with the command number.
        ProcProp(2);
        break;
    case 1322:
        ProcProp(4);
        break;
    case 1323:
        ProcProp(3);
        break;
    case 14:
        PropPropCopy();
        break;
    case 1044:
        // Without a current tab the command ends quietly, as the two below do.
        if (const auto tab = tabAt(mcurPropPage))
            records::ObjectAddExec(grdProp, tab->TableName, static_cast<int>(mlngCurID), GetDetailInfo());
        break;
    case 1326:
        if (const auto tab = tabAt(mcurPropPage))
            ViewAttachment(*tab);
        break;
    case 1330: {
        auto* dlg = new dlgPropSet(this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        // The settings dialog gets this window and its kind, and as a child of the window it goes
        // when the window goes.
        dlg->Init(this, 112, mSoftID);
        dlg->show();
        break;
    }
    default:
        break;
    }
}

namespace records {

// Ties class names to factories, so that the shell can create these windows by name. It has to run
// before the first window is asked for by such a name.
void RegisterRecordsWindowClasses()
{
    // The factory only constructs the window. The opener still has to call Init or InitEx and the
    // setters before showing it.
    shell::RegisterWindowClass(QStringLiteral("dlgCustomer"), [](QWidget* owner) { return new dlgCustomer(owner); });
    shell::RegisterWindowClass(QStringLiteral("dlgPropSet"), [](QWidget* owner) { return new dlgPropSet(owner); });
}

}  // namespace records
