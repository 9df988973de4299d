#pragma once
// The goods entry box of the goods window: code, name, short name, barcode,
// model, unit and auxiliary units, prices and tax, group. Saves one Pub_CJB
// row; the box refuses an empty code or name, a code another goods has and
// a price or tax that does not read as a number.

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace db {
class Connection;
}

class dlgGoodsEdit : public QDialog {
    Q_OBJECT

public:
    explicit dlgGoodsEdit(QWidget* parent = nullptr);

    // Operation 2 adds (3 edits, 8 adds a copy of) the goods `id` into `group`.
    void Init(db::Connection& conn, int operation, int id, int group);
    // 1 when saved, 2 otherwise.
    int mRet = 2;
    // The saved goods' id.
    int SavedID() const { return mId; }

    QLineEdit* txtCode;
    QLineEdit* txtName;
    QLineEdit* txtSName;
    QLineEdit* txtBarCode;
    QLineEdit* txtXHType;
    QLineEdit* txtUnit;
    QLineEdit* txtFZUnit;
    // Prices and tax as typed; read by the one rule of typed numbers on saving.
    QLineEdit* txtCostPrice;
    QLineEdit* txtSalePrice;
    QLineEdit* txtPrice1;
    QLineEdit* txtPrice2;
    QLineEdit* txtCess;
    QComboBox* cmbGroup;

    // Checks and saves; false (with a message) when refused or failed.
    bool Save();

private:
    db::Connection* mConn = nullptr;
    int mOperation = 2;
    int mId = 0;
};
