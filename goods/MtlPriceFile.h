#pragma once
// Goods price files (".mtl"): copies of the goods-library template whose table
// Pub_CJPrice holds one price line per goods code and unit. Import takes the
// prices of a bill line grid's goods from a file; export writes the grid's
// lines into a file.

#include <QString>

namespace db {
class Connection;
}
namespace grid {
class Grid;
}

namespace goods {

// The goods-library template "Data/bvMtl.mtl" under the base folder.
QString GoodsLibraryTemplate();
// Opens a goods-library or price file with the file password setting.
bool OpenGoodsFile(db::Connection& conn, const QString& path);

// Mode 1 imports (asks for a file), any other mode exports (asks for a file).
void ImpExpMtlPrice(grid::Grid& grid, int mode);

// Every line of the grid whose code and unit the file lists takes its cost
// price (only for users who may see cost prices), sale price and price with
// tax; every row's totals are redrawn. False when the file cannot be read
// (nothing changed; `error` says why).
bool ImportMtlPrice(grid::Grid& grid, const QString& path, QString* error = nullptr);

// Writes the grid's lines as the price table of the file: a new file is made
// from the template, an existing one keeps its other tables. The file is
// written beside and swapped in only when complete. Cost prices are left out
// for users who may not see them. False when nothing was written.
bool ExportMtlPrice(const grid::Grid& grid, const QString& path, QString* error = nullptr);

// Writes into `path` the copy made in `tempPath`: the old file goes only once
// the new one is in place. False (temp file removed) when it cannot.
bool SwapInFile(const QString& tempPath, const QString& path);

}  // namespace goods
