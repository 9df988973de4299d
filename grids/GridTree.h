#pragma once
// Tree grids: records nested by ParentID shown through the grid's outline.
// Every loaded row is a node; a row's RowData holds its record's ID. A row
// loaded by LoadGridIndex starts collapsed with a placeholder as its first
// child (2 twips high) whose RowData tells whether the level below has rows
// (-2) or not (-1); the window loads that level when the row is expanded.

#include "platform/grid/GridNode.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace db {
class Connection;
}
namespace grid {
class Grid;
}

// RowData of the placeholder under a row not loaded yet.
constexpr int kPlaceholderWithChildren = -2;
constexpr int kPlaceholderWithoutChildren = -1;

// Adds an empty node row in `relation` (2 first child, 3 last child) of the
// row (0: the current row); the first data row of an empty grid, whatever the
// relation. The new row takes the current row's height. Returns its index.
int GridAddChildRow(grid::Grid& grid, int relation, int row = 0);
// Loads the level below the node (the roots without one) from the tree table.
void LoadGridIndex(grid::Grid& grid, db::Connection& conn, const QString& table, grid::GridNode node = {});
// Loads the member records whose link field holds the node's ID, under it;
// `extraCondition` is SQL text of the calling code, or empty.
void LoadGridChild(grid::Grid& grid, db::Connection& conn, const QString& table, grid::GridNode node,
                   const QString& linkField, const QString& extraCondition = {});
// Appends a two-level tree: the rows of the root query, each followed by the
// rows of the child query whose link field equals the root's key field.
void LoadGridIndexEx(grid::Grid& grid, db::Connection& conn, const QString& rootSql, const QString& childSql,
                     const QString& linkField, const QString& keyField, bool quote,
                     const QVariantList& rootParams = {});
// Removes the top-level rows without children and renumbers column 0.
void GridDelNoChild(grid::Grid& grid);
