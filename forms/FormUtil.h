#pragma once
// Small routines windows share: most-recent lists in combo boxes, emptying a
// window's inputs, the main window's cut, copy and paste on the active
// control, remembered pane sizes of a window's splitters, and the drag mode
// and hover pointer of the home page's list views.

#include <QString>

class IconListView;
class QComboBox;
class QPushButton;
class QSplitter;
class QWidget;

namespace forms {

// The width a text box (or combo box) needs to show the text whole, in pixels.
int WidthToShow(const QWidget* box, const QString& text);
// The width a push button needs to show the text whole inside its frame and
// padding, in pixels.
int ButtonWidthToShow(const QPushButton* button, const QString& text);

// Empties every text box of the window and sets every date picker to now.
void ClearFormInputs(QWidget* window);

// Cut, copy and paste on a grid, text box or rich text box; any other control
// is passed over.
void EditCut(QWidget* control);
void EditCopy(QWidget* control);
void EditPaste(QWidget* control);

// Pane settings: 4 = a row's height, 5 = a column's width. A vertical
// splitter's panes are rows, a horizontal splitter's columns.
inline constexpr int kPaneRowHeight = 4;
inline constexpr int kPaneColWidth = 5;

// Restores one pane from the RegPostion row of that name (system database):
// open at its stored share of the container (state 1) or collapsed to 0.
// Without a row the pane keeps its size and state is 1.
void RegLoadSaveElasticPos(const QString& rowName, QSplitter* container, int setting, int index, int& state);
// Stores the pane's state, and its size when it is more than 20 twips with
// the container's length (a row's in Top, a column's in left), so that the
// pane keeps its share whatever size the window has when it is saved or opened.
void RegSaveElasticPos(const QString& rowName, QSplitter* container, int setting, int index, int state);

// The home page's list: its icons can be moved with the mouse (drag mode 0)
// or are clicked (1).
void SetNavDragMode(IconListView* view, bool canDrag);
// A pointing hand over an item, the default pointer elsewhere; x, y in the
// list's viewport.
void ListViewHoverPointer(IconListView* view, int button, int shift, int x, int y);

}  // namespace forms
