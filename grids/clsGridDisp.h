#pragma once
// Grid definitions: one per grid type, read from GridList (header rows,
// minimum row height, word wrap) and GridDisp (one row per column) of the
// system database, and cached for the whole run in gColGridDisp under the
// grid type followed by "K". Start-up fills the cache from GridList
// (InitGridDispFromDB); each definition reads its columns the first time a
// grid of its type is set up.

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class QListWidget;
class QTreeWidget;

namespace db {
class Connection;
}
namespace grid {
class Grid;
}

// One column of a definition.
struct clsGridCol {
    QString Key;
    QString Caption;
    int Width = 0;      // twips
    int DataType = 0;   // 0 automatic, 8 text, 5 number, 11 check box, 7 date
    int Alignment = 0;  // 1 left, 4 centred, 7 right
    QString Format;
    bool Hidden = false;
    int SqlNo = 0;      // place in the search order; 0 none
    int SQLFlag = 0;    // 1: offered as a query field
    // How sum rows total a number column: empty the sum; "none" nothing (a
    // unit price, a rate, a code); "A" the row's total of column A (a column
    // whose rows overlap counts through a column that counts each once);
    // "A/B" or "100*A/B" the ratio of the row's totals of columns A and B,
    // nothing when B's total is 0.
    QString SumRule;
};

class clsGridDisp {
public:
    // Appends the columns of the grid type's GridDisp rows not yet present, in
    // OrderNo order, from the system database or the given connection. False
    // when the grid type has no rows or reading failed.
    bool CreatePage(int gridType);
    bool CreatePageEx(db::Connection& conn, int gridType);

    void SetFixRows(int fixRows) { mFixRows = fixRows; }
    int GetFixRows() const { return mFixRows; }
    // 0 stores 300.
    void SetRowHeightMin(int rowHeightMin) { mRowHeightMin = rowHeightMin == 0 ? 300 : rowHeightMin; }
    // A stored value below 270 is first replaced by 300.
    int GetRowHeightMin();
    // The value as stored, which the grid receives unchanged.
    int RowHeightMinStored() const { return mRowHeightMin; }
    void SetWordWrap(int wordWrap) { mWordWrap = wordWrap; }
    int GetWordWrap() const { return mWordWrap; }

    // Puts the definition onto a grid: fixed row-number column, one column per
    // definition column, header rows with captions when bCaption (all rows go).
    void LoadToGrid(grid::Grid& grid, bool bCaption);
    // Column settings and captions onto a grid whose columns already stand in
    // the definition's order; rows and columns stay.
    void UpdateGridDisp(grid::Grid& grid);
    // Column settings onto a grid whose columns may stand in another order:
    // each is found by key and moved into place. Stops at the first key the
    // grid lacks. Takes the grid's header-row count into the definition.
    void UpdateGridDispEx(grid::Grid* grid);
    // "Key|Caption" per column.
    void LoadToListBox(QListWidget* list) const;
    // The list view's column headers made anew, one per column: its caption,
    // its width, and its key as the header's Qt::UserRole data.
    void LoadToListView(QTreeWidget* view) const;

    QString SearchSqlString() const { return mSearchSql; }
    void SetSearchSqlString(const QString& strSql) { mSearchSql = strSql; }

    // Columns by 1-based index or by key (ignoring case); null when missing.
    const clsGridCol* Item(int index) const;
    const clsGridCol* Item(const QString& key) const;
    int Count() const { return int(mCols.size()); }
    void Clear();
    std::vector<clsGridCol>::const_iterator begin() const { return mCols.begin(); }
    std::vector<clsGridCol>::const_iterator end() const { return mCols.end(); }

private:
    // False when the key is already present.
    bool add(clsGridCol col);
    void applyColumn(grid::Grid& grid, int gridCol, const clsGridCol& col, bool caption) const;
    void applyHeaderRows(grid::Grid& grid) const;

    std::vector<clsGridCol> mCols;
    QHash<QString, int> mIndex;  // case-folded key -> position
    int mFixRows = 0;
    int mRowHeightMin = 0;
    int mWordWrap = 0;
    QString mSearchSql;
};

// The program-wide cache, keyed by grid type + "K".
inline QHash<QString, std::shared_ptr<clsGridDisp>> gColGridDisp;

// "12K" for grid type 12.
QString GridDispKey(int gridType);
// The cached definition, or null.
clsGridDisp* FindGridDisp(int gridType);
// The cached definition, made with 1 header row, row height 300 and no word
// wrap when missing, with its columns read when it has none yet.
clsGridDisp& GridDispOf(int gridType);

// Rebuilds the cache from the GridList rows of the edition's modules.
void InitGridDispFromDB();
