#pragma once
// Bills of materials (SC_BOM): one row per component of a goods, with the
// component quantity per unit of the goods. Checking a list for cycles through
// the stored lists, expanding bill lines into their components, and saving a
// goods' list.

#include "goods/clsMtl.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
}
namespace grid {
class Grid;
}

namespace goods {

// Every cycle that the components would close through the stored lists of
// the connection, one path per entry ("P->A->P"); empty when there is none.
// The path names the goods itself first and the code that closes the cycle
// last. Codes compare whole. Nothing when a stored list cannot be read
// (logged).
std::optional<QStringList> FindBomCycles(db::Connection& conn, const QString& parentCode,
                                         const QStringList& componentCodes);
// "该物料清单存在循环引用问题！" and the paths, one a line.
QString BomCycleMessage(const QStringList& cycles);

// The grid's "Code" column as the components of `parentCode`: true when no
// cycle is found, otherwise shows every path and answers false; false too
// when the stored lists cannot be read (logged, nothing shown).
bool IsValidBOM(const grid::Grid& grid, const QString& parentCode, db::Connection* conn = nullptr);

// The component lines of a goods for `amount` units of it, in list order:
// each loaded from the goods table, priced at its cost price, with the
// component quantity times `amount` and the list row's remark as BarCode.
// Nothing when the list cannot be read (logged).
std::optional<std::vector<std::shared_ptr<clsMtl>>> BomComponentLines(db::Connection& conn, const QString& code,
                                                                      double amount);

// Replaces every line of the grid whose goods has a bill of materials by its
// component lines (one level), appended after the remaining rows. A list that
// cannot be read leaves every line as it was and is told.
void ProcBacthEdit(grid::Grid& grid);

// Fills the grid with the components of the head goods for its quantity; a
// goods without components, or whose list cannot be read (told), leaves the
// grid as it was.
void LoadBomRowsToGrid(grid::Grid& grid, const clsMtl& head);

// Saves the lines as the whole list of `parentCode` in one transaction:
// rows without a code are skipped, every row gets a new ID and its position
// as OrderNo. A cycle refuses the save (the paths are in *cycles). False when
// nothing was written.
bool SaveBomLines(db::Connection& conn, const QString& parentCode,
                  const std::vector<std::shared_ptr<clsMtl>>& lines, QStringList* cycles = nullptr);

}  // namespace goods
