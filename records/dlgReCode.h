#pragma once
// The options of re-coding: rule, field, range, only empty codes, prefix and
// length, the "+ID" switches, the start number and the export of old and new
// codes. The options are read from and stored in machine settings.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace records {

class dlgReCode : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int mRet MEMBER mRet)

public:
    explicit dlgReCode(QWidget* parent = nullptr);

    int mRet = 2;
    int mlngReCodeType = 0;
    int mlngType = 0;
    int mlngRange = 0;
    double mlngStartNo = 0;
    int mlchkStartNo = 0;
    int mlngReCodeNull = 0;

    QRadioButton* optReCodeType[3] = {};
    QRadioButton* optType[2] = {};
    QRadioButton* optRange[2] = {};
    QCheckBox* chkReCodeNull = nullptr;
    QLineEdit* txtPreCode = nullptr;
    QLineEdit* txtCodeLen = nullptr;
    QCheckBox* chkAddTpye[2] = {};
    QLineEdit* txtStartNo = nullptr;
    QCheckBox* chkStartNo = nullptr;
    QCheckBox* chkReCodeGroup = nullptr;
    QCheckBox* chkRecodeAutoExport = nullptr;

    // "确定": takes the choices, stores them and closes with 1.
    void Confirm();
    void Cancel();

private:
    void LoadOptions();
    void SaveOptions();
};

}  // namespace records
