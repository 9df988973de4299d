#pragma once
// A workbook held in memory in place of a driven spreadsheet program: opened
// from an .xlsx, .xls or CSV file, read and written by sheet number, row and
// column, and saved as .xlsx by CloseExcel. Columns are numbered from 1 and
// reach beyond Z (27 is AA); a key is a cell address ("B5") or a name given
// to a cell or a column of the sheet. Widths and heights cross the interface
// in twips (15 a pixel) as the callers give them. A block reads as a list of
// rows, each a list of values; a single cell as its value.

#include "platform/sheet/SheetTable.h"
#include "platform/sheet/XlsxWrite.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace report {
struct PageSetup;
}

class clsExcel {
public:
    // Page margins carried between workbooks (header, footer, top, bottom, left, right), inches.
    double mHeaderMargin = 0, mFooterMargin = 0, mTopMargin = 0, mBottomMargin = 0, mLeftMargin = 0,
           mRightMargin = 0;

    // Opens the workbook; a missing file starts an empty one that CloseExcel
    // writes there. False (with the reason in LastError) for an unreadable file.
    bool OpenExcelBook(const QString& sFileName, bool IsVisible = false);
    // The same without a result: there is no running program to attach to.
    void OpenExcel(const QString& FileName, bool IsVisible = false);
    // Saves the workbook when asked (false when that failed) and lets it go.
    bool CloseExcel(bool bSaveBooks);
    bool IsOpen() const { return mOpen; }
    QString LastError() const { return mError; }
    // No program window shows the workbook: the flag is only kept.
    bool Visible() const { return mVisible; }
    void SetVisible(bool visible) { mVisible = visible; }
    // Workbook macros are never run.
    void RunMarco(const QString& MarcoName);

    int SheetCount() const { return static_cast<int>(mSheets.size()); }
    QString SheetName(int sNum) const;
    // Adds a sheet in front of the others.
    void AddSheet(const QString& sName);
    // Always false, as the classic member.
    bool DeleteSheet(int sNum);
    // Appends every sheet of another workbook file, named after the file when asked.
    void CopySheet(const QString& sFileName, bool bReName = false);

    QVariant GetCell(int SheetNumber, int Row, const QString& ColKey) const;
    QVariant GetCellByColumn(int SheetNumber, int Row, int Col) const;
    QVariant GetCellByKey(int SheetNumber, const QString& Key, int Row) const;
    QVariant GetCellValue(int SheetNumber, int RowStart, int ColumnStart, int ColumnEnd, int RowEnd) const;
    // The column of a cell address or of a name; 0 when the key is neither.
    int GetColumnByKey(int SheetNumber, const QString& Key) const;
    // Finds nothing, as the classic member.
    QVariant FindCell(const QString& strFind) const;

    void SetCell(int SheetNumber, const QString& Row, int Column, const QVariant& vData);
    void SetCellText(int SheetNumber, int RowStart, int ColumnStart, int RowEnd, int ColumnEnd, const QVariant& vData);
    // The value, centred vertically; alignment 1 justified, 4 centred, any
    // other right; wrapped when asked.
    void WriteToCell(const QVariant& pValue, int SheetNumber, const QString& Column, int Row, int Alignment = 1,
                     bool IsWordWrap = false);
    void WriteToCellByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber, int Row, int Alignment = 1,
                             bool IsWordWrap = false);
    void WriteToCellByKey(const QVariant& pValue, int SheetNumber, const QString& Key, int Row, int Alignment = 1,
                          bool IsWordWrap = false);

    // Names a cell "NAME" followed by the value; a value that makes no valid
    // name names nothing.
    void WriteCellName(const QVariant& pValue, int SheetNumber, const QString& Column, int Row);
    void WriteCellNameByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber, int Row);
    void WriteCellNameByKey(const QVariant& pValue, int SheetNumber, const QString& Key, int Row);
    // The cell's name without the "NAME" in front; empty when it has none.
    QVariant GetCellName(int SheetNumber, const QString& Column, int Row) const;
    QVariant GetCellNameByColumn(int SheetNumber, int ColumnNumber, int Row) const;
    // What the cell or column named "NAME" + name (or name, when it already
    // begins with NAME) holds.
    QVariant GetCellByName(int SheetNumber, const QString& Name) const;
    // Names the whole column by the value itself; by number the columns count
    // from 0 (0 is A), unlike every other member.
    void WriteToHead(const QVariant& pValue, int SheetNumber, const QString& Column);
    void WriteToHeadByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber);
    // The whole column as a list of rows.
    QVariant GetHead(int SheetNumber, const QString& Column) const;
    QVariant GetHeadByColumn(int SheetNumber, int ColumnNumber) const;

    void SetColumnWidth(int SheetNumber, const QString& ColumnStart, const QString& ColumnEnd, double ColumnWidth);
    void SetColumnWidthByColumn(int SheetNumber, int ColumnStartNumber, int ColumnEndNumber, double ColumnWidth);
    // Nothing when either key names no column.
    void SetColumnWidthByKey(int SheetNumber, const QString& ColumnStartKey, const QString& ColumnEndKey,
                             double ColumnWidth);
    double GetColumnWidth(int SheetNumber, const QString& Column) const;
    double GetColumnWidthByColumn(int SheetNumber, int ColumnNumber) const;
    double GetColumnWidthByKey(int SheetNumber, const QString& ColumnKey) const;
    void SetRowHeight(int SheetNumber, int RowStart, int RowEnd, double RowHeight);
    double GetRowHeight(int SheetNumber, int Row) const;
    // Whether the workbook file hid the row.
    bool IsRowHidden(int SheetNumber, int lRow) const;

    void MergeCells(int SheetNumber, int ColumnStart, int RowStart, int ColumnEnd, int RowEnd);
    void MergeCellsEx(int SheetNumber, const QString& ColumnStart, int RowStart, const QString& ColumnEnd, int RowEnd);
    // The block centred vertically; alignment 1 left, 4 centred, any other
    // right; wrapped when asked.
    void SetCellState(int SheetNumber, int RowStart, const QString& ColKeyStart, int RowEnd, const QString& ColKeyEnd,
                      int Alignment = 1, bool IsWordWrap = false);
    void SetCellStateEx(int SheetNumber, int RowStart, int ColStart, int RowEnd, int ColEnd, int Alignment = 1,
                        bool IsWordWrap = false);
    // Clear the block's fill and set its font colour to automatic: written
    // files carry neither, so there is nothing to keep.
    void SetCellColor(int SheetNumber, int RowStart, const QString& ColKeyStart, int RowEnd, const QString& ColKeyEnd,
                      int ColorIndex = -4142);
    void SetCellColorEx(int SheetNumber, int RowStart, int ColStart, int RowEnd, int ColEnd, int ColorIndex = -4142);
    // A page break before the row or the column.
    void SetPageBreakByRow(int SheetNumber, int Row);
    void SetPageBreakByCol(int SheetNumber, int Col);

    // Shapes over a sheet's cells, placed in points as the cell geometry
    // gives them, in front of those drawn before. Each returns the shape
    // drawn; nothing when the sheet is not open. Lines are 1.2 points wide
    // (light ones 0.75), and so are the outlines of rectangles, ellipses and
    // arcs; a rectangle or ellipse drawn from right to left or bottom to top
    // is flipped.
    std::optional<sheet::Shape> AddLine(int SheetNumber, double BeginX, double BeginY, double EndX, double EndY);
    std::optional<sheet::Shape> AddLightLine(int SheetNumber, double BeginX, double BeginY, double EndX, double EndY);
    std::optional<sheet::Shape> AddRectangle(int SheetNumber, double BeginX, double BeginY, double EndX, double EndY);
    std::optional<sheet::Shape> AddEllipse(int SheetNumber, double BeginX, double BeginY, double EndX, double EndY);
    // Half the ellipse of a box half the size of the given one, turned
    // toward the two end points: the upper or lower half when they lie
    // further apart across than down, else the right or left half.
    std::optional<sheet::Shape> AddArc(int SheetNumber, double nLeftRect, double nTopRect, double nRightRect,
                                       double nBottomRect, double nXStartArc, double nYStartArc, double nXEndArc,
                                       double nYEndArc);
    // A note in blue 9-point text on a half-transparent white box without an
    // outline, sized to its text, behind every shape drawn before.
    std::optional<sheet::Shape> AddText(int SheetNumber, double BeginX, double BeginY, const QString& strText);

    // Cell geometry in points from the sheet's widths and heights, as a
    // spreadsheet program lays them out (hidden rows take no room); by key 0
    // when the key names no column.
    double GetCellLeft(int SheetNumber, const QString& Column, int Row) const;
    double GetCellTop(int SheetNumber, const QString& Column, int Row) const;
    double GetCellRight(int SheetNumber, const QString& Column, int Row) const;
    double GetCellBottom(int SheetNumber, const QString& Column, int Row) const;
    double GetCellLeftByColumn(int SheetNumber, int ColumnNum, int Row) const;
    double GetCellTopByColumn(int SheetNumber, int ColumnNum, int Row) const;
    double GetCellRightByColumn(int SheetNumber, int ColumnNum, int Row) const;
    double GetCellBottomByColumn(int SheetNumber, int ColumnNum, int Row) const;
    double GetCellLeftByKey(int SheetNumber, const QString& Key, int Row) const;
    double GetCellTopByKey(int SheetNumber, const QString& Key, int Row) const;
    double GetCellRightByKey(int SheetNumber, const QString& Key, int Row) const;
    double GetCellBottomByKey(int SheetNumber, const QString& Key, int Row) const;

    // Page margins of a sheet from the six fields, of every sheet, and back.
    void SetPageSetupMargin(int SheetNumber);
    void SetPageSetupMarginEx();
    void ReadPageSetupMarin(int SheetNumber);
    void ReadPageSetupMarinByExcel(const clsExcel& cExcel);
    // From a print template's page (millimetres); a template has no header
    // or footer margin, so those two stay.
    void ReadPageSetupMarinByExcelRpt(const report::PageSetup& ExcelRpt);
    // From the first sheet of a workbook file, leaving the open workbook
    // alone. False (the fields unchanged, the reason in LastError) when the
    // file cannot be read; a file without margins leaves them too.
    bool ReadPageSetupMarinByFileName(const QString& sFileName);

private:
    struct Sheet {
        QString name;
        sheet::Rows rows;
        QHash<int, double> widths;   // column (1-based) -> spreadsheet units
        QHash<int, double> heights;  // row (1-based) -> points
        double margins[6] = {0, 0, 0, 0, 0, 0};
        QList<int> hiddenRows;
        QHash<QPair<int, int>, sheet::CellStyle> styles;
        QList<sheet::CellBlock> merges;
        QList<int> rowBreaks, colBreaks;
        QList<QPair<QString, sheet::CellBlock>> names;
        QList<sheet::Shape> shapes;  // back to front
    };
    Sheet* sheetAt(int sNum);
    const Sheet* sheetAt(int sNum) const;
    void setCell(Sheet& s, int row, int col, const QString& text);
    // The block of a name of the sheet (row 0: a whole column), ignoring case.
    const sheet::CellBlock* named(const Sheet& s, const QString& name) const;
    void setName(int SheetNumber, const QString& name, const sheet::CellBlock& block);
    QVariant blockValue(const Sheet& s, int rowStart, int colStart, int rowEnd, int colEnd) const;
    double geometryByKey(double (clsExcel::*byColumn)(int, int, int) const, int SheetNumber, const QString& Key,
                         int Row) const;
    void setStyle(int SheetNumber, int rowStart, int colStart, int rowEnd, int colEnd, const sheet::CellStyle& style);
    // Draws the shape on the sheet, in front of the others or behind them;
    // nothing when the sheet is not open.
    std::optional<sheet::Shape> draw(int SheetNumber, const sheet::Shape& shape, bool behind = false);
    // A shape of the kind between two corners (flipped when drawn backwards), drawn in front.
    std::optional<sheet::Shape> addBox(int SheetNumber, sheet::Shape::Kind kind, double weight, double BeginX,
                                       double BeginY, double EndX, double EndY);
    double columnPoints(const Sheet& s, int column) const;
    double rowPoints(const Sheet& s, int row) const;

    QList<Sheet> mSheets;
    QString mPath;
    QString mError;
    bool mOpen = false;
    bool mVisible = false;
};
