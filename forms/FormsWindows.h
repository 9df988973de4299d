#pragma once
// Registers the windows and routines of the input forms: the pop-up cell
// editor, as the grids' pop-up editor and by its name "popParms", and the
// roll-up of child records "UpdateParentTotals" (arguments: the window's
// ControlItems or nothing, the child table, the parent id, the record id).

namespace forms {

void RegisterFormsWindows();

}  // namespace forms
