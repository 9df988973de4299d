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

#include <algorithm>
#include <memory>
#include <optional>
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

// The columns a sum row adds up. The caption column keeps the row's caption,
// number column or not: a sum row that lost it would count as a data row.
std::vector<int> SummedCols(const grid::Grid& grid, bool withPrices, const QList<int>* filled = nullptr)
{
    std::vector<int> cols;
    const int caption = SumCaptionCol(grid);
    for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
        if (!IsNumberCol(grid, c) || c == caption)
            continue;
        if (filled && (*filled)[c - grid.FixedCols()] < 0)
            continue;
        if ((!withPrices && IsPriceKey(grid.ColKey(c).toLower())) || !SumRuleOf(grid, c).isEmpty())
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

// Sets a sum row's number cells (by `types`' columns) back: 0, also under
// the unit prices, which are not summed; empty where the column has a rule.
void Zero(grid::Grid& grid, int row, const grid::Grid& types)
{
    for (int c = types.FixedCols(); c < types.Cols(); ++c)
        if (IsNumberCol(types, c))
            grid.SetTextMatrix(row, c, SumRuleOf(types, c).isEmpty() ? QStringLiteral("0") : QString());
}

// The ratio columns of a sum row from the row's totals, where the row has
// the columns they come from; otherwise they keep their sum. A base of 0
// gives 0 for the profit rate on the amount, 100 for the changes against
// the previous period, and leaves the profit rate on cost at its sum.
void ComputeRatios(grid::Grid& grid, int row)
{
    const auto col = [&](const char* key) { return grid.ColIndex(QLatin1String(key)); };
    const auto value = [&](int c) { return CellNumber(grid, row, c); };
    const auto put = [&](int c, double v) { grid.SetTextMatrix(row, c, GeneralNumberText(v)); };
    const auto rate = [&](const char* target, const char* part, const char* base, std::optional<double> zeroBase) {
        const int t = col(target);
        const int b = col(base);
        if (t < 0 || b < 0)
            return;
        const int p = col(part);
        if (value(b) == 0) {
            if (zeroBase)
                put(t, *zeroBase);
        } else if (p >= 0) {
            put(t, 100 * value(p) / value(b));
        }
    };
    rate("PerSumLR", "SumLR", "SumRealPrice", 0);
    rate("PerAmount", "IncAmount", "PreAmount", 100);
    rate("PerSumPrice", "IncSumPrice", "PreSumPrice", 100);
    rate("SumLRRate", "SumLR", "SumCost", std::nullopt);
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

namespace {

// A row of a loaded result: its record (-1 for a row not read from the
// record set) and the row number it was loaded as.
struct ResultRow {
    int record;
    int number;
};

// The data rows of a result, read from its record set as the grid shows them.
struct ResultRows {
    std::shared_ptr<db::Recordset> rs;
    QList<int> map;
    std::vector<ResultRow> rows;  // from the grid's first data row on

    void read(grid::Grid& grid, int first, int last) const
    {
        const int position = rs->AbsolutePosition();
        for (int r = first; r <= last; ++r) {
            const auto i = static_cast<size_t>(r - grid.FixedRows());
            if (i >= rows.size() || rows[i].record < 0)
                continue;
            rs->SetAbsolutePosition(rows[i].record);
            WriteRow(grid, *rs, map, r);
            grid.SetRowData(r, 0);
            grid.SetTextMatrix(r, 0, QString::number(rows[i].number));
        }
        rs->SetAbsolutePosition(position);
    }

    void moved(const grid::Grid& grid, int row, int count)
    {
        const auto at = static_cast<size_t>(std::max(0, row - grid.FixedRows()));
        if (count > 0 && at <= rows.size())
            rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), ResultRow{-1, 0});
        else if (count < 0 && at < rows.size())
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
    }
};

// A filled column that is summed (its index in the summed columns) or widens to its figures.
struct FigureCol {
    int col;
    int field;
    int sum;  // -1: not summed
    bool shown;
};

}  // namespace

bool LoadGridByRsSum(grid::Grid& grid, db::Recordset& rs, bool subtotals, bool total, bool clear, int merge)
{
    // The caller keeps the record set: every row is read before this returns.
    const bool ok = LoadGridByRsSum(grid, std::shared_ptr<db::Recordset>(std::shared_ptr<db::Recordset>(), &rs), subtotals,
                                    total, clear, merge);
    grid.FetchAll();
    grid.SetRowSource({});
    return ok;
}

bool LoadGridByRsSum(grid::Grid& grid, std::shared_ptr<db::Recordset> records, bool subtotals, bool total, bool clear,
                     int merge)
{
    db::Recordset& rs = *records;
    grid.SetMergeCells(merge == 1 ? grid::Merge::RestrictColumns : grid::Merge::FixedOnly);
    const QString groupKey = grid.Cols() > 1 ? grid.ColKey(1) : QString();
    if (clear)
        grid.SetRows(grid.FixedRows());
    else
        grid.FetchAll();
    auto result = std::make_shared<ResultRows>();
    result->rs = std::move(records);
    result->map = ColumnFieldMap(grid, rs);
    const QList<int>& filled = result->map;
    const std::vector<int> summed = SummedCols(grid, true, &filled);
    const int groupField = groupKey.isEmpty() ? -1 : rs.FieldIndex(groupKey);
    const int captionCol = SumCaptionCol(grid);
    const int captionField = captionCol >= grid.FixedCols() ? filled[captionCol - grid.FixedCols()] : -1;

    std::vector<FigureCol> figures;
    for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
        const int field = filled[c - grid.FixedCols()];
        const auto s = std::find(summed.begin(), summed.end(), c);
        const int sum = s == summed.end() ? -1 : static_cast<int>(s - summed.begin());
        if (field >= 0 && (sum >= 0 || IsShownFigureCol(grid, c)))
            figures.push_back({c, field, sum, IsShownFigureCol(grid, c)});
    }
    std::vector<FigureSpan> spans(static_cast<size_t>(grid.Cols()));
    const auto spanRow = [&](int row) {
        for (int c = grid.FixedCols(); c < grid.Cols(); ++c)
            if (IsShownFigureCol(grid, c))
                spans[static_cast<size_t>(c)].Take(grid.TextMatrix(row, c));
    };
    // Sums of the current group and of the total row, added up in the rows' order.
    std::vector<double> groupSums(summed.size(), 0.0), totalSums(summed.size(), 0.0);
    const auto addTo = [&](std::vector<double>& sums, int row) {
        for (size_t i = 0; i < summed.size(); ++i)
            sums[i] += CellNumber(grid, row, summed[i]);
    };
    const auto write = [&](int row, const std::vector<double>& sums) {
        for (size_t i = 0; i < summed.size(); ++i)
            grid.SetTextMatrix(row, summed[i], GeneralNumberText(sums[i]));
    };
    const auto isSubtotalRow = [&](int r) { return grid.RowData(r).isValid() && grid.RowData(r).toInt() == 1; };

    // Rows already there (not cleared) join the first group.
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        result->rows.push_back({-1, 0});
        if (!IsSumRow(grid, r))
            addTo(groupSums, r);
        if (subtotals ? isSubtotalRow(r) : !IsSumRow(grid, r))
            addTo(totalSums, r);
        spanRow(r);
    }
    // Room for the rows still to read, the sum rows aside.
    result->rows.reserve(result->rows.size() + static_cast<size_t>(std::max(0, rs.RecordCount() - rs.AbsolutePosition())));
    grid.SetRowSource({[result, g = &grid](int first, int last) { result->read(*g, first, last); },
                       [result, g = &grid](int row, int count) { result->moved(*g, row, count); },
                       {}});

    // Data rows counted and not appended yet.
    int pending = 0;
    const auto appendPending = [&] {
        grid.AppendUnreadRows(pending, 0, false, 0);
        pending = 0;
    };
    const auto addSubtotal = [&](bool numbered) {
        appendPending();
        const int row = grid.AppendRow();
        result->rows.push_back({-1, 0});
        write(row, groupSums);
        std::fill(groupSums.begin(), groupSums.end(), 0.0);
        grid.SetRowData(row, 1);
        if (numbered)
            grid.SetTextMatrix(row, 0, QString::number(row));
        SetCaption(grid, row, kSubtotalCaption);
        FinishSumRow(grid, row, grid);
        addTo(totalSums, row);
        spanRow(row);
    };

    QString previous = QStringLiteral("\r");
    QString current;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (subtotals) {
            current = groupField >= 0 ? rs.Text(groupField) : QString();
            if (current != previous && previous != QLatin1String("\r"))
                addSubtotal(true);
        }
        // A row whose caption reads as a sum row's is summed as one.
        const QString caption = captionField >= 0 ? rs.Text(captionField) : QString();
        const bool data = caption != kSubtotalCaption && caption != kTotalCaption;
        for (const FigureCol& f : figures) {
            // A stored number is taken as its shown text reads, without the text.
            double value = 0;
            int length = 0;
            if (rs.PlainNumber(f.field, value, length)) {
                if (f.shown)
                    spans[static_cast<size_t>(f.col)].Take(value, length, [&] { return rs.Text(f.field); });
            } else {
                const QString text = rs.Text(f.field);
                value = grid::LeadingNumber(text);
                if (f.shown)
                    spans[static_cast<size_t>(f.col)].Take(text, value);
            }
            if (f.sum >= 0 && data) {
                groupSums[static_cast<size_t>(f.sum)] += value;
                if (!subtotals)
                    totalSums[static_cast<size_t>(f.sum)] += value;
            }
        }
        result->rows.push_back({rs.AbsolutePosition(), grid.Rows() + pending});
        ++pending;
        previous = current;
    }
    appendPending();
    if (grid.Rows() == grid.FixedRows())
        return true;
    if (subtotals)
        addSubtotal(false);
    if (total) {
        const int row = grid.AppendRow();
        result->rows.push_back({-1, 0});
        SetCaption(grid, row, kTotalCaption);
        write(row, totalSums);
        FinishSumRow(grid, row, grid);
        spanRow(row);
    }
    for (int c = grid.FixedCols(); c < grid.Cols(); ++c)
        if (IsShownFigureCol(grid, c))
            spans[static_cast<size_t>(c)].Fit(grid, c, grid);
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
