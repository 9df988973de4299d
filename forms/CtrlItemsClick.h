#pragma once
// What a click on a run-time input control means, decided by the control's
// kind and its field name: a choice fills, enables or disables other fields
// of the form or reloads a dependent list, and a "..." button opens the
// matching picker, the attachment upload or the category window. The host
// windows connect their ControlItems' Click to this one procedure.
//
// In a read-only window (ControlItems::IsReadOnly) choices change nothing,
// pickers that would write into the window are not opened, and the category
// window opens only to look.

namespace forms {

class ControlItem;
class ControlItems;

void CtrlItems_Click(ControlItems& items, ControlItem& item);

}  // namespace forms
