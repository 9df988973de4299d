/*
 * Reads truth values and numbers out of cell text, and changes the cells, rows and columns of one
 * grid in place. The check column code shares ReadBoolText and the two texts for ticked and clear,
 * so what one call writes the next can read back. GridAddRecord is the only function here that
 * touches the database: it settles where the row goes, takes an ID, writes the record and commits,
 * and only then adds the row. A failure on the way therefore returns 0 with the grid unchanged.
 */
#include "grids/GridRowOps.h"

#include "foundation/ErrorLog.h"
#include "foundation/NewId.h"
#include "grids/GridLoad.h"
#include "grids/GridSums.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"

#include <QObject>
#include <QWidget>

#include <cmath>

std::optional<bool> ReadBoolText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.compare(kFalseText, Qt::CaseInsensitive) == 0)
        return false;
    if (t.compare(kTrueText, Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    bool whole = false;
    // The number has to fill the whole text: "0" reads as false and "-1" as true, while "3x" is no
    // truth value.
    const double n = grid::LeadingNumber(t, &ok, &whole);
    if (!ok || !whole)
        return std::nullopt;
    return n != 0;
}

std::optional<qint64> ReadWholeNumber(const QString& text)
{
    bool ok = false;
    bool whole = false;
    const double n = grid::LeadingNumber(text, &ok, &whole);
    if (!ok || !whole || text.trimmed().isEmpty())
        return std::nullopt;
    // llround takes halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    return qint64(std::llround(n));
}

QList<int> SelectedRowList(const grid::Grid& grid)
{
    QList<int> rows;
    for (int i = 0; i < grid.SelectedRows(); ++i)
        rows << grid.SelectedRow(i);
    return rows;
}

void SelectGridByCol(grid::Grid& grid, const QString& mode, const QString& colKey)
{
    const QString m = mode.toLower();
    if (m != QLatin1String("selall") && m != QLatin1String("unselall") && m != QLatin1String("unsel"))
        return;
    const int col = grid.ColIndex(colKey);
    if (col < 0) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("SelectGridByCol"), {}, QStringLiteral("no column ") + colKey);
        return;
    }
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        bool tick = m == QLatin1String("selall");
        if (m == QLatin1String("unsel")) {
            // Cells are inverted one by one, so when a text cannot be read the rows above it are
            // already inverted and stay that way.
            const auto now = ReadBoolText(grid.TextMatrix(r, col));
            if (!now) {
                WriteErrLog(errlog::kGridEx, QStringLiteral("SelectGridByCol"), {},
                            QStringLiteral("not a truth value: ") + grid.TextMatrix(r, col));
                return;
            }
            tick = !*now;
        }
        grid.SetTextMatrix(r, col, tick ? kTrueText : kFalseText);
    }
}

double GetGridColSum(const grid::Grid& grid, const QString& colKey)
{
    const int col = grid.ColIndex(colKey);
    if (col < 0)
        return 0;
    double sum = 0;
    // Node rows and the sum rows of a report ("小计：", "合计：") are no data rows.
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        if (!grid.IsSubtotal(r) && !IsSumRow(grid, r))
            sum += grid::LeadingNumber(grid.TextMatrix(r, col));
    return sum;
}

void GridEditKeyPress(QWidget* control, int keyCode, int shift)
{
    auto* g = qobject_cast<grid::Grid*>(control);
    if (!g)
        return;
    constexpr int kBackspace = 8;
    constexpr int kDelete = 46;
    if (keyCode == kBackspace || (keyCode == kDelete && shift == 0)) {
        // EditCell may not open an editor, so the text is emptied only once IsEditing confirms
        // there is one.
        g->EditCell();
        if (g->IsEditing())
            g->SetEditText(QString());
    }
}

int GridAddRow(grid::Grid* grid, bool after)
{
    if (!grid)
        return 0;
    if (grid->Row() < 0)
        grid->SetRow(0);
    // The height is read before the insert, because AddItem shifts the rows from the new index on.
    // It stays 0 when row 0 is current, and then no height is set on the new row.
    const int current = grid->Row();
    const int height = current == 0 ? 0 : grid->RowHeight(current);
    int index;
    // With one header row and row 3 current, the new row gets index 4 after it or 3 before it. A
    // current header row gives index 1, so the new row never lands among the headers.
    if (grid->Rows() == grid->FixedRows() || current < grid->FixedRows())
        index = grid->FixedRows();
    else
        index = after ? current + 1 : current;
    grid->AddItem(QString(), index);
    grid->SetRow(index);
    if (height != 0)
        grid->SetRowHeight(index, height);
    return index;
}

void GridSetColHidden(grid::Grid& grid, const QString& colKey, bool hidden)
{
    const int col = grid.ColIndex(colKey);
    if (col > 0)
        grid.SetColHidden(col, hidden);
}

int GridAddRecord(grid::Grid& grid, grid::NodeRelation relation, db::Connection& conn, const QString& table,
                  const QString& fieldName, const QVariant& fieldValue, int anchorRow)
{
    const QString proc = QStringLiteral("GridAddRecord");
    if (!db::sql::IsIdentifier(table)) {
        WriteErrLog(errlog::kGridEx, proc, table, QStringLiteral("not a table name"));
        return 0;
    }
    if (anchorRow == 0)
        anchorRow = grid.Row();
    // Where the row goes is settled before anything is written.
    const bool firstRow = grid.Rows() == grid.FixedRows() || grid.Row() < grid.FixedRows();
    const grid::GridNode anchor = firstRow ? grid::GridNode() : grid.GetNode(anchorRow);
    // Root and Parent are refused here, before the transaction starts, so there is nothing to
    // undo. An empty grid needs no anchor and skips the check.
    if (!firstRow && (anchor.IsNull() || relation == grid::NodeRelation::Root ||
                      relation == grid::NodeRelation::Parent)) {
        WriteErrLog(errlog::kGridEx, proc, table, QStringLiteral("no node to add to at row %1").arg(anchorRow));
        return 0;
    }

    // The id is taken and the record written under one transaction, so that
    // two users adding at once get different ids.
    db::Transaction tx(conn);
    const auto id = GetNewID(conn, table, QStringLiteral("ID"));
    // The condition 1=-1 matches no record: the recordset only supplies the table's columns for
    // AddNew, without fetching rows.
    auto rs = id ? conn.OpenRecordset(QStringLiteral("Select * From %1 Where 1=-1").arg(table)) : nullptr;
    if (!rs) {
        WriteErrLog(errlog::kGridEx, proc, table, conn.LastErrorText());
        return 0;
    }
    rs->AddNew();
    rs->SetValue(QStringLiteral("ID"), *id);
    // The first row of an empty grid is number 1, whatever row was current.
    rs->SetValue(QStringLiteral("OrderNo"), firstRow ? 1 : anchorRow + 1);
    if (!fieldName.isEmpty() && db::sql::IsIdentifier(fieldName))
        rs->SetValue(fieldName, fieldValue);
    // The commit comes before the grid is touched, so a row that appears has its record stored.
    if (!rs->Update() || !tx.Commit()) {
        WriteErrLog(errlog::kGridEx, proc, table, conn.LastErrorText());
        return 0;
    }

    int row;
    if (firstRow) {
        row = grid.FixedRows();
        grid.AddItem(QString(), row);
        grid.SetIsSubtotal(row, true);
        grid.SetRowOutlineLevel(row, 0);
    } else {
        row = anchor.AddNode(relation, QString()).Row();
    }
    // Check cells are cleared before the record is loaded. In the other order this loop would
    // overwrite the values just read.
    for (int c = grid.FixedCols(); c < grid.Cols(); ++c)
        if (grid.ColDataType(c) == grid::DataType::Boolean)
            grid.SetTextMatrix(row, c, kFalseText);
    LoadGridRowByRs(&grid, *rs, row);
    // RowData keeps the record's ID, which is how the renumbering code finds the record again even
    // if the grid has no ID column.
    grid.SetRowData(row, *id);
    grid.SetTextMatrix(row, 0, QString::number(row));
    const int idCol = grid.ColIndex(QStringLiteral("ID"));
    // Column 0 carries the row number, so the ID is written only to a column from 1 on.
    if (idCol > 0)
        grid.SetTextMatrix(row, idCol, QString::number(*id));
    return row;
}
