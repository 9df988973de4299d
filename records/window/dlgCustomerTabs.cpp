// The records window: the property tabs under the main grid.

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
#include "forms/CtrlItemsClick.h"
#include "forms/CtrlItemsComboList.h"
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
#include "grids/GoodsLineHooks.h"
#include "grids/GridBatchEdit.h"
#include "grids/GridCellTip.h"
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
#include "lists/MemGrade.h"
#include "lists/SecretFields.h"
#include "lists/dlgInput.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridWithSum.h"
#include "platform/msgbox/MsgBox.h"
#include "records/RecordText.h"
#include "records/mdlDoc.h"
#include "foundation/FileUtil.h"
#include "records/StoredFiles.h"
#include "records/PicturePage.h"
#include "records/RecordPictures.h"
#include "records/entry/ChildLines.h"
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
#include "startup/ParmSet.h"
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
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBrowser>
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

// --- Property tabs ----------------------------------------------------------------

std::shared_ptr<records::clsProp> dlgCustomer::tabAt(int page) const
{
    // Page -1, which a tab bar reports when it has no tabs, and a page past the list both give
    // null, so callers test the result instead of checking the index themselves.
    return page >= 0 && page < mColProp.size() ? mColProp.at(page) : nullptr;
}

// Chooses between two arrangements. If the system database lists main tabs for mSoftID, TabPropM
// is filled and each of its tabs brings its own set of property tabs. Otherwise TabPropM is hidden
// and the single set of object 0 is loaded. mlngHasTabPropM records which one applies, and
// TabPropMSwitch relies on it.
void dlgCustomer::InitTabProp()
{
    mlngHasTabPropM = 0;
    if (!gDbSys)
        return;
    mColPropM = records::ReadPropTabs(*gDbSys, QStringLiteral("TabPropM"), mSoftID);
    if (!mColPropM.isEmpty()) {
        mlngHasTabPropM = 1;
        // A tab bar signals a change of current tab while tabs are removed and added. The block
        // lasts to the end of this branch, so nothing reacts to a half-built strip.
        const QSignalBlocker block(TabPropM);
        while (TabPropM->count() > 0)
            TabPropM->removeTab(0);
        for (const auto& p : mColPropM) {
            const int i = TabPropM->addTab(p->TabCaption);
            TabPropM->setTabVisible(i, p->TabVisible);
            // The tab data travels with the tab: TabPropMSwitch reads it back as the object id of
            // the property tabs to load.
            TabPropM->setTabData(i, p->TabData);
        }
        TabPropM->show();
        int n = GetSettingValue(QStringLiteral("CurTabPropM") + QString::number(mSoftID), 0).toInt();
        // A remembered tab that is now hidden gives way to its right neighbour, one step only.
        if (n >= 0 && n < TabPropM->count() && !TabPropM->isTabVisible(n))
            ++n;
        // The list is not empty here, so the upper bound is at least 0. With three tabs a
        // remembered 7 becomes 2.
        n = qBound(0, n, TabPropM->count() - 1);
        TabPropM->setCurrentIndex(n);
        // The signals are still blocked, so the property tabs of the chosen main tab have to be
        // loaded by a direct call.
        TabPropMSwitch(n);
    } else {
        TabPropM->hide();
        InitTabPropEx(0);
    }
}

// Replaces the property tabs with those of one object, picks the tab to open from the settings and
// loads it for the current record. The position is remembered per mSoftID, not per object, so it
// may not fit the new set and is corrected below.
void dlgCustomer::InitTabPropEx(int lObjID)
{
    if (!gDbSys)
        return;
    records::PropList tabs = records::ReadPropTabs(*gDbSys, mstrTabPropTable, mSoftID, lObjID);
    // With mColProp empty tabAt returns null for any page, so ProcProp does nothing and LoadProp
    // stops after reading the record's row.
    if (tabs.isEmpty()) {
        mColProp.clear();
        return;
    }
    mColProp = tabs;
    {
        const QSignalBlocker block(TabPropEx);
        while (TabPropEx->count() > 0)
            TabPropEx->removeTab(0);
        // Hidden tabs are added too. Position in the strip and position in mColProp must stay
        // equal, because tabAt takes the strip's index straight into the list.
        for (const auto& p : mColProp) {
            const int i = TabPropEx->addTab(p->TabCaption);
            TabPropEx->setTabVisible(i, p->TabVisible);
        }
    }
    int n = GetSettingValue(QStringLiteral("CurTabPropEx") + QString::number(mSoftID), 0).toInt();
    if (n >= 0 && n < mColProp.size() && !mColProp.at(n)->TabVisible)
        ++n;
    // A remembered tab that is gone opens the first.
    if (n < 0 || n >= mColProp.size())
        n = 0;
    // Selecting the tab must not start TabPropExSwitch, which would save column widths for a page
    // that belonged to the previous set. The page number is therefore set and loaded by hand.
    const QSignalBlocker block(TabPropEx);
    TabPropEx->setCurrentIndex(n);
    mcurPropPage = n;
    LoadProp(mcurPropPage, mlngCurID);
}

// Loads the property tabs that belong to a main tab. Only data above 0 names an object; for other
// values the property strip is emptied.
void dlgCustomer::TabPropMSwitch(int index)
{
    if (mlngHasTabPropM != 1 || index < 0)
        return;
    const int data = TabPropM->tabData(index).toInt();
    if (data > 0) {
        InitTabPropEx(data);
    } else {
        const QSignalBlocker block(TabPropEx);
        while (TabPropEx->count() > 0)
            TabPropEx->removeTab(0);
    }
}

// Leaves one property page for another: first the layout of the page being left is saved, then the
// new page is loaded. A signal for the page already open is ignored, so it causes no second load.
void dlgCustomer::TabPropExSwitch(int index)
{
    if (index == mcurPropPage)
        return;
    // Only a type 5 page shows the two grids, so only there do widths belong to the tab. This must
    // run before mcurPropPage changes, since it looks up the old page.
    if (const auto left = tabAt(mcurPropPage); left && left->ControlType == 5) {
        if (left->GridType != 0)
            SaveGridColWidth(grdProp, left->GridType);
        if (left->GridChild != 0)
            SaveGridColWidth(grdPropEx, left->GridChild);
        // A hidden child grid has size 0 in the splitter; saving that would lose the width chosen
        // earlier.
        const QList<int> sizes = elcGrid->sizes();
        if (sizes.size() > 1 && sizes.at(1) > 0) {
            // The stored width is 15 times the pixels, and LoadPropDisp divides by 15 again: 240
            // pixels are stored as 3600 and come back as 240. Change both places together.
            left->GridChildWidth = sizes.at(1) * 15;
            gDbSys->Execute(QStringLiteral("Update ") + mstrTabPropTable + QStringLiteral(" Set GridChildWidth = ? Where ID = ?"),
                            {left->GridChildWidth, left->ID});
        }
    }
    mcurPropPage = index;
    // Index -1, from a strip without tabs, is remembered as the current page but loads nothing.
    if (index >= 0)
        LoadProp(mcurPropPage, mlngCurID);
}

// Prepares the page for a tab before any data is read: grid layouts, toolbar buttons and the
// visible page. The widgets are shared by all tabs, so whatever one tab type changes has to be set
// back for the next.
void dlgCustomer::LoadPropDisp(const records::clsProp& tab)
{
    InitGrid(*grdProp, tab.GridType, true, rightId());
    // The sum grid is built from the same layout as the rows grid, so that their columns
    // correspond.
    InitGrid(*grdPropSum, tab.GridType, false, rightId());
    InitGridComboList(*grdProp, tab.GridType, false);
    if (tab.GridChild != 0) {
        InitGrid(*grdPropEx, tab.GridChild, true, rightId());
        grdPropEx->show();
        // The child grid gets its stored width and the rows grid the rest, but at least 200. In a
        // splitter 1000 wide, a stored 3600 gives 760 and 240; in one 400 wide it asks for 200 and
        // 240, which the splitter scales to fit.
        elcGrid->setSizes({qMax(200, elcGrid->width() - tab.GridChildWidth / 15), tab.GridChildWidth / 15});
    } else {
        grdPropEx->hide();
    }
    // The field and remark pages always have their toolbar, the detail page never.
    const int kind = tab.ControlType;
    // Types 5 and 6 fall under the last condition: their toolbar shows if the tab asks for one or
    // gRunInfo is not 0.
    tbrPropEx->setVisible(kind <= 3 || kind == 7 || ((kind != 4 && kind != 9) && (tab.HasToolBar || gRunInfo != 0)));
    // Both buttons start hidden on each load; only the picture page, type 6, turns them on again.
    showToolKey(tbrPropEx, QStringLiteral("ReName"), false);
    showToolKey(tbrPropEx, QStringLiteral("Find"), false);
    // A type 7 page renames this button, so the normal caption is put back first.
    if (QAction* edit = toolAction(tbrPropEx, QStringLiteral("Edit")))
        edit->setText(QStringLiteral("修改"));
    const int t = tab.ControlType;
    auto show = [this](const char* key, bool on) { showToolKey(tbrPropEx, QString::fromLatin1(key), on); };
    // Pages up to type 3 edit the one current record, so they offer saving through Edit but no
    // adding or deleting of rows.
    if (t <= 3) {
        show("Add", false);
        show("Edit", true);
        show("Delete", false);
        show("Export", false);
        show("Design", true);
    } else if (t == 5) {
        for (const char* k : {"Add", "Edit", "Delete", "Export", "Design"})
            show(k, true);
        // Importing is offered for these two grid layouts only.
        show("Import", tab.GridType == 3034 || tab.GridType == 3004);
        chkShowPropSum->show();
    } else if (t == 6) {
        for (const char* k : {"Add", "Edit", "Delete", "Find"})
            show(k, true);
        // Renaming works on the item chosen in the picture list, so the button appears only in
        // browse mode 0.
        show("ReName", gImgBrowMode == 0);
        show("Export", false);
        show("Design", false);
        chkShowPropSum->hide();
        lstProp->setProperty("Tag", QString::number(tab.ID));
        // Pictures of this machine show as the list; those of the picture
        // server as its web page or the grid.
        const bool server = gImgSaveMode != 0;
        // The flag marks the page changes below as made by code; it must be dropped again right
        // after them.
        mProgramEdit = true;
        TabPropPic->tabBar()->setVisible(server);
        TabPropPic->setTabVisible(0, !server);
        TabPropPic->setTabVisible(1, server);
        TabPropPic->setTabVisible(2, server);
        // Without a picture server page 0, the list, opens. With one, browse mode 1 opens page 1
        // and other modes open page 2.
        TabPropPic->setCurrentIndex(server ? (gImgBrowMode == 1 ? 1 : 2) : 0);
        mProgramEdit = false;
    } else if (t == 7) {
        for (const char* k : {"Add", "Delete", "Import", "Export", "Design"})
            show(k, false);
        show("Edit", true);
        // On the remark page Edit saves the text, and its caption says so.
        if (QAction* edit = toolAction(tbrPropEx, QStringLiteral("Edit")))
            edit->setText(QStringLiteral("保存修改"));
        chkShowPropSum->hide();
    }
    // This has to stay after the choices by type, because it overrides buttons they have just
    // shown.
    if (mlngAuthState == 1)
        for (const char* k : {"Import", "Export", "Design"})
            show(k, false);
    // The pages of TabProp are ordered by control type, so the type is the page index. A type
    // beyond the last page opens the last one: with eight pages, type 9 gives index 7.
    TabProp->setCurrentIndex(qBound(0, t, TabProp->count() - 1));
}

// Shows one property tab for one record. The order matters: the stored row is read into mAdoRs,
// the page is laid out, the right to see it is checked, and only then is the page filled according
// to its control type. Saving, deleting and the bill windows call it again to show the stored
// state.
void dlgCustomer::LoadProp(int page, qint64 recordId)
{
    // Done before the tab is looked up, so mAdoRs follows the chosen record even if there is no
    // tab to show.
    readStoredRow(recordId);
    const auto tab = tabAt(page);
    if (!tab)
        return;
    mcurPropType = tab->TabData;
    mcurProp = tab;
    LoadPropDisp(*tab);
    // If operation 1 is refused the page keeps its layout, but no rows are read for it.
    if (IsInvalidOper(GetPropGridType(tab->ID, tab->ControlType, tab->GridType), 1))
        return;
    // True only if the record was found. The cases below show empty fields or texts otherwise.
    const bool row = mAdoRs && mAdoRs->RecordCount() > 0;
    switch (tab->ControlType) {
    case 0:
        // The controls must exist before they are filled or cleared; after the first call this
        // does nothing.
        InitDynamicControl(tab->GridType);
        if (row)
            SerialControls(true);
        else
            ClearRecordView();
        LoadPhoto();
        break;
    case 4:
        LoadDetailPage(*tab);
        break;
    case 5: {
        const QString code = row ? mAdoRs->Text(QStringLiteral("Code")) : QString();
        const QString name = row ? mAdoRs->Text(QStringLiteral("Name")) : QString();
        // If no query can be formed for the tab the grid is not loaded, but the sums are still
        // brought in line with what it shows.
        if (const auto q = records::PropRowsSql(*tab, recordId, code, name))
            LoadGridBySQL(*grdProp, conn(), q->text, true, 0, false, q->params);
        UpdateSumGrid(*grdProp, *grdPropSum);
        break;
    }
    case 6: {
        std::unique_ptr<db::Recordset> rows;
        // A table name cannot be bound as a parameter and goes into the statement as text, so it
        // must be a plain identifier. If it is not, rows stays null and the branches below handle
        // that.
        if (db::sql::IsIdentifier(tab->TableName))
            rows = conn().OpenRecordset(QStringLiteral("Select * From ") + tab->TableName
                                            + QStringLiteral(" Where ObjID = ? Order By ID"),
                                        {recordId});
        if (gImgSaveMode == 0) {
            // Cleared even if the query failed, so that pictures of the previous record do not
            // stay in the list.
            lstProp->clear();
            if (rows)
                records::LoadListViewPic(*lstProp, *rows);
        } else if (recordId != 0 && rows) {
            records::LoadHttpPic(WebBrowser1, grdPropPic, rows.get());
        } else {
            // No record or no rows: the picture grid is cut back to its header rows.
            grdPropPic->SetRows(grdPropPic->FixedRows());
        }
        break;
    }
    case 7:
        rtfProp->setPlainText(row ? mAdoRs->Text(QStringLiteral("Remark")) : QString());
        break;
    default:
        break;
    }
}

// Fills the two detail texts, either from the current record or, if the tab has a ViewName, from
// another table's record that the current one refers to by name. Both texts are cleared first, so
// each early return leaves an empty page.
void dlgCustomer::LoadDetailPage(const records::clsProp& tab)
{
    txtDetail->clear();
    txtDetailEx->clear();
    // With a view configured, mAdoRs is replaced by the view's row and stays so until
    // readStoredRow runs again. Without one, the row LoadProp has just read is used.
    if (!mstrViewName.isEmpty() && db::sql::IsIdentifier(mstrViewName))
        mAdoRs = conn().OpenRecordset(QStringLiteral("Select * From ") + mstrViewName + QStringLiteral(" Where ID = ?"),
                                      {mlngCurID});
    if (!mAdoRs || mAdoRs->RecordCount() < 1)
        return;
    mAdoRs->MoveFirst();
    // No ViewName means that the page describes the record itself, laid out by the main grid's
    // type.
    if (tab.ViewName.isEmpty()) {
        records::FillDetailInfo(mAdoRs.get(), mlngGridType, txtDetail, txtDetailEx);
        return;
    }
    // The record that the field names, by its name in the tab's table.
    if (!mAdoRs->HasField(tab.ViewName) || !db::sql::IsIdentifier(tab.TableName))
        return;
    // ViewName is a field of the current row here, not a view. If that field holds "Smith", the
    // row of the tab's table whose Name is "Smith" is shown; should several match, the first is
    // taken.
    auto named = conn().OpenRecordset(QStringLiteral("Select * From ") + tab.TableName + QStringLiteral(" Where Name = ?"),
                                      {mAdoRs->Text(tab.ViewName)});
    if (named && named->RecordCount() > 0) {
        named->MoveFirst();
        records::FillDetailInfo(named.get(), tab.GridType, txtDetail, txtDetailEx);
    }
}

// Shows a stock tip beside a goods name cell and hides it once the selection moves to another
// column.
void dlgCustomer::propSelChange(int row, int col)
{
    if (col < 0)
        return;
    if (grdProp->ColKey(col).compare(QStringLiteral("CLName"), Qt::CaseInsensitive) != 0) {
        lblTip->hide();
        return;
    }
    // The tip text comes from a hook that may not be set; then no tip is shown.
    const auto& stockTip = grids::goodsLineHooks().stockTip;
    if (row < grdProp->FixedRows() || row >= grdProp->Rows() || !stockTip)
        return;
    // ColIndex gives a negative number for a column that the layout lacks. The hook then gets an
    // empty code.
    const int codeCol = grdProp->ColIndex(QStringLiteral("CLCode"));
    grids::ShowCellTip(*lblTip, *grdProp, row, col, stockTip(codeCol > 0 ? grdProp->TextMatrix(row, codeCol) : QString()).trimmed());
}

// Writes the remark text without going through ProcProp, which saves it the same way for the Edit
// button. Without a current row there is no record to write to, so nothing happens.
void dlgCustomer::saveRemark()
{
    if (!hasCurrentRow())
        return;
    if (!records::SaveRemark(conn(), mstrTableName, mlngCurID, rtfProp->toPlainText())) {
        WriteErrLog(this, QStringLiteral("rtfProp_Validate"), QString::number(mlngCurID), conn().LastErrorText());
        msgbox::Warn(conn().FailureMessage(QStringLiteral("保存失败！")), this);
    }
}

// Builds the field page's controls from the stored layout, once. Later records reuse them, and the
// connections below are therefore made only once as well.
void dlgCustomer::InitDynamicControl(int layoutId)
{
    if (mCtrlItems)
        return;
    auto rows = forms::OpenRecordLayout(layoutId);
    // mCtrlItems is still null at this point, so a layout that could not be read is tried again on
    // the next load.
    if (!rows || rows->RecordCount() < 1)
        return;
    mCtrlItems = std::make_unique<forms::ControlItems>();
    mCtrlItems->SetForm(this, frameProp2);
    mCtrlItems->SetRemarkTextBox(this, 3);
    forms::InitControls(*mCtrlItems, *rows);
    // A date the record does not hold shows blank, as it is stored.
    for (const auto& item : *mCtrlItems)
        if (item->dtp) {
            // A Qt date editor shows its special text only at its minimum value, so the minimum is
            // set to the date that stands for no date.
            item->dtp->setMinimumDateTime(
                QDateTime(QDate::fromString(QString::fromLatin1(forms::kNoDateText), Qt::ISODate), QTime(0, 0)));
            // One space, not an empty string: Qt takes an empty special text as none and would
            // show the date.
            item->dtp->setSpecialValueText(QStringLiteral(" "));
        }
    // The second argument is left unused, so this handler never refuses the user's entry.
    connect(mCtrlItems.get(), &forms::ControlItems::Validate, this,
            [this](forms::ControlItem* item, bool&) { ctrlItemValidate(item); });
    connect(mCtrlItems.get(), &forms::ControlItems::Click, this, [this](forms::ControlItem* item) {
        if (!item)
            return;
        // A picker opened from a field writes its choice back into that field.
        if (item->ControlType == forms::kCtrlButton)
            mstrPickField = item->FieldName;
        // This comes after mstrPickField is set, because the click may open the picker that needs
        // it.
        forms::CtrlItems_Click(*mCtrlItems, *item);
    });
    // A field's list is loaded when the field gets the focus, so building the page does not have
    // to load every list.
    connect(mCtrlItems.get(), &forms::ControlItems::GotFocus, this, [this](forms::ControlItem* item) {
        if (item)
            forms::LoadCtrlItemsComboList(*mCtrlItems, *item, 0);
    });
}

// Moves data between the controls and mAdoRs: with load true from the row to the controls, with
// false from the controls to the row and on to the table. It returns false if there is no row, if
// the change is refused or if saving fails; ProcProp refreshes the main grid only on true.
bool dlgCustomer::SerialControls(bool load)
{
    if (!mCtrlItems || !mAdoRs || mAdoRs->RecordCount() < 1)
        return false;
    mAdoRs->MoveFirst();
    if (load)
        return forms::SerialRecord(mCtrlItems.get(), mAdoRs.get(), mstrTableName, true);
    // Bills find a party by its code and name: a record they use keeps both.
    if (const QString why = records::FormKeyChangeRefusal(conn(), mstrTableName, *mAdoRs, *mCtrlItems); !why.isEmpty()) {
        msgbox::Warn(why, this);
        return false;
    }
    // mAdoRs comes from a Select, so the table that Update writes to is named before any field is
    // changed.
    mAdoRs->SetUpdateTable(mstrTableName);
    // This only puts the entries into the row in memory; the table changes with Update below.
    if (!forms::SerialRecord(mCtrlItems.get(), mAdoRs.get(), mstrTableName, false))
        return false;
    // On failure the method returns before the row is read again, so the user's entries stay in
    // the controls for another try.
    if (!mAdoRs->Update()) {
        WriteErrLog(this, QStringLiteral("SaveData"), mstrTableName, conn().LastErrorText());
        msgbox::Warn(conn().FailureMessageWithReason(QStringLiteral("保存失败")), this);
        return false;
    }
    forms::NoteLoaded(*mCtrlItems);
    // The page shows the row as stored, with what bills posted to it meanwhile.
    readStoredRow(mAdoRs->Value(QStringLiteral("ID")));
    // Reading the row again replaced mAdoRs and may have left it null. The save has succeeded all
    // the same, so the result stays true.
    if (mAdoRs && mAdoRs->RecordCount() > 0) {
        mAdoRs->MoveFirst();
        forms::SerialRecord(mCtrlItems.get(), mAdoRs.get(), mstrTableName, true);
    }
    return true;
}

// Replaces mAdoRs with the stored row of one record. Callers must expect two kinds of nothing: a
// null mAdoRs, and a record set without rows.
void dlgCustomer::readStoredRow(const QVariant& recordId)
{
    // With an unusable table name mAdoRs is left as it was.
    if (!db::sql::IsIdentifier(mstrTableName))
        return;
    // No record chosen (an empty list, a window still opening): no row to read.
    if (recordId.toLongLong() < 0) {
        // The old row is dropped, so nothing shows or saves the previous record by mistake.
        mAdoRs.reset();
        return;
    }
    mAdoRs = conn().OpenRecordset(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID = ?"), {recordId});
    // A record asked for and not read is told, not shown empty.
    if (!mAdoRs && recordId.toLongLong() > 0) {
        WriteErrLog(this, QStringLiteral("readStoredRow"), mstrTableName, conn().LastErrorText());
        TellReadFailed(*this, &conn());
    }
}

void dlgCustomer::ClearRecordView()
{
    if (mCtrlItems)
        mCtrlItems->ClearText();
}

// Copies a changed field into the current row of the main grid, so both show the same value. The
// table is not touched; that happens in SerialControls when the page is saved.
void dlgCustomer::ctrlItemValidate(forms::ControlItem* item)
{
    if (!item || !hasCurrentRow())
        return;
    // A field without a column in the main grid gives a negative index, and column 0 is left out
    // too.
    const int col = grdPage->ColIndex(item->FieldName);
    if (col <= 0)
        return;
    // Text and combo fields pass on their text, date fields their value; for other control types
    // the grid is left alone.
    if (item->ControlType == forms::kCtrlTextBox || item->ControlType == forms::kCtrlComboBox)
        grdPage->SetTextMatrix(grdPage->Row(), col, item->Text());
    else if (item->ControlType == forms::kCtrlDatePicker)
        grdPage->SetTextMatrix(grdPage->Row(), col, item->Value().toString());
}

// Carries out a command on the current property tab: 2 adds, 3 modifies, 4 deletes. Rights are
// checked first, then that a main record is chosen, and then the tab's control type decides who
// does the work.
void dlgCustomer::ProcProp(int operation)
{
    const auto tab = tabAt(mcurPropPage);
    if (!tab)
        return;
    // The right belongs to the tab, under a key formed from its id, control type and grid layout.
    if (IsInvalidOperMsg(GetPropGridType(tab->ID, tab->ControlType, tab->GridType), operation))
        return;
    // The field page writes the record itself: the window's own modify right.
    if (tab->ControlType <= 3 && IsInvalidOperMsg(rightId(), 3))
        return;
    if (!hasCurrentRow()) {
        msgbox::Warn(QStringLiteral("没有选择主表内容！"), this);
        return;
    }
    const QString detail = GetDetailInfo();
    const int t = tab->ControlType;
    if (t <= 3) {
        // The field page has one action, so the operation number does not matter here. The main
        // row is refreshed only after a successful save.
        if (SerialControls(false))
            RefreshMainRow(mstrTableName);
    } else if (t == 5) {
        // Deleting needs selected rows and the user's consent. It works on all selected rows,
        // while adding and modifying go to an entry window.
        if (operation == 4) {
            // Bills change stock and party totals: only the bill window deletes them.
            if (tab->OrderType != 0) {
                msgbox::Warn(QStringLiteral("单据不能在这里删除，请打开单据后删除！"), this);
                return;
            }
            QList<qint64> ids = selectedIds(*grdProp);
            if (ids.isEmpty())
                return;
            if (!msgbox::AskYesNo(QStringLiteral("确定要删除选定的记录吗？"), this))
                return;
            // The record's id goes along with the row ids. The child table is named only if the
            // tab has a child grid, so that lines of the deleted rows can be handled with them.
            if (!records::DeletePropRows(conn(), tab->TableName, ids, mlngCurID,
                                         tab->GridChild != 0 ? tab->ChildTableName : QString()))
                msgbox::Warn(QStringLiteral("删除失败！"), this);
            // Loaded again after a failure as well, so the grid shows what the table really holds.
            LoadProp(mcurPropPage, mlngCurID);
            showMainRow();
        } else if (tab->OrderType != 0) {
            // Rows that are bills are edited in the bill window, not in the general entry form.
            ShowOrderDlg(operation, *tab);
        } else {
            const int saved = records::ObjectAddEdit(operation, static_cast<int>(mlngCurID), grdProp, tab->GridType, tab->TableName,
                                                     detail, mAdoRs.get(), QString(),
                                                     GetPropGridType(tab->ID, tab->ControlType, tab->GridType), nullptr, 0, 0);
            // Only the result 1 counts as saved; otherwise the grids are left as they are.
            if (saved == 1) {
                LoadProp(mcurPropPage, mlngCurID);
                RefreshMainRow(tab->TableName);
            }
        }
        UpdateSumGrid(*grdProp, *grdPropSum);
    } else if (t == 6) {
        ProcPictures(operation, *tab);
    } else if (t == 7) {
        if (!records::SaveRemark(conn(), mstrTableName, mlngCurID, rtfProp->toPlainText())) {
            WriteErrLog(this, QStringLiteral("ProcProp"), QString::number(mlngCurID), conn().LastErrorText());
            msgbox::Warn(conn().FailureMessage(QStringLiteral("保存失败！")), this);
        }
    }
}

// Adds, renames or deletes a picture, either in this machine's list or on the picture server.
void dlgCustomer::ProcPictures(int operation, const records::clsProp& tab)
{
    const bool server = gImgSaveMode == 1;
    if (operation == 2) {
        // Adding needs no chosen picture, so it works in either browse mode.
        if (server)
            records::FtpAddFile();
        else
            records::ListViewAddPic(*lstProp, conn(), tab.TableName, QStringLiteral("ContB"), QStringLiteral("ObjID"),
                                    static_cast<int>(mlngCurID));
    } else if (operation == 3) {
        // On the server, renaming and deleting act on the row chosen in the picture grid. That
        // grid is in use only in browse mode 2, so in other modes the user is asked to switch.
        if (!server)
            renameListPicture(tab);
        else if (gImgBrowMode == 2)
            records::FtpEditFile(*grdPropPic);
        else
            msgbox::Warn(QStringLiteral("请切换预览模式为列表模式执行此操作！"), this);
    } else if (operation == 4) {
        if (!server)
            records::ListViewDelPic(*lstProp, conn(), tab.TableName);
        else if (gImgBrowMode == 2)
            records::FtpDelFile(*grdPropPic);
        else
            msgbox::Warn(QStringLiteral("请切换预览模式为列表模式执行此操作！"), this);
    }
}

// Returns false without touching the table if no picture is chosen or the name entered is empty.
bool dlgCustomer::renameListPicture(const records::clsProp& tab)
{
    QListWidgetItem* item = lstProp->currentItem();
    if (!item)
        return false;
    const QString name = records::AskPictureName(item->text(), this);
    return !name.isEmpty() && records::ListViewRenamePic(*lstProp, conn(), tab.TableName, name);
}

void dlgCustomer::openListPicture()
{
    const auto tab = tabAt(mcurPropPage);
    if (!tab || !lstProp->currentItem())
        return;
    records::TellNotOpened(records::ListViewOpenPic(*lstProp, conn(), tab->TableName), this);
}

// The attachment of the current row: a picture of the picture grid, or the
// file a row of the rows grid names, in the tab's folder for the record.
void dlgCustomer::ViewAttachment(const records::clsProp& tab)
{
    // In browse mode 2 the file comes from the picture grid; modes 0 and 1 use the rows grid
    // further down.
    if (gImgBrowMode == 2) {
        const int row = grdPropPic->Row();
        if (row < grdPropPic->FixedRows() || row <= 0)
            return;
        // A column that the grid lacks gives an empty text instead of a read outside the grid.
        const auto cell = [this, row](const char* key) {
            const int c = grdPropPic->ColIndex(QString::fromLatin1(key));
            return c > 0 ? grdPropPic->TextMatrix(row, c) : QString();
        };
        if (gImgSaveMode == 1)
            OpenAttachment(cell("FilePath"), cell("FileName"), cell("FileExt"));
        else
            records::TellNotOpened(records::OpenGridFile(*grdPropPic, QString(), tab.TableName), this);
        return;
    }
    if (gImgBrowMode != 0 && gImgBrowMode != 1)
        return;
    // The parent folder is kept per grid layout in the system database. Without that entry there
    // is no folder to look in, so nothing is opened.
    auto layout = gDbSys ? gDbSys->OpenRecordset(QStringLiteral("Select ParentPath From DBTblList Where ID=?"), {tab.GridType})
                         : nullptr;
    if (!layout || layout->RecordCount() == 0)
        return;
    layout->MoveFirst();
    const QString code = mAdoRs && mAdoRs->RecordCount() > 0 ? mAdoRs->Text(QStringLiteral("Code")) : QString();
    // Each record has its own folder, named by its code: with the parent "files" and the code
    // "C001" this is "files/C001". The code becomes part of a path, so it goes through
    // SafePathPart first.
    const QString folder = layout->Text(QStringLiteral("ParentPath")) + QLatin1Char('/') + records::SafePathPart(code);
    if (grdProp->Row() >= grdProp->FixedRows() && grdProp->Row() > 0)
        records::TellNotOpened(records::OpenGridFile(*grdProp, folder, tab.TableName), this);
}

// The first picture tab with a usable table name supplies the photo. Hidden tabs count too. Null
// means that this kind has no photo, and LoadPhoto then hides the box.
std::shared_ptr<records::clsProp> dlgCustomer::photoTab() const
{
    for (const auto& tab : mColProp)
        if (tab && tab->ControlType == 6 && db::sql::IsIdentifier(tab->TableName))
            return tab;
    return nullptr;
}

// The record's photo: the first picture of the kind's pictures tab.
void dlgCustomer::LoadPhoto()
{
    const auto tab = photoTab();
    photoBox->setVisible(tab != nullptr);
    // Picture, path and id are all cleared before the early returns; otherwise the preview of a
    // record without a photo would open the previous record's.
    picPhoto->clear();
    picPhoto->setProperty("Tag", QString());
    picPhoto->setProperty("PicID", 0);
    if (!tab || mlngCurID <= 0)
        return;
    const records::PictureRow first = records::FirstPicture(conn(), tab->TableName, QStringLiteral("ObjID"),
                                                            static_cast<int>(mlngCurID), picPhoto->width(),
                                                            picPhoto->height());
    if (first.id <= 0)
        return;
    picPhoto->setPixmap(first.pixmap);
    // The path and id are kept on the label, where photoToolbar finds them for the preview.
    picPhoto->setProperty("Tag", first.path);
    picPhoto->setProperty("PicID", first.id);
}

// Handles the photo's two buttons: "open" imports picture files for the record, "preview" opens
// the one shown. Without a current row neither does anything.
void dlgCustomer::photoToolbar(const QString& key)
{
    const QString k = key.toLower();
    if (!hasCurrentRow())
        return;
    const auto tab = photoTab();
    if (k == QStringLiteral("open")) {
        // The photo is a picture of the pictures tab, under that tab's add right.
        if (!tab || IsInvalidOperMsg(GetPropGridType(tab->ID, tab->ControlType, tab->GridType), 2))
            return;
        records::ImportPicFiles(picPhoto, conn(), tab->TableName, QStringLiteral("ContB"), QStringLiteral("ObjID"),
                                static_cast<int>(mlngCurID));
    } else if (k == QStringLiteral("preview")) {
        if (gImgBrowMode == 2) {
            if (tab)
                ViewAttachment(*tab);
            return;
        }
        // A stored picture opens from its row, so that a workstation without
        // the file still sees it.
        const int id = picPhoto->property("PicID").toInt();
        // The path is only a fallback, used if there is no stored picture id or no pictures tab.
        const QString path = picPhoto->property("Tag").toString();
        if (tab && id > 0)
            records::TellNotOpened(records::OpenPicRow(conn(), tab->TableName, id), this);
        else if (!path.isEmpty())
            records::TellNotOpened(records::ShowFileSafely(path), this);
    }
}

// Opens the bill window for a new bill of the current record or, with operation 3, for the
// selected bill. It waits until the window closes and then loads the tab again.
void dlgCustomer::ShowOrderDlg(int operation, const records::clsProp& tab)
{
    if (!shell::HasWindowClass(QStringLiteral("dlgOrder"))) {
        openPlaceholder(QStringLiteral("dlgOrder"));
        return;
    }
    const int row = grdProp->Row();
    int type = tab.OrderType;
    // A tab of type 48 takes the kind from the row: if its OrderType cell holds 31, rights and
    // window are those of kind 31. With no row chosen the type stays 48.
    if (type == 48 && row >= grdProp->FixedRows())
        type = grdProp->TextMatrix(row, grdProp->ColIndex(QStringLiteral("OrderType"))).toInt();
    if (operation == 3 && row < grdProp->FixedRows())
        return;
    // The bill kind's own command is the key of the bill window's rights.
    const int command = shell::GetOrderCmdID(type);
    // Command 0 means that the kind has no command of its own, so no further right is asked here.
    if (command != 0 && IsInvalidOperMsg(command, operation))
        return;
    // An open bill window is closed first, but only after the checks above, so a refused command
    // leaves it alone.
    shell::UnloadDlg(QStringLiteral("dlgOrder"));
    QString grade;
    const QString name = mAdoRs && mAdoRs->RecordCount() > 0 ? mAdoRs->Text(QStringLiteral("Name")) : QString();
    // grade goes in empty and is used for MemGrade below, so this call has to come before the head
    // is put together.
    const QString message = mAdoRs && mAdoRs->RecordCount() > 0 ? GetMemberSummary(type, name, grade, *mAdoRs) : QString();
    QVariant bill;
    // For an existing bill only its id, code and kind are passed. A new bill gets the record's
    // data instead, and stays an empty value if no row was read.
    if (operation == 3) {
        QVariantMap head;
        head.insert(QStringLiteral("ID"), grdProp->TextMatrix(row, grdProp->ColIndex(QStringLiteral("ID"))).toLongLong());
        head.insert(QStringLiteral("Code"), grdProp->TextMatrix(row, grdProp->ColIndex(QStringLiteral("Code"))));
        head.insert(QStringLiteral("OrderType"), type);
        bill = head;
    } else if (mAdoRs && mAdoRs->RecordCount() > 0) {
        // A new bill of the record's tab is the record's: its code and name.
        const QString code = mAdoRs->Text(QStringLiteral("Code"));
        QVariantMap head;
        head.insert(QStringLiteral("CustomerCode"), code);
        // The kind decides which field takes the record: for a record named "Smith" with code
        // "C001", kind 4 gets Vender "Smith", kind 51 gets OldCode "C001", and a kind not listed
        // here gets Customer "Smith".
        if (type == 1 || type == 4 || type == 5 || type == 31 || type == 33)
            head.insert(QStringLiteral("Vender"), name);
        else if (type == 51 || type == 3651)
            head.insert(QStringLiteral("OldCode"), code);
        else
            head.insert(QStringLiteral("Customer"), name);
        head.insert(QStringLiteral("MemGrade"), grade);
        // A member's bill takes the member's discount, as the card typed in the bill gives it.
        if (mAdoRs->HasField(QStringLiteral("YHAgio")))
            head.insert(QStringLiteral("Agio"), MemberDiscount(mAdoRs->Text(QStringLiteral("YHAgio"))));
        bill = head;
    }
    QWidget* w = shell::NewWindow(QStringLiteral("dlgOrder"), shell::MainWindow());
    if (!w)
        return;
    QString why;
    // The window is reached by the method's name, so a mismatch shows only at run time. The
    // half-opened window is then unloaded and the reason logged.
    if (!shell::CallInit(w, "Init", {bill, type, 1, mlngCurID, message}, &why)) {
        WriteErrLog(this, QStringLiteral("ShowOrderDlg"), QString::number(type), why);
        shell::UnloadWindow(w);
        msgbox::Warn(QStringLiteral("单据窗口不能打开该单据！"), this);
        return;
    }
    shell::CallIfPresent(w, "SetMsgID", {command});
    // The window may be deleted while it runs. The guarded pointer turns null in that case, which
    // prevents unloading it a second time.
    QPointer<QWidget> open(w);
    forms::RunModalWindow(w);
    if (open)
        shell::UnloadWindow(open);
    // Done whether or not a bill was saved, since the window's outcome is not known here.
    LoadProp(mcurPropPage, mlngCurID);
    RefreshMainRow(tab.TableName);
}

// Adding to a tab of bills takes two rights, the tab's own and that of the bill kind. InsertMtl
// and the import button both ask here, so they follow the same rule.
bool dlgCustomer::propAddDenied(const records::clsProp& tab)
{
    if (IsInvalidOperMsg(GetPropGridType(tab.ID, tab.ControlType, tab.GridType), 2))
        return true;
    const int command = tab.OrderType != 0 ? shell::GetOrderCmdID(tab.OrderType) : 0;
    return command != 0 && IsInvalidOperMsg(command, 2);
}

// Both arguments are ignored: the bill is already stored, so reading the tab again is enough.
void dlgCustomer::LoadOrderToGridByRow(const QVariant&, int)
{
    // The saved bill shows when the tab is loaded again.
    LoadProp(mcurPropPage, mlngCurID);
    RefreshMainRow(QStringLiteral("jxc_iock"));
}

// Opens a bill for viewing. Unlike ShowOrderDlg it takes the first selected row instead of the
// current one, asks for operation 1 and does not wait for the window to close.
void dlgCustomer::ProcSeeOrder(int billType)
{
    int row = -1;
    // The test on row ends the loop at the first selected line.
    for (int r = grdProp->FixedRows(); r < grdProp->Rows() && row < 0; ++r)
        if (grdProp->IsSelected(r))
            row = r;
    if (row < 0) {
        WriteErrLog(this, QStringLiteral("ProcSeeOrder"), QString::number(billType), QStringLiteral("没有选定的行"));
        return;
    }
    // The bill kind's own command is the key of the bill window's rights.
    const int command = shell::GetOrderCmdID(billType);
    if (command != 0 && IsInvalidOperMsg(command, 1))
        return;
    QVariantMap head;
    head.insert(QStringLiteral("ID"), grdProp->TextMatrix(row, grdProp->ColIndex(QStringLiteral("ID"))).toLongLong());
    head.insert(QStringLiteral("Code"), grdProp->TextMatrix(row, grdProp->ColIndex(QStringLiteral("Code"))));
    head.insert(QStringLiteral("OrderType"), billType);
    shell::UnloadDlg(QStringLiteral("dlgOrder"));
    QWidget* w = shell::NewWindow(QStringLiteral("dlgOrder"), shell::MainWindow());
    if (!w)
        return;
    QString why;
    if (!shell::CallInit(w, "Init", {head, billType, 0, 0, QString()}, &why)) {
        WriteErrLog(this, QStringLiteral("ProcSeeOrder"), QString::number(billType), why);
        shell::UnloadWindow(w);
        return;
    }
    shell::CallIfPresent(w, "SetMsgID", {command});
    // Nobody waits for this window or keeps its pointer, so it has to delete itself when closed.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

void dlgCustomer::ProcSelectMtl()
{
    forms::ShowGoodsLinePicker(this);
}

// Adds one chosen goods item to the current record's tab. The line is stored first and shown
// afterwards, so the grid never shows a line that failed to save.
void dlgCustomer::InsertMtl(const grids::GoodsItem& tMtl)
{
    // Works on a copy, because the original price is set from the sale price: an item sold at 12.5
    // is stored with 12.5 in both.
    grids::GoodsItem line = tMtl;
    line.OriginPrice = line.SalePrice;
    const auto tab = tabAt(mcurPropPage);
    // A goods line belongs to a record: without a current one nothing is added.
    if (!tab || tab->ControlType != 5 || mlngCurID <= 0 || line.Code.isEmpty())
        return;
    // The code is looked up in CLCode or, if the grid lacks that column, in Code. Only the first
    // column found is searched.
    for (const char* key : {"CLCode", "Code"}) {
        const int col = grdProp->ColIndex(QString::fromLatin1(key));
        if (col < 0)
            continue;
        // A code already in the grid is skipped without a message, so each item appears at most
        // once per record.
        for (int r = grdProp->FixedRows(); r < grdProp->Rows(); ++r)
            if (grdProp->TextMatrix(r, col) == line.Code)
                return;
        break;
    }
    if (propAddDenied(*tab))
        return;
    const std::optional<qint64> id = records::StoreGoodsLine(conn(), tab->TableName, mlngCurID, line);
    if (!id) {
        msgbox::Warn(QStringLiteral("商品[") + line.Code + QStringLiteral("]没有保存，详见错误日志！"), this);
        return;
    }
    // The line is already stored here; without a grid row it simply does not show until the tab is
    // loaded again.
    const int row = GridAddRow(grdProp, true);
    if (row <= 0)
        return;
    records::ChildLines::WriteGoodsLine(*grdProp, row, line);
    // The new row gets its stored id, which later commands need to find it in the table.
    if (const int idCol = grdProp->ColIndex(QStringLiteral("ID")); idCol >= 0)
        grdProp->SetTextMatrix(row, idCol, QString::number(*id));
    UpdateSumGrid(*grdProp, *grdPropSum);
}

// Copies the rows selected in the property grid to the records selected in the main grid, under
// the tab's right to add.
void dlgCustomer::PropPropCopy()
{
    const auto tab = tabAt(mcurPropPage);
    if (!tab)
        return;
    if (IsInvalidOperMsg(GetPropGridType(tab->ID, tab->ControlType, tab->GridType), 2))
        return;
    // The guard lives until the method ends, so the early return after a failure ends the progress
    // display as well.
    grids::ProgressGuard progress(QStringLiteral("开始拷贝属性内容"));
    const auto copied = records::CopyPropRows(conn(), tab->TableName, selectedIds(*grdProp), selectedIds(*grdPage), mlngCurID);
    if (!copied) {
        msgbox::Warn(QStringLiteral("拷贝失败！"), this);
        return;
    }
    msgbox::Info(QStringLiteral("拷贝成功!"), this);
}

void dlgCustomer::propToolbar(const QString& key)
{
    // Button keys are written in mixed case, such as "ReName", so they are compared in lower case.
    const QString k = key.toLower();
    if (k == QStringLiteral("add"))
        WinCmdMsg(1321);
    else if (k == QStringLiteral("edit"))
        WinCmdMsg(1323);
    else if (k == QStringLiteral("delete"))
        WinCmdMsg(1322);
    else if (k == QStringLiteral("export"))
        WinCmdMsg(1324);
    else if (k == QStringLiteral("design")) {
        // The tab's own entry layout.
        if (!IsAdministrator())
            msgbox::Warn(adminOnlyText(), this);
        else if (const auto tab = tabAt(mcurPropPage))
            openDesigner(tab->GridType);
    } else if (k == QStringLiteral("import")) {
        // Importing adds rows: the same rights as the tab's 增加.
        if (const auto tab = tabAt(mcurPropPage); tab && !propAddDenied(*tab))
            runRoutine(QStringLiteral("ProcImportProp"),
                        {shell::ObjectArg(this), static_cast<int>(mlngCurID), tab->GridType, mstrTableName,
                         tab->TableName, shell::ObjectArg(grdPage), tab->TabCaption});
    }
    else if (k == QStringLiteral("rename")) {
        // This renames in the picture list; LoadPropDisp shows the button only in the browse mode
        // that uses the list.
        if (const auto tab = tabAt(mcurPropPage))
            renameListPicture(*tab);
    } else if (k == QStringLiteral("find")) {
        // In browse modes 0 and 1 this button opens the picture chosen in the list; mode 2 passes
        // the command on instead.
        if (gImgBrowMode != 2)
            openListPicture();
        else
            WinCmdMsg(1326);
    }
}
