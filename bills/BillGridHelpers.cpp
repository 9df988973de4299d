/*
 * Moves a bill's detail rows between the database and a grid, finding grid cells by column key and
 * stored rows by the bill's number. Both loaders share one routine that cuts the grid back to its
 * fixed rows and appends a row per record. Saving deletes the stored rows and inserts the grid's
 * rows with one statement; it opens no transaction of its own, so the two steps hold together only
 * inside the caller's.
 */
#include "bills/BillGridHelpers.h"

#include "bills/clsOrder.h"
#include "foundation/ErrorLog.h"
#include "foundation/NumberText.h"
#include "goods/RecordMapping.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridNode.h"

#include <QLatin1String>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace {

const QString kGridModule = QStringLiteral("mdlJXC");

// A cell of the row by column key; false when the grid lacks the key.
bool cellText(const grid::Grid& g, int row, const char* key, QString& text)
{
    const int col = g.ColIndex(QLatin1String(key));
    if (col < 0)
        return false;
    text = g.TextMatrix(row, col);
    return true;
}

// A key without a column is passed over, so a grid may show fewer columns than a loader offers.
void setCell(grid::Grid& g, int row, const char* key, const QString& text)
{
    const int col = g.ColIndex(QLatin1String(key));
    if (col >= 0)
        g.SetTextMatrix(row, col, text);
}

// The statement takes the bill's number as its one parameter, and each key is both the field name
// and the grid column's key. A failed query leaves the grid's old rows standing, because they are
// cleared only once the recordset is open.
bool loadRows(db::Connection& conn, grid::Grid& g, const QString& sql, const QString& billCode,
              std::initializer_list<const char*> keys, const QString& proc)
{
    const auto rs = conn.OpenRecordset(sql, {billCode});
    if (!rs) {
        WriteErrLog(kGridModule, proc, QStringLiteral("cOrder"), conn.LastErrorText());
        return false;
    }
    g.SetRows(g.FixedRows());
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // The count before growing is the new row's index: with 1 fixed row and nothing loaded
        // yet, row 1 is added and the count becomes 2.
        const int row = g.Rows();
        g.SetRows(row + 1);
        setCell(g, row, "BillCode", billCode);
        for (const char* key : keys)
            setCell(g, row, key, mapping::ColumnText(rs->Value(QLatin1String(key))));
    }
    return true;
}

}  // namespace

bool SaveDetail(db::Connection& conn, grid::Grid& g, const clsOrder& order, bool fresh)
{
    const QString proc = QStringLiteral("SaveDetail");
    if (!fresh && !conn.Execute(QStringLiteral("Delete From JXC_IOCKCJBAnti Where BillCode=?"), {order.Code})) {
        WriteErrLog(kGridModule, proc, QStringLiteral("cOrder"), conn.LastErrorText());
        return false;
    }
    // Every row in one statement.
    QStringList rows;
    QVariantList values;
    for (int row = g.FixedRows(); row < g.Rows(); ++row) {
        QString code, bar, anti, amount;
        // A missing column ends the save after the delete has already run, so the caller has to
        // roll back on false.
        if (!cellText(g, row, "CLCode", code) || !cellText(g, row, "BarCode", bar) || !cellText(g, row, "AntiCode", anti)
            || !cellText(g, row, "Amount", amount)) {
            WriteErrLog(kGridModule, proc, QStringLiteral("cOrder"), QStringLiteral("防伪码表格缺少列"));
            return false;
        }
        rows << QStringLiteral("(?,?,?,?,?)");
        // Five values a row, in the order of the statement's column list: 3 rows give 3 groups of
        // marks and 15 values.
        values << order.Code << code << bar << anti << LeadingNumber(amount);
    }
    // A grid without data rows skips the insert, which leaves the bill with no codes.
    if (!rows.isEmpty()
        && !conn.Execute(QStringLiteral("Insert Into JXC_IOCKCJBAnti (BillCode, CLCode, BarCode, AntiCode, Amount) Values ")
                             + rows.join(QLatin1Char(',')),
                         values)) {
        WriteErrLog(kGridModule, proc, QStringLiteral("cOrder"), conn.LastErrorText());
        return false;
    }
    return true;
}

bool LoadDetail(db::Connection& conn, grid::Grid& g, const clsOrder& order)
{
    return loadRows(conn, g, QStringLiteral("Select * From JXC_IOCKCJBAnti Where BillCode=? Order By ID"), order.Code,
                    {"CLCode", "BarCode", "AntiCode", "Amount"}, QStringLiteral("LoadDetail"));
}

bool LoadOrderAuth(db::Connection& conn, grid::Grid& g, const clsOrder& order)
{
    return loadRows(conn, g, QStringLiteral("Select * From JXC_OrderAuth Where BillCode=? Order By ID"), order.Code,
                    {"ID", "AuthMan", "AuthDate", "AuthCont", "AuthMemo"}, QStringLiteral("LoadOrderAuth"));
}

void SelectAllText(grid::Grid& g)
{
    // Without a data row the end row would lie above the start row, so nothing is selected.
    if (g.AllowSelection() && g.AllowBigSelection() && g.Rows() > g.FixedRows())
        g.Select(g.FixedRows(), g.FixedCols(), g.Rows() - 1, g.Cols() - 1);
}

void SelectAllText(QLineEdit& edit)
{
    edit.setSelection(0, static_cast<int>(edit.text().size()));
}

