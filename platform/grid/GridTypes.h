#pragma once
// Codes shared by the grid widget and its callers. The numbers are the ones the
// grid definitions store (data types, alignments) and the ones callers pass for
// outline relations, node moves and collapse states.

namespace grid {

// Column data types as the grid definitions store them.
namespace DataType {
constexpr int Auto = 0;
constexpr int Short = 2;
constexpr int Long = 3;
constexpr int Single = 4;
constexpr int Double = 5;
constexpr int Currency = 6;
constexpr int Date = 7;
constexpr int String = 8;
constexpr int Boolean = 11;  // shown as a check box
constexpr int Decimal = 14;
}  // namespace DataType

bool IsNumericType(int dataType);

// Alignment of text and pictures: left, centre or right by top, middle or
// bottom; the definitions use 1 left, 4 centred, 7 right. General puts numbers
// to the right and other text to the left.
namespace Align {
constexpr int LeftTop = 0;
constexpr int LeftCenter = 1;
constexpr int LeftBottom = 2;
constexpr int CenterTop = 3;
constexpr int CenterCenter = 4;
constexpr int CenterBottom = 5;
constexpr int RightTop = 6;
constexpr int RightCenter = 7;
constexpr int RightBottom = 8;
constexpr int General = 9;
}  // namespace Align

// Merging of equal neighbouring cells (MergeCells).
namespace Merge {
constexpr int Never = 0;
constexpr int Free = 1;             // data and header cells
constexpr int RestrictRows = 2;
constexpr int RestrictColumns = 3;  // a cell merges only where the cell to its left does
constexpr int RestrictAll = 4;
constexpr int FixedOnly = 5;        // header cells only
}  // namespace Merge

// Who may start editing a cell (Editable).
namespace Edit {
constexpr int None = 0;
constexpr int Keyboard = 1;
constexpr int KeyboardMouse = 2;
}  // namespace Edit

// IsCollapsed states of an outline node.
constexpr int Expanded = 0;
constexpr int Collapsed = 2;

// Related nodes (GetNode, AddNode).
enum class NodeRelation {
    Root = 0,
    Parent = 1,
    FirstChild = 2,
    LastChild = 3,
    FirstSibling = 4,
    LastSibling = 5,
    NextSibling = 6,
    PreviousSibling = 7,
};

// Node moves; a node moves with its subtree among its siblings.
enum class NodeMove { Up = 2, Down = 3, First = 4, Last = 5 };

// Shift state of key and mouse events, and mouse buttons.
namespace Shift {
constexpr int ShiftKey = 1;
constexpr int Ctrl = 2;
constexpr int Alt = 4;
}  // namespace Shift
namespace Button {
constexpr int Left = 1;
constexpr int Right = 2;
constexpr int Middle = 4;
}  // namespace Button

}  // namespace grid
