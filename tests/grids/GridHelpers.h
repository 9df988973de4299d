#pragma once
// Small grids and record sets for tests that need no database.

#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"

#include <memory>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace testgrids {

// A grid with one header row, the row-number column and one column per
// "Key" or "Key:type" (type a data-type number), captions = keys.
inline void Shape(grid::Grid& g, const QStringList& cols, int fixedRows = 1)
{
    g.SetRows(0);
    g.SetFixedCols(1);
    g.SetCols(int(cols.size()) + 1);
    g.SetRows(fixedRows);
    g.SetFixedRows(fixedRows);
    for (int c = 1; c <= cols.size(); ++c) {
        const QStringList parts = cols[c - 1].split(QLatin1Char(':'));
        g.SetColKey(c, parts[0]);
        for (int r = 0; r < fixedRows; ++r)
            g.SetTextMatrix(r, c, parts[0]);
        g.SetColDataType(c, parts.size() > 1 ? parts[1].toInt() : grid::DataType::String);
    }
}

// Appends data rows, one text list per row from column 1 on.
inline void Fill(grid::Grid& g, const std::vector<QStringList>& rows)
{
    for (const QStringList& row : rows) {
        g.SetRows(g.Rows() + 1);
        for (int c = 0; c < row.size(); ++c)
            g.SetTextMatrix(g.Rows() - 1, c + 1, row[c]);
    }
}

// A record set over the given fields and rows (values as given; QVariant() is null).
inline std::unique_ptr<db::Recordset> Records(const QStringList& fields, std::vector<std::vector<QVariant>> rows)
{
    auto rs = std::make_unique<db::Recordset>(nullptr, QString());
    rs->setData(fields, std::move(rows));
    return rs;
}

// Column texts of a grid row from column `from` on.
inline QStringList RowTexts(const grid::Grid& g, int row, int from = 0)
{
    QStringList texts;
    for (int c = from; c < g.Cols(); ++c)
        texts << g.TextMatrix(row, c);
    return texts;
}

}  // namespace testgrids
