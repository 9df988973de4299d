#pragma once
// The one grid widget of the program: every list and line grid is a Grid.
//
// The grid is addressed like a sheet of text cells: rows 0 .. Rows()-1 and
// columns 0 .. Cols()-1, of which the first FixedRows() rows are the header
// (TextMatrix(0, c) is the caption of column c) and the first FixedCols()
// column (0 or 1) is the fixed row-number column at the left. Lengths are in
// twips (15 twips a pixel at 96 dpi). Cells hold text; a column's data type,
// format and drop-down list decide how the text shows and is edited.
//
// Row data (RowData) is a QVariant: numbers for ids and flags, and objects as
// std::shared_ptr<T> through SetRowObject/RowObject, so a row shares ownership
// of its object and releases it when the row goes.
//
// Events are Qt signals named as the windows handle them; the ones a handler
// may refuse carry a `bool& cancel`, key events pass the key by reference so
// a handler can swallow it by setting it to 0. Connect them directly (the
// default within the user-interface thread). Events come from what the user
// does; setting properties in code raises only AfterRowColChange and
// AfterSelChange, and EditCell/FinishEditing pass BeforeEdit and ValidateEdit
// as the user's edits do.
//
// A new grid is read-only (Editable() is Edit::None): windows whose grids are
// edited in place set Edit::KeyboardMouse. A click on the current cell, F2 or a
// typed character then opens the editor; check-box cells toggle on a click or
// Space; F4 or the cell's button drops a list down or raises CellButtonClick.
//
// Changes to rows and cells are cheap: the view catches up once, when control
// returns to the event loop or before the next input event or geometry query.
// Of a long list the view takes a slice of rows at a time, the next as the
// program turns or as it is scrolled to its end, so that a count of many
// rows keeps the window answering.

#include "platform/grid/GridNode.h"
#include "platform/grid/GridStore.h"
#include "platform/grid/GridTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <QAbstractItemDelegate>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QModelIndex>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTableView>
#include <QVariant>
#include <utility>

class QScrollBar;
class QTimer;

namespace grid {

class GridModel;
class GridDelegate;
class GridHeader;
class GridRowHeader;

class Grid : public QTableView {
    Q_OBJECT

public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;
    using QTableView::edit;

    // --- Shape --------------------------------------------------------------
    int Rows() const { return mStore.Rows(); }
    void SetRows(int count);
    // Adds an empty row at the end; its index.
    int AppendRow()
    {
        SetRows(Rows() + 1);
        return Rows() - 1;
    }
    int Cols() const { return mStore.Cols(); }
    void SetCols(int count);
    int FixedRows() const { return mStore.FixedRows(); }
    void SetFixedRows(int count);
    int FixedCols() const { return mStore.FixedCols(); }
    void SetFixedCols(int count);  // 0 or 1

    // --- Cells ----------------------------------------------------------------
    // A row not read yet (SetRowSource) is read first.
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    // The current cell's text.
    QString Text() const { return mStore.Text(mRow, mCol); }
    void SetText(const QString& text) { SetTextMatrix(mRow, mCol, text); }
    // The text as the cell shows it (format applied, list value translated).
    QString DisplayText(int row, int col) const;
    // The text a data cell of the column shows when it holds `text`.
    QString DisplayTextOf(int col, const QString& text) const;
    QColor CellBackColor(int row, int col) const;
    void SetCellBackColor(int row, int col, const QColor& color) { SetCellBackColor(row, col, row, col, color); }
    void SetCellBackColor(int row1, int col1, int row2, int col2, const QColor& color);
    QColor CellForeColor(int row, int col) const;
    void SetCellForeColor(int row, int col, const QColor& color) { SetCellForeColor(row, col, row, col, color); }
    void SetCellForeColor(int row1, int col1, int row2, int col2, const QColor& color);
    QPixmap CellPicture(int row, int col) const;
    // A null pixmap removes the picture. Alignment: an Align code.
    void SetCellPicture(int row, int col, const QPixmap& picture, int alignment = Align::LeftCenter);
    QVariant CellData(int row, int col) const;
    void SetCellData(int row, int col, const QVariant& data);

    // --- Rows -------------------------------------------------------------------
    QVariant RowData(int row) const;
    void SetRowData(int row, const QVariant& data);
    template <class T>
    void SetRowObject(int row, std::shared_ptr<T> object)
    {
        SetRowData(row, QVariant::fromValue(std::move(object)));
    }
    template <class T>
    std::shared_ptr<T> RowObject(int row) const
    {
        const QVariant data = RowData(row);
        if (data.metaType() != QMetaType::fromType<std::shared_ptr<T>>())
            return nullptr;
        return data.value<std::shared_ptr<T>>();
    }
    // True when the row's data is an object rather than a number or text.
    bool RowDataIsObject(int row) const;
    bool RowHidden(int row) const;
    void SetRowHidden(int row, bool hidden);
    int RowHeight(int row) const;  // twips
    void SetRowHeight(int row, int twips);
    int RowHeightMin() const { return mRowHeightMin; }
    void SetRowHeightMin(int twips);
    bool WordWrap() const { return mWordWrap; }
    void SetWordWrap(bool wrap);
    // Inserts a row at index (appends for -1); tabs in the text fill the columns
    // from column 0 on.
    void AddItem(const QString& text, int index = -1);
    void RemoveItem(int row);
    // Moves a row to another index (RowPosition).
    void SetRowPosition(int row, int position);
    bool MergeRow(int row) const;
    void SetMergeRow(int row, bool merge);

    // --- Columns ----------------------------------------------------------------
    QString ColKey(int col) const;
    void SetColKey(int col, const QString& key);
    // The first column with that key, ignoring case; -1 when none has it.
    int ColIndex(const QString& key) const { return mStore.ColIndex(key); }
    int ColWidth(int col) const;  // twips
    void SetColWidth(int col, int twips);
    // Widens the column when a data cell of it would cut the text, drawn in
    // `font` (the grid's own when none); never narrows it.
    void WidenColFor(int col, const QString& text, const QFont* font = nullptr);
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    int ColAlignment(int col) const;
    void SetColAlignment(int col, int alignment);
    int FixedAlignment(int col) const;
    void SetFixedAlignment(int col, int alignment);
    int ColDataType(int col) const;
    void SetColDataType(int col, int dataType);
    QString ColFormat(int col) const;
    void SetColFormat(int col, const QString& format);
    QString ColComboList(int col) const;
    void SetColComboList(int col, const QString& list);
    // The list of the edit about to start, set in BeforeEdit or StartEdit: it
    // stands for the column's list in that edit only and goes when the editor
    // closes. The chosen entry's text goes into the cell; ComboData gives
    // its value.
    void SetComboList(const QString& list);
    bool MergeCol(int col) const;
    void SetMergeCol(int col, bool merge);
    // Moves a column to another index (ColPosition).
    void SetColPosition(int col, int position);
    int MergeCells() const { return mMergeCells; }
    void SetMergeCells(int mode);
    // The block of cells that the cell at (row, col) is merged into: equal
    // header captions (rows with MergeRow side by side, columns with MergeCol
    // one above the other), and equal data cells one above the other in
    // MergeCol columns when data cells merge.
    void GetMergedRange(int row, int col, int& row1, int& col1, int& row2, int& col2);

    // --- Outline ----------------------------------------------------------------
    bool IsSubtotal(int row) const;
    void SetIsSubtotal(int row, bool node);
    int RowOutlineLevel(int row) const;
    void SetRowOutlineLevel(int row, int level);
    int IsCollapsed(int row) const;  // Expanded or Collapsed
    void SetIsCollapsed(int row, int state);
    // The column that shows the tree; below FixedCols it is the first data column.
    int OutlineCol() const { return mOutlineCol; }
    void SetOutlineCol(int col);
    // 0 shows no tree buttons; any other value shows them.
    int OutlineBar() const { return mOutlineBar; }
    void SetOutlineBar(int style);
    // The node of a row (-1: the current row); null for a header row.
    GridNode GetNode(int row = -1);

    // --- Current cell and selection --------------------------------------------
    int Row() const { return mRow; }
    void SetRow(int row);  // also makes that row the selection
    int Col() const { return mCol; }
    void SetCol(int col);
    int RowSel() const { return mRowSel; }
    void SetRowSel(int row);  // selects the rows from Row() to row
    int ColSel() const { return mColSel; }
    void SetColSel(int col);
    // Current cell (row1, col1) and the rows row1..row2 selected.
    void Select(int row1, int col1, int row2 = -1, int col2 = -1);
    int SelectedRows() const { return mStore.SelectedCount(); }
    // The index-th selected row, in ascending row order; -1 out of range.
    int SelectedRow(int index) const;
    bool IsSelected(int row) const;
    void SetIsSelected(int row, bool selected);
    // Whether the user may select several rows (Ctrl- and Shift-click).
    bool AllowSelection() const { return mAllowSelection; }
    void SetAllowSelection(bool allow) { mAllowSelection = allow; }
    bool AllowBigSelection() const { return mAllowBigSelection; }
    void SetAllowBigSelection(bool allow) { mAllowBigSelection = allow; }

    // --- Scrolling and geometry ---------------------------------------------------
    int TopRow();
    void SetTopRow(int row);
    int BottomRow();
    int LeftCol();
    void SetLeftCol(int col);
    void ShowCell(int row, int col);
    int MouseRow() const { return mMouseRow; }
    int MouseCol() const { return mMouseCol; }
    // The current cell's place in the grid widget, in twips.
    int CellLeft();
    int CellTop();
    int CellWidth();
    int CellHeight();
    // A cell's rectangle in the grid widget's pixels; empty when not shown.
    QRect CellRectPixels(int row, int col);

    // The first row from startRow (-1: the first data row) whose text in col
    // equals the text (col -1: whose row data does); -1 when none. Without
    // fullMatch the text need only begin the cell.
    int FindRow(const QString& text, int startRow = -1, int col = -1, bool caseSensitive = true,
                bool fullMatch = true) const;

    // --- Rows read as they are scrolled to ------------------------------------------
    // A list too long to read at once gives its rows as the view nears its
    // end: `more` appends up to the rows asked and returns whether any are
    // left. Work on every row reads the rest first (FetchAll): sorting and
    // selecting every row here, printing where it is asked; an export reads
    // them a page at a time.
    // Rows taken away (SetRows below the count) end the feed.
    using RowFeed = std::function<bool(int wanted)>;
    void SetRowFeed(RowFeed more);
    bool HasMoreRows() const { return static_cast<bool>(mFeed); }
    // Appends up to `wanted` rows from the feed; false when none are left.
    bool FetchMoreRows(int wanted);
    void FetchAll();

    // --- Rows counted at once, read as they are shown ----------------------------------
    // A long list may hold every row from the start, most of them unread
    // (AppendUnreadRows): an unread row is read when it is shown or its text
    // asked for, a page at a time, by `read` (the rows first..last, all
    // unread); `moved` follows a row added (count 1) or taken away (-1) at a
    // grid row; `sort` orders the whole list by a column anew, false when it
    // cannot (the rows are then read and sorted here). Rows taken away
    // (SetRows below the count) end the source.
    struct RowSource {
        std::function<void(int first, int last)> read;
        std::function<void(int row, int count)> moved;
        std::function<bool(int col, bool ascending)> sort;
    };
    void SetRowSource(RowSource source);
    // Appends rows to be read later, at an outline level, node rows or not,
    // each with the row data `data`.
    void AppendUnreadRows(int count, int level, bool node, const QVariant& data = {});
    bool IsRowRead(int row) const;
    // Reads the unread rows among first..last.
    void ReadRows(int first, int last) const;
    // Empties read rows to be read again when needed (work that went through
    // every row gives back what it read), keeping their selection.
    void ForgetRows(int first, int last);
    // Called by a source that could not read the rows it was asked for now:
    // they stay unread and empty, to be asked for again when next needed.
    void LeaveUnread(int first, int last);
    // After a failed read: no row is asked of the source until the program
    // has turned, not once per cell shown meanwhile.
    void PauseReads();
    // Reads the unread rows among first..last for `use`, then empties those
    // read only for it; what `use` returned, false without calling it when
    // a row could not be read.
    bool WithRowsRead(int first, int last, const std::function<bool()>& use);
    // Hands the selected data rows (ascending) to `take` a page at a time,
    // each page read for it alone (WithRowsRead), so that work over every
    // row of a long list holds one page; false when `take` stopped it or a
    // page could not be read.
    bool ForSelectedPages(const std::function<bool(const std::vector<int>& rows)>& take);

    // Header clicks sort by the column when not 0.
    int ExplorerBar() const { return mExplorerBar; }
    void SetExplorerBar(int mode) { mExplorerBar = mode; }
    void Sort(int col, bool ascending);

    // --- Editing ------------------------------------------------------------------
    int Editable() const { return mEditable; }
    void SetEditable(int mode) { mEditable = mode; }
    // Opens the editor on the current cell (BeforeEdit may refuse it).
    void EditCell();
    bool IsEditing() const { return mEditor != nullptr; }
    // The open editor widget, null when no cell is being edited.
    QWidget* EditWindow() const { return mEditor; }
    // The editor's text; during ValidateEdit the text about to be stored.
    QString EditText() const;
    void SetEditText(const QString& text);
    // Ends an open edit, storing its text unless cancelled.
    void FinishEditing(bool cancel = false);
    // Stores a text in a data cell as though it were typed there: BeforeEdit
    // may refuse the edit, ValidateEdit may change or refuse the text, and
    // AfterEdit follows a stored one. A text that a drop-down entry of the
    // column shows stores that entry. False when nothing was stored.
    bool CommitCell(int row, int col, const QString& text);
    // The drop-down entry chosen in the edit (-1 none) and its stored value.
    int ComboIndex() const;
    QString ComboData(int index = -1) const;
    int ComboCount() const;
    QString ComboItem(int index) const;

    // --- Drawing ------------------------------------------------------------------
    bool Redraw() const { return mRedraw; }
    void SetRedraw(bool on);
    void Refresh();
    QColor BackColor() const { return mBackColor; }
    void SetBackColor(const QColor& color);
    QColor BackColorAlternate() const { return mBackColorAlternate; }
    void SetBackColorAlternate(const QColor& color);
    QColor BackColorBkg() const { return mBackColorBkg; }
    void SetBackColorBkg(const QColor& color);
    QString Tag() const { return mTag; }
    void SetTag(const QString& tag) { mTag = tag; }

    // Lays the columns of this grid out as the master's (widths, hidden
    // columns, row-number column): the sum strip under a grid.
    void FollowColumnsOf(Grid* master);

signals:
    void BeforeEdit(int row, int col, bool& cancel);
    void StartEdit(int row, int col, bool& cancel);
    void ValidateEdit(int row, int col, bool& cancel);  // cancel keeps the old text
    void AfterEdit(int row, int col);
    void AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void AfterSelChange(int oldRowSel, int oldColSel, int newRowSel, int newColSel);
    void KeyDown(int& keyCode, int shift);  // Windows key codes: 13 Enter, 46 Delete ...
    void KeyPress(int& keyAscii);
    void KeyUp(int& keyCode, int shift);
    void BeforeMouseDown(int button, int shift, int x, int y, bool& cancel);  // x, y in twips
    void MouseDown(int button, int shift, int x, int y);
    void DblClick();
    void CellButtonClick(int row, int col);
    void AfterCollapse(int row, int state);
    void BeforeUserResize(int row, int col, bool& cancel);  // a column border dragged: row -1
    void AfterUserResize(int row, int col);
    // The user scrolls (scroll bars, wheel); cancel keeps the grid where it is.
    void BeforeScroll(int oldTopRow, int oldLeftCol, int newTopRow, int newLeftCol, bool& cancel);
    void AfterScroll(int oldTopRow, int oldLeftCol, int newTopRow, int newLeftCol);
    void AfterSort(int col, int order);  // order 1 ascending, 2 descending
    void ColumnsLaidOut();               // widths or hidden columns changed

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // Room between a data cell's edges and its text.
    static constexpr int kCellMarginLeft = 3;
    static constexpr int kCellMarginRight = 4;
    friend class GridModel;
    friend class GridDelegate;
    friend class GridHeader;
    friend class GridRowHeader;
    friend class GridNode;

    // DirtyAppended: rows added at the end, nothing else.
    enum Dirty { DirtyPaint = 1, DirtyColumns = 2, DirtyStructure = 4, DirtyAppended = 8 };
    enum class SelectHow { Replace, Toggle, Extend, Keep };
    struct CellRange {
        int row1, col1, row2, col2;
        bool operator==(const CellRange&) const = default;
    };
    // What lies under a point of the widget.
    struct Hit {
        int row = -1;
        int col = -1;
        QRect cell;  // viewport or header coordinates of the cell
        enum Area { None, Cell, RowHeader, ColumnHeader } area = None;
    };

    // Keeping the view in step.
    void markDirty(int what);
    // `appended`: the rows changed only by rows added at the end.
    void flush(bool appended = false);
    // Tells the view of the next slice of rows it does not show yet, the
    // view in step first.
    void showMoreRows();
    // Tells the view of the rows through `row` not walked yet, a slice at least.
    void walkThrough(int row);
    // Notes whether a row among from..to-1 is a node with children.
    void findTree(int from, int to);
    // Reads the unread rows the view shows.
    void readShownRows();
    // Reads the unread rows of the page of rows that holds the row.
    void readPageOf(int row) const;
    // Appends every row the feed has left.
    void fetchFeed();
    void applyColumns();
    // The heights of the view's rows from view row `from` on.
    void applyRowHeights(int from = 0);
    void layFollowersOut();
    void syncViewCurrent();
    int defaultRowPixels() const;
    int colPixels(int col) const;
    int headerRowPixels(int row) const;
    int headerPixels() const;
    QModelIndex viewIndex(int row, int col) const;
    bool isDataCell(int row, int col) const;

    void styleCells(int row1, int col1, int row2, int col2, const std::function<void(CellStyle&)>& change);

    // Current cell and selection.
    void moveCurrent(int row, int col, SelectHow how);
    // Keeps an open edit on its row when rows are added or removed before it
    // (rows at `row`, `count` added or, when negative, removed); an edit whose
    // row goes is dropped.
    void editRowsShift(int row, int count);
    void selectRows(int from, int to, bool replace);
    void emitSelChange(int oldRowSel, int oldColSel, quint64 oldVersion);

    // Input.
    Hit hitAt(QWidget* source, const QPoint& pos);
    bool pressAt(QWidget* source, QMouseEvent* event);
    QRect outlineButtonRect(const QRect& cell, int row) const;
    QRect checkBoxRect(const QRect& cell, int col) const;
    QRect cellButtonRect(const QRect& cell) const;
    bool hasCellButton(int row, int col) const;
    void toggleCollapse(int row);
    void onSectionResized(int section, int oldSize, int newSize);
    void onScrolled();

    // Editing.
    bool startEdit(int row, int col, std::optional<QString> initial, bool popup);
    bool toggleCheck(int row, int col);
    // A text stored through the edit events (BeforeEdit, StartEdit when asked,
    // ValidateEdit, AfterEdit) without an editor.
    bool storeAsTyped(int row, int col, const QString& text, bool startEdit);
    // The column whose right border lies under x in the header, -1 for none.
    int headerHandleAt(int x) const;
    void scrollAction(QScrollBar* bar);
    // The list the cell's edit uses: the edit's own, else the column's.
    const ComboList& editCombo(int col) const;
    // The column whose list the drop-down accessors read: the one being
    // stored, else the one being edited, else the current one.
    int comboCol() const;
    void clickCellButton(int row, int col);
    QWidget* createEditor(QWidget* parent);
    void commitEditor(QWidget* editor);
    bool commitValue(int row, int col, const QString& text, int comboIndex);

    // Drawing.
    void paintCell(QPainter* painter, const QRect& rect, int viewRow, int row, int col) const;
    void paintCellContent(QPainter* painter, const QRect& rect, int viewRow, int row, int col) const;
    void paintHeader(QPainter* painter, const QHeaderView* header) const;
    CellRange headerRange(int row, int col) const;
    QColor selectionColor() const;
    bool mergesWithAbove(int viewRow, int col) const;

    GridStore mStore;
    GridModel* mModel = nullptr;
    GridDelegate* mDelegate = nullptr;
    GridHeader* mHeader = nullptr;

    int mDirty = 0;
    quint64 mRowsVersion = 0;        // goes up whenever rows are added, removed or reordered
    bool mFlushQueued = false;
    QTimer* mWalkTimer = nullptr;    // the view takes the next slice of rows
    RowFeed mFeed;
    RowSource mSource;
    bool mReading = false;           // the row source is reading
    bool mReadResting = false;       // a read failed: none until the program turns
    bool mRedraw = true;
    bool mSyncing = false;           // setting the view's current index from ours
    bool mApplyingColumns = false;   // setting section sizes from ours
    bool mHasTree = false;           // some node has children

    int mRow = -1;
    int mCol = -1;
    int mRowSel = -1;
    int mColSel = -1;
    int mAnchorRow = -1;
    int mMouseRow = -1;
    int mMouseCol = -1;
    bool mDragSelecting = false;
    Qt::KeyboardModifiers mInputModifiers;
    // Keys pressed in the grid or its cell editor, until they are released or
    // the window gives way to another (a message box a key's press raised
    // takes the release of the key that closes it).
    QSet<int> mKeysHeld;
    bool mAllowSelection = true;
    bool mAllowBigSelection = true;

    int mRowHeightMin = 0;
    bool mWordWrap = false;
    int mMergeCells = Merge::Never;
    int mOutlineCol = 0;
    int mOutlineBar = 1;
    int mExplorerBar = 0;
    int mSortCol = -1;
    bool mSortAscending = true;
    int mEditable = Edit::None;
    QColor mBackColor;
    QColor mBackColorAlternate;
    QColor mBackColorBkg;
    QString mTag;
    bool mFixedColPictures = false;

    QPointer<QWidget> mEditor;
    int mEditRow = -1;
    int mEditCol = -1;
    std::optional<QString> mEditInitial;
    std::optional<ComboList> mEditCombo;  // the list of the present edit alone
    bool mEditPopup = false;
    bool mCommitting = false;
    QString mCommitText;
    int mCommitCol = -1;
    int mCommitComboIndex = -1;
    bool mAfterEditPending = false;

    int mLastTopRow = -1;
    int mLastLeftCol = -1;

    QPointer<Grid> mMaster;
    QList<QPointer<Grid>> mFollowers;
};

}  // namespace grid
