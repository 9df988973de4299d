#pragma once
// The import dialog "导入记录": loads a spreadsheet (.xlsx, .xls), an
// exchange or Access file, or a CSV file into its import grid, lets the user
// match columns to fields in the grid's second row, and imports the rows as
// records, as child records (member payments) or as lines of the calling
// window's grid.
//
// The import grid: row 0 shows per column the field chosen (at first the
// source column's name), row 1 is the field-choice row, data from row 2;
// column 0 numbers the rows; each column's key names its target field.

#include "foundation/CalcParm.h"
#include "lists/TypeList.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QToolButton;
namespace grid {
class Grid;
}
namespace sheet {
class MdbReading;
}

class dlgImpData : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ModalResult MEMBER ModalResult)
public:
    explicit dlgImpData(QWidget* owner = nullptr);

    // Table import: records (kind 0) or child records such as member payments (kind 2).
    Q_INVOKABLE void Init(QObject* frmP, int lngParentID, int lngGridType, const QString& strTableGroup,
                          const QString& strTable, QObject* Grid, const QString& strCaption, int lImpType = 0);
    // Grid import: rows become lines of the caller's grid (kind 1).
    Q_INVOKABLE void InitEx(QObject* frmP, QObject* Grid, int lngGridType, const QString& strField);
    Q_INVOKABLE QString GetCaption() const { return mstrCaption; }

    // Loads the file shown in the file box (as the browse button does after a choice).
    void LoadImpFile(bool reload);
    // The import command.
    void ProcImpData();
    // Leaves the window loaded and hidden (Cancel) or unloads it (Exit).
    void ProcCancel();
    void ProcExit();

    int ModalResult = 2;
    bool mbInseting = false;

    QToolBar* tbrTop = nullptr;
    QAction* actImport = nullptr;
    QAction* actCancel = nullptr;
    QAction* actExit = nullptr;
    QRadioButton* optDbType[3] = {};
    QRadioButton* optRang[2] = {};
    QLineEdit* txtFile = nullptr;
    QToolButton* cmdBrow = nullptr;
    QComboBox* cmbSheet = nullptr;
    QPushButton* cmdBrowEx = nullptr;
    QLabel* lblGroup = nullptr;
    QComboBox* cmbGroup = nullptr;
    QCheckBox* chkAutoGroup = nullptr;
    QCheckBox* chkCheck = nullptr;
    QCheckBox* chkCheckName = nullptr;
    QCheckBox* chkCodeAuto = nullptr;
    QCheckBox* chkDftDate = nullptr;
    QCheckBox* chkImpCol = nullptr;
    grid::Grid* grdTbl = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void formLoad();
    void fillGroups();
    // The group list and its visibility for the target of the last Init.
    void showTarget();
    // Leaves out of the column choices the fields the user may not write.
    void withholdFields();
    void setCaptionText(const QString& caption);
    void browse();
    void fillGrid(const QList<QStringList>& rows);
    // Runs `read` within one reading of an Access file, behind a bar with
    // 取消; false when the person stopped it.
    bool readAccess(const std::function<void(sheet::MdbReading&)>& read);
    void showSheetNames(const QStringList& names);
    void loadSheet(int index);
    // Shows the rows read, or empties the grid and says why (unless the reading was stopped).
    void showTable(bool read, const QList<QStringList>& rows, const QString& error, bool finished);
    void clearGrid();
    void autoMatchColKey();
    void setColKeyFromHeader();
    // The data rows chosen for the import; empty after telling why.
    QList<int> chosenRows(bool& stop);
    void importTable(const QList<int>& rows);
    void importGrid(const QList<int>& rows);
    void saveSettings();
    int kind() const;

    QPointer<QObject> mfrmP;
    QPointer<grid::Grid> mGrid;
    int mlngGridType = 0;
    QString mstrComboList;
    QString mstrTableGroup;
    QString mstrTable;
    int mlngGroupID = 0;
    int mlngParentID = 0;
    int mlImpType = 0;
    QString mstrField;
    QString mstrCaption;
    CalcParmDic mDicField;
    bool mLoaded = false;
    bool mSheetFilling = false;
    bool mReading = false;  // an Access file is being read: the window stays open
};
