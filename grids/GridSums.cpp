#include "grids/GridSums.h"

#include "foundation/ErrorLog.h"
#include "foundation/NumberText.h"
#include "grids/GridFigures.h"
#include "grids/GridLoad.h"
#include "grids/GridSetup.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Recordset.h"
#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"

#include <QRegularExpression>

#include <vector>

namespace {

bool IsNumberCol(const grid::Grid& grid, int c)
{
    const int type = grid.ColDataType(c);
    return type == grid::DataType::Long || type == grid::DataType::Double;
}

bool IsPriceKey(const QString& lowerKey)
{
    return lowerKey == QLatin1String("price") || lowerKey == QLatin1String("agio")
        || lowerKey == QLatin1String("cjprice") || lowerKey == QLatin1String("originprice");
}

// Columns whose total is a ratio of other totals.
bool IsRatioKey(const QString& lowerKey)
{
    return lowerKey == QLatin1String("persumlr") || lowerKey == QLatin1String("peramount")
        || lowerKey == QLatin1String("persumprice") || lowerKey == QLatin1String("sumlrrate");
}

double CellNumber(const grid::Grid& grid, int row, int col)
{
    return grid::LeadingNumber(grid.TextMatrix(row, col));
}

// The sum rule of a column in the grid's definition; empty: the column is summed.
QString SumRuleOf(const grid::Grid& grid, int col)
{
    const clsGridDisp* disp = FindGridDisp(GridTypeOf(grid));
    const clsGridCol* column = disp ? disp->Item(grid.ColKey(col)) : nullptr;
    return column ? column->SumRule : QString();
}

// A sum row's cell under a rule: another column's total ("A"), or the ratio
// of two of the row's totals ("A/B", "100*A/B"); empty for "none", a missing
// column or a total of 0.
QString RuleValue(const grid::Grid& grid, int row, const QString& rule)
{
    static const QRegularExpression ratio(
        QStringLiteral("^(?:(\\d+(?:\\.\\d+)?)\\s*\\*\\s*)?(\\w+)(?:\\s*/\\s*(\\w+))?$"));
    const QRegularExpressionMatch m = ratio.match(rule);
    if (!m.hasMatch() || rule == QLatin1String("none"))
        return {};
    const int part = grid.ColIndex(m.captured(2));
    if (m.captured(3).isEmpty())
        return part < 0 || !m.captured(1).isEmpty() ? QString() : GeneralNumberText(CellNumber(grid, row, part));
    const int base = grid.ColIndex(m.captured(3));
    if (part < 0 || base < 0 || CellNumber(grid, row, base) == 0)
        return {};
    const double factor = m.captured(1).isEmpty() ? 1 : m.captured(1).toDouble();
    return GeneralNumberText(factor * CellNumber(grid, row, part) / CellNumber(grid, row, base));
}

// The columns a sum row adds up.
std::vector<int> SummedCols(const grid::Grid& grid, bool withPrices, const QList<int>* filled = nullptr)
{
    std::vector<int> cols;
    for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
        if (!IsNumberCol(grid, c))
            continue;
        if (filled && (*filled)[c - grid.FixedCols()] < 0)
            continue;
        const QString key = grid.ColKey(c).toLower();
        if (IsRatioKey(key) || (!withPrices && IsPriceKey(key)) || !SumRuleOf(grid, c).isEmpty())
            continue;
        cols.push_back(c);
    }
    return cols;
}

// Adds the rows from..to that `take` accepts into the sum row (of `target`
// when given, a grid with the same columns).
template <class Take>
void AddRows(grid::Grid& grid, int sumRow, const std::vector<int>& cols, int from, int to, Take take,
             grid::Grid* target = nullptr)
{
    grid::Grid& out = target ? *target : grid;
    std::vector<double> sums;
    sums.reserve(cols.size());
    for (int c : cols)
        sums.push_back(CellNumber(out, sumRow, c));
    for (int r = from; r <= to; ++r)
        if (take(r))
            for (size_t i = 0; i < cols.size(); ++i)
                sums[i] += CellNumber(grid, r, cols[i]);
    for (size_t i = 0; i < cols.size(); ++i)
        out.SetTextMatrix(sumRow, cols[i], GeneralNumberText(sums[i]));
}

// Sets a sum row's number cells (by `types`' columns) back: 0 where the
// column is summed, empty where it holds unit prices or a ruled column.
void Zero(grid::Grid& grid, int row, const grid::Grid& types)
{
    for (int c = types.FixedCols(); c < types.Cols(); ++c)
        if (IsNumberCol(types, c)) {
            const bool unsummed = IsPriceKey(types.ColKey(c).toLower()) || !SumRuleOf(types, c).isEmpty();
            grid.SetTextMatrix(row, c, unsummed ? QString() : QStringLiteral("0"));
        }
}

// The ratio columns of a sum row from its totals. A base of 0 gives 0 for the
// profit rates and 100 for the changes against the previous period.
void ComputeRatios(grid::Grid& grid, int row)
{
    const auto col = [&](const char* key) { return grid.ColIndex(QLatin1String(key)); };
    const auto value = [&](int c) { return CellNumber(grid, row, c); };
    const auto put = [&](int c, double v) { grid.SetTextMatrix(row, c, GeneralNumberText(v)); };
    const auto rate = [&](const char* target, const char* part, const char* base, double zeroBase) {
        const int t = col(target);
        const int b = col(base);
        if (t < 0 || b < 0)
            return;
        const int p = col(part);
        if (value(b) == 0)
            put(t, zeroBase);
        else if (p >= 0)
            put(t, 100 * value(p) / value(b));
    };
    rate("PerSumLR", "SumLR", "SumRealPrice", 0);
    rate("PerAmount", "IncAmount", "PreAmount", 100);
    rate("PerSumPrice", "IncSumPrice", "PreSumPrice", 100);
    rate("SumLRRate", "SumLR", "SumCost", 0);
}

// The ratio columns of a sum row (of `types`' columns), then the columns the
// grid's definition gives a rule.
void FinishSumRow(grid::Grid& grid, int row, const grid::Grid& types)
{
    ComputeRatios(grid, row);
    const int caption = SumCaptionCol(types);
    for (int c = types.FixedCols(); c < types.Cols(); ++c)
        if (IsNumberCol(types, c) && c != caption)
            if (const QString rule = SumRuleOf(types, c); !rule.isEmpty())
                grid.SetTextMatrix(row, c, RuleValue(grid, row, rule));
    // A withheld cost column totals nothing, as its rows hold nothing.
    for (int c = types.FixedCols(); c < types.Cols(); ++c)
        if (IsWithheldCostColumn(types, c))
            grid.SetTextMatrix(row, c, QString());
}

void SetCaption(grid::Grid& grid, int row, const QString& caption)
{
    grid.SetTextMatrix(row, SumCaptionCol(grid), caption);
}

}  // namespace

int SumCaptionCol(const grid::Grid& grid)
{
    for (int c = grid.FixedCols(); c < grid.Cols(); ++c)
        if (!grid.ColHidden(c))
            return c;
    return 0;
}

bool IsSumRow(const grid::Grid& grid, int row)
{
    const QString& text = grid.TextMatrix(row, SumCaptionCol(grid));
    return text == kSubtotalCaption || text == kTotalCaption;
}

bool LoadGridByRsSum(grid::Grid& grid, db::Recordset& rs, bool subtotals, bool total, bool clear, int merge)
{
    grid.SetMergeCells(merge == 1 ? grid::Merge::RestrictColumns : grid::Merge::FixedOnly);
    const QString groupKey = grid.Cols() > 1 ? grid.ColKey(1) : QString();
    if (clear)
        grid.SetRows(grid.FixedRows());
    const QList<int> filled = ColumnFieldMap(grid, rs);
    const std::vector<int> summed = SummedCols(grid, true, &filled);
    const int groupField = groupKey.isEmpty() ? -1 : rs.FieldIndex(groupKey);
    const auto dataRow = [&](int r) { return !IsSumRow(grid, r); };

    const auto addSubtotal = [&](int groupStart, bool numbered) {
        const int lastData = grid.Rows() - 1;
        const int row = grid.AppendRow();
        AddRows(grid, row, summed, groupStart, lastData, dataRow);
        grid.SetRowData(row, 1);
        if (numbered)
            grid.SetTextMatrix(row, 0, QString::number(row));
        SetCaption(grid, row, kSubtotalCaption);
        FinishSumRow(grid, row, grid);
        return row;
    };

    int groupStart = grid.FixedRows();
    QString previous = QStringLiteral("\r");
    QString current;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (subtotals) {
            current = groupField >= 0 ? rs.Text(groupField) : QString();
            if (current != previous && previous != QLatin1String("\r"))
                groupStart = addSubtotal(groupStart, true) + 1;
        }
        const int row = grid.AppendRow();
        for (int i = 0; i < filled.size(); ++i)
            if (filled[i] >= 0)
                grid.SetTextMatrix(row, grid.FixedCols() + i, rs.Text(filled[i]));
        grid.SetRowData(row, 0);
        grid.SetTextMatrix(row, 0, QString::number(row));
        previous = current;
    }
    if (grid.Rows() == grid.FixedRows())
        return true;
    if (subtotals)
        addSubtotal(groupStart, false);
    if (total) {
        const int row = grid.AppendRow();
        SetCaption(grid, row, kTotalCaption);
        if (subtotals)
            AddRows(grid, row, summed, grid.FixedRows(), row - 1,
                    [&](int r) { return grid.RowData(r).toInt() == 1 && grid.RowData(r).isValid(); });
        else
            AddRows(grid, row, summed, grid.FixedRows(), row - 1, dataRow);
        FinishSumRow(grid, row, grid);
    }
    FitFigures(grid, grid.FixedRows());
    return true;
}

void AddGridSumRow(grid::Grid& grid, db::Recordset*, bool onlySubtotalRows)
{
    const int row = grid.AppendRow();
    const auto take = [&](int r) {
        return onlySubtotalRows ? grid.RowData(r).isValid() && grid.RowData(r).toInt() == 1 : !IsSumRow(grid, r);
    };
    AddRows(grid, row, SummedCols(grid, true), grid.FixedRows(), row - 1, take);
    SetCaption(grid, row, kTotalCaption);
    FinishSumRow(grid, row, grid);
    FitFigures(grid, row);
}

void AddGridSumRowEx(grid::Grid& grid, bool onlySubtotalRows, bool append)
{
    int row = grid.Rows() - 1;
    if (append)
        row = grid.AppendRow();
    else if (row < grid.FixedRows())
        return;  // no row to take as the total row
    Zero(grid, row, grid);
    const auto take = [&](int r) {
        return onlySubtotalRows ? grid.RowData(r).isValid() && grid.RowData(r).toInt() == 1 : !IsSumRow(grid, r);
    };
    AddRows(grid, row, SummedCols(grid, false), grid.FixedRows(), row - 1, take);
    SetCaption(grid, row, kTotalCaption);
    FinishSumRow(grid, row, grid);
    FitFigures(grid, row);
}

void UpdateGridSumRow(grid::Grid& grid)
{
    if (grid.Rows() <= grid.FixedRows())
        return;
    int row = grid.Rows() - 1;
    if (grid.TextMatrix(row, SumCaptionCol(grid)) != kTotalCaption)
        row = grid.AppendRow();
    Zero(grid, row, grid);
    AddRows(grid, row, SummedCols(grid, false), grid.FixedRows(), row - 1, [&](int r) { return !IsSumRow(grid, r); });
    SetCaption(grid, row, kTotalCaption);
    FinishSumRow(grid, row, grid);
    grid.SetIsSubtotal(row, true);
    FitFigures(grid, row);
}

std::vector<int> SumStripCols(const grid::Grid& grid)
{
    return SummedCols(grid, false);
}

void UpdateSumGrid(grid::Grid& grid, grid::Grid& sumGrid)
{
    const std::vector<int> cols = SumStripCols(grid);
    std::vector<double> sums(cols.size(), 0.0);
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        if (!IsSumRow(grid, r))
            for (size_t i = 0; i < cols.size(); ++i)
                sums[i] += CellNumber(grid, r, cols[i]);
    WriteSumStrip(grid, sumGrid, cols, sums);
}

void WriteSumStrip(grid::Grid& grid, grid::Grid& sumGrid, const std::vector<int>& cols, const std::vector<double>& sums)
{
    if (sumGrid.Rows() < 1)
        sumGrid.SetRows(1);
    Zero(sumGrid, 0, grid);
    if (grid.Rows() <= grid.FixedRows())
        return;
    const int captionCol = SumCaptionCol(grid);
    if (captionCol > 0)
        sumGrid.SetTextMatrix(0, captionCol, kTotalCaption);
    for (size_t i = 0; i < cols.size() && i < sums.size(); ++i)
        if (cols[i] < sumGrid.Cols())
            sumGrid.SetTextMatrix(0, cols[i], GeneralNumberText(sums[i]));
    FinishSumRow(sumGrid, 0, grid);
    FitSumFigures(grid, sumGrid);
}
