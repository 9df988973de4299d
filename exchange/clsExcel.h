#pragma once
// A workbook held in memory in place of a driven spreadsheet program: opened
// from an .xlsx, .xls or CSV file, read and written by sheet number, row and
// column, and saved as .xlsx by CloseExcel. Columns are numbered from 1 and
// reach beyond Z (27 is AA). Widths and heights cross the interface in twips
// (15 a pixel) as the callers give them.

#include "platform/sheet/SheetTable.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class clsExcel {
public:
    // Page margins carried between workbooks (header, footer, top, bottom, left, right), inches.
    double mHeaderMargin = 0, mFooterMargin = 0, mTopMargin = 0, mBottomMargin = 0, mLeftMargin = 0,
           mRightMargin = 0;

    // Opens the workbook; a missing file starts an empty one that CloseExcel
    // writes there. False (with the reason in LastError) for an unreadable file.
    bool OpenExcelBook(const QString& sFileName, bool IsVisible = false);
    // Saves the workbook when asked (false when that failed) and lets it go.
    bool CloseExcel(bool bSaveBooks);
    bool IsOpen() const { return mOpen; }
    QString LastError() const { return mError; }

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
    void SetCell(int SheetNumber, const QString& Row, int Column, const QVariant& vData);
    void SetCellText(int SheetNumber, int RowStart, int ColumnStart, int RowEnd, int ColumnEnd, const QVariant& vData);
    void WriteToCellByColumn(const QVariant& pValue, int SheetNumber, int ColumnNumber, int Row);
    int GetColumnByKey(int SheetNumber, const QString& Key) const;

    void SetColumnWidthByColumn(int SheetNumber, int ColumnStartNumber, int ColumnEndNumber, double ColumnWidth);
    double GetColumnWidthByColumn(int SheetNumber, int ColumnNumber) const;
    void SetRowHeight(int SheetNumber, int RowStart, int RowEnd, double RowHeight);
    double GetRowHeight(int SheetNumber, int Row) const;
    // Clears the block's fill and sets its font colour to automatic: written
    // files carry neither, so there is nothing to keep.
    void SetCellColorEx(int SheetNumber, int RowStart, int ColStart, int RowEnd, int ColEnd, int ColorIndex = -4142);

    // Cell geometry in points from the sheet's widths and heights.
    double GetCellLeftByColumn(int SheetNumber, int ColumnNum, int Row) const;
    double GetCellTopByColumn(int SheetNumber, int ColumnNum, int Row) const;
    double GetCellRightByColumn(int SheetNumber, int ColumnNum, int Row) const;
    double GetCellBottomByColumn(int SheetNumber, int ColumnNum, int Row) const;

    // Page margins of a sheet from the six fields, of every sheet, and back.
    void SetPageSetupMargin(int SheetNumber);
    void SetPageSetupMarginEx();
    void ReadPageSetupMarin(int SheetNumber);
    void ReadPageSetupMarinByExcel(const clsExcel& cExcel);

private:
    struct Sheet {
        QString name;
        sheet::Rows rows;
        QHash<int, double> widths;   // column (1-based) -> spreadsheet units
        QHash<int, double> heights;  // row (1-based) -> points
        double margins[6] = {0, 0, 0, 0, 0, 0};
    };
    Sheet* sheetAt(int sNum);
    const Sheet* sheetAt(int sNum) const;
    void setCell(Sheet& s, int row, int col, const QString& text);

    QList<Sheet> mSheets;
    QString mPath;
    QString mError;
    bool mOpen = false;
};
