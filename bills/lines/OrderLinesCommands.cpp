// Lines taken over from referenced bills, the related-bill and line
// toolbars, the pop-up menus and the commands they run.

#include "bills/lines/OrderLines.h"

#include "bills/BillEngine.h"
#include "bills/BillLookups.h"
#include "bills/clsFee.h"
#include "bills/clsOrder.h"
#include "bills/lines/LineRules.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "goods/MtlArg.h"
#include "goods/MtlBom.h"
#include "goods/MtlGrid.h"
#include "goods/MtlLookup.h"
#include "goods/MtlPriceFile.h"
#include "goods/StockLedger.h"
#include "grids/GridBatchEdit.h"
#include "grids/GridDelete.h"
#include "grids/GridRowOps.h"
#include "grids/GridRowOrder.h"
#include "grids/GridSizeCols.h"
#include "grids/GridSums.h"
#include "grids/dlgGridSet.h"
#include "lists/BillNumber.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "records/RecordPictures.h"
#include "records/StoredFiles.h"
#include "security/Permission.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "shell/frmPlaceholder.h"
#include "startup/Edition.h"

#include <QAction>
#include <QCursor>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QListWidget>
#include <QStringList>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <QWidgetAction>

namespace bills {

namespace {

// Warning shown by the goods and money inserts when the referenced bill is already on a line of
// the grid: a bill may not be referenced twice.
const QString kBillExists = QStringLiteral("不能重复引用单据！");

}  // namespace

// Looks only at the grid's RelBillCode cells, so a bill becomes available again once its last line
// has left the grid.
bool OrderLines::relBillTaken(const QString& code) const
{
    return findRow(QStringLiteral("RelBillCode"), code) >= 0;
}

// --- Lines from referenced bills ------------------------------------------------------------

bool OrderLines::InsertRelOrderInfo(QObject* grdSrcObject)
{
    auto* src = qobject_cast<grid::Grid*>(grdSrcObject);
    if (!src)
        return false;
    // A missing column is no error here: the code then falls back to empty text and the type to 0.
    // Column 0 is treated as missing too.
    const int cc = src->ColIndex(QStringLiteral("Code"));
    const int tc = src->ColIndex(QStringLiteral("OrderType"));
    for (int i = 0; i < src->SelectedRows(); ++i) {
        const int row = src->SelectedRow(i);
        const QString code = cc > 0 ? src->TextMatrix(row, cc) : QString();
        const int type = tc > 0 ? static_cast<int>(LeadingNumber(src->TextMatrix(row, tc))) : 0;
        // The goods test comes first, so the type 101 expansion below is only reached on bills
        // without goods lines.
        if (isGoods()) {
            InsertMtlByRelOrder(code, type);
        } else if (type == 101) {
            // A selected bill of type 101 is not referenced itself. Each of its detail rows names
            // another bill and that bill's type, and this pair goes to InsertFeeBySQD.
            auto rs = conn().OpenRecordset(QStringLiteral("Select * From v_JXC_SQDetail Where BillCode = ?"), {code});
            if (!rs) {
                WriteErrLog(this, QStringLiteral("InsertRelOrderInfo"), {}, conn().LastErrorText());
                return false;
            }
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                InsertFeeBySQD(rs->Text(QStringLiteral("RelBillCode")), rs->Int(QStringLiteral("RelOrderType")));
        } else if (isMoney()) {
            InsertFeeByRelOrder(code, type);
        }
    }
    return true;
}

// Copies the open lines of one referenced bill into this one. With lID 0 all of them are taken;
// otherwise only the line with that ID, and sCLCode then serves the duplicate check alone.
bool OrderLines::InsertMtlByRelOrder(const QString& sCode, int lngOrderType, const QString& sCLCode, int lID)
{
    if (!isGoods())
        return false;
    const QString table = GetOrderDetailTable(lngOrderType);
    // The table name is joined into the statement text, because a placeholder can only stand for a
    // value. It must therefore pass as a plain identifier first; an order type without a detail
    // table ends here as well.
    if (!db::sql::IsIdentifier(table)) {
        WriteErrLog(this, QStringLiteral("InsertMtlByRelOrder"), sCode, QStringLiteral("单据类型没有明细表"));
        return false;
    }
    // Only lines with something left to execute qualify: Amount 10 with AmountExec 4 is selected,
    // 10 with 10 is not.
    QString sql = QStringLiteral("Select * From ") + table
        + QStringLiteral(" Where (Amount-AmountExec>0) And BillCode = ?");
    QVariantList params{sCode};
    if (lID != 0) {
        sql += QStringLiteral(" And ID = ?");
        params << lID;
    }
    sql += QStringLiteral(" Order By OrderNo, ID");
    auto rs = conn().OpenRecordset(sql, params);
    if (!rs) {
        WriteErrLog(this, QStringLiteral("InsertMtlByRelOrder"), {}, conn().LastErrorText());
        return false;
    }
    // Taking a whole bill is refused as soon as any grid line references it. Taking a single line
    // is still allowed then, unless its goods code already stands somewhere in the grid.
    if (relBillTaken(sCode)) {
        if (lID == 0) {
            msgbox::Warn(kBillExists, mHost.window());
            return false;
        }
        if (findRow(QStringLiteral("CLCode"), sCLCode) >= 0) {
            msgbox::Warn(QStringLiteral("不能重复引用商品资料！"), mHost.window());
            return false;
        }
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        auto m = std::make_shared<clsMtl>();
        // Fills the new line from the record, so the resets below have to follow it or they would
        // be overwritten.
        m->Serial(true, *rs);
        const double open = rs->Number(QStringLiteral("Amount")) - rs->Number(QStringLiteral("AmountExec"));
        // A new line of this bill: nothing of the referenced line's own record.
        m->ID = 0;
        m->AmountExec = 0;
        m->IsSaved = false;
        m->EditFlag = 0;
        m->BillCode = mState.order ? mState.order->Code : QString();
        // The line starts with the open remainder rather than the ordered quantity: 10 ordered and
        // 4 executed gives 6.
        m->SetAmount(open);
        // Only bill types below 60 are linked back, with the open quantity noted beside the link.
        // For 60 and above these three fields keep what the line already holds.
        if (lngOrderType < 60) {
            m->RelOrderType = lngOrderType;
            m->RelBillCode = sCode;
            m->UnAmountExec = open;
        }
        // The row count before growing is the index of the new last row.
        const int row = grdPage->Rows();
        grdPage->SetRows(row + 1);
        goods::UpdateMtlToGrid(*grdPage, m, row, true);
    }
    if (mState.order)
        mState.order->HasRelOrder = true;
    // Runs once after all rows are in, not for each line.
    linesChanged();
    return true;
}

namespace {

// A referenced bill head's value under a money column key.
QString feeCell(const db::Recordset& rs, const QString& key)
{
    // The referenced bill's own Code and BillDate appear under Rel keys, since the column keys
    // name them from the side of the bill being edited. These cases must come before the plain
    // field lookup at the end.
    if (key == QLatin1String("RelBillCode"))
        return rs.Text(QStringLiteral("Code"));
    if (key == QLatin1String("RelBillDate"))
        return rs.Text(QStringLiteral("BillDate"));
    if (key == QLatin1String("RelTotalPrice"))
        return rs.Text(QStringLiteral("TotalPrice"));
    // What is still open on the referenced bill: TotalPrice 1000, YSFMoney 300 and YTMoney 100
    // give 600.
    if (key == QLatin1String("WSFMoney"))
        return GeneralNumberText(rs.Number(QStringLiteral("TotalPrice")) - rs.Number(QStringLiteral("YSFMoney"))
                                 - rs.Number(QStringLiteral("YTMoney")));
    // A column without a matching field gets an empty cell, so grid columns may exist that the
    // head table does not have.
    return rs.HasField(key) ? rs.Text(key) : QString();
}

}  // namespace

// References a bill by its head record, not its detail lines, so the money line carries bill
// totals. The duplicate check runs after the query and before the grid is touched, so a refusal
// leaves the grid as it was.
bool OrderLines::InsertFeeByRelOrder(const QString& code, int orderType)
{
    const QString table = GetOrderTable(orderType);
    if (!db::sql::IsIdentifier(table)) {
        WriteErrLog(this, QStringLiteral("InsertFeeByRelOrder"), code, QStringLiteral("单据类型没有主表"));
        return false;
    }
    auto rs = conn().OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where Code = ?"), {code});
    if (!rs) {
        WriteErrLog(this, QStringLiteral("InsertFeeByRelOrder"), {}, conn().LastErrorText());
        return false;
    }
    if (relBillTaken(code)) {
        msgbox::Warn(kBillExists, mHost.window());
        return false;
    }
    // Head fields need translating into column keys, which feeCell does; InsertFeeBySQD passes a
    // plain lookup by field name instead.
    appendFeeRows(*rs, orderType, feeCell);
    return true;
}

// One money line per record, its cells (but the amount and the id) from the
// record, referencing the bill type.
void OrderLines::appendFeeRows(db::Recordset& rs, int relType,
                               const std::function<QString(const db::Recordset&, const QString&)>& cell)
{
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const int row = grdPage->Rows();
        grdPage->SetRows(row + 1);
        // Starts at 1, so column 0 is left alone.
        for (int c = 1; c < grdPage->Cols(); ++c) {
            const QString key = grdPage->ColKey(c);
            // The record's ID identifies the referenced record and must not become the ID of the
            // new line.
            if (key != QLatin1String("BCSFMoney") && key != QLatin1String("ID"))
                grdPage->SetTextMatrix(row, c, cell(rs, key));
        }
        auto f = std::make_shared<clsFee>();
        f->RelOrderType = relType;
        // The fee object is read back from the row, so the cells have to be filled before this
        // call. The relation type comes from the caller, not from a cell.
        GetFeeFromGridByRow(*grdPage, row, *f);
        grdPage->SetRowObject(row, f);
    }
    feesChanged();
}

// Here sCode is the bill that a request refers to, matched on RelBillCode, whereas
// InsertRelOrderInfo searches the same view by the request's own BillCode. Bills that are not
// money bills are turned away before any query.
bool OrderLines::InsertFeeBySQD(const QString& sCode, int lngOrderType)
{
    if (!isMoney())
        return false;
    auto rs = conn().OpenRecordset(QStringLiteral("Select * From v_JXC_SQDetail Where RelBillCode = ?"), {sCode});
    if (!rs) {
        WriteErrLog(this, QStringLiteral("InsertFeeBySQD"), {}, conn().LastErrorText());
        return false;
    }
    if (relBillTaken(sCode)) {
        msgbox::Warn(kBillExists, mHost.window());
        return false;
    }
    appendFeeRows(*rs, lngOrderType, [](const db::Recordset& r, const QString& key) {
        return r.HasField(key) ? r.Text(key) : QString();
    });
    return true;
}

// --- The related-bill chooser --------------------------------------------------------------------

void OrderLines::ProcRelOrder(int relType)
{
    // The incoming relType is a starting value only: the header fields and the button caption
    // below may replace it before it reaches the chooser.
    if (!lines::IsExistRelOrder(mState.orderType)) {
        msgbox::Warn(QStringLiteral("该类型单据无相关单据信息"), mHost.window());
        return;
    }
    QString vendor;
    QString customer;
    if (mState.ctrlItems) {
        // Collects the partner from the bill's header fields. A required field that is empty stops
        // everything, with the focus put on it, before a chooser is opened.
        for (const auto& item : *mState.ctrlItems) {
            if (item->ControlType == forms::kCtrlLabel || item->ControlType == forms::kCtrlButton)
                continue;
            const QString f = item->FieldName.toLower();
            const QString text = item->Text();
            if (f == QLatin1String("vender")) {
                // The supplier counts only for the general button, relType 0, and not on order
                // type 5. A specific relType such as 4 or 9 opens the chooser without one.
                if (relType != 0 || mState.orderType == 5)
                    continue;
                // Order type 71 may go on without a supplier; the chooser then receives an empty
                // text.
                if (mState.orderType != 71 && text.isEmpty()) {
                    msgbox::Warn(QStringLiteral("请选择供应商！"), mHost.window());
                    item->SetFocus();
                    return;
                }
                vendor = text;
            } else if (f == QLatin1String("customer")) {
                // relType 2 skips the customer, so neither the check nor the filter applies.
                if (relType == 2)
                    continue;
                if (text.isEmpty()) {
                    msgbox::Warn(QStringLiteral("请选择客户！"), mHost.window());
                    item->SetFocus();
                    return;
                }
                customer = text;
            } else if (f == QLatin1String("sccj")) {
                if ((mState.orderType == 4703 || mState.orderType == 4704) && text.isEmpty()) {
                    msgbox::Warn(QStringLiteral("请选择生产车间！"), mHost.window());
                    item->SetFocus();
                    return;
                }
                // The workshop travels in the customer argument and switches the type to 4701.
                // Fields later in the loop see that new type, so a supplier field after this one
                // is skipped because relType is no longer 0.
                customer = text;
                relType = 4701;
            }
        }
    }
    // Tested last, so this button caption wins over the caller's type and over the 4701 set in the
    // loop.
    if (btnRelOrder->text() == QStringLiteral("引用生产订单"))
        relType = 6;
    // A chooser that is already open is used again; a new one is made only when none is found.
    QWidget* chooser = shell::GetActiveFormByName(mRelOrderWindow);
    if (!chooser)
        chooser = shell::NewWindow(mRelOrderWindow, shell::MainWindow());
    if (!chooser) {
        shell::ShowPlaceholder(0, mRelOrderWindow, mHost.window(), false, btnRelOrder->text().trimmed());
        return;
    }
    // The bill window is handed over as the target, or this object when there is no window.
    QObject* target = mHost.window() ? static_cast<QObject*>(mHost.window()) : this;
    shell::CallMethod(chooser, "Init",
                      {vendor, customer, mState.orderType, mState.relGridType, shell::ObjectArg(target)});
    shell::CallMethod(chooser, "SetRelOrderType", {relType});
    // A dialog goes through execDialog; any other window is just shown, and this method returns
    // while it is still open.
    if (auto* d = qobject_cast<QDialog*>(chooser))
        execDialog(*d);
    else
        chooser->show();
}

// --- Toolbars ----------------------------------------------------------------------------------------

void OrderLines::PropButton(const QString& keyText)
{
    // Keys are compared in lower case, so callers may use any spelling of case, as RelOperButton
    // does with its lowered key.
    const QString key = keyText.toLower();
    if (key == QLatin1String("add")) {
        ProcAddDelLine(2);
    } else if (key == QLatin1String("addlike")) {
        // Shares command 11, which adds a fee line on money bills and runs ReturnLine on the
        // others.
        RunCommand(11);
    } else if (key == QLatin1String("delete")) {
        ProcAddDelLine(4);
    } else if ((key == QLatin1String("excel") || key == QLatin1String("expprice")) && IsInvalidOperMsg(mState.msgId, 7)) {
        // Exports need the bill window's print and export right.
        return;
    } else if (key == QLatin1String("excel")) {
        // RunRoutine reports whether it ran; if not, a placeholder window tells the user instead
        // of the button doing nothing.
        if (!shell::RunRoutine(QStringLiteral("ProcExport"), {shell::ObjectArg(mHost.window()), shell::ObjectArg(grdPage),
                                                              mHost.window() ? mHost.window()->windowTitle() : QString()}))
            shell::ShowPlaceholder(0, QStringLiteral("ProcExport"), mHost.window(), false, QStringLiteral("导出"));
    } else if (key == QLatin1String("import")) {
        if (!shell::RunRoutine(QStringLiteral("ProcImportGrid"),
                               {shell::ObjectArg(shell::MainWindow()), shell::ObjectArg(grdPage), mState.gridType}))
            shell::ShowPlaceholder(0, QStringLiteral("ProcImportGrid"), mHost.window(), false, QStringLiteral("导入"));
        // The dialog adds its rows later: the save recomputes the totals first.
        mState.calcTotal = true;
    } else if (key == QLatin1String("expprice")) {
        goods::ImpExpMtlPrice(*grdPage, -1);
    } else if (key == QLatin1String("impprice")) {
        goods::ImpExpMtlPrice(*grdPage, 1);
        // After a price import the rows that carry a goods object are refreshed one by one;
        // linesChanged then follows a single time.
        for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r)
            if (goods::RowMtl(*grdPage, r))
                goods::UpdateTailGridByRow(*grdPage, r);
        linesChanged();
    } else if (key == QLatin1String("impbarcode")) {
        ProcImpBarCodeList();
    }
}

QAction* OrderLines::AddRelOperButton(const QString& key, const QString& caption, const QString& tip)
{
    QAction* a = tbrRelOper->addAction(caption);
    // The key doubles as the object name, and OfferChanges compares that name with its kept list.
    // The case matters there, although RelOperButton ignores it.
    a->setObjectName(key);
    if (!tip.isEmpty())
        a->setToolTip(tip);
    connect(a, &QAction::triggered, this, [this, key] { RelOperButton(key); });
    return a;
}

void OrderLines::SetRelOrderButtonVisible(bool on)
{
    // A widget on a tool bar is shown and hidden through its action.
    for (QAction* a : tbrRelOper->actions())
        if (tbrRelOper->widgetForAction(a) == btnRelOrder)
            a->setVisible(on);
}

void OrderLines::OfferChanges(bool offered)
{
    // Remembered apart from the buttons, whose enabled state can differ from it for single
    // entries.
    mChangesOffered = offered;
    // These keys are left out in both directions: they are neither disabled here nor enabled
    // again. The comparison is case sensitive.
    static const QStringList kept{QStringLiteral("Excel"), QStringLiteral("ExpPrice"), QStringLiteral("PrintNew"),
                                  QStringLiteral("Find")};
    for (QToolBar* bar : {tbrProp, tbrRelOper, tbrPropEx})
        for (QAction* a : bar->actions()) {
            // A drop-down button is a widget of the bar, its key its name.
            auto* const held = qobject_cast<QWidgetAction*>(a);
            // Null for an ordinary action, which is then named and switched through the action
            // itself.
            QWidget* const w = held ? bar->widgetForAction(a) : nullptr;
            if (kept.contains(w ? w->objectName() : a->objectName()))
                continue;
            if (w)
                w->setEnabled(offered);
            else
                a->setEnabled(offered);
        }
    for (QGroupBox* f : frameInput)
        if (f)
            f->setEnabled(offered);
    // The loops above enabled everything alike, so the buttons that depend on the current row are
    // set again afterwards. When changes are withdrawn this must not run, as everything stays off.
    if (offered)
        consumptionButtons(grdPage->Row());
}

void OrderLines::RelOperButton(const QString& keyText)
{
    const QString key = keyText.toLower();
    if (key == QLatin1String("add") || key == QLatin1String("addlike") || key == QLatin1String("delete")) {
        // Line handling is the same on both toolbars, so these keys are passed on to PropButton.
        PropButton(key);
    } else if (key == QLatin1String("relorder")) {
        ProcRelOrder(0);
    } else if (key == QLatin1String("auth")) {
        mHost.ProcAuth(2);
    } else if (key == QLatin1String("sizecols")) {
        gGCLInPutType = 0;
        const int row = currentDataRow();
        if (row < 0)
            return;
        // The size columns of the line grid and of its sum grid must follow the same size group,
        // that of the current line. A row without a goods object changes neither.
        if (const auto m = goods::RowMtl(*grdPage, row)) {
            GridUpdateSizeColList(m->SizeGroupID, *grdPage, false);
            GridUpdateSizeColList(m->SizeGroupID, *grdSum, true);
        }
    } else if (key == QLatin1String("printnew")) {
        mHost.ProcPrintPreview(0, false, false, 1);
    } else if (key == QLatin1String("preorder")) {
        if (QWidget* w = shell::NewWindow(QStringLiteral("dlgFindOrder"), shell::MainWindow())) {
            QObject* target = mHost.window() ? static_cast<QObject*>(mHost.window()) : this;
            shell::CallMethod(w, "InitEx", {shell::ObjectArg(target), mState.orderType});
            w->show();
        } else {
            shell::ShowPlaceholder(0, QStringLiteral("dlgFindOrder"), mHost.window(), false,
                                   QStringLiteral("引用出入库商品"));
        }
    } else if (key == QLatin1String("relcgjh")) {
        // These keys pass a fixed type instead of 0, which also drops the supplier check in
        // ProcRelOrder. With type 2 the customer check falls away too.
        ProcRelOrder(4);
    } else if (key == QLatin1String("relcgsq")) {
        ProcRelOrder(9);
    } else if (key == QLatin1String("relxsdd")) {
        ProcRelOrder(2);
    } else if (key == QLatin1String("relfksq")) {
        ProcRelOrder(101);
    }
}

// --- The goods picker ------------------------------------------------------------------------------

void OrderLines::ProcSelMtl()
{
    // Without a current line the picker is still opened, only with an empty value in place of the
    // goods.
    const int row = currentDataRow();
    const auto m = row >= 0 ? goods::RowMtl(*grdPage, row) : nullptr;
    QWidget* picker = shell::NewWindow(QStringLiteral("frmGoods"), shell::MainWindow());
    if (!picker) {
        shell::ShowPlaceholder(0, QStringLiteral("frmGoods"), mHost.window(), false, QStringLiteral("商品"));
        return;
    }
    QObject* target = mHost.window() ? static_cast<QObject*>(mHost.window()) : this;
    shell::CallMethod(picker, "Init", {1, shell::ObjectArg(target), m ? goods::MtlArg(m) : QVariant()});
    shell::SetModality(picker, mState.modal);
    picker->show();
}

// --- Pop-up menus and commands -------------------------------------------------------------------

QMenu* OrderLines::BuildPopupMenu(int kind)
{
    // The context is a snapshot of the bill and the current line; MenuEntries decides from it what
    // to offer, so the menu has to be built anew each time it is shown.
    lines::MenuContext ctx;
    ctx.lineKind = mState.lineKind;
    ctx.orderType = mState.orderType;
    ctx.hideBom = gHideBom;
    ctx.frontDesk = mState.hotelMode;
    const int row = grdPage->Row();
    // A fixed heading row or no row at all does not count as data, and the line fields then keep
    // their defaults.
    ctx.currentIsData = row >= grdPage->FixedRows() && row < grdPage->Rows();
    if (ctx.currentIsData)
        if (const auto m = goods::RowMtl(*grdPage, row)) {
            ctx.mtlType = m->MtlType;
            ctx.stopJS = m->StopJS;
            ctx.hasLine = true;
            ctx.amount = m->Amount();
            ctx.tdFlag = m->TDFlag;
            ctx.isSaved = m->IsSaved;
        }
    const QList<lines::MenuEntry> entries = lines::MenuEntries(kind, ctx);
    // No entries means no menu, and callers have to test for null.
    if (entries.isEmpty())
        return nullptr;
    auto* menu = new QMenu(mWidget);
    menu->setObjectName(QStringLiteral("Popup"));
    for (const lines::MenuEntry& e : entries) {
        // A group gets a separator only when something stands above it, so the menu never begins
        // with a line.
        if (e.group && !menu->isEmpty())
            menu->addSeparator();
        QAction* a = menu->addAction(e.caption);
        a->setEnabled(e.enabled);
        // Id and caption are copied into the handler because the entry list ends with this method
        // while the menu lives on. The caption goes along because command 1057 decides by it.
        const int id = e.id;
        connect(a, &QAction::triggered, this, [this, id, caption = e.caption] { RunCommand(id, caption); });
    }
    return menu;
}

void OrderLines::ShowPopupMenu(int kind)
{
    QMenu* menu = BuildPopupMenu(kind);
    if (!menu)
        return;
    menu->exec(QCursor::pos());
    // The menu has a parent that would keep it until its own end, so each call would leave one
    // behind. Deletion waits for the event loop, after exec has returned.
    menu->deleteLater();
}

void OrderLines::RunCommand(int id, const QString& caption)
{
    // One dispatcher for menu entries and toolbar keys; an unknown id does nothing. The caption
    // matters to 1057 alone.
    switch (id) {
    case 1:
    case 1166:
        mHost.ProcOK();
        break;
    case 2:
        mHost.ProcSaveOrder(0);
        break;
    case 3:
        // Only a changed bill with CheckFlag 0 has to be saved before printing. Answering no or a
        // failed save ends the command without a print; other bills go straight to the preview.
        if (mState.order && mState.order->CheckFlag == 0 && mState.changed) {
            if (!msgbox::AskYesNo(QStringLiteral("单据已经改变，需先保存修改才能打印，是否保存当前单据?"),
                                  mHost.window()))
                return;
            if (!mHost.ProcSaveOrder(0))
                return;
        }
        mHost.ProcPrintPreview(0, false, false, 0);
        break;
    case 4:
        if (!isMoney())
            GiftLine();
        break;
    case 5:
    case 6:
        SetInputFocus(id);
        break;
    case 7:
        if (mHost.window())
            mHost.window()->close();
        break;
    case 8:
        mHost.ProcPrintPreview(0, false, false, 1);
        break;
    case 11:
        // The same id has two meanings, chosen by the kind of bill: a new fee line for money
        // bills, ReturnLine otherwise.
        if (isMoney())
            ProcAddDelFee(2);
        else
            ReturnLine();
        break;
    case 12:
        ProcAddDelFee(4);
        break;
    case 13:
        ProcRelOrder(0);
        break;
    case 14:
        goods::ProcBacthEdit(*grdPage);
        linesChanged();
        break;
    case 15:
        ProcAutoPiHao();
        break;
    case 20:
        ProcBacthEdit(QStringLiteral("Agio"));
        break;
    case 31:
    case 32:
        // Moving a row alters the order but no quantity, so only the changed flag is set, and only
        // if a row really moved.
        if (GridMoveRow(*grdPage, id == 31 ? QStringLiteral("pre") : QStringLiteral("next")))
            mState.changed = true;
        break;
    case 33:
    case 34: {
        // Both stock-take commands need the warehouse field. A bill without that field ends
        // silently, while an empty one asks the user to choose.
        if (!mState.ctrlItems || !mState.ctrlItems->GetItem(QStringLiteral("InCK")))
            return;
        const QString ck = mState.ctrlItems->GetItem(QStringLiteral("InCK"))->Text();
        if (ck.isEmpty()) {
            msgbox::Warn(QStringLiteral("请选择要盘点的仓库！"), mHost.window());
            return;
        }
        if (mState.order)
            mState.order->InCK = ck;
        // 33 rebuilds the lines from the stock records; 34 keeps the lines and updates their stock
        // figures through UpdateCKKCAll.
        if (id == 33) {
            ProcStockTakeFill(ck);
        } else {
            for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r)
                rowMtl(r);
            UpdateCKKCAll(conn(), *grdPage, ck, stockTakeBill(), stockTakeDay());
            for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r)
                if (auto m = goods::RowMtl(*grdPage, r)) {
                    // The stock figures of the line may have changed, so it is marked as not yet
                    // saved.
                    m->IsSaved = false;
                    goods::UpdateTailGridByRow(*grdPage, r);
                }
        }
        linesChanged();
        break;
    }
    case 1057:
        // Just this one caption, restart timing, gives 0; any other, an empty one included, gives
        // 1.
        mHost.SetLineTiming(caption == QStringLiteral("重新计时") ? 0 : 1);
        break;
    case 1060:
        ProcAddDelMtl(2);
        break;
    case 1061:
        // The first callback supplies the cell rule for a field, the second says whether it may be
        // edited. On bills without goods the second lets every field through.
        GridBatchEditMtl(
            *grdPage, mState.gridType,
            [this](const QString& field) { return lines::LineCellRule(field, mState.orderType); },
            [this](const QString& field) { return !isGoods() || lines::GoodsCellEditable(field, false, 0); });
        linesChanged();
        break;
    case 1062:
        ProcAddDelMtl(4);
        break;
    case 1261:
    case 1329: {
        dlgGridSet d(shell::MainWindow());
        if (id == 1261)
            d.Init(grdPage, mState.gridType, 0, grdSum);
        else
            d.Init(grdDetail, mState.detailGridType, 0, grdDetailSum);
        execDialog(d);
        break;
    }
    case 1202:
        ChangeRoomAmount();
        break;
    case 1262:
        ProcSelMtl();
        break;
    case 1322:
        // Sums and the changed flag are touched only when rows were actually deleted.
        if (GridDelSelRows(*grdDetail)) {
            UpdateSumGrid(*grdDetail, *grdDetailSum);
            mState.changed = true;
        }
        break;
    case 1323:
        mHost.ProcAuth(3);
        break;
    default:
        break;
    }
}

void OrderLines::ChangeRoomAmount()
{
    const int row = currentDataRow();
    const auto m = row >= 0 ? goods::RowMtl(*grdPage, row) : nullptr;
    // Applies to lines of MtlType 2 only; for other lines the command ends without a message.
    if (!m || m->MtlType != 2)
        return;
    // The question is asked through a replaceable function. If none is set the answer is empty,
    // which counts as cancelled.
    const QString answer = askText ? askText(QStringLiteral("请输入新的数量！"), QStringLiteral("修改数量"),
                                             GeneralNumberText(m->Amount()))
                                   : QString();
    double v = 0;
    // typedCell checks the text as an Amount entry and delivers the number in v; a refused entry
    // leaves the line untouched.
    if (answer.trimmed().isEmpty() || !typedCell(QStringLiteral("Amount"), answer, v))
        return;
    m->SetAmount(v);
    m->CalcFJAmount();
    m->IsSaved = false;
    // With operType 3 the line also carries an edit mark, in addition to being unsaved.
    if (mState.operType == 3)
        m->EditFlag = 1;
    goods::UpdateTailGridByRow(*grdPage, row);
    linesChanged();
}

namespace {

// One stock-take line per goods, unit, name, model, colour, size and second code.
const QStringList kStockTakeGroups{QStringLiteral("CLCode"), QStringLiteral("Unit"),  QStringLiteral("CLName"),
                                   QStringLiteral("XHType"), QStringLiteral("Color"), QStringLiteral("SizeEx"),
                                   QStringLiteral("CodeEx")};

QString stockTakeKey(const clsMtl& m)
{
    // The separator character keeps neighbouring fields apart: without it AB with C and A with BC
    // would give the same key. The fields must match kStockTakeGroups in number and meaning, or
    // counts would be given to the wrong line after a refill.
    return QStringList{m.Code, m.Unit, m.Name, m.XHType, m.Color, m.SizeEx, m.CodeEx}.join(QChar(0x1f));
}

}  // namespace

void OrderLines::ProcStockTakeFill(const QString& ck)
{
    const QString groups = kStockTakeGroups.join(QStringLiteral(", "));
    // The book quantity is the signed sum of the movements: Amount 10 with IOType 1 and Amount 3
    // with IOType -1 give 7.
    QString sql = QStringLiteral("Select %1, Sum(Amount*IOType) As SumAmount From v_cjkc Where CKName = ?").arg(groups);
    QVariantList params{ck};
    // Leaves out movements of the stock-take bill itself, so its own entries do not alter the book
    // quantity it is compared with.
    if (const QString bill = stockTakeBill(); !bill.isEmpty()) {
        sql += QStringLiteral(" And BillCode<>?");
        params << bill;
    }
    QString date = stockTakeDay();
    if (!date.isEmpty()) {
        // A text of at most ten characters is taken as a day without a time and extended to its
        // last second, so that movements during that day still count.
        if (date.size() <= 10)
            date += QStringLiteral(" 23:59:59");
        sql += QStringLiteral(" And BillDate<=?");
        params << date;
    }
    // The lines by goods group, then by goods.
    sql += QStringLiteral(" Group By %1 Order By (Select Min(g.GroupID) From Pub_CJB g Where g.Code = v_cjkc.CLCode), "
                          "CLCode, CLName, Unit, Color, SizeEx")
               .arg(groups);
    auto rs = conn().OpenRecordset(sql, params);
    // Returns before the grid is cleared, so a failed query costs no lines.
    if (!rs) {
        WriteErrLog(this, QStringLiteral("AnlyPDCKCJB"), ck, conn().LastErrorText());
        return;
    }
    // A second fill keeps the quantities already counted.
    QHash<QString, double> counted;
    // The counts must be gathered before the rows are dropped below. Where two rows share a key
    // the first one's count is kept; rows without a goods code are passed over.
    for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r)
        if (auto m = rowMtl(r); m && !m->Code.isEmpty() && !counted.contains(stockTakeKey(*m)))
            counted.insert(stockTakeKey(*m), m->PDAmount);
    grdPage->SetRows(grdPage->FixedRows());
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        auto m = goods::GetMtlFromDBByCode(rs->Text(QStringLiteral("CLCode")), mState.businessType,
                                           QStringLiteral("Code"));
        // Stock of goods that the lookup does not find gets no line.
        if (m->Code.isEmpty())
            continue;
        // The line counts in the unit the stock was kept in.
        const QString unit = rs->Text(QStringLiteral("Unit")).trimmed();
        if (!unit.isEmpty() && unit != m->Unit) {
            // With a usable rate the line is converted to the stock's unit. A rate of zero or less
            // leaves the figures alone and replaces only the unit text.
            const double factor = GetUnitRate(m->Unit, unit);
            if (factor > 0)
                m->ChangeUnit(unit, factor);
            else
                m->Unit = unit;
        }
        // An empty name in the stock record does not wipe out the name from the goods record.
        if (const QString name = rs->Text(QStringLiteral("CLName")); !name.isEmpty())
            m->Name = name;
        // These four fields are part of stockTakeKey, so they have to be set before the count is
        // looked up below.
        m->XHType = rs->Text(QStringLiteral("XHType"));
        m->Color = rs->Text(QStringLiteral("Color"));
        m->SizeEx = rs->Text(QStringLiteral("SizeEx"));
        m->CodeEx = rs->Text(QStringLiteral("CodeEx"));
        // Priced at cost, without discount.
        m->SetOriginPrice(goods::CostAsPrice(*m));
        m->SetCJPrice(m->OriginPrice());
        const double book = rs->Number(QStringLiteral("SumAmount"));
        m->QMAmount = book;
        // A count from before the refill wins over the book quantity: with book 7 and an earlier
        // count of 5 the line shows 5, while a line that is new starts at 7.
        m->PDAmount = counted.value(stockTakeKey(*m), book);
        m->SetAmount(0);
        m->CKName = ck;
        const int row = grdPage->Rows();
        grdPage->SetRows(row + 1);
        goods::UpdateMtlToGrid(*grdPage, m, row, true);
    }
}

}  // namespace bills

// --- Attachments -------------------------------------------------------------------------------------

namespace bills {

// The bill kind's attachment table: its head table followed by "FJ".
QString OrderLines::attachmentTable() const
{
    // A head table named Bill gives BillFJ. The name is joined into statements, so one that is
    // empty or not an identifier gives an empty text, which callers read as no attachments.
    const QString table = mState.tableName + QStringLiteral("FJ");
    return !mState.tableName.isEmpty() && db::sql::IsIdentifier(table) ? table : QString();
}

void OrderLines::loadAttachments()
{
    // Cleared before the checks, so switching to a bill without an ID does not leave the previous
    // bill's files in the list.
    lstProp->clear();
    const QString table = attachmentTable();
    if (!mState.order || mState.order->ID <= 0 || table.isEmpty())
        return;
    // Thumbnails are kept per table.
    lstProp->setProperty("Tag", table);
    if (auto rs = conn().OpenRecordset(QStringLiteral("Select * From ") + table
                                           + QStringLiteral(" Where ObjID=? Order By ID"),
                                       {mState.order->ID}))
        records::LoadListViewPic(*lstProp, *rs);
}

// Shows the warning itself, so callers simply return when it is true. Without a bill nothing
// counts as locked.
bool OrderLines::attachmentsLocked()
{
    if (mState.order && mState.order->CheckFlag > 0) {
        msgbox::Warn(QStringLiteral("单据已经审核，附件不能修改！"), mHost.window());
        return true;
    }
    return false;
}

void OrderLines::AttachButton(const QString& keyText)
{
    const QString key = keyText.toLower();
    const QString table = attachmentTable();
    if (!mState.order || table.isEmpty())
        return;
    // Set here too, because loadAttachments returns before setting it when the bill has no ID yet.
    lstProp->setProperty("Tag", table);
    QListWidgetItem* item = lstProp->currentItem();
    if (key == QLatin1String("add")) {
        // The lock is tested before the permission, so the user gets at most one of the two
        // messages. Adding, renaming and deleting ask for rights 2, 3 and 4.
        if (attachmentsLocked() || IsInvalidOperMsg(mState.msgId, 2))
            return;
        records::ListViewAddPic(*lstProp, conn(), table, QStringLiteral("ContB"), QStringLiteral("ObjID"),
                                mState.order->ID);
        showDetail();
    } else if (key == QLatin1String("edit") || key == QLatin1String("find")) {
        // Opening needs neither the lock nor a right checked here, so the files of a checked bill
        // can still be viewed.
        if (item)
            records::TellNotOpened(records::ListViewOpenPic(*lstProp, conn(), table), mHost.window());
    } else if (key == QLatin1String("rename")) {
        if (!item || attachmentsLocked() || IsInvalidOperMsg(mState.msgId, 3))
            return;
        const QString name = askText ? askText(QStringLiteral("请输入图片名称"), msgbox::AppTitle(), item->text())
                                     : QString();
        // A blank answer, or no askText function, leaves the old name.
        if (!name.trimmed().isEmpty())
            records::ListViewRenamePic(*lstProp, conn(), table, name.trimmed());
    } else if (key == QLatin1String("delete")) {
        if (!item || attachmentsLocked() || IsInvalidOperMsg(mState.msgId, 4))
            return;
        records::ListViewDelPic(*lstProp, conn(), table);
    }
}

}  // namespace bills
