#pragma once
// The child-line grid of the record entry window without the window: which
// cells may be edited, what an edited quantity or price computes, goods lines
// written into rows, the duplicate searches, and the stock-take count of a
// scanned line. Columns are found by key, ignoring case; a rule whose column
// is missing does nothing.

#include "grids/GoodsItem.h"

#include <QList>
#include <QString>
#include <optional>

namespace grid {
class Grid;
}

namespace records::ChildLines {

// Whether a cell of that column may be edited; the certificate and cost
// columns only once the inspection state allows it.
bool CellEditable(const QString& key, bool inspectionEdit);

// An edited cell about to be stored: a quantity or price becomes its leading
// number as plain text, and the row's SumP follows (price × quantity).
void ValidateCell(grid::Grid& grid, int row, int col, QString& text);

// The first data row whose cell in the column equals the text (whole cell,
// ignoring case); -1 when none or the grid lacks the column.
int FindLine(const grid::Grid& grid, const QString& key, const QString& text);

// Writes the goods item into every column whose key names one of its fields
// (CLCode/CLName or Code/Name, Unit, XHType, ProductArea, BarCode, Amount,
// the prices; Price shows OriginPrice, SumP their product) and keeps a copy
// in the row's data slot.
void WriteGoodsLine(grid::Grid& grid, int row, const grids::GoodsItem& item);
// The goods item kept in the row, or nothing (a row loaded from the table).
std::optional<grids::GoodsItem> GoodsLine(const grid::Grid& grid, int row);

// The sum of the SumP column.
double SumOfLines(const grid::Grid& grid);

// One entry of the barcode box: a code and the amount after its comma.
struct BarcodeEntry {
    QString code;
    double amount = 1;
};
// The entries of the box, one a line (CR LF); an empty box gives one empty
// entry. An amount that is not a number ends the list there: the entries
// before it are returned and `bad` holds the faulty entry.
QList<BarcodeEntry> BarcodeEntries(const QString& text, QString* bad = nullptr);

// A stock-take count of a line already in the grid: AmountEx takes the
// counted amount, AmountDiff the counted minus the book Amount.
void CountLine(grid::Grid& grid, int row, double counted);

// Why an asset may not join the movement the layout records, or empty when
// it may: a demand plan (4051) takes no scrapped asset; an issue (6027) needs
// an intact asset at the base to lend ("借出") and one away to take back
// ("还入"); a return (6073) needs an asset at the project returned from; a
// transfer (6053) needs an intact asset at the base, one at a time between
// departments (`transferType` 1). `rows` counts the grid's rows with its
// title row. Other layouts check nothing.
QString MovementRefusal(int layoutId, const QString& useState, const QString& address, const QString& ioType,
                        const QString& project, int transferType, int rows);
// The note of a second asset in a transfer between departments.
QString OneAssetPerTransfer();

}  // namespace records::ChildLines
