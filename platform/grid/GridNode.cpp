/*
 * Reads and changes one outline row by its index, through the grid and its row store. Each method
 * checks for a null node first, so a chain of GetNode calls may run off the tree. AddNode and Move
 * write to the store directly, so they must also raise the rows version and mark the structure
 * dirty.
 */
#include "platform/grid/GridNode.h"

#include "platform/grid/Grid.h"

namespace grid {

int GridNode::Level() const
{
    return IsNull() ? 0 : mGrid->RowOutlineLevel(mRow);
}

int GridNode::Children() const
{
    if (IsNull() || !mGrid->mStore.HasChildren(mRow))
        return 0;
    return int(mGrid->mStore.Children(mRow).size());
}

bool GridNode::Expanded() const
{
    // Qualified because plain Expanded would name this method here.
    return !IsNull() && mGrid->IsCollapsed(mRow) == grid::Expanded;
}

void GridNode::SetExpanded(bool expanded) const
{
    if (!IsNull())
        mGrid->SetIsCollapsed(mRow, expanded ? grid::Expanded : grid::Collapsed);
}

GridNode GridNode::GetNode(NodeRelation relation) const
{
    if (IsNull())
        return {};
    const int row = mGrid->mStore.Related(mRow, relation);
    return row < 0 ? GridNode() : GridNode(mGrid, row);
}

GridNode GridNode::AddNode(NodeRelation relation, const QString& text) const
{
    if (IsNull())
        return {};
    const int row = mGrid->mStore.AddNode(mRow, relation);
    if (row < 0)
        return {};
    // With one fixed column and outline column 0, the text goes into column 1.
    const int col = qMax(mGrid->OutlineCol(), mGrid->FixedCols());
    mGrid->mStore.SetText(row, col, text);
    ++mGrid->mRowsVersion;
    mGrid->markDirty(Grid::DirtyStructure);
    return GridNode(mGrid, row);
}

int GridNode::Move(NodeMove move) const
{
    if (IsNull())
        return mRow;
    // An open editor is tied to a row index, which the move may give to another row.
    mGrid->FinishEditing(false);
    const int row = mGrid->mStore.MoveNode(mRow, move);
    if (row != mRow) {
        ++mGrid->mRowsVersion;
        mGrid->markDirty(Grid::DirtyStructure);
    }
    return row;
}

}  // namespace grid
