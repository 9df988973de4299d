#pragma once
// The lists of a form's combo boxes, filled when a box first gets the focus
// (areas, staff, customers, vendors, member discount types, or the field's
// drop-down definition), and the look-up of a typed staff code.

#include <QString>

namespace forms {

class ControlItem;
class ControlItems;

// Called from the set's GotFocus: fills the item's list by its field code.
// `layoutNo` is the host's layout number (0 where none applies).
void LoadCtrlItemsComboList(ControlItems& items, ControlItem& item, int layoutNo);

// Called from the set's KeyPress: Enter in the salesperson field ("empman")
// looks the typed code up among the staff the user may see, and offers the
// matching staff in a pop-up list when no one has that code.
void FindRecordByCode(ControlItems& items, ControlItem& item, int keyAscii);

// The condition of the user's data right on a group table by GroupID, or
// " 1=1" when every group is allowed.
QString GroupRightCondition(const QString& groupTable);

}  // namespace forms
