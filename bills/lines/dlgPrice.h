#pragma once
// The line price dialog ("材料单价"): list price, discount, deal price and
// price with tax of one goods line, with what the line then costs. It edits a
// copy of the line; the caller takes mcMtl after OK (mRet 1).

#include "goods/clsMtl.h"

#include <memory>
#include <QDialog>
#include <QString>

class QCloseEvent;
class QLineEdit;
class QShowEvent;

class dlgPrice : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int mRet MEMBER mRet)

public:
    explicit dlgPrice(QWidget* parent = nullptr);

    // Keeps a copy of the line.
    void Init(const clsMtl& cMtl);

    std::shared_ptr<clsMtl> mcMtl;
    int mRet = 2;

    QLineEdit* txtName = nullptr;
    QLineEdit* txtUnit = nullptr;
    QLineEdit* txtAmount = nullptr;
    QLineEdit* txtOriginPrice = nullptr;
    QLineEdit* txtAgio = nullptr;
    QLineEdit* txtCJPrice = nullptr;
    QLineEdit* txtCess = nullptr;
    QLineEdit* txtPrice = nullptr;
    QLineEdit* txtHK = nullptr;
    QLineEdit* txtSumCess = nullptr;
    QLineEdit* txtSumP = nullptr;

    // Fills every box from the copy.
    void ShowPrice();
    // A box left: its number handed to the copy, then every box again; a
    // discount outside 0 to 1 is refused with a message.
    void BoxLeft(QLineEdit* box);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};
