#pragma once
// Pop-ups under the field a user types into: placing a pop-up window under a
// grid cell or a control, the pop-up cell editor, and the code lists that
// offer the goods or records whose code, name or short name contains the text.

#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace db {
class Connection;
}
namespace grid {
class Grid;
}

// Moves the pop-up under the grid's current cell (the first data row becomes
// current when there is none), or above it when it would reach below the
// screen and there is room above.
void SetPopFormPos(grid::Grid& grid, QWidget& popup);
// Moves the pop-up under the control, or above it when it would reach below
// the screen.
void SetPopFormPosByCtrl(QWidget& control, QWidget& popup);

// The pop-up cell editor, which belongs to the input forms; they register a
// maker for it with SetPopEditorFactory.
class PopEditorWindow {
public:
    virtual ~PopEditorWindow() = default;
    virtual QDialog& Window() = 0;
    virtual void Init(const QString& title, const QString& result, int type, db::Connection* conn) = 0;
    // 1 when the user confirmed.
    virtual int ModalResult() const = 0;
    virtual QString ResultText() const = 0;
};
using PopEditorFactory = std::function<std::unique_ptr<PopEditorWindow>(QWidget* owner)>;
void SetPopEditorFactory(PopEditorFactory factory);

// The button a goods-code cell shows while pressed, at the cell's right edge,
// and the width of that button area.
QPixmap CellButtonPicture();
inline constexpr int kCellButtonPixels = 23;
// Whether x (twips, as a grid's mouse events give it) lies on the button area
// of the cell.
bool InCellButton(grid::Grid& grid, int row, int col, int x);

// Opens the pop-up editor under the grid's cell of that column in the current
// row; true when the user confirmed, result then holding the editor's text.
bool ShowPopEditor(grid::Grid& grid, const QString& colKey, const QString& title, QString& result, int type);
// Lists the goods matching the typed code under the grid's current cell; true
// when one was chosen (code becomes its code). Cancelled: code becomes the
// previous text; nothing matching: no list, code unchanged.
bool ShowPopCodeList(grid::Grid& grid, QString& code, const QString& previous);
// The same under a text box or combo box.
bool ShowPopCodeListByTextBox(QWidget& control, QString& code, const QString& previous);
// Lists the records of the table (Code, Name, SName) matching the typed code
// under the control, within the condition (SQL text of the program, " 1=1"
// for none); true when one was chosen (code and name become its Code and
// Name). Cancelled: code becomes name and the result is false; nothing
// matching: both unchanged.
bool ShowPopCodeListByTable(QWidget& control, QString& code, const QString& table, QString& name,
                            const QString& condition);
// The grid type of a table's code list (0: the list keeps its columns).
int GetGridTypeByTable(const QString& table);
