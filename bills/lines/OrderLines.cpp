/*
 * Runs the line area of a bill window: the main grid of goods, money or voucher lines, the detail
 * grid below it and a sum grid for each. Prepare sets the grids up for the bill type, LoadProp
 * fills them from the database, picker callbacks and add or delete commands change them, and
 * CollectLines hands out copies for saving. Each goods or money row carries a clsMtl or clsFee
 * object that has to agree with its cells. Head values, grid types and the changed mark are shared
 * with the window through mState, and mHost is told of changes to the head.
 */
#include "bills/lines/OrderLines.h"

#include "bills/BillEngine.h"
#include "bills/BillGridHelpers.h"
#include "bills/clsFee.h"
#include "bills/clsOrder.h"
#include "bills/lines/LineCopy.h"
#include "bills/lines/LineRules.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/Pickers.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/SettingsStore.h"
#include "foundation/TypedInput.h"
#include "goods/MtlArg.h"
#include "goods/MtlBom.h"
#include "goods/MtlGrid.h"
#include "goods/StockLedger.h"
#include "goods/MtlLookup.h"
#include "grids/GridComboLists.h"
#include "grids/GridDelete.h"
#include "grids/GridRowOps.h"
#include "grids/GridRowOrder.h"
#include "grids/GridSetup.h"
#include "grids/GridSums.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridWithSum.h"
#include "platform/msgbox/MsgBox.h"
#include "lists/dlgInput.h"
#include "security/CostRight.h"
#include "security/Permission.h"
#include "startup/Edition.h"
#include "startup/MachineSettings.h"

#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace bills {

namespace {

QString lineNumText(double v)
{
    return GeneralNumberText(v);
}

}  // namespace

OrderLines::~OrderLines() = default;

// Without a connection of the bill's own the global one is used, and it must exist by then because
// it is dereferenced untested.
db::Connection& OrderLines::conn() const
{
    return mState.conn ? *mState.conn : *gDbAdo;
}

// Gives -1 when the current row is a heading or lies outside the grid, so callers test for a value
// below 0.
int OrderLines::currentDataRow() const
{
    const int r = grdPage->Row();
    return r >= grdPage->FixedRows() && r < grdPage->Rows() ? r : -1;
}

// The row's object is made from the cells the first time it is asked for and then stays on the
// row. Later calls return that same shared object, so a change to it is a change to the line,
// while a cell written afterwards does not reach it by itself.
std::shared_ptr<clsMtl> OrderLines::rowMtl(int row)
{
    if (row < grdPage->FixedRows() || row >= grdPage->Rows())
        return nullptr;
    auto m = goods::RowMtl(*grdPage, row);
    if (!m) {
        m = std::make_shared<clsMtl>();
        goods::UpdateGridRowToMtl(*grdPage, row, *m);
        grdPage->SetRowObject(row, m);
    }
    return m;
}

// Works like rowMtl for money lines. An object built here knows only what the grid's columns show;
// LoadProp fills more members from the record.
std::shared_ptr<clsFee> OrderLines::rowFee(int row)
{
    if (row < grdPage->FixedRows() || row >= grdPage->Rows())
        return nullptr;
    auto f = grdPage->RowObject<clsFee>(row);
    if (!f) {
        f = std::make_shared<clsFee>();
        GetFeeFromGridByRow(*grdPage, row, *f);
        grdPage->SetRowObject(row, f);
    }
    return f;
}

// A stored 0 stands for "no discount" and is turned into 1, since the totals are multiplied by it.
double OrderLines::headAgio() const
{
    const double a = mState.order ? mState.order->Agio : 0;
    return a == 0 ? 1 : a;
}

QString OrderLines::headText(const QString& field) const
{
    if (!mState.ctrlItems)
        return {};
    if (auto* item = mState.ctrlItems->GetItem(field))
        return item->Text();
    return {};
}

void OrderLines::setHeadText(const QString& field, const QString& text)
{
    if (!mState.ctrlItems)
        return;
    if (auto* item = mState.ctrlItems->GetItem(field))
        item->SetText(text);
}

// Column 0 holds the row number, so an index below 1 means the grid has no such column. The text
// must match exactly, and the first match from the top wins.
int OrderLines::findRow(const QString& key, const QString& text) const
{
    const int c = grdPage->ColIndex(key);
    if (c < 1)
        return -1;
    for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r)
        if (grdPage->TextMatrix(r, c) == text)
            return r;
    return -1;
}

// The closing step after goods lines were added, replaced, deleted or discounted. Callers run it
// once per action, after the last row is written, so the totals see the final lines.
void OrderLines::linesChanged()
{
    RefreshRowNo(*grdPage);
    CalcOrderMtlPrice();
    consumptionButtons(grdPage->Row());
    mState.changed = true;
}

// The money-line counterpart of linesChanged; the sum grid is refreshed after the head totals.
void OrderLines::feesChanged()
{
    RefreshRowNo(*grdPage);
    CalcOrderFeePrice();
    UpdateSumGrid(*grdPage, *grdSum);
    mState.changed = true;
}

// --- Set-up, loading and collecting ------------------------------------------------

void OrderLines::UserSwitched()
{
    // A sum grid is set up with the same grid type as the grid it totals, so both must hide a
    // column, or its total would still show.
    for (grid::Grid* g : {grdPage, grdSum, grdDetail, grdDetailSum})
        HideWithheldColumns(*g);
}

void OrderLines::Prepare()
{
    const int kind = LineKindOf(mState.orderType);
    // A line kind already chosen is kept; the bill type decides only when none is set.
    if (mState.lineKind == 0)
        mState.lineKind = kind;
    if (mState.gridType != 0) {
        InitGrid(*grdPage, mState.gridType, true, mState.msgId);
        InitGrid(*grdSum, mState.gridType, false, mState.msgId);
        // With no fixed rows the single row left in a sum grid is a data row that can hold the
        // totals.
        grdSum->SetFixedRows(0);
        grdSum->SetRows(1);
        // Drop-down lists of the columns, ending in the category editor entry.
        InitGridComboList(*grdPage, mState.gridType, true);
    }
    grdPage->SetEditable(mState.gridType != 0 ? grid::Edit::KeyboardMouse : grid::Edit::None);
    // Type 9 shows its reviews in the detail grid, which are not typed into there; other types get
    // grid 90, which is editable.
    mState.detailGridType = mState.orderType == 9 ? 92 : 90;
    InitGrid(*grdDetail, mState.detailGridType, true, mState.msgId);
    InitGrid(*grdDetailSum, mState.detailGridType, false, mState.msgId);
    grdDetailSum->SetFixedRows(0);
    grdDetailSum->SetRows(1);
    grdDetail->SetEditable(mState.detailGridType == 92 ? grid::Edit::None : grid::Edit::KeyboardMouse);

    QString caption = btnRelOrder->text();
    const bool shown = GetRelButtonCaption(mState.orderType, caption, gPurchaseQuoteMode);
    btnRelOrder->setText(caption);
    SetRelOrderButtonVisible(shown);
    // The entries behind the button are found by object name. Order type 1 has the first one
    // always and the other two only when gPurchaseQuoteMode is 1; type 31 has "relcgjh" alone, and
    // an entry with another name stays hidden.
    for (QAction* a : btnRelOrder->actions()) {
        const QString key = a->objectName().toLower();
        bool on = false;
        if (key == QLatin1String("relxsdd"))
            on = mState.orderType == 1;
        else if (key == QLatin1String("relcgjh"))
            on = (mState.orderType == 1 && gPurchaseQuoteMode == 1) || mState.orderType == 31;
        else if (key == QLatin1String("relcgsq"))
            on = mState.orderType == 1 && gPurchaseQuoteMode == 1;
        a->setVisible(on);
    }
    for (QAction* a : tbrRelOper->actions())
        if (a->objectName() == QLatin1String("auth"))
            a->setVisible(mState.orderType == 9);
    tbrProp->setVisible(mState.gridType != 0);
    tbrRelOper->setVisible(mState.gridType != 0);
    mPrepared = true;
    ClearLines();
}

void OrderLines::ClearLines()
{
    // Cutting the grids back to their fixed rows keeps the headings and drops the data rows. The
    // sum grids are refreshed after that, so no old total is left.
    grdPage->SetRows(grdPage->FixedRows());
    grdDetail->SetRows(grdDetail->FixedRows());
    UpdateSumGrid(*grdPage, *grdSum);
    UpdateSumGrid(*grdDetail, *grdDetailSum);
    if (lstProp)
        lstProp->clear();
}

void OrderLines::AppendStoredLine(const std::shared_ptr<clsMtl>& line)
{
    // Marked before the row is written, since the line already exists in the database. Neither the
    // totals nor the changed mark are touched here.
    line->IsSaved = true;
    const int row = grdPage->Rows();
    grdPage->SetRows(row + 1);
    goods::UpdateMtlToGrid(*grdPage, line, row, true);
    RefreshRowNo(*grdPage);
}

void OrderLines::LoadReviews()
{
    // Only grid 92 holds reviews; in grid 90 they would land among the detail rows.
    if (mState.detailGridType != 92 || !mState.order)
        return;
    LoadOrderAuth(conn(), *grdDetail, *mState.order);
    UpdateSumGrid(*grdDetail, *grdDetailSum);
}

bool OrderLines::LoadProp()
{
    // The old lines go first, so a failed load leaves an empty grid and not the lines of another
    // bill.
    ClearLines();
    if (!mState.order)
        return false;
    const clsOrder& order = *mState.order;
    // The line view when the kind names one, else the line table.
    const QString table = mState.tableProp.isEmpty()         ? QString()
        : mState.tableSubView.isEmpty() ? mState.tableProp
                                        : mState.tableSubView;
    bool ok = true;
    // A bill kind without a line table is no error: the reading is skipped, and details, reviews
    // and attachments still load.
    if (!table.isEmpty()) {
        // The table name is joined into the statement and so must be a plain identifier; the bill
        // number is bound as a parameter.
        if (!db::sql::IsIdentifier(table)) {
            WriteErrLog(this, QStringLiteral("LoadProp"), QStringLiteral("cOrder"), table);
            return false;
        }
        QString sql = QStringLiteral("Select * From ") + table + QStringLiteral(" Where BillCode = ?");
        // For type 57 only rows with a negative IOType are listed.
        if (mState.orderType == 57)
            sql += QStringLiteral(" And IOType<0");
        // CollectLines numbers goods lines by their place in the grid, so sorting by OrderNo
        // brings that order back; ID settles ties.
        sql += QStringLiteral(" Order By OrderNo, ID");
        auto rs = conn().OpenRecordset(sql, {order.Code});
        if (!rs) {
            WriteErrLog(this, QStringLiteral("LoadProp"), QStringLiteral("cOrder"), conn().LastErrorText());
            return false;
        }
        const int kind = LineKindOf(mState.orderType);
        // The error returns all lie above this point, so drawing cannot stay switched off.
        grdPage->SetRedraw(false);
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            if (kind == 1) {
                // Not every line table or view has this column, hence the check before it is read.
                // Rows marked 1 are left out of the grid.
                if (rs->HasField(QStringLiteral("IsZZCX")) && rs->Int(QStringLiteral("IsZZCX")) == 1)
                    continue;
                auto m = std::make_shared<clsMtl>();
                m->Serial(true, *rs);
                m->BillCode = order.Code;
                m->IsSaved = true;
                const int row = grdPage->Rows();
                grdPage->SetRows(row + 1);
                goods::UpdateMtlToGrid(*grdPage, m, row, true);
            } else if (kind == 2 || kind == 4) {
                const int row = grdPage->Rows();
                grdPage->SetRows(row + 1);
                grdPage->SetTextMatrix(row, 0, QString::number(row - grdPage->FixedRows() + 1));
                // Money and voucher rows are filled by matching column keys to field names, so a
                // grid column without a field stays empty. Column 0 is skipped because it has just
                // been given the running number.
                for (int c = 1; c < grdPage->Cols(); ++c) {
                    const QString key = grdPage->ColKey(c);
                    if (rs->HasField(key))
                        grdPage->SetTextMatrix(row, c, rs->Text(key));
                }
                // Voucher rows get no object and live in their cells only. A money row takes ID,
                // RelOrderType, BCJHMoney and Memos from the record, because GetFeeFromGridByRow
                // does not read them.
                if (kind == 2) {
                    auto f = std::make_shared<clsFee>();
                    f->BillCode = order.Code;
                    f->ID = rs->Int(QStringLiteral("ID"));
                    f->RelOrderType = rs->Int(QStringLiteral("RelOrderType"));
                    f->BCJHMoney = rs->Number(QStringLiteral("BCJHMoney"));
                    f->Memos = rs->Text(QStringLiteral("Memos"));
                    GetFeeFromGridByRow(*grdPage, row, *f);
                    // With the column in the grid its cell has already supplied the amount;
                    // without it the record is the only source.
                    if (grdPage->ColIndex(QStringLiteral("BCSFMoney")) < 1)
                        f->BCSFMoney = rs->Number(QStringLiteral("BCSFMoney"));
                    grdPage->SetRowObject(row, f);
                }
            }
        }
        grdPage->SetRedraw(true);
        if (kind != 0)
            mState.lineKind = kind;
    }
    UpdateSumGrid(*grdPage, *grdSum);
    if (mBarCodeMode == 1 && mState.lineKind == 1)
        ok = LoadDetail(conn(), *grdDetail, order) && ok;
    // The load stands before "&& ok", so it runs even if the detail rows failed, and one failure
    // is enough to return false.
    if (mState.detailGridType == 92)
        ok = LoadOrderAuth(conn(), *grdDetail, order) && ok;
    UpdateSumGrid(*grdDetail, *grdDetailSum);
    loadAttachments();
    showDetail();
    // Cleared last, so that nothing done while loading leaves a freshly opened bill marked as
    // changed.
    mState.changed = false;
    return ok;
}

void OrderLines::MarkStockLimits(const QStringList& goods)
{
    const int code = grdPage->ColIndex(QStringLiteral("CLCode"));
    if (goods.isEmpty() || code < 1 || !isGoods())
        return;
    static const QColor kLimit(250, 139, 181);
    // Colours the row from its first unfixed column on. Rows whose code is not in the list keep
    // the colour they have.
    for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r)
        if (goods.contains(grdPage->TextMatrix(r, code)))
            grdPage->SetCellBackColor(r, grdPage->FixedCols(), r, grdPage->Cols() - 1, kLimit);
}

void OrderLines::GoToZeroLine(const QString& code)
{
    // Searches from the bottom, so of several zero lines with this code the last one is chosen.
    // Without a match the current row stays.
    for (int r = grdPage->Rows() - 1; r >= grdPage->FixedRows(); --r) {
        const auto m = rowMtl(r);
        if (m && m->Code == code && m->Amount() == 0) {
            grdPage->SetRow(r);
            return;
        }
    }
}

// Fills the lists with copies, so numbering and saving them leaves the objects on the grid rows
// alone. On a false return the lists hold only the lines before the unreadable one and must not be
// saved.
bool OrderLines::CollectLines(BillLines& out)
{
    out.goods.clear();
    out.fees.clear();
    out.hasAmountColumn = grdPage->ColIndex(QStringLiteral("Amount")) > 0;
    out.unpricedKeepCost = !MaySeeCost();
    int n = 0;
    for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r) {
        if (isGoods()) {
            auto m = rowMtl(r);
            if (!m) {
                msgbox::Warn(QStringLiteral("第%1行的商品信息无法读取！").arg(r - grdPage->FixedRows() + 1),
                             mHost.window());
                return false;
            }
            auto copy = lines::CopyLine(*m);
            // Order numbers follow the grid from 1, whatever number a line had before. The bill
            // code comes from the head, so lines taken from elsewhere end up under this bill.
            copy->OrderNo = ++n;
            copy->BillCode = mState.order ? mState.order->Code : copy->BillCode;
            out.goods.push_back(std::move(copy));
        } else if (isMoney()) {
            auto f = rowFee(r);
            if (!f) {
                msgbox::Warn(QStringLiteral("第%1行的收付款信息无法读取！").arg(r - grdPage->FixedRows() + 1),
                             mHost.window());
                return false;
            }
            auto copy = std::make_unique<clsFee>(*f);
            copy->BillCode = mState.order ? mState.order->Code : copy->BillCode;
            out.fees.push_back(std::move(copy));
        }
    }
    return true;
}

bool OrderLines::SaveDetailRows()
{
    return !mState.order || SaveDetailRows(*mState.order);
}

bool OrderLines::SaveDetailRows(const clsOrder& order, bool fresh)
{
    // True here means there is nothing to store: detail rows belong only to goods bills in bar
    // code mode 1 with the input shown.
    if (mBarCodeMode != 1 || mShowTMInput != 1 || !isGoods())
        return true;
    return SaveDetail(conn(), *grdDetail, order, fresh);
}

// --- Totals ------------------------------------------------------------------------------

void OrderLines::CalcOrderFeePrice()
{
    const bool rows = grdPage->Rows() > grdPage->FixedRows();
    // Rows without the amount column would sum to 0 and wipe the head's total, so the head is left
    // alone. With no rows at all 0 is the right sum and is written.
    if (rows && grdPage->ColIndex(QStringLiteral("BCSFMoney")) < 1)
        return;
    const double sum = GetGridColSum(*grdPage, QStringLiteral("BCSFMoney"));
    mTotalBeforeDiscount = sum;
    if (mState.order)
        mState.order->TotalPrice = sum;
    setHeadText(QStringLiteral("TotalPrice"), lineNumText(sum));
    const double agio = headAgio();
    // With amounts 300 and 200 and a head discount of 0.9, TotalPrice becomes 500 and RealSFMoney
    // 450. Order and head fields are both written before the host is told, so it finds them in
    // agreement.
    if (mState.order)
        mState.order->RealSFMoney = sum * agio;
    setHeadText(QStringLiteral("RealSFMoney"), lineNumText(sum * agio));
    mHost.HeadTotalsChanged();
}

// --- Picker callbacks ----------------------------------------------------------------------

int OrderLines::insertLine(const clsMtl& mtl, bool bAddRow, bool keepPrice)
{
    // The shared way in for a new goods line; returns its row, or -1 when none was added. It works
    // on a copy, so the price, discount and flags set below do not reach the caller's object.
    std::shared_ptr<clsMtl> m = lines::CopyLine(mtl);
    if (!keepPrice) {
        if (mState.businessType == goods::kBusinessSale) {
            // Default price types 1 and 2 replace the sale price by Price1 or Price2; with other
            // values SalePrice stands. Bills that are not sales start from the cost price.
            if (gDftPriceType == 1)
                m->SalePrice = m->Price1;
            else if (gDftPriceType == 2)
                m->SalePrice = m->Price2;
            m->SetOriginPrice(m->SalePrice);
        } else {
            m->SetOriginPrice(goods::CostAsPrice(*m));
        }
    }
    // Without bAddRow goods already on the bill are refused, compared by code, before a row is
    // created.
    if (!bAddRow && findRow(QStringLiteral("CLCode"), m->Code) >= 0)
        return -1;
    const int row = GridAddRow(grdPage, bAddRow);
    if (row < grdPage->FixedRows())
        return -1;
    // A line that keeps its price keeps its discount too and only learns whether one may be given.
    if (keepPrice)
        readAgioFlag(*m);
    else
        takeHeadDiscount(*m);
    // CopyLine carries IsSaved over, so a line taken from a stored bill would otherwise count as
    // stored here.
    m->IsSaved = false;
    goods::UpdateMtlToGrid(*grdPage, m, row, true);
    if (mState.orderType == 56) {
        // On a stock-take (type 56) the counted quantity starts as the line's quantity. The row
        // has to exist by now, because the stock lookup is given its number.
        m->PDAmount = m->Amount();
        fillStockTake(*m, row);
    }
    goods::UpdateTailGridByRow(*grdPage, row);
    return row;
}

void OrderLines::readAgioFlag(clsMtl& mtl) const
{
    mtl.AgioFlag = goods::GetMtlAgioFlag(mtl.Code);
    // In hotel mode a room line may be discounted whatever the goods record says.
    if (mState.hotelMode && mtl.IsRoom == 1)
        mtl.AgioFlag = 1;
}

void OrderLines::takeHeadDiscount(clsMtl& mtl) const
{
    readAgioFlag(mtl);
    if (mtl.AgioFlag != 1)
        return;
    double agio = 1;
    if (mState.hotelMode) {
        const double room = mHost.RoomAgio();
        agio = room == 0 ? 1 : room;
    } else {
        // The head's Remark may hold a discount list by goods group. With a head discount of 0.9
        // and the remark "A:0.8;", goods of group A get 0.8 and all others 0.9.
        agio = lines::AgioFromList(mtl.GroupName, headAgio(), mState.order ? mState.order->Remark : QString());
    }
    // Without a discount of the bill the goods' own stands.
    if (agio != 1)
        mtl.SetAgio(agio);
}

void OrderLines::fillStockTake(clsMtl& mtl, int row)
{
    QString ck = mState.order ? mState.order->InCK : QString();
    if (ck.isEmpty())
        ck = headText(QStringLiteral("InCK"));
    // The order is asked first, then the head field. Only a head with no such field ends here with
    // a log entry; a field that is merely empty goes on with an empty warehouse name.
    if (ck.isEmpty() && mState.ctrlItems && !mState.ctrlItems->GetItem(QStringLiteral("InCK"))) {
        WriteErrLog(this, QStringLiteral("InsertMtl"), {}, QStringLiteral("单据没有盘点仓库字段"));
        return;
    }
    UpdateCKKC(conn(), grdPage, ck, mtl, row, stockTakeBill(), stockTakeDay());
}

QString OrderLines::stockTakeBill() const
{
    return mState.order ? mState.order->Code : QString();
}

QString OrderLines::stockTakeDay() const
{
    // The book stock of a stock-take is the stock on its bill date.
    return mState.order ? mState.order->BillDate.trimmed() : QString();
}

void OrderLines::InsertMtl(const QVariant& mtl)
{
    // Choosing goods that are already on the bill adds no second line.
    InsertMtl(mtl, false);
}

void OrderLines::InsertMtl(const QVariant& mtl, bool bAddRow)
{
    const auto m = goods::MtlFromArg(mtl);
    if (!m || !isGoods())
        return;
    if (insertLine(*m, bAddRow, false) >= 0)
        linesChanged();
}

void OrderLines::SetMtl(const QVariant& mtl)
{
    const auto m = goods::MtlFromArg(mtl);
    if (!m)
        return;
    // The goods picker serves two places. When it was opened for the search boxes they alone are
    // filled, and the mark is cleared so that the next choice goes to the head again.
    if (mlngBrowMtl == 1) {
        txtCLCode->setText(m->Code);
        txtCLName->setText(m->Name);
        cmbUnit->setEditText(m->Unit);
        cmbUnit->setCurrentText(m->Unit);
        mlngBrowMtl = 0;
        return;
    }
    // A head without a CLCode field keeps the code in Custom10 and the quantity in Custom9. In
    // that case a quantity of 0 becomes 1 before the fields below are filled.
    if (mState.ctrlItems && mState.ctrlItems->GetItem(QStringLiteral("CLCode"))) {
        setHeadText(QStringLiteral("CLCode"), m->Code);
    } else {
        setHeadText(QStringLiteral("Custom10"), m->Code);
        if (m->Amount() == 0)
            m->SetAmount(1);
        setHeadText(QStringLiteral("Custom9"), lineNumText(m->Amount()));
    }
    setHeadText(QStringLiteral("CLName"), m->Name);
    setHeadText(QStringLiteral("Unit"), m->Unit);
    setHeadText(QStringLiteral("XHType"), m->XHType);
    setHeadText(QStringLiteral("JGAmount"), lineNumText(m->Amount()));
    setHeadText(QStringLiteral("Amount"), lineNumText(m->Amount()));
    mHost.HeadGoodsChosen(*m);
    // Set only after the head fields took the quantity: with 5 chosen the head shows 5, while
    // mCurMtl and the material rows are based on one piece.
    m->SetAmount(1);
    mCurMtl = lines::CopyLine(*m);
    if (mState.gridType != 0)
        LoadBomRows(*m);
}

void OrderLines::LoadBomRows(const clsMtl& head)
{
    const int before = grdPage->Rows();
    // Holding the old first line keeps it alive during the reload, so a new object cannot appear
    // at the same address and pass for the old one in the comparison below.
    const auto was = grdPage->Rows() > grdPage->FixedRows() ? goods::RowMtl(*grdPage, grdPage->FixedRows()) : nullptr;
    goods::LoadBomRowsToGrid(*grdPage, head);
    const bool changed = grdPage->Rows() != before
        || (grdPage->Rows() > grdPage->FixedRows() && goods::RowMtl(*grdPage, grdPage->FixedRows()) != was);
    // The totals are worked out in any case, but the bill is marked as changed only if the row
    // count or the first line's object differs.
    CalcOrderMtlPrice();
    if (changed) {
        RefreshRowNo(*grdPage);
        mState.changed = true;
    }
}

void OrderLines::ReplaceMtl(const QVariant& mtl)
{
    const auto src = goods::MtlFromArg(mtl);
    if (!src)
        return;
    std::shared_ptr<clsMtl> m = lines::CopyLine(*src);
    const int row = currentDataRow();
    if (row < 0) {
        msgbox::Warn(QStringLiteral("没有可供替换的行！"), mHost.window());
        return;
    }
    // The price comes afresh from the new goods, as cost when outType is 1 and else as the sale
    // price, not from the line being replaced.
    m->SetOriginPrice(mState.outType == 1 ? goods::CostAsPrice(*m) : m->SalePrice);
    m->IsSaved = false;
    goods::UpdateMtlToGrid(*grdPage, m, row, true);
    linesChanged();
}

void OrderLines::PickGoods(const QString& code)
{
    if (!isGoods())
        return;
    const std::shared_ptr<clsMtl> m = goods::GetMtlFromDBByCode(code, mState.businessType);
    if (!m || m->Code.isEmpty())
        return;
    if (m->MtlType == 1 || m->MtlType == 2) {
        // A service waits for its technician, a room fee for its room: each
        // is picked from its list and comes back through InsertMtlEx.
        mPick = m->MtlType == 1 ? QStringLiteral("js") : QStringLiteral("fj");
        // The goods wait here while the list is open; mPick tells InsertMtlEx which list the
        // answer comes from.
        mPickMtl = m->Clone();
        if (m->MtlType == 1)
            forms::ShowTechnicianPicker(mHost.window());
        else
            forms::ShowRoomPicker(mHost.window());
        return;
    }
    // Goods of other kinds go in at once with quantity 1, on a row of their own even when the same
    // code is already listed.
    m->SetAmount(1);
    InsertMtl(goods::MtlArg(m), true);
}

void OrderLines::InsertMtlEx(const QString& code, const QString& name, const QVariant& parm)
{
    const QString pick = mPick.toLower();
    if (pick != QLatin1String("js") && pick != QLatin1String("fj"))
        return;
    // Each answer works on a fresh clone, so the waiting goods stay unchanged if another
    // technician or room is picked afterwards.
    std::shared_ptr<clsMtl> m = mPickMtl ? std::shared_ptr<clsMtl>(mPickMtl->Clone()) : std::make_shared<clsMtl>();
    m->SetAmount(1);
    if (pick == QLatin1String("js")) {
        m->CodeEx = code;
        m->OrderNo = parm.toInt();
        m->CusText2 = name;
        InsertMtl(goods::MtlArg(m), true);
        // The room shows who serves it and until when.
        const QDateTime leave = QDateTime::fromString(m->XQDate, Qt::ISODate);
        // A leaving time that is missing or not in ISO form gives an empty text after the caption
        // instead of a wrong time.
        const QString until = leave.isValid() ? leave.toString(QStringLiteral("hh:mm")) : QString();
        setHeadText(QStringLiteral("Remark"), QStringLiteral("技师:") + m->CodeEx + QStringLiteral("预离:") + until);
        setHeadText(QStringLiteral("YDLKDate"), m->XQDate);
        return;
    }
    m->Code = code;
    m->Name = QStringLiteral("房间费");
    // Marks the line as a room, which readAgioFlag needs to allow its discount in hotel mode.
    m->IsRoom = 1;
    m->MtlType = 2;
    m->HourJF = 1;
    {
        dlgInput box(mHost.window());
        // If the box is cancelled or cannot be set up, the rate type of the cloned goods stays and
        // the room line is still added.
        if (box.Init(4)) {
            box.exec();
            if (box.mRet == 1)
                m->RateType = box.cmbEdit->currentData().toInt();
        }
    }
    InsertMtl(goods::MtlArg(m), true);
}

// --- Adding and deleting lines -------------------------------------------------------------

void OrderLines::ProcAddDelLine(int operation)
{
    if (isMoney())
        ProcAddDelFee(operation);
    else if (isGoods() || mState.lineKind == 4)  // voucher rows are added and deleted as goods rows
        ProcAddDelMtl(operation);
}

// Operation 2 adds an empty line and 4 deletes the selected ones; other values do nothing.
void OrderLines::ProcAddDelMtl(int operation)
{
    if (IsInvalidOperMsg(mState.msgId, operation))
        return;
    if (operation == 2) {
        const int row = GridAddRow(grdPage, true);
        if (row < grdPage->FixedRows())
            return;
        auto m = std::make_shared<clsMtl>();
        // An empty line starts with the head's discount, so goods entered on it later begin from
        // that ratio.
        m->SetAgio(headAgio());
        goods::UpdateMtlToGrid(*grdPage, m, row, false);
        RefreshRowNo(*grdPage);
        UpdateSumGrid(*grdPage, *grdSum);
        mState.changed = true;
        return;
    }
    if (operation != 4)
        return;
    if (mState.orderType > 2000) {
        // For order types above 2000 one stored line in the selection stops the whole deletion. It
        // is deselected, so after the message the remaining selection can be tried again.
        for (int i = grdPage->SelectedRows() - 1; i >= 0; --i) {
            const int r = grdPage->SelectedRow(i);
            const auto m = goods::RowMtl(*grdPage, r);
            if (m && m->IsSaved) {
                msgbox::Warn(QStringLiteral("已经保存的消费信息不能删除，请选择消费退单！"), mHost.window());
                grdPage->SetIsSelected(r, false);
                return;
            }
        }
    }
    // Lines without goods (voucher lines without any entry) hold nothing to
    // lose: they go without the question.
    bool empty = true;
    for (int i = 0; i < grdPage->SelectedRows() && empty; ++i) {
        const int r = grdPage->SelectedRow(i);
        if (mState.lineKind == 4) {
            // The ID column does not count as an entry, so a voucher row with nothing but an ID is
            // still empty. Both loops end at the first entry found.
            for (int c = 1; c < grdPage->Cols() && empty; ++c)
                empty = grdPage->ColKey(c) == QLatin1String("ID") || grdPage->TextMatrix(r, c).trimmed().isEmpty();
        } else {
            const auto m = goods::RowMtl(*grdPage, r);
            empty = !m || m->Code.trimmed().isEmpty();
        }
    }
    // The last argument asks for the confirmation, which is needed once any selected line holds
    // something.
    if (GridDelSelRows(*grdPage, {}, 0, !empty))
        linesChanged();
    RefreshRowNo(*grdPage);
    UpdateSumGrid(*grdPage, *grdSum);
}

void OrderLines::ProcAddDelFee(int operation)
{
    if (IsInvalidOperMsg(mState.msgId, operation))
        return;
    if (operation == 2) {
        const int row = GridAddRow(grdPage, true);
        if (row < grdPage->FixedRows())
            return;
        auto f = std::make_shared<clsFee>();
        // Reading the new row back gives the object whatever the cells already hold, so the two
        // start out equal.
        GetFeeFromGridByRow(*grdPage, row, *f);
        grdPage->SetRowObject(row, f);
        RefreshRowNo(*grdPage);
        mState.changed = true;
        return;
    }
    if (operation == 4 && GridDelSelRows(*grdPage))
        feesChanged();
    RefreshRowNo(*grdPage);
}

void OrderLines::GetFeeFromGridByRow(const grid::Grid& grid, int row, clsFee& fee) const
{
    // Only members whose column is in the grid are written; the others keep their values, which is
    // why LoadProp can fill them beforehand. Keys must match in spelling and case.
    for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
        const QString key = grid.ColKey(c);
        const QString text = grid.TextMatrix(row, c);
        if (key == QLatin1String("BillCode"))
            fee.BillCode = text;
        else if (key == QLatin1String("RelBillCode"))
            fee.RelBillCode = text;
        else if (key == QLatin1String("RelBillDate"))
            fee.RelBillDate = text;
        else if (key == QLatin1String("RelTotalPrice"))
            fee.RelTotalPrice = LeadingNumber(text);
        else if (key == QLatin1String("YSFMoney"))
            fee.YSFMoney = LeadingNumber(text);
        else if (key == QLatin1String("YTMoney"))
            fee.YTMoney = LeadingNumber(text);
        else if (key == QLatin1String("WSFMoney"))
            fee.WSFMoney = LeadingNumber(text);
        else if (key == QLatin1String("BCSFMoney"))
            fee.BCSFMoney = LeadingNumber(text);
        else if (key == QLatin1String("Remark"))
            fee.Remark = text;
        else if (key == QLatin1String("FeeType"))
            fee.FeeType = text;
        else if (key == QLatin1String("FeeName"))
            fee.FeeName = text;
    }
}

// --- Head values on lines ----------------------------------------------------------------

void OrderLines::UpdateMtlAgio(clsMtl& mtl, double dAgio, const QString& strAgioList) const
{
    // dAgio applies when the list has no usable entry for the line's goods group.
    mtl.SetAgio(lines::AgioFromList(mtl.GroupName, dAgio, strAgioList));
}

void OrderLines::UpdateAllMtlByField(const QString& field, const QVariant& value)
{
    if (grdPage->ColIndex(field) < 1)
        return;
    double v = LeadingNumber(value.toString());
    // An empty or zero discount means none; used as it is, it would bring the prices down to 0.
    if (field == QLatin1String("Agio") && v == 0)
        v = 1;
    if (isGoods()) {
        for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r) {
            auto m = rowMtl(r);
            if (!m)
                continue;
            if (field == QLatin1String("Cess")) {
                m->Cess = v;
            } else if (field == QLatin1String("Agio")) {
                readAgioFlag(*m);
                // Lines that may not be discounted keep their ratio. For the rest the head's value
                // is set first, and an entry for their group in the head's Remark then takes
                // precedence.
                if (m->AgioFlag == 1) {
                    m->SetAgio(v);
                    if (mState.order)
                        UpdateMtlAgio(*m, v, mState.order->Remark);
                }
            } else if (field == QLatin1String("Amount")) {
                // The value is a factor and not the new quantity: a line of 3 with the value 2
                // becomes 6, so a second call multiplies again.
                m->SetAmount(v * m->Amount());
            }
            m->IsSaved = false;
            goods::UpdateTailGridByRow(*grdPage, r);
        }
        mState.changed = true;
    } else if (mState.lineKind == 3) {
        // Room lines are held by the host, so the value is passed on to it.
        mHost.RoomsTakeField(field, v);
        mState.changed = true;
    }
    CalcOrderMtlPrice();
}

void OrderLines::SetLinesMoneyType(const QString& currency)
{
    if (!isGoods())
        return;
    const int col = grdPage->ColIndex(QStringLiteral("MoneyType"));
    for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r) {
        // CollectLines reads the object and the user sees the cell, so both are set; the object
        // gets the currency even when the grid has no such column.
        if (auto m = rowMtl(r))
            m->MoneyType = currency;
        if (col > 0)
            grdPage->SetTextMatrix(r, col, currency);
    }
}

void OrderLines::ProcBacthEdit(const QString& key)
{
    if (grdPage->SelectedRows() < 1 || currentDataRow() < 0) {
        msgbox::Warn(QStringLiteral("请选择要打折的数据行！"), mHost.window());
        grdPage->setFocus();
        return;
    }
    if (key != QLatin1String("Agio"))
        return;
    // Without an askText function the answer is empty, which is treated like a cancelled question.
    const QString answer = askText ? askText(QStringLiteral("请输入打折比例！"), QStringLiteral("打折比例"),
                                             QStringLiteral("1"))
                                   : QString();
    if (answer.trimmed().isEmpty())
        return;
    const std::optional<double> ratio = TypedNumberOrTell(answer, lines::DiscountRule(), mHost.window());
    // A ratio of 0 leaves the lines as they are instead of making the goods free.
    if (!ratio || *ratio <= 0)
        return;
    for (int r : SelectedRowList(*grdPage)) {
        auto m = rowMtl(r);
        if (!m)
            continue;
        m->SetAgio(*ratio);
        m->IsSaved = false;
        goods::UpdateMtlToGrid(*grdPage, m, r, true);
    }
    linesChanged();
}

// --- Batch numbers -------------------------------------------------------------------------

void OrderLines::ProcAutoPiHao()
{
    if (!mState.order)
        return;
    // The bill's own numbers are left out of the search, since its lines are all numbered anew
    // below.
    auto rs = conn().OpenRecordset(
        QStringLiteral("Select Distinct PiHao From v_cjIO Where OrderType=? And BillCode<>? And PiHao Is Not Null"),
        {mState.orderType, mState.order->Code});
    if (!rs) {
        WriteErrLog(this, QStringLiteral("ProcAutoPiHao"), {}, conn().LastErrorText());
        return;
    }
    QStringList numbers;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        numbers << rs->Text(0);
    qint64 n = lines::GreatestBatchNumber(numbers);
    const int c = grdPage->ColIndex(QStringLiteral("PiHao"));
    for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r) {
        auto m = rowMtl(r);
        if (!m)
            break;
        // Counts on from the greatest number found: after 41 the lines get "00000042", "00000043"
        // and so on, replacing any number they had. With no number found the first line gets
        // "00000001".
        m->PiHao = lines::BatchNumberText(++n);
        m->IsSaved = false;
        if (c > 0)
            grdPage->SetTextMatrix(r, c, m->PiHao);
    }
    mState.changed = true;
}

}  // namespace bills
