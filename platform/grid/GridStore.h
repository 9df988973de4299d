#pragma once
// The cells, rows and columns of one grid, without any drawing: texts as one
// vector of strings per row, cell styles only where set, and the outline tree
// that node rows make. A node row (IsSubtotal) heads the following rows that
// lie deeper than it; rows that are no node count as the deepest level and
// belong to the nearest node above them.

#include "platform/grid/ComboList.h"
#include "platform/grid/GridTypes.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace grid {

struct CellStyle {
    QColor backColor;
    QColor foreColor;
    QPixmap picture;
    int pictureAlignment = Align::LeftCenter;
    QVariant data;
    bool IsEmpty() const
    {
        return !backColor.isValid() && !foreColor.isValid() && picture.isNull() && !data.isValid();
    }
};

struct GridRow {
    std::vector<QString> cells;  // may be shorter than the column count
    QVariant data;
    std::unique_ptr<std::map<int, CellStyle>> styles;
    int height = -1;  // twips; -1 for the grid's default
    qint16 level = 0;
    bool node = false;
    bool collapsed = false;
    bool hidden = false;
    bool selected = false;
    bool merge = false;
    bool unread = false;  // counted but not read yet (Grid::SetRowSource)
};

struct GridColumn {
    QString key;
    int width = -1;  // twips; -1 for the default width
    bool hidden = false;
    int alignment = Align::General;
    int fixedAlignment = Align::CenterCenter;
    int dataType = DataType::Auto;
    QString format;
    ComboList combo;
    bool merge = false;
};

// Waits until the rows that SetRows gave to a thread of their own are freed.
void WaitRowsFreed();

class GridStore {
public:
    GridStore();
    ~GridStore();
    GridStore(const GridStore&) = delete;
    GridStore& operator=(const GridStore&) = delete;

    int Rows() const { return int(mRows.size()) + mTail; }
    // Many rows cut off go on a thread of their own (WaitRowsFreed), so that
    // a long list searched again does not hold the window while they go.
    void SetRows(int count);
    // Appends rows marked unread, at an outline level, node rows or not. They
    // are made when first reached (Row), so that a count of many rows costs
    // nothing until its rows are walked.
    void AppendUnreadRows(int count, qint16 level, bool node, const QVariant& data = {});
    int Cols() const { return int(mCols.size()); }
    void SetCols(int count);
    int FixedRows() const { return mFixedRows; }
    void SetFixedRows(int count);
    int FixedCols() const { return mFixedCols; }
    void SetFixedCols(int count);

    bool ValidRow(int r) const { return r >= 0 && r < Rows(); }
    bool ValidCol(int c) const { return c >= 0 && c < Cols(); }
    bool ValidCell(int r, int c) const { return ValidRow(r) && ValidCol(c); }
    GridRow& Row(int r)
    {
        if (size_t(r) >= mRows.size())
            makeTail(r);
        return mRows[size_t(r)];
    }
    const GridRow& Row(int r) const
    {
        if (size_t(r) >= mRows.size())
            makeTail(r);
        return mRows[size_t(r)];
    }
    GridColumn& Col(int c) { return mCols[size_t(c)]; }
    const GridColumn& Col(int c) const { return mCols[size_t(c)]; }

    const QString& Text(int r, int c) const;
    void SetText(int r, int c, const QString& text);

    // Null when the cell has no style of its own.
    const CellStyle* Style(int r, int c) const;
    CellStyle& EditStyle(int r, int c);
    void DropEmptyStyle(int r, int c);
    // A cell was given a picture: from then on the rows are freed on the
    // window's thread, where pictures belong.
    void NotePicture() { mPictures = true; }

    void SetColKey(int c, const QString& key);
    int ColIndex(const QString& key) const;

    void InsertRow(int index);
    void RemoveRow(int r);
    void MoveRow(int from, int to);
    void MoveCol(int from, int to);
    void Sort(int col, bool ascending);

    // Outline.
    bool IsNode(int r) const { return Row(r).node; }
    int EffectiveLevel(int r) const;
    int Parent(int r) const;
    int SubtreeEnd(int r) const;
    bool HasChildren(int r) const;
    std::vector<int> Children(int r) const;  // r = -1: the top-level rows
    int Related(int r, NodeRelation relation) const;  // -1 when there is none
    int AddNode(int r, NodeRelation relation);        // the new row, -1 when the relation adds none
    int MoveNode(int r, NodeMove move);               // the node's row afterwards

    // Data rows a view shows: not hidden, not inside a collapsed node, not
    // dropped by the caller's test (rows too low to see).
    void VisibleRows(std::vector<int>& out, const std::function<bool(const GridRow&)>& unseen) const;
    // Where a walk over the rows for VisibleRows stopped: the next row, and
    // the collapsed node whose rows it was leaving out.
    struct VisibleScan {
        int next = -1;  // -1: the first data row
        bool inCollapsed = false;
        int collapsedLevel = 0;
    };
    // As VisibleRows, adding to `out` the rows from where `scan` stopped up
    // to `end` (not included) or the last row; `scan` then stops there.
    void MoreVisibleRows(std::vector<int>& out, VisibleScan& scan, int end,
                         const std::function<bool(const GridRow&)>& unseen) const;

    // Selected rows.
    int SelectedCount() const { return mSelectedCount; }
    const std::vector<int>& SelectedRows() const;
    bool SetSelected(int r, bool on);  // true when it changed
    bool ClearSelection();
    // Goes up with every change of the selected rows.
    quint64 SelectionVersion() const { return mSelectionVersion; }

    int FindRow(const QString& text, int startRow, int col, bool caseSensitive, bool fullMatch) const;

private:
    void rowsChanged() { mSelectedDirty = true; }
    // Makes the unread rows appended and not made yet, through row `through`.
    void makeTail(int through) const;
    void makeWholeTail() const { makeTail(Rows() - 1); }

    mutable std::vector<GridRow> mRows;
    // Unread rows after mRows, not made yet, and their outline level, node flag and row data.
    mutable int mTail = 0;
    qint16 mTailLevel = 0;
    bool mTailNode = false;
    QVariant mTailData;
    std::vector<GridColumn> mCols;
    int mFixedRows = 1;
    int mFixedCols = 1;
    mutable QHash<QString, int> mKeyIndex;  // case-folded key -> first column
    mutable bool mKeyIndexDirty = true;
    int mSelectedCount = 0;
    mutable std::vector<int> mSelected;
    mutable bool mSelectedDirty = true;
    bool mPictures = false;
    quint64 mSelectionVersion = 0;
};

}  // namespace grid
