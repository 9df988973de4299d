#pragma once
// The lists of a form's combo boxes, filled when a box first gets the focus
// (areas, staff, customers, vendors, member discount types, or the field's
// drop-down definition), and the look-up of a typed staff code.

#include <QString>

class QComboBox;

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

// The discount types a member-card kind offers: kind 1 none (the list and
// the password fields pwd, pwdex disabled), 2 every type but the stored-value
// ones (YHType 3), 3 only those; the remembered entry is chosen. Other kinds
// change nothing.
void FillDiscountTypes(ControlItems& items, QComboBox* box, int cardKind);

// The condition of the user's data right on a group table by GroupID, or
// " 1=1" when every group is allowed.
QString GroupRightCondition(const QString& groupTable);

}  // namespace forms
