#include "grids/GridLoad.h"

#include "foundation/ErrorLog.h"
#include "foundation/NumberText.h"
#include "foundation/Percent.h"
#include "grids/GridFigures.h"
#include "grids/GridServices.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"

#include <QSet>
#include <QVariant>

#include <cmath>

namespace {

// Writes the current record into the mapped columns of a row.
void WriteRow(grid::Grid& grid, const db::Recordset& rs, const QList<int>& map, int row)
{
    const int first = grid.FixedCols();
    for (int i = 0; i < map.size(); ++i)
        if (map[i] >= 0)
            grid.SetTextMatrix(row, first + i, rs.Text(map[i]));
}

}  // namespace

QList<int> ColumnFieldMap(const grid::Grid& grid, const db::Recordset& rs)
{
    QList<int> map;
    for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
        const QString key = grid.ColKey(c);
        map << (key.isEmpty() ? -1 : rs.FieldIndex(key));
    }
    return map;
}

bool LoadGridBySQL(grid::Grid& grid, db::Connection& conn, const QString& sql, bool clearFirst, int outlineLevel,
                   bool nodeRows, const QVariantList& params)
{
    auto rs = conn.OpenRecordset(sql, params);
    if (!rs) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("LoadGridBySQL"), QStringLiteral("[数据库应该升级]") + sql,
                    conn.LastErrorText());
        return false;
    }
    LoadGridByRs(grid, *rs, clearFirst, outlineLevel, nodeRows);
    return true;
}

void LoadGridByRs(grid::Grid& grid, db::Recordset& rs, bool clearFirst, int outlineLevel, bool nodeRows)
{
    grids::ProgressGuard progress(QStringLiteral("开始加载数据"));
    const int count = rs.RecordCount();
    if (clearFirst)
        grid.SetRows(grid.FixedRows());
    if (count < 1)
        return;
    rs.MoveFirst();
    const QList<int> map = ColumnFieldMap(grid, rs);
    const bool redraw = grid.Redraw();
    grid.SetRedraw(false);
    int first = grid.Rows();
    grid.SetRows(first + count);
    int loaded = 0;
    int shown = -1;
    for (; !rs.Eof(); rs.MoveNext()) {
        const int r = first + loaded;
        grid.SetTextMatrix(r, 0, QString::number(r));
        WriteRow(grid, rs, map, r);
        if (nodeRows)
            grid.SetIsSubtotal(r, true);
        if (outlineLevel != 0)
            grid.SetRowOutlineLevel(r, outlineLevel);
        ++loaded;
        const int percent = PercentOf(loaded, count);
        if (percent != shown) {
            grids::ProgressValue(percent);
            shown = percent;
        }
    }
    FitFigures(grid, first);
    grid.SetRedraw(redraw);
}

void LoadGridByRsEx(grid::Grid& grid, db::Recordset& rs, bool clearFirst)
{
    if (clearFirst)
        grid.SetRows(grid.FixedRows());
    const QList<int> map = ColumnFieldMap(grid, rs);
    const int distinct = map.isEmpty() ? -1 : map.first();
    QSet<QString> seen;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString mark = rs.Text(distinct) + QLatin1Char('K');
        if (seen.contains(mark))
            continue;
        seen.insert(mark);
        grid.SetRows(grid.Rows() + 1);
        WriteRow(grid, rs, map, grid.Rows() - 1);
    }
    rs.MoveFirst();
}

void LoadGridRowByRs(grid::Grid* grid, db::Recordset& rs, int row)
{
    if (!grid)
        return;
    const QList<int> map = ColumnFieldMap(*grid, rs);
    if (rs.RecordCount() < 1 || row < grid->FixedRows() || row >= grid->Rows())
        return;
    const int first = grid->FixedCols();
    for (int i = 0; i < map.size(); ++i) {
        if (map[i] < 0)
            continue;
        const int c = first + i;
        if (grid->ColDataType(c) == grid::DataType::Boolean)
            grid->SetTextMatrix(row, c, GeneralNumberText(rs.Number(rs.FieldName(map[i]))));
        else
            grid->SetTextMatrix(row, c, rs.Text(map[i]));
    }
}
