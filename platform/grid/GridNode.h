#pragma once
// One row of a grid's outline seen as a tree node. A node names a row by its
// index: use it right away, before rows are added or removed.

#include "platform/grid/GridTypes.h"

#include <QString>

namespace grid {

class Grid;

class GridNode {
public:
    GridNode() = default;
    GridNode(Grid* grid, int row) : mGrid(grid), mRow(row) {}

    bool IsNull() const { return mGrid == nullptr || mRow < 0; }
    explicit operator bool() const { return !IsNull(); }
    int Row() const { return mRow; }
    int Level() const;
    // Number of direct children (nodes and plain rows).
    int Children() const;
    bool Expanded() const;
    void SetExpanded(bool expanded) const;

    // A null node when there is no such relative.
    GridNode GetNode(NodeRelation relation) const;
    // A new node row in that relation (children one level deeper); the text goes
    // into the outline column. Null for Root and Parent.
    GridNode AddNode(NodeRelation relation, const QString& text = {}) const;
    // Moves the node with its subtree among its siblings; the node's row after
    // the move (unchanged when it cannot move that way).
    int Move(NodeMove move) const;

private:
    Grid* mGrid = nullptr;
    int mRow = -1;
};

}  // namespace grid
