#pragma once
// The bill print-style designer ("单据样式设计"): the bill kinds of a business
// type with their prefix, caption and default print template, edited in
// place, and the chosen bill type's print caption and twelve style cells,
// saved on OK or when another bill kind is chosen after a style edit.
// Only administrators may open it or change anything in it.

#include "dictionary/BillStyle.h"

#include <QDialog>
#include <QString>

class QAction;
class QCloseEvent;
class QComboBox;
class QLineEdit;
class QShowEvent;
class QToolBar;

namespace grid {
class Grid;
}

class dlgStyle : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int mRet MEMBER mRet)

public:
    explicit dlgStyle(QWidget* parent = nullptr);

    // 1 after OK, 2 after Close; Init leaves it as it was.
    int mRet = 0;

    Q_INVOKABLE bool Init(int lngOrderType, int lngBusinessType);
    // Presses a toolbar button by key ("OK", "Close").
    void ToolbarClick(const QString& key);

    QComboBox* Chooser() const { return cmbType; }
    grid::Grid* OrderList() const { return grdOrderList; }
    grid::Grid* Style() const { return grdStyle; }
    QLineEdit* CaptionBox() const { return txtCaption; }
    int OrderType() const { return mlngOrderType; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void leave();
    bool allowed();
    void loadOrderList(int businessType);
    void loadOrderStyle(int orderType);
    bool saveOrderStyle(int orderType);
    void listValidateEdit(int row, int col, bool& cancel);
    void listCellButton(int row, int col);
    void listRowChanged(int oldRow, int newRow);

    QComboBox* cmbType = nullptr;
    grid::Grid* grdOrderList = nullptr;
    QLineEdit* txtCaption = nullptr;
    grid::Grid* grdStyle = nullptr;
    QToolBar* tbrToolBar = nullptr;

    int mlngOrderType = 0;
    int mlngBusinessType = 0;
    bool mblnModified = false;
    bool mLoaded = false;
    bool mFilling = false;
};
