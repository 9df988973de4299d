/*
 * Holds the arithmetic and checks behind the child-line grid as free functions that take
 * everything through their arguments and keep nothing between calls. Columns are looked up by key
 * on each use, and an index of 0 or less counts as missing, so a layout without the column skips
 * the write and reads 0. An edited amount or price flows through ValidateCell into SumP, which
 * SumOfLines later adds up. The movement check works on plain texts and needs no grid.
 */
#include "records/entry/ChildLines.h"

#include "foundation/NumberText.h"
#include "platform/grid/Grid.h"

#include <QStringList>
#include <memory>

namespace records::ChildLines {

namespace {

bool Is(const QString& key, const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

double Cell(const grid::Grid& grid, int row, int col) { return col > 0 ? LeadingNumber(grid.TextMatrix(row, col)) : 0; }

void Put(grid::Grid& grid, int row, const char* key, const QString& text)
{
    // Column 0 is refused together with missing keys, because WriteGoodsLine keeps the row number
    // there.
    if (const int col = grid.ColIndex(QString::fromLatin1(key)); col > 0)
        grid.SetTextMatrix(row, col, text);
}

}  // namespace

bool CellEditable(const QString& key, bool inspectionEdit)
{
    if (Is(key, "ZSCode") || Is(key, "JYCost"))
        return inspectionEdit;
    return true;
}

void ValidateCell(grid::Grid& grid, int row, int col, QString& text)
{
    const QString key = grid.ColKey(col);
    const bool amount = Is(key, "Amount");
    if (!amount && !Is(key, "Price"))
        return;
    const double value = LeadingNumber(text);
    text = GeneralNumberText(value);
    // The product takes the new value from the argument and only the other factor from the grid,
    // since the edited cell is not stored yet: Amount 3 typed beside a Price of 2.5 writes SumP
    // 7.5.
    const int other = grid.ColIndex(amount ? QStringLiteral("Price") : QStringLiteral("Amount"));
    const int sum = grid.ColIndex(QStringLiteral("SumP"));
    if (other > 0 && sum > 0)
        grid.SetTextMatrix(row, sum, GeneralNumberText(value * Cell(grid, row, other)));
}

int FindLine(const grid::Grid& grid, const QString& key, const QString& text)
{
    const int col = grid.ColIndex(key);
    if (col <= 0)
        return -1;
    // Fixed rows and subtotal rows are passed over, so a heading or group row with the same text
    // is not taken for a line.
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        if (!grid.IsSubtotal(r) && grid.TextMatrix(r, col).compare(text, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

void WriteGoodsLine(grid::Grid& grid, int row, const grids::GoodsItem& item)
{
    // The presence of CLCode decides for both keys, so a grid with CLCode but no CLName gets no
    // name.
    const bool lineKeys = grid.ColIndex(QStringLiteral("CLCode")) > 0;
    Put(grid, row, lineKeys ? "CLCode" : "Code", item.Code);
    Put(grid, row, lineKeys ? "CLName" : "Name", item.Name);
    Put(grid, row, "Unit", item.Unit);
    Put(grid, row, "XHType", item.XHType);
    Put(grid, row, "ProductArea", item.ProductArea);
    Put(grid, row, "BarCode", item.BarCode);
    Put(grid, row, "Amount", GeneralNumberText(item.Amount));
    Put(grid, row, "CostPrice", GeneralNumberText(item.CostPrice));
    Put(grid, row, "OriginPrice", GeneralNumberText(item.OriginPrice));
    Put(grid, row, "SalePrice", GeneralNumberText(item.SalePrice));
    Put(grid, row, "Price", GeneralNumberText(item.OriginPrice));
    Put(grid, row, "SumP", GeneralNumberText(item.OriginPrice * item.Amount));
    // Numbers count from the first data row: with one fixed row, grid row 3 shows 3. A grid
    // without fixed columns has no place for them.
    if (grid.FixedCols() > 0)
        grid.SetTextMatrix(row, 0, QString::number(row - grid.FixedRows() + 1));
    // The whole item stays with the row because the grid may lack columns for some of its fields;
    // GoodsLine hands this copy back.
    grid.SetRowObject(row, std::make_shared<grids::GoodsItem>(item));
}

std::optional<grids::GoodsItem> GoodsLine(const grid::Grid& grid, int row)
{
    if (auto kept = grid.RowObject<grids::GoodsItem>(row))
        return *kept;
    return std::nullopt;
}

double SumOfLines(const grid::Grid& grid)
{
    const int col = grid.ColIndex(QStringLiteral("SumP"));
    double sum = 0;
    if (col > 0)
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
            if (!grid.IsSubtotal(r))
                sum += Cell(grid, r, col);
    return sum;
}

QList<BarcodeEntry> BarcodeEntries(const QString& text, QString* bad)
{
    QList<BarcodeEntry> entries;
    // Splitting an empty text still yields one empty piece. The first comma divides code and
    // amount: "A01,3" gives A01 with 3, "B02" gives B02 with 1.
    for (const QString& entry : text.split(QStringLiteral("\r\n"))) {
        const int comma = entry.indexOf(QLatin1Char(','));
        if (comma < 0) {
            entries.append({entry, 1});
            continue;
        }
        const std::optional<double> amount = StrictNumber(entry.mid(comma + 1));
        if (!amount) {
            if (bad)
                *bad = entry;
            break;
        }
        entries.append({entry.left(comma), *amount});
    }
    return entries;
}

void CountLine(grid::Grid& grid, int row, double counted)
{
    // AmountEx is written before the book amount is subtracted from the same variable: 8 counted
    // against a book amount of 10 gives AmountDiff -2. Without an Amount column the difference
    // equals the count.
    Put(grid, row, "AmountEx", GeneralNumberText(counted));
    if (const int book = grid.ColIndex(QStringLiteral("Amount")); book > 0)
        counted -= Cell(grid, row, book);
    Put(grid, row, "AmountDiff", GeneralNumberText(counted));
}

QString OneAssetPerTransfer() { return QStringLiteral("部门之间调拨一次只能调拨一台设备！"); }

QString MovementRefusal(int layoutId, const QString& useState, const QString& address, const QString& ioType,
                        const QString& project, int transferType, int rows)
{
    const QString base = QStringLiteral("基地");
    const QString intact = QStringLiteral("完好");
    if (layoutId == 4051 && useState == QStringLiteral("已报废"))
        return QStringLiteral("该设备处于[") + useState + QStringLiteral("]状态，不能做设备需求引用计划！");
    if (layoutId == 6027) {
        // Place is tested before state, so an asset that is both away and not intact is refused
        // for its place. An empty address counts as the base when lending.
        if (ioType == QStringLiteral("借出") && address != base && !address.isEmpty())
            return QStringLiteral("该设备已经出库在项目[") + address + QStringLiteral("]使用，不能重复出库！");
        if (ioType == QStringLiteral("还入") && address == base)
            return QStringLiteral("该设备已经入库到基地，不能重复入库！");
        if (useState != intact)
            return QStringLiteral("该设备处于[") + useState
                   + QStringLiteral("]状态，不能进行出入库操作，只有在完好状态下才能进行出入库操作！");
    } else if (layoutId == 6073) {
        if (address != project)
            return QStringLiteral("所入库设备是在工程[") + address + QStringLiteral("]使用，不能入库[") + project
                   + QStringLiteral("] 工程！");
        if (address == base)
            return QStringLiteral("该设备已经入库到基地，不能重复入库！");
    } else if (layoutId == 6053) {
        if (address != base && !address.isEmpty())
            return QStringLiteral("该设备已经出库在项目[") + address + QStringLiteral("]使用，不能进行调拨！");
        if (useState != intact)
            return QStringLiteral("该设备处于[") + useState + QStringLiteral("]状态，不能进行调拨，只有在完好状态下才能调拨！");
        // Since the title row is counted, more than one row means the grid already holds an asset.
        if (transferType == 1 && rows > 1)
            return OneAssetPerTransfer();
    }
    return {};
}

}  // namespace records::ChildLines
