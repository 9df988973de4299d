#pragma once
// The line area of the bill window: the line grid with its totals row, the
// detail grid, the quick-entry panel, the line toolbars and pop-up menus. It
// turns grid rows into the engine's BillLines and back, and keeps the head
// totals in step with the lines.
//
// Pickers hand their choice to the bill window by method name; the window
// passes the line callbacks (InsertMtl, SetMtl, ReplaceMtl, InsertMtlEx,
// InsertRelOrderInfo, InsertMtlByRelOrder, InsertFeeBySQD,
// GridImpMtlByBarCode, LoadOrderToGridByRow) on to the same-named invokable
// methods of this object.

#include "bills/BillLines.h"
#include "bills/window/OrderState.h"

#include <QObject>
#include <QString>
#include <QVariant>

class QWidget;
class clsMtl;

namespace bills {

class OrderLines : public QObject {
    Q_OBJECT
public:
    OrderLines(OrderState& state, OrderHost& host, QWidget* parent);

    // The widget the window lays out below its head.
    QWidget* widget() const { return mWidget; }

    // Window load and unload: the quick-entry switches and pane sizes.
    void LoadSettings();
    void SaveSettings();
    // Sets the grids up for the state's grid types and line kind.
    void Prepare();
    // Fills the grids from the stored lines of the state's bill.
    bool LoadProp();
    // Empties the lines (a new bill, or a party change on a referencing bill).
    void ClearLines();
    // The grid rows as the engine takes them; false (with a message) when a
    // row cannot be read.
    bool CollectLines(BillLines& out);
    // Recomputes the head totals from the lines.
    void CalcOrderMtlPrice();
    void CalcOrderFeePrice();
    // Writes one head value into every goods line ("Agio": the discount).
    void UpdateAllMtlByField(const QString& field, const QVariant& value);
    // 5: focus into the barcode box, emptied; 6: edit the current row's quantity.
    void SetInputFocus(int which);
    // The bill-of-materials components of a goods become the lines.
    void LoadBomRows(const clsMtl& goods);

private:
    OrderState& mState;
    OrderHost& mHost;
    QWidget* mWidget = nullptr;
};

}  // namespace bills
