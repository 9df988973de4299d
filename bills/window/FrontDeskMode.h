#pragma once
// The bill window's front-desk mode: a room (table, hand tag) and one step
// on its guest bill. The room logic lives with the edition that serves rooms;
// it registers its factory at start-up and the window drives it through this
// interface.

#include <functional>
#include <memory>

class QVariant;
class dlgOrder;
struct FrontDeskPrint;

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
    // After a successful OK, before the window closes: printing and the
    // following step.
    virtual void AfterOK() = 0;
    // Enter in a head field (the room takes the head back first).
    virtual void Enter(forms::ControlItem& item) = 0;
    // A click on a head check box.
    virtual void Click(forms::ControlItem& item) = 0;
    // The line grid's totals changed: amount due and amount before discount.
    virtual void TotalsChanged(double total, double totalBeforeDiscount) = 0;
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
