#pragma once
// The bill window's front-desk mode: a room (table, hand tag) and one step
// on its guest bill. The room logic lives with the edition that serves rooms;
// it registers its factory at start-up and the window drives it through this
// interface.

#include <functional>
#include <memory>

class QString;
class QVariant;
class dlgOrder;
struct FrontDeskPrint;

namespace db {
class Recordset;
}

namespace forms {
class ControlItem;
}

namespace bills {

class FrontDeskMode {
public:
    virtual ~FrontDeskMode() = default;
    // The window's load, after the head is built: prepares the room for the
    // step and fills the window.
    virtual void Load() = 0;
    // The OK command: checks, asks and writes the step's records. False
    // leaves the window open.
    virtual bool Save() = 0;
    // After the step was stored, before the window closes: printing (unless
    // `printed` already) and the following step.
    virtual void AfterOK(bool printed) = 0;
    // Enter in a head field: the room takes the head back first; true when
    // the field is one of the room's own (days, discount, amounts), which
    // then acted on the room. Other fields go on as in any bill.
    virtual bool Enter(forms::ControlItem& item) = 0;
    // A guest from a member or vendor record: the room takes the guest's
    // contact data and discount.
    virtual void TakeGuest(db::Recordset& rs) = 0;
    // A click on a head check box.
    virtual void Click(forms::ControlItem& item) = 0;
    // The line grid's totals changed: amount due and amount before discount.
    virtual void TotalsChanged(double total, double totalBeforeDiscount) = 0;
    // The rooms in the line grid: an accepted cell edit of a room row, and a
    // head value for every room (see OrderHost).
    virtual bool RoomCellEdited(int row, const QString& key, const QString& text, const QVariant& itemData) = 0;
    virtual void RoomsTakeField(const QString& key, double value) = 0;
    // The discount of the room served, which new lines take.
    virtual double RoomAgio() const = 0;
    // Stops (1) or starts again (0) the timing of the current consumption line.
    virtual void SetLineTiming(int value) = 0;
    // What the print of the guest bill shows of the room now.
    virtual FrontDeskPrint PrintData() = 0;
    // Stores the line grid's consumption lines on the guest bill (before the
    // new lines print); false, told to the clerk, when they cannot be stored.
    virtual bool SaveConsumption() = 0;
};

// Makes the mode for a window, a room argument and the window's bill kind; an
// argument that holds no room gives none.
using FrontDeskFactory = std::function<std::unique_ptr<FrontDeskMode>(dlgOrder& window, const QVariant& room)>;

void SetFrontDeskFactory(FrontDeskFactory factory);
std::unique_ptr<FrontDeskMode> MakeFrontDeskMode(dlgOrder& window, const QVariant& room);

}  // namespace bills
