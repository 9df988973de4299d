#pragma once
// The column-settings window ("表格设置"): the columns of one grid type, with
// key, caption, width, data type, format, alignment, visibility, place in the
// search order and query flag, edited in place; moves, additions and
// deletions reach GridDisp at once, cell edits and the grid settings with
// Apply or OK, which also put the definition back onto the caller's grid and
// its totals strip. The definitions are the installation's, shared by every
// user; any user arranges them, and only an administrator sets the query
// flag or changes the account set's tables.

#include <optional>
#include <QDialog>
#include <QShowEvent>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;

namespace grid {
class Grid;
}

class dlgGridSet : public QDialog {
    Q_OBJECT

public:
    explicit dlgGridSet(QWidget* parent = nullptr);

    // 1 after Apply or OK, 2 after Cancel; Init leaves it as it was.
    int ModalResult = 0;
    // Set when any cell edit of the list was validated.
    bool IsChangeGrid = false;

    // The caller's grid and totals strip (either may be null), the grid type
    // and the sort mode (not 0: the list shows the search order instead of the look).
    void Init(grid::Grid* grid, int lGridType, int lShowSqlNo = 0, grid::Grid* gridSum = nullptr);
    // The caller's command id, which decides the confidential columns.
    void SetMsgID(int lMsgID);
    // The fields the caller's grid is filled from (a report's result), which
    // the save tests the keys against in place of the grid table's; none: no
    // key is tested.
    void SetFieldList(std::optional<QStringList> fields);
    // Whether the key names a field of the grid's table.
    bool IsExistField(const QString& sField) const;
    // Adds a field (ADO type code 3 integer, 7/133/134 date, 14 decimal, 200
    // text) to a table of the open account set; bill tables are refused.
    bool RsFieldAdd(const QString& sField, int aType, const QString& strTable);
    // Drops a field from a table of the open account set.
    bool RsFeildDelete(const QString& sField, const QString& strTable);

    QLabel* lblGrid;
    QComboBox* cmbGrid;
    QToolBar* tbrTop;
    grid::Grid* grdCols;
    QCheckBox* chkShow;
    QCheckBox* chkWordWrap;
    QCheckBox* chkSqlNo;
    QLineEdit* txtRowHeigh;
    QLineEdit* txtFixRows;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void InitSetting();
    void LoadList();
    void OnButton(const QString& key);
    void OnBeforeEdit(int row, int col, bool& cancel);
    void OnValidateEdit(int row, int col, bool& cancel);
    void OnShowClick();
    void MoveLine(int moveType);
    void AddLine();
    void DeleteLines();
    bool Save();
    bool Apply();
    // False (after the refusal) when the user may not change tables.
    bool MayChange();
    int Col(const char* key) const;
    int EffectiveCommandId() const;

    grid::Grid* mGrid = nullptr;
    grid::Grid* mGridSum = nullptr;
    int mGridType = 0;
    int mShowSqlNo = 0;
    int mMsgID = 0;
    QString mTableName;
    std::optional<QStringList> mFields;  // the columns of the grid's table, or the caller's fields
    bool mCallerFields = false;          // mFields came from the caller
};
