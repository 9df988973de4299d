#pragma once
// The export wizard "导出向导": the kind of an export (spreadsheet, Access or
// CSV file), the file name and the folder. It writes nothing itself; the
// exporting routine reads its results after it has closed.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

class dlgExport : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int mRet MEMBER mRet)
public:
    explicit dlgExport(QWidget* owner = nullptr);

    void Init(int lType, QWidget* frmDoc, const QString& strCaption = {});
    // The full path of the export as the choices stand.
    QString TargetFile() const;

    int mRet = 0;
    int mlngExportType = 0;
    QString mstrFileName;
    QString mstrPath;
    int mlImpExpType = 1;

    QLabel* lblType = nullptr;
    QListWidget* lstType = nullptr;
    QLineEdit* lblNote = nullptr;
    QCheckBox* chkExcelType = nullptr;
    QLineEdit* txtFileName = nullptr;
    QComboBox* cmbFilePath = nullptr;
    QToolButton* cmbBrowFilePath = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    // Selects the folder in the history, adding it in front when it is not
    // there (folders differing in case are different folders).
    void selectFolder(const QString& folder);
    // The folder the typed path and name give, made when missing, and the
    // name without its folder; empty (after saying why, the boxes as typed)
    // when it cannot take the file.
    QString chosenFolder(QString& name);
    void kindChosen(int row);
    void ok();
    void cancel();
    void browseFolder();
};
