/*
 * Toggles, clears and walks between record marks, which live both in the MarkF field of a table
 * and as a picture in column 0 of the grid. Toggling goes by the stored field: the record is read,
 * its flag flipped and written back, and the picture set from the outcome. Walking goes by the
 * pictures alone and runs no query.
 */
#include "grids/GridMarks.h"

#include "grids/GridServices.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPointF>
#include <QPolygonF>
#include <QVariant>

namespace {

// A small red flag.
const QPixmap& MarkPicture()
{
    // Drawn on the first call and shared afterwards; a QPixmap needs the running GUI application,
    // so that call must not come during static initialisation.
    static const QPixmap picture = [] {
        QPixmap p(12, 12);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(90, 90, 90), 1.2));
        painter.drawLine(QPointF(2.5, 1), QPointF(2.5, 11.5));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(220, 40, 40));
        painter.drawPolygon(QPolygonF({QPointF(3, 1.5), QPointF(11, 4), QPointF(3, 7)}));
        return p;
    }();
    return picture;
}

// A table name cannot be bound to a "?", so it is checked before being joined into SQL; a rejected
// one comes back empty, on which the callers return.
QString TableOf(const grid::Grid& grid, const QString& table)
{
    const QString name = table.isEmpty() ? grid.Tag() : table;
    return db::sql::IsIdentifier(name) ? name : QString();
}

qint64 MarkedRecordId(const grid::Grid& grid, int row)
{
    const QVariant data = grid.RowData(row);
    if (const grids::RowRecordAccess* access = grids::RowRecord(data))
        return access->id(data);
    return qint64(grid::LeadingNumber(grid.TextMatrix(row, grid.ColIndex(QStringLiteral("ID")))));
}

bool HasMark(const grid::Grid& grid, int row)
{
    return !grid.CellPicture(row, 0).isNull();
}

}  // namespace

void GridShowMark(grid::Grid& grid, int row, int flag)
{
    // The null pixmap is what HasMark reads as unmarked.
    grid.SetCellPicture(row, 0, flag == 1 ? MarkPicture() : QPixmap());
}

void GridMarkRow(grid::Grid& grid, db::Connection& conn, const QString& table)
{
    const QString tableName = TableOf(grid, table);
    if (tableName.isEmpty() || grid.Rows() <= grid.FixedRows())
        return;
    for (int i = 0; i < grid.SelectedRows(); ++i) {
        const int row = grid.SelectedRow(i);
        // A selected header row ends the whole call; rows toggled before it keep their new marks.
        if (row < grid.FixedRows())
            return;
        const qint64 id = MarkedRecordId(grid, row);
        auto rs = conn.OpenRecordset(QStringLiteral("Select * From ") + tableName + QStringLiteral(" Where ID=?"), {id});
        if (!rs) {
            // A record that cannot be read shows no mark.
            GridShowMark(grid, row, 0);
            continue;
        }
        if (!rs->HasField(QStringLiteral("MarkF")))
            return;  // the table keeps no marks
        int mark = 0;
        if (!rs->Eof()) {
            // A stored 1 becomes 0; anything else, 2 for example, becomes 1.
            mark = rs->Number(QStringLiteral("MarkF")) == 1 ? 0 : 1;
            // If the write fails, the picture falls back to the value read: a stored 1 shows as
            // marked again.
            if (!conn.Execute(QStringLiteral("Update ") + tableName + QStringLiteral(" Set MarkF=? Where ID=?"), {mark, id}))
                mark = rs->Number(QStringLiteral("MarkF")) == 1 ? 1 : 0;
        }
        GridShowMark(grid, row, mark);
    }
}

void GridClearMark(grid::Grid& grid, db::Connection& conn, const QString& table)
{
    const QString tableName = TableOf(grid, table);
    if (tableName.isEmpty() || grid.Rows() <= grid.FixedRows())
        return;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        if (HasMark(grid, r))
            GridShowMark(grid, r, 0);
    conn.Execute(QStringLiteral("Update ") + tableName + QStringLiteral(" set MarkF =0"));
}

void GridGotoMark(grid::Grid& grid, int direction)
{
    if (grid.Rows() <= grid.FixedRows())
        return;
    const int current = grid.Row();
    int found = -1;
    if (direction == 1) {
        // The nearest mark wins, without wrapping round: from row 5 with marks at 2 and 4, row 4
        // is found.
        for (int r = current - 1; r >= grid.FixedRows() && found < 0; --r)
            if (HasMark(grid, r))
                found = r;
    } else if (direction == 2) {
        if (current < grid.FixedRows())
            return;
        for (int r = current + 1; r < grid.Rows() && found < 0; ++r)
            if (HasMark(grid, r))
                found = r;
    }
    if (found < 0)
        return;
    grid.SetRow(found);
    // Keeps the current column in view, or the first scrollable one if the current column is
    // fixed.
    grid.ShowCell(found, qMax(grid.Col(), grid.FixedCols()));
}
