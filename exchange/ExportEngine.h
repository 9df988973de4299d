#pragma once
// Turning what a grid shows into a spreadsheet or CSV file, and copying tables
// with the tables under them (by ObjID) between two databases. Needs no window.

#include "platform/sheet/SheetTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace db {
class Connection;
}
namespace grid {
class Grid;
}

namespace exchange {

// Export kinds as the export wizard numbers them.
// The database kind writes the system's own exchange file, an SQLite database
// (".db") that the records windows read back; Access files are only read.
enum ExportKind { kExportSheet = 0, kExportDatabase = 1, kExportCsv = 2 };

// The cells of a grid as the screen shows them: its header rows, then its data
// rows; hidden columns are left out, so nothing the screen hides is written.
// The data cells of the columns keyed in `blankKeys` (ignoring case) are empty.
struct GridRows {
    sheet::Rows rows;
    int headerRows = 0;
    QList<bool> numeric;
    QStringList formats;   // number format of each numeric column
    QList<double> widths;  // characters
    double rowHeight = 0;  // points

    // Leaves the widths and row height to the spreadsheet.
    void DropLayout()
    {
        widths.clear();
        rowHeight = 0;
    }
};
GridRows TakeGridRows(const grid::Grid& grid, const QStringList& blankKeys = {});
// Writes the grid's rows as WriteRowsFile writes TakeGridRows' (widths and
// row height left out unless `widths`), reading them a page at a time: rows a
// list reads as they are shown are given back after their page, and the file
// (CSV or workbook) is written as it goes. `step` hears each page (rows done,
// rows in all); its false stops the export, writing nothing. False with
// `error` when it failed, with an empty `error` when it was stopped.
bool WriteGridFile(grid::Grid& grid, const QStringList& blankKeys, const QString& path, int kind, bool widths,
                   QString& error, const std::function<bool(int done, int total)>& step);
// Writes one column's shown values into a workbook, `perLine` values a row
// one column apart (none when `col` is -1), a page at a time as WriteGridFile.
bool WriteColumnFile(grid::Grid& grid, int col, int perLine, const QString& path, QString& error,
                     const std::function<bool(int done, int total)>& step);
// A header row and rows of text (a record set's fields, say) as grid rows.
GridRows TableRows(const QStringList& header, const sheet::Rows& rows);

// The file name of an export: the folder, the typed name's base name (no
// folder, no last extension) and the kind's extension.
QString ExportFileName(const QString& folder, const QString& typedName, int kind);
// The file name a window's caption proposes for its export: the caption
// without the remark in brackets that may follow it ("商品管理(注意 …)" gives
// 商品管理) and without characters no file name takes; "导出" when nothing is left.
QString ExportBaseName(const QString& caption);
QString KindExtension(int kind);

// Writes the rows as a workbook (kind 0) or a CSV file (kind 2).
bool WriteRowsFile(const GridRows& rows, const QString& path, int kind, QString& error);

// What CopyTable copies of a table: the rows meeting `where` (bound
// `params`; empty: all), fields blanked, and for the appending mode the
// source's groups mapped to the target's.
struct CopyFilter {
    QString where;
    QVariantList params;
    QStringList blankFields;
    QHash<int, int> groupMap;  // source group id -> target group id (mode 1)
    bool mapGroups = false;
};

// The rows a copy passed over because the target refused them (a code it
// holds already, say), each logged with the reason.
struct CopySkips {
    int copied = 0;         // rows of the main table copied
    QStringList existing;   // main-table rows whose code or key the target holds, by code
    QStringList refused;    // main-table rows refused otherwise, by code (or "ID=n")
    int childRows = 0;      // child rows passed over, with their parents or on their own
    bool any() const { return !existing.isEmpty() || !refused.isEmpty() || childRows > 0; }
};

// Copies `table` and each table of `childList` ("A|B|C", every entry; one
// named twice, or the table itself, is copied once) from
// source to target, in one transaction on the target:
//  -1 replaces: the target tables are emptied, ids stay;
//   1 appends: ids follow the target's largest id, child rows keep pointing
//     at their moved parents; the source is never changed;
//   other values copy as they are.
// The child rows copied are those of the copied parents. A row the target
// refuses is passed over (with its child rows) and counted in `skips`; the
// others are copied. False (logged) when anything else failed; then the
// target is as it was.
bool CopyTable(int mode, db::Connection& source, db::Connection& target, const QString& table,
               const QString& childList, const CopyFilter& filter = {}, CopySkips* skips = nullptr);

// What a person is told of a copy that passed rows over (empty when none was):
// how many were copied and which were not; `verb` is "导入" or "导出".
QString SkipsText(const CopySkips& skips, const QString& verb);

// Source group id -> the target's id of the group with the same name (0 when none).
QHash<int, int> GroupMap(db::Connection& source, db::Connection& target, const QString& groupTable);

}  // namespace exchange
