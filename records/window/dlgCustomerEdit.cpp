// The records window: the main grid, in-place edits, adding and deleting
// records, member cards and the picker mode.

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
#include "grids/GridDatePicker.h"
#include "grids/GridKeyEnter.h"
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
#include "records/RecordText.h"
#include "records/window/PropRows.h"
#include "records/window/RecordOps.h"
#include "records/window/dlgPropSet.h"
#include "security/DataPermission.h"
#include "security/WarehouseScope.h"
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
#include <QSet>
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

// --- Main grid -----------------------------------------------------------------

bool dlgCustomer::hasCurrentRow() const
{
    // The current row must be a data row. With one fixed row and 5 rows in all, 1 to 4 pass, while
    // 0 (the header) and 5 do not; a grid with no data rows has no valid value.
    return grdPage->Row() >= grdPage->FixedRows() && grdPage->Row() < grdPage->Rows();
}

// The ids of the selected rows, in the order of the selection. Dragging and deleting both take an
// empty list as nothing to do, so rows that name no record are left out here rather than reported.
QList<qint64> dlgCustomer::selectedIds(const grid::Grid& g) const
{
    QList<qint64> ids;
    const int col = g.ColIndex(QStringLiteral("ID"));
    // Without an ID column no row can name a record.
    if (col < 0)
        return ids;
    for (int i = 0; i < g.SelectedRows(); ++i) {
        const int row = g.SelectedRow(i);
        if (row < g.FixedRows())
            continue;
        bool ok = false;
        // The check of ok is what keeps a total row out: " 42 " gives 42, while an empty or worded
        // cell fails to convert and is skipped.
        const qint64 id = g.TextMatrix(row, col).trimmed().toLongLong(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

// Sees the events of the remark box and of the grid's viewport before they do. Returning true
// consumes the event; all others go on to the base class.
bool dlgCustomer::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed: the remark is saved and the box still handles losing the focus.
    if (watched == rtfProp && event->type() == QEvent::FocusOut)
        saveRemark();
    // Rows dragged out of the grid (onto a group) move as a drag, not as a selection.
    if (watched == grdPage->viewport() && event->type() == QEvent::MouseMove && mbShowNav) {
        const auto* me = static_cast<QMouseEvent*>(event);
        // Inside the viewport a pressed move is still an ordinary selection; the drag starts when
        // the pointer leaves it with the left button down. Position and rectangle are both in
        // viewport coordinates, so they can be compared directly.
        if ((me->buttons() & Qt::LeftButton) && !grdPage->viewport()->rect().contains(me->position().toPoint())
            && hasCurrentRow()) {
            StartRowDrag();
            // Consumed, so that the grid does not also take the move as a selection.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void dlgCustomer::StartRowDrag()
{
    QStringList ids;
    for (qint64 id : selectedIds(*grdPage))
        ids << QString::number(id);
    // With no record selected there is nothing to drop, and no drag begins.
    if (ids.isEmpty())
        return;
    // The source is known to the group tree only while the drag runs, so it is set before exec and
    // cleared after it. An early return between the two would leave a stale source.
    dict::gDragSource = grdPage;
    auto* drag = new QDrag(grdPage);
    auto* mime = new QMimeData;
    // The ids travel as comma-separated text, for example "12,15,40", under a format name of the
    // program's own.
    mime->setData(QStringLiteral("application/x-shop-record-ids"), ids.join(QLatin1Char(',')).toLatin1());
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
    dict::gDragSource = nullptr;
}

// Reacts to a real change of row only. A caller that needs the same row shown again, as after
// saving, passes -1 as the old row to get past the comparison.
void dlgCustomer::onRowChange(int oldRow, int newRow)
{
    // The last test matters for grids with more than one fixed row: with two of them, row 1 passes
    // the first test and is stopped here.
    if (newRow <= 0 || newRow >= grdPage->Rows() || oldRow == newRow || newRow < grdPage->FixedRows())
        return;
    showRowRecord(newRow);
}

// Shows the row without asking whether it changed, so it also serves after deletions, when another
// record has moved into the same row number.
void dlgCustomer::showRowRecord(int row)
{
    const bool data = row >= grdPage->FixedRows() && row < grdPage->Rows();
    // A row outside the data gives -1, and LoadProp is then called for no record. The ID is set
    // before the tabs are loaded because other methods, such as GetDetailInfo, read the record by
    // it.
    mlngCurID = data ? grdPage->TextMatrix(row, grdPage->ColIndex(QStringLiteral("ID"))).toLongLong() : -1;
    LoadProp(mcurPropPage, mlngCurID);
}

void dlgCustomer::grdPageDblClick()
{
    // In a picker the double click chooses the record and never opens the entry window.
    if (mfrmParent) {
        ProcSelectObj();
        return;
    }
    if (!hasCurrentRow())
        return;
    // No selected group (-1) becomes group 0, and the member keeps that value afterwards.
    if (mCurGroupIndex == -1)
        mCurGroupIndex = 0;
    // The auth state turns the edit (3) into operation 5, and the right asked for follows:
    // position 1 for 5, position 3 for the edit.
    const int operation = mlngAuthState == 1 ? 5 : 3;
    if (IsInvalidOperMsg(rightId(), operation == 5 ? 1 : 3))
        return;
    // Without the left pane the record's owner (its ObjID in the group table)
    // goes to the entry window, with its text in the group's layout.
    QString detail;
    // Declared outside the block because the entry window gets its raw pointer; the recordset has
    // to live until ObjectAddEdit returns.
    std::unique_ptr<db::Recordset> owner;
    // A table name cannot be bound as a parameter and is joined into the statement, so it must
    // pass as an identifier first.
    if (!mbShowNav && db::sql::IsIdentifier(mstrTableGroup)) {
        // Reads the stored row into mAdoRs, since the grid need not have an ObjID column.
        readStoredRow(mlngCurID);
        if (mAdoRs && mAdoRs->RecordCount() > 0 && mAdoRs->HasField(QStringLiteral("ObjID"))) {
            mAdoRs->MoveFirst();
            owner = conn().OpenRecordset(QStringLiteral("Select * From ") + mstrTableGroup + QStringLiteral(" Where ID = ?"),
                                         {mAdoRs->Value(QStringLiteral("ObjID")).toLongLong()});
            // An owner that is not found leaves the detail empty; the entry window opens all the
            // same.
            if (owner && owner->RecordCount() > 0)
                detail = records::RecordText(*owner, mlngGridTypeG);
        }
    }
    // 1 means the record was saved. Only then are the details loaded again, with -1 as the old row
    // because the row itself did not change.
    if (records::ObjectAddEdit(operation, mCurGroupIndex, grdPage, mlngGridType, mstrTableName, detail, owner.get(),
                               mstrTableGroup, rightId(), nullptr, 0, 0)
        == 1)
        onRowChange(-1, grdPage->Row());  // the details page shows what was saved
}

void dlgCustomer::grdPageKeyDown(int& keyCode, int shift)
{
    // Backspace and Delete open the cell's editor: the one way to edit in place.
    mProgramEdit = true;
    // The flag is up just for this call, so an edit begun here can be told from one begun in
    // another way. The key code is passed on by name and tested again below, after the call.
    GridEditKeyPress(grdPage, keyCode, shift);
    mProgramEdit = false;
    // Key 45 adds a record when pressed alone or with bit 2 of shift set: 2 and 3 pass, 1 does
    // not. Key 40 does so only on the last row and while gKeyDownAppend is not 0.
    if (keyCode == 45 && (shift == 0 || (shift & 2)))
        ObjectAddDel(2);
    else if (keyCode == 40 && grdPage->Row() == grdPage->Rows() - 1 && gKeyDownAppend != 0)
        ObjectAddDel(2);
}

void dlgCustomer::grdPageKeyUp(int& keyCode, int)
{
    // Enter walks on as the machine setting KeyEnter says.
    if (keyCode == 13)
        GridKeyEnter(*grdPage, gKeyEnter);
}

// The date picker takes over a date cell: each picked date is written at
// once; Esc writes the value from before back, Enter or leaving closes it.
void dlgCustomer::showDatePicker(int row, int col)
{
    // One picker is made on first use and kept. Its callback takes row and column as arguments, so
    // it serves whatever cell Show is called for.
    if (!dtPick)
        dtPick = new grids::GridDatePicker(grdPage, [this](int r, int c, const QString& text) {
            const qint64 id = grdPage->TextMatrix(r, grdPage->ColIndex(QStringLiteral("ID"))).toLongLong();
            // Type 7 is given outright here, where grdPageValidateEdit passes the column's own
            // data type.
            const auto value = records::CellValue(grdPage->ColKey(c), 7, text, {});
            // An unusable date and a failed write end alike: logged, told, and false returned with
            // the cell's text left alone.
            if (!value || !records::WriteField(conn(), mstrTableName, grdPage->ColKey(c), id, *value)) {
                WriteErrLog(this, QStringLiteral("dtPick_Change"), grdPage->ColKey(c), conn().LastErrorText());
                msgbox::Warn(conn().FailureMessageWithReason(QStringLiteral("保存失败")), this);
                return false;
            }
            // The cell changes after the table has taken the value, so the grid does not show a
            // date that was not stored.
            grdPage->SetTextMatrix(r, c, text);
            return true;
        });
    dtPick->Show(row, col, QDate::currentDate());
}

bool dlgCustomer::inPlaceEditAllowed(int col)
{
    // The rule is looked up through the system database, not through the connection of the
    // records. An empty text means the column may be edited.
    const QString refusal = records::InPlaceEditRefusal(gDbSys.get(), mlngGridType, mstrTableName, grdPage->ColKey(col));
    if (refusal.isEmpty())
        return true;
    // The refusal is told here, so a caller only has to cancel.
    msgbox::Warn(refusal, this);
    return false;
}

QString dlgCustomer::nameChangeRefusal(const QString& key, qint64 id, const QString& newName)
{
    // The code is never edited in place; bills find parties by their name too.
    if (key.compare(QLatin1String("Name"), Qt::CaseInsensitive) != 0 || !db::sql::IsIdentifier(mstrTableName))
        return {};
    // The old name is read from the table, because the grid's cell is just being edited.
    const auto stored = conn().OpenRecordset(QStringLiteral("Select Code, Name From ") + mstrTableName
                                                 + QStringLiteral(" Where ID = ?"),
                                             {id});
    // Without a stored record there is no old name to protect, and the change is not refused here.
    if (!stored || stored->RecordCount() < 1)
        return {};
    const QString code = stored->Text(QStringLiteral("Code"));
    // The code is passed as both the old and the new one, so only the change of name can lead to a
    // refusal.
    return records::KeyChangeRefusal(conn(), mstrTableName, int(id), code, stored->Text(QStringLiteral("Name")), code,
                                     newName);
}

// Checks and stores one edited cell. The steps run from the right and the column, through emptied
// and unfit input, to the name rule, and the table is written last. Each failure sets cancel and
// returns before the write, so the grid does not keep a text that the table refused.
void dlgCustomer::grdPageValidateEdit(int row, int col, bool& cancel)
{
    const QString key = grdPage->ColKey(col);
    const qint64 id = grdPage->TextMatrix(row, grdPage->ColIndex(QStringLiteral("ID"))).toLongLong();
    if (IsInvalidOperMsg(rightId(), 3) || !inPlaceEditAllowed(col)) {
        cancel = true;
        return;
    }
    // An emptied number keeps its stored value.
    if (records::IsEmptiedNumber(grdPage->ColDataType(col), grdPage->EditText())) {
        // Cancelled without a message, unlike the other refusals about the content.
        cancel = true;
        return;
    }
    // A field the entry window requires is refused empty here as there.
    if (const QString why = records::EmptiedRequiredRefusal(mlngGridType, mstrTableName, key, grdPage->EditText());
        !why.isEmpty()) {
        msgbox::Warn(why, this);
        cancel = true;
        return;
    }
    // Stays an invalid variant unless an entry of the cell's list was chosen; then it carries that
    // entry's data, which may differ from the text shown.
    QVariant item;
    if (const int i = grdPage->ComboIndex(); i >= 0)
        item = grdPage->ComboData(i);
    const auto value = records::CellValue(key, grdPage->ColDataType(col), grdPage->EditText(), item);
    // No value means that the text does not fit the column's data type, which is different from an
    // empty value.
    if (!value) {
        msgbox::Warn(QStringLiteral("输入的内容格式不正确，请重新输入！"), this);
        cancel = true;
        return;
    }
    // Comes after the conversion because it reads the database; for columns other than Name it
    // returns at once.
    if (const QString why = nameChangeRefusal(key, id, grdPage->EditText()); !why.isEmpty()) {
        msgbox::Warn(why, this);
        cancel = true;
        return;
    }
    // The edit goes to the table at once; there is no later saving step for the grid.
    if (!records::WriteField(conn(), mstrTableName, key, id, *value)) {
        WriteErrLog(this, QStringLiteral("grdPage_ValidateEdit"), key, conn().LastErrorText());
        msgbox::Warn(conn().FailureMessageWithReason(QStringLiteral("保存失败")), this);
        cancel = true;
        return;
    }
    // The sums follow the edited cell.
    QTimer::singleShot(0, this, [this] {
        // Runs after the validation has returned, when the grid has taken the new text. Summed
        // during the validation, a cell changed from 10 to 25 would still count as 10.
        if (mlngShowSum == 1)
            UpdateSumGrid(*grdPage, *grdSum);
    });
}

// --- Adding, editing, deleting -----------------------------------------------------

void dlgCustomer::ObjectAddDelEx(int operation, int addChild)
{
    if (operation == 8)
        return;
    // The operation doubles as the position of the right: 2 for adding, 3 for editing.
    if (IsInvalidOperMsg(rightId(), operation))
        return;
    if (mCurGroupIndex < 0)
        mCurGroupIndex = 0;
    // The child flag counts for adding only and is passed as 0 for an edit. Unlike a double click,
    // this way hands over no detail text and no owner record.
    if (records::ObjectAddEdit(operation, mCurGroupIndex, grdPage, mlngGridType, mstrTableName, QString(), nullptr,
                               mstrTableGroup, rightId(), nullptr, operation == 3 ? 0 : addChild, 0)
        == 1)
        onRowChange(-1, grdPage->Row());  // the details page shows what was saved
}

// Adds an almost empty record straight into the table, without the entry window, to be filled in
// place. The table comes first and the grid follows, so a failed insert leaves the grid untouched.
void dlgCustomer::ObjectAddDel(int operation)
{
    if (operation != 2 || IsInvalidOperMsg(rightId(), 2) || !db::sql::IsIdentifier(mstrTableName))
        return;
    // Without a new ID nothing is inserted.
    const auto id = GetNewID(conn(), mstrTableName, QStringLiteral("ID"));
    if (!id)
        return;
    // A record in no group gets no group.
    const QVariant group = mCurGroupIndex > 0 ? QVariant(mCurGroupIndex) : QVariant(0);
    // Only the ID and the group are given; the other columns are left to the table's defaults.
    if (!conn().Execute(QStringLiteral("Insert Into ") + mstrTableName + QStringLiteral(" (ID, GroupID) Values (?, ?)"),
                        {*id, group})) {
        WriteErrLog(this, QStringLiteral("ObjectAddDel"), mstrTableName, conn().LastErrorText());
        return;
    }
    // The new row goes below the current one, or to the end if there is none. With one fixed row
    // and 6 rows in all, current row 3 gives 4, and no current row gives 6.
    int row = grdPage->Rows();
    if (grdPage->Row() >= grdPage->FixedRows() && grdPage->Rows() > grdPage->FixedRows())
        row = grdPage->Row() + 1;
    grdPage->AddItem(QString(), row);
    // The ID has to be in its cell before the row becomes current, since showRowRecord reads the
    // record's ID from there.
    grdPage->SetTextMatrix(row, grdPage->ColIndex(QStringLiteral("ID")), QString::number(*id));
    grdPage->SetRowData(row, *id);
    grdPage->SetRow(row);
    grdPage->ShowCell(row, 1);
    mlngCurID = *id;
    // A row put in the middle shifts those below it, so the order numbers are renewed for the
    // whole grid.
    RefreshOrderNo(*grdPage, grdPage->FixedRows(), grdPage->Rows() - 1, true, &conn(), mstrTableName);
}

// Asks for no right itself; WinCmdMsg does that before calling. A new caller has to do the same.
void dlgCustomer::DeleteSelected()
{
    // Selected rows that name no record (a total row) delete nothing; with no
    // row selected the question's routine says so.
    if (grdPage->SelectedRows() > 0 && selectedIds(*grdPage).isEmpty())
        return;
    // Of the property tabs only those of ControlType 5 and 6 are passed to the deletion, each with
    // its table and its order type.
    QList<records::PropTab> tabs;
    for (const auto& tab : mColProp)
        if (tab->ControlType == 5 || tab->ControlType == 6)
            tabs << records::PropTab{tab->TableName, tab->OrderType};
    // The question to the user is part of this routine. It returns false when there is nothing to
    // renew, and the sums and details then stay.
    if (records::ObjectDel(mlngGridType, *grdPage, mstrTableName, true, tabs, {}, &conn()))
        afterRowsDeleted();
}

void dlgCustomer::afterRowsDeleted()
{
    // Shared by both ways of deleting, so the sums, the current row and the details stay in step
    // with the rows that are left.
    if (mlngShowSum == 1)
        UpdateSumGrid(*grdPage, *grdSum);
    // The rows moved up under the current row: the details follow the record
    // that is current now (marked as such), or show none when no row is left.
    if (hasCurrentRow())
        grdPage->SetRow(grdPage->Row());
    // Not onRowChange, because the row number may be the same while the record is not: with row 3
    // deleted, the record of row 4 now stands in row 3. With no row left, this sets the current ID
    // to -1.
    showRowRecord(grdPage->Row());
}

// --- E-mail, scrapping, member cards --------------------------------------------

void dlgCustomer::SendEmail(int variant)
{
    // Variant 1 takes the addresses from the selected grid rows, the other from the table, so that
    // one also reaches records the grid does not show.
    QStringList cells;
    if (variant == 1) {
        const int col = grdPage->ColIndex(QStringLiteral("Email"));
        // The column test sits in the loop's condition: without an Email column no row is visited
        // and the list stays empty.
        for (int i = 0; i < grdPage->SelectedRows() && col > 0; ++i) {
            const int r = grdPage->SelectedRow(i);
            if (r >= grdPage->FixedRows())
                cells << grdPage->TextMatrix(r, col).trimmed();
        }
    } else if (db::sql::IsIdentifier(mstrTableName)) {
        // The records of the selected group and its sub-groups.
        records::SqlCond cond{QStringLiteral("1=1"), {}};
        // When no condition comes from the groups, "1=1" stays and the whole table is read.
        if (const auto g = records::GroupCondition(QStringLiteral("GroupID"), mstrNodeIndexs, QString()))
            cond = *g;
        if (auto rs = conn().OpenRecordset(QStringLiteral("Select Email From ") + mstrTableName + QStringLiteral(" Where ")
                                           + cond.text + QStringLiteral(" Order By ID")))
            for (; !rs->Eof(); rs->MoveNext())
                if (!rs->Text(QStringLiteral("Email")).trimmed().isEmpty())
                    cells << rs->Text(QStringLiteral("Email")).trimmed();
    }
    QString list = records::JoinEmails(cells);
    // Reached by both variants, so a missing column, a failed read and records without an address
    // all end in this message.
    if (list.isEmpty()) {
        msgbox::Warn(QStringLiteral("在选定的用户中没有Email，请重新选择！"), this);
        return;
    }
    QString target = QStringLiteral("mailto:") + list;
    GoWebURL(target);
}

void dlgCustomer::ProcEquipBF()
{
    // Called for its side effect: it reads the current record into mAdoRs, and the text it returns
    // is not needed yet.
    GetDetailInfo();
    if (!mAdoRs || mAdoRs->RecordCount() < 1) {
        msgbox::Warn(QStringLiteral("请选定要报废的资产设备！"), this);
        return;
    }
    if (IsInvalidOperMsg(rightId(), 4))
        return;
    if (mCurGroupIndex < 0)
        mCurGroupIndex = 0;
    // The ID is taken now because the GetDetailInfo below puts a new recordset into mAdoRs.
    const qint64 assetId = mAdoRs->Value(QStringLiteral("ID")).toLongLong();
    // The record is first edited with grid type 5010 instead of the window's own. Only a saved
    // entry leads on to the question.
    const int saved = records::ObjectAddEdit(3, mCurGroupIndex, grdPage, 5010, mstrTableName, GetDetailInfo(), nullptr,
                                             mstrTableGroup, rightId(), nullptr, 0, 0);
    if (saved != 1)
        return;
    // The entry has been saved by now, so a No stops the scrapping but does not take back what was
    // entered.
    if (!msgbox::AskYesNo(QStringLiteral("确定要报废该资产吗？"), this))
        return;
    if (!records::CopyAssetToScrapped(conn(), assetId))
        msgbox::Warn(QStringLiteral("资产报废失败！"), this);
}

bool dlgCustomer::CheckMemberPwd()
{
    // Works on mAdoRs, so GetDetailInfo has to run first, as MemberCardState does. Another kind
    // than 3 counts as a failed check.
    if (mSoftID != 3 || !mAdoRs || mAdoRs->RecordCount() < 1)
        return false;
    dlgInput box(this);
    // An empty entry stands for the operator logged in; any other must be the member's password.
    const QString prompt = QStringLiteral("会员卡号:") + mAdoRs->Text(QStringLiteral("Code")) + QStringLiteral("  会员姓名：")
                         + mAdoRs->Text(QStringLiteral("Name")) + QStringLiteral("\r\n\r\n")
                         + QStringLiteral("注意密码为空则默认是当前登陆操作员的密码");
    if (!box.Init(2, prompt))
        return false;
    box.exec();
    // Closing the box in any way that does not set 1 counts as cancelled, without a message.
    if (box.mRet != 1)
        return false;
    const QString typed = box.txtEdit->text();
    if (typed.isEmpty() || records::MemberPasswordMatches(mAdoRs->Text(QStringLiteral("pwd")), typed))
        return true;
    msgbox::Warn(QStringLiteral("密码错误，请重新输入！"), this);
    return false;
}

void dlgCustomer::MemberCardState(bool lost)
{
    if (!hasCurrentRow())
        return;
    // Fills mAdoRs, from which CheckMemberPwd takes the card's code, name and password.
    GetDetailInfo();
    if (!CheckMemberPwd())
        return;
    const int col = grdPage->ColIndex(QStringLiteral("UseFlag"));
    const QString cell = col > 0 ? grdPage->TextMatrix(grdPage->Row(), col) : (lost ? records::kCardLost : records::kCardUsable);
    // A change to the state the card already has is refused with a message, so the two tests
    // mirror each other.
    if (lost && cell == records::kCardLost) {
        msgbox::Warn(QStringLiteral("该卡已经挂失!"), this);
        return;
    }
    if (!lost && cell == records::kCardUsable) {
        msgbox::Warn(QStringLiteral("该卡还未挂失!"), this);
        return;
    }
    const QString state = lost ? records::kCardLost : records::kCardUsable;
    // The table is written first and the cell follows below, so a failed write leaves the old
    // state on screen.
    if (!records::SetCardState(conn(), mstrTableName, mlngCurID, state)) {
        WriteErrLog(this, QStringLiteral("SetCardState"), QString::number(mlngCurID), conn().LastErrorText());
        msgbox::Warn(conn().FailureMessage(QStringLiteral("保存失败！")), this);
        return;
    }
    if (col > 0)
        grdPage->SetTextMatrix(grdPage->Row(), col, state);
    // The details pane shows the stored record.
    showRowRecord(grdPage->Row());
}

// Does two things: returns the current record as text and leaves its stored row in mAdoRs, which
// the card and scrapping commands rely on. Only a successful read replaces mAdoRs.
QString dlgCustomer::GetDetailInfo()
{
    if (!hasCurrentRow() || !db::sql::IsIdentifier(mstrTableName))
        return {};
    auto rs = conn().OpenRecordset(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID = ?"), {mlngCurID});
    if (!rs || rs->RecordCount() < 1)
        return {};
    mAdoRs = std::move(rs);
    // What the grid keeps from this user stays out of the text as well.
    QStringList leaveOut = WithheldWholeShopColumns(mstrTableName);
    // Starts at column 1, so column 0 is not looked at. Hidden columns are left out by their key.
    for (int c = 1; c < grdPage->Cols(); ++c)
        if (grdPage->ColHidden(c))
            leaveOut << grdPage->ColKey(c);
    return records::RecordText(*mAdoRs, mlngGridType, leaveOut);
}

// --- Picker ------------------------------------------------------------------------

void dlgCustomer::ProcSelectObj()
{
    // Without an opening window nothing is handed over, and the closing rule at the end is all
    // that applies.
    if (mfrmParent) {
        if (grdPage->Row() < grdPage->FixedRows())
            return;
        // Gives an empty text for a column that the grid lacks, so a configured grid without it
        // does not stop the picking.
        const auto cell = [this](int row, const char* key) {
            const int c = grdPage->ColIndex(QString::fromLatin1(key));
            return c > 0 ? grdPage->TextMatrix(row, c) : QString();
        };
        const int row = grdPage->Row();
        // Technicians (262) and rooms (264) are handed over one at a time, from the current row
        // and only when free. Refusals return before the close below, so the user can pick
        // another.
        if (mSoftID == 262) {
            if (cell(row, "JSState") != QStringLiteral("闲")) {
                msgbox::Warn(QStringLiteral("只有处于闲状态的技师才能够上钟！"), this);
                return;
            }
            shell::CallIfPresent(mfrmParent, "InsertMtlEx", {cell(row, "Code"), cell(row, "Name"), cell(row, "OrderNo")});
        } else if (mSoftID == 264) {
            // A State that is empty or not a number converts to 0 and so counts as free.
            if (cell(row, "State").toDouble() != 0) {
                msgbox::Warn(QStringLiteral("该房间已经处于占用状态，非可供状态，不能选用！"), this);
                return;
            }
            shell::CallIfPresent(mfrmParent, "InsertMtlEx", {cell(row, "Code"), cell(row, "Name")});
        } else {
            // The row numbers are collected before anything is handed over or removed, as the
            // removals below change the selection and the numbering.
            QList<int> rows;
            for (int i = 0; i < grdPage->SelectedRows(); ++i)
                if (grdPage->SelectedRow(i) >= grdPage->FixedRows())
                    rows << grdPage->SelectedRow(i);
            // The opener gets one call per selected record, with the ID as text.
            for (int r : rows)
                shell::CallIfPresent(mfrmParent, "SetControlText", {cell(r, "Code"), cell(r, "Name"), cell(r, "ID")});
            // Picked rows leave the list, the last one first: with rows 2 and 4, removing 4 leaves
            // 2 in place, while removing 2 first would turn row 4 into row 3. This relies on the
            // selection coming in rising order.
            for (auto it = rows.crbegin(); it != rows.crend(); ++it)
                grdPage->RemoveItem(*it);
        }
    }
    // A picker for several picks stays open for the next one.
    if (mlngIsMulInsert == 0)
        close();
}

// The receiving end of the picker: here this window is the opener and another one hands back its
// choice. The field that asked was noted in mstrPickField and decides what happens with the text;
// code and ID are not used.
void dlgCustomer::SetControlText(const QString&, const QString& sText, const QVariant&)
{
    // Lowered once, so the comparisons below do not depend on the field's spelling. The control is
    // looked up by the original spelling.
    const QString field = mstrPickField.toLower();
    if (field == QStringLiteral("objid") || field == QStringLiteral("objname"))
        return;
    if (field != QStringLiteral("htcode") && field != QStringLiteral("projname")) {
        // A field of the record view that opened the picker.
        if (forms::ControlItem* item = mCtrlItems ? mCtrlItems->GetItem(mstrPickField) : nullptr) {
            item->SetText(sText);
            // The text was set by the program, so the item's validation is called here explicitly.
            ctrlItemValidate(item);
        }
        return;
    }
    QStringList ids;
    for (int id : records::GetProjSBIndex(conn(), sText))
        ids << QString::number(id);
    // No match has to give an empty list, and "ID In ()" is not valid SQL, so "1=0" stands in for
    // it. Matches 4 and 9 give "ID In (4,9)".
    LoadRecords({ids.isEmpty() ? QStringLiteral("1=0") : QStringLiteral("ID In (") + ids.join(QLatin1Char(',')) + QLatin1Char(')'), {}});
}

void dlgCustomer::RefreshMainRow(const QString& tableName)
{
    // The totals are stored before the row is read again; the other way round the grid would show
    // the old ones.
    forms::UpdateParentTotals(nullptr, tableName, mlngCurID, 0, &conn());
    showMainRow();
}

std::optional<QString> dlgCustomer::recordRowStatement()
{
    if (!db::sql::IsIdentifier(mstrTableName))
        return std::nullopt;
    // The view, when the kind has one, is preferred because the grid's columns may come from it
    // and not from the table.
    const QString source = mstrViewName.isEmpty() ? mstrTableName : mstrViewName;
    // The ID stays a "?" so that one statement serves many rows; reloadRow binds it each time.
    return readable(QStringLiteral("Select * From ") + source + QStringLiteral(" Where ID = ?"));
}

void dlgCustomer::reloadRow(const QString& statement, int row, qint64 id)
{
    auto rs = conn().OpenRecordset(statement, {id});
    // A record that is gone, or that the user may no longer read, leaves the row as it was.
    if (rs && rs->RecordCount() > 0)
        LoadGridRowByRs(grdPage, *rs, row);
}

void dlgCustomer::RefreshRecords(const QVariantList& ids)
{
    const int idCol = grdPage->ColIndex(QStringLiteral("ID"));
    // The column is tested first, so no statement is built for a grid without an ID column.
    const std::optional<QString> sql = idCol < 0 ? std::nullopt : recordRowStatement();
    if (!sql)
        return;
    // A set, since each row of the grid asks whether it is among the ids. Ids that the grid does
    // not show have no effect.
    QSet<qint64> wanted;
    for (const QVariant& id : ids)
        wanted.insert(id.toLongLong());
    for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r) {
        const qint64 id = grdPage->TextMatrix(r, idCol).trimmed().toLongLong();
        if (wanted.contains(id))
            reloadRow(*sql, r, id);
    }
    // Once after the loop, when all rows hold their new values.
    if (mlngShowSum == 1)
        UpdateSumGrid(*grdPage, *grdSum);
    // The current record is still the same, so its tab is loaded by mlngCurID without setting it
    // anew.
    if (hasCurrentRow())
        LoadProp(mcurPropPage, mlngCurID);
}

void dlgCustomer::showMainRow()
{
    if (!hasCurrentRow() || !db::sql::IsIdentifier(mstrTableName))
        return;
    // Row and ID come from two places, the grid and mlngCurID, so both have to mean the same
    // record when this is called.
    if (const std::optional<QString> sql = recordRowStatement())
        reloadRow(*sql, grdPage->Row(), mlngCurID);
    if (mlngShowSum == 1)
        UpdateSumGrid(*grdPage, *grdSum);
}
