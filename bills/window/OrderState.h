#pragma once
// What the bill window prepares for a bill kind before any line code runs,
// and the window operations the line code may call. The window owns both;
// the line area (bills/lines/OrderLines) reads the state and changes only the
// lines, the head totals and the changed flag.

#include <QString>
#include <QVariant>

class QWidget;
class clsMtl;
class clsOrder;
namespace db {
class Connection;
}
namespace forms {
class ControlItems;
}

namespace bills {

struct OrderState {
    db::Connection* conn = nullptr;  // the account set the bill lives in
    int kindId = 0;                  // ID of the bill kind's OrderList row
    int orderType = 0;               // bill type
    int businessType = 0;            // 2: the bill sells
    int outType = 0;                 // 1 goods come in, -1 go out, 0 neither
    int gridType = 0;                // line grid type; 0: no line grid
    int detailGridType = 90;         // 92 (review rows, read-only) for bill type 9
    QString tableName;               // head table
    QString tableProp;               // line table
    clsOrder* order = nullptr;       // the bill head
    int lineKind = 0;                // 1 goods, 2 money, 3 front-desk rooms, 4 voucher, 0 none
    int msgId = 0;                   // command id the window was opened with (its rights)
    bool modal = false;              // the window was opened modally
    int operType = 2;                // 2 entering a new bill, 3 modifying a stored one
    forms::ControlItems* ctrlItems = nullptr;  // head fields
    bool changed = false;            // set by accepted line edits, cleared by load and save
    bool calcTotal = false;          // head totals to be recomputed before saving
    QString pickField;               // head field being picked (SetControlText, InsertMtlEx)
    int relGridType = 0;             // grid of the related-bill picker
    int seeMode = 0;                 // 0 normal, 1 view, 2 find
    QString caption;                 // the bill kind's caption
    QString tableSubView;            // view the lines are read from when not empty
    bool saved = false;              // a save succeeded in this window
    bool hotelMode = false;          // the window serves a room at the front desk
    QString roomCode;                // front desk: the room served (its own fee line is never returned)
    QString roomCaption;             // front desk: the room's bill caption, for the operation log
};

// The window operations the line code calls.
class OrderHost {
public:
    virtual ~OrderHost() = default;
    virtual QWidget* window() = 0;
    // 2 starts a new bill (rights, save-changed question, new number).
    virtual void ProcOrder(int operation, int flag) = 0;
    // Validates and saves the bill; true on success.
    virtual bool ProcSaveOrder(int flag) = 0;
    virtual void ProcOK() = 0;
    virtual void ProcPrintPreview(int mode, bool direct, bool mergeEqualCodes, int frontDesk) = 0;
    virtual void ProcAuth(int mode) = 0;
    // The head's totals changed: the head fields that show them are refreshed.
    virtual void HeadTotalsChanged() = 0;
    // Goods picked for the head (an assembly's or processing bill's goods),
    // with the quantity the head shows: the goods the head's quantity scales.
    virtual void HeadGoodsChosen(const clsMtl& goods) {}

    // Front desk, where the line grid holds rooms (line kind 3): an accepted
    // edit of a room row's cell (the typed text, and the item data of the
    // entry chosen from a list), after which the row shows its room again;
    // and a head value for every room ("Agio": the discount, the price
    // following it). The edit is false when the row holds no room.
    virtual bool RoomCellEdited(int row, const QString& key, const QString& text, const QVariant& itemData)
    {
        return false;
    }
    virtual void RoomsTakeField(const QString& key, double value) {}
    // Front desk: the discount of the room served (0 when it has none).
    virtual double RoomAgio() { return 0; }
    // Front desk: the timing of the current consumption line stops (1) or
    // starts again (0).
    virtual void SetLineTiming(int value) {}
};

}  // namespace bills
