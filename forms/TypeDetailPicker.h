#pragma once
// The "..." button of a field with a drop-down list: the category window
// ("dlgTypeSet") opens on the list's items; a confirmed choice reloads the
// field's list, passes the choice check and is written into the field.

#include <QString>

namespace forms {

class ControlItem;
class ControlItems;

// `readOnly`: the window shows the list only and nothing is written back.
// Returns the chosen name when it was written into the field, else empty.
QString PickTypeDetail(ControlItems& items, const ControlItem& item, bool readOnly);

// The choice check by field name (lower case): a company seal ("yzname")
// must be "正常" and lent to no project, and fills yzcode; a department
// ("department") fills deptcode. Any other field passes. False when the
// choice is refused (the reason has been shown) or cannot be checked.
bool UpdateCtrlCodeByName(ControlItems& items, const QString& fieldName, int id);

}  // namespace forms
