#pragma once
// A workbook held in memory in place of a driven spreadsheet program: opened
// from an .xlsx, .xls or CSV file, read and written by sheet number, row and
// column, and saved as .xlsx by CloseExcel. Columns are numbered from 1 and
// reach beyond Z (27 is AA). Widths and heights cross the interface in twips
// (15 a pixel) as the callers give them.
//
// A cell is named by its column letters and row (B5), or by a key: a cell
// address or a name given with WriteCellName or WriteToHead. Names, merged
// blocks, alignments and page breaks are written into the saved workbook;
// hidden rows and page margins are read from an .xlsx file. No program runs:
// there is no window to show and no macro to run.

#include "platform/sheet/SheetTable.h"
#include "platform/sheet/XlsxRead.h"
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
    void OpenExcel(const QString& FileName, bool IsVisible = false) { OpenExcelBook(FileName, IsVisible); }
    // Saves the workbook when asked (false when that failed) and lets it go.
    bool CloseExcel(bool bSaveBooks);
    bool IsOpen() const { return mOpen; }
    QString LastError() const { return mError; }
    // Kept for the callers; nothing is shown.
    bool Visible() const { return mVisible; }
    void SetVisible(bool visible) { mVisible = visible; }
    // Workbooks run no macros here: nothing happens.
    void RunMarco(const QString&) {}

    int SheetCount() const { return static_cast<int>(mSheets.size()); }
    QString SheetName(int sNum) const;
    // Adds a sheet in front of the others.
    void AddSheet(const QString& sName);
    // Always false, as the classic member.
    bool DeleteSheet(int sNum);
    // Appends every sheet of another workbook file, named after the file when asked.
    void CopySheet(const QString& sFileName, bool bReName = false);

    // Reading cells; an empty value for a cell that holds nothing or is not there.
    QVariant GetCell(int SheetNumber, int Row, const QString& ColKey) const;
    QVariant GetCellByColumn(int SheetNumber, int Row, int Col) const;
    QVariant GetCellByKey(int SheetNumber, const QString& Key, int Row) const;
    // One cell's value, or a block's rows, each a list of its cells' values.
    QVariant GetCellValue(int SheetNumber, int RowStart, int ColumnStart, int ColumnEnd, int RowEnd) const;
    // The column of a key (cell address or name); 0 when it names none.
    int GetColumnByKey(int SheetNumber, const QString& Key) const;
    // No search: nothing is found.
    QVariant FindCell(const QString&) const { return {}; }

    // Writing cells. Alignment 1 justifies (left for a block), 4 centres,
    // anything else aligns right; the text is centred vertically.
    void SetCell(int SheetNumber, const QString& Row, int Column, const QVariant& vData);
    void SetCellText(int SheetNumber, int RowStart, int ColumnStart, int RowEnd, int ColumnEnd, const QVariant& vData);
    void WriteToCell(const QVariant& pValue, int SheetNumber, const QString& Column, int Row, int Alignment = 1,
                     bool IsWordWrap = false);
    void WriteToCellByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber, int Row, int Alignment = 1,
                             bool IsWordWrap = false);
    void WriteToCellByKey(const QVariant& pValue, int SheetNumber, const QString& Key, int Row, int Alignment = 1,
                          bool IsWordWrap = false);

    // Names: a cell is named "NAME" + the value; a whole column (head) by the value itself.
    void WriteCellName(const QVariant& pValue, int SheetNumber, const QString& Column, int Row);
    void WriteCellNameByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber, int Row);
    void WriteCellNameByKey(const QVariant& pValue, int SheetNumber, const QString& Key, int Row);
    // The cell's name without its "NAME"; empty when it has none.
    QVariant GetCellName(int SheetNumber, const QString& Column, int Row) const;
    QVariant GetCellNameByColumn(int SheetNumber, int ColumnNumber, int Row) const;
    QVariant GetCellByName(int SheetNumber, const QString& Name) const;
    void WriteToHead(const QVariant& pValue, int SheetNumber, const QString& Column);
    // Column 0 is A here.
    void WriteToHeadByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber);
    // The whole column: its cells' values from row 1 to the last filled row.
    QVariant GetHead(int SheetNumber, const QString& Column) const;
    QVariant GetHeadByColumn(int SheetNumber, int ColumnNumber) const;

    // Widths and heights in twips.
    void SetColumnWidth(int SheetNumber, const QString& ColumnStart, const QString& ColumnEnd, double ColumnWidth);
    void SetColumnWidthByColumn(int SheetNumber, int ColumnStartNumber, int ColumnEndNumber, double ColumnWidth);
    void SetColumnWidthByKey(int SheetNumber, const QString& ColumnStartKey, const QString& ColumnEndKey,
                             double ColumnWidth);
    double GetColumnWidth(int SheetNumber, const QString& Column) const;
    double GetColumnWidthByColumn(int SheetNumber, int ColumnNumber) const;
    double GetColumnWidthByKey(int SheetNumber, const QString& ColumnKey) const;
    void SetRowHeight(int SheetNumber, int RowStart, int RowEnd, double RowHeight);
    double GetRowHeight(int SheetNumber, int Row) const;
    // Whether the workbook file hides the row.
    bool IsRowHidden(int SheetNumber, int lRow) const;

    // Blocks from the start column and row to the end column and row.
    void MergeCells(int SheetNumber, int ColumnStart, int RowStart, int ColumnEnd, int RowEnd);
    void MergeCellsEx(int SheetNumber, const QString& ColumnStart, int RowStart, const QString& ColumnEnd, int RowEnd);
    void SetCellState(int SheetNumber, int RowStart, const QString& ColKeyStart, int RowEnd, const QString& ColKeyEnd,
                      int Alignment = 1, bool IsWordWrap = false);
    void SetCellStateEx(int SheetNumber, int RowStart, int ColStart, int RowEnd, int ColEnd, int Alignment = 1,
                        bool IsWordWrap = false);
    // Clears the block's fill and sets its font colour to automatic: written
    // files carry neither, so there is nothing to keep.
    void SetCellColor(int SheetNumber, int RowStart, const QString& ColKeyStart, int RowEnd, const QString& ColKeyEnd,
                      int ColorIndex = -4142);
    void SetCellColorEx(int SheetNumber, int RowStart, int ColStart, int RowEnd, int ColEnd, int ColorIndex = -4142);
    // Manual page breaks above the row, left of the column.
    void SetPageBreakByRow(int SheetNumber, int Row);
    void SetPageBreakByCol(int SheetNumber, int Col);

    // Cell geometry in points from the sheet's widths and heights; the key
    // forms give 0 for a key that names no column.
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

    // Page margins of a sheet from the six fields, of every sheet, and back;
    // from another workbook, a print template's page, or a workbook file's
    // first sheet (false when it cannot be read; the fields stay).
    void SetPageSetupMargin(int SheetNumber);
    void SetPageSetupMarginEx();
    void ReadPageSetupMarin(int SheetNumber);
    void ReadPageSetupMarinByExcel(const clsExcel& cExcel);
    void ReadPageSetupMarinByExcelRpt(const report::PageSetup& page);
    bool ReadPageSetupMarinByFileName(const QString& sFileName);

private:
    struct Sheet {
        QString name;
        sheet::Rows rows;
        QHash<int, double> widths;   // column (1-based) -> spreadsheet units
        QHash<int, double> heights;  // row (1-based) -> points
        double margins[6] = {0, 0, 0, 0, 0, 0};
        int fileIndex = -1;  // the sheet's place in the file it was read from
        QHash<QPair<int, int>, sheet::CellLook> looks;
        QList<sheet::Block> merges;
        QHash<QString, QPair<int, int>> names;  // upper-cased name -> (row, column); row 0: the whole column
        QHash<QString, QString> nameSpelling;   // upper-cased name -> as given
        QList<int> rowBreaks, colBreaks;
        mutable std::optional<sheet::SheetLayout> layout;  // read from the file when first asked
    };
    Sheet* sheetAt(int sNum);
    const Sheet* sheetAt(int sNum) const;
    void setCell(Sheet& s, int row, int col, const QString& text);
    void setLook(int SheetNumber, int RowStart, int ColStart, int RowEnd, int ColEnd, int horizontal, bool wrap);
    void nameCell(int SheetNumber, const QString& name, int row, int col);
    // The column and row a key names on the sheet; nothing when it names none.
    std::optional<QPair<int, int>> keyCell(int SheetNumber, const QString& Key) const;
    const sheet::SheetLayout* layoutOf(const Sheet& s) const;

    QList<Sheet> mSheets;
    QString mPath;
    QString mError;
    bool mOpen = false;
    bool mVisible = false;
};
