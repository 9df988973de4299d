/*
 * Turns rows of column settings into columns on a grid and keeps one definition per grid type in a
 * cache. InitGridDispFromDB fills the cache with header settings only; GridDispOf adds the columns
 * when a definition has none yet, through CreatePage and add. LoadToGrid, UpdateGridDisp and
 * UpdateGridDispEx share applyColumn and applyHeaderRows, and definition position i lands in grid
 * column i + 1, because column 0 is the row-number column. The cache owns the definitions, so a
 * plain pointer or reference taken from it may dangle once InitGridDispFromDB has cleared it.
 */
#include "grids/clsGridDisp.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "startup/Edition.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/grid/Units.h"

#include <QListWidget>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace {

constexpr int kRowNumberWidth = 250;

// A yes/no field: a missing value reads as no.
bool YesNo(const db::Recordset& rs, const QString& field)
{
    const QVariant v = rs.Value(field);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString text = v.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    // Whatever number is not 0 reads as yes, so a stored -1 counts the same as 1.
    return rs.Number(field) != 0;
}

// The edition's modules as numbers; anything else in the list is left out.
QList<int> ModuleList(const QString& list)
{
    QList<int> modules;
    // "3, x,,7" gives 3 and 7: blanks are trimmed, empty parts skipped and text that is no number
    // dropped.
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            modules << id;
    }
    return modules;
}

}  // namespace

bool clsGridDisp::CreatePage(int gridType)
{
    if (!gDbSys) {
        WriteErrLog(QStringLiteral("clsGridDisp."), QStringLiteral("CreatePage"), {},
                    QStringLiteral("系统数据库没有打开"));
        return false;
    }
    return CreatePageEx(*gDbSys, gridType);
}

bool clsGridDisp::CreatePageEx(db::Connection& conn, int gridType)
{
    auto rs = conn.OpenRecordset(QStringLiteral("Select * From GridDisp Where GridType=? Order By OrderNo"),
                                 {gridType});
    if (!rs) {
        WriteErrLog(QStringLiteral("clsGridDisp."), QStringLiteral("CreatePage"), {}, conn.LastErrorText());
        return false;
    }
    // No rows is not logged, unlike a failed read, though the caller gets false for both.
    if (rs->RecordCount() < 1)
        return false;
    for (; !rs->Eof(); rs->MoveNext()) {
        clsGridCol col;
        col.Key = rs->Text(QStringLiteral("Key"));
        col.Caption = rs->Text(QStringLiteral("Caption"));
        col.Format = rs->Text(QStringLiteral("Format"));
        col.Width = rs->Int(QStringLiteral("Width"));
        col.DataType = rs->Int(QStringLiteral("DataType"));
        col.Alignment = rs->Int(QStringLiteral("Alignment"));
        col.SqlNo = rs->Int(QStringLiteral("SqlNo"));
        col.SQLFlag = rs->Int(QStringLiteral("SQLFlag"));
        col.SumRule = rs->Text(QStringLiteral("SumRule")).trimmed();
        col.Hidden = YesNo(*rs, QStringLiteral("IsHidden"));
        // Copied first, since add takes col by move and the message below still needs the key.
        const QString key = col.Key;
        // A repeated key keeps the column read first, and the loop goes on. Reading into a
        // definition that already has its columns therefore adds nothing and logs a message for
        // each repeated key.
        if (!add(std::move(col)))
            WriteErrLog(QStringLiteral("clsGridDisp."), QStringLiteral("CreatePage"), {},
                        QStringLiteral("网格 %1 的列 %2 重复").arg(gridType).arg(key));
    }
    return true;
}

bool clsGridDisp::add(clsGridCol col)
{
    const QString folded = col.Key.toCaseFolded();
    if (mIndex.contains(folded))
        return false;
    // The position is the vector's size before the append, 0 for the first column, so the index
    // entry must be made before push_back.
    mIndex.insert(folded, int(mCols.size()));
    mCols.push_back(std::move(col));
    return true;
}

int clsGridDisp::GetRowHeightMin()
{
    // Writes the replacement back: a stored 269 becomes 300 for later readers of the field too,
    // while 270 stays.
    if (mRowHeightMin < 270)
        mRowHeightMin = 300;
    return mRowHeightMin;
}

const clsGridCol* clsGridDisp::Item(int index) const
{
    // With 3 columns, 1 to 3 are valid and 0 or 4 give null. The pointer goes into the vector, so
    // adding columns or Clear can invalidate it.
    return index >= 1 && index <= Count() ? &mCols[size_t(index - 1)] : nullptr;
}

const clsGridCol* clsGridDisp::Item(const QString& key) const
{
    const auto it = mIndex.constFind(key.toCaseFolded());
    return it == mIndex.constEnd() ? nullptr : &mCols[size_t(*it)];
}

void clsGridDisp::Clear()
{
    // Both go together, because the index holds positions in the vector. Header settings stay, and
    // GridDispOf reads the columns again as the count is then 0.
    mCols.clear();
    mIndex.clear();
}

void clsGridDisp::applyColumn(grid::Grid& grid, int c, const clsGridCol& col, bool caption) const
{
    grid.SetColKey(c, col.Key);
    if (caption)
        for (int r = 0; r < grid.FixedRows(); ++r)
            grid.SetTextMatrix(r, c, col.Caption);
    grid.SetColWidth(c, col.Width);
    grid.SetColDataType(c, col.DataType);
    grid.SetColFormat(c, col.Format);
    grid.SetColHidden(c, col.Hidden);
    grid.SetColAlignment(c, col.Alignment);
    // Drops a pick list that an earlier setup may have left on this column.
    grid.SetColComboList(c, QString());
    grid.SetFixedAlignment(c, grid::Align::CenterCenter);
    grid.SetMergeCol(c, true);
}

void clsGridDisp::applyHeaderRows(grid::Grid& grid) const
{
    const int fixedRows = grid.FixedRows();
    for (int r = 0; r < fixedRows; ++r) {
        grid.SetMergeRow(r, true);
        // A single header row is 350 high; several get 250 each, so two take 500 together.
        grid.SetRowHeight(r, fixedRows == 1 ? 350 : 250);
    }
}

void clsGridDisp::LoadToGrid(grid::Grid& grid, bool bCaption)
{
    grid.SetRedraw(false);
    grid.SetFixedCols(1);
    grid.SetCols(Count() + 1);
    if (bCaption) {
        // Going through 0 rows empties the grid, old header texts included. The rows must exist
        // before they can be made fixed, hence the order of the next two calls.
        grid.SetRows(0);
        grid.SetRows(mFixRows);
        grid.SetFixedRows(mFixRows);
    }
    grid.SetColWidth(0, kRowNumberWidth);
    // Merging stays off while keys, captions and widths change, and comes back for the fixed rows
    // and columns when they are settled.
    grid.SetMergeCells(grid::Merge::Never);
    grid.SetWordWrap(mWordWrap != 0);
    grid.SetRowHeightMin(mRowHeightMin);
    for (int i = 0; i < Count(); ++i)
        applyColumn(grid, i + 1, mCols[size_t(i)], bCaption);
    if (bCaption)
        applyHeaderRows(grid);
    grid.SetMergeCells(grid::Merge::FixedOnly);
    grid.SetRedraw(true);
}

void clsGridDisp::UpdateGridDisp(grid::Grid& grid)
{
    grid.SetRedraw(false);
    grid.SetMergeCells(grid::Merge::Never);
    grid.SetWordWrap(mWordWrap != 0);
    grid.SetRowHeightMin(mRowHeightMin);
    // Ends with whichever runs out first: on a grid of 4 columns, a definition of 5 settles grid
    // columns 1 to 3.
    for (int i = 0; i < Count() && i + 1 < grid.Cols(); ++i)
        applyColumn(grid, i + 1, mCols[size_t(i)], true);
    applyHeaderRows(grid);
    grid.SetMergeCells(grid::Merge::FixedOnly);
    grid.SetRedraw(true);
}

void clsGridDisp::UpdateGridDispEx(grid::Grid* grid)
{
    if (!grid)
        return;
    grid->SetRedraw(false);
    grid->SetMergeCells(grid::Merge::Never);
    mFixRows = grid->FixedRows();
    grid->SetWordWrap(mWordWrap != 0);
    grid->SetRowHeightMin(mRowHeightMin);
    for (int i = 0; i < Count(); ++i) {
        const clsGridCol& col = mCols[size_t(i)];
        // Looked up anew in each pass, because the moves shift the other columns. For the
        // definition A, B, C on a grid ordered C, A, B, A moves from 2 to 1 (A, C, B), then B from
        // 3 to 2 (A, B, C).
        const int c = grid->ColIndex(col.Key);
        if (c < 0 || i + 1 >= grid->Cols()) {
            // Drawing must be switched on again before leaving early; columns already moved keep
            // their new places.
            grid->SetRedraw(true);
            return;
        }
        applyColumn(*grid, c, col, true);
        grid->SetColPosition(c, i + 1);
    }
    applyHeaderRows(*grid);
    grid->SetMergeCells(grid::Merge::FixedOnly);
    grid->SetRedraw(true);
}

void clsGridDisp::LoadToListBox(QListWidget* list) const
{
    if (!list)
        return;
    for (const clsGridCol& col : mCols)
        list->addItem(col.Key + QLatin1Char('|') + col.Caption);
}

void clsGridDisp::LoadToListView(QTreeWidget* view) const
{
    if (!view)
        return;
    view->setColumnCount(0);
    view->setColumnCount(Count());
    auto* header = new QTreeWidgetItem;
    for (int c = 0; c < Count(); ++c) {
        header->setText(c, mCols[size_t(c)].Caption);
        header->setData(c, Qt::UserRole, mCols[size_t(c)].Key);
    }
    // The view takes ownership of the header item, so it is not deleted here.
    view->setHeaderItem(header);
    for (int c = 0; c < Count(); ++c)
        view->setColumnWidth(c, grid::TwipsToPixels(mCols[size_t(c)].Width));
}

// --- The cache ------------------------------------------------------------------------

QString GridDispKey(int gridType)
{
    return QString::number(gridType) + QLatin1Char('K');
}

clsGridDisp* FindGridDisp(int gridType)
{
    const auto it = gColGridDisp.constFind(GridDispKey(gridType));
    return it == gColGridDisp.constEnd() ? nullptr : it->get();
}

clsGridDisp& GridDispOf(int gridType)
{
    clsGridDisp* disp = FindGridDisp(gridType);
    if (!disp) {
        auto made = std::make_shared<clsGridDisp>();
        made->SetFixRows(1);
        made->SetRowHeightMin(300);
        // Taken before the move below empties made; the cache entry then keeps the object alive.
        disp = made.get();
        gColGridDisp.insert(GridDispKey(gridType), std::move(made));
    }
    // A grid type without GridDisp rows keeps a count of 0 and is queried again on each call.
    if (disp->Count() == 0)
        disp->CreatePage(gridType);
    return *disp;
}

void InitGridDispFromDB()
{
    // Cleared before the checks below, so a closed database, an empty module list or a failed read
    // leaves the cache empty, not stale.
    gColGridDisp.clear();
    if (!gDbSys)
        return;
    QString sql = QStringLiteral("Select * From GridList   Order By GridType");
    if (gSoftID != 0) {
        const QList<int> modules = ModuleList(gStrGridListIndex);
        // Without a module there would be nothing to put between the brackets of the In list.
        if (modules.isEmpty())
            return;
        QStringList ids;
        for (int id : modules)
            ids << QString::number(id);
        // The ids have been through int, so only numbers enter the statement: "3,x,7" ends as In
        // (3,7).
        sql = QStringLiteral("Select * From GridList Where SoftID In (") + ids.join(QLatin1Char(','))
            + QStringLiteral(") Order By GridType");
    }
    auto rs = gDbSys->OpenRecordset(sql);
    if (!rs) {
        WriteErrLog(QStringLiteral("mdlGridEx"), QStringLiteral("InitGridDispFromDB"), {}, gDbSys->LastErrorText());
        return;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const int gridType = rs->Int(QStringLiteral("GridType"));
        const QString key = GridDispKey(gridType);
        // A second row of a grid type keeps the first and loading goes on.
        if (gColGridDisp.contains(key)) {
            WriteErrLog(QStringLiteral("mdlGridEx"), QStringLiteral("InitGridDispFromDB"), {},
                        QStringLiteral("GridList 中网格 %1 重复").arg(gridType));
            continue;
        }
        // Columns are left out here; GridDispOf reads them on first use.
        auto disp = std::make_shared<clsGridDisp>();
        disp->SetFixRows(rs->Int(QStringLiteral("FixRows")));
        disp->SetWordWrap(rs->Int(QStringLiteral("WordWrap")));
        disp->SetRowHeightMin(rs->Int(QStringLiteral("RowHeight")));
        gColGridDisp.insert(key, std::move(disp));
    }
}
