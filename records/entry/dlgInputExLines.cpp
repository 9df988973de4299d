// The child-line grid of the record entry window: its cell rules, pop-up
// menu and toolbar, the lines that pickers and the barcode box bring, the
// confirmations of equipment movements, and loading and saving the lines.

#include "records/entry/dlgInputEx.h"

#include "records/entry/ChildLines.h"

#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/Pickers.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "foundation/NumberText.h"
#include "grids/FieldTypes.h"
#include "grids/GoodsLineHooks.h"
#include "grids/GridDatePicker.h"
#include "grids/GridDelete.h"
#include "grids/GridLoad.h"
#include "grids/GridRowOps.h"
#include "grids/GridRowOrder.h"
#include "grids/dlgGridSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTypes.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"

#include <QAction>
#include <QCursor>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaType>
#include <QSet>
#include <QVariant>
#include <QToolBar>

namespace records {

namespace {

// These ids tie the menu entries to PopupCommand: BuildPopupMenu stores them as action data and
// PropCommand's Add reuses the insert id, so an id changed here changes for both.
constexpr int kCmdInsertLine = 1321;
constexpr int kCmdDeleteLine = 1322;
constexpr int kCmdColumns = 3;
constexpr int kCmdAutoStockTake = -4;

}  // namespace

// ------------------------------------------------------------------ cell rules

void dlgInputEx::SetupPropGrid()
{
    grdPage->SetEditable(grid::Edit::KeyboardMouse);
    // The certificate and cost rule is read through mlngJYEdit at each edit, not when the grid is
    // set up, so a later change of the inspection state takes effect without connecting again.
    connect(grdPage, &grid::Grid::BeforeEdit, this, [this](int, int col, bool& cancel) {
        if (!ChildLines::CellEditable(grdPage->ColKey(col), mlngJYEdit != 0))
            cancel = true;
    });
    // Columns of this type are not typed into. Cancelling the cell edit keeps the text editor
    // closed, and the chosen date comes back through the callback given to mDatePick below. That
    // pointer is set after this connection, which is fine because the handler runs only once the
    // user starts an edit.
    connect(grdPage, &grid::Grid::StartEdit, this, [this](int row, int col, bool& cancel) {
        if (grdPage->ColDataType(col) != 7)
            return;
        cancel = true;
        // The picker is handed the day before today, so on 10 May it gets 9 May.
        mDatePick->Show(row, col, QDate::currentDate().addDays(-1), true);
    });
    // The cell's cancel argument is left unused, so typed text is not refused here: ValidateCell
    // works on the text and the result replaces what the editor holds. The change flag is set even
    // when the text ends up the same as before.
    connect(grdPage, &grid::Grid::ValidateEdit, this, [this](int row, int col, bool&) {
        QString text = grdPage->EditText();
        ChildLines::ValidateCell(*grdPage, row, col, text);
        grdPage->SetEditText(text);
        mbChanged = true;
    });
    connect(grdPage, &grid::Grid::AfterEdit, this, [this](int row, int) {
        // A goods line keeps what its cells now show.
        if (auto kept = grdPage->RowObject<grids::GoodsItem>(row)) {
            // A column index of 0 counts as missing just like a negative one, so a layout without
            // Amount or Price leaves that value of the kept item as it was.
            if (const int c = grdPage->ColIndex(QStringLiteral("Amount")); c > 0)
                kept->Amount = LeadingNumber(grdPage->TextMatrix(row, c));
            if (const int c = grdPage->ColIndex(QStringLiteral("Price")); c > 0)
                kept->OriginPrice = LeadingNumber(grdPage->TextMatrix(row, c));
        }
        UpdateTotalPrice();
    });
    // exec blocks until the menu closes and the chosen command runs inside it, so the menu may
    // only be given up afterwards. Its parent is the window, and without deleteLater one menu for
    // each click would stay until the window goes.
    connect(grdPage, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        if (button != 2)
            return;
        if (QMenu* menu = BuildPopupMenu(0)) {
            menu->exec(QCursor::pos());
            menu->deleteLater();
        }
    });
    // StartEdit cancelled the normal edit, so the picked date is written straight into the cell
    // and the change flag has to be set here.
    mDatePick = new grids::GridDatePicker(grdPage, [this](int row, int col, const QString& text) {
        grdPage->SetTextMatrix(row, col, text);
        mbChanged = true;
        return true;
    });
}

// The caller gets a menu it must dispose of, or null for a kind other than 0, so the result has to
// be tested before use.
QMenu* dlgInputEx::BuildPopupMenu(int kind)
{
    if (kind != 0)
        return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("Popup"));
    const std::pair<int, const char*> items[] = {
        {kCmdInsertLine, "插入"}, {kCmdDeleteLine, "删除"}, {kCmdColumns, "显示隐藏列"}};
    for (const auto& [id, caption] : items) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setData(id);
        // The id is copied into the lambda because the loop variable is gone by the time the entry
        // is clicked.
        connect(a, &QAction::triggered, this, [this, id = id] { PopupCommand(id); });
    }
    // Only this layout offers the automatic stock take, which replaces the lines in the grid with
    // the assets of one department.
    if (mlngGridType == 5036) {
        QAction* a = menu->addAction(QStringLiteral("自动盘点资产"));
        a->setData(kCmdAutoStockTake);
        connect(a, &QAction::triggered, this, [this] { PopupCommand(kCmdAutoStockTake); });
    }
    return menu;
}

void dlgInputEx::PopupCommand(int id)
{
    if (id == kCmdInsertLine) {
        // An empty goods item goes the same way as a picked one, so InsertMtl turns its amount of
        // 0 into 1 and places the line after the current one.
        grids::GoodsItem empty;
        empty.EditFlag = 1;
        InsertMtl(empty, true);
    } else if (id == kCmdDeleteLine) {
        DelProp();
    } else if (id == kCmdAutoStockTake) {
        AutoEquipPD();
    } else if (id == kCmdColumns) {
        dlgGridSet dlg(shell::MainWindow());
        // The column settings are those of the child layout, hence mlngGridTypeC and not the
        // record's own type.
        dlg.Init(grdPage, mlngGridTypeC, 0, nullptr);
        dlg.exec();
    }
}

// Every asset of the department named by the record becomes a line, to be counted.
void dlgInputEx::AutoEquipPD()
{
    // The department comes from the record's own field, so a layout without that control stops
    // here with the lines untouched.
    if (!hasCtrl(QStringLiteral("DepartMent"))) {
        msgbox::Show(QStringLiteral("无部门设置字段，无法自动盘点！"), msgbox::Buttons::Ok, msgbox::Icon::None, this);
        return;
    }
    auto rs = conn().OpenRecordset(QStringLiteral("Select * From v_EquipMent Where UseDepartment =? Order By ID"),
                                   {text(QStringLiteral("DepartMent")).trimmed()});
    // The query is opened before the grid is emptied: if it fails, the old lines and the list of
    // deletions stay as they were. A department without assets is no failure and leaves the grid
    // empty.
    if (!rs) {
        WriteErrLog(this, QStringLiteral("AutoEquipPD"), {}, conn().LastErrorText());
        return;
    }
    // The lines shown before leave the grid, and the table when the record is saved.
    const int idCol = grdPage->ColIndex(QStringLiteral("ID"));
    // Ids have to be collected before SetRows drops the rows. A line without a positive id has not
    // been stored, so it needs no deletion on save.
    for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r)
        if (const int id = idCol > 0 ? grdPage->TextMatrix(r, idCol).toInt() : 0; id > 0)
            mDeletedChildIds << id;
    grdPage->SetRows(grdPage->FixedRows());
    const int objCol = grdPage->ColIndex(QStringLiteral("ObjID"));
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // The grid grows by one row for each asset. With one heading row the first asset lands in
        // row 1 and the grid then has 2 rows.
        const int row = grdPage->Rows();
        grdPage->SetRows(row + 1);
        LoadGridRowByRs(grdPage, *rs, row);
        // A new line of this record: the asset's id is its ObjID, not the line's own id.
        const int assetId = rs->Int(QStringLiteral("ID"));
        // A blank id makes SaveProp insert the line. Left in place, the asset's id would be taken
        // for a child row's id and SaveProp would first try to update that row.
        if (idCol > 0)
            grdPage->SetTextMatrix(row, idCol, QString());
        if (objCol > 0)
            grdPage->SetTextMatrix(row, objCol, QString::number(assetId));
        // The row's data slot carries the asset's id, the same as for lines added by InsertSBByRs.
        grdPage->SetRowData(row, assetId);
    }
    RefreshRowNo(*grdPage);
    mbChanged = true;
}

// ------------------------------------------------------------------ toolbar

void dlgInputEx::PropCommand(const QString& key)
{
    mstrSelField.clear();
    if (key == QLatin1String("Add")) {
        PopupCommand(kCmdInsertLine);
    } else if (key == QLatin1String("Delete")) {
        DelProp();
    } else if (key == QLatin1String("Sel")) {
        // The order of the tests decides which picker opens: the repair layout first, then the
        // movement layouts, and only then the property type. A movement layout therefore gets the
        // movement picker even if its property type is 6 or 7.
        static const QList<int> movements{6026, 6027, 6053, 6073, 6074};
        // Spare parts of a repair come from the goods catalogue; goods lines
        // of other layouts from their related table.
        if (mlngGridType == 6003) {
            ProcSelMtl();
        } else if (movements.contains(mlngGridType)) {
            // A transfer offers the assets of the department they leave.
            const QString from = mlngGridType == 6053 && hasCtrl(QStringLiteral("OldDepartMent"))
                                     ? text(QStringLiteral("OldDepartMent"))
                                     : QString();
            // The department is passed as a parameter and not put into the condition text. Layout
            // 6053 with "Stores" as the old department sends " UseDepartMent=?" with "Stores";
            // layout 6026, or 6053 with that field blank, sends no condition.
            if (from.isEmpty())
                forms::ShowMovementAssetPicker(this, {}, {});
            else
                forms::ShowMovementAssetPicker(this, QStringLiteral(" UseDepartMent=?"), {from});
        } else if (mlngPropType == 6) {
            forms::ShowAssetPicker(this, 1);
        } else if (mlngPropType == 7) {
            forms::ShowEmployeePicker(this, 1);
        } else {
            // The related-record picker is created by name, so it may be missing, and that case is
            // logged. It receives this window as an argument in order to hand rows back. The grid
            // type passed is one above the child type, for example 6024 for 6023.
            QWidget* picker = shell::NewWindow(QStringLiteral("dlgRelOrder"), shell::MainWindow());
            if (picker && shell::CallInit(picker, "InitRel", {mstrTableRel, mstrDateCode, mlngGridTypeC + 1,
                                                               shell::ObjectArg(this)})) {
                shell::SetModality(picker, true);
                if (auto* d = qobject_cast<QDialog*>(picker))
                    d->exec();
            } else if (!picker) {
                WriteErrLog(this, QStringLiteral("tbrProp_ButtonClick"), QStringLiteral("Sel"),
                            QStringLiteral("no related-record picker"));
            }
            // exec returns only when the picker has closed, so it can be deleted here. A picker
            // whose InitRel did not succeed is deleted without being shown, and deleting null does
            // nothing.
            delete picker;
        }
    } else if (key == QLatin1String("Export")) {
        // The right for operation 7 is tested first. If it is refused the condition ends there:
        // the export routine is not run and no missing routine is logged.
        if (!IsInvalidOperMsg(mlngMsgID, 7)
            && !shell::RunRoutine(QStringLiteral("ProcExport"),
                                  {shell::ObjectArg(this), shell::ObjectArg(grdPage), windowTitle()}))
            WriteErrLog(this, QStringLiteral("tbrProp_ButtonClick"), QStringLiteral("Export"),
                        QStringLiteral("no export routine"));
    }
}

void dlgInputEx::ProcSelMtl() { forms::ShowGoodsLinePicker(this); }

// Lines leave the grid at once and the table when the record is saved.
void dlgInputEx::DelProp()
{
    const int current = grdPage->Row();
    // With nothing selected the current line stands in for the selection. The range test keeps a
    // heading row, or a row number past the end, from being selected.
    if (grdPage->SelectedRows() == 0 && current >= grdPage->FixedRows() && current < grdPage->Rows())
        grdPage->SetIsSelected(current, true);
    QString message;
    QList<int> rows;
    // A false answer leaves the grid and the deletion list unchanged.
    if (!ShowDelMsg(*grdPage, message, rows))
        return;
    const int idCol = grdPage->ColIndex(QStringLiteral("ID"));
    // Rows are removed from the end of the list so that the remaining numbers stay right. With 3
    // and 5 listed, 5 goes first and 3 still names the same line. This relies on the list being in
    // ascending order.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (idCol > 0) {
            // The id must be read before RemoveItem, after which this row number belongs to
            // another line. Lines not stored yet have no positive id and simply disappear.
            const int id = grdPage->TextMatrix(*it, idCol).toInt();
            if (id > 0)
                mDeletedChildIds << id;
        }
        grdPage->RemoveItem(*it);
    }
    if (!rows.isEmpty())
        mbChanged = true;
    UpdateTotalPrice();
}

// ------------------------------------------------------------------ confirmations

bool dlgInputEx::CheckSaveProp()
{
    // The child layout's type decides here, not the record's. A return asks one question, 6028
    // goes through the checks below, and other types are saved without a question.
    if (mlngGridTypeC == 6073)
        return msgbox::AskOkCancel(QStringLiteral("是否确认还入所有设备，请再仔细检查一遍，单击确定还入？"), this);
    if (mlngGridTypeC != 6028)
        return true;
    // Only heading rows are left when the row count does not exceed the fixed rows, so a movement
    // without any asset is refused before a question is asked.
    if (grdPage->Rows() <= grdPage->FixedRows()) {
        msgbox::Show(QStringLiteral("必须要选择相应的设备！"), msgbox::Buttons::Ok, msgbox::Icon::None, this);
        return false;
    }
    if (!hasCtrl(QStringLiteral("ZCIOType")))
        return true;
    const QString kind = text(QStringLiteral("ZCIOType"));
    // Taking assets back in needs just the confirmation; the address check further down is for
    // lending out to a project.
    if (kind == QStringLiteral("还入"))
        return msgbox::AskOkCancel(QStringLiteral("是否确认入库设备，请再仔细检查一遍，单击确定入库？"), this);
    if (kind != QStringLiteral("借出") || !hasCtrl(QStringLiteral("ProjName")))
        return true;
    const QString project = text(QStringLiteral("ProjName"));
    if (!msgbox::AskOkCancel(QStringLiteral("是否已经认真检查过出库的设备，单击确定则开始出库，取消后可以继续检查再出库！"),
                             this))
        return false;
    const QString base = QStringLiteral("基地");
    // The lines are compared with each other only if at least one asset is at the base; otherwise
    // the user's confirmation above is enough.
    if (ChildLines::FindLine(*grdPage, QStringLiteral("Address"), base) < 0)
        return true;
    const int address = grdPage->ColIndex(QStringLiteral("Address"));
    const int name = grdPage->ColIndex(QStringLiteral("Name"));
    for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r) {
        const QString at = grdPage->TextMatrix(r, address);
        // A line passes when its asset is at the base, has no address, or is already at this
        // project. With project P1, lines at 基地 and P1 go through, while 基地 together with P2 stops
        // the save and names the P2 asset.
        if (at == base || at.isEmpty() || at == project)
            continue;
        msgbox::Warn(QStringLiteral("设备[") + (name > 0 ? grdPage->TextMatrix(r, name) : QString())
                         + QStringLiteral("]已经出库到项目[") + at + QStringLiteral("]！"),
                     this);
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ goods lines

void dlgInputEx::InsertMtl(const grids::GoodsItem& mtl) { InsertMtl(mtl, false); }

void dlgInputEx::InsertMtl(const grids::GoodsItem& mtl, bool bAddRow)
{
    // The caller's item is read-only, and price and amount are adjusted below, so the work is done
    // on a copy. The original price is taken from the cost price whatever the item carried.
    grids::GoodsItem line = mtl;
    line.OriginPrice = line.CostPrice;
    // One line per goods code: a second item with the same code is dropped without a message, and
    // neither the change flag nor the total is touched.
    if (ChildLines::FindLine(*grdPage, QStringLiteral("CLCode"), line.Code) >= 0)
        return;
    const int row = GridAddRow(grdPage, bAddRow);
    if (row <= 0)
        return;
    // An item that arrives without an amount counts as one piece. This also gives the blank line
    // from the pop-up menu its starting amount.
    if (line.Amount == 0)
        line.Amount = 1;
    ChildLines::WriteGoodsLine(*grdPage, row, line);
    mbChanged = true;
    UpdateTotalPrice();
}

void dlgInputEx::SetMtl(const grids::GoodsItem& mtl)
{
    if (!mCtrlItems)
        return;
    // One amount fills both JGAmount and Amount, so they start out equal.
    const QString amount = GeneralNumberText(mtl.Amount);
    const std::pair<const char*, QString> fields[] = {
        {"CLCode", mtl.Code},   {"CLName", mtl.Name},  {"Unit", mtl.Unit},
        {"XHType", mtl.XHType}, {"JGAmount", amount},  {"Amount", amount},
        {"ProductArea", mtl.ProductArea}, {"CostPrice", GeneralNumberText(mtl.CostPrice)}};
    // Fields the layout has no control for are skipped. The others are overwritten even when the
    // goods item has an empty value, so nothing of an earlier pick stays behind.
    for (const auto& [field, value] : fields)
        if (forms::ControlItem* item = mCtrlItems->GetItem(QString::fromLatin1(field)))
            item->SetText(value);
    mbChanged = true;
}

// ------------------------------------------------------------------ barcode box

// Enter in the barcode box is the box's own: it never presses a button of the window.
bool dlgInputEx::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtBarCode && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the main key and Enter the one on the keypad; both count. Returning true ends
        // the event here, before the dialog can act on it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ProcBarCode();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void dlgInputEx::ProcBarCode()
{
    // Other property types do nothing with the text and leave it in the box, though the Enter key
    // is still used up by the filter.
    if (mlngPropType == 1)
        InsertMtlByCode();
    else if (mlngPropType == 6)
        InsertSBByBarCode();
}

void dlgInputEx::InsertMtlByCode()
{
    const QString code = txtBarCode->text();
    // A barcode already in the grid raises that line's amount, so scanning the same piece again
    // takes a line from 1 to 2 instead of adding another.
    const int found = ChildLines::FindLine(*grdPage, QStringLiteral("BarCode"), code);
    if (found >= 0) {
        // A row may have no goods item behind it, such as one filled in some other way. It is
        // logged and the barcode stays in the box.
        std::optional<grids::GoodsItem> line = ChildLines::GoodsLine(*grdPage, found);
        if (!line) {
            WriteErrLog(this, QStringLiteral("InsertMtlByCode"), code, QStringLiteral("该行没有商品"));
            return;
        }
        // The item is a copy of the line's values, so the new amount reaches the grid only through
        // WriteGoodsLine.
        line->Amount += 1;
        ChildLines::WriteGoodsLine(*grdPage, found, *line);
        mbChanged = true;
        UpdateTotalPrice();
    } else {
        // The goods lookup is a hook that may not be installed; without it the text stays in the
        // box and no line is added.
        const auto& find = grids::goodsLineHooks().findGoods;
        if (!find)
            return;
        // The text is tried as a barcode first and as a goods code second, so a value that fits
        // both finds the goods by barcode. An empty Code in the answer means not found, and the
        // box then keeps its text.
        grids::GoodsItem goods = find(code, QStringLiteral("BarCode"));
        if (goods.Code.isEmpty())
            goods = find(code, QStringLiteral("Code"));
        if (goods.Code.isEmpty())
            return;
        goods.Amount = 1;
        InsertMtl(goods, true);
    }
    txtBarCode->clear();
}

void dlgInputEx::InsertSBByBarCode()
{
    QString bad;
    const QList<ChildLines::BarcodeEntry> entries = ChildLines::BarcodeEntries(txtBarCode->text(), &bad);
    for (const ChildLines::BarcodeEntry& entry : entries) {
        // The call changes its amount argument into a difference, so each entry passes its own
        // copy. The difference is not needed here.
        double amount = entry.amount;
        InsertSBBarCodeEx(entry.code, amount);
    }
    // The readable entries have been applied by now. The box is cleared only if every entry could
    // be read; otherwise its text stays for correction.
    if (!bad.isEmpty()) {
        WriteErrLog(this, QStringLiteral("InsertSBByBarCode"), bad, QStringLiteral("数量不是数字"));
        return;
    }
    txtBarCode->clear();
}

void dlgInputEx::InsertSBBarCodeEx(const QString& sBarCode, double& dAmount)
{
    const int found = ChildLines::FindLine(*grdPage, QStringLiteral("BarCode"), sBarCode);
    if (found >= 0) {
        // The line must receive the counted amount before the next step turns dAmount into the
        // difference. A count of 8 against a book amount of 10 comes back as -2. Without an Amount
        // column the count comes back unchanged.
        ChildLines::CountLine(*grdPage, found, dAmount);
        if (const int book = grdPage->ColIndex(QStringLiteral("Amount")); book > 0)
            dAmount -= LeadingNumber(grdPage->TextMatrix(found, book));
        mbChanged = true;
        return;
    }
    auto rs = conn().OpenRecordset(QStringLiteral("Select * From EquipMent Where BarCode=?"), {sBarCode});
    // An unknown barcode adds no line and leaves dAmount as the amount entered. If several assets
    // share the barcode, the first record is used.
    if (!rs || rs->RecordCount() == 0)
        return;
    rs->MoveFirst();
    InsertSBByRs(*rs, dAmount);
}

// An asset record becomes a line, once it passes the checks of the movement
// the layout records: the fields the grid has columns for, the record's id as
// ObjID and in the row's data slot, the amount entered and its difference from
// the asset's book amount. `amount` comes back as that difference.
void dlgInputEx::InsertSBByRs(db::Recordset& rs, double& amount)
{
    if (rs.RecordCount() == 0)
        return;
    rs.MoveFirst();
    // An asset whose code is already in the grid is left out and amount stays as passed in. The
    // comparison is exact, so case and spaces matter.
    if (const int codeCol = grdPage->ColIndex(QStringLiteral("Code")); codeCol > 0) {
        const QString code = rs.Text(QStringLiteral("Code"));
        for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r)
            if (grdPage->TextMatrix(r, codeCol) == code)
                return;
    }
    // The movement rules are checked before a row is added, so a refused asset leaves no blank
    // line. A layout without a DBType control passes 0, and the row count handed over includes the
    // heading rows.
    const QString refusal = ChildLines::MovementRefusal(mlngGridType, rs.Text(QStringLiteral("UseState")),
                                                        rs.Text(QStringLiteral("Address")), text(QStringLiteral("ZCIOType")),
                                                        text(QStringLiteral("ProjName")),
                                                        mCtrlItems && mCtrlItems->GetItem(QStringLiteral("DBType"))
                                                            ? mCtrlItems->GetItem(QStringLiteral("DBType"))->Value().toInt()
                                                            : 0,
                                                        grdPage->Rows());
    if (!refusal.isEmpty()) {
        // One asset per transfer between departments is a plain note; the others are refusals.
        if (refusal == ChildLines::OneAssetPerTransfer())
            msgbox::Show(refusal, msgbox::Buttons::Ok, msgbox::Icon::None, this);
        else
            msgbox::Warn(refusal, this);
        return;
    }
    const int row = GridAddRow(grdPage, true);
    if (row <= 0)
        return;
    // This copy has to come first because later steps read or replace what it writes: the Amount
    // cell now holds the asset's book amount. AmountEx and Memo are skipped since they belong to
    // the line and not to the asset.
    for (int c = grdPage->FixedCols(); c < grdPage->Cols(); ++c) {
        const QString key = grdPage->ColKey(c);
        const QString lower = key.toLower();
        // The line's own id stays the line's; the asset's id goes into ObjID.
        if (key.isEmpty() || lower == QLatin1String("id") || lower == QLatin1String("objid")
            || lower == QLatin1String("amountex") || lower == QLatin1String("memo") || !rs.HasField(key))
            continue;
        grdPage->SetTextMatrix(row, c, rs.Text(key));
    }
    const int id = rs.Int(QStringLiteral("ID"));
    if (const int c = grdPage->ColIndex(QStringLiteral("ObjID")); c > 0)
        grdPage->SetTextMatrix(row, c, QString::number(id));
    // The entered amount is written before it becomes the difference below. With 1 entered and a
    // book amount of 3, AmountEx shows 1 and AmountDiff shows -2.
    if (const int c = grdPage->ColIndex(QStringLiteral("AmountEx")); c > 0)
        grdPage->SetTextMatrix(row, c, GeneralNumberText(amount));
    if (const int c = grdPage->ColIndex(QStringLiteral("Amount")); c > 0)
        amount -= LeadingNumber(grdPage->TextMatrix(row, c));
    if (const int c = grdPage->ColIndex(QStringLiteral("AmountDiff")); c > 0)
        grdPage->SetTextMatrix(row, c, GeneralNumberText(amount));
    // A new line starts with the state "intact", replacing anything copied from a field of the
    // same name.
    if (const int c = grdPage->ColIndex(QStringLiteral("IOState")); c > 0)
        grdPage->SetTextMatrix(row, c, QStringLiteral("完好"));
    if (const int c = grdPage->ColIndex(QStringLiteral("OutDepartMent")); c > 0)
        grdPage->SetTextMatrix(row, c, rs.Text(QStringLiteral("NewDepartMent")));
    // The data slot holds the asset's id while the line's own ID column is left alone, so SaveProp
    // sees a new line.
    grdPage->SetRowData(row, id);
    mbChanged = true;
    UpdateTotalPrice();
}

// ------------------------------------------------------------------ loading and saving

QString dlgInputEx::ChildSource() const
{
    // The view is used for reading only and only if it exists in the database; SaveProp writes to
    // the table itself.
    return !mstrTableSubView.isEmpty() && conn().ViewExists(mstrTableSubView) ? mstrTableSubView : mstrTableSub;
}

void dlgInputEx::LoadProp()
{
    // A record not stored yet has no child rows.
    const int id = mlngID > 0 ? mlngID : (mAdoRs && mAdoRs->RecordCount() > 0 ? mAdoRs->Int(QStringLiteral("ID")) : 0);
    if (id <= 0)
        return;
    const QString source = ChildSource();
    // The names become part of the statement's text, where no parameter can stand, so they must be
    // plain identifiers. The id goes in as a parameter.
    if (source.isEmpty() || mstrRelField.isEmpty() || !db::sql::IsIdentifier(source)
        || !db::sql::IsIdentifier(mstrRelField))
        return;
    LoadGridBySQL(*grdPage, conn(),
                  QStringLiteral("Select * From ") + source + QStringLiteral(" Where ") + mstrRelField
                      + QStringLiteral("=? Order By ID"),
                  true, 0, false, {id});
}

void dlgInputEx::LoadPropPlan()
{
    // Only an inspection record of this child type that was opened from a plan takes its lines
    // from the plan; mlngRelID below 1 means there is none.
    if (mlngGridTypeC != 6023 || mlngRelID < 1)
        return;
    LoadGridBySQL(*grdPage, conn(), QStringLiteral("Select * From v_Equip_JYJH Where ID=?"), true, 0, false,
                  {mlngRelID});
    const int rel = grdPage->ColIndex(QStringLiteral("RelID"));
    // The test for rows matters: with an empty result the last row would be a heading. Otherwise
    // the last line is tied to the plan through RelID, which SaveProp then stores if the child
    // table has that column.
    if (rel > 0 && grdPage->Rows() > grdPage->FixedRows())
        grdPage->SetTextMatrix(grdPage->Rows() - 1, rel, QString::number(mlngRelID));
}

// Expects mlngID to be the saved record's id, as every line is tied to it. It deletes, then
// updates or inserts line by line, and stops at the first failure with some lines possibly
// written, so the caller has to roll back on false.
bool dlgInputEx::SaveProp()
{
    // A layout without a usable child table has no lines to save, which counts as success.
    if (mstrTableSub.isEmpty() || !db::sql::IsIdentifier(mstrTableSub) || !db::sql::IsIdentifier(mstrRelField))
        return true;
    // The table's real columns decide what is written. If none can be read the save fails, since
    // the lines would otherwise be lost unnoticed.
    const QStringList columns = conn().TableColumns(mstrTableSub);
    if (columns.isEmpty())
        return false;
    // Only this record's own lines are changed or deleted, never another's.
    const QString ownLine = QStringLiteral(" Where ID=? And ") + mstrRelField + QStringLiteral("=?");
    // The list is not emptied here. If the save is run again, deleting an id that is already gone
    // matches no row and does no harm.
    for (int id : mDeletedChildIds)
        if (!conn().Execute(QStringLiteral("Delete From ") + mstrTableSub + ownLine, {id, mlngID}))
            return false;
    const QSet<QString> numeric = NumericColumns(conn(), mstrTableSub);
    const int idCol = grdPage->ColIndex(QStringLiteral("ID"));
    for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r) {
        // Subtotal rows are not stored but still take a number. With one heading row and a
        // subtotal in row 2, the lines in rows 1 and 3 get the order numbers 1 and 3.
        if (grdPage->IsSubtotal(r))
            continue;
        QStringList cols;
        QVariantList values;
        for (const QString& column : columns) {
            const QString lower = column.toLower();
            // The id is kept out of the value list: an update needs it in the condition, an insert
            // gets it put in front.
            if (lower == QLatin1String("id"))
                continue;
            cols << column;
            if (lower == mstrRelField.toLower()) {
                // The link to the record comes from mlngID and not from the cell, so lines copied
                // from another record end up with this one.
                values << mlngID;
            } else if (lower == QLatin1String("orderno")) {
                values << r - grdPage->FixedRows() + 1;
            } else {
                const int c = grdPage->ColIndex(column);
                if (c <= 0) {
                    // The name was added before the grid was searched, so it is taken off again to
                    // keep names and values in step. An update then leaves the stored value of
                    // such a column alone.
                    cols.removeLast();
                    continue;
                }
                const QString text = grdPage->TextMatrix(r, c);
                // An empty number cell is no number, a date cell's text that is no date no date: Null.
                const bool noDate = grdPage->ColDataType(c) == grid::DataType::Date && !forms::ParseFormDate(text).isValid();
                if (noDate)
                    values << QVariant(QMetaType::fromType<QString>());
                else if (grdPage->ColDataType(c) == grid::DataType::Boolean)
                    // A check box reads "True" or a number: its state, not its leading number.
                    values << (numeric.contains(lower) ? QVariant(grid::IsCheckedText(text) ? 1 : 0) : QVariant(text));
                else if (!numeric.contains(lower))
                    values << QVariant(text);
                else if (text.trimmed().isEmpty())
                    values << QVariant(QMetaType::fromType<double>());
                else
                    values << QVariant(LeadingNumber(text));
            }
        }
        const int id = idCol > 0 ? grdPage->TextMatrix(r, idCol).toInt() : 0;
        QStringList quoted;
        for (const QString& c : cols)
            quoted << db::sql::QuoteName(conn(), c);
        if (id > 0) {
            QStringList sets;
            for (const QString& q : quoted)
                sets << q + QStringLiteral("=?");
            QVariantList params = values;
            // The parameters follow the order of the marks: first the Set values, then the line's
            // id and the record's id for ownLine.
            params << id << mlngID;
            if (!conn().Execute(QStringLiteral("Update ") + mstrTableSub + QStringLiteral(" Set ") + sets.join(',') + ownLine,
                                params))
                return false;
        }
        // A line without an id, or with one that is not this record's, is a new line.
        if (id <= 0 || conn().RowsAffected() == 0) {
            const int newId = GetNewID(conn(), mstrTableSub).value_or(0);
            if (newId <= 0)
                return false;
            QStringList marks;
            // One mark more than there are columns, as ID comes first: 3 columns give 4 marks. The
            // new id is put at the front of the values to match.
            for (int i = 0; i <= quoted.size(); ++i)
                marks << QStringLiteral("?");
            values.prepend(newId);
            if (!conn().Execute(QStringLiteral("Insert Into ") + mstrTableSub + QStringLiteral(" (ID,") + quoted.join(',')
                                    + QStringLiteral(") Values (") + marks.join(',') + QStringLiteral(")"),
                                values))
                return false;
            // The line now knows its stored id, so a further save of the same window updates it
            // instead of inserting it twice.
            if (idCol > 0)
                grdPage->SetTextMatrix(r, idCol, QString::number(newId));
        }
    }
    return true;
}

// The lines shown become lines of a new record (a copy, or the next record of
// a continuous add): they lose their ids, and the loaded record keeps its own.
void dlgInputEx::LinesBecomeNew()
{
    // Lines removed in the grid belong to the loaded record, which must keep them, so the pending
    // deletions are dropped before the new record is saved.
    mDeletedChildIds.clear();
    const int idCol = grdPage->ColIndex(QStringLiteral("ID"));
    if (idCol <= 0)
        return;
    for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r)
        if (!grdPage->IsSubtotal(r))
            grdPage->SetTextMatrix(r, idCol, QString());
}

// ------------------------------------------------------------------ related lines

void dlgInputEx::AddRelObjLine(const QString& sCode, const QString& sText, int lID)
{
    const int codeCol = grdPage->ColIndex(QStringLiteral("Code"));
    if (codeCol > 0)
        for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r)
            if (grdPage->TextMatrix(r, codeCol) == sCode)
                return;
    // With a related table the record is read again by its id and the line is built from it; the
    // code and text passed in then serve only the duplicate test above.
    if (db::sql::IsIdentifier(mstrTableRel)) {
        // The related record itself, checked as the movement requires.
        auto rs = conn().OpenRecordset(QStringLiteral("Select * From ") + mstrTableRel + QStringLiteral(" Where ID=?"), {lID});
        if (!rs) {
            WriteErrLog(this, QStringLiteral("AddRelObjLine"), mstrTableRel, conn().LastErrorText());
            return;
        }
        // A picked or scanned asset counts as one piece; the variable also receives the
        // difference, which is not used here.
        double amount = 1;
        InsertSBByRs(*rs, amount);
        return;
    }
    // Without a related table there is no record to read, so the line gets just the code, name and
    // id the picker handed over.
    const int row = GridAddRow(grdPage, true);
    if (row <= 0)
        return;
    if (codeCol > 0)
        grdPage->SetTextMatrix(row, codeCol, sCode);
    if (const int c = grdPage->ColIndex(QStringLiteral("Name")); c > 0)
        grdPage->SetTextMatrix(row, c, sText);
    if (const int c = grdPage->ColIndex(QStringLiteral("ObjID")); c > 0)
        grdPage->SetTextMatrix(row, c, QString::number(lID));
    mbChanged = true;
    UpdateTotalPrice();
}

// Rows of the related-record picker become new lines: the columns the two
// grids share are copied, the source row's id goes into RelID, never into the
// line's own ID.
bool dlgInputEx::InsertRelOrderInfo(QObject* source)
{
    auto* g = qobject_cast<grid::Grid*>(source);
    if (!g)
        return false;
    // The row numbers are gathered first, without headings or numbers out of range. An empty
    // selection returns false before anything is added.
    QList<int> rows;
    for (int i = 0; i < g->SelectedRows(); ++i)
        if (const int r = g->SelectedRow(i); r >= g->FixedRows() && r < g->Rows())
            rows << r;
    if (rows.isEmpty())
        return false;
    const int srcId = g->ColIndex(QStringLiteral("ID"));
    const int idCol = grdPage->ColIndex(QStringLiteral("ID"));
    const int relCol = grdPage->ColIndex(QStringLiteral("RelID"));
    // The rows are taken in reverse of the order the selection gives them: 2 and 5 are appended as
    // 5, then 2.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const QString idText = srcId > 0 ? g->TextMatrix(*it, srcId).trimmed() : QString();
        bool numeric = false;
        const int id = idText.toInt(&numeric);
        // The id is checked before the row is appended, so a source row without a number for an id
        // adds no line. A source grid without an ID column ends here too, as its text is empty.
        if (!numeric) {
            WriteErrLog(this, QStringLiteral("InsertRelOrderInfo"), idText, QStringLiteral("the row's ID is not a number"));
            return false;
        }
        const int row = grdPage->AppendRow();
        for (int c = g->FixedCols(); c < g->Cols(); ++c)
            if (const QString key = g->ColKey(c); !key.isEmpty())
                if (const int to = grdPage->ColIndex(key); to > 0)
                    grdPage->SetTextMatrix(row, to, g->TextMatrix(*it, c));
        // This must follow the copy, which may have brought the source's ID along. A 0 makes
        // SaveProp insert the line; RelID is likewise replaced by the source row's id.
        if (idCol > 0)
            grdPage->SetTextMatrix(row, idCol, QStringLiteral("0"));
        if (relCol > 0)
            grdPage->SetTextMatrix(row, relCol, QString::number(id));
        mbChanged = true;
    }
    RefreshRowNo(*grdPage);
    msgbox::Info(QStringLiteral("成功导入") + QString::number(rows.size()) + QStringLiteral("条记录!"), this);
    return true;
}

bool dlgInputEx::AddByBarCode(const QString& barCode)
{
    if (barCode.isEmpty() || !db::sql::IsIdentifier(mstrTableRel))
        return false;
    auto rs = conn().OpenRecordset(QStringLiteral("Select * From ") + mstrTableRel + QStringLiteral(" Where BarCode=?"),
                                   {barCode});
    if (!rs || rs->RecordCount() == 0) {
        msgbox::Warn(QStringLiteral("条码[") + barCode + QStringLiteral("]不存在！"), this);
        return false;
    }
    rs->MoveFirst();
    // AddRelObjLine reports nothing back, and the asset may be a duplicate or refused by the
    // movement rules. Comparing the row count before and after tells whether a line was really
    // added.
    const int before = grdPage->Rows();
    AddRelObjLine(rs->Text(QStringLiteral("Code")), rs->Text(QStringLiteral("Name")), rs->Int(QStringLiteral("ID")));
    return grdPage->Rows() > before;
}

}  // namespace records
