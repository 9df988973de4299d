#pragma once
// The sheet of a print template: cells from (1,1) with text (or a formula
// starting with "="), a user value and a user string, font, alignment,
// borders; merged ranges, column widths and row heights in pixels, and the
// page settings. Templates are data only: nothing in a sheet runs code or
// reaches a database.

#include <array>
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QVector>

namespace report {

// Line styles: 0 thin, 1 medium, 2 thick, 3 dot, 4 dash, 5 dash-dot,
// 6 dash-dot-dot; -1 no line.
enum Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };

struct Cell {
    QString text;
    double userValue = 0;
    QString userString;
    QString fontName;     // empty: the sheet's font
    double fontSize = 0;  // points; 0: the sheet's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool wrap = false;
    int hAlign = 1;  // 1 left, 2 centre, 3 right
    int vAlign = 2;  // 1 top, 2 centre, 3 bottom
    std::array<int, 4> border{-1, -1, -1, -1};
    QString format;  // number or date format of the value, e.g. "0.00", "yyyy-MM-dd"
    // Colours (invalid: black text and lines, no fill), diagonal lines, and
    // text too wide for the cell drawn smaller.
    QColor textColor;
    QColor backColor;
    std::array<QColor, 4> borderColor;
    int slash = 0;  // 0 none, 1 "\", 2 "/", 3 two lines from the top-left corner
    bool shrink = false;

    bool IsBlank() const;
};

struct Range {
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    bool Contains(int r, int c) const { return r >= r1 && r <= r2 && c >= c1 && c <= c2; }
    bool operator==(const Range&) const = default;
};

struct PageSetup {
    QString paper = QStringLiteral("A4");  // A3, A4, A5, B5, Letter, Legal, or "Custom"
    double paperWidth = 0, paperHeight = 0;  // mm, of the custom paper
    bool landscape = false;
    double marginLeft = 15, marginTop = 12, marginRight = 15, marginBottom = 12;  // mm
    int scale = 0;    // percent of the sheet's size; 0: as large as the page's width allows
    QString printer;  // the printer the template prints on; empty: the chosen one
    int copies = 1;
};

// A picture: from the top-left corner of its cell at its own size, or
// filling its cell (the merge holding it) with its proportions kept.
struct Picture {
    int row = 1, col = 1;
    int width = 0, height = 0;  // pixels
    bool inCell = false;
    QByteArray data;  // the picture file's bytes
};

// A chart over the cells of `anchor`: one point per filled row whose cell in
// the label column has text and whose cell in the value column a number. A
// column is named by its letters ("C") or by a caption above the data
// ("商品名称").
struct Chart {
    Range anchor;
    int type = 0;  // 0 pie, 1 bar, 2 line
    QString title;
    QString labelColumn;
    QString valueColumn;
};

class Sheet {
public:
    Sheet(int rows = 0, int cols = 0) { Resize(rows, cols); }

    int Rows() const { return mRows; }
    int Cols() const { return mCols; }
    void Resize(int rows, int cols);
    void SetRows(int rows) { Resize(rows, mCols); }
    void SetCols(int cols) { Resize(mRows, cols); }

    bool Valid(int r, int c) const { return r >= 1 && c >= 1 && r <= mRows && c <= mCols; }
    Cell& At(int r, int c);
    const Cell& At(int r, int c) const;
    QString Text(int r, int c) const { return Valid(r, c) ? At(r, c).text : QString(); }
    // Sets the text, cut at kMaxCellText characters.
    void SetText(int r, int c, const QString& text);
    double UserValue(int r, int c) const { return Valid(r, c) ? At(r, c).userValue : 0; }
    QString UserString(int r, int c) const { return Valid(r, c) ? At(r, c).userString : QString(); }
    void SetUserValue(const Range& range, double value);
    void SetUserString(int r, int c, const QString& value);

    int ColWidth(int c) const { return c >= 1 && c <= mCols ? mColWidths[c - 1] : 0; }
    void SetColWidth(int c, int pixels);
    int RowHeight(int r) const { return r >= 1 && r <= mRows ? mRowHeights[r - 1] : 0; }
    void SetRowHeight(int r, int pixels);

    const QList<Range>& Merges() const { return mMerges; }
    // Merges the range (dropping merges it overlaps); a single cell merges nothing.
    void Merge(const Range& range);
    // Splits every merge that overlaps the range.
    void Unmerge(const Range& range);
    // The merge holding the cell, or a one-cell range.
    Range MergeAt(int r, int c) const;

    void InsertRow(int before);
    void DeleteRow(int r);
    void InsertCol(int before);
    void DeleteCol(int c);
    // Inserts blank cells over the range, the cells there and beyond moving
    // down (or right); deletes the range's cells, those below (or to the
    // right) moving up (or left). Merges the moved cells touch are split.
    void InsertCells(const Range& range, bool down);
    void DeleteCells(const Range& range, bool up);

    // Draws lines of one style: kind 0 all, 1 outer frame, 2 top, 3 bottom,
    // 4 left, 5 right, 6 top and bottom frame, 7 left and right frame,
    // 8 inner, 9 horizontal, 10 vertical; ClearBorder takes the same kinds.
    void DrawBorder(const Range& range, int style, int kind);
    void ClearBorder(const Range& range, int kind) { DrawBorder(range, -1, kind); }

    // Page layout: fixed header rows repeated on every page (0: all rows
    // above the detail band), detail rows per page (0: as many as fit),
    // footer rows and rows before the footer printed on every page.
    int headerRows = 0;
    int detailRowsPerPage = 0;
    int footerRows = 0;
    int preFooterRows = 0;
    bool templateOption = false;
    QString fontName = QStringLiteral("宋体");
    double fontSize = 10.5;
    PageSetup page;
    QList<Picture> pictures;
    QList<Chart> charts;
    // Rows that add up other rows (a grid's subtotals and totals): printed,
    // but no chart counts them.
    QList<int> sumRows;

private:
    // Moves pictures, charts and the lettered columns of charts with an
    // inserted (delta 1) or deleted (delta -1) row or column; drops those
    // that lay wholly in a deleted one.
    void shiftObjects(bool rows, int at, int delta);

    int mRows = 0;
    int mCols = 0;
    QVector<Cell> mCells;
    QVector<int> mColWidths;
    QVector<int> mRowHeights;
    QList<Range> mMerges;
};

// The characters a cell's text may hold (a spreadsheet cell's limit): longer
// texts are cut when set and a template holding one is refused.
inline constexpr int kMaxCellText = 32767;

inline constexpr int kDefaultColWidth = 72;
inline constexpr int kDefaultRowHeight = 24;

// "A" for column 1, "Z" for 26, "AA" for 27.
QString ColumnLetters(int col);
// 3 for "C", 27 for "AA"; 0 for anything else.
int ColumnNumber(const QString& letters);

}  // namespace report
