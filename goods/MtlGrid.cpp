/*
 * Moves goods lines between clsMtl objects and grid rows, in both directions. A filled row holds
 * the shared line itself as its row object, and its cells are only texts made from it. Columns are
 * found by key through the tables rowKeys and tailKeys, so a grid shows just the columns it has.
 * writeRow stores the line and its plain cells; UpdateTailGridByRow then reads the line back from
 * the row for the computed totals, so it must come second. UpdateGridRowToMtl and
 * UpdateGridRowToMtlEx carry typed cells back: the first passes over missing columns, the second
 * stops at one.
 */
#include "goods/MtlGrid.h"

#include "foundation/ErrorLog.h"
#include "foundation/NumberText.h"
#include "foundation/Percent.h"
#include "grids/GridLoad.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "startup/ParmSet.h"
#include "startup/Services.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace goods {

namespace {

const QString kModule = QStringLiteral("mdlMtl");

QString wholeText(int v)
{
    return QString::number(v);
}

QString numText(double v)
{
    return GeneralNumberText(v);
}

using Getter = QString (*)(const clsMtl&);

struct CellKey {
    const char* key;
    Getter text;
};

// The goods columns a row shows, in the order they are written.
const std::vector<CellKey>& rowKeys()
{
    // Built once and never changed, so rowColumns can hand out positions in this list instead of
    // keys. CLCode and CLName repeat the text of Code and Name for grids that use those column
    // keys.
    static const std::vector<CellKey> keys{
        {"ID", [](const clsMtl& m) { return wholeText(m.ID); }},
        {"Code", [](const clsMtl& m) { return m.Code; }},
        {"CodeEx", [](const clsMtl& m) { return m.CodeEx; }},
        {"BarCode", [](const clsMtl& m) { return m.BarCode; }},
        {"Color", [](const clsMtl& m) { return m.Color; }},
        {"SizeEx", [](const clsMtl& m) { return m.SizeEx; }},
        {"PinPai", [](const clsMtl& m) { return m.PinPai; }},
        {"PiHao", [](const clsMtl& m) { return m.PiHao; }},
        {"FCode", [](const clsMtl& m) { return m.FCode; }},
        {"PosCode", [](const clsMtl& m) { return m.PosCode; }},
        {"EmpMan", [](const clsMtl& m) { return m.EmpMan; }},
        {"MoneyType", [](const clsMtl& m) { return m.MoneyType; }},
        {"SName", [](const clsMtl& m) { return m.sName; }},
        {"Name", [](const clsMtl& m) { return m.Name; }},
        {"CLCode", [](const clsMtl& m) { return m.Code; }},
        {"CLName", [](const clsMtl& m) { return m.Name; }},
        {"GroupName", [](const clsMtl& m) { return m.GroupName; }},
        {"ProductArea", [](const clsMtl& m) { return m.ProductArea; }},
        {"Unit", [](const clsMtl& m) { return m.Unit; }},
        {"XHType", [](const clsMtl& m) { return m.XHType; }},
        {"MtlType", [](const clsMtl& m) { return wholeText(m.MtlType); }},
        {"Amount", [](const clsMtl& m) { return numText(m.Amount()); }},
        {"AmountExec", [](const clsMtl& m) { return numText(m.AmountExec); }},
        {"PDAmount", [](const clsMtl& m) { return numText(m.PDAmount); }},
        // The book quantity of a stocktaking line: counted less the difference.
        {"QMAmount", [](const clsMtl& m) { return numText(m.PDAmount - m.Amount()); }},
        {"OriginPrice", [](const clsMtl& m) { return numText(m.OriginPrice()); }},
        {"CJPrice", [](const clsMtl& m) { return numText(m.CJPrice()); }},
        {"RateType", [](const clsMtl& m) { return wholeText(m.RateType); }},
        {"Price", [](const clsMtl& m) { return numText(m.Price()); }},
        {"Price1", [](const clsMtl& m) { return numText(m.Price1); }},
        {"Price2", [](const clsMtl& m) { return numText(m.Price2); }},
        {"Agio", [](const clsMtl& m) { return numText(m.Agio()); }},
        {"AgioFlag", [](const clsMtl& m) { return wholeText(m.AgioFlag); }},
        {"CostPrice", [](const clsMtl& m) { return numText(m.CostPrice); }},
        {"BuyPrice", [](const clsMtl& m) { return numText(m.BuyPrice); }},
        {"SalePrice", [](const clsMtl& m) { return numText(m.SalePrice); }},
        {"JF", [](const clsMtl& m) { return numText(m.JF); }},
        {"Remark", [](const clsMtl& m) { return m.Remark; }},
        {"Memos", [](const clsMtl& m) { return m.Memos; }},
        {"UseDate", [](const clsMtl& m) { return wholeText(m.UseDate); }},
        {"XFDate", [](const clsMtl& m) { return m.XFDate; }},
        {"ColorGroupID", [](const clsMtl& m) { return wholeText(m.ColorGroupID); }},
        {"SizeGroupID", [](const clsMtl& m) { return wholeText(m.SizeGroupID); }},
        {"JS", [](const clsMtl& m) { return numText(m.JS); }},
        {"PerJS", [](const clsMtl& m) {
             // PerJS turns a JS of 0 into 1; the grid only shows it.
             if (m.MtlType == 7)
                 return QStringLiteral("0");
             // A JS of 0 counts as 1, which avoids dividing by zero without storing anything in
             // the line: an Amount of 12 gives 12 for JS 0 and 3 for JS 4.
             return numText(m.Amount() / (m.JS == 0 ? 1 : m.JS));
         }},
        {"FZUnit", [](const clsMtl& m) { return m.FZUnit(); }},
        {"UBAmount", [](const clsMtl& m) { return numText(m.UBAmount()); }},
        {"UAmount1", [](const clsMtl& m) { return numText(m.UAmount1()); }},
        {"UAmount2", [](const clsMtl& m) { return numText(m.UAmount2()); }},
        {"CusVal1", [](const clsMtl& m) { return numText(m.CusVal1); }},
        {"CusVal2", [](const clsMtl& m) { return numText(m.CusVal2); }},
        {"CusVal3", [](const clsMtl& m) { return numText(m.CusVal3); }},
        {"CusText1", [](const clsMtl& m) { return m.CusText1; }},
        {"CusText2", [](const clsMtl& m) { return m.CusText2; }},
        {"CusText3", [](const clsMtl& m) { return m.CusText3; }},
        {"CusText4", [](const clsMtl& m) { return m.CusText4; }},
        {"CusText5", [](const clsMtl& m) { return m.CusText5; }},
        {"XQDate", [](const clsMtl& m) { return m.XQDate; }},
        {"SJJHDate", [](const clsMtl& m) { return m.SJJHDate; }},
        {"RelBillCode", [](const clsMtl& m) { return m.RelBillCode; }},
        {"RelBillDate", [](const clsMtl& m) { return m.RelBillDate; }},
        {"RelOrderType", [](const clsMtl& m) { return wholeText(m.RelOrderType); }},
    };
    return keys;
}

// The grid columns of the row keys: (column, key index), column 0 never.
std::vector<std::pair<int, int>> rowColumns(const grid::Grid& grid)
{
    // The keys are looked up once and the result is reused for every row of a load. It holds only
    // as long as the grid's columns stay in place.
    std::vector<std::pair<int, int>> cols;
    const auto& keys = rowKeys();
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        const int c = grid.ColIndex(QString::fromLatin1(keys[i].key));
        if (c > 0)
            cols.emplace_back(c, i);
    }
    return cols;
}

QColor buttonShadow()
{
    if (qApp)
        return QApplication::palette().color(QPalette::Dark);
    return QColor(160, 160, 160);
}

bool writeRow(grid::Grid& grid, const std::shared_ptr<clsMtl>& mtl, int row,
              const std::vector<std::pair<int, int>>& cols)
{
    if (!mtl)
        return false;
    // The row keeps a share of the caller's line, so a change made through RowMtl is a change to
    // that same object, while the cells keep their old text until they are written again.
    grid.SetRowObject(row, mtl);
    grid.SetTextMatrix(row, 0, QString::number(row - grid.FixedRows() + 1));
    const auto& keys = rowKeys();
    for (const auto& [c, k] : cols)
        grid.SetTextMatrix(row, c, keys[k].text(*mtl));
    // The order of the three tests decides the colour, as a later one paints over an earlier one.
    // An unsaved line with a negative amount ends up in the shadow colour in columns 0 to 3, and
    // an EditFlag of 1 covers the whole row whatever came before.
    if (!mtl->IsSaved)
        grid.SetCellBackColor(row, 0, row, 3, NewLineColor());
    if (mtl->TDFlag != 0 || mtl->Amount() < 0)
        grid.SetCellBackColor(row, 0, row, 3, buttonShadow());
    if (mtl->EditFlag == 1)
        grid.SetCellBackColor(row, 0, row, grid.Cols() - 1, NewLineColor());
    return true;
}

// A total column and how it is computed. The line is not const here, because a reader may
// recalculate it first, as the one for UBAmount does.
struct TailKey {
    const char* key;
    std::function<double(clsMtl&)> value;
};

const std::vector<TailKey>& tailKeys()
{
    static const std::vector<TailKey> keys{
        {"Amount", [](clsMtl& m) { return m.Amount(); }},
        {"UBAmount",
         [](clsMtl& m) {
             // Runs only for a grid that has a UBAmount column. The list is walked in order, so
             // the entries below, UAmount1 and UAmount2 among them, are read from the line after
             // this recalculation.
             m.IsNeedCalcUnit = true;
             m.CalcFJAmount();
             return m.UBAmount();
         }},
        {"UAmount1", [](clsMtl& m) { return m.UAmount1(); }},
        {"UAmount2", [](clsMtl& m) { return m.UAmount2(); }},
        {"UPrice1", [](clsMtl& m) { return m.UPrice1(); }},
        {"Agio", [](clsMtl& m) { return m.Agio(); }},
        {"Cess", [](clsMtl& m) { return m.Cess; }},
        {"OriginPrice", [](clsMtl& m) { return m.OriginPrice(); }},
        {"CostPrice", [](clsMtl& m) { return m.CostPrice; }},
        {"CJPrice", [](clsMtl& m) { return m.CJPrice(); }},
        {"Price", [](clsMtl& m) { return RoundHalfEven(m.Price(), 4); }},
        {"SumCess", [](clsMtl& m) { return RoundHalfEven(m.SumCess(), gMoneyLen); }},
        {"SumP", [](clsMtl& m) { return ShownSumP(m, gMoneyLen); }},
        {"SumJF", [](clsMtl& m) { return m.SumJF(); }},
        {"SumYH", [](clsMtl& m) { return m.SumYH(); }},
        {"SumHK", [](clsMtl& m) { return m.SumHK(); }},
        {"SumPEx", [](clsMtl& m) { return m.SumPEx(); }},
        {"SumLR", [](clsMtl& m) { return m.SumLR(); }},
        {"SumLRRate", [](clsMtl& m) { return m.SumLRRate(); }},
        {"SumCost", [](clsMtl& m) { return m.SumCost(); }},
    };
    return keys;
}

// A cell read as a number.
double cellNumber(const grid::Grid& grid, int row, int col)
{
    return LeadingNumber(grid.TextMatrix(row, col));
}

// Whether a number typed into a cell differs from what the line shows there.
bool differs(double cell, double shown)
{
    // The tolerance grows with the value, so digits lost on the way through the cell's text do not
    // count as typing: 1e-9 for shown values up to 1, 0.000002 for 2000.
    return std::fabs(cell - shown) > 1e-9 * std::max(1.0, std::fabs(shown));
}

}  // namespace

QColor NewLineColor()
{
    return QColor(128, 228, 58);
}

std::shared_ptr<clsMtl> RowMtl(const grid::Grid& grid, int row)
{
    return grid.RowObject<clsMtl>(row);
}

bool UpdateMtlToGrid(grid::Grid& grid, const std::shared_ptr<clsMtl>& mtl, int row, bool totals)
{
    if (!writeRow(grid, mtl, row, rowColumns(grid)))
        return false;
    // Works on the line that writeRow has just stored in the row. Keys in both lists, such as
    // Amount and Price, are written twice and keep the tail version, which for Price is rounded to
    // 4 places.
    if (totals)
        UpdateTailGridByRow(grid, row);
    return true;
}

double ShownNumber(double value)
{
    // Goes through the text a cell would hold and back, so the result equals what cellNumber reads
    // from such a cell.
    return LeadingNumber(GeneralNumberText(value));
}

double ShownSumP(const clsMtl& mtl, int moneyLen)
{
    return ShownNumber(RoundHalfEven(mtl.SumP(), moneyLen));
}

void UpdateTailGridByRow(grid::Grid& grid, int row)
{
    const auto mtl = RowMtl(grid, row);
    if (!mtl) {
        WriteErrLog(kModule, QStringLiteral("UpdateTailGridByRow"), QString::number(row),
                    QStringLiteral("行中没有商品"));
        return;
    }
    for (const TailKey& k : tailKeys()) {
        const int c = grid.ColIndex(QString::fromLatin1(k.key));
        if (c > 0)
            grid.SetTextMatrix(row, c, GeneralNumberText(k.value(*mtl)));
    }
}

bool LoadMtlRsToGrid(grid::Grid& grid, db::Connection& conn, const QString& sql, const QVariantList& params)
{
    startup::SetProgressOn(QStringLiteral("正在加载分部分项数据到网格"));
    // Drops the data rows before the query runs, so a failed or empty read leaves none of the
    // previous lines behind.
    grid.SetRows(grid.FixedRows());
    grid.SetRedraw(false);
    // Every return after this point has to go through here, or the grid would stay without redraw
    // and the progress display on.
    const auto finish = [&](bool result) {
        grid.SetRedraw(true);
        startup::SetProgressOff();
        return result;
    };
    auto rs = conn.OpenRecordset(sql, params);
    if (!rs) {
        WriteErrLog(kModule, QStringLiteral("LoadMtlRsToGrid"), sql, conn.LastErrorText());
        finish(false);
        TellReadFailed(grid, &conn);
        return false;
    }
    // No rows also answers false, so the result alone does not tell an empty list from a failed
    // read; only the failure is logged and told.
    if (rs->RecordCount() < 1)
        return finish(false);
    const int total = rs->RecordCount();
    const auto cols = rowColumns(grid);
    const int fixed = grid.FixedRows();
    grid.SetRows(fixed + total);
    int lastPercent = -1;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const int r = fixed + rs->AbsolutePosition();
        auto mtl = std::make_shared<clsMtl>();
        mtl->Serial(true, *rs);
        // Has to be set before writeRow, which would otherwise colour every loaded line as a new
        // one. Columns found only in tailKeys, such as SumP, are not written here and need
        // UpdateTailGridByRow.
        mtl->IsSaved = true;
        writeRow(grid, mtl, r, cols);
        const int percent = PercentOf(r, total);
        if (percent != lastPercent) {
            startup::SetProgressValue(percent);
            lastPercent = percent;
        }
    }
    if (grid.FixedRows() < grid.Rows()) {
        grid.SetRow(grid.FixedRows());
        grid.ShowCell(grid.Row(), grid.Col());
    }
    return finish(true);
}

bool LoadMtlGridPaged(grid::Grid& grid, db::Connection& conn, const QString& table, const QString& where,
                      const QVariantList& params, const QString& orderBy, std::function<db::Connection*()> current)
{
    PagedList list{table, QStringLiteral("ID"), where, params, orderBy};
    list.everyColumn = true;
    // The columns are captured by value at this moment, so the callback can outlive this call;
    // rows written later still go by the column order of now.
    list.writeRow = [cols = rowColumns(grid)](grid::Grid& g, db::Recordset& rs, int row) {
        auto mtl = std::make_shared<clsMtl>();
        mtl->Serial(true, rs);
        mtl->IsSaved = true;
        writeRow(g, mtl, row, cols);
    };
    list.connection = std::move(current);
    if (!LoadGridPaged(grid, conn, list, 0, false) || grid.Rows() <= grid.FixedRows())
        return false;
    grid.SetRow(grid.FixedRows());
    grid.ShowCell(grid.Row(), grid.Col());
    return true;
}

void UpdateGridRowToMtl(const grid::Grid& grid, int row, clsMtl& mtl)
{
    if (row < 0 || row >= grid.Rows()) {
        WriteErrLog(kModule, QStringLiteral("UpdateGridRowToMtl"), QString::number(row), QStringLiteral("行号无效"));
        return;
    }
    const auto col = [&](const char* key) { return grid.ColIndex(QString::fromLatin1(key)); };
    const auto text = [&](int c) { return grid.TextMatrix(row, c); };
    // Shared by the three readers below: once it is set, they all do nothing. What was read before
    // stays in the line, so a stop leaves the line partly updated.
    bool stopped = false;
    // A whole-number cell outside 32 bits ends the reading.
    const auto whole = [&](const char* key, int& member, bool onlyPositive = false) {
        const int c = col(key);
        if (stopped || c <= 0)
            return;
        const double v = cellNumber(grid, row, c);
        // Used for ID: a cell of 0 or less keeps the line's own number, and the form !(v > 0)
        // turns away NaN as well.
        if (onlyPositive && !(v > 0))
            return;
        const auto w = RoundToInt32(v);
        if (!w) {
            WriteErrLog(kModule, QStringLiteral("UpdateGridRowToMtl"), QString::number(row),
                        QStringLiteral("数值超出范围: ") + QString::fromLatin1(key));
            stopped = true;
            return;
        }
        member = *w;
    };
    const auto str = [&](const char* key, QString& member) {
        const int c = col(key);
        if (!stopped && c > 0)
            member = text(c);
    };
    const auto num = [&](const char* key, double& member) {
        const int c = col(key);
        if (!stopped && c > 0)
            member = cellNumber(grid, row, c);
    };

    // What the row showed of the line's prices, to tell which price cells were typed into.
    const double shownOrigin = mtl.OriginPrice();
    // All four are taken before any setter runs, since setting one price may move the others and
    // the comparison would then no longer be with what the row showed.
    const double shownAgio = mtl.Agio();
    const double shownDeal = mtl.CJPrice();
    const double shownPrice = mtl.Price();

    whole("ID", mtl.ID, true);
    str("Code", mtl.Code);
    whole("OrderNo", mtl.OrderNo);
    // Where a grid has both columns of a pair, the later read wins: CLCode over Code, but Name
    // over CLName.
    str("CLName", mtl.Name);
    str("CLCode", mtl.Code);
    str("CodeEx", mtl.CodeEx);
    str("BarCode", mtl.BarCode);
    str("Color", mtl.Color);
    str("SizeEx", mtl.SizeEx);
    str("PinPai", mtl.PinPai);
    str("PiHao", mtl.PiHao);
    str("FCode", mtl.FCode);
    str("PosCode", mtl.PosCode);
    str("EmpMan", mtl.EmpMan);
    str("MoneyType", mtl.MoneyType);
    str("SName", mtl.sName);
    str("Name", mtl.Name);
    // The price and amount code below does not look at `stopped`, so this return keeps it from
    // running on a half-read row.
    if (stopped)
        return;
    // The grid row replaces whatever the OrderNo cell gave; with one fixed row the first line gets
    // 1.
    mtl.OrderNo = row;
    num("CostPrice", mtl.CostPrice);
    num("Price1", mtl.Price1);
    num("Price2", mtl.Price2);
    num("Cess", mtl.Cess);

    // Prices: only cells that differ from the line go back, each through its
    // setter; the deal price last, so that a stale discount cannot undo it.
    // The price shown under "Price" is the line's sale price. Where it was
    // changed it is the price the person typed (the bill grids' 单价, 进价 and
    // 实售价 are this column), so it also goes to the line's price.
    num("Price", mtl.SalePrice);
    const int cOrigin = col("OriginPrice");
    const int cAgio = col("Agio");
    const int cPrice = col("Price");
    const int cDeal = col("CJPrice");
    // Only a typed cell reaches its setter. If 120 is typed over a price of 100, the other cells
    // still match the values taken above and are left alone, so their old contents cannot
    // overwrite what this setter works out.
    if (cOrigin > 0 && differs(cellNumber(grid, row, cOrigin), shownOrigin))
        mtl.SetOriginPrice(cellNumber(grid, row, cOrigin));
    if (cAgio > 0 && differs(cellNumber(grid, row, cAgio), shownAgio))
        mtl.SetAgio(cellNumber(grid, row, cAgio));
    if (cPrice > 0) {
        const double p = cellNumber(grid, row, cPrice);
        // The cell may hold the exact price or the one UpdateTailGridByRow rounds to 4 places, and
        // neither counts as typed. A price of 3.33333 shown as 3.3333 differs by 0.00003, far
        // above the tolerance, and only the second comparison recognises it.
        if (differs(p, shownPrice) && differs(p, RoundHalfEven(shownPrice, 4)))
            mtl.UpdatePrice(p);
    }
    if (cDeal > 0 && differs(cellNumber(grid, row, cDeal), shownDeal))
        mtl.SetCJPrice(cellNumber(grid, row, cDeal));

    if (const int c = col("Amount"); c > 0)
        mtl.SetAmount(cellNumber(grid, row, c));
    num("JS", mtl.JS);
    whole("AgioFlag", mtl.AgioFlag);
    num("JF", mtl.JF);
    str("XHType", mtl.XHType);
    str("Unit", mtl.Unit);
    str("ProductArea", mtl.ProductArea);
    str("Remark", mtl.Remark);
    str("Memos", mtl.Memos);
    whole("UseDate", mtl.UseDate);
    num("CusVal1", mtl.CusVal1);
    num("CusVal2", mtl.CusVal2);
    num("CusVal3", mtl.CusVal3);
    str("CusText1", mtl.CusText1);
    str("CusText2", mtl.CusText2);
    str("CusText3", mtl.CusText3);
    str("CusText4", mtl.CusText4);
    str("CusText5", mtl.CusText5);
    str("SJJHDate", mtl.SJJHDate);
    str("XQDate", mtl.XQDate);
}

// The strict counterpart of UpdateGridRowToMtl: the first missing column ends it with a log entry
// and false, and members set up to then keep their new values. Prices go to their setters
// unconditionally, without asking whether the cell was changed.
bool UpdateGridRowToMtlEx(const grid::Grid& grid, int row, clsMtl& mtl)
{
    QString missing;
    const auto col = [&](const char* key) {
        const int c = grid.ColIndex(QString::fromLatin1(key));
        // Keeps the first missing key for the log. Only a negative column counts as missing, so
        // column 0 is accepted here, other than in UpdateGridRowToMtl.
        if (c < 0 && missing.isEmpty())
            missing = QString::fromLatin1(key);
        return c;
    };
    const auto fail = [&]() {
        WriteErrLog(kModule, QStringLiteral("UpdateGridRowToMtlEx"), QString::number(row),
                    QStringLiteral("缺少列 ") + missing);
        return false;
    };
    if (row < 0 || row >= grid.Rows()) {
        missing = QStringLiteral("(行号无效)");
        return fail();
    }
    const auto text = [&](const char* key, QString& member) {
        const int c = col(key);
        if (c >= 0)
            member = grid.TextMatrix(row, c);
        return c >= 0;
    };
    const auto number = [&](const char* key) -> std::optional<double> {
        const int c = col(key);
        if (c < 0)
            return std::nullopt;
        return cellNumber(grid, row, c);
    };
    if (!text("Code", mtl.Code) || !text("Name", mtl.Name))
        return fail();
    mtl.OrderNo = row;
    auto v = number("CostPrice");
    if (!v)
        return fail();
    mtl.CostPrice = *v;
    if (!(v = number("OriginPrice")))
        return fail();
    mtl.SetOriginPrice(*v);
    if (!(v = number("CJPrice")))
        return fail();
    mtl.SetCJPrice(*v);
    if (!(v = number("Cess")))
        return fail();
    mtl.Cess = *v;
    if (!(v = number("Amount")))
        return fail();
    mtl.SetAmount(*v);
    if (!(v = number("Agio")))
        return fail();
    mtl.SetAgio(*v);
    if (!(v = number("JF")))
        return fail();
    mtl.JF = *v;
    if (!text("XHType", mtl.XHType) || !text("Unit", mtl.Unit) || !text("ProductArea", mtl.ProductArea))
        return fail();
    if (!(v = number("UseDate")))
        return fail();
    // The cell is read as a double, so it is rounded and checked against the int range before it
    // is stored; a value outside it fails like a missing column.
    const auto w = RoundToInt32(*v);
    if (!w) {
        missing = QStringLiteral("UseDate");
        return fail();
    }
    mtl.UseDate = *w;
    return true;
}

void EmptyRowProc(grid::Grid&, int) {}

}  // namespace goods
